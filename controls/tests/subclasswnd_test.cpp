/*
 * Checks how messages sent to a hooked window travel through a chain of subclass objects and on to
 * the window, and how the popup keyboard and mouse hooks divert input. The message tests hook one
 * or more objects onto a window that records what reaches its own windowProc, send a message, then
 * compare that record and the objects' state. The popup tests install a hook, send input, remove
 * the hook and send input again, so each covers both the diverted and the normal path.
 */
#include "controls/core/subclasswnd.h"
#include "platform/ui/windowbase.h"
#include "platform/ui/window.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <vector>

using namespace qx::controls;
using namespace qx::ui;

namespace {

constexpr UINT WM_OUTER = 0x8101;
constexpr UINT WM_INNER = 0x8102;

// Sends a nested message while handling the outer one, and records what Default passes on.
class Nesting : public CSubclassWnd {
public:
    std::vector<UINT> passed;
    bool windowProc(QEvent* event) override
    {
        auto* m = asMessage(event);
        // Only WM_OUTER sends another message, so when WM_INNER comes back into this same override
        // the recursion ends one level down.
        if (m && m->message == WM_OUTER)
            sendMessage(window(), WM_INNER);
        if (m)
            passed.push_back(m->message);
        return Default();
    }
};

// Stands at the far end of the chain: seen holds only what the hooked objects passed on, in the
// order it arrived.
class OwnWindow : public WindowT<QWidget> {
public:
    std::vector<UINT> seen;
    bool windowProc(MessageEvent& m) override
    {
        seen.push_back(m.message);
        return WindowCore::windowProc(m);
    }
};

} // namespace

TEST(SubclassBase, OwnerMessageReachesEveryObjectAndTheWindow)
{
    QWidget owner;
    QWidget parent;
    auto* window = new OwnWindow;
    // The parent deletes the window with its other children, so the test does not.
    window->setParent(&parent);
    auto* first = new CSubclassWnd;
    auto* second = new CSubclassWnd;
    first->HookWindow(window);
    second->HookWindow(window);
    EXPECT_EQ(first->GetOwner(), &parent) << "without an owner, the parent";
    sendMessage(window, WM_VEL_SETOWNER, reinterpret_cast<WPARAM>(&owner));
    EXPECT_EQ(first->GetOwner(), &owner);
    EXPECT_EQ(second->GetOwner(), &owner);
    // Both objects noted the owner, yet the window got the message once and not once per object.
    EXPECT_EQ(window->seen, (std::vector<UINT>{WM_VEL_SETOWNER}));
}

// An override that passes everything to Default still has the owner noted.
TEST(SubclassBase, DefaultNotesTheOwnerToo)
{
    QWidget owner;
    OwnWindow window;
    auto* nesting = new Nesting;
    nesting->HookWindow(&window);
    sendMessage(&window, WM_VEL_SETOWNER, reinterpret_cast<WPARAM>(&owner));
    EXPECT_EQ(nesting->GetOwner(), &owner);
    EXPECT_EQ(window.seen, (std::vector<UINT>{WM_VEL_SETOWNER}));
}

// Default takes no argument, so it depends on the current message being put back after a nested
// send. The override sends WM_INNER before calling Default for WM_OUTER, hence the inner message
// is first in the record. Were the outer one not restored, the second entry would be WM_INNER
// again.
TEST(SubclassBase, DefaultUsesTheNestedMessageAndThenTheOuterOneAgain)
{
    OwnWindow window;
    auto* nesting = new Nesting;
    nesting->HookWindow(&window);
    sendMessage(&window, WM_OUTER);
    EXPECT_EQ(window.seen, (std::vector<UINT>{WM_INNER, WM_OUTER}));
}

TEST(SubclassBase, UnhookingTheLastObjectLeavesTheWindowAsItWas)
{
    OwnWindow window;
    // Built with false, and the test deletes the object itself after Unhook.
    auto* only = new CSubclassWnd(false);
    only->HookWindow(&window);
    only->Unhook();
    EXPECT_EQ(CSubclassWndMap::Lookup(&window), nullptr);
    sendMessage(&window, WM_OUTER);
    EXPECT_EQ(window.seen, (std::vector<UINT>{WM_OUTER}));
    delete only;
}

// The map's own entry points: the later object heads the chain; taking out one that is not the
// head relinks the chain; taking out the last leaves the window without one.
TEST(SubclassBase, TheMapAddsAtTheHeadAndRemovesFromAnywhere)
{
    QLineEdit edit;
    CSubclassWnd first(false);
    CSubclassWnd second(false);
    CSubclassWndMap::Add(&edit, &first);
    CSubclassWndMap::Add(&edit, &second);
    EXPECT_EQ(CSubclassWndMap::Lookup(&edit), &second);
    EXPECT_EQ(second.GetNextHook(), &first);
    EXPECT_EQ(first.GetHwnd(), &edit);
    CSubclassWndMap::Remove(&first);
    EXPECT_EQ(CSubclassWndMap::Lookup(&edit), &second);
    EXPECT_EQ(second.GetNextHook(), nullptr);
    EXPECT_FALSE(first.IsHooked());
    CSubclassWndMap::Remove(&second);
    EXPECT_EQ(CSubclassWndMap::Lookup(&edit), nullptr);
    CSubclassWndMap::Remove(&second);
    EXPECT_FALSE(second.IsHooked()) << "removing an object not hooked changes nothing";
}

// A derived object that ends its window's style from its own handling: the property goes and the
// message still reaches the window.
TEST(SubclassBase, TheEndOfTheWindowTakesItsVisualStyleAndPassesTheMessageOn)
{
    struct Ending : CSubclassWnd {
        bool windowProc(QEvent* event) override
        {
            if (auto* m = asMessage(event); m && m->message == WM_OUTER) {
                // Returns without calling Default, so the single WM_OUTER the window records below
                // can only have been passed on by OnNcDestroy.
                OnNcDestroy();
                return true;
            }
            return Default();
        }
    };
    OwnWindow window;
    auto* ending = new Ending;
    ending->HookWindow(&window);
    ending->SetVisualStyle(VEL_VS_FLATDOTTED);
    // An assertion that stops the test, since the later check for the default style would prove
    // nothing if this style had never been set.
    ASSERT_EQ(ending->GetVisualStyle(), VEL_VS_FLATDOTTED);
    sendMessage(&window, WM_OUTER);
    EXPECT_FALSE(window.property(visualStyleProperty).isValid());
    EXPECT_EQ(ending->GetVisualStyle(), VEL_VS_DEFAULT);
    EXPECT_EQ(window.seen, (std::vector<UINT>{WM_OUTER}));
}

TEST(PopupHooks, KeysGoToThePopupAndOnlyTabTravelsOn)
{
    QWidget form;
    auto* first = new QLineEdit(&form);
    auto* second = new QLineEdit(&form);
    second->move(0, 30);
    struct Popup : QWidget {
        std::vector<int> keys;
        void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
    } popup;
    form.show();
    // Keyboard focus is held by a widget of the active window, so the form is activated before the
    // focus checks can mean anything.
    QApplication::setActiveWindow(&form);
    first->setFocus();

    PldHookKeyboard(&popup);
    QTest::keyClicks(first, "ab");
    QTest::keyClick(first, Qt::Key_Escape);
    QTest::keyClick(first, Qt::Key_Tab);
    PldUnhookKeyboard();
    QTest::keyClicks(second, "c");

    EXPECT_EQ(popup.keys, (std::vector<int>{Qt::Key_A, Qt::Key_B, Qt::Key_Escape, Qt::Key_Tab}));
    EXPECT_EQ(first->text(), QString()) << "keys other than Tab never reach the form";
    EXPECT_TRUE(second->hasFocus()) << "Tab moved the focus as well";
    EXPECT_EQ(second->text(), QString("c")) << "with the hook removed keys travel normally";
}

TEST(PopupHooks, MouseForwarderMaySwallowClicks)
{
    struct Target : CSubclassWnd {
        int clicks = 0;
        bool OnMouse(int, WPARAM message, LPARAM, LRESULT* result)
        {
            // Other mouse messages, the button release among them, are declined and travel on.
            if (message != WM_LBUTTONDOWN)
                return false;
            ++clicks;
            *result = 1;
            return true;
        }
    } target;
    CSubclassWndHookProcForwarder<Target> forwarder(&target, &Target::OnMouse);
    QWidget form;
    struct Clickable : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    } button;
    // The button is declared after the form and so destroyed first, which detaches it; in the
    // other order the form would try to delete an object on the stack.
    button.setParent(&form);
    button.resize(20, 20);
    form.show();
    PldHookMouse(&forwarder);
    QTest::mouseClick(&button, Qt::LeftButton);
    PldUnhookMouse();
    QTest::mouseClick(&button, Qt::LeftButton);
    // Two clicks were made: the hook swallowed the first press, and the button got the second.
    EXPECT_EQ(target.clicks, 1);
    EXPECT_EQ(button.presses, 1);
}
