/*
 * Checks the schema runner from the cutting of script text up to whole upgrades. The cutting of
 * batches is tested on plain strings, while the other tests run SQL on a PostgreSQL server. Most
 * outcomes are read back through the same connection with count queries, which would throw if the
 * table they name did not exist. A test's steps build on one another: a later call to applyScripts
 * or runScript meets the tables and records that earlier calls left.
 */
#include "sql/schema.h"

#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qx::sql {
namespace {

TEST(OfficeSchema, ScriptsRunInOrderAndOnce)
{
    const auto scripts = officeScripts();
    // Stops the test here on a short list, since front() on an empty vector is undefined.
    ASSERT_GE(scripts.size(), 6u);
    EXPECT_EQ(scripts.front().name, "001_typy.sql");
    EXPECT_TRUE(std::is_sorted(scripts.begin(), scripts.end(),
                               [](const auto& a, const auto& b) { return a.name < b.name; }));

    qx::ado::testing::TestDatabase database;
    auto connection = database.connect();
    applyScripts(*connection, scripts);
    applyScripts(*connection, scripts);
    // One row per script after two calls shows that the second call recorded nothing again.
    EXPECT_EQ(connection->execute("SELECT count(*) FROM pd_SkryptSchematu")->fields()[0].value().toText(),
              std::to_string(scripts.size()));
    EXPECT_EQ(connection->execute("SELECT quz_Identyfikator FROM qpd_Uzytkownik WHERE quz_Id = 1")
                  ->fields()[0].value().toText(),
              "szef");

    // A script added later runs on a database made before it.
    applyScripts(*connection, {{"999_pozniej.sql", "CREATE TABLE qt_Pozniej (a integer)"}});
    // A count of 0 proves the table is there; without it the query would throw. The list passed
    // held the new script alone, so scripts already run need not be passed again.
    EXPECT_EQ(connection->execute("SELECT count(*) FROM qt_Pozniej")->fields()[0].value().toText(), "0");
}

TEST(OfficeSchema, AFailingScriptLeavesNoTrace)
{
    qx::ado::testing::TestDatabase database;
    auto connection = database.connect();
    EXPECT_THROW(applyScripts(*connection, {{"001_zly.sql", "CREATE TABLE qt_A (a integer); SELECT * FROM brak"}}),
                 qx::ado::DbException);
    // The CREATE TABLE itself succeeds, and the SELECT from a missing table then fails, so the
    // table must go with the rollback. The name is in lower case because PostgreSQL folds unquoted
    // identifiers.
    EXPECT_EQ(connection->execute("SELECT count(*) FROM pg_class WHERE relname = 'qt_a'")->fields()[0].value().toText(),
              "0");
    // The record table outlives the rollback, so it has to be made outside the failing script's
    // transaction.
    EXPECT_EQ(connection->execute("SELECT count(*) FROM pd_SkryptSchematu")->fields()[0].value().toText(), "0");
}

TEST(OfficeSchema, CreatesAMissingDatabaseOnce)
{
    qx::ado::testing::useTestCluster();
    // Spaces and double quotes in the name make it valid only as a quoted identifier with its
    // inner quotes doubled, as in the DROP below. The process id keeps test processes running at
    // once apart.
    const std::string name = "Biuro \"Testowe\" " + std::to_string(::getpid());
    const std::string server = "Data Source=(local);Initial Catalog=master;Trusted_Connection=Yes;";
    EXPECT_TRUE(createDatabaseIfMissing(server, name));
    EXPECT_FALSE(createDatabaseIfMissing(server, name));
    auto maintenance = qx::ado::Connection::create();
    maintenance->open(server);
    // PostgreSQL refuses to drop a database that has sessions open, so this also needs
    // createDatabaseIfMissing to have left none there.
    maintenance->executeNoRecords("DROP DATABASE \"Biuro \"\"Testowe\"\" " + std::to_string(::getpid()) + "\"");
}

TEST(ScriptBatches, GoLinesCutTheScript)
{
    struct Case {
        const char* script;
        std::vector<std::pair<std::string, int>> batches; // text, first line
    };
    const Case cases[] = {
        {"SELECT 1;\nSELECT 2;\n", {{"SELECT 1;\nSELECT 2;\n", 1}}},
        {"SELECT 1\nGO\r\nSELECT 2\r\ngo\n", {{"SELECT 1\n", 1}, {"SELECT 2\r\n", 3}}},
        {"SELECT 1\n  go\ngo  \n", {{"SELECT 1\n  go\ngo  \n", 1}}}, // a "go" with spaces is no "go" line
        {"SELECT 1\nGo\n\n\ngo\nSELECT 2", {{"SELECT 1\n", 1}, {"SELECT 2", 6}}},
        {"go\ngoto: SELECT 1\nGO -- koniec\n", {{"goto: SELECT 1\nGO -- koniec\n", 2}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, int>> batches;
        for (const auto& batch : scriptBatches(c.script))
            batches.emplace_back(batch.text, batch.firstLine);
        EXPECT_EQ(batches, c.batches) << c.script;
    }
}

struct Percentages : ScriptProgress {
    void scriptProgress(long percent) override { seen.push_back(percent); }
    std::vector<long> seen;
};

TEST(ScriptRunner, RunsBatchesWithProgressAndNamesTheLineOfAFailure)
{
    qx::ado::testing::TestDatabase database;
    auto connection = database.connect();
    Percentages progress;
    runScript(*connection, {"dobry.sql", "CREATE TABLE a (x integer);\ngo\nINSERT INTO a VALUES (1);\ngo\n"}, &progress);
    // The first batch with its "go" line ends at byte 31 of 60, and 31 * 100 / 60 is 51 when cut
    // to a whole number.
    EXPECT_EQ(progress.seen, (std::vector<long>{51, 100})) << "by the bytes of the script run";

    const SchemaScript bad{"003_zly.sql", "CREATE TABLE b (x integer);\ngo\n-- komentarz\nINSERT INTO b VALUES (1);\n"
                                          "SELEC zła składnia;\ngo\nINSERT INTO a VALUES (2);\n"};
    try {
        runScript(*connection, bad);
        FAIL() << "the syntax error passed";
    } catch (const qx::ado::DbException& e) {
        EXPECT_EQ(e.error().errorClass, qx::ado::ErrorClass::Syntax);
        EXPECT_THAT(e.what(), ::testing::StartsWith("Skrypt „003_zly.sql”, wiersz 5: "));
    }
    EXPECT_EQ(connection->execute("SELECT count(*) FROM a")->fields()[0].value().toText(), "1")
        << "the batches after the failing one did not run";
}

TEST(OfficeSchema, RecordsTheObjectsScriptsMakeApartFromTheUsers)
{
    qx::ado::testing::TestDatabase database;
    auto connection = database.connect();
    applyScripts(*connection, {{"001_a.sql", "CREATE TABLE t (a integer); CREATE VIEW v AS SELECT a FROM t;"}});
    // Made between two script runs, so recording the second script's objects must not sweep this
    // view in.
    connection->executeNoRecords("CREATE VIEW moj AS SELECT a FROM t");
    applyScripts(*connection, {{"002_b.sql", "CREATE FUNCTION f() RETURNS integer LANGUAGE sql AS 'SELECT 1';"}});
    // Table t is missing from the set because tables are not programmable objects; a function's
    // name carries its argument list.
    EXPECT_EQ(scriptObjects(*connection), (std::set<qx::dbsrv::ObjectName>{{qx::dbsrv::ObjectKind::View, "v"},
                                                                         {qx::dbsrv::ObjectKind::Function, "f()"}}));
    EXPECT_EQ(scriptsRun(*connection), (std::set<std::string>{"001_a.sql", "002_b.sql"}));
}

TEST(OfficeSchema, ADatabaseFromBeforeTheObjectRecordCountsItsObjectsAsTheScripts)
{
    qx::ado::testing::TestDatabase database;
    auto connection = database.connect();
    // Builds the script record by hand and leaves out pd_ObiektSchematu, the state of an older
    // database.
    connection->executeNoRecords("CREATE TABLE pd_SkryptSchematu (sks_Nazwa varchar(100) PRIMARY KEY, "
                                 "sks_Data timestamp NOT NULL DEFAULT now()); "
                                 "INSERT INTO pd_SkryptSchematu VALUES ('001_a.sql'); "
                                 "CREATE VIEW v AS SELECT 1 AS a");
    // This call comes first because it makes the missing object record, which then takes in view
    // v.
    EXPECT_EQ(scriptsRun(*connection), std::set<std::string>{"001_a.sql"});
    EXPECT_EQ(scriptObjects(*connection), (std::set<qx::dbsrv::ObjectName>{{qx::dbsrv::ObjectKind::View, "v"}}));
}

} // namespace
} // namespace qx::sql
