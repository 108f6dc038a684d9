/*
 * Starts the program in a fixed order: the base start, the watchdog, the login, then the window
 * that shows the session. A failed base start or login ends the start, whereas a watchdog that
 * cannot start is only logged. The watchdog is given a restart command twice, first a bare one and
 * then, from OnConnected, one that carries the login.
 */
#include "quillonapp.h"

#include "directlogin.h"
#include "framework/app/info.h"
#include "framework/app/watchdog.h"
#include "plainwindow.h"
#include "platform/base/paths.h"
#include "platform/base/profile.h"

namespace quillon {

namespace {

constexpr std::int32_t kProductCode = 128;
constexpr const char* kWatchdogProgram = "qx_watchdog";

} // namespace

CQuillonApp::CQuillonApp(int& argc, char** argv) : CRtWinApp(argc, argv)
{
    m_strProgramName = "Quillon QX";
    m_strFamilyName = "Velmora QX";
    // CreateInfo opens the settings under this name, so it has to be set before the session is
    // made.
    m_strProfileName = "QuillonQX\\1.0";
    m_strGeneralSection = "Informacje_ogolne";
    m_nApplicationId = kProductCode;
}

CQuillonApp::~CQuillonApp() = default;

std::unique_ptr<qx::app::CRtInfo> CQuillonApp::CreateInfo()
{
    auto session = CRtWinApp::CreateInfo();
    const auto profile = qx::base::Profile::named(m_strProfileName);
    session->m_strSqlLogin = profile.readString(kLoginSection, kSqlLoginEntry, "sa");
    session->m_strSqlPassword = profile.readString(kLoginSection, kSqlPasswordEntry, "");
    session->m_nProductCode = kProductCode;
    return session;
}

HRESULT CQuillonApp::QueryHostSwitch(VARIANT_BOOL* value)
{
    if (!value) return E_INVALIDARG;
    *value = VARIANT_FALSE;
    return S_OK;
}

BOOL CQuillonApp::InitInstance()
{
    if (!CRtWinApp::InitInstance()) return FALSE;
    // Started before the login, so that a crash while logging in is covered too.
    startWatchdog();
    if (!logIn()) return FALSE;
    m_pMainWindow = std::make_unique<PlainMainWindow>(*this);
    setMainWindow(m_pMainWindow.get());
    m_pMainWindow->showSession();
    m_pMainWindow->show();
    return TRUE;
}

int CQuillonApp::ExitInstance()
{
    SaveUserSettings();
    // The base class lets go of the window before it is destroyed, so it keeps no dangling
    // pointer.
    setMainWindow(nullptr);
    m_pMainWindow.reset();
    return CRtWinApp::ExitInstance();
}

void CQuillonApp::startWatchdog()
{
    try {
        m_watchdog.Start(qx::base::executableFolder() / kWatchdogProgram);
        m_watchdog.SetRestart({qx::base::executablePath(), {{m_pInfo->m_strConfigLocation}, {}}});
    } catch (const std::exception& e) {
        LogError("Nie można uruchomić strażnika programu; po awarii program nie zaproponuje ponownego uruchomienia.",
                 E_FAIL, e.what());
    }
}

bool CQuillonApp::logIn()
{
    try {
        // The qualified name is needed: inside the class, logIn alone finds the member, which
        // takes no arguments.
        quillon::logIn(Instance(), openOfficeDatabase(*m_pInfo));
        return true;
    } catch (const std::exception& e) {
        ReportStartFailure(std::string("Nie można się zalogować.\n") + e.what());
        return false;
    }
}

BOOL CQuillonApp::OnConnected()
{
    m_watchdog.SetRestart({qx::base::executablePath(), m_pInfo->BuildLoginCommandLine(TRUE)});
    return TRUE;
}

void CQuillonApp::OnUnhandledException(const char* reportPath)
{
    m_watchdog.NotifyCrash(reportPath);
}

} // namespace quillon
