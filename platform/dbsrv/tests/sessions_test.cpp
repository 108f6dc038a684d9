#include "platform/dbsrv/sessions.h"

#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "platform/dbsrv/testing/server_fixture.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace qx::dbsrv {
namespace {

TEST(Sessions, OtherSessionsAreSeenAndEnded)
{
    ado::testing::TestDatabase database;
    auto mine = database.connect();
    auto other = database.connect();
    const auto others = otherSessions(*mine, database.name());
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0].processId, other->serverProcessId());
    EXPECT_EQ(others[0].client, "lokalnie");

    EXPECT_EQ(terminateSessions(*mine, database.name()), 1);
    EXPECT_TRUE(otherSessions(*mine, database.name()).empty());
    EXPECT_THROW(other->executeNoRecords("SELECT 1"), ado::DbException);
    EXPECT_NO_THROW(mine->executeNoRecords("SELECT 1")) << "the caller's own session stays";
}

// Every session this process holds on the server is its own, whichever connection asks; another
// program's session is not.
TEST(Sessions, OtherProcessesSessionsLeaveOutEveryConnectionOfThisProcess)
{
    ado::testing::TestDatabase database;
    auto mine = database.connect();
    auto alsoMine = database.connect();
    EXPECT_TRUE(otherProcessesSessions(*mine, database.name()).empty());
    const testing::ForeignSession foreign(database.name());
    const auto others = otherProcessesSessions(*mine, database.name());
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0].processId, foreign.serverProcessId());
    // A closed connection is forgotten; its server process ends a moment later.
    const int closed = alsoMine->serverProcessId();
    alsoMine->close();
    ASSERT_TRUE(testing::sessionsEnd("pid = " + std::to_string(closed)));
    EXPECT_EQ(otherProcessesSessions(*mine, database.name()).size(), 1u);
}

// A session closed by this process stays listed until its server process ends, which takes a moment
// and, mid-query, until the query is over: an upgrade asking right after a close must not take it for
// another user.
TEST(Sessions, ASessionThisProcessClosedIsNoOtherSessionWhileItsServerProcessEnds)
{
    ado::testing::TestDatabase database;
    auto mine = database.connect();
    auto closing = database.connect();
    const int closingProcess = closing->serverProcessId();
    ASSERT_EQ(PQsendQuery(closing->handle(), "SELECT pg_sleep(30)"), 1);
    closing->close();
    const auto listed = otherSessions(*mine, database.name());
    ASSERT_TRUE(std::any_of(listed.begin(), listed.end(),
                            [&](const Session& session) { return session.processId == closingProcess; }))
        << "the server process is still at its query";
    EXPECT_TRUE(otherProcessesSessions(*mine, database.name()).empty());
}

// A client whose query the server runs with a helper process is one session; the server's cleaner
// visiting the database, which comes at any moment, is none.
TEST(Sessions, TheServersOwnProcessesOnTheDatabaseAreNoOtherSessions)
{
    ado::testing::TestDatabase database;
    auto mine = database.connect();
    auto other = database.connect();
    const std::string otherPid = std::to_string(other->serverProcessId());
    other->executeNoRecords("SET force_parallel_mode = on");
    std::jthread query([&] {
        try {
            other->executeNoRecords("SELECT pg_sleep(60)");
        } catch (const ado::DbException&) {
            // cancelled below, as meant
        }
    });
    const std::string helpers = "SELECT count(*) FROM pg_stat_activity WHERE backend_type = 'parallel worker' "
                                "AND leader_pid = " + otherPid;
    bool helped = false;
    for (int wait = 0; wait < 1000 && !helped; ++wait) {
        helped = mine->execute(helpers)->fields()[0].value().toText() != "0";
        if (!helped)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto others = otherSessions(*mine, database.name());
    mine->executeNoRecords("SELECT pg_cancel_backend(" + otherPid + ")");
    ASSERT_TRUE(helped) << "the query got its helper";
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(std::to_string(others[0].processId), otherPid);
}

TEST(Sessions, TheExclusiveLockKeepsASecondSessionOut)
{
    ado::testing::TestDatabase database;
    auto first = database.connect();
    auto second = database.connect();
    {
        auto held = ExclusiveLock::tryTake(first, database.name());
        ASSERT_TRUE(held);
        EXPECT_FALSE(ExclusiveLock::tryTake(second, database.name())) << "refused at once, without waiting";
        EXPECT_TRUE(ExclusiveLock::tryTake(second, database.name() + "-inna")) << "another name is another lock";
    }
    EXPECT_TRUE(ExclusiveLock::tryTake(second, database.name())) << "released when the holder goes";

    // A holder whose session ended has nothing left to release.
    auto lost = ExclusiveLock::tryTake(first, database.name());
    ASSERT_TRUE(lost);
    terminateSessions(*second, database.name());
    first->close();
}

TEST(Sessions, TheTestServersOwnerMayManageDatabases)
{
    const auto rights = loginRights(*testing::serverConnection());
    EXPECT_TRUE(rights.superuser);
    EXPECT_TRUE(rights.createDatabases);
    EXPECT_TRUE(rights.signalSessions);
}

} // namespace
} // namespace qx::dbsrv
