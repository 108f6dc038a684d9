#pragma once
// A database on a cluster of its own for a program that runs outside the test run (a benchmark, a
// screenshot program): the database is created on a ThrowawayCluster and goes with it.

#include "platform/ado/connection.h"
#include "platform/ado/testing/throwaway_cluster.h"

#include <memory>
#include <string>

namespace qx::ado::testing {

class ThrowawayDatabase {
public:
    // `name` names the cluster's folder (/tmp/qx-<name>-<pid>) and the database.
    explicit ThrowawayDatabase(const std::string& name);

    std::shared_ptr<Connection> connect() const { return cluster_.connect(name_); }

private:
    ThrowawayCluster cluster_;
    std::string name_;
};

} // namespace qx::ado::testing
