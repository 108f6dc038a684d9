#include "frame/tests/walk/startedprocesses.h"

#include <fcntl.h>
#include <sys/types.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

namespace qx::frame::testing {

namespace {

using namespace std::chrono_literals;

bool holdsEntry(const std::string& environment, const std::string& entry)
{
    for (std::size_t at = 0; at < environment.size();) {
        const std::size_t end = std::min(environment.find('\0', at), environment.size());
        if (environment.compare(at, end - at, entry) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

// /proc/<pid>/stat after the program's name, the state first; empty when it cannot be read.
std::vector<std::string> statusFields(const std::filesystem::path& process)
{
    std::ifstream file(process / "stat");
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::string> fields;
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos)
        return fields;
    for (std::size_t at = nameEnd + 1; at < text.size();) {
        const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
        if (end > at)
            fields.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

enum class Mark { Carried, NotCarried, NotYetKnown };

// The fields of statusFields() the judgement reads, and the kernel's mark of its own threads.
constexpr std::size_t kFlagsField = 6, kEnvironmentStartField = 47, kEnvironmentEndField = 48;
constexpr unsigned long kKernelThread = 0x00200000;

Mark markOf(const std::filesystem::path& process, const std::string& entry)
{
    const auto before = statusFields(process);
    std::ifstream file(process / "environ", std::ios::binary);
    if (!file.is_open())
        return Mark::NotCarried; // another user's
    const std::string environment{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!environment.empty())
        return holdsEntry(environment, entry) ? Mark::Carried : Mark::NotCarried;
    const auto after = statusFields(process);
    unsigned long flags = 0;
    if (after.size() > kEnvironmentEndField) {
        const std::string& text = after[kFlagsField];
        std::from_chars(text.data(), text.data() + text.size(), flags);
    }
    if (before.size() <= kEnvironmentEndField || after.size() <= kEnvironmentEndField || after[0] == "Z" ||
        after[0] == "X" || (flags & kKernelThread) != 0)
        return Mark::NotCarried; // gone, ended, or a kernel thread, which has no environment
    // In the middle of an exec the new program's environment is not laid out yet (its end reads 0),
    // and an exec between the two looks moves it. Only one that stood still around the empty read
    // is a program started without any environment.
    if (before[kEnvironmentEndField] == "0" || before[kEnvironmentStartField] != after[kEnvironmentStartField] ||
        before[kEnvironmentEndField] != after[kEnvironmentEndField])
        return Mark::NotYetKnown;
    return Mark::NotCarried;
}

// Signals the marked processes until none is left or the time is up; true when none is left. A
// process that has ended but is not yet reaped shows no environment and counts as gone; one in the
// middle of an exec is looked at again once it can be told.
bool signalUntilGone(const std::string& entry, int signal, std::chrono::milliseconds time,
                     const std::filesystem::path& processes)
{
    const auto until = std::chrono::steady_clock::now() + time;
    for (;;) {
        const auto left = processesCarrying(entry, processes);
        if (left.pids.empty() && !left.undecided)
            return true;
        if (std::chrono::steady_clock::now() > until)
            return left.pids.empty();
        for (const pid_t pid : left.pids)
            ::kill(pid, signal);
        std::this_thread::sleep_for(50ms);
    }
}

// The guard's whole life: it waits until no process holds the pipe's writing end (the kernel closes
// it however the test ends), then ends the marked processes: asked first, so that they close their
// connections, then killed.
[[noreturn]] void guardStarted(const std::string& entry, int lifeline, int done)
{
    // Told apart from the test it copies in a list of processes.
    ::prctl(PR_SET_NAME, "qx-straznik");
    // Nothing of the test stays open in the guard (a connection, the output a runner reads to its
    // end), only its two pipes and the error stream for its complaint.
    if (const int nowhere = ::open("/dev/null", O_RDWR); nowhere >= 0) {
        ::dup2(nowhere, STDIN_FILENO);
        ::dup2(nowhere, STDOUT_FILENO);
        if (nowhere > STDERR_FILENO)
            ::close(nowhere);
    }
    const auto [low, high] = std::minmax(lifeline, done);
    ::close_range(STDERR_FILENO + 1, static_cast<unsigned>(low - 1), 0);
    ::close_range(static_cast<unsigned>(low + 1), static_cast<unsigned>(high - 1), 0);
    ::close_range(static_cast<unsigned>(high + 1), ~0U, 0);
    char byte;
    while (::read(lifeline, &byte, 1) < 0 && errno == EINTR) {
    }
    if (!signalUntilGone(entry, SIGTERM, 5s, "/proc") && !signalUntilGone(entry, SIGKILL, 5s, "/proc"))
        std::fprintf(stderr, "Procesy uruchomione przez test nie zakończyły się (%s).\n", entry.c_str());
    // Not exit(): the test's exit handlers and static objects are its own, not the guard's.
    ::_exit(0);
}

void makePipe(int ends[2])
{
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
}

} // namespace

MarkedProcesses processesCarrying(const std::string& entry, const std::filesystem::path& processes)
{
    MarkedProcesses found;
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator(processes, error)) {
        const std::string name = process.path().filename().string();
        pid_t pid = 0;
        if (std::from_chars(name.data(), name.data() + name.size(), pid).ec != std::errc() || pid == ::getpid())
            continue;
        switch (markOf(process.path(), entry)) {
        case Mark::Carried: found.pids.push_back(pid); break;
        case Mark::NotYetKnown: found.undecided = true; break;
        case Mark::NotCarried: break;
        }
    }
    return found;
}

StartedProcessesGuard::StartedProcessesGuard(const char* variable) : variable_(variable)
{
    const std::string mark =
        std::to_string(::getpid()) + "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    ::setenv(variable, mark.c_str(), 1);
    const std::string entry = std::string(variable) + "=" + mark;
    int lifeline[2], done[2];
    makePipe(lifeline);
    makePipe(done);
    std::fflush(nullptr); // what the test has buffered is written once, by the test
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (child == 0) {
        // The guard is a grandchild in a session of its own: a signal to the test's process group
        // (Ctrl+C) does not reach it, nor does a runner that kills the test with its descendants.
        ::setsid();
        if (::fork() == 0) {
            ::close(lifeline[1]);
            ::close(done[0]);
            guardStarted(entry, lifeline[0], done[1]);
        }
        ::_exit(0);
    }
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    ::close(lifeline[0]);
    ::close(done[1]);
    lifeline_ = lifeline[1];
    done_ = done[0];
}

StartedProcessesGuard::~StartedProcessesGuard()
{
    ::close(lifeline_);
    char byte;
    while (::read(done_, &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(done_);
    ::unsetenv(variable_.c_str());
}

} // namespace qx::frame::testing
