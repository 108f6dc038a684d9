/*
 * Gives each test its own temporary folder tree, ready-made job parameters and repeatable file
 * contents. The parameters for both directions share one volumes folder and archive name, so a
 * restore finds what a compression wrote. Reseal builds on the file helpers: it reads the volumes
 * in order up to the trailer, seals their sectors again and rebuilds the trailer from the parity
 * gathered on the way.
 */
#include "archive_fixture.h"

#include "login/archive/archive_header.h"
#include "login/archive/parity_ring.h"
#include "login/archive/sector.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>
#include <stdlib.h>

namespace qx::archive::testing {

namespace fs = std::filesystem;

ArchiveFolder::ArchiveFolder()
{
    std::string pattern = (fs::temp_directory_path() / "qx-archive-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the string holds the real path afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp");
    root_ = pattern;
    for (const char* sub : {"zrodlo", "archiwa", "cel"})
        fs::create_directory(root_ / sub);
}

ArchiveFolder::~ArchiveFolder()
{
    std::error_code ignored;
    // Tests may take write permission away; a read-only directory would keep its entries from
    // being removed.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const auto& entry : fs::recursive_directory_iterator(root_, ignored))
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
}

ArchiveParams ArchiveFolder::CompressParams() const
{
    ArchiveParams params;
    params.sourceFolder = Source();
    params.patterns = {".../*"};
    params.volumesFolder = Volumes();
    params.archiveName = "kopia";
    params.retry = {2, std::chrono::milliseconds(5)};
    return params;
}

ArchiveParams ArchiveFolder::DecompressParams() const
{
    ArchiveParams params;
    // In a restore, sourceFolder is where the files are written, hence the target folder.
    params.sourceFolder = Target();
    params.volumesFolder = Volumes();
    params.archiveName = "kopia";
    params.retry = {2, std::chrono::milliseconds(5)};
    return params;
}

std::string ArchiveFolder::Volume(int index, const std::string& name) const
{
    // Volumes() ends in a slash, so joining strings is enough: index 1 gives "archiwa/kopia.i01"
    // below the root.
    return Volumes() + name + VolumeExtension(index);
}

std::vector<std::string> ArchiveFolder::VolumeFiles() const { return FilesBelow(Volumes()); }

void WriteFile(const std::string& path, const Bytes& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("write " + path);
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file throws, so that it cannot pass for an empty one in a comparison.
    if (!in)
        throw std::runtime_error("read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> FilesBelow(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), folder).string());
    // Directory order is unspecified; sorting by bytes makes lists comparable and puts "KOPIA.i07"
    // before "baza.bak".
    std::sort(files.begin(), files.end());
    return files;
}

Bytes Noise(std::size_t size, unsigned seed)
{
    // The standard fixes this generator's output, so a size and seed give the same bytes on every
    // run, and a test can call again instead of keeping a copy.
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

Bytes Text(std::size_t size, unsigned seed)
{
    static const char* words[] = {"INSERT ", "INTO ", "klient ", "VALUES ", "('Kowalski', ", "'Łódź', ",
                                  "2024-03-15, ", "1234.56); ", "ul. Długa ", "Wrocław\n"};
    std::mt19937 random(seed);
    Bytes bytes;
    while (bytes.size() < size) {
        const std::string_view word = words[random() % 10];
        bytes.insert(bytes.end(), word.begin(), word.end());
    }
    // The last word usually overshoots the size; the cut may fall inside a word or a multi-byte
    // letter.
    bytes.resize(size);
    return bytes;
}

void Reseal(const ArchiveFolder& folder, const std::string& name)
{
    ParityRing parity;
    std::string trailer;
    // The trailer ends the loop; without one, ReadFile throws at the first volume number that does
    // not exist.
    for (int index = 0;; ++index) {
        const std::string path = folder.Volume(index, name);
        Bytes volume = ReadFile(path);
        const ArchiveHeader header = ArchiveHeader::FromSector(volume);
        if (header.IsTrailer()) {
            trailer = path;
            break;
        }
        // Only whole sectors are sealed: of 1300 bytes, those at 0 and 512 are, and the last 276
        // bytes go back unchanged.
        for (std::size_t offset = 0; offset + kSectorSize <= volume.size(); offset += kSectorSize) {
            std::span<std::uint8_t, kSectorSize> sector(&volume[offset], kSectorSize);
            // Sealing comes first because the parity takes in the whole sector, its CRC included.
            SealSector(sector);
            parity.Add(sector);
        }
        WriteFile(path, volume);
    }
    const Bytes volume = ReadFile(trailer);
    // The trailer's own header bytes are kept, deliberate changes included; only what follows them
    // is computed anew.
    const std::size_t headerLength = ArchiveHeader::FromSector(volume).Length();
    WriteFile(trailer, CutIntoSectors(TrailerContent(std::span(volume).first(headerLength), parity)));
}

} // namespace qx::archive::testing
