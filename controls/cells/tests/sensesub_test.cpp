// The dictionary type-ahead edit and its dictionary windows, over a small dictionary.

#include "controls/cells/sensesub.h"
#include "controls/cells/tests/cellstesting.h"
#include "controls/cells/tests/dictionary.h"
#include "controls/testing/testhost.h"
#include "platform/com/class_registry.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace qx::controls;
using namespace qx::controls::testing;
using qx::com::Variant;

namespace {

// Runs the type-ahead of CVelSenseSub on a plain edit, with real key events and a timer message
// sent by hand in place of waiting. Typing leaves a search pending, the timer message carries it
// out, and an entry taken from the list, the lookup window or the record object sets the edit's
// text and identifier. Tests follow the identifier through the EN_IDCHANGED notices in the host's
// log. The dictionary is one shared object that tests fill and read, so it is reset before each
// use, and both Init calls come before Install.
template <class Sub>
struct SenseFixtureOf {
    Host host;
    QLineEdit* edit = static_cast<QLineEdit*>(host.create("Edit", "", WS_BORDER, 1200, QRect(10, 10, 220, 24)));
    qx::com::ComPtr<qx::com::ComObject<TestHost>> factory = qx::com::makeObject<TestHost>();
    // The registrations are declared before the type-ahead object, so they outlive it when the
    // fixture is destroyed.
    qx::com::ClassRegistration sense = qx::com::registerClass<TestSense>();
    qx::com::ClassRegistration lookup = qx::com::registerClass<TestLookup>();
    qx::com::ClassRegistration item = qx::com::registerClass<TestItem>();
    Sub sub;
    // A reference to the shared dictionary and no copy: what a test writes here is what the
    // registered test classes work with.
    Dictionary& dictionary = Dictionary::current();

    SenseFixtureOf()
    {
        // Assigns through the reference and so empties the shared object; otherwise rows and
        // counters of an earlier test would carry over.
        dictionary = Dictionary{};
        // Deliberately out of alphabetical order, so a sorted list cannot come from the row order.
        dictionary.rows = {{1, "Kowalski"}, {2, "Kowalczyk"}, {3, "Nowak"}, {4, "Kowalska"}};
        sub.Init(factory.get(), CLSID_TestSense, 20, Variant());
        sub.Init(CLSID_TestItem, CLSID_TestItem, Variant(), CLSID_TestLookup, Variant(), CLSID_TestItem, CLSID_TestItem);
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(sub.Install(edit));
        edit->setFocus();
    }
    // Runs before the members are destroyed, so the edit still exists when the object is detached
    // from it.
    ~SenseFixtureOf() { sub.UnInstall(); }

    // The pause after typing runs out.
    void pause() { qx::ui::sendMessage(edit, WM_TIMER, SENSE_TIMER_ID); }
    // Keeps the identifier notices of edit 1200 and leaves out other codes and other controls, so
    // the size of the result is the number of identifier changes announced.
    std::vector<UINT> notices() const
    {
        std::vector<UINT> codes;
        for (const Notice& n : host.log.notices)
            if (n.message == WM_COMMAND && n.id == 1200 && n.code == EN_IDCHANGED)
                codes.push_back(n.code);
        return codes;
    }
    // The texts in the order the list window holds them, top to bottom.
    std::vector<std::string> listed()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < sub.DropWnd().GetCount(); ++i)
            texts.push_back(sub.DropWnd().GetText(i));
        return texts;
    }
};

using SenseFixture = SenseFixtureOf<CVelSenseSub>;

TEST(SenseEdit, OneSearchAfterThePauseListsTheRowsSorted)
{
    SenseFixture f;
    QTest::keyClicks(f.edit, "ko");
    EXPECT_TRUE(f.sub.IsTimer());
    // Typing alone must not search; the count moves when the pause runs out.
    EXPECT_EQ(f.dictionary.searches, 0);
    f.pause();
    EXPECT_EQ(f.dictionary.searches, 1) << "one search for both letters";
    EXPECT_TRUE(f.sub.IsDroppedWndVisible());
    // "Nowak" does not match "ko"; the others differ first at "c" against "s", then at "a" against
    // "i".
    EXPECT_EQ(f.listed(), (std::vector<std::string>{"Kowalczyk", "Kowalska", "Kowalski"}));

    QTest::keyClick(f.edit, Qt::Key_Down); // the list moves, the edit keeps its text
    // One step down from the top is the second row, "Kowalska", whose identifier is 4 although it
    // is listed second.
    QTest::keyClick(f.edit, Qt::Key_Return);
    EXPECT_EQ(f.edit->text().toStdString(), "Kowalska");
    EXPECT_EQ(f.sub.GetID().get<VT_I4>(), 4);
    EXPECT_EQ(f.notices().size(), 1u);

    // Three letters bring one notice, from 1 to 2: the first letter drops the identifier and the
    // others find none to drop.
    QTest::keyClicks(f.edit, "xyz"); // a chosen entry drops at the first change, once
    EXPECT_TRUE(f.sub.IsIDNull());
    EXPECT_EQ(f.notices().size(), 2u);
    f.pause();
    EXPECT_FALSE(f.sub.IsDroppedWndVisible()) << "no hit closes the list";
}

TEST(SenseEdit, EnterWithASearchPendingTakesASingleHit)
{
    SenseFixture f;
    QTest::keyClicks(f.edit, "now");
    // Enter comes before the search has run. It is remembered, and when the pause ends the one hit
    // is taken without a list being shown.
    QTest::keyClick(f.edit, Qt::Key_Return);
    f.pause();
    EXPECT_FALSE(f.sub.IsDroppedWndVisible());
    EXPECT_EQ(f.edit->text().toStdString(), "Nowak");
    EXPECT_EQ(f.sub.GetIDEx().get<VT_I4>(), 3);

    f.sub.SetID(Variant(1)); // the identifier alone: the text stays
    EXPECT_EQ(f.edit->text().toStdString(), "Nowak");
    // Given an identifier, this looks up its text: 2 becomes "Kowalczyk".
    f.sub.SetText(Variant(2));
    EXPECT_EQ(f.edit->text().toStdString(), "Kowalczyk");
    f.edit->setText("ktoś");
    // The typed letter makes "ktośz", which is no row, so the extended identifier is null.
    QTest::keyClick(f.edit, Qt::Key_Z);
    EXPECT_TRUE(f.sub.GetIDEx().isNull()) << "typed text that is no entry";
    f.edit->clear();
    // An emptied edit answers the lowest 32-bit integer, -2147483648, which callers can tell from
    // the null of unknown text.
    EXPECT_EQ(f.sub.GetIDEx().get<VT_I4>(), static_cast<std::int32_t>(0x80000000));
}

// Paste, cut and a word deleted change the text: a chosen entry drops as at any typed change; a
// copy changes nothing and keeps it.
TEST(SenseEdit, PasteAndCutDropTheChosenEntry)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifier modifier;
        bool selected; // else the caret at the end
        const char* afterwards;
        bool dropped;
    } cases[] = {
        {Qt::Key_V, Qt::ControlModifier, true, "Kowal", true},
        {Qt::Key_X, Qt::ControlModifier, true, "", true},
        {Qt::Key_C, Qt::ControlModifier, true, "Nowak", false},
        {Qt::Key_Backspace, Qt::ControlModifier, false, "", true},
        {Qt::Key_Insert, Qt::ShiftModifier, true, "Kowal", true},
    };
    for (const Case& c : cases) {
        // A new fixture for each case resets the dictionary and starts from an empty edit, so each
        // case drops an entry of its own.
        SenseFixture f;
        QTest::keyClicks(f.edit, "now");
        QTest::keyClick(f.edit, Qt::Key_Return);
        f.pause();
        ASSERT_EQ(f.sub.GetID().get<VT_I4>(), 3);
        // Choosing the entry has already sent notices, so the check below is on the difference.
        const std::size_t before = f.notices().size();
        // Set after the entry is chosen, just before the key, so the paste cases find "Kowal"
        // there.
        QGuiApplication::clipboard()->setText("Kowal");
        if (c.selected)
            f.edit->selectAll();
        else
            f.edit->end(false);
        QTest::keyClick(f.edit, c.key, c.modifier);
        EXPECT_EQ(f.edit->text().toStdString(), c.afterwards) << c.key;
        EXPECT_EQ(f.sub.IsIDNull(), c.dropped) << c.key;
        // A drop is announced exactly once, and a copy adds no notice.
        EXPECT_EQ(f.notices().size(), before + (c.dropped ? 1u : 0u)) << c.key;
    }
}

// A derived class that paints rows of narrow columns and follows the list's selection.
class ColumnsSense : public CVelSenseSub {
public:
    using CVelSenseSub::DrawLine;
    int GetColCount() const override { return columns; }
    // The same for every column, so cells begin at 0, 30 and 60; the last one is widened to the
    // edge whatever this says.
    int GetColWidth(int) const override { return 30; }
    void SelChanged() override { ++selectionMoves; }
    int columns = 2;
    int selectionMoves = 0;
};

TEST(SenseEdit, DerivedClassesSeeTheListsSelectionMove)
{
    SenseFixtureOf<ColumnsSense> f;
    QTest::keyClicks(f.edit, "ko");
    f.pause();
    ASSERT_TRUE(f.sub.IsDroppedWndVisible());
    QTest::keyClick(f.edit, Qt::Key_Down);
    // The count was 0 at the start, so opening the list was not reported as a move, and the one
    // Down was.
    EXPECT_EQ(f.sub.selectionMoves, 1);
}

// The row's parts go into cells of the given widths, the last to the right edge less a pixel; the
// rectangle then begins where the last cell ends.
TEST(SenseEdit, DrawLinePutsThePartsIntoTheirCells)
{
    struct Case {
        int columns;
        const char* text;
        // The ranges are half open: in a picture 120 wide the last cell ends at 119, one pixel
        // short of the edge.
        std::vector<std::pair<int, int>> inked; // from, to (exclusive) of the cells holding ink
        std::vector<std::pair<int, int>> blank;
    } cases[] = {
        {2, "WW\nWW", {{0, 30}, {30, 119}}, {}},
        {3, "WW\n\nWW", {{0, 30}, {60, 119}}, {{30, 60}}},
        {2, "WW", {{0, 30}}, {{30, 120}}}, // a missing part leaves its cell empty
    };
    for (const Case& c : cases) {
        // Never installed on an edit; drawing a line needs just the column count, the widths and a
        // painter.
        ColumnsSense sub;
        sub.columns = c.columns;
        QImage image(120, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QRect rect(0, 0, 120, 20);
        {
            // Lives in a block of its own so that painting has ended before the pixels are read.
            QPainter painter(&image);
            painter.setPen(Qt::black);
            sub.DrawLine(painter, c.text, rect);
        }
        // The rectangle is passed by reference and comes back changed, its left side moved from 0
        // to 119.
        EXPECT_EQ(rect.left(), 119) << c.text;
        // True at the first pixel darker than middle grey, so faint smoothing at the edges of
        // letters does not count as ink.
        const auto ink = [&](int from, int to) {
            for (int x = from; x < to; ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (qGray(image.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        for (const auto& [from, to] : c.inked)
            EXPECT_TRUE(ink(from, to)) << c.text << ' ' << from;
        for (const auto& [from, to] : c.blank)
            EXPECT_FALSE(ink(from, to)) << c.text << ' ' << from;
        EXPECT_FALSE(ink(0, 1)) << "a pixel inside the cell";
    }
}

TEST(SenseEdit, LosingTheFocusDropsAPendingSearch)
{
    SenseFixture f;
    QTest::keyClicks(f.edit, "ko");
    // Taken away before the pause has run out, so the search is still waiting and must be called
    // off.
    f.host.window.setFocus();
    EXPECT_FALSE(f.sub.IsTimer());
}

TEST(SenseEdit, LookupWindowFromThePoolWithTheTypedFilter)
{
    SenseFixture f;
    f.dictionary.lookupChoice = {7, "Nowak\r\nJan"};
    QTest::keyClicks(f.edit, "No");
    // With Shift the typed text goes along as the filter; F2 alone, below, passes null.
    QTest::keyClick(f.edit, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_FALSE(f.dictionary.lookupFilterNull);
    EXPECT_EQ(f.dictionary.lookupFilter, "No");
    EXPECT_EQ(f.edit->text().toStdString(), "Nowak Jan"); // the line break as a space
    EXPECT_EQ(f.sub.GetID().get<VT_I4>(), 7);
    // One notice and not two, because no entry was chosen before this one.
    EXPECT_EQ(f.notices().size(), 1u);

    f.host.log.clear();
    f.dictionary.lookupChoice = {3, "Nowak"};
    QTest::keyClick(f.edit, Qt::Key_F2); // the list button: no filter, the pooled object
    EXPECT_TRUE(f.dictionary.lookupFilterNull);
    // Two windows were shown with one object created, so the second came from the pool.
    EXPECT_EQ(f.dictionary.lookupsCreated, 1);
    EXPECT_EQ(f.notices().size(), 2u) << "dropped, then the new entry";

    f.host.log.clear();
    f.dictionary.lookupAnswer = S_FALSE; // cancelled
    // The answer S_FALSE leaves the entry chosen before, 3, and announces nothing.
    f.sub.ShowDictWnd();
    EXPECT_EQ(f.sub.GetID().get<VT_I4>(), 3);
    EXPECT_TRUE(f.notices().empty());
}

TEST(SenseEdit, NewEditAndShowThroughTheRecordObject)
{
    SenseFixture f;
    EXPECT_EQ(f.sub.EditDictItem(), S_FALSE) << "nothing chosen";
    f.dictionary.newEntry = {9, "Zieliński"};
    ASSERT_EQ(f.sub.AddDictItem(), S_OK);
    EXPECT_EQ(f.edit->text().toStdString(), "Zieliński");
    EXPECT_EQ(f.sub.GetID().get<VT_I4>(), 9);

    f.host.log.clear();
    // The entry has to be among the rows as well, so that editing by identifier 9 has a row to
    // work on.
    f.dictionary.rows.push_back({9, "Zieliński"});
    f.dictionary.renamedTo = "Zielińska";
    ASSERT_EQ(f.sub.EditDictItem(), S_OK);
    EXPECT_EQ(f.edit->text().toStdString(), "Zielińska");
    EXPECT_TRUE(f.notices().empty()) << "a rename keeps the identifier";

    f.dictionary.itemDialogAnswer = S_FALSE;
    EXPECT_EQ(f.sub.AddDictItem(), S_FALSE);
    // The cancelled dialog keeps the identifier from the earlier addition.
    EXPECT_EQ(f.sub.GetID().get<VT_I4>(), 9);
}

TEST(SenseEdit, FailuresShowAsTipsAtTheEdit)
{
    SenseFixture f;
    CVelSenseSub other;
    other.Init(f.factory.get(), CLSID_TestSense, 20, Variant());
    // No class is registered here under this identifier, so creating the lookup window or the
    // record object fails.
    const CLSID missing = qx::base::guid("{0BADC0DE-0000-4000-8000-000000000009}");
    other.Init(CLSID_TestItem, missing, Variant(), missing, Variant(), GUID_NULL, GUID_NULL);
    QWidget* edit = f.host.create("Edit", "", WS_BORDER, 1201, QRect(10, 50, 220, 24));
    ASSERT_TRUE(other.Install(edit));
    EXPECT_TRUE(FAILED(other.ShowDictWnd()));
    // Fatal if it fails, since the next lines read the first tip.
    ASSERT_EQ(f.factory->tips.size(), 1u);
    EXPECT_EQ(f.factory->tips[0].title, "Błąd");
    EXPECT_EQ(f.factory->tips[0].window, edit);
    EXPECT_TRUE(FAILED(other.AddDictItem()));
    EXPECT_EQ(f.factory->tips[1].title, "Quillon QX") << "adding is titled with the program's name";
    // This object is not the fixture's, so it is detached by hand while its edit still exists.
    other.UnInstall();
}

// In a dialog placed inside a view, Enter and the arrows are the field's own, before the view's
// accelerators; Esc still goes on to the window around it.
TEST(SenseEdit, KeepsEnterAndTheArrowsFromTheAcceleratorsAround)
{
    ViewWithDialog view;
    auto* edit = static_cast<QLineEdit*>(view.create("Edit", 1202));
    auto factory = qx::com::makeObject<TestHost>();
    const qx::com::ClassRegistration sense = qx::com::registerClass<TestSense>();
    const qx::com::ClassRegistration item = qx::com::registerClass<TestItem>();
    Dictionary& dictionary = Dictionary::current();
    // Reset by hand, as this test does without the fixture; the shared dictionary may still hold
    // another test's rows.
    dictionary = Dictionary{};
    dictionary.rows = {{1, "Kowalski"}, {2, "Kowalczyk"}, {3, "Nowak"}};
    CVelSenseSub sub;
    sub.Init(factory.get(), CLSID_TestSense, 20, Variant());
    sub.Init(CLSID_TestItem, GUID_NULL, Variant(), GUID_NULL, Variant(), GUID_NULL, GUID_NULL);
    ASSERT_TRUE(sub.Install(edit));
    // The test never sets the focus itself and cannot go on without it.
    ASSERT_EQ(QApplication::focusWidget(), edit);

    QTest::keyClicks(edit, "now");
    QTest::keyClick(edit, Qt::Key_Return);
    qx::ui::sendMessage(edit, WM_TIMER, SENSE_TIMER_ID);
    EXPECT_EQ(edit->text().toStdString(), "Nowak") << "Enter took the single hit";
    // The list is closed by now, and the arrow must still stay with the field.
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_TRUE(view.accelerated.empty());

    QTest::keyClick(edit, Qt::Key_Escape);
    // The whole record is compared, so Esc is the single key that got through; the letters, Enter
    // and Down left no trace.
    EXPECT_EQ(view.accelerated, std::vector<UINT>{103});
    sub.UnInstall();
}

} // namespace
