/*
 * Runs the safety copy's operations of CDbValidator on real databases: choosing a free name,
 * copying, ending sessions, dropping and restoring. Each test gives its server connection to the
 * validator with takeConnection and goes on using the same connection for its own checks, so where
 * an operation leaves that connection is part of what is tested. Where databases are created,
 * their unique names go to DropAtEnd beforehand, so that a test that stops halfway still has its
 * cleanup. The state compared lies in the database's description, the JSON with `nazwa` and
 * `dbver`, and in the percentages that RecordingEvents collects.
 */
#include "dbman/core/properties.h"
#include "dbman/objects/validator.h"
#include "fixture.h"
#include "platform/dbsrv/catalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qx::dbman {
namespace {

using namespace testing;

// A free name comes back unchanged; with `base` and `base_1` taken, the search has to reach
// `base_2`.
TEST(BackupCopy, TakesTheFirstFreeNameWithinWhatTheServerKeeps)
{
    auto server = serverConnection();
    const std::string base = uniqueName("Firma") + "-kopia";
    DropAtEnd drop({base, base + "_1"});
    RecordingEvents events;
    CDbValidator validator(events);
    validator.takeConnection(server);
    EXPECT_EQ(validator.MakeUniqueDbName(base), base);
    dbsrv::createDatabase(*server, base);
    dbsrv::createDatabase(*server, base + "_1");
    EXPECT_EQ(validator.MakeUniqueDbName(base), base + "_2");

    // The length counts in bytes, not letters: 30 for the x's, 17 for the ten Polish letters and
    // 18 for the ending make 65, two over the limit of 63. The base has to be shortened, and the
    // result then carries a number although no database has the name.
    const std::string longName = std::string(30, 'x') + std::string("żółwiąępół") + "-kopia-kopia-kopia";
    const auto fitted = validator.MakeUniqueDbName(longName);
    EXPECT_LE(fitted.size(), 63u);
    EXPECT_EQ(fitted.substr(fitted.size() - 2), "_1");
}

// A round trip: copy, damage the original, put the copy back. Afterwards the data and the version
// must be those of the copy, while the company name must be the one the database had just before
// the restore.
TEST(BackupCopy, CopiesAndPutsTheCopyBackInThePlaceOfADamagedDatabase)
{
    auto server = serverConnection();
    const std::string name = uniqueName("Firma");
    const std::string copy = name + "-kopia";
    DropAtEnd drop({name, copy});
    dbsrv::createDatabase(*server, name);
    dbsrv::setDatabaseComment(*server, name, R"({"velqvpdm":"true","nazwa":"Firma A","dbver":"1.0"})");
    connectTo(name)->executeNoRecords("CREATE TABLE t (x integer); INSERT INTO t VALUES (1)");
    // The connection stands on the source, which the copying has to leave; the check of
    // defaultDatabase() below shows that it came back.
    dbsrv::useDatabase(*server, name);

    RecordingEvents events;
    CDbValidator validator(events);
    validator.takeConnection(server);
    validator.CopyDatabase(name, copy, "Firma A (kopia z wersji 1.0)");
    EXPECT_EQ(events.percents, (std::vector<long>{20, 40, 60, 80, 100}));
    EXPECT_EQ(server->defaultDatabase(), name);
    const auto copied = readProperties(*server, copy);
    EXPECT_EQ(copied->text("nazwa"), "Firma A (kopia z wersji 1.0)") << "a copy from the moment it exists";
    EXPECT_EQ(copied->text("dbver"), "1.0");
    EXPECT_EQ(copied->text("velqvpdm"), "true");

    // The upgrade damages the database and changes its name; the copy comes back with the name kept.
    server->executeNoRecords("DROP TABLE t");
    // Both properties change so that the two sources can be told apart after the restore: `dbver`
    // must return to the copy's 1.0, whereas `nazwa` must stay as set here.
    changeProperties(*server, name, [](DatabaseProperties& p) {
        p.set("dbver", "1.1");
        p.set("nazwa", "Firma A po zmianie");
    });
    // Without this the percentages of CopyDatabase would still stand in front of those of the
    // restore.
    events.percents.clear();
    validator.RestoreFromCopy(copy, name);
    EXPECT_EQ(events.percents, (std::vector<long>{20, 40, 60, 80, 100})) << "the copy back's steps";
    EXPECT_EQ(server->defaultDatabase(), name);
    // The table was dropped after the copy was made, so its single row can only have come from the
    // copy.
    EXPECT_EQ(scalar(*server, "SELECT count(*) FROM t"), "1");
    const auto restored = readProperties(*server, name);
    EXPECT_EQ(restored->text("dbver"), "1.0");
    EXPECT_EQ(restored->text("nazwa"), "Firma A po zmianie") << "the database keeps the name it had";
    EXPECT_FALSE(dbsrv::databaseExists(*server, copy));
    // Searches for a part of the name, so a set-aside database with a number or other ending after
    // `-uszkodzona` would be found too.
    for (const auto& entry : dbsrv::listDatabases(*server))
        EXPECT_EQ(entry.name.find(name + "-uszkodzona"), std::string::npos) << "the damaged one is gone";
}

// The two calls of KillSessions differ in where the connection starts. From `name` it ends on the
// server's own database; the second call starts there and therefore ends on `other`.
TEST(BackupCopy, SessionsAreEndedFromTheServersOwnDatabaseAndADropKeepsTheTimeLimit)
{
    auto server = serverConnection();
    const std::string name = uniqueName("Firma");
    const std::string other = name + "-inna";
    DropAtEnd drop({name, other});
    dbsrv::createDatabase(*server, name);
    dbsrv::createDatabase(*server, other);
    RecordingEvents events;
    CDbValidator validator(events);
    validator.takeConnection(server);

    // A second connection to the same database plays the other user whose session has to be ended.
    auto someone = connectTo(name);
    dbsrv::useDatabase(*server, name);
    validator.KillSessions(other, name);
    EXPECT_EQ(server->defaultDatabase(), "postgres") << "from the company database";
    EXPECT_THROW(someone->executeNoRecords("SELECT 1"), std::exception) << "the other session is ended";
    validator.KillSessions(other, name);
    EXPECT_EQ(server->defaultDatabase(), other) << "from the server's own";

    // An unusual limit, so that a restored value cannot be mistaken for a default. It is checked
    // after a failed drop and again after a successful one.
    server->setCommandTimeout(17);
    EXPECT_THROW(validator.DropDatabase(name + "-ktorej-nie-ma"), std::exception);
    EXPECT_EQ(server->commandTimeout(), 17);
    // The connection still stands on `other` after the second KillSessions, so the drop has to
    // move it away first.
    validator.DropDatabase(other);
    EXPECT_FALSE(dbsrv::databaseExists(*server, other));
    EXPECT_EQ(server->commandTimeout(), 17);
}

// Once the copy stands in the database's place the restore is done, even when the connection cannot
// go on into the restored database.
TEST(BackupCopy, ARestoreIsDoneOnceTheCopyStandsInThePlace)
{
    auto server = serverConnection();
    const std::string name = uniqueName("Firma");
    const std::string copy = name + "-kopia";
    DropAtEnd drop({name, copy});
    dbsrv::createDatabase(*server, name);
    dbsrv::setDatabaseComment(*server, name, R"({"velqvpdm":"true","nazwa":"Firma A","dbver":"1.1"})");
    dbsrv::createDatabase(*server, copy);
    dbsrv::setDatabaseComment(*server, copy, R"json({"velqvpdm":"true","nazwa":"Firma A (kopia)","dbver":"1.0"})json");
    // An offline copy can be renamed into place but not entered, which brings about the case under
    // test.
    dbsrv::setOnline(*server, copy, false);
    dbsrv::useDatabase(*server, name);
    RecordingEvents events;
    CDbValidator validator(events);
    validator.takeConnection(server);

    EXPECT_NO_THROW(validator.RestoreFromCopy(copy, name));
    EXPECT_FALSE(dbsrv::databaseExists(*server, copy));
    const auto restored = readProperties(*server, name);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->text("dbver"), "1.0");
    EXPECT_EQ(restored->text("nazwa"), "Firma A");
    // The database standing here is the former copy that was taken offline above; it is brought
    // online again before `drop` cleans up.
    dbsrv::setOnline(*server, name, true);
}

// The copy refuses no database: one that is not the program's is copied with its own description.
TEST(BackupCopy, CopiesADatabaseThatIsNotTheProgramsAsItIs)
{
    auto server = serverConnection();
    const std::string name = uniqueName("Obca");
    const std::string copy = name + "-kopia";
    DropAtEnd drop({name, copy});
    dbsrv::createDatabase(*server, name);
    // This description is plain text and not JSON, so there is no company name to replace: the
    // requested "Kopia" must not appear, and the text must arrive unchanged.
    dbsrv::setDatabaseComment(*server, name, "obcy opis");
    RecordingEvents events;
    CDbValidator validator(events);
    validator.takeConnection(server);
    validator.CopyDatabase(name, copy, "Kopia");
    EXPECT_TRUE(dbsrv::databaseExists(*server, copy));
    EXPECT_EQ(dbsrv::databaseComment(*server, copy), "obcy opis");
}

// The source does not exist, so neither the copying nor the return to it can succeed. The error
// must still say that the database is missing or unavailable.
TEST(BackupCopy, ACopyThatCannotGoBackToItsSourceReportsTheWayBack)
{
    auto server = serverConnection();
    const std::string missing = uniqueName("Firma") + "-ktorej-nie-ma";
    RecordingEvents events;
    CDbValidator validator(events);
    validator.takeConnection(server);
    try {
        validator.CopyDatabase(missing, missing + "-kopia", "Firma (kopia)");
        ADD_FAILURE() << "no source, no copy";
    } catch (const std::exception& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("nie istnieje lub jest niedostępna")) << e.what();
    }
}

// The copy named here does not exist, so the restore cannot finish. The database must then be
// found under its own name, not under the one it is set aside with.
TEST(BackupCopy, AFailedRestoreLosesNeitherDatabase)
{
    auto server = serverConnection();
    const std::string name = uniqueName("Firma");
    DropAtEnd drop({name});
    dbsrv::createDatabase(*server, name);
    RecordingEvents events;
    CDbValidator validator(events);
    validator.takeConnection(server);
    EXPECT_THROW(validator.RestoreFromCopy(name + "-kopia-ktorej-nie-ma", name), std::exception);
    EXPECT_TRUE(dbsrv::databaseExists(*server, name)) << "the damaged database is back under its name";
}

} // namespace
} // namespace qx::dbman
