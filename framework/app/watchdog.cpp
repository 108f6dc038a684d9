/*
 * Lets a second process outlive the program, so that after a crash it can ask the user about a
 * restart and carry it out. The two are joined by a socket pair: CRtWatchdog sends from the
 * program, RunWatchdog reads in the other process. Each message is a type byte, a four-byte length
 * with the low byte first, and the payload. Restart and suggestion messages only replace what the
 * reader remembers, so they must arrive before the crash message, which ends its loop. If the
 * stream closes without a crash message, nothing is asked.
 */
#include "framework/app/watchdog.h"

#include "platform/base/error.h"
#include "platform/base/files.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. Start passes it on, so the watchdog gets the same
// environment.
extern char** environ;

namespace qx::app {

namespace {

// Both processes must agree on these bytes. RunWatchdog reads a message of another type to its end
// and ignores it.
constexpr char kRestart = 'R';
constexpr char kCrash = 'C';
constexpr char kSuggestion = 'S';

// Low byte first: 300, which is 0x12C, becomes 2C 01 00 00.
void appendLength(std::string& out, std::size_t length)
{
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((length >> shift) & 0xFF);
}

void appendString(std::string& out, std::string_view text)
{
    appendLength(out, text.size());
    out.append(text);
}

std::optional<std::uint32_t> readLength(std::string_view& in)
{
    if (in.size() < 4) return std::nullopt;
    std::uint32_t length = 0;
    // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and set all
    // the higher bits.
    for (int i = 0; i < 4; ++i) length |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    in.remove_prefix(4);
    return length;
}

std::optional<std::string> readString(std::string_view& in)
{
    const auto length = readLength(in);
    // The length is already taken from the input when the text proves too short, so a caller must
    // give up on the whole payload after a failure.
    if (!length || in.size() < *length) return std::nullopt;
    std::string text(in.substr(0, *length));
    in.remove_prefix(*length);
    return text;
}

// A stream socket may deliver a message in pieces, hence the loop. End of stream gives false even
// after some bytes have arrived, and a size of zero gives true without reading.
bool readExactly(int fd, char* buffer, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        buffer += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

std::string encodeRestart(const RestartRequest& request)
{
    std::string payload;
    appendString(payload, request.program.string());
    // The count travels as decimal text in a string of its own, so two arguments are announced by
    // 01 00 00 00 and the character 2. decodeRestart must read the fields in this same order.
    appendString(payload, std::to_string(request.line.arguments.size()));
    for (const auto& argument : request.line.arguments) appendString(payload, argument);
    appendString(payload, request.line.standardInput);
    return payload;
}

std::optional<RestartRequest> decodeRestart(std::string_view payload)
{
    RestartRequest request;
    const auto program = readString(payload);
    const auto count = readString(payload);
    if (!program || !count) return std::nullopt;
    request.program = *program;
    std::size_t arguments = 0;
    try {
        arguments = std::stoul(*count);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // A count larger than the strings present ends at the first failed read; nothing is reserved
    // from the count beforehand.
    for (std::size_t i = 0; i < arguments; ++i) {
        auto argument = readString(payload);
        if (!argument) return std::nullopt;
        request.line.arguments.push_back(std::move(*argument));
    }
    auto input = readString(payload);
    // Bytes left over after the last field also make the payload invalid.
    if (!input || !payload.empty()) return std::nullopt;
    request.line.standardInput = std::move(*input);
    return request;
}

CRtWatchdog::~CRtWatchdog()
{
    // The watchdog then reads the end of the stream and finishes without asking.
    if (m_fd >= 0) ::close(m_fd);
}

void CRtWatchdog::Start(const std::filesystem::path& watchdogProgram)
{
    int sockets[2];
    // Close-on-exec keeps both ends out of other programs started from here. The copy made on the
    // child's standard input does not inherit the flag, so it survives the exec.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        throw qx::base::systemError("Nie można utworzyć łącza ze strażnikiem programu", errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], STDIN_FILENO);
    // It may outlive the program: holding the program's output (a terminal, a pipe someone reads to
    // its end) or any other descriptor would keep them open after the program is gone.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // File actions run in the order they were added, so the socket must already be on standard
    // input when everything from descriptor 3 up is closed.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so that Ctrl+C in the program's terminal ends only the program.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Zero makes the child's own process id the number of its new group.
    posix_spawnattr_setpgroup(&attributes, 0);
    const std::string path = watchdogProgram.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    // posix_spawn returns the error number instead of setting errno, so result goes into the
    // exception below.
    const int result = ::posix_spawn(&m_pid, path.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(sockets[1]);
    if (result != 0) {
        ::close(sockets[0]);
        throw qx::base::systemError("Nie można uruchomić strażnika programu " + path, result);
    }
    // Stored only after a successful start; on failure both ends are closed before the exception
    // leaves.
    m_fd = sockets[0];
}

void CRtWatchdog::SetRestart(const RestartRequest& request)
{
    send(kRestart, encodeRestart(request));
}

void CRtWatchdog::SetSuggestionProgram(const std::filesystem::path& program)
{
    send(kSuggestion, program.string());
}

void CRtWatchdog::NotifyCrash(const char* reportPath) noexcept
{
    // A null path goes out as an empty payload, so the crash is still announced.
    send(kCrash, std::string_view(reportPath ? reportPath : ""));
}

// Errors are dropped without a word, since losing the watchdog must not disturb the program. One
// call may take only part of the data, so each part is sent until nothing remains; an empty
// payload sends just the five header bytes.
void CRtWatchdog::send(char type, std::string_view payload) noexcept
{
    if (m_fd < 0) return;
    char head[5] = {type};
    for (int i = 0; i < 4; ++i) head[1 + i] = static_cast<char>((payload.size() >> (8 * i)) & 0xFF);
    // MSG_NOSIGNAL: a watchdog that is gone must not end the program with SIGPIPE.
    for (std::string_view part : {std::string_view(head, sizeof head), payload}) {
        while (!part.empty()) {
            const ssize_t sent = ::send(m_fd, part.data(), part.size(), MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) continue;
            if (sent <= 0) return;
            part.remove_prefix(static_cast<std::size_t>(sent));
        }
    }
}

qx::base::Process restartProgram(const RestartRequest& request)
{
    return qx::base::Process::start(request.program, request.line.arguments, {.input = request.line.standardInput});
}

void RunSuggestionProgram(const CrashNotice& notice)
{
    if (!notice.suggestionProgram) return;
    try {
        const std::string report[] = {notice.reportPath};
        // Waits for the program to end, so the caller continues only after it has closed.
        qx::base::Process::start(*notice.suggestionProgram, report).wait();
    } catch (const qx::base::Error&) {
        // Not reported: the question follows at once.
    }
}

int RunWatchdog(int fd, const std::function<bool(const CrashNotice&)>& askRestart,
                const std::function<void(const RestartRequest&)>& restart)
{
    std::optional<RestartRequest> lastRestart;
    CrashNotice notice;
    char head[5];
    while (readExactly(fd, head, sizeof head)) {
        std::string_view lengthBytes(head + 1, 4);
        // The view holds exactly four bytes, so readLength has a value here.
        const std::uint32_t length = *readLength(lengthBytes);
        std::string payload(length, '\0');
        if (!readExactly(fd, payload.data(), length)) break;
        if (head[0] == kRestart) {
            // A payload that cannot be decoded leaves the earlier request in force.
            if (auto request = decodeRestart(payload)) lastRestart = std::move(request);
        } else if (head[0] == kSuggestion) {
            notice.suggestionProgram = payload;
        } else if (head[0] == kCrash) {
            notice.reportPath = std::move(payload);
            // The question is put even when no restart request has arrived; the restart needs both
            // a yes and a stored request.
            if (askRestart(notice) && lastRestart) restart(*lastRestart);
            return 0;
        }
    }
    return 0;
}

} // namespace qx::app
