#include "platform/ui/application.h"

#include "platform/ui/guard.h"
#include "platform/ui/keyhook.h"
#include "platform/ui/message.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/translations.h"
#include "platform/ui/windowbase.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <iostream>

namespace qx::ui {

namespace {

// Events after which the program is no longer idle (MFC counts nearly every message; Qt's own
// housekeeping events do not count).
bool endsIdle(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::Close:
        return true;
    default:
        return event->type() == MessageEvent::eventType();
    }
}

bool isKeyForWidget(const QObject* receiver, const QEvent* event)
{
    return (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && receiver->isWidgetType();
}

// Presses the user made, not those the program sends itself: only those count towards a double click.
bool isUserPressForWidget(const QObject* receiver, const QEvent* event)
{
    return (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
           event->spontaneous() && receiver->isWidgetType();
}

// The second press of a double click, delivered as the plain press it is for a widget that did not
// get the first; a copy keeps the press's place, buttons, time and origin.
class FirstPress : public QMouseEvent {
public:
    explicit FirstPress(const QMouseEvent& doubleClick) : QMouseEvent(doubleClick) { t = QEvent::MouseButtonPress; }
};

// Alt with a key makes a system key, which types no character: a field takes text under Alt only
// from AltGr, which the X server reports as the group switch.
bool typesUnderAlt(const QWidget& target, const QKeyEvent& key)
{
    return key.type() == QEvent::KeyPress && !key.text().isEmpty() && (key.modifiers() & Qt::AltModifier) &&
           !(key.modifiers() & Qt::GroupSwitchModifier) && target.testAttribute(Qt::WA_InputMethodEnabled);
}

// Shift+F10 that no window took asks for the context menu from the keyboard, as the menu key does.
bool asksForContextMenu(const QKeyEvent& key)
{
    return key.type() == QEvent::KeyPress && key.key() == Qt::Key_F10 &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier && !key.isAccepted();
}

// The focus widget's menu, placed at its caret as Qt places the menu key's.
void requestKeyboardContextMenu(QWidget* target, Qt::KeyboardModifiers modifiers)
{
    const QPoint pos = target->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, pos, target->mapToGlobal(pos), modifiers);
    QApplication::sendEvent(target, &menu);
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // Qt's own widgets (the sizes and dates of its file dialog, its spin boxes) speak Polish whatever
    // the process's locale, as the texts do.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    if (const std::string problem = installQtTranslations(*this); !problem.empty()) std::cerr << "qx: " << problem << '\n';
    setEscapedExceptionHandler([this](QObject* context, std::exception_ptr error) { reportException(context, error); });
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] { idlePass(); });
}

Application::~Application()
{
    setEscapedExceptionHandler({});
    // No event loop will run again: objects whose deletion was deferred go now, or never.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Application* Application::instance()
{
    return dynamic_cast<Application*>(QCoreApplication::instance());
}

int Application::execute()
{
    bool started = false;
    guarded(this, [&] { started = initInstance(); });
    if (!started) {
        // A start that failed is a failure to whoever started the program.
        exitCode_ = kFailedStartExitCode;
        return exitInstance();
    }
    return run();
}

int Application::run()
{
    exitCode_ = exec();
    return exitInstance();
}

bool Application::onIdle(long count)
{
    if (count == 0 && mainWindow_) {
        sendMessage(mainWindow_, WM_IDLEUPDATECMDUI, 1, 0);
        sendMessageToChildren(mainWindow_, WM_IDLEUPDATECMDUI, 1, 0, true);
    }
    return count < 1;
}

void Application::wakeIdle()
{
    idleCount_ = 0;
    idleDue_ = true;
}

bool Application::idlePass()
{
    if (!idleDue_ || inIdle_)
        return false;
    inIdle_ = true;
    bool more = false;
    guarded(this, [&] { more = onIdle(idleCount_++); });
    inIdle_ = false;
    idleDue_ = more;
    // Wake the loop so that the next pass comes after whatever is queued.
    if (more)
        QTimer::singleShot(0, this, [] {});
    return true;
}

bool Application::preTranslate(QWidget* target, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    for (QWidget* w = target; w; w = w->parentWidget()) {
        if (auto* window = dynamic_cast<WindowCore*>(w)) {
            if (window->preTranslateMessage(event))
                return true;
            if (window->leavesKeyToControl(target, *static_cast<QKeyEvent*>(event)))
                return false;
        }
        if (w->isWindow())
            break;
    }
    return false;
}

bool Application::dispatchKey(QWidget* target, QKeyEvent* key)
{
    const KeyDispatch hooks(target, *key);
    if (hooks.route() == KeyHook::Route::swallowed) {
        key->accept();
        return true;
    }
    if (hooks.route() == KeyHook::Route::onward && preTranslate(target, key))
        return true;
    if (!typesUnderAlt(*target, *key)) {
        const bool handled = QApplication::notify(target, key);
        if (asksForContextMenu(*key)) {
            requestKeyboardContextMenu(target, key->modifiers());
            key->accept();
            return true;
        }
        return handled;
    }
    QKeyEvent systemKey(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                        key->nativeModifiers(), QString(), key->isAutoRepeat(), static_cast<quint16>(key->count()),
                        key->device());
    systemKey.setAccepted(key->isAccepted());
    const bool handled = QApplication::notify(target, &systemKey);
    key->setAccepted(systemKey.isAccepted());
    return handled;
}

// Qt pairs two presses into a double click by time and distance alone, whichever widgets they hit;
// the platform pairs them only within one window. Without this, the second press of a click that
// opened a window would double-click whatever of the new window lies under the pointer.
bool Application::dispatchPress(QWidget* target, QMouseEvent* press)
{
    const bool elsewhere = press->type() == QEvent::MouseButtonDblClick && lastPressed_ != target;
    lastPressed_ = target;
    if (!elsewhere)
        return QApplication::notify(target, press);
    FirstPress first(*press);
    const bool handled = QApplication::notify(target, &first);
    press->setAccepted(first.isAccepted());
    return handled;
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // What idle processing itself sends does not count as activity.
    if (!inIdle_ && endsIdle(event))
        wakeIdle();
    if (event->type() == QEvent::ApplicationDeactivate)
        ReleaseHeldKeys();
    try {
        if (isKeyForWidget(receiver, event))
            return dispatchKey(static_cast<QWidget*>(receiver), static_cast<QKeyEvent*>(event));
        if (isUserPressForWidget(receiver, event))
            return dispatchPress(static_cast<QWidget*>(receiver), static_cast<QMouseEvent*>(event));
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleEscapedException(receiver, std::current_exception());
        return true;
    }
}

void Application::reportException(QObject*, std::exception_ptr error)
{
    const char* cause = describeException(error);
    qCritical("Nieobsłużony błąd: %s", cause);
    messageBox(mainWindow_, std::string("Wystąpił nieoczekiwany błąd:\n") + cause, "Błąd", MB_OK | MB_ICONHAND);
}

} // namespace qx::ui
