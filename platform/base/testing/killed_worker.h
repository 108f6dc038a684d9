#pragma once
// Kill tests' workers: a program of the build that does one operation, writes "PID <pid>" first and,
// at the step a test names, "KROK", and waits there to be killed.

#include "platform/base/paths.h"
#include "platform/base/process.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace qx::base::testing {

struct WorkerRun {
    std::string output;
    bool killed = false;
    int exitCode = 0;
};

// Runs the worker `program` from the build's program folder; kills it with SIGKILL once it reports
// its step, or once `killWhen` holds.
inline WorkerRun runWorker(const std::string& program, const std::vector<std::string>& arguments,
                           const std::function<bool()>& killWhen = {})
{
    StreamProcess worker(executableFolder() / program, arguments, StreamProcess::Stream::FromChild);
    WorkerRun run;
    std::atomic<bool> killed{false}, ended{false};
    pid_t pid = 0;
    std::jthread watcher;
    const auto kill = [&] {
        ::kill(pid, SIGKILL); // a child not yet reaped: the number is still its own
        killed = true;
    };
    std::string line;
    std::uint8_t byte = 0;
    while (worker.read(&byte, 1) == 1) {
        if (byte != '\n') {
            line += static_cast<char>(byte);
            continue;
        }
        run.output += line + "\n";
        if (line.starts_with("PID ")) {
            pid = std::stoi(line.substr(4));
            if (killWhen)
                watcher = std::jthread([&] {
                    while (!ended && !killWhen())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    if (!ended)
                        kill();
                });
        } else if (line == "KROK") {
            kill();
        }
        line.clear();
    }
    ended = true;
    if (watcher.joinable())
        watcher.join();
    run.exitCode = worker.wait();
    run.killed = killed;
    return run;
}

} // namespace qx::base::testing
