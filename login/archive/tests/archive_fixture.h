#pragma once
// A scratch folder with source, volume and target folders, and helpers to read and tamper with the
// volumes an archive job wrote.

#include "login/archive/archive_params.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qx::archive::testing {

using Bytes = std::vector<std::uint8_t>;

class ArchiveFolder {
public:
    ArchiveFolder();
    ~ArchiveFolder();
    ArchiveFolder(const ArchiveFolder&) = delete;
    ArchiveFolder& operator=(const ArchiveFolder&) = delete;

    std::string Source() const { return (root_ / "zrodlo/").string(); }
    std::string Volumes() const { return (root_ / "archiwa/").string(); }
    std::string Target() const { return (root_ / "cel/").string(); }
    const std::filesystem::path& Root() const { return root_; }

    // Parameters that pack everything in the source folder as "kopia", with short volume waits.
    ArchiveParams CompressParams() const;
    ArchiveParams DecompressParams() const;

    std::string Volume(int index, const std::string& name = "kopia") const;
    std::vector<std::string> VolumeFiles() const;

private:
    std::filesystem::path root_;
};

void WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);
std::vector<std::string> FilesBelow(const std::string& folder);

Bytes Noise(std::size_t size, unsigned seed);
Bytes Text(std::size_t size, unsigned seed);

// Recomputes every sector's CRC and the trailer's parity of an archive whose bytes were changed on
// purpose, so that only the change itself is left for the reader to judge.
void Reseal(const ArchiveFolder& folder, const std::string& name = "kopia");

} // namespace qx::archive::testing
