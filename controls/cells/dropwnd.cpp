/*
 * Runs a pop-up list for an owner window that keeps the keyboard focus. Create makes the window
 * and puts DropFrameProc on it; showing it makes it the hooked drop-down and starts a
 * DropDownWatch, which feeds keys to the list and reacts to clicks elsewhere, lost focus and a
 * deactivated application. Choices in the list travel as codes to the frame, through
 * OnChildCommand, and on to the owner. The hooked pointer, the watch and the last mouse point are
 * shared by the drop-downs, so opening one closes another, and hiding the hooked one ends the
 * watch.
 */
#include "controls/cells/dropwnd.h"

#include "controls/cells/cellwindow.h"
#include "controls/core/windowhelpers.h"
#include "controls/views/stock.h"
#include "platform/ui/guard.h"
#include "platform/ui/keyhook.h"
#include "platform/ui/window.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCollator>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>

namespace qx::controls {

namespace {

// Set while a drop-down is shown and cleared by Unhook; it does not own the object.
CVelDropWnd* hookedDropDown = nullptr;
QPoint lastMouse(-1, -1); // where the hover selection last acted, shared by every list

// A widget counts as inside itself, so a press on the window's own strip is inside too.
bool isInside(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == window)
            return true;
    return false;
}

} // namespace

// ---- The window of a drop-down

// Sits on the pop-up window: paints its strip and grip, lays its list out, lets the user size it
// and passes the list's notifications on.
class DropFrameProc : public CSubclassWnd {
public:
    explicit DropFrameProc(CVelDropWnd* dropDown) : CSubclassWnd(true), m_pDrop(dropDown) {}
    void Detach() { m_pDrop = nullptr; }

    bool windowProc(QEvent* event) override
    {
        if (!m_pDrop)
            return CSubclassWnd::windowProc(event);
        QWidget* w = GetHwnd();
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter p(w);
            m_pDrop->PaintFrame(p);
            return true;
        }
        case QEvent::Resize: {
            // The window takes its new size first; the list is then fitted to it.
            const bool handled = CSubclassWnd::windowProc(event);
            m_pDrop->LayoutChild();
            return handled;
        }
        case QEvent::Show:
            if (CVelDropWnd::Hooked() != m_pDrop)
                CVelDropWnd::Hook(m_pDrop);
            break;
        case QEvent::Hide:
            // Only the hooked drop-down may unhook: a late Hide of another must not end the watch
            // of the one open now.
            if (CVelDropWnd::Hooked() == m_pDrop)
                CVelDropWnd::Unhook();
            break;
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (m_pDrop->GripRect().contains(mouse->position().toPoint())) {
                m_bSizing = true;
                m_ptStart = mouse->globalPosition().toPoint();
                m_sizeStart = w->size();
                return true;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (m_bSizing) {
                // Measured from the press, not from the last move, so a size held at a limit does
                // not shift the later ones. A start of 200 by 150 and a pointer moved by 30 and
                // -20 ask for 230 by 130.
                const QPoint delta = mouse->globalPosition().toPoint() - m_ptStart;
                QSize size = m_sizeStart + QSize(delta.x(), delta.y());
                size = size.expandedTo(QSize(std::max(m_pDrop->m_nWidth, m_pDrop->m_nGripWidth), m_pDrop->m_nGripHeight));
                size.setHeight(std::min(size.height(), MaxHeight()));
                w->resize(size);
                return true;
            }
            w->setCursor(m_pDrop->GripRect().contains(mouse->position().toPoint()) ? Qt::SizeFDiagCursor
                                                                                   : Qt::ArrowCursor);
            break;
        }
        case QEvent::MouseButtonRelease:
            if (m_bSizing) {
                m_bSizing = false;
                return true;
            }
            break;
        default:
            break;
        }
        if (auto* m = qx::ui::asMessage(event)) {
            QWidget* child = m_pDrop->GetChildWnd();
            // The list sends its codes to its parent, which is this window. The sender in lParam
            // is compared so that a command from another control is passed on.
            if (m->message == WM_COMMAND && child && qx::ui::fromLParam<QWidget>(m->lParam) == child) {
                m_pDrop->OnChildCommand(HIWORD(m->wParam));
                m->handled = true;
                return true;
            }
        }
        return CSubclassWnd::windowProc(event);
    }

private:
    // The height that shows every item of the list, and no more.
    int MaxHeight() const
    {
        // Without a list the loop does not run and only borders and grip count. Ten items of 18
        // with a border of 1 and a grip of 16 give 180 + 2 + 16 = 198.
        auto* list = qobject_cast<QListWidget*>(m_pDrop->GetChildWnd());
        int items = 0;
        for (int i = 0; list && i < list->count(); ++i)
            items += list->sizeHintForRow(i);
        return items + 2 * m_pDrop->BorderWidth() + m_pDrop->m_nGripHeight;
    }

    CVelDropWnd* m_pDrop;
    // True from a press on the grip to the release; the two start values below have a meaning only
    // then.
    bool m_bSizing = false;
    QPoint m_ptStart;
    QSize m_sizeStart;
};

// The thread hooks of an open drop-down: a keyboard hook, and for the mouse, the focus and the
// application's state one application-wide event filter.
class DropDownWatch : public QObject, public qx::ui::KeyHook {
public:
    DropDownWatch() { QCoreApplication::instance()->installEventFilter(this); }
    // The drop-down may close before the pointer moves, so the override cursor is taken back here
    // as well.
    ~DropDownWatch() override { EndArrow(); }

    // The arrow shows from the opening until the pointer next moves or presses; then the window
    // under it chooses its own cursor again.
    void ShowArrow()
    {
        // Override cursors stack, so a second set without this test would outlive the single
        // restore in EndArrow.
        if (m_bArrow)
            return;
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        m_bArrow = true;
    }

    Route onKey(QWidget* target, QKeyEvent& key) override
    {
        CVelDropWnd* drop = Open();
        if (!drop || key.type() != QEvent::KeyPress || target != QApplication::focusWidget() || !InOwnersWindow(drop, target))
            return Route::onward;
        if (key.key() == Qt::Key_Escape) {
            drop->OnCancel();
            return Route::swallowed;
        }
        // A repeated Enter does not accept: a key held down since before the list opened would
        // otherwise close it at once.
        if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && !key.isAutoRepeat()) {
            // Accepting a list hides its window, and the Hide event unhooks and deletes this
            // watch. No member may be used after the call, hence the immediate return of a
            // constant; the same holds after Hide in eventFilter.
            drop->OnOk();
            return Route::swallowed;
        }
        // The list moves with the key too; then the key goes on to its target. The copy carries no
        // text, so the list does not search by letters.
        auto* list = qobject_cast<QListWidget*>(drop->GetChildWnd());
        if (!list)
            return Route::onward;
        // The list itself reports no change made by keys, so the row is compared around the event
        // and the code sent here, if the row moved and the style has LBS_NOTIFY.
        const int before = list->currentRow();
        QKeyEvent copy(QEvent::KeyPress, key.key(), key.modifiers());
        QCoreApplication::sendEvent(list, &copy);
        if (list->currentRow() != before && (qx::ui::windowStyle(list) & LBS_NOTIFY))
            drop->OnChildCommand(LBN_SELCHANGE);
        // A key that moves in a list is the list's: no window's accelerator takes it as well.
        return MovesInList(key) ? Route::widgetOnly : Route::onward;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)
            EndArrow();
        CVelDropWnd* drop = Open();
        if (!drop)
            return false;
        switch (event->type()) {
        // In Qt a mouse event reaches the QWindow first and then the widget under the pointer, so
        // the filter sees both and needs a test for each. Objects of neither kind are let through.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // Presses in the drop-down go on; any other is a click elsewhere that closes it and is
            // swallowed, at the window it arrives at, before it can move the focus. Moves and the
            // wheel always go on.
            if (watched->isWindowType() ? watched == drop->m_hWnd->windowHandle()
                                        : !watched->isWidgetType() || isInside(static_cast<QWidget*>(watched), drop->m_hWnd))
                return false;
            drop->OnCancel();
            return true;
        // Hide sends the owner no code, so a drop-down closed this way is neither accepted nor
        // reported.
        case QEvent::FocusOut:
            if (watched == drop->m_hOwner)
                drop->Hide();
            return false;
        case QEvent::WindowBlocked:
            // A modal window over the owner's takes the keyboard, as the owner's losing the focus does.
            if (drop->m_hOwner && watched == drop->m_hOwner->window())
                drop->Hide();
            return false;
        case QEvent::ApplicationStateChange:
            if (QGuiApplication::applicationState() != Qt::ApplicationActive)
                drop->Hide();
            return false;
        default:
            return false;
        }
    }

private:
    void EndArrow()
    {
        if (!m_bArrow)
            return;
        m_bArrow = false;
        QGuiApplication::restoreOverrideCursor();
    }

    // The drop-down open now; a watch left over from one whose window is gone removes itself.
    static CVelDropWnd* Open()
    {
        CVelDropWnd* drop = hookedDropDown;
        if (drop && drop->m_hWnd)
            return drop;
        // This deletes the very watch whose method called Open. Both callers therefore return at
        // once, without touching a member, when they get null.
        CVelDropWnd::Unhook();
        return nullptr;
    }

    // A key typed in another window (a dialog opened over the owner's) is that window's, Escape too.
    static bool InOwnersWindow(const CVelDropWnd* drop, const QWidget* target)
    {
        return (drop->m_hOwner && target->window() == drop->m_hOwner->window()) ||
               (drop->m_hWnd && drop->m_hWnd->isAncestorOf(target));
    }

    static bool MovesInList(const QKeyEvent& key)
    {
        // Arrows with Ctrl or Alt are left to the windows' accelerators; Shift makes no
        // difference.
        if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        switch (key.key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
        }
    }

    bool m_bArrow = false;
};

// Returned by reference, so that Hook and Unhook can replace the pointer itself.
DropDownWatch*& watch()
{
    static DropDownWatch* w = nullptr;
    return w;
}

// ---- CVelDropWnd

CVelDropWnd::CVelDropWnd()
{
    const QStyle* style = QApplication::style();
    // The grip is as wide and high as a scroll bar of the style, or 16 without a style.
    m_nGripWidth = m_nGripHeight = style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
}

CVelDropWnd::~CVelDropWnd()
{
    // Has to be done here: DestroyWindow detaches the frame handler, so the Hide event of the
    // dying window no longer unhooks.
    if (hookedDropDown == this)
        Unhook();
    DestroyWindow();
}

CVelDropWnd* CVelDropWnd::Hooked() { return hookedDropDown; }

void CVelDropWnd::Hook(CVelDropWnd* dropDown)
{
    // Hiding the old window runs Unhook through its Hide event, which clears the pointer and
    // deletes the watch. The new pointer can therefore be stored only afterwards, and the watch is
    // made again below.
    if (hookedDropDown && hookedDropDown != dropDown)
        hookedDropDown->Hide(); // the one open before closes, without a notification
    hookedDropDown = dropDown;
    if (!watch())
        watch() = new DropDownWatch;
    watch()->ShowArrow();
}

// May be called with nothing hooked, as deleting a null pointer does nothing.
void CVelDropWnd::Unhook()
{
    hookedDropDown = nullptr;
    delete watch();
    watch() = nullptr;
}

// The owner is also the Qt parent, so deleting it deletes the window. The style is not used at
// this level; CVelListDropWnd applies it to its list.
bool CVelDropWnd::Create(QWidget* owner, DWORD, int id)
{
    m_hOwner = owner;
    // A tool-tip window does not take the focus or activation and is placed by its parent's screen.
    auto* window = new QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setMouseTracking(true);
    qx::ui::setWindowClass(window, "vel_dropwnd");
    qx::ui::setControlId(window, id);
    qx::ui::setWindowStyle(window, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER);
    qx::ui::setWindowExStyle(window, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    m_hWnd = window;
    (new DropFrameProc(this))->HookWindow(window);
    return true;
}

void CVelDropWnd::DestroyWindow()
{
    if (!m_hWnd)
        return;
    // Deleting the window still sends it events. After Detach the handler passes them to its base
    // without touching this object, which may be in its destructor.
    if (auto* proc = FindProc())
        proc->Detach();
    delete m_hWnd.data();
}

DropFrameProc* CVelDropWnd::FindProc() const
{
    // Other handlers may have been hooked onto the same window, so the chain is walked until the
    // frame's own is found.
    for (CSubclassWnd* s = CSubclassWndMap::Lookup(m_hWnd); s; s = s->GetNextHook())
        if (auto* proc = dynamic_cast<DropFrameProc*>(s))
            return proc;
    return nullptr;
}

bool CVelDropWnd::IsWindowVisible() const { return m_hWnd && m_hWnd->isVisible(); }

void CVelDropWnd::CalcControlRect(QRect& rect)
{
    // The window set for placement goes before the owner; with neither, rect stays as the caller
    // gave it.
    QWidget* anchor = m_hPosWnd ? m_hPosWnd.data() : m_hOwner.data();
    if (!anchor)
        return;
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    // A width of 0 means the anchor's width: under an edit 180 wide the list asks for 180.
    const QSize size(m_nWidth ? m_nWidth : anchorRect.width(), m_nHeight);
    const QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    rect = GetDropDownRect(anchorRect, size, true, screen->geometry());
}

void CVelDropWnd::OnUpdateSize()
{
    QRect rect;
    CalcControlRect(rect);
    // Without an anchor the rectangle is still the empty default, which is not valid, and the
    // window keeps its geometry.
    if (m_hWnd && rect.isValid())
        m_hWnd->setGeometry(rect);
}

void CVelDropWnd::Show()
{
    if (!m_hWnd)
        return;
    // Placed anew at each opening, since the anchor may have moved, and before show, so the window
    // does not appear at its old place first.
    OnUpdateSize();
    m_hWnd->show();
    m_hWnd->raise();
}

void CVelDropWnd::Hide()
{
    if (m_hWnd)
        m_hWnd->hide();
}

void CVelDropWnd::SendNotification(UINT code)
{
    // Packed as a control's command: identifier in the low word, code in the high word, the window
    // in lParam.
    if (m_hOwner)
        qx::ui::sendMessage(m_hOwner, WM_COMMAND, MAKEWPARAM(qx::ui::controlId(m_hWnd), code), qx::ui::toLParam(m_hWnd.data()));
}

void CVelDropWnd::OnChildCommand(UINT code)
{
    // The list sends LBN_DBLCLK for a plain click too, when the button is released, so one click
    // accepts.
    if (code == LBN_DBLCLK)
        OnOk();
    else if (code == LBN_SELCHANGE)
        SendNotification(DROP_WND_SELCHANGE);
}

QRect CVelDropWnd::GripRect() const
{
    return QRect(m_hWnd->width() - m_nGripWidth, m_hWnd->height() - m_nGripHeight, m_nGripWidth, m_nGripHeight);
}

void CVelDropWnd::LayoutChild()
{
    if (QWidget* child = GetChildWnd()) {
        const int b = BorderWidth();
        // A window of 200 by 150 with a border of 1 and a grip of 16 gives the list 198 by 132 at
        // 1, 1. Below the height of grip and borders the list gets 0 instead of a negative height.
        child->setGeometry(b, b, m_hWnd->width() - 2 * b, std::max(0, m_hWnd->height() - 2 * b - m_nGripHeight));
    }
}

void CVelDropWnd::PaintFrame(QPainter& p)
{
    const QRect all = m_hWnd->rect();
    const int b = BorderWidth();
    const QRect client = all.adjusted(b, b, -b, -b);
    // QRect::bottom() is the last row inside, hence the + 1. In a window 150 high with a border of
    // 1 and a grip of 16 the strip starts at 133, just where the list ends.
    const QRect strip(client.left(), client.bottom() + 1 - m_nGripHeight, client.width(), m_nGripHeight);
    if (m_hOwner) {
        DRAWITEMSTRUCT record;
        record.CtlType = ODT_STATIC;
        record.CtlID = static_cast<UINT>(qx::ui::controlId(GetChildWnd() ? GetChildWnd() : m_hWnd.data()));
        record.itemID = DROP_WND_STRIP_ITEM;
        record.hwndItem = m_hWnd;
        record.hDC = &p;
        record.rcItem = strip;
        // The owner may paint the strip itself; save and restore keep its pen, brush and clipping
        // out of the grip and frame drawn over it below.
        p.save();
        qx::ui::sendMessage(m_hOwner, WM_DRAWITEM, record.CtlID, qx::ui::toLParam(&record));
        p.restore();
    }
    p.setPen(QPen(CVelStock::GetColor(VEL_COLOR_SHADOW), 1));
    const int right = client.right() + 1;
    const int bottom = client.bottom() + 1;
    // A grip of 16 gives k from 0 to 3: four diagonals, each 4 pixels shorter than the one before,
    // towards the corner.
    for (int k = 0; right - m_nGripWidth + 4 * k < right && bottom - m_nGripHeight + 4 * k < bottom; ++k)
        p.drawLine(right - m_nGripWidth + 4 * k, bottom, right, bottom - m_nGripHeight + 4 * k);
    p.setBrush(Qt::NoBrush);
    // drawRect with a pen of 1 reaches one pixel past the width and height, so both are reduced to
    // keep the frame visible.
    p.drawRect(all.adjusted(0, 0, -1, -1));
}

// ---- CVelLbox

QListWidget* CVelLbox::List() const { return qobject_cast<QListWidget*>(GetHwnd()); }

void CVelLbox::SendNotification(UINT code)
{
    QWidget* list = GetHwnd();
    CmdNotifyWnd(list, list->parentWidget(), static_cast<std::uint16_t>(code));
}

// Only the height decides, as x is fixed at 1: a pointer beside the list still picks a row. Where
// no item lies, a point above gives the first visible row and any other the last row. An empty
// list gives 0, which SelectAt refuses because it is not below the count.
int CVelLbox::HitItem(int y) const
{
    const QListWidget* list = List();
    if (list->count() == 0)
        return 0;
    const QModelIndex hit = list->indexAt(QPoint(1, y));
    if (hit.isValid())
        return hit.row();
    const int top = list->indexAt(QPoint(1, 0)).row();
    return y < 0 ? std::max(0, top) : list->count() - 1;
}

void CVelLbox::HoverSelect(QPoint point)
{
    // The timer and repeated moves report a resting pointer again and again; acting on it would
    // undo a selection made with the keys.
    if (point == lastMouse)
        return;
    SelectAt(point);
}

void CVelLbox::SelectAt(QPoint point)
{
    lastMouse = point;
    QListWidget* list = List();
    const int item = HitItem(point.y());
    // No code goes to the owner from here; it hears of a mouse choice when the button is released.
    if (item != list->currentRow() && item < list->count())
        list->setCurrentRow(item);
}

// While the button is held the pointer is polled every 100 ms, so the selection also follows it
// where the viewport gets no moves. The timer is made once; the list as its parent and as context
// of the connection ends both with the list.
void CVelLbox::StartTracking()
{
    m_bTracking = true;
    if (!m_trackTimer) {
        m_trackTimer = new QTimer(GetHwnd());
        m_trackTimer->setInterval(100);
        QObject::connect(m_trackTimer, &QTimer::timeout, GetHwnd(), [this] {
            if (m_bTracking && Viewport())
                qx::ui::guarded(GetHwnd(), [&] { HoverSelect(Viewport()->mapFromGlobal(QCursor::pos())); });
        });
    }
    m_trackTimer->start();
}

void CVelLbox::StopTracking()
{
    m_bTracking = false;
    if (m_trackTimer)
        m_trackTimer->stop();
}

bool CVelLbox::windowProc(QEvent* event)
{
    // Marks the pointer's present place as already acted on. When the key scrolls the list under a
    // resting pointer, the hover selection then leaves the key's choice alone.
    if (event->type() == QEvent::KeyPress)
        lastMouse = Viewport() ? Viewport()->mapFromGlobal(QCursor::pos()) : lastMouse;
    return CViewportSubclass::windowProc(event);
}

bool CVelLbox::viewportProc(QWidget*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        // The move stops here, so the list's own mouse handling does not select as well.
        HoverSelect(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            StartTracking();
            // The press takes the item under it even where the hover selection last acted: since
            // then the list may have opened anew or moved by keys under a pointer that stayed put.
            SelectAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        }
        return true;
    case QEvent::MouseButtonRelease:
        // The press was taken by the list: the release accepts the item tracked last, also when
        // it comes outside the list.
        if (m_bTracking && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Tracking ends before the code goes out, because accepting hides the window. A
            // release whose press was elsewhere finds m_bTracking false and accepts nothing.
            StopTracking();
            SendNotification(LBN_DBLCLK);
        }
        return true;
    default:
        return DeliverToViewport(event);
    }
}

// ---- CVelListDropWnd

namespace {

// Items of an owner-drawn list are measured and drawn by the drop-down's owner.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    // The list is the parent and so deletes the delegate; setItemDelegate does not take ownership.
    OwnerDrawDelegate(QListWidget* list, QWidget* owner) : QStyledItemDelegate(list), list_(list), owner_(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        DRAWITEMSTRUCT record;
        record.CtlType = ODT_LISTBOX;
        record.CtlID = static_cast<UINT>(qx::ui::controlId(list_));
        record.itemID = index.row();
        record.itemState = (option.state & QStyle::State_Selected) ? ODS_SELECTED : 0;
        record.hwndItem = list_;
        record.hDC = painter;
        record.rcItem = option.rect;
        record.itemData = static_cast<std::uintptr_t>(index.data(Qt::UserRole).toLongLong());
        painter->save();
        qx::ui::sendMessage(owner_, WM_DRAWITEM, record.CtlID, qx::ui::toLParam(&record));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A height stored with the item wins and the owner is not asked; the width comes from the
        // standard delegate in either case.
        if (const QVariant kept = index.data(DROP_WND_HEIGHT_ROLE); kept.isValid())
            return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kept.toInt());
        MEASUREITEMSTRUCT record;
        record.CtlID = static_cast<UINT>(qx::ui::controlId(list_));
        record.itemID = index.row();
        qx::ui::sendMessage(owner_, WM_MEASUREITEM, record.CtlID, qx::ui::toLParam(&record));
        const QSize base = QStyledItemDelegate::sizeHint(option, index);
        // An owner that sets no height leaves the item at the standard size.
        return record.itemHeight > 0 ? QSize(base.width(), record.itemHeight) : base;
    }

private:
    QListWidget* list_;
    QPointer<QWidget> owner_;
};

} // namespace

QWidget* CVelListDropWnd::GetChildWnd() { return m_pList; }

bool CVelListDropWnd::Create(QWidget* owner, DWORD style, int id)
{
    if (!CVelDropWnd::Create(owner, style, id))
        return false;
    auto* list = new QListWidget(m_hWnd);
    qx::ui::setWindowClass(list, "ListBox");
    qx::ui::setControlId(list, id);
    // WS_BORDER is removed because the frame draws the border around the list. LBS_NOTIFY must
    // come from the caller's style: without it, moves by keys are not reported.
    m_dwStyle = (style & ~WS_BORDER) | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL | LBS_NOINTEGRALHEIGHT;
    qx::ui::setWindowStyle(list, m_dwStyle);
    list->setFrameShape(QFrame::NoFrame);
    // The owner has to keep the focus, since the watch hides the drop-down when the owner loses
    // it.
    list->setFocusPolicy(Qt::NoFocus);
    // Uniform sizes let Qt measure one row for all, which would be wrong for items of varying
    // height.
    list->setUniformItemSizes(!(style & LBS_OWNERDRAWVARIABLE));
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFont(QApplication::font()); // the default GUI font, whatever the owner's
    if (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))
        list->setItemDelegate(new OwnerDrawDelegate(list, owner));
    m_bSorted = style & LBS_SORT;
    m_pList = list;
    // The library's list-box objects come with the window, as for every list box; the drop-down's
    // own list handling goes on top of them.
    list->ensurePolished();
    m_lbox.HookWindow(list);
    // The window was sized before the list existed, so the list is fitted once by hand.
    LayoutChild();
    return true;
}

void CVelListDropWnd::OnOk()
{
    // Hidden first, so the owner's handler runs with the drop-down closed and the watch gone, and
    // may open a window of its own.
    Hide();
    SendNotification(DROP_WND_OK);
}

void CVelListDropWnd::OnUpdateSize()
{
    if (m_pList) {
        int items = 0;
        // Sums the real heights of the first rows: 30 items of 18 with m_nItemVisible 8, a border
        // of 1 and a grip of 16 give 144 + 2 + 16 = 162. A height dragged with the grip lasts only
        // until this runs again.
        const int shown = std::min(m_pList->count(), m_nItemVisible);
        for (int i = 0; i < shown; ++i)
            items += m_pList->sizeHintForRow(i);
        m_nHeight = items + 2 * BorderWidth() + m_nGripHeight;
    }
    CVelDropWnd::OnUpdateSize();
}

int CVelListDropWnd::AddString(const std::string& text, std::intptr_t data)
{
    if (!m_pList)
        return -1;
    const QString value = QString::fromStdString(text);
    const int index = m_bSorted ? SortedPlace(value, data) : m_pList->count();
    auto* item = new QListWidgetItem(value);
    // Set before the insertion, as the owner may be asked to measure or draw the item as soon as
    // it is in the list.
    item->setData(Qt::UserRole, static_cast<qlonglong>(data));
    m_pList->insertItem(index, item);
    // Another item may now lie under a resting pointer, so the next hover must act even at the
    // same point.
    lastMouse = QPoint(-1, -1);
    return index;
}

int CVelListDropWnd::InsertString(int index, const std::string& text)
{
    if (!m_pList)
        return -1;
    // An index below 0 inserts at the front, one past the end appends. LBS_SORT is not heeded
    // here, and the item has no data, so GetItemData gives 0.
    index = std::clamp(index, 0, m_pList->count());
    m_pList->insertItem(index, QString::fromStdString(text));
    lastMouse = QPoint(-1, -1);
    return index;
}

void CVelListDropWnd::DeleteString(int index)
{
    if (m_pList && index >= 0 && index < m_pList->count()) {
        // The owner is told first, because the item's data is read by index; takeItem then hands
        // the item over, and it has to be deleted here.
        TellDeleted(index);
        delete m_pList->takeItem(index);
    }
    lastMouse = QPoint(-1, -1);
}

bool CVelListDropWnd::IsOwnerDrawn() const { return m_dwStyle & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }

void CVelListDropWnd::TellDeleted(int index)
{
    if (!IsOwnerDrawn() || !m_hOwner)
        return;
    DELETEITEMSTRUCT record;
    record.CtlID = static_cast<UINT>(qx::ui::controlId(m_pList));
    record.itemID = index;
    record.hwndItem = m_pList;
    record.itemData = static_cast<std::uintptr_t>(GetItemData(index));
    qx::ui::sendMessage(m_hOwner, WM_DELETEITEM, record.CtlID, qx::ui::toLParam(&record));
}

int CVelListDropWnd::SortedPlace(const QString& text, std::intptr_t data) const
{
    int index = 0;
    // Without strings only the owner can order the items. It compares an existing item (1) with
    // the new data (2); the first answer above 0 marks the place, so the new item goes behind its
    // equals. With the owner gone the place is 0.
    if (IsOwnerDrawn() && !(m_dwStyle & LBS_HASSTRINGS)) {
        COMPAREITEMSTRUCT record;
        record.CtlID = static_cast<UINT>(qx::ui::controlId(m_pList));
        record.hwndItem = m_pList;
        record.itemData2 = static_cast<std::uintptr_t>(data);
        for (; index < m_pList->count() && m_hOwner; ++index) {
            record.itemID1 = index;
            record.itemData1 = static_cast<std::uintptr_t>(GetItemData(index));
            if (qx::ui::sendMessage(m_hOwner, WM_COMPAREITEM, record.CtlID, qx::ui::toLParam(&record)) > 0)
                break;
        }
        return index;
    }
    // Sorted as a list box sorts: without regard to case, here in Polish order.
    QCollator collator(QLocale(QLocale::Polish, QLocale::Poland));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Equal texts are passed over as well: BAK added to Bak and bak gets index 2, behind both.
    while (index < m_pList->count() && collator.compare(m_pList->item(index)->text(), text) <= 0)
        ++index;
    return index;
}

std::intptr_t CVelListDropWnd::GetItemData(int index) const
{
    // An index outside the list gives a null item and the answer 0, which cannot be told from
    // stored data of 0.
    const QListWidgetItem* item = m_pList ? m_pList->item(index) : nullptr;
    return item ? static_cast<std::intptr_t>(item->data(Qt::UserRole).toLongLong()) : 0;
}

std::string CVelListDropWnd::GetText(int index) const
{
    const QListWidgetItem* item = m_pList ? m_pList->item(index) : nullptr;
    return item ? item->text().toStdString() : std::string();
}

int CVelListDropWnd::GetCount() const { return m_pList ? m_pList->count() : 0; }
int CVelListDropWnd::GetCurSel() const { return m_pList ? m_pList->currentRow() : -1; }

void CVelListDropWnd::SetCurSel(int index)
{
    if (m_pList) {
        // An index of -1 clears the selection, and there is nothing to scroll to.
        m_pList->setCurrentRow(index);
        if (index >= 0)
            m_pList->scrollToItem(m_pList->item(index), QAbstractItemView::EnsureVisible);
    }
}

void CVelListDropWnd::ResetContent()
{
    if (!m_pList)
        return;
    // The owner hears of each item while its data can still be read; clear deletes them only after
    // the loop.
    for (int index = m_pList->count() - 1; index >= 0; --index)
        TellDeleted(index);
    m_pList->clear();
}

int CVelListDropWnd::FindStringExact(const std::string& text) const
{
    if (!m_pList)
        return -1;
    const QString value = QString::fromStdString(text);
    // The whole text must match, case aside, and the first of several equal items is taken.
    for (int i = 0; i < m_pList->count(); ++i)
        if (m_pList->item(i)->text().compare(value, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void CVelAutoFillListDropWnd::CalcControlRect(QRect& rect)
{
    CVelListDropWnd::CalcControlRect(rect);
    // The left edge stays: a rectangle 180 wide becomes 280 wide.
    rect.setRight(rect.right() + 100);
}

} // namespace qx::controls
