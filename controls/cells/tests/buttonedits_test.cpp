// Buttons inside edits: one button (strip, click, shortcut), the edit with up to seven buttons,
// the parameter edit and the background panel.

#include "controls/cells/bkgnd.h"
#include "controls/cells/btnedit.h"
#include "controls/cells/cellicons.h"
#include "controls/cells/editbtnsub.h"
#include "controls/cells/paramedit.h"
#include "controls/cells/tests/cellstesting.h"
#include "controls/views/tooltip.h"
#include "platform/ui/accelerator.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

using namespace qx::controls;
using namespace qx::controls::testing;

namespace {

constexpr UINT VK_F2 = 0x71;
constexpr GUID someGuid = qx::base::guid("{11111111-2222-3333-4444-555555555555}");

// Sits behind the buttons on an edit and records the commands that reach the edit itself.
struct EditCommands : CSubclassWnd {
    EditCommands() : CSubclassWnd(false) {}
    bool windowProc(QEvent* event) override
    {
        // The code is noted before the event is passed on, so the record does not depend on what
        // the rest of the chain does with the command.
        if (auto* m = qx::ui::asMessage(event); m && m->message == WM_COMMAND)
            codes.push_back(HIWORD(m->wParam));
        return CSubclassWnd::windowProc(event);
    }
    std::vector<UINT> codes;
};

// Reads the rectangle at each call, so the point follows the button when a resize or another
// button moves it.
QPoint centreOf(const CVelEditBtnSub& b) { return b.ButtonRect().center(); }

TEST(EditButton, StripsClicksAndShortcuts)
{
    Host host;
    auto* edit = static_cast<QLineEdit*>(host.create("Edit", "tekst", WS_BORDER, 700, QRect(10, 10, 200, 24)));
    EditCommands commands;
    // The recorder is hooked before the two buttons and let go after them, so it is in place for
    // every command they send.
    commands.HookWindow(edit);
    CVelEditBtnSub first(false), second(false);
    first.StdInstall(edit, CellIconPixmap(CellIcon::list), 4, "Lista", VK_F2, false, false, false);
    second.StdInstall(edit, {}, 1, "Dodaj", 0, false, false, false);
    // Each visible button takes 18 pixels of the right text margin: two make 36, and hiding one
    // further down leaves 18.
    EXPECT_EQ(edit->textMargins().right(), 36);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1 for two strips that
    // touch without a gap.
    EXPECT_EQ(second.ButtonRect().right() + 1, first.ButtonRect().left()); // the first hooked stands right

    QTest::mouseClick(edit, Qt::LeftButton, {}, centreOf(first));
    EXPECT_EQ(commands.codes, std::vector<UINT>{4});
    // Pressed on the button and released elsewhere: nothing.
    QTest::mousePress(edit, Qt::LeftButton, {}, centreOf(second));
    // The point (5, 5) lies in the text: the strips take the right 36 of about 200 pixels. A
    // button sends when press and release both fall on it.
    QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(commands.codes, std::vector<UINT>{4});

    // Read-only: clicks go to the edit, the shortcut still sends.
    edit->setReadOnly(true);
    QTest::mouseClick(edit, Qt::LeftButton, {}, centreOf(first));
    QTest::keyClick(edit, Qt::Key_F2);
    // Two inputs add one code. The click is swallowed by the read-only state, and F2 supplies the
    // second 4.
    EXPECT_EQ(commands.codes, (std::vector<UINT>{4, 4}));

    // Hidden: no strip, no clicks, the key still works.
    edit->setReadOnly(false);
    first.SetVisible(false);
    EXPECT_EQ(edit->textMargins().right(), 18);
    // A hidden button has an empty rectangle, so centreOf gives no usable point for it; the test
    // goes on with the key alone.
    EXPECT_TRUE(first.ButtonRect().isEmpty());
    QTest::keyClick(edit, Qt::Key_F2);
    EXPECT_EQ(commands.codes, (std::vector<UINT>{4, 4, 4}));
    second.UnInstall();
    first.UnInstall();
    EXPECT_EQ(edit->textMargins().right(), 0);
    commands.HookWindow(nullptr);
}

TEST(EditButton, AHeldButtonStaysAsDrawnAndItsBitmapKeysOutItsCornerColour)
{
    Host host;
    host.window.show();
    auto* edit = static_cast<QLineEdit*>(host.create("Edit", "", WS_BORDER, 701, QRect(10, 10, 200, 24)));
    QPixmap bitmap(12, 12);
    bitmap.fill(Qt::magenta);
    // The painter is a temporary that ends with this statement, so the pixmap is free again before
    // the button gets it. The black square covers pixels 4 to 7 of 12, the middle of a magenta
    // field.
    QPainter(&bitmap).fillRect(4, 4, 4, 4, Qt::black);
    CVelEditBtnSub button(false);
    button.StdInstall(edit, bitmap, 4, "Lista", 0, false, false, false);
    const QRect strip = button.ButtonRect();
    const QImage atRest = edit->grab().toImage();
    // A 12-pixel bitmap centred in the strip reaches about 6 pixels from the centre. Five pixels
    // out is therefore still bitmap, but outside the black square.
    const QPoint corner = strip.center() - QPoint(5, 5); // inside the bitmap, in its corner colour
    EXPECT_NE(atRest.pixelColor(corner), QColor(Qt::magenta));
    EXPECT_EQ(atRest.pixelColor(strip.center()), QColor(Qt::black));

    QTest::mousePress(edit, Qt::LeftButton, {}, strip.center());
    // The comparison is cut to the strip because the press may focus the edit and change what is
    // drawn in the rest of it, such as the caret.
    EXPECT_EQ(edit->grab().toImage().copy(strip), atRest.copy(strip)) << "held down, the button does not move";
    QTest::mouseRelease(edit, Qt::LeftButton, {}, strip.center());
    button.UnInstall();
}

TEST(EditButton, TheTipIsRenewedOnlyWithTheStrip)
{
    Host host;
    auto* edit = static_cast<QLineEdit*>(host.create("Edit", "", WS_BORDER, 702, QRect(10, 10, 200, 24)));
    CVelEditBtnSub button(false);
    button.StdInstall(edit, {}, 4, "Lista", 0, false, false, false);
    // A tip is registered under the edit and the button's command code, here 4.
    ASSERT_TRUE(CVelTooltip::HasTool(edit, 4));
    const QRect before = CVelTooltip::RectOf(edit, 4);

    edit->setEnabled(false);
    // Widening by 40 pixels would move a strip held at the right edge, so an unchanged tip
    // rectangle shows that the tip was left alone.
    edit->resize(240, 24);
    EXPECT_TRUE(CVelTooltip::HasTool(edit, 4)) << "disabling only redraws";
    EXPECT_EQ(CVelTooltip::RectOf(edit, 4), before) << "a disabled edit's strip renews no tip";

    edit->setEnabled(true);
    // The width has to differ from the 240 set above: Qt sends no resize event for an unchanged
    // size.
    edit->resize(260, 24);
    EXPECT_EQ(CVelTooltip::RectOf(edit, 4), button.ButtonRect());
    button.UnInstall();
    EXPECT_FALSE(CVelTooltip::HasTool(edit, 4));
}

TEST(ButtonEdit, ButtonsByGuidTellTheParent)
{
    Host host;
    QWidget* edit = host.create("Edit", "", WS_BORDER, 701, QRect(10, 10, 200, 24));
    // Allocated with new because UnInstall deletes it. The pointer must not be used after that
    // call, nor deleted here.
    auto* buttons = new CVelBtnEdit;
    // Of the seven places the first two get a GUID, which gives two buttons and a margin of 2 * 18
    // = 36. They answer to F2 and Insert.
    ASSERT_TRUE(buttons->Install(edit, someGuid, someGuid, {}, {}, {}, {}, {}));
    EXPECT_EQ(static_cast<QLineEdit*>(edit)->textMargins().right(), 36);
    edit->setFocus();
    host.log.clear(); // the edit telling of its focus
    QTest::keyClick(edit, Qt::Key_F2);
    QTest::keyClick(edit, Qt::Key_Insert);
    EXPECT_EQ(host.log.codes(WM_COMMAND), (std::vector<UINT>{BTN_LIST, BTN_ADD}));

    // A code the buttons do not use, and commands of a read-only edit, are dropped.
    host.log.clear();
    // Built like a real notification, with the edit's id 701 in the low word, code 7 in the high
    // word and the edit as sender, so the code alone is the reason for dropping it.
    qx::ui::sendMessage(edit, WM_COMMAND, MAKEWPARAM(701, 7), qx::ui::toLParam(edit));
    static_cast<QLineEdit*>(edit)->setReadOnly(true);
    QTest::keyClick(edit, Qt::Key_F2);
    EXPECT_TRUE(host.log.notices.empty());
    buttons->UnInstall(); // deletes the object
    EXPECT_EQ(static_cast<QLineEdit*>(edit)->textMargins().right(), 0);
}

// An edit with a list that it owns, as the type-ahead edits hold theirs.
struct ListEdit : CVelBtnEditWithList {
    // The base is constructed before the member drop, so its constructor can bind to the list but
    // must not call it. Auto-delete is off because the object lives on the stack and UnInstall
    // would otherwise delete it.
    ListEdit() : CVelBtnEditWithList(drop) { SetAutoDelete(false); }
    // This body runs before drop and the base are destroyed, so the list's window goes while both
    // are still whole.
    ~ListEdit() override { drop.DestroyWindow(); }
    CVelListDropWnd drop;
};

TEST(ButtonEdit, ComboButtonSwitchesTheListAndDrawsItsItems)
{
    Host host;
    QWidget* edit = host.create("Edit", "", WS_BORDER, 702, QRect(10, 10, 200, 24));
    ListEdit listEdit;
    // The fourth place is the combo button; with the others empty, Alt+Down is the key under test.
    listEdit.Install(edit, {}, {}, {}, someGuid, {}, {}, {});
    ASSERT_TRUE(listEdit.drop.Create(edit, listEdit.GetDropWndStyle(), DROP_WND_CTRLID));
    // Deliberately not in alphabetical order: Kraków is item 0 and Łódź item 2, as added.
    for (const char* name : {"Kraków", "Gdańsk", "Łódź"})
        listEdit.drop.AddString(name);
    edit->setFocus();
    host.log.clear(); // the edit telling of its focus
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(listEdit.drop.IsWindowVisible());
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(listEdit.drop.IsWindowVisible());
    // The command goes to the parent at each press, whether it opens the list or closes it.
    EXPECT_EQ(host.log.codes(WM_COMMAND), (std::vector<UINT>{BTN_COMBO, BTN_COMBO}));

    // An item that is not selected: a button-face strip at the left, text from x = 26.
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    DRAWITEMSTRUCT item;
    item.itemID = 0;
    // The device context of this platform layer is a pointer to a QPainter, so an item can be
    // drawn into an image without a window.
    item.hDC = &painter;
    item.rcItem = QRect(0, 0, 200, 20);
    listEdit.OnDrawItem(&item);
    painter.end();
    // Row 2 is sampled at x = 5 in the strip, then at 22 and 190 beyond it. The last two must
    // match, so the strip ends before 22, left of the text.
    EXPECT_NE(image.pixel(5, 2), image.pixel(22, 2)); // two tones
    EXPECT_EQ(image.pixel(22, 2), image.pixel(190, 2));
    // The owner-draw messages reach the edit's handlers and answer 0.
    MEASUREITEMSTRUCT measure{};
    EXPECT_EQ(qx::ui::sendMessage(edit, WM_MEASUREITEM, 0, qx::ui::toLParam(&measure)), 0);
    EXPECT_GT(measure.itemHeight, 0);
    DELETEITEMSTRUCT deleted{};
    EXPECT_EQ(qx::ui::sendMessage(edit, WM_DELETEITEM, 0, qx::ui::toLParam(&deleted)), 0);
    COMPAREITEMSTRUCT compared{};
    compared.itemID1 = 2;
    compared.itemID2 = 0;
    // For WM_COMPAREITEM 0 means equal, so items 2 and 0 are not ranked and neither is moved
    // before the other.
    EXPECT_EQ(qx::ui::sendMessage(edit, WM_COMPAREITEM, 0, qx::ui::toLParam(&compared)), 0) << "the order of adding";
    listEdit.UnInstall();
}

TEST(ParamEdit, ButtonTellsTheParentAsAClick)
{
    Host host;
    auto* edit = static_cast<QLineEdit*>(host.create("vel_paramedit", "12 miesięcy", WS_BORDER, 703));
    ASSERT_TRUE(edit->isReadOnly());
    edit->setFocus();
    QTest::keyClicks(edit, "abc");
    EXPECT_EQ(edit->text().toStdString(), "12 miesięcy");
    // The window class installs this button itself, so the test looks it up among the edit's
    // subclasses.
    const CVelEditBtnSub* button = FindSubclass<CVelEditBtnSub>(edit);
    ASSERT_NE(button, nullptr);
    host.log.clear();
    QTest::mouseClick(edit, Qt::LeftButton, {}, button->ButtonRect().center()); // active although read-only
    QTest::keyClick(edit, Qt::Key_F4);
    // One notice for the click and one for F4. The assertion stops the test before an index into a
    // shorter log.
    ASSERT_EQ(host.log.notices.size(), 2u);
    EXPECT_EQ(host.log.notices[0].id, 703);
    // The parent sees the control's own id with BN_CLICKED, as from a push button, and not the
    // inner button's command code.
    EXPECT_EQ(host.log.notices[0].code, BN_CLICKED);

    host.log.clear();
    qx::ui::sendMessage(edit, WM_COMMAND, MAKEWPARAM(703, 1), qx::ui::toLParam(&host.window)); // from another window
    // Disabling the focused edit takes its focus away, which logs EN_KILLFOCUS. The command sent
    // next has the right sender and is still dropped.
    edit->setEnabled(false);
    qx::ui::sendMessage(edit, WM_COMMAND, MAKEWPARAM(703, 1), qx::ui::toLParam(edit));
    EXPECT_EQ(host.log.codes(WM_COMMAND), std::vector<UINT>{EN_KILLFOCUS}) << "only the focus it lost on disabling";
}

TEST(BackgroundPanel, LiesBelowTheControlsAndTakesNoInput)
{
    Host host;
    QWidget* label = host.create("Static", "Nazwa:", 0, 704, QRect(20, 20, 80, 20));
    // Created after the label and covering its rectangle, the panel would by default lie on top of
    // it.
    QWidget* panel = host.create("vel_bkgnd", "", 0, 705, QRect(10, 10, 200, 100));
    EXPECT_FALSE(panel->isEnabled());
    const auto children = host.window.children();
    // Qt stacks siblings in the order of the child list, the first at the bottom.
    EXPECT_LT(children.indexOf(panel), children.indexOf(label)); // first in the stacking order: bottom
}

} // namespace
