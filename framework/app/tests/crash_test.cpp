/*
 * Checks what remains after a crash: the report file, the system log line, the exit code and the
 * offer to start again. The crash tests raise a signal in a process started by a death test, while
 * the parent looks at the files and the socket afterwards. The watchdog tests play both ends of a
 * socket pair in one thread, or start small real programs and read what these leave behind. Parent
 * and crashing process share one folder, whose path travels in the environment, so set-up and
 * tear-down have to keep those variables in order.
 */
#include "framework/app/crash.h"
#include "framework/app/errorlog.h"
#include "framework/app/watchdog.h"

#include "platform/base/files.h"
#include "platform/base/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qx::app {
namespace {

TEST(CrashReport, NamedAfterTheProgramAndTheUtcTime)
{
    struct Case {
        std::time_t utc;
        const char* expected;
    };
    // The parts of the time carry no leading zeros: 1709622489 is 5 March 2024, 07:08:09 UTC, and
    // gives 2024_3_5_7_8_9. The other rows are the last second of 1999 and the leap day of 2000.
    const Case cases[] = {
        {1709622489, "/dane/Velmora QX/Quillon_2024_3_5_7_8_9.txt"},
        {946684799, "/dane/Velmora QX/Quillon_1999_12_31_23_59_59.txt"},
        {951782400, "/dane/Velmora QX/Quillon_2000_2_29_0_0_0.txt"},
    };
    for (const auto& c : cases) {
        char path[256];
        formatCrashReportPath(path, sizeof path, "/dane/Velmora QX", "Quillon", c.utc);
        EXPECT_STREQ(path, c.expected);
    }
    char second[256];
    // The last argument is the number of the attempt; 2 puts "-2" before the extension.
    formatCrashReportPath(second, sizeof second, "/dane", "Quillon", 1709622489, 2);
    EXPECT_STREQ(second, "/dane/Quillon_2024_3_5_7_8_9-2.txt");
    // Twelve bytes hold the eleven characters of "/dane/Quill" and the closing zero.
    char small[12];
    formatCrashReportPath(small, sizeof small, "/dane", "Quillon", 1709622489);
    EXPECT_STREQ(small, "/dane/Quill") << "cut to the buffer, never past it";
}

// Tells the parent through standard error, which EXPECT_EXIT matches against its pattern. It runs
// while a signal is being handled, so it uses write, which is allowed there, and no stream or
// allocation.
class Handler : public IExceptionHandler {
public:
    void OnUnhandledException(const char* reportPath) override
    {
        // The array has 9 bytes with its closing zero; sizeof minus 1 sends the 8 visible ones.
        constexpr char prefix[] = "handler:";
        ::write(STDERR_FILENO, prefix, sizeof prefix - 1);
        ::write(STDERR_FILENO, reportPath, std::strlen(reportPath));
    }
};

// In the threadsafe style the child starts the test from the beginning, so SetUp and the body
// before EXPECT_EXIT run in both processes. Code that only the parent may run has to ask inChild_.
class CrashDeathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The death test runs the program again; the folder made here reaches it through the environment.
        if (const char* inherited = std::getenv("QX_CRASH_TEST_FOLDER")) {
            folder_ = inherited;
            inChild_ = true;
        } else {
            // The process id keeps runs side by side apart. The child has another id and could not
            // work out this name by itself.
            folder_ = qx::base::temporaryFolder() / ("qx-crash-" + std::to_string(::getpid()));
            ::setenv("QX_CRASH_TEST_FOLDER", folder_.c_str(), 1);
        }
        std::filesystem::create_directories(folder_);
        const char* old = std::getenv("XDG_DATA_HOME");
        // Copied at once, because the setenv that follows may make the pointer from getenv
        // invalid.
        if (old) previous_ = old;
        ::setenv("XDG_DATA_HOME", folder_.c_str(), 1);
    }
    // The folder variable has to go: the next test in this process would otherwise take itself for
    // a child and skip the parent's part. The child ends inside its EXPECT_EXIT statement and does
    // not come here, so the folder is still there for the parent's checks.
    void TearDown() override
    {
        if (previous_) ::setenv("XDG_DATA_HOME", previous_->c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("QX_CRASH_TEST_FOLDER");
        std::filesystem::remove_all(folder_);
    }

    // Every report in the folder is whole, and there are `expected` of them.
    static void checkReports(const std::filesystem::path& reports, int expected);
    std::filesystem::path folder_;
    bool inChild_ = false; // the process the death test started
    // Without a value when the variable was not set, so that TearDown can tell unset from set but
    // empty.
    std::optional<std::string> previous_;
};

TEST_F(CrashDeathTest, AFatalSignalWritesAReportTellsTheHandlerAndEndsWithOne)
{
    // The system log stands here as a socket of the test's own.
    const std::string logPath = (folder_ / "log").string();
    int log = -1;
    // Only the parent binds. The child runs these lines with the same path, and a second bind to
    // it would fail.
    if (!inChild_) {
        // A datagram socket keeps one log entry as one message, so a single recv gets the whole
        // line. Close-on-exec keeps the descriptor out of the child.
        log = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zeroed and the copy stops one byte short, so the path always ends in a
        // zero.
        std::strncpy(address.sun_path, logPath.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(log, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    // ExitedWithCode(1) asks for a normal exit; a process killed by SIGSEGV itself would not
    // match. The pattern also needs the report's path from the handler's output.
    EXPECT_EXIT(
        {
            static Handler handler;
            SetCrashHandler(&handler);
            SetSystemLogSocket(logPath.c_str());
            RtInstallCrashFilter();
            std::raise(SIGSEGV);
        },
        ::testing::ExitedWithCode(1), "handler:.*/Velmora QX/qx_app_tests_[0-9_]+\\.txt");
    const auto reports = folder_ / "Velmora QX";
    checkReports(reports, 1);
    char line[8192];
    // The child has ended by now, so its message is already queued. MSG_DONTWAIT turns a missing
    // one into a failure where a plain recv would hang.
    const ssize_t size = ::recv(log, line, sizeof line, MSG_DONTWAIT);
    ::close(log);
    // Has to stop the test here: a size of -1 cast to size_t below would ask for an enormous
    // string.
    ASSERT_GT(size, 0) << "nothing reached the system log";
    EXPECT_TRUE(std::regex_match(std::string(line, static_cast<std::size_t>(size)),
                                 std::regex("<10>qx_app_tests\\[[0-9]+\\]: .*qx_app_tests: sygnał 11 SIGSEGV.*, "
                                            "raport: .*/Velmora QX/qx_app_tests_[0-9_]+\\.txt")))
        << std::string(line, static_cast<std::size_t>(size));
}

// A handler that faults in its turn, by the same signal as the crash: the process still ends with
// exit code 1, not by the signal. The faults are real ones (a raised signal would only wait while its
// handler runs).
TEST_F(CrashDeathTest, AFaultInsideTheFilterEndsWithOne)
{
    // Holds a plain function pointer, to which lambdas without captures convert, so that each row
    // brings its own fault.
    class FaultingHandler : public IExceptionHandler {
    public:
        explicit FaultingHandler(void (*fault)()) : fault_(fault) {}
        void OnUnhandledException(const char*) override { fault_(); }

    private:
        void (*fault_)();
    };
    struct Case {
        int signal;
        void (*fault)();
    };
    const Case cases[] = {
        {SIGSEGV,
         [] {
             // The pointer itself is volatile and is read at run time, so the compiler cannot see
             // that it is null and drop or replace the write.
             int* volatile nowhere = nullptr;
             *nowhere = 1;
         }},
        {SIGABRT, [] { std::abort(); }},
    };
    // Each pass is a death test of its own. The child started for the second row goes past the
    // first EXPECT_EXIT without running its statement.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        EXPECT_EXIT(
            {
                FaultingHandler handler(c.fault);
                SetCrashHandler(&handler);
                RtInstallCrashFilter();
                std::raise(c.signal);
            },
            ::testing::ExitedWithCode(1), "");
    }
}

// Crashes within one second: every report keeps its own file; none is cut or overwritten.
TEST_F(CrashDeathTest, ReportsOfOneSecondNeverOverwriteEachOther)
{
    const auto reports = folder_ / "Velmora QX";
    constexpr int kSeconds = 6; // the crash below comes within these, however slowly it starts
    std::vector<std::filesystem::path> earlier;
    const std::time_t start = std::time(nullptr);
    // Takes the first-choice name of six seconds in a row. In whichever of them the crash falls,
    // its plain name is in use and the report has to go to the one ending in "-2".
    for (std::time_t utc = start; utc < start + kSeconds; ++utc) {
        char taken[4096];
        formatCrashReportPath(taken, sizeof taken, reports.c_str(), "qx_app_tests", utc);
        earlier.emplace_back(taken);
    }
    // The child starts later and may work out other seconds. Files written by it would add to the
    // parent's and spoil the count below.
    if (!inChild_) {
        std::filesystem::create_directories(reports);
        for (const auto& path : earlier)
            std::ofstream(path) << "raport wcześniejszej awarii";
    }
    EXPECT_EXIT(
        {
            RtInstallCrashFilter();
            std::raise(SIGSEGV);
        },
        ::testing::ExitedWithCode(1), "");
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(reports)) {
        ++count;
        const std::string report = *qx::base::readFileIfExists(entry.path());
        // An earlier file must still hold exactly its own text; the other one must carry the
        // number 2.
        if (std::find(earlier.begin(), earlier.end(), entry.path()) != earlier.end())
            EXPECT_EQ(report, "raport wcześniejszej awarii") << entry.path();
        else
            EXPECT_TRUE(std::regex_match(entry.path().filename().string(),
                                         std::regex(R"(qx_app_tests_\d{4}(_\d{1,2}){5}-2\.txt)")))
                << entry.path();
    }
    // Six earlier files and one new report make seven. A lower count would mean that the crash
    // left no file of its own.
    EXPECT_EQ(count, kSeconds + 1);
}

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this function, and
// the calling test goes on.
void CrashDeathTest::checkReports(const std::filesystem::path& reports, int expected)
{
    ASSERT_TRUE(std::filesystem::exists(reports));
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(reports)) {
        ++count;
        EXPECT_TRUE(std::regex_match(entry.path().filename().string(),
                                     std::regex(R"(qx_app_tests_\d{4}(_\d{1,2}){5}(-\d+)?\.txt)")));
        const std::string report = *qx::base::readFileIfExists(entry.path());
        EXPECT_NE(report.find("Program: " + qx::base::executablePath().string()), std::string::npos);
        EXPECT_NE(report.find("Sygnał: 11 SIGSEGV"), std::string::npos);
        EXPECT_NE(report.find("Czas (UTC): "), std::string::npos);
        EXPECT_NE(report.find("Stos wywołań:\n"), std::string::npos);
        // The heading takes 16 bytes in UTF-8, so more than 20 from its start means at least five
        // bytes after it. Were the heading missing, npos + 20 would wrap round to 19, so the check
        // before this one has to stay.
        EXPECT_GT(report.size(), report.find("Stos wywołań:\n") + 20) << "a backtrace follows";
        // A report may not be readable by other users.
        EXPECT_EQ(std::filesystem::status(entry.path()).permissions() & std::filesystem::perms::others_read,
                  std::filesystem::perms::none);
    }
    EXPECT_EQ(count, expected);
}

TEST(Watchdog, RestartTravelsWhole)
{
    // Quotes, blanks, an empty argument and line breaks are here on purpose: an encoding that used
    // one of them as a bare separator would not give the same lists back.
    const RestartRequest request{"/opt/qx/quillon",
                                 {{"/home/b/quillon.xml", "/s", "/pdm", "Biuro \"X\"", "", "/hasla"}, "hss a\nhsp \n"}};
    const auto decoded = decodeRestart(encodeRestart(request));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->program, request.program);
    EXPECT_EQ(decoded->line.arguments, request.line.arguments);
    EXPECT_EQ(decoded->line.standardInput, request.line.standardInput);
    // A text cut after 20 bytes gives no request at all, not one with parts left out.
    EXPECT_FALSE(decodeRestart(encodeRestart(request).substr(0, 20)));
}

// The program side and the watchdog side over a socket, as after a crash and after a normal end.
TEST(Watchdog, OffersTheLastRestartAfterACrashOnly)
{
    for (const bool crash : {true, false}) {
        int sockets[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
        std::vector<CrashNotice> asked;
        std::vector<RestartRequest> restarted;
        {
            // The program side writes its messages and is gone at the end of the block, before
            // RunWatchdog starts on the same thread. Until then they wait in the socket's buffer,
            // so they have to be small enough to fit.
            CRtWatchdog program(sockets[0]);
            program.SetRestart({"/p", {{"a"}, ""}});
            program.SetSuggestionProgram("/opt/qx/Sugestie");
            // Replaces the first restart as a whole, arguments and input, but leaves the
            // suggestion program set in between.
            program.SetRestart({"/p", {{"b", "/hasla"}, "hsp x\n"}});
            if (crash) program.NotifyCrash("/raport.txt");
        }
        RunWatchdog(
            sockets[1],
            [&](const CrashNotice& notice) {
                asked.push_back(notice);
                // The answer to the question: true means start again, and leads to the second
                // callback.
                return true;
            },
            [&](const RestartRequest& request) { restarted.push_back(request); });
        ::close(sockets[1]);
        // The sizes are asserted before the first elements are read, since indexing an empty
        // vector is undefined.
        if (crash) {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].reportPath, "/raport.txt");
            EXPECT_EQ(asked[0].suggestionProgram, std::filesystem::path("/opt/qx/Sugestie"));
            ASSERT_EQ(restarted.size(), 1u);
            EXPECT_EQ(restarted[0].line.arguments, (std::vector<std::string>{"b", "/hasla"}));
            EXPECT_EQ(restarted[0].line.standardInput, "hsp x\n");
        } else {
            EXPECT_TRUE(asked.empty());
            EXPECT_TRUE(restarted.empty());
        }
    }
}

// The suggestion program gets the report before the question; one that cannot start is passed over
// without a word, in the log or elsewhere.
TEST(Watchdog, ASuggestionProgramThatCannotStartIsPassedOverSilently)
{
    const auto folder = qx::base::temporaryFolder() / ("qx-suggestion-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto report = folder / "raport.txt";
    const auto log = errorLogPath();
    // An optional, so that a log which does not exist before or after compares equal too.
    const auto logBefore = qx::base::readFileIfExists(log);
    // touch creates the file named by its argument. The report appearing therefore shows both that
    // the program ran and that it was given the report's path.
    const struct {
        const char* program;
        bool runs;
    } cases[] = {{"/usr/bin/touch", true}, {"/nonexistent/Sugestie", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // Removed for each row, or the file made by touch would still be there in the row where
        // nothing runs.
        std::filesystem::remove(report);
        EXPECT_NO_THROW(RunSuggestionProgram({report.string(), std::filesystem::path(c.program)}));
        EXPECT_EQ(std::filesystem::exists(report), c.runs) << "the program ran with the report";
    }
    EXPECT_EQ(qx::base::readFileIfExists(log), logBefore) << "nothing was written to " << log;
    std::filesystem::remove_all(folder);
}

// A stand-in watchdog writes down where its output goes and which descriptors it got, once the
// program's end closed its input.
TEST(Watchdog, HoldsNothingOfTheProgramAndEndsWithIt)
{
    const auto folder = qx::base::temporaryFolder() / ("qx-watchdog-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The script writes to a ".part" file and renames it, so the loop below finds either nothing
    // or the complete text.
    const auto seen = folder / "seen";
    const auto program = folder / "watchdog";
    // Made without close-on-exec, so an ordinary fork and exec would pass both ends on. That makes
    // it a probe for descriptors that reach the watchdog.
    int inherited[2];
    ASSERT_EQ(::pipe(inherited), 0);
    // Read before any redirection of the script's own; /proc/$$ is the script's shell.
    std::ofstream(program) << "#!/bin/sh\ncat >/dev/null\n"
                              "out=$(readlink /proc/$$/fd/1)\nerr=$(readlink /proc/$$/fd/2)\n"
                              "all=$(for f in /proc/$$/fd/*; do readlink \"$f\"; done)\n"
                              "printf '%s\\n%s\\n%s\\n' \"$out\" \"$err\" \"$all\" > "
                           << seen.string() << ".part\nmv " << seen.string() << ".part " << seen.string() << "\n";
    // The stream that wrote the script was a temporary and is closed already; Linux refuses to
    // execute a file still open for writing.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    {
        CRtWatchdog watchdog;
        // The script sits in cat until its input closes, so it is still running at the next check.
        // The end of the block then lets it go on.
        watchdog.Start(program);
        EXPECT_TRUE(watchdog.Running());
    }
    // Has to be read before the ends are closed, as the link goes with the descriptor. Both ends
    // of a pipe show the same name, so one is enough.
    const auto pipeName = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(inherited[1])).string();
    ::close(inherited[0]);
    ::close(inherited[1]);
    std::optional<std::string> written;
    // Waits up to 1000 times 10 ms, about ten seconds, because the script goes on by itself after
    // the block.
    for (int wait = 0; wait < 1000 && !(written = qx::base::readFileIfExists(seen)); ++wait) ::usleep(10000);
    ASSERT_TRUE(written) << "the watchdog did not end with the program";
    std::istringstream lines(*written);
    std::string out, err, descriptor;
    std::getline(lines, out);
    std::getline(lines, err);
    EXPECT_EQ(out, "/dev/null");
    EXPECT_EQ(err, "/dev/null");
    // After the two output lines comes one line for each descriptor the script's shell had open.
    while (std::getline(lines, descriptor))
        EXPECT_NE(descriptor, pipeName) << "the program's pipe went to the watchdog";
    std::filesystem::remove_all(folder);
}

TEST(Watchdog, TheRestartedProgramReadsThePasswordsOnItsInput)
{
    const auto output = qx::base::temporaryFolder() / ("qx-restart-" + std::to_string(::getpid()));
    // tee copies its input to the file named by its argument, so the file's content shows that
    // both arrived. It ends only when its input is closed; a wait that returns shows that too.
    auto started = restartProgram({"/usr/bin/tee", {{output.string()}, "hss tajne\nhsp \n"}});
    EXPECT_EQ(started.wait(), 0);
    EXPECT_EQ(*qx::base::readFileIfExists(output), "hss tajne\nhsp \n");
    std::filesystem::remove(output);
}

} // namespace
} // namespace qx::app
