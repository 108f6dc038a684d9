#pragma once
// The statements that go through one table or view of a test database, counted by the server: a
// view of the same name takes its place and draws one number of a sequence per statement that reads
// or writes through it, however many rows the statement touches. The table itself keeps its rows under
// the name with the suffix "_liczone".

#include "platform/ado/testing/test_database.h"

#include <string>

namespace qx::ado::testing {

class CountedStatements {
public:
    // `relation`: the unquoted name of a table or view of the database.
    CountedStatements(const TestDatabase& database, const std::string& relation);
    CountedStatements(const CountedStatements&) = delete;
    CountedStatements& operator=(const CountedStatements&) = delete;

    // The statements counted since the stand-in was made.
    long count() const;

private:
    const TestDatabase& database_;
    std::string sequence_;
};

} // namespace qx::ado::testing
