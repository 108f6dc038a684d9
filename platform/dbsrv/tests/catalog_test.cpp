/*
 * Runs the catalog functions against the live test server. The first test walks one database
 * through creation, comment, rename, offline, online and drop, each step building on the state the
 * one before left; the others check refused names and missing databases. PostgreSQL cannot create
 * a database inside a transaction, so no rollback cleans up after a failed step.
 */
#include "platform/dbsrv/catalog.h"

#include "platform/base/error.h"
#include "platform/dbsrv/testing/server_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qx::dbsrv {
namespace {

using testing::DropAtEnd;
using testing::serverConnection;
using testing::uniqueName;

// Null when no entry has the name. The pointer leads into `entries`, so it lasts only as long as
// that vector.
const DatabaseEntry* find(const std::vector<DatabaseEntry>& entries, const std::string& name)
{
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == name; });
    return it == entries.end() ? nullptr : &*it;
}

TEST(Catalog, NamesWithQuotesSpacesAndPolishLettersAreKeptAsGiven)
{
    auto server = serverConnection();
    const std::string name = uniqueName("Biuro \"Kowalski\" i s-ka; Łódź'");
    const std::string renamed = uniqueName("Żółta ]firma[");
    DropAtEnd drop({name, renamed});

    createDatabase(*server, name, {.templateName = {}, .icuLocale = "pl-PL"});
    EXPECT_TRUE(databaseExists(*server, name));
    EXPECT_FALSE(databaseExists(*server, name + "x"));
    EXPECT_EQ(databaseDetails(*server, name).icuLocale, "pl-PL");

    EXPECT_EQ(databaseComment(*server, name), std::nullopt);
    // COMMENT takes no bind parameters in PostgreSQL, so the apostrophe, quotes and backslashes
    // come back intact only if they are quoted correctly.
    const std::string comment = R"({"nazwa": "O'Brien \"i\" syn"})";
    setDatabaseComment(*server, name, comment);
    EXPECT_EQ(databaseComment(*server, name), comment);

    renameDatabase(*server, name, renamed);
    EXPECT_FALSE(databaseExists(*server, name));
    EXPECT_EQ(databaseComment(*server, renamed), comment) << "the comment belongs to the database, not its name";

    useDatabase(*server, renamed);
    EXPECT_EQ(server->defaultDatabase(), renamed);
    useDatabase(*server, "master");

    setOnline(*server, renamed, false);
    const auto offline = listDatabases(*server);
    ASSERT_NE(find(offline, renamed), nullptr);
    EXPECT_FALSE(find(offline, renamed)->online);
    EXPECT_THROW(testing::connectTo(renamed), std::exception);
    setOnline(*server, renamed, true);
    EXPECT_TRUE(databaseDetails(*server, renamed).online);

    dropDatabase(*server, renamed);
    EXPECT_FALSE(databaseExists(*server, renamed));
    EXPECT_EQ(find(listDatabases(*server), "template1"), nullptr) << "templates are not databases of anyone";
}

TEST(Catalog, RefusesNamesTheServerWouldCutOrCannotHold)
{
    auto server = serverConnection();
    // PostgreSQL by default cuts names to 63 bytes, counting bytes and not letters: 32 two-byte
    // letters are one byte too many.
    const std::string seventy(70, 'a');
    std::string polish;
    for (int i = 0; i < 32; ++i)
        polish += "ż"; // 64 bytes
    // The explicit length 3 keeps the NUL inside the string; the byte 0xFF occurs in no valid
    // UTF-8 text.
    for (const std::string& bad : {seventy, polish, std::string(), std::string("a\0b", 3), std::string("biuro\xff")}) {
        try {
            createDatabase(*server, bad);
            dropDatabase(*server, bad);
            ADD_FAILURE() << "created " << bad;
        } catch (const base::Error& e) {
            EXPECT_EQ(e.hr(), E_INVALIDARG);
        }
    }
    // The name a silent cut would have left behind.
    EXPECT_FALSE(databaseExists(*server, seventy.substr(0, 63)));
    EXPECT_NO_THROW(checkDatabaseName(std::string(63, 'a')));
}

TEST(Catalog, CommentOfAMissingDatabaseIsAnError)
{
    auto server = serverConnection();
    // An existing database without a comment gives nullopt; a missing one must throw, so that
    // callers can tell the two apart.
    EXPECT_THROW(databaseComment(*server, uniqueName("brak")), base::Error);
    EXPECT_THROW(databaseDetails(*server, uniqueName("brak")), base::Error);
}

} // namespace
} // namespace qx::dbsrv
