/*
 * Creates whole company databases with CDbCreator and looks at the result in three ways: the
 * recorded events, a separate connection into the new database, and CDbValidator reading the marks
 * the creator wrote. The work is expected in a fixed order: tables, starting rows, relations, and
 * the database's properties at the end. Small schemas made up here stand in for the program's own
 * where a step has to fail or the order has to show. A failure at any tested step must leave no
 * new database on the server.
 */
#include "dbman/core/properties.h"
#include "dbman/objects/creator.h"
#include "dbman/objects/validator.h"
#include "fixture.h"
#include "platform/ado/error.h"
#include "platform/base/error.h"
#include "platform/dbsrv/catalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qx::dbman {
namespace {

using namespace testing;

// Fills the request by position, so the order must match the fields of CreateRequest. Marker, name
// property and program version are the same for all tests; what varies is the database, the
// company and the structure version.
CreateRequest requestFor(const std::string& dbName, const std::string& company, const std::string& dbVersion = "1.0")
{
    return {dbName, company, "velqvpdm", "true", "nazwa", "1.0.0", dbVersion};
}

// The good case, from creation to a database that the validator accepts as up to date.
TEST(Creator, MakesAMarkedCompanyDatabaseThatValidates)
{
    auto server = serverConnection();
    // An unusual limit that must still be there after the creation, whatever limit the creator
    // works with meanwhile.
    server->setCommandTimeout(17);
    const std::string name = uniqueName("Biuro Nowak");
    DropAtEnd drop({name});
    RecordingEvents events;
    CDbCreator creator(events);
    creator.takeConnection(server);
    // The apostrophe in the company name would break SQL that quoted it carelessly. It has to come
    // back intact from validate below.
    creator.create(requestFor(name, "Biuro Nowak i O'Brien"));

    EXPECT_EQ(server->defaultDatabase(), "postgres") << "back on the server alone";
    EXPECT_EQ(server->commandTimeout(), 17);
    EXPECT_EQ(dbsrv::databaseDetails(*server, name).icuLocale, "pl-PL");
    EXPECT_EQ(events.log, (std::vector<std::string>{"Tworzenie podmiotu", "Tworzenie obiektów podmiotu...",
                                                    "Tworzenie obiektów zakończone", "Wpisywanie danych domyślnych...",
                                                    "Wpisywanie danych domyślnych zakończone", "Zakładanie relacji...",
                                                    "Zakładanie relacji zakończone",
                                                    "Ustawianie właściwości podmiotu...", "Podmiot został założony"}));
    // Three stages report a start and an end: the objects, the starting rows and the relations.
    // Setting the properties sends a message but is not counted as a stage.
    EXPECT_EQ(events.started, 3);
    EXPECT_EQ(events.completed, 3);
    EXPECT_EQ(events.percents.back(), 100);

    // A fresh connection, since the creator has left its own on the server's database; it also
    // shows that the work was committed.
    auto company = connectTo(name);
    EXPECT_EQ(scalar(*company, "SELECT count(*) FROM pd_Parametr WHERE pdp_Id = 1"), "1");
    // The creator records each script it has run. A script missing from this table would make the
    // new database look as if it needed an upgrade.
    EXPECT_EQ(scalar(*company, "SELECT count(*) FROM pd_SkryptSchematu"),
              std::to_string(officeSchema().scripts().size()));
    EXPECT_EQ(scalar(*company, "SELECT quz_Identyfikator FROM qpd_Uzytkownik WHERE quz_Id = 1"), "szef");

    CDbValidator validator(events);
    validator.takeConnection(server);
    EXPECT_TRUE(validator.isVelPdm(name, "velqvpdm"));
    // The marker's name is compared too: a database marked for one program is not taken for
    // another's.
    EXPECT_FALSE(validator.isVelPdm(name, "innyprogram"));
    EXPECT_EQ(validator.validate(name, "velqvpdm"), "Biuro Nowak i O'Brien");
    EXPECT_EQ(server->defaultDatabase(), name) << "validation leaves the connection on the company database";
    // Needs validate to have run first, as upgradeState looks at the connection's current
    // database. Equal versions give a comparison of 0.
    const auto state = validator.upgradeState("1.0");
    EXPECT_EQ(state.dbVersion, "1.0");
    EXPECT_EQ(state.comparison, 0);
    EXPECT_FALSE(state.scriptsMissing);
    EXPECT_FALSE(state.beta);
}

// The first script succeeds and the second fails in its second statement, so tables already exist
// at that moment and have to disappear together with the database.
TEST(Creator, AFailedCreationLeavesNothingBehind)
{
    auto server = serverConnection();
    const std::string name = uniqueName("Nieudany");
    DropAtEnd drop({name});
    // In the second script the misspelt statement stands after one good line and one empty line.
    // That is the third line of the script, and the error must name it so, not by the number of
    // the statement.
    const VersionedSchema broken({{"001_dobry.sql", "CREATE TABLE a (x integer);"},
                                  {"002_zly.sql", "CREATE TABLE b (x integer);\n\nCREATE TABEL c (x integer);"}},
                                 {{"1.0.0", "1.0", ""}});
    RecordingEvents events;
    // The last argument is the list of starting rows, empty here because the creation never gets
    // that far.
    CDbCreator creator(events, broken, {});
    creator.takeConnection(server);
    try {
        creator.create(requestFor(name, "Nieudany"));
        FAIL() << "the broken script passed";
    } catch (const ado::DbException& e) {
        EXPECT_THAT(e.what(), ::testing::StartsWith("Skrypt „002_zly.sql”, wiersz 3:"));
    }
    EXPECT_FALSE(dbsrv::databaseExists(*server, name));
    EXPECT_EQ(server->defaultDatabase(), "postgres");
}

// Cities are written before their countries: the relation between them can only hold once both
// are in.
const VersionedSchema kJoinedLater({{"001_tabele.sql", "CREATE TABLE kraj (id integer PRIMARY KEY, nazwa text);\n"
                                                       "CREATE TABLE miasto (id integer PRIMARY KEY, nazwa text);"},
                                    {"002_tabele_relacje.sql",
                                     "ALTER TABLE miasto ADD FOREIGN KEY (id) REFERENCES kraj (id);"}},
                                   {{"1.0.0", "1.0", ""}});

// The city's row is written before the country it refers to. With the foreign key already in place
// the first file would be refused, so success proves that the relations come after the rows.
TEST(Creator, JoinsTheTablesAfterTheirStartingRowsAreIn)
{
    auto server = serverConnection();
    const std::string name = uniqueName("Relacje");
    DropAtEnd drop({name});
    RecordingEvents events;
    CDbCreator creator(events, kJoinedLater,
                      {{"miasto.xml", rowset({{1, "Gdańsk"}})}, {"kraj.xml", rowset({{1, "Polska"}})}});
    creator.takeConnection(server);
    creator.create(requestFor(name, "Relacje"));

    EXPECT_EQ(events.log, (std::vector<std::string>{"Tworzenie podmiotu", "Tworzenie obiektów podmiotu...",
                                                    "Tworzenie obiektów zakończone", "Wpisywanie danych domyślnych...",
                                                    "Wpisywanie danych domyślnych zakończone", "Zakładanie relacji...",
                                                    "Zakładanie relacji zakończone",
                                                    "Ustawianie właściwości podmiotu...", "Podmiot został założony"}));
    // One script of tables gives 100, the two row files give 50 and 100, and the single script of
    // relations gives 100 again.
    EXPECT_EQ(events.percents, (std::vector<long>{100, 50, 100, 100})) << "schema, two files, relations";
    auto company = connectTo(name);
    // Counts foreign keys in PostgreSQL's catalogue: the relation has to exist, not just have been
    // reported.
    EXPECT_EQ(scalar(*company, "SELECT count(*) FROM pg_constraint WHERE contype = 'f'"), "1");
    // The script of relations runs later than the other one but must be recorded just the same.
    EXPECT_EQ(scalar(*company, "SELECT string_agg(sks_Nazwa, ',' ORDER BY sks_Nazwa) FROM pd_SkryptSchematu"),
              "001_tabele.sql,002_tabele_relacje.sql");
}

// The city has the id 2 and the one country has the id 1, so the rows go in without complaint and
// the foreign key then finds no partner.
TEST(Creator, RowsTheRelationsRefuseFailTheCreation)
{
    auto server = serverConnection();
    const std::string name = uniqueName("Relacje");
    DropAtEnd drop({name});
    RecordingEvents events;
    CDbCreator creator(events, kJoinedLater, {{"miasto.xml", rowset({{2, "Gdańsk"}})}, {"kraj.xml", rowset({{1, "Polska"}})}});
    creator.takeConnection(server);
    EXPECT_THROW(creator.create(requestFor(name, "Relacje")), ado::DbException);
    // The last message is the start of the relations without their end, which places the failure
    // in that stage and not in writing the rows.
    EXPECT_EQ(events.log.back(), "Zakładanie relacji...");
    EXPECT_FALSE(dbsrv::databaseExists(*server, name));
}

// Two refusals that come at different moments: a taken name is found out after the work is
// announced, a name too long before anything is announced.
TEST(Creator, NeverTouchesADatabaseThatIsThereOrANameTheServerCannotKeep)
{
    auto server = serverConnection();
    const std::string name = uniqueName("Istniejący");
    DropAtEnd drop({name});
    dbsrv::createDatabase(*server, name);
    // The description serves as a mark: if the creator had dropped or rewritten the existing
    // database, the text would be gone.
    dbsrv::setDatabaseComment(*server, name, "cudza baza");
    RecordingEvents events;
    CDbCreator creator(events);
    creator.takeConnection(server);
    EXPECT_THROW(creator.create(requestFor(name, "X")), ado::DbException);
    EXPECT_EQ(events.log, std::vector<std::string>{"Tworzenie podmiotu"});
    EXPECT_EQ(dbsrv::databaseComment(*server, name), "cudza baza");

    // Emptied so that the final check speaks for the second attempt alone.
    events.log.clear();
    try {
        // 70 bytes exceed the 63 that PostgreSQL keeps of a name. The server would cut it
        // silently, and the database would then stand under another name than the one asked for.
        creator.create(requestFor(std::string(70, 'x'), "X"));
        FAIL();
    } catch (const base::Error& e) {
        EXPECT_EQ(e.hr(), E_INVALIDARG);
    }
    EXPECT_TRUE(events.log.empty());
}

// A structure version the program does not know is stored as given, over the program's whole structure.
TEST(Creator, StoresAVersionItDoesNotKnowAsGiven)
{
    auto server = serverConnection();
    const std::string name = uniqueName("Nieznana");
    DropAtEnd drop({name});
    RecordingEvents events;
    CDbCreator creator(events);
    creator.takeConnection(server);
    // 9.9 is not among the versions of the program's schema; the creation must neither refuse it
    // nor replace it by the newest one it knows.
    creator.create(requestFor(name, "X", "9.9"));
    ASSERT_TRUE(dbsrv::databaseExists(*server, name));
    EXPECT_EQ(readProperties(*server, name)->text("dbver"), "9.9");
}

} // namespace
} // namespace qx::dbman
