// The complex archive's reader over hostile files. The first input byte's bits 0-1 give the number
// of part files (0-3); the rest is the main file ".car" and then the parts, each file but the last
// led by its 16-bit length. The head is read alone, then the whole archive is unpacked. Every run
// must end, without a crash or a leak, in success or in qx::base::Error, must make no room for
// more than its bytes can hold, and must write nothing outside its target folder.

#include "platform/base/error.h"
#include "platform/base/testing/fuzz_scratch.h"
#include "plugins/complex/archive/complexarchive.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace qx::complex;

const fs::path& Scratch()
{
    static const qx::base::testing::FuzzScratch scratch("qx-complex-head-fuzz", {"archiwa", "cel/wnetrze"});
    return scratch.root();
}

// The next file's bytes: led by a 16-bit length unless it is the last.
std::span<const std::uint8_t> NextFile(std::span<const std::uint8_t>& rest, bool last)
{
    std::size_t length = rest.size();
    if (!last && rest.size() >= 2) {
        length = std::min<std::size_t>(rest[0] | rest[1] << 8, rest.size() - 2);
        rest = rest.subspan(2);
    }
    const auto file = rest.first(length);
    rest = rest.subspan(length);
    return file;
}

void Write(const fs::path& path, std::span<const std::uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int parts = data[0] & 3;
    std::span<const std::uint8_t> rest(data + 1, size - 1);
    const fs::path archives = Scratch() / "archiwa";
    const fs::path target = Scratch() / "cel" / "wnetrze";
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(archives, ignored))
        fs::remove(entry.path(), ignored);

    const fs::path base = archives / "zbiorcze";
    Write(base.string() + ".car", NextFile(rest, parts == 0));
    for (int part = 1; part <= parts; ++part)
        Write(partPath(base, part), NextFile(rest, part == parts));

    try {
        readArchiveHead(base.string() + ".car");
    } catch (const qx::base::Error&) {
    }
    try {
        extractComplexArchive(base, target);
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
