#pragma once
// Starting other programs with an argument vector, never through a shell, so that no argument can
// change what runs. Secrets reach the child through its standard input, never its command line.

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>

namespace qx::base {

struct ProcessResult;

struct ProcessOptions {
    // Written to the child's standard input, which is then closed; without it the input is empty.
    std::optional<std::string> input{};
    // runProcess calls it about ten times a second with what the child has written so far; false
    // stops the child (SIGTERM) and the run ends when it has gone.
    std::function<bool(const ProcessResult& sofar)> watch{};
    // The child's current folder; without it the caller's.
    std::optional<std::filesystem::path> workingFolder{};
};

class Process {
public:
    // Starts the program (looked up in PATH when the name has no '/') with the arguments after its
    // name. Throws Error when it cannot start, for instance when the program does not exist.
    static Process start(const std::filesystem::path& program, std::span<const std::string> arguments,
                         const ProcessOptions& options = {});

    // A process that was never waited for is reaped in the background.
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&&) = delete;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }

    // Waits for the end: the exit code, or 128 + the signal number when a signal ended it.
    int wait();

private:
    explicit Process(pid_t pid) : pid_(pid) {}

    pid_t pid_;
    std::optional<int> exitCode_;
};

struct ProcessResult {
    int exitCode = 0;
    std::string output; // standard output
    std::string errors; // standard error
};

// Starts the program, collects what it writes and waits for its end. Throws Error.
ProcessResult runProcess(const std::filesystem::path& program, std::span<const std::string> arguments,
                         const ProcessOptions& options = {});

} // namespace qx::base
