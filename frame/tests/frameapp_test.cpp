// The program-wide commands of the frame application: the function keys it watches in every window,
// the balloons of the password change and of the archive command, forgetting the server, and the
// progress window with its balloon messages.

#include "frame/app/progress.h"
#include "frame/config/commandids.h"
#include "frame/config/frameconfig.h"
#include "frame/net/netsession.h"
#include "frame/tests/frame_test_support.h"
#include "frame/tests/shown_program.h"
#include "frame/window/rtframewnd.h"
#include "frame/window/servicebar.h"
#include "frame/window/shortcutbar.h"
#include "frame/window/toolbar.h"
#include "framework/app/info.h"
#include "interfaces/adminqx.h"
#include "interfaces/services.h"
#include "interfaces/data.h"
#include "framework/app/datafactory.h"
#include "sql/schema.h"
#include "platform/ado/testing/test_database.h"
#include "platform/ado/com_objects.h"
#include "framework/app/parametry.h"
#include "framework/app/repositories.h"
#include "interfaces/login.h"
#include "interfaces/startup.h"
#include "interfaces/testing/backupmanstandin.h"
#include "interfaces/testing/itemstandin.h"
#include "controls/views/balloonhelp.h"
#include "controls/views/credits.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/menu.h"
#include "platform/base/guid.h"
#include "platform/base/profile.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/ui/message.h"

#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using qx::controls::CBalloonHelp;
using qx::frame::testing::ConfigFile;
using qx::frame::testing::ConfigFolder;
using qx::frame::testing::ProgramArguments;
using qx::frame::testing::ScriptedService;
using qx::frame::testing::ServiceScript;
using qx::frame::testing::ShownProgram;
using namespace qx::frame;

constexpr CLSID kTestLoginManager = qx::base::guid("{5C0D1B7E-2F0A-4E51-9E3A-7C1B2D3E4F50}");

// The program with a login manager of the test's own.
class CommandsProgram : public ShownProgram {
public:
    using ShownProgram::ShownProgram;
    CLSID GetLoginManagerClsid() override { return kTestLoginManager; }
    // No office database stands behind these tests: a login ends without reading the clients' databases.
    BOOL OnConnected() override { return CRtFrameApp::OnConnected(); }
    // Whether the main window was shown each time the user's settings were stored.
    void SaveUserSettings() override
    {
        settingsStoredShown.push_back(MainFrame()->isVisible());
        ShownProgram::SaveUserSettings();
    }
    std::vector<bool> settingsStoredShown;
    qx::ui::CommandTarget& productCommands() { return m_productCommands; }
    // Only the frame's own commands: the product's replacements are passed over.
    bool frameOnly = false;
    bool onCmdMsg(qx::ui::CommandMessage& message) override
    {
        return frameOnly ? dispatchOwn(message) : ShownProgram::onCmdMsg(message);
    }
};

// The WM_COMMAND messages that reach a window, kept instead of run (F12 would start a program).
class CommandRecorder : public QObject {
public:
    explicit CommandRecorder(QWidget* window) : window_(window) { window->installEventFilter(this); }
    ~CommandRecorder() override
    {
        if (window_) window_->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        auto* message = qx::ui::asMessage(event);
        if (!message || message->message != WM_COMMAND) return false;
        if (message->wParam == passOn) return false;
        ids.push_back(static_cast<UINT>(message->wParam & 0xFFFF));
        message->handled = true;
        return true;
    }
    std::vector<UINT> ids;
    // A command that goes on to the window unrecorded.
    WPARAM passOn = 0;

private:
    QPointer<QWidget> window_;
};

// A window that keeps the keys it is given.
class KeyTarget : public QWidget {
public:
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
    std::vector<int> keys;
};

// A field that hands its keys on to a list as well, as a drop-down's field does.
class ForwardingField : public QLineEdit {
public:
    explicit ForwardingField(QWidget* list, QWidget* parent) : QLineEdit(parent), list_(list) {}
    void keyPressEvent(QKeyEvent* event) override
    {
        QCoreApplication::sendEvent(list_, event);
        QLineEdit::keyPressEvent(event);
    }

private:
    QWidget* list_;
};

// Presses and releases a key as the window system delivers it: to the window, which hands it to
// its focused widget.
void pressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers, bool repeated = false)
{
    QTest::simulateEvent(window->windowHandle(), true, key, modifiers, QString(), repeated);
    QTest::simulateEvent(window->windowHandle(), false, key, modifiers, QString(), repeated);
    QApplication::processEvents();
}

class FrameCommands : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(program_.InitInstance()); }
    void TearDown() override
    {
        closeBalloons();
        program_.ExitInstance();
    }

    static void closeBalloons()
    {
        for (CBalloonHelp* balloon : CBalloonHelp::OpenBalloons())
            delete balloon;
    }
    // Title and text of the newest balloon; empty when none is open.
    static std::pair<std::string, std::string> balloon()
    {
        const auto open = CBalloonHelp::OpenBalloons();
        if (open.empty()) return {};
        return {open.back()->Title(), open.back()->Content()};
    }
    void command(UINT id)
    {
        qx::ui::sendMessage(program_.MainFrame(), WM_COMMAND, id, 0);
        QApplication::processEvents();
    }

    ConfigFolder settings_;
    ConfigFile configuration_{R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)"};
    ProgramArguments arguments_{configuration_.path()};
    // Services a test shows are destroyed by the program's exit in TearDown, so their scripts
    // outlive the test body.
    qx::frame::testing::ServiceRegistry services_;
    CommandsProgram program_{arguments_};
};

TEST_F(FrameCommands, FunctionKeysPostTheirCommandOnceWithoutAltAndLeaveTheKeyToItsWindow)
{
    KeyTarget target;
    target.show();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool repeated;
        UINT command; // 0: none
    } cases[] = {
        {Qt::Key_F5, Qt::NoModifier, false, ID_REFRESH},
        {Qt::Key_F12, Qt::NoModifier, false, ID_NEW_INSTANCE},
        {Qt::Key_F5, Qt::ControlModifier, false, ID_REFRESH_HOOK},
        {Qt::Key_F5, Qt::NoModifier, true, 0},
        {Qt::Key_F12, Qt::NoModifier, true, 0},
        {Qt::Key_F5, Qt::ControlModifier, true, 0},
        {Qt::Key_F5, Qt::AltModifier, false, 0},
        {Qt::Key_F12, Qt::AltModifier, false, 0},
        {Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier, false, 0},
        {Qt::Key_F5, Qt::ShiftModifier, false, 0},
        {Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier, false, 0},
        {Qt::Key_F12, Qt::ControlModifier, false, 0},
        {Qt::Key_F12, Qt::ShiftModifier, false, 0},
        {Qt::Key_F6, Qt::NoModifier, false, 0},
    };
    for (const auto& c : cases) {
        CommandRecorder recorder(program_.MainFrame());
        target.keys.clear();
        pressKey(&target, c.key, c.modifiers, c.repeated);
        const std::vector<UINT> expected = c.command ? std::vector<UINT>{c.command} : std::vector<UINT>{};
        EXPECT_EQ(recorder.ids, expected) << c.key << " " << c.modifiers.toInt() << (c.repeated ? " repeated" : "");
        EXPECT_EQ(target.keys, std::vector<int>{c.key}) << "the key was swallowed: " << c.key;
    }
}

// A key nobody takes is passed up to every parent window in turn, and a control may hand it on to
// another: still one press runs its command once, wherever the focus is.
TEST_F(FrameCommands, FunctionKeyRunsItsCommandOnceWhateverWidgetHasTheFocus)
{
    auto* frame = dynamic_cast<CRtFrameWnd*>(program_.MainFrame());
    ASSERT_TRUE(frame);
    // A service's window in the view area, its controls one and two levels down.
    auto* view = new QWidget(frame->ViewPane() ? frame->ViewPane() : frame);
    auto* list = new QListWidget(view);
    auto* group = new QGroupBox("Dane", view);
    auto* field = new QLineEdit(group);
    auto* forwarding = new ForwardingField(list, group);
    QDialog dialog(frame);
    auto* dialogGroup = new QGroupBox("Okres", &dialog);
    auto* dialogField = new QLineEdit(dialogGroup);
    for (QWidget* parent : {view, static_cast<QWidget*>(group), static_cast<QWidget*>(&dialog)}) {
        auto* layout = new QVBoxLayout(parent);
        for (QObject* child : parent->children())
            if (child->isWidgetType()) layout->addWidget(static_cast<QWidget*>(child));
    }
    frame->show();
    view->show();
    dialog.show();

    const std::pair<const char*, QWidget*> targets[] = {
        {"a list in the view area", list},
        {"a field in a group of the view area", field},
        {"a field that hands its keys on", forwarding},
        {"the module tree", &frame->ModuleBar().Tree()},
        {"the tool bar", &frame->ToolBar()},
        {"a field in a group of a dialog", dialogField},
    };
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        UINT command;
    } keys[] = {{"F12", Qt::Key_F12, Qt::NoModifier, ID_NEW_INSTANCE},
                {"F5", Qt::Key_F5, Qt::NoModifier, ID_REFRESH},
                {"Ctrl+F5", Qt::Key_F5, Qt::ControlModifier, ID_REFRESH_HOOK}};
    for (const auto& [name, target] : targets) {
        target->setFocusPolicy(Qt::StrongFocus);
        target->setFocus();
        ASSERT_EQ(target->window()->focusWidget(), target) << name;
        for (const auto& k : keys) {
            CommandRecorder recorder(frame);
            pressKey(target->window(), k.key, k.modifiers);
            EXPECT_EQ(recorder.ids, std::vector<UINT>{k.command}) << k.name << " in " << name;
        }
    }
}

// A login manager whose password change answers as the test says.
HRESULT g_passwordAnswer = S_OK;

class PasswordChanger : public qx::com::Implements<ILoginMan2> {
public:
    static constexpr CLSID clsid = kTestLoginManager;
    HRESULT Login(IUnknown*) override { return S_OK; }
    HRESULT ChangeServer(IUnknown*) override { return E_NOTIMPL; }
    HRESULT ChangeCompany(IUnknown*) override { return E_NOTIMPL; }
    HRESULT ChangeOperator(IUnknown*) override { return E_NOTIMPL; }
    HRESULT ChangePassword(IUnknown* instance) override { return instance ? g_passwordAnswer : E_POINTER; }
    HRESULT GetConnection(IDispatch** connection) override
    {
        *connection = nullptr;
        return S_OK;
    }
};

TEST_F(FrameCommands, PasswordChangeSaysInABalloonWhetherThePasswordChanged)
{
    const auto registration = qx::com::registerClass<PasswordChanger>();
    const struct {
        HRESULT answer;
        const char* text;
    } cases[] = {{S_OK, "Hasło zostało zmienione"}, {S_FALSE, "Hasło nie zostało zmienione!"},
                 {E_FAIL, "Hasło nie zostało zmienione!"}};
    for (const auto& c : cases) {
        closeBalloons();
        g_passwordAnswer = c.answer;
        command(ID_CHANGE_PASSWORD);
        EXPECT_EQ(balloon(), std::make_pair(std::string("Hasło"), std::string(c.text))) << std::hex << c.answer;
    }
}

// An object registered under the bulk operations' class that is not them: making the operations fails.
class NotTheOperations : public qx::com::Implements<ILoginMan2> {
public:
    static constexpr CLSID clsid = CLSID_CoOperacjeQv;
    HRESULT Login(IUnknown*) override { return E_NOTIMPL; }
    HRESULT ChangeServer(IUnknown*) override { return E_NOTIMPL; }
    HRESULT ChangeCompany(IUnknown*) override { return E_NOTIMPL; }
    HRESULT ChangeOperator(IUnknown*) override { return E_NOTIMPL; }
    HRESULT ChangePassword(IUnknown*) override { return E_NOTIMPL; }
    HRESULT GetConnection(IDispatch**) override { return E_NOTIMPL; }
};

// Without the bulk operations' object a bulk command passes over it: nothing shown, nothing in the
// error log.
TEST_F(FrameCommands, WithoutItsOperationsObjectABulkCommandPassesOverSilently)
{
    qx::ado::testing::TestDatabase database;
    qx::frame::testing::ConnectOffice(program_, database);
    const auto registration = qx::com::registerClass<NotTheOperations>();
    closeBalloons();
    const std::string before = program_.m_pErrorRepository->LatestEntry();
    command(qx::frame::ID_DECLARATIONS_TAX);
    EXPECT_EQ(balloon(), std::make_pair(std::string(), std::string()));
    EXPECT_EQ(program_.m_pErrorRepository->LatestEntry(), before);
}

// The bars' settings that cannot be written (a folder where the profile's file should be) are
// passed over: the visible flags, the module bar's mode and width, the shortcut bar's group.
TEST_F(FrameCommands, BarSettingsThatCannotBeWrittenLeaveTheErrorLogAsItWas)
{
    const std::string before = program_.m_pErrorRepository->LatestEntry();
    const std::filesystem::path own = program_.Profile().file();
    {
        qx::frame::CRtToolBar tools;
        qx::frame::CRtServiceBar modules;
        qx::frame::CRtShortcutBar shortcuts;
        qx::ui::sendMessage(&shortcuts, qx::frame::WM_BAR_ADDGROUP, 0, reinterpret_cast<LPARAM>("Grupa"));
        std::filesystem::remove(own);
        std::filesystem::create_directories(own);
        qx::ui::sendMessage(&shortcuts, WM_COMMAND, qx::frame::CRtShortcutBar::kFirstGroupCommand, 0);
        EXPECT_EQ(shortcuts.CurrentGroup(), 0);
        EXPECT_EQ(program_.m_pErrorRepository->LatestEntry(), before) << "the group";
    }
    EXPECT_EQ(program_.m_pErrorRepository->LatestEntry(), before) << "the bars' own settings";
    std::filesystem::remove_all(own);
}

// The office's company object that fails where the test says: its load, or the edit view it lacks.
class FailingCompany : public qx::interfaces::testing::ItemStandIn {
public:
    static constexpr CLSID clsid = qx::base::guid("{1368BB9C-1DA6-4F0C-91EF-2AF368310AB5}");
    static inline HRESULT load = S_OK;
    static inline bool hasView = true;
    static inline bool hasItem = true;

    IUnknown* findInterface(REFIID iid) override
    {
        if ((iid == IFlgItemView::iid && !hasView) || (iid == IFlgItem::iid && !hasItem)) return nullptr;
        return ItemStandIn::findInterface(iid);
    }
    HRESULT Load(IUnknown*, const qx::com::Variant&) override { return load; }
};

// Whichever step of the company data fails, creating the object, loading it or opening its view,
// the failure is shown alike: the object's error balloon at the view pane, nothing else opens.
TEST_F(FrameCommands, EveryFailureOfTheCompanyDataIsShownAsTheObjectsError)
{
    const auto shown = [&] {
        closeBalloons();
        command(ID_COMPANY_DATA);
        const auto open = CBalloonHelp::OpenBalloons();
        EXPECT_EQ(open.size(), 1u);
        return open.empty() ? std::make_tuple(std::string(), std::string(), 0u)
                            : std::make_tuple(open.back()->Title(), open.back()->Content(), open.back()->IconId());
    };
    FailingCompany::load = E_ACCESSDENIED;
    FailingCompany::hasView = true;
    std::tuple<std::string, std::string, UINT> loadFailed;
    {
        const auto company = qx::com::registerClass<FailingCompany>();
        loadFailed = shown();
    }
    ASSERT_FALSE(std::get<1>(loadFailed).empty());
    const auto alike = [&](const auto& other, const char* step) {
        EXPECT_EQ(std::get<0>(other), std::get<0>(loadFailed)) << step;
        EXPECT_EQ(std::get<2>(other), std::get<2>(loadFailed)) << step;
        EXPECT_FALSE(std::get<1>(other).empty()) << step;
    };
    {
        FailingCompany::load = S_OK;
        FailingCompany::hasView = false;
        const auto company = qx::com::registerClass<FailingCompany>();
        alike(shown(), "no view");
    }
    {
        FailingCompany::hasView = true;
        FailingCompany::hasItem = false;
        const auto company = qx::com::registerClass<FailingCompany>();
        alike(shown(), "no item");
    }
    FailingCompany::hasItem = true;
}

// A backup manager whose archive dialog answers as the test says, counting its calls.
HRESULT g_backupAnswer = S_OK;
int g_backups = 0;

class AnsweringBackup : public qx::interfaces::testing::BackupManStandIn {
public:
    static constexpr CLSID clsid = CLSID_CoDbBackupMan;
    HRESULT BackupUI(IUnknown*, const char*, const char*, const char*, long, const char*, const char*) override
    {
        ++g_backups;
        return g_backupAnswer;
    }
};

TEST_F(FrameCommands, ArchiveCommandTellsSuccessAndFailureAndIsSilentWhenGivenUp)
{
    const auto registration = qx::com::registerClass<AnsweringBackup>();
    const std::string programName = program_.m_strProgramName;
    const struct {
        HRESULT answer;
        const char* text; // null: no balloon
    } cases[] = {{S_OK, "Archiwizacja zakończona pomyślnie"},
                 {E_FAIL, "Archiwizacja nie powiodła się!"},
                 {S_FALSE, nullptr}};
    for (const auto& c : cases) {
        closeBalloons();
        g_backupAnswer = c.answer;
        g_backups = 0;
        command(ID_ARCHIVE);
        EXPECT_EQ(g_backups, 1);
        if (c.text)
            EXPECT_EQ(balloon(), std::make_pair(programName, std::string(c.text))) << std::hex << c.answer;
        else
            EXPECT_TRUE(CBalloonHelp::OpenBalloons().empty()) << "a backup given up says nothing";
    }

    // Without the right to archive the balloon says so and no backup starts.
    closeBalloons();
    g_backups = 0;
    program_.m_pInfo->m_mapUnavailableRights[5] = "Brak prawa do archiwizacji danych.";
    command(ID_ARCHIVE);
    EXPECT_EQ(g_backups, 0);
    EXPECT_NE(balloon().second.find("Brak prawa do archiwizacji danych."), std::string::npos) << balloon().second;
}

TEST_F(FrameCommands, ForgettingTheServerEmptiesItAndStartsANewLogin)
{
    program_.m_pInfo->m_strServer = "serwer-biura:5433";
    CommandRecorder recorder(program_.MainFrame());
    recorder.passOn = ID_FORGET_SERVER;
    command(ID_FORGET_SERVER);
    EXPECT_EQ(program_.m_pInfo->m_strServer, "");
    EXPECT_EQ(recorder.ids, std::vector<UINT>{ID_LOGIN}) << "the main window is told to log in";
}

// A login manager shown as a service, whose change of user meets the key of forgetting the server
// while its page waits for the user, as Ctrl+Shift+Alt+F4 pressed on that page would.
ServiceScript g_loginScript;
QWidget* g_mainWindow = nullptr;
int g_logins = 0;
bool g_loginStillCurrent = false;

class InterruptedLogin : public ScriptedService, public ILoginMan2 {
public:
    static constexpr CLSID clsid = kTestLoginManager;
    InterruptedLogin() : ScriptedService(clsid, g_loginScript) {}
    HRESULT Login(IUnknown*) override
    {
        ++g_logins;
        return S_OK;
    }
    HRESULT ChangeServer(IUnknown*) override { return E_NOTIMPL; }
    HRESULT ChangeCompany(IUnknown*) override { return E_NOTIMPL; }
    HRESULT ChangeOperator(IUnknown*) override
    {
        qx::ui::sendMessage(g_mainWindow, WM_COMMAND, ID_FORGET_SERVER, 0);
        QApplication::processEvents();
        QWidget* pane = nullptr;
        g_loginStillCurrent = SUCCEEDED(GetWindow(&pane)) && pane && pane->isVisible();
        return S_OK;
    }
    HRESULT ChangePassword(IUnknown*) override { return E_NOTIMPL; }
    // The test's office database when a test gives one, else no connection.
    HRESULT GetConnection(IDispatch** connection) override
    {
        *connection = office ? qx::ado::wrapConnection(office).detach() : nullptr;
        return S_OK;
    }
    static inline std::shared_ptr<qx::ado::Connection> office;

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        if (iid == ILoginMan2::iid) return static_cast<ILoginMan2*>(this);
        return ScriptedService::findInterface(iid);
    }
};

// The login manager of one test, its page and counts fresh however many tests ran before.
auto registerInterruptedLogin()
{
    g_loginScript = {};
    g_logins = 0;
    g_loginStillCurrent = false;
    return qx::com::registerClass<InterruptedLogin>();
}

// The key does nothing while a login waits: the running change of user keeps its page and its
// server, and ends with the program running, the user logged in.
TEST_F(FrameCommands, ForgettingTheServerDuringALoginIsIgnored)
{
    const auto registration = registerInterruptedLogin();
    program_.m_pInfo->m_strServer = "serwer-biura:5433";
    g_mainWindow = program_.MainFrame();
    command(ID_CHANGE_USER);
    EXPECT_EQ(g_logins, 0) << "no second login started inside the first";
    EXPECT_TRUE(g_loginStillCurrent) << "the running login's page was taken away";
    EXPECT_EQ(program_.m_pInfo->m_strServer, "serwer-biura:5433");
    EXPECT_TRUE(program_.MainFrame()->isVisible()) << "the program ended";
    EXPECT_EQ(g_loginScript.windowsDestroyed, 1) << "the login page is gone once the login ended";
}

// A node that names no installed class is fired like any other: its creation fails and the class
// registry's own words are shown, with nothing of the frame's in their place.
TEST(FrameStart, ANodeWhoseModuleIsNotInstalledIsToldByTheFailedCreation)
{
    ConfigFolder settings;
    const ConfigFile configuration(
        R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home label="Kartoteka" progid="QxTest.Brak.1"/></cfg>)");
    ProgramArguments arguments(configuration.path());
    CommandsProgram program(arguments);
    ASSERT_TRUE(program.InitInstance());
    program.MainFrame()->ReloadMenus();
    for (const bool byItsCommand : {true, false}) {
        if (byItsCommand) {
            qx::ui::sendMessage(program.MainFrame(), WM_COMMAND, ID_HOME, 0);
            QApplication::processEvents();
        } else {
            qx::com::ComPtr<IFlgFrame> frame;
            ASSERT_EQ(program.MainFrame()->QueryFrameInterface(IFlgFrame::iid, frame.putVoid()), S_OK);
            EXPECT_EQ(frame->FireService(GUID_NULL, qx::com::Variant()), E_FAIL);
        }
        const auto open = CBalloonHelp::OpenBalloons();
        ASSERT_FALSE(open.empty()) << byItsCommand;
        EXPECT_EQ(open.back()->Content(), "Klasa {00000000-0000-0000-0000-000000000000} nie jest zarejestrowana.")
            << byItsCommand;
        for (CBalloonHelp* balloon : open)
            delete balloon;
    }
    program.ExitInstance();
}

// A service shown is in the stored list at once: a process that crashes saves nothing, and the
// restart it offers reopens what was open.
TEST_F(FrameCommands, AServiceShownIsStoredInTheListAtOnce)
{
    const CLSID records = services_.registerService("QxTest.Kartoteka.1");
    qx::com::ComPtr<IFlgFrame> frame;
    ASSERT_EQ(program_.MainFrame()->QueryFrameInterface(IFlgFrame::iid, frame.putVoid()), S_OK);
    EXPECT_EQ(frame->FireService(records, qx::com::Variant()), S_OK);
    EXPECT_TRUE(program_.Profile().readBinary("Lista\\00", "CLSID").has_value());
}

// What the program passes over without a word leaves the error log as it was: a program beside it
// that does not start, the list of open services that cannot be written, and the print warning whose
// profile cannot be read at the exit.
TEST_F(FrameCommands, FailuresPassedOverLeaveTheErrorLogAsItWas)
{
    const CLSID records = services_.registerService("QxTest.Kartoteka.1");
    qx::com::ComPtr<IFlgFrame> frame;
    ASSERT_EQ(program_.MainFrame()->QueryFrameInterface(IFlgFrame::iid, frame.putVoid()), S_OK);
    ASSERT_EQ(frame->FireService(records, qx::com::Variant()), S_OK);
    const std::string before = program_.m_pErrorRepository->LatestEntry();
    closeBalloons();
    for (const bool inItsFolder : {false, true}) {
        program_.StartBesideProgram("QxTestBrak", {}, inItsFolder);
        EXPECT_EQ(program_.m_pErrorRepository->LatestEntry(), before) << inItsFolder;
    }
    // A folder where a profile's file should be: reading it fails.
    const auto block = [](const std::filesystem::path& file) {
        std::filesystem::remove(file);
        std::filesystem::create_directories(file);
    };
    const std::filesystem::path own = program_.Profile().file();
    block(own);
    program_.SaveServiceList();
    EXPECT_EQ(program_.m_pErrorRepository->LatestEntry(), before);
    std::filesystem::remove(own);
    const std::filesystem::path print = qx::base::Profile::fileFor("Tiskel\\1.0");
    block(print);
    program_.ExitInstance();
    EXPECT_EQ(program_.m_pErrorRepository->LatestEntry(), before);
    EXPECT_TRUE(CBalloonHelp::OpenBalloons().empty());
    std::filesystem::remove(print);
}

// A list in the visible service reports its keys to the frame as notifications whose code is a
// record command; the service runs that command. The same notification from outside it runs nothing,
// nor does a code of the range that no key of the list sends (print, a second add).
TEST_F(FrameCommands, AListsKeyNotificationRunsTheVisibleServicesRecordCommand)
{
    const CLSID records = services_.registerService("QxTest.Kartoteka.1");
    qx::com::ComPtr<IFlgFrame> frame;
    ASSERT_EQ(program_.MainFrame()->QueryFrameInterface(IFlgFrame::iid, frame.putVoid()), S_OK);
    ASSERT_EQ(frame->FireService(records, qx::com::Variant()), S_OK);
    QWidget* pane = program_.MainFrame()->ViewPane();
    ASSERT_NE(pane, nullptr);
    QWidget list(pane);
    qx::ui::setControlId(&list, 0xE900);
    QWidget outside(program_.MainFrame());
    for (const UINT code : {13312u, 13328u, 13344u, 13376u, 13392u})
        qx::ui::sendMessage(program_.MainFrame(), WM_COMMAND, MAKEWPARAM(0xE900, code), qx::ui::toLParam(&list));
    qx::ui::sendMessage(program_.MainFrame(), WM_COMMAND, MAKEWPARAM(0xE900, 13328), qx::ui::toLParam(&outside));
    for (const UINT code : {13313u, 13360u, 13407u})
        qx::ui::sendMessage(program_.MainFrame(), WM_COMMAND, MAKEWPARAM(0xE900, code), qx::ui::toLParam(&list));
    std::vector<std::string> executed;
    for (const std::string& call : services_.script(records).calls)
        if (call.rfind("Exec ", 0) == 0) executed.push_back(call);
    EXPECT_EQ(executed, (std::vector<std::string>{"Exec 13312", "Exec 13328", "Exec 13344", "Exec 13376", "Exec 13392"}));
}

// A connection that does not come back starts the login at once, without a tip of its own.
TEST_F(FrameCommands, ALostConnectionThatStaysAwayStartsTheLoginUntold)
{
    const auto registration = registerInterruptedLogin();
    g_mainWindow = program_.MainFrame();
    qx::ui::sendMessage(program_.MainFrame(), WM_CONNECTION_LOST, 0, 0);
    QApplication::processEvents();
    EXPECT_EQ(g_logins, 1);
    EXPECT_EQ(balloon().second, "");
}

// A change of user stores the leaving user's settings before its window comes forward; a change of
// server once the window is shown.
TEST_F(FrameCommands, EachLoginStoresTheSettingsInItsPlace)
{
    const auto registration = registerInterruptedLogin();
    g_mainWindow = program_.MainFrame();
    for (const auto& [id, shown] : {std::pair{ID_CHANGE_USER, false}, std::pair{ID_CONNECT, true}}) {
        program_.MainFrame()->hide();
        program_.settingsStoredShown.clear();
        command(id);
        ASSERT_FALSE(program_.settingsStoredShown.empty()) << id;
        EXPECT_EQ(program_.settingsStoredShown.front(), shown) << id;
    }
}

// A change of user keeps the lists the user had open for the login to reopen: the login's own page
// is not saved in their place.
TEST_F(FrameCommands, AChangeOfUserKeepsTheSavedListOfOpenServices)
{
    const auto registration = registerInterruptedLogin();
    g_mainWindow = program_.MainFrame();
    constexpr CLSID kClients = qx::base::guid("{0B7D7C1E-55A2-4C7B-9B61-2F4E8A3D1C20}");
    const auto clients = qx::base::guidBytes(kClients);
    program_.Profile().writeBinary("Lista\\00", "CLSID", clients);
    program_.Profile().writeString("Lista\\00", "Nazwa", "Klienci");
    command(ID_CHANGE_USER);
    const auto saved = program_.Profile().readBinary("Lista\\00", "CLSID");
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(std::equal(saved->begin(), saved->end(), clients.begin(), clients.end()))
        << "the list was saved with the login's page in it";
    EXPECT_EQ(program_.Profile().readString("Lista\\00", "Nazwa"), "Klienci");
}

// The window's place is written as it is destroyed, not while the user moves it.
TEST_F(FrameCommands, TheWindowsPlaceIsSavedWhenTheWindowCloses)
{
    QWidget* frame = program_.MainFrame();
    ASSERT_TRUE(frame->isVisible());
    program_.Profile().writeString("Okno główne", "Położenie", "");
    frame->move(frame->pos() + QPoint(37, 23));
    QTest::qWait(1500);
    EXPECT_EQ(program_.Profile().readString("Okno główne", "Położenie"), "") << "a move saved the place";
    frame->close();
    EXPECT_NE(program_.Profile().readString("Okno główne", "Położenie"), "") << "the closed window's place was not saved";
}

// A restart after a crash logs in again when the session has a login to give: the one made, or
// before it the one the program was started with; the login's defaults alone give only the configuration.
TEST_F(FrameCommands, TheRestartCarriesTheLoginTheSessionHas)
{
    auto& session = *program_.m_pInfo;
    session.m_strServer = "serwer:5433";
    session.m_strDatabase = "Biuro";
    session.m_bWindowsAuth = TRUE;
    session.m_strUserName = "anna";
    const std::vector<std::string> withLogin = session.BuildLoginCommandLine(TRUE).arguments;
    const std::vector<std::string> configurationOnly{session.m_strConfigLocation};
    EXPECT_EQ(program_.RestartCommandLine(false).arguments, configurationOnly);
    EXPECT_EQ(program_.RestartCommandLine(true).arguments, withLogin);
    session.m_bDirectLogin = 1;
    EXPECT_EQ(program_.RestartCommandLine(false).arguments, withLogin);
}

// A login manager whose change of user has the frame's keys pressed on its page while it waits,
// and keeps the commands they reach the main window with.
std::vector<UINT> g_commandsDuringLogin;

class KeyedLogin : public InterruptedLogin {
public:
    HRESULT ChangeOperator(IUnknown*) override
    {
        QWidget* pane = nullptr;
        if (FAILED(GetWindow(&pane)) || !pane) return E_FAIL;
        CommandRecorder recorder(g_mainWindow);
        for (const auto& [key, modifiers] : kFrameKeys) {
            QKeyEvent press(QEvent::KeyPress, key, modifiers);
            QApplication::sendEvent(pane, &press);
        }
        // F12 comes from the window system: it would start a copy logged in as the previous user.
        pressKey(pane->window(), Qt::Key_F12, Qt::NoModifier);
        QApplication::processEvents();
        g_commandsDuringLogin = recorder.ids;
        return S_OK;
    }
    // Home, back, change of user and a bulk operation: each opens something past the password (and
    // F12, pressed below, a logged-in copy of the program).
    static constexpr std::pair<Qt::Key, Qt::KeyboardModifiers> kFrameKeys[] = {
        {Qt::Key_0, Qt::AltModifier},
        {Qt::Key_Left, Qt::AltModifier},
        {Qt::Key_F2, Qt::ControlModifier},
        {Qt::Key_S, Qt::ControlModifier},
    };
};

// Keys on the login page run no frame command; once the user is logged in they do again.
TEST_F(FrameCommands, FrameKeysDoNothingWhileALoginWaits)
{
    const auto registration = qx::com::registerClass<KeyedLogin>();
    g_mainWindow = program_.MainFrame();
    g_commandsDuringLogin = {ID_APP_EXIT};
    command(ID_CHANGE_USER);
    EXPECT_EQ(g_commandsDuringLogin, std::vector<UINT>{}) << "a key on the login page ran a frame command";
    ASSERT_TRUE(program_.MainFrame()->isVisible()) << "the program ended";

    CommandRecorder recorder(program_.MainFrame());
    QKeyEvent home(QEvent::KeyPress, Qt::Key_0, Qt::AltModifier);
    QApplication::sendEvent(program_.MainFrame(), &home);
    EXPECT_EQ(recorder.ids, std::vector<UINT>{ID_HOME}) << "the frame's keys stay off after the login";
}

// F12 and "Uruchom Quillon QX" start the program they run in, which in a test is this test program,
// logged in as the session is. A copy started under StartedCopies runs only StartedCopy.TellsItsUser:
// it writes the user it was to log in as to a pipe that the test reads to its end, which comes when
// every copy has ended.
constexpr const char* kCopyReport = "QX_TEST_RAPORT_KOPII";

class StartedCopies {
public:
    StartedCopies()
    {
        int ends[2] = {-1, -1};
        if (::pipe(ends) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
        read_ = ends[0];
        write_ = ends[1];
        ::fcntl(read_, F_SETFD, FD_CLOEXEC);
        if (const char* filter = std::getenv("GTEST_FILTER")) filter_ = filter;
        ::setenv(kCopyReport, std::to_string(write_).c_str(), 1);
        ::setenv("GTEST_FILTER", "StartedCopy.TellsItsUser", 1);
    }
    ~StartedCopies()
    {
        stopStarting();
        ::close(read_);
    }
    StartedCopies(const StartedCopies&) = delete;
    StartedCopies& operator=(const StartedCopies&) = delete;

    // The users of the copies started so far, once all of them have ended.
    std::vector<std::string> Users()
    {
        stopStarting();
        std::string text;
        char buffer[256];
        for (ssize_t got; (got = ::read(read_, buffer, sizeof buffer)) != 0;) {
            if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
            else if (errno != EINTR) break;
        }
        std::vector<std::string> users;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) users.push_back(line);
        return users;
    }

private:
    void stopStarting()
    {
        if (write_ < 0) return;
        ::close(std::exchange(write_, -1));
        ::unsetenv(kCopyReport);
        if (filter_) ::setenv("GTEST_FILTER", filter_->c_str(), 1);
        else ::unsetenv("GTEST_FILTER");
    }

    int read_ = -1;
    int write_ = -1;
    std::optional<std::string> filter_;
};

TEST(StartedCopy, TellsItsUser)
{
    const char* report = std::getenv(kCopyReport);
    if (!report) GTEST_SKIP() << "run only as a copy that a test's program started";
    std::ifstream commandLine("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(commandLine, argument, '\0');) arguments.push_back(argument);
    const auto user = std::find(arguments.begin(), arguments.end(), "/utp");
    const std::string line = (user != arguments.end() && user + 1 != arguments.end() ? *(user + 1) : "(bez logowania)") + "\n";
    ASSERT_EQ(::write(std::stoi(report), line.data(), line.size()), static_cast<ssize_t>(line.size()));
}

// A login manager whose change of user, and whose log-in of a re-login, meet F12 and the command of
// "Uruchom Quillon QX" (the menu's and a tool button's) while they wait for the user.
class CopyingLogin : public InterruptedLogin {
public:
    HRESULT Login(IUnknown*) override
    {
        TryToStartCopies();
        return S_OK;
    }
    HRESULT ChangeOperator(IUnknown*) override
    {
        TryToStartCopies();
        return S_OK;
    }

private:
    static void TryToStartCopies()
    {
        pressKey(g_mainWindow, Qt::Key_F12, Qt::NoModifier);
        qx::ui::sendMessage(g_mainWindow, WM_COMMAND, ID_NEW_INSTANCE, 0);
        QApplication::processEvents();
    }
};

// A copy logs in as the session without asking: while a login runs, no road starts one, since the
// session is the previous user's and the password has not been given yet. Once logged in, F12 starts
// a copy of the user who logged in.
TEST_F(FrameCommands, NoLoggedInCopyStartsWhileALoginRuns)
{
    const auto registration = qx::com::registerClass<CopyingLogin>();
    g_mainWindow = program_.MainFrame();
    qx::com::ComPtr<IFlgFrameTools> tools;
    ASSERT_EQ(program_.MainFrame()->QueryFrameInterface(IFlgFrameTools::iid, tools.putVoid()), S_OK);
    const std::pair<const char*, std::function<void()>> logins[] = {
        {"change of user", [&] { command(ID_CHANGE_USER); }},
        {"re-login", [&] { tools->Relogin(); }},
    };
    for (const auto& [name, login] : logins) {
        program_.m_pInfo->m_strUserName = "Anna";
        StartedCopies copies;
        login();
        program_.m_pInfo->m_strUserName = "Beata"; // as the login wrote it back
        pressKey(program_.MainFrame(), Qt::Key_F12, Qt::NoModifier);
        EXPECT_EQ(copies.Users(), std::vector<std::string>{"Beata"}) << name;
    }
}

// The progress window: shown on Start at the top without taking the mouse, its steps marked in turn,
// the bar labelled and advanced, and everything forgotten on Stop; balloons at a window or a point.
TEST_F(FrameCommands, ProgressWindowStepsBarAndBalloons)
{
    QWidget& owner = *program_.MainFrame();
    CRtProgress progress;
    EXPECT_EQ(progress.AddText("Kopiowanie bazy"), S_OK);
    progress.AddText("Kompresja");
    EXPECT_EQ(progress.CurrentStep(), 0) << "the first step added runs";
    EXPECT_EQ(progress.Start(), S_OK);
    EXPECT_TRUE(progress.isVisible());
    EXPECT_TRUE(progress.windowFlags() & Qt::WindowTransparentForInput) << "clicks go to the window beneath";
    EXPECT_TRUE(progress.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(qx::ui::dialogItem(&progress, 1000), &progress.Bar());

    progress.Init("Postęp", 0, 10);
    EXPECT_EQ(progress.Label(), "Postęp ");
    EXPECT_TRUE(progress.Bar().isVisible());
    EXPECT_EQ(progress.Bar().maximum(), 10);
    EXPECT_EQ(progress.Bar().value(), 0);
    progress.SetPos(4);
    progress.SetPos(0xFFFFFFFF);
    EXPECT_EQ(progress.Bar().value(), 5) << "-1 advances by one";
    progress.SetText("plik 3 z 10");
    EXPECT_EQ(progress.Detail(), "plik 3 z 10");

    progress.Update();
    EXPECT_EQ(progress.CurrentStep(), 1);
    EXPECT_EQ(progress.Label(), "") << "a finished step clears the bar";
    EXPECT_FALSE(progress.Bar().isVisible());
    progress.Update();
    EXPECT_EQ(progress.CurrentStep(), -1) << "after the last step every step is done";

    EXPECT_EQ(progress.Stop(), S_OK);
    EXPECT_FALSE(progress.isVisible());
    EXPECT_TRUE(progress.Steps().empty());
    EXPECT_EQ(progress.Detail(), "");

    for (CBalloonHelp* open : CBalloonHelp::OpenBalloons())
        delete open;
    EXPECT_EQ(progress.ShowTip("Hasło", "Hasło zostało zmienione", &owner), S_OK);
    EXPECT_EQ(progress.ShowTipAt("Uwaga", "Koniec pracy", 300, 200), S_OK);
    const auto balloons = CBalloonHelp::OpenBalloons();
    ASSERT_EQ(balloons.size(), 2u);
    EXPECT_EQ(balloons[0]->Content(), "Hasło zostało zmienione");
    EXPECT_EQ(balloons[0]->IconId(), qx::controls::IDI_ASTERISK) << "the information icon";
    EXPECT_EQ(balloons[0]->Anchor(), owner.frameGeometry().topLeft() + QPoint(5, 5)) << "inside the frame's corner";
    EXPECT_EQ(balloons[1]->Title(), "Uwaga");
    EXPECT_EQ(balloons[1]->Anchor(), QPoint(300, 200));
    for (CBalloonHelp* open : balloons)
        delete open;
}


// An item attribute that does not convert keeps its default; the rest of the user's file serves and
// the program does not fall back to the built-in configuration.
TEST(FrameStart, AnItemAttributeThatDoesNotConvertKeepsTheUsersConfiguration)
{
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/>
<menu_view><menu_item label="Moja usługa" image="obrazek"/><menu_item label="Druga"/></menu_view></cfg>)");
    ProgramArguments arguments(configuration.path());
    ShownProgram program(arguments); // a start-up problem fails the test
    ASSERT_TRUE(program.InitInstance());
    EXPECT_EQ(program.m_pErrorRepository->LatestEntry(), "") << "the default is taken without a word";
    program.MainFrame()->ReloadMenus();
    EXPECT_EQ(program.m_pInfo->m_strConfigLocation, configuration.path());
    const CRtCfgNode* damaged = program.GetFrameConfig().GetNode(ID_VIEW_FIRST);
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(damaged->m_strLabel, "Moja usługa");
    EXPECT_EQ(damaged->m_nImage, -1);
    ASSERT_NE(program.GetFrameConfig().GetNode(ID_VIEW_FIRST + 1), nullptr);
    EXPECT_EQ(program.GetFrameConfig().GetNode(ID_VIEW_FIRST + 1)->m_strLabel, "Druga");
    program.ExitInstance();
}


// A configuration that stopped loading is told when the window builds its menus, under the
// program's name rather than an untitled box.
TEST(FrameStart, AConfigurationThatDoesNotLoadIsToldUnderTheProgramsName)
{
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)");
    ProgramArguments arguments(configuration.path());
    ShownProgram program(arguments);
    ASSERT_TRUE(program.InitInstance());
    const ConfigFile damaged("<cfg><menu_view></cfg>");
    ASSERT_FALSE(program.GetFrameConfig().Load(damaged.path()));
    qx::frame::testing::ModalAnswerer answerer({IDOK});
    program.MainFrame()->ReloadMenus();
    EXPECT_EQ(answerer.texts, std::vector<std::string>{"Nieprawidłowy plik konfiguracyjny"});
    EXPECT_EQ(answerer.titles, std::vector<std::string>{program.m_strProgramName});
    program.ExitInstance();
}

// The office's company data edited in its dialog: the parameters read from it are read anew.
class EditedCompany : public qx::interfaces::testing::ItemStandIn {
public:
    static constexpr CLSID clsid = qx::base::guid("{1368BB9C-1DA6-4F0C-91EF-2AF368310AB5}");
    // The office database the dialog saves to.
    static inline std::shared_ptr<qx::ado::Connection> office;

    using ItemStandIn::Edit;
    HRESULT Load(IUnknown*, const qx::com::Variant&) override { return S_OK; }
    HRESULT Edit(IUnknown*, IFlgInstance*) override
    {
        office->executeNoRecords("UPDATE pd__Podmiot SET pd_Nazwa = 'Biuro „Żuraw”'");
        return S_OK;
    }
};

TEST(CompanyData, AnEditedCompanyIsReadAgainByItsParameters)
{
    qx::ado::testing::TestDatabase database;
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)");
    ProgramArguments arguments(configuration.path());
    ShownProgram program(arguments);
    ASSERT_TRUE(program.InitInstance());
    const auto connection = qx::frame::testing::ConnectOffice(program, database);
    connection->executeNoRecords("INSERT INTO pd__Podmiot (pd_Id, pd_Nazwa) VALUES (1, 'Biuro')");
    const auto field = [&](std::int32_t kind, const char* name) {
        qx::com::ComPtr<IDispatch> rows;
        EXPECT_EQ(program.Instance()->GetParam(kind, rows.put()), S_OK) << kind;
        const auto recordset = qx::ado::recordsetOf(rows.get());
        return recordset ? recordset->fields()[name].value().toText() : std::string();
    };
    EXPECT_EQ(field(qx::app::kParamCompany, "pd_Nazwa"), "Biuro");

    EditedCompany::office = connection;
    const auto company = qx::com::registerClass<EditedCompany>();
    qx::ui::sendMessage(program.MainFrame(), WM_COMMAND, ID_COMPANY_DATA, 0);
    EXPECT_EQ(field(qx::app::kParamCompany, "pd_Nazwa"), "Biuro „Żuraw”");
    program.ExitInstance();
    EditedCompany::office.reset();
}

// The frame application's own commands, as a program without the product's replacements runs them.
class FrameDefaults : public FrameCommands {
protected:
    void SetUp() override
    {
        FrameCommands::SetUp();
        program_.frameOnly = true;
    }
};

// The office's company object as the frame's default edits it: loaded with the company's pd_Id.
class CompanyObject : public qx::interfaces::testing::ItemStandIn {
public:
    static constexpr CLSID clsid = qx::base::guid("{FFA85FAB-0647-49EE-969D-EF2E1AA6B60A}");
    static inline std::vector<std::string> loaded;
    static inline std::shared_ptr<qx::ado::Connection> office;

    using ItemStandIn::Edit;
    HRESULT Load(IUnknown*, const qx::com::Variant& id) override
    {
        loaded.push_back(id.toText());
        return S_OK;
    }
    HRESULT Edit(IUnknown*, IFlgInstance*) override
    {
        office->executeNoRecords("UPDATE pd__Podmiot SET pd_Nazwa = 'Biuro „Żuraw”'");
        return S_OK;
    }
};

TEST_F(FrameDefaults, CompanyDataEditsTheCompanyOfTheParametersWithItsRight)
{
    qx::ado::testing::TestDatabase database;
    const auto connection = qx::frame::testing::ConnectOffice(program_, database);
    connection->executeNoRecords("INSERT INTO pd__Podmiot (pd_Id, pd_Nazwa) VALUES (7, 'Biuro')");
    const auto name = [&] {
        qx::com::ComPtr<IDispatch> rows;
        EXPECT_EQ(program_.Instance()->GetParam(qx::app::kParamCompany, rows.put()), S_OK);
        const auto recordset = qx::ado::recordsetOf(rows.get());
        return recordset ? recordset->fields()["pd_Nazwa"].value().toText() : std::string();
    };
    EXPECT_EQ(name(), "Biuro");
    CompanyObject::office = connection;
    CompanyObject::loaded.clear();
    const auto company = qx::com::registerClass<CompanyObject>();

    program_.m_pInfo->m_mapUnavailableRights[3] = "Brak prawa do danych podmiotu.";
    command(ID_COMPANY_DATA);
    EXPECT_TRUE(CompanyObject::loaded.empty()) << "opened without the right";
    program_.m_pInfo->m_mapUnavailableRights.erase(3);
    command(ID_COMPANY_DATA);
    EXPECT_EQ(CompanyObject::loaded, std::vector<std::string>{"7"});
    EXPECT_EQ(name(), "Biuro „Żuraw”") << "the parameters were told of the change";
    CompanyObject::office.reset();
}

// The about view the frame opens for command 57664, counting its windows.
class AboutView : public qx::com::Implements<IFlgView> {
public:
    static constexpr CLSID clsid = qx::base::guid("{695620F0-507B-40D7-B3E3-8170471F02DE}");
    static inline int created = 0;
    HRESULT GetWindow(QWidget**) override { return E_NOTIMPL; }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT Create(IUnknown* parent, IFlgInstance* instance) override
    {
        if (parent && instance) ++created;
        return S_OK;
    }
};

TEST_F(FrameDefaults, AboutAndCreditsOpenTheirWindows)
{
    const auto about = qx::com::registerClass<AboutView>();
    AboutView::created = 0;
    command(ID_APP_ABOUT);
    EXPECT_EQ(AboutView::created, 1);

    std::vector<std::string> shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        shown.push_back(dynamic_cast<qx::controls::CMatrixDlg*>(modal)  ? "CMatrixDlg"
                        : dynamic_cast<qx::controls::CStarsDlg*>(modal) ? "CStarsDlg"
                                                                         : "other");
        qobject_cast<QDialog*>(modal)->done(IDOK);
    });
    closer.start(10);
    command(ID_CREDITS_MATRIX);
    command(ID_CREDITS_STARS);
    EXPECT_EQ(shown, (std::vector<std::string>{"CMatrixDlg", "CStarsDlg"}));
}

// The update-actions component the notice pane opens, keeping the methods called.
class NoticeActions : public qx::com::Implements<INetActions> {
public:
    static constexpr CLSID clsid = CLSID_NetActions;
    static inline std::vector<std::string> called;
    HRESULT Init(IFlgInstance*) override { return record("Init"); }
    HRESULT Reserved2() override { return record("Reserved2"); }
    HRESULT Reserved3() override { return record("Reserved3"); }
    HRESULT Reserved4() override { return record("Reserved4"); }
    HRESULT Run() override { return record("Run"); }
    HRESULT ShowNotice(IFlgInstance* host) override { return host ? record("ShowNotice") : E_POINTER; }

private:
    static HRESULT record(const char* name)
    {
        called.emplace_back(name);
        return S_OK;
    }
};

TEST_F(FrameCommands, TheNoticePaneCallsOnlyTheNoticeOfTheActions)
{
    const auto actions = qx::com::registerClass<NoticeActions>();
    NoticeActions::called.clear();
    command(ID_PANE_NOTICE);
    EXPECT_EQ(NoticeActions::called, std::vector<std::string>{"ShowNotice"});
}

// The version pane opens the frame's own about box, whatever the product puts in its place.
TEST_F(FrameCommands, TheVersionPaneOpensTheFramesAboutBox)
{
    const auto about = qx::com::registerClass<AboutView>();
    AboutView::created = 0;
    int productAbout = 0;
    program_.productCommands().onCommand(ID_APP_ABOUT, [&] { ++productAbout; });
    command(ID_PANE_VERSION);
    EXPECT_EQ(AboutView::created, 1);
    EXPECT_EQ(productAbout, 0);
}

// A family program starts beside this one, logged in as the session without the configuration's
// path; the items of the family stay only for the programs the installer put on this computer.
TEST_F(FrameDefaults, FamilyProgramsStartLoggedInAndTheirItemsFollowTheInstaller)
{
    const auto folder = qx::base::executableFolder();
    const auto seen = qx::base::temporaryFolder() / ("qx-family-" + std::to_string(::getpid()));
    {
        std::ofstream script(folder / "Dravo");
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << seen.string() << ".part\nmv " << seen.string() << ".part "
               << seen.string() << "\n";
    }
    std::filesystem::permissions(folder / "Dravo", std::filesystem::perms::owner_all);
    program_.m_pInfo->m_strServer = "serwer-biura";
    program_.m_pInfo->m_strDatabase = "biuro";
    program_.m_pInfo->m_strSqlLogin = "ksiegowa";
    program_.m_pInfo->m_bWindowsAuth = FALSE;
    command(ID_LAUNCH_FIRST); // code 1
    std::optional<std::string> arguments;
    for (int i = 0; i < 500 && !(arguments = qx::base::readFileIfExists(seen)); ++i)
        QTest::qWait(10);
    std::filesystem::remove(folder / "Dravo");
    std::filesystem::remove(seen);
    ASSERT_TRUE(arguments.has_value()) << "Dravo did not start";
    const auto expected = program_.m_pInfo->BuildLoginCommandLine(FALSE).arguments;
    std::string joined;
    for (const auto& argument : expected) joined += argument + "\n";
    EXPECT_EQ(*arguments, joined);
    EXPECT_EQ(expected.front(), "/s") << "the line begins with the first switch";

    // The second product of the family is installed, with Dravo (13057) on this computer and
    // Tammer (13059) only advertised.
    auto installer = qx::base::Profile::named("Instalator");
    installer.writeInt("Produkty", "{6D1F3A20-5B8E-4C2A-9E71-0A4B3C5D6E02}", 5);
    installer.writeInt("Funkcje\\{6D1F3A20-5B8E-4C2A-9E71-0A4B3C5D6E02}", "Dravo", 3);
    installer.writeInt("Funkcje\\{6D1F3A20-5B8E-4C2A-9E71-0A4B3C5D6E02}", "Tammer", 2);
    QMenu menu;
    for (UINT id = ID_LAUNCH_FIRST; id <= ID_LAUNCH_LAST; ++id) qx::ui::appendCommand(&menu, id, "Program");
    qx::ui::updateMenuCommands(&menu, program_, false);
    EXPECT_EQ(qx::ui::menuItemCount(&menu), 1);
    EXPECT_EQ(qx::ui::menuItemPosition(&menu, ID_LAUNCH_FIRST), 0);
}

// The platform the program needs, as its administration object names it.
class PlatformOfVersion : public qx::com::Implements<qx::entara::IAdminQX> {
public:
    static constexpr CLSID clsid = qx::entara::CLSID_AdminQX;
    // Empty: the version cannot be read.
    static inline std::string version;

    HRESULT get_Wersja(qx::com::Bstr* text) override
    {
        if (version.empty()) return E_FAIL;
        *text = qx::com::Bstr(version);
        return S_OK;
    }
    HRESULT put_Serwer(const char*) override { return E_NOTIMPL; }
    HRESULT put_Uzytkownik(const char*) override { return E_NOTIMPL; }
    HRESULT put_Haslo(const char*) override { return E_NOTIMPL; }
    HRESULT put_AutWindows(long) override { return E_NOTIMPL; }
    HRESULT get_Firmy(qx::entara::IFirmyQX**) override { return E_NOTIMPL; }
    HRESULT get_ListaFirm(qx::entara::IListaFirmQX**) override { return E_NOTIMPL; }
};

// Message boxes as they were shown: text and icon; each is answered OK.
class BoxWatcher {
public:
    BoxWatcher()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            boxes.emplace_back(box->text().toStdString(), box->icon());
            for (auto* button : box->findChildren<QPushButton*>())
                if (qx::ui::controlId(button) == IDOK) button->click();
        });
        timer_.start(10);
    }
    std::vector<std::pair<std::string, QMessageBox::Icon>> boxes;

private:
    QTimer timer_;
};

class WindowlessProgram : public CQuillonApp {
public:
    using CQuillonApp::CQuillonApp;
    std::unique_ptr<CStkFrameWnd> CreateMainFrame() override { return nullptr; }
};

// A main window that cannot be made ends the start: told in a plain box (its text, OK, no icon), and
// its cause left in the error log.
TEST(FrameStart, AMainWindowThatCannotBeMadeIsToldInAPlainBoxAndLogged)
{
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)");
    ProgramArguments arguments(configuration.path());
    WindowlessProgram program(arguments.argc(), arguments.argv());
    const BoxWatcher watcher;
    EXPECT_FALSE(program.InitInstance());
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].first, "Nie można utworzyć okna głównego.");
    EXPECT_EQ(watcher.boxes[0].second, QMessageBox::NoIcon);
    EXPECT_TRUE(program.m_pErrorRepository->LatestEntry().starts_with("Nie można utworzyć okna głównego.\n"))
        << program.m_pErrorRepository->LatestEntry();
}

// A login whose service cannot be fired is told in a plain box.
TEST_F(FrameCommands, ALoginWithoutItsServiceIsToldInAPlainBox)
{
    const BoxWatcher watcher;
    command(ID_LOGIN);
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0], std::make_pair(std::string("Brak serwisu logującego"), QMessageBox::NoIcon));
}

class StartingProgram : public CQuillonApp {
public:
    using CQuillonApp::CQuillonApp;
    void ReportStartupProblem(const std::string& text) override { problems.push_back(text); }
    std::vector<std::string> problems;
};

TEST(FrameStart, TheLogInNeedsThePlatformOfItsVersionOrLater)
{
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)");
    const auto platform = qx::com::registerClass<PlatformOfVersion>();
    const struct {
        const char* version;
        bool starts;
    } cases[] = {{"1.92.02", false}, {"1.92.03", true}, {"1.93", true}, {"", false}};
    for (const auto& c : cases) {
        PlatformOfVersion::version = c.version;
        ProgramArguments arguments(configuration.path());
        StartingProgram program(arguments.argc(), arguments.argv());
        qx::frame::testing::ModalAnswerer answerer({IDOK});
        EXPECT_EQ(program.InitInstance() != FALSE, c.starts) << c.version;
        if (c.starts) {
            EXPECT_TRUE(answerer.texts.empty()) << c.version;
        } else {
            ASSERT_EQ(answerer.texts.size(), 1u) << c.version;
            EXPECT_EQ(answerer.texts[0], "Nie można uruchomić programu.\nDo prawidłowej pracy wymagany jest\n"
                                         "system Velmora QX w wersji 1.09 SP3 lub nowszej.\n");
        }
        program.ExitInstance();
    }
}

// The session the program starts with carries its own code and the SQL login "sa" without a
// password.
TEST(FrameStart, TheSessionCarriesTheProgramsCodeAndTheDefaultSqlLogin)
{
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)");
    const auto platform = qx::com::registerClass<PlatformOfVersion>();
    PlatformOfVersion::version = "1.92.03";
    ProgramArguments arguments(configuration.path());
    StartingProgram program(arguments.argc(), arguments.argv());
    ASSERT_TRUE(program.InitInstance());
    qx::com::ComPtr<IFlgLoginInfo> session;
    ASSERT_EQ(program.Instance()->QueryInterface(IFlgLoginInfo::iid, session.putVoid()), S_OK);
    qx::com::Bstr login;
    ASSERT_EQ(session->get_SqlLogin(&login), S_OK);
    EXPECT_EQ(login.str(), "sa");
    EXPECT_EQ(program.m_pInfo->m_nProductCode, 128);
    session = nullptr;
    program.ExitInstance();
}

// A class whose objects cannot be made, in place of one the plug-ins register.
class RefusingFactory : public qx::com::Implements<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown*, REFIID, void** object) override
    {
        *object = nullptr;
        return qx::com::reportError(E_OUTOFMEMORY, "Brak pamięci.");
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

// The product's objects the login asks for: one that cannot be created is answered E_POINTER, and
// nothing is handed out.
TEST(FrameStart, ALoginObjectThatCannotBeCreatedAnswersEPointer)
{
    std::vector<qx::com::ClassRegistration> refused;
    for (const CLSID& clsid : {CLSID_CoQvDbCreator, CLSID_CoQvDbValidator, CLSID_CoQvSrvManager, CLSID_CoQvProgInfo,
                               CLSID_CoQvUsersManager})
        refused.push_back(qx::com::registerClass(clsid, {}, qx::com::makeObject<RefusingFactory>()));
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)");
    const auto platform = qx::com::registerClass<PlatformOfVersion>();
    PlatformOfVersion::version = "1.92.03";
    ProgramArguments arguments(configuration.path());
    StartingProgram program(arguments.argc(), arguments.argv());
    ASSERT_TRUE(program.InitInstance());
    qx::com::ComPtr<ILoginParams2> params;
    ASSERT_EQ(program.Instance()->QueryInterface(ILoginParams2::iid, params.putVoid()), S_OK);
    qx::com::ComPtr<IDbCreator2> creator;
    EXPECT_EQ(params->GetDbCreator(creator.put()), E_POINTER);
    EXPECT_FALSE(creator);
    qx::com::ComPtr<IDbValidator2> validator;
    EXPECT_EQ(params->GetDbValidator(validator.put()), E_POINTER);
    qx::com::ComPtr<ISrvManager2> servers;
    EXPECT_EQ(params->GetSrvManager(servers.put()), E_POINTER);
    qx::com::ComPtr<IProgInfo2> info;
    EXPECT_EQ(params->GetProgInfo(info.put()), E_POINTER);
    qx::com::ComPtr<IUsersManager2> users;
    EXPECT_EQ(params->GetUsersManager(users.put()), E_POINTER);
    EXPECT_EQ(params->GetDbCreator(nullptr), E_INVALIDARG);
    params = nullptr;
    program.ExitInstance();
}

// A login manager created for a relogin: it logs in at once on the test's office database.
class OfficeLogin : public qx::com::Implements<ILoginMan2> {
public:
    static constexpr CLSID clsid = kTestLoginManager;
    static inline std::shared_ptr<qx::ado::Connection> office;
    // The second connection asked for (the one after the login) is none.
    static inline bool newConnectionMissing = false;
    static inline int calls = 0;

    HRESULT Login(IUnknown*) override { return S_OK; }
    HRESULT ChangeServer(IUnknown*) override { return E_NOTIMPL; }
    HRESULT ChangeCompany(IUnknown*) override { return E_NOTIMPL; }
    HRESULT ChangeOperator(IUnknown*) override { return E_NOTIMPL; }
    HRESULT ChangePassword(IUnknown*) override { return E_NOTIMPL; }
    HRESULT GetConnection(IDispatch** connection) override
    {
        const bool none = newConnectionMissing && ++calls > 1;
        *connection = office && !none ? qx::ado::wrapConnection(office).detach() : nullptr;
        return S_OK;
    }
};

// The frame's own main window (with the news page), in place of the product's.
class FrameWindowProgram : public CommandsProgram {
public:
    using CommandsProgram::CommandsProgram;
    std::unique_ptr<CStkFrameWnd> CreateMainFrame() override { return CRtFrameApp::CreateMainFrame(); }
};

// A relogin asked for by a plug-in shows the news page of a version the user has not seen, as the
// login of the main window does.
TEST(Relogin, ShowsTheNewsPageTheUserHasNotSeen)
{
    qx::ado::testing::TestDatabase database;
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)");
    ProgramArguments arguments(configuration.path());
    FrameWindowProgram program(arguments);
    ASSERT_TRUE(program.InitInstance());
    OfficeLogin::office = qx::frame::testing::ConnectOffice(program, database);
    const auto login = qx::com::registerClass<OfficeLogin>();
    qx::frame::testing::ServiceRegistry services;
    const CLSID news = services.registerService("VelmoraQX.News");

    qx::com::ComPtr<IFlgFrameTools> tools;
    ASSERT_EQ(program.MainFrame()->QueryFrameInterface(IFlgFrameTools::iid, tools.putVoid()), S_OK);
    EXPECT_EQ(tools->Relogin(), S_OK);
    const CRtService* shown = program.ServiceQueue().GetCurrent();
    ASSERT_NE(shown, nullptr) << "no service after the relogin";
    EXPECT_EQ(shown->Clsid(), news);
    EXPECT_EQ(services.script(news).windowsMade, 1);
    tools = nullptr;
    program.ExitInstance();
    OfficeLogin::office.reset();
}

// A relogin whose new connection the program cannot take goes back to the previous one: the caller
// hears the failure, and the window stays without services, under the program's name alone.
TEST(Relogin, ANewConnectionTheProgramCannotTakeLeavesThePreviousOneAndNoService)
{
    qx::ado::testing::TestDatabase database;
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)");
    ProgramArguments arguments(configuration.path());
    FrameWindowProgram program(arguments);
    ASSERT_TRUE(program.InitInstance());
    const auto previous = qx::frame::testing::ConnectOffice(program, database);
    // The login manager still holds the previous connection and gives no new one.
    OfficeLogin::office = previous;
    OfficeLogin::calls = 0;
    OfficeLogin::newConnectionMissing = true;
    const auto login = qx::com::registerClass<OfficeLogin>();

    qx::com::ComPtr<IFlgFrameTools> tools;
    ASSERT_EQ(program.MainFrame()->QueryFrameInterface(IFlgFrameTools::iid, tools.putVoid()), S_OK);
    EXPECT_TRUE(FAILED(tools->Relogin()));
    EXPECT_EQ(program.ServiceQueue().GetCurrent(), nullptr);
    EXPECT_EQ(program.MainFrame()->windowTitle().toStdString(), program.m_strProgramName);
    EXPECT_EQ(program.m_pDataFactory->MainConnection(), previous) << "the previous connection is the program's again";
    tools = nullptr;
    program.ExitInstance();
    OfficeLogin::office.reset();
    OfficeLogin::newConnectionMissing = false;
}

// A status pane a service adds is there, and the answer is E_NOTIMPL all the same.
TEST(FrameInterfaces, AStatusTextIsAddedAndAnsweredAsNotImplemented)
{
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)");
    ProgramArguments arguments(configuration.path());
    FrameWindowProgram program(arguments);
    ASSERT_TRUE(program.InitInstance());
    qx::com::ComPtr<IFlgFrame> frame;
    ASSERT_EQ(program.MainFrame()->QueryFrameInterface(IFlgFrame::iid, frame.putVoid()), S_OK);
    EXPECT_EQ(frame->AddStatusText(31000, "Pozycji: 3", 80), E_NOTIMPL);
    auto& bar = static_cast<CRtFrameWnd*>(program.MainFrame())->StatusBar();
    const auto& fields = bar.Fields();
    EXPECT_TRUE(std::ranges::any_of(fields, [](const auto& field) { return field->id == 31000; }));
    frame = nullptr;
    program.ExitInstance();
}

// The service an application may run before the first services of a login, and its answer.
class StartupService : public ScriptedService, public IFlgStartupService {
public:
    static constexpr CLSID clsid = qx::base::guid("{3E0C5A61-7B2D-4F18-A9C4-5D6E7F809A1B}");
    static inline ServiceScript script;
    static inline long answer = 1;
    StartupService() : ScriptedService(clsid, script) {}
    long Run() override
    {
        script.calls.push_back("Run");
        return answer;
    }

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        if (iid == IFlgStartupService::iid) return static_cast<IFlgStartupService*>(this);
        return ScriptedService::findInterface(iid);
    }
};

// An application that names the start-up service and writes down the frame operations around it.
class StartupProgram : public FrameWindowProgram {
public:
    using FrameWindowProgram::FrameWindowProgram;
    HRESULT Reserved27(void* clsid) override
    {
        *static_cast<CLSID*>(clsid) = StartupService::clsid;
        return S_OK;
    }
    void OnFrameOperation(BOOL starting) override { operations.push_back(starting); }
    std::vector<BOOL> operations;
};

// The login runs the start-up service the application names, between the two frame operations: a
// non-zero answer lets the program go on under the connection's caption, zero closes it.
TEST(Login, RunsTheStartupServiceAndEndsWhenItRefuses)
{
    for (const long answer : {1L, 0L}) {
        qx::ado::testing::TestDatabase database;
        ConfigFolder settings;
        const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)");
        ProgramArguments arguments(configuration.path());
        StartupProgram program(arguments);
        ASSERT_TRUE(program.InitInstance());
        InterruptedLogin::office = qx::frame::testing::ConnectOffice(program, database);
        StartupService::script = {};
        StartupService::answer = answer;
        const auto login = registerInterruptedLogin();
        const auto startup = qx::com::registerClass<StartupService>();
        program.m_pInfo->m_strCompanyName = "Biuro Rachunkowe";

        qx::ui::sendMessage(program.MainFrame(), WM_COMMAND, ID_LOGIN, 0);
        QApplication::processEvents();
        EXPECT_EQ(program.operations, (std::vector<BOOL>{TRUE, FALSE})) << answer;
        EXPECT_EQ(std::count(StartupService::script.calls.begin(), StartupService::script.calls.end(), "Run"), 1)
            << answer;
        EXPECT_EQ(StartupService::script.windowsDestroyed, 1) << "its page is gone in either case; " << answer;
        EXPECT_EQ(program.MainFrame()->isVisible(), answer != 0) << answer;
        if (answer != 0) {
            EXPECT_EQ(program.MainFrame()->windowTitle().toStdString().rfind("Biuro Rachunkowe na serwerze ", 0), 0u)
                << "the caption names the connection alone";
        }
        program.ExitInstance();
        InterruptedLogin::office.reset();
    }
}

// A plug-in may hold the window's interfaces until after the window has gone (it lets go at the
// program's exit): a call then reaches nothing of the window, and the last release is safe.
TEST(FrameInterfaces, OutliveTheWindowThatGaveThem)
{
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)");
    ProgramArguments arguments(configuration.path());
    FrameWindowProgram program(arguments);
    ASSERT_TRUE(program.InitInstance());
    qx::com::ComPtr<IFlgFrameTools> tools;
    qx::com::ComPtr<IFlgContextMenuModifier> modifier;
    qx::com::ComPtr<IFlgFrame> frame;
    ASSERT_EQ(program.MainFrame()->QueryFrameInterface(IFlgFrameTools::iid, tools.putVoid()), S_OK);
    ASSERT_EQ(tools->QueryInterface(IFlgContextMenuModifier::iid, modifier.putVoid()), S_OK);
    ASSERT_EQ(modifier->QueryInterface(IFlgFrame::iid, frame.putVoid()), S_OK);
    QWidget* window = program.MainFrame(); // its value only: the call below must empty it
    program.ExitInstance();

    EXPECT_EQ(tools->Relogin(), RPC_E_DISCONNECTED);
    EXPECT_EQ(frame->FireService(kTestLoginManager, qx::com::Variant()), RPC_E_DISCONNECTED);
    EXPECT_EQ(frame->GetWindow(&window), RPC_E_DISCONNECTED);
    EXPECT_EQ(window, nullptr);
    qx::com::ComPtr<IFlgFrameTools> again;
    EXPECT_EQ(modifier->QueryInterface(IFlgFrameTools::iid, again.putVoid()), RPC_E_DISCONNECTED);
    EXPECT_EQ(again.get(), nullptr);
}

} // namespace
} // namespace quillon
