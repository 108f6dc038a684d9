/*
 * Checks how a program starts: which settings it reads, what it does when it cannot use them, and
 * what is in place afterwards. The first tests call ReadStartupSettings on a session already
 * filled with values, so that kept, emptied and replaced fields can be told apart. Later ones
 * build an application object and run execute or InitInstance to look at the exit status, the
 * error log, the message box, window placements and the profile shared with the control library.
 * Some of them touch state of the whole process, such as an environment variable and loaded
 * libraries.
 */
#include "controls/core/state.h"
#include "framework/app/errorlog.h"
#include "framework/app/info.h"
#include "framework/app/windowhelpers.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "platform/base/profile.h"
#include "platform/ui/guard.h"

#include "test_support.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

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
    // Succeeds although the file is missing, because the path was not marked as one the user
    // named. The default then replaces the whole session: the earlier server and user become
    // empty.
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
    // One start-up node and the session expected after reading it over the values of
    // earlierSession.
    struct Case {
        const char* name;
        std::string children;
        std::string server, database, sqlLogin, sqlPassword, user, userPassword;
        BOOL windowsAuth;
    };
    // Server and database are emptied when their elements are missing, while the logins and the
    // authentication mode keep their earlier values. A login is split at its first backslash only:
    // anna\tajne\haslo gives the user anna and the password tajne\haslo. Without a backslash the
    // password becomes empty, as with sa. The mode is compared without regard to case.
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
    // A readable file without a start-up node fails with no error text, unlike a node with a bad
    // value, which explains itself.
    EXPECT_FALSE(session.ReadStartupSettings(noStartup.path().string(), &error));
    EXPECT_EQ(session.m_strServer, "wcześniej");
    EXPECT_EQ(error, "");

    // A node that fails half-way is not used at all: nothing read before the failure stays.
    const struct {
        const char* name;
        std::string children;
        const char* cause;
    } halfRead[] = {
        {"bad attribute",
         "<sql_server>S</sql_server><sql_login encrypted=\"tak\">x\\y</sql_login><database>D</database>",
         "encrypted"},
        {"database name the server would cut",
         "<sql_server>S</sql_server><database>" + std::string(64, 'D') + "</database><login>anna</login>",
         "za długa"},
    };
    for (const auto& c : halfRead) {
        SCOPED_TRACE(c.name);
        const auto file = configurationFile(startupConfiguration(c.children));
        // Made anew for each case, so that nothing from the case before can hide a change.
        session = earlierSession();
        error.clear();
        EXPECT_FALSE(session.ReadStartupSettings(file.path().string(), &error));
        EXPECT_EQ(session.m_strServer, "wcześniej");
        EXPECT_EQ(session.m_strSqlLogin, "login0");
        EXPECT_EQ(session.m_strDatabase, "wcześniej");
        EXPECT_EQ(session.m_strUserName, "user0");
        EXPECT_TRUE(error.starts_with("Nie można odczytać ustawień startowych z „" + file.path().string() + "”.\n"))
            << error;
        EXPECT_NE(error.find(c.cause), std::string::npos) << error;
    }
}

TEST(StartupSettings, AFileTheUserNamedMustLoad)
{
    // The elements are never closed, so this is not well-formed XML; the next file is well-formed
    // but has nothing to read.
    const auto damaged = configurationFile("<?xml version=\"1.0\"?><cfg><startup>");
    const auto foreign = configurationFile("<?xml version=\"1.0\"?><cfg><raporty/></cfg>"); // no start-up node
    for (const std::string& path :
         {std::string("/nonexistent/quillon.xml"), damaged.path().string(), foreign.path().string()}) {
        SCOPED_TRACE(path);
        CRtInfo session = earlierSession();
        std::string error;
        // The last argument marks the path as the user's choice. The same missing path that led to
        // the default above is now an error, with a text that names the file.
        EXPECT_FALSE(session.ReadStartupSettings(path, &error, true));
        EXPECT_EQ(session.m_strConfigLocation, path) << "no silent switch to the default";
        EXPECT_EQ(session.m_strDatabase, "wcześniej");
        EXPECT_TRUE(error.starts_with("Nie można wczytać pliku ustawień startowych „" + path + "”.\n")) << error;
    }
}

// The program named in argv starts on the application framework; a start-up file it cannot use
// ends it with a non-zero status, its cause in the error log.
class StartingApp : public CRtWinApp {
public:
    // Gives the program a profile name before the start, so the tests that write to a profile do
    // so under a name of their own.
    StartingApp(int& argc, char** argv) : CRtWinApp(argc, argv) { m_strProfileName = "QuillonQX\\Test"; }
    // Keeps the text instead of showing a box, which would block the test until someone closed it.
    void OnStartupSettingsError(const std::string& text) override { shown = text; }
    std::string shown;

protected:
    // No message box waits for a click here.
    void reportException(QObject*, std::exception_ptr error) override
    {
        // An exception that escapes an event handler becomes a test failure instead of going
        // unnoticed.
        ADD_FAILURE() << qx::ui::describeException(error);
    }
};

TEST(StartupSettings, AStartThatCannotUseItsArgumentsEndsWithACauseAndAFailureStatus)
{
    // The process id keeps runs at the same time apart. With XDG_STATE_HOME pointing here, the
    // error log of the failed starts is written to this folder and not to the user's own.
    const auto state = qx::base::temporaryFolder() / ("qx-state-" + std::to_string(::getpid()));
    const char* old = std::getenv("XDG_STATE_HOME");
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::optional<std::string> previous = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    const struct {
        std::vector<std::string> arguments;
        std::string cause;
    } cases[] = {
        {{"/kon", "/nonexistent/biuro.xml"}, "/nonexistent/biuro.xml"},
        // Qt would hand the program "biuro\uFFFD", a name that is no longer the one typed.
        {{"/pdm", "biuro\xFF"}, "argument 2 („biuro\\xFF”) nie jest poprawnym tekstem UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        std::vector<std::string> bytes{"qx_test"};
        bytes.insert(bytes.end(), c.arguments.begin(), c.arguments.end());
        // The pointers lead into the strings of bytes, which must not change or move from here on.
        // The closing null is what argv holds by convention.
        std::vector<char*> argv;
        for (std::string& argument : bytes)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // A named variable, since Qt keeps a reference to argc for as long as the application
        // object lives.
        int argc = static_cast<int>(bytes.size());
        StartingApp app(argc, argv.data());
        EXPECT_EQ(app.execute(), qx::ui::Application::kFailedStartExitCode);
        EXPECT_NE(app.shown.find(c.cause), std::string::npos) << app.shown;
        const auto log = qx::base::readFileIfExists(errorLogPath());
        ASSERT_TRUE(log);
        // Searched, not compared: both cases write to the same log, and the entry may hold more
        // than the text shown.
        EXPECT_NE(log->find(app.shown), std::string::npos) << *log;
    }
    // An unset variable must be unset again; an empty value would not be the same state for later
    // tests.
    if (previous) ::setenv("XDG_STATE_HOME", previous->c_str(), 1);
    else ::unsetenv("XDG_STATE_HOME");
    std::filesystem::remove_all(state);
}

// The box that stops a start is the program's own: it carries the program's name as its caption.
TEST(StartupSettings, TheBoxThatStopsAStartCarriesTheProgramsName)
{
    // Derives from CRtWinApp directly, since StartingApp overrides the very method that shows the
    // box.
    class NamedApp : public CRtWinApp {
    public:
        using CRtWinApp::CRtWinApp;
    };
    int argc = 3;
    char name[] = "qx_test";
    char kon[] = "/kon";
    char missing[] = "/nonexistent/biuro.xml";
    char* argv[] = {name, kon, missing, nullptr};
    NamedApp app(argc, argv);
    app.m_strProfileName = "QuillonQX\\Test";
    app.m_strProgramName = "Quillon QX";
    std::string caption;
    // Queued before InitInstance because that call does not return while the box is open. The box
    // runs its own event loop, which fires the timer; the timer reads the caption and closes the
    // box. If no box came up, caption would stay empty and the last comparison would fail.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle().toStdString();
        box->close();
    });
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(caption, "Quillon QX");
}

// The tracer in the program's folder is handed the program, the control library and six null handles,
// in that order; a folder without the tracer loads nothing.
TEST(Tracer, EachModuleOfTheListIsHookedInItsOrder)
{
    const auto tracerPath = qx::base::executableFolder() / kTracerFile;
    ASSERT_TRUE(std::filesystem::exists(tracerPath)) << tracerPath;
    HookModulesToTracer(qx::base::executableFolder());
    // RTLD_NOLOAD yields a handle only for a library that is already loaded, so a non-null result
    // proves that the call above loaded the tracer.
    void* tracer = ::dlopen(tracerPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(tracer, nullptr);
    const auto hookedModules = reinterpret_cast<int (*)(void**, int)>(::dlsym(tracer, "HookedModules"));
    ASSERT_NE(hookedModules, nullptr);
    // With no buffer the function only reports how many handles it has recorded; the second call
    // below fetches them.
    const int count = hookedModules(nullptr, 0);
    // More than eight is allowed, because an earlier start in the same process may have hooked
    // modules too. For that reason only the last eight are compared.
    ASSERT_GE(count, 8);
    std::vector<void*> hooked(static_cast<std::size_t>(count));
    hookedModules(hooked.data(), count);
    // A null name gives the handle of the program itself. dlopen returns the same handle for the
    // same loaded object, so the pointers can be compared.
    void* program = ::dlopen(nullptr, RTLD_NOW);
    void* controls = ::dlopen("libqvpallido.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(controls, nullptr);
    const std::vector<void*> expected{program, controls, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(std::vector<void*>(hooked.end() - 8, hooked.end()), expected);

    // The folder has no tracer in it, and the unchanged count shows that nothing was handed over.
    HookModulesToTracer(qx::base::temporaryFolder() / "qx-bez-tracera");
    EXPECT_EQ(hookedModules(nullptr, 0), count);
    ::dlclose(controls);
    ::dlclose(program);
    ::dlclose(tracer);
}

// A caller's SWP_NOMOVE / SWP_NOSIZE keep that part of the window; the entry still counts as read.
TEST(StartupSettings, AWindowPlacementLeavesWhatTheCallersFlagsKeep)
{
    int argc = 1;
    char name[] = "qx_test";
    char* argv[] = {name, nullptr};
    StartingApp app(argc, argv);
    // The profile has to be opened by the start before the entry can be written.
    ASSERT_TRUE(app.InitInstance());
    app.Profile().writeString("Okno testowe", "Położenie", "100,50,300,200,1");
    // The window starts at 10,20 with a size of 40 by 30, and the stored entry says 100,50 and 300
    // by 200. SWP_NOMOVE therefore gives 10,20 with 300 by 200, SWP_NOSIZE gives 100,50 with 40 by
    // 30, and both together change nothing but still return true.
    const struct {
        UINT flags;
        QRect expected;
    } cases[] = {
        {0, {100, 50, 300, 200}},
        {SWP_NOMOVE, {10, 20, 300, 200}},
        {SWP_NOSIZE, {100, 50, 40, 30}},
        {SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER, {10, 20, 40, 30}},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.setGeometry(10, 20, 40, 30);
        EXPECT_TRUE(LoadWindowPos("Okno testowe", "Położenie", &window, c.flags)) << c.flags;
        EXPECT_EQ(window.geometry(), c.expected) << c.flags;
    }
}

// The control library (where every resizable dialog keeps its placement) works on the profile the
// program keeps, not on one the start-up made first and then replaced, and never on one that is gone.
TEST(StartupSettings, TheControlLibraryWorksOnTheProfileTheProgramKeeps)
{
    int argc = 1;
    char name[] = "qx_test";
    char* argv[] = {name, nullptr};
    StartingApp app(argc, argv);
    ASSERT_TRUE(app.InitInstance());
    // A reference to the library's own member, not a copy, so the checks after InitRegistry and
    // ExitInstance see what the library sees at that moment.
    const auto& published = qx::controls::PldGetProcessState()->m_pProfile;
    ASSERT_TRUE(published);
    // Compares addresses: an equal but separate profile object would not do.
    ASSERT_EQ(&*published, &app.Profile()) << "the start-up's first profile was handed out";
    published->writeInt("Okno testowe", "Top", 17);
    EXPECT_EQ(app.Profile().readInt("Okno testowe", "Top"), 17);

    app.InitRegistry();
    ASSERT_TRUE(published);
    EXPECT_EQ(&*published, &app.Profile()) << "a profile read again reaches the library too";
    // The value written before the profile was read again must still be found through the new one.
    EXPECT_EQ(published->readInt("Okno testowe", "Top"), 17);

    // Called by hand because the test never runs execute. Afterwards the library's pointer must be
    // empty, or it would outlive the profile it points to.
    app.ExitInstance();
    EXPECT_FALSE(published) << "the library lets the profile go when the program ends";
}

} // namespace
} // namespace qx::app
