/*
 * Drives the command-line object from an argument list to the session settings. Parsing fills the
 * members of CRtCmdLineInfo; ApplyToSession then lays them over a start-up configuration and puts
 * the outcome in the CRtInfo whose address the object was given. The first tests look at the
 * parsed members alone, the later ones at the session and at the error and notice texts. Parsing
 * has to come before applying, and the session has to live as long as the object that points to
 * it.
 */
#include "framework/app/cmdline.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qx::app {
namespace {

// The order of the members counts: line takes the address of session, so session is built first
// and destroyed last.
struct Parsed {
    CRtInfo session;
    CRtCmdLineInfo line{&session};
};

std::unique_ptr<Parsed> parse(std::vector<std::string> arguments)
{
    // Built on the heap so that the pointer inside line stays right when the result is handed
    // back. Moving a Parsed itself would leave line pointing at the old session.
    auto parsed = std::make_unique<Parsed>();
    parsed->line.ParseCommandLine(arguments);
    return parsed;
}

// The table fills this by position. Eight neighbouring strings share one type, so a field moved
// here shifts the expected values without a compile error.
struct SwitchCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string config, server, database, sqlLogin, sqlPassword, user, userPassword, auth;
    BOOL direct, embedded, mcp, archiveOnExit;
};

class CommandLineTable : public ::testing::TestWithParam<SwitchCase> {};

// The comparisons are exact, so a value has to come through as typed: "/TA" is recognised in
// capitals, but its value stays "WIN".
TEST_P(CommandLineTable, CollectsTheSwitchesValues)
{
    const SwitchCase& c = GetParam();
    const auto parsed = parse(c.arguments);
    const CRtCmdLineInfo& line = parsed->line;
    EXPECT_EQ(line.m_strConfigPath, c.config);
    EXPECT_EQ(line.m_strServer, c.server);
    EXPECT_EQ(line.m_strDatabase, c.database);
    EXPECT_EQ(line.m_strSqlLogin, c.sqlLogin);
    EXPECT_EQ(line.m_strSqlPassword, c.sqlPassword);
    EXPECT_EQ(line.m_strUserName, c.user);
    EXPECT_EQ(line.m_strUserPassword, c.userPassword);
    EXPECT_EQ(line.m_strAuthType, c.auth);
    EXPECT_EQ(line.m_bDirectLogin, c.direct);
    EXPECT_EQ(line.m_bRunEmbedded, c.embedded);
    EXPECT_EQ(line.m_bMcpFlag, c.mcp);
    EXPECT_EQ(line.m_bArchiveOnExit, c.archiveOnExit);
}

// In {"/srw", "/s", "x"} the flag leaves /srw waiting, so "x" becomes the server. In {"/srw",
// "/pdm", "baza"} the second value switch takes over and the server stays empty. A value that no
// switch waits for names the configuration, and the last one wins: "a.xml", "b.xml" gives "b.xml".
// The final 1 in most rows is archiving on exit, which is on until /daoe turns it off.
INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineTable,
    ::testing::Values(
        SwitchCase{"sibling_sql_form",
                   {"/s", "/ta", "sql", "/srw", "SERWER", "/pdm", "Biuro Rachunkowe", "/uts", "sa", "/hss", "", "/utp",
                    "szef", "/hsp", ""},
                   "", "SERWER", "Biuro Rachunkowe", "sa", "", "szef", "", "sql", 1, 0, 0, 1},
        SwitchCase{"switch_names_ignore_case", {"/TA", "WIN", "-SRW", "x"}, "", "x", "", "", "", "", "", "WIN", 0, 0, 0, 1},
        SwitchCase{"path_after_switch_is_a_value_switch_after_switch_empties_it",
                   {"/kon", "/home/biuro/quillon.xml", "/srw", "/pdm", "baza"},
                   "/home/biuro/quillon.xml", "", "baza", "", "", "", "", "", 0, 0, 0, 1},
        SwitchCase{"value_after_a_flag_still_goes_to_the_pending_switch", {"/srw", "/s", "x"}, "", "x", "", "", "", "",
                   "", "", 1, 0, 0, 1},
        SwitchCase{"absolute_path_alone_names_the_configuration", {"/home/biuro/inny.xml"}, "/home/biuro/inny.xml", "",
                   "", "", "", "", "", "", 0, 0, 0, 1},
        SwitchCase{"plain_value_names_the_configuration",
                   {"a.xml", "b.xml"}, "b.xml", "", "", "", "", "", "", "", 0, 0, 0, 1},
        SwitchCase{"start_is_kon", {"-start", "c.xml"}, "c.xml", "", "", "", "", "", "", "", 0, 0, 0, 1},
        SwitchCase{"flags", {"/s", "/qxa", "/mcp", "/daoe"}, "", "", "", "", "", "", "", "", 1, 1, 1, 0},
        SwitchCase{"class_library_embedding", {"/Embedding"}, "", "", "", "", "", "", "", "", 0, 1, 0, 1},
        SwitchCase{"value_switch_at_the_end_stays_empty", {"/pdm"}, "", "", "", "", "", "", "", "", 0, 0, 0, 1},
        SwitchCase{"unknown_switch_is_ignored", {"/xyz", "plik.xml"}, "plik.xml", "", "", "", "", "", "", "", 0, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, PasswordsComeOnStandardInput)
{
    // A line of input is a switch name, a blank and the value up to the end of the line. Blanks,
    // semicolons and quotes therefore belong to the password, and the unknown name zzz changes
    // nothing.
    const auto parsed = parse({"/uts", "ksiegowa", "/utp", "anna", "/hasla"});
    std::istringstream input("hss tajne haslo\nhsp a;b\"c\nzzz nieznane\n");
    parsed->line.ReadSecrets(input);
    EXPECT_TRUE(parsed->line.m_bSecretsOnInput);
    EXPECT_EQ(parsed->line.m_strSqlPassword, "tajne haslo");
    EXPECT_EQ(parsed->line.m_strUserPassword, "a;b\"c");
}

// The command line lies over the start-up settings; an empty value never overrides them.
TEST(CommandLine, AppliesOverTheStartupSettings)
{
    // The login elements hold name and password in one text parted by a backslash: login0\pw0 has
    // to arrive as "login0" and "pw0".
    const auto config = testing::configurationFile(testing::startupConfiguration(
        "<sql_server>srv0</sql_server><auth_mode>mixed</auth_mode><sql_login>login0\\pw0</sql_login>"
        "<database>db0</database><login>user0\\upw0</login>"));
    struct Case {
        std::vector<std::string> arguments;
        std::string server, database, sqlLogin, sqlPassword, user, userPassword;
        BOOL windowsAuth, archiveOnExit;
    };
    // A password goes with its login. /uts nowy drops pw0 instead of pairing it with the new name,
    // while /hss without /uts leaves both as the file has them. The value of /ta is compared with
    // its case: "win" turns Windows authentication on, "WIN" leaves the file's mixed mode in
    // force.
    const Case cases[] = {
        {{"/srw", "", "/pdm", ""}, "srv0", "db0", "login0", "pw0", "user0", "upw0", 0, 1},
        {{"/srw", "inny", "/pdm", "baza"}, "inny", "baza", "login0", "pw0", "user0", "upw0", 0, 1},
        {{"/uts", "nowy"}, "srv0", "db0", "nowy", "", "user0", "upw0", 0, 1},
        {{"/hss", "samo"}, "srv0", "db0", "login0", "pw0", "user0", "upw0", 0, 1},
        {{"/ta", "win"}, "srv0", "db0", "login0", "pw0", "user0", "upw0", 1, 1},
        {{"/ta", "WIN"}, "srv0", "db0", "login0", "pw0", "user0", "upw0", 0, 1},
        {{"/utp", "anna", "/daoe"}, "srv0", "db0", "login0", "pw0", "anna", "", 0, 0},
    };
    for (const auto& c : cases) {
        // A new session for each row, so that no value of the row before can pass for one just
        // applied.
        CRtInfo session;
        CRtCmdLineInfo line(&session);
        std::vector<std::string> arguments{"/kon", config.path().string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        line.ParseCommandLine(arguments);
        line.ApplyToSession();
        SCOPED_TRACE(c.arguments.front());
        EXPECT_EQ(session.m_strServer, c.server);
        EXPECT_EQ(session.m_strDatabase, c.database);
        EXPECT_EQ(session.m_strSqlLogin, c.sqlLogin);
        EXPECT_EQ(session.m_strSqlPassword, c.sqlPassword);
        EXPECT_EQ(session.m_strUserName, c.user);
        EXPECT_EQ(session.m_strUserPassword, c.userPassword);
        EXPECT_EQ(session.m_bWindowsAuth, c.windowsAuth);
        EXPECT_EQ(session.m_bArchiveOnExit, c.archiveOnExit);
    }
}

TEST(CommandLine, AFileOrADatabaseTheStartCannotUseStopsIt)
{
    const auto config = testing::configurationFile(testing::startupConfiguration("<database>Biuro</database>"));
    // The cause is looked for as a part of the message. For the empty one find gives 0, so any
    // text passes, and its first character being zero makes TRUE the expected result. A database
    // name of 63 bytes is accepted and one of 64 refused. Arguments are numbered from 1, so
    // "anna\xFF" after /kon, its path and /utp is argument 4. The bytes ED A0 80 encode a
    // surrogate, which UTF-8 does not allow.
    const struct {
        std::vector<std::string> arguments;
        const char* cause; // empty: the start goes on
    } cases[] = {
        {{"/kon", "/nonexistent/biuro.xml"}, "Nie można wczytać pliku ustawień startowych „/nonexistent/biuro.xml”"},
        {{"brak/biuro.xml"}, "Nie można wczytać pliku ustawień startowych „brak/biuro.xml”"}, // a plain value
        {{"/kon", config.path().string(), "/pdm", std::string(64, 'b')}, "za długa"},
        {{"/kon", config.path().string(), "/pdm", "Biuro\xC5"}, "nieprawidłowe znaki"},
        {{"/kon", config.path().string(), "/pdm", std::string(63, 'b')}, ""},
        // Bytes that are no UTF-8, in any argument, are refused before anything is read.
        {{"/kon", config.path().string(), "/utp", "anna\xFF"},
         "argument 4 („anna\\xFF”) nie jest poprawnym tekstem UTF-8"},
        {{"/kon", "/tmp/biuro\xC3\x28.xml"}, "argument 2 („/tmp/biuro\\xC3(.xml”) nie jest poprawnym tekstem UTF-8"},
        {{"/kon", config.path().string(), "/srw", "serwer", "/pdm", "Biuro\xED\xA0\x80"}, "argument 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        CRtInfo session;
        CRtCmdLineInfo line(&session);
        line.ParseCommandLine(c.arguments);
        // Holds for the row with a plain value too: a path counts as named with or without /kon.
        EXPECT_TRUE(line.m_bConfigNamed);
        std::string error;
        EXPECT_EQ(line.ApplyToSession(&error), *c.cause ? FALSE : TRUE);
        EXPECT_NE(error.find(c.cause), std::string::npos) << error;
    }
    // Without a named file the one beside the program may be missing: the default takes its place.
    CRtInfo session;
    CRtCmdLineInfo line(&session);
    // Set on the member and not parsed from an argument, so the path is there without having been
    // named.
    line.m_strConfigPath = "/nonexistent/quillon.xml";
    EXPECT_TRUE(line.ApplyToSession());
    EXPECT_TRUE(session.m_strConfigLocation.starts_with("res://"));
}

// The file beside the program that fails half-way is told of and passed over; the start goes on with
// the command line's values and nothing of that file.
TEST(CommandLine, TheFileBesideTheProgramThatCannotBeReadDoesNotStopTheStart)
{
    // The server stands before the login that fails. A reader that stored values as it met them
    // would already have put "S" into the session, which the check for the earlier server would
    // show.
    const auto beside = testing::configurationFile(testing::startupConfiguration(
        "<sql_server>S</sql_server><sql_login encrypted=\"tak\">x\\y</sql_login><database>D</database>"));
    CRtInfo session;
    session.m_strServer = "wcześniej";
    CRtCmdLineInfo line(&session);
    line.ParseCommandLine(std::vector<std::string>{"/pdm", "Biuro"});
    // Set after parsing, because the arguments name no file and this path has to count as the
    // default one.
    line.m_strConfigPath = beside.path().string();
    std::string error, notice;
    EXPECT_TRUE(line.ApplyToSession(&error, &notice));
    // The failure is reported through notice; error stays for what stops the start.
    EXPECT_EQ(error, "");
    EXPECT_NE(notice.find("encrypted"), std::string::npos) << notice;
    EXPECT_EQ(session.m_strServer, "wcześniej");
    EXPECT_EQ(session.m_strDatabase, "Biuro");
}

} // namespace
} // namespace qx::app
