// The engine's file access: the file's own operations, the path taken apart, the folders it makes,
// what an enumeration takes by attributes, and the current folder standing in for an empty one.

#include "archive_fixture.h"

#include "login/archive/archive_path.h"
#include "login/archive/compression_job.h"
#include "login/archive/decompression_job.h"
#include "login/archive/file_enumeration.h"
#include "login/archive/file_status.h"
#include "login/archive/vel_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace qx::archive::testing {
namespace {

namespace fs = std::filesystem;

// The process works in `folder` while this lives.
class InFolder {
public:
    // The old folder is saved in the initialiser, before the body changes it. The current folder
    // belongs to the whole process, so relative paths everywhere in it are affected until the
    // destructor runs.
    explicit InFolder(const std::string& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

TEST(VelFile, AnOpeningThatNamesNoSharingSharesNothing)
{
    ArchiveFolder folder;
    const std::string path = folder.Source() + "tom.iar";
    WriteFile(path, Text(100, 1));
    CVelFile reader;
    // The first opening names its sharing and stays open, so that the next one has something to
    // collide with.
    ASSERT_TRUE(reader.Open(path, CVelFile::modeRead | CVelFile::shareDenyWrite));
    CVelFile plain;
    int error = 0;
    EXPECT_FALSE(plain.Open(path, CVelFile::modeRead, &error)) << "held against a reader, as an exclusive opening";
    // EWOULDBLOCK shows that the opening gave up at once because of the other holder, rather than
    // waiting or failing for a missing file.
    EXPECT_EQ(error, EWOULDBLOCK);
    reader.Close();
    // With the reader closed the same object opens after its failed attempt, so a failure leaves
    // it usable.
    EXPECT_TRUE(plain.Open(path, CVelFile::modeRead | CVelFile::shareCompat));
}

TEST(VelFile, DuplicatesFlushesLocksRangesAndKnowsItsPosition)
{
    ArchiveFolder folder;
    const std::string path = folder.Source() + "tom.iar";
    WriteFile(path, Text(1000, 1));
    CVelFile file;
    EXPECT_NO_THROW(file.Flush()) << "nothing open, nothing to do";
    // Denying nothing lets the second, independent opening further down succeed while this one's
    // duplicate is still open.
    ASSERT_TRUE(file.Open(path, CVelFile::modeReadWrite | CVelFile::shareDenyNone));
    file.Seek(100, 0);
    EXPECT_EQ(file.GetPosition(), 100u);

    // The duplicate shares the file position with the original: two bytes written through it at
    // 100 move both to 102.
    const auto copy = file.Duplicate();
    EXPECT_EQ(copy->GetFilePath(), path);
    EXPECT_EQ(copy->GetPosition(), 100u) << "one descriptor's position";
    copy->Write("ab", 2);
    EXPECT_EQ(file.GetPosition(), 102u);
    file.Close();
    char byte = 0;
    copy->Seek(100, 0);
    EXPECT_EQ(copy->Read(&byte, 1), 1u) << "the copy outlives the original";
    EXPECT_EQ(byte, 'a');
    EXPECT_NO_THROW(copy->Flush());

    CVelFile other;
    ASSERT_TRUE(other.Open(path, CVelFile::modeReadWrite | CVelFile::shareDenyNone));
    // The arguments are a start and a length, so this holds bytes 10 to 29. Both objects live in
    // one process, so the lock must belong to the opening; plain per-process fcntl locks would not
    // collide here.
    copy->LockRange(10, 20);
    // Bytes 25 to 34 meet the held range in 25 to 29, and the call throws instead of waiting.
    EXPECT_THROW(other.LockRange(25, 10), FileError) << "an overlapping range another holds";
    EXPECT_NO_THROW(other.LockRange(30, 10)) << "the next range is free";
    copy->UnlockRange(10, 20);
    // Bytes 25 to 29 were refused before the unlock and are free now; they end just before the
    // range 30 to 39 that this object already holds.
    EXPECT_NO_THROW(other.LockRange(25, 5));

    copy->SetFilePath("inna.iar");
    EXPECT_EQ(copy->GetFilePath(), "inna.iar");
}

TEST(ArchivePath, TakesAPathApartAndMakesItsFolders)
{
    // The folder part keeps its closing slash and the extension its dot. Only the last dot of the
    // file name starts an extension, so "kopia.tar.i01" gives "kopia.tar" and ".i01", and a dot in
    // a folder name does not count.
    const struct {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    } cases[] = {
        {"/a/b/kopia.iar", "/a/b/", "kopia", ".iar"},
        {"kopia.tar.i01", "", "kopia.tar", ".i01"},
        {"/a.b/kopia", "/a.b/", "kopia", ""},
        {"/a/b/", "/a/b/", "", ""},
    };
    for (const auto& c : cases) {
        const ArchivePath path{std::string(c.path)};
        EXPECT_EQ(path.FolderPart(), c.folder) << c.path;
        EXPECT_EQ(path.NamePart(), c.name) << c.path;
        EXPECT_EQ(path.Extension(), c.extension) << c.path;
    }

    ArchiveFolder folder;
    const std::string deep = folder.Root().string() + "/x/y/z/kopia.iar";
    EXPECT_FALSE(ArchivePath(deep).Exists());
    // Makes x, y and z in one call; the part after the last slash is taken as a file name and is
    // not created.
    EXPECT_TRUE(ArchivePath(deep).EnsureFolders());
    EXPECT_TRUE(ArchivePath(folder.Root().string() + "/x/y/z/").Exists()) << "a folder with its trailing slash";
    EXPECT_FALSE(ArchivePath(deep).Exists()) << "the folders only, not the file";
    FileRecord record;
    record.fullPath = folder.Root().string() + "/x/y";
    EXPECT_TRUE(ArchivePath(record).Exists());

    EXPECT_TRUE(CreateFolderPath(deep)) << "there already";
    WriteFile(folder.Root().string() + "/plik", Text(1, 1));
    EXPECT_FALSE(CreateFolderPath(folder.Root().string() + "/plik/a/kopia.iar")) << "a file in the way";
    // A bare name returns false although nothing went wrong on disk, so false alone does not prove
    // that a folder could not be made.
    EXPECT_FALSE(CreateFolderPath("kopia.iar")) << "no folder part";
}

// Keeps the paths in the order in which Enumerate reports them through Found; the tests compare
// that order too.
class Collector : public FileEnumeration {
public:
    std::vector<std::string> found;

private:
    void Found(const std::string& path, const struct stat&) override { found.push_back(path); }
};

TEST(FileEnumerationMasks, FilesAndFoldersAreTakenByTheirAttributes)
{
    ArchiveFolder folder;
    const std::string base = folder.Source();
    WriteFile(base + "zwykly.txt", Text(1, 1));
    WriteFile(base + "tylko.txt", Text(1, 1));
    WriteFile(base + ".ukryty/w.txt", Text(1, 1));
    // Takes away just the owner's write permission, which makes the file read-only; the leading
    // dot of ".ukryty" makes that folder hidden.
    fs::permissions(base + "tylko.txt", fs::perms::owner_write, fs::perm_options::remove);
    const struct {
        // An entry is taken when the mask covers its attributes: without kAttributeReadOnly
        // "tylko.txt" drops out, and with a folder mask of 0 the hidden folder is not entered,
        // while the starting folder is still searched.
        std::uint8_t fileMask, folderMask;
        // Files of a folder come before those of its subfolders, which is why ".ukryty/w.txt"
        // stands last.
        std::vector<std::string> found;
    } cases[] = {
        {kEveryAttribute, kEveryAttribute, {"tylko.txt", "zwykly.txt", ".ukryty/w.txt"}},
        {kAttributeArchive, kEveryAttribute, {"zwykly.txt", ".ukryty/w.txt"}},
        {kAttributeArchive | kAttributeReadOnly, 0, {"tylko.txt", "zwykly.txt"}},
    };
    for (const auto& c : cases) {
        Collector collector;
        collector.Enumerate(base + ".../*.txt", c.fileMask, c.folderMask);
        // Enumerate adjusts what it is given: the directory bit leaves the file mask and joins the
        // folder mask, so a folder mask of 0 still admits ordinary folders.
        EXPECT_EQ(collector.FileMask(), c.fileMask & ~kAttributeDirectory);
        EXPECT_EQ(collector.FolderMask(), c.folderMask | kAttributeDirectory);
        for (std::string& path : collector.found)
            path.erase(0, base.size());
        // The casts print the masks as numbers; a uint8_t would be streamed as a character.
        EXPECT_EQ(collector.found, c.found) << int(c.fileMask) << "/" << int(c.folderMask);
    }
}

TEST(CurrentFolder, AnEmptyFolderIsTheCurrentOne)
{
    // The empty text must become "./"; a lone slash would mean the root of the file system.
    EXPECT_EQ(EnsureTrailingBackslash(""), "./");
    EXPECT_EQ(EnsureTrailingBackslash("/a"), "/a/");

    ArchiveFolder folder;
    WriteFile(folder.Source() + "baza.bak", Text(5000, 1));
    {
        // The block ends before the fixture does, so the process has left the folder by the time
        // the fixture goes.
        const InFolder inSource(folder.Source());
        Collector collector;
        collector.Enumerate("*.bak");
        EXPECT_EQ(collector.found, std::vector<std::string>{"baza.bak"}) << "a pattern without a folder";

        ArchiveParams params = folder.CompressParams();
        params.sourceFolder.clear();
        params.patterns = {"*.bak"};
        EXPECT_EQ(CompressArchive(params), 1);
    }
    {
        const InFolder inVolumes(folder.Volumes());
        ArchiveParams params = folder.CompressParams();
        // A name of its own keeps this archive apart from "kopia", which the block above made in
        // the same folder.
        params.archiveName = "tutaj";
        params.volumesFolder.clear();
        EXPECT_EQ(CompressArchive(params), 1);
    }
    // Each archive is one data volume and a trailer, and nothing was left under another name.
    EXPECT_EQ(folder.VolumeFiles(), (std::vector<std::string>{"kopia.i01", "kopia.iar", "tutaj.i01", "tutaj.iar"}));
    DecompressArchive(folder.DecompressParams());
    EXPECT_EQ(ReadFile(folder.Target() + "baza.bak"), Text(5000, 1));
}

TEST(CompressionQueues, EachHoldsThreePieces)
{
    ArchiveFolder folder;
    const ArchiveParams params = folder.CompressParams();
    // The job is only constructed, not run, so the number of slots must be set by then.
    const CompressionJob job(params, nullptr);
    EXPECT_EQ(job.input.Slots(), 3u);
    EXPECT_EQ(job.output.Slots(), 3u);
}

} // namespace
} // namespace qx::archive::testing
