#pragma once
// The server "(local)": a private PostgreSQL cluster of the operating-system user, created and started
// on demand, listening only on a Unix socket in a folder nobody else may enter. Databases use the ICU
// Polish locale and have the citext type, which stands for SQL Server's text compared without case.
// When the program runs as root the cluster runs as an unprivileged system user.

#include <sys/types.h>
#include <sys/un.h>

#include <filesystem>
#include <optional>
#include <string>

namespace qx::ado {

struct ClusterLocation {
    std::filesystem::path dataDir;   // the cluster's files
    std::filesystem::path socketDir; // private folder of the socket
    std::string runAs;               // system user that runs the server; empty: this process's user
    std::string superuser;           // role of the operating-system user, logged in by peer check
    int port = 5432;                 // names the socket file only
    bool durable = true;             // false for throw-away clusters: no fsync

    // The server's socket, as libpq names it from the folder and the port.
    std::filesystem::path socketFile() const { return socketDir / (".s.PGSQL." + std::to_string(port)); }
};

// The address of the cluster's socket; a path longer than the system takes is refused with its
// length (DbException, ServerUnreachable).
sockaddr_un socketAddressOf(const ClusterLocation& location);

class LocalServer {
public:
    explicit LocalServer(ClusterLocation location);

    // The cluster of the user running this process: under the XDG data folder with its socket in a
    // folder beside it, or under /var/lib/velmora-qx and /run/velmora-qx for root, run by the system
    // user "postgres".
    static ClusterLocation userLocation();

    // The location "(local)" resolves to in this process (userLocation() unless replaced).
    static ClusterLocation current();
    static void replaceCurrent(ClusterLocation location);

    // Creates the cluster when it has no files and starts it when it does not answer; a server of
    // the cluster that runs but cannot be reached (its socket gone) is stopped first, one that takes
    // connections without answering them (busy) is left alone and reported. Safe against other
    // processes doing the same at once. Throws DbException(ServerUnreachable) with the cause.
    void ensureRunning() const;
    // Stops the cluster's server; a pid file left by one that died goes without a signal.
    void stop() const;
    bool isRunning() const;
    // Stops the cluster and removes its files.
    void destroy() const;
    // The server begins a new log every day and every 10 MB; of its logs the newest eight are kept,
    // none older than two weeks.
    void removeOldServerLogs() const;

    const ClusterLocation& location() const { return location_; }

private:
    void create() const;
    void start() const;
    int ping() const; // libpq's PGPing
    // Whether something listens on the cluster's socket, answering or not.
    bool socketTakesConnections() const;
    // The server process of this cluster by its pid file, when one runs.
    std::optional<pid_t> runningServer() const;
    void stopUnreachable() const;
    void prepareTemplate() const;

    ClusterLocation location_;
};

} // namespace qx::ado
