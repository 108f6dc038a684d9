/*
 * Runs a frame program from start to exit. InitInstance starts the watchdog, loads the
 * configuration, builds the main window and then logs in, either at once or by posting a login
 * command that the window handles later. The constructor registers the handlers for menu commands,
 * status panes and the online services, and they find the window, the session data and the service
 * queue through the application object when they run. Work that can raise COM errors mostly goes
 * through RunCommand or a guarded call. ExitInstance takes things down in a fixed order: network
 * workers, settings, configuration, keyboard hook, services, window, and last the base class.
 */
#include "frame/app/frameapp.h"

#include "controls/core/errorinfo.h"
#include "frame/app/component.h"
#include "frame/app/outsidecommands.h"
#include "frame/app/progress.h"
#include "frame/config/commandids.h"
#include "frame/net/netmessage.h"
#include "frame/net/networkers.h"
#include "frame/window/statusbar.h"
#include "controls/core/inflection.h"
#include "controls/views/credits.h"
#include "framework/app/parametry.h"
#include "framework/app/rights.h"
#include "interfaces/data.h"
#include "interfaces/services.h"
#include "platform/ui/menu.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "frame/window/rtframewnd.h"
#include "framework/app/info.h"
#include "interfaces/backup.h"
#include "interfaces/officeconnection.h"
#include "framework/app/windowhelpers.h"
#include "framework/plugin/service/flgutil.h"
#include "platform/base/paths.h"
#include "platform/base/process.h"
#include "platform/base/profile.h"
#include "platform/dbsrv/copy.h"
#include "platform/ui/messagebox.h"

#include <QtGui/QKeyEvent>

#include <filesystem>

namespace qx::frame {

using qx::com::ComPtr;
using qx::com::Variant;

namespace {

// A bare file name; StartWatchdog looks for it in the folder of the running executable.
constexpr const char* kWatchdogProgram = "qx_watchdog";
// Receives the crash report before the watchdog asks about a restart.
constexpr const char* kSuggestionProgram = "Sugestie";
// The program kinds whose hosts talk to the online services.
constexpr long kOnlineKinds[] = {1, 2, 4, 32, 64};
// The platform's extension component and its interface.
constexpr CLSID kExtensionClsid = qx::base::guid("{7BF66838-D670-4BB0-81F0-C48EFA4706CD}");
// Archive checks this right before it opens any backup dialog.
constexpr int kRightArchive = 5;
// The outside views the frame opens by command.
constexpr CLSID kOutsideView1 = qx::base::guid("{29C8043E-6277-4E11-A89F-F3BEA9A3DF00}");
constexpr CLSID kAboutView = qx::base::guid("{695620F0-507B-40D7-B3E3-8170471F02DE}");
constexpr CLSID kCompanyObject = qx::base::guid("{FFA85FAB-0647-49EE-969D-EF2E1AA6B60A}");
constexpr long kRightCompanyData = 3;

// The family's programs by their code: the file beside this one and its installer feature.
struct FamilyProgram {
    // LaunchProgram compares the code with the session's product code first, so a program asked
    // for its own code opens another copy of itself and never reads its row here.
    UINT code;
    const char* file;
    // Only UpdateLaunchItem uses this, to ask whether the feature is installed locally;
    // LaunchProgram starts the file without that question.
    const char* feature;
};
constexpr FamilyProgram kFamilyPrograms[] = {{1, "Dravo", "Dravo"},   {2, "Tammer", "Tammer"},
                                             {4, "Brisell", "Brisell"}, {8, "Nummox", "Nummox"},
                                             {32, "Kelvex", "Kelvex"}, {64, "Solvane", "Solvane"}};
// The codes of the commands ID_LAUNCH_FIRST to ID_LAUNCH_LAST, in order.
constexpr UINT kLaunchCodes[] = {1, 8, 2, 4, 32, 64};
// The family's installed products, tried in this order.
constexpr const char* kFamilyProducts[] = {
    "{6D1F3A20-5B8E-4C2A-9E71-0A4B3C5D6E01}", "{6D1F3A20-5B8E-4C2A-9E71-0A4B3C5D6E02}",
    "{6D1F3A20-5B8E-4C2A-9E71-0A4B3C5D6E03}", "{6D1F3A20-5B8E-4C2A-9E71-0A4B3C5D6E04}",
    "{6D1F3A20-5B8E-4C2A-9E71-0A4B3C5D6E05}"};

// Returns a pointer into the static table, so nobody owns or frees it. A code without a row, such
// as 16, gives null, which callers must test.
const FamilyProgram* FindFamilyProgram(UINT code)
{
    for (const FamilyProgram& program : kFamilyPrograms)
        if (program.code == code) return &program;
    return nullptr;
}

// The texts of the two hidden credits screens.
constexpr const char* kMatrixCredits = "Quillon QX,Zespół programistów,Zespół testów,Dziękujemy";
constexpr const char* kStarsCredits = "Quillon QX\n\nProgram przygotował zespół programistów\n"
                                      "wraz z zespołem testów i wdrożeń.\n\nDziękujemy!";
constexpr CLSID kOutsideView2 = qx::base::guid("{B9B03C44-30EC-4FB5-9541-63A6A0286E9B}");

// The platform's extension interface (the calls the frame makes of it).
struct IRtExtension : IUnknown {
    // CreateComponent asks for the interface by this identifier. The virtual methods below form a
    // binary table shared with the component, so their order and signatures must not change.
    static constexpr IID iid = qx::base::guid("{51495A1E-1C38-4875-BD96-4BA04179459B}");
    // ExtensionCall makes this call once for each new component, before the first Run.
    virtual HRESULT Init(IFlgInstance* instance, IFlgWnd* window) = 0;
    // Nothing here calls it, but it holds its place in the method table: without it Run, Query and
    // Refresh would each move up one slot and reach the wrong function.
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT Run(const Variant& first, const Variant& second, long value) = 0;
    virtual HRESULT Query() = 0;
    virtual HRESULT Refresh() = 0;
};

// Function keys the program watches whatever window has the focus: F12 a new instance, F5
// refresh, Ctrl+F5 the product's refresh hook. Held keys repeat nothing; Alt turns them off; the
// key always goes on to its window. As a keyboard hook it sees each key from the window system once,
// not again for every parent window that a key nobody takes is passed up to.
// While a login waits for the user, F12 starts nothing: the new instance would log in with the
// session's previous user and password, past the login the user is being asked for.
class KeyboardHook : public qx::ui::KeyHook {
public:
    // Keeps only a guarded pointer and does not own the window.
    explicit KeyboardHook(CStkFrameWnd* mainWindow) : m_mainWindow(mainWindow) {}

    Route onKey(QWidget*, QKeyEvent& key) override
    {
        // Releases, auto-repeats and anything pressed with Alt leave here, so one long press of
        // F12 gives one command.
        if (key.type() != QEvent::KeyPress || key.isAutoRepeat() || (key.modifiers() & Qt::AltModifier))
            return Route::onward;
        const bool ctrl = key.modifiers() & Qt::ControlModifier;
        const bool shift = key.modifiers() & Qt::ShiftModifier;
        // F5 goes to whatever the application holds as its main window at this moment, while F12
        // goes to the frame window given at construction.
        QWidget* current = qx::ui::Application::instance() ? qx::ui::Application::instance()->mainWindow() : nullptr;
        // The modifiers must match exactly: Shift+F12 or Ctrl+Shift+F5 fits no branch and does
        // nothing here. Commands are posted, not sent, so the key finishes its own handling before
        // the command runs.
        if (key.key() == Qt::Key_F12 && !ctrl && !shift) {
            if (!m_mainWindow || !m_mainWindow->LoginRunning())
                qx::ui::postMessage(m_mainWindow, WM_COMMAND, ID_NEW_INSTANCE, 0);
        }
        else if (key.key() == Qt::Key_F5 && !ctrl && !shift)
            qx::ui::postMessage(current, WM_COMMAND, ID_REFRESH, 0);
        else if (key.key() == Qt::Key_F5 && ctrl && !shift)
            qx::ui::postMessage(current, WM_COMMAND, ID_REFRESH_HOOK, 0);
        return Route::onward;
    }

private:
    // A QPointer turns null when the window is destroyed, which is why onKey tests it before
    // asking about the login.
    QPointer<CStkFrameWnd> m_mainWindow;
};

} // namespace

// Returns the result of the check unchanged after showing the denial, so callers only have to stop
// on FAILED. Success codes other than S_OK, such as S_FALSE, count as permission here.
HRESULT RtCheckRightAndShow(IFlgInstance* instance, long right, QWidget* window)
{
    // Throws instead of returning a code, so a caller needs a ComError handler around it, as
    // RunCommand provides.
    if (!instance) qx::com::throwComError(E_POINTER);
    const HRESULT hr = instance->CheckRight(right, nullptr);
    if (FAILED(hr)) instance->ShowRightDenied(right, window);
    return hr;
}

CRtFrameApp::CRtFrameApp(int& argc, char** argv) : CRtWinApp(argc, argv)
{
    // The queue gets its host before any service can be loaded into it.
    m_queue.SetHost(Instance(), Instance());
    m_netState = qx::com::registerClass<CNetInfoState>();
    m_netMessage = qx::com::registerClass<CNetMessage>();
    // No main window exists yet. The handlers capture only the application and read m_pMainFrame
    // when a command arrives, so they must not copy the pointer at registration.
    RegisterCommands();
    RegisterNetCommands();
}

// The services hold the frame's interfaces, so they go first.
CRtFrameApp::~CRtFrameApp()
{
    // After a normal exit ExitInstance has already done this and the window is gone; the steps
    // matter for an application object destroyed without that call.
    m_queue.RemoveAll();
    m_pMainFrame.reset();
    m_pConfig.reset();
}

CRtFrameApp* CRtFrameApp::GetFrameApp()
{
    // Gives null when there is no application object or when it is of another class.
    return dynamic_cast<CRtFrameApp*>(qx::ui::Application::instance());
}

CRtFrameConfig& CRtFrameApp::GetFrameConfig()
{
    // Created at the first request and then kept, so loading, node lookups and the service filter
    // all work on one configuration object.
    if (!m_pConfig) m_pConfig = CreateFrameConfig();
    return *m_pConfig;
}

std::unique_ptr<CRtFrameConfig> CRtFrameApp::CreateFrameConfig()
{
    return std::make_unique<CRtFrameConfig>();
}

std::unique_ptr<CStkFrameWnd> CRtFrameApp::CreateMainFrame()
{
    return std::make_unique<CRtFrameWnd>();
}

std::unique_ptr<qx::app::CRtProgress> CRtFrameApp::CreateProgress()
{
    return std::make_unique<CRtProgress>();
}

void CRtFrameApp::ReportStartupProblem(const std::string& text)
{
    // The box has no parent, because configuration problems are reported before the main window is
    // created.
    qx::ui::messageBox(nullptr, text, m_strProgramName, MB_OK);
}

void CRtFrameApp::ReportFailedStart(const std::string& text, HRESULT error)
{
    // The log entry is written before the box opens, so it exists even if the program is ended
    // while the box waits for an answer.
    LogError(text, error, "Start programu");
    ReportStartupProblem(text);
}

// Returns FALSE to give up the start. TRUE does not mean that a user is logged in: the login may
// only have been posted to the window.
BOOL CRtFrameApp::InitInstance()
{
    if (!CRtWinApp::InitInstance()) return FALSE;
    // Comes before the configuration and the window are touched, so a crash while loading them is
    // already watched.
    StartWatchdog();
    RemoveLeftovers();
    if (!LoadConfiguration()) return FALSE;
    m_pMainFrame = CreateMainFrame();
    setMainWindow(m_pMainFrame.get());
    if (!m_pMainFrame || !m_pMainFrame->LoadFrame()) {
        ReportFailedStart("Nie można utworzyć okna głównego.");
        return FALSE;
    }
    // Needs the finished main window, since the hook keeps a pointer to it as the target of F12.
    InstallKeyboardHook();
    if (qx::interfaces::OfficeConnectionObjectIfAny(Instance())) {
        // Connected already: the window finishes as after a direct login.
        qx::ui::postMessage(m_pMainFrame.get(), WM_COMMAND, ID_FINISH_DIRECT_LOGIN, 0);
        return TRUE;
    }
    if (Login()) return TRUE;
    // The window was loaded before the login was tried, so a failed login has to take it down
    // again.
    m_pMainFrame->DestroyFrame();
    return FALSE;
}

// Tries the configured location, then the built-in default. A configuration that cannot be loaded
// ends the start, while one that loads but fails its check is reported and replaced by the
// default. The result is false only when no usable configuration was loaded.
bool CRtFrameApp::LoadConfiguration()
{
    CRtFrameConfig& config = GetFrameConfig();
    // A copy, because the member is overwritten with the fallback address further down.
    const std::string path = m_pInfo->m_strConfigLocation;
    // The program's own path with the extension replaced: Dravo.exe, or Dravo without an
    // extension, gives Dravo.xml in the same folder.
    const std::filesystem::path beside = std::filesystem::path(qx::base::executablePath()).replace_extension(".xml");
    // The file beside the program did not load: say why, the built-in default serves.
    if (IsDefaultConfiguration(path) && std::filesystem::exists(beside)) {
        // A throwaway object, loaded only to obtain the error text; the shared configuration stays
        // untouched by the damaged file.
        CRtFrameConfig damaged;
        if (!damaged.Load(beside.string()))
            ReportStartupProblem("Plik konfiguracji " + beside.string() + " jest uszkodzony:\n" + damaged.LoadError() +
                                 "\nProgram używa konfiguracji domyślnej.");
    }
    if (!config.Load(path)) {
        ReportFailedStart("Nie można wczytać konfiguracji " + path + ":\n" + config.LoadError());
        return false;
    }
    // Problems in the default configuration are not reported, since the fallback below would only
    // load the same thing again.
    const auto check = config.Check();
    // An attribute that does not convert keeps its default without a word (the node reader's own
    // way); the user's menus, tree and shortcuts stay.
    if (check.problems.empty() || IsDefaultConfiguration(path)) return config.IsLoaded();
    std::string text = "Konfiguracja " + path + " jest nieprawidłowa:";
    for (const std::string& problem : check.problems) text += "\n• " + problem;
    ReportStartupProblem(text + "\nProgram używa konfiguracji domyślnej.");
    const std::string fallback = qx::app::defaultConfigurationAddress();
    // Stored in the session data as well, because RestartCommandLine reads the location from
    // there; a line built after this names the configuration really in use.
    m_pInfo->m_strConfigLocation = fallback;
    return config.Load(fallback);
}

void CRtFrameApp::RemoveLeftovers()
{
    qx::dbsrv::removeLeftPasswordFiles(qx::base::temporaryFolder());
}

// The watchdog is optional: if starting it throws, the failure is logged and the program carries
// on without it. The two settings after Start are then skipped too.
void CRtFrameApp::StartWatchdog()
{
    try {
        m_watchdog.Start(qx::base::executableFolder() / kWatchdogProgram);
        m_watchdog.SetSuggestionProgram(qx::base::executableFolder() / kSuggestionProgram);
        // No one is logged in yet, so this line serves only a crash before the connection;
        // OnConnected replaces it with one that carries the session.
        m_watchdog.SetRestart({qx::base::executablePath(), RestartCommandLine(false)});
    } catch (const std::exception& e) {
        LogError("Nie można uruchomić strażnika programu; po awarii program nie zaproponuje ponownego uruchomienia.",
                 E_FAIL, e.what());
    }
}

void CRtFrameApp::InstallKeyboardHook()
{
    // Kept in a member so that ExitInstance can drop the hook before the window it points to.
    m_pKeyboardHook = std::make_unique<KeyboardHook>(m_pMainFrame.get());
}

// The result tells InitInstance whether to keep running, not whether the user is logged in. It is
// TRUE when the login was posted for later, and FALSE only when an immediate login failed for
// good.
BOOL CRtFrameApp::Login()
{
    // An immediate login is tried for a direct login or while Shift is held. Otherwise the command
    // is posted, so the login starts from the message loop once InitInstance has returned.
    if (!m_pInfo->m_bDirectLogin && !qx::app::IsKeyDown(VK_SHIFT) && m_pMainFrame) {
        qx::ui::postMessage(m_pMainFrame.get(), WM_COMMAND, ID_LOGIN, 0);
        return TRUE;
    }
    try {
        const auto login = CreateComponent<ILoginMan2>(GetLoginManagerClsid());
        if (const HRESULT hr = login->Login(Instance()); FAILED(hr)) {
            // A failed direct login ends the program with the component's own error text. A failed
            // attempt made because of Shift falls back to the ordinary posted login without a
            // message.
            if (m_pInfo->m_bDirectLogin) {
                const qx::controls::CGetErrorInfo error(hr, login.get(), ILoginMan2::iid);
                ReportFailedStart("Nie można zalogować się do programu.\n" + error.Description(), hr);
                return FALSE;
            }
            qx::ui::postMessage(m_pMainFrame.get(), WM_COMMAND, ID_LOGIN, 0);
            return TRUE;
        }
        ComPtr<IDispatch> connection;
        login->GetConnection(connection.put());
        SetConnection(connection.get());
        qx::ui::postMessage(m_pMainFrame.get(), WM_COMMAND, ID_FINISH_DIRECT_LOGIN, 0);
        // The result of GetConnection is not looked at; the pointer decides. A login that succeeds
        // but yields no connection ends the start.
        return connection ? TRUE : FALSE;
    } catch (const qx::com::ComError& e) {
        ReportFailedStart("Nie można zalogować się do programu.\n" + e.description(), e.error());
        return FALSE;
    }
}

CLSID CRtFrameApp::GetLoginManagerClsid()
{
    return CLSID_CoLoginMan2;
}

int CRtFrameApp::ExitInstance()
{
    // Taking things down can lead back into this method. A nested call returns the exit code as it
    // stands and repeats none of the steps.
    if (m_bExiting) return m_nExitCode;
    m_bExiting = true;
    // A call of the online services under way ends now; its command would find no window.
    NetWorkers::Instance().StopAll();
    // Runs while the window, the services and the configuration still exist, because the steps
    // below remove all three.
    SaveUserSettings();
    try {
        // The print component's warning never outlives one run of the program.
        qx::base::Profile::named("Tiskel\\1.0").deleteValue("Wydruki", "OstrzezenieMDAC");
    } catch (const qx::base::Error&) {
        // A profile that cannot be opened holds no warning to remove.
    }
    GetFrameConfig().Close();
    // The hook goes before the window and the services go before it too, because they hold the
    // frame's interfaces.
    m_pKeyboardHook.reset();
    setMainWindow(nullptr);
    m_queue.RemoveAll();
    m_pMainFrame.reset();
    // The code is kept so that a later call returns the same value through the check at the top.
    m_nExitCode = CRtWinApp::ExitInstance();
    return m_nExitCode;
}

// Without a main window the result is S_FALSE with a null pointer. That passes SUCCEEDED, so
// callers must test the pointer as well.
HRESULT CRtFrameApp::GetFrame(IFlgFrame** frame)
{
    if (!frame) return E_INVALIDARG;
    *frame = nullptr;
    if (!m_pMainFrame) return S_FALSE;
    return m_pMainFrame->QueryFrameInterface(IFlgFrame::iid, reinterpret_cast<void**>(frame));
}

// Creates the extension at the first call and reuses it until ReleaseExtension. Exceptions thrown
// inside come back as an HRESULT.
HRESULT CRtFrameApp::ExtensionCall(Variant& first, Variant& second, long value)
{
    if (!m_pMainFrame) return E_FAIL;
    return qx::com::guarded([&]() -> HRESULT {
        if (!m_pExtension) {
            const auto extension = CreateComponent<IRtExtension>(kExtensionClsid);
            ComPtr<IFlgWnd> window;
            // The result is not checked: if the window does not offer the interface, the pointer
            // stays null and Init receives it that way.
            m_pMainFrame->QueryFrameInterface(IFlgWnd::iid, window.putVoid());
            if (const HRESULT hr = extension->Init(Instance(), window.get()); FAILED(hr)) return hr;
            // Stored only after Init succeeded. After a failure the member stays empty, so the
            // next call starts again with a fresh component.
            m_pExtension = extension;
        }
        return m_pExtension.as<IRtExtension>()->Run(first, second, value);
    });
}

HRESULT CRtFrameApp::ExtensionQuery()
{
    // Does not create the extension merely to ask it; S_FALSE means that none is in use.
    if (!m_pExtension) return S_FALSE;
    return qx::com::guarded([&] { return m_pExtension.as<IRtExtension>()->Query(); });
}

void CRtFrameApp::ReleaseExtension()
{
    // The next ExtensionCall builds and initialises a new component.
    m_pExtension.reset();
}

// Passes a refresh on in a fixed order: the extension, the event log of the instance, the base
// class, then the open services. The results of the single steps are dropped and the caller gets
// S_OK.
HRESULT CRtFrameApp::RefreshAllServices(REFGUID clsid, long kind, const Variant& id)
{
    if (m_pExtension)
        if (const auto extension = m_pExtension.tryAs<IRtExtension>()) extension->Refresh();
    // The event is recorded only when the instance offers a repository; without one the refresh
    // goes on.
    ComPtr<IFlgEventRepository> events;
    if (SUCCEEDED(Instance()->QueryInterface(IFlgEventRepository::iid, events.putVoid())))
        events->AddEvent("RefreshAllServices", clsid, id);
    CRtWinApp::RefreshAllServices(clsid, kind, id);
    m_queue.RefreshAll(clsid, kind, id);
    return S_OK;
}

HRESULT CRtFrameApp::SelectConfigNode(const char* xpath, qx::xml::Node* node)
{
    return GetFrameConfig().SelectNode(xpath, node);
}

void CRtFrameApp::OnUnhandledException(const char* reportPath)
{
    // This process only passes on the path of the report; showing it and offering a restart are
    // left to the watchdog.
    m_watchdog.NotifyCrash(reportPath);
}

BOOL CRtFrameApp::OnConnected()
{
    // Set before the base class handles the new connection, so a crash during that handling
    // already restarts with the session's login.
    m_watchdog.SetRestart({qx::base::executablePath(), RestartCommandLine(true)});
    return CRtWinApp::OnConnected();
}

// Gives two kinds of line. Without a connection or a direct login it holds just the configuration
// location and an empty standard input, so the restarted program asks for the login; otherwise it
// holds the session's full login.
qx::app::LoginCommandLine CRtFrameApp::RestartCommandLine(bool connected) const
{
    // Before the first login the session holds the login's defaults alone, unless the program was
    // started with a login of its own: a direct login to defaults would end the restarted program.
    if (!connected && !m_pInfo->m_bDirectLogin) return {{m_pInfo->m_strConfigLocation}, {}};
    return m_pInfo->BuildLoginCommandLine(TRUE);
}

bool CRtFrameApp::onCmdMsg(qx::ui::CommandMessage& message)
{
    // Product handlers come first, and the second call is skipped when one of them takes the
    // message. A product can therefore replace a frame command by registering the same id.
    return m_productCommands.onCmdMsg(message) || dispatchOwn(message);
}

// Compares whole values and does not test bits: kind 2 matches, but 3 does not, although 1 and 2
// are both listed, and neither does 8.
bool CRtFrameApp::HasOnlineServices()
{
    const long kind = qx::flg::FlgGetHostKind(Instance());
    return std::find(std::begin(kOnlineKinds), std::end(kOnlineKinds), kind) != std::end(kOnlineKinds);
}

void CRtFrameApp::RefreshAll()
{
    // Names no class, kind or record, so the refresh is not aimed at one object.
    RefreshAllServices(GUID_NULL, 0, Variant());
}

// Gives the answer of a user who chose No, without showing a question.
int CRtFrameApp::ArchiveOnExit()
{
    // The platform's archive component that the frame would ask is not part of this system.
    return IDNO;
}

void CRtFrameApp::SaveFrameState()
{
    qx::app::SaveWindowPos("Okno główne", "Położenie", m_pMainFrame.get());
    SaveServiceList();
}

void CRtFrameApp::SaveServiceList()
{
    try {
        m_queue.SaveList(Profile());
    } catch (const qx::base::Error&) {
        // Not reported: the list is written again at its next change and at the window's close.
    }
}

void CRtFrameApp::LoadServiceList()
{
    // A saved service comes back only if its class is enabled and the loaded configuration still
    // contains it, so the configuration has to be loaded first.
    m_queue.LoadList(Profile(), [this](REFCLSID clsid) { return IsClassEnabled(clsid) && GetFrameConfig().HasService(clsid); });
}

void CRtFrameApp::StartNewInstance()
{
    // The new instance logs in as this session without asking; while a login runs, that would let
    // the user past its password (and the saved services would be the login's own page).
    if (m_pMainFrame && m_pMainFrame->LoginRunning()) return;
    // The list is written before the new process starts, so the copy can find the services open at
    // this moment.
    SaveServiceList();
    // The login line has two parts, the arguments and a text for standard input. Both must reach
    // the new process, here and in LaunchProgram.
    const qx::app::LoginCommandLine line = m_pInfo->BuildLoginCommandLine(TRUE);
    try {
        qx::base::Process::start(qx::base::executablePath(), line.arguments, {line.standardInput});
    } catch (const qx::base::Error&) {
        // A copy that does not start leaves this one as it was; nothing is reported.
    }
}

void CRtFrameApp::LaunchProgram(UINT code)
{
    // The cast matches the signed product code. For example, the second launch command has code 8:
    // a program whose own code is 8 opens a new instance, and any other starts Nummox.
    if (static_cast<std::int32_t>(code) == m_pInfo->m_nProductCode) {
        StartNewInstance();
        return;
    }
    const FamilyProgram* program = FindFamilyProgram(code);
    // An unknown code is ignored without a message.
    if (!program) return;
    const qx::app::LoginCommandLine line = m_pInfo->BuildLoginCommandLine(FALSE);
    try {
        qx::base::Process::start(qx::base::executableFolder() / program->file, line.arguments, {line.standardInput});
    } catch (const qx::base::Error&) {
        // A family program that does not start is not reported.
    }
}

// The item of a family program stays only where the installer put that program on this computer.
void CRtFrameApp::UpdateLaunchItem(qx::ui::CommandUpdate& item)
{
    // The range check guards the array index below. An id outside the range goes straight to the
    // removal at the end.
    if (item.id >= ID_LAUNCH_FIRST && item.id <= ID_LAUNCH_LAST) {
        // The offset in the command range picks the code: ID_LAUNCH_FIRST + 4 gives 32, which
        // finds Kelvex. Each launch command therefore needs an entry in kLaunchCodes at the same
        // position.
        const FamilyProgram* program = FindFamilyProgram(kLaunchCodes[item.id - ID_LAUNCH_FIRST]);
        // The feature is looked up only in the product found here; the others in the list are not
        // tried if it lacks the feature.
        const char* product = qx::app::FindInstalledProduct(kFamilyProducts);
        if (program && product &&
            qx::app::InstalledFeatureState(product, program->feature) == qx::app::kInstallStateLocal)
            return;
    }
    // The item is removed from the menu, not greyed. An update that does not come from a menu
    // changes nothing.
    if (item.menu) qx::ui::deleteMenuCommand(item.menu, item.id);
}

// Failures of loading and editing are shown here. The other COM errors are thrown, so the method
// has to be called through RunCommand, as its command does.
void CRtFrameApp::EditCompanyData()
{
    QWidget* pane = m_pMainFrame ? m_pMainFrame->ViewPane() : nullptr;
    // Messages attach to the view pane when there is one, otherwise to the main window.
    QWidget* anchor = pane ? pane : m_pMainFrame.get();
    if (FAILED(RtCheckRightAndShow(Instance(), kRightCompanyData, m_pMainFrame.get()))) return;
    ComPtr<IDispatch> rows;
    qx::com::check(Instance()->GetParam(qx::app::kParamCompany, rows.put()));
    const auto recordset = qx::ado::recordsetOf(rows.get());
    if (!recordset) qx::com::throwComError(E_POINTER);
    // The company parameter arrives as a recordset, and its pd_Id is the key under which the
    // editable object is loaded.
    const Variant company = recordset->fields()["pd_Id"].value();
    const auto item = CreateComponent<IFlgItem>(kCompanyObject);
    if (const HRESULT hr = item->Load(Instance(), company); FAILED(hr)) {
        qx::app::RtShowComError(Instance(), anchor, hr, item.get(), IFlgItem::iid);
        return;
    }
    const HRESULT hr = item.as<IFlgItemView>()->Edit(m_pMainFrame->Frame(), Instance());
    if (FAILED(hr)) qx::app::RtShowComError(Instance(), anchor, hr, item.get(), IFlgItem::iid);
    // Compares with S_OK itself, so other success codes such as S_FALSE do not refresh the
    // parameters.
    if (hr == S_OK && m_pParametry) m_pParametry->Refresh(kCompanyObject, 0, Variant());
}

void CRtFrameApp::ShowCredits(UINT id)
{
    // Any id other than ID_CREDITS_MATRIX leads to the second screen.
    if (id == ID_CREDITS_MATRIX) {
        QPixmap picture;
        ComPtr<IFlgSkin> skin;
        // If the instance has no skin interface the picture stays empty, and the dialog opens all
        // the same.
        if (SUCCEEDED(Instance()->QueryInterface(IFlgSkin::iid, skin.putVoid()))) skin->GetBitmap(70, -1, &picture);
        qx::controls::CMatrixDlg(kMatrixCredits, picture, m_pMainFrame.get()).DoModal();
    } else {
        qx::controls::CStarsDlg(kStarsCredits, 4, 30, m_pMainFrame.get()).DoModal();
    }
}

void CRtFrameApp::ChangePassword()
{
    RunCommand([&] {
        const auto login = CreateComponent<ILoginMan2>(GetLoginManagerClsid());
        // Anything but S_OK counts as not changed, so a user who backs out and a component that
        // fails lead to the same tip.
        const bool changed = login->ChangePassword(Instance()) == S_OK;
        Instance()->ShowTip("Hasło", changed ? "Hasło zostało zmienione" : "Hasło nie zostało zmienione!", nullptr);
    });
}

// The session's database through the backup manager's archive dialogs; S_FALSE when the user gave up.
HRESULT CRtFrameApp::BackupOfficeDatabase()
{
    const auto backup = CreateComponent<IDbBackupMan>(CLSID_CoDbBackupMan);
    const qx::app::CRtInfo& session = *m_pInfo;
    // The texts are passed as pointers into the session data, so those strings must not change
    // while the dialogs are open.
    return backup->BackupUI(Instance(), session.m_strServer.c_str(), session.m_strSqlLogin.c_str(),
                            session.m_strSqlPassword.c_str(), session.m_bWindowsAuth ? 1 : 0,
                            session.m_strDatabase.c_str(), session.m_strCompanyName.c_str());
}

// Starts a program from the folder of this executable. The flag also makes that folder the
// program's working folder; without it the process options keep their default.
void CRtFrameApp::StartBesideProgram(const std::string& program, std::span<const std::string> arguments,
                                     bool inItsFolder)
{
    const std::filesystem::path folder = qx::base::executablePath().parent_path();
    try {
        qx::base::ProcessOptions options;
        if (inItsFolder) options.workingFolder = folder;
        qx::base::Process::start(folder / program, arguments, options);
    } catch (const qx::base::Error&) {
        // The program belongs to another product: a missing one fails silently.
    }
}

void CRtFrameApp::Archive()
{
    RunCommand([&] {
        // The denial has already been shown by the check, so leaving without another message is
        // enough.
        if (FAILED(RtCheckRightAndShow(Instance(), kRightArchive, m_pMainFrame.get()))) return;
        const HRESULT hr = BackupOfficeDatabase();
        QWidget* pane = m_pMainFrame ? m_pMainFrame->ViewPane() : nullptr;
        // S_FALSE fits neither branch, so a user who gives up in the dialogs sees no message.
        if (hr == S_OK) qx::app::RtMessageBoxV(Instance(), pane ? pane : m_pMainFrame.get(), "%s", "Archiwizacja zakończona pomyślnie");
        else if (FAILED(hr)) qx::app::RtMessageBoxV(Instance(), pane ? pane : m_pMainFrame.get(), "%s", "Archiwizacja nie powiodła się!");
    });
}

// The frame's commands let no COM error end the program: it is shown at the main window.
void CRtFrameApp::RunCommand(const std::function<void()>& body)
{
    // Catches COM errors only; exceptions of other types pass through to the caller.
    try {
        body();
    } catch (const qx::com::ComError& e) {
        qx::controls::TipMsgBox(m_pMainFrame.get(), "Błąd", e.description(), MB_ICONHAND);
    }
}

// Ties command ids to the methods above. onCmdMsg consults these handlers only for messages that
// the product's own commands did not take.
void CRtFrameApp::RegisterCommands()
{
    onCommand(ID_NEW_INSTANCE, [this] { StartNewInstance(); });
    onCommand(ID_CHANGE_PASSWORD, [this] { ChangePassword(); });
    onCommand(ID_REFRESH, [this] { RefreshAll(); });
    onCommand(ID_FORGET_SERVER, [this] {
        // The running login keeps the server it works with.
        if (m_pMainFrame->LoginRunning()) return;
        // The remembered server is cleared first, because the login command that follows should no
        // longer find it.
        ComPtr<IFlgLoginInfo> info;
        if (SUCCEEDED(Instance()->QueryInterface(IFlgLoginInfo::iid, info.putVoid()))) info->put_Server(nullptr);
        // Sent, not posted as in Login, so the window handles the login before this handler
        // returns.
        qx::ui::sendMessage(m_pMainFrame.get(), WM_COMMAND, ID_LOGIN, 0);
    });
    onCommand(ID_ARCHIVE, [this] { Archive(); });
    onCommand(ID_OUTSIDE_VIEW_1, [this] {
        RunCommand([&] { OpenOutsideView(kOutsideView1, m_pMainFrame->Frame(), Instance(), nullptr, nullptr); });
    });
    onCommand(ID_OUTSIDE_VIEW_2, [this] {
        // Unlike the first outside view, this one is also given a parent window and the service
        // queue.
        QWidget* pane = m_pMainFrame->ViewPane();
        RunCommand([&] {
            OpenOutsideView(kOutsideView2, m_pMainFrame->Frame(), Instance(), pane ? pane : m_pMainFrame.get(), &m_queue);
        });
    });
    onCommand(ID_CONNECTION_TOOL, [this] { RunCommand([&] { RunConnectionTool(Instance()); }); });
    onCommand(ID_PRESENTATION, [this] { StartBesideProgram("Konsolar", {}, false); });
    onCommand(ID_CLIENT_PROGRAM, [this] {
        // The span passed on only points at this string, so it has to stay alive until
        // StartBesideProgram returns.
        const std::string argument = "-tropadix";
        StartBesideProgram("Klientor", {&argument, 1}, true);
    });
    onCommand(ID_REFRESH_HOOK, [this] { RefreshHook(); });
    // The range and kLaunchCodes must have the same length, since the offset is used as the index
    // without a further check.
    onCommandRange(ID_LAUNCH_FIRST, ID_LAUNCH_LAST,
                   [this](UINT id) { LaunchProgram(kLaunchCodes[id - ID_LAUNCH_FIRST]); });
    onUpdateRange(ID_LAUNCH_FIRST, ID_LAUNCH_LAST, [this](qx::ui::CommandUpdate& item) { UpdateLaunchItem(item); });
    onCommand(ID_COMPANY_DATA, [this] { RunCommand([&] { EditCompanyData(); }); });
    onCommand(ID_CREDITS_MATRIX, [this] { ShowCredits(ID_CREDITS_MATRIX); });
    onCommand(ID_CREDITS_STARS, [this] { ShowCredits(ID_CREDITS_STARS); });
    onCommand(ID_APP_ABOUT, [this] { RunCommand([&] { OpenAboutBox(); }); });
    onUpdate(ID_PANE_USER, [this](qx::ui::CommandUpdate& update) {
        update.enable(true);
        update.setText(m_pInfo ? m_pInfo->m_strUserName : std::string());
    });
    onCommand(ID_APP_EXIT, [this] {
        // Asks the window to close and does not end the program directly, so the window's own
        // close handling still runs and may refuse.
        if (m_pMainFrame) m_pMainFrame->close();
    });
}

} // namespace qx::frame

namespace qx::frame {

namespace {

// The ordering makes LIMIT 1 repeatable: with several matching addresses the lowest pd_Id wins,
// then the lowest adr_Id.
constexpr const char* kOfficeNip =
    "SELECT a.adr_NIP FROM adr__Ewid a JOIN pd__Podmiot p ON p.pd_Id = a.adr_IdObiektu "
    "WHERE a.adr_TypAdresu = 8 ORDER BY p.pd_Id, a.adr_Id LIMIT 1";
constexpr long kRightMessages = 21;
// Checked without the denial message, unlike kRightMessages.
constexpr long kRightNetActions = 6;
// The outside components opened by clicks on the news and the rates panes: each shows its window
// for the application.
constexpr CLSID kMessagesClsid = qx::base::guid("{6AB70F08-2D0A-415E-ABDF-3F3B7CDECC6C}");
constexpr CLSID kRatesClsid = qx::base::guid("{D1B1DF8E-45F7-4FCB-9848-0C057E7496FF}");

// One declaration serves two interfaces that differ only in their identifier. The parameter is a
// reference, so the identifiers must be objects at namespace scope.
template <const IID& Id>
struct IRtNetWindow : IUnknown {
    static constexpr IID iid = Id;
    virtual HRESULT Show(IFlgInstance* instance) = 0;
};
constexpr IID kMessagesIid = qx::base::guid("{D92CD824-9321-4BAB-800A-C7F34FA838AE}");
// The outside data object of the online services' parameters, record 1, with its edit dialog.
constexpr CLSID kNetParametersClsid = qx::base::guid("{196849EE-C916-412D-A93E-749FE27DF866}");
constexpr IID kRatesIid = qx::base::guid("{09D4D235-4B64-448A-B617-4DE8E32ABD10}");

// Whether the last contact is known; before it the version and rates panes say so.
bool Contacted(INetInfoState& state)
{
    Variant last;
    // The type is tested as well as the result: a call that succeeds but leaves the value empty
    // still means no contact.
    return SUCCEEDED(state.GetLastConnection(&last)) && last.vt() == VT_DATE;
}

// Takes the getter as a member pointer, so one function reads each of the flags. A failing getter
// throws, which the panes rely on to stop halfway.
bool FlagOf(HRESULT (INetInfoState::*getter)(VARIANT_BOOL*), INetInfoState& state)
{
    VARIANT_BOOL flag = VARIANT_FALSE;
    qx::com::check((state.*getter)(&flag));
    // VARIANT_TRUE is -1, so the flag is compared with VARIANT_FALSE and not with 1.
    return flag != VARIANT_FALSE;
}

// The pictures of the version, rates and notice panes.
enum : int { kPictureNew = 0, kPictureNoContact = 1, kPictureCurrent = 2 };

} // namespace

void CRtFrameApp::RegisterNetCommands()
{
    // Wraps a body so that each command opens its own short-lived session. The body is copied into
    // the returned handler, because the argument itself is gone by the time the command arrives.
    const auto withSession = [this](std::function<void(CRtNetSession&)> body) {
        return [this, body] {
            CRtNetSession session(Instance());
            body(session);
        };
    };
    // Starts the update only in a host with online services. The feed handlers below copy this
    // lambda, as it is local to this method.
    const auto update = [this](CRtNetSession& session) {
        if (HasOnlineServices())
            StartUpdate(session, [this](OfficeIdentity& office) { return ReadOfficeIdentity(office); },
                        [this] { return IsOnline(); });
    };
    // The two "newer" results differ only in the user flag, which is recorded before the update
    // starts and even where HasOnlineServices stops it.
    onCommand(ID_FEED_NEWER_KNOWN, withSession([update](CRtNetSession& session) {
                  session.SetValidUserTrue();
                  update(session);
              }));
    onCommand(ID_FEED_NEWER_UNKNOWN, withSession([update](CRtNetSession& session) {
                  session.SetValidUserFalse();
                  update(session);
              }));
    // With nothing newer there is no update; only the contact is recorded, together with whether
    // the user was known.
    onCommand(ID_FEED_NOTHING_KNOWN, withSession([](CRtNetSession& session) { session.RecordNetContact(TRUE); }));
    onCommand(ID_FEED_NOTHING_UNKNOWN, withSession([](CRtNetSession& session) { session.RecordNetContact(FALSE); }));
    onCommand(ID_FEED_FAILED, withSession([](CRtNetSession& session) { session.ClearFeedWorker(); }));
    onCommand(ID_UPDATE_FINISHED, withSession([](CRtNetSession& session) { OnUpdateFinished(session); }));

    onUpdate(ID_PANE_NEWS, [this](qx::ui::CommandUpdate& item) { UpdateNewsPane(item); });
    onUpdate(ID_PANE_VERSION, [this](qx::ui::CommandUpdate& item) { UpdateVersionPane(item); });
    onUpdate(ID_PANE_RATES, [this](qx::ui::CommandUpdate& item) { UpdateRatesPane(item); });
    onUpdate(ID_PANE_NOTICE, [this](qx::ui::CommandUpdate& item) { UpdateNoticePane(item); });

    onCommand(ID_NET_PARAMETERS, [this] { EditNetParameters(false); });
    onCommand(ID_NET_PARAMETERS_FIRST_TIME, [this] { EditNetParameters(true); });
    onCommand(ID_PANE_NEWS, [this] {
        ClickPane([this] {
            if (FAILED(RtCheckRightAndShow(Instance(), kRightMessages, m_pMainFrame.get()))) return;
            // The component pointer is a temporary and is released once Show has returned. A
            // failure throws and is shown by RunCommand inside ClickPane.
            qx::com::check(CreateComponent<IRtNetWindow<kMessagesIid>>(kMessagesClsid)->Show(Instance()));
        });
    });
    onCommand(ID_PANE_VERSION, [this] {
        ClickPane([this] { OpenAboutBox(); });
    });
    onCommand(ID_PANE_RATES, [this] {
        ClickPane([this] { qx::com::check(CreateComponent<IRtNetWindow<kRatesIid>>(kRatesClsid)->Show(Instance())); });
    });
    onCommand(ID_PANE_NOTICE, [this] {
        ClickPane([this] {
            // Stays silent without the right and demands exactly S_OK, so S_FALSE is a refusal
            // here, unlike in RtCheckRightAndShow.
            if (Instance()->CheckRight(kRightNetActions, nullptr) != S_OK) return;
            qx::com::check(CreateComponent<INetActions>(CLSID_NetActions)->ShowNotice(Instance()));
        });
    });
}

// The online services' parameters dialog; `onlyFirstTime` opens it only while they were never set up.
void CRtFrameApp::EditNetParameters(bool onlyFirstTime)
{
    // Each failed step below throws through the check and ends in the message box of RunCommand,
    // so no dialog opens on a half-loaded object.
    RunCommand([&] {
        ComPtr<IFlgDataFactory> factory;
        qx::com::check(Instance()->QueryInterface(IFlgDataFactory::iid, factory.putVoid()));
        const auto item = CreateComponent<IFlgItem>(kNetParametersClsid);
        qx::com::check(item->Load(factory.get(), Variant(static_cast<std::int32_t>(1))));
        if (onlyFirstTime) {
            ComPtr<IDispatch> recordset;
            qx::com::check(item.as<IFlgDataSet>()->GetRecordset(0, recordset.put()));
            const auto rows = qx::ado::recordsetOf(recordset.get());
            if (!rows) qx::com::throwComError(E_POINTER);
            const Variant initialised = rows->fields().item("nep_Zainicjowane").value();
            // Null or 0 means never set up, and the dialog opens; 1 or any other number returns
            // without it. The conversion comes first because get expects the value to be a 32-bit
            // integer already.
            if (!initialised.isNull() && initialised.converted(VT_I4).get<VT_I4>() != 0) return;
        }
        ComPtr<IFlgWnd> window;
        // Without a main window the pointer stays null, and Edit is called with it.
        if (m_pMainFrame) m_pMainFrame->QueryFrameInterface(IFlgWnd::iid, window.putVoid());
        qx::com::check(item.as<IFlgItemView>()->Edit(window.get(), Instance()));
    });
}

void CRtFrameApp::OpenAboutBox()
{
    OpenOutsideView(kAboutView, m_pMainFrame->Frame(), Instance(), nullptr, nullptr);
}

void CRtFrameApp::ClickPane(const std::function<void()>& body)
{
    RunCommand(body);
    // Runs even when the body returned early or failed with a COM error, since RunCommand has
    // already dealt with that. The panes then show what the click changed.
    RefreshNetInfo();
}

// Each pane reads the state on every idle pass; without a state object the panes show nothing new.
void CRtFrameApp::UpdateNewsPane(qx::ui::CommandUpdate& item)
{
    CRtNetSession session(Instance());
    long count = 0;
    // With no state or an unreadable count, the item keeps whatever it showed before.
    if (!session.State() || FAILED(session.State()->GetNewMessageCount(&count))) return;
    const std::string text = NewsPaneText(count);
    auto* pane = dynamic_cast<CRtStatusCmdUI*>(&item);
    // The same command also appears outside the status bar, where the count goes into a caption in
    // brackets; highlight and picture exist only for the pane.
    if (!pane) {
        item.setText("&Wiadomości (" + text + ")");
        return;
    }
    pane->enable(true);
    pane->setText(text);
    // One new message is enough for the highlight; at zero the text stays and the picture is
    // hidden.
    pane->SetHighlight(count > 0);
    pane->HideImage(count == 0);
}

// The version, rates and notice panes show no text: a tip and a picture from the state.
void CRtFrameApp::UpdatePicturePane(qx::ui::CommandUpdate& item,
                                    const std::function<void(INetInfoState&, CRtStatusCmdUI&)>& show)
{
    CRtNetSession session(Instance());
    INetInfoState* state = session.State();
    if (!state) return;
    // Done before the cast, so an item that is not a status pane is also cleared and enabled.
    item.setText("");
    item.enable(true);
    // An error while reading the state ends this update quietly: the guarded call turns it into a
    // code that is dropped, because a message on every idle pass would be unbearable.
    if (auto* pane = dynamic_cast<CRtStatusCmdUI*>(&item)) qx::com::guarded([&] { show(*state, *pane); });
}

void CRtFrameApp::UpdateVersionPane(qx::ui::CommandUpdate& item)
{
    UpdatePicturePane(item, [](INetInfoState& state, CRtStatusCmdUI& pane) {
        qx::com::Bstr name;
        // The flag and the name are read before the pane is touched, so a failing getter leaves
        // the earlier tip and picture together.
        const bool newer = FlagOf(&INetInfoState::GetNewVersionFlag, state);
        qx::com::check(state.GetNewVersionName(&name));
        // Missing contact outranks a flag that says there is a new version.
        if (!Contacted(state)) {
            pane.SetTip("Brak połączenia");
            pane.SetImage(kPictureNoContact);
        } else if (newer) {
            pane.SetTip("Dostępna nowa wersja programu (" + name.str() + ")");
            pane.SetImage(kPictureNew);
        } else {
            pane.SetTip("Program jest w najnowszej wersji");
            pane.SetImage(kPictureCurrent);
        }
    });
}

std::string NewsPaneText(long count)
{
    // Zero and negative counts share one text, so the word form below is chosen only for 1 and up.
    if (count <= 0) return "brak nowych wiadomości";
    // The Polish noun changes with the number, so OdmianaSlowa picks its form from the count.
    return std::to_string(count) + " " + qx::controls::OdmianaSlowa(3, static_cast<int>(count));
}

// The cases run from the strongest down: no contact, both new, rates only, parameters only,
// nothing new. With contact, no new rates and new parameters, for example, the first two rate
// tests fail and the parameters text is returned.
std::string RatesPaneTip(bool contacted, bool newRates, bool newParameters, DATE ratesDate)
{
    if (!contacted) return "Brak połączenia";
    // The date appears only in the two texts about new rates.
    const std::string date = qx::com::OleDateTime(ratesDate).format();
    if (newRates && newParameters) return "Jest nowa wersja parametrów oraz nowe kursy walut (" + date + ").";
    if (newRates) return "Są nowe kursy walut (" + date + ").";
    if (newParameters) return "Jest nowa wersja parametrów.";
    return "Parametry oraz kursy walut są w najnowszej wersji.";
}

void CRtFrameApp::UpdateRatesPane(qx::ui::CommandUpdate& item)
{
    UpdatePicturePane(item, [](INetInfoState& state, CRtStatusCmdUI& pane) {
        const bool contacted = Contacted(state);
        const bool rates = FlagOf(&INetInfoState::GetNewRatesFlag, state);
        const bool parameters = FlagOf(&INetInfoState::GetNewParametersFlag, state);
        DATE date = 0;
        qx::com::check(state.GetRatesDate(&date));
        pane.SetTip(RatesPaneTip(contacted, rates, parameters, date));
        // Follows the same priority as the tip: no contact first, then one picture for new rates,
        // new parameters or both, then the current one.
        pane.SetImage(!contacted ? kPictureNoContact : rates || parameters ? kPictureNew : kPictureCurrent);
    });
}

void CRtFrameApp::UpdateNoticePane(qx::ui::CommandUpdate& item)
{
    UpdatePicturePane(item, [](INetInfoState& state, CRtStatusCmdUI& pane) {
        qx::com::Bstr text;
        qx::com::check(state.GetNoticeText(&text));
        pane.SetTip(text.str());
        // Only the notice flag decides here; unlike the version and rates panes, this one has no
        // picture for missing contact.
        pane.SetImage(FlagOf(&INetInfoState::GetNoticeFlag, state) ? kPictureNew : kPictureCurrent);
    });
}

void CRtFrameApp::CheckNetFeed()
{
    CRtNetSession session(Instance());
    // The identity reader and the online test are passed as functions, so the office database is
    // queried only if the check calls for it.
    CheckMessageFeed(session, [this](OfficeIdentity& office) { return ReadOfficeIdentity(office); },
                     [this] { return IsOnline(); });
}

bool CRtFrameApp::IsOnline()
{
    return IsInternetConnected();
}

// The NIP of the office's own address in the office database, the customer code from the settings.
HRESULT CRtFrameApp::ReadOfficeIdentity(OfficeIdentity& office)
{
    // Database and conversion errors become the returned HRESULT, so the feed and update code that
    // calls this gets a code to test.
    return qx::com::guarded([&] {
        const auto row = qx::interfaces::RequireOfficeConnection(Instance())->execute(kOfficeNip);
        // An office without a matching address, or with a null NIP, gets an empty text and the
        // call still succeeds. The end of the rows is tested first, because without a row there is
        // no field to read.
        office.nip = row->eof() || row->fields()[0].value().isNull() ? std::string() : row->fields()[0].value().toText();
        office.code = Profile().readString(kNetSection, "KodKlienta");
    });
}

void CRtFrameApp::StartNetServices()
{
    // The session is a temporary that lasts only for this statement, as in RefreshNetInfo.
    CRtNetSession(Instance()).StartOnlineServices(OnlineServicesAddress());
}

void CRtFrameApp::RefreshNetInfo()
{
    CRtNetSession(Instance()).RefreshNetState();
}

} // namespace qx::frame
