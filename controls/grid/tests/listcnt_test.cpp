// The read-only list on the Polish task list in a real database: the refresh line on a clock the
// test turns, the keys that become the view's commands, sorting by reading the list again, the sum
// row from the sums query, the colours of selected rows and the walk over selected rows.

#include "controls/grid/listcnt.h"
#include "controls/grid/searchedit.h"
#include "controls/grid/tests/doubleclick.h"
#include "controls/grid/tests/listhost.h"
#include "controls/grid/tests/tasklist.h"
#include "controls/testing/loggedwarnings.h"
#include "controls/views/hyperlink.h"
#include "controls/views/subclassfind.h"
#include "controls/views/sysinfo.h"
#include "platform/ado/recordset.h"
#include "platform/base/files.h"
#include "platform/base/tempfile.h"
#include "platform/ui/window.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextDocumentFragment>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <functional>

namespace qx::controls {
namespace {

using namespace testing;

// Exercises the list container, its grid, the sum row and the search edit together on a small task
// table. ListContainer prepares the database; open() then puts the list into a CommandView that
// records the commands reaching it, so a test can choose another list class through makeList_
// beforehand. Time is the shared now_: tests advance it and call OnTimer themselves, and
// ListSearch gives the search edit the same clock. Keys and clicks go to the widgets, waiting
// events are processed where needed, and results are read back from the grid.
TEST(RefreshWatchText, SaysHowLongAgoInItsOwnForms)
{
    struct TextCase {
        std::uint32_t ageMs;
        const char* text;
    };
    // The rows stand at the changes of form. Part seconds are dropped, so 59,999 ms is 59 s; from
    // 60,000 ms on the age is minutes and seconds. From an hour on it has three parts: 65 * 60 + 3
    // seconds is 01:05:03. Hours are not cut to two digits, as 100:00:59 shows.
    const std::vector<TextCase> cases{
        {59'999, "Odśwież listę [F5] (ostatnie odświeżenie 59 s)"},
        {60'000, "Odśwież listę [F5] (ostatnie odświeżenie 01:00)"},
        {(65 * 60 + 3) * 1000, "Odśwież listę [F5] (ostatnie odświeżenie 01:05:03)"},
        {(100 * 3600 + 59) * 1000, "Odśwież listę [F5] (ostatnie odświeżenie 100:00:59)"},
    };
    for (const TextCase& test : cases)
        EXPECT_EQ(RefreshWatchText(test.ageMs), test.text) << test.ageMs;
}

TEST(ListSelectionColours, FollowTheFocus)
{
    // The list's own colours are set to values unlike the system's, so the result shows which
    // source was used: own colours count only with the focus.
    ListColours own = DefaultListColours();
    own[lcSelectionBack] = RGB(10, 20, 30);
    own[lcSelectionText] = RGB(200, 0, 0);
    const COLORREF window = ToColorRef(GetSysColor(COLOR_WINDOW));
    const COLORREF text = ToColorRef(GetSysColor(COLOR_WINDOWTEXT));
    const CellColours unfocused{BlendColor(ToColorRef(GetSysColor(COLOR_BTNFACE)), window, 35), text};

    EXPECT_EQ(ListSelectionColours(own, true), (CellColours{RGB(10, 20, 30), RGB(200, 0, 0)}));
    EXPECT_EQ(ListSelectionColours(own, false), unfocused) << "an unfocused list greys even its own colours";
    EXPECT_EQ(ListSelectionColours(DefaultListColours(), true),
              (CellColours{BlendColor(window, ToColorRef(GetSysColor(COLOR_HIGHLIGHT)), 25), text}));
}

TEST(ListEnum, WalksTheRangesInOrder)
{
    CListEnum rows;
    // Starts at -1 so that the count is seen to be written, above all where the result is 0.
    long count = -1;
    // The first list holds the starts of the ranges and the second their ends, both included: 2 to
    // 4 and 7 to 7, which makes 3 + 1 = 4 rows.
    ASSERT_TRUE(rows.Reset({2, 7}, {4, 7}, &count));
    EXPECT_EQ(count, 4);
    std::vector<DWORD> walked;
    DWORD row = 0;
    while (rows.Next(row))
        walked.push_back(row);
    EXPECT_EQ(walked, (std::vector<DWORD>{2, 3, 4, 7}));
    EXPECT_FALSE(rows.Next(row)) << "stays over until the next reset";
    EXPECT_FALSE(rows.Skip(1));

    // No ranges is a valid selection: Reset succeeds with a count of 0, and the first Next is
    // already over.
    ASSERT_TRUE(rows.Reset({}, {}, &count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(rows.Next(row));
}

// The view the list sits in: it records the commands that reach it.
class CommandView : public ui::WindowT<QWidget> {
public:
    CommandView()
    {
        // The command's id is in the low word. A nonzero high word is recorded in its place, so a
        // command that arrives with a notification code does not pass for a plain one in the
        // comparisons.
        onMessage(WM_COMMAND, [this](WPARAM w, LPARAM) {
            commands.push_back(HIWORD(w) ? HIWORD(w) : LOWORD(w));
            return LRESULT{0};
        });
    }
    std::vector<UINT> commands;
};

// SetUp prepares only the data and leaves the list to open(), because some tests set makeList_
// first and others configure a list of their own.
class ListContainer : public ::testing::Test {
protected:
    void SetUp() override
    {
        createTaskTables(database_);
        connection_ = database_.connect();
        host_ = com::makeObject<ListHost>(connection_, std::set<long>{});
    }

    // Builds a new view with a list and returns the list after its first reading. A second call
    // replaces view_ and so deletes the earlier list with its grid, and references to them must
    // not be used after that.
    CListCnt& open(bool summary = false)
    {
        view_ = std::make_unique<CommandView>();
        view_->resize(600, 300);
        list_ = makeList_ ? makeList_(view_.get()) : new CListCnt(view_.get());
        // The clock is set before Init, so that the age of the first reading already counts from
        // now_.
        list_->SetTickSource([this] { return now_; });
        // The command that Enter sends; the key tests expect this same value.
        list_->SetIDDefaultAction(0x7777);
        list_->SetConfig(&kTaskList, kTaskColumns.data(), static_cast<int>(kTaskColumns.size()), kTaskTables.data(),
                         static_cast<int>(kTaskTables.size()), host_.get(), "Tarvik.Zadania");
        list_->SetSummaryGrid(summary ? 1 : 0);
        list_->resize(600, 300);
        EXPECT_EQ(list_->Init(), S_OK);
        view_->show();
        // Showing the view queues events; they are delivered here so that tests find the widgets
        // laid out.
        QCoreApplication::processEvents();
        return *list_;
    }
    CBaseGrid& grid() { return *list_->Grid(); }
    // Asks the line for its text by message, as it would be asked of a window; empty when there is
    // no line. The buffer starts as zeros, so the text is terminated even if nothing is written.
    std::string watchText()
    {
        QWidget* watch = list_->RefreshWatch();
        if (!watch)
            return {};
        char text[256] = {};
        ui::sendMessage(watch, WM_GETTEXT, sizeof text, ui::toLParam(text));
        return text;
    }
    bool watchShown() { return list_->RefreshWatch() && list_->RefreshWatch()->isVisible(); }
    // Reads the model's first column from top to bottom, so the titles come in the order shown.
    std::vector<QString> titles()
    {
        std::vector<QString> shown;
        for (int r = 0; r < static_cast<int>(grid().OnGetRecordCount()); ++r)
            shown.push_back(grid().Model().index(r, 0).data().toString());
        return shown;
    }
    // Gives -1 when the grid names no current record.
    long currentId()
    {
        com::Variant id;
        return grid().GetID(id) ? id.get<VT_I4>() : -1;
    }

    // Members are destroyed in reverse order: the view and its list go before the host, the
    // connection and the database they use.
    ado::testing::TestDatabase database_;
    std::shared_ptr<ado::Connection> connection_;
    com::ComPtr<com::ComObject<ListHost>> host_;
    std::unique_ptr<CommandView> view_;
    CListCnt* list_ = nullptr;
    // Makes the container in place of a plain list; none: a plain list.
    std::function<CListCnt*(QWidget*)> makeList_;
    // This start is 65,536 ms before the wrap. A wait of 61,000 ms stays below it and a further
    // 60,000 ms passes it, so ages come out right only as unsigned differences.
    std::uint32_t now_ = 0xFFFF0000u; // the tick count wraps during the tests
};

// A module's own list grid: what the list had when its own settings came, and how often.
class SettlingGrid : public CListGrid {
public:
    using CListGrid::CListGrid;
    // The base class runs first; what is noted afterwards is the state a module finds when it
    // applies settings of its own.
    void OnGridInitialUpdate() override
    {
        CListGrid::OnGridInitialUpdate();
        ++updates;
        columns = GetColCount();
        ROWCOL column = 0;
        // Without a current cell the row is noted as 0, which no real row has, since rows count
        // from 1.
        if (!GetCurrentCell(row, column))
            row = 0;
        selected = GetSelectedRowCount();
    }
    int updates = 0;
    ROWCOL columns = 0;
    ROWCOL row = 0;
    int selected = 0;
};

class SettlingList : public CListCnt {
public:
    using CListCnt::CListCnt;
    // The grid is created with the list as its parent, so Qt deletes it along with the list.
    CBaseGrid* CreateGridWnd() override
    {
        m_bOwnGrid = 1;
        return new SettlingGrid(this);
    }
};

TEST_F(ListContainer, AModulesGridSettlesItselfOnceAfterTheListHasOpened)
{
    // Must be set before open(), which creates the list through it.
    makeList_ = [](QWidget* parent) { return new SettlingList(parent); };
    open();
    // The cast holds because SettlingList creates no other kind of grid.
    auto& settled = static_cast<SettlingGrid&>(grid());
    EXPECT_EQ(settled.updates, 1);
    EXPECT_GT(settled.columns, 0u);
    EXPECT_EQ(settled.columns, grid().GetColCount()) << "the columns were built before";
    EXPECT_EQ(settled.row, 1u);
    EXPECT_EQ(settled.selected, 1) << "the first row current and selected";
    // Builds the columns again on a list already open; the count staying at 1 shows that the
    // initial update belongs to the opening alone.
    grid().UpdateWindowCfg();
    EXPECT_EQ(settled.updates, 1) << "columns built again are no new opening";
}

TEST_F(ListContainer, TheRefreshLineShowsOnceTheListIsOld)
{
    open();
    ASSERT_NE(dynamic_cast<CListGrid*>(&grid()), nullptr);
    // The clock stands still during open(), so the list's age is now exactly 60,000 ms.
    now_ += 60'000;
    list_->OnTimer();
    EXPECT_FALSE(watchShown()) << "an age equal to the timeout shows nothing";

    // One more millisecond exceeds the timeout. The text still says 01:00, because 60,001 ms is
    // cut to whole seconds.
    now_ += 1;
    list_->OnTimer();
    ASSERT_TRUE(watchShown());
    EXPECT_EQ(watchText(), "Odśwież listę [F5] (ostatnie odświeżenie 01:00)");
    EXPECT_LE(list_->RefreshWatch()->geometry().bottom(), list_->height());
    EXPECT_LE(grid().geometry().bottom(), list_->RefreshWatch()->geometry().top()) << "the grid makes room for it";
    const QRect band = list_->RefreshWatch()->geometry();
    EXPECT_EQ(band.width(), list_->width()) << "the line spans the list";
    // The line's height follows the message box font: the height of its text and 4 more.
    EXPECT_EQ(band.height(), QFontMetrics(QApplication::font("QMessageBox")).boundingRect(QStringLiteral("Odśwież")).height() + 4);
    EXPECT_EQ(ui::windowClass(list_->RefreshWatch()), "vel_hyperlink");
    EXPECT_EQ(ui::controlId(list_->RefreshWatch()), kRefreshWatchId);

    // 64 minutes and 3 seconds on top of the 60,001 ms make 3,903 whole seconds, shown as
    // 01:05:03. The tick count has wrapped by now.
    now_ += (64 * 60 + 3) * 1000;
    list_->OnTimer();
    EXPECT_EQ(watchText(), "Odśwież listę [F5] (ostatnie odświeżenie 01:05:03)");

    // Switching the timeout off stops the updates but does not take away a line already shown: it
    // keeps its last text until the list is read again.
    list_->SetRefreshTimeout(kRefreshWatchOff);
    now_ += 5000;
    list_->OnTimer();
    EXPECT_EQ(watchText(), "Odśwież listę [F5] (ostatnie odświeżenie 01:05:03)") << "no age exceeds the switched-off timeout";

    list_->RefreshGrid();
    EXPECT_EQ(list_->RefreshWatch(), nullptr) << "reading the list again removes the line";
}

TEST_F(ListContainer, ClickingTheLineReadsTheListAgain)
{
    open();
    now_ += 61'000;
    list_->OnTimer();
    ASSERT_TRUE(watchShown());
    // Added behind the list's back, so the count can grow from 6 to 7 only if the click reads the
    // database again.
    database_.exec("INSERT INTO qzd__Zadanie VALUES (8, 'Bilans', NULL, NULL, 1)");
    const CVelHyperlink* link = FindSubclass<CVelHyperlink>(list_->RefreshWatch());
    ASSERT_NE(link, nullptr);
    // The line spans the whole list, but the link is only part of it, so the click is aimed at the
    // middle of the link's own rectangle.
    QTest::mouseClick(list_->RefreshWatch(), Qt::LeftButton, {}, link->LinkRect().center());
    EXPECT_EQ(list_->RefreshWatch(), nullptr);
    EXPECT_EQ(grid().OnGetRecordCount(), 7) << "the new task is read";

    // Measured from the click the age is 60,000 ms, equal to the timeout. Had it counted on from
    // the opening, it would be 121,000 ms and the line would show.
    now_ += 60'000;
    list_->OnTimer();
    EXPECT_FALSE(watchShown()) << "the count starts again at the click";
    now_ += 1'000;
    list_->OnTimer();
    EXPECT_TRUE(watchShown());
}

TEST_F(ListContainer, KeysBecomeTheViewsCommands)
{
    struct KeyCase {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<UINT> commands;
    };
    // The upper rows are the keys that become commands. The lower ones are the same keys with
    // another modifier, or D without Ctrl, and must send nothing.
    const std::vector<KeyCase> cases{
        {Qt::Key_Insert, Qt::NoModifier, {ID_LIST_ADD}},
        {Qt::Key_Delete, Qt::NoModifier, {ID_LIST_DELETE}},
        {Qt::Key_F3, Qt::NoModifier, {ID_LIST_SHOW}},
        {Qt::Key_F4, Qt::NoModifier, {ID_LIST_EDIT}},
        {Qt::Key_D, Qt::ControlModifier, {ID_LIST_CTRL_D}},
        {Qt::Key_Return, Qt::NoModifier, {0x7777}},
        {Qt::Key_Insert, Qt::ShiftModifier, {}},
        {Qt::Key_Delete, Qt::AltModifier, {}},
        {Qt::Key_Return, Qt::ControlModifier, {}},
        {Qt::Key_D, Qt::NoModifier, {}},
    };
    open();
    // The second round switches the special keys off: then nothing may reach the view, Enter's
    // default action included.
    for (const bool special : {true, false}) {
        list_->UstawObslugeKlawiszySpecjalnych(special);
        for (const KeyCase& test : cases) {
            // Each case starts from an empty record, and the events are processed before the
            // comparison because a command may still wait in the queue.
            view_->commands.clear();
            QTest::keyClick(&grid(), test.key, test.modifiers);
            QCoreApplication::processEvents();
            EXPECT_EQ(view_->commands, special ? test.commands : std::vector<UINT>{})
                << test.key << " " << test.modifiers << (special ? "" : " with the keys off");
        }
    }
}

TEST_F(ListContainer, SortingReadsTheListAgainAndKeepsTheRecord)
{
    open();
    EXPECT_EQ(titles().front(), "cele");
    // Id 5, Łąka, is made current so that the test can follow it through two sorts.
    ASSERT_TRUE(grid().MoveToID(com::Variant(std::int32_t{5}), 1, 1));
    const auto readsBefore = list_->GetRS();
    // The title of id 4 changes from cele to ćma in the database alone. Sorting the rows already
    // held would still show cele; reading again shows ćma.
    database_.exec("UPDATE qzd__Zadanie SET qzd_Tytul = 'ćma' WHERE qzd_Id = 4");

    // The list is already sorted by column 1, so the same column turns to descending. In Polish
    // order ć follows c, and ćma comes before Ćwiczenia, which puts ćma last here.
    grid().DoSortVel(1);
    EXPECT_EQ(titles(), (std::vector<QString>{"żółta kartka", "Zeznanie roczne", "Łąka", "lista płac", "Ćwiczenia",
                                              "ćma"}))
        << "the database's Polish order, reversed, read anew";
    EXPECT_EQ(currentId(), 5);
    EXPECT_NE(list_->GetRS(), readsBefore);

    grid().DoSortVel(2);
    EXPECT_EQ(titles().front(), "lista płac") << "another column sorts ascending: cebula Ola first";
    EXPECT_EQ(currentId(), 5);
}

// A list that can no longer be read gives no recordset: not the one of its last reading.
TEST_F(ListContainer, AListThatCannotBeReadAgainGivesNoRecordset)
{
    open();
    ASSERT_NE(list_->GetRS(), nullptr);
    // With the table renamed the list's query must fail. GetRS has to answer with null and not
    // hand out the rows read earlier.
    database_.exec("ALTER TABLE qzd__Zadanie RENAME TO qzd__Stare");
    EXPECT_EQ(list_->GetRS(), nullptr);
    EXPECT_FALSE(grid().ErrorText().empty()) << "the grid says why";
}

// A caller's recordset without the list's sort column keeps its own order, and nothing is said of
// it: neither to the user nor in the log.
TEST_F(ListContainer, ACallersRecordsetTheListCannotSortKeepsItsOrderWithoutAWord)
{
    open();
    auto rs = ado::Recordset::create();
    rs->setCursorLocation(ado::adUseClient);
    // The query leaves out the title, the column the list sorts by, and brings an order of its
    // own.
    rs->open("SELECT qzd_Id, qzd_Status FROM qzd__Zadanie ORDER BY qzd_Id", connection_, ado::adOpenStatic,
             ado::adLockReadOnly);
    // Starts collecting before the recordset is handed over, since that is when a failed sort
    // could be logged.
    const controls::testing::LoggedWarnings logged;
    list_->ReplaceMainRecordset(rs, TRUE);
    EXPECT_EQ(controls::testing::LoggedWarnings::own(), std::vector<std::string>{});
    EXPECT_EQ(grid().Model().records(), 6);
    // In the list's title order the first record would be cele, id 4; id 1 shows that the order of
    // the query was kept.
    EXPECT_EQ(currentId(), 1) << "the recordset's own order";
}

// A list sorts by the heading the user double-clicks, once for the double click; a single click
// on a heading leaves the order as it is.
TEST_F(ListContainer, ADoubleClickOnAHeadingSortsOnceAndASingleClickNot)
{
    open();
    QHeaderView& header = *grid().horizontalHeader();
    // Gives the middle of a heading in the header's own coordinates. Sections count from 0 while
    // HeaderSortState counts columns from 1, so at(1) is column 2.
    const auto at = [&](int section) {
        return QPoint(header.sectionViewportPosition(section) + header.sectionSize(section) / 2, header.height() / 2);
    };
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, at(1));
    EXPECT_EQ(grid().HeaderSortState(2), kSortNone) << "a click on another heading does not sort";
    EXPECT_EQ(grid().HeaderSortState(1), kSortAscending);
    // If both presses of the double click sorted, the order would turn twice: column 2 would end
    // descending here and ascending after the next one.
    doubleClick(header.viewport(), at(1));
    EXPECT_EQ(grid().HeaderSortState(2), kSortAscending) << "a double click on another heading sorts by it";
    EXPECT_EQ(titles().front(), "lista płac");
    doubleClick(header.viewport(), at(1));
    EXPECT_EQ(grid().HeaderSortState(2), kSortDescending) << "a double click turns the order once";
    // The headings are clicked in turn and not one of them twice, so the two clicks cannot pass
    // for a double click.
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, at(0));
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, at(1));
    EXPECT_EQ(grid().HeaderSortState(1), kSortNone);
    EXPECT_EQ(grid().HeaderSortState(2), kSortDescending) << "clicks leave the order";
}

TEST_F(ListContainer, TheSumRowReadsTheSumsQuery)
{
    open(true);
    // The amount column is shown first, so that it has a grid column for the sum to stand under.
    list_->ShowColumn(kAmount, 1);
    const ROWCOL amount = grid().GetColumnFromColumnId(kAmount);
    ASSERT_NE(list_->Sum(), nullptr);
    std::string text;
    CellStyle style;
    ASSERT_TRUE(list_->Sum()->CellAt(amount, text, style));
    // Of this sum, Łąka brings 300 and Zeznanie roczne 100,5; the remaining 37,75 comes from the
    // amounts below 50.
    EXPECT_EQ(text, "438,25");

    // From here on the sum comes from the grid's rows. The filter keeps amounts below 50, so the
    // two large ones drop out and 37,75 is left; the sums query would still give 438,25.
    list_->UstatawWmuszonoLiczenieSumyZGrida(TRUE);
    grid().GetRecordset()->setFilter(com::Variant("qzd_Kwota < 50"));
    // Earlier sums are dropped, so that the next CellAt works the sum out from the filtered rows.
    list_->ClearSumCacheMap();
    ASSERT_TRUE(list_->Sum()->CellAt(amount, text, style));
    EXPECT_EQ(text, "37,75") << "the grid's own rows, as a plain number the amount cell reads";
}

// A module's list that words one sum itself: its text comes first; the other sums come from the sums
// query; a list that sums from its grid asks the module nothing.
class WordingList : public CListCnt {
public:
    using CListCnt::CListCnt;
    // FALSE means that the module has no text for this column, and the sum then comes from the
    // usual source; TRUE makes the text given here the final one.
    int GetCalcString(ROWCOL, ROWCOL column, std::string& text, CellStyle&) override
    {
        if (column != wordedColumn)
            return FALSE;
        text = "ręcznie";
        return TRUE;
    }
    // Columns count from 1, so 0 matches none; the test sets it after opening, when the column's
    // number is known.
    ROWCOL wordedColumn = 0;
};

TEST_F(ListContainer, TheModulesOwnSumTextComesFirstUnlessTheGridSums)
{
    makeList_ = [](QWidget* parent) { return new WordingList(parent); };
    open(true);
    list_->ShowColumn(kAmount, 1);
    // The cast holds because makeList_ created this very class.
    auto& worded = static_cast<WordingList&>(*list_);
    worded.wordedColumn = grid().GetColumnFromColumnId(kTitle);
    const ROWCOL amount = grid().GetColumnFromColumnId(kAmount);
    std::string text;
    CellStyle style;
    ASSERT_TRUE(list_->Sum()->CellAt(worded.wordedColumn, text, style));
    EXPECT_EQ(text, "ręcznie");
    ASSERT_TRUE(list_->Sum()->CellAt(amount, text, style));
    EXPECT_EQ(text, "438,25") << "the module words none: the sums query's";

    // With sums taken from the grid the module's text no longer appears, and a title column has no
    // sum to offer, so CellAt answers false.
    list_->UstatawWmuszonoLiczenieSumyZGrida(TRUE);
    EXPECT_FALSE(list_->Sum()->CellAt(worded.wordedColumn, text, style)) << "a title sums to nothing";
}

TEST_F(ListContainer, AClickInAnEmptyListSelectsNothing)
{
    open();
    // No id is below 0, so the condition empties the list; the refresh is needed for it to take
    // effect.
    list_->SetUserWhere("Zadanie.qzd_Id < 0");
    list_->RefreshGrid();
    ASSERT_EQ(grid().OnGetRecordCount(), 0);
    // The point lies where the first row would be if there were one.
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_FALSE(grid().selectionModel()->hasSelection());
}

// A text column shows its value as it stands, even when its record names a value list.
TEST_F(ListContainer, ATextColumnShowsItsValueWhateverFormatItNames)
{
    // A copy, so that the changes do not reach the columns shared with the other tests.
    std::vector<CVelColInfo> columns(kTaskColumns.begin(), kTaskColumns.end());
    columns[4].szValueText = "E1\tNowe\n2\tW toku\n3\tGotowe\n";
    columns[4].bVisible = 1;
    view_ = std::make_unique<CommandView>();
    list_ = new CListCnt(view_.get());
    list_->SetConfig(&kTaskList, columns.data(), static_cast<int>(columns.size()), kTaskTables.data(),
                     static_cast<int>(kTaskTables.size()), host_.get(), "Tarvik.ZadaniaStatusy");
    list_->resize(600, 300);
    ASSERT_EQ(list_->Init(), S_OK);
    const ROWCOL status = grid().GetColumnFromColumnId(kStatus);
    ASSERT_GT(status, 0u);
    // The grid's column numbers start at 1 and the model's at 0, hence the subtraction here.
    EXPECT_EQ(grid().Model().index(0, static_cast<int>(status) - 1).data().toString(), "1") << "cele, status 1";
    // SetConfig was given a pointer into the local columns, so the view and its list are destroyed
    // before those go out of scope.
    view_.reset();
}

// An image column of a list is an image cell whether or not its pictures came: with them or without
// them, a copy gives each code's description in the order of the column's codes, for a number and
// for a truth value alike.
TEST_F(ListContainer, AnImageColumnCopiesTheDescriptionsOfItsCodesWithOrWithoutPictures)
{
    // The same columns are tried twice, first with an image list that exists and then with one
    // that does not; the cells and copies must come out the same.
    for (const std::int32_t imageList : {4242, 4243}) { // a bitmap of the tests' resources; none
        std::vector<CVelColInfo> columns(kTaskColumns.begin(), kTaskColumns.end());
        columns[0].bAllowShow = 0;
        columns[2].bVisible = columns[3].bVisible = 0;
        CVelColInfo& status = columns[4];
        status.nCellType = vftImage;
        // Descriptions pair with the codes by position: the codes below are 3, 1, 2, so 3 is
        // Gotowe, 1 is Nowe and 2 is W toku. Pairing them by the size of the code would give 1 the
        // text Gotowe.
        status.szValueText = "Gotowe\nNowe\nW toku";
        status.szCellParams = "cx=3\ncy=2\nval=3\n1\n2";
        status.nImageListIndex = imageList;
        status.bVisible = 1;
        CVelColInfo fresh = columns[2];
        // A computed truth value, here in a column of type image: false is code 0, rozpoczęte, and
        // true is code 1, nowe.
        fresh.szField = "Zadanie.qzd_Status = 1 AS qzd_Nowe";
        fresh.szOrderByAsc = "qzd_Nowe";
        fresh.szAlias = "qzd_Nowe";
        fresh.szCaption = "Nowe";
        fresh.nTableID = 0;
        fresh.nColumnID = kStatus + 1;
        fresh.nCellType = vftImage;
        fresh.szValueText = "rozpoczęte\nnowe";
        fresh.szCellParams = "cx=3\ncy=2\nval=0\n1";
        fresh.nImageListIndex = imageList;
        fresh.bVisible = 1;
        // Adding a column may move the whole vector. The reference status is not used after this,
        // and the pointer for SetConfig is taken only below.
        columns.push_back(fresh);
        view_ = std::make_unique<CommandView>();
        list_ = new CListCnt(view_.get());
        // Each round uses a list name of its own, so that settings kept for one cannot reach the
        // other.
        list_->SetConfig(&kTaskList, columns.data(), static_cast<int>(columns.size()), kTaskTables.data(),
                         static_cast<int>(kTaskTables.size()), host_.get(),
                         imageList == 4242 ? "Tarvik.ZadaniaObrazki" : "Tarvik.ZadaniaBezObrazkow");
        list_->resize(600, 300);
        ASSERT_EQ(list_->Init(), S_OK);
        for (const std::int32_t id : {std::int32_t{kStatus}, std::int32_t{kStatus + 1}}) {
            const ROWCOL column = grid().GetColumnFromColumnId(id);
            ASSERT_GT(column, 0u) << id;
            EXPECT_EQ(grid().CellStyleAt(0, static_cast<int>(column) - 1).control, kCtrlImage) << imageList;
        }
        // Ćwiczenia has status 3: the first image column gives Gotowe, and since 3 is not 1, the
        // second gives rozpoczęte.
        EXPECT_EQ(grid().ClipboardText(false).toStdString(), "cele\tNowe\tnowe\r\n"
                                                             "Ćwiczenia\tGotowe\trozpoczęte\r\n"
                                                             "lista płac\tNowe\tnowe\r\n"
                                                             "Łąka\tW toku\trozpoczęte\r\n"
                                                             "Zeznanie roczne\tW toku\trozpoczęte\r\n"
                                                             "żółta kartka\tNowe\tnowe\r\n")
            << imageList;
        const ROWCOL left = grid().GetColumnFromColumnId(kStatus);
        // The range is top, left, bottom, right, counted from 1: row 2 alone, Ćwiczenia, across
        // both image columns.
        ASSERT_TRUE(grid().CopyRange({{2, left, 2, left + 1}}));
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Gotowe\trozpoczęte\r\n") << imageList;
        // The list goes before the local columns it was configured with, and before the next round
        // makes its own.
        view_.reset();
    }
}

// Copies and printouts read a cell where the recordset stands: off its records the cell says "###".
TEST_F(ListContainer, ACellOffTheRecordsReadsAsHashes)
{
    open();
    const RecordsetPtr rs = grid().GetRecordset();
    const GridColumn& title = grid().Model().columns()[grid().GetColumnFromColumnId(kTitle) - 1];
    // Reads the title from wherever the recordset stands at the moment of the call, so moving rs
    // is enough to change the result.
    const auto text = [&] { return grid().CellText(*rs, title.field, title.style); };
    rs->moveFirst();
    EXPECT_NE(text(), "###");
    EXPECT_FALSE(text().empty());
    // One step past the last record leaves the recordset after its end, and one step before the
    // first leaves it before its beginning; neither place has a value to read.
    rs->moveLast();
    rs->moveNext();
    EXPECT_EQ(text(), "###") << "after the end";
    rs->moveFirst();
    rs->movePrevious();
    EXPECT_EQ(text(), "###") << "before the beginning";
}

// A question asked over the list's window is about its current row, which keeps its strong mark
// meanwhile; a focus moved elsewhere in the window greys it.
TEST_F(ListContainer, TheCurrentRowStaysMarkedWhileAnotherWindowAsks)
{
    open();
    auto& list = static_cast<CListGrid&>(grid());
    // A child of the same view, which can take the focus from the list without another window
    // becoming active.
    QWidget elsewhere(view_.get());
    elsewhere.setFocusPolicy(Qt::StrongFocus);
    elsewhere.show();
    QApplication::setActiveWindow(view_.get());
    list.setFocus();
    // Model row 1 is the list's second row.
    list.selectionModel()->select(list.model()->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Draws the grid and takes the colour of one pixel, 2 in from the cell's corner, where the
    // background is expected and not the text.
    const auto markOfRow2 = [&] {
        const QRect cell = list.visualRect(list.model()->index(1, 0));
        return list.viewport()->grab().toImage().pixelColor(cell.left() + 2, cell.top() + 2);
    };
    const QColor strong = list.palette().color(QPalette::Highlight);
    ASSERT_EQ(markOfRow2(), strong);

    // A separate window without a parent: activating it takes the activity from the list's window,
    // while the list remains the widget in focus there.
    QWidget question;
    question.show();
    QApplication::setActiveWindow(&question);
    EXPECT_EQ(markOfRow2(), strong);

    // Back in the list's window the focus goes to the neighbour, so this time the list itself has
    // lost it and the mark turns grey.
    QApplication::setActiveWindow(view_.get());
    elsewhere.setFocus();
    EXPECT_EQ(markOfRow2(), ToQColor(UnfocusedSelectionColours().interior));
}

// The field definitions describe the list's columns whatever the list's printouts allow; a list
// without records to describe leaves the chosen file empty.
TEST_F(ListContainer, TheFieldDefinitionsAreWrittenForTheChosenFile)
{
    CListCnt& list = open();
    // Printouts are switched off for the list, and the definitions must be written nevertheless.
    list.SetUseCR(false);
    const base::TempFile file(".ttx");
    EXPECT_TRUE(list.ExportCRDefs(file.path().string()));
    const std::string written = base::readFileIfExists(file.path()).value_or("");
    EXPECT_NE(written.find("\t\t"), std::string::npos) << written;

    // The file still holds the definitions written above. An export with nothing to describe
    // answers FALSE but also empties it; the comparison with an empty string, not a missing value,
    // shows that the file still exists.
    CBaseCnt empty;
    EXPECT_FALSE(empty.ExportCRDefs(file.path().string()));
    EXPECT_EQ(base::readFileIfExists(file.path()), std::optional<std::string>(""));

    // A file that cannot be made (its folder is a file) is answered by FALSE alone.
    const controls::testing::LoggedWarnings logged;
    EXPECT_FALSE(list.ExportCRDefs((file.path() / "pola.ttx").string()));
    EXPECT_EQ(controls::testing::LoggedWarnings::collected(), std::vector<std::string>{});
}

TEST_F(ListContainer, TheEnumeratorWalksTheGridsSelection)
{
    open();
    // Multiple selection is allowed in the configuration first and then switched on for the list.
    list_->GetCfg()->SetAllowMultiSelMode(1);
    list_->SetMulitSel(1);
    // Opening the list leaves row 1 selected, which would otherwise be counted too.
    grid().selectionModel()->clearSelection();
    // Takes rows counted from 1, as the enumerator gives them, and turns them into model rows. The
    // Select flag adds to the selection, so two calls leave two separate ranges.
    const auto select = [&](int top, int bottom) {
        grid().selectionModel()->select(QItemSelection(grid().model()->index(top - 1, 0), grid().model()->index(bottom - 1, 0)),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    select(2, 3);
    select(5, 5);
    CListEnum rows;
    long count = 0;
    // Here the ranges come from the grid: 2 to 3 and 5 to 5 make three rows, and row 4 between
    // them is passed over.
    ASSERT_TRUE(rows.Reset(&grid(), &count));
    EXPECT_EQ(count, 3);
    std::vector<DWORD> walked;
    DWORD row = 0;
    while (rows.Next(row))
        walked.push_back(row);
    EXPECT_EQ(walked, (std::vector<DWORD>{2, 3, 5}));
}

// A text column whose format is exactly "M" breaks its long texts into lines.
TEST_F(ListContainer, ATextColumnOfFormatMWrapsItsText)
{
    open();
    CBaseCustGridCfg& cfg = *list_->GetCfg();
    cfg.GetColumnInfo(cfg.GetIndexFromColumnID(kTitle))->strFormat = "M";
    // Two letters are a different format, so this column must not wrap.
    cfg.GetColumnInfo(cfg.GetIndexFromColumnID(kPerformer))->strFormat = "MM";
    // The formats were changed on an open list; the columns take them over when the recordset is
    // opened again, which is why each change is followed by this call.
    grid().OpenRecordset();
    const auto wraps = [&](long id) {
        return grid().CellStyleAt(0, static_cast<int>(grid().GetColumnFromColumnId(id)) - 1).wrapText;
    };
    EXPECT_TRUE(wraps(kTitle));
    EXPECT_FALSE(wraps(kPerformer));
    cfg.GetColumnInfo(cfg.GetIndexFromColumnID(kTitle))->strFormat.clear();
    grid().OpenRecordset();
    EXPECT_FALSE(wraps(kTitle)) << "the property follows the format";
}

// A click on a heading, or a drag from a cell that ends on the headings, leaves only the current row selected.
TEST_F(ListContainer, TheButtonGoingUpOnTheHeadingsLeavesTheCurrentRowSelected)
{
    open();
    list_->GetCfg()->SetAllowMultiSelMode(1);
    list_->SetMulitSel(1);
    QHeaderView& header = *grid().horizontalHeader();
    const QPoint heading(header.sectionViewportPosition(1) + 5, header.height() / 2);
    // Makes row 3 current, selects model rows 1 to 4, which are rows 2 to 5, runs the given
    // release and returns the rows still selected. If the enumerator cannot be reset, the result
    // is empty.
    const auto selectedAfter = [&](const std::function<void()>& release) {
        grid().SetCurrentCell(3, 1);
        grid().selectionModel()->select(QItemSelection(grid().model()->index(1, 0), grid().model()->index(4, 0)),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        release();
        std::vector<DWORD> walked;
        CListEnum rows;
        DWORD row = 0;
        if (rows.Reset(&grid()))
            while (rows.Next(row))
                walked.push_back(row);
        return walked;
    };
    EXPECT_EQ(selectedAfter([&] { QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, heading); }),
              std::vector<DWORD>{3});
    // Qt sends the release to the widget where the button went down, so a drag that ends on the
    // headings reaches the viewport with a negative height: with a header 20 high, y is -10.
    EXPECT_EQ(selectedAfter([&] {
                  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20, -header.height() / 2),
                                      grid().viewport()->mapToGlobal(QPointF(20, -header.height() / 2)), Qt::LeftButton,
                                      Qt::NoButton, Qt::NoModifier);
                  QCoreApplication::sendEvent(grid().viewport(), &release);
              }),
              std::vector<DWORD>{3});
    EXPECT_EQ(selectedAfter([] {}), (std::vector<DWORD>{2, 3, 4, 5})) << "without a release the selection stands";
}

// Type-to-find on a fake clock: the list is sorted by title in Polish order (cele, Ćwiczenia,
// lista płac, Łąka, Zeznanie roczne, żółta kartka).
class ListSearch : public ListContainer {
protected:
    // Hides the base class's open() and calls it first, because the search edit belongs to the
    // grid made there. The edit gets the same clock as the list, and the grid the focus, so that
    // typing starts there.
    CVelSearchEdit& open()
    {
        ListContainer::open();
        edit_ = static_cast<CListGrid&>(grid()).SearchEdit();
        edit_->SetTickSource([this] { return now_; });
        grid().setFocus();
        return *edit_;
    }
    // Advances the clock 50 ms after each letter, without running the timer. A character outside
    // Latin-1 has no code here and is typed as x, so only Latin-1 texts arrive as written.
    void typeInto(QWidget* target, const QString& text)
    {
        for (const QChar character : text) {
            QTest::keyClick(target, character.toLatin1() ? character.toLatin1() : 'x');
            now_ += 50;
        }
    }
    // Moves the clock in one step and then runs the edit's timer once, so whatever has fallen due
    // happens inside this call.
    void wait(std::uint32_t ms)
    {
        now_ += ms;
        edit_->OnTimer();
    }
    // Without a current row the index becomes -1, which the model does not have, and the title is
    // empty.
    QString shownTitle() { return grid().Model().index(static_cast<int>(currentRow()) - 1, 0).data().toString(); }
    ROWCOL currentRow()
    {
        ROWCOL row = 0;
        ROWCOL column = 0;
        return grid().GetCurrentCell(row, column) ? row : 0;
    }
    CVelSearchEdit* edit_ = nullptr;
};

TEST_F(ListSearch, FindsAfterTheDelayAndConfirmsTheShownLetters)
{
    CVelSearchEdit& edit = open();
    QTest::keyClick(&grid(), 'l');
    ASSERT_TRUE(edit.isVisible()) << "a letter in a sorted list opens the edit";
    typeInto(&edit, "i");
    // The last letter was followed by 50 ms, so 450 ms have passed here and 551 ms after the next
    // wait; the search needs half a second.
    wait(400);
    EXPECT_TRUE(edit.IsSearchPending()) << "no search before half a second";
    EXPECT_EQ(shownTitle(), "cele");
    wait(101);
    EXPECT_FALSE(edit.IsSearchPending());
    EXPECT_EQ(shownTitle(), "lista płac");
    EXPECT_EQ(edit.text(), "lista płac");
    EXPECT_EQ(edit.selectedText(), "sta płac") << "the part not typed is selected";

    // The typed part is li and the next shown letter is s, so the key merely shortens the
    // selection and no new search is needed.
    typeInto(&edit, "s");
    EXPECT_FALSE(edit.IsSearchPending()) << "a shown letter is only confirmed";
    EXPECT_EQ(edit.selectedText(), "ta płac");

    // The next shown letter is t, so x replaces the selected rest and a search is due again.
    typeInto(&edit, "x");
    EXPECT_EQ(edit.text(), "lisx");
    EXPECT_TRUE(edit.IsSearchPending());
    view_->commands.clear();
    // Enter does not wait for the delay. In Polish order lista comes before lisx and every word
    // with ł after it, so the first title not below is Łąka.
    QTest::keyClick(&edit, Qt::Key_Return);
    // Two rounds, because what the first delivers may put further events in the queue, such as the
    // command sent on by the grid.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(edit.isVisible());
    EXPECT_EQ(shownTitle(), "Łąka") << "Enter finds at once: the first title not below lisx in Polish order";
    EXPECT_EQ(currentId(), 5);
    EXPECT_EQ(view_->commands, std::vector<UINT>{0x7777}) << "and lets the grid act on Enter";
}

TEST_F(ListSearch, KeysThatCloseTheEdit)
{
    CVelSearchEdit& edit = open();
    QTest::keyClick(&grid(), 'z');
    wait(501);
    EXPECT_EQ(shownTitle(), "Zeznanie roczne");
    // Escape closes the edit but keeps the row already found.
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_FALSE(edit.isVisible());
    EXPECT_EQ(shownTitle(), "Zeznanie roczne");

    QTest::keyClick(&grid(), 'c');
    // Pressed before the delay is over, so the search for c has not run: Down moves from Zeznanie
    // roczne to the row after it. After a search it would have moved from cele to Ćwiczenia.
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_FALSE(edit.isVisible());
    EXPECT_EQ(shownTitle(), "żółta kartka") << "Down closes the edit and moves the grid";

    QTest::keyClick(&grid(), 'c');
    wait(501);
    EXPECT_EQ(shownTitle(), "cele");
    // The five seconds run from the search and not from the key: by now 5,401 ms have passed since
    // the key but only 4,900 since the search, and 101 more exceed the limit.
    wait(4'900);
    EXPECT_TRUE(edit.isVisible());
    wait(101);
    EXPECT_FALSE(edit.isVisible()) << "five idle seconds hide it";
    EXPECT_EQ(shownTitle(), "cele");
}

// A press outside closes the pop-up before the edit loses the focus; the search ends all the same.
TEST_F(ListSearch, LosingTheFocusEndsTheSearchInTheGrid)
{
    CVelSearchEdit& edit = open();
    QTest::keyClick(&grid(), 'z');
    ASSERT_TRUE(edit.isVisible());
    ASSERT_TRUE(edit.IsSearchPending());
    // Closed while the search for z is still waiting, which is the case where a late search could
    // move the list.
    edit.close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(edit.IsSearchPending()) << "no search is left waiting";
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_EQ(grid().window()->focusWidget(), &grid()) << "the focus is back in the grid";
    const QString before = shownTitle();
    // Longer than the search delay: a search left over from before would now move the list to
    // Zeznanie roczne.
    wait(501);
    EXPECT_EQ(shownTitle(), before);
}

// The edit is a pop-up placed over the current cell: a value wider than a narrow list reaches beyond
// the grid's edge, whole.
TEST_F(ListSearch, TheEditIsAPopUpThatMayReachBeyondTheGrid)
{
    CVelSearchEdit& edit = open();
    // At 90 wide the list is narrower than the title, so the edit has to pass its right edge.
    list_->resize(90, 300);
    QCoreApplication::processEvents();
    // The focus is set once more so that the key reaches the grid and opens the edit.
    grid().setFocus();
    QTest::keyClick(&grid(), 'z');
    wait(501);
    ASSERT_EQ(edit.text(), "Zeznanie roczne");
    EXPECT_TRUE(edit.isWindow());
    EXPECT_EQ(edit.parentWidget(), &grid());
    const QRect cell = grid().visualRect(grid().currentIndex());
    // The edit is a window of its own and so has screen coordinates; the cell's corner must be
    // converted before the two can be compared.
    EXPECT_EQ(edit.geometry().topLeft(), grid().viewport()->mapToGlobal(cell.topLeft()));
    EXPECT_GT(edit.geometry().right(), grid().mapToGlobal(QPoint(grid().width(), 0)).x());
    EXPECT_EQ(edit.visibleRegion().boundingRect(), edit.rect()) << "nothing of it is cut off";
}

// A value wider than its cell shows whole: its text and the "W" after it keep their room inside the
// edit's frame and right margin, so nothing of it is scrolled out of view.
TEST_F(ListSearch, ALongValueShowsWhole)
{
    CVelSearchEdit& edit = open();
    for (const int width : {30, 80}) {
        grid().setColumnWidth(0, width);
        QCoreApplication::processEvents();
        grid().setFocus();
        QTest::keyClick(&grid(), 'z');
        wait(501);
        ASSERT_EQ(edit.text(), "Zeznanie roczne");
        ASSERT_GT(edit.width(), width) << "the value is wider than its cell";
        // Puts the caret at a position and returns where it is drawn. The grab makes the edit
        // paint itself, so that any scrolling of its text has happened before the caret is read.
        const auto caretX = [&edit](qsizetype position) {
            edit.setCursorPosition(static_cast<int>(position));
            (void)edit.grab();
            return edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        };
        const int start = caretX(0);
        const int end = caretX(edit.text().size());
        // Had the text scrolled between the two readings, the distance between the carets would be
        // shorter than the text's full width.
        EXPECT_NEAR(end - start, edit.fontMetrics().horizontalAdvance(edit.text()), 1) << width;
        EXPECT_LE(end, edit.width() - 15) << "the right margin stays free, list " << width;
        // Closes the edit, so that the next width opens it anew.
        QTest::keyClick(&edit, Qt::Key_Escape);
    }
}

// The grid's control 1001. A click into it may leave nothing selected: the letter at the caret is
// then the one a key confirms.
TEST_F(ListSearch, TheLetterAtTheCaretIsConfirmed)
{
    CVelSearchEdit& edit = open();
    EXPECT_EQ(ui::dialogItem(&grid(), 1001), &edit);
    QTest::keyClick(&grid(), 'z');
    wait(501);
    ASSERT_EQ(edit.text(), "Zeznanie roczne");
    // The caret now stands between Z and e, and nothing is selected.
    edit.setCursorPosition(1);
    // The capital E matches the small e at the caret: case makes no difference, and the text keeps
    // its own spelling. Afterwards a single e is selected, not the rest of the value.
    typeInto(&edit, "E");
    EXPECT_EQ(edit.text(), "Zeznanie roczne") << "the letter at the caret is only confirmed";
    EXPECT_FALSE(edit.IsSearchPending());
    EXPECT_EQ(edit.selectedText(), "e");
    edit.setCursorPosition(static_cast<int>(edit.text().size()));
    typeInto(&edit, "x");
    EXPECT_EQ(edit.text(), "Zeznanie rocznex") << "after the last letter a key types";
    EXPECT_TRUE(edit.IsSearchPending());
}

// A grid whose settings select no rows keeps its selection: the found row only becomes current.
TEST_F(ListSearch, TheFoundRowIsSelectedOnlyWhereRowsCanBe)
{
    // Each round opens a new list, so the selection mode changed in one does not reach the other.
    for (const bool selectable : {true, false}) {
        CVelSearchEdit& edit = open();
        if (!selectable)
            grid().setSelectionMode(QAbstractItemView::NoSelection);
        // Row 2 is selected beforehand as a mark: where rows can be selected the found row takes
        // its place, otherwise it must stay, although the current row moves in both cases.
        const QModelIndex marked = grid().Model().index(1, 0);
        grid().selectionModel()->select(marked, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTest::keyClick(&grid(), 'z');
        wait(501);
        ASSERT_EQ(shownTitle(), "Zeznanie roczne") << selectable;
        const QModelIndexList rows = grid().selectionModel()->selectedRows();
        ASSERT_EQ(rows.size(), 1) << selectable;
        EXPECT_EQ(rows.front().row() + 1, selectable ? static_cast<int>(currentRow()) : 2) << selectable;
        QTest::keyClick(&edit, Qt::Key_Escape);
    }
}

// A capital is typed with Shift held: it starts the search like any other letter.
TEST_F(ListSearch, ALetterTypedWithShiftStartsTheSearchToo)
{
    CVelSearchEdit& edit = open();
    QTest::keyClick(&grid(), 'Z', Qt::ShiftModifier);
    ASSERT_TRUE(edit.isVisible());
    wait(501);
    EXPECT_EQ(shownTitle(), "Zeznanie roczne");
}

TEST_F(ListSearch, CharactersTheGridKeeps)
{
    CVelSearchEdit& edit = open();
    // These characters start no search, so the edit must stay closed after each of them.
    for (const char character : {'!', '"', '('}) {
        QTest::keyClick(&grid(), character);
        EXPECT_FALSE(edit.isVisible()) << character;
    }
    // On an empty list even a letter that would otherwise open the edit has nothing to find.
    list_->SetUserWhere("Zadanie.qzd_Id < 0");
    list_->RefreshGrid();
    QTest::keyClick(&grid(), 'c');
    EXPECT_FALSE(edit.isVisible()) << "an empty list";
}

} // namespace
} // namespace qx::controls
