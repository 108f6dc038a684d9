#pragma once
// A connection to the test run's server alone, and databases made for one test and dropped after it.

#include "platform/ado/connection.h"
#include "platform/ado/testing/test_database.h"

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

namespace qx::dbsrv::testing {

std::shared_ptr<ado::Connection> serverConnection();
std::shared_ptr<ado::Connection> connectTo(const std::string& database);
// A name no other test uses, with `stem` in it.
std::string uniqueName(const std::string& stem);
// Whether, within ten seconds, no session of the server is left that `condition` (an SQL condition on
// pg_stat_activity) picks: a killed program's server processes take a moment to notice it.
bool sessionsEnd(const std::string& condition);

// A session on the database that the data-access layer did not open, as another program's is.
class ForeignSession {
public:
    explicit ForeignSession(const std::string& database);
    ~ForeignSession();
    ForeignSession(const ForeignSession&) = delete;
    ForeignSession& operator=(const ForeignSession&) = delete;

    int serverProcessId() const;

private:
    PGconn* conn_;
};

// Drops the named databases when the test ends, whatever happened to them.
class DropAtEnd {
public:
    explicit DropAtEnd(std::vector<std::string> names) : names_(std::move(names)) {}
    ~DropAtEnd();

private:
    std::vector<std::string> names_;
};

} // namespace qx::dbsrv::testing
