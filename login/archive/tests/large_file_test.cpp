// A file past 4 GiB goes into an archive and comes back whole: sizes, positions and counters are
// 64-bit all the way. The file is sparse, so the test costs time but little disk until the restore.

#include "archive_fixture.h"

#include "login/archive/compression_job.h"
#include "login/archive/decompression_job.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace qx::archive::testing {
namespace {

constexpr std::uint64_t kSize = (std::uint64_t{4} << 30) + 3000;

void WriteAt(const std::string& path, std::uint64_t offset, const Bytes& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

Bytes ReadAt(const std::string& path, std::uint64_t offset, std::size_t size)
{
    Bytes bytes(size);
    const int fd = ::open(path.c_str(), O_RDONLY);
    const ssize_t read = ::pread(fd, bytes.data(), size, static_cast<off_t>(offset));
    ::close(fd);
    bytes.resize(read < 0 ? 0 : static_cast<std::size_t>(read));
    return bytes;
}

TEST(LargeFile, PastFourGibibytesComesBackWhole)
{
    ArchiveFolder folder;
    const std::string source = folder.Source() + "baza.bak";
    WriteAt(source, 0, Text(5000, 1));
    WriteAt(source, (std::uint64_t{4} << 30) - 1000, Noise(4000, 2));  // across the 4 GiB mark
    std::filesystem::resize_file(source, kSize);
    ArchiveParams params = folder.CompressParams();
    params.password = "hasło";
    params.level = 0;
    EXPECT_EQ(CompressArchive(params), 1);
    ArchiveParams restore = folder.DecompressParams();
    restore.password = "hasło";
    DecompressArchive(restore);
    const std::string target = folder.Target() + "baza.bak";
    EXPECT_EQ(std::filesystem::file_size(target), kSize);
    EXPECT_EQ(ReadAt(target, 0, 5000), Text(5000, 1));
    EXPECT_EQ(ReadAt(target, (std::uint64_t{4} << 30) - 1000, 5000), Noise(4000, 2)) << "up to the very end";
}

} // namespace
} // namespace qx::archive::testing
