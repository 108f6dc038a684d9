#pragma once
// Databases for tests: one private cluster per test run (started by the qx_database fixture), and a
// fresh database per test that asks for one, dropped when the test ends.

#include "platform/ado/connection.h"
#include "platform/ado/local_server.h"

#include <functional>
#include <memory>
#include <string>

namespace qx::ado::testing {

// A cluster for one run of a test or benchmark program, under `root` (data and socket), without
// fsync, run as "postgres" under root.
ClusterLocation throwawayClusterLocation(const std::filesystem::path& root);

// The cluster of this test run, from the build folder the tests run in (QX_BINARY_DIR).
ClusterLocation testClusterLocation();

// Makes "(local)" in this process resolve to the test run's cluster.
void useTestCluster();

// Stops a throw-away cluster and removes its whole folder, socket folder included: what a run left
// behind when it was interrupted goes with it.
void removeThrowawayCluster(const ClusterLocation& location);

// Everything the test run's server has written to its logs, in order, read once `marker` shows in
// them: the marker is made an error on the server, so that what came before it has been written.
// Throws when it does not show within ten seconds.
std::string serverLogThrough(const std::string& marker);

// Drops a database of the run with its sessions ended first. The server's own wait for sessions that
// are still ending looks again only every tenth of a second, and the sessions of a test that has just
// closed its connections are nearly always still ending: the tests drop a database at every end.
void dropTestDatabase(Connection& server, const std::string& name);

class TestDatabase {
public:
    // Creates a database with a unique name and makes "(local)" the test cluster.
    TestDatabase();
    // Creates a database with a unique name as a copy of the run's database `templateName`, which
    // `fill` makes on first use (one process at a time, on a connection to it) and every later
    // copy in the run reuses. Copying is far cheaper than running a schema's scripts per test; the
    // name must change with what `fill` does.
    TestDatabase(const std::string& templateName, const std::function<void(Connection&)>& fill);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& name() const { return name_; }
    // "Provider=SQLOLEDB.1;Data Source=(local);Initial Catalog=<name>;Trusted_Connection=Yes;"
    std::string connectionString() const;
    // A new open connection to the database.
    std::shared_ptr<Connection> connect() const;
    // Runs statements as the cluster's superuser (set-up of tables and roles).
    void exec(const std::string& sql) const;

private:
    std::string name_;
};

} // namespace qx::ado::testing
