/*
 * Tests the factory that turns a login's one database connection into four, registers their
 * sessions in pd_Sesja and hands out identifiers, along with a function that cleans connection
 * strings. Where a server is needed, a test creates an OfficeDatabase and a TestHost, then passes
 * a wrapped connection to SetConnection, which has to come before connections or identifiers can
 * be had. Effects are mostly read back with SQL, so that what the server holds is compared with
 * what the factory returned.
 */
#include "framework/app/connectiontext.h"
#include "framework/app/datafactory.h"

#include "platform/ado/command.h"
#include "platform/base/machine.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

namespace qx::app {
namespace {

using testing::OfficeDatabase;
using testing::TestHost;

// EXPECT merely records a failed GetConnection, so the function still goes on to return. The
// shared_ptr keeps the connection alive after the local COM pointer is released.
std::shared_ptr<qx::ado::Connection> connectionOfKind(CRtDataFactory& factory, long kind)
{
    qx::com::ComPtr<IDispatch> connection;
    EXPECT_EQ(factory.GetConnection(kind, connection.put()), S_OK);
    return qx::ado::connectionOf(connection.get());
}

std::string firstValue(qx::ado::Connection& connection, const std::string& sql)
{
    // SHOW and count(*) give exactly one row, so the first row is read with no eof check.
    return connection.execute(sql)->fields()[0].value().toText();
}

TEST(DataFactory, FourConnectionsEachWithItsSessionRow)
{
    OfficeDatabase office;
    // A leftover row whose process number, near the top of the 32-bit range, belongs to no running
    // backend. If it survived, registered would hold five numbers against the four in processes.
    office.database.exec("INSERT INTO pd_Sesja (ss_spid, ss_uid) VALUES (2147483000, 1)");
    TestHost host;
    // User and application are set before SetConnection because the rows must carry 7 and 128
    // without a RefreshSession.
    host.app.m_pInfo->m_nUserId = 7;
    host.factory().SetApplicationId(128);
    const auto main = office.connect();
    ASSERT_EQ(host.factory().SetConnection(qx::ado::wrapConnection(main).get()), S_OK);

    // A set, so two kinds sharing one server session would leave fewer than four numbers.
    std::set<int> processes;
    for (long kind = ConnMain; kind <= ConnReadUncommitted; ++kind)
        processes.insert(connectionOfKind(host.factory(), kind)->serverProcessId());
    EXPECT_EQ(processes.size(), 4u);
    EXPECT_EQ(connectionOfKind(host.factory(), ConnMain), main) << "kind 0 is the login's own connection";

    const auto sessions = main->execute("SELECT ss_spid, ss_uid, ss_hid, ss_apid FROM pd_Sesja");
    std::set<int> registered;
    for (; !sessions->eof(); sessions->moveNext()) {
        registered.insert(sessions->fields()["ss_spid"].value().converted(VT_I4).get<VT_I4>());
        EXPECT_EQ(sessions->fields()["ss_uid"].value().toText(), "7");
        EXPECT_EQ(sessions->fields()["ss_hid"].value().toText(), qx::base::computerName());
        EXPECT_EQ(sessions->fields()["ss_apid"].value().toText(), "128");
    }
    EXPECT_EQ(registered, processes) << "the row of a process that ended is gone";

    // In PostgreSQL a lock_timeout of 0 switches the limit off and waits without end, so 1 ms
    // stands in for not waiting. Main still shows 0 because the setting belongs to one session.
    EXPECT_EQ(firstValue(*connectionOfKind(host.factory(), ConnNoLockWait), "SHOW lock_timeout"), "1ms")
        << "not waiting is the smallest wait, never 0";
    EXPECT_EQ(firstValue(*main, "SHOW lock_timeout"), "0");
    EXPECT_EQ(firstValue(*connectionOfKind(host.factory(), ConnReadUncommitted), "SHOW transaction_isolation"),
              "read uncommitted");
    EXPECT_EQ(firstValue(*main, "SHOW transaction_isolation"), "read committed");

    qx::com::ComPtr<IDispatch> none;
    // 4 is one past the last kind. S_FALSE passes SUCCEEDED, so a caller must compare with S_OK or
    // look at the pointer.
    EXPECT_EQ(host.factory().GetConnection(4, none.put()), S_FALSE);
    EXPECT_FALSE(none);
}

// A new user after a re-login is written into the rows of every connection.
TEST(DataFactory, RefreshSessionWritesTheNewUser)
{
    OfficeDatabase office;
    TestHost host;
    const auto main = office.connect();
    ASSERT_EQ(host.factory().SetConnection(qx::ado::wrapConnection(main).get()), S_OK);
    host.app.m_pInfo->m_nUserId = 12;
    host.factory().RefreshSession();
    // The test asks for no kind itself, yet four rows are counted: the other three sessions are
    // registered without a GetConnection call.
    EXPECT_EQ(firstValue(*main, "SELECT count(*) FROM pd_Sesja WHERE ss_uid = 12"), "4");
}

// The server ended every session of the factory (a restart): identifiers are drawn in a new session
// at once, and each connection that reconnects is registered and set up as its lost session was.
TEST(DataFactory, ConnectionsWhoseSessionsTheServerEndedComeBackRegisteredAndSetUpAlike)
{
    OfficeDatabase office;
    TestHost host;
    host.app.m_pInfo->m_nUserId = 7;
    const auto main = office.connect();
    ASSERT_EQ(host.factory().SetConnection(qx::ado::wrapConnection(main).get()), S_OK);
    // A connection outside the factory, so it survives the terminations and can read pd_Sesja
    // afterwards.
    const auto ender = office.connect();
    // The second argument makes pg_terminate_backend wait up to 10000 ms for the process to end;
    // without it the next step might still meet a live session.
    for (long kind = ConnMain; kind <= ConnReadUncommitted; ++kind)
        ender->executeNoRecords("SELECT pg_terminate_backend(" +
                                std::to_string(connectionOfKind(host.factory(), kind)->serverProcessId()) + ", 10000)");

    long first = 0;
    EXPECT_EQ(host.factory().GetNewIdentifier("qt_Licznik", 1, &first), S_OK);
    // False means there was nothing to reconnect, which shows that identifiers are drawn over
    // ConnPlain.
    EXPECT_FALSE(connectionOfKind(host.factory(), ConnPlain)->reconnectIfLost()) << "the draw reconnected it";
    std::set<int> processes;
    for (long kind = ConnMain; kind <= ConnReadUncommitted; ++kind) {
        const auto connection = connectionOfKind(host.factory(), kind);
        connection->reconnectIfLost();
        // Read after reconnecting, since a new session runs in a new server process.
        processes.insert(connection->serverProcessId());
    }
    std::set<int> registered;
    const auto sessions = ender->execute("SELECT ss_spid FROM pd_Sesja WHERE ss_uid = 7");
    for (; !sessions->eof(); sessions->moveNext())
        registered.insert(sessions->fields()[0].value().converted(VT_I4).get<VT_I4>());
    EXPECT_EQ(registered, processes);
    // Both settings lived in the lost sessions, so they show here only if they were applied again
    // after the reconnect.
    EXPECT_EQ(firstValue(*connectionOfKind(host.factory(), ConnNoLockWait), "SHOW lock_timeout"), "1ms");
    EXPECT_EQ(firstValue(*connectionOfKind(host.factory(), ConnReadUncommitted), "SHOW transaction_isolation"),
              "read uncommitted");
}

TEST(DataFactory, WithoutALogin)
{
    TestHost host;
    qx::com::ComPtr<IDispatch> connection;
    EXPECT_EQ(host.factory().GetDefaultConnection(connection.put()), S_FALSE);
    EXPECT_EQ(host.factory().OpenConnection(connection.put()), S_FALSE);
    EXPECT_EQ(host.factory().GetDefaultConnection(nullptr), E_INVALIDARG);
    long first = 0;
    EXPECT_EQ(host.factory().GetNewIdentifier("qkh__Kontrahent", 1, &first), E_FAIL);
    // There is still no login, yet the null pointer decides the result: E_INVALIDARG, not E_FAIL.
    EXPECT_EQ(host.factory().GetNewIdentifier("qkh__Kontrahent", 1, nullptr), E_INVALIDARG);
    // A genuine COM object of the wrong sort, to tell "not a connection" from a null pointer.
    qx::com::ComPtr<IUnknown> notAConnection(qx::ado::wrapRecordset(qx::ado::Recordset::create()).get());
    EXPECT_EQ(host.factory().SetConnection(notAConnection.get()), E_POINTER);
    // What was handed over is kind 0 all the same; nothing can be opened like it.
    ASSERT_EQ(host.factory().GetConnection(ConnMain, connection.put()), S_OK);
    // COM identity is compared through IUnknown, as two interface pointers to one object may
    // differ.
    EXPECT_EQ(qx::com::ComPtr<IUnknown>(connection.get()).as<IUnknown>().get(), notAConnection.as<IUnknown>().get());
    EXPECT_EQ(host.factory().GetConnection(ConnPlain, connection.put()), S_FALSE);
    EXPECT_EQ(host.factory().OpenConnection(connection.put()), S_FALSE);
}

TEST(ConnectionText, WorkstationDecorationIsRemoved)
{
    // Within the Workstation ID value, the part up to "@" and the part from "#" go: "u@PC7#12"
    // becomes "PC7". An "@" in another value, such as User ID, stays.
    const std::pair<const char*, const char*> cases[] = {
        {"Data Source=s;Workstation ID=PC7;Initial Catalog=b;", "Data Source=s;Workstation ID=PC7;Initial Catalog=b;"},
        {"Data Source=s;Workstation ID=u@PC7#12;Initial Catalog=b;", "Data Source=s;Workstation ID=PC7;Initial Catalog=b;"},
        {"Data Source=s;Workstation ID=u@PC7;", "Data Source=s;Workstation ID=PC7;"},
        {"Data Source=s;Workstation ID=PC7;User ID=a@b;", "Data Source=s;Workstation ID=PC7;User ID=a@b;"},
        {"Data Source=s;", "Data Source=s;"},
    };
    for (const auto& [given, expected] : cases) EXPECT_EQ(withoutWorkstationDecoration(given), expected) << given;
}

TEST(Identifiers, TwoConnectionsDrawingAtOnceNeverShareOne)
{
    OfficeDatabase office;
    // The gap between 2 and 40 shows that numbering follows the largest key, not the row count or
    // the first free number.
    office.database.exec("CREATE TABLE qt_Licznik (qtl_Id integer PRIMARY KEY); "
                         "INSERT INTO qt_Licznik VALUES (1), (2), (40)");
    TestHost host;
    CRtDataFactory second;
    second.SetHostInstance(host.app.Instance());
    ASSERT_EQ(host.factory().SetConnection(qx::ado::wrapConnection(office.connect()).get()), S_OK);
    ASSERT_EQ(second.SetConnection(qx::ado::wrapConnection(office.connect()).get()), S_OK);

    constexpr int kDraws = 150;
    // Each thread writes only its own element of ranges and failures, so no lock is needed; they
    // are read after join.
    std::vector<std::pair<long, long>> ranges[2];
    HRESULT failures[2] = {S_OK, S_OK};
    const auto draw = [&](CRtDataFactory& factory, int side) {
        for (int i = 0; i < kDraws; ++i) {
            // Counts run 1, 2, 3 in turn, so 150 draws take 300 identifiers on each side and 600
            // in all.
            const long count = 1 + i % 3;
            long first = 0;
            const HRESULT hr = factory.GetNewIdentifier("qt_Licznik", count, &first);
            if (FAILED(hr)) failures[side] = hr;
            else ranges[side].emplace_back(first, count);
        }
    };
    std::thread other([&] { draw(second, 1); });
    draw(host.factory(), 0);
    other.join();
    EXPECT_EQ(failures[0], S_OK);
    EXPECT_EQ(failures[1], S_OK);

    // Each range is spread into its single numbers: first 41 with count 3 gives 41, 42, 43.
    std::vector<long> identifiers;
    for (const auto& side : ranges)
        for (const auto& [first, count] : side)
            for (long k = 0; k < count; ++k) identifiers.push_back(first + k);
    std::sort(identifiers.begin(), identifiers.end());
    EXPECT_EQ(std::adjacent_find(identifiers.begin(), identifiers.end()), identifiers.end()) << "no duplicates";
    // No duplicates, a smallest of 41 and a largest of 40 + 600 = 640 together leave no room for a
    // gap.
    EXPECT_EQ(identifiers.front(), 41) << "a table met for the first time starts after its largest key";
    EXPECT_EQ(identifiers.back(), 40 + static_cast<long>(identifiers.size())) << "and none is skipped";
}

TEST(Identifiers, NoneForAnEmptyRequest)
{
    OfficeDatabase office;
    TestHost host;
    ASSERT_EQ(host.factory().SetConnection(qx::ado::wrapConnection(office.connect()).get()), S_OK);
    // 17 is a marker that shows the refused request leaves the output untouched.
    long first = 17;
    EXPECT_EQ(host.factory().GetNewIdentifier("qt_Cokolwiek", 0, &first), E_NO_IDENTIFIER);
    EXPECT_EQ(first, 17);
    // The refused request used up nothing: this one gets 1 and 2.
    EXPECT_EQ(host.factory().GetNewIdentifier("qt_Cokolwiek", 2, &first), S_OK);
    EXPECT_EQ(first, 1) << "a name without a table starts at 1";
}

} // namespace
} // namespace qx::app
