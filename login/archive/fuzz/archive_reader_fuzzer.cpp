// The archive reader over hostile volumes. The first input byte chooses how the rest is used:
//  bits 0-1  0: the rest are raw volume files, each but the last led by its 16-bit length;
//            otherwise the rest is an archive stream that is wrapped into sound volumes (headers,
//            CRCs, parity), so that the records and the coded data are reached without the fuzzer
//            having to find CRCs
//  bit 2     protect the built archive with a password
//  bit 3     give the wrong password
//  bits 4-5  the number of volumes (1-4)
//  bit 6     raw: seal every sector; built: spoil the parity
//  bit 7     overwrite existing files
// Every run must end, without a crash or a leak, in success or in qx::base::Error, and must write
// nothing outside its target folder.

#include "login/archive/archive_header.h"
#include "login/archive/decompression_job.h"
#include "login/archive/parity_ring.h"
#include "login/archive/sector.h"
#include "platform/base/testing/fuzz_scratch.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace qx::archive;
using Bytes = std::vector<std::uint8_t>;

const fs::path& Scratch()
{
    static const qx::base::testing::FuzzScratch scratch("qx-archive-fuzz", {"archiwa", "cel/wnetrze"});
    return scratch.root();
}

void Write(const fs::path& path, std::span<const std::uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteRaw(const fs::path& folder, std::span<const std::uint8_t> rest, int volumes, bool seal)
{
    for (int index = 0; index < volumes; ++index) {
        std::size_t length = rest.size();
        if (index + 1 < volumes && rest.size() >= 2) {
            length = std::min<std::size_t>(rest[0] | rest[1] << 8, rest.size() - 2);
            rest = rest.subspan(2);
        }
        Bytes volume(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(length));
        rest = rest.subspan(length);
        if (seal)
            for (std::size_t offset = 0; offset + kSectorSize <= volume.size(); offset += kSectorSize)
                SealSector(std::span<std::uint8_t, kSectorSize>(&volume[offset], kSectorSize));
        Write(folder / ("kopia" + VolumeExtension(index)), volume);
    }
}

void WriteBuilt(const fs::path& folder, std::span<const std::uint8_t> stream, int volumes, bool protect, bool spoilParity)
{
    ArchiveHeader header = ArchiveHeader::Build(protect ? std::optional<std::string_view>("klucz") : std::nullopt, 1700000000);
    header.SetTotalSize(1 << 20);  // what the files may hold together: bounds each run's output
    const std::size_t firstPayload = kSectorPayload - header.Length();
    const std::size_t part = stream.size() / static_cast<std::size_t>(volumes) + 1;
    ParityRing parity;
    std::size_t used = 0;
    for (int index = 0; index < volumes; ++index) {
        header.SetVolumeNumber(index + 1, false);
        Bytes content(header.Bytes().begin(), header.Bytes().end());
        const std::size_t take = std::min(stream.size() - used, std::max(part, firstPayload));
        content.insert(content.end(), stream.begin() + static_cast<std::ptrdiff_t>(used),
                       stream.begin() + static_cast<std::ptrdiff_t>(used + take));
        used += take;
        const Bytes sectors = CutIntoSectors(content);
        parity.AddSectors(sectors);
        Write(folder / ("kopia" + VolumeExtension(index)), sectors);
    }
    header.SetVolumeNumber(volumes + 1, true);
    Bytes trailer = TrailerContent(header.Bytes(), parity);
    if (spoilParity)
        trailer.back() ^= 1;
    Write(folder / ("kopia" + VolumeExtension(volumes)), CutIntoSectors(trailer));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t control = data[0];
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    const int volumes = 1 + (control >> 4 & 3);
    const fs::path archive = Scratch() / "archiwa";
    const fs::path target = Scratch() / "cel" / "wnetrze";
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(archive, ignored))
        fs::remove(entry.path(), ignored);

    if ((control & 3) == 0)
        WriteRaw(archive, rest, volumes, control & 0x40);
    else
        WriteBuilt(archive, rest, volumes, control & 4, control & 0x40);

    ArchiveParams params;
    params.sourceFolder = target.string();
    params.volumesFolder = archive.string();
    params.archiveName = "kopia";
    if (control & 4)
        params.password = (control & 8) ? "zły" : "klucz";
    params.overwrite = control & 0x80;
    params.retry = {1, std::chrono::milliseconds(0)};
    try {
        DecompressArchive(params, {}, std::chrono::milliseconds(50));
    } catch (const qx::base::Error&) {
    }

    // Nothing may appear beside the target folder; what it holds goes before the next run.
    for (const auto& entry : fs::directory_iterator(Scratch() / "cel"))
        if (entry.path() != target)
            std::abort();
    for (const auto& entry : fs::directory_iterator(target, ignored))
        fs::remove_all(entry.path(), ignored);
    return 0;
}
