#pragma once
// The input stage of a decompression: opens the volumes in turn, accepts each only when its first
// sector is sound and belongs to the archive, checks the password at volume 1, and hands on the
// payload of every sector whose CRC holds.

#include "login/archive/decompression_job.h"
#include "login/archive/sector.h"
#include "login/archive/vel_file.h"

#include <array>
#include <memory>
#include <optional>

namespace qx::archive {

class CDekompresjaInputThread {
public:
    static constexpr std::size_t kBatchSectors = 219;

    explicit CDekompresjaInputThread(DecompressionJob& job);
    void Run();

private:
    void OpenVolume(int number);
    std::optional<ArchiveMessage> AcceptVolume(int number);
    std::optional<ArchiveMessage> CheckPassword();
    void ReadDataVolume();
    void ReadTrailer();
    // Payload of every sector after the first, CRCs checked; parity only for data volumes.
    void ReadSectors(bool addToParity, std::size_t limit);
    void Append(const std::uint8_t* bytes, std::size_t count, std::size_t limit);
    void PublishPiece(std::size_t length);

    DecompressionJob& job_;
    std::string folder_;
    CVelFile volume_;
    std::array<std::uint8_t, kSectorSize> firstSector_{};
    std::unique_ptr<std::uint8_t[]> batch_;
    std::uint8_t* piece_ = nullptr;
    std::size_t fill_ = 0;
};

} // namespace qx::archive
