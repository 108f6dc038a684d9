#include "platform/base/process.h"

#include "platform/base/error.h"
#include "platform/base/files.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace qx::base {

namespace {

class Pipe {
public:
    Pipe()
    {
        if (::pipe2(fds_.data(), O_CLOEXEC) != 0) throw systemError("Nie można utworzyć potoku", errno);
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int read() const { return fds_[0]; }
    int write() const { return fds_[1]; }
    void closeRead() { closeEnd(0); }
    void closeWrite() { closeEnd(1); }

private:
    void closeEnd(int i)
    {
        if (fds_[i] >= 0) ::close(fds_[i]);
        fds_[i] = -1;
    }
    std::array<int, 2> fds_{-1, -1};
};

// The whole input goes into the pipe before the child starts, so writing can neither block on a
// child that does not read nor raise SIGPIPE on one that has ended.
void fillInputPipe(Pipe& pipe, std::string_view input)
{
    if (input.size() > 65536 && ::fcntl(pipe.write(), F_SETPIPE_SZ, static_cast<int>(input.size())) < 0)
        throw systemError("Zbyt duże dane wejściowe dla uruchamianego programu", errno);
    while (!input.empty()) {
        const ssize_t n = ::write(pipe.write(), input.data(), input.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw systemError("Nie można przekazać danych uruchamianemu programowi", errno);
        input.remove_prefix(static_cast<std::size_t>(n));
    }
    pipe.closeWrite();
}

class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    void dup(int fd, int target) { posix_spawn_file_actions_adddup2(&actions_, fd, target); }
    void openNull(int target) { posix_spawn_file_actions_addopen(&actions_, target, "/dev/null", O_RDONLY, 0); }
    // Last of the actions, so that no other one takes the descriptor's number in the child.
    void pass(int fd)
    {
        if (fd >= 0) dup(fd, kPassedDescriptor);
    }
    void changeFolder(const std::filesystem::path& folder)
    {
        posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str());
    }
    const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// The child's folder and standard input.
void applyOptions(SpawnActions& actions, std::optional<Pipe>& input, const ProcessOptions& options)
{
    if (options.workingFolder) actions.changeFolder(*options.workingFolder);
    if (!options.input) {
        actions.openNull(STDIN_FILENO);
        return;
    }
    input.emplace();
    fillInputPipe(*input, *options.input);
    actions.dup(input->read(), STDIN_FILENO);
}

pid_t spawn(const std::filesystem::path& program, std::span<const std::string> arguments,
            const SpawnActions& actions)
{
    std::vector<char*> argv;
    std::string name = program.string();
    argv.push_back(name.data());
    std::vector<std::string> copies(arguments.begin(), arguments.end());
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const bool searchPath = name.find('/') == std::string::npos;
    const int error = searchPath ? posix_spawnp(&pid, name.c_str(), actions.get(), nullptr, argv.data(), environ)
                                 : posix_spawn(&pid, name.c_str(), actions.get(), nullptr, argv.data(), environ);
    if (error != 0) throw systemError("Nie można uruchomić programu " + quotedPath(program), error);
    return pid;
}

int exitCodeOf(int status)
{
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

int waitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw systemError("Nie można poczekać na zakończenie programu", errno);
    }
    return exitCodeOf(status);
}

constexpr int kWatchMilliseconds = 100;
constexpr int kStreamPipeSize = 1 << 20;

// Reads both output pipes until the child closes them, showing the watch what came so far.
void collect(Pipe& out, Pipe& err, ProcessResult& result, pid_t pid, const ProcessOptions& options)
{
    std::array<pollfd, 2> fds{{{out.read(), POLLIN, 0}, {err.read(), POLLIN, 0}}};
    std::array<std::string*, 2> targets{&result.output, &result.errors};
    int open = 2;
    bool stopped = false;
    char buffer[65536];
    while (open > 0) {
        const int ready = ::poll(fds.data(), fds.size(), options.watch ? kWatchMilliseconds : -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw systemError("Nie można odczytać wyników uruchomionego programu", errno);
        }
        if (options.watch && !stopped && !options.watch(result)) {
            ::kill(pid, SIGTERM);
            stopped = true;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                targets[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

Process Process::start(const std::filesystem::path& program, std::span<const std::string> arguments,
                       const ProcessOptions& options)
{
    SpawnActions actions;
    std::optional<Pipe> input;
    applyOptions(actions, input, options);
    actions.pass(options.passedFile);
    return Process(spawn(program, arguments, actions));
}

Process::~Process()
{
    if (pid_ > 0 && !exitCode_) std::thread([pid = pid_] { ::waitpid(pid, nullptr, 0); }).detach();
}

Process::Process(Process&& other) noexcept : pid_(std::exchange(other.pid_, -1)), exitCode_(other.exitCode_) {}

int Process::wait()
{
    if (!exitCode_) exitCode_ = waitFor(pid_);
    return *exitCode_;
}

namespace {

// A copy of the descriptor that outlives its pipe; the pipe then closes both of its own ends.
int keep(int fd)
{
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) throw systemError("Nie można utworzyć potoku", errno);
    return copy;
}

} // namespace

StreamProcess::StreamProcess(const std::filesystem::path& program, std::span<const std::string> arguments,
                             Stream stream, int passedFile)
{
    SpawnActions actions;
    Pipe data, err;
    if (stream == Stream::ToChild) {
        actions.dup(data.read(), STDIN_FILENO);
        actions.openNull(STDOUT_FILENO);
    } else {
        actions.openNull(STDIN_FILENO);
        actions.dup(data.write(), STDOUT_FILENO);
    }
    actions.dup(err.write(), STDERR_FILENO);
    actions.pass(passedFile);
    // A larger pipe lets both sides work longer between hand-overs, each of which waits for the
    // other to be scheduled; the system's default stays where it refuses.
    ::fcntl(data.write(), F_SETPIPE_SZ, kStreamPipeSize);
    stream_ = keep(stream == Stream::ToChild ? data.write() : data.read());
    const int errors = keep(err.read());
    try {
        pid_ = spawn(program, arguments, actions);
    } catch (...) {
        ::close(stream_);
        ::close(errors);
        throw;
    }
    errorReader_ = std::thread([this, errors] {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(errors, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            errors_.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(errors);
    });
}

StreamProcess::~StreamProcess()
{
    if (!exitCode_) {
        stop();
        try {
            wait();
        } catch (const Error&) {
            // nothing more can be done for a child that cannot be waited for
        }
    }
    if (errorReader_.joinable()) errorReader_.join();
}

std::size_t StreamProcess::read(std::uint8_t* into, std::size_t count)
{
    std::size_t done = 0;
    while (done < count && stream_ >= 0) {
        const ssize_t n = ::read(stream_, into + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw systemError("Nie można odczytać danych uruchomionego programu", errno);
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool StreamProcess::write(std::span<const std::uint8_t> bytes)
{
    if (stream_ < 0) return false;
    // A child that has gone must not end this program with SIGPIPE: the signal is held back for
    // this thread and taken away again.
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    int error = 0;
    while (!bytes.empty()) {
        const ssize_t n = ::write(stream_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    if (error == EPIPE) {
        const timespec now{};
        while (sigtimedwait(&pipeSignal, nullptr, &now) == SIGPIPE) {}
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (error == EPIPE) {
        closeStream();
        return false;
    }
    if (error != 0) throw systemError("Nie można przekazać danych uruchomionemu programowi", error);
    return true;
}

void StreamProcess::stop()
{
    // The child is reaped under the same lock, so its number cannot belong to another one here.
    std::lock_guard lock(lock_);
    if (pid_ > 0 && !exitCode_) ::kill(pid_, SIGTERM);
}

void StreamProcess::closeStream()
{
    if (stream_ >= 0) ::close(stream_);
    stream_ = -1;
}

int StreamProcess::wait(const std::function<bool()>& keepGoing)
{
    closeStream();
    bool stopped = false;
    // Readable the moment the child ends, so that the wait between two looks ends with it; without
    // one (an old kernel) the looks are simply paced.
    struct Descriptor {
        int fd;
        ~Descriptor()
        {
            if (fd >= 0) ::close(fd);
        }
    } const ended{keepGoing ? static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)) : -1};
    while (!exitCode_) {
        // Waited for without reaping it, so that stop() never signals a number already reused.
        siginfo_t info{};
        const int options = WEXITED | WNOWAIT | (keepGoing ? WNOHANG : 0);
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, options) < 0) {
            if (errno == EINTR) continue;
            throw systemError("Nie można poczekać na zakończenie programu", errno);
        }
        if (info.si_pid == pid_) {
            std::lock_guard lock(lock_);
            exitCode_ = waitFor(pid_);
            break;
        }
        if (!stopped && !keepGoing()) {
            stop();
            stopped = true;
        }
        if (ended.fd >= 0) {
            pollfd fd{ended.fd, POLLIN, 0};
            ::poll(&fd, 1, kWatchMilliseconds);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(kWatchMilliseconds));
        }
    }
    if (errorReader_.joinable()) errorReader_.join();
    return *exitCode_;
}

ProcessResult runProcess(const std::filesystem::path& program, std::span<const std::string> arguments,
                         const ProcessOptions& options)
{
    SpawnActions actions;
    std::optional<Pipe> input;
    applyOptions(actions, input, options);
    Pipe out, err;
    actions.dup(out.write(), STDOUT_FILENO);
    actions.dup(err.write(), STDERR_FILENO);
    actions.pass(options.passedFile);
    const pid_t pid = spawn(program, arguments, actions);
    input.reset();
    out.closeWrite();
    err.closeWrite();
    ProcessResult result;
    try {
        collect(out, err, result, pid, options);
    } catch (...) {
        ::kill(pid, SIGTERM);
        waitFor(pid);
        throw;
    }
    result.exitCode = waitFor(pid);
    return result;
}

} // namespace qx::base
