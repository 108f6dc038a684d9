#pragma once
// The main window in its general form: a frame whose client area shows the window of exactly one
// service at a time (the view pane, child 0xE900). It fires services (finds or creates them and
// switches the pane to them), keeps the back and forward history through the application's service
// queue, routes the service range of commands to the visible service, runs the login manager as a
// service inside itself, changes user or logs in again, watches the database connection, and offers
// the services IFlgWnd and IFlgFrame.

#include "frame/window/cmdui.h"
#include "frame/window/connmonitor.h"
#include "frame/window/frameinterface.h"
#include "frame/window/outlinebar.h"
#include "frame/window/service.h"
#include "framework/app/windowhelpers.h"
#include "interfaces/login.h"
#include "platform/ui/framewindow.h"

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtWidgets/QMenuBar>

#include <memory>
#include <optional>

namespace qx::flg {
class CRtCfgNode;
}

namespace qx::frame {

class CRtFrameApp;
class CRtServiceQueue;

class CStkFrameWnd : public qx::ui::FrameWindow, public CRtBarHost {
public:
    CStkFrameWnd();
    ~CStkFrameWnd() override;

    // The frame's resources (menu, accelerators) and the creation step; false when the window
    // could not be made.
    bool LoadFrame();

    // The login manager's record while a login runs (held in the queue too), else null.
    virtual CRtService*& GetLoginSlot() { return m_pLoginRecord; }
    // After every connection: the windows hear of it, the caption names it, the monitor watches it.
    virtual void OnConnected(IDispatch* connection);
    virtual void ReloadMenus();
    virtual void ShowFrameParts() { m_bLayoutChanging = false; }
    virtual void HideFrameParts() { m_bLayoutChanging = false; }
    virtual void ResetServiceParts() {}
    virtual bool GetNewsContext(qx::com::Variant& context);
    virtual std::string GetNewsPage() { return {}; }
    virtual std::string GetNewsHelpFile() { return {}; }
    virtual CLSID GetNewsClsid() { return GUID_NULL; }
    // TRUE to go on with the login.
    virtual bool RunStartupService();

    // Finds or creates the service and shows it; false when it is already shown, may not be left,
    // or cannot be made (reported).
    bool FireService(REFCLSID clsid, const qx::com::Variant& context, bool fixedPlace);
    // Shows the record's window in the view pane in place of the previous record's.
    bool SwitchTo(CRtService* record, CRtService* previous, bool fixedPlace);
    // The configuration node of the command: its service with its params.
    void RunNode(UINT id);
    void RunAddNode(UINT id);
    void GoBack(UINT id);
    void GoForward(UINT id);
    // The login sequences of the commands 24581, 24583, 24584 and 24585.
    // A login command while a login runs is ignored, as a disabled command would be.
    void LoginSequence(UINT command);
    bool LoginRunning() const { return m_bLoginRunning; }
    // Command 24577: the application logged in before the window was shown.
    void FinishDirectLogin();
    // Hides the window and ends the program without the questions of closing.
    void DestroyFrame();

    void RecalcLayout() override;
    IFlgFrame* Frame() { return m_xFrame.get(); }
    CRtConnectionMonitor& Monitor() { return m_monitor; }
    QMenuBar* FrameMenu() const { return m_pFrameMenu; }
    // The window now in the view pane, or null.
    QWidget* ViewPane() const;
    qx::app::MenuMergeState& MergeState() { return m_merge; }

    // The window's COM identity: IOleWindow, IFlgWnd, IFlgFrame (and what derived windows add).
    virtual HRESULT QueryFrameInterface(REFIID iid, void** object);

protected:
    // The creation step: bars, placement and caption. The base only places the window.
    virtual bool OnCreate();
    virtual void OnDestroy();
    // The placement from the profile, else 80 % of the work area, centred.
    void PlaceWindow();

    bool onCmdMsg(qx::ui::CommandMessage& message) override;
    bool preTranslateMessage(QEvent* event) override;
    bool windowProc(qx::ui::MessageEvent& message) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The bars sit below the menu bar, which the window's own layout places when it is shown.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The bars (none in the base) take their strips in this order.
    virtual std::vector<CRtOutlineBar*> Bars() const { return {}; }
    // The application's resource menu and accelerators.
    void LoadFrameMenu();

    CRtFrameApp& App() const;
    CRtServiceQueue& Queue() const;
    // The description of the thread's error information (else `fallback`) as a tip, beside `place`
    // (a screen point) when it is given, else at the view pane.
    void ReportFireError(const std::string& fallback, std::optional<QPoint> place = std::nullopt);
    // Where the bars show the service, as a screen point, so that a refusal to open it stands
    // beside what the user chose and not in the corner of the view pane; none in the base.
    virtual std::optional<QPoint> PlaceOfService(REFCLSID, const qx::com::Variant&) const { return std::nullopt; }
    // The caption of the current connection as the window's.
    void SetConnectionCaption();
    // The news page, when the user has not seen this version's, becomes the newest record.
    void QueueNewsService();
    // Whether a login is in progress (the login slot holds a record).
    bool InLogin() { return GetLoginSlot() != nullptr; }

    bool m_bLoginFlag = true;
    bool m_bLayoutChanging = false;
    // Set while a login sequence's or a re-login's call to the login manager is on the stack.
    bool m_bLoginRunning = false;

private:
    class XFrame final : public CRtFrameInterface<IFlgFrame, CStkFrameWnd> {
    public:
        using CRtFrameInterface::CRtFrameInterface;
        HRESULT GetWindow(QWidget** window) override;
        HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
        HRESULT SetServiceMenu(QMenu* menu) override;
        HRESULT AddToolButton(UINT command, const QPixmap* bitmap, long barValue, const char* text, long flags) override;
        HRESULT AddStatusText(UINT id, const char* text, long width) override;
        HRESULT Reserved8() override { return E_NOTIMPL; }
        HRESULT FireService(REFCLSID clsid, const qx::com::Variant& context) override;
        HRESULT GetActiveServiceView(IFlgServiceView** view) override;
    };

public:
    // What IFlgFrame's bar operations do: nothing in the base window.
    virtual HRESULT AddToolButton(UINT, const QPixmap*, const QMenu*, const std::string&, long) { return E_NOTIMPL; }
    virtual HRESULT AddStatusText(UINT, const std::string&, long) { return E_NOTIMPL; }

private:
    void RegisterCommands();
    void RunLogin(UINT command, ILoginMan2& login);
    void FullEnding(UINT command, ILoginMan2& login);
    void ChangeUserEnding();
    void DisposeLoginRecord(std::unique_ptr<CRtService> record);
    void RestoreOrHome(CRtService* previous, bool fixedPlace);
    void OnConnectionLost();
    // A server that restarted meanwhile (the monitor saw its sessions end) is reached again by new
    // sessions: the application's connections get theirs and the monitor watches again. False, with
    // the cause logged, when the database cannot be reached.
    bool ConnectionCameBack();
    void UpdateHistory(qx::ui::CommandUpdate& update, bool back);
    void UpdateAddButton(qx::ui::CommandUpdate& update);
    void RunEditCommand(UINT id);

    CRtFrameInterfaceHold<XFrame> m_xFrame{*this};
    CRtCmdUI m_cmdUI;
    CRtService* m_pLoginRecord = nullptr;
    qx::app::MenuMergeState m_merge;
    QMenuBar* m_pFrameMenu = nullptr;
    QPointer<QWidget> m_pSavedFocus;
    // The widget that had the keys when the menu bar took them for a menu driven from the keyboard.
    QPointer<QWidget> m_pFocusBeforeMenu;
    QMetaObject::Connection m_focusWatch;
    CRtConnectionMonitor m_monitor;
    // The event loop's nesting when the connection was made: a loss noticed deeper, inside a dialog's
    // or menu's own loop, waits until that loop has ended.
    int m_nConnectedLoopLevel = 0;
    // A loss waits for that loop's end: its next look is due.
    bool m_bConnectionLostPending = false;
    bool m_bInPreTranslate = false;
    bool m_bDestroyed = false;
};

} // namespace qx::frame
