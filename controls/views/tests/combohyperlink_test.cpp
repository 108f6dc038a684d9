/*
 * Tests a link-like control that drops down a list and tells its parent which item was chosen. A
 * panel plays the parent: it records each choice, can refuse it or make another one while being
 * asked, and translates accelerators before its controls see a key. The fixture fills the link
 * with five items, one of them an empty separator, and can commit a row as the drop-down does.
 * Tests reach the link by list-box messages, by keys or by window clicks, then compare its current
 * item, text and list with what the panel recorded. Several message tables run in order on one
 * link, so an entry may depend on those before it.
 */
#include "controls/testing/paintcounter.h"
#include "controls/views/combohyperlink.h"
#include "controls/views/subclassfind.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "platform/ui/windowbase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <functional>

#include <gtest/gtest.h>

using namespace qx::controls;
using namespace qx::ui;

namespace {

// A filter panel: its combo links' choices are told to it and it may refuse them. Its accelerators
// are translated before its controls see a key, as a view's are.
class FilterPanel : public WindowT<QWidget> {
public:
    // Copies of the notifications, since the pointer in the message is used only while it is being
    // handled.
    std::vector<NMCHLSELECT> choices;
    // Answer to HLN_COMMAND: 0 accepts the choice, nonzero refuses it.
    LRESULT refuse = 0;
    // Runs inside the notification with the link as argument, before the link gets its answer.
    std::function<void(QWidget*)> duringChoice;
    AcceleratorTable accelerators;
    std::vector<UINT> accelerated;

    // Returning true consumes the key, so the focused control never sees it. Only key presses are
    // offered to the table.
    bool preTranslateMessage(QEvent* event) override
    {
        return event->type() == QEvent::KeyPress && accelerators.translate(this, *static_cast<QKeyEvent*>(event));
    }

    bool event(QEvent* event) override
    {
        auto* m = asMessage(event);
        // A WM_COMMAND with 1 in the high word comes from an accelerator; the low word then holds
        // its command id.
        if (m && m->message == WM_COMMAND && HIWORD(m->wParam) == 1) {
            accelerated.push_back(LOWORD(m->wParam));
            m->handled = true;
            return true;
        }
        if (!m || m->message != WM_NOTIFY)
            return WindowT<QWidget>::event(event);
        auto* header = fromLParam<NMHDR>(m->lParam);
        // Notifications other than HLN_COMMAND are answered with 0 and recorded nowhere.
        m->result = 0;
        if (header->code == HLN_COMMAND) {
            choices.push_back(*reinterpret_cast<NMCHLSELECT*>(header));
            if (duringChoice)
                duringChoice(header->hwndFrom);
            m->result = refuse;
        }
        m->handled = true;
        return true;
    }
};

// The panel with one link, items 0 to 4 and item 0 chosen. Many expected numbers below rest on
// this list: data -1, 7, 0, 8 and 9, with the separator at index 2.
struct Filter {
    FilterPanel panel;
    QWidget* link;

    explicit Filter(const char* label = "Grupa", DWORD style = HLS_MENUTEXT)
    {
        panel.resize(400, 100);
        link = createWindow("vel_combohyperlink", label, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0,
                            QRect(10, 10, 220, 20), &panel, 1700);
        link->ensurePolished();
        const struct {
            const char* text;
            LPARAM data;
        } items[] = {{"Wszystkie", -1}, {"Stali klienci", 7}, {"", 0}, {"Sezonowi", 8}, {"Spółki handlowe", 9}};
        for (const auto& item : items) {
            // LB_ADDSTRING returns the new item's index, which the next message needs to attach
            // the data.
            const LRESULT index = sendMessage(link, LB_ADDSTRING, 0, toLParam(item.text));
            sendMessage(link, LB_SETITEMDATA, static_cast<WPARAM>(index), item.data);
        }
        sendMessage(link, LB_SETCURSEL, 0);
        panel.show();
        QApplication::setActiveWindow(&panel);
    }
    CVelComboHyperlink* object() const { return FindSubclass<CVelComboHyperlink>(link); }
    // Commits a row without opening the list: it marks the row, then sends the command of the
    // drop-down window, with the control id in the low word and the OK code in the high word.
    // Unlike LB_SETCURSEL, this asks the parent.
    void choose(int index)
    {
        object()->DropDown().GetListBox()->setCurrentRow(index);
        sendMessage(link, WM_COMMAND, MAKEWPARAM(DROP_WND_CTRLID, DROP_WND_OK), 0);
    }
    std::string text() const
    {
        // WM_GETTEXT takes the buffer's size in wParam, including the room for the terminating
        // zero.
        char buffer[256];
        sendMessage(link, WM_GETTEXT, sizeof buffer, toLParam(buffer));
        return buffer;
    }
};

} // namespace

// The list-box messages past the common ones go to the drop-down's list as well; only
// LB_SETCURSEL makes the link's choice.
TEST(CVelComboHyperlink, TheListBoxMessagesReachTheDropDownsList)
{
    Filter f;
    QTest::keyClick(f.link, Qt::Key_Down); // open, so that the list has its geometry
    QListWidget* list = f.object()->DropDown().GetListBox();
    ASSERT_TRUE(list->isVisible());

    // The search ignores case and compares beginnings, so "se" finds "Sezonowi"; -1 means to start
    // from the first item.
    EXPECT_EQ(sendMessage(f.link, LB_SELECTSTRING, static_cast<WPARAM>(-1), toLParam("se")), 3);
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_EQ(sendMessage(f.link, LB_SELECTSTRING, 0, toLParam("xyz")), LB_ERR);
    EXPECT_EQ(f.object()->CurSel(), 0) << "the choice stays";
    // These run after the search, so row 3 is still both selected and the caret, even though the
    // failed search for "xyz" came between. Index 9 is past the five items.
    const struct {
        UINT message;
        WPARAM wParam;
        LRESULT expected;
    } cases[] = {
        {LB_GETSEL, 3, 1}, {LB_GETSEL, 0, 0}, {LB_GETSEL, 9, LB_ERR}, {LB_GETCARETINDEX, 0, 3},
        {LB_GETTOPINDEX, 0, 0}, {LB_SETTOPINDEX, 9, LB_ERR}, {LB_GETITEMHEIGHT, 9, LB_ERR},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sendMessage(f.link, c.message, c.wParam), c.expected) << std::hex << c.message << " " << c.wParam;

    QRect rect;
    // The rectangle is in the coordinates of the list's viewport, as visualItemRect() gives it, so
    // its centre can be used for the hit test below.
    EXPECT_EQ(sendMessage(f.link, LB_GETITEMRECT, 1, toLParam(&rect)), 1);
    EXPECT_EQ(rect, list->visualItemRect(list->item(1)));
    EXPECT_EQ(sendMessage(f.link, LB_GETITEMHEIGHT, 1), rect.height());
    EXPECT_EQ(sendMessage(f.link, LB_ITEMFROMPOINT, 0, static_cast<LPARAM>(MAKEWPARAM(2, rect.center().y()))), 1);
    // The coordinates are signed 16-bit words, so 0xFFF0 is y = -16. In the result the low word is
    // the item and the high word is 1 for a point outside.
    EXPECT_EQ(sendMessage(f.link, LB_ITEMFROMPOINT, 0, static_cast<LPARAM>(MAKEWPARAM(2, 0xFFF0))),
              static_cast<LRESULT>(MAKEWPARAM(0, 1)))
        << "above the list: the top item, outside";
}

// The rest of the list-box range is answered as a one-choice owner-drawn list answers it.
TEST(CVelComboHyperlink, TheRestOfTheListBoxRangeIsAnsweredAsAListBox)
{
    Filter f;
    // Set before the list opens, so that it has only two rows to show and the caret test further
    // down has to scroll.
    sendMessage(f.link, CHLM_SETVISIBLEITEMS, 2);
    QTest::keyClick(f.link, Qt::Key_Down);
    QListWidget* list = f.object()->DropDown().GetListBox();
    ASSERT_TRUE(list->isVisible());
    // The order matters, because setters are followed by reads of what they set. The anchor starts
    // at -1, is left alone by the rejected index 9 and then becomes 2. LB_SETLOCALE returns the
    // previous value, LB_INITSTORAGE returns the five items plus the ten asked for, and LB_ADDFILE
    // returns 5, the index after the last item. LB_GETSEL for item 0 still gives 1 after the caret
    // went to 1, so moving the caret does not move the selection.
    const struct {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT expected;
    } cases[] = {
        {LB_SETSEL, 1, 2, LB_ERR}, {LB_SELITEMRANGE, 1, static_cast<LPARAM>(MAKEWPARAM(0, 2)), LB_ERR},
        {LB_SELITEMRANGEEX, 0, 2, LB_ERR}, {LB_GETSELCOUNT, 0, 0, LB_ERR}, {LB_GETSELITEMS, 0, 0, LB_ERR},
        {LB_SETCOUNT, 9, 0, LB_ERR}, {LB_SETTABSTOPS, 0, 0, 0}, {LB_SETCOLUMNWIDTH, 40, 0, 0},
        {LB_GETANCHORINDEX, 0, 0, -1}, {LB_SETANCHORINDEX, 9, 0, LB_ERR}, {LB_SETANCHORINDEX, 2, 0, 0},
        {LB_GETANCHORINDEX, 0, 0, 2}, {LB_GETHORIZONTALEXTENT, 0, 0, 0}, {LB_SETHORIZONTALEXTENT, 300, 0, 0},
        {LB_GETHORIZONTALEXTENT, 0, 0, 300}, {LB_GETLOCALE, 0, 0, 0x0415}, {LB_SETLOCALE, 0, 0, LB_ERR},
        {LB_SETLOCALE, 0x0409, 0, 0x0415}, {LB_GETLOCALE, 0, 0, 0x0409}, {LB_INITSTORAGE, 10, 400, 15},
        {LB_SETCARETINDEX, 9, 0, LB_ERR}, {LB_SETCARETINDEX, 1, 0, 0}, {LB_GETCARETINDEX, 0, 0, 1},
        {LB_GETSEL, 0, 0, 1}, {LB_SETITEMHEIGHT, 1, 256, LB_ERR}, {LB_SETITEMHEIGHT, 1, 30, 0},
        {LB_GETITEMHEIGHT, 1, 0, 30}, {LB_ADDFILE, 0, toLParam("faktury.csv"), 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sendMessage(f.link, c.message, c.wParam, c.lParam), c.expected) << std::hex << c.message << " " << c.wParam;
    EXPECT_EQ(f.object()->CurSel(), 0) << "none of them chooses";
    // With two rows shown, item 4 can be visible only if the list no longer starts at item 0.
    EXPECT_EQ(sendMessage(f.link, LB_SETCARETINDEX, 4), 0);
    EXPECT_GT(sendMessage(f.link, LB_GETTOPINDEX), 0) << "the caret is scrolled into the two rows shown";
    const LRESULT page = sendMessage(f.link, LB_GETLISTBOXINFO);
    // The answer is the number of whole rows that fit into the viewport, and at least 1.
    EXPECT_EQ(page, std::max(1, list->viewport()->height() / list->sizeHintForRow(0)));

    // The folder holds one subfolder and two ordinary files, enough to tell the attribute flags
    // apart.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkdir("archiwum");
    for (const char* name : {"a.txt", "b.csv"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Sorted, so that the test does not depend on the order in which a folder is read; the
    // expected lists below are written in sorted order too.
    const auto names = [list](int from) {
        QStringList added;
        for (int i = from; i < list->count(); ++i)
            added << list->item(i)->text();
        added.sort();
        return added;
    };
    // Without flags only files match. DDL_DIRECTORY adds folders in brackets, the parent among
    // them, and DDL_EXCLUSIVE then drops the ordinary files. The last case adds nothing, as none
    // of the files is read-only.
    const struct {
        UINT attributes;
        const char* pattern;
        QStringList added;
    } folders[] = {
        {0, "/*.txt", {"a.txt"}},
        {DDL_DIRECTORY, "/*", {"[..]", "[archiwum]", "a.txt", "b.csv"}},
        {DDL_DIRECTORY | DDL_EXCLUSIVE, "/*", {"[..]", "[archiwum]"}},
        {DDL_READONLY | DDL_EXCLUSIVE, "/*", {}},
    };
    for (const auto& d : folders) {
        // The list is not emptied between cases, so each one looks only at the rows added after
        // this count.
        const int before = list->count();
        const std::string spec = folder.path().toStdString() + d.pattern;
        const LRESULT last = sendMessage(f.link, LB_DIR, d.attributes, toLParam(spec.c_str()));
        EXPECT_EQ(names(before), d.added) << d.attributes << d.pattern;
        // The message returns the index of the last name added, or 0 when the folder exists but
        // nothing matched. A folder that does not exist gives LB_ERR instead, as checked below.
        EXPECT_EQ(last, d.added.isEmpty() ? 0 : list->count() - 1);
    }
    EXPECT_EQ(sendMessage(f.link, LB_DIR, 0, toLParam("/nie/ma/takiego/folderu/*")), LB_ERR);
}

TEST(CVelComboHyperlink, NeutralChoicesKeepTheNormalColour)
{
    Filter filter;
    EXPECT_EQ(filter.text(), "Grupa - Wszystkie\nGrupa") << "the target copies the label";
    // The length leaves out the terminating zero, as WM_GETTEXTLENGTH does for other windows.
    EXPECT_EQ(sendMessage(filter.link, WM_GETTEXTLENGTH), static_cast<LRESULT>(filter.text().size()));
    // Item 0 carries -1, which counts as neutral from the start without any CHLM_ADDNEUTRAL.
    EXPECT_TRUE(filter.object()->IsNeutralChoice());
    filter.choose(1);
    EXPECT_FALSE(filter.object()->IsNeutralChoice()) << "data 7 restricts the list";
    // Neutrality goes by the item's data, not its index: 7 is the data of item 1, now chosen.
    sendMessage(filter.link, CHLM_ADDNEUTRAL, 7);
    EXPECT_TRUE(filter.object()->IsNeutralChoice());
    sendMessage(filter.link, CHLM_REMOVENEUTRAL, 7);
    EXPECT_FALSE(filter.object()->IsNeutralChoice());
    EXPECT_EQ(sendMessage(filter.link, LB_GETCURSEL), 1);
    EXPECT_EQ(sendMessage(filter.link, LB_GETITEMDATA, 1), 7);
    sendMessage(filter.link, LB_SETCURSEL, static_cast<WPARAM>(-1));
    EXPECT_TRUE(filter.object()->IsNeutralChoice()) << "no choice reads as -1, which is neutral";
    sendMessage(filter.link, CHLM_CLEARNEUTRAL);
    EXPECT_FALSE(filter.object()->IsNeutralChoice()) << "until -1 is no longer";
}

// The neutral list, the highlight switch and the list-box messages change what the link draws next
// and repaint nothing themselves; a new choice repaints.
TEST(CVelComboHyperlink, OnlyANewChoiceRepaints)
{
    Filter filter;
    // The first paints have to be over before the counter is installed, so the test waits for the
    // window and then drains the queue.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&filter.panel));
    qx::controls::testing::PaintCounter counter;
    QCoreApplication::processEvents();
    filter.link->installEventFilter(&counter);
    sendMessage(filter.link, CHLM_ADDNEUTRAL, 7);
    sendMessage(filter.link, CHLM_REMOVENEUTRAL, 7);
    sendMessage(filter.link, CHLM_CLEARNEUTRAL);
    sendMessage(filter.link, CHLM_HIGHLIGHTSEL, 0);
    sendMessage(filter.link, LB_SETITEMDATA, 1, 11);
    sendMessage(filter.link, LB_ADDSTRING, 0, toLParam("Nowi"));
    // A repaint that the link asked for would only be queued until now; without this the count
    // would be 0 in any case.
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    sendMessage(filter.link, LB_SETCURSEL, 1);
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
    // The counter is destroyed before the link, since it was declared later, so it is taken off
    // while both exist.
    filter.link->removeEventFilter(&counter);
}

TEST(CVelComboHyperlink, AmpersandsAreDrawnAsTheyStand)
{
    // Text drawn as a label would swallow the ampersand and underline the next letter. The
    // reference is painted with drawText at a point, which takes the text literally.
    Filter filter("Kowalski & Syn");
    const QImage drawn = filter.link->grab().toImage();
    const QRect link = filter.object()->LinkRect();
    // The link's top-left pixel is taken as background; both pictures are then compared as ink or
    // no ink, because the reference is black and the link has a colour of its own.
    const QColor background = drawn.pixelColor(link.topLeft());
    QImage reference(drawn.size(), drawn.format());
    reference.fill(background);
    {
        // The inner block ends the painter before the reference is read.
        QPainter painter(&reference);
        painter.setFont(filter.link->font());
        painter.setPen(Qt::black);
        // This drawText overload takes the baseline and not the top edge, hence the added ascent.
        painter.drawText(link.left(), link.top() + QFontMetrics(filter.link->font()).ascent(),
                         QString::fromStdString(filter.object()->DisplayText()));
    }
    // The text's part of the link, above the underline and left of the triangle.
    for (int y = link.top(); y < link.bottom(); ++y)
        for (int x = link.left(); x < link.right() - 11; ++x)
            ASSERT_EQ(drawn.pixelColor(x, y) == background, reference.pixelColor(x, y) == background)
                << "at " << x << "," << y;
}

TEST(CVelComboHyperlink, AFocusedLinkTakesEveryKeyButTheDialogsWhoseCharactersItStillWants)
{
    Filter filter;
    filter.link->clearFocus();
    ASSERT_FALSE(filter.link->hasFocus());
    // The answer without focus is kept as the base, so that the last two checks state only what
    // the focus adds to it.
    const LRESULT unfocused = sendMessage(filter.link, WM_GETDLGCODE, 'A');
    filter.link->setFocus();
    ASSERT_TRUE(filter.link->hasFocus());
    EXPECT_EQ(sendMessage(filter.link, WM_GETDLGCODE, 'A'), DLGC_WANTALLKEYS);
    // For Tab and Escape the link does not claim all keys, so the dialog can still move the focus
    // or close; it only adds the wish for characters.
    EXPECT_EQ(sendMessage(filter.link, WM_GETDLGCODE, VK_TAB), unfocused | DLGC_WANTCHARS);
    EXPECT_EQ(sendMessage(filter.link, WM_GETDLGCODE, VK_ESCAPE), unfocused | DLGC_WANTCHARS);
}

TEST(CVelComboHyperlink, TheParentMayRefuseOrChooseItself)
{
    Filter filter;
    filter.panel.refuse = 1;
    filter.choose(3);
    // Exactly one, although the fixture has already sent LB_SETCURSEL: that message sets the
    // choice without asking the parent.
    ASSERT_EQ(filter.panel.choices.size(), 1u);
    EXPECT_EQ(filter.panel.choices[0].nIndex, 3);
    EXPECT_EQ(filter.panel.choices[0].dwItemData, 8u);
    EXPECT_EQ(filter.panel.choices[0].nOldIndex, 0);
    EXPECT_EQ(filter.object()->CurSel(), 0) << "refused: the previous choice comes back";
    EXPECT_EQ(filter.text(), "Grupa - Wszystkie\nGrupa");
    EXPECT_EQ(sendMessage(filter.link, LB_GETCURSEL), 0);

    // The panel still refuses here. The link must not restore item 0 on that answer, because its
    // choice was changed to 4 during the notification.
    filter.panel.duringChoice = [](QWidget* link) { sendMessage(link, LB_SETCURSEL, 4); };
    filter.choose(3);
    EXPECT_EQ(filter.object()->CurSel(), 4) << "the parent's own choice stands";
    EXPECT_EQ(filter.text(), "Grupa - Spółki handlowe\nGrupa");

    filter.panel.choices.clear();
    filter.panel.refuse = 0;
    filter.panel.duringChoice = nullptr;
    // Item 2 is the separator and item 4 is already chosen; neither may reach the panel, even
    // though it would now accept.
    filter.choose(2);
    filter.choose(4);
    EXPECT_TRUE(filter.panel.choices.empty()) << "a separator and the current item are no choice";
}

// A click comes as the window system delivers it, a press and a release on the link's window that
// Qt offers to the parents when the link leaves them unaccepted; the open list's watch would take
// the release on the panel for a click elsewhere and close the list at once.
TEST(CVelComboHyperlink, AClickOpensTheListAndAClickOnAnItemChoosesIt)
{
    Filter filter;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&filter.panel));
    // Events sent to the window handle need window coordinates, so the link's centre is mapped
    // there first. Sending them to the link directly would skip the delivery to the parents that
    // this test is about.
    QWidget* window = filter.panel.window();
    const QPoint link = filter.link->mapTo(window, filter.object()->LinkRect().center());
    QTest::mouseMove(window->windowHandle(), link);
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, link);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, link);
    ASSERT_TRUE(filter.object()->DropDown().IsWindowVisible());

    QListWidget* list = filter.object()->DropDown().GetListBox();
    // The item's rectangle is relative to the viewport, which is therefore the widget that gets
    // the click.
    const QPoint item = list->visualItemRect(list->item(3)).center();
    QTest::mouseMove(list->viewport(), item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
    EXPECT_FALSE(filter.object()->DropDown().IsWindowVisible());
    ASSERT_EQ(filter.panel.choices.size(), 1u);
    EXPECT_EQ(filter.panel.choices[0].dwItemData, 8u) << "\"Sezonowi\"";
    EXPECT_EQ(filter.text(), "Grupa - Sezonowi\nGrupa");

    // Clicked again while open, the link closes its list and chooses nothing.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, link);
    ASSERT_TRUE(filter.object()->DropDown().IsWindowVisible());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, link);
    EXPECT_FALSE(filter.object()->DropDown().IsWindowVisible());
    // Still the single choice made by the click on the item; closing the list this way adds none.
    EXPECT_EQ(filter.panel.choices.size(), 1u);
}

TEST(CVelComboHyperlink, TypingChoosesTheFirstItemThatBeginsWithTheLetter)
{
    Filter filter;
    filter.link->setFocus();
    // Three items begin with S, at indexes 1, 3 and 4. The search starts from the top each time
    // and does not step on to the next match, so the second S finds item 1 again.
    QTest::keyClick(filter.link, Qt::Key_S);
    EXPECT_EQ(filter.object()->CurSel(), 1) << "\"Stali klienci\", also with the list closed";
    EXPECT_FALSE(filter.object()->DropDown().IsWindowVisible());
    QTest::keyClick(filter.link, Qt::Key_S);
    EXPECT_EQ(filter.object()->CurSel(), 1) << "the same item again";
    // Only the first key changed the choice, so the panel was asked once.
    EXPECT_EQ(filter.panel.choices.size(), 1u);
}

TEST(CVelComboHyperlink, DropDownOpensAndWidensForLongItems)
{
    Filter filter;
    const char* longest = "Klienci rozliczani kwartalnie z podatku VAT";
    const LRESULT index = sendMessage(filter.link, LB_ADDSTRING, 0, toLParam(longest));
    sendMessage(filter.link, LB_SETITEMDATA, static_cast<WPARAM>(index), 12);
    filter.link->setFocus();
    QTest::keyClick(filter.link, Qt::Key_Down);
    EXPECT_TRUE(filter.object()->DropDown().IsWindowVisible());
    // The width follows the longest text in the list's own font plus 54 pixels for what surrounds
    // it, but never falls below the link's width of 220.
    const int wanted = QFontMetrics(filter.object()->DropDown().GetListBox()->font()).horizontalAdvance(longest) + 54;
    EXPECT_EQ(filter.object()->DropDown().GetWidth(), std::max(wanted, 220));
    filter.object()->DropDown().Hide();
    // The combo box message for the width works on the link as well, and a width set this way is
    // reported back unchanged.
    sendMessage(filter.link, CB_SETDROPPEDWIDTH, 300);
    EXPECT_EQ(filter.object()->DropDown().GetWidth(), 300);
}

// Only an item without text is a separator: a choice whose value is 0 (the client status
// "nieaktywny") keeps a full row, not the separator's thin line that cuts its text off.
TEST(CVelComboHyperlink, AChoiceWithTheValueZeroIsNoSeparator)
{
    Filter filter;
    const LRESULT inactive = sendMessage(filter.link, LB_ADDSTRING, 0, toLParam("nieaktywny"));
    sendMessage(filter.link, LB_SETITEMDATA, static_cast<WPARAM>(inactive), 0);
    // Asks for an item's height as the owner-drawn list does: itemID goes in, itemHeight comes
    // out.
    const auto height = [&](int index) {
        MEASUREITEMSTRUCT item;
        item.itemID = index;
        filter.object()->MeasureListItem(item);
        return item.itemHeight;
    };
    EXPECT_EQ(height(static_cast<int>(inactive)), height(1));
    // Items 2 and 5 both carry the value 0, so only the missing text can account for the lower
    // row.
    EXPECT_LT(height(2), height(1)) << "the empty item is the separator";
}

// Return and Escape belong to the open list, though the view's accelerators take the same keys.
TEST(CVelComboHyperlink, TheOpenListTakesReturnAndEscapeBeforeTheViewsAccelerators)
{
    Filter filter;
    // Both keys are bound in the panel, which translates them before the link. If the open list
    // did not claim them first, they would end up in accelerated as 101 or 102.
    filter.panel.accelerators = AcceleratorTable({{FVIRTKEY, VK_RETURN, 101}, {FVIRTKEY, VK_ESCAPE, 102}});
    filter.link->setFocus();
    QTest::keyClick(filter.link, Qt::Key_Down);
    ASSERT_TRUE(filter.object()->DropDown().IsWindowVisible());
    QTest::keyClick(filter.link, Qt::Key_Escape);
    EXPECT_FALSE(filter.object()->DropDown().IsWindowVisible());
    EXPECT_TRUE(filter.panel.choices.empty());

    QTest::keyClick(filter.link, Qt::Key_Down);
    ASSERT_TRUE(filter.object()->DropDown().IsWindowVisible());
    // With the list open, Down moves the mark from row 0 to row 1, and Return then commits item 1
    // with data 7.
    QTest::keyClick(filter.link, Qt::Key_Down);
    QTest::keyClick(filter.link, Qt::Key_Return);
    EXPECT_FALSE(filter.object()->DropDown().IsWindowVisible());
    ASSERT_EQ(filter.panel.choices.size(), 1u);
    EXPECT_EQ(filter.panel.choices[0].dwItemData, 7u);
    EXPECT_TRUE(filter.panel.accelerated.empty());
}

TEST(CVelComboHyperlink, EnterOnTheLinkInABandOpensItsListBeforeTheViewsAccelerators)
{
    // The band: a dialog placed inside the view, as a filter window sits in its view.
    Filter filter;
    filter.panel.accelerators = AcceleratorTable({{FVIRTKEY, VK_RETURN, 101}});
    Dialog band(&filter.panel);
    // Turns the dialog from a window of its own into a child laid inside the panel. Changing the
    // flags hides a widget, so it is shown again below.
    band.setWindowFlags(Qt::Widget);
    band.setGeometry(0, 40, 400, 60);
    auto* plain = new QWidget(&band);
    plain->setFocusPolicy(Qt::StrongFocus);
    // A new parent hides the widget too, hence the separate show() for the link. From here the
    // band owns the link and deletes it, before the panel is destroyed.
    filter.link->setParent(&band);
    band.show();
    filter.link->show();
    plain->show();

    plain->setFocus();
    // The control case: the same key in the same band does reach the accelerator, so an empty list
    // later is due to the link and not to the band.
    QTest::keyClick(plain, Qt::Key_Return);
    EXPECT_EQ(filter.panel.accelerated, std::vector<UINT>{101}) << "a control that does not take Enter leaves it to the view";
    filter.panel.accelerated.clear();
    filter.link->setFocus();
    QTest::keyClick(filter.link, Qt::Key_Return);
    EXPECT_TRUE(filter.object()->DropDown().IsWindowVisible());
    EXPECT_TRUE(filter.panel.accelerated.empty());
    // Closes the list while the link and the band still exist.
    QTest::keyClick(filter.link, Qt::Key_Escape);
}
