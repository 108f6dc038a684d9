// Buddy buttons beside an edit, a combo box and a list box, over a small dictionary.

#include "controls/cells/buddybtn.h"
#include "controls/cells/tests/cellstesting.h"
#include "controls/cells/tests/dictionary.h"
#include "controls/testing/loggedwarnings.h"
#include "controls/testing/testhost.h"
#include "controls/views/tooltip.h"
#include "platform/com/class_registry.h"

#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qx::controls;
using namespace qx::controls::testing;
using qx::com::Variant;

namespace {

// What the test objects answer is set through the one Dictionary that current() returns, so a test
// writes its entries, answers and failures there before it clicks. The two class registrations are
// members and last as long as the fixture, which lets a button create the objects from their
// CLSIDs.
struct BuddyFixture {
    Host host;
    qx::com::ComPtr<qx::com::ComObject<TestHost>> factory = qx::com::makeObject<TestHost>();
    qx::com::ClassRegistration item = qx::com::registerClass<TestItem>();
    qx::com::ClassRegistration lookup = qx::com::registerClass<TestLookup>();
    Dictionary& dictionary = Dictionary::current();

    // Assigns through the reference, so the shared dictionary itself is reset and an answer or
    // exception set by an earlier test does not reach this one.
    BuddyFixture() { dictionary = Dictionary{}; }
    // Creates a 16 by 16 button of the given window class and ties it to its buddy with a
    // configuration message. The context is null here; a test that needs one sends the message
    // again.
    QWidget* button(const char* className, QWidget* buddy, const CLSID& clsid, int id)
    {
        QWidget* b = host.create(className, "", 0, id, QRect(250, 10, 16, 16));
        VEL_BUDDY_INFO info{buddy, clsid, nullptr, static_cast<IFlgDataFactory*>(factory.get()), nullptr};
        // The structure is a local passed by address, which works because sendMessage returns
        // after the message has been handled.
        qx::ui::sendMessage(b, WM_VEL_BUDDYCONFIG, 0, qx::ui::toLParam(&info));
        return b;
    }
};

TEST(BuddyButton, AddWritesTheCaptionIntoAnEdit)
{
    // The caption's line break, two characters, must arrive in the single-line edit as one space.
    BuddyFixture f;
    auto* edit = static_cast<QLineEdit*>(f.host.create("Edit", "", WS_BORDER, 1400));
    QWidget* add = f.button("vel_addbtn", edit, CLSID_TestItem, 1401);
    Variant key;
    // The key comes back through the Variant whose address is the message's lParam.
    qx::ui::sendMessage(add, WM_VEL_BUDDYKEY, 0, qx::ui::toLParam(&key));
    EXPECT_TRUE(key.isEmpty()) << "no key before an action";

    f.dictionary.newEntry = {12, "Gmina\r\nKórnik"};
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(edit->text().toStdString(), "Gmina Kórnik");
    EXPECT_EQ(QApplication::focusWidget(), edit) << "the focus goes to the buddy";
    // back() also checks the order: the click is the last command the parent gets, so by then the
    // buddy already holds the new text.
    EXPECT_EQ(f.host.log.codes(WM_COMMAND).back(), BN_CLICKED);
    qx::ui::sendMessage(add, WM_VEL_BUDDYKEY, 0, qx::ui::toLParam(&key));
    EXPECT_EQ(key.get<VT_I4>(), 12);

    // Released outside: nothing.
    edit->clear();
    // Press and release are sent apart because the release at (40, 40) lies outside the 16 by 16
    // button. The edit was cleared first, so an action run by mistake would write the caption
    // again.
    QTest::mousePress(add, Qt::LeftButton);
    QTest::mouseRelease(add, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(CVelTooltip::HasTool(add, 0));
}

// A configuration without a context makes the context 0, as an integer or, when it was a boolean,
// as false; the object is given that context.
TEST(BuddyButton, AConfigurationWithoutAContextClearsIt)
{
    BuddyFixture f;
    auto* edit = static_cast<QLineEdit*>(f.host.create("Edit", "", WS_BORDER, 1402));
    QWidget* add = f.button("vel_addbtn", edit, CLSID_TestItem, 1403);
    // Configures the same button again, so the second call finds the context left by the first.
    const auto configure = [&](const Variant* context) {
        VEL_BUDDY_INFO info{edit, CLSID_TestItem, context, static_cast<IFlgDataFactory*>(f.factory.get()), nullptr};
        qx::ui::sendMessage(add, WM_VEL_BUDDYCONFIG, 0, qx::ui::toLParam(&info));
    };
    f.dictionary.newEntry = {3, "Nowy"};
    struct Case {
        Variant before;
        VARTYPE type;
    };
    // Traced: true, then no context, gives false as VT_BOOL; 7, then no context, gives 0 as VT_I4.
    // The type outlives the value it came with.
    for (const Case& c : {Case{Variant(true), VT_BOOL}, Case{Variant(std::int32_t(7)), VT_I4}}) {
        configure(&c.before);
        configure(nullptr);
        QTest::mouseClick(add, Qt::LeftButton);
        ASSERT_EQ(f.dictionary.newContext.vt(), c.type);
        // Converting to an integer lets one check cover both types, since false and 0 both become
        // 0.
        EXPECT_FALSE(f.dictionary.newContext.converted(VT_I4).get<VT_I4>());
    }
}

TEST(BuddyButton, EditAndDeleteTheSelectedEntryOfACombo)
{
    BuddyFixture f;
    // The keys 3 and 5 are repeated below as the combo items' user data, which ties the selected
    // item to its dictionary row.
    f.dictionary.rows = {{3, "Poznań"}, {5, "Gniezno"}};
    auto* combo = static_cast<QComboBox*>(f.host.create("ComboBox", "", ::CBS_DROPDOWNLIST, 1402));
    combo->addItem("Poznań");
    combo->setItemData(0, 3u, Qt::UserRole);
    combo->addItem("Gniezno");
    combo->setItemData(1, 5u, Qt::UserRole);
    combo->setCurrentIndex(1);
    QWidget* edit = f.button("vel_editbtn", combo, CLSID_TestItem, 1403);
    QWidget* remove = f.button("vel_deletebtn", combo, CLSID_TestItem, 1404);

    f.dictionary.renamedTo = "Gniezno Miasto";
    QTest::mouseClick(edit, Qt::LeftButton);
    // Still two items: the renamed entry takes the place of the old one and stays selected.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText().toStdString(), "Gniezno Miasto");

    // S_FALSE is a success code, so a plain SUCCEEDED check would delete here; the item may go
    // only on S_OK.
    f.dictionary.itemDialogAnswer = S_FALSE; // the deletion not confirmed
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(combo->count(), 2);
    f.dictionary.itemDialogAnswer = S_OK;
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Delete); // the shortcut reaches the button from the buddy
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0).toStdString(), "Poznań");
}

TEST(BuddyButton, ListPutsTheChosenRowIntoTheBuddy)
{
    BuddyFixture f;
    auto* edit = static_cast<QLineEdit*>(f.host.create("Edit", "", WS_BORDER, 1405));
    QWidget* list = f.button("vel_listbtn", edit, CLSID_TestLookup, 1406);
    // The choice is set before the refusal, so the empty edit shows that the answer decides, not
    // the presence of a row.
    f.dictionary.lookupChoice = {8, "Swarzędz"};
    f.dictionary.lookupAnswer = S_FALSE; // nothing chosen
    QTest::mouseClick(list, Qt::LeftButton);
    EXPECT_TRUE(edit->text().isEmpty());
    f.dictionary.lookupAnswer = S_OK;
    edit->setFocus();
    // The key is sent to the edit, not to the button: F2 in the buddy opens the list.
    QTest::keyClick(edit, Qt::Key_F2);
    EXPECT_EQ(edit->text().toStdString(), "Swarzędz");
}

// Only a failure the data object answers is shown. A class that cannot be made ends the action
// without a word anywhere; an exception ends it too, its cause going to the log. The dialog goes on.
TEST(BuddyButton, OnlyTheObjectsAnsweredFailureIsShown)
{
    BuddyFixture f;
    auto* edit = static_cast<QLineEdit*>(f.host.create("Edit", "", WS_BORDER, 1407));
    const CLSID unknown = qx::base::guid("{A1B2C3D4-0000-4000-8000-0000000000FF}");
    QWidget* missing = f.button("vel_addbtn", edit, unknown, 1408);
    // Without a buddy the action must still reach the object, whose failure is then shown at the
    // button.
    QWidget* add = f.button("vel_addbtn", nullptr, CLSID_TestItem, 1409);
    struct Case {
        QWidget* button;
        bool throws;
        HRESULT answer;
        std::size_t tips;
        std::size_t logged;
    } cases[] = {
        {missing, false, S_OK, 0, 0},
        {add, true, S_OK, 0, 1},
        {add, false, E_FAIL, 1, 0},
    };
    for (const Case& c : cases) {
        // Created anew for each case, so the count covers the warnings of one click.
        const LoggedWarnings log;
        f.factory->tips.clear();
        f.dictionary.newThrows = c.throws;
        f.dictionary.newAnswer = c.answer;
        // The host's log is not cleared between cases, so clicks are compared before and after
        // instead of being counted from zero.
        const auto clicks = [&f] {
            const std::vector<UINT> codes = f.host.log.codes(WM_COMMAND);
            return std::count(codes.begin(), codes.end(), UINT(BN_CLICKED));
        };
        const auto clicked = clicks();
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(f.factory->tips.size(), c.tips) << c.throws << " " << c.answer;
        EXPECT_EQ(log.collected().size(), c.logged) << c.throws << " " << c.answer;
        // EXPECT_EQ does not stop the test, and back() on an empty vector is undefined, hence the
        // guard.
        if (!f.factory->tips.empty()) {
            EXPECT_EQ(f.factory->tips.back().window, add);
        }
        // The parent is told of the click exactly once, even when the action failed or threw.
        EXPECT_EQ(clicks(), clicked + 1) << "the button goes on";
    }
}

// Enter and Space on the focused button are its own, and go no further: Enter would end the dialog.
// With Alt, or Ctrl+Enter, the key is the dialog's and runs nothing.
TEST(BuddyButton, KeysOfTheButtonAndKeysOfTheDialog)
{
    BuddyFixture f;
    auto* edit = static_cast<QLineEdit*>(f.host.create("Edit", "", WS_BORDER, 1410));
    QWidget* add = f.button("vel_addbtn", edit, CLSID_TestItem, 1411);
    f.dictionary.newEntry = {4, "Luboń"};
    // Qt hands a key press that a widget ignores on to its parent, so a filter on the host window
    // sees what the button or edit did not take.
    struct KeysAbove : QObject { // the keys that reach the dialog, the modifier keys themselves aside
        std::vector<int> keys;
        bool eventFilter(QObject*, QEvent* event) override
        {
            const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
            // QTest presses the modifiers as keys of their own; counted, the Ctrl of Ctrl+Space
            // would look like a key the button let through.
            if (key && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Shift)
                keys.push_back(key);
            // False lets the event go on, so watching does not change who handles it.
            return false;
        }
    } above;
    f.host.window.installEventFilter(&above);
    struct Case {
        QWidget* target;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool runs;
    } cases[] = {
        {add, Qt::Key_Space, Qt::NoModifier, true},
        {add, Qt::Key_Return, Qt::NoModifier, true},
        {add, Qt::Key_Enter, Qt::NoModifier, true},
        {add, Qt::Key_Space, Qt::ControlModifier, true},
        {edit, Qt::Key_Insert, Qt::NoModifier, true},
        {add, Qt::Key_Return, Qt::ControlModifier, false},
        {add, Qt::Key_Return, Qt::AltModifier, false},
        {add, Qt::Key_Space, Qt::AltModifier, false},
    };
    for (const Case& c : cases) {
        const std::string name = QKeySequence(c.key | c.mods).toString().toStdString();
        edit->clear();
        above.keys.clear();
        // A finished action moves the focus to the buddy, so the target needs it again before each
        // key.
        c.target->setFocus();
        QTest::keyClick(c.target, c.key, c.mods);
        // Ctrl+Space writes "Luboń" and leaves the key list empty, both true; Ctrl+Enter leaves
        // the edit empty and puts Key_Return in the list, both false.
        EXPECT_EQ(edit->text() == "Luboń", c.runs) << name;
        EXPECT_EQ(above.keys.empty(), c.runs) << name << ": the dialog sees the key only when it is the dialog's";
    }
}

} // namespace
