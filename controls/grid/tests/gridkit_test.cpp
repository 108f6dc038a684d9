// The grid kit on a list of Polish tasks in a real database: the container opens the list from its
// descriptions, shows and stretches its columns, sums, keeps the user's place after changes, finds,
// sorts, keeps frozen columns in place, copies, answers its keys, trims its context menu by the
// user's rights and prints through print templates.

#include "controls/cells/gridcell_delegate.h"
#include "controls/cells/gridcell_texts.h"
#include "controls/cells/gridcell_tip.h"
#include "controls/core/ctlcolor.h"
#include "controls/core/errorinfo.h"
#include "controls/core/windowhelpers.h"
#include "controls/dialogs/crtemplates.h"
#include "controls/grid/basesumgrid.h"
#include "controls/grid/gridcommands.h"
#include "controls/grid/printtemplate.h"
#include "controls/grid/scrolltip.h"
#include "controls/grid/tests/doubleclick.h"
#include "controls/grid/tests/tasklist.h"
#include "controls/grid/tests/listhost.h"
#include "controls/grid/tests/testlist.h"
#include "controls/testing/loggedwarnings.h"
#include "controls/views/balloonhelp.h"
#include "controls/views/sysinfo.h"
#include "interfaces/services.h"
#include "platform/ado/recordset.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/ui/application.h"
#include "platform/ui/menu.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "sql/schema.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QPaintEvent>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionMenuItem>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace qx::controls {
namespace {

using namespace testing;

constexpr const char* kSection = "Tarvik.Zadania";

// A timer the test fires itself.
class ManualTimer : public GridTimer {
public:
    void restart(int, std::function<void()> expired) override
    {
        ++restarts;
        expired_ = std::move(expired);
    }
    void stop() override { expired_ = nullptr; }
    bool active() const override { return expired_ != nullptr; }
    void fire()
    {
        if (auto expired = std::move(expired_))
            expired();
    }
    int restarts = 0;

private:
    std::function<void()> expired_;
};

// Keeps where the context menu would open instead of opening it.
class MenuPointGrid : public CBaseGrid {
public:
    using CBaseGrid::CBaseGrid;
    using CBaseGrid::GetParentWnd;
    int TrackGridPopupMenu(QMenu*, QPoint point) override
    {
        menuPoints.push_back(point);
        return 0;
    }
    std::vector<QPoint> menuPoints;
};

QWidget* cornerOf(CBaseGrid& grid)
{
    for (auto* button : grid.findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (std::string_view(button->metaObject()->className()) == "QTableCornerButton")
            return button;
    return nullptr;
}

class RecordingList : public TestListCnt {
public:
    using TestListCnt::TestListCnt;
    using TestListCnt::GetParentWnd;
    using TestListCnt::MenuSupport;
    // The grid waits on the test's timer from its birth: with the real one until the list has opened,
    // a loaded machine could tell the first row before the test starts to listen.
    CBaseGrid* CreateGridWnd() override
    {
        CBaseGrid* grid = new MenuPointGrid(this);
        auto timer = std::make_unique<ManualTimer>();
        rowTimer = timer.get();
        grid->SetRowChangedTimer(std::move(timer));
        return grid;
    }
    ManualTimer* rowTimer = nullptr;
    void OnRowChanged(ROWCOL previous, ROWCOL row) override
    {
        changes.emplace_back(previous, row);
        TestListCnt::OnRowChanged(previous, row);
    }
    void DoDefaultAction() override { ++defaultActions; }
    // A plug-in's container may give its list colours of its own.
    void SetColour(ListColour which, COLORREF colour) { m_aColors[which] = colour; }
    std::vector<std::pair<ROWCOL, ROWCOL>> changes;
    int defaultActions = 0;
};

class RecordingDialogs : public GridDialogProvider {
public:
    std::unique_ptr<CGridDockWindow> CreateDockWindow(Dock, CBaseCnt&) override { return nullptr; }
    bool ConfigureList(CBaseCnt&, CBaseCustGridCfg&, bool&) override
    {
        calls.push_back("parametry");
        return false;
    }
    bool ChooseColumns(CBaseCnt&, std::vector<int>&, std::vector<int>&) override
    {
        calls.push_back("kolumny");
        return false;
    }
    void FindText(CBaseCnt&) override { calls.push_back("szukaj"); }
    std::vector<std::string> calls;
};

class GridKit : public ::testing::Test {
protected:
    void SetUp() override
    {
        createTaskTables(database_);
        database_.exec("INSERT INTO qzd__Zadanie VALUES (7, 'Spółka ''Ala'' 50%_[x]', NULL, NULL, 2)");
        connection_ = database_.connect();
        // Only the users' configurations and the print templates: the office's own users table would clash.
        std::vector<sql::SchemaScript> scripts = sql::officeScripts();
        std::erase_if(scripts, [](const sql::SchemaScript& script) {
            return script.name.find("gr_konfiguracja") == std::string::npos && script.name.find("wydruki") == std::string::npos;
        });
        sql::applyScripts(*connection_, scripts);
    }

    // The list on a 600 × 300 container, sorted by title; `denied` are the rights the user lacks.
    RecordingList& open(std::set<long> denied = {}, const char* where = nullptr)
    {
        return openWith({kTaskColumns.begin(), kTaskColumns.end()}, std::move(denied), where);
    }
    // The same with the columns a plug-in of another version describes.
    RecordingList& openWith(std::vector<CVelColInfo> columns, std::set<long> denied = {}, const char* where = nullptr)
    {
        columns_ = std::move(columns);
        host_ = com::makeObject<ListHost>(connection_, std::move(denied));
        list_ = std::make_unique<RecordingList>();
        list_->SetUser(7);
        list_->SetConfig(&kTaskList, columns_.data(), static_cast<int>(columns_.size()), kTaskTables.data(),
                         static_cast<int>(kTaskTables.size()), host_.get(), kSection);
        if (where)
            list_->SetUserWhere(where);
        list_->SetSummaryGrid(1);
        list_->resize(600, 300);
        result_ = list_->Init();
        list_->show();
        QCoreApplication::processEvents();
        timer_ = list_->rowTimer;
        return *list_;
    }
    // Every column shown, so that more than one passes under the frozen title, the title frozen and
    // the list `width` wide, narrower than its columns, which no longer stretch.
    void openFrozen(int width)
    {
        std::vector<CVelColInfo> columns(kTaskColumns.begin(), kTaskColumns.end());
        for (CVelColInfo& column : columns)
            column.bVisible = column.bAllowShow;
        openWith(columns);
        CBaseCustGridCfg& cfg = *list_->GetCfg();
        cfg.SetAutoStretchColumns(0);
        cfg.SetFrozenColCount(1);
        list_->ApplyConfiguration(cfg, 0);
        list_->resize(width, 300);
        QCoreApplication::processEvents();
    }
    // The tasks' identifiers and titles as a plug-in hands them to a container of its own.
    RecordsetPtr taskRows(ado::CursorTypeEnum cursor = ado::adOpenStatic)
    {
        auto rs = ado::Recordset::create();
        rs->open("SELECT qzd_Id, qzd_Tytul FROM qzd__Zadanie", connection_, cursor, ado::adLockReadOnly);
        return rs;
    }
    // A list over a caller's forward-only recordset that has left its first record.
    std::unique_ptr<TestListCnt> listPastTheFirstRecord()
    {
        const RecordsetPtr rs = taskRows(ado::adOpenForwardOnly);
        auto list = std::make_unique<TestListCnt>();
        list->SetMainRecordset(rs);
        list->resize(600, 300);
        EXPECT_EQ(list->Init(), S_OK);
        rs->moveNext();
        return list;
    }
    CBaseGrid& grid() { return *list_->Grid(); }
    QString text(int row, int column) { return grid().Model().index(row - 1, column - 1).data().toString(); }
    long currentId()
    {
        com::Variant id;
        return grid().GetID(id) ? id.get<VT_I4>() : -1;
    }
    std::vector<QString> titles()
    {
        std::vector<QString> shown;
        for (int r = 1; r <= grid().Model().rowCount(); ++r)
            shown.push_back(text(r, 1));
        return shown;
    }
    void showColumn(TaskColumn column)
    {
        list_->ShowColumn(column, 1);
    }

    ado::testing::TestDatabase database_;
    std::shared_ptr<ado::Connection> connection_;
    std::vector<CVelColInfo> columns_;
    com::ComPtr<com::ComObject<ListHost>> host_;
    std::unique_ptr<RecordingList> list_;
    ManualTimer* timer_ = nullptr;
    long result_ = E_FAIL;
};

TEST_F(GridKit, OpensTheListFromItsDescriptions)
{
    open();
    ASSERT_EQ(result_, S_OK);
    EXPECT_EQ(grid().Model().columnCount(), 2) << "the shown columns, not the fields";
    EXPECT_EQ(grid().Model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Tytuł");
    EXPECT_EQ(titles(), (std::vector<QString>{"cele", "Ćwiczenia", "lista płac", "Łąka", "Spółka 'Ala' 50%_[x]",
                                              "Zeznanie roczne", "żółta kartka"}))
        << "in the database's Polish order";
    EXPECT_EQ(text(1, 2), "Żak Ewa");
    EXPECT_EQ(text(2, 2), "") << "a task without a performer";
    EXPECT_EQ(currentId(), 4) << "the first row is current";

    // Stretched to the window in the configured proportion 200 : 150, the columns fill it exactly.
    const int viewport = grid().viewport()->width();
    EXPECT_EQ(grid().columnWidth(0) + grid().columnWidth(1), viewport);
    EXPECT_NEAR(grid().columnWidth(0) * 150.0 / 200.0, grid().columnWidth(1), 1.0);
    ASSERT_NE(list_->Sum(), nullptr);
    EXPECT_TRUE(list_->Sum()->isVisible());
}

// A container given rows but no description takes the library's own list description (headings
// 30 pixels high, rows 18) and makes its columns from the rows.
TEST_F(GridKit, AListWithoutADescriptionTakesTheLibrarysDefaults)
{
    TestListCnt list;
    list.SetMainRecordset(taskRows());
    list.resize(600, 300);
    ASSERT_EQ(list.Init(), S_OK);
    list.show();
    QCoreApplication::processEvents();
    CBaseCustGridCfg& cfg = *list.GetCfg();
    EXPECT_EQ(cfg.GetColHeaderHeight(), 30);
    EXPECT_EQ(cfg.GetRowHeight(), 18);
    EXPECT_EQ(cfg.GetRowHeaderWidth(), 15);
    EXPECT_EQ(list.Grid()->horizontalHeader()->height(), 30);
    EXPECT_EQ(list.Grid()->Model().columnCount(), 2) << "a column per field of the rows";
    EXPECT_EQ(list.GetDefaultListInfo()->nColHeaderHeight, 30);
}

// A grid or sum row the plug-in attached stays the plug-in's and stays attached, also when the
// configuration is given after it.
TEST_F(GridKit, AGridAttachedBeforeTheConfigurationStays)
{
    host_ = com::makeObject<ListHost>(connection_);
    TestListCnt list;
    auto* own = new CBaseGrid(&list);
    auto* sum = new CBaseSumGrid(&list);
    list.AttachGrid(own);
    list.AttachSum(sum);
    list.SetSummaryGrid(1);
    ASSERT_EQ(openTaskList(list, host_.get(), kSection), S_OK);
    EXPECT_EQ(list.Grid(), own);
    EXPECT_EQ(list.Sum(), sum);
    EXPECT_EQ(own->Model().columnCount(), 2) << "the attached grid shows the list";
}

// Without a configuration the saved one of the section is read into a new one, which the container owns.
TEST_F(GridKit, AContainerWithoutAConfigurationReadsTheSavedOne)
{
    CMapCustGridCfg saved = taskConfiguration();
    saved.SetRowHeight(33);
    ASSERT_EQ(saved.SaveCfg(connection_, kSection, 7), S_OK);
    host_ = com::makeObject<ListHost>(connection_);
    TestListCnt list;
    list.SetUser(7);
    list.SetConfig(nullptr, host_.get(), kSection);
    ASSERT_NE(list.GetCfg(), nullptr);
    EXPECT_EQ(list.GetCfg()->GetRowHeight(), 33);
}

// A host whose interfaces cannot be asked for, other than for not having them, stops the configuration.
TEST_F(GridKit, AHostThatFailsToAnswerForItsInterfacesIsAnError)
{
    struct BrokenHost : ListHost {
        using ListHost::ListHost;
        HRESULT internalQueryInterface(REFIID iid, void** object)
        {
            if (iid == IFlgSkin::iid) {
                *object = nullptr;
                return E_UNEXPECTED;
            }
            return ListHost::internalQueryInterface(iid, object);
        }
    };
    const auto broken = com::makeObject<BrokenHost>(connection_);
    TestListCnt list;
    EXPECT_THROW(list.SetConfig(&kTaskList, kTaskColumns.data(), static_cast<int>(kTaskColumns.size()), kTaskTables.data(),
                                static_cast<int>(kTaskTables.size()), broken.get(), kSection),
                 com::ComError);
}

// A container that cannot come up in a dialog answers E_FAIL and leaves the placeholder there.
TEST_F(GridKit, AContainerThatFailsKeepsItsPlaceholder)
{
    QWidget dialog;
    QPointer<QWidget> placeholder = new QWidget(&dialog);
    auto* list = new CBaseCnt(&dialog);
    EXPECT_EQ(list->Init(placeholder), E_FAIL) << "no rows and no grid";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(placeholder.isNull());

    QPointer<QWidget> replaced = new QWidget(&dialog);
    auto* opened = new TestListCnt(&dialog);
    opened->SetMainRecordset(taskRows());
    EXPECT_EQ(opened->Init(replaced), S_OK);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(replaced.isNull());
}

// A caller's rows without the field of a configured column end the columns there.
TEST_F(GridKit, AColumnWhoseFieldTheRowsLackEndsTheColumns)
{
    host_ = com::makeObject<ListHost>(connection_);
    TestListCnt list;
    list.SetConfig(&kTaskList, kTaskColumns.data(), static_cast<int>(kTaskColumns.size()), kTaskTables.data(),
                   static_cast<int>(kTaskTables.size()), host_.get(), nullptr);
    list.SetMainRecordset(taskRows()); // the identifier and the title only
    list.resize(600, 300);
    ASSERT_EQ(list.Init(), S_OK);
    ASSERT_EQ(list.Grid()->Model().columnCount(), 1) << "the title, not the performer after it";
    EXPECT_EQ(list.Grid()->Model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Tytuł");
}

// The base container opens no sums: asked for a sum row, it shows its grid and no sum row, and
// says so.
TEST_F(GridKit, AContainerThatOpensNoSumsShowsNoSumRow)
{
    struct NoSums : TestListCnt {
        long InitSumRecordset(RecordsetPtr& rs) override { return CBaseCnt::InitSumRecordset(rs); }
    };
    NoSums list;
    list.SetMainRecordset(taskRows());
    list.SetSummaryGrid(1);
    list.resize(600, 300);
    EXPECT_EQ(list.Init(), E_NOTIMPL);
    EXPECT_NE(list.Grid(), nullptr);
    EXPECT_EQ(list.Sum(), nullptr);
}

TEST_F(GridKit, AListThatCannotOpenSaysWhyAndRecovers)
{
    open({}, "Zadanie.qzd_NieMa = 1");
    EXPECT_EQ(result_, E_FAIL);
    ASSERT_NE(list_->Grid(), nullptr) << "the grid is there to say why";
    EXPECT_NE(grid().ErrorText().find("qzd_niema"), std::string::npos) << grid().ErrorText();
    EXPECT_EQ(grid().Model().rowCount(), 0);
    com::Variant id;
    EXPECT_FALSE(grid().GetID(id));

    list_->SetUserWhere("");
    list_->RefreshGrid();
    EXPECT_TRUE(grid().ErrorText().empty());
    EXPECT_EQ(grid().Model().rowCount(), 7);
}

TEST_F(GridKit, SumsLeaveOutNullsAndFollowTheFilter)
{
    open();
    showColumn(kAmount);
    showColumn(kStatus);
    const ROWCOL amount = grid().GetColumnFromColumnId(kAmount);
    ASSERT_EQ(amount, 3u);
    CVelColInfoCustImpl* record = grid().ColumnRecord(amount);
    grid().GetRecordset()->setFilter(com::Variant("qzd_Status = 2"));

    struct SumCase {
        VelSumFunction function;
        const char* value;
    };
    // Status 2: 100,5, 300 and a task without an amount.
    for (const SumCase& test : {SumCase{vsfSum, "400,5"}, SumCase{vsfAvg, "200,25"}, SumCase{vsfMin, "100,5"},
                                SumCase{vsfMax, "300"}}) {
        record->nSumFunction = test.function;
        com::Variant sum;
        ASSERT_TRUE(grid().CalculateColumn(amount, sum));
        EXPECT_EQ(sum.toText(), test.value) << test.function;
    }
    EXPECT_EQ(grid().GetRecordset()->filter().toText(), "qzd_Status = 2") << "the filter stays";

    grid().GetRecordset()->setFilter(com::Variant(""));
    record->nSumFunction = vsfSum;
    list_->ClearSumCacheMap();
    std::string shown;
    CellStyle style;
    ASSERT_TRUE(list_->Sum()->CellAt(amount, shown, style));
    EXPECT_EQ(shown, "438,25") << "the sum row sums the whole list";
}

// A sum wider than its column's share of the window: the column takes the room from the others,
// also when the sums grow after the rows are read again.
TEST_F(GridKit, ASumShowsWholeWhereItsColumnsShareIsNarrower)
{
    open();
    showColumn(kAmount);
    const auto widths = [&] {
        std::vector<int> shown;
        for (int c = 0; c < grid().model()->columnCount(); ++c)
            shown.push_back(grid().isColumnHidden(c) ? 0 : grid().columnWidth(c));
        return shown;
    };
    const std::vector<int> roomy = widths();
    list_->resize(260, 300);
    QCoreApplication::processEvents();
    const ROWCOL amount = grid().GetColumnFromColumnId(kAmount);
    // The sum as its cell shows it, and as a data cell of the column would show an amount as long.
    const auto shownSum = [&](bool inARow = false) {
        std::string text;
        CellStyle style;
        EXPECT_TRUE(list_->Sum()->CellAt(amount, text, style));
        const QFontMetrics metrics(CellQFont(style, list_->Sum()->font()));
        const int column = static_cast<int>(amount) - 1;
        const int width = inARow ? grid().visualRect(grid().model()->index(0, column)).width() : grid().columnWidth(column);
        return FitAmountText(text, "2", width - 6,
                             [&](const std::string& t) { return metrics.horizontalAdvance(QString::fromStdString(t)); });
    };
    const auto filled = [&] {
        int width = 0;
        for (int c = 0; c < grid().model()->columnCount(); ++c)
            width += grid().isColumnHidden(c) ? 0 : grid().columnWidth(c);
        return width;
    };
    EXPECT_EQ(shownSum(), "438,25");
    EXPECT_EQ(shownSum(true), "438,25");
    EXPECT_EQ(filled(), grid().viewport()->width()) << "the columns still fill the grid";

    database_.exec("UPDATE qzd__Zadanie SET qzd_Kwota = 98765 WHERE qzd_Id = 7");
    list_->RefreshGrid();
    EXPECT_EQ(shownSum(), "99 203,25");
    EXPECT_EQ(filled(), grid().viewport()->width());

    // The room was made in the narrow window only: wide again, the columns keep their proportions.
    list_->resize(600, 300);
    QCoreApplication::processEvents();
    const std::vector<int> again = widths();
    ASSERT_EQ(again.size(), roomy.size());
    for (std::size_t c = 0; c < roomy.size(); ++c)
        EXPECT_NEAR(again[c], roomy[c], 2) << "column " << c << " (a pixel of rounding either way)";

    // A column left of the amount dragged wider stops where the sum would break.
    grid().horizontalHeader()->resizeSection(0, grid().viewport()->width() - 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownSum(), "99 203,25");
    EXPECT_EQ(filled(), grid().viewport()->width());
}

// Columns shown in another order: the sum row takes the look of the columns the grid shows now.
TEST_F(GridKit, TheSumRowFollowsTheColumnsOfANewConfiguration)
{
    open();
    showColumn(kAmount);
    ASSERT_EQ(grid().GetColumnFromColumnId(kAmount), 3u);
    CBaseCustGridCfg& cfg = *list_->GetCfg();
    std::vector<int> order;
    std::vector<int> visible;
    cfg.FillColumnsTranslationsArrays(order, visible);
    std::ranges::reverse(order);
    std::ranges::reverse(visible);
    cfg.ApplyColumnTranslation(order, visible);
    list_->ApplyConfiguration(cfg, 0);
    const ROWCOL amount = grid().GetColumnFromColumnId(kAmount);
    ASSERT_EQ(amount, 1u);
    std::string text;
    CellStyle style;
    ASSERT_TRUE(list_->Sum()->CellAt(amount, text, style));
    EXPECT_EQ(text, "438,25");
    EXPECT_EQ(style.control, kCtrlCurrencyStatic) << "an amount's sum is shown as an amount";
}

TEST_F(GridKit, ThePlaceIsKeptAfterChangesElsewhere)
{
    open({}, "Zadanie.qzd_Status <> 9");
    grid().SetCurrentCell(3, 1);

    database_.exec("INSERT INTO qzd__Zadanie VALUES (8, 'aaa', NULL, 1, 9)");
    EXPECT_FALSE(grid().PostAdd(com::Variant(std::int32_t{8}))) << "the list's condition keeps it out";
    ROWCOL row = 0;
    ROWCOL column = 0;
    ASSERT_TRUE(grid().GetCurrentCell(row, column));
    EXPECT_EQ(row, 3u) << "the user stays on the row he was on";

    database_.exec("UPDATE qzd__Zadanie SET qzd_Tytul = 'Abecadło' WHERE qzd_Id = 1");
    grid().SetCurrentCell(6, 2);
    ASSERT_EQ(currentId(), 1);
    EXPECT_TRUE(grid().PostEdit(com::Variant(std::int32_t{1})));
    ASSERT_TRUE(grid().GetCurrentCell(row, column));
    EXPECT_EQ(row, 1u) << "the record followed to its new place";
    EXPECT_EQ(column, 2u);
    EXPECT_EQ(currentId(), 1);

    {
        // A keeper stores the record now and comes back to it when asked, and again at its end.
        CRestoreCurrentPositionHelper keeper(&grid());
        grid().SetCurrentCell(3, 2);
        keeper.RestorePosition();
        EXPECT_EQ(currentId(), 1);
        grid().SetCurrentCell(4, 1);
        keeper.StoreCurrentPosition();
        grid().SetCurrentCell(2, 1);
        keeper.RestorePosition();
        ASSERT_TRUE(grid().GetCurrentCell(row, column));
        EXPECT_EQ(row, 4u);
        EXPECT_EQ(column, 1u);
        grid().SetCurrentCell(5, 2);
    }
    ASSERT_TRUE(grid().GetCurrentCell(row, column));
    EXPECT_EQ(row, 4u) << "and again when it ends";

    grid().SetCurrentCell(7, 1);
    database_.exec("DELETE FROM qzd__Zadanie WHERE qzd_Id = 2");
    EXPECT_TRUE(grid().PostDel());
    ASSERT_TRUE(grid().GetCurrentCell(row, column));
    EXPECT_EQ(row, 6u) << "the new last record";

    list_->SetUserWhere("Zadanie.qzd_Id = 4");
    list_->RefreshGrid();
    ASSERT_EQ(grid().Model().rowCount(), 1);
    database_.exec("DELETE FROM qzd__Zadanie WHERE qzd_Id = 4");
    EXPECT_TRUE(grid().PostDel());
    EXPECT_FALSE(grid().GetCurrentCell(row, column)) << "no record, no current cell";
    EXPECT_FALSE(grid().PostAdd(com::Variant::null()));
}

TEST_F(GridKit, ADraggedRowBorderSetsEveryDataRowDownToTwelvePixels)
{
    open();
    QHeaderView& rows = *grid().verticalHeader();
    const int count = grid().Model().rowCount();
    ASSERT_GT(count, 2);
    const auto expectEveryRow = [&](int height) {
        for (int row = 0; row < count; ++row)
            EXPECT_EQ(rows.sectionSize(row), height) << row;
        EXPECT_EQ(list_->GetCfg()->GetRowHeight(), height) << "kept with the list's parameters";
        EXPECT_EQ(list_->Sum()->RowHeight(), height) << "the sum row follows";
    };

    rows.resizeSection(1, 25);
    expectEveryRow(25);
    rows.resizeSection(2, 11);
    expectEveryRow(12); // the border stops at twelve pixels

    // A list that asks for lower rows gets them; only a drag stops at twelve.
    CBaseCustGridCfg& cfg = *list_->GetCfg();
    cfg.SetRowHeight(10);
    list_->ApplyConfiguration(cfg, 0);
    expectEveryRow(10);
    rows.resizeSection(1, 11);
    expectEveryRow(12);
}

// A press, moves and a release of the left button over a widget.
void drag(QWidget* area, QPoint from, QPoint to)
{
    const auto send = [area](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, area->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &event);
    };
    send(QEvent::MouseMove, from, Qt::NoButton);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

TEST_F(GridKit, TheHeadingsHeightAndTheRowHeadingsWidthAreDraggedAndKept)
{
    open();
    CBaseCustGridCfg& cfg = *list_->GetCfg();
    const long sort = cfg.GetSortColumnID();
    const int sortAscending = cfg.GetAscending();
    QHeaderView& columns = *grid().horizontalHeader();
    const int x = columns.sectionViewportPosition(1) + 10;
    const int height = columns.height();
    ASSERT_EQ(height, 18);

    QMouseEvent hover(QEvent::MouseMove, QPointF(x, height - 2), columns.viewport()->mapToGlobal(QPointF(x, height - 2)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(columns.viewport(), &hover);
    EXPECT_EQ(columns.viewport()->cursor().shape(), Qt::SplitVCursor) << "the edge offers itself";

    drag(columns.viewport(), QPoint(x, height - 2), QPoint(x, height + 12));
    EXPECT_EQ(columns.height(), height + 14);
    EXPECT_EQ(cfg.GetColHeaderHeight(), static_cast<unsigned long>(height + 14)) << "kept with the list";
    drag(columns.viewport(), QPoint(x, columns.height() - 1), QPoint(x, 2));
    EXPECT_EQ(columns.height(), 12) << "no lower than a row may be";
    EXPECT_EQ(cfg.GetColHeaderHeight(), 12ul);
    EXPECT_EQ(std::make_pair(cfg.GetSortColumnID(), cfg.GetAscending()), std::make_pair(sort, sortAscending))
        << "a press on the edge is no click on the heading";

    QHeaderView& rows = *grid().verticalHeader();
    const int width = rows.width();
    drag(rows.viewport(), QPoint(width - 2, 5), QPoint(width + 23, 5));
    EXPECT_EQ(rows.width(), width + 25);
    EXPECT_EQ(cfg.GetRowHeaderWidth(), static_cast<unsigned long>(width + 25));
    int shown = rows.width();
    for (int c = 0; c < grid().Model().columnCount(); ++c)
        shown += grid().isColumnHidden(c) ? 0 : grid().columnWidth(c);
    EXPECT_EQ(shown, grid().viewport()->width() + rows.width()) << "the columns share what the row headings leave";

    // The user's heights and widths come back with the list.
    list_.reset();
    open();
    EXPECT_EQ(grid().horizontalHeader()->height(), 12);
    EXPECT_EQ(grid().verticalHeader()->width(), width + 25);

    // A list that asks for no headings shows none.
    list_->GetCfg()->SetColHeaderHeight(0);
    list_->ApplyConfiguration(*list_->GetCfg(), 0);
    EXPECT_EQ(grid().horizontalHeader()->height(), 0);
}

// A heading dragged before another moves its column there for good: the configuration keeps the
// order the list comes back with. A user who may not change the list's columns drags nothing.
TEST_F(GridKit, AHeadingDraggedElsewhereMovesItsColumnForGood)
{
    const auto dragSecondHeadingFirst = [this] {
        QHeaderView& headings = *grid().horizontalHeader();
        const int y = headings.height() / 2;
        drag(headings.viewport(), QPoint(headings.sectionViewportPosition(1) + 20, y),
             QPoint(headings.sectionViewportPosition(0) + 5, y));
        QCoreApplication::processEvents();
    };
    open({kRightConfigureList});
    dragSecondHeadingFirst();
    EXPECT_EQ(grid().GetColumnFromColumnId(kPerformer), 2u);

    open();
    dragSecondHeadingFirst();
    EXPECT_EQ(grid().GetColumnFromColumnId(kPerformer), 1u);
    EXPECT_EQ(grid().GetColumnFromColumnId(kTitle), 2u);
    EXPECT_EQ(grid().horizontalHeader()->visualIndex(0), 0) << "the view's columns are the configuration's";
    EXPECT_EQ(text(1, 1), "Żak Ewa") << "the cells go with their heading";
    EXPECT_EQ(currentId(), 4) << "the user stays on his record";
    EXPECT_EQ(grid().HeaderSortState(2), kSortAscending) << "still sorted by the title";

    list_.reset();
    open();
    EXPECT_EQ(grid().GetColumnFromColumnId(kPerformer), 1u) << "the order came back with the list";
    EXPECT_EQ(text(1, 2), "cele");
}

// The column moves of a group are taken back by its rollback, those of an inner group committed
// into it with them; a rollback without a group does nothing.
TEST_F(GridKit, ARollbackTakesBackTheColumnMovesOfItsGroup)
{
    open();
    showColumn(kAmount);
    const auto order = [this] {
        return std::vector<ROWCOL>{grid().GetColumnFromColumnId(kTitle), grid().GetColumnFromColumnId(kPerformer),
                                   grid().GetColumnFromColumnId(kAmount)};
    };
    ASSERT_EQ(order(), (std::vector<ROWCOL>{1, 2, 3}));
    grid().Rollback();
    EXPECT_TRUE(grid().MoveCols(1, 1, 2));
    EXPECT_EQ(order(), (std::vector<ROWCOL>{2, 1, 3})) << "outside a group a move stays";

    grid().BeginTrans("Kolumny");
    EXPECT_TRUE(grid().MoveCols(3, 3, 1));
    EXPECT_EQ(order(), (std::vector<ROWCOL>{3, 2, 1}));
    grid().BeginTrans("Dwie kolumny");
    EXPECT_TRUE(grid().MoveCols(1, 2, 2));
    EXPECT_EQ(order(), (std::vector<ROWCOL>{1, 3, 2}));
    grid().CommitTrans();
    EXPECT_FALSE(grid().MoveCols(2, 3, 3)) << "past the last column";
    grid().Rollback();
    EXPECT_EQ(order(), (std::vector<ROWCOL>{2, 1, 3}));
    EXPECT_EQ(list_->GetCfg()->GetIndexFromColWoH(0), grid().GetCfgIndexForColumn(1)) << "and so does the configuration";
}

// A move made by an undo or a redo is taken back by its group's rollback like the user's own, and
// brings its place into view in the current row; the user's own move leaves the view where it is.
TEST_F(GridKit, AnUndoneOrRedoneMoveBelongsToItsGroupAndIsScrolledTo)
{
    std::vector<CVelColInfo> columns(kTaskColumns.begin(), kTaskColumns.end());
    for (CVelColInfo& column : columns)
        column.bVisible = column.bAllowShow;
    openWith(columns);
    CBaseCustGridCfg& cfg = *list_->GetCfg();
    cfg.SetAutoStretchColumns(0);
    list_->ApplyConfiguration(cfg, 0);
    list_->resize(150, 300);
    QCoreApplication::processEvents();
    const ROWCOL last = grid().GetColCount();
    ASSERT_GE(last, 3u);
    const long second = grid().ColumnRecord(2)->nColumnID;
    grid().SetCurrentCell(1, 1);
    QScrollBar& across = *grid().horizontalScrollBar();
    ASSERT_GT(across.maximum(), 0) << "the columns do not fit";

    for (const GridCmdType type : {GridCmdType::Do, GridCmdType::Redo, GridCmdType::Undo}) {
        across.setValue(0);
        grid().BeginTrans("Kolumny");
        EXPECT_TRUE(grid().MoveCols(2, 2, last, type));
        EXPECT_EQ(grid().GetColumnFromColumnId(second), last);
        if (type == GridCmdType::Do)
            EXPECT_EQ(across.value(), 0);
        else
            EXPECT_GT(across.value(), 0) << static_cast<int>(type);
        grid().Rollback();
        EXPECT_EQ(grid().GetColumnFromColumnId(second), 2u) << static_cast<int>(type);
    }
}

TEST(ScrollTip, TellsTheRowWhileTheBoxIsDraggedAndGoesWithTheBox)
{
    QTableWidget table(4500, 3);
    table.resize(300, 200);
    auto* tips = new CScrollTipFollower(
        table, [](Qt::Orientation, int value) { return value + 1; },
        [](Qt::Orientation orientation) { return orientation == Qt::Vertical ? 4500 : 3; });
    table.show();
    QScrollBar& bar = *table.verticalScrollBar();
    bar.setSliderDown(true);
    bar.setSliderPosition(1119);
    const CVelGXScrollTip* tip = tips->Tip();
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->windowTitle().toStdString(), "Wiersz 1 120 z 4 500");
    EXPECT_LT(tip->geometry().right(), bar.mapToGlobal(QPoint(0, 0)).x()) << "left of the bar";
    bar.setSliderPosition(2000);
    EXPECT_EQ(tip->windowTitle().toStdString(), "Wiersz 2 001 z 4 500") << "it follows the box";
    bar.setSliderDown(false);
    EXPECT_FALSE(tip->isVisible());

    bar.setValue(10); // scrolled by the wheel or the keys: no tip
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(ScrollTipText(Qt::Horizontal, 3, 12).toStdString(), "Kolumna 3 z 12");
}

TEST_F(GridKit, TextSearchGoesTheSortColumnFirstThenColumnByColumn)
{
    open();
    com::Variant id;
    long position = 0;
    ROWCOL column = 7;
    ASSERT_TRUE(grid().FindTextInGrid("KA", 1, 0, id, position, column));
    EXPECT_EQ(id.get<VT_I4>(), 5) << "Łąka, in the sort column";
    EXPECT_EQ(column, 7u) << "a hit in the sort column leaves the column alone";
    column = 1;
    ASSERT_TRUE(grid().FindTextInGrid("ka", 1, 1, id, position, column));
    EXPECT_EQ(id.get<VT_I4>(), 7) << "Spółka, further down the same column";
    ASSERT_TRUE(grid().FindTextInGrid("ka", 1, 1, id, position, column));
    EXPECT_EQ(id.get<VT_I4>(), 2) << "żółta kartka";
    EXPECT_EQ(column, 1u);
    ASSERT_TRUE(grid().FindTextInGrid("ka", 1, 1, id, position, column));
    EXPECT_EQ(column, 2u);
    EXPECT_EQ(id.get<VT_I4>(), 2) << "Łukasiewicz, the performers' column from its start";
    EXPECT_FALSE(grid().FindTextInGrid("ka", 1, 1, id, position, column)) << "no further occurrence";
    column = 1;
    EXPECT_FALSE(grid().FindTextInGrid("Łukasiewicz", 1, 0, id, position, column))
        << "a new search looks in the sort column alone";

    column = 1;
    ASSERT_TRUE(grid().FindTextInGrid("'ala' 50%_[", 1, 0, id, position, column)) << "quotes, % , _ and [ as typed";
    EXPECT_EQ(id.get<VT_I4>(), 7);
    EXPECT_FALSE(grid().FindTextInGrid("k%a", 1, 0, id, position, column)) << "% is no wildcard";
    EXPECT_FALSE(grid().FindTextInGrid("", 1, 0, id, position, column));
    EXPECT_EQ(currentId(), 4) << "the search leaves the list where it was";
}

TEST_F(GridKit, AHeadingSortShowsTheWaitCursor)
{
    open();
    std::vector<bool> waiting;
    QObject::connect(&grid().Model(), &QAbstractItemModel::modelReset, &grid(), [&waiting] {
        waiting.push_back(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
    });
    QHeaderView* header = grid().horizontalHeader();
    const int title = static_cast<int>(grid().GetColumnFromColumnId(kTitle)) - 1;
    testing::doubleClick(header->viewport(), QPoint(header->sectionViewportPosition(title) + 10, header->height() / 2));
    ASSERT_FALSE(waiting.empty()) << "the heading sorted";
    EXPECT_TRUE(std::all_of(waiting.begin(), waiting.end(), [](bool shown) { return shown; }));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "and the cursor is given back";

}

// The colour of a pixel of the grid's cells as drawn.
QColor pixelOf(CBaseGrid& grid, QPoint point)
{
    return grid.viewport()->grab().toImage().pixelColor(point);
}

// What a widget is asked to repaint while it lives.
struct PaintedRegion : QObject {
    explicit PaintedRegion(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion region;
};

TEST_F(GridKit, AFocusedListFramesItsCurrentRow)
{
    open();
    list_->activateWindow();
    grid().setFocus();
    ASSERT_TRUE(grid().hasFocus());
    grid().SetCurrentCell(3, 1);
    const int top = grid().rowViewportPosition(2) - 1;
    const QColor highlight = ToQColor(GetSysColorRef(COLOR_HIGHLIGHT));
    EXPECT_EQ(pixelOf(grid(), QPoint(grid().viewport()->width() / 2, top)), highlight);
    EXPECT_EQ(pixelOf(grid(), QPoint(0, top + 5)), highlight);

    // Moving on repaints the whole band of the frame it leaves, the line above the row included.
    QCoreApplication::processEvents();
    PaintedRegion painted(*grid().viewport());
    grid().SetCurrentCell(5, 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(painted.region.contains(QPoint(grid().viewport()->width() - 2, top)));
    EXPECT_TRUE(painted.region.contains(QPoint(0, top + 5)));
}

// A row's bottom line and a column's right line, drawn or not, each under its own switch.
TEST_F(GridKit, TheGridLinesFollowTheirOwnSwitches)
{
    open();
    const struct {
        int horizontal;
        int vertical;
    } cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& test : cases) {
        CBaseCustGridCfg& cfg = *list_->GetCfg();
        cfg.SetHorLinesVisible(test.horizontal);
        cfg.SetVerLinesVisible(test.vertical);
        list_->ApplyConfiguration(cfg, 0);
        QCoreApplication::processEvents();
        const QImage image = grid().viewport()->grab().toImage();
        // Rows 3 and 4 are neither current nor selected; their right ends hold no text.
        const int rowBottom = grid().rowViewportPosition(3) - 1;
        const int columnRight = grid().columnViewportPosition(1) - 1;
        const int x = columnRight - 10;
        const int y = rowBottom + grid().verticalHeader()->defaultSectionSize() / 2;
        EXPECT_EQ(image.pixel(x, rowBottom) != image.pixel(x, rowBottom - 2), test.horizontal == 1)
            << "horizontal " << test.horizontal << " vertical " << test.vertical;
        EXPECT_EQ(image.pixel(columnRight, y) != image.pixel(columnRight - 2, y), test.vertical == 1)
            << "horizontal " << test.horizontal << " vertical " << test.vertical;
    }
}

// A frozen column shows the kind of line switched on, and no line of a column scrolled under it.
TEST_F(GridKit, AFrozenColumnDrawsItsOwnLinesOverTheScrolledOnes)
{
    openFrozen(330);
    const struct {
        int horizontal;
        int vertical;
    } cases[] = {{1, 0}, {0, 1}};
    for (const auto& test : cases) {
        CBaseCustGridCfg& cfg = *list_->GetCfg();
        cfg.SetHorLinesVisible(test.horizontal);
        cfg.SetVerLinesVisible(test.vertical);
        list_->ApplyConfiguration(cfg, 0);
        QScrollBar& bar = *grid().horizontalScrollBar();
        bar.setValue(bar.maximum());
        QCoreApplication::processEvents();
        ASSERT_TRUE(grid().FrozenColumns().StandOver());
        const QImage image = grid().viewport()->grab().toImage();
        const int frozen = grid().FrozenColumns().Width();
        // The second row's title, "Ćwiczenia", has nothing under its line.
        const int rowBottom = grid().rowViewportPosition(2) - 1;
        EXPECT_EQ(image.pixel(frozen - 10, rowBottom) != image.pixel(frozen - 10, rowBottom - 2), test.horizontal == 1)
            << "the frozen cell's bottom line, horizontal " << test.horizontal;
        std::set<QRgb> across;
        for (int x = 1; x < frozen - 2; ++x)
            across.insert(image.pixel(x, rowBottom - 1));
        EXPECT_EQ(across.size(), 1u) << "no line crosses the frozen cell, horizontal " << test.horizontal;
    }
}

// A check column with a format is a text column that words the value; without one it is a check box.
TEST_F(GridKit, ACheckColumnWithAFormatShowsItsWord)
{
    database_.exec("ALTER TABLE qzd__Zadanie ADD qzd_Pilne boolean; UPDATE qzd__Zadanie SET qzd_Pilne = qzd_Status = 2");
    std::vector<CVelColInfo> columns(kTaskColumns.begin(), kTaskColumns.end());
    CVelColInfo urgent = columns[1];
    urgent.nCellType = vftCheck;
    urgent.szField = "qzd_Pilne";
    urgent.szCaption = "Pilne";
    urgent.szValueText = "Pilne\nZwykłe";
    urgent.nColumnID = 6;
    columns.push_back(urgent);
    CVelColInfo plain = urgent;
    plain.szValueText = nullptr;
    plain.szCaption = "Bez formatu";
    plain.nColumnID = 7;
    columns.push_back(plain);
    openWith(columns);
    const int worded = static_cast<int>(grid().GetColumnFromColumnId(6)) - 1;
    const int boxed = static_cast<int>(grid().GetColumnFromColumnId(7)) - 1;
    ASSERT_GE(worded, 0);
    ASSERT_GE(boxed, 0);
    const CellStyle& style = grid().Model().columns()[static_cast<std::size_t>(worded)].style;
    EXPECT_EQ(style.control, std::uint16_t{kCtrlStatic});
    EXPECT_EQ(grid().Model().columns()[static_cast<std::size_t>(boxed)].style.control, std::uint16_t{kCtrlCheckBox});
    std::vector<QString> shown;
    for (int row = 0; row < grid().Model().rowCount(); ++row)
        shown.push_back(CGridCellDelegate::ShownText(style, grid().Model().index(row, worded).data().toString()));
    EXPECT_EQ(shown, (std::vector<QString>{"Zwykłe", "Zwykłe", "Zwykłe", "Pilne", "Pilne", "Pilne", "Zwykłe"}));
}

// A heading's tip is its defined caption in the heading's own font, not the rows' one.
TEST_F(GridKit, AHeadingsTipSpeaksInTheHeadingsFont)
{
    std::vector<CVelColInfo> columns(kTaskColumns.begin(), kTaskColumns.end());
    columns[1].szHeaderFont = "Arial,16,1,0,0,0";
    openWith(columns);
    const ROWCOL title = grid().GetColumnFromColumnId(kTitle);
    grid().showCellTip(0, title, QPoint(10, 10));
    // The tip window has no meta-object of its own: found by its C++ class.
    CVelTextCellTipWnd* tip = nullptr;
    for (QWidget* child : grid().findChildren<QWidget*>())
        if (auto* found = dynamic_cast<CVelTextCellTipWnd*>(child))
            tip = found;
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->font().pointSize(), 16);
    EXPECT_TRUE(tip->font().bold());
}

// A grid on its own, without a list around it: a refresh runs its recordset's requery, and a
// caller's recordset that can no longer be sorted is an error its caller hears of.
TEST_F(GridKit, AGridWithoutAListRequeriesItsRecordsetAndReportsASortThatFails)
{
    auto rs = ado::Recordset::create();
    rs->open("SELECT qzd_Id, qzd_Tytul FROM qzd__Zadanie", connection_, ado::adOpenStatic, ado::adLockReadOnly);
    CBaseGrid grid;
    grid.SetRecordset(rs);
    grid.OpenRecordset();
    ASSERT_EQ(grid.Model().records(), 7);
    database_.exec("INSERT INTO qzd__Zadanie VALUES (8, 'Remanent', NULL, NULL, 1)");
    grid.Requery();
    EXPECT_EQ(grid.Model().records(), 8) << "the new record is read";

    rs->close();
    EXPECT_THROW(grid.RequeryDisconnected(), base::Error);
}

// A caller's rows sorted by a column whose ORDER BY text the rows cannot follow keep their order.
TEST_F(GridKit, ASortTheRowsCannotFollowLeavesTheirOrder)
{
    std::vector<CVelColInfo> columns(kTaskColumns.begin(), kTaskColumns.end());
    columns[1].szOrderByAsc = "Zadanie.qzd_Tytul"; // the list's SQL names it so; the rows do not
    host_ = com::makeObject<ListHost>(connection_);
    TestListCnt list;
    list.SetConfig(&kTaskList, columns.data(), static_cast<int>(columns.size()), kTaskTables.data(),
                   static_cast<int>(kTaskTables.size()), host_.get(), nullptr);
    auto rs = ado::Recordset::create();
    rs->open("SELECT qzd_Id, qzd_Tytul FROM qzd__Zadanie ORDER BY qzd_Id", connection_, ado::adOpenStatic,
             ado::adLockReadOnly);
    list.SetMainRecordset(rs);
    list.resize(600, 300);
    ASSERT_EQ(list.Init(), S_OK);
    const CBaseGrid& shown = *list.Grid();
    EXPECT_EQ(shown.Model().index(0, 0).data().toString(), "Zeznanie roczne") << "the rows' own order";
    EXPECT_EQ(shown.Model().index(6, 0).data().toString(), "Spółka 'Ala' 50%_[x]");
}

// Sorting by keys replaces the source's first ORDER BY, whatever its letters, on a server-side
// cursor, and becomes the Sort of a client-side one; the first key's column becomes current.
TEST_F(GridKit, SortingByKeysRewritesTheOrderOrSetsTheSort)
{
    const std::string select = "SELECT qzd_Id, qzd_Tytul, qzd_Status FROM qzd__Zadanie";
    const GridSortInfoArray keys{{3, 1}, {1, 0}};
    const auto ids = [](CBaseGrid& grid) {
        std::vector<int> shown;
        for (int r = 0; r < grid.Model().rowCount(); ++r)
            shown.push_back(grid.Model().index(r, 0).data().toInt());
        return shown;
    };
    auto sorted = database_.connect()->execute(select + " ORDER BY qzd_Status DESC, qzd_Id");
    std::vector<int> expected;
    for (; !sorted->eof(); sorted->moveNext())
        expected.push_back(sorted->fields()[0].value().get<VT_I4>());

    for (const ado::CursorLocationEnum location : {ado::adUseServer, ado::adUseClient}) {
        auto rs = ado::Recordset::create();
        rs->setCursorLocation(location);
        rs->open(select + " ORDER BY qzd_Tytul", connection_, ado::adOpenStatic, ado::adLockReadOnly);
        CBaseGrid grid;
        grid.SetRecordset(rs);
        grid.OpenRecordset();
        grid.SortRows({}, keys);
        EXPECT_EQ(ids(grid), expected) << location;
        if (location == ado::adUseServer) {
            EXPECT_EQ(rs->source(), select + " order by \"qzd_status\" DESC, \"qzd_id\"");
        } else {
            EXPECT_EQ(rs->source(), select) << "no ORDER BY left";
            EXPECT_EQ(rs->sort(), "qzd_status DESC, qzd_id");
        }
        ROWCOL row = 0;
        ROWCOL column = 0;
        ASSERT_TRUE(grid.GetCurrentCell(row, column));
        EXPECT_EQ(column, 3u);
    }
}

// Each field's column is described by its name, its width in characters and the base style of its
// type; a type no base style fits is refused, and a list over such a field says why instead of
// ending the program.
TEST(GridColumnInfo, TheFieldsTypeChoosesTheBaseStyleOrRefusesTheColumn)
{
    auto rs = ado::Recordset::create();
    const struct {
        ado::DataTypeEnum type;
        long size;
        std::uint16_t style;
    } cases[] = {
        {ado::adInteger, 4, gbsNumeric},   {ado::adNumeric, 19, gbsNumeric}, {ado::adCurrency, 8, gbsCurrency},
        {ado::adDBDate, 6, gbsDate},       {ado::adDBTimeStamp, 16, gbsDate}, {ado::adBoolean, 2, gbsBoolean},
        {ado::adGUID, 16, gbsGuid},        {ado::adLongVarBinary, 100, gbsBinary}, {ado::adVarChar, 40, gbsText},
        {ado::adLongVarChar, 1000, gbsText},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        rs->fields().append("pole" + std::to_string(i), cases[i].type, cases[i].size);
    rs->fields().append("kurs", ado::adDecimal, 19);
    rs->open();
    CBaseGrid grid;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::string name;
        long size = -1;
        std::uint16_t style = gbsNone;
        int handled = 1;
        grid.OnInitColInfo(static_cast<ROWCOL>(i) + 1, rs->fields().item(static_cast<long>(i)), name, size, style, &handled);
        EXPECT_EQ(style, cases[i].style) << i;
        EXPECT_EQ(name, "pole" + std::to_string(i));
        EXPECT_GT(size, 0) << i;
        EXPECT_EQ(handled, 1) << "the base grid builds the column itself";
    }
    std::string name;
    long size = 0;
    std::uint16_t style = gbsText;
    grid.OnInitColInfo(9, rs->fields().item(8L), name, size, style, nullptr);
    EXPECT_EQ(size, 40) << "a text column takes its field's size";
    EXPECT_THROW(grid.OnInitColInfo(11, rs->fields().item(10L), name, size, style, nullptr), CGridNotSupported);

    rs->addNew();
    rs->fields().item(0L).setValue(com::Variant(std::int32_t{5}));
    rs->update();
    grid.SetRecordset(rs);
    EXPECT_NO_THROW(grid.OpenRecordset());
    EXPECT_EQ(grid.Model().records(), 0) << "no records under columns it cannot build";
    EXPECT_NE(grid.ErrorText().find("Nie można otworzyć listy: pole „kurs”"), std::string::npos) << grid.ErrorText();

    auto shown = ado::Recordset::create();
    shown->fields().append("ilosc", ado::adInteger, 4);
    shown->fields().append("nazwa", ado::adVarChar, 30);
    shown->open();
    grid.SetRecordset(shown);
    grid.OpenRecordset();
    EXPECT_TRUE(grid.ErrorText().empty());
    ASSERT_EQ(grid.Model().columns().size(), 2u);
    EXPECT_EQ(grid.Model().columns()[0].baseStyle, gbsNumeric) << "the column keeps its base style";
    EXPECT_EQ(grid.Model().columns()[1].baseStyle, gbsText);
}

// A grid whose description of a field leaves the column unhandled gets the column from it: the
// name as caption, the characters as width and longest input, and the base style.
TEST(GridColumnInfo, AnUnhandledColumnIsBuiltFromTheDescription)
{
    class DescribingGrid : public CBaseGrid {
    public:
        void OnInitColInfo(ROWCOL, ado::Field&, std::string& name, long& displaySize, std::uint16_t& baseStyle, int*) override
        {
            name = "Kwota";
            displaySize = 12;
            baseStyle = gbsCurrency;
        }
    };
    auto rs = ado::Recordset::create();
    rs->fields().append("kwota", ado::adVarChar, 40);
    rs->open();
    DescribingGrid grid;
    grid.SetRecordset(rs);
    grid.OpenRecordset();
    ASSERT_EQ(grid.Model().columns().size(), 1u);
    const GridColumn& column = grid.Model().columns()[0];
    EXPECT_EQ(column.caption, "Kwota");
    EXPECT_EQ(column.style.maxLength, 12);
    EXPECT_EQ(column.baseStyle, gbsCurrency);
    const int w = grid.fontMetrics().averageCharWidth();
    EXPECT_EQ(grid.columnWidth(0), 12 * 1000 / (1000 / w));
}

// An image cell's tip is the column's caption and the code's description; a code without one, or a
// column whose parameters do not read, gives no tip rather than the bare code.
TEST_F(GridKit, AnImageCellsTipNamesOnlyCodesThatHaveADescription)
{
    struct Case {
        const char* params;
        std::map<std::string, std::optional<std::string>> tipOfCode;
    } cases[] = {
        {"cx=15\ncy=15\nval=1\n2", {{"1", "Status: jeden"}, {"2", "Status: dwa"}, {"3", std::nullopt}}},
        {"cx=15\nval=1\n2", {{"1", std::nullopt}, {"2", std::nullopt}, {"3", std::nullopt}}},
    };
    for (const Case& c : cases) {
        std::vector<CVelColInfo> columns(kTaskColumns.begin(), kTaskColumns.end());
        CVelColInfo& status = columns[4];
        status.nCellType = vftImage;
        status.szValueText = "jeden\ndwa";
        status.szCellParams = c.params;
        status.bVisible = 1;
        openWith(columns);
        const ROWCOL column = grid().GetColumnFromColumnId(kStatus);
        for (int row = 1; row <= grid().Model().rowCount(); ++row) {
            const std::string code = text(row, static_cast<int>(column)).toStdString();
            EXPECT_EQ(grid().CellTip(static_cast<ROWCOL>(row), column), c.tipOfCode.at(code)) << c.params << " " << code;
        }
        list_.reset();
        // The saved layout would bring this case's cell parameters back into the next.
        database_.exec("DELETE FROM gr__Konfiguracja");
    }
}

// An image column takes its pictures from the bitmap of its list id, white see-through, when no skin
// gives them; with no such bitmap it keeps the plain look and its values show.
TEST_F(GridKit, AnImageColumnWithoutASkinTakesTheBitmapOfItsListOrStaysPlain)
{
    struct Case {
        std::int32_t listId;
        bool image;
    } cases[] = {{4242, true}, {0x10000 + 4242, true}, {4243, false}};
    for (const Case& c : cases) {
        std::vector<CVelColInfo> columns(kTaskColumns.begin(), kTaskColumns.end());
        CVelColInfo& status = columns[4];
        status.nCellType = vftImage;
        status.szValueText = "jeden\ndwa";
        status.szCellParams = "cx=3\ncy=2\nval=1\n2";
        status.nImageListIndex = c.listId;
        status.bVisible = 1;
        openWith(columns);
        const int column = static_cast<int>(grid().GetColumnFromColumnId(kStatus)) - 1;
        const CellStyle style = grid().CellStyleAt(0, column);
        EXPECT_EQ(style.control == kCtrlImage, c.image) << c.listId;
        if (c.image) {
            const std::vector<QPixmap>* images = grid().ImageListAt(std::stoi(style.userAttributes.at(kAttrImageList)));
            ASSERT_NE(images, nullptr);
            ASSERT_EQ(images->size(), 2U);
            const QImage first = images->front().toImage();
            EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0) << "white is see-through";
            EXPECT_EQ(first.pixel(1, 0) & 0xFFFFFF, 0xFF0000U);
        } else {
            EXPECT_FALSE(text(1, column + 1).isEmpty()) << "the value shows";
        }
        list_.reset();
        database_.exec("DELETE FROM gr__Konfiguracja");
    }
}

// A list with no window around it sends its commands to the application's main window, whichever
// window is active.
TEST_F(GridKit, AListWithoutAWindowAroundItSendsToTheMainWindow)
{
    open();
    ui::Application* application = ui::Application::instance();
    ASSERT_NE(application, nullptr);
    QWidget* const before = application->mainWindow();
    QWidget main;
    QWidget active;
    active.show();
    active.activateWindow();
    QCoreApplication::processEvents();
    application->setMainWindow(&main);
    EXPECT_EQ(list_->GetParentWnd(), &main);
    MenuPointGrid lone;
    EXPECT_EQ(lone.GetParentWnd(), &main) << "a grid as well";
    application->setMainWindow(nullptr);
    EXPECT_EQ(list_->GetParentWnd(), nullptr) << "none without a main window";
    application->setMainWindow(before);
}

// A double click on the corner fits the columns to the grid again; without fitting it is the list's
// default action. A click there selects nothing.
TEST_F(GridKit, ADoubleClickOnTheCornerStretchesTheColumns)
{
    open();
    QWidget* corner = cornerOf(grid());
    ASSERT_NE(corner, nullptr);
    // The configuration now asks for the performers' column three times the titles'.
    list_->SetColWidth(1, 100);
    list_->SetColWidth(2, 300);
    const int viewport = grid().viewport()->width();
    testing::doubleClick(corner, QPoint(2, 2));
    EXPECT_EQ(grid().columnWidth(0) + grid().columnWidth(1), viewport);
    EXPECT_NEAR(grid().columnWidth(0) * 3.0, grid().columnWidth(1), 3.0);
    EXPECT_EQ(list_->defaultActions, 0);
    EXPECT_LE(grid().selectionModel()->selectedRows().size(), 1) << "the corner selects nothing";

    CBaseCustGridCfg& cfg = *list_->GetCfg();
    cfg.SetAutoStretchColumns(0);
    list_->ApplyConfiguration(cfg, 0);
    testing::doubleClick(corner, QPoint(2, 2));
    EXPECT_EQ(list_->defaultActions, 1) << "as a double click on a row";
}

// The windows around the list hear of a double click wherever it fell, once the grid's own handling
// (on a row or its heading: the list's default action) has run.
TEST_F(GridKit, ADoubleClickIsToldAfterTheGridsOwnHandling)
{
    open();
    ui::WindowT<QWidget> around;
    std::vector<int> actionsWhenTold;
    around.onMessage(WM_NOTIFY, [&](WPARAM, LPARAM header) {
        if (static_cast<int>(ui::fromLParam<NMHDR>(header)->code) == -3)
            actionsWhenTold.push_back(list_->defaultActions);
        return LRESULT{0};
    });
    list_->setParent(&around);
    list_->show();
    around.resize(600, 300);
    around.show();
    QCoreApplication::processEvents();
    grid().verticalHeader()->show();
    QCoreApplication::processEvents();
    struct Place {
        const char* name;
        QWidget* widget;
        QPoint point;
        int actions;
    };
    const QHeaderView& headings = *grid().horizontalHeader();
    const std::vector<Place> places{
        {"a row", grid().viewport(), grid().visualRect(grid().Model().index(1, 0)).center(), 1},
        {"a heading", headings.viewport(), QPoint(headings.sectionViewportPosition(0) + 20, headings.height() / 2), 0},
        {"the corner", cornerOf(grid()), QPoint(2, 2), 0},
        {"a row heading", grid().verticalHeader()->viewport(), QPoint(4, grid().rowViewportPosition(2) + 4), 1},
    };
    for (const Place& place : places) {
        actionsWhenTold.clear();
        const int before = list_->defaultActions;
        testing::doubleClick(place.widget, place.point);
        EXPECT_EQ(actionsWhenTold, std::vector<int>{before + place.actions}) << place.name;
    }
    list_->setParent(nullptr);
}

// From the keyboard the menu opens a third of the way into cell (1, 1) at its bottom edge when no
// cell is current, and an empty list places it where that cell would stand.
TEST_F(GridKit, TheKeyboardsMenuOpensAThirdIntoTheFirstCellWithoutACurrentOne)
{
    const auto keyboardMenuPoint = [&](const char* where) {
        open({}, where);
        grid().setCurrentIndex({});
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(-1, -1), QPoint(-1, -1));
        QCoreApplication::sendEvent(&grid(), &key);
        const auto& points = static_cast<MenuPointGrid&>(grid()).menuPoints;
        return points.size() == 1 ? grid().viewport()->mapFromGlobal(points.front()) : QPoint(-100, -100);
    };
    const QPoint withRows = keyboardMenuPoint(nullptr);
    const QRect first = grid().visualRect(grid().Model().index(0, 0));
    EXPECT_EQ(withRows, QPoint(first.left() + first.width() / 3, first.bottom()));
    const QPoint empty = keyboardMenuPoint("Zadanie.qzd_Id < 0");
    ASSERT_EQ(grid().Model().records(), 0);
    EXPECT_NEAR(empty.x(), withRows.x(), 1);
    EXPECT_NEAR(empty.y(), withRows.y(), 1);
}

// A column's own colours are laid over its data cells while the grid is enabled and win over the
// row's; the shading keeps the row's background. Heading cells and a disabled grid keep theirs.
TEST_F(GridKit, AColumnsOwnColoursWinOverTheRowsUnlessShaded)
{
    open({}, "Zadanie.qzd_Id < 3");
    CVelColInfoCustImpl& own = *grid().ColumnRecord(1);
    own.clrRowText = RGB(0, 0, 255);
    own.clrRowBack = RGB(255, 255, 0);
    list_->SetColour(lcPlainBack, RGB(1, 2, 3));
    list_->SetColour(lcOddBack, RGB(10, 200, 30));
    const struct {
        bool shaded;
        bool enabled;
        ROWCOL row;
        std::optional<COLORREF> text, interior;
    } cases[] = {
        {false, true, 1, RGB(0, 0, 255), RGB(255, 255, 0)},
        {true, true, 1, RGB(0, 0, 255), std::nullopt},
        {false, true, 0, std::nullopt, std::nullopt},
        {false, false, 1, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        list_->GetCfg()->SetShadowMode(c.shaded ? 1 : 0);
        grid().setEnabled(c.enabled);
        CellStyle laid;
        grid().ComposeStyleRowCol(c.row, 1, laid);
        EXPECT_EQ(laid.textColour, c.text) << c.shaded << c.enabled << c.row;
        EXPECT_EQ(laid.interior, c.interior) << c.shaded << c.enabled << c.row;
    }
    grid().setEnabled(true);
    list_->GetCfg()->SetShadowMode(1);
    CellStyle cell;
    grid().GetStyleRowCol(1, 1, cell);
    EXPECT_EQ(cell.textColour, RGB(0, 0, 255));
    EXPECT_EQ(cell.interior, RGB(10, 200, 30)) << "the shading's odd row";
    list_->GetCfg()->SetShadowMode(0);
    grid().GetStyleRowCol(1, 1, cell);
    EXPECT_EQ(cell.interior, RGB(255, 255, 0));
    grid().GetStyleRowCol(1, 2, cell);
    EXPECT_EQ(cell.interior, RGB(1, 2, 3)) << "a column without colours takes the row's";
}

// A dialog around a list that gives its static controls a background of its own.
class BackgroundDialog : public ui::WindowT<QWidget> {
public:
    static constexpr COLORREF kBack = RGB(0xF4, 0xEE, 0xDC);
    BackgroundDialog()
    {
        onMessage(WM_CTLCOLORSTATIC, [](WPARAM dc, LPARAM) {
            static const QBrush brush(ToQColor(kBack));
            return CtlColorAnswer(dc, brush, ToQColor(kBack), std::nullopt);
        });
    }
};

// A container that comes up disabled greys its rows on the dialog's background, not its headings;
// disabled later, it disables its grid as well, and the headings grey too.
TEST_F(GridKit, ADisabledContainerGreysItsRowsAndADisabledGridItsHeadingsToo)
{
    host_ = com::makeObject<ListHost>(connection_);
    BackgroundDialog dialog;
    auto* list = new TestListCnt(&dialog);
    list->setEnabled(false);
    ASSERT_EQ(openTaskList(*list, host_.get(), kSection), S_OK);
    dialog.resize(600, 300);
    dialog.show();
    QCoreApplication::processEvents();
    const COLORREF grey = GetSysColorRef(COLOR_GRAYTEXT);
    const auto styleAt = [&](ROWCOL row) {
        CellStyle style;
        list->Grid()->GetStyleRowCol(row, 1, style);
        return style;
    };
    EXPECT_EQ(styleAt(1).textColour, grey);
    EXPECT_EQ(styleAt(1).interior, BackgroundDialog::kBack) << "the dialog's background";
    EXPECT_NE(styleAt(0).textColour, grey) << "the headings stay";

    list->setEnabled(true);
    list->setEnabled(false);
    EXPECT_FALSE(list->Grid()->IsGridWindowEnabled()) << "disabled with its container";
    EXPECT_EQ(styleAt(0).textColour, grey);
    EXPECT_EQ(styleAt(0).interior, BackgroundDialog::kBack);
}

// Sorting by keys sorts the grid's rows; the list's configured sort stays as it was.
TEST_F(GridKit, SortingByKeysLeavesTheConfiguredSort)
{
    open();
    grid().SortRows({}, {{2, 1}});
    EXPECT_EQ(list_->GetCfg()->GetSortColumnID(), kTitle);
    EXPECT_EQ(grid().HeaderSortState(1), kSortAscending);
    EXPECT_EQ(grid().ParamSort().column, 2u);
    EXPECT_FALSE(grid().ParamSort().ascending);
}

// The current row's frame runs from the row's heading to the last column, not to the window's edge.
TEST_F(GridKit, TheCurrentRowsFrameRunsFromItsHeadingToTheLastColumn)
{
    open();
    CBaseCustGridCfg& cfg = *list_->GetCfg();
    cfg.SetAutoStretchColumns(0);
    list_->ApplyConfiguration(cfg, 0);
    list_->SetColWidth(1, 200);
    list_->SetColWidth(2, 150);
    list_->ApplyConfiguration(cfg, 0);
    QCoreApplication::processEvents();
    const int last = grid().Model().columnCount() - 1;
    const int right = grid().columnViewportPosition(last) + grid().columnWidth(last);
    ASSERT_LT(right + 10, grid().viewport()->width()) << "room after the last column";
    list_->activateWindow();
    grid().setFocus();
    ASSERT_TRUE(grid().hasFocus());
    const QColor highlight = ToQColor(GetSysColorRef(COLOR_HIGHLIGHT));
    const int bottom = grid().rowViewportPosition(0) + grid().verticalHeader()->sectionSize(0) - 1;
    const QImage cells = grid().viewport()->grab().toImage();
    EXPECT_EQ(cells.pixelColor(right - 1, bottom), highlight) << "the frame's right edge";
    EXPECT_NE(cells.pixelColor(right + 5, bottom), highlight) << "nothing after the last column";
    const QImage headings = grid().verticalHeader()->viewport()->grab().toImage();
    EXPECT_EQ(headings.pixelColor(0, bottom / 2), highlight) << "the frame's left edge, on the heading";
}

// A short list still fills its window: below the last record empty rows go on in the rows' shading.
TEST_F(GridKit, BelowTheRecordsEmptyRowsGoOnShaded)
{
    open({}, "Zadanie.qzd_Id < 3");
    ASSERT_EQ(grid().Model().records(), 2);
    list_->GetCfg()->SetShadowMode(1);
    list_->SetColour(lcOddBack, RGB(10, 200, 30));
    list_->SetColour(lcEvenBack, RGB(200, 20, 90));
    const int height = static_cast<int>(list_->GetCfg()->GetRowHeight());
    const int top = grid().rowViewportPosition(1) + grid().verticalHeader()->sectionSize(1);
    ASSERT_LT(top + 2 * height, grid().viewport()->height());
    const int x = 3;
    // Grid rows 3 and 4 (the records are rows 1 and 2).
    EXPECT_EQ(pixelOf(grid(), QPoint(x, top + height / 2)), QColor(10, 200, 30));
    EXPECT_EQ(pixelOf(grid(), QPoint(x, top + height + height / 2)), QColor(200, 20, 90));
}

// An empty list with the focus shows a focus rectangle where its first row would stand.
TEST_F(GridKit, AnEmptyFocusedListShowsAFocusRectangle)
{
    open({}, "Zadanie.qzd_Id < 0");
    ASSERT_EQ(grid().Model().records(), 0);
    const QPoint edge(grid().viewport()->width() / 2, 0);
    const QPoint inside(grid().viewport()->width() / 2, grid().verticalHeader()->defaultSectionSize() / 2);
    list_->activateWindow();
    grid().setFocus();
    ASSERT_TRUE(grid().hasFocus());
    const QImage focused = grid().viewport()->grab().toImage();
    grid().clearFocus();
    const QImage unfocused = grid().viewport()->grab().toImage();
    EXPECT_NE(focused.pixel(edge), unfocused.pixel(edge)) << "the rectangle's top edge";
    EXPECT_EQ(focused.pixel(inside), unfocused.pixel(inside));
}

class SortExpressions : public CBaseGrid {
public:
    using CBaseGrid::GetSortExpressionFromColInfo;
};

TEST_F(GridKit, SortingTogglesAndKeepsTheRecord)
{
    open();
    grid().SetCurrentCell(4, 2);
    ASSERT_EQ(currentId(), 5);
    grid().DoSortVel(1);
    EXPECT_EQ(text(1, 1), "żółta kartka") << "the sort column again: descending";
    EXPECT_EQ(currentId(), 5) << "the same record stays current";
    EXPECT_EQ(grid().HeaderSortState(1), kSortDescending);
    grid().DoSortVel(1);
    EXPECT_EQ(text(1, 1), "cele");
    grid().DoSortVel(2);
    EXPECT_EQ(grid().HeaderSortState(2), kSortAscending) << "a new column starts ascending";
    EXPECT_EQ(grid().HeaderSortState(1), kSortNone);
    EXPECT_EQ(text(1, 2), "") << "no performer comes first";
    EXPECT_EQ(text(3, 2), "cebula Ola");

    SortExpressions expressions;
    CVelColInfoCustImpl column;
    column.strDBField = "qzd_Tytul";
    std::string sort;
    struct SortCase {
        const char* name;
        const char* asc;
        const char* desc;
        int expression;
        const char* alias;
        BOOL ascending;
        const char* expected;
    };
    const std::vector<SortCase> cases{
        {"a field", "", "", 0, "", TRUE, "[qzd_Tytul] ASC"},
        {"a field descending", "", "", 0, "", FALSE, "[qzd_Tytul] DESC"},
        {"an expression by its alias", "", "", 1, "qzd_Wykonawca", FALSE, "qzd_Wykonawca DESC"},
        {"a descending text alone", "", "b DESC, a", 0, "", FALSE, "b DESC, a"},
        {"the ascending text reversed at its end", "a, b", "", 0, "", FALSE, "a, b DESC"},
        {"the ascending text as it is", "a, b", "", 0, "", TRUE, "a, b"},
    };
    for (const SortCase& test : cases) {
        column.strOrderByAsc = test.asc;
        column.strOrderByDesc = test.desc;
        column.bExpression = test.expression;
        column.strResultName = test.alias;
        ASSERT_TRUE(expressions.GetSortExpressionFromColInfo(test.ascending, &column, sort)) << test.name;
        EXPECT_EQ(sort, test.expected) << test.name;
    }
    column = {};
    column.bExpression = 1;
    EXPECT_FALSE(expressions.GetSortExpressionFromColInfo(TRUE, &column, sort)) << "an expression without a name";
}

// The first columns stay in place while the others scroll sideways, column by column; there they
// are hit, laid out and sorted as themselves, and the last column can still be scrolled to whole.
TEST_F(GridKit, FrozenColumnsStayWhileTheRestScrollSideways)
{
    openFrozen(330);
    ASSERT_EQ(grid().FrozenColumns().Count(), 1);
    QScrollBar& bar = *grid().horizontalScrollBar();
    ASSERT_GT(bar.maximum(), 0) << "the list is wider than its window";

    bar.setValue(bar.maximum());
    QCoreApplication::processEvents();
    const int frozen = grid().FrozenColumns().Width();
    EXPECT_EQ(frozen, grid().columnWidth(0));
    const int y = grid().rowViewportPosition(1) + 2;
    EXPECT_EQ(grid().indexAt(QPoint(4, y)).column(), 0) << "the title stays at the left";
    EXPECT_EQ(grid().visualRect(grid().Model().index(1, 0)).left(), 0);
    const int firstScrolled = 1 + bar.value();
    EXPECT_EQ(grid().columnViewportPosition(firstScrolled), frozen) << "the next column starts after the frozen one";
    EXPECT_EQ(grid().indexAt(QPoint(frozen + 2, y)).column(), firstScrolled);
    const int last = grid().Model().columnCount() - 1;
    EXPECT_LE(grid().columnViewportPosition(last) + grid().columnWidth(last), grid().viewport()->width())
        << "the last column is reachable whole";

    // A click on the frozen title picks its row; a double click on its heading sorts by it.
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, QPoint(4, grid().rowViewportPosition(1) + 2));
    EXPECT_EQ(currentId(), 3) << "second in title order: Ćwiczenia";
    doubleClick(grid().horizontalHeader()->viewport(), QPoint(4, 4));
    EXPECT_EQ(grid().HeaderSortState(1), kSortDescending);
    EXPECT_EQ(text(1, 1), "żółta kartka");

    // Moving to a scrolled-away column brings it back beside the frozen one.
    grid().SetCurrentCell(1, 2);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(grid().columnViewportPosition(1), frozen);
}

// What the window shows of `widget` (the pixels it was last given, scrolled ones too) and what a
// full painting of it would show now.
QImage OnScreen(QWidget& widget)
{
    QWidget& window = *widget.window();
    const QRect area(widget.mapTo(&window, QPoint(0, 0)), widget.size());
    return window.screen()->grabWindow(window.winId(), area.x(), area.y(), area.width(), area.height()).toImage();
}
QImage Painted(QWidget& widget)
{
    return widget.grab().toImage();
}

// Scrolled sideways and back, the frozen columns and their headings are painted once, at their
// place, over what scrolled under them, and the column after them shows again.
TEST_F(GridKit, FrozenColumnsRepaintAsTheListScrollsBothWays)
{
    openFrozen(400);
    QScrollBar& bar = *grid().horizontalScrollBar();
    ASSERT_GT(bar.maximum(), 1) << "the list is wider than its window";
    ASSERT_TRUE(grid().FrozenColumns().Active());
    QWidget& cells = *grid().viewport();
    QWidget& headings = *grid().horizontalHeader()->viewport();

    for (const int value : {1, bar.maximum(), 0, bar.maximum(), 1, 0}) {
        bar.setValue(value);
        QCoreApplication::processEvents();
        EXPECT_TRUE(OnScreen(headings) == Painted(headings)) << "headings at scroll value " << value;
        EXPECT_TRUE(OnScreen(cells) == Painted(cells)) << "cells at scroll value " << value;
    }
    EXPECT_EQ(grid().columnViewportPosition(1), grid().FrozenColumns().Width()) << "back at the start";
}

TEST_F(GridKit, TheClipboardGetsTheMarkedRows)
{
    open();
    list_->GetCfg()->SetAllowMultiSelMode(1);
    list_->GetCfg()->SetMultiSel(1);
    grid().Customize();
    QItemSelectionModel& selection = *grid().selectionModel();
    selection.clearSelection();
    for (const int row : {0, 2})
        selection.select(grid().Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(grid().ClipboardText(true), "cele\tŻak Ewa\r\nlista płac\tcebula Ola\r\n");
    std::vector<long> ids;
    grid().GetSelectedRowIDs(ids);
    EXPECT_EQ(ids, (std::vector<long>{4, 6}));

    list_->CopyToClipboard(1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "cele\tŻak Ewa\r\nlista płac\tcebula Ola\r\n");
    EXPECT_TRUE(grid().SelectAllRows());
    EXPECT_EQ(grid().GetSelectedRowCount(), 7);

    // The kit's clipboard flags: the heading row joins a copy of the whole list, the row headings
    // every copied row.
    selection.clearSelection();
    selection.select(grid().Model().index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    struct FlagsCase {
        unsigned flags;
        BOOL selectedOnly;
        QString copied;
    };
    const std::vector<FlagsCase> cases{
        {0, FALSE, "cele\tŻak Ewa\r\n"},
        {1, FALSE, "Tytuł\tWykonawca\r\ncele\tŻak Ewa\r\n"},
        {2, FALSE, "\tcele\tŻak Ewa\r\n"},
        {3, FALSE, "\tTytuł\tWykonawca\r\n\tcele\tŻak Ewa\r\n"},
        {1, TRUE, "lista płac\tcebula Ola\r\n"},
        {3, TRUE, "\tlista płac\tcebula Ola\r\n"},
    };
    for (const FlagsCase& test : cases) {
        grid().SetClipboardFlags(test.flags);
        list_->CopyToClipboard(test.selectedOnly);
        const QString copied = QGuiApplication::clipboard()->text();
        EXPECT_TRUE(copied.startsWith(test.copied)) << test.flags << " " << test.selectedOnly << ": " << copied.toStdString();
        EXPECT_EQ(copied.count("\r\n"), test.selectedOnly ? 1 : 7 + (test.flags & 1)) << test.flags;
    }
}

// The records a plug-in names become marked rows, in place of the row marked only for being current,
// and the first one found becomes current.
TEST_F(GridKit, RowsSelectedByIdentifierReplaceTheMarkedRow)
{
    open();
    ASSERT_EQ(currentId(), 4);
    ASSERT_EQ(grid().GetSelectedRowCount(), 1);
    list_->SelectRowsFromIDs({6, 99, 7});
    std::vector<long> ids;
    grid().GetSelectedRowIDs(ids);
    std::ranges::sort(ids);
    EXPECT_EQ(ids, (std::vector<long>{6, 7})) << "an identifier no row has is passed over";
    EXPECT_EQ(currentId(), 6);

    // Rows the user chose stay chosen; the named rows are added to them.
    list_->SelectRowsFromIDs({2});
    ids.clear();
    grid().GetSelectedRowIDs(ids);
    std::ranges::sort(ids);
    EXPECT_EQ(ids, (std::vector<long>{2, 6, 7}));
    EXPECT_EQ(currentId(), 2);
}

TEST_F(GridKit, KeysRunTheirCommandsWhenTheUserMay)
{
    RecordingDialogs dialogs;
    SetGridDialogProvider(&dialogs);
    struct KeyCase {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* call;
    };
    const std::vector<KeyCase> keys{
        {Qt::Key_F, Qt::ControlModifier, "szukaj"},
        {Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier, "parametry"},
        {Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, "kolumny"},
    };
    open();
    for (const KeyCase& test : keys) {
        dialogs.calls.clear();
        grid().setFocus();
        QTest::keyClick(&grid(), test.key, test.modifiers);
        EXPECT_EQ(dialogs.calls, std::vector<std::string>{test.call}) << test.call;
    }
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&grid(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("cele\tŻak Ewa\r\n"));

    open({kRightConfigureList, kRightCopyList});
    dialogs.calls.clear();
    QGuiApplication::clipboard()->clear();
    for (const Qt::Key key : {Qt::Key_L, Qt::Key_K, Qt::Key_C})
        QTest::keyClick(&grid(), key, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(dialogs.calls.empty()) << "the keys do not pass without the right";
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    // A plug-in that opens the dialogs itself is not stopped by the user's rights.
    list_->ConfigureGrid();
    list_->ColumnsInGrid();
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"parametry", "kolumny"}));
    SetGridDialogProvider(nullptr);
}

// The commands a window is sent, in order.
class CommandRecorder : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == ui::MessageEvent::eventType()) {
            const auto& message = *static_cast<ui::MessageEvent*>(event);
            if (message.message == WM_COMMAND)
                commands.push_back(LOWORD(message.wParam));
        }
        return false;
    }
    std::vector<UINT> commands;
};

TEST_F(GridKit, EachKeyOfTheListSendsItsCommand)
{
    RecordingDialogs dialogs;
    SetGridDialogProvider(&dialogs);
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    struct KeyCase {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<UINT> commands;
    };
    const std::vector<KeyCase> keys{
        {Qt::Key_F8, Qt::NoModifier, {ID_GRID_FILTER}},
        {Qt::Key_F7, Qt::NoModifier, {ID_GRID_FIND}},
        {Qt::Key_F9, Qt::NoModifier, {ID_GRID_PREVIEW}},
        {Qt::Key_F, Qt::ControlModifier, {ID_GRID_SEARCH}},
        {Qt::Key_C, ctrlShift, {ID_GRID_COPYLIST}},
        {Qt::Key_L, ctrlShift, {ID_GRID_PARAMS}},
        {Qt::Key_P, ctrlShift, {ID_GRID_PRINT}},
        {Qt::Key_E, ctrlShift, {ID_GRID_CRPRINT}},
        {Qt::Key_K, ctrlShift, {ID_GRID_COLUMNS}},
        {Qt::Key_Y, ctrlShift, {ID_GRID_COPYSELECTED}},
        {Qt::Key_F, ctrlShift, {}},
        {Qt::Key_C, Qt::ControlModifier, {}},
        {Qt::Key_F7, Qt::ShiftModifier, {}},
        {Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier, {}},
    };
    open();
    CommandRecorder recorder;
    list_->installEventFilter(&recorder);
    for (const KeyCase& test : keys) {
        recorder.commands.clear();
        grid().setFocus();
        QTest::keyClick(&grid(), test.key, test.modifiers);
        EXPECT_EQ(recorder.commands, test.commands) << QKeySequence(test.key | test.modifiers).toString().toStdString();
    }
    list_->removeEventFilter(&recorder);
    SetGridDialogProvider(nullptr);
}

TEST_F(GridKit, ACheckCellWordsTheFieldsTruth)
{
    open();
    const RecordsetPtr rs = connection_->execute("SELECT true AS yes, false AS no, NULL::boolean AS unknown");
    CellStyle check;
    check.control = kCtrlCheckBox;
    check.userAttributes[kAttrFieldFormat] = "Tak\nNie";
    const std::vector<std::string> shown{"Tak", "Nie", "Nie"};
    for (long field = 0; field < 3; ++field) {
        const QString value = QString::fromStdString(grid().CellText(*rs, field, check));
        EXPECT_EQ(CGridCellDelegate::ShownText(check, value).toStdString(), shown[static_cast<std::size_t>(field)]) << field;
    }
    CellStyle text;
    text.userAttributes[kAttrFieldFormat] = "Tak\nNie";
    EXPECT_EQ(grid().CellText(*rs, 0, text), "Tak") << "a text cell shows the format's wording";

}

std::vector<UINT> commandsOf(const QMenu& menu)
{
    std::vector<UINT> ids;
    for (QAction* item : menu.actions()) {
        if (item->menu())
            for (const UINT id : commandsOf(*item->menu()))
                ids.push_back(id);
        else if (!item->isSeparator())
            ids.push_back(ui::commandId(item));
    }
    return ids;
}

std::optional<bool> enabledOf(const QMenu& menu, UINT command)
{
    for (QAction* item : menu.actions()) {
        if (item->menu()) {
            if (const std::optional<bool> inner = enabledOf(*item->menu(), command))
                return inner;
        } else if (!item->isSeparator() && ui::commandId(item) == command) {
            return item->isEnabled();
        }
    }
    return std::nullopt;
}

TEST_F(GridKit, TheContextMenuIsTrimmedByRights)
{
    struct MenuCase {
        const char* name;
        std::set<long> denied;
        std::vector<UINT> commands;
    };
    const std::vector<MenuCase> cases{
        {"every right", {}, {18017, 20467, 20475, 20463, 20462, 20468, 20474, 24587, 20471}},
        {"no configuring", {kRightConfigureList}, {18017, 20467, 20475, 20463, 20462, 24587, 20471}},
        {"no printing", {kRightPrintList}, {18017, 20467, 20463, 20462, 20468, 20474, 24587, 20471}},
        {"no copying", {kRightCopyList}, {20467, 20475, 20463, 20462, 20468, 20474, 24587, 20471}},
    };
    for (const MenuCase& test : cases) {
        open(test.denied);
        const std::unique_ptr<QMenu> menu = grid().BuildContextMenu();
        EXPECT_EQ(commandsOf(*menu), test.commands) << test.name;
    }
    // Commands offered but disabled: "Kopiuj wybrane" without the right to copy. The print templates
    // ask no right of their own: the right to print lists does not withhold them.
    struct EnabledCase {
        std::set<long> denied;
        UINT command;
        bool enabled;
    };
    for (const EnabledCase& test : {EnabledCase{{kRightCopyList}, ID_GRID_COPYSELECTED, false},
                                    EnabledCase{{}, ID_GRID_CRPRINT, true},
                                    EnabledCase{{kRightPrintList}, ID_GRID_CRPRINT, true},
                                    EnabledCase{{kRightPrintList}, ID_GRID_CRTEMPLATES, true}}) {
        open(test.denied);
        const std::unique_ptr<QMenu> menu = grid().BuildContextMenu();
        EXPECT_EQ(enabledOf(*menu, test.command), std::optional<bool>(test.enabled)) << test.command;
    }
    EXPECT_EQ(list_->MenuSupport(), nullptr) << "no entries, no support object";
    list_->AddContextMenuEntry(1, "A");
    list_->AddContextMenuEntry(2, "B");
    list_->AddContextMenuEntry(3, "C");
    ASSERT_NE(list_->MenuSupport(), nullptr);
    EXPECT_EQ(list_->MenuSupport()->aEntries.front().nID, 3U) << "the newest entry first";
    const std::vector<UINT> extra = commandsOf(*grid().BuildContextMenu());
    EXPECT_EQ(std::vector<UINT>(extra.begin(), extra.begin() + 3), (std::vector<UINT>{1, 2, 3})) << "in the order added";
    list_->RemoveExtraMenuEntrys();
    EXPECT_EQ(commandsOf(*grid().BuildContextMenu()).front(), 18017U) << "the extra entries are gone";
}

// A filter window handed to the list is deleted with it, or in place of it, only when the list owns it.
TEST_F(GridKit, AFilterWindowHandedToTheListIsDeletedOnlyWhenOwned)
{
    struct Bar : CGridDockWindow {
        explicit Bar(int& deleted) : deleted_(deleted) {}
        ~Bar() override { ++deleted_; }
        QWidget* Window() override { return &window_; }
        void Attach(CBaseGrid*, CBaseCustGridCfg*) override {}
        void SetParams(const std::vector<std::string>&) override {}
        void HideSelf() override {}
        bool HasAppliedCriteria() const override { return false; }
        void ClearFilter() override {}
        void SetFilter(const char*) override {}
        int& deleted_;
        QWidget window_;
    };
    open();
    int ownedGone = 0;
    int foreignGone = 0;
    list_->SetGridInstynktFilterDlg(new Bar(ownedGone), 1);
    Bar foreign(foreignGone);
    list_->SetGridInstynktFilterDlg(&foreign, 0);
    EXPECT_EQ(ownedGone, 1) << "an owned window goes when another takes its place";
    list_.reset();
    EXPECT_EQ(foreignGone, 0) << "a window the list does not own outlives it";
}

// The extra entries go to the top; their separator goes where an insertion by command 0 puts it:
// before the first item of id 0 (a separator), depth first through the pop-ups, else at the end.
TEST_F(GridKit, TheExtraEntriesSeparatorGoesWhereCommandZeroPutsIt)
{
    const auto shape = [](const QMenu& menu) {
        std::string shown;
        std::function<void(const QMenu&)> walk = [&](const QMenu& m) {
            for (const QAction* item : m.actions()) {
                if (item->menu()) {
                    shown += "[";
                    walk(*item->menu());
                    shown += "]";
                } else {
                    shown += item->isSeparator() ? "-" : std::to_string(ui::commandId(item));
                }
                shown += " ";
            }
        };
        walk(menu);
        return shown;
    };
    open();
    list_->AddContextMenuEntry(1, "A");
    list_->AddContextMenuEntry(2, "B");
    struct Case {
        std::function<void(QMenu&)> build;
        const char* expected;
    };
    const Case cases[] = {
        {[](QMenu& m) {
             ui::appendCommand(&m, 10, "a");
             QMenu* sub = ui::appendPopup(&m, "P");
             ui::appendCommand(sub, 11, "b");
             ui::appendSeparator(sub);
             ui::appendCommand(sub, 12, "c");
             ui::appendSeparator(&m);
             ui::appendCommand(&m, 13, "d");
         },
         "1 2 10 [11 - - 12 ] - 13 "},
        {[](QMenu& m) {
             ui::appendCommand(&m, 10, "a");
             ui::appendCommand(&m, 13, "d");
         },
         "1 2 10 13 - "},
    };
    for (const Case& c : cases) {
        QMenu menu;
        c.build(menu);
        list_->AddContextMenuExtraElements(menu);
        EXPECT_EQ(shape(menu), c.expected);
    }
}

// The appended menu may come from a menu resource: a copy of its pop-up at the position goes to the
// top of the record menu, the default action in bold; a resource of 0 appends nothing.
TEST_F(GridKit, TheAppendedMenuComesFromAMenuResource)
{
    RegisterMenuResource(0x7A11, [](QMenu* m) {
        ui::appendCommand(ui::appendPopup(m, "Pierwsze"), 500, "x");
        QMenu* second = ui::appendPopup(m, "Drugie");
        ui::appendCommand(second, 501, "Dodaj");
        ui::appendCommand(second, 502, "Popraw");
    });
    open();
    list_->SetViewAppendMenu(0x7A11, 1, 502);
    QMenu menu;
    ui::appendCommand(&menu, 18017, "Kopiuj");
    list_->OnRecordContextMenuUpdate(menu);
    ASSERT_GE(ui::menuItemCount(&menu), 4);
    EXPECT_EQ(ui::commandId(ui::menuItemAt(&menu, 0)), 501u);
    EXPECT_EQ(ui::commandId(ui::menuItemAt(&menu, 1)), 502u);
    EXPECT_TRUE(ui::menuItemAt(&menu, 2)->isSeparator());
    EXPECT_TRUE(ui::menuItemAt(&menu, 1)->font().bold());
    EXPECT_FALSE(ui::menuItemAt(&menu, 0)->font().bold());

    list_->SetViewAppendMenu(0u, 0, 7u);
    QMenu plain;
    ui::appendCommand(&plain, 18017, "Kopiuj");
    list_->OnRecordContextMenuUpdate(plain);
    EXPECT_EQ(ui::commandId(ui::menuItemAt(&plain, 0)), 18017u);
    EXPECT_TRUE(list_->HasDefaultAction());
}

// Separators that follow each other collapse to one in the menu given; its submenus and a
// separator at either end are left as they are.
TEST(CollapseMenuSeparators, LeavesOneOfARunInTheMenuGivenOnly)
{
    const auto kinds = [](const QMenu& menu) {
        std::string shown;
        for (const QAction* item : menu.actions())
            shown += item->isSeparator() ? '-' : item->menu() ? 'M' : 'a';
        return shown;
    };
    QMenu menu;
    menu.addSeparator();
    menu.addAction("a");
    for (int i = 0; i < 3; ++i)
        menu.addSeparator();
    QMenu* sub = menu.addMenu("M");
    sub->addAction("a");
    sub->addSeparator();
    sub->addSeparator();
    sub->addAction("a");
    menu.addSeparator();
    menu.addSeparator();
    EXPECT_EQ(CollapseMenuSeparators(&menu), &menu);
    EXPECT_EQ(kinds(menu), "-a-M-");
    EXPECT_EQ(kinds(*sub), "a--a");
    EXPECT_EQ(CollapseMenuSeparators(nullptr), nullptr);
}

// The direction items are a radio pair, both off while the list has no sort column.
TEST_F(GridKit, TheSortMenuShowsTheDirectionAsARadioChoice)
{
    struct Menu : QMenu {
        QStyleOptionMenuItem optionOf(int item) const
        {
            QStyleOptionMenuItem option;
            initStyleOption(&option, actions().at(item));
            return option;
        }
    };
    open();
    Menu sorted;
    grid().AppendSortOrderPopupMenu(sorted);
    ASSERT_EQ(sorted.actions().size(), 3);
    for (const int item : {0, 1}) {
        EXPECT_EQ(sorted.optionOf(item).checkType, QStyleOptionMenuItem::Exclusive) << item;
        EXPECT_TRUE(sorted.actions().at(item)->isEnabled()) << item;
    }
    EXPECT_TRUE(sorted.optionOf(0).checked) << "ascending";
    EXPECT_FALSE(sorted.optionOf(1).checked);

    grid().SetSortInfo(0, TRUE);
    Menu unsorted;
    grid().AppendSortOrderPopupMenu(unsorted);
    EXPECT_FALSE(unsorted.actions().at(0)->isEnabled());
    EXPECT_FALSE(unsorted.actions().at(1)->isEnabled());
}

TEST_F(GridKit, TheRowChangeIsToldOnceTheUserRests)
{
    RecordingList& list = open();
    timer_->fire();
    ASSERT_EQ(list.changes, (std::vector<std::pair<ROWCOL, ROWCOL>>{{kNoRowCol, 1}})) << "the first row, once";
    list.changes.clear();
    for (ROWCOL row = 2; row <= 6; ++row)
        grid().SetCurrentCell(row, 1);
    grid().SetCurrentCell(6, 2);
    EXPECT_TRUE(list.changes.empty()) << "nothing while the user moves";
    timer_->fire();
    EXPECT_EQ(list.changes, (std::vector<std::pair<ROWCOL, ROWCOL>>{{1, 6}}));
    const int restarts = timer_->restarts;
    grid().SetCurrentCell(6, 1);
    EXPECT_EQ(timer_->restarts, restarts) << "a move within the row starts nothing";
    list_->RefreshGrid();
    EXPECT_FALSE(timer_->active()) << "a refresh that keeps the row tells nothing";
}

class RecordingPreview : public CGridHtmlPreviewCallback {
public:
    int GetPreview(CBaseCnt*, com::Variant& id, com::Variant&) override
    {
        ids.push_back(id.get<VT_I4>());
        return TRUE;
    }
    std::vector<long> ids;
};

TEST_F(GridKit, ThePreviewFollowsTheRestingRowTheRefreshAndF9)
{
    open();
    RecordingPreview preview;
    list_->SetHtmlPreviewCallback(&preview);
    timer_->fire();
    grid().SetCurrentCell(3, 1);
    grid().SetCurrentCell(4, 1);
    EXPECT_EQ(preview.ids, std::vector<long>{4}) << "the first row once the user rests, nothing while moving";
    timer_->fire();
    list_->RefreshGrid();
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_F9);
    EXPECT_EQ(preview.ids, (std::vector<long>{4, 5, 5, 5})) << "Łąka after the rest, the refresh and F9";
    std::vector<long> shownModes;
    for (const auto& shown : host_->previews)
        shownModes.push_back(shown.mode);
    EXPECT_EQ(shownModes, (std::vector<long>{1, 1, 1, 0})) << "the host shows each preview, F9's as asked for";
    EXPECT_EQ(host_->previews.back().id.get<VT_I4>(), 5);

    // A host that takes no automatic preview still shows the one asked for with F9.
    host_->previewState = 1;
    host_->previews.clear();
    preview.ids.clear();
    grid().SetCurrentCell(3, 1);
    timer_->fire();
    EXPECT_TRUE(preview.ids.empty()) << "no automatic preview is made";
    QTest::keyClick(&grid(), Qt::Key_F9);
    ASSERT_EQ(host_->previews.size(), 1u);
    EXPECT_EQ(host_->previews[0].mode, 0);
    list_->SetHtmlPreviewCallback(nullptr);
}

// A pop-up menu opening over the grid and closing again leaves it the focus: the windows around
// hear of no focus change, so the preview is not made again.
TEST_F(GridKit, APopUpMenuOverTheGridIsNoFocusChange)
{
    open();
    RecordingPreview preview;
    list_->SetHtmlPreviewCallback(&preview);
    for (const QEvent::Type type : {QEvent::FocusOut, QEvent::FocusIn}) {
        QFocusEvent popup(type, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(&grid(), &popup);
    }
    EXPECT_TRUE(preview.ids.empty());
    QFocusEvent back(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&grid(), &back);
    EXPECT_EQ(preview.ids, std::vector<long>{4}) << "a real return of the focus makes it";
    list_->SetHtmlPreviewCallback(nullptr);
}

TEST_F(GridKit, TheUsersConfigurationIsSavedWhenTheListGoes)
{
    open();
    grid().DoSortVel(2);
    list_.reset();
    open();
    EXPECT_EQ(grid().HeaderSortState(2), kSortAscending) << "the sort the user chose came back";
    EXPECT_EQ(text(1, 2), "cebula Ola") << "sorted by the database now";
}

// A refresh that fails puts no message of its own over the list.
TEST_F(GridKit, ARefreshThatFailsShowsNoMessageOfItsOwn)
{
    open();
    database_.exec("ALTER TABLE qzd__Zadanie RENAME TO qzd__ZadanieDawne");
    list_->RefreshGrid();
    EXPECT_EQ(grid().ErrorText(), "");
    database_.exec("ALTER TABLE qzd__ZadanieDawne RENAME TO qzd__Zadanie");
}

// The server ended the list's session (it restarted) and is back: the list reads again, and its
// configuration is saved when it goes, in a new session.
TEST_F(GridKit, TheListAndItsConfigurationOutliveASessionTheServerEnded)
{
    open();
    grid().DoSortVel(2);
    database_.connect()->executeNoRecords("SELECT pg_terminate_backend(" +
                                          std::to_string(connection_->serverProcessId()) + ", 10000)");
    list_->RefreshGrid();
    EXPECT_EQ(grid().ErrorText(), "");
    EXPECT_EQ(grid().Model().rowCount(), 7);
    list_.reset();
    EXPECT_TRUE(host_->tips.empty()) << host_->tips.front().title << " " << host_->tips.front().text;
    open();
    EXPECT_EQ(grid().HeaderSortState(2), kSortAscending) << "the sort the user chose came back";
}

// A recordset that cannot go back to its first row shows no rows, and the log says why.
TEST_F(GridKit, ARecordsetThatCannotGoBackIsLoggedWithItsCause)
{
    const auto list = listPastTheFirstRecord();
    const LoggedWarnings warnings;
    list->Grid()->ClearBrowseParams();
    ASSERT_EQ(LoggedWarnings::collected().size(), 1u);
    EXPECT_NE(LoggedWarnings::collected().front().find("Kursor tylko do przodu"), std::string::npos)
        << LoggedWarnings::collected().front();
}

// Re-reading a caller's recordset that cannot go back to its first record leaves no log line; the
// grid's own reset of the same recordset still logs its cause.
TEST_F(GridKit, ReReadingACallersRecordsetThatCannotGoBackLeavesNoLogLine)
{
    const auto list = listPastTheFirstRecord();
    const LoggedWarnings warnings;
    EXPECT_NO_THROW(list->Grid()->RequeryDisconnected());
    EXPECT_EQ(LoggedWarnings::own(), std::vector<std::string>{});
    list->Grid()->ClearBrowseParams();
    EXPECT_EQ(LoggedWarnings::own().size(), 1u) << "the grid's own reset still says why";
}

// A refresh reads the rows again from the first record: a current cell stays on its row, and a
// list without one is left without.
TEST_F(GridKit, ARefreshMakesNoRowCurrent)
{
    open();
    ASSERT_GT(grid().Model().rowCount(), 3);
    ASSERT_TRUE(grid().SetCurrentCell(3, 1));
    grid().ClearBrowseParams();
    EXPECT_EQ(grid().currentIndex().row(), 2);
    grid().SetCurrentCell(0, 1);
    grid().ClearBrowseParams();
    EXPECT_FALSE(grid().currentIndex().isValid());
}

// The current cell put back on an existing row selects its whole row only in a grid of rows; a
// grid of cells keeps the one cell.
TEST_F(GridKit, TheNearestPositionSelectsTheRowOnlyInAGridOfRows)
{
    open();
    ASSERT_GT(grid().Model().columnCount(), 1);
    for (const auto behaviour : {QAbstractItemView::SelectRows, QAbstractItemView::SelectItems}) {
        grid().setSelectionBehavior(behaviour);
        ASSERT_TRUE(grid().SetCurrentCell(4, 2));
        CMoveToNearestPos::MoveToNearestPos(&grid());
        EXPECT_EQ(grid().currentIndex().row(), 3) << behaviour;
        EXPECT_EQ(grid().currentIndex().column(), 1) << behaviour;
        const QItemSelectionModel& selection = *grid().selectionModel();
        EXPECT_EQ(selection.isRowSelected(3, {}), behaviour == QAbstractItemView::SelectRows) << behaviour;
        EXPECT_FALSE(selection.isSelected(grid().Model().index(3, 0)) && behaviour == QAbstractItemView::SelectItems)
            << "a grid of cells leaves the row's other cells unselected";
    }
}

// Moving to a record selects its row only where the grid's settings select rows; elsewhere the
// record only becomes current: a move to an identifier or to the first row leaves the selection as
// it was, a move that puts the grid back on a row (or on a given row) clears it.
TEST_F(GridKit, AMoveSelectsTheRowOnlyWhereRowsCanBeSelected)
{
    open();
    ASSERT_GT(grid().Model().records(), 3);
    com::Variant third;
    ASSERT_EQ(grid().GetIdFromRow(3, third), S_OK);
    const struct {
        const char* move;
        std::function<void()> run;
        int row;
        std::vector<int> keptWithoutRows;
    } cases[] = {
        {"MoveToID", [&] { ASSERT_TRUE(grid().MoveToID(third, 1, 1)); }, 3, {2}},
        {"SelFirstRow", [&] { grid().SelFirstRow(); }, 1, {2}},
        {"MoveToNearestPos", [&] { CMoveToNearestPos::MoveToNearestPos(&grid()); }, 3, {}},
        {"SelectRowCol", [&] { grid().SelectRowCol(3, 1); }, 3, {}},
    };
    // A grid of cells (as the edit grid) selects no whole row: at most its current cell.
    enum Expect { TheRow, Kept, NoRow };
    const struct {
        QAbstractItemView::SelectionBehavior behavior;
        QAbstractItemView::SelectionMode mode;
        Expect expect;
    } grids[] = {
        {QAbstractItemView::SelectRows, QAbstractItemView::ExtendedSelection, TheRow},
        {QAbstractItemView::SelectRows, QAbstractItemView::NoSelection, Kept},
        {QAbstractItemView::SelectItems, QAbstractItemView::ExtendedSelection, NoRow},
    };
    for (const auto& g : grids) {
        for (const auto& c : cases) {
            grid().setSelectionBehavior(QAbstractItemView::SelectRows);
            grid().setSelectionMode(QAbstractItemView::ExtendedSelection);
            ASSERT_TRUE(grid().SetCurrentCell(3, 1));
            grid().setSelectionBehavior(g.behavior);
            grid().setSelectionMode(g.mode);
            grid().selectionModel()->select(grid().Model().index(1, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            c.run();
            std::vector<int> selected;
            for (int row = 1; row <= grid().Model().rowCount(); ++row)
                if (grid().selectionModel()->isRowSelected(row - 1, {}))
                    selected.push_back(row);
            const std::vector<int> expected =
                g.expect == TheRow ? std::vector<int>{c.row} : g.expect == Kept ? c.keptWithoutRows : std::vector<int>{};
            EXPECT_EQ(selected, expected) << c.move << " " << g.expect;
            EXPECT_EQ(grid().currentIndex().row() + 1, c.row) << c.move << " " << g.expect;
        }
    }
}

// A grid scrolls when its records do not all fit under the heading.
TEST_F(GridKit, AGridScrollsWhenItsRowsDoNotFit)
{
    open();
    ASSERT_EQ(grid().Model().rowCount(), 7);
    EXPECT_FALSE(Scroller(&grid()));
    list_->resize(600, 100);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Scroller(&grid()));
    EXPECT_FALSE(Scroller(nullptr));
}

// The user is told why his layout is lost; the log (here, without the host's error log, the
// warnings) keeps which list it was.
TEST_F(GridKit, AConfigurationThatCannotBeSavedIsToldToTheUserWithItsCause)
{
    open();
    database_.exec("ALTER TABLE gr__Konfiguracja RENAME TO gr__Dawna");
    const LoggedWarnings warnings;
    const auto host = host_;
    list_.reset();
    ASSERT_EQ(host->tips.size(), 1u);
    EXPECT_EQ(host->tips[0].title, "Nie można zapisać ustawień listy.");
    EXPECT_NE(host->tips[0].text.find("gr__konfiguracja"), std::string::npos) << host->tips[0].text;
    const auto logged = std::ranges::find_if(warnings.collected(), [](const std::string& text) {
        return text.find("Tarvik.Zadania") != std::string::npos;
    });
    ASSERT_NE(logged, warnings.collected().end());
    EXPECT_NE(logged->find("gr__konfiguracja"), std::string::npos) << *logged;
}

// A saved layout that cannot be read leaves the default one; the log keeps why and for which list,
// and a user without a saved layout hears of nothing.
TEST_F(GridKit, AConfigurationThatCannotBeReadIsLoggedWithItsCause)
{
    const auto unread = [](const LoggedWarnings& warnings) {
        return std::ranges::find_if(warnings.collected(), [](const std::string& text) {
            return text.find("Nie można wczytać ustawień listy.") != std::string::npos;
        });
    };
    {
        const LoggedWarnings warnings;
        open();
        EXPECT_EQ(unread(warnings), warnings.collected().end()) << "no saved layout yet";
        grid().DoSortVel(2);
        list_.reset();
    }
    database_.exec("UPDATE gr__Konfiguracja SET cg_BinColumns = '\\x0100'::bytea");
    const LoggedWarnings warnings;
    open();
    EXPECT_EQ(grid().HeaderSortState(1), kSortAscending) << "the default layout";
    EXPECT_TRUE(host_->tips.empty());
    const auto logged = unread(warnings);
    ASSERT_NE(logged, warnings.collected().end());
    EXPECT_NE(logged->find("Tarvik.Zadania"), std::string::npos) << *logged;
    EXPECT_NE(logged->find("uszkodzone"), std::string::npos) << *logged;
}

TEST_F(GridKit, AStoredSortOnAColumnThatIsGoneOrAFieldThatIsGoneLeavesTheListUsable)
{
    open();
    grid().DoSortVel(2);
    ASSERT_EQ(grid().HeaderSortState(2), kSortAscending);
    list_.reset();

    // The plug-in's next version has no performer column: the user's sort on it is dropped.
    std::vector<CVelColInfo> columns(kTaskColumns.begin(), kTaskColumns.end());
    std::erase_if(columns, [](const CVelColInfo& column) { return column.nColumnID == kPerformer; });
    openWith(columns);
    ASSERT_EQ(result_, S_OK) << grid().ErrorText();
    EXPECT_EQ(grid().Model().rowCount(), 7);
    EXPECT_EQ(grid().Model().columnCount(), 1);
    EXPECT_EQ(grid().HeaderSortState(1), kSortNone);
    list_.reset();

    // A column whose field the table no longer has: the list says why and stays a list.
    columns.assign(kTaskColumns.begin(), kTaskColumns.end());
    columns[1].szField = "qzd_TytulDawny";
    openWith(columns);
    EXPECT_EQ(result_, E_FAIL);
    ASSERT_NE(list_->Grid(), nullptr);
    EXPECT_NE(grid().ErrorText().find("qzd_tytuldawny"), std::string::npos) << grid().ErrorText();
    EXPECT_EQ(grid().Model().rowCount(), 0);
    list_->RefreshGrid();
    EXPECT_EQ(grid().Model().rowCount(), 0);
}

// The print-template component as a script: what it was asked, in order.
struct TemplateScript {
    std::vector<std::string> calls;
    HRESULT printResult = S_OK;
    HRESULT editResult = S_OK;
};
TemplateScript* templateScript = nullptr;

class PrintTemplateComponent : public com::Implements<IPrintTemplate, IFlgItem, IFlgItemView> {
public:
    static constexpr CLSID clsid = CLSID_CRTemplate;

    HRESULT SetData(IAdoRecordset* records) override
    {
        const auto rs = ado::recordsetOf(records);
        return record("dane " + (rs ? std::to_string(rs->recordCount()) : std::string("brak")));
    }
    HRESULT SelectTemplate(long typeId, const char* kind, const char* name) override
    {
        return record("wzorzec " + std::to_string(typeId) + " " + kind + " [" + name + "]");
    }
    HRESULT SetParameter(const char* name, const com::Variant& value) override
    {
        return record(std::string(name) + "=" + value.toText());
    }
    HRESULT SetDataFactory(IFlgDataFactory* factory) override { return record(factory ? "fabryka" : "bez fabryki"); }
    HRESULT Print() override
    {
        record("drukuj");
        return templateScript->printResult;
    }
    HRESULT SetTemplateType(const com::Bstr& typeName) override { return record("typ " + typeName.str()); }

    HRESULT GetClassID(CLSID* id) override
    {
        *id = clsid;
        return S_OK;
    }
    HRESULT New(IUnknown* factory, const com::Variant& params) override
    {
        return record("nowy " + params.toText() + (factory ? " fabryka" : ""));
    }
    HRESULT Load(IUnknown*, const com::Variant&) override { return E_NOTIMPL; }
    HRESULT NewCopy(IUnknown*, const com::Variant&) override { return E_NOTIMPL; }
    HRESULT Edit() override { return E_NOTIMPL; }
    HRESULT EndEdit() override { return E_NOTIMPL; }
    HRESULT Save() override { return E_NOTIMPL; }
    HRESULT Validate() override { return E_NOTIMPL; }
    HRESULT Delete(IUnknown*, const com::Variant&) override { return E_NOTIMPL; }
    HRESULT GetErrorCount(long*) override { return E_NOTIMPL; }
    HRESULT GetErrorText(long, com::Bstr*) override { return E_NOTIMPL; }
    HRESULT CanEdit() override { return E_NOTIMPL; }
    HRESULT CanDelete() override { return E_NOTIMPL; }
    HRESULT SetUseTransaction(long) override { return E_NOTIMPL; }
    HRESULT SetLockWhileEditing(long) override { return E_NOTIMPL; }
    HRESULT SetCheckRights(long) override { return E_NOTIMPL; }
    HRESULT SetCallerValue(long) override { return E_NOTIMPL; }
    HRESULT GetCallerValue(long*) override { return E_NOTIMPL; }

    HRESULT GetWindow(QWidget**) override { return E_NOTIMPL; }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT Show(IUnknown*, IFlgInstance*) override { return E_NOTIMPL; }
    HRESULT Edit(IUnknown* owner, IFlgInstance* instance) override
    {
        record(std::string("edycja") + (owner ? " właściciel" : "") + (instance ? " instancja" : ""));
        return templateScript->editResult;
    }
    HRESULT Delete(IUnknown*, IFlgInstance*) override { return E_NOTIMPL; }
    HRESULT Print(IUnknown*, IFlgInstance*) override { return E_NOTIMPL; }

private:
    static HRESULT record(std::string call)
    {
        templateScript->calls.push_back(std::move(call));
        return S_OK;
    }
};

class PrintTemplates : public GridKit {
protected:
    void SetUp() override
    {
        GridKit::SetUp();
        database_.exec("INSERT INTO wy_Typ VALUES (17, '(CR) Tarvik.Zadania'), (18, '(CR) Tarvik.Inne');"
                       "INSERT INTO wy_Wzorzec VALUES (5, 17, 'Zestawienie zadań', NULL)");
        templateScript = &script_;
    }
    void TearDown() override { templateScript = nullptr; }

    static int balloons(const std::string& text)
    {
        return static_cast<int>(std::ranges::count_if(CBalloonHelp::OpenBalloons(), [&](CBalloonHelp* balloon) {
            return balloon->Title() == "Wydruki CR" && balloon->Content() == text;
        }));
    }

    TemplateScript script_;
    com::ClassRegistration registration_ = com::registerClass<PrintTemplateComponent>();
};

TEST_F(PrintTemplates, TheMarkedRecordsGoToTheTemplateInTheirOrder)
{
    open();
    list_->GetCfg()->SetAllowMultiSelMode(1);
    list_->GetCfg()->SetMultiSel(1);
    grid().Customize();
    for (const int row : {2, 0, 5}) // lista płac, cele, Zeznanie roczne
        grid().selectionModel()->select(grid().Model().index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const std::string longTitle = "Zadania działu płac " + std::string(300, 'x');
    list_->SetTitle(longTitle.c_str());
    list_->SetSubTitle("Grudzień");

    ASSERT_TRUE(list_->PrintCR());
    const std::string cutTitle = QString::fromStdString(longTitle).left(255).toStdString();
    EXPECT_EQ(script_.calls, (std::vector<std::string>{"fabryka", "wzorzec 17 WydrukUzytkownika []", "Podtytul=Grudzień",
                                                       "Tytul=" + cutTitle, "Id=6", "Id=4", "Id=1", "dane 7", "drukuj"}));

    // A printout the component refuses is told as failed, not as done.
    script_.printResult = E_FAIL;
    const int before = balloons("Drukowanie zakończone niepowodzeniem");
    list_->OnRecordContextMenu(ID_GRID_CRPRINT);
    EXPECT_EQ(balloons("Drukowanie zakończone niepowodzeniem"), before + 1);
}

// Print templates are the list's own: a user who may not print the list as shown still prints
// through them; only a list without them says they are not available.
TEST_F(PrintTemplates, TheTemplatesAskNoRightToPrintTheList)
{
    const std::string unavailable = "Wydruki CR są niedostępne dla tej listy.";
    open({kRightPrintList});
    const int before = balloons(unavailable);
    list_->OnRecordContextMenu(ID_GRID_CRPRINT);
    EXPECT_EQ(balloons(unavailable), before);
    ASSERT_FALSE(script_.calls.empty());
    EXPECT_EQ(script_.calls.back(), "drukuj");

    list_->SetUseCR(false);
    list_->OnRecordContextMenu(ID_GRID_CRPRINT);
    EXPECT_EQ(balloons(unavailable), before + 1);
}

// The tips of "Drukuj CR" point at the container, also when the list is empty and has no row.
TEST_F(PrintTemplates, TheTipsShowAtTheContainerAlsoOnAnEmptyList)
{
    const std::string none = "Brak zdefiniowanych wzorców CR. Instrukcja jak przygotować i podłączyć własne wzorce CR "
                             "jest dostępna w pomocy, w oknie 'Wydruk CR'";
    const std::string unavailable = "Wydruki CR są niedostępne dla tej listy.";
    const auto tipAtContainer = [&](const std::string& text) {
        return std::ranges::any_of(CBalloonHelp::OpenBalloons(), [&](CBalloonHelp* balloon) {
            return balloon->Title() == "Wydruki CR" && balloon->Content() == text && balloon->Anchor() == TipAnchorOf(*list_);
        });
    };
    database_.exec("DELETE FROM wy_Wzorzec");
    open({}, "1 = 0");
    ASSERT_EQ(grid().Model().rowCount(), 0);
    list_->OnRecordContextMenu(ID_GRID_CRPRINT);
    EXPECT_TRUE(tipAtContainer(none));
    list_->SetUseCR(false);
    list_->OnRecordContextMenu(ID_GRID_CRPRINT);
    EXPECT_TRUE(tipAtContainer(unavailable));
}

// A list that may not be customised says so also when it is empty and has no row to point at.
TEST_F(PrintTemplates, ARefusedColumnListIsToldAlsoOnAnEmptyList)
{
    open({}, "1 = 0");
    ASSERT_EQ(grid().Model().rowCount(), 0);
    list_->SetAllowCustomizeGrid(0);
    list_->ColumnsInGrid();
    EXPECT_TRUE(std::ranges::any_of(CBalloonHelp::OpenBalloons(), [&](CBalloonHelp* balloon) {
        return balloon->Content() == "Nie można modyfikować ustawień listy" && balloon->Anchor() == TipAnchorOf(*list_);
    }));
}

TEST_F(PrintTemplates, AListWithoutTemplatesOrComponentPrintsNothing)
{
    open();
    EXPECT_EQ(list_->GenCRTemplateTypeName(), "(CR) Tarvik.Zadania");
    EXPECT_FALSE(list_->EmptyCRTemplatesList());
    database_.exec("DELETE FROM wy_Wzorzec");
    EXPECT_TRUE(list_->EmptyCRTemplatesList());
    const int before = balloons("Brak zdefiniowanych wzorców CR. Instrukcja jak przygotować i podłączyć własne wzorce "
                                "CR jest dostępna w pomocy, w oknie 'Wydruk CR'");
    list_->OnRecordContextMenu(ID_GRID_CRPRINT);
    EXPECT_EQ(balloons("Brak zdefiniowanych wzorców CR. Instrukcja jak przygotować i podłączyć własne wzorce CR jest "
                       "dostępna w pomocy, w oknie 'Wydruk CR'"),
              before + 1);
    EXPECT_TRUE(script_.calls.empty());

    database_.exec("DELETE FROM wy_Typ WHERE wtp_Id = 17");
    EXPECT_FALSE(list_->PrintCR()) << "a list whose type is not there";
    registration_.revoke();
    database_.exec("INSERT INTO wy_Typ VALUES (17, '(CR) Tarvik.Zadania')");
    EXPECT_FALSE(list_->PrintCR()) << "no component to print with";
    EXPECT_TRUE(script_.calls.empty());
}

TEST_F(PrintTemplates, TheManagerShowsTheListsTemplatesAndAddsOneOfItsType)
{
    open();
    std::vector<std::string> shown;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = dynamic_cast<CCRTemplatesDlg*>(modal)) {
            for (int row = 0; row < dialog->TemplateCount(); ++row)
                shown.push_back(dialog->TemplateName(row));
            dialog->OnAdd();
            dialog->EndDialog(IDOK);
        } else if (modal) {
            modal->close();
        }
    });
    list_->OnRecordContextMenu(ID_GRID_CRTEMPLATES);
    EXPECT_EQ(shown, std::vector<std::string>{"Zestawienie zadań"});
    EXPECT_EQ(script_.calls,
              (std::vector<std::string>{"typ (CR) Tarvik.Zadania", "nowy 0 fabryka", "edycja instancja"}));
    script_.calls.clear();
    script_.editResult = S_FALSE;
    EXPECT_FALSE(list_->AddCRTemplate()) << "the user closed the dialog without saving";
}

} // namespace
} // namespace qx::controls
