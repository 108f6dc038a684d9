#pragma once
// The frame application: what every frame program adds to the application framework. It loads the
// XML configuration, creates the main window, watches the function keys, logs in when no connection
// is open, supplies the progress window, passes change notifications to every open service, answers
// the services' configuration look-ups, handles the program-wide commands and shuts these parts
// down in a fixed order. A product derives from it and replaces some of its virtual operations; the
// product's commands are searched before the frame's.

#include "frame/config/frameconfig.h"
#include "frame/window/servicequeue.h"
#include "framework/app/watchdog.h"
#include "framework/app/winapp.h"
#include "framework/interfaces/login.h"
#include "platform/com/class_registry.h"
#include "platform/ui/command.h"

#include <functional>

#include <memory>
#include <optional>
#include <string>

namespace qx::frame {

class CStkFrameWnd;
class CRtNetSession;

class CRtFrameApp : public qx::app::CRtWinApp, public qx::ui::CommandTarget {
public:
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

    // The product's commands first, then the frame's.
    bool onCmdMsg(qx::ui::CommandMessage& message) override;

    virtual std::unique_ptr<CRtFrameConfig> CreateFrameConfig();
    virtual void ChangePassword();
    virtual void Archive();
    // 1 go on closing, IDNO go on without archiving, IDCANCEL keep the program open.
    virtual int ArchiveOnExit();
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
    // A message of the start-up that the user must read (a message box; tests replace it).
    virtual void ReportStartupProblem(const std::string& text);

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
    void RegisterNetCommands();
    bool LoadConfiguration();
    void InstallKeyboardHook();
    void RunCommand(const std::function<void()>& body);
    void StartWatchdog();

    qx::com::ComPtr<IUnknown> m_pExtension;
    CRtServiceQueue m_queue;
    std::unique_ptr<CRtFrameConfig> m_pConfig;
    std::unique_ptr<CStkFrameWnd> m_pMainFrame;
    std::unique_ptr<QObject> m_pKeyboardHook;
    qx::com::ClassRegistration m_netState;
    bool m_bExiting = false;
    int m_nExitCode = 0;
};

// IFlgInstance::CheckRight, and on a denial IFlgInstance::ShowRightDenied at the window.
HRESULT RtCheckRightAndShow(IFlgInstance* instance, long right, QWidget* window);

} // namespace qx::frame
