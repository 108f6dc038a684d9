/*
 * Exercises the database tools as a client would, through their COM interface, on real databases.
 * One database goes through a whole life: found, described, shrunk, taken offline, attached again,
 * renamed and deleted, so each stage depends on the state the one before it left. Besides the
 * result codes, the tests watch which database the shared connection ends up in, since some calls
 * move it. The plain connection and the wrapped one are the same session, so a switch made through
 * one is seen by the other.
 */
#include "dbman/core/dbmanager.h"
#include "dbman/core/properties.h"
#include "dbman/core/results.h"
#include "fixture.h"
#include "interfaces/login.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_ptr.h"
#include "platform/com/error_info.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/sessions.h"

#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

namespace qx::dbman {
namespace {

using namespace testing;

TEST(DatabaseTools, TakeADatabaseOfflineAndBackRenameDescribeAndDeleteIt)
{
    auto server = serverConnection();
    const std::string name = uniqueName("Narzędzia");
    // Made of ASCII letters, digits and underscores only, so that the conversion Attach applies to
    // names leaves it unchanged.
    const std::string renamed = "Nowa_nazwa_" + std::to_string(::getpid());
    DropAtEnd drop({name, renamed});
    dbsrv::createDatabase(*server, name);
    dbsrv::setDatabaseComment(*server, name, R"({"velqvpdm":"true","nazwa":"Stara"})");
    // A second session on the database, kept open to make it count as in use until it is reset
    // below.
    auto someone = connectTo(name);
    dbsrv::useDatabase(*server, name);

    const auto tools = com::ComPtr<IDbTools2>::create("Korvid.CoQvDbTools.1");
    const auto connection = ado::wrapConnection(server);
    // Gives the result code first and then the rows as "name=value". Only the name and the status
    // are compared; the other values differ from run to run and from server to server, so they are
    // masked. A failed call gives the code alone.
    const auto described = [&] {
        com::ComPtr<IDispatch> info;
        const HRESULT hr = tools->GetInfo(connection.get(), name.c_str(), info.put());
        std::vector<std::string> lines{std::to_string(hr)};
        if (FAILED(hr))
            return lines;
        const auto rows = ado::recordsetOf(info.get());
        for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
            const auto param = rows->fields()["Param"].value().toText();
            lines.push_back(param + "=" +
                            (param == "Nazwa" || param == "Status" ? rows->fields()["Value"].value().toText() : "…"));
        }
        return lines;
    };
    // The existence test moves into the database it finds; the description ends on the server's own.
    VARIANT_BOOL exists = 0;
    // Starts from another database, so that the move made by DbExists can be seen.
    dbsrv::useDatabase(*server, "postgres");
    EXPECT_EQ(tools->DbExists(connection.get(), name.c_str(), &exists), S_OK);
    EXPECT_EQ(exists, 1);
    EXPECT_EQ(server->defaultDatabase(), name);
    EXPECT_EQ(tools->DbExists(connection.get(), nullptr, &exists), E_INVALIDARG);
    EXPECT_EQ(described(), (std::vector<std::string>{"0", "Nazwa=" + name, "Status=ONLINE", "Data utworzenia=…",
                                                     "Lokalizacja=…"}));
    EXPECT_EQ(server->defaultDatabase(), "postgres");
    dbsrv::useDatabase(*server, name);
    EXPECT_EQ(tools->Shrink(connection.get(), ""), E_FAIL);
    EXPECT_EQ(tools->Shrink(connection.get(), name.c_str()), S_OK);

    // A database in use, by the caller or by anyone else, is not taken offline.
    EXPECT_EQ(tools->Detach(connection.get(), name.c_str()), E_FAIL);
    // Takes the caller's own session off the database, so the refusal that follows can come from
    // the other session alone.
    dbsrv::useDatabase(*server, "postgres");
    EXPECT_EQ(tools->Detach(connection.get(), name.c_str()), E_FAIL);
    // A refused Detach must have changed nothing: the other session still works and new ones can
    // still connect.
    EXPECT_NO_THROW(someone->executeNoRecords("SELECT 1"));
    EXPECT_NO_THROW(connectTo(name)) << "still online";
    someone.reset();
    dbsrv::terminateSessions(*server, name); // waits until the sessions that closed are gone

    EXPECT_EQ(tools->Detach(connection.get(), name.c_str()), S_OK);
    EXPECT_THROW(connectTo(name), ado::DbException);
    // Offline, it still takes its name, but nothing can be read from inside it.
    EXPECT_EQ(tools->DbExists(connection.get(), name.c_str(), &exists), S_OK);
    EXPECT_EQ(exists, 1);
    // An offline database cannot be entered, so this time the connection stays where it was.
    EXPECT_EQ(server->defaultDatabase(), "postgres");
    EXPECT_NE(described().front(), "0");
    // Clears the error the failed GetInfo left behind, so that it does not linger into the calls
    // that follow.
    com::takeErrorInfo();
    EXPECT_EQ(server->defaultDatabase(), "postgres");

    EXPECT_EQ(tools->Attach(connection.get(), "", (name + ".mdf").c_str()), E_FAIL)
        << "a database is named, the data file does not name it";
    EXPECT_EQ(tools->Attach(connection.get(), name.c_str(), nullptr), kDatabaseToAttachMissing)
        << "the name is made as from a company name, and this one has a space";
    EXPECT_THROW(connectTo(name), ado::DbException);
    // Renamed directly on the server to a name that survives the conversion, so that Attach can
    // find the database and bring it online.
    dbsrv::renameDatabase(*server, name, renamed);
    EXPECT_EQ(tools->Attach(connection.get(), renamed.c_str(), ("/dane/" + renamed + ".mdf").c_str()), S_OK);
    EXPECT_NO_THROW(connectTo(renamed));

    // The apostrophe must come back unchanged, which it would not if the name were put into a
    // statement without quoting.
    EXPECT_EQ(tools->RenamePdm(connection.get(), renamed.c_str(), "Nowa'firma"), S_OK);
    EXPECT_EQ(readProperties(*server, renamed)->text("nazwa"), "Nowa'firma");
    EXPECT_EQ(tools->RenameDb(connection.get(), renamed.c_str(), (name + "-x").c_str()), S_OK);
    // RenameDb converts the new name too, so the database is looked for under the converted form,
    // where the hyphen has become an underscore.
    const std::string converted = MakeDbName(name + "-x");
    DropAtEnd dropConverted({converted});
    EXPECT_TRUE(dbsrv::databaseExists(*server, converted));
    // Whatever database the connection is in, the delete leaves it on the server's own.
    for (const std::string& in : {converted, name + "_inna"}) {
        if (in != converted) {
            dbsrv::createDatabase(*server, converted);
            dbsrv::createDatabase(*server, in);
        }
        DropAtEnd dropOther({in});
        dbsrv::useDatabase(*server, in);
        EXPECT_EQ(tools->Delete(connection.get(), converted.c_str()), S_OK);
        EXPECT_FALSE(dbsrv::databaseExists(*server, converted));
        EXPECT_EQ(server->defaultDatabase(), "postgres") << "from " << in;
    }
}

// The company name is changed only where there is one: a database without it keeps its comment as it was.
TEST(DatabaseTools, RenamePdmLeavesADatabaseWithoutACompanyNameAsItWas)
{
    auto server = serverConnection();
    const std::string name = uniqueName("Bez_nazwy");
    DropAtEnd drop({name});
    dbsrv::createDatabase(*server, name);
    const auto tools = com::ComPtr<IDbTools2>::create("Korvid.CoQvDbTools.1");
    const auto connection = ado::wrapConnection(server);
    // No comment at all, and a company database's comment without a name: both must be refused.
    for (const auto& comment : {std::optional<std::string>(), std::optional<std::string>(R"({"velqvpdm":"true"})")}) {
        dbsrv::setDatabaseComment(*server, name, comment);
        EXPECT_EQ(tools->RenamePdm(connection.get(), name.c_str(), "Firma"), E_FAIL) << comment.value_or("(none)");
        com::takeErrorInfo();
        // Compared as the whole optional text, so neither an added property nor a comment made
        // where there was none would slip through.
        EXPECT_EQ(dbsrv::databaseComment(*server, name), comment);
    }
}

} // namespace
} // namespace qx::dbman
