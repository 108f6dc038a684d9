/*
 * Gives tests connections to the test cluster, sessions opened directly through libpq, distinct
 * database names and their removal at the end. Connections go through connectTo, which turns to
 * the test cluster before opening anything. The helpers that watch or drop databases work from
 * "master", since a session cannot drop the database it is on.
 */
#include "platform/dbsrv/testing/server_fixture.h"

#include "platform/ado/recordset.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace qx::dbsrv::testing {

std::shared_ptr<ado::Connection> serverConnection() { return connectTo("master"); }

bool sessionsEnd(const std::string& condition)
{
    const auto server = serverConnection();
    // The condition goes into the SQL as it stands; the parentheses keep an OR inside it from
    // bringing the asking session back into the count.
    const std::string sql = "SELECT count(*) FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND (" + condition + ")";
    // Up to 1000 tries with 10 ms between them, so about ten seconds before giving up.
    for (int wait = 0; wait < 1000; ++wait) {
        if (server->execute(sql)->fields()[0].value().toText() == "0")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::shared_ptr<ado::Connection> connectTo(const std::string& database)
{
    ado::testing::useTestCluster();
    ado::ConnectionString target;
    target.dataSource = "(local)";
    target.catalog = database;
    target.trusted = true;
    auto connection = ado::Connection::create();
    connection->open(target.format());
    return connection;
}

ForeignSession::ForeignSession(const std::string& database)
{
    const auto server = serverConnection();
    // Borrowed from server, which must outlive the use of the strings taken from it below.
    PGconn* like = server->handle();
    const char* keys[] = {"host", "port", "user", "dbname", nullptr};
    const char* values[] = {PQhost(like), PQport(like), PQuser(like), database.c_str(), nullptr};
    conn_ = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn_) != CONNECTION_OK) {
        // The message is copied before PQfinish frees it; the destructor does not run after a
        // throwing constructor, so the connection is closed here.
        const std::string message = PQerrorMessage(conn_);
        PQfinish(conn_);
        throw std::runtime_error("no foreign session: " + message);
    }
}

ForeignSession::~ForeignSession() { PQfinish(conn_); }

int ForeignSession::serverProcessId() const { return PQbackendPID(conn_); }

std::string uniqueName(const std::string& stem)
{
    static std::atomic<int> counter{0};
    // The process number separates test programs running at once, the counter the calls within
    // one: "baza" may give "baza 4711_0", then "baza 4711_1".
    return stem + " " + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

DropAtEnd::~DropAtEnd()
{
    try {
        auto server = serverConnection();
        for (const auto& name : names_)
            ado::testing::dropTestDatabase(*server, name);
    } catch (const std::exception&) {
        // the run's cluster goes away with its fixture anyway
    }
}

} // namespace qx::dbsrv::testing
