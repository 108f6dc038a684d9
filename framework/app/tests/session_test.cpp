/*
 * Checks how a login is passed on to another program and how refused rights are kept and shown.
 * BuildLoginCommandLine splits a session into arguments and a text for standard input, and
 * CRtCmdLineInfo puts the two together again on the other side. LoadRights turns a recordset into
 * the map that CheckRight and ShowRightDenied consult, the latter through a progress object that
 * here only records its tips. The search for an installed product is tested with a stand-alone
 * callback.
 */
#include "framework/app/cmdline.h"
#include "framework/app/info.h"
#include "framework/app/parts.h"
#include "framework/app/rights.h"
#include "framework/app/tests/test_support.h"
#include "platform/ado/com_objects.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <sstream>

namespace qx::app {
namespace {

// The database name has a space and quotation marks, which must reach the argument list unescaped.
// The user's password is empty on purpose, as an empty one still has to be passed on.
CRtInfo loggedIn(BOOL windowsAuth)
{
    CRtInfo session;
    session.m_strConfigLocation = "/home/biuro/quillon.xml";
    session.m_strServer = "serwer:5433";
    session.m_strDatabase = "Biuro \"Rachunkowe\"";
    session.m_strSqlLogin = "ksiegowa";
    session.m_strSqlPassword = "tajne";
    session.m_strUserName = "anna";
    session.m_strUserPassword = "";
    session.m_bWindowsAuth = windowsAuth;
    return session;
}

TEST(LoginCommandLine, FormsCarryNoPassword)
{
    using Arguments = std::vector<std::string>;
    struct Case {
        BOOL windowsAuth;
        BOOL withConfiguration;
        Arguments arguments;
        std::string input;
    };
    // The passwords go to standard input, one line each: hss for the SQL login, hsp for the user.
    // The hsp line is written even for an empty password. With Windows authentication the SQL
    // login is left out altogether, both /uts and the hss line. The configuration path, when
    // wanted, comes first.
    const Case cases[] = {
        {0, FALSE,
         {"/s", "/ta", "sql", "/srw", "serwer:5433", "/pdm", "Biuro \"Rachunkowe\"", "/uts", "ksiegowa", "/utp", "anna",
          "/hasla"},
         "hss tajne\nhsp \n"},
        {1, FALSE, {"/s", "/ta", "win", "/srw", "serwer:5433", "/pdm", "Biuro \"Rachunkowe\"", "/utp", "anna", "/hasla"},
         "hsp \n"},
        {1, TRUE,
         {"/home/biuro/quillon.xml", "/s", "/ta", "win", "/srw", "serwer:5433", "/pdm", "Biuro \"Rachunkowe\"", "/utp",
          "anna", "/hasla"},
         "hsp \n"},
    };
    for (const auto& c : cases) {
        const LoginCommandLine line = loggedIn(c.windowsAuth).BuildLoginCommandLine(c.withConfiguration);
        EXPECT_EQ(line.arguments, c.arguments);
        EXPECT_EQ(line.standardInput, c.input);
    }
}

// What one program writes, the program it starts reads back, passwords included.
TEST(LoginCommandLine, RoundTripsThroughTheCommandLine)
{
    // The start-up node is given no elements, so the values compared below have to come from the
    // arguments and the standard input.
    const auto config = testing::configurationFile(testing::startupConfiguration(""));
    CRtInfo original = loggedIn(0);
    original.m_strConfigLocation = config.path().string();
    const LoginCommandLine line = original.BuildLoginCommandLine(TRUE);
    CRtInfo started;
    CRtCmdLineInfo parsed(&started);
    // The order is that of a starting program: the arguments, then the passwords, which the
    // arguments do not contain, and only then the session.
    parsed.ParseCommandLine(line.arguments);
    std::istringstream input(line.standardInput);
    parsed.ReadSecrets(input);
    ASSERT_TRUE(parsed.ApplyToSession());
    EXPECT_EQ(parsed.m_strConfigPath, original.m_strConfigLocation) << "a restart reads the same configuration";
    EXPECT_EQ(started.m_strServer, original.m_strServer);
    EXPECT_EQ(started.m_strDatabase, original.m_strDatabase);
    EXPECT_EQ(started.m_strSqlLogin, original.m_strSqlLogin);
    EXPECT_EQ(started.m_strSqlPassword, original.m_strSqlPassword);
    EXPECT_EQ(started.m_strUserName, original.m_strUserName);
    EXPECT_EQ(started.m_strUserPassword, "");
    EXPECT_EQ(started.m_bWindowsAuth, 0);
    EXPECT_EQ(started.m_bDirectLogin, 1);
}

// Builds the recordset a login would deliver, without a database. The fields have to be appended
// before open, and each row is completed by update.
std::shared_ptr<qx::ado::Recordset> rightsRows(const std::vector<std::pair<int, std::string>>& rows)
{
    auto rights = qx::ado::Recordset::create();
    rights->fields().append("qupr_Id", qx::ado::adInteger);
    rights->fields().append("qupr_Nazwa", qx::ado::adVarChar, 255);
    rights->open();
    for (const auto& [id, name] : rows) {
        rights->addNew();
        rights->fields()[0].setValue(std::int32_t{id});
        rights->fields()[1].setValue(name);
        rights->update();
    }
    return rights;
}

TEST(Rights, UnavailableRightsComeFromTheLogin)
{
    CRtInfo session;
    session.m_strUserName = "anna";
    qx::com::Bstr message("nietknięte");
    // The text in message must survive a positive answer; it is written only on a refusal.
    EXPECT_EQ(CheckRight(session, 7, &message), S_OK) << "before the login every right is available";
    EXPECT_EQ(message.str(), "nietknięte");

    // The rows list the rights the user lacks, so 8, which is absent, is available. Id 9 comes
    // twice and its last name, "Zestawienia", is the one shown.
    const auto rows = rightsRows({{7, "Usuwanie klientów"}, {9, "stara nazwa"}, {9, "Zestawienia"}});
    ASSERT_EQ(session.LoadRights(qx::ado::wrapRecordset(rows).get()), S_OK);
    EXPECT_EQ(CheckRight(session, 8, &message), S_OK);
    EXPECT_EQ(CheckRight(session, 7, nullptr), E_ACCESSDENIED);
    EXPECT_EQ(CheckRight(session, 9, &message), E_ACCESSDENIED);
    EXPECT_EQ(message.str(), "Uprawnienie Zestawienia\nnie jest dostępne dla użytkownika \"anna\".\n\n"
                             "Skontaktuj się z administratorem programu, by je uzyskać.");

    ASSERT_EQ(session.LoadRights(qx::ado::wrapRecordset(rightsRows({})).get()), S_OK);
    EXPECT_EQ(CheckRight(session, 7, nullptr), S_OK) << "a new load replaces the map";
}

TEST(Rights, RefusalIsShownAsATipTitledRights)
{
    CRtInfo session;
    session.m_strUserName = "anna";
    session.LoadRights(qx::ado::wrapRecordset(rightsRows({{7, "Usuwanie"}})).get());
    testing::RecordingProgress progress;
    progress.tipAnswer = E_FAIL;
    EXPECT_EQ(ShowRightDenied(session, &progress, 7, nullptr), S_OK) << "whatever the tip answers";
    EXPECT_EQ(ShowRightDenied(session, &progress, 8, nullptr), S_OK);
    EXPECT_EQ(ShowRightDenied(session, nullptr, 7, nullptr), S_OK);
    // Three calls but two tips: without a progress object nothing can be shown, and the call still
    // succeeds.
    ASSERT_EQ(progress.tips.size(), 2u);
    EXPECT_EQ(progress.tips[0].first, "Uprawnienia");
    EXPECT_NE(progress.tips[0].second.find("Usuwanie"), std::string::npos);
    EXPECT_EQ(progress.tips[1].second, "") << "an available right shows an empty tip";
}

// The refusal stands beside what was refused: the control the user acted in when the window
// holds it (a list's current row), not the far corner of a window as large as the main one.
TEST(Rights, RefusalPointsAtTheControlActedIn)
{
    // Stands before the widgets because Qt needs an application object before the first QWidget is
    // made; being declared first, it is also destroyed last.
    testing::TestHost host;
    CRtInfo session;
    session.m_strUserName = "anna";
    session.LoadRights(qx::ado::wrapRecordset(rightsRows({{1401, "Deklaracje skarbowe"}})).get());
    QWidget mainWindow;
    mainWindow.resize(800, 600);
    auto* clients = new QTableWidget(40, 3, &mainWindow);
    clients->setGeometry(200, 150, 560, 400);
    auto* year = new QLineEdit(&mainWindow);
    year->setGeometry(200, 20, 80, 20);
    QWidget elsewhere;
    elsewhere.resize(100, 40);
    auto* outside = new QLineEdit(&elsewhere);
    mainWindow.show();
    elsewhere.show();
    // Focus counts only in the active window, so the test activates it instead of relying on the
    // desktop.
    QApplication::setActiveWindow(&mainWindow);
    testing::RecordingProgress progress;

    clients->setCurrentCell(6, 1);
    clients->setFocus();
    ASSERT_EQ(ShowRightDenied(session, &progress, 1401, &mainWindow), S_OK);
    ASSERT_EQ(progress.anchors.size(), 1u);
    ASSERT_TRUE(progress.anchors[0].point.has_value()) << "a list points at its current row";
    // visualRect answers in the coordinates of the viewport, not of the table with its headers, so
    // the viewport does the mapping to the screen.
    const QRect row = clients->visualRect(clients->currentIndex());
    EXPECT_TRUE(QRect(clients->viewport()->mapToGlobal(row.topLeft()), row.size()).contains(*progress.anchors[0].point));

    year->setFocus();
    ShowRightDenied(session, &progress, 1401, &mainWindow);
    EXPECT_EQ(progress.anchors.back().window, year) << "any other control is pointed at itself";

    QApplication::setActiveWindow(&elsewhere);
    outside->setFocus();
    ShowRightDenied(session, &progress, 1401, &mainWindow);
    // A focused control is used only if the given window contains it; otherwise the tip would
    // stand beside something unrelated to the refusal.
    EXPECT_EQ(progress.anchors.back().window, &mainWindow) << "focus in another window: the window given";
    EXPECT_EQ(progress.tips.back().first, "Uprawnienia");
}

// A load that cannot be read must not leave the user with rights he lacks unnoticed.
TEST(Rights, ALoadThatFailsIsReported)
{
    CRtInfo session;
    EXPECT_EQ(session.LoadRights(nullptr), E_POINTER);
    // The rows have one column, so the name of the right cannot be read.
    auto broken = qx::ado::Recordset::create();
    broken->fields().append("only", qx::ado::adInteger);
    broken->open();
    broken->addNew();
    broken->fields()[0].setValue(std::int32_t{1});
    broken->update();
    EXPECT_TRUE(FAILED(session.LoadRights(qx::ado::wrapRecordset(broken).get())));
}

TEST(Rights, FindInstalledProductTakesTheFirstInstalled)
{
    // The list ends at the null pointer; there is no separate count.
    const char* codes[] = {"{A}", "{B}", "{C}", nullptr};
    std::vector<std::string> asked;
    const auto state = [&](const std::string& code) {
        asked.push_back(code);
        // Only kInstallStateDefault counts as installed. {C} would qualify as well, but the search
        // stops at {B}, as the list of asked codes proves.
        return code == "{B}" || code == "{C}" ? kInstallStateDefault : 2;
    };
    EXPECT_STREQ(FindInstalledProduct(codes, state), "{B}");
    EXPECT_EQ(asked, (std::vector<std::string>{"{A}", "{B}"}));
    // A null in the first place makes the list empty; the code behind it must not be looked at.
    const char* none[] = {nullptr, "{B}"};
    asked.clear();
    EXPECT_EQ(FindInstalledProduct(none, state), nullptr);
    EXPECT_TRUE(asked.empty());
}

} // namespace
} // namespace qx::app
