/*
 * Checks how many processors a process may count on, from the quota files of its control groups
 * down to the final number. The fixture builds a small group tree in a temporary folder and
 * cgroupCpuQuota is given that folder as its mount, so those results do not hang on the machine's
 * own groups. Rounding and capping are then checked on plain numbers, and the last test narrows
 * the mask of a real thread and asks for the count inside it.
 */
#include "platform/base/processors.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <cstdlib>
#include <fstream>
#include <thread>

using namespace qx::base;
namespace fs = std::filesystem;

namespace {

class FakeCgroup : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "qx-cgroup-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mount_ = pattern;
    }
    void TearDown() override { fs::remove_all(mount_); }

    void Write(const fs::path& group, const std::string& file, const std::string& text)
    {
        // An empty group means the root of the tree, as joining it to the mount still names the
        // mount folder.
        fs::create_directories(mount_ / group);
        std::ofstream(mount_ / group / file) << text;
    }

    fs::path mount_;
};

} // namespace

// The quota of a group above the process's own limits it as much as its own.
TEST_F(FakeCgroup, TightestQuotaOnThePathToTheRoot)
{
    Write("", "cpu.max", "max 100000\n");
    Write("kontener", "cpu.max", "150000 100000\n");
    Write("kontener/usluga", "cpu.max", "max 100000\n");
    Write("inny", "cpu.max", "50000 100000\n");
    // The group itself is unlimited, but its parent allows 150000 in each period of 100000, which
    // gives 1.5. The 0.5 of "inny" is off the path and must not count.
    EXPECT_EQ(cgroupCpuQuota(mount_, "/kontener/usluga"), 1.5);
    EXPECT_EQ(cgroupCpuQuota(mount_, "/"), std::nullopt);
    EXPECT_EQ(cgroupCpuQuota(mount_, "/brak/takiej/grupy"), std::nullopt);

    Write("v1", "cpu.cfs_quota_us", "400000\n");
    Write("v1", "cpu.cfs_period_us", "100000\n");
    Write("v1/bez", "cpu.cfs_quota_us", "-1\n");
    Write("v1/bez", "cpu.cfs_period_us", "100000\n");
    // A quota of -1 means no limit, so the parent's 400000 / 100000 decides.
    EXPECT_EQ(cgroupCpuQuota(mount_, "/v1/bez"), 4.0);

    Write("zepsuta", "cpu.max", "dużo 100000\n");
    Write("zero", "cpu.max", "100000 0\n");
    // An unreadable quota or a zero period counts as no limit, not as an error or a division by
    // zero.
    EXPECT_EQ(cgroupCpuQuota(mount_, "/zepsuta"), std::nullopt);
    EXPECT_EQ(cgroupCpuQuota(mount_, "/zero"), std::nullopt);
}

TEST(Processors, WithinAffinityAndQuota)
{
    struct Case {
        unsigned affinity;
        std::optional<double> quota;
        unsigned expected;
    };
    // A fraction is rounded up, 1.5 to 2 and 0.2 to 1. A quota of 4 cannot raise an affinity of 2,
    // and the result stays at least 1 even for an affinity of 0.
    const Case cases[] = {
        {8, std::nullopt, 8}, {8, 2.0, 2}, {8, 1.5, 2}, {2, 4.0, 2}, {8, 0.2, 1}, {0, std::nullopt, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(processorsWithin(c.affinity, c.quota), c.expected) << c.affinity << " " << c.quota.value_or(-1);
}

// Pinned to one CPU (as taskset does), a thread of the process sees one processor, whatever the
// machine has.
TEST(Processors, FollowTheAffinityMask)
{
    unsigned seen = 0;
    // Pid 0 means the calling thread, so the narrowed mask ends with this thread and the test's
    // main thread keeps its own.
    std::thread([&] {
        cpu_set_t set;
        CPU_ZERO(&set);
        ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
        int first = 0;
        // CPU 0 may lie outside the mask the process was given, so the first allowed one is
        // searched for.
        while (!CPU_ISSET(first, &set))
            ++first;
        CPU_ZERO(&set);
        CPU_SET(first, &set);
        ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
        seen = usableProcessors();
    }).join();
    EXPECT_EQ(seen, 1u);
    EXPECT_GE(usableProcessors(), 1u);
}
