#pragma once
// A private cluster for one run of a program outside the test run (a benchmark, a screenshot
// program), in /tmp/qx-<name>-<pid>, with a folder for the run's files inside it; "(local)" points
// at the cluster meanwhile. However the program ends (it returns, an exception aborts it, a signal
// or a kill ends it), the server is stopped and the whole folder removed: a guard process forked
// before the cluster is made waits for the program's end and clears what it left.

#include "platform/ado/connection.h"
#include "platform/ado/local_server.h"

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

namespace qx::ado::testing {

class ThrowawayCluster {
public:
    explicit ThrowawayCluster(const std::string& name);
    ThrowawayCluster(const ThrowawayCluster&) = delete;
    ThrowawayCluster& operator=(const ThrowawayCluster&) = delete;

    const LocalServer& server() const { return server_; }
    // The run's own folder for files, removed with the cluster.
    const std::filesystem::path& files() const { return files_; }
    // A new open connection to a database of the cluster.
    std::shared_ptr<Connection> connect(const std::string& database) const;

private:
    // Forked first, so that whatever fails later in the construction is cleared as well; it clears
    // the cluster when its object goes (and waits till it has) or when the program is gone.
    class Guard {
    public:
        explicit Guard(const ClusterLocation& location);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        pid_t pid_ = -1;
        int lifeline_ = -1; // the only writing end of the pipe the guard reads: closed, the guard clears
    };

    Guard guard_;
    LocalServer server_;
    std::filesystem::path files_;
};

} // namespace qx::ado::testing
