#pragma once
// A database on a cluster of its own for a program that runs outside the test run (a benchmark, a
// screenshot program): the cluster is made in a folder of the process's own, the database created
// on it, and both removed when the object goes. "(local)" points at the cluster meanwhile.

#include "platform/ado/connection.h"
#include "platform/ado/local_server.h"

#include <memory>
#include <string>

namespace qx::ado::testing {

class ThrowawayDatabase {
public:
    // `name` names the folder (/tmp/qx-<name>-<pid>) and the database.
    explicit ThrowawayDatabase(const std::string& name);
    ~ThrowawayDatabase();
    ThrowawayDatabase(const ThrowawayDatabase&) = delete;
    ThrowawayDatabase& operator=(const ThrowawayDatabase&) = delete;

    std::shared_ptr<Connection> connect() const;

private:
    LocalServer server_;
    std::string name_;
};

} // namespace qx::ado::testing
