// Opening a file for exclusive use: a lock that another holder keeps refuses it, one that only a
// starting child still carries does not.

#include "login/archive/vel_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qx::archive {
namespace {

namespace fs = std::filesystem;

class ExclusiveOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/qx-velfile-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        folder_ = folder;
        path_ = (folder_ / "tom.iar").string();
        std::ofstream(path_) << "naglowek";
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A descriptor holding the file's exclusive lock, as a writer does.
    int LockedDescriptor() const
    {
        const int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        return fd;
    }

    fs::path folder_;
    std::string path_;
};

TEST_F(ExclusiveOpen, ALockOnlyAStartingChildStillCarriesGivesWay)
{
    const int writer = LockedDescriptor();
    // The child stands for one between its fork and its exec: it carries the writer's descriptor.
    const pid_t child = ::fork();
    if (child == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::_exit(0);
    }
    ::close(writer);
    CVelFile file;
    int error = 0;
    EXPECT_TRUE(file.Open(path_, CVelFile::modeReadWrite | CVelFile::shareExclusive, &error)) << error;
    ::waitpid(child, nullptr, 0);
}

TEST_F(ExclusiveOpen, ALockAnotherHolderKeepsRefusesIt)
{
    const int writer = LockedDescriptor();
    CVelFile file;
    int error = 0;
    EXPECT_FALSE(file.Open(path_, CVelFile::modeReadWrite | CVelFile::shareExclusive, &error));
    EXPECT_EQ(error, EWOULDBLOCK);
    ::close(writer);
}

} // namespace
} // namespace qx::archive
