// Files that pass through a job as streams: packed before their size is known, with the size
// written at the end, and restored into the caller's stream instead of a folder.

#include "archive_fixture.h"

#include "login/archive/archive_header.h"
#include "login/archive/compression_job.h"
#include "login/archive/decompression_job.h"
#include "login/archive/sector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace qx::archive::testing {
namespace {

// Hands out the bytes in reads of at most `chunk`, as a pipe does, and can fail after `failAfter`.
class MemorySource : public FileStreamSource {
public:
    MemorySource(const Bytes& bytes, std::size_t chunk, std::size_t failAfter = SIZE_MAX)
        : bytes_(bytes), chunk_(chunk), failAfter_(failAfter)
    {
    }
    std::size_t Read(std::uint8_t* into, std::size_t count) override
    {
        std::size_t done = 0;
        while (done < count && at_ < bytes_.size()) {
            if (at_ >= failAfter_)
                throw base::Error(E_FAIL, "Źródło przerwało strumień.");
            const std::size_t n = std::min({count - done, chunk_, bytes_.size() - at_});
            std::memcpy(into + done, bytes_.data() + at_, n);
            done += n;
            at_ += n;
        }
        return done;
    }

private:
    const Bytes& bytes_;
    const std::size_t chunk_;
    const std::size_t failAfter_;
    std::size_t at_ = 0;
};

class MemoryTarget : public RestoredFileStream {
public:
    void BeginFile(const std::string& name, std::uint64_t size) override { files.push_back({name, size, {}}); }
    void Write(std::span<const std::uint8_t> bytes) override
    {
        files.back().bytes.insert(files.back().bytes.end(), bytes.begin(), bytes.end());
    }
    void EndFile() override { ++ended; }

    struct File {
        std::string name;
        std::uint64_t size;
        Bytes bytes;
    };
    std::vector<File> files;
    int ended = 0;
};

std::uint64_t TotalSizeOf(const std::string& volume)
{
    const Bytes bytes = ReadFile(volume);
    return ArchiveHeader::FromSector(bytes).TotalSize();
}

// The record's size field starts (folder text + its end, name + its end, attributes and times)
// 24 bytes after a folder text of `length` characters, name "kopia.bak".
std::string FolderOfLength(std::size_t length)
{
    return "/" + std::string(length - 2, 'f');  // a '\' is added at its end
}

struct StreamCase {
    const char* what;
    std::size_t size;
    std::uint32_t maxSectorsPerVolume;
    std::size_t folderLength;
    bool password;
};

TEST(StreamedFiles, ComeBackWholeWithTheSizeWrittenAtTheEnd)
{
    // One sector a volume: the size field ends a volume, is cut by a volume's end, begins the next.
    const StreamCase cases[] = {
        {"empty stream", 0, 0, 10, false},
        {"several input pieces", 200000, 0, 10, true},
        {"size field ends the first volume", 3000, 1, 461, false},
        {"size field cut by the volume's end", 3000, 1, 465, false},
        {"size field begins the second volume", 3000, 1, 469, false},
        {"size field cut with a password header", 3000, 1, 401, true},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveFolder folder;
        const Bytes bytes = c.size > 10000 ? Text(c.size, 3) : Noise(c.size, 4);
        MemorySource source(bytes, 4096);
        ArchiveParams params = folder.CompressParams();
        params.sourceFolder = FolderOfLength(c.folderLength);
        params.patterns.clear();
        params.compressFrom = &source;
        params.streamName = "kopia.bak";
        params.maxSectorsPerVolume = c.maxSectorsPerVolume;
        if (c.password)
            params.password = "Hasło";
        EXPECT_EQ(CompressArchive(params), 1);
        for (const std::string& volume : folder.VolumeFiles())
            EXPECT_EQ(TotalSizeOf(folder.Volumes() + volume), c.size) << volume;
        ArchiveParams restore = folder.DecompressParams();
        if (c.password)
            restore.password = "Hasło";
        DecompressArchive(restore);
        EXPECT_EQ(FilesBelow(folder.Target()), std::vector<std::string>{"kopia.bak"});
        EXPECT_TRUE(ReadFile(folder.Target() + "kopia.bak") == bytes);
    }
}

TEST(StreamedFiles, ASourceThatFailsLeavesNoVolumes)
{
    ArchiveFolder folder;
    const Bytes bytes = Text(100000, 5);
    MemorySource source(bytes, 4096, 50000);
    ArchiveParams params = folder.CompressParams();
    params.patterns.clear();
    params.compressFrom = &source;
    params.streamName = "kopia.bak";
    std::optional<base::Error> failure;
    EXPECT_EQ(CompressArchive(params, {}, std::chrono::milliseconds(555), nullptr, &failure), 0);
    ASSERT_TRUE(failure.has_value()) << "the failure was not reported";
    EXPECT_STREQ(failure->what(), "Źródło przerwało strumień.");
    EXPECT_TRUE(folder.VolumeFiles().empty());
}

TEST(StreamedFiles, ARestoreIntoAStreamWritesNothingInTheFolder)
{
    ArchiveFolder folder;
    WriteFile(folder.Source() + "a.txt", Text(40000, 6));
    WriteFile(folder.Source() + "b/c.bin", Noise(700, 7));
    EXPECT_EQ(CompressArchive(folder.CompressParams()), 1);
    MemoryTarget target;
    ArchiveParams restore = folder.DecompressParams();
    restore.restoreInto = &target;
    DecompressArchive(restore);
    ASSERT_EQ(target.files.size(), 2u);
    EXPECT_EQ(target.ended, 2);
    for (const auto& file : target.files) {
        EXPECT_EQ(file.bytes.size(), file.size) << file.name;
        EXPECT_TRUE(file.bytes == ReadFile(folder.Source() + file.name)) << file.name;
    }
    EXPECT_TRUE(FilesBelow(folder.Target()).empty());
}

} // namespace
} // namespace qx::archive::testing
