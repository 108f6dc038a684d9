/*
 * Attaches control objects to Qt widgets and gives them Win32-style access to styles, text, owner
 * and visual style. Events reach an object through windowProc, whose base form hands them down the
 * widget's chain with passOn. The second half holds two application-wide event filters for
 * pop-ups: one redirects keys to a target widget, the other translates mouse events for a
 * forwarder. Both are created on first use, which needs an existing QCoreApplication, and stay
 * until they are unhooked.
 */
#include "controls/core/subclasswnd.h"

#include "platform/ui/guard.h"
#include "platform/ui/window.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <memory>

namespace qx::controls {

CSubclassWnd::CSubclassWnd(bool autoDelete) : Behaviour(autoDelete) {}

CSubclassWnd::~CSubclassWnd() = default;

bool CSubclassWnd::HookWindow(QWidget* window)
{
    return Behaviour::hookWindow(window);
}

CSubclassWnd* CSubclassWnd::GetNextHook() const
{
    // Null at the chain's end, and also when the next object is a Behaviour of another class.
    return dynamic_cast<CSubclassWnd*>(nextHook());
}

DWORD CSubclassWnd::GetStyle() const
{
    return window() ? qx::ui::windowStyle(window()) : 0;
}

DWORD CSubclassWnd::SetStyle(DWORD style)
{
    // Read before the write, as the old style is the answer; without a window it is 0 and nothing
    // is set.
    const DWORD previous = GetStyle();
    if (window())
        qx::ui::setWindowStyle(window(), style);
    return previous;
}

DWORD CSubclassWnd::GetExStyle() const
{
    return window() ? qx::ui::windowExStyle(window()) : 0;
}

DWORD CSubclassWnd::SetExStyle(DWORD exStyle)
{
    const DWORD previous = GetExStyle();
    if (window())
        qx::ui::setWindowExStyle(window(), exStyle);
    return previous;
}

std::string CSubclassWnd::GetWindowText() const
{
    return qx::ui::windowText(window());
}

QWidget* CSubclassWnd::GetOwner() const
{
    if (m_hWndOwner)
        return m_hWndOwner;
    return window() ? window()->parentWidget() : nullptr;
}

void CSubclassWnd::OnSetOwner(QWidget* owner)
{
    m_hWndOwner = owner;
}

VEL_VISUAL_STYLE CSubclassWnd::GetVisualStyle() const
{
    return qx::ui::visualStyle(window());
}

void CSubclassWnd::SetVisualStyle(VEL_VISUAL_STYLE style)
{
    if (!window())
        return;
    qx::ui::setVisualStyle(window(), style);
    window()->update();
}

bool CSubclassWnd::windowProc(QEvent* event)
{
    if (auto* message = qx::ui::asMessage(event); message && message->message == WM_VEL_SETOWNER)
        OnSetOwner(reinterpret_cast<QWidget*>(message->wParam));
    return passOn(event);
}

bool CSubclassWnd::Default()
{
    // The qualified call bypasses overrides, so an override may call Default() without entering
    // itself again. Outside a dispatch there is no event, and the answer is false.
    QEvent* event = qx::ui::BehaviourChain::currentEvent();
    return event ? CSubclassWnd::windowProc(event) : false;
}

void CSubclassWnd::OnNcDestroy()
{
    // Done before the event travels on, while the object still has its window.
    if (window())
        qx::ui::removeVisualStyle(window());
    Default();
}

CSubclassWnd* CSubclassWndMap::Lookup(const QWidget* window)
{
    // Only the head is looked at: when it is of another class the answer is null, whatever stands
    // behind it.
    return dynamic_cast<CSubclassWnd*>(qx::ui::BehaviourChain::head(window));
}

void CSubclassWndMap::Add(QWidget* window, CSubclassWnd* object)
{
    if (window && object)
        qx::ui::BehaviourChain::add(window, object);
}

void CSubclassWndMap::Remove(CSubclassWnd* object)
{
    if (object && object->IsHooked())
        qx::ui::BehaviourChain::remove(object);
}

void CSubclassWndMap::UnhookAll(QWidget* window)
{
    qx::ui::BehaviourChain::unhookAll(window);
}

namespace {

constexpr int HC_ACTION = 0;

// An input event that a widget did not accept travels on to its parent through the application's
// filters again; the hooks see each event once, at its first receiver.
class FirstDelivery {
public:
    bool isRepeat(QObject* watched, QEvent* event)
    {
        // A repeat is the same event object arriving at an ancestor of its last receiver, such as
        // a key seen first at an edit field and then at the panel around it. The address alone
        // would not do, because a later event may be created at the same one.
        const bool repeat = event == event_ && receiver_ && watched != receiver_ && watched->isWidgetType() &&
                            static_cast<QWidget*>(watched)->isAncestorOf(receiver_);
        // Noted on every call, so that the next step up is compared with this receiver and not
        // with the first.
        event_ = event;
        receiver_ = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
        return repeat;
    }

private:
    QEvent* event_ = nullptr;
    QPointer<QWidget> receiver_;
};

// The keyboard hook: sees key events before the focused widget.
class KeyboardHook : public QObject {
public:
    QPointer<QWidget> target;

    KeyboardHook() { QCoreApplication::instance()->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        // A target that is no longer a window lets every key through; so do the copies this hook
        // sends and keys propagating to a parent after their first delivery.
        if (!target || sending_ || (type != QEvent::ShortcutOverride && delivery_.isRepeat(watched, event)))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (type == QEvent::ShortcutOverride) {
            // Claiming the key keeps window shortcuts from taking it before the hook sees it.
            if (!tab)
                event->accept();
            return !tab;
        }
        // The target gets a copy, whichever widget was to receive the key. Whether it accepts the
        // copy does not matter: the return value hangs on Tab alone, so any other key stops here.
        QKeyEvent copy(type, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                       key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
        // The key may close the window that hooked the keyboard, and its unhooking deletes this hook.
        const QPointer<KeyboardHook> alive(this);
        sending_ = true;
        qx::ui::guarded(target, [&] { QCoreApplication::sendEvent(target, &copy); });
        if (alive)
            sending_ = false;
        return !tab;
    }

private:
    bool sending_ = false;
    FirstDelivery delivery_;
};

// Any button but the right one counts as the left, so a middle press gives WM_LBUTTONDOWN. A
// double click gives a plain down message, as Qt sends it to a widget in place of the second
// press.
UINT mouseMessage(const QEvent* event)
{
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const bool right = mouse->button() == Qt::RightButton;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    case QEvent::MouseButtonRelease:
        return right ? WM_RBUTTONUP : WM_LBUTTONUP;
    default:
        return WM_MOUSEMOVE;
    }
}

class MouseHook : public QObject {
public:
    CHookProcForwarder* forwarder = nullptr;

    MouseHook() { QCoreApplication::instance()->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if (!forwarder || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
                           type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove))
            return false;
        if (delivery_.isRepeat(watched, event))
            return false;
        LRESULT result = 0;
        bool handled = false;
        qx::ui::guarded(watched, [&] {
            handled = forwarder->Forward(HC_ACTION, mouseMessage(event), qx::ui::toLParam(event), &result);
        });
        // Handled is not enough to swallow the event: an answer of 0 lets it travel on. Only
        // locals are read here, because Forward may call PldUnhookMouse, which deletes this
        // object.
        return handled && result != 0;
    }

private:
    FirstDelivery delivery_;
};

std::unique_ptr<KeyboardHook>& keyboardHook()
{
    static std::unique_ptr<KeyboardHook> hook;
    return hook;
}

std::unique_ptr<MouseHook>& mouseHook()
{
    static std::unique_ptr<MouseHook> hook;
    return hook;
}

} // namespace

// There is one hook for the process, so a second call only moves it to another target, and the
// earlier one gets no more keys from it.
void PldHookKeyboard(QWidget* target)
{
    if (!keyboardHook())
        keyboardHook() = std::make_unique<KeyboardHook>();
    keyboardHook()->target = target;
}

// The forwarder is kept as a plain pointer: it must stay alive until PldUnhookMouse or until
// another takes its place.
void PldHookMouse(CHookProcForwarder* forwarder)
{
    if (!mouseHook())
        mouseHook() = std::make_unique<MouseHook>();
    mouseHook()->forwarder = forwarder;
}

// Deleting the hook object also takes it out of the application's event filters; without a hook
// nothing happens.
void PldUnhookKeyboard()
{
    keyboardHook().reset();
}

void PldUnhookMouse()
{
    mouseHook().reset();
}

} // namespace qx::controls
