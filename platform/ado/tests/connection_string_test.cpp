/*
 * Exercises the parsing and formatting of connection strings and the rules that decide whether two
 * data sources mean the same server. Most cases are tables run in a loop, with the input streamed
 * into the message so that a failure names its row. The server-name test replaces the process's
 * current cluster for its duration; the others work on strings alone.
 */
#include "platform/ado/connection_string.h"
#include "platform/ado/error.h"
#include "platform/ado/local_server.h"
#include "platform/base/machine.h"

#include <gtest/gtest.h>

namespace qx::ado {
namespace {

TEST(ConnectionString, ReadsTheSystemsTwoForms)
{
    // The port stays part of dataSource; parsing does not split it off.
    const auto sql = ConnectionString::parse(
        "Provider=SQLOLEDB.1;Data Source=SERWER:5433;Initial Catalog=Biuro;User ID=sa;Password=tajne;");
    EXPECT_EQ(sql.provider, "SQLOLEDB.1");
    EXPECT_EQ(sql.dataSource, "SERWER:5433");
    EXPECT_EQ(sql.catalog, "Biuro");
    EXPECT_EQ(sql.userId, "sa");
    EXPECT_EQ(sql.password, "tajne");
    EXPECT_FALSE(sql.trusted);

    const auto trusted =
        ConnectionString::parse("Provider=SQLOLEDB.1;Data Source=(local);Trusted_Connection=Yes;Initial Catalog=x;");
    EXPECT_TRUE(trusted.trusted);
    EXPECT_EQ(trusted.dataSource, "(local)");
}

// The local server by any of its names; its socket folder is the same server, but reached with the
// log-in given, so a connection to it is no peer log-in to "(local)". A server of another name is
// not the local server, "localhost" (TCP, where the cluster never listens) included.
TEST(ConnectionString, LocalServerNames)
{
    // The current cluster is shared by the whole process, so it is put back at the end. A failed
    // EXPECT does not leave the test, so the restoring line is still reached.
    const ClusterLocation before = LocalServer::current();
    ClusterLocation cluster = before;
    cluster.socketDir = "/tmp/qx-gniazdo-testu";
    LocalServer::replaceCurrent(cluster);
    for (const std::string& local : {std::string(), std::string("."), std::string("(LOCAL)"), base::computerName()}) {
        ConnectionString cs;
        cs.dataSource = local;
        EXPECT_TRUE(cs.namesLocalServer()) << local;
        EXPECT_TRUE(isLocalServer(local)) << local;
    }
    // A doubled or trailing slash still names the same folder.
    for (const char* socket : {"/tmp/qx-gniazdo-testu", "/tmp//qx-gniazdo-testu/"}) {
        ConnectionString cs;
        cs.dataSource = socket;
        EXPECT_FALSE(cs.namesLocalServer()) << socket;
        EXPECT_TRUE(isLocalServer(socket)) << socket;
    }
    // The last entry differs from the socket folder only in case: paths are compared exactly,
    // whereas "(LOCAL)" above matches in capitals.
    for (const char* remote : {"serwer:5433", "127.0.0.1", "localhost", "/tmp/gniazdo", "/TMP/qx-gniazdo-testu"}) {
        ConnectionString cs;
        cs.dataSource = remote;
        EXPECT_FALSE(cs.namesLocalServer()) << remote;
        EXPECT_FALSE(isLocalServer(remote)) << remote;
    }

    // Host names ignore case but the port counts, so "serwer" and "serwer:5433" are different
    // servers.
    const struct {
        const char* one;
        const char* other;
        bool same;
    } pairs[] = {
        {"(local)", "/tmp/qx-gniazdo-testu", true}, {"", ".", true},
        {"SERWER:5433", "serwer:5433", true},       {"/tmp/gniazdo/", "/tmp/gniazdo", true},
        {"/tmp/Gniazdo", "/tmp/gniazdo", false},    {"(local)", "localhost", false},
        {"serwer", "serwer:5433", false},           {"(local)", "/tmp/gniazdo", false},
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(namesSameServer(p.one, p.other), p.same) << p.one << " / " << p.other;
        // Asked both ways round, since the answer must not depend on the order of the arguments.
        EXPECT_EQ(namesSameServer(p.other, p.one), p.same) << p.other << " / " << p.one;
    }
    LocalServer::replaceCurrent(before);
}

TEST(ConnectionString, KeysIgnoreCaseAndValuesMayBeQuoted)
{
    // Inside quotes a doubled quote stands for one and a semicolon does not end the value, so
    // 'it''s;secret' reads as it's;secret. Spaces around keys and unquoted values are dropped, and
    // the empty entry between two semicolons is skipped.
    const auto cs = ConnectionString::parse(
        " data source = host ; PWD='it''s;secret' ;user id=\"a b\";INTEGRATED SECURITY=SSPI;;Connect Timeout=7");
    EXPECT_EQ(cs.dataSource, "host");
    EXPECT_EQ(cs.password, "it's;secret");
    EXPECT_EQ(cs.userId, "a b");
    EXPECT_TRUE(cs.trusted);
    EXPECT_EQ(cs.connectTimeout, 7);
}

TEST(ConnectionString, RejectsWhatItCannotRead)
{
    const char* bad[] = {
        "Provider=SQLOLEDB.1;Colour=blue;",   // unknown key
        "Data Source=x;Password='open",       // unclosed quote
        "Data Source",                        // no '='
        "Trusted_Connection=maybe",           // not a truth value
        "Connect Timeout=soon",               // not seconds
        "Credential Handle=0123",             // a handle this process never made
    };
    for (const char* text : bad) {
        // Written out instead of EXPECT_THROW so that both the class and the HRESULT can be
        // checked; a text that parses is reported and the loop goes on.
        try {
            ConnectionString::parse(text);
            ADD_FAILURE() << text;
        } catch (const DbException& e) {
            EXPECT_EQ(e.errorClass(), ErrorClass::BadConnectionString) << text;
            EXPECT_EQ(e.hr(), hr::kInvalidConnection) << text;
        }
    }
}

TEST(ConnectionString, ShowsNoPasswordYetReopensTheSameLogIn)
{
    const auto cs = ConnectionString::parse("Data Source=h;Initial Catalog=db;User ID=sa;Password=Zażółć;");
    // The formatted text must not contain the password, yet parsing it in the same process has to
    // give it back. formatForDisplay() is checked only for hiding it.
    const std::string shown = cs.format();
    EXPECT_EQ(shown.find("Zażółć"), std::string::npos);
    EXPECT_EQ(cs.formatForDisplay().find("Zażółć"), std::string::npos);
    const auto again = ConnectionString::parse(shown);
    EXPECT_EQ(again.password, "Zażółć");
    EXPECT_EQ(again.userId, "sa");
    EXPECT_EQ(again.catalog, "db");
}

} // namespace
} // namespace qx::ado
