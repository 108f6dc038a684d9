// A kill test's worker: the walk's guard over the programs it starts, two programs started (one in
// the worker's process group, one in a session of its own, as the watchdog leaves the group), their
// numbers written as "DZIECKO <pid>"; then, with the argument "zabij", "KROK" and a wait to be
// killed, else a normal end.

#include "frame/tests/walk/startedprocesses.h"
#include "platform/base/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    qx::frame::testing::StartedProcessesGuard guard("QX_STARTED_BY_WALK");
    // The report goes where the test reads it; the programs get no share of that pipe, which would
    // keep the test reading for as long as they run.
    const int report = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (const int nowhere = ::open("/dev/null", O_WRONLY); nowhere >= 0) {
        ::dup2(nowhere, STDOUT_FILENO);
        ::dup2(nowhere, STDERR_FILENO);
        ::close(nowhere);
    }
    ::dprintf(report, "PID %d\n", ::getpid());
    std::vector<qx::base::Process> started;
    const std::vector<std::string> sleep{"600"}, inItsOwnSession{"sleep", "600"};
    started.push_back(qx::base::Process::start("sleep", sleep));
    started.push_back(qx::base::Process::start("setsid", inItsOwnSession));
    for (const auto& process : started)
        ::dprintf(report, "DZIECKO %d\n", process.pid());
    if (argc > 1 && std::string(argv[1]) == "zabij") {
        ::dprintf(report, "KROK\n");
        for (;;)
            ::pause();
    }
    return 0;
}
