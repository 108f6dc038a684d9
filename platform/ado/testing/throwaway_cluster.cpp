#include "platform/ado/testing/throwaway_cluster.h"

#include "platform/ado/testing/test_database.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace qx::ado::testing {

namespace {

ClusterLocation locationFor(const std::string& name)
{
    return throwawayClusterLocation("/tmp/qx-" + name + "-" + std::to_string(getpid()));
}

// The guard's whole life: it waits until no process holds the pipe's writing end (the kernel closes
// it however the program ends, SIGKILL included), then stops the server and removes the folder.
[[noreturn]] void guardCluster(const ClusterLocation& location, int lifeline)
{
    // A session of its own: Ctrl+C in the terminal, or a signal to the program's process group,
    // ends the program but not the guard that clears after it.
    ::setsid();
    // Nothing of the program stays open in the guard (a connection, another pipe's end, the output a
    // reader waits to end), only the pipe it waits on and the error stream for its complaints.
    if (const int nowhere = ::open("/dev/null", O_RDWR); nowhere >= 0) {
        ::dup2(nowhere, 0);
        ::dup2(nowhere, 1);
        if (nowhere > 2 && nowhere != lifeline)
            ::close(nowhere);
    }
    if (lifeline != 3) {
        ::dup3(lifeline, 3, O_CLOEXEC);
        lifeline = 3;
    }
    ::close_range(4, ~0U, 0);
    char byte;
    while (::read(lifeline, &byte, 1) < 0 && errno == EINTR) {
    }
    try {
        removeThrowawayCluster(location);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", location.socketDir.c_str(), e.what());
        std::fflush(stderr);
        ::_exit(1);
    }
    // Not exit(): the program's exit handlers and static objects are its own, not the guard's.
    ::_exit(0);
}

} // namespace

ThrowawayCluster::Guard::Guard(const ClusterLocation& location)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    std::fflush(nullptr); // what the program has buffered is written once, by the program
    pid_ = ::fork();
    if (pid_ < 0) {
        const int error = errno;
        ::close(ends[0]);
        ::close(ends[1]);
        throw std::runtime_error(std::string("fork: ") + std::strerror(error));
    }
    if (pid_ == 0) {
        ::close(ends[1]);
        guardCluster(location, ends[0]);
    }
    ::close(ends[0]);
    lifeline_ = ends[1];
}

ThrowawayCluster::Guard::~Guard()
{
    ::close(lifeline_);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

ThrowawayCluster::ThrowawayCluster(const std::string& name)
    : guard_(locationFor(name)), server_(locationFor(name)), files_(server_.location().socketDir / "files")
{
    server_.ensureRunning();
    LocalServer::replaceCurrent(server_.location());
    std::filesystem::create_directories(files_);
}

std::shared_ptr<Connection> ThrowawayCluster::connect(const std::string& database) const
{
    auto connection = Connection::create();
    connection->open("Data Source=(local);Initial Catalog=" + database + ";Trusted_Connection=Yes;");
    return connection;
}

} // namespace qx::ado::testing
