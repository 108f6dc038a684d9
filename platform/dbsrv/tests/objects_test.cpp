/*
 * Checks the listing of programmable objects against real ones made by SQL: their identities, what
 * they use, and the texts that drop them and create them again. The first test drops some objects
 * and rebuilds them from their listed definitions; the second runs the listed drop statements
 * until nothing is left. Each test has a TestDatabase of its own, so the exact counts hold.
 */
#include "platform/dbsrv/objects.h"

#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qx::dbsrv {
namespace {

// Throws when the object is missing, so a bare call is a check in itself. The reference leads into
// `objects`, which must outlive it.
const ProgrammableObject& find(const std::vector<ProgrammableObject>& objects, ObjectKind kind, const std::string& name)
{
    const auto it = std::find_if(objects.begin(), objects.end(),
                                 [&](const auto& o) { return o.id == ObjectName{kind, name}; });
    if (it == objects.end())
        throw std::runtime_error("no object " + name);
    return *it;
}

TEST(ProgrammableObjects, ListsWhatUsersAddWithWhatItNeedsAndHowToMakeItAgain)
{
    ado::testing::TestDatabase database;
    auto connection = database.connect();
    connection->executeNoRecords(R"(
        CREATE EXTENSION IF NOT EXISTS citext;
        CREATE TABLE "Faktura" (id integer PRIMARY KEY, kwota numeric, opis text);
        CREATE FUNCTION brutto(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS 'SELECT n * 1.23';
        CREATE VIEW "Faktury brutto" AS SELECT id, brutto(kwota) AS brutto FROM "Faktura";
        CREATE VIEW duze AS SELECT * FROM "Faktury brutto" WHERE brutto > 1000;
        CREATE FUNCTION opisz() RETURNS trigger LANGUAGE plpgsql AS $$
            BEGIN NEW.opis := coalesce(NEW.opis, 'bez opisu ''x'''); RETURN NEW; END $$;
        CREATE TRIGGER "opis faktury" BEFORE INSERT ON "Faktura" FOR EACH ROW EXECUTE FUNCTION opisz();
        CREATE PROCEDURE wyczysc() LANGUAGE sql AS 'DELETE FROM "Faktura"';
    )");

    const auto objects = programmableObjects(*connection);
    // Two functions, two views, a trigger and a procedure; the table is not counted.
    ASSERT_EQ(objects.size(), 6u) << "the extension's functions are not the users'";
    const auto& view = find(objects, ObjectKind::View, "\"Faktury brutto\"");
    // Only direct needs on other programmable objects are listed: the table this view reads is
    // left out, and so is brutto() for duze, which reaches it through this view.
    EXPECT_EQ(view.uses, (std::vector<ObjectName>{{ObjectKind::Function, "brutto(numeric)"}}));
    EXPECT_EQ(find(objects, ObjectKind::View, "duze").uses,
              (std::vector<ObjectName>{{ObjectKind::View, "\"Faktury brutto\""}}));
    // PostgreSQL keeps trigger names unique only within a table, so the table is part of the
    // identity.
    const auto& trigger = find(objects, ObjectKind::Trigger, "\"opis faktury\" ON \"Faktura\"");
    EXPECT_EQ(trigger.uses, (std::vector<ObjectName>{{ObjectKind::Function, "opisz()"}}));
    find(objects, ObjectKind::Procedure, "wyczysc()");
    EXPECT_EQ(programmableObjectNames(*connection).size(), objects.size());

    // Dropped in the order of need and made again from their texts, they are what they were.
    for (const char* drop : {"DROP VIEW duze", "DROP VIEW \"Faktury brutto\"", "DROP TRIGGER \"opis faktury\" ON \"Faktura\""})
        connection->executeNoRecords(drop);
    // `view` and `trigger` still point into the list read before the drops. "Faktury brutto" comes
    // first because duze selects from it, and the trigger must exist before the INSERT it is to
    // act on.
    connection->executeNoRecords(view.definition);
    connection->executeNoRecords(find(objects, ObjectKind::View, "duze").definition);
    connection->executeNoRecords(trigger.definition);
    // 1000 * 1.23 = 1230 is above 1000, so duze counts one row; opis is left null, so the trigger
    // fills it in. The result is right only if both views and the trigger work again.
    connection->executeNoRecords("INSERT INTO \"Faktura\" (id, kwota) VALUES (1, 1000)");
    EXPECT_EQ(connection->execute("SELECT opis || ' ' || (SELECT count(*) FROM duze) FROM \"Faktura\"")
                  ->fields()[0].value().toText(),
              "bez opisu 'x' 1");
    const auto again = programmableObjects(*connection);
    EXPECT_EQ(find(again, ObjectKind::View, "duze").definition, find(objects, ObjectKind::View, "duze").definition);
}

TEST(ProgrammableObjects, DropStatementsRemoveEachKind)
{
    ado::testing::TestDatabase database;
    auto connection = database.connect();
    connection->executeNoRecords(R"(
        CREATE TABLE t (a integer);
        CREATE FUNCTION "f'x"() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RETURN NEW; END';
        CREATE TRIGGER tr AFTER INSERT ON t FOR EACH ROW EXECUTE FUNCTION "f'x"();
        CREATE VIEW v AS SELECT a FROM t;
        CREATE PROCEDURE p() LANGUAGE sql AS 'SELECT 1';
    )");
    // PostgreSQL refuses a plain DROP FUNCTION while a trigger uses the function. Sorting by kind
    // is enough here because no object needs another of its own kind.
    auto objects = programmableObjects(*connection);
    // A trigger before its function: the order of kinds puts functions first, so go by need here.
    std::sort(objects.begin(), objects.end(), [](const auto& a, const auto& b) { return a.id.kind > b.id.kind; });
    for (const auto& object : objects)
        connection->executeNoRecords(object.dropStatement);
    // The table t remains, but it is not a programmable object.
    EXPECT_TRUE(programmableObjectNames(*connection).empty());
}

} // namespace
} // namespace qx::dbsrv
