/*
 * Runs the main window, which shows one service at a time in the child that carries the id
 * AFX_IDW_PANE_FIRST. Menu nodes, history steps and calls through the frame interface all end in
 * SwitchTo, which swaps that child, while the service queue owns the records and knows the current
 * one. A login empties the queue, runs inside a call to the login service and then either rebuilds
 * menus, service list and bars or ends the program. A lost connection first tries a quiet
 * reconnect and otherwise enters the same login.
 */
#include "frame/window/stkframewnd.h"

#include "controls/core/errorinfo.h"
#include "controls/core/versioninfo.h"
#include "controls/dialogs/helpplugin.h"
#include "controls/grid/listcnt.h"
#include "controls/views/stock.h"
#include "frame/app/component.h"
#include "frame/app/frameapp.h"
#include "frame/config/commandids.h"
#include "frame/window/framemenu.h"
#include "frame/window/servicequeue.h"
#include "framework/app/datafactory.h"
#include "framework/app/info.h"
#include "interfaces/officeconnection.h"
#include "interfaces/startup.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/connection.h"
#include "platform/base/format.h"
#include "platform/base/paths.h"
#include "platform/base/profile.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

#include <QtGui/QCloseEvent>
#include <QtCore/QDate>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

#include <chrono>

namespace qx::frame {

using qx::com::ComPtr;
using qx::com::Variant;

namespace {

constexpr const char* kPlacementSection = "Okno główne";
constexpr const char* kPlacementEntry = "Położenie";
constexpr UINT kPlacementOptions = 0x1c;
constexpr int kWorkAreaPercent = 80;
// How often a connection lost under an open dialog looks again whether the dialog has closed.
constexpr std::chrono::milliseconds kConnectionLostRetry{250};

// Qt stacks override cursors, so nested instances pair up, and the destructor restores the cursor
// on every way out, exceptions included. A copy would restore once too often, so copying is
// barred.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

CRtConnectionMonitor::Settings monitorSettings()
{
    auto* app = qx::app::CRtWinApp::GetApp();
    return app ? CRtConnectionMonitor::ReadSettings(app->Profile()) : CRtConnectionMonitor::Settings{};
}

std::string programName()
{
    auto* app = qx::app::CRtWinApp::GetApp();
    return app ? app->m_strProgramName : std::string();
}

// The codes a list sends for its keys (Insert, F4, Delete, F3, Ctrl+D); each is a record command.
bool IsListKeyCode(int code)
{
    using namespace qx::controls;
    for (const UINT command : {ID_LIST_ADD, ID_LIST_EDIT, ID_LIST_DELETE, ID_LIST_SHOW, ID_LIST_CTRL_D})
        if (code == static_cast<int>(command)) return true;
    return false;
}

} // namespace

CStkFrameWnd::CStkFrameWnd() : m_monitor(monitorSettings())
{
    m_merge.fixed = 2;
    setApplicationTarget(CRtFrameApp::GetFrameApp());
    RegisterCommands();
    // Remembers which widget inside this window had the focus when the menu bar took it;
    // changeEvent gives the focus back there.
    m_focusWatch = QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now && now == menuWidget() && old && isAncestorOf(old)) m_pFocusBeforeMenu = old;
    });
    onMessage(WM_CONNECTION_LOST, [this](WPARAM, LPARAM) {
        OnConnectionLost();
        return LRESULT(0);
    });
}

// The focus moves while the children go, when the window is no longer whole to be asked about it.
CStkFrameWnd::~CStkFrameWnd()
{
    QObject::disconnect(m_focusWatch);
}

// Dereferences without a check: the application object must exist for as long as the window is
// used.
CRtFrameApp& CStkFrameWnd::App() const
{
    return *CRtFrameApp::GetFrameApp();
}

CRtServiceQueue& CStkFrameWnd::Queue() const
{
    return App().ServiceQueue();
}

HRESULT CStkFrameWnd::QueryFrameInterface(REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    // All four ids lead to the same m_xFrame object, not to the window itself.
    if (iid == IID_IUnknown || iid == IOleWindow::iid || iid == IFlgWnd::iid || iid == IFlgFrame::iid) {
        *object = m_xFrame.Give();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

void CStkFrameWnd::RegisterCommands()
{
    // For these ranges the command id is itself the key of a node in the frame configuration, so
    // one handler serves them all.
    const auto runNode = [this](UINT id) { RunNode(id); };
    onCommand(ID_HOME, [this] { RunNode(ID_HOME); });
    onCommandRange(ID_VIEW_FIRST, ID_VIEW_LAST, runNode);
    onCommandRange(ID_TREE_FIRST, ID_TREE_LAST, runNode);
    onCommandRange(ID_BAR_FIRST, ID_BAR_LAST, runNode);
    onCommandRange(ID_BACK, ID_BACK_LAST, [this](UINT id) { GoBack(id); });
    onCommandRange(ID_FORWARD, ID_FORWARD_LAST, [this](UINT id) { GoForward(id); });
    onUpdateRange(ID_BACK, ID_BACK_LAST, [this](qx::ui::CommandUpdate& update) { UpdateHistory(update, true); });
    onUpdateRange(ID_FORWARD, ID_FORWARD_LAST, [this](qx::ui::CommandUpdate& update) { UpdateHistory(update, false); });
    onCommand(ID_INSERT_BUTTON, [this] {
        if (CRtService* current = Queue().GetCurrent(); current && current->View()) current->View()->AddItem();
    });
    onUpdate(ID_INSERT_BUTTON, [this](qx::ui::CommandUpdate& update) { UpdateAddButton(update); });
    onCommandRange(ID_INSERT_FIRST, ID_INSERT_LAST, [this](UINT id) { RunAddNode(id); });
    // All four commands share one sequence and are told apart by the id, captured by value for
    // each handler.
    for (UINT command : {ID_CHANGE_USER, ID_RECONNECT, ID_CONNECT, ID_LOGIN})
        onCommand(command, [this, command] { LoginSequence(command); });
    onCommand(ID_FINISH_DIRECT_LOGIN, [this] { FinishDirectLogin(); });
    onCommand(ID_LOGIN_IGNORED, [] {});
    // The date is read at each update, so the pane moves on after midnight. The locale is fixed to
    // Polish whatever the system uses; the status bar ignores a text that has not changed.
    onUpdate(ID_PANE_DATE, [](qx::ui::CommandUpdate& update) {
        update.enable(true);
        update.setText(QLocale(QLocale::Polish, QLocale::Poland)
                           .toString(QDate::currentDate(), QStringLiteral("dddd, d MMMM yyyy"))
                           .toStdString());
    });
    onCommand(ID_HELP, [this] { qx::ui::sendMessage(this, 0x0365); });
    for (UINT command : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO})
        onCommand(command, [this, command] { RunEditCommand(command); });
}

// The menu must be loaded first, because OnCreate hides it through m_pFrameMenu.
bool CStkFrameWnd::LoadFrame()
{
    LoadFrameMenu();
    return OnCreate();
}

// Called at start and again by ReloadMenus after each successful login, so it has to leave nothing
// of the former menu behind.
void CStkFrameWnd::LoadFrameMenu()
{
    // A fresh menu bar holds no service's menus yet, so the merge record starts from zero.
    m_merge.inserted = 0;
    m_pFrameMenu = LoadFrameMenuBar(this);
    setMenuBar(m_pFrameMenu);
    // Every new bar needs the filter again: through it the layout hears of the bar's moves, size
    // changes, showing and hiding.
    m_pFrameMenu->installEventFilter(this);
    bindMenuBar();
    // Without clearing, each reload would add the same accelerators once more.
    accelerators().clear();
    for (const ACCEL& entry : FrameAccelerators()) accelerators().add(entry);
}

bool CStkFrameWnd::OnCreate()
{
    m_pFrameMenu->hide();
    PlaceWindow();
    setWindowTitle(QString::fromStdString(programName()));
    return true;
}

// A place stored by OnDestroy under the same section and entry wins. Otherwise the window takes 80
// percent of the work area, centred: 1920 by 1040 gives 1536 by 832, set in by 192 and 104. With
// no screen the size stays as it is.
void CStkFrameWnd::PlaceWindow()
{
    if (qx::app::LoadWindowPos(kPlacementSection, kPlacementEntry, this, kPlacementOptions)) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect work = screen->availableGeometry();
    const QSize size(work.width() * kWorkAreaPercent / 100, work.height() * kWorkAreaPercent / 100);
    resize(size);
    move(work.left() + (work.width() - size.width()) / 2, work.top() + (work.height() - size.height()) / 2);
}

// The pane is found by its control id, not by a stored pointer. SwitchTo moves the id from one
// service window to the next; before the first switch the answer may be null.
QWidget* CStkFrameWnd::ViewPane() const
{
    return qx::ui::dialogItem(this, AFX_IDW_PANE_FIRST);
}

// The bars are placed in turn within the space below the menu, each cutting its strip from the
// remaining rectangle as the status bar does at the bottom; the service's window gets what is
// left. The order of Bars() therefore decides which strip lies outside.
void CStkFrameWnd::RecalcLayout()
{
    const QWidget* menu = menuWidget();
    // bottom() is the last row of the menu, hence the one added. A hidden menu takes no room.
    const int top = menu && menu->isVisible() ? menu->geometry().bottom() + 1 : 0;
    QRect remaining(0, top, width(), height() - top);
    for (CRtOutlineBar* bar : Bars()) bar->PlaceIn(remaining);
    if (QWidget* pane = ViewPane()) pane->setGeometry(remaining);
}

void CStkFrameWnd::resizeEvent(QResizeEvent* event)
{
    FrameWindow::resizeEvent(event);
    RecalcLayout();
}

// Only watches: the event still goes on to the base class after the layout has been redone.
bool CStkFrameWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == menuWidget()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide)
            RecalcLayout();
    }
    return FrameWindow::eventFilter(watched, event);
}

void CStkFrameWnd::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        // A modal window opened by a menu command takes the keys while the menu bar still holds them:
        // they go back to where they were before the menu, not to the bar, which would sit on them.
        if (!isActiveWindow()) {
            QWidget* focus = QApplication::focusWidget();
            m_pSavedFocus = focus && focus == menuWidget() && m_pFocusBeforeMenu ? m_pFocusBeforeMenu.data() : focus;
        } else if (m_pSavedFocus && isAncestorOf(m_pSavedFocus)) m_pSavedFocus->setFocus();
    } else if (event->type() == QEvent::PaletteChange) {
        if (QWidget* pane = ViewPane()) QApplication::sendEvent(pane, event);
        qx::controls::CVelStock::ReloadStock();
    }
    FrameWindow::changeEvent(event);
}

// Pops up the submenu at the end of the second top-level menu. Nothing opens during a login or
// where that last item has no submenu.
void CStkFrameWnd::contextMenuEvent(QContextMenuEvent* event)
{
    if (InLogin() || !m_pFrameMenu) return;
    QAction* view = qx::ui::menuItemAt(m_pFrameMenu, 1);
    QMenu* viewMenu = view ? view->menu() : nullptr;
    const int count = viewMenu ? qx::ui::menuItemCount(viewMenu) : 0;
    QAction* last = count > 0 ? qx::ui::menuItemAt(viewMenu, count - 1) : nullptr;
    if (!last || !last->menu()) return;
    // A menu asked for by keyboard has no meaningful mouse position, so it opens near the window's
    // top-left corner.
    const QPoint point = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5)) : event->globalPos();
    last->menu()->popup(point);
}

// Offers a message to the visible service in two forms, first list keys and then the service's own
// id range, before the base class sees it.
bool CStkFrameWnd::onCmdMsg(qx::ui::CommandMessage& message)
{
    CRtService* current = Queue().GetCurrent();
    // A list in the visible service sends its keys (Insert, F4, Delete, F3, Ctrl+D) here as
    // notifications whose code is the record command: the service runs that command.
    if (current && message.control && IsListKeyCode(message.code)) {
        QWidget* pane = ViewPane();
        // Only a control inside the service's pane counts; the same code from elsewhere, such as a
        // bar, goes on to the ordinary routing.
        if (pane && pane->isAncestorOf(message.control)) {
            current->ExecCommand(static_cast<UINT>(message.code), message.probeOnly);
            // The key counts as handled whatever ExecCommand answered, so it cannot also start a
            // command of the frame.
            return true;
        }
    }
    if (current && message.id >= ID_SERVICE_FIRST && message.id <= ID_SERVICE_LAST) {
        // probeOnly is passed along, so a mere question whether the command exists can be told
        // from an order to run it. A command the service declines falls through to the base class.
        if (message.code == qx::ui::CN_COMMAND && current->ExecCommand(message.id, message.probeOnly)) return true;
        if (message.code == qx::ui::CN_UPDATE_COMMAND_UI && message.update) {
            // One m_cmdUI object is lent to the service for each update. It is pointed at the
            // update just for the call and cleared after it, since it must not keep a pointer to
            // an object that is about to go.
            m_cmdUI.SetUpdate(message.update);
            const bool handled = current->UpdateCommand(message.id, &m_cmdUI);
            m_cmdUI.SetUpdate(nullptr);
            if (handled) return true;
        }
    }
    return FrameWindow::onCmdMsg(message);
}

// Keys are tried in a fixed order: the frame's own, the current service's, then the accelerators
// of the frame configuration. During a login only the middle step remains.
bool CStkFrameWnd::preTranslateMessage(QEvent* event)
{
    // A service's own pre-translation walks up to this window; it must not come back here.
    if (m_bInPreTranslate) return false;
    // While a login waits for the user its page alone takes the keys: a frame or module key would
    // open a module, or run an operation, past the password.
    const bool frameKeys = !m_bLoginRunning;
    if (frameKeys && FrameWindow::preTranslateMessage(event)) return true;
    if (CRtService* current = Queue().GetCurrent()) {
        // Set for the length of the service's call and cleared straight after, so that the check
        // at the top stops the recursion.
        m_bInPreTranslate = true;
        MSG message{QApplication::focusWidget(), event};
        const bool translated = current->PreTranslate(&message);
        m_bInPreTranslate = false;
        if (translated) return true;
    }
    // The cast below holds only for a key press, so other events must leave here.
    if (!frameKeys || event->type() != QEvent::KeyPress) return false;
    const qx::ui::AcceleratorTable* table = App().GetFrameConfig().GetAccelerators();
    return table && table->translate(this, *static_cast<QKeyEvent*>(event));
}

// The pane's answer to a registered message is dropped and the message goes on through the
// window's own handling, so both get it. Idle updates go only to the visible bars.
bool CStkFrameWnd::windowProc(qx::ui::MessageEvent& message)
{
    // Registered messages go to the visible service's window first.
    if (message.message >= 0xC000 && message.message <= 0xFFFF)
        if (QWidget* pane = ViewPane()) qx::ui::sendMessage(pane, message.message, message.wParam, message.lParam);
    if (message.message == WM_IDLEUPDATECMDUI) {
        for (CRtOutlineBar* bar : Bars())
            if (bar->isVisible()) bar->OnUpdateCmdUI(*this, true);
        return true;
    }
    return FrameWindow::windowProc(message);
}

// Prefers the description of the pending COM error over the fallback; when both are empty nothing
// is shown. The tip appears at the given point, or else at the service's pane, or at the window if
// there is no pane.
void CStkFrameWnd::ReportFireError(const std::string& fallback, std::optional<QPoint> place)
{
    std::string text = fallback;
    if (auto info = qx::com::takeErrorInfo()) {
        qx::com::Bstr description;
        if (SUCCEEDED(info->GetDescription(&description)) && !description.empty()) text = description.str();
    }
    if (text.empty()) return;
    if (place) {
        App().Instance()->ShowTipAt(programName().c_str(), text.c_str(), place->x(), place->y());
        return;
    }
    QWidget* anchor = ViewPane() ? ViewPane() : this;
    App().Instance()->ShowTip(programName().c_str(), text.c_str(), anchor);
}

// Shows the service with this class and context, reusing its record if the queue has one. True
// means that it is now in front; false covers a refusal, a failure and the case where it was
// already current.
bool CStkFrameWnd::FireService(REFCLSID clsid, const Variant& context, bool fixedPlace)
{
    WaitCursor wait;
    try {
        CRtService* current = Queue().GetCurrent();
        if (current) {
            if (current->IsSame(clsid, context)) return false;
            // The view being left may refuse, for example over unsaved input; then nothing has
            // changed yet.
            if (current->View() && current->View()->CanClose() != S_OK) return false;
        }
        // After a login its record is already out of the queue but its page is still on screen.
        // Taking it from the slot lets SwitchTo hide that page when the home service opens with an
        // empty list.
        if (!current && GetLoginSlot()) {
            current = GetLoginSlot();
            fixedPlace = true;
        }
        repaint();
        CRtService* record = Queue().Find(clsid, context);
        std::unique_ptr<CRtService> created;
        if (!record) {
            // A new record is owned here until the switch succeeds. If the switch fails it is
            // destroyed on return and never enters the queue.
            created = Queue().CreateService(Frame(), clsid, context);
            record = created.get();
        }
        if (record && SwitchTo(record, current, fixedPlace)) {
            if (created) Queue().BringToFront(std::move(created));
            else Queue().BringToFront(record);
            // A crashed process saves nothing: the restart offered after a crash reopens the list
            // stored here. The login's own page is never one of the user's lists.
            if (!InLogin() && clsid != App().GetLoginManagerClsid()) App().SaveServiceList();
            // Recording the event is optional: an application object without this interface is
            // simply passed over.
            ComPtr<IFlgEventRepository> events;
            if (SUCCEEDED(App().Instance()->QueryInterface(IFlgEventRepository::iid, events.putVoid())))
                events->AddEvent("Uruchomiony serwis", clsid, context);
            return true;
        }
        // No fallback text is given, so a failure that left no COM error description stays silent.
        ReportFireError({}, PlaceOfService(clsid, context));
        return false;
    } catch (const qx::com::ComError& e) {
        // COM errors end here: they go to the error repository if there is one, and the caller
        // only sees false.
        ComPtr<IFlgErrorRepository> errors;
        if (SUCCEEDED(App().Instance()->QueryInterface(IFlgErrorRepository::iid, errors.putVoid())))
            errors->AddError("Nie można uruchomić modułu", e.error(), clsid, "OnFireService");
        return false;
    }
}

// Swaps the windows and activates the record, but does not touch the queue's order: callers move
// the record to the front or make it current, mostly after this returns true. The former record
// stays alive and merely hidden, so going back can show it again.
bool CStkFrameWnd::SwitchTo(CRtService* record, CRtService* previous, bool fixedPlace)
{
    try {
        // The new window must exist before the old one is touched, so a service that cannot be
        // created leaves the present pane in place.
        if (!Queue().EnsureCreated(Frame(), record)) return false;
        QWidget* next = record->GetWindow();
        if (!next) return false;
        QWidget* old = previous ? previous->GetWindow() : nullptr;
        if (old == next) return true;
        // A switch that is not fixed hides the old window and gives its rectangle to the new one
        // without a new layout. A fixed one, as around a login where the bars come and go, lays
        // the whole window out and hides the old page only afterwards.
        const bool fixed = fixedPlace || !old;
        QRect place;
        if (old) {
            if (!fixed) {
                place = old->geometry();
                old->hide();
            }
            // ViewPane looks the pane up by this id, so the old window must give it up before the
            // new one takes it.
            qx::ui::setControlId(old, 0);
        }
        qx::ui::setControlId(next, AFX_IDW_PANE_FIRST);
        next->lower();
        next->setGeometry(place);
        next->show();
        // The reset comes before Activate, so whatever the new service adds to the frame while
        // being activated is put in after it.
        ResetServiceParts();
        if (previous) previous->Deactivate();
        record->Activate();
        if (fixed) {
            RecalcLayout();
            if (old) {
                old->hide();
                old->setGeometry(QRect());
            }
        }
        // The focus is set last, when the window is visible and has its final place.
        next->setFocus();
        return true;
    } catch (const qx::com::ComError&) {
        return false;
    }
}

void CStkFrameWnd::RunNode(UINT id)
{
    const CRtCfgNode* node = App().GetFrameConfig().GetNode(id);
    if (!node) return;
    FireService(node->m_clsid, node->m_varParams, false);
}

// Creates an item through its component and opens its editor without changing the current service.
void CStkFrameWnd::RunAddNode(UINT id)
{
    const CRtCfgNode* node = App().GetFrameConfig().GetNode(id);
    if (!node) return;
    WaitCursor wait;
    try {
        const auto item = CreateComponent<IFlgItem>(node->m_clsid);
        HRESULT hr = item->New(App().Instance(), node->m_varParams);
        // Together with object this names the interface whose call gave hr, so the error text is
        // read from the right one: first the item, then its view once Edit is about to run.
        const IID* failing = &IFlgItem::iid;
        ComPtr<IUnknown> object = item;
        // Only S_OK opens the editor. Another success code, such as S_FALSE, skips it without a
        // message, because the test below looks for failures alone.
        if (hr == S_OK) {
            const auto view = item.as<IFlgItemView>();
            failing = &IFlgItemView::iid;
            object = view;
            hr = view->Edit(Frame(), App().Instance());
        }
        if (FAILED(hr)) {
            const qx::controls::CGetErrorInfo error(hr, object.get(), *failing);
            App().Instance()->ShowTip(programName().c_str(), error.Description().c_str(), this);
        }
        ComPtr<IFlgEventRepository> events;
        if (SUCCEEDED(App().Instance()->QueryInterface(IFlgEventRepository::iid, events.putVoid())))
            events->AddEvent("Dodany element", node->m_clsid, node->m_varParams);
    } catch (const qx::com::ComError& e) {
        ComPtr<IFlgErrorRepository> errors;
        if (SUCCEEDED(App().Instance()->QueryInterface(IFlgErrorRepository::iid, errors.putVoid())))
            errors->AddError("Nie można odpalić dodawania", e.error(), node->m_clsid, e.description().c_str());
    }
}

// Steps back to a record the queue already holds; no new one is made.
void CStkFrameWnd::GoBack(UINT id)
{
    // The id tells how far to go: the button and the first list id give 0, ID_BACK_LIST + 2 gives
    // 2.
    const int n = id <= ID_BACK_LIST ? 0 : static_cast<int>(id - ID_BACK_LIST);
    CRtService* target = Queue().GetBack(n);
    if (!target) return;
    if (SwitchTo(target, Queue().GetCurrent(), false)) {
        // Only the current position is set, whereas FireService brings its record to the front.
        Queue().SetCurrent(target);
        App().SaveServiceList();
        return;
    }
    // A record that cannot be shown is taken out, or the next step back would meet it again. The
    // general failure text stands in when the service left no description.
    Queue().Remove(target);
    ReportFireError(qx::controls::VelErrorText(E_FAIL));
}

// Mirrors GoBack, counting from ID_FORWARD_LIST: that id gives 0 and the one three further gives
// 3.
void CStkFrameWnd::GoForward(UINT id)
{
    const int n = id <= ID_FORWARD_LIST ? 0 : static_cast<int>(id - ID_FORWARD_LIST);
    CRtService* target = Queue().GetForward(n);
    if (!target) return;
    if (SwitchTo(target, Queue().GetCurrent(), false)) {
        Queue().SetCurrent(target);
        App().SaveServiceList();
        return;
    }
    Queue().Remove(target);
    ReportFireError(qx::controls::VelErrorText(E_FAIL));
}

void CStkFrameWnd::UpdateHistory(qx::ui::CommandUpdate& update, bool back)
{
    const UINT first = back ? ID_BACK : ID_FORWARD;
    // An id beyond the first inside a menu stands for the list of records, which the queue fills
    // in; the first id, or an update without a menu, only gets enabled or disabled.
    if (update.menu && update.id > first) {
        if (back) Queue().FillBackMenu(update);
        else Queue().FillForwardMenu(update);
        return;
    }
    update.enable(back ? Queue().CanGoBack() : Queue().CanGoForward());
}

void CStkFrameWnd::UpdateAddButton(qx::ui::CommandUpdate& update)
{
    if (!update.menu || !m_pFrameMenu) return;
    // The placeholder goes first and copies of the third top-level menu's items take its place. It
    // must be gone before the count at the end, or an empty list would still count as one item.
    qx::ui::deleteMenuCommand(update.menu, ID_INSERT_BUTTON);
    QAction* insert = qx::ui::menuItemAt(m_pFrameMenu, 2);
    if (insert && insert->menu()) qx::ui::copyMenuItems(update.menu, 0, insert->menu());
    update.enable(qx::ui::menuItemCount(update.menu) > 0);
}

void CStkFrameWnd::RunEditCommand(UINT id)
{
    QWidget* focus = QApplication::focusWidget();
    // An editable combo box may hold the focus itself; its line edit is what can copy and paste.
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->lineEdit()) focus = combo->lineEdit();
    // The three editor classes share these method names but no common base that declares them, so
    // a generic lambda serves them all. A focus on anything else leaves the command without
    // effect.
    const auto run = [id](auto* editor) {
        switch (id) {
        case ID_EDIT_COPY: editor->copy(); break;
        case ID_EDIT_CUT: editor->cut(); break;
        case ID_EDIT_PASTE: editor->paste(); break;
        default: editor->undo(); break;
        }
    };
    if (auto* line = qobject_cast<QLineEdit*>(focus)) run(line);
    else if (auto* text = qobject_cast<QTextEdit*>(focus)) run(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) run(plain);
}

void CStkFrameWnd::SetConnectionCaption()
{
    // An empty caption would show the process's name: the program's name stands in for it.
    const std::string caption = App().GetConnectionCaption();
    setWindowTitle(QString::fromStdString(caption.empty() ? programName() : caption));
}

// Runs after a new connection has been set: tells the child windows, renames the window and starts
// the watch on the connection.
void CStkFrameWnd::OnConnected(IDispatch* connection)
{
    // The pointer travels as a bare LPARAM without a reference added here, so it is good for the
    // length of the call only.
    qx::ui::sendMessageToChildren(this, WM_NEW_CONNECTION, 0, reinterpret_cast<LPARAM>(connection), true);
    SetConnectionCaption();
    const auto main = App().m_pDataFactory ? App().m_pDataFactory->MainConnection() : nullptr;
    // This depth of nested event loops is the measure OnConnectionLost uses to tell whether a
    // dialog's loop is still running.
    m_nConnectedLoopLevel = QThread::currentThread()->loopLevel();
    if (main) m_monitor.Start(this, main->connectionString());
}

// The menu bar has to be replaced before the configuration is built, since BuildMenus works on the
// new m_pFrameMenu. Clearing first keeps the nodes of the former menu out.
void CStkFrameWnd::ReloadMenus()
{
    LoadFrameMenu();
    CRtFrameConfig& config = App().GetFrameConfig();
    config.Clear();
    config.BuildHome();
    config.BuildMenus(m_pFrameMenu);
}

bool CStkFrameWnd::GetNewsContext(Variant& context)
{
    const std::string helpFile = GetNewsHelpFile();
    if (helpFile.empty()) return false;
    std::string page = GetNewsPage();
    // Without a named page the program's file name serves, less folder and extension: bin/prog.exe
    // gives prog.
    if (page.empty()) page = std::filesystem::path(qx::base::executablePath()).stem().string();
    context = Variant(qx::controls::CVelHelpPlugin::TopicPage(helpFile, page).string());
    return true;
}

// True lets the login go on: there is no start-up service, or it ran and answered other than 0. An
// answer of 0 is a refusal, after which FullEnding ends the program.
bool CStkFrameWnd::RunStartupService()
{
    // This program's application names no start-up service (its slot answers E_NOTIMPL).
    CLSID clsid = GUID_NULL;
    if (FAILED(App().Instance()->Reserved27(&clsid)) || clsid == GUID_NULL) return true;
    CRtService* const formerLogin = GetLoginSlot();
    FireService(clsid, Variant(), true);
    CRtService* record = Queue().GetCurrent();
    // The slot names the start-up record while it runs; the former login record is kept aside and
    // put back on a refusal.
    GetLoginSlot() = record;
    const auto startup = record && record->Service()
                             ? ComPtr<IFlgService>(record->Service()).tryAs<IFlgStartupService>()
                             : ComPtr<IFlgStartupService>();
    // Thrown errors reach the handler in LoginSequence, which shows them and gives up the login.
    if (!startup) qx::com::throwComError(E_POINTER);
    App().OnFrameOperation(TRUE);
    const long answer = startup->Run();
    App().OnFrameOperation(FALSE);
    if (answer != 0) return true;
    // The record leaves the queue before it is destroyed, so the queue never holds a destroyed
    // service.
    const auto refused = Queue().RemoveCurrent();
    refused->Destroy();
    GetLoginSlot() = formerLogin;
    return false;
}

// Puts the news in front of the queue without showing it; the RestoreOrHome that follows finds it
// current and opens it. It must therefore run after LoadServiceList and before RestoreOrHome.
void CStkFrameWnd::QueueNewsService()
{
    const std::string seen = App().Profile().readString("Nowosci", "");
    qx::controls::EDICOR version;
    // Skips the news only if the stored text equals the present version. Nothing stored, or a
    // version that cannot be read, means the news is shown.
    if (!seen.empty() && SUCCEEDED(qx::controls::GetEdicorRecord(&version)) && seen == version.versionText) return;
    Variant context;
    if (!GetNewsContext(context)) return;
    const CLSID news = GetNewsClsid();
    if (news == GUID_NULL) return;
    // The restored list may already hold the news; moving that record avoids a second one.
    if (CRtService* found = Queue().Find(news, context)) {
        Queue().BringToFront(found);
        return;
    }
    if (auto record = Queue().CreateService(Frame(), news, context)) Queue().BringToFront(std::move(record));
}

// Shows the queue's current record in place of the previous page, and falls back to the home node
// when the list is empty or its current service cannot be shown.
void CStkFrameWnd::RestoreOrHome(CRtService* previous, bool fixedPlace)
{
    CRtService* current = Queue().GetCurrent();
    if (!current || !SwitchTo(current, previous, fixedPlace)) RunNode(ID_HOME);
}

// Must follow RestoreOrHome, which still needs the login page as the window to be replaced. The
// slot is cleared because it is a plain pointer to the record freed here.
void CStkFrameWnd::DisposeLoginRecord(std::unique_ptr<CRtService> record)
{
    if (record) record->Destroy();
    record.reset();
    GetLoginSlot() = nullptr;
}

void CStkFrameWnd::LoginSequence(UINT command)
{
    // A login waits for the user inside its call; a second one started from there (an accelerator
    // such as forgetting the server) would empty the queue under it and end the program.
    if (m_bLoginRunning) return;
    m_bLoginRunning = true;
    // Clears the flag on every way out, including the early return and an exception; otherwise no
    // further login could start and frame keys would stay off.
    const auto loginEnded = qScopeGuard([this] { m_bLoginRunning = false; });
    try {
        // The list is saved before the queue is emptied, since a successful login loads it again.
        App().SaveServiceList();
        Queue().RemoveAll();
        GetLoginSlot() = nullptr;
        m_bLoginFlag = true;
        // No connection to name yet: the program's name alone, never the process's.
        setWindowTitle(QString::fromStdString(programName()));
        HideFrameParts();
        FireService(App().GetLoginManagerClsid(), Variant(), true);
        // The result of FireService is not used; what counts is whether a current record with a
        // live service is there.
        CRtService* record = Queue().GetCurrent();
        if (!record || !record->Service()) {
            qx::ui::messageBox(this, "Brak serwisu logującego", programName(), MB_OK);
            return;
        }
        GetLoginSlot() = record;
        const auto login = ComPtr<IFlgService>(record->Service()).tryAs<ILoginMan2>();
        if (!login) qx::com::throwComError(E_POINTER);
        // Returns only once the login is settled, so the flag guards the whole time the user
        // spends on the page.
        RunLogin(command, *login);
    } catch (const qx::com::ComError& e) {
        qx::ui::messageBox(this, e.description(), programName(), MB_OK);
    }
}

void CStkFrameWnd::RunLogin(UINT command, ILoginMan2& login)
{
    IUnknown* info = App().Instance();
    // Each login brings the window forward in its own order; a change of user stores the leaving
    // user's settings first, the others once the window is shown.
    switch (command) {
    case ID_LOGIN:
        qx::app::AnimateShowWindow(this);
        repaint();
        App().SaveUserSettings();
        break;
    case ID_CONNECT:
        show();
        repaint();
        raise();
        App().SaveUserSettings();
        break;
    case ID_RECONNECT:
        raise();
        show();
        repaint();
        App().SaveUserSettings();
        break;
    default:
        App().SaveUserSettings();
        raise();
        show();
        repaint();
        break;
    }
    HRESULT hr = S_OK;
    switch (command) {
    case ID_LOGIN: hr = login.Login(info); break;
    case ID_CONNECT: hr = login.ChangeServer(info); break;
    case ID_RECONNECT: hr = login.ChangeCompany(info); break;
    default: hr = login.ChangeOperator(info); break;
    }
    // Only S_OK is a completed login; S_FALSE counts as given up just like a failure.
    if (hr == S_OK) {
        // A change of user keeps the connection and only renews its session; the other three take
        // a new connection from the login service.
        if (command == ID_CHANGE_USER) ChangeUserEnding();
        else FullEnding(command, login);
        return;
    }
    // A change of server given up leaves the login service shown. Any other login given up or
    // failed ends the program: with its menu and bars hidden and the wizard's road over, the window
    // would offer nothing but its close box.
    if (command == ID_CONNECT) return;
    DestroyFrame();
}

// Ends a login that brought a connection. The order matters: connection, start-up service, menus,
// then the list, and the login page is replaced and freed last.
void CStkFrameWnd::FullEnding(UINT command, ILoginMan2& login)
{
    ComPtr<IDispatch> connection;
    login.GetConnection(connection.put());
    if (!connection || FAILED(App().SetConnection(connection.get()))) {
        DestroyFrame();
        return;
    }
    OnConnected(connection.get());
    // After a change of server the start-up service is not run.
    if (command != ID_CONNECT && !RunStartupService()) {
        DestroyFrame();
        return;
    }
    ReloadMenus();
    // Taken out of the queue so that it is not among the restored services, yet kept alive here
    // because its page is still on screen.
    auto loginRecord = Queue().RemoveCurrent();
    App().LoadServiceList();
    // The bars must be visible before RestoreOrHome lays the window out, so that they get their
    // strips.
    ShowFrameParts();
    if (command == ID_LOGIN) QueueNewsService();
    RestoreOrHome(loginRecord.get(), true);
    DisposeLoginRecord(std::move(loginRecord));
}

void CStkFrameWnd::ChangeUserEnding()
{
    if (App().m_pDataFactory) App().m_pDataFactory->RefreshSession();
    App().LoadUserSettings();
    if (!App().OnConnected()) {
        DestroyFrame();
        return;
    }
    ReloadMenus();
    auto loginRecord = Queue().RemoveCurrent();
    App().LoadServiceList();
    // Runs once the list is back, so the restored services are included in the refresh.
    App().RefreshAllServices(GUID_NULL, 0, Variant());
    ShowFrameParts();
    RestoreOrHome(loginRecord.get(), true);
    DisposeLoginRecord(std::move(loginRecord));
    // LoginSequence had reduced the title to the program's name, and the window's own OnConnected,
    // which sets it elsewhere, is not called on this path.
    SetConnectionCaption();
}

// Finishes a login made without the login page: there is no former page to replace, hence the null
// record, and the window is brought up only when its content is ready.
void CStkFrameWnd::FinishDirectLogin()
{
    const ComPtr<IDispatch> connection = qx::interfaces::OfficeConnectionObjectIfAny(App().Instance());
    App().LoadUserSettings();
    if (!App().OnConnected()) {
        DestroyFrame();
        return;
    }
    OnConnected(connection.get());
    ReloadMenus();
    ShowFrameParts();
    App().LoadServiceList();
    QueueNewsService();
    RestoreOrHome(nullptr, false);
    qx::app::AnimateShowWindow(this);
}

// Called by the monitor's message and by its own timer. It waits for open dialogs, then tries a
// quiet reconnect, and only if that fails starts a full login.
void CStkFrameWnd::OnConnectionLost()
{
    m_monitor.Stop(false);
    // A dialog or menu open on a service runs its own loop: closing the services under it would free
    // it inside that loop, even in the loop's last turn after the window has gone. The loss is handled
    // once the user has closed it and its loop has ended.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
        QThread::currentThread()->loopLevel() > m_nConnectedLoopLevel) {
        // One look later however often the loss is told meanwhile.
        if (!m_bConnectionLostPending) {
            m_bConnectionLostPending = true;
            // With a recorded level of 1, an open dialog raises the level to 2 and the check is
            // put off by 250 ms, again and again until it has closed. Giving this as context drops
            // the timer if the window goes first.
            QTimer::singleShot(kConnectionLostRetry, this, [this] {
                // Cleared before the call, so that a dialog still open can arm the next timer.
                m_bConnectionLostPending = false;
                OnConnectionLost();
            });
        }
        return;
    }
    if (ConnectionCameBack()) return;
    LoginSequence(ID_LOGIN);
}

// Tries to mend the connection under the open services, which then stay as they are. Without a
// main connection there is nothing to mend.
bool CStkFrameWnd::ConnectionCameBack()
{
    const auto main = App().m_pDataFactory ? App().m_pDataFactory->MainConnection() : nullptr;
    if (!main) return false;
    try {
        const WaitCursor wait;
        m_monitor.CheckReachable(main->connectionString());
        App().m_pDataFactory->ReconnectLost();
    } catch (const std::exception& e) {
        const auto* known = dynamic_cast<const qx::base::Error*>(&e);
        // An error of the program's own kind brings its result code to the log; any other
        // exception is entered as E_FAIL.
        App().LogError("Utracono połączenie z bazą danych.", known ? known->hr() : E_FAIL, e.what());
        return false;
    }
    // OnConnectionLost stopped the monitor, so it has to be started again for the next loss to be
    // noticed.
    m_monitor.Start(this, main->connectionString());
    return true;
}

// The user can still stay at two points, the archive question and the current view's refusal. Both
// come before anything is torn down, so an ignored event leaves the window fully working.
void CStkFrameWnd::closeEvent(QCloseEvent* event)
{
    if (!InLogin()) {
        long archive = 0;
        ComPtr<IFlgLoginInfo> info;
        // The archive is offered only if the setting can be read with S_OK and is not 0; of the
        // answers, only IDCANCEL keeps the window open.
        if (SUCCEEDED(App().Instance()->QueryInterface(IFlgLoginInfo::iid, info.putVoid())) &&
            info->get_ArchiveOnExit(&archive) == S_OK && archive != 0 && App().ArchiveOnExit() == IDCANCEL) {
            event->ignore();
            return;
        }
    }
    if (CRtService* current = Queue().GetCurrent(); current && current->View() && current->View()->CanClose() != S_OK) {
        event->ignore();
        return;
    }
    qx::app::AnimateHideWindow(this);
    App().ClearPool();
    event->accept();
    OnDestroy();
    QCoreApplication::quit();
}

// Ends the program without asking about the archive or the view. quit only tells the event loop to
// stop, so callers return at once after it.
void CStkFrameWnd::DestroyFrame()
{
    hide();
    OnDestroy();
    QCoreApplication::quit();
}

void CStkFrameWnd::OnDestroy()
{
    // Both ways of closing come through here, and the flag makes a second pass harmless: the queue
    // and the extension are released once.
    if (m_bDestroyed) return;
    m_bDestroyed = true;
    qx::app::SaveWindowPos(kPlacementSection, kPlacementEntry, this);
    Queue().RemoveAll();
    GetLoginSlot() = nullptr;
    m_monitor.Stop(true);
    App().ReleaseExtension();
}

// IFlgFrame

HRESULT CStkFrameWnd::XFrame::GetWindow(QWidget** window)
{
    if (!window) return E_POINTER;
    return OnWindow(
        [&](CStkFrameWnd& frame) {
            *window = &frame;
            return S_OK;
        },
        window);
}

// Merges into the current menu bar with the frame's merge record; before a menu has been loaded
// the call does nothing and still answers S_OK.
HRESULT CStkFrameWnd::XFrame::SetServiceMenu(QMenu* menu)
{
    return OnWindow([&](CStkFrameWnd& frame) {
        if (frame.m_pFrameMenu) qx::app::RtMergeMenu(frame.m_merge, frame.m_pFrameMenu, menu);
        return S_OK;
    });
}

HRESULT CStkFrameWnd::XFrame::AddToolButton(UINT command, const QPixmap* bitmap, long barValue, const char* text,
                                            long flags)
{
    // The drop-down menu travels in the bar value; the bar copies it before the call returns.
    const auto* menu = reinterpret_cast<const QMenu*>(barValue);
    return OnWindow([&](CStkFrameWnd& frame) { return frame.AddToolButton(command, bitmap, menu, text ? text : "", flags); });
}

HRESULT CStkFrameWnd::XFrame::AddStatusText(UINT id, const char* text, long width)
{
    return OnWindow([&](CStkFrameWnd& frame) { return frame.AddStatusText(id, text ? text : "", width); });
}

// False turns into E_FAIL, which includes the case where the service asked for is already the
// visible one.
HRESULT CStkFrameWnd::XFrame::FireService(REFCLSID clsid, const Variant& context)
{
    return OnWindow([&](CStkFrameWnd& frame) { return frame.FireService(clsid, context, false) ? S_OK : E_FAIL; });
}

// Three failures can be told apart: E_INVALIDARG for no place to answer, E_FAIL for no current
// service and E_POINTER for a service without a view. On success the caller owns a reference and
// must release it.
HRESULT CStkFrameWnd::XFrame::GetActiveServiceView(IFlgServiceView** view)
{
    if (!view) return E_INVALIDARG;
    *view = nullptr;
    return OnWindow([&](CStkFrameWnd& frame) -> HRESULT {
        CRtService* current = frame.Queue().GetCurrent();
        if (!current) return E_FAIL;
        if (!current->View()) return E_POINTER;
        return current->View()->QueryInterface(IFlgServiceView::iid, reinterpret_cast<void**>(view));
    });
}

} // namespace qx::frame
