#include "frame/tests/walk/startedprocesses.h"
#include "platform/base/testing/killed_worker.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace qx::frame::testing {
namespace {

// Gone, or ended and waiting to be reaped by whoever took it over.
bool ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string number, name, state;
    return !(stat >> number >> name >> state) || state == "Z";
}

std::vector<pid_t> startedBy(const std::string& output)
{
    std::vector<pid_t> started;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("DZIECKO "))
            started.push_back(std::stoi(line.substr(8)));
    return started;
}

TEST(StartedProcesses, EndWithTheTestThatStartedThemHoweverItEnds)
{
    if (std::getenv("QX_STARTED_BY_WALK"))
        GTEST_SKIP() << "a new window of the program, started by the walk";
    struct Case {
        const char* how;
        std::vector<std::string> arguments;
        bool killed;
    };
    for (const Case& c : {Case{"a normal end", {}, false}, Case{"a kill", {"zabij"}, true}}) {
        SCOPED_TRACE(c.how);
        const auto run = base::testing::runWorker("qx_walk_started_worker", c.arguments);
        ASSERT_EQ(run.killed, c.killed) << run.output;
        const auto started = startedBy(run.output);
        ASSERT_EQ(started.size(), 2u) << run.output;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        for (const pid_t pid : started) {
            while (!ended(pid) && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_TRUE(ended(pid)) << "process " << pid << " still runs";
        }
    }
}

// A process folder as the kernel shows it: per process its status line and environment.
class ProcessFolder {
public:
    ProcessFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qx-procesy-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ProcessFolder() { std::filesystem::remove_all(root_); }
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;

    // The status line's fields after the name: state, flags and where the environment lies, the rest 0.
    void add(pid_t pid, const std::string& environment, char state, unsigned long flags, const char* environmentStart,
             const char* environmentEnd)
    {
        const auto folder = root_ / std::to_string(pid);
        std::filesystem::create_directory(folder);
        std::ofstream(folder / "environ", std::ios::binary) << environment;
        std::string line = std::to_string(pid) + " (sleep) " + state;
        for (int field = 1; field < 50; ++field)
            line += " " + (field == 6    ? std::to_string(flags)
                           : field == 47 ? std::string(environmentStart)
                           : field == 48 ? std::string(environmentEnd)
                                         : std::string("0"));
        std::ofstream(folder / "stat") << line << "\n";
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// A process is told by the mark in its environment, which one in the middle of an exec shows only
// once its new program is laid out: until then it is neither among the marked nor taken for one
// without the mark, so the guard looks again instead of ending with it still to start.
TEST(StartedProcesses, AProcessInTheMiddleOfAnExecIsLookedAtAgain)
{
    using namespace std::string_literals;
    const std::string mark = "QX_ZNAK=1";
    struct Case {
        const char* what;
        std::string environment;
        char state;
        unsigned long flags;
        const char* environmentStart;
        const char* environmentEnd;
        bool carries;
        bool undecided;
    };
    const Case cases[] = {
        {"marked", "PATH=/bin\0QX_ZNAK=1\0"s, 'S', 0, "1000", "1030", true, false},
        {"another mark", "QX_ZNAK=2\0QX_ZNAK=10\0"s, 'S', 0, "1000", "1010", false, false},
        {"in the middle of an exec", "", 'R', 0, "0", "0", false, true},
        {"ended, not yet reaped", "", 'Z', 0, "0", "0", false, false},
        {"a kernel thread", "", 'S', 0x00200000, "0", "0", false, false},
        {"started without an environment", "", 'S', 0, "1000", "1000", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProcessFolder processes;
        ASSERT_FALSE(processes.root().empty());
        processes.add(101, c.environment, c.state, c.flags, c.environmentStart, c.environmentEnd);
        const auto found = processesCarrying(mark, processes.root());
        EXPECT_EQ(found.pids, c.carries ? std::vector<pid_t>{101} : std::vector<pid_t>{});
        EXPECT_EQ(found.undecided, c.undecided);
    }
}

} // namespace
} // namespace qx::frame::testing
