// The choice list on the Polish task list: ticks by identifier and subset, the walk over them,
// clicks, Space and double clicks on the selection, and ticks that follow their records through
// a new order.

#include "controls/grid/choicecnt.h"
#include "controls/grid/gridcommands.h"
#include "controls/grid/tests/doubleclick.h"
#include "controls/grid/tests/listhost.h"
#include "controls/grid/tests/tasklist.h"
#include "platform/ui/message.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>

#include <gtest/gtest.h>

namespace qx::controls {
namespace {

using namespace testing;

class ChoiceList : public ::testing::Test {
protected:
    void SetUp() override
    {
        createTaskTables(database_);
        connection_ = database_.connect();
        host_ = com::makeObject<ListHost>(connection_, std::set<long>{});
        view_ = std::make_unique<QWidget>();
        view_->resize(600, 300);
        choice_ = new CChoiceCnt(view_.get());
        ASSERT_EQ(openTaskList(*choice_, host_.get(), "Tarvik.Wybor"), S_OK);
        choice_->GetCfg()->SetAllowMultiSelMode(1);
        choice_->SetMulitSel(1);
        view_->show();
        QCoreApplication::processEvents();
    }
    CChoiceGrid& grid() { return *static_cast<CChoiceGrid*>(choice_->Grid()); }
    std::vector<long> walk(BYTE subset)
    {
        std::vector<long> ids;
        long id = 0;
        for (BOOL more = grid().GetFirstCheckedID(id, subset); more; more = grid().GetNextCheckedID(id, subset))
            ids.push_back(id);
        return ids;
    }
    void selectRows(std::initializer_list<int> rows)
    {
        grid().clearSelection();
        for (const int row : rows)
            grid().selectionModel()->select(grid().model()->index(row - 1, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    ado::testing::TestDatabase database_;
    std::shared_ptr<ado::Connection> connection_;
    com::ComPtr<com::ComObject<ListHost>> host_;
    std::unique_ptr<QWidget> view_;
    CChoiceCnt* choice_ = nullptr;
};

// Rows in title order: 1 cele (4), 2 Ćwiczenia (3), 3 lista płac (6), 4 Łąka (5), 5 Zeznanie roczne (1),
// 6 żółta kartka (2).

TEST_F(ChoiceList, TicksAreKeptBySubset)
{
    EXPECT_TRUE(grid().verticalHeader()->isVisible()) << "the row headings carry the check boxes";
    for (const long id : {7L, 5L, 6L})
        choice_->AddId(id, 0);
    choice_->AddId(6, 1);
    EXPECT_EQ(choice_->GetCheckedCount(), 4);
    EXPECT_EQ(walk(0), (std::vector<long>{5, 6, 7}));
    EXPECT_EQ(walk(1), (std::vector<long>{6}));
    long id = -1;
    EXPECT_FALSE(grid().GetNextCheckedID(id, 1)) << "over until the next start";

    choice_->AddId(5, 0);
    EXPECT_EQ(choice_->GetCheckedCount(), 5) << "a pair added twice counts twice";
    choice_->RemoveId(6, 0);
    EXPECT_EQ(walk(0), (std::vector<long>{5, 7}));
    EXPECT_EQ(walk(1), (std::vector<long>{6}));
    choice_->RemoveAll();
    EXPECT_EQ(choice_->GetCheckedCount(), 0);
    EXPECT_FALSE(grid().GetFirstCheckedID(id, 0));
    EXPECT_EQ(id, 0);
}

TEST_F(ChoiceList, ClicksSpaceAndDoubleClicksTickTheRows)
{
    QHeaderView* checks = grid().verticalHeader();
    const auto clickCheck = [&](int row) {
        QTest::mouseClick(checks->viewport(), Qt::LeftButton, {}, QPoint(checks->width() / 2, checks->sectionViewportPosition(row - 1) + 4));
    };
    clickCheck(3);
    EXPECT_EQ(walk(0), (std::vector<long>{6}));
    clickCheck(3);
    EXPECT_EQ(choice_->GetCheckedCount(), 0) << "a second click unticks";

    choice_->AddId(4, 0);
    choice_->AddId(3, 0);
    selectRows({1, 2, 4});
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_Space);
    EXPECT_EQ(walk(0), (std::vector<long>{3, 4, 5})) << "the unticked row of the selection is ticked";
    QTest::keyClick(&grid(), Qt::Key_Space);
    EXPECT_EQ(choice_->GetCheckedCount(), 0) << "all ticked: all unticked";

    selectRows({5});
    const QRect cell = grid().visualRect(grid().model()->index(4, 0));
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(walk(0), (std::vector<long>{1}));
}

// A plug-in's grid that takes keys of its own and hands the others to the choice grid's.
class OwnKeysGrid : public CChoiceGrid {
public:
    using CChoiceGrid::CChoiceGrid;
    int ownKeys = 0;

protected:
    bool ProcessKeys(const QKeyEvent* key) override
    {
        if (key->key() != Qt::Key_F6)
            return CChoiceGrid::ProcessKeys(key);
        ++ownKeys;
        return true;
    }
};

class OwnKeysChoice : public CChoiceCnt {
public:
    OwnKeysChoice(int singleChoice, QWidget* parent) : CChoiceCnt(parent), singleChoice_(singleChoice) {}
    CBaseGrid* CreateGridWnd() override
    {
        m_bOwnGrid = 1;
        return new OwnKeysGrid(singleChoice_, this);
    }

private:
    int singleChoice_;
};

// A space typed into the grid ticks its selected rows, with Ctrl too and in a grid of one choice;
// a derived grid's own keys stay its own.
TEST_F(ChoiceList, ASpaceReachesTheChoiceGridThroughADerivedGridsKeys)
{
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int singleChoice;
        long ticked;
        int own;
    } cases[] = {
        {Qt::Key_Space, {}, 0, 2, 0},
        {Qt::Key_Space, Qt::ControlModifier, 0, 2, 0},
        {Qt::Key_Space, {}, 1, 2, 0},
        {Qt::Key_F6, {}, 0, 0, 1},
    };
    for (const auto& c : cases) {
        QWidget view;
        view.resize(600, 300);
        auto* choice = new OwnKeysChoice(c.singleChoice, &view);
        ASSERT_EQ(openTaskList(*choice, host_.get(), "Tarvik.Wybor"), S_OK);
        choice->GetCfg()->SetAllowMultiSelMode(1);
        choice->SetMulitSel(1);
        view.show();
        auto& own = *static_cast<OwnKeysGrid*>(choice->Grid());
        own.clearSelection();
        for (const int row : {1, 2})
            own.selectionModel()->select(own.model()->index(row - 1, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        own.setFocus();
        QTest::keyClick(&own, static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_EQ(choice->GetCheckedCount(), c.ticked) << c.key << " " << c.modifiers << " " << c.singleChoice;
        EXPECT_EQ(own.ownKeys, c.own) << c.key;
    }
}

// A grid of one choice shows the check column and ticks by a click on it and by a double click as
// the ticking grid does; its iteration still gives the current row.
TEST_F(ChoiceList, AGridOfOneChoiceTicksByClicksToo)
{
    QWidget view;
    view.resize(600, 300);
    auto* choice = new OwnKeysChoice(1, &view);
    ASSERT_EQ(openTaskList(*choice, host_.get(), "Tarvik.Wybor"), S_OK);
    view.show();
    QCoreApplication::processEvents();
    auto& one = *static_cast<OwnKeysGrid*>(choice->Grid());
    QHeaderView* checks = one.verticalHeader();
    ASSERT_TRUE(checks->isVisible()) << "the row headings carry the check boxes";
    QTest::mouseClick(checks->viewport(), Qt::LeftButton, {}, QPoint(checks->width() / 2, checks->sectionViewportPosition(2) + 4));
    EXPECT_EQ(choice->GetCheckedCount(), 1) << "a click on the check of row 3";
    const QRect cell = one.visualRect(one.model()->index(4, 0));
    QTest::mouseClick(one.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(one.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(choice->GetCheckedCount(), 2) << "a double click on row 5";
    long id = 0;
    EXPECT_TRUE(one.GetFirstCheckedID(id, 0));
    EXPECT_EQ(id, 1) << "the current row's record, not the ticks";
    EXPECT_FALSE(one.GetNextCheckedID(id, 0));
}

// The first click of a double click on a row of the selection keeps the selection, so the double
// click ticks every selected row, not only the one under the mouse.
TEST_F(ChoiceList, ADoubleClickOnTheSelectionTicksAllItsRows)
{
    selectRows({1, 2, 4});
    doubleClick(grid().viewport(), grid().visualRect(grid().model()->index(1, 1)).center());
    EXPECT_EQ(grid().selectionModel()->selectedRows().size(), 3);
    EXPECT_EQ(walk(0), (std::vector<long>{3, 4, 5}));
}

// A dialog only shown: the list stays to scroll and read, and neither a click, Space nor a double click
// changes a tick; open for editing again, the clicks tick.
TEST_F(ChoiceList, AListOnlyShownKeepsItsTicks)
{
    choice_->AddId(6, 0);
    ASSERT_NE(ui::sendMessage(choice_, WM_VEL_SETREADONLY, 1, 0), 0) << "the list answers for itself";
    EXPECT_TRUE(grid().isEnabled());
    QHeaderView* checks = grid().verticalHeader();
    const auto clickCheck = [&](int row) {
        QTest::mouseClick(checks->viewport(), Qt::LeftButton, {}, QPoint(checks->width() / 2, checks->sectionViewportPosition(row - 1) + 4));
    };
    clickCheck(3);
    clickCheck(1);
    selectRows({1, 2});
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_Space);
    const QPoint fifth = grid().visualRect(grid().model()->index(4, 0)).center();
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, fifth);
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, fifth);
    EXPECT_EQ(walk(0), (std::vector<long>{6}));

    ui::sendMessage(choice_, WM_VEL_SETREADONLY, 0, 0);
    clickCheck(1);
    EXPECT_EQ(walk(0), (std::vector<long>{4, 6}));
}

TEST_F(ChoiceList, TicksFollowTheirRecordsThroughANewOrder)
{
    choice_->AddId(4, 0); // cele, row 1
    grid().DoSortVel(1);
    EXPECT_EQ(grid().ROW2ID(6), 4) << "cele is last now";
    EXPECT_TRUE(grid().IsSelected(grid().ROW2ID(6), 0));
    EXPECT_FALSE(grid().IsSelected(grid().ROW2ID(1), 0));
    EXPECT_EQ(grid().ROW2ID(0), 0);
    EXPECT_EQ(grid().ROW2ID(7), 0);
}

// A row names its record by the key's 32-bit integer, whatever integer width the key column has.
TEST_F(ChoiceList, RowsNameTheirRecordsByKeysOfAnyIntegerWidth)
{
    for (const char* type : {"bigint", "smallint"}) {
        database_.exec(std::string("ALTER TABLE qzd__Zadanie ALTER qzd_Id TYPE ") + type);
        choice_->RefreshGrid();
        EXPECT_EQ(grid().ROW2ID(1), 4) << type;
        QHeaderView* checks = grid().verticalHeader();
        QTest::mouseClick(checks->viewport(), Qt::LeftButton, {},
                          QPoint(checks->width() / 2, checks->sectionViewportPosition(1) + 4));
        EXPECT_EQ(walk(0), (std::vector<long>{3})) << type << ": a click ticks row 2's record";
        choice_->RemoveAll();
    }
}

TEST_F(ChoiceList, SelectAllTicksEveryRecord)
{
    choice_->AddId(99, 0);
    choice_->SelectAll();
    EXPECT_EQ(walk(0), (std::vector<long>{1, 2, 3, 4, 5, 6})) << "earlier ticks are dropped";

    choice_->SetUserWhere("Zadanie.qzd_Id < 0");
    choice_->RefreshGrid();
    choice_->SelectAll();
    EXPECT_EQ(choice_->GetCheckedCount(), 6) << "an empty list leaves the ticks";
}

TEST(ChoiceGridSingle, TheCurrentRowIsTheChoice)
{
    CChoiceGrid grid(1);
    long id = -1;
    EXPECT_FALSE(grid.GetFirstCheckedID(id, 0));
    EXPECT_EQ(id, 0);
    id = 7;
    EXPECT_FALSE(grid.GetNextCheckedID(id, 0));
    EXPECT_EQ(id, 7);
}

} // namespace
} // namespace qx::controls
