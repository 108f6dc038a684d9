/*
 * Builds a working office for programs outside the test run. The constructor makes the database,
 * applies the scripts, adds the caller's rows, and then gives the application a new session and a
 * data factory connected to it. Company databases can be added afterwards on the local server.
 * InstallControlLibrary stands apart and touches no database.
 */
#include "framework/app/testing/office_fixture.h"

#include "controls/core/hooksupp.h"
#include "framework/app/datafactory.h"
#include "framework/app/info.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/connection_string.h"
#include "platform/base/error.h"
#include "sim/companydb/companydb.h"
#include "sql/schema.h"

namespace qx::app::testing {

namespace {

constexpr const char* kLocalServer = "Data Source=(local);Initial Catalog=postgres;Trusted_Connection=Yes;";

} // namespace

void InstallControlLibrary()
{
    controls::CHookSupp::InitCtrlsDll();
    controls::CHookSupp::InitVelControls();
    controls::CHookSupp::InitSubclass();
    controls::CHookSupp::InstallUIHook();
    controls::CHookSupp::InitGrid();
}

// `connection` is made from `database`, so the header must keep declaring them in this order.
OfficeFixture::OfficeFixture(CRtWinApp& app, const std::string& name, std::string_view rows, std::int32_t userId)
    : database(name), connection(database.connect())
{
    // The scripts come first because the rows need the tables they create.
    sql::applyScripts(*connection, sql::officeScripts());
    if (!rows.empty())
        connection->executeNoRecords(std::string(rows));
    app.m_pInfo = std::make_unique<CRtInfo>();
    app.m_pInfo->m_nUserId = userId;
    app.m_pDataFactory = std::make_unique<CRtDataFactory>();
    app.m_pDataFactory->SetHostInstance(app.Instance());
    // The factory gets a second connection of its own, so uncommitted work on `connection` is not
    // visible to the application.
    const HRESULT hr = app.m_pDataFactory->SetConnection(ado::wrapConnection(database.connect()).get());
    if (FAILED(hr))
        throw base::Error(hr, "Nie można połączyć programu z bazą biura.");
}

void OfficeFixture::company(const std::string& name, std::string_view rows) const
{
    sim::createCompanyDatabase(kLocalServer, name);
    // Without rows the database is created, but no connection to it is opened.
    if (rows.empty())
        return;
    auto descriptor = ado::ConnectionString::parse(kLocalServer);
    descriptor.catalog = name;
    const auto company = ado::Connection::create();
    company->open(descriptor.format());
    company->executeNoRecords(std::string(rows));
}

void OfficeFixture::copyCompany(const std::string& model, const std::string& name) const
{
    sim::copyCompanyDatabase(kLocalServer, model, name);
}

} // namespace qx::app::testing
