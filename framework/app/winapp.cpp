/*
 * Brings a program of the system up and down in a fixed order and answers the general calls of its
 * plug-ins. The constructor sets up crash handling and tracing. InitInstance then builds the
 * parts, publishes the interface cookie and the profile in the control library's process state,
 * prepares that library, and applies the command line to the session last, since it writes into
 * the parts made before. ExitInstance and the destructor share one release step, guarded by
 * m_bStarted so that it runs once per start. The host methods at the end mostly answer E_NOTIMPL
 * until a program overrides them.
 */
#include "framework/app/winapp.h"

#include "controls/core/hooksupp.h"
#include "controls/core/state.h"
#include "controls/dialogs/helpplugin.h"
#include "controls/grid/griddialogs.h"
#include "framework/app/cmdline.h"
#include "framework/app/datafactory.h"
#include "framework/app/info.h"
#include "framework/app/parametry.h"
#include "framework/app/parts.h"
#include "framework/app/repositories.h"
#include "platform/base/paths.h"
#include "platform/base/profile.h"
#include "platform/com/activation.h"
#include "platform/com/interface_table.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"

#include <iostream>

#include <dlfcn.h>

namespace qx::app {

using qx::controls::CHookSupp;

CRtWinApp::CRtWinApp(int& argc, char** argv) : qx::ui::Application(argc, argv)
{
    // Qt has taken its own options out of argv by now.
    for (int i = 1; i < argc; ++i) m_arguments.emplace_back(argv[i]);
    // The application's own reference: balanced use by plug-ins never brings the count to zero.
    internalAddRef();
    SetCrashHandler(this);
    RtInstallCrashFilter();
    // Every window's help topic is found under the program's folder.
    qx::controls::CVelHelpPlugin::SetHelpPath(qx::base::executableFolder().string());
    m_strRegistryRoot = "Velmora\\Velmora QX";
    HookModulesToTracer(qx::base::executableFolder());
}

void HookModulesToTracer(const std::filesystem::path& folder)
{
    // Null: the program itself. The list's further modules have no library on this platform.
    const char* const modules[] = {nullptr, "libqvpallido.so"};
    constexpr int kModules = 8;
    // Index 0 is the program and 1 the control library; 2 to 7 lie past the two-entry array, so
    // the size check turns them into null handles. RTLD_NOLOAD gives a handle only for a library
    // already in the process, so tracing never loads one by itself.
    for (int i = 0; i < kModules; ++i)
        qx::base::hookToTracer(folder / kTracerFile, [&]() -> void* {
            if (i == 0) return ::dlopen(nullptr, RTLD_NOW);
            if (i < static_cast<int>(std::size(modules))) return ::dlopen(modules[i], RTLD_NOW | RTLD_NOLOAD);
            return nullptr;
        });
}

CRtWinApp::~CRtWinApp()
{
    // Covers an application destroyed without ExitInstance having run; after a normal end the flag
    // is already false.
    if (m_bStarted) releaseStartedParts();
    SetCrashHandler(nullptr);
    // Before the object root, which the base classes outlast: the parts hold the application.
    ReleaseParts();
}

CRtWinApp* CRtWinApp::GetApp()
{
    // The cast gives null both when no application exists and when the running one is of another
    // class, so callers have to test the result.
    return dynamic_cast<CRtWinApp*>(qx::ui::Application::instance());
}

BOOL CRtWinApp::InitOle()
{
    return TRUE;
}

BOOL CRtWinApp::InitInstance()
{
    if (!InitOle()) return FALSE;
    qx::ui::setProgramTitle(m_strProgramName);
    m_pDataFactory = CreateDataFactory();
    if (!m_pDataFactory) return FALSE;
    m_pDataFactory->SetHostInstance(&m_xInstance);
    m_pDataFactory->SetApplicationId(m_nApplicationId);
    // From here on a FALSE return still leaves work for releaseStartedParts; the failures above
    // leave nothing started.
    m_bStarted = true;

    DWORD cookie = 0;
    // The cookie is stored only on success. Zero stands for "not registered", and
    // releaseStartedParts revokes nothing then.
    if (SUCCEEDED(qx::com::interfaceTable().RegisterInterfaceInGlobal(&m_xInstance, IID_IUnknown, &cookie)))
        qx::controls::PldGetProcessState()->m_dwGitCookie = cookie;

    m_pInfo = CreateInfo();
    // The session information is required, because the command line is applied to it below. The
    // parameters are optional, so their users test the pointer first.
    if (!m_pInfo) return FALSE;
    m_pParametry = CreateParametry();
    if (m_pParametry) m_pParametry->SetHost(&m_xInstance);
    m_pEventRepository = CreateEventRepository();
    m_pErrorRepository = CreateErrorRepository();
    m_pProgress = CreateProgress();
    m_pSkin = CreateSkin();
    InitHelpFile();
    InitRegistry();
    // The first publication has to happen here: ReplaceProfile, called through InitRegistry, only
    // swaps a profile that was published before.
    qx::controls::PldGetProcessState()->m_pProfile = m_pProfile;

    CHookSupp::InitCtrlsDll();
    CHookSupp::InitVelControls();
    CHookSupp::InitSubclass();
    CHookSupp::InstallUIHook();
    CHookSupp::InitGrid();
    qx::controls::InstallGridDialogs();

    CRtCmdLineInfo commandLine(m_pInfo.get());
    commandLine.ParseCommandLine(m_arguments);
    // Passwords come from standard input, which is also where restartProgram puts them. They are
    // read before ApplyToSession needs them.
    if (commandLine.m_bSecretsOnInput) commandLine.ReadSecrets(std::cin);
    // Without a named file the settings sit beside the program under its own name: /opt/qx/prog
    // gives /opt/qx/prog.xml.
    if (commandLine.m_strConfigPath.empty())
        commandLine.m_strConfigPath = std::filesystem::path(qx::base::executablePath()).replace_extension(".xml");
    std::string error, notice;
    // An error ends the start with FALSE, while a notice is only shown and the start goes on.
    if (!commandLine.ApplyToSession(&error, &notice)) {
        LogError(error, E_FAIL, "Ustawienia startowe");
        OnStartupSettingsError(error);
        return FALSE;
    }
    if (!notice.empty()) OnStartupSettingsError(notice);
    OnCommandLine(commandLine);
    if (m_factory.m_typeLibraryId != GUID{}) RegisterAutomation(commandLine);
    return TRUE;
}

int CRtWinApp::Run()
{
    RtInstallCrashFilter();
    return qx::ui::Application::run();
}

BOOL CRtWinApp::OnIdle(long count)
{
    const bool more = qx::ui::Application::onIdle(count);
    // Only the first idle pass of a round serves the request, and the first text alone decides
    // whether there is one. Both texts are cleared after the call, so an override of OnIdleRequest
    // can still read them.
    if (count == 0 && !m_strIdleRequestFirst.empty()) {
        OnIdleRequest();
        m_strIdleRequestFirst.clear();
        m_strIdleRequestSecond.clear();
    }
    return more;
}

int CRtWinApp::ExitInstance()
{
    if (m_bStarted) releaseStartedParts();
    return qx::ui::Application::exitInstance();
}

void CRtWinApp::releaseStartedParts()
{
    // Cleared before anything else, so the destructor does not repeat the release after
    // ExitInstance.
    m_bStarted = false;
    ClearPool();
    if (m_pDataFactory) m_pDataFactory->RemoveAllConnections();
    if (m_pParametry) m_pParametry->RemoveAllParams();
    CHookSupp::TerminateGrid();
    CHookSupp::RemoveUIHook();
    auto* state = qx::controls::PldGetProcessState();
    if (state->m_dwGitCookie) qx::com::interfaceTable().RevokeInterfaceFromGlobal(state->m_dwGitCookie);
    state->m_dwGitCookie = 0;
    // Another owner's profile may have been published meanwhile; only this application's own is
    // withdrawn.
    if (state->m_pProfile == m_pProfile) state->m_pProfile.reset();
    qx::com::freeUnusedLibraries();
}

void CRtWinApp::OnCommandLine(CRtCmdLineInfo&) {}

void CRtWinApp::RegisterAutomation(CRtCmdLineInfo& commandLine)
{
    // Classes are found through the plug-in manifests, so there is nothing to write into a registry.
    if (commandLine.m_bRunEmbedded || commandLine.m_bRunAutomated) m_bAutomation = TRUE;
}

void CRtWinApp::InitRegistry()
{
    ReplaceProfile(std::make_shared<qx::base::Profile>(qx::base::Profile::fileFor(m_strProfileName)));
}

void CRtWinApp::ReplaceProfile(std::shared_ptr<qx::base::Profile> profile)
{
    auto& published = qx::controls::PldGetProcessState()->m_pProfile;
    // Compared before the move below, while m_pProfile still holds the old profile. When nothing
    // or a foreign profile is published, the published pointer stays as it is.
    const bool ours = published && published == m_pProfile;
    m_pProfile = std::move(profile);
    if (ours) published = m_pProfile;
}

void CRtWinApp::InitHelpFile()
{
    if (!m_strHelpFileName.empty())
        m_strHelpFilePath = (qx::base::executableFolder() / m_strHelpFileName).string();
}

void CRtWinApp::OnIdleRequest() {}

HRESULT CRtWinApp::ExtensionCallEx(qx::com::Variant&, qx::com::Variant&, long, long)
{
    return E_NOTIMPL;
}

HRESULT CRtWinApp::ExtensionCall(qx::com::Variant&, qx::com::Variant&, long)
{
    return E_NOTIMPL;
}

HRESULT CRtWinApp::GetParam(std::int32_t kind, IDispatch** recordset)
{
    // S_FALSE counts as success under SUCCEEDED and leaves *recordset untouched, so a caller has
    // to tell it apart from S_OK.
    if (!m_pParametry) return S_FALSE;
    return m_pParametry->GetParam(kind, recordset);
}

HRESULT CRtWinApp::Reserved27(void*)
{
    return E_NOTIMPL;
}

HRESULT CRtWinApp::GetFrame(IFlgFrame**)
{
    return E_NOTIMPL;
}

HRESULT CRtWinApp::Reserved29(void*)
{
    return E_NOTIMPL;
}

HRESULT CRtWinApp::ExtensionQuery()
{
    return E_NOTIMPL;
}

HRESULT CRtWinApp::QueryHostSwitch(VARIANT_BOOL* value)
{
    if (!value) return E_INVALIDARG;
    *value = VARIANT_TRUE;
    return S_OK;
}

HRESULT CRtWinApp::IsEmbeddedStart()
{
    // The answer is the result code itself: S_OK for yes, E_FAIL for no and also before the
    // session information exists.
    return m_pInfo && m_pInfo->m_bEmbeddedStart ? S_OK : E_FAIL;
}

void CRtWinApp::OnStartupSettingsError(const std::string& text)
{
    qx::ui::messageBox(nullptr, text, qx::ui::programTitle(), MB_OK | MB_ICONSTOP);
}

void CRtWinApp::reportException(QObject* context, std::exception_ptr error)
{
    LogError("Wystąpił nieoczekiwany błąd.", E_UNEXPECTED, qx::ui::describeException(error));
    qx::ui::Application::reportException(context, error);
}

HRESULT CRtWinApp::RefreshAllServices(REFGUID clsid, long kind, const qx::com::Variant& id)
{
    if (m_pParametry) m_pParametry->Refresh(clsid, kind, id);
    return CRtAppData::RefreshAllServices(clsid, kind, id);
}

void CRtWinApp::OnUnhandledException(const char*) {}

qx::base::Profile& CRtWinApp::Profile()
{
    // Lets the profile be used before InitInstance has run. An override of InitRegistry has to
    // reach the base version, since m_pProfile is private and the reference below needs it set.
    if (!m_pProfile) InitRegistry();
    return *m_pProfile;
}

IUnknown* CRtWinApp::findInterface(REFIID iid)
{
    // The interfaces a query on any nested object can reach; RtGetSkinBitmap gets from m_xInstance
    // to m_xSkin this way. A new nested interface is out of reach until it is listed here.
    return qx::com::interfaceFromMembers(iid, m_xInstance, m_xText, m_xEvent, m_xError, m_xSkin, m_xProgress,
                                         m_xDataFactory, m_xLoginInfo, m_xPool);
}

} // namespace qx::app
