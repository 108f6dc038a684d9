// Archives that are damaged, incomplete, foreign or hostile: every one ends in a clear error, in
// bounded time, and leaves no restored file behind.

#include "archive_fixture.h"

#include "login/archive/archive_messages.h"
#include "login/archive/compression_job.h"
#include "login/archive/decompression_job.h"
#include "login/archive/sector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace qx::archive::testing {
namespace {

namespace fs = std::filesystem;

// Three data volumes of a few sectors and the trailer.
void MakeArchive(const ArchiveFolder& folder, const std::string& name = "kopia")
{
    WriteFile(folder.Source() + "baza.bak", Text(4000, 1));
    WriteFile(folder.Source() + "dane/opis.txt", Noise(6000, 2));
    ArchiveParams params = folder.CompressParams();
    params.archiveName = name;
    // With at most four sectors to a volume the archive splits into several files, so the cases
    // below can harm a first, a middle and a last one.
    params.maxSectorsPerVolume = 4;
    EXPECT_EQ(CompressArchive(params), 1);
}

// Changes one bit and leaves the sector's checksum as it was. XOR with a nonzero mask makes the
// byte differ whatever it held, and at() throws for an offset past the end instead of harming
// nothing unnoticed.
void FlipByte(const std::string& path, std::size_t offset)
{
    Bytes bytes = ReadFile(path);
    bytes.at(offset) ^= 0x40;
    WriteFile(path, bytes);
}

// Moves whole sectors, each together with its own checksum, so a check of single sectors cannot
// notice the exchange. The indices must differ and lie inside the file, since swap_ranges checks
// no bounds.
void SwapSectors(const std::string& path, std::size_t a, std::size_t b)
{
    Bytes bytes = ReadFile(path);
    // For a = 1 and b = 2 this exchanges bytes 512 to 1023 with bytes 1024 to 1535.
    std::swap_ranges(bytes.begin() + static_cast<std::ptrdiff_t>(a * kSectorSize),
                     bytes.begin() + static_cast<std::ptrdiff_t>((a + 1) * kSectorSize),
                     bytes.begin() + static_cast<std::ptrdiff_t>(b * kSectorSize));
    WriteFile(path, bytes);
}

// The damaged archive's advice: what the user can do here, since no program repairs an archive.
const std::string kUseAnotherCopy = "Należy odtworzyć dane z innej kopii archiwum (innego kompletu woluminów).";

struct Damage {
    const char* what;
    // Gets the folder once MakeArchive has finished and alters the volumes on disk.
    std::function<void(const ArchiveFolder&)> harm;
    HRESULT expected;
    std::string text;  // part of the message
};

TEST(DamagedArchive, FailsClearlyAndLeavesNothing)
{
    const Damage cases[] = {
        {"a flipped byte in a data sector", [](auto& f) { FlipByte(f.Volume(1), 700); }, STG_E_READFAULT,
         kUseAnotherCopy},
        {"a flipped byte in a header", [](auto& f) { FlipByte(f.Volume(0), 3); }, STG_E_READFAULT,
         "nie jest plikiem archiwum"},
        {"a flipped byte in the trailer", [](auto& f) { FlipByte(f.Volume(4), 100); }, STG_E_READFAULT,
         "nie jest plikiem archiwum"},
        {"a volume cut inside a sector", [](auto& f) { fs::resize_file(f.Volume(1), 1000); }, STG_E_READFAULT,
         "nie jest plikiem archiwum"},
        {"a volume cut at a sector boundary", [](auto& f) { fs::resize_file(f.Volume(1), 1024); },
         STG_E_READFAULT, kUseAnotherCopy},
        {"a missing middle volume", [](auto& f) { fs::remove(f.Volume(2)); }, STG_E_FILENOTFOUND,
         "Nie znaleziono woluminu"},
        {"a missing trailer", [](auto& f) { fs::remove(f.Volume(4)); }, STG_E_FILENOTFOUND, "kopia.i04"},
        {"two sectors swapped, each still sound", [](auto& f) { SwapSectors(f.Volume(0), 1, 2); },
         STG_E_READFAULT, kUseAnotherCopy},
        {"a volume of another archive in its place",
         [](auto& f) {
             WriteFile(f.Source() + "inny.txt", Text(10, 4));  // another total size: another archive
             MakeArchive(f, "inna");
             // Only volume 1 is replaced, so its header disagrees with those of the volumes around
             // it. Without overwrite_existing copy_file would throw, as the target is already
             // there.
             fs::copy_file(f.Volume(1, "inna"), f.Volume(1), fs::copy_options::overwrite_existing);
         },
         STG_E_READFAULT, "nie jest woluminem bieżącego archiwum"},
        {"a later version",
         [](auto& f) {
             Bytes volume = ReadFile(f.Volume(0));
             volume[3] = 4;
             WriteFile(f.Volume(0), volume);
             // Without new checksums the altered header would be reported as no archive file, like
             // the flipped header byte above, and the version check would not be reached.
             Reseal(f);
         },
         STG_E_READFAULT, "nieznany numer wersji"},
        {"a later subversion",
         [](auto& f) {
             Bytes volume = ReadFile(f.Volume(0));
             // 0x13 keeps the 3 in the low four bits, so the version passes and only the
             // subversion above it is unknown.
             volume[3] = 0x13;
             WriteFile(f.Volume(0), volume);
             Reseal(f);
         },
         STG_E_READFAULT, "nieznany numer podwersji"},
    };
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.what);
        ArchiveFolder folder;
        MakeArchive(folder);
        // The cases address volumes by number and take Volume(4) for the trailer. With another
        // count they would harm the wrong file, so the test stops here.
        ASSERT_EQ(folder.VolumeFiles().size(), 5u);
        damage.harm(folder);
        try {
            DecompressArchive(folder.DecompressParams());
            ADD_FAILURE() << "restored a damaged archive";
        } catch (const qx::base::Error& error) {
            EXPECT_EQ(error.hr(), damage.expected) << error.what();
            EXPECT_NE(std::string(error.what()).find(damage.text), std::string::npos) << error.what();
        }
        // Checked after the error, so a file restored before the damage was met must be gone as
        // well.
        EXPECT_TRUE(FilesBelow(folder.Target()).empty());
    }
}

TEST(DamagedArchive, NamesLeadingOutOfTheTargetAreRefused)
{
    // The stored names are plain in the stream: rewrite one and seal the archive again.
    const struct {
        std::string stored;
    } cases[] = {{"..\\\\zly.txt"}, {"\\\\etc\\\\zly"}, {"C:\\\\zly.txt"}, {"a\\\\..\\\\..\\\\zly"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ArchiveFolder folder;
        // The placeholder is exactly as long as the name that replaces it, so the rewrite shifts
        // no later byte and no stored length changes.
        const std::string original(c.stored.size(), 'x');
        WriteFile(folder.Source() + original, Text(100, 3));
        EXPECT_EQ(CompressArchive(folder.CompressParams()), 1);
        Bytes volume = ReadFile(folder.Volume(0));
        const auto at = std::search(volume.begin(), volume.end(), original.begin(), original.end());
        // The placeholder must lie unbroken in the first volume; if it is not found, the copy
        // below would write past the end.
        ASSERT_NE(at, volume.end());
        std::copy(c.stored.begin(), c.stored.end(), at);
        WriteFile(folder.Volume(0), volume);
        Reseal(folder);

        try {
            DecompressArchive(folder.DecompressParams());
            ADD_FAILURE() << "restored outside the target";
        } catch (const qx::base::Error& error) {
            // The text matters: a checksum error would also stop the restore, but would not show
            // that the name itself was refused.
            EXPECT_NE(std::string(error.what()).find("poza folder docelowy"), std::string::npos) << error.what();
        }
        EXPECT_TRUE(FilesBelow(folder.Target()).empty());
        // Looks through the fixture's whole root, so a file that landed beside the target is
        // noticed too.
        for (const std::string& file : FilesBelow(folder.Root().string()))
            EXPECT_EQ(file.find("zly"), std::string::npos) << file;
        // This is where the second name would lead if its backslashes became slashes and it were
        // taken as an absolute path.
        EXPECT_FALSE(fs::exists("/etc/zly"));
    }
}

} // namespace
} // namespace qx::archive::testing
