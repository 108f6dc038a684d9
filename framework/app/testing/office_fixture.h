#pragma once
// An office of its own for a program that runs outside the test run (screenshots, benchmarks): a
// throw-away database with the office's scripts and the caller's rows, the application's session
// and data factory working on it, and company databases of the sibling programs beside it.

#include "framework/app/winapp.h"
#include "platform/ado/testing/throwaway_database.h"

#include <memory>
#include <string>
#include <string_view>

namespace qx::app::testing {

// The control library's window classes, hooks and grid, as the program has them after its start.
void InstallControlLibrary();

class OfficeFixture {
public:
    // `name` names the throw-away cluster; `rows` fill the office (SQL). The session's user is `userId`.
    // Throws when the database cannot be made, filled or connected.
    OfficeFixture(CRtWinApp& app, const std::string& name, std::string_view rows, std::int32_t userId = 1);
    OfficeFixture(const OfficeFixture&) = delete;
    OfficeFixture& operator=(const OfficeFixture&) = delete;

    // A company database on the office's server, made when missing and filled with `rows` (SQL).
    void company(const std::string& database, std::string_view rows = {}) const;
    // A company database made as a copy of `model`, which nobody may be connected to.
    void copyCompany(const std::string& model, const std::string& database) const;

    ado::testing::ThrowawayDatabase database;
    std::shared_ptr<ado::Connection> connection;
};

} // namespace qx::app::testing
