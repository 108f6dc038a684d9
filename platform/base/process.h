#pragma once
// Starting other programs with an argument vector, never through a shell, so that no argument can
// change what runs. Secrets reach the child through its standard input, never its command line.
// A tool (runProcess, StreamProcess) ends when the program that started it ends, however it ends;
// a program started on its own (Process) lives on.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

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
    // A descriptor the child gets as kPassedDescriptor (a SecretFile's, say); -1: none.
    int passedFile = -1;
};

// The descriptor under which a child finds ProcessOptions::passedFile.
inline constexpr int kPassedDescriptor = 3;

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

// A child whose standard input or standard output is a stream of any length that the caller writes
// or reads as it goes, so that a producer and a consumer work at once. What the child writes to
// standard error is kept for the failure's text. A child still running at destruction is stopped.
class StreamProcess {
public:
    enum class Stream { ToChild, FromChild };

    // Throws Error when the program cannot start. `passedFile` as in ProcessOptions.
    StreamProcess(const std::filesystem::path& program, std::span<const std::string> arguments, Stream stream,
                  int passedFile = -1);
    ~StreamProcess();
    StreamProcess(const StreamProcess&) = delete;
    StreamProcess& operator=(const StreamProcess&) = delete;

    // FromChild: up to count bytes, fewer only at the end of the output (0 then). Throws Error.
    std::size_t read(std::uint8_t* into, std::size_t count);
    // ToChild: false, and nothing more is written, once the child no longer reads. Throws Error.
    bool write(std::span<const std::uint8_t> bytes);
    // Stops the child (SIGTERM); wait() still reaps it. Any thread, also while another waits.
    void stop();
    // Closes the stream, waits for the end and returns the exit code (128 + signal for a signal).
    // keepGoing, when given, is asked about ten times a second; false stops the child.
    int wait(const std::function<bool()>& keepGoing = {});
    // What the child wrote to standard error; complete once wait() returned.
    const std::string& errors() const { return errors_; }

private:
    void closeStream();

    std::mutex lock_;
    pid_t pid_ = -1;
    int stream_ = -1;
    std::optional<int> exitCode_;
    std::string errors_;
    std::thread errorReader_;
};

// Starts the program, collects what it writes and waits for its end. Throws Error.
ProcessResult runProcess(const std::filesystem::path& program, std::span<const std::string> arguments,
                         const ProcessOptions& options = {});

// The processes of this user but this one that have a file open in `folder` or below it.
std::vector<pid_t> processesUsing(const std::filesystem::path& folder);

// Ends (SIGKILL) each of processesUsing(folder), such as a tool a killed run started, and waits until
// they have gone, so that nothing writes there any more. Throws Error naming one that cannot be sent
// the signal.
void endProcessesUsing(const std::filesystem::path& folder);

} // namespace qx::base
