// Keys as the application dispatches them: keyboard hooks first, then the windows' accelerators,
// then the focused control; a key under Alt types nothing.

#include "platform/ui/accelerator.h"
#include "platform/ui/dialog.h"
#include "platform/ui/keyhook.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace qx::ui;

namespace {

// These ids tie the edits in the window's template to the item() and text() calls that look them
// up, so each must stay unique within the template.
constexpr int IDC_USER = 11;
constexpr int IDC_PASSWORD = 12;
constexpr int IDC_NOTE = 13;
constexpr UINT ID_EDIT = 101;
// Qt names a letter's key by its capital's code point.
constexpr auto kKeyAOgonek = static_cast<Qt::Key>(0x0104);
constexpr auto kKeyZDot = static_cast<Qt::Key>(0x017B);

// A login window whose accelerator takes Return, as a view's "Popraw" does.
class LoginWindow : public Dialog {
public:
    // The order of the template items matters: each label stands directly before the edit its
    // underlined letter leads to. The constructor returns only after the window is active, because
    // setFocus() on a control gives it the real keyboard focus only in an active window.
    LoginWindow()
        : Dialog(DialogTemplate{"Logowanie",
                                {160, 70},
                                WS_POPUP | WS_CAPTION,
                                8,
                                {{"Static", "&Użytkownik:", 1, {7, 9, 50, 8}},
                                 {"Edit", "", IDC_USER, {60, 7, 90, 12}, field},
                                 {"Static", "&Hasło:", 2, {7, 25, 50, 8}},
                                 {"Edit", "", IDC_PASSWORD, {60, 23, 90, 12}, field},
                                 {"Edit", "", IDC_NOTE, {7, 40, 143, 24}, field | ES_MULTILINE}}})
    {
        create(nullptr);
        show();
        QApplication::setActiveWindow(this);
        EXPECT_TRUE(QTest::qWaitForWindowActive(this));
    }

    // Returning true ends the key's way here, so the focused control does not get it. The type
    // test must come first, since it is what makes the cast to QKeyEvent valid.
    bool preTranslateMessage(QEvent* event) override
    {
        return event->type() == QEvent::KeyPress && accelerators.translate(this, *static_cast<QKeyEvent*>(event));
    }
    bool windowProc(MessageEvent& m) override
    {
        // A high word of 1 marks a WM_COMMAND that came from an accelerator, and the low word then
        // holds the command id. Other commands go on to Dialog.
        if (m.message == WM_COMMAND && HIWORD(m.wParam) == 1) {
            accelerated.push_back(LOWORD(m.wParam));
            // Runs while the key that raised the command is still being dispatched, so a test can
            // nest an event loop inside that dispatch.
            if (duringCommand)
                duringCommand();
            return true;
        }
        return Dialog::windowProc(m);
    }

    // The id must name one of the edits. A single-line edit is a QLineEdit; whatever fails that
    // cast is taken for the multiline QPlainTextEdit without a further check.
    QString text(int id) const
    {
        QWidget* control = const_cast<LoginWindow*>(this)->item(id);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            return edit->text();
        return static_cast<QPlainTextEdit*>(control)->toPlainText();
    }

    // The entry has no modifier flags, so it stands for Return pressed alone and yields ID_EDIT.
    AcceleratorTable accelerators{{{FVIRTKEY, VK_RETURN, ID_EDIT}}};
    std::vector<UINT> accelerated;
    std::function<void()> duringCommand;

private:
    static constexpr DWORD field = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
};

// A hook that records what it sees and routes Return its own way.
class RecordingHook : public KeyHook {
public:
    explicit RecordingHook(Route returnRoute) : returnRoute_(returnRoute) {}

    // Releases pass unrecorded, so one keyClick adds one entry to `seen`. For Return the hook
    // first sends Key_Down to the target and only then gives its route, so the control gets Down
    // before any Return.
    Route onKey(QWidget* target, QKeyEvent& key) override
    {
        if (key.type() != QEvent::KeyPress)
            return Route::onward;
        // Recording comes before the nested send: if the sent key did come back to the hook, Down
        // would show up in `seen` after Return.
        seen.push_back(key.key());
        if (key.key() != Qt::Key_Return)
            return Route::onward;
        // A key the hook sends on itself is the program's: it does not come back here.
        QKeyEvent sent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        // sendEvent returns only when the target has handled the event, which is why the event may
        // live on the stack.
        QCoreApplication::sendEvent(target, &sent);
        return returnRoute_;
    }

    std::vector<int> seen;

private:
    Route returnRoute_;
};

// Records the key presses a control gets.
class PressLog : public QObject {
public:
    explicit PressLog(QWidget* control) { control->installEventFilter(this); }
    // Returning false lets the control still handle the key; the log only listens.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys.push_back(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
    std::vector<int> keys;
};

} // namespace

TEST(KeyHooks, SeeAKeyBeforeTheAcceleratorsAndRouteIt)
{
    using Route = KeyHook::Route;
    // Down reaches the control on every route, because the hook sends it. Return itself goes to
    // the accelerator under `onward`, to the control under `widgetOnly` and to neither under
    // `swallowed`.
    const struct {
        Route route;
        std::vector<UINT> accelerated;
        std::vector<int> reachedControl;
    } cases[] = {
        {Route::onward, {ID_EDIT}, {Qt::Key_Down}},
        {Route::widgetOnly, {}, {Qt::Key_Down, Qt::Key_Return}},
        {Route::swallowed, {}, {Qt::Key_Down}},
    };
    for (const auto& c : cases) {
        LoginWindow window;
        QWidget* user = window.item(IDC_USER);
        user->setFocus();
        PressLog log(user);
        // Declared after the window, so the hook is gone before the window closes and before the
        // next case installs its own.
        RecordingHook hook(c.route);
        QTest::keyClick(user, Qt::Key_Return);
        EXPECT_EQ(hook.seen, std::vector<int>{Qt::Key_Return}) << "once, not again for the key it sent";
        EXPECT_EQ(window.accelerated, c.accelerated) << static_cast<int>(c.route);
        EXPECT_EQ(log.keys, c.reachedControl) << static_cast<int>(c.route);
    }
}

TEST(KeyHooks, AHookIsInstalledWhileItLivesTheLastOneFirst)
{
    LoginWindow window;
    QWidget* user = window.item(IDC_USER);
    user->setFocus();
    RecordingHook first(KeyHook::Route::onward);
    {
        // Held in the inner block so that its destruction uninstalls it before the second click.
        // That click then reaches `first`, which passes it onward to the accelerator: one entry in
        // each list, both from the second click.
        auto second = std::make_unique<RecordingHook>(KeyHook::Route::swallowed);
        QTest::keyClick(user, Qt::Key_Return);
        EXPECT_EQ(second->seen.size(), 1u);
        EXPECT_TRUE(first.seen.empty()) << "the last installed swallowed it";
    }
    QTest::keyClick(user, Qt::Key_Return);
    EXPECT_EQ(first.seen, std::vector<int>{Qt::Key_Return});
    EXPECT_EQ(window.accelerated, std::vector<UINT>{ID_EDIT});
}

TEST(KeyHooks, SeeTheKeysOfAModalLoopThatAKeysCommandRuns)
{
    LoginWindow window;
    QWidget* user = window.item(IDC_USER);
    user->setFocus();
    RecordingHook hook(KeyHook::Route::onward);
    // Return passes the hook, the accelerator turns it into a command, and the command runs this
    // loop. Escape is therefore pressed while the hook's Return is still being dispatched.
    window.duringCommand = [&] {
        QEventLoop modal;
        // The zero timer fires only once modal.exec() is running. Without the quit() after the
        // key, exec() would never return.
        QTimer::singleShot(0, [&] {
            QTest::keyClick(user, Qt::Key_Escape);
            modal.quit();
        });
        modal.exec();
    };
    QTest::keyClick(user, Qt::Key_Return);
    EXPECT_EQ(hook.seen, (std::vector<int>{Qt::Key_Return, Qt::Key_Escape}));
}

// A key is held from its press to its release; a key the program sends does not move it, and a
// release while another application is active is never seen.
TEST(Keys, AKeyIsHeldDownFromItsPressToItsRelease)
{
    LoginWindow window;
    QWidget* user = window.item(IDC_USER);
    user->setFocus();
    QTest::keyPress(user, Qt::Key_NumLock);
    EXPECT_TRUE(KeyHeldDown(Qt::Key_NumLock));
    EXPECT_FALSE(KeyHeldDown(Qt::Key_Delete));
    // sendEvent delivers this release as not spontaneous, while QTest's key functions mark theirs
    // as the user's input.
    QKeyEvent sent(QEvent::KeyRelease, Qt::Key_NumLock, Qt::NoModifier);
    QApplication::sendEvent(user, &sent);
    EXPECT_TRUE(KeyHeldDown(Qt::Key_NumLock)) << "the program's own release";
    QTest::keyRelease(user, Qt::Key_NumLock);
    EXPECT_FALSE(KeyHeldDown(Qt::Key_NumLock));

    // This press gets no release; only the deactivation ends it. Otherwise the key would count as
    // held from here on.
    QTest::keyPress(user, Qt::Key_NumLock);
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    EXPECT_FALSE(KeyHeldDown(Qt::Key_NumLock));
}

// Alt with a key is a system key: it types nothing; AltGr (the group switch) types its letter.
TEST(Keys, AKeyUnderAltTypesNothingButAltGrTypes)
{
    // `text` is what the key event carries and `typed` is what the control must hold afterwards.
    // The Alt rows carry text too, so an empty result shows that it was held back, and the plain 7
    // shows that the same key types without Alt.
    const struct {
        int control;
        Qt::Key key;
        const char* text;
        Qt::KeyboardModifiers modifiers;
        const char* typed;
    } cases[] = {
        {IDC_PASSWORD, Qt::Key_7, "7", Qt::AltModifier, ""},
        {IDC_PASSWORD, Qt::Key_X, "x", Qt::AltModifier | Qt::ShiftModifier, ""},
        {IDC_NOTE, Qt::Key_A, "a", Qt::AltModifier, ""},
        {IDC_PASSWORD, Qt::Key_7, "7", Qt::NoModifier, "7"},
        {IDC_PASSWORD, kKeyAOgonek, "ą", Qt::GroupSwitchModifier, "ą"},
        {IDC_NOTE, kKeyZDot, "Ż", Qt::GroupSwitchModifier | Qt::ShiftModifier, "Ż"},
    };
    for (const auto& c : cases) {
        LoginWindow window;
        QWidget* control = window.item(c.control);
        control->setFocus();
        // The text is passed explicitly because keyClick would derive it from the key code, which
        // cannot give letters such as "ą".
        QTest::sendKeyEvent(QTest::Click, control, c.key, QString::fromUtf8(c.text), c.modifiers);
        EXPECT_EQ(window.text(c.control).toStdString(), c.typed) << c.text << " with " << c.modifiers;
    }
}

TEST(Keys, ALabelsLetterUnderAltStillMovesTheFocus)
{
    LoginWindow window;
    window.item(IDC_USER)->setFocus();
    // H is the marked letter of "&Hasło:". A label takes no focus itself, so the focus goes to the
    // password edit after it, and the letter must appear in neither the edit left nor the edit
    // entered.
    QTest::keyClick(window.item(IDC_USER), Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(window.item(IDC_PASSWORD)->hasFocus());
    EXPECT_EQ(window.text(IDC_USER), QString());
    EXPECT_EQ(window.text(IDC_PASSWORD), QString());
}

namespace {

// Records the context-menu requests a control gets and, when told, takes a key itself.
class MenuLog : public QObject {
public:
    MenuLog(QWidget* control, bool takesKeys) : takesKeys_(takesKeys) { control->installEventFilter(this); }
    // A menu request is consumed once recorded, so the control opens no real menu that would wait
    // for input. For a key press, true means the control took it.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ContextMenu) {
            reasons.push_back(static_cast<QContextMenuEvent*>(event)->reason());
            return true;
        }
        return takesKeys_ && event->type() == QEvent::KeyPress;
    }
    std::vector<QContextMenuEvent::Reason> reasons;

private:
    bool takesKeys_;
};

} // namespace

// Shift+F10 that no window or control took asks the focused control for its menu, from the keyboard.
TEST(Keys, ShiftF10AsksTheFocusedControlForItsContextMenu)
{
    using Reasons = std::vector<QContextMenuEvent::Reason>;
    // Only Shift alone with F10 gives a request: the row with Ctrl added shows that the modifiers
    // must match exactly. In the last row the filter consumes the press, so no menu may follow.
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool controlTakesKeys;
        Reasons menus;
    } cases[] = {
        {"Shift+F10", Qt::ShiftModifier, false, {QContextMenuEvent::Keyboard}},
        {"F10", Qt::NoModifier, false, {}},
        {"Ctrl+Shift+F10", Qt::ControlModifier | Qt::ShiftModifier, false, {}},
        {"Shift+F10 the control takes", Qt::ShiftModifier, true, {}},
    };
    for (const auto& c : cases) {
        LoginWindow window;
        QWidget* user = window.item(IDC_USER);
        user->setFocus();
        MenuLog log(user, c.controlTakesKeys);
        QTest::keyClick(user, Qt::Key_F10, c.modifiers);
        EXPECT_EQ(log.reasons, c.menus) << c.name;
    }
}
