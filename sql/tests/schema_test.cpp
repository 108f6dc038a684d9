#include "sql/schema.h"

#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"

#include <gtest/gtest.h>

namespace qx::sql {
namespace {

TEST(OfficeSchema, ScriptsRunInOrderAndOnce)
{
    const auto scripts = officeScripts();
    ASSERT_GE(scripts.size(), 6u);
    EXPECT_EQ(scripts.front().name, "001_typy.sql");
    EXPECT_TRUE(std::is_sorted(scripts.begin(), scripts.end(),
                               [](const auto& a, const auto& b) { return a.name < b.name; }));

    qx::ado::testing::TestDatabase database;
    auto connection = database.connect();
    applyScripts(*connection, scripts);
    applyScripts(*connection, scripts);
    EXPECT_EQ(connection->execute("SELECT count(*) FROM pd_SkryptSchematu")->fields()[0].value().toText(),
              std::to_string(scripts.size()));
    EXPECT_EQ(connection->execute("SELECT quz_Identyfikator FROM qpd_Uzytkownik WHERE quz_Id = 1")
                  ->fields()[0].value().toText(),
              "szef");

    // A script added later runs on a database made before it.
    applyScripts(*connection, {{"999_pozniej.sql", "CREATE TABLE qt_Pozniej (a integer)"}});
    EXPECT_EQ(connection->execute("SELECT count(*) FROM qt_Pozniej")->fields()[0].value().toText(), "0");
}

TEST(OfficeSchema, AFailingScriptLeavesNoTrace)
{
    qx::ado::testing::TestDatabase database;
    auto connection = database.connect();
    EXPECT_THROW(applyScripts(*connection, {{"001_zly.sql", "CREATE TABLE qt_A (a integer); SELECT * FROM brak"}}),
                 qx::ado::DbException);
    EXPECT_EQ(connection->execute("SELECT count(*) FROM pg_class WHERE relname = 'qt_a'")->fields()[0].value().toText(),
              "0");
    EXPECT_EQ(connection->execute("SELECT count(*) FROM pd_SkryptSchematu")->fields()[0].value().toText(), "0");
}

TEST(OfficeSchema, CreatesAMissingDatabaseOnce)
{
    qx::ado::testing::useTestCluster();
    const std::string name = "Biuro \"Testowe\" " + std::to_string(::getpid());
    const std::string server = "Data Source=(local);Initial Catalog=master;Trusted_Connection=Yes;";
    EXPECT_TRUE(createDatabaseIfMissing(server, name));
    EXPECT_FALSE(createDatabaseIfMissing(server, name));
    auto maintenance = qx::ado::Connection::create();
    maintenance->open(server);
    maintenance->executeNoRecords("DROP DATABASE \"Biuro \"\"Testowe\"\" " + std::to_string(::getpid()) + "\"");
}

} // namespace
} // namespace qx::sql
