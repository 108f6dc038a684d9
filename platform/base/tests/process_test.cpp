/*
 * Runs real programs such as sh, cat and printf to check how a child gets its arguments, input and
 * folder, and how its output and end come back. runProcess collects the output until the child has
 * ended, Process is started and waited for separately, and StreamProcess passes data in one
 * direction while the child runs. A child ended by a signal is reported as 128 plus the signal's
 * number. The last test forks a helper that starts a tool, then kills the helper to see whether
 * the tool goes with it.
 */
#include "platform/base/error.h"
#include "platform/base/process.h"
#include "platform/base/testing/living_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <sched.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace qx::base;

namespace {

// A part counts only when a NUL follows it, so two NULs in a row give an empty part and text after
// the last NUL is dropped.
std::vector<std::string> splitAtNul(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    return parts;
}

} // namespace

TEST(Process, PassesEveryArgumentUnchangedAndUninterpreted)
{
    const std::vector<std::vector<std::string>> cases = {
        {"dwa słowa", "\"w cudzysłowie\"", "'apostrofy'", "a\\b"},
        {"$(touch /tmp/qx-never)", "`id`", "; rm -rf /", "| cat", "> plik", "*", "~", "$HOME"},
        {"", "wiersz\nnowy", " spacje na brzegach ", "%s %d", "--help"},
    };
    for (const auto& arguments : cases) {
        // printf repeats its format for each argument and turns \0 into a NUL byte. No argument
        // can hold a NUL, so the parts split exactly, even those with newlines.
        std::vector<std::string> printfArguments{"%s\\0"};
        printfArguments.insert(printfArguments.end(), arguments.begin(), arguments.end());
        const auto result = runProcess("printf", printfArguments);
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_EQ(splitAtNul(result.output), arguments);
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/qx-never"));
}

TEST(Process, ReportsHowTheProgramEnded)
{
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* errors;
    };
    // The last shell sends SIGTERM, 15, to itself, so the expected code is 143.
    const Case cases[] = {
        {{"-c", "exit 0"}, 0, ""},
        {{"-c", "echo błąd >&2; exit 3"}, 3, "błąd\n"},
        {{"-c", "kill -TERM $$"}, 128 + 15, ""},
    };
    for (const auto& c : cases) {
        const auto result = runProcess("/bin/sh", c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.back();
        EXPECT_EQ(result.errors, c.errors);
    }
}

TEST(Process, FeedsSecretsThroughStandardInput)
{
    const std::string password = "hasło z \"cudzysłowem\" i spacją\n";
    EXPECT_EQ(runProcess("cat", {}, {.input = password}).output, password);
    EXPECT_EQ(runProcess("cat", {}).output, ""); // no input: empty, not the caller's terminal

    // More than a pipe holds by default, to a child that reads only after a while.
    const std::string large(300000, 'x');
    const std::vector<std::string> slowCat{"-c", "sleep 0.2; cat"};
    EXPECT_EQ(runProcess("/bin/sh", slowCat, {.input = large}).output.size(), large.size());

    // A started process that ignores its input does not block the caller.
    const std::vector<std::string> check{"-c", "read line; test \"$line\" = 'tajne'"};
    auto reader = Process::start("/bin/sh", check, {.input = "tajne\n"});
    auto ignorer = Process::start("true", {}, {.input = large});
    EXPECT_EQ(reader.wait(), 0);
    EXPECT_EQ(ignorer.wait(), 0);
    EXPECT_EQ(reader.wait(), 0); // a second wait answers the same
}

TEST(Process, AWatchSeesTheOutputAsItComesAndCanStopTheChild)
{
    // The child writes a line, then would wait for a minute; the watch stops it once it saw the line.
    const std::vector<std::string> script{"-c", "echo pierwsza >&2; exec sleep 60"};
    int calls = 0;
    // A false answer stops the child. Output may come in pieces, so the watch searches all that
    // was collected so far and goes on while the word is missing.
    const auto result = runProcess("/bin/sh", script, {.watch = [&](const ProcessResult& sofar) {
                                       ++calls;
                                       return sofar.errors.find("pierwsza") == std::string::npos;
                                   }});
    // exec makes sleep take the shell's place, so the signal reaches it directly and 143 is its
    // own end.
    EXPECT_EQ(result.exitCode, 128 + SIGTERM);
    EXPECT_EQ(result.errors, "pierwsza\n");
    EXPECT_GE(calls, 1);
}

TEST(Process, AMissingProgramIsAnErrorNamingIt)
{
    for (const char* program : {"/nie/ma/takiego-programu", "nie-ma-takiego-programu-qx"}) {
        try {
            Process::start(program, {});
            ADD_FAILURE() << program;
        } catch (const Error& e) {
            EXPECT_EQ(e.hr(), HRESULT_FROM_WIN32(2));
            EXPECT_NE(std::string(e.what()).find(program), std::string::npos) << e.what();
        }
    }
}

TEST(Process, RunsInTheGivenFolderAndRefusesOneThatIsMissing)
{
    // pwd may print the path with links resolved, so the expected folder is resolved first.
    const auto folder = std::filesystem::canonical(std::filesystem::temp_directory_path());
    EXPECT_EQ(runProcess("pwd", {}, {.workingFolder = folder}).output, folder.string() + "\n");
    EXPECT_THROW(Process::start("pwd", {}, {.workingFolder = folder / "nie-ma-takiego-folderu-qx"}), Error);
}

TEST(StreamProcess, ReadsAnOutputLargerThanAPipeHoldsAndTellsHowItEnded)
{
    const std::vector<std::string> script{"-c", "head -c 300000 /dev/zero | tr '\\0' 'x'; echo zła >&2; exit 3"};
    StreamProcess child("/bin/sh", script, StreamProcess::Stream::FromChild);
    std::vector<std::uint8_t> buffer(65536);
    std::size_t total = 0;
    // A read may return fewer bytes than asked for and returns 0 at the end of the output; the
    // last byte of each piece is checked.
    for (std::size_t n; (n = child.read(buffer.data(), buffer.size())) > 0; total += n)
        EXPECT_EQ(buffer[n - 1], 'x');
    EXPECT_EQ(total, 300000u);
    EXPECT_EQ(child.wait(), 3);
    EXPECT_EQ(child.errors(), "zła\n");
}

TEST(StreamProcess, FeedsAChildAndSurvivesOneThatStopsReading)
{
    const auto file = std::filesystem::temp_directory_path() / ("qx-stream-" + std::to_string(::getpid()));
    const std::vector<std::uint8_t> piece(100000, 'y');
    {
        // "sh" becomes $0 and the path $1, so the shell does not parse the path as script text.
        StreamProcess child("/bin/sh", std::vector<std::string>{"-c", "cat > \"$1\"", "sh", file.string()},
                            StreamProcess::Stream::ToChild);
        EXPECT_TRUE(child.write(piece));
        // cat ends only when its input is closed, so this also shows that wait closes it; the file
        // is complete only afterwards.
        EXPECT_EQ(child.wait(), 0);
    }
    EXPECT_EQ(std::filesystem::file_size(file), piece.size());
    std::filesystem::remove(file);

    // Reads ten bytes and ends: the rest finds no reader, and this process goes on.
    StreamProcess early("/bin/sh", std::vector<std::string>{"-c", "head -c 10 > /dev/null"},
                        StreamProcess::Stream::ToChild);
    bool taken = true;
    // A write can succeed while the pipe still has room, so the failure may show only in a later
    // round; 20 rounds offer 2,000,000 bytes, far more than a pipe holds by default.
    for (int k = 0; k < 20 && taken; ++k)
        taken = early.write(piece);
    EXPECT_FALSE(taken);
    EXPECT_EQ(early.wait(), 0);
}

TEST(StreamProcess, AStopEndsAChildThatWouldNotEnd)
{
    StreamProcess child("/bin/sh", std::vector<std::string>{"-c", "exec sleep 60"}, StreamProcess::Stream::FromChild);
    int asked = 0;
    // The answers are true, true, false: the third ends the child, and it is not asked again.
    EXPECT_EQ(child.wait([&] { return ++asked < 3; }), 128 + SIGTERM);
    EXPECT_EQ(asked, 3);
}

// A tool goes with the program that started it, also from a thread, and also from a thread that has
// ended before; a program started on its own lives on.
TEST(Process, AToolEndsWithTheProgramThatStartedItAndNotBefore)
{
    enum class Starter { StreamFromAnEndedThread, RunInAThread, OnItsOwn };
    for (const Starter starter : {Starter::StreamFromAnEndedThread, Starter::RunInAThread, Starter::OnItsOwn}) {
        SCOPED_TRACE(static_cast<int>(starter));
        // told carries the tool's process number, ready a newline once the helper has finished
        // starting it.
        int told[2], ready[2];
        ASSERT_EQ(::pipe(told), 0);
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t helper = ::fork();
        if (helper == 0) {
            try {
                const std::vector<std::string> tool{"-c", "echo $$ >&3; exec sleep 600"};
                // Kept until the helper is killed.
                std::unique_ptr<StreamProcess> streamed;
                std::optional<Process> own;
                if (starter == Starter::StreamFromAnEndedThread) {
                    pid_t thread = 0;
                    // Linux ties a parent-death signal to the thread that created the child, so a
                    // tool relying on that alone would die with this short thread.
                    std::thread([&] {
                        thread = ::gettid();
                        streamed = std::make_unique<StreamProcess>("/bin/sh", tool, StreamProcess::Stream::FromChild,
                                                                   told[1]);
                    }).join();
                    // Until the thread has wholly ended, the system's signal for it included.
                    while (std::filesystem::exists("/proc/self/task/" + std::to_string(thread)))
                        ::sched_yield();
                } else if (starter == Starter::RunInAThread) {
                    std::atomic<bool> started{false};
                    std::thread([&] {
                        // The first look comes once the tool has its copy of the pipe.
                        runProcess("/bin/sh", tool, {.watch = [&](const ProcessResult&) { return started = true; },
                                                     .passedFile = told[1]});
                    }).detach();
                    while (!started)
                        ::sched_yield();
                } else {
                    own.emplace(Process::start("/bin/sh", tool, {.passedFile = told[1]}));
                }
                ::close(told[1]);
                (void)!::write(ready[1], "\n", 1);
                // Nothing leaves this loop before SIGKILL, which runs no destructors, so the
                // tool's end cannot come from cleanup in the helper.
                for (;;)
                    ::pause();
            } catch (...) {
                ::_exit(1);
            }
        }
        ::close(told[1]);
        ::close(ready[1]);
        // With this process's write ends closed, a tool that died early gives an empty line rather
        // than a read that waits forever.
        const std::string number = qx::base::testing::lineFrom(told[0]);
        // By now the starting thread is gone in the first case, so the look below comes after the
        // moment at which the tool could wrongly end.
        qx::base::testing::lineFrom(ready[0]);
        ::close(told[0]);
        ::close(ready[0]);
        if (number.empty()) {
            ::kill(helper, SIGKILL);
            ::waitpid(helper, nullptr, 0);
            ADD_FAILURE() << "the tool ended before it told its number";
            continue;
        }
        const pid_t tool = std::stoi(number);
        EXPECT_TRUE(qx::base::testing::livesOn(tool)) << "while the program that started it runs";
        const qx::base::testing::Watched watched(tool);

        ::kill(helper, SIGKILL);
        ::waitpid(helper, nullptr, 0);
        // A tool on its own is looked at right after the helper is reaped, since a SIGKILL still
        // pending already counts as dying; the others get time to end.
        if (starter == Starter::OnItsOwn)
            EXPECT_TRUE(qx::base::testing::livesOn(tool));
        else
            EXPECT_TRUE(watched.ends());
        ::kill(tool, SIGKILL);
    }
}
