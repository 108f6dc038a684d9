#include "framework/app/info.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace qx::app {
namespace {

using testing::configurationFile;
using testing::startupConfiguration;

// A session with values that tell "left alone" apart from "emptied".
CRtInfo earlierSession()
{
    CRtInfo session;
    session.m_strServer = "wcześniej";
    session.m_strDatabase = "wcześniej";
    session.m_strSqlLogin = "login0";
    session.m_strSqlPassword = "pw0";
    session.m_strUserName = "user0";
    session.m_strUserPassword = "upw0";
    session.m_bWindowsAuth = 1;
    return session;
}

TEST(StartupSettings, MissingFileFallsBackToTheCompiledInDefault)
{
    CRtInfo session = earlierSession();
    EXPECT_TRUE(session.ReadStartupSettings("/nonexistent/quillon.xml"));
    EXPECT_TRUE(session.m_strConfigLocation.starts_with("res://"));
    EXPECT_TRUE(session.m_strConfigLocation.ends_with("/XML/DEF_CONFIG.XML"));
    EXPECT_EQ(session.m_strServer, "");
    EXPECT_EQ(session.m_bWindowsAuth, 0);
    EXPECT_EQ(session.m_strSqlLogin, "sa");
    EXPECT_EQ(session.m_strSqlPassword, "");
    EXPECT_EQ(session.m_strDatabase, "VelQuillonQX");
    EXPECT_EQ(session.m_strUserName, "");
    EXPECT_EQ(session.m_strUserPassword, "");
}

TEST(StartupSettings, ReadsEachElement)
{
    struct Case {
        const char* name;
        std::string children;
        std::string server, database, sqlLogin, sqlPassword, user, userPassword;
        BOOL windowsAuth;
    };
    const Case cases[] = {
        {"all", "<sql_server>SRV</sql_server><auth_mode>mixed</auth_mode><sql_login>sa</sql_login>"
                "<database>Biuro</database><login>anna\\tajne\\haslo</login>",
         "SRV", "Biuro", "sa", "", "anna", "tajne\\haslo", 0},
        {"windows in capitals", "<auth_mode>WINDOWS</auth_mode>", "", "", "login0", "pw0", "user0", "upw0", 1},
        {"missing optional elements keep values", "<sql_server>S</sql_server><database>D</database>", "S", "D",
         "login0", "pw0", "user0", "upw0", 1},
        {"empty sql_login empties both", "<sql_login></sql_login>", "", "", "", "", "user0", "upw0", 1},
        {"encrypted password without decoder stays as written",
         "<login encrypted=\"1\">jan\\Zaszyfrowane==</login>", "", "", "login0", "pw0", "jan", "Zaszyfrowane==", 1},
        {"windows-1250 text", "<login>\xAF\xF3\xB3\xE6</login>", "", "", "login0", "pw0", "Żółć", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = configurationFile(startupConfiguration(c.children));
        CRtInfo session = earlierSession();
        EXPECT_TRUE(session.ReadStartupSettings(file.path().string()));
        EXPECT_EQ(session.m_strConfigLocation, file.path().string());
        EXPECT_EQ(session.m_strServer, c.server);
        EXPECT_EQ(session.m_strDatabase, c.database);
        EXPECT_EQ(session.m_strSqlLogin, c.sqlLogin);
        EXPECT_EQ(session.m_strSqlPassword, c.sqlPassword);
        EXPECT_EQ(session.m_strUserName, c.user);
        EXPECT_EQ(session.m_strUserPassword, c.userPassword);
        EXPECT_EQ(session.m_bWindowsAuth, c.windowsAuth);
    }
}

TEST(StartupSettings, FailuresLeaveTheRestAlone)
{
    const auto noStartup = configurationFile("<?xml version=\"1.0\"?><cfg><home/></cfg>");
    CRtInfo session = earlierSession();
    std::string error;
    EXPECT_FALSE(session.ReadStartupSettings(noStartup.path().string(), &error));
    EXPECT_EQ(session.m_strServer, "wcześniej");
    EXPECT_EQ(error, "");

    const auto badAttribute = configurationFile(startupConfiguration(
        "<sql_server>S</sql_server><sql_login encrypted=\"tak\">x\\y</sql_login><database>D</database>"));
    session = earlierSession();
    EXPECT_FALSE(session.ReadStartupSettings(badAttribute.path().string(), &error));
    EXPECT_EQ(session.m_strServer, "S");        // read before the failure
    EXPECT_EQ(session.m_strSqlLogin, "login0"); // not reached
    EXPECT_EQ(session.m_strDatabase, "wcześniej");
    EXPECT_NE(error.find("encrypted"), std::string::npos);
}

} // namespace
} // namespace qx::app
