#include "platform/ado/testing/throwaway_cluster.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace qx::ado::testing {
namespace {

namespace fs = std::filesystem;

enum class Ending { Returns, Aborts, InterruptedWithItsGroup, Killed };

// A server process that is gone or only waits to be reaped.
bool Alive(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string number, name, state;
    return stat >> number >> name >> state && state != "Z";
}

// The program that makes the cluster: a child of its own process group, as a benchmark started from
// a shell is, which tells where its cluster lies and which server runs it, then waits for the test's
// word to end as the case says. The test's end closes the word's pipe: a program the test did not
// reach ends then too, and never outlives it holding the runner's output open.
[[noreturn]] void RunProgram(Ending ending, int report, int go)
{
    ::setpgid(0, 0);
    ::signal(SIGINT, SIG_DFL); // as in a terminal, whatever the test runner ignores
    fs::path root;
    {
        const ThrowawayCluster cluster("throwaway-cluster-test");
        cluster.connect("postgres")->executeNoRecords("SELECT 1");
        std::ofstream(cluster.files() / "wynik.txt") << "dane";
        root = cluster.server().location().socketDir;
        std::string pid;
        std::getline(std::ifstream(cluster.server().location().dataDir / "postmaster.pid"), pid);
        const std::string message = root.string() + "\n" + pid + "\n";
        if (::write(report, message.data(), message.size()) != static_cast<ssize_t>(message.size()))
            ::_exit(2);
        char word;
        if (::read(go, &word, 1) != 1)
            ::_exit(3);
        if (ending == Ending::Aborts)
            std::abort();
    }
    // Gone when the object is, not some time later.
    ::_exit(fs::exists(root) ? 1 : 0);
}

struct Program {
    pid_t pid;
    int report;
    int go;
};

Program StartProgram(Ending ending)
{
    int report[2], go[2];
    if (::pipe(report) != 0 || ::pipe(go) != 0)
        throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork");
    if (pid == 0) {
        // Only its own pipes: another program's word held open here would keep that one waiting.
        const int ownReport = ::fcntl(report[1], F_DUPFD, 100);
        const int ownGo = ::fcntl(go[0], F_DUPFD, 100);
        ::dup2(ownReport, 3);
        ::dup2(ownGo, 4);
        ::close_range(5, ~0U, 0);
        RunProgram(ending, 3, 4);
    }
    ::close(report[1]);
    ::close(go[0]);
    return {pid, report[0], go[1]};
}

// Whatever the test's checks stop at, every program ends and is reaped with it.
struct Programs {
    std::vector<Program> started;
    ~Programs()
    {
        for (const Program& program : started) {
            ::close(program.report);
            ::close(program.go);
        }
        for (const Program& program : started)
            ::waitpid(program.pid, nullptr, 0);
    }
};

// A SIGTERM ends the program as a SIGKILL does: only the group's Ctrl+C reaches the guard as well.
TEST(ThrowawayCluster, ItsServerStopsAndItsFolderGoesHoweverTheProgramEnds)
{
    const struct {
        const char* name;
        Ending ending;
    } cases[] = {
        {"returns", Ending::Returns},
        {"aborts", Ending::Aborts},
        {"Ctrl+C to its process group", Ending::InterruptedWithItsGroup},
        {"SIGKILL", Ending::Killed},
    };
    // Started together: making a cluster is most of the time.
    Programs programs;
    for (const auto& c : cases)
        programs.started.push_back(StartProgram(c.ending));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const Program program = programs.started[i];
        SCOPED_TRACE(c.name);
        std::string told;
        char buffer[512];
        for (ssize_t n; (n = ::read(program.report, buffer, sizeof buffer)) > 0;) {
            told.append(buffer, static_cast<std::size_t>(n));
            if (std::count(told.begin(), told.end(), '\n') == 2)
                break;
        }
        std::istringstream lines(told);
        std::string root, serverPid;
        std::getline(lines, root);
        std::getline(lines, serverPid);
        ASSERT_FALSE(serverPid.empty()) << "the program made no cluster";
        ASSERT_TRUE(fs::exists(root));
        const pid_t server = std::stoi(serverPid);
        ASSERT_TRUE(Alive(server));

        if (c.ending == Ending::InterruptedWithItsGroup)
            ::kill(-program.pid, SIGINT);
        else if (c.ending == Ending::Killed)
            ::kill(program.pid, SIGKILL);
        else if (::write(program.go, "!", 1) != 1)
            FAIL() << "the program did not take the word to end";
        int status = 0;
        ASSERT_EQ(::waitpid(program.pid, &status, 0), program.pid);
        if (c.ending == Ending::Returns) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the folder outlived the object";
        }

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((fs::exists(root) || Alive(server)) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(Alive(server));
        EXPECT_FALSE(fs::exists(root));
    }
}

} // namespace
} // namespace qx::ado::testing
