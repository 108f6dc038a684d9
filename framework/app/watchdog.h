#pragma once
// The watchdog: a small process started beside the program that outlives a crash of it. The program
// keeps telling it how to start again (the program, its arguments and the passwords for its standard
// input), and its crash handler tells it where the crash report is. The watchdog then runs the
// program's suggestion program, when it has one, with the report, asks the user whether to start the
// program again, and does so with the last login; the passwords travel only through the socket and
// the new program's standard input, never on a command line.
//
// Messages on the socket: one type byte, a 32-bit little-endian length, the payload. 'R' carries the
// restart (strings, each with a 32-bit little-endian length: program, argument count as text, the
// arguments, the standard input), 'S' the suggestion program's path, 'C' the report's path. The end
// of the stream without 'C' is a normal end of the program.

#include "framework/app/info.h"
#include "platform/base/process.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace qx::app {

struct RestartRequest {
    std::filesystem::path program;
    LoginCommandLine line;
};

std::string encodeRestart(const RestartRequest& request);
std::optional<RestartRequest> decodeRestart(std::string_view payload);

class CRtWatchdog {
public:
    CRtWatchdog() = default;
    // Talks over a socket already connected to a watchdog.
    explicit CRtWatchdog(int socket) : m_fd(socket) {}
    // Closing the socket tells the watchdog the program ended normally.
    ~CRtWatchdog();
    CRtWatchdog(const CRtWatchdog&) = delete;
    CRtWatchdog& operator=(const CRtWatchdog&) = delete;

    // Starts the watchdog program with the socket as its standard input. Throws qx::base::Error.
    void Start(const std::filesystem::path& watchdogProgram);
    // How to start the program again; replaces the earlier request.
    void SetRestart(const RestartRequest& request);
    // The program that receives the crash report before the question.
    void SetSuggestionProgram(const std::filesystem::path& program);
    // From the crash handler: async-signal-safe, never blocks on a watchdog that is gone.
    void NotifyCrash(const char* reportPath) noexcept;
    bool Running() const { return m_fd >= 0; }

private:
    void send(char type, std::string_view payload) noexcept;

    int m_fd = -1;
    pid_t m_pid = -1;
};

// Starts the program again as the request says, the passwords on its standard input. Throws
// qx::base::Error when it cannot start.
qx::base::Process restartProgram(const RestartRequest& request);

// What the watchdog asks after a crash.
inline constexpr const char* kCrashQuestion =
    "Wystąpił błąd krytyczny. Program zostanie zamknięty.\nCzy uruchomić program ponownie?";

struct CrashNotice {
    std::string reportPath; // empty when no report could be written
    std::optional<std::filesystem::path> suggestionProgram;
};

// Runs the crash notice's suggestion program, when it has one, with the report and waits for its end.
// One that cannot start is passed over without a word.
void RunSuggestionProgram(const CrashNotice& notice);

// The watchdog's side: reads messages from `fd` until the stream ends. After a crash message it asks
// (`askRestart`) and, when the answer is yes and a restart is known, calls `restart`. Returns the
// process exit code.
int RunWatchdog(int fd, const std::function<bool(const CrashNotice&)>& askRestart,
                const std::function<void(const RestartRequest&)>& restart);

} // namespace qx::app
