#include "platform/dbsrv/sessions.h"

#include "platform/ado/testing/test_database.h"
#include "platform/dbsrv/testing/server_fixture.h"

#include <gtest/gtest.h>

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
