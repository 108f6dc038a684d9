/*
 * Checks which statements parseSessionStatement takes for itself, a USE or a SET LOCK_TIMEOUT, and
 * the SQL that lockTimeoutSql makes of the latter.
 */
#include "platform/ado/session_statement.h"

#include <gtest/gtest.h>

namespace qx::ado {
namespace {

TEST(SessionStatement, UseNamesTheDatabase)
{
    // A closing bracket inside a bracketed name is written twice: [a]]b] names a]b.
    const struct {
        const char* sql;
        const char* database;
    } cases[] = {
        {"use [Biuro]", "Biuro"},
        {"USE Biuro;", "Biuro"},
        {"  use [a]]b]  ", "a]b"},
        {"use \"Firma 1\"", "Firma 1"},
    };
    for (const auto& c : cases) {
        const auto statement = parseSessionStatement(c.sql);
        ASSERT_TRUE(statement && std::holds_alternative<UseDatabase>(*statement)) << c.sql;
        EXPECT_EQ(std::get<UseDatabase>(*statement).name, c.database) << c.sql;
    }
}

TEST(SessionStatement, OtherTextIsLeftToTheServer)
{
    // Among these are a longer word that begins with use, a lone closing bracket inside a name, a
    // batch of two statements and the server's own form with an equals sign.
    for (const char* sql : {"user_table", "use", "use a b", "use [a]b]", "select 1; use x", "SET lock_timeout = 5",
                            "SET LOCK_TIMEOUT x"})
        EXPECT_FALSE(parseSessionStatement(sql)) << sql;
}

TEST(SessionStatement, LockTimeoutZeroMeansDoNotWait)
{
    // In PostgreSQL 0 switches the timeout off, so "do not wait" becomes the shortest wait, 1 ms,
    // and -1, "wait for ever", becomes 0.
    const auto zero = parseSessionStatement("SET LOCK_TIMEOUT 0");
    ASSERT_TRUE(zero);
    EXPECT_EQ(lockTimeoutSql(std::get<LockTimeout>(*zero)), "SET lock_timeout = 1");
    EXPECT_EQ(lockTimeoutSql(std::get<LockTimeout>(*parseSessionStatement("set lock_timeout -1"))),
              "SET lock_timeout = 0");
    EXPECT_EQ(lockTimeoutSql(std::get<LockTimeout>(*parseSessionStatement("SET LOCK_TIMEOUT 1500"))),
              "SET lock_timeout = 1500");
}

} // namespace
} // namespace qx::ado
