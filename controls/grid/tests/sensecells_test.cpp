// Type-ahead cells in an edit grid over a real table: the column's own values completed and stored
// (quotes and per cent signs taken literally), F2 throwing the typed text away, and a dictionary
// cell that is left only with a chosen entry, its list taking the arrows while it is shown.

#include "controls/cells/distinctsub.h"
#include "controls/cells/sensecells.h"
#include "controls/cells/sensesub.h"
#include "controls/cells/tests/dictionary.h"
#include "controls/grid/editcnt.h"
#include "controls/grid/tests/listhost.h"
#include "controls/testing/testhost.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/class_registry.h"
#include "platform/ui/message.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <functional>

namespace qx::controls {
namespace {

using namespace testing;

// The tests type into a real edit grid over the pm_Miejsce table and compare what the cell, the
// type-ahead object and the table hold afterwards. SetUp fills the table; a test then prepares its
// type-ahead object and passes open() a factory for the cell control. The factory travels through
// SenseCnt to SenseGrid, which registers the control under the given id and puts it on the
// columns. Keys go first to the grid and then to the cell's editor, and search timers are fired by
// hand so that no test waits for them.
enum PlaceColumn : std::int32_t { kPlaceId = 1, kPlaceName = 2 };

const CVelListInfo kPlaceList{
    0, 0, nullptr, 0, 1, 1, 1, 0, 1, 0, 1, 18, 18, 15, "Miejsca", kDefaultColor, kDefaultColor, nullptr, nullptr, 1, "", 0,
};

// The values are positional and must follow the field order of CVelColInfo. pm_Id is forced into
// the SQL but not visible, so pm_Nazwa is the one column shown: column 1 to the grid's own
// methods, column 0 to its Qt model.
const std::array<CVelColInfo, 2> kPlaceColumns{{
    {1, 0, 0, 0, 0, 0, vftText, "pm_Id", "Id", nullptr, nullptr, 0, nullptr, 40, nullptr, nullptr, 0, 0, 0, 0, vsfNone,
     0, nullptr, nullptr, nullptr, nullptr, kDefaultColor, kDefaultColor, kDefaultColor, kDefaultColor, kDefaultColor,
     kDefaultColor, 0, kPlaceId, 0},
    {0, 0, 1, 0, 0, 0, vftText, "pm_Nazwa", "Nazwa", nullptr, nullptr, 0, nullptr, 200, nullptr, nullptr, 0, 0, 0, 0,
     vsfNone, 1, nullptr, nullptr, nullptr, nullptr, kDefaultColor, kDefaultColor, kDefaultColor, kDefaultColor,
     kDefaultColor, kDefaultColor, 0, kPlaceName, 0},
}};

const std::array<CVelTableInfo, 1> kPlaceTables{{{0, 0, 0, "Miejsce", "pm_Miejsce", "pm_Id", nullptr, nullptr, 0, 0}}};

// A grid whose name column edits in the cell control a test registers.
class SenseGrid : public CEditGrid {
public:
    SenseGrid(QWidget* parent, std::function<std::unique_ptr<CGridCellControl>()> make, std::uint16_t id)
        : CEditGrid(parent), make_(std::move(make)), id_(id)
    {
    }
    // The base class registers its controls first, then the test's control is added under id_. The
    // factory makes a new control per call, since the grid takes ownership of it through a
    // unique_ptr.
    void RegisterUserControls() override
    {
        CEditGrid::RegisterUserControls();
        RegisterControl(id_, make_());
    }
    // The base class fills the style first and the control is set last, so the base cannot replace
    // it. The column is not checked: whichever column is passed gets the control, which suffices
    // while the name is the one shown.
    HRESULT CustomizeColumn(ROWCOL column, CellStyle& style, CellStyle& header, ado::Field* field) override
    {
        const HRESULT hr = CEditGrid::CustomizeColumn(column, style, header, field);
        style.control = id_;
        return hr;
    }

private:
    std::function<std::unique_ptr<CGridCellControl>()> make_;
    std::uint16_t id_;
};

class SenseCnt : public CEditCnt {
public:
    SenseCnt(QWidget* parent, std::function<std::unique_ptr<CGridCellControl>()> make, std::uint16_t id)
        : CEditCnt(parent), make_(std::move(make)), id_(id)
    {
    }
    // The factory is copied into the grid, not moved, so the container could build another grid
    // with the same control.
    CBaseGrid* CreateGridWnd() override
    {
        m_bOwnGrid = 1;
        return new SenseGrid(this, make_, id_);
    }

private:
    std::function<std::unique_ptr<CGridCellControl>()> make_;
    std::uint16_t id_;
};

class SenseCells : public ::testing::Test {
protected:
    // The names overlap on purpose of the searches: two begin with "Kra" and two with "50". A per
    // cent sign taken as a wildcard would let "50%" match "50 lat" too, and the quote in O'Brien
    // would end an SQL literal if it were not escaped.
    void SetUp() override
    {
        database_.exec(R"(
            CREATE TABLE pm_Miejsce (pm_Id integer PRIMARY KEY, pm_Nazwa citext NOT NULL);
            INSERT INTO pm_Miejsce VALUES (1, 'Kraśnik'), (2, 'Kraków'), (3, 'O''Brien'), (4, '50% taniej'),
                (5, '50 lat'))");
        connection_ = database_.connect();
        host_ = com::makeObject<ListHost>(connection_, std::set<long>{});
    }

    void open(std::function<std::unique_ptr<CGridCellControl>()> make, std::uint16_t id)
    {
        dialog_ = std::make_unique<QWidget>();
        dialog_->resize(400, 240);
        edit_ = new SenseCnt(dialog_.get(), std::move(make), id);
        edit_->SetConfig(&kPlaceList, kPlaceColumns.data(), static_cast<int>(kPlaceColumns.size()), kPlaceTables.data(),
                         static_cast<int>(kPlaceTables.size()), host_.get(), "Tarvik.Miejsca");
        edit_->SetAllowAdd(FALSE);
        auto rs = ado::Recordset::create();
        rs->setCursorLocation(ado::adUseClient);
        // The order by pm_Id puts id n in grid row n, which lets the tests pass a row number to
        // name() as the id.
        rs->open("SELECT pm_Id, pm_Nazwa FROM pm_Miejsce ORDER BY pm_Id", connection_, ado::adOpenKeyset,
                 ado::adLockOptimistic, ado::adCmdText);
        edit_->SetMainRecordset(rs);
        edit_->resize(400, 240);
        ASSERT_EQ(edit_->Init(), S_OK);
        dialog_->show();
        QCoreApplication::processEvents();
    }
    CEditGrid& grid() { return *static_cast<CEditGrid*>(edit_->Grid()); }
    // Holds the editor of the shown column's control; the cast gives null if that control's window
    // is not a QLineEdit.
    QLineEdit* editor() { return qobject_cast<QLineEdit*>(grid().ControlOf(1)->Window()); }
    // The first key opens the cell, the rest go to its editor.
    void startTyping(ROWCOL row, const QString& text)
    {
        grid().SetCurrentCell(row, 1);
        grid().setFocus();
        // The text must have at least one character. Keys are sent as Key_unknown with their text,
        // so quotes, per cent signs and spaces need no key codes of their own.
        QTest::sendKeyEvent(QTest::Click, &grid(), Qt::Key_unknown, QString(text.at(0)), Qt::NoModifier);
        for (const QChar character : text.mid(1))
            QTest::sendKeyEvent(QTest::Click, editor(), Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
    // Reads the table through database_.connect() and not through the grid's recordset, so an edit
    // still pending in the grid does not pass for a stored one.
    std::string name(int id)
    {
        const auto rs = database_.connect()->execute("SELECT pm_Nazwa FROM pm_Miejsce WHERE pm_Id = " + std::to_string(id));
        return rs->fields()[0].value().toText();
    }
    // Gives 0 when there is no current cell; data rows count from 1, so the two cannot be
    // confused.
    ROWCOL currentRow()
    {
        ROWCOL row = 0;
        ROWCOL column = 0;
        return grid().GetCurrentCell(row, column) ? row : 0;
    }
    bool editing() { return editor()->isVisible(); }

    ado::testing::TestDatabase database_;
    std::shared_ptr<ado::Connection> connection_;
    com::ComPtr<com::ComObject<ListHost>> host_;
    // Owns edit_ as its Qt parent. Members are destroyed in reverse order, so the dialog and its
    // grid go before the host, the connection and the database declared above.
    std::unique_ptr<QWidget> dialog_;
    SenseCnt* edit_ = nullptr;
};

TEST_F(SenseCells, TheDistinctCellStoresTheCompletedValueAndF2ThrowsTheTypingAway)
{
    CVelDistStringSub sub;
    sub.Init(ado::wrapConnection(connection_).get(), "pm_Id", "pm_Nazwa", "pm_Miejsce", "");
    open([&] { return std::make_unique<CVelDistSense>(sub); }, CVelDistSense::id);

    struct Case {
        ROWCOL row;
        QString typed;
        std::string stored;
    };
    // Each completion overwrites its row; every later one completes from the values still there.
    const std::vector<Case> cases{
        {1, "O'", "O'Brien"},
        {2, "50%", "50% taniej"},
        {3, "50 ", "50 lat"},
        {5, "o", "O'Brien"},
        {1, "kra", "kra"}, // both Kra… names are overwritten by now: the typed text stands
    };
    // After three cases the rows read O'Brien, 50% taniej, 50 lat, 50% taniej, 50 lat. The "o"
    // typed in row 5 therefore finds the copy that the first case put in row 1, as the original in
    // row 3 is gone.
    for (const Case& c : cases) {
        startTyping(c.row, c.typed);
        ASSERT_TRUE(editing()) << c.typed.toStdString();
        EXPECT_EQ(sub.GetHwnd(), editor()) << "the type-ahead edit works in the cell's editor";
        EXPECT_EQ(editor()->geometry(), grid().visualRect(grid().currentIndex()).adjusted(1, 1, -1, -1))
            << "one pixel inside the cell";
        QTest::keyClick(editor(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_FALSE(editing());
        grid().WriteRecord(); // as leaving the row does
        EXPECT_EQ(name(static_cast<int>(c.row)), c.stored) << "typed " << c.typed.toStdString();
    }

    // No case above writes row 4, so it still has its first value to come back to.
    startTyping(4, "xyz");
    QTest::keyClick(editor(), Qt::Key_F2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(editing());
    EXPECT_EQ(name(4), "50% taniej");
    EXPECT_EQ(grid().model()->index(3, 0).data().toString(), "50% taniej") << "the stored value shows again";
}

TEST_F(SenseCells, OnlyTypingInTheDistinctCellStartsANewSearch)
{
    CVelDistStringSub sub;
    sub.Init(ado::wrapConnection(connection_).get(), "pm_Id", "pm_Nazwa", "pm_Miejsce", "");
    open([&] { return std::make_unique<CVelDistSense>(sub); }, CVelDistSense::id);
    // Gives the type-ahead a taken value before any cell opens, so the test can tell whether
    // opening keeps it or clears it.
    sub.SetId(com::Variant(2));

    grid().SetCurrentCell(2, 1);
    grid().edit(grid().currentIndex());
    ASSERT_TRUE(editing());
    EXPECT_EQ(sub.GetId().toText(), "2") << "opening the cell without typing keeps the value taken";
    QTest::keyClick(editor(), Qt::Key_Escape);
    QCoreApplication::processEvents();

    startTyping(1, "o");
    ASSERT_TRUE(editing());
    EXPECT_TRUE(sub.GetId().isNull()) << "the first letter typed starts a search of its own";
    // Delivers the timer message directly, so the search runs now. The "o" matches O'Brien, id 3,
    // without regard to case.
    ui::sendMessage(editor(), WM_TIMER, DISTINCT_TIMER_ID);
    EXPECT_EQ(sub.FoundId().toText(), "3") << "the search includes the letter that opened the cell";
    QTest::keyClick(editor(), Qt::Key_Escape);
}

TEST_F(SenseCells, TheDictionaryCellIsLeftOnlyWithAChosenEntry)
{
    const auto factory = com::makeObject<TestHost>();
    // The registrations are named so that they live until the test ends; an unnamed temporary
    // would be destroyed at the end of its own statement.
    const com::ClassRegistration sense = com::registerClass<TestSense>();
    const com::ClassRegistration lookup = com::registerClass<TestLookup>();
    const com::ClassRegistration item = com::registerClass<TestItem>();
    Dictionary& dictionary = Dictionary::current();
    // current() returns a reference to a shared dictionary, so it is emptied before this test's
    // rows go in.
    dictionary = Dictionary{};
    dictionary.rows = {{1, "Kowalski"}, {2, "Kowalczyk"}, {3, "Nowak"}, {4, "Kowalska"}};
    CVelSenseSub sub;
    sub.Init(factory.get(), CLSID_TestSense, 20, com::Variant());
    sub.Init(CLSID_TestItem, CLSID_TestItem, com::Variant(), CLSID_TestLookup, com::Variant(), CLSID_TestItem,
             CLSID_TestItem);
    open([&] { return std::make_unique<CVelInteliSense>(sub); }, CVelInteliSense::id);

    startTyping(1, "ko");
    ASSERT_TRUE(editing());
    // QRect::right() is the last pixel inside, hence the + 1. Measuring from the left of the
    // contents takes in the row headings: a viewport at x 20, 300 wide, with contents from 1,
    // gives 319 + 1 - 1 = 319.
    const int clientWidth = grid().viewport()->geometry().right() + 1 - grid().contentsRect().left();
    EXPECT_GE(sub.DropWnd().GetWidth(), clientWidth) << "the list is as wide as the grid's client area, headings too";
    // The search timer has not been fired yet, so "ko" has no chosen entry behind it when Return
    // arrives.
    QTest::keyClick(editor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(editing()) << "typed text that is no entry keeps the cell open";
    EXPECT_EQ(editor()->text(), "ko");
    EXPECT_EQ(grid().LastStoreError(), "") << "the cell refuses without a message of its own";
    EXPECT_EQ(name(1), "Kraśnik");

    // Firing the search timer brings up the list for "ko", which the following Down and Return
    // need in order to choose an entry.
    ui::sendMessage(editor(), WM_TIMER, SENSE_TIMER_ID);
    ASSERT_TRUE(sub.IsDroppedWndVisible());
    QTest::keyClick(editor(), Qt::Key_Down);
    EXPECT_EQ(currentRow(), 1u) << "the list takes Down while it is shown";
    QTest::keyClick(editor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor()->text(), "Kowalska");
    EXPECT_FALSE(sub.IsIDNull());
    // The Return that picks an entry from the list may leave the cell open; a second one is sent
    // just in that case, so it does not reach a closed editor.
    if (editing())
        QTest::keyClick(editor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(editing());
    grid().WriteRecord();
    EXPECT_EQ(name(1), "Kowalska");

    grid().SetCurrentCell(2, 1);
    // Opens the cell without typing, so no search list is up to take the arrow key.
    grid().edit(grid().currentIndex());
    ASSERT_TRUE(editing());
    QTest::keyClick(editor(), Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(currentRow(), 3u) << "without a list Down moves to the next row";

    // No dictionary entry begins with "zz", so Return is refused and the cell stays open for Esc
    // to close.
    startTyping(3, "zz");
    QTest::keyClick(editor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_TRUE(editing());
    QTest::keyClick(editor(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(editing()) << "Esc gives the typing up";
    EXPECT_EQ(name(3), "O'Brien");
    sub.UnInstall();
}

} // namespace
} // namespace qx::controls
