#pragma once
// Kill tests' helpers: what a helper process tells through a pipe, and whether a process that is not
// the test's child still runs.

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

#include <cstddef>
#include <fstream>
#include <string>

namespace qx::base::testing {

// A line read from the descriptor; empty at its end.
inline std::string lineFrom(int fd)
{
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

// Whether the process is there and not about to end: not a zombie, no SIGKILL waiting for it. Known
// at once after the signal is sent, before the process has run to its end.
inline bool livesOn(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    bool found = false;
    while (std::getline(file, line)) {
        found = true;
        if (line.starts_with("State:")) {
            const std::size_t state = line.find_first_not_of(" \t", 6);
            if (state == std::string::npos || line[state] == 'Z' || line[state] == 'X')
                return false;
        }
        if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
            const unsigned long long pending = std::stoull(line.substr(7), nullptr, 16);
            if (pending & (1ULL << (SIGKILL - 1)))
                return false;
        }
    }
    return found;
}

// A process watched from before it is told to end, so that its number, once given to another, does
// not mislead the look.
class Watched {
public:
    explicit Watched(pid_t pid) : handle_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}
    ~Watched()
    {
        if (handle_ >= 0) ::close(handle_);
    }
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;

    // Whether it has ended or ends within a minute: at once for one sent SIGKILL (even one busy in the
    // system at that moment), and only a bound for a test that fails.
    bool ends() const
    {
        if (handle_ < 0) return true; // gone before it was watched
        pollfd gone{handle_, POLLIN, 0};
        int ready;
        while ((ready = ::poll(&gone, 1, 60'000)) < 0 && errno == EINTR) {}
        return ready > 0;
    }

private:
    int handle_;
};

} // namespace qx::base::testing
