// The backup programs' command lines: switches in any case after "-" or "/", a switch given again,
// paths that begin as a switch does, the restart of the main program with its passwords kept off it.

#include "plugins/complex/backup/complexbackup.h"
#include "plugins/complex/programs/commandlines.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qx::complex {
namespace {

TEST(RunnerCommandLine, ParameterFileTable)
{
    const struct {
        std::vector<std::string> arguments;
        const char* file;
    } cases[] = {
        {{}, ""},
        {{"-fp", "/home/a/zadanie.cti"}, "/home/a/zadanie.cti"},
        {{"-FP", "/a b/c.cti"}, "/a b/c.cti"},
        {{"/Fp", "x.cti"}, "x.cti"},
        {{"pierwszy.cti", "-fp"}, ""},        // a path before the switch is no path; the switch last has none
        {{"-fp", "a.cti", "-fp"}, ""},        // the switch again empties the value
        {{"-fp", "-x.cti"}, ""},               // "-" begins a switch, never a path
        {{"-fp", "-x", "a.cti"}, "a.cti"},     // another switch leaves the path pending
        {{"-fp", "/fp", "b.cti"}, "b.cti"},    // a path pending, "/" still begins the switches it knows
        {{"-fp", "a.cti", "-x", "b.cti"}, "a.cti"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runnerParameterFile(c.arguments), c.file) << ::testing::PrintToString(c.arguments);
}

// Success, a partial failure and an abort each have a code of their own; E_FAIL and
// STG_E_FILENOTFOUND share the general code 1.
TEST(RunnerCommandLine, ExitCodesAndArchiveNames)
{
    EXPECT_EQ(runnerExitCode(S_OK), 0);
    EXPECT_EQ(runnerExitCode(kSomeDatabasesFailed), 2);
    EXPECT_EQ(runnerExitCode(E_ABORT), 3);
    EXPECT_EQ(runnerExitCode(E_FAIL), 1);
    EXPECT_EQ(runnerExitCode(STG_E_FILENOTFOUND), 1);

    // One reading of the clock serves every call, so the minute cannot turn between two names that
    // are compared. The date is not known in advance, so only the length is checked: 12 characters
    // of name and 17 of date and time make 29.
    const auto now = std::chrono::system_clock::now();
    EXPECT_EQ(runnerArchiveName(true, now), "VelQuillonQX");
    const std::string dated = runnerArchiveName(false, now);
    EXPECT_EQ(dated.size(), std::string("VelQuillonQX_2007_03_05_22_30").size()) << dated;
    EXPECT_EQ(dated, runnerArchiveName(false, now)) << "one minute, one name";
}

TEST(LauncherCommandLine, SwitchesAsTheMainProgramWritesThem)
{
    const std::vector<std::string> arguments = {"/usrid", "12", "/srw", "(local)", "/db", "Biuro 1", "/pdm",
                                                "Biuro „Łąka”", "/uts", "-nazwa", "/TA", "mix", "/utp", "Kowalski",
                                                "/brpath", "/opt/qx/bin/quillon", "/hasla"};
    LauncherArguments a = parseLauncherArguments(arguments);
    EXPECT_EQ(a.userIdNumber(), 12);
    EXPECT_EQ(a.server, "(local)");
    EXPECT_EQ(a.database, "Biuro 1");
    EXPECT_EQ(a.companyName, "Biuro „Łąka”");
    EXPECT_EQ(a.sqlLogin, "") << "\"-nazwa\" is a switch, which leaves the value empty";
    EXPECT_EQ(a.authentication, "mix");
    EXPECT_EQ(a.programPath, "/opt/qx/bin/quillon");
    EXPECT_TRUE(a.secretsOnInput);
    EXPECT_TRUE(a.complete());
    EXPECT_FALSE(a.windowsAuthentication());

    // The mark and the one space after it are cut and the rest is kept as it stands, so the hsp
    // line gives a password with a space at both ends. The line with the unknown mark inne is
    // passed over.
    std::istringstream input("hss Tajne hasło\nhsp  z odstępem \ninne x\n");
    readLauncherSecrets(input, a);
    EXPECT_EQ(a.sqlPassword, "Tajne hasło");
    EXPECT_EQ(a.userPassword, " z odstępem ");
}

TEST(LauncherCommandLine, RequiredSwitchesAndUserId)
{
    const std::vector<std::string> full = {"/srw", "s", "/ta", "win", "/brpath", "/p", "/db", "d"};
    EXPECT_TRUE(parseLauncherArguments(full).complete());
    // Steps of two remove a switch together with its value, so the four rounds lack /srw, /ta,
    // /brpath and /db in turn, which shows each of them to be required.
    for (std::size_t drop = 0; drop < full.size(); drop += 2) {
        std::vector<std::string> partial = full;
        partial.erase(partial.begin() + long(drop), partial.begin() + long(drop) + 2);
        EXPECT_FALSE(parseLauncherArguments(partial).complete()) << full[drop];
    }
    // A missing user id and one that is no number both give 0.
    EXPECT_EQ(parseLauncherArguments(full).userIdNumber(), 0) << "no /usrid";
    EXPECT_EQ(parseLauncherArguments(std::vector<std::string>{"/usrid", "abc"}).userIdNumber(), 0);
}

TEST(LauncherCommandLine, RestartArgumentVectorKeepsPasswordsOnStandardInput)
{
    LauncherArguments a;
    a.server = "serwer z odstępem";
    a.database = "Biuro \"1\"; rm -rf";
    a.sqlLogin = "ksiegowa";
    a.sqlPassword = "p1";
    a.userName = "Jan Kowalski";
    a.userPassword = "p2";
    // Case counts here: "WIN" is treated like "mix", so both are written as sql, with the login
    // and an hss line, while "win" leaves both out. The vector is compared whole, so a password
    // among the arguments would fail the test, and the database name with its quotes and semicolon
    // has to stay one unescaped element.
    for (const char* authentication : {"win", "WIN", "mix"}) {
        a.authentication = authentication;
        std::string secrets;
        const auto arguments = restartArguments(a, secrets);
        const bool windows = std::string(authentication) == "win";
        std::vector<std::string> expected = {"/s", "/ta", windows ? "win" : "sql", "/srw", a.server, "/pdm", a.database};
        if (!windows)
            expected.insert(expected.end(), {"/uts", "ksiegowa"});
        expected.insert(expected.end(), {"/utp", "Jan Kowalski", "/hasla"});
        EXPECT_EQ(arguments, expected) << authentication;
        EXPECT_EQ(secrets, windows ? "hsp p2\n" : "hss p1\nhsp p2\n") << authentication;
    }
}

} // namespace
} // namespace qx::complex
