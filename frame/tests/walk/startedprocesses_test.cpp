#include "frame/tests/walk/startedprocesses.h"
#include "platform/base/testing/killed_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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

} // namespace
} // namespace qx::frame::testing
