/*
 * Checks the direct login against a test database: identifyUser takes the user named in the
 * session, writes the user and database back to that session, and throws for a user it refuses.
 * Each test builds the database and its connection first, then a Host whose session it sets before
 * the call.
 */
#include "frame/app/directlogin.h"

#include "framework/app/datafactory.h"
#include "framework/app/info.h"
#include "framework/app/winapp.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/error.h"
#include "sql/schema.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

struct Host {
    Host()
    {
        app.m_pInfo = std::make_unique<qx::app::CRtInfo>();
        app.m_pDataFactory = std::make_unique<qx::app::CRtDataFactory>();
        app.m_pDataFactory->SetHostInstance(app.Instance());
    }
    int argc = 1;
    char name[8] = "quillon";
    char* argv[2] = {name, nullptr};
    // Declared last because it is built from argc and argv; the constructor's body then fills the
    // finished object. The eight characters of name hold seven letters and the closing zero.
    qx::app::CRtWinApp app{argc, argv};
};

std::shared_ptr<qx::ado::Connection> officeConnection(const qx::ado::testing::TestDatabase& database)
{
    auto connection = qx::ado::Connection::create();
    // The option is appended without a separator, so the database's connection string has to end
    // with one.
    connection->open(database.connectionString() + "Application Name=Velmora QX;");
    qx::sql::applyScripts(*connection, qx::sql::officeScripts());
    return connection;
}

TEST(DirectLogin, TheHeadUserLogsInWhenTheSessionNamesNone)
{
    qx::ado::testing::TestDatabase database;
    const auto connection = officeConnection(database);
    // Two rights exist but user 1 gets only number 4, so CheckRight must deny 3 and grant 4.
    database.exec("INSERT INTO qpd_Uprawnienie VALUES (3, 'Klienci', 'Usuwanie klientów'), (4, 'Klienci', 'Dodawanie');"
                  "INSERT INTO qpd_UzytkUpraw VALUES (1, 1, 4)");
    Host host;
    host.app.m_pInfo->m_strUserName = "";
    identifyUser(host.app.Instance(), connection);
    EXPECT_EQ(host.app.m_pInfo->m_nUserId, 1);
    EXPECT_EQ(host.app.m_pInfo->m_strUserName, "szef");
    EXPECT_EQ(host.app.m_pInfo->m_strDatabase, database.name());
    qx::com::Bstr message;
    EXPECT_EQ(host.app.Instance()->CheckRight(3, &message), E_ACCESSDENIED);
    EXPECT_EQ(host.app.Instance()->CheckRight(4, &message), S_OK);
    // The start-up file leaves the local server unnamed; the title still names it.
    ASSERT_EQ(host.app.m_pDataFactory->SetConnection(qx::ado::wrapConnection(connection).get()), S_OK);
    host.app.m_pInfo->m_strServer = "";
    EXPECT_EQ(host.app.GetConnectionCaption(), database.name() + " na serwerze (local)");
}

TEST(DirectLogin, RefusesUnknownUsersAndUsersWithAPassword)
{
    qx::ado::testing::TestDatabase database;
    const auto connection = officeConnection(database);
    database.exec("INSERT INTO qpd_Uzytkownik (quz_Id, quz_Nazwisko, quz_Identyfikator, quz_Haslo) "
                  "VALUES (2, 'Nowak', 'anna', 'x1y2')");
    // nikt has no row at all, while anna has one with a password; a fresh Host per name keeps the
    // first refusal out of the second.
    for (const char* user : {"nikt", "anna"}) {
        Host host;
        host.app.m_pInfo->m_strUserName = user;
        EXPECT_THROW(identifyUser(host.app.Instance(), connection), qx::base::Error) << user;
    }
}

} // namespace
} // namespace quillon
