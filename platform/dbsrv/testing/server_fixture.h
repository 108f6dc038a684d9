#pragma once
// A connection to the test run's server alone, and databases made for one test and dropped after it.

#include "platform/ado/connection.h"
#include "platform/ado/testing/test_database.h"

#include <memory>
#include <string>
#include <vector>

namespace qx::dbsrv::testing {

std::shared_ptr<ado::Connection> serverConnection();
std::shared_ptr<ado::Connection> connectTo(const std::string& database);
// A name no other test uses, with `stem` in it.
std::string uniqueName(const std::string& stem);

// Drops the named databases when the test ends, whatever happened to them.
class DropAtEnd {
public:
    explicit DropAtEnd(std::vector<std::string> names) : names_(std::move(names)) {}
    ~DropAtEnd();

private:
    std::vector<std::string> names_;
};

} // namespace qx::dbsrv::testing
