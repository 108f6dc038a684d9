// Buddy buttons beside an edit, a combo box and a list box, over a small dictionary.

#include "controls/cells/buddybtn.h"
#include "controls/cells/tests/cellstesting.h"
#include "controls/cells/tests/dictionary.h"
#include "controls/testing/testhost.h"
#include "controls/views/tooltip.h"
#include "platform/com/class_registry.h"

#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

using namespace qx::controls;
using namespace qx::controls::testing;
using qx::com::Variant;

namespace {

struct BuddyFixture {
    Host host;
    qx::com::ComPtr<qx::com::ComObject<TestHost>> factory = qx::com::makeObject<TestHost>();
    qx::com::ClassRegistration item = qx::com::registerClass<TestItem>();
    qx::com::ClassRegistration lookup = qx::com::registerClass<TestLookup>();
    Dictionary& dictionary = Dictionary::current();

    BuddyFixture() { dictionary = Dictionary{}; }
    QWidget* button(const char* className, QWidget* buddy, const CLSID& clsid, int id)
    {
        QWidget* b = host.create(className, "", 0, id, QRect(250, 10, 16, 16));
        VEL_BUDDY_INFO info{buddy, clsid, nullptr, static_cast<IFlgDataFactory*>(factory.get()), nullptr};
        qx::ui::sendMessage(b, WM_VEL_BUDDYCONFIG, 0, qx::ui::toLParam(&info));
        return b;
    }
};

TEST(BuddyButton, AddWritesTheCaptionIntoAnEdit)
{
    BuddyFixture f;
    auto* edit = static_cast<QLineEdit*>(f.host.create("Edit", "", WS_BORDER, 1400));
    QWidget* add = f.button("vel_addbtn", edit, CLSID_TestItem, 1401);
    Variant key;
    qx::ui::sendMessage(add, WM_VEL_BUDDYKEY, 0, qx::ui::toLParam(&key));
    EXPECT_TRUE(key.isEmpty()) << "no key before an action";

    f.dictionary.newEntry = {12, "Gmina\r\nKórnik"};
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(edit->text().toStdString(), "Gmina Kórnik");
    EXPECT_EQ(QApplication::focusWidget(), edit) << "the focus goes to the buddy";
    EXPECT_EQ(f.host.log.codes(WM_COMMAND).back(), BN_CLICKED);
    qx::ui::sendMessage(add, WM_VEL_BUDDYKEY, 0, qx::ui::toLParam(&key));
    EXPECT_EQ(key.get<VT_I4>(), 12);

    // Released outside: nothing.
    edit->clear();
    QTest::mousePress(add, Qt::LeftButton);
    QTest::mouseRelease(add, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(CVelTooltip::HasTool(add, 0));
}

TEST(BuddyButton, EditAndDeleteTheSelectedEntryOfACombo)
{
    BuddyFixture f;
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
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText().toStdString(), "Gniezno Miasto");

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
    f.dictionary.lookupChoice = {8, "Swarzędz"};
    f.dictionary.lookupAnswer = S_FALSE; // nothing chosen
    QTest::mouseClick(list, Qt::LeftButton);
    EXPECT_TRUE(edit->text().isEmpty());
    f.dictionary.lookupAnswer = S_OK;
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F2);
    EXPECT_EQ(edit->text().toStdString(), "Swarzędz");
}

TEST(BuddyButton, FailuresAreShownAtTheButton)
{
    BuddyFixture f;
    auto* edit = static_cast<QLineEdit*>(f.host.create("Edit", "", WS_BORDER, 1407));
    const CLSID unknown = qx::base::guid("{A1B2C3D4-0000-4000-8000-0000000000FF}");
    QWidget* missing = f.button("vel_addbtn", edit, unknown, 1408);
    QTest::mouseClick(missing, Qt::LeftButton);
    ASSERT_EQ(f.factory->tips.size(), 1u) << "a class that cannot be made";
    EXPECT_EQ(f.factory->tips.back().window, missing);

    QWidget* add = f.button("vel_addbtn", edit, CLSID_TestItem, 1409);
    f.dictionary.newThrows = true;
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(f.factory->tips.size(), 2u);
    EXPECT_EQ(f.factory->tips.back().text, "Słownik jest niedostępny.");
    EXPECT_EQ(f.host.log.codes(WM_COMMAND).back(), BN_CLICKED) << "the button goes on";

    // A key that ran the action goes no further: above the button the tip would close at once, and
    // Enter would end the dialog.
    struct KeysAbove : QObject {
        std::vector<int> keys;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress)
                keys.push_back(static_cast<QKeyEvent*>(event)->key());
            return false;
        }
    } above;
    f.host.window.installEventFilter(&above);
    for (const auto& [target, key] : {std::pair<QWidget*, Qt::Key>{missing, Qt::Key_Space}, {missing, Qt::Key_Return},
                                      {edit, Qt::Key_Insert}}) {
        target->setFocus();
        const std::size_t before = f.factory->tips.size();
        QTest::keyClick(target, key);
        EXPECT_GT(f.factory->tips.size(), before) << QKeySequence(key).toString().toStdString();
    }
    EXPECT_TRUE(above.keys.empty()) << above.keys.size() << " keys reached the dialog";
}

} // namespace
