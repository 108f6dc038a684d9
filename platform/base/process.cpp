#include "platform/base/process.h"

#include "platform/base/error.h"
#include "platform/base/files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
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

// What the child does between its start and the program's, in order. Kept as plain data because the
// child of a threaded program may only make system calls until it runs the program.
class SpawnActions {
public:
    void dup(int fd, int target) { actions_.push_back({Kind::Dup, fd, target, {}}); }
    void openNull(int target) { actions_.push_back({Kind::OpenNull, -1, target, {}}); }
    // Last of the actions, so that no other one takes the descriptor's number in the child.
    void pass(int fd)
    {
        if (fd >= 0) dup(fd, kPassedDescriptor);
    }
    void changeFolder(const std::filesystem::path& folder)
    {
        actions_.push_back({Kind::ChangeFolder, -1, -1, folder.string()});
    }
    // In the child: 0, or the errno of the action that failed.
    int apply() const noexcept
    {
        for (const Action& action : actions_) {
            switch (action.kind) {
            case Kind::Dup:
                // dup2 onto itself would leave close-on-exec set.
                if (action.fd == action.target ? ::fcntl(action.fd, F_SETFD, 0) != 0
                                               : ::dup2(action.fd, action.target) < 0)
                    return errno;
                break;
            case Kind::OpenNull: {
                const int fd = ::open("/dev/null", O_RDONLY);
                if (fd < 0) return errno;
                if (fd != action.target && (::dup2(fd, action.target) < 0 || ::close(fd) != 0)) return errno;
                break;
            }
            case Kind::ChangeFolder:
                if (::chdir(action.folder.c_str()) != 0) return errno;
                break;
            }
        }
        return 0;
    }

private:
    enum class Kind { Dup, OpenNull, ChangeFolder };
    struct Action {
        Kind kind;
        int fd;
        int target;
        std::string folder;
    };
    std::vector<Action> actions_;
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

// The tools a program runs for a while (dumps, restores) must not outlive it: the system ends them
// with SIGKILL when their parent ends. That parent is the thread that forked them, not the process,
// so every child is forked by this one thread, which lives as long as the process does. Other threads
// hand it the fork and wait.
class Launcher {
public:
    // The process's own launcher; a copy forked from this process starts one of its own.
    static Launcher& get()
    {
        static std::mutex made;
        static Launcher* launcher = nullptr;
        const std::lock_guard guard(made);
        if (!launcher || launcher->process_ != ::getpid())
            launcher = new Launcher; // never deleted: the thread runs until the process ends
        return *launcher;
    }

    // Runs `fork` on the launcher's thread and returns what it returned.
    pid_t run(const std::function<pid_t()>& fork)
    {
        const std::lock_guard one(callLock_);
        std::unique_lock lock(lock_);
        job_ = &fork;
        ready_.notify_one();
        done_.wait(lock, [&] { return job_ == nullptr; });
        return result_;
    }

private:
    Launcher() : process_(::getpid())
    {
        // No signal meant for the process is handled on this thread, so that a fork never copies
        // a handler half way.
        sigset_t all, previous;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous);
        try {
            std::thread([this] { serve(); }).detach();
        } catch (...) {
            pthread_sigmask(SIG_SETMASK, &previous, nullptr);
            throw;
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }

    [[noreturn]] void serve()
    {
        std::unique_lock lock(lock_);
        for (;;) {
            ready_.wait(lock, [&] { return job_ != nullptr; });
            result_ = (*job_)();
            job_ = nullptr;
            done_.notify_one();
        }
    }

    const pid_t process_;
    std::mutex callLock_;
    std::mutex lock_;
    std::condition_variable ready_, done_;
    const std::function<pid_t()>* job_ = nullptr;
    pid_t result_ = -1;
};

// Whether the child ends with this program (a tool) or lives on its own (another program started).
enum class Lifetime { Tool, Own };

[[noreturn]] void failChild(int report, int error) noexcept
{
    while (::write(report, &error, sizeof error) < 0 && errno == EINTR) {}
    ::_exit(127);
}

// The forked child's part, making system calls only. Writes the errno of what failed to `report`.
[[noreturn]] void becomeChild(const SpawnActions& actions, const std::vector<std::string>& candidates,
                              char* const* argv, const sigset_t& mask, Lifetime lifetime, pid_t parent,
                              int report) noexcept
{
    const auto fail = [report](int error) { failChild(report, error); };
    // A program that ended before the signal was asked for has no one left to send it.
    if (lifetime == Lifetime::Tool && (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent))
        fail(ESRCH);
    if (const int error = actions.apply()) fail(error);
    // The program starts with the signals as the asking thread had them, none handled here.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_DFL &&
            current.sa_handler != SIG_IGN)
            ::sigaction(signal, &plain, nullptr);
    }
    ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    int error = ENOENT;
    for (const std::string& candidate : candidates) {
        ::execve(candidate.c_str(), argv, environ);
        // As a search of PATH does: a folder that does not hold it, or may not be searched, is passed.
        if (errno == EACCES)
            error = EACCES;
        else if (errno != ENOENT && errno != ENOTDIR && errno != ESTALE && errno != ENAMETOOLONG)
            fail(errno);
    }
    failChild(report, error);
}

// A copy of the descriptor, numbered from `lowest`, that outlives its pipe; the pipe then closes both
// of its own ends.
int keep(int fd, int lowest = 0)
{
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, lowest);
    if (copy < 0) throw systemError("Nie można utworzyć potoku", errno);
    return copy;
}

// Where a name without '/' is looked for, in the order of PATH (the system's folders without one).
std::vector<std::string> candidatesFor(const std::string& name)
{
    if (name.find('/') != std::string::npos) return {name};
    const char* path = std::getenv("PATH");
    const std::string_view folders = path ? path : "/bin:/usr/bin";
    std::vector<std::string> candidates;
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string_view folder = folders.substr(start, end - start);
        candidates.push_back((folder.empty() ? std::string(".") : std::string(folder)) + "/" + name);
        start = end + 1;
    }
    return candidates;
}

pid_t spawn(const std::filesystem::path& program, std::span<const std::string> arguments,
            const SpawnActions& actions, Lifetime lifetime = Lifetime::Tool)
{
    std::vector<char*> argv;
    std::string name = program.string();
    argv.push_back(name.data());
    std::vector<std::string> copies(arguments.begin(), arguments.end());
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::vector<std::string> candidates = candidatesFor(name);

    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    // Closed by a successful start, so that reading it ends then; above the numbers the actions use.
    Pipe report;
    const int reportEnd = keep(report.write(), kPassedDescriptor + 1);
    report.closeWrite();
    const pid_t parent = ::getpid();
    int forkError = 0;
    pid_t pid = -1;
    try {
        pid = Launcher::get().run([&]() -> pid_t {
            const pid_t child = ::fork();
            if (child == 0) becomeChild(actions, candidates, argv.data(), mask, lifetime, parent, reportEnd);
            if (child < 0) forkError = errno;
            return child;
        });
    } catch (const std::system_error& e) {
        // The launcher's thread could not be made: the program is not started, as a failed fork.
        ::close(reportEnd);
        throw systemError("Nie można uruchomić programu " + quotedPath(program), e.code().value());
    } catch (...) {
        ::close(reportEnd);
        throw;
    }
    ::close(reportEnd);
    if (pid < 0) throw systemError("Nie można uruchomić programu " + quotedPath(program), forkError);
    int error = 0;
    ssize_t n;
    while ((n = ::read(report.read(), &error, sizeof error)) < 0 && errno == EINTR) {}
    if (n <= 0) return pid;
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
    throw systemError("Nie można uruchomić programu " + quotedPath(program), error);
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
    return Process(spawn(program, arguments, actions, Lifetime::Own));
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

namespace {

// Whether one of the process's open files lies below `folder` (absolute, without links).
bool usesFolder(pid_t pid, const std::string& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        std::error_code unreadable;
        const std::string file = std::filesystem::read_symlink(entry.path(), unreadable).string();
        if (!unreadable && file.size() > folder.size() && file.starts_with(folder) && file[folder.size()] == '/')
            return true;
    }
    return false;
}

std::string commandOf(pid_t pid)
{
    std::string name;
    try {
        name = readFileIfExists("/proc/" + std::to_string(pid) + "/comm").value_or("");
    } catch (const Error&) {
        // named by its number alone
    }
    if (name.ends_with('\n')) name.pop_back();
    return name.empty() ? "" : name + " ";
}

// The processes of this user but this one that have a file open below `folder`, each with a
// descriptor that stays its own (a pidfd) even once its number is given to another.
std::vector<std::pair<pid_t, int>> openUsersOf(const std::filesystem::path& folder)
{
    std::error_code error;
    const std::string within = std::filesystem::weakly_canonical(folder, error).string();
    std::vector<std::pair<pid_t, int>> users;
    if (error) return users;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        if (pid == ::getpid()) continue;
        // Taken before the look, so that the look is at the process it stands for.
        const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (handle < 0) continue;
        if (usesFolder(pid, within))
            users.emplace_back(pid, handle);
        else
            ::close(handle);
    }
    return users;
}

} // namespace

std::vector<pid_t> processesUsing(const std::filesystem::path& folder)
{
    std::vector<pid_t> pids;
    for (const auto& [pid, handle] : openUsersOf(folder)) {
        pids.push_back(pid);
        ::close(handle);
    }
    return pids;
}

void endProcessesUsing(const std::filesystem::path& folder)
{
    // Again until none is found: one may have started another just before it ended.
    for (auto users = openUsersOf(folder); !users.empty(); users = openUsersOf(folder)) {
        std::optional<std::pair<pid_t, int>> stays;
        for (const auto& [pid, handle] : users)
            if (::syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0) != 0 && errno != ESRCH && !stays)
                stays.emplace(pid, errno);
        // One that was sent SIGKILL writes nothing more; it is gone once its pidfd can be read.
        for (const auto& [pid, handle] : users) {
            if (!stays) {
                pollfd gone{handle, POLLIN, 0};
                while (::poll(&gone, 1, -1) < 0 && errno == EINTR) {}
            }
            ::close(handle);
        }
        if (stays)
            throw systemError("Nie można zakończyć programu " + commandOf(stays->first) + "(nr " +
                                  std::to_string(stays->first) + "), który korzysta z folderu " + quotedPath(folder),
                              stays->second);
    }
}

} // namespace qx::base
