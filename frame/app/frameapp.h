#pragma once
// The frame application: what every frame program adds to the application framework. It loads the
// XML configuration, creates the main window, watches the function keys, logs in when no connection
// is open, supplies the progress window, passes change notifications to every open service, answers
// the services' configuration look-ups, handles the program-wide commands and shuts these parts
// down in a fixed order. A product derives from it and replaces some of its virtual operations; the
// product's commands are searched before the frame's.

#include "frame/config/frameconfig.h"
#include "frame/net/networkers.h"
#include "frame/window/servicequeue.h"
#include "framework/app/watchdog.h"
#include "framework/app/winapp.h"
#include "interfaces/login.h"
#include "platform/com/class_registry.h"
#include "platform/ui/command.h"
#include "platform/ui/keyhook.h"

#include <functional>

#include <memory>
#include <optional>
#include <span>
#include <string>

namespace qx::frame {

class CStkFrameWnd;
class CRtNetSession;
class CRtStatusCmdUI;

class CRtFrameApp : public qx::app::CRtWinApp, public qx::ui::CommandTarget {
public:
    // The profile section of the online services' settings.
    static constexpr const char* kNetSection = "Uslugi internetowe";

    CRtFrameApp(int& argc, char** argv);
    ~CRtFrameApp() override;

    // The running frame application, or null.
    static CRtFrameApp* GetFrameApp();

    BOOL InitInstance() override;
    int ExitInstance() override;
    HRESULT GetFrame(IFlgFrame** frame) override;
    // IFlgInstance::RunExtension and QueryExtension: the platform's extension component.
    HRESULT ExtensionCall(qx::com::Variant& first, qx::com::Variant& second, long value) override;
    HRESULT ExtensionQuery() override;
    std::unique_ptr<qx::app::CRtProgress> CreateProgress() override;
    // The event, the framework's handling, then every open service.
    HRESULT RefreshAllServices(REFGUID clsid, long kind, const qx::com::Variant& id) override;
    HRESULT SelectConfigNode(const char* xpath, qx::xml::Node* node) override;
    // The watchdog asks about a restart; the service list was saved when it last changed.
    void OnUnhandledException(const char* reportPath) override;
    BOOL OnConnected() override;
    // The command line the watchdog restarts the program with after a crash.
    qx::app::LoginCommandLine RestartCommandLine(bool connected) const;

    // The product's commands first, then the frame's.
    bool onCmdMsg(qx::ui::CommandMessage& message) override;

    virtual std::unique_ptr<CRtFrameConfig> CreateFrameConfig();
    virtual void ChangePassword();
    virtual void Archive();
    // The session's database through the backup manager's archive dialogs: S_OK archived, S_FALSE
    // given up; raises qx::com::ComError when the backup manager cannot be created.
    HRESULT BackupOfficeDatabase();
    // A program from the running program's folder, started in that folder when `inItsFolder`; one
    // that cannot start is passed over silently.
    void StartBesideProgram(const std::string& program, std::span<const std::string> arguments, bool inItsFolder);
    // 1 go on closing, IDNO go on without archiving, IDCANCEL keep the program open.
    virtual int ArchiveOnExit();
    // A program of the family by its code, logged in as this session; the program's own code starts
    // a new instance. A code without a program, or a program that does not start, does nothing.
    virtual void LaunchProgram(UINT code);
    virtual std::unique_ptr<CStkFrameWnd> CreateMainFrame();
    // FALSE ends the start.
    virtual BOOL Login();
    virtual void RefreshAll();
    virtual void RefreshHook() {}
    virtual void SaveFrameState();
    virtual void FillInstanceBar() {}
    virtual CLSID GetLoginManagerClsid();
    virtual void OnFrameOperation(BOOL) {}
    // Whether the program talks to the online services (IFlgInstance::HasOnlineServices).
    virtual bool HasOnlineServices();
    // The online services' endpoint; empty leaves them off.
    virtual std::string OnlineServicesAddress() { return {}; }
    // The office as the online services know it: the NIP of its own address, the customer code of
    // the settings (section kNetSection, "KodKlienta").
    virtual HRESULT ReadOfficeIdentity(OfficeIdentity& office);
    // Whether the computer reaches a network; the feed check waits while it does not.
    virtual bool IsOnline();
    // A message of the start-up that the user must read (a message box; tests replace it).
    virtual void ReportStartupProblem(const std::string& text);
    // A start that ends here: its cause goes to the error log, then to the user.
    void ReportFailedStart(const std::string& text, HRESULT error = E_FAIL);

    // The timers and the login of the main window run the online services through these.
    void StartNetServices();
    void CheckNetFeed();
    void RefreshNetInfo();
    // Starts this program again with the current login (F12).
    void StartNewInstance();

    CRtFrameConfig& GetFrameConfig();
    CRtServiceQueue& ServiceQueue() { return m_queue; }
    CStkFrameWnd* MainFrame() const { return m_pMainFrame.get(); }
    bool IsExiting() const { return m_bExiting; }
    // The profile write of the open services, also when the list changes.
    void SaveServiceList();
    // Appends the saved services that are still installed and configured.
    void LoadServiceList();
    // Releases the platform's extension component (the main window goes).
    void ReleaseExtension();

protected:
    // Handlers of the product, searched before the frame's own.
    qx::ui::CommandTarget m_productCommands;
    qx::app::CRtWatchdog m_watchdog;

private:
    void RegisterCommands();
    // The frame's about box; raises qx::com::ComError.
    void OpenAboutBox();
    void UpdateLaunchItem(qx::ui::CommandUpdate& item);
    // The office's company object in its edit dialog; raises qx::com::ComError.
    void EditCompanyData();
    void ShowCredits(UINT id);
    void RegisterNetCommands();
    // A click on a notification pane: its body, then a fresh state.
    void ClickPane(const std::function<void()>& body);
    void EditNetParameters(bool onlyFirstTime);
    void UpdateNewsPane(qx::ui::CommandUpdate& item);
    void UpdatePicturePane(qx::ui::CommandUpdate& item,
                           const std::function<void(INetInfoState&, CRtStatusCmdUI&)>& show);
    void UpdateVersionPane(qx::ui::CommandUpdate& item);
    void UpdateRatesPane(qx::ui::CommandUpdate& item);
    void UpdateNoticePane(qx::ui::CommandUpdate& item);
    bool LoadConfiguration();
    void InstallKeyboardHook();
    void RunCommand(const std::function<void()>& body);
    void StartWatchdog();
    // Removes the password files that older versions' runs left in the temporary folder when they
    // were killed (the backups' working folders go at the next backup or restore).
    void RemoveLeftovers();

    qx::com::ComPtr<IUnknown> m_pExtension;
    CRtServiceQueue m_queue;
    std::unique_ptr<CRtFrameConfig> m_pConfig;
    std::unique_ptr<CStkFrameWnd> m_pMainFrame;
    std::unique_ptr<qx::ui::KeyHook> m_pKeyboardHook;
    qx::com::ClassRegistration m_netState;
    qx::com::ClassRegistration m_netMessage;
    bool m_bExiting = false;
    int m_nExitCode = 0;
};

// The news pane's text for the number of new messages.
std::string NewsPaneText(long count);
// The rates pane's tip: whether the last contact is known, what is new, the newest rates' date.
std::string RatesPaneTip(bool contacted, bool newRates, bool newParameters, DATE ratesDate);

// IFlgInstance::CheckRight, and on a denial IFlgInstance::ShowRightDenied at the window.
HRESULT RtCheckRightAndShow(IFlgInstance* instance, long right, QWidget* window);

} // namespace qx::frame
