/*
 * Checks how the server manager finds company databases and presents them as a recordset.
 * Databases are made with different comments, and the list must hold those that are online and
 * whose comment is a JSON object with the wanted property set to the wanted value. The manager
 * keeps its last list and gives it out again until a refresh is asked for, so the order of the
 * calls matters. Progress and outcome are followed through the recorded messages.
 */
#include "dbman/objects/srvmanager.h"
#include "fixture.h"
#include "platform/ado/recordset.h"
#include "platform/base/error.h"
#include "platform/dbsrv/catalog.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace qx::dbman {
namespace {

using namespace testing;

// Reads one field down the whole list, with a null shown as "NULL" so that it can be told from an
// empty text.
std::vector<std::string> column(ado::Recordset& list, const char* field)
{
    std::vector<std::string> values;
    // Starts from the first row each time, so several columns can be read one after another from
    // the same list.
    for (list.moveFirst(); !list.eof(); list.moveNext())
        values.push_back(list.fields()[field].value().isNull() ? "NULL" : list.fields()[field].value().toText());
    return values;
}

TEST(ServerManager, ListsTheMarkedDatabasesOfTheServerByCompanyName)
{
    auto server = serverConnection();
    // A type of our own, so that the databases of other tests running at once stay out of the list.
    const std::string type = "velqvpdm" + std::to_string(::getpid());
    const std::string a2 = uniqueName("A2"), firmaB = uniqueName("b"), foreign = uniqueName("cudza"),
                      other = uniqueName("inna"), offline = uniqueName("wyłączona"), plain = uniqueName("zwykła");
    DropAtEnd drop({a2, firmaB, foreign, other, offline, plain});
    // One case a row: a marked database with no company name, one with a name, a text that merely
    // contains the JSON, a marker with another value, and a marked database that is later taken
    // offline.
    const std::pair<std::string, std::string> comments[] = {
        {a2, R"({"T":"true","dbver":"1.0"})"},
        {firmaB, R"({"T":"true","nazwa":"Firma B"})"},
        {foreign, "Baza księgowa: {\"T\":\"true\"}"},
        {other, R"({"T":"false","nazwa":"Inna"})"},
        {offline, R"({"T":"true","nazwa":"Wyłączona"})"},
    };
    for (const auto& [name, comment] : comments) {
        dbsrv::createDatabase(*server, name);
        std::string text = comment;
        // Swaps the three characters of the quoted "T" for the quoted type of this run. Each
        // comment above must contain it, or find would give no valid position.
        text.replace(text.find("\"T\""), 3, "\"" + type + "\"");
        dbsrv::setDatabaseComment(*server, name, text);
    }
    dbsrv::createDatabase(*server, plain);
    dbsrv::setOnline(*server, offline, false);

    RecordingEvents events;
    SrvManager manager(events);
    const auto list = manager.velDatabases(*server, type, "true", false, false);
    // A database without "nazwa" is listed under its own database name.
    EXPECT_EQ(column(*list, "FullName"), (std::vector<std::string>{a2, "Firma B"}));
    EXPECT_EQ(column(*list, "Name"), (std::vector<std::string>{a2, firmaB}));
    EXPECT_EQ(column(*list, "Id"), (std::vector<std::string>{"1", "2"})) << "numbered in the server's order";
    EXPECT_EQ(events.log, (std::vector<std::string>{"Trwa pobieranie listy podmiotów...", "Znaleziono podmiotów: 2"}));

    // The type, the value and the wish for more columns are all ignored while a list is kept; the
    // very same object comes back.
    EXPECT_EQ(manager.velDatabases(*server, "cokolwiek", "x", true, false), list) << "kept until a refresh";
    // The last argument forces a new list and the one before it asks for the extra columns. A
    // database whose comment has no dbver shows "n/a".
    const auto extended = manager.velDatabases(*server, type, "true", true, true);
    EXPECT_NE(extended, list);
    EXPECT_EQ(column(*extended, "DbVer"), (std::vector<std::string>{"1.0", "n/a"}));
    EXPECT_EQ(column(*extended, "Status"), (std::vector<std::string>{"ONLINE", "ONLINE"}));
    EXPECT_EQ(column(*extended, "ReadOnly"), (std::vector<std::string>{"NULL", "NULL"}));

    events.log.clear();
    const auto none = manager.velDatabases(*server, type + "-nic", "true", false, true);
    EXPECT_EQ(none->recordCount(), 0) << "no company database is an empty list, so the first can be made";
    EXPECT_EQ(events.log.back(), "Znaleziono podmiotów: 0");
}

TEST(ServerManager, AServerItCannotReadFailsWithNoCompanyFound)
{
    auto server = serverConnection();
    // Closing the connection makes the very first query fail, without needing a broken server.
    server->close();
    RecordingEvents events;
    SrvManager manager(events);
    try {
        manager.velDatabases(*server, "velqvpdm", "true", false, false);
        ADD_FAILURE() << "no list from a closed connection";
    } catch (const base::Error& e) {
        EXPECT_EQ(e.hr(), E_FAIL);
        EXPECT_STRNE(e.what(), "") << "with its cause";
    }
    // The opening message is still sent, and the closing one reports nothing found before the
    // error reaches the caller.
    EXPECT_EQ(events.log, (std::vector<std::string>{"Trwa pobieranie listy podmiotów...", "Nie znaleziono podmiotów"}));
}

TEST(ServerManager, KnowsTheLocalServer)
{
    const auto servers = SrvManager::servers();
    EXPECT_EQ(servers->recordCount(), 1);
    EXPECT_EQ(servers->fields()["Name"].value().toText(), "(local)");
}

} // namespace
} // namespace qx::dbman
