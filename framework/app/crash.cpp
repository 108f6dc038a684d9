#include "framework/app/crash.h"

#include "platform/base/files.h"
#include "platform/base/paths.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qx::app {

namespace {

constexpr std::size_t kPathCapacity = 4096;
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP};
constexpr std::size_t kAltStackSize = 64 * 1024;
constexpr unsigned kMaxReportsPerSecond = 1000;

// Prepared once, read after the fault.
IExceptionHandler* crashHandler = nullptr;
char reportFolder[kPathCapacity];
char programPath[kPathCapacity];
char programName[256];
char reportPath[kPathCapacity];
char systemLogPath[sizeof(sockaddr_un::sun_path)] = "/dev/log";
volatile std::sig_atomic_t crashing = 0;

// A small text builder over a fixed buffer; truncates instead of overrunning.
class Text {
public:
    Text(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) { buffer_[0] = '\0'; }
    Text& add(const char* text)
    {
        while (*text && length_ + 1 < capacity_) buffer_[length_++] = *text++;
        buffer_[length_] = '\0';
        return *this;
    }
    Text& add(long value)
    {
        char digits[24];
        int n = 0;
        unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        do {
            digits[n++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (value < 0) add("-");
        while (n) {
            const char digit[2] = {digits[--n], '\0'};
            add(digit);
        }
        return *this;
    }
    Text& twoDigits(long value)
    {
        if (value < 10) add("0");
        return add(value);
    }
    const char* c_str() const { return buffer_; }
    std::size_t size() const { return length_; }

private:
    char* buffer_;
    std::size_t capacity_;
    std::size_t length_ = 0;
};

struct CivilTime {
    long year, month, day, hour, minute, second;
};

// Days since 1970-01-01 to the proleptic Gregorian date; gmtime is not async-signal-safe.
CivilTime civilFromEpoch(std::time_t seconds)
{
    long days = static_cast<long>(seconds / 86400);
    long rest = static_cast<long>(seconds % 86400);
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long mp = (5 * dayOfYear + 2) / 153;
    const long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const long month = mp < 10 ? mp + 3 : mp - 9;
    const long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day, rest / 3600, rest / 60 % 60, rest % 60};
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV (naruszenie ochrony pamięci)";
    case SIGBUS: return "SIGBUS (błąd magistrali)";
    case SIGILL: return "SIGILL (niedozwolona instrukcja)";
    case SIGFPE: return "SIGFPE (błąd arytmetyczny)";
    case SIGABRT: return "SIGABRT (przerwanie programu)";
    case SIGSYS: return "SIGSYS (błędne wywołanie systemowe)";
    case SIGTRAP: return "SIGTRAP (pułapka)";
    default: return "?";
    }
}

void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0) return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Writes the report; its path stays in reportPath, which is empty when it could not be written.
void WriteCrashDump(int signal)
{
    reportPath[0] = '\0';
    if (!reportFolder[0]) return;
    ::mkdir(reportFolder, 0700);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const CivilTime t = civilFromEpoch(now.tv_sec);
    // A report of another crash in the same second keeps its file: the name takes the next number.
    char path[kPathCapacity];
    int fd = -1;
    for (unsigned serial = 1; fd < 0 && serial <= kMaxReportsPerSecond; ++serial) {
        formatCrashReportPath(path, sizeof path, reportFolder, programName, now.tv_sec, serial);
        fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) return;
    }
    if (fd < 0) return;
    char head[kPathCapacity + 256];
    Text text(head, sizeof head);
    text.add("Program: ").add(programPath).add("\nSygnał: ").add(static_cast<long>(signal)).add(" ");
    text.add(signalName(signal)).add("\nCzas (UTC): ").add(t.year).add("-").twoDigits(t.month).add("-");
    text.twoDigits(t.day).add(" ").twoDigits(t.hour).add(":").twoDigits(t.minute).add(":").twoDigits(t.second);
    text.add("\nProces: ").add(static_cast<long>(::getpid())).add("\n\nStos wywołań:\n");
    writeAll(fd, text.c_str(), text.size());
    std::array<void*, 64> frames{};
    const int count = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    ::backtrace_symbols_fd(frames.data(), count, fd);
    ::close(fd);
    std::memcpy(reportPath, path, sizeof reportPath);
}

// Every system the program runs on can write the report; the step keeps its place before the handler.
void WriteCrashDumpIfSupported(int signal)
{
    WriteCrashDump(signal);
}

void NotifyCrash(int signal)
{
    WriteCrashDumpIfSupported(signal);
    if (crashHandler) crashHandler->OnUnhandledException(reportPath);
}

// The system's own record of faults is the system log: one critical line of the user facility.
void ReportFaultToSystem(int signal)
{
    char line[kPathCapacity * 2 + 256];
    Text text(line, sizeof line);
    text.add("<10>").add(programName).add("[").add(static_cast<long>(::getpid())).add("]: ");
    text.add(programPath).add(": sygnał ").add(static_cast<long>(signal)).add(" ").add(signalName(signal));
    if (reportPath[0]) text.add(", raport: ").add(reportPath);
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, systemLogPath, sizeof address.sun_path);
    ::sendto(fd, text.c_str(), text.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
}

void RtUnhandledExceptionFilter(int signal, siginfo_t*, void*)
{
    // A fault inside the filter's own work comes back here (the handler stays and the signal is not
    // held back) and ends the process at once.
    if (crashing) ::_exit(1);
    crashing = 1;
    NotifyCrash(signal);
    ReportFaultToSystem(signal);
    ::_exit(1);
}

void copyInto(char* target, std::size_t capacity, const std::string& text)
{
    const std::size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

void prepare()
{
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    try {
        const auto program = qx::base::executablePath();
        copyInto(programPath, sizeof programPath, program.string());
        // Up to the first dot, as "a.b.exe" gives "a".
        const std::string file = program.filename().string();
        copyInto(programName, sizeof programName, file.substr(0, file.find('.')));
        const auto folder = crashReportFolder();
        qx::base::createFolders(folder);
        copyInto(reportFolder, sizeof reportFolder, folder.string());
    } catch (const std::exception&) {
        // Without a home folder no report can be written; the handler still learns of the crash.
        reportFolder[0] = '\0';
    }
    // The first backtrace loads the unwinder, which allocates; after a fault it must not.
    void* frame = nullptr;
    ::backtrace(&frame, 1);
    static std::array<char, kAltStackSize> altStack;
    stack_t stack{};
    stack.ss_sp = altStack.data();
    stack.ss_size = altStack.size();
    ::sigaltstack(&stack, nullptr);
}

} // namespace

void SetCrashHandler(IExceptionHandler* handler)
{
    crashHandler = handler;
}

void RtInstallCrashFilter()
{
    prepare();
    struct sigaction action{};
    action.sa_sigaction = RtUnhandledExceptionFilter;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (const int signal : kFatalSignals) ::sigaction(signal, &action, nullptr);
}

void SetSystemLogSocket(const char* path)
{
    copyInto(systemLogPath, sizeof systemLogPath, path);
}

std::filesystem::path crashReportFolder()
{
    return qx::base::xdgFolder(qx::base::XdgFolder::Data) / "Velmora QX";
}

void formatCrashReportPath(char* buffer, std::size_t capacity, const char* folder, const char* program,
                           std::time_t utc, unsigned serial)
{
    const CivilTime t = civilFromEpoch(utc);
    Text name(buffer, capacity);
    name.add(folder).add("/").add(program);
    for (const long part : {t.year, t.month, t.day, t.hour, t.minute, t.second}) name.add("_").add(part);
    if (serial > 1) name.add("-").add(static_cast<long>(serial));
    name.add(".txt");
}

} // namespace qx::app
