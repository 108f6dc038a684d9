// The edit grid over a real table: texts stored through the recordset, the append row, a data
// object that prepares new records (and one that cannot), deleting ranges of rows, the notice of
// each modification, and the combo cells' keys and texts.

#include "controls/cells/gridcombo.h"
#include "controls/core/ctlcolor.h"
#include "controls/core/tests/testdataobject.h"
#include "controls/grid/editcnt.h"
#include "controls/grid/editgridext.h"
#include "controls/grid/tests/listhost.h"
#include "controls/testing/loggedwarnings.h"
#include "controls/testing/mainwindowscope.h"
#include "controls/views/balloonhelp.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/messagebox.h"
#include "platform/ado/testing/test_database.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"
#include "platform/ui/window.h"
#include "platform/ui/application.h"

#include <QtCore/QItemSelectionModel>
#include <QtGui/QClipboard>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QStatusTipEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

namespace qx::controls {
namespace {

using namespace testing;

// Drives an edit grid in a dialog over a real PostgreSQL table and checks what reaches the cells,
// the dialog and the database. EditContainer::open configures the container, hands it rows or a
// data object and calls Init; the tests then type through Qt events or call StoreText. A change
// waits in the pending record until its row is left or WriteRecord or UpdateIfNeeded runs, so
// tests compare cell(), which reads the grid, with names() and value(), which read the table over
// a connection of their own. Later tests put in derived grids, controllers and combo cells.
enum ItemColumn : std::int32_t { kItemId = 1, kItemName = 2, kItemAmount = 3, kItemKind = 4 };

// Filled by position, like the column and table records below: a member added to or moved in the
// structure shifts the values after it.
const CVelListInfo kItemList{
    0, 0, nullptr, 0, 1, 1, 1, 0, 1, 0, 1, 18, 18, 15, "Pozycje", kDefaultColor, kDefaultColor, nullptr, nullptr, 1, "", 0,
};

// Three numberings meet here. The key is configured but not shown, so the name is field 1, grid
// column 1 and column id 2; the amount is field 2, column 2, id 3; the kind is field 3, column 3,
// id 4. Code that takes a column id goes through GetColumnFromColumnId.
const std::array<CVelColInfo, 4> kItemColumns{{
    {1, 0, 0, 0, 0, 0, vftText, "qps_Id", "Id", nullptr, nullptr, 0, nullptr, 40, nullptr, nullptr, 0, 0, 0, 0,
     vsfNone, 0, nullptr, nullptr, nullptr, nullptr, kDefaultColor, kDefaultColor, kDefaultColor, kDefaultColor,
     kDefaultColor, kDefaultColor, 0, kItemId, 0},
    {0, 0, 1, 0, 0, 0, vftText, "qps_Nazwa", "Nazwa", nullptr, nullptr, 0, nullptr, 160, nullptr, nullptr, 0, 0, 0, 0,
     vsfNone, 1, nullptr, nullptr, nullptr, nullptr, kDefaultColor, kDefaultColor, kDefaultColor, kDefaultColor,
     kDefaultColor, kDefaultColor, 0, kItemName, 0},
    {0, 0, 1, 1, 0, 0, vftAmount, "qps_Kwota", "Kwota", nullptr, nullptr, 0, nullptr, 80, "2", nullptr, 0, 1, 2, 2,
     vsfSum, 1, nullptr, nullptr, nullptr, nullptr, kDefaultColor, kDefaultColor, kDefaultColor, kDefaultColor,
     kDefaultColor, kDefaultColor, 0, kItemAmount, 0},
    {0, 0, 1, 0, 0, 0, vftComboBox, "qps_Rodzaj", "Rodzaj", nullptr, nullptr, 0, nullptr, 100, nullptr,
     "Usługa\nTowar\nOpłata", 0, 0, 0, 0, vsfNone, 1, nullptr, nullptr, nullptr, nullptr, kDefaultColor, kDefaultColor,
     kDefaultColor, kDefaultColor, kDefaultColor, kDefaultColor, 0, kItemKind, 0},
}};

const std::array<CVelTableInfo, 1> kItemTables{{
    {0, 0, 0, "Pozycja", "qps_Pozycja", "qps_Id", nullptr, nullptr, 0, 0},
}};

// The background the dialog gives its static controls.
constexpr COLORREF kDialogBack = RGB(0xF4, 0xEE, 0xDC);

// The dialog around the grid: it counts the modification notices and colours its static controls.
class ItemDialog : public ui::WindowT<QWidget> {
public:
    // The handlers answer messages that come up from the container. Tests compare the exact number
    // of modification notices, so one edit announced twice would fail them.
    ItemDialog()
    {
        onMessage(WM_CTLCOLORSTATIC, [](WPARAM dc, LPARAM) {
            // Static, so the brush is still there after the handler has returned its answer.
            static const QBrush brush(ToQColor(kDialogBack));
            return CtlColorAnswer(dc, brush, ToQColor(kDialogBack), std::nullopt);
        });
        onMessage(WM_VEL_SETMODIFIED, [this](WPARAM, LPARAM) {
            ++modified;
            return LRESULT{0};
        });
        onMessage(WM_COMMAND, [this](WPARAM command, LPARAM) {
            // Kept in order of arrival and not cleared, so a count over the list is a running
            // total.
            commands.push_back(static_cast<UINT>(command));
            return LRESULT{0};
        });
    }
    int modified = 0;
    std::vector<UINT> commands;
};

// A data object whose new rows get the next key and the parent's id, or that cannot make one.
class ItemObject : public TestDataObject {
public:
    // Fills the key and the parent's id into the current record of the definition's rows and hands
    // the key back through newKey: 100 for the first record, then 101. With refuse set it returns
    // before it touches anything, so undoing the started insert is left to the grid.
    HRESULT InitNewRow(long definition, const com::Variant& parent, com::Variant* newKey) override
    {
        if (refuse)
            return E_FAIL;
        const auto rs = rows(definition);
        rs->fields()["qps_Id"].setValue(com::Variant(nextKey));
        rs->fields()["qps_IdDokumentu"].setValue(parent);
        *newKey = com::Variant(nextKey++);
        return S_OK;
    }
    bool refuse = false;
    std::int32_t nextKey = 100;
};

// A grid that counts how often its undo grouping is rolled back, in a container that makes it.
// The status texts a window's children send up to it.
class StatusTips : public QObject {
public:
    // Status tips sent to a child widget travel up to its window, so one filter on the window sees
    // them.
    explicit StatusTips(QWidget& window) { window.installEventFilter(this); }
    std::vector<QString> shown;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::StatusTip)
            shown.push_back(static_cast<QStatusTipEvent*>(event)->tip());
        // Returning false lets the event go on to the window as if nobody watched.
        return false;
    }
};

class RollbackCountingGrid : public CEditGrid {
public:
    using CEditGrid::CEditGrid;
    // Counts and then runs the base method, so the grid still rolls back as usual.
    void Rollback() override
    {
        ++rollbacks;
        CEditGrid::Rollback();
    }
    int rollbacks = 0;
};
class RollbackCountingCnt : public CEditCnt {
public:
    using CEditCnt::CEditCnt;
    // The container gets its grid from this method, so overriding it is how a test puts in a
    // derived grid. The container is passed as the parent, which then owns the grid.
    CBaseGrid* CreateGridWnd() override
    {
        m_bOwnGrid = 1;
        return new RollbackCountingGrid(this);
    }
};

class EditContainer : public ::testing::Test {
protected:
    // The program's main window, which the tips at a point belong to.
    qx::controls::testing::MainWindowScope mainWindow_;
    void SetUp() override
    {
        // The amounts add up to 1653.5 (100 + 20.5 + 1000 + 450 + 80 + 3), which the sum row tests
        // expect. All six rows belong to document 7, the parent that open() names. The name is NOT
        // NULL, so tests that empty names drop that rule before they open the grid.
        database_.exec(R"(
            CREATE TABLE qps_Pozycja (qps_Id integer PRIMARY KEY, qps_Nazwa varchar(20) NOT NULL,
                                      qps_Kwota numeric(19,4), qps_Rodzaj citext, qps_IdDokumentu integer);
            INSERT INTO qps_Pozycja VALUES (1, 'Abonament', 100, 'Usługa', 7), (2, 'Bęben', 20.5, 'Towar', 7),
                (3, 'Czynsz', 1000, 'Opłata', 7), (4, 'Drukarka', 450, 'Towar', 7), (5, 'Energia', 80, 'Opłata', 7),
                (6, 'Faktura', 3, 'Usługa', 7))");
        connection_ = database_.connect();
        host_ = com::makeObject<ListHost>(connection_, std::set<long>{});
    }

    // With the default optimistic lock a record goes to the table when it is updated. With
    // adLockBatchOptimistic updates stay in the recordset until updateBatch is called.
    RecordsetPtr openItems(ado::LockTypeEnum lock = ado::adLockOptimistic)
    {
        auto rs = ado::Recordset::create();
        rs->setCursorLocation(ado::adUseClient);
        rs->open("SELECT qps_Id, qps_Nazwa, qps_Kwota, qps_Rodzaj, qps_IdDokumentu FROM qps_Pozycja ORDER BY qps_Id",
                 connection_, ado::adOpenKeyset, lock, ado::adCmdText);
        return rs;
    }

    // Builds a new dialog and container; a second call in one test destroys the earlier dialog
    // together with its grid, so references taken from it are dead. Rights and the summary switch
    // are set before Init. When data is given, the rows come from its definition 0 with parent 7,
    // and rs is not used.
    CEditCnt& open(RecordsetPtr rs, bool allowAdd = true, bool summary = false, IUnknown* data = nullptr)
    {
        dialog_ = std::make_unique<ItemDialog>();
        dialog_->resize(500, 260);
        // Owned by the dialog as its child widget; edit_ only points at it.
        edit_ = countRollbacks_ ? new RollbackCountingCnt(dialog_.get()) : new CEditCnt(dialog_.get());
        edit_->SetConfig(&kItemList, columns_.data(), static_cast<int>(columns_.size()), kItemTables.data(),
                         static_cast<int>(kItemTables.size()), host_.get(), "Tarvik.Pozycje");
        edit_->SetAllowAdd(allowAdd ? TRUE : FALSE);
        edit_->SetSummaryGrid(summary ? 1 : 0);
        if (data)
            EXPECT_EQ(edit_->SetDataSet(data, 0, com::Variant(std::int32_t{7})), S_OK);
        else
            edit_->SetMainRecordset(std::move(rs));
        edit_->resize(500, 260);
        EXPECT_EQ(edit_->Init(), S_OK);
        dialog_->show();
        QCoreApplication::processEvents();
        return *edit_;
    }
    CEditGrid& grid() { return *static_cast<CEditGrid*>(edit_->Grid()); }
    // Reads over a new connection, so it sees what has been written to the table and nothing that
    // still waits in the grid or in its recordset.
    std::vector<std::string> names()
    {
        std::vector<std::string> result;
        const auto rs = database_.connect()->execute("SELECT qps_Nazwa FROM qps_Pozycja ORDER BY qps_Id");
        for (; !rs->eof(); rs->moveNext())
            result.push_back(rs->fields()[0].value().toText());
        return result;
    }
    // The first field of the first row as text, over a new connection as in names(), or "-" when
    // the query gives no row.
    std::string value(const std::string& sql)
    {
        const auto rs = database_.connect()->execute(sql);
        return rs->eof() ? std::string("-") : rs->fields()[0].value().toText();
    }
    // Grid rows and columns count from 1, with 0 for the headings, while model indexes count from
    // 0. The text is what the grid shows, pending changes included.
    std::string cell(ROWCOL row, ROWCOL column)
    {
        return grid().model()->index(static_cast<int>(row) - 1, static_cast<int>(column) - 1).data().toString().toStdString();
    }
    // Row 0 is the heading, so 0 can stand for having no current cell.
    ROWCOL currentRow()
    {
        ROWCOL row = 0;
        ROWCOL column = 0;
        return grid().GetCurrentCell(row, column) ? row : 0;
    }
    // The line edit open over a cell; null when none is.
    QLineEdit* openEditor()
    {
        // Hidden line edits are passed over, so one left from an earlier edit does not count as
        // open.
        for (QLineEdit* editor : grid().viewport()->findChildren<QLineEdit*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }
    // Keys with their texts, Polish letters too.
    static void keys(QWidget* target, const QString& text)
    {
        // Polish letters have no plain char that QTest::keyClick could take, so the text travels
        // in the event and the key code stays unknown.
        for (const QChar character : text)
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
    // Types a text into a cell as the user does: the first key opens the editor, Enter leaves it.
    void type(ROWCOL row, ROWCOL column, const QString& text)
    {
        grid().SetCurrentCell(row, column);
        grid().setFocus();
        // toLatin1 gives 0 for a letter outside Latin-1, so the first character of the text has to
        // be a plain one. typePending sends even its first character through keys() and can begin
        // with "Ż".
        QTest::keyClick(&grid(), text.at(0).toLatin1());
        QLineEdit* editor = openEditor();
        ASSERT_NE(editor, nullptr) << "a key opens the cell's editor";
        keys(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Types a text into a cell and leaves its editor open, the edit pending.
    void typePending(ROWCOL row, ROWCOL column, const QString& text)
    {
        grid().SetCurrentCell(row, column);
        grid().setFocus();
        keys(&grid(), text.left(1));
        // Once the editor is open it has the focus, whatever its class. If the focus is still with
        // the grid, the key opened nothing.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, &grid()) << "a key opens the cell's editor";
        keys(editor, text.mid(1));
    }

    ado::testing::TestDatabase database_;
    // A copy for each test, so a test may change or add columns. That has to be done before
    // open(), which hands them to the container.
    std::vector<CVelColInfo> columns_{kItemColumns.begin(), kItemColumns.end()};
    std::shared_ptr<ado::Connection> connection_;
    com::ComPtr<com::ComObject<ListHost>> host_;
    // Declared after the database, the connection and the host, so the dialog with its grid is
    // destroyed before them.
    std::unique_ptr<ItemDialog> dialog_;
    CEditCnt* edit_ = nullptr;
    bool countRollbacks_ = false;
};

TEST_F(EditContainer, StartsInTheAppendRowOnlyWhenAddingIsAllowed)
{
    open(openItems());
    // Six records put the append row at 7. The model counts it, so rowCount() gives 7 while there
    // are 6 records.
    EXPECT_EQ(grid().AppendRow(), 7u);
    EXPECT_EQ(currentRow(), 7u);
    EXPECT_EQ(grid().model()->rowCount(), 7);

    auto empty = ado::Recordset::create();
    empty->setCursorLocation(ado::adUseClient);
    empty->open("SELECT qps_Id, qps_Nazwa, qps_Kwota, qps_Rodzaj, qps_IdDokumentu FROM qps_Pozycja WHERE false",
                connection_, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdText);
    open(empty, false);
    // Row 0 stands for no append row: without the right to add, an empty recordset leaves no row
    // at all.
    EXPECT_EQ(grid().AppendRow(), 0u);
    EXPECT_EQ(currentRow(), 0u) << "nothing to stand on";
    EXPECT_FALSE(edit_->IsPrintListAvaliable());
}

// The append row is where a grid that may add starts; a later opening stands on the first row, as
// every grid does, and an empty grid's first row is its append row.
TEST_F(EditContainer, OnlyTheFirstOpeningGoesToTheAppendRow)
{
    open(openItems());
    ASSERT_EQ(currentRow(), 7u);
    grid().UpdateWindowCfg();
    EXPECT_EQ(currentRow(), 1u) << "the columns built again";

    auto empty = ado::Recordset::create();
    empty->setCursorLocation(ado::adUseClient);
    empty->open("SELECT qps_Id, qps_Nazwa, qps_Kwota, qps_Rodzaj, qps_IdDokumentu FROM qps_Pozycja WHERE false",
                connection_, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdText);
    open(empty);
    ASSERT_EQ(grid().AppendRow(), 1u);
    grid().UpdateWindowCfg();
    EXPECT_EQ(currentRow(), 1u) << "the append row of an empty grid is its first row";
}

// Rows handed over again (a page reading its rows anew after a change) leave the user on their
// cell; a cell the new rows no longer have gives way to the first.
TEST_F(EditContainer, RowsHandedOverAgainKeepTheCurrentCell)
{
    open(openItems(), false);
    ASSERT_TRUE(grid().SetCurrentCell(4, 2));
    edit_->ReplaceMainRecordset(openItems(), TRUE);
    ROWCOL row = 0;
    ROWCOL column = 0;
    ASSERT_TRUE(grid().GetCurrentCell(row, column));
    EXPECT_EQ(row, 4u);
    EXPECT_EQ(column, 2u);

    auto two = ado::Recordset::create();
    two->setCursorLocation(ado::adUseClient);
    two->open("SELECT qps_Id, qps_Nazwa, qps_Kwota, qps_Rodzaj, qps_IdDokumentu FROM qps_Pozycja WHERE qps_Id <= 2",
              connection_, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdText);
    edit_->ReplaceMainRecordset(two, TRUE);
    ASSERT_TRUE(grid().GetCurrentCell(row, column));
    EXPECT_EQ(row, 1u);
}

// A record is written when the user leaves its row, with every change made in it; the cells show
// the changes at once.
TEST_F(EditContainer, TypedTextsAreStoredAndEachEditIsAnnouncedOnce)
{
    open(openItems());
    // Enter stores the text in the pending record, so the cell shows it at once while the table
    // still has the old name.
    type(2, 1, "Bęben HP");
    EXPECT_EQ(cell(2, 1), "Bęben HP");
    EXPECT_EQ(names()[1], "Bęben") << "not written while the row is being edited";
    EXPECT_EQ(dialog_->modified, 1) << "one notice for one edit, however many keys";
    type(2, 2, "21");
    EXPECT_EQ(names()[1], "Bęben");

    // Going to row 3 leaves row 2, whose name and amount are then written together. The space in
    // "1 250,5" is grouping, so 1250.5000 is stored. The notices so far are one for the name and
    // one for each of the two amounts, 3 in all.
    type(3, 2, "1 250,5");
    EXPECT_EQ(names()[1], "Bęben HP") << "leaving the row wrote it";
    EXPECT_EQ(value("SELECT qps_Kwota::text FROM qps_Pozycja WHERE qps_Id = 2"), "21.0000") << "with all its changes";
    EXPECT_EQ(grid().PendingRow(), 3u);
    EXPECT_TRUE(grid().UpdateIfNeeded(nullptr));
    EXPECT_EQ(value("SELECT qps_Kwota::text FROM qps_Pozycja WHERE qps_Id = 3"), "1250.5000");
    EXPECT_EQ(dialog_->modified, 3);

    type(4, 2, "dużo");
    EXPECT_EQ(value("SELECT qps_Kwota::text FROM qps_Pozycja WHERE qps_Id = 4"), "450.0000")
        << "the amount field takes no letters: the value stays";
    EXPECT_EQ(dialog_->modified, 3);
    // StoreText does not pass through the amount field, which drops letters as they are typed, so
    // it has to refuse the text itself and leave a cause in LastStoreError.
    EXPECT_FALSE(grid().StoreText(4, 2, "dużo")) << "a pasted text that is no amount is refused";
    EXPECT_FALSE(grid().LastStoreError().empty());
}

// A recordset handed in with fewer fields than the configured columns ends the columns before the
// first whose field it lacks: no cell is there to take a text that no field would hold.
TEST_F(EditContainer, ColumnsEndBeforeTheFirstFieldTheRowsLack)
{
    // The query leaves out qps_Rodzaj, field 3, so column 3 does not exist and the store into it
    // returns false.
    auto rs = ado::Recordset::create();
    rs->setCursorLocation(ado::adUseClient);
    rs->open("SELECT qps_Id, qps_Nazwa, qps_Kwota FROM qps_Pozycja ORDER BY qps_Id", connection_, ado::adOpenKeyset,
             ado::adLockOptimistic, ado::adCmdText);
    open(rs);
    ASSERT_EQ(grid().GetColCount(), 2u) << "the name and the amount; the kind has no field";
    EXPECT_EQ(grid().ColumnRecord(2)->nColumnID, kItemAmount);
    EXPECT_FALSE(grid().StoreText(1, 3, "Towar"));
    EXPECT_EQ(value("SELECT qps_Rodzaj FROM qps_Pozycja WHERE qps_Id = 1"), "Usługa");
}

TEST_F(EditContainer, SortingStoresThePendingEditFirstAndStopsWhenItIsRefused)
{
    // The shared column records do not allow sorting, and the container takes its configuration in
    // open(), so the switch is set first.
    for (CVelColInfo& column : columns_)
        column.bAllowSort = 1;
    open(openItems());
    // "Żuraw" sorts after the other five names. Record 2 can end in row 6 only if the text is
    // stored before the rows are read in their new order.
    typePending(2, 1, "Żuraw");
    grid().DoSortVel(1);
    EXPECT_EQ(names()[1], "Żuraw") << "the edit is stored before the rows move";
    EXPECT_EQ(grid().HeaderSortState(1), kSortAscending);
    EXPECT_EQ(cell(6, 1), "Żuraw") << "and sorted with the rest";

    // Added while the grid is open, so nothing in the grid knows of the rule and the refusal comes
    // from the database when the record is written.
    database_.exec("ALTER TABLE qps_Pozycja ADD CHECK (qps_Nazwa <> 'Zła')");
    typePending(1, 1, "Zła");
    grid().DoSortVel(1);
    EXPECT_EQ(grid().HeaderSortState(1), kSortAscending) << "a record that cannot be written stops the sort";
    EXPECT_EQ(names()[0], "Abonament");
    EXPECT_EQ(cell(1, 1), "Zła") << "the user's text stays, waiting with its record";
    EXPECT_EQ(grid().PendingRow(), 1u);
}

class AppendRowMarker : public CBaseGridMarker {
public:
    std::set<ROWCOL> checkedRows;
    std::vector<long> appendFields;

protected:
    // Notes the row that is current at the moment of the call and returns false, which leaves the
    // row unmarked.
    bool CheckRow(CBaseGrid* grid) override
    {
        ROWCOL row = 0;
        ROWCOL column = 0;
        grid->GetCurrentCell(row, column);
        checkedRows.insert(row);
        return false;
    }
    // Gets the field's number and not a grid column, which is why the test compares it with
    // FieldOfColumn(2).
    bool ModifyStyleAppendRow(CellStyle&, long field) override
    {
        appendFields.push_back(field);
        return true;
    }
};

TEST_F(EditContainer, TheAppendRowIsMarkedWithoutARecordCheck)
{
    open(openItems());
    AppendRowMarker marker;
    grid().SetMarker(&marker);
    grid().SetCurrentCell(7, 2);
    CellStyle style;
    // Asking for a cell's style is what calls the marker. Row 7 has no record behind it and goes
    // to ModifyStyleAppendRow, row 3 goes to CheckRow.
    grid().GetStyleRowCol(7, 2, style);
    EXPECT_EQ(marker.appendFields, std::vector<long>{grid().FieldOfColumn(2)});
    EXPECT_TRUE(marker.checkedRows.empty()) << "the append row has no record to check";
    grid().GetStyleRowCol(3, 2, style);
    EXPECT_EQ(marker.checkedRows.size(), 1u) << "a record's row is checked";
    // The marker is a local of this test and the grid lives on until the fixture goes, so it has
    // to be taken off here.
    grid().SetMarker(nullptr);
}

// A refused cell text is told as the grid tells its warnings: the information icon, and a caption
// only when the text's first line is one.
TEST_F(EditContainer, ARefusedTextIsToldAsAWarningOfTheGrid)
{
    open(openItems());
    // Balloons left open earlier are closed first, so the last one in the list is the one this
    // refusal opens.
    for (const CBalloonHelp* balloon : CBalloonHelp::OpenBalloons())
        const_cast<CBalloonHelp*>(balloon)->HideBalloon();
    EXPECT_FALSE(grid().StoreText(1, 2, "dużo"));
    const std::vector<CBalloonHelp*> balloons = CBalloonHelp::OpenBalloons();
    ASSERT_FALSE(balloons.empty());
    EXPECT_EQ(balloons.back()->Title(), "");
    EXPECT_EQ(balloons.back()->Content(), grid().LastStoreError());
    EXPECT_EQ(balloons.back()->IconId(), UINT(IDI_ASTERISK));
    for (CBalloonHelp* balloon : balloons)
        balloon->HideBalloon();
}

TEST_F(EditContainer, ARefusalPointsAtTheCellsOpenEditor)
{
    open(openItems());
    typePending(2, 1, "Nowa");
    QWidget* editor = QApplication::focusWidget();
    // Called while the editor still has the focus. The anchor is expected 5 pixels inside the
    // editor's top left corner, in screen coordinates, and not at the cell or the grid.
    grid().TipMsgBox("Błędna nazwa.", "Błąd", MB_ICONEXCLAMATION);
    const std::vector<CBalloonHelp*> balloons = CBalloonHelp::OpenBalloons();
    ASSERT_FALSE(balloons.empty());
    EXPECT_EQ(balloons.back()->Anchor(), editor->mapToGlobal(QPoint(5, 5))) << "the balloon points into the editor";
    EXPECT_EQ(balloons.back()->FocusWindow(), nullptr) << "Esc stays the editor's";
    for (CBalloonHelp* balloon : balloons)
        balloon->HideBalloon();
}

// Emptied cells hold NULL, each with its own notice to the dialog; headings and cells already empty
// are left alone, and a cut puts the texts on the clipboard before it empties them.
TEST_F(EditContainer, ClearingEmptiesTheSelectedCellsFieldsOneNoticeEach)
{
    // Emptied names become NULL, which the table's NOT NULL would refuse.
    database_.exec("ALTER TABLE qps_Pozycja ALTER qps_Nazwa DROP NOT NULL");
    open(openItems());
    // Gives the ids of the records whose field is NULL as one text such as "2,3", and an empty
    // text when there are none.
    const auto nulls = [this](const char* field) {
        return value(std::string("SELECT coalesce(string_agg(qps_Id::text, ',' ORDER BY qps_Id), '') FROM qps_Pozycja WHERE ") +
                     field + " IS NULL");
    };
    QItemSelectionModel& selection = *grid().selectionModel();
    const QAbstractItemModel& model = *grid().model();
    // Model indexes count from 0: rows 1 and 2 of column 0 are the names of records 2 and 3, and
    // index (4, 2) is the kind of record 5. So the selection is in two parts and two columns,
    // three cells in all.
    selection.select(QItemSelection(model.index(1, 0), model.index(2, 0)), QItemSelectionModel::ClearAndSelect);
    selection.select(model.index(4, 2), QItemSelectionModel::Select);
    StatusTips tips(*dialog_);
    EXPECT_TRUE(grid().Clear(FALSE));
    EXPECT_EQ(tips.shown, (std::vector<QString>{"Czyszczenie komórek…", ""})) << "told while busy, emptied after";
    EXPECT_EQ(grid().PendingRow(), 5u) << "each row written as the clearing leaves it, the last one waiting";
    EXPECT_TRUE(grid().WriteRecord());
    EXPECT_EQ(nulls("qps_Nazwa"), "2,3");
    EXPECT_EQ(nulls("qps_Rodzaj"), "5");
    EXPECT_EQ(cell(2, 1), "");
    EXPECT_EQ(dialog_->modified, 3);

    // A range is top, left, bottom, right. Its zeros take in the heading row and the heading
    // column, which stay as they are. Of the names in rows 1 to 4 two are empty already, so two
    // notices join the three before them and make 5.
    EXPECT_TRUE(grid().ClearCells({{0, 0, 4, 1}}, FALSE));
    EXPECT_TRUE(grid().WriteRecord());
    EXPECT_EQ(nulls("qps_Nazwa"), "1,2,3,4");
    EXPECT_EQ(dialog_->modified, 5) << "rows 2 and 3 were empty already";
    EXPECT_EQ(value("SELECT count(*) FROM qps_Pozycja WHERE qps_Kwota IS NULL"), "0") << "only the columns of the range";

    // The copied text ends each row with a line break, the last one too. The names are on the
    // clipboard although their cells are empty afterwards.
    EXPECT_TRUE(grid().CutRange({{5, 1, 6, 1}}, FALSE));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Energia\r\nFaktura\r\n");
    EXPECT_TRUE(grid().WriteRecord());
    EXPECT_EQ(nulls("qps_Nazwa"), "1,2,3,4,5,6");
}

// Clearing cells stores nothing else first: a text still being typed elsewhere stays in its editor.
TEST_F(EditContainer, ClearingLeavesATextBeingTypedInItsEditor)
{
    database_.exec("ALTER TABLE qps_Pozycja ALTER qps_Nazwa DROP NOT NULL");
    open(openItems());
    typePending(1, 1, "Zegar");
    // Row 2 is cleared and written while the typed "Zegar" is still in the editor of row 1. Had
    // the editor been closed first, record 1 would have the new name in the table.
    EXPECT_TRUE(grid().ClearCells({{2, 1, 2, 1}}, FALSE));
    EXPECT_TRUE(grid().WriteRecord());
    EXPECT_EQ(value("SELECT qps_Nazwa FROM qps_Pozycja WHERE qps_Id = 1"), "Abonament");
    EXPECT_EQ(value("SELECT coalesce(qps_Nazwa, '-') FROM qps_Pozycja WHERE qps_Id = 2"), "-");
    EXPECT_NE(QApplication::focusWidget(), &grid()) << "the editor stays open";
}

// A cell that refuses to be emptied, or Esc, stops the clearing; the cells emptied before stay empty.
TEST_F(EditContainer, ClearingStopsAtARefusedCellOrEscAndKeepsWhatItEmptied)
{
    // The rule refuses an empty name for record 2 alone. Row 1 is written as the clearing goes on,
    // row 2 fails when it is to be written, and row 3 is not reached.
    database_.exec("ALTER TABLE qps_Pozycja ALTER qps_Nazwa DROP NOT NULL, ADD CHECK (qps_Nazwa IS NOT NULL OR qps_Id <> 2)");
    open(openItems());
    const auto nulls = [this] {
        return value("SELECT coalesce(string_agg(qps_Id::text, ',' ORDER BY qps_Id), '') FROM qps_Pozycja WHERE qps_Nazwa IS NULL");
    };
    StatusTips tips(*dialog_);
    EXPECT_THROW(grid().ClearCells({{1, 1, 3, 1}}, FALSE), CGridUserAbort);
    EXPECT_EQ(tips.shown, (std::vector<QString>{"Czyszczenie komórek…", ""})) << "emptied also when the clearing stops";
    EXPECT_EQ(nulls(), "1");
    EXPECT_EQ(grid().PendingRow(), 2u) << "the record that could not be written waits, emptied";
    EXPECT_EQ(cell(2, 1), "");
    // Gives up the waiting record; otherwise the next clearing would find row 2 pending and try to
    // write it again.
    grid().DropRecord();
    EXPECT_EQ(cell(2, 1), "Bęben") << "given up, grid and data agree";

    // Posted and not sent, so Esc lies in the event queue until the clearing looks for it. By then
    // row 3 is emptied and rows 4 and 5 are not, which gives "1,3" once the pending row 3 is
    // written.
    QCoreApplication::postEvent(&grid(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    try {
        grid().ClearCells({{3, 1, 5, 1}}, FALSE);
        ADD_FAILURE() << "Esc stops the clearing";
    } catch (const CGridUserAbort& abort) {
        EXPECT_STREQ(abort.what(), "Przerwano czyszczenie komórek.");
    }
    EXPECT_TRUE(grid().WriteRecord());
    EXPECT_EQ(nulls(), "1,3");
    // The balloons are closed here so that they do not stay open into the tests that follow.
    for (CBalloonHelp* balloon : CBalloonHelp::OpenBalloons())
        balloon->HideBalloon();
}

// Sorting by keys stores the text of a cell's open editor before the rows are read again.
TEST_F(EditContainer, SortingByKeysStoresTheOpenEditFirst)
{
    open(openItems());
    typePending(1, 1, "Zegar");
    // Descending by name, "Zegar" comes first only if it is stored before the rows are read;
    // otherwise "Faktura" would lead and record 1 would be last.
    grid().SortRows({}, {{1, 1}});
    EXPECT_EQ(value("SELECT qps_Nazwa FROM qps_Pozycja WHERE qps_Id = 1"), "Zegar");
    EXPECT_EQ(cell(1, 1), "Zegar") << "first by name descending";
    EXPECT_EQ(cell(2, 1), "Faktura");
}

TEST_F(EditContainer, ColumnsDoNotMoveOverAnEditTheDatabaseRefuses)
{
    database_.exec("ALTER TABLE qps_Pozycja ADD CHECK (qps_Nazwa <> 'Zła')");
    open(openItems());
    typePending(1, 1, "Zła");
    // Moves columns 1 to 1 to place 3. The pending record has to be written first, and since the
    // database refuses it, the call returns false and the name is still column 1.
    EXPECT_FALSE(grid().MoveCols(1, 1, 3));
    EXPECT_EQ(grid().GetColumnFromColumnId(kItemName), 1u);
    EXPECT_EQ(cell(1, 1), "Zła") << "the user's text stays, waiting with its record";

    // Esc with no cell open gives the record's changes up.
    QTest::keyClick(&grid(), Qt::Key_Escape);
    // PendingRow() gives 0 when no record waits to be written.
    EXPECT_EQ(grid().PendingRow(), 0u);
    EXPECT_EQ(cell(1, 1), "Abonament");
    typePending(2, 1, "Bęben HP");
    EXPECT_TRUE(grid().MoveCols(1, 1, 3));
    EXPECT_EQ(names()[1], "Bęben HP") << "the edit is stored before the columns move";
    EXPECT_EQ(grid().GetColumnFromColumnId(kItemName), 3u);
    EXPECT_EQ(cell(2, 3), "Bęben HP");
    for (CBalloonHelp* balloon : CBalloonHelp::OpenBalloons())
        balloon->HideBalloon();
}

TEST_F(EditContainer, AnEmptiedNumberStoresZero)
{
    // The type matters: an emptied numeric(19,4) field is a currency and would become NULL, while
    // numeric(12,2) is a plain number and stores 0. NOT NULL makes the write fail if NULL is sent
    // after all. Both are changed before open(), since the recordset takes the field's type when
    // it opens.
    database_.exec("ALTER TABLE qps_Pozycja ALTER qps_Kwota TYPE numeric(12,2), ALTER qps_Kwota SET NOT NULL");
    open(openItems());
    EXPECT_TRUE(grid().StoreText(3, 2, "")) << grid().LastStoreError();
    EXPECT_TRUE(grid().WriteRecord()) << grid().LastStoreError();
    EXPECT_EQ(value("SELECT qps_Kwota::text FROM qps_Pozycja WHERE qps_Id = 3"), "0.00");
}

TEST_F(EditContainer, TextsLongerThanTheFieldAreRefusedWhole)
{
    open(openItems());
    // The limit comes from varchar(20) and counts characters, not bytes: the editor ends with X
    // and 19 letters ż, although ż takes two bytes in UTF-8.
    EXPECT_EQ(grid().Model().columns()[0].style.maxLength, 20);
    grid().SetCurrentCell(1, 1);
    grid().setFocus();
    QTest::keyClick(&grid(), 'X');
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    keys(editor, QString(30, QChar(u'ż')));
    EXPECT_EQ(editor->text().size(), 20) << "typing stops at the field's length";
    QTest::keyClick(editor, Qt::Key_Escape);

    // StoreText does not go through the editor and its limit, so the length has to be checked
    // again when the text is stored.
    EXPECT_FALSE(grid().StoreText(2, 1, std::string(10'000, 'a')));
    EXPECT_EQ(names()[1], "Bęben") << "a pasted text too long is not cut and stored";
}

TEST_F(EditContainer, ANewRecordTheDatabaseRefusesLeavesGridAndTableAsTheyWere)
{
    open(openItems());
    // No data object prepares the record and nothing fills in qps_Id, so the insert breaks the
    // primary key.
    type(7, 1, "Gazeta");
    EXPECT_EQ(cell(7, 1), "Gazeta") << "the new row waits to be written";
    EXPECT_FALSE(grid().WriteRecord()) << "without its key the record cannot be inserted";
    EXPECT_EQ(grid().Model().records(), 6);
    EXPECT_EQ(names().size(), 6u);
    EXPECT_EQ(grid().AppendRow(), 7u);
    // The record begun in the recordset has been cancelled. The typed text is kept by the grid
    // alone, which is why the cell still shows it.
    EXPECT_EQ(grid().GetRecordset()->editMode(), ado::adEditNone);
    EXPECT_EQ(cell(7, 1), "Gazeta") << "the user's text stays for another try";

    // Esc with no cell open drops the half-typed row.
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_Escape);
    EXPECT_EQ(grid().PendingRow(), 0u);
    EXPECT_EQ(cell(7, 1), "");
    EXPECT_EQ(names().size(), 6u);
    for (CBalloonHelp* balloon : CBalloonHelp::OpenBalloons())
        balloon->HideBalloon();
}

// The new record waiting in the append row is drawn with what was typed, as any row being edited is:
// the empty stripes below the records start after it.
TEST_F(EditContainer, TheAppendRowShowsTheNewRecordBeingTyped)
{
    open(openItems());
    type(7, 1, "Gazeta");
    ASSERT_EQ(grid().PendingRow(), 7u);
    ASSERT_EQ(cell(7, 1), "Gazeta");
    // Three pixels are cut off on each side, so grid lines and the frame of the current cell do
    // not count as text.
    const QRect shownCell = grid().visualRect(grid().model()->index(6, 0)).adjusted(3, 3, -3, -3);
    const QImage shown = grid().viewport()->grab().toImage();
    int ink = 0;
    for (int y = shownCell.top(); y <= shownCell.bottom(); ++y)
        for (int x = shownCell.left(); x <= shownCell.right(); ++x)
            ink += qGray(shown.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(ink, 10) << "the typed name shows in its cell";
}

TEST_F(EditContainer, ADataObjectPreparesNewRecordsAndOneThatCannotAddsNothing)
{
    auto object = com::makeObject<ItemObject>();
    // The batch lock keeps the new record in the recordset, so the grid shows 7 records while the
    // table still has 6, until updateBatch writes it.
    object->add(FLG_DATA_DEF{0, 1, 0, "Pozycje", "qps_Pozycja", "qps_Id", "qps_IdDokumentu", "", "", 0, 1},
                openItems(ado::adLockBatchOptimistic));
    open(nullptr, true, false, static_cast<IFlgDataSet*>(object.get()));
    ASSERT_EQ(grid().Model().records(), 6);
    EXPECT_EQ(edit_->GetUseDataSet(), 1);

    // StoreText succeeds because the text only waits in the append row. InitNewRow is needed when
    // the record is written, so WriteRecord is what fails.
    object->refuse = true;
    EXPECT_TRUE(grid().StoreText(7, 1, "Gazeta"));
    EXPECT_FALSE(grid().WriteRecord());
    EXPECT_EQ(grid().Model().records(), 6) << "the insert is abandoned";
    EXPECT_EQ(object->rows(0)->recordCount(), 6);

    object->refuse = false;
    // The same waiting text is used for the second try; nothing is typed again. The new record
    // takes row 7 and the append row moves on to 8.
    EXPECT_TRUE(grid().WriteRecord());
    EXPECT_EQ(grid().Model().records(), 7);
    EXPECT_EQ(grid().AppendRow(), 8u);
    EXPECT_EQ(cell(7, 1), "Gazeta");
    const auto rs = object->rows(0);
    rs->moveLast();
    EXPECT_EQ(rs->fields()["qps_Id"].value().get<VT_I4>(), 100);
    EXPECT_EQ(rs->fields()["qps_IdDokumentu"].value().get<VT_I4>(), 7);
    EXPECT_EQ(names().size(), 6u) << "a batch waits for the dialog's save";
    rs->updateBatch();
    EXPECT_EQ(names().back(), "Gazeta");
}

// An object that answers every query with a failure of its own.
class FailingQueryObject : public IUnknown {
public:
    // COM asks for a null pointer along with a failed query. The code is not E_NOINTERFACE, so
    // this is a failure of the object and not a plain "not supported", and the container throws it
    // as a ComError.
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_OUTOFMEMORY;
    }
    // The object lives on the test's stack, so the counts are fixed and Release must not delete
    // it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};

// A data object whose query fails still replaces the previous one: the container is left without.
TEST_F(EditContainer, ADataObjectWhoseQueryFailsLeavesNoDataSet)
{
    auto object = com::makeObject<ItemObject>();
    object->add(FLG_DATA_DEF{0, 1, 0, "Pozycje", "qps_Pozycja", "qps_Id", "qps_IdDokumentu", "", "", 0, 1},
                openItems(ado::adLockBatchOptimistic));
    open(nullptr, true, false, static_cast<IFlgDataSet*>(object.get()));
    ASSERT_NE(edit_->GetDataSet(), nullptr);
    FailingQueryObject failing;
    // The previous data set is let go before the failure is thrown, so a caller who catches it
    // finds a container without a data set and not with the old one.
    EXPECT_THROW(edit_->SetDataSet(&failing, 0, com::Variant(std::int32_t{7})), com::ComError);
    EXPECT_EQ(edit_->GetDataSet(), nullptr);
}

TEST_F(EditContainer, DeletingRangesGoesFromTheLastRecordAndMovesTheCurrentCell)
{
    open(openItems(), false);
    grid().SetCurrentCell(4, 2);
    int result = -1;
    // The two lists hold the first and the last rows of the ranges, here 2 to 3 and 5 to 5.
    // Working from the end, rows 5, 3 and 2 go, and the numbers of rows still to be deleted do not
    // shift. Records 1, 4 and 6 stay.
    grid().DeleteRows({2, 5}, {3, 5}, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Abonament", "Drukarka", "Faktura"}));
    EXPECT_EQ(grid().Model().records(), 3);
    ROWCOL row = 0;
    ROWCOL column = 0;
    ASSERT_TRUE(grid().GetCurrentCell(row, column));
    EXPECT_EQ(row, 2u) << "the current cell moves to the first deleted row";
    EXPECT_EQ(column, 2u);

    grid().SetCurrentCell(3, 1);
    // Three records are left. With row 3 deleted there is no row 3 to stand on, so the current
    // cell goes to row 2.
    grid().DeleteRows({3}, {3});
    ASSERT_TRUE(grid().GetCurrentCell(row, column));
    EXPECT_EQ(row, 2u) << "at most the last row";
}

// A record the database will not delete stops the deletion there: what went before stays deleted,
// the grid rolls back its undo group, and the current cell stays where it was, with no message
// and no log line.
TEST_F(EditContainer, ARefusedDeletionStopsQuietlyAndRollsBack)
{
    // The trigger blocks record 3 alone. Working from the end, row 5 is deleted, row 3 is refused
    // and row 2 is not tried, so only "Energia" is missing afterwards.
    database_.exec(R"(
        CREATE FUNCTION qps_keep() RETURNS trigger LANGUAGE plpgsql AS
            $$ BEGIN RAISE EXCEPTION 'pozycja zablokowana'; END $$;
        CREATE TRIGGER qps_keep BEFORE DELETE ON qps_Pozycja FOR EACH ROW WHEN (OLD.qps_Id = 3)
            EXECUTE FUNCTION qps_keep())");
    // Set before open(), which picks the container by it. The cast to RollbackCountingGrid further
    // down is valid only because of this.
    countRollbacks_ = true;
    open(openItems(), false);
    grid().SetCurrentCell(4, 2);
    // Other balloons may be open already, so the number before the deletion is compared with the
    // number after it.
    const std::size_t balloons = CBalloonHelp::OpenBalloons().size();
    const LoggedWarnings warnings;
    int result = -1;
    grid().DeleteRows({2, 5}, {3, 5}, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"Abonament", "Bęben", "Czynsz", "Drukarka", "Faktura"}))
        << "from the last record up to the refused one";
    EXPECT_EQ(grid().Model().records(), 5);
    EXPECT_EQ(static_cast<RollbackCountingGrid&>(grid()).rollbacks, 1);
    EXPECT_EQ(CBalloonHelp::OpenBalloons().size(), balloons) << "the database's cause is not shown";
    EXPECT_EQ(LoggedWarnings::own(), std::vector<std::string>{}) << "nor logged";
    ROWCOL row = 0;
    ROWCOL column = 0;
    ASSERT_TRUE(grid().GetCurrentCell(row, column));
    EXPECT_EQ(row, 4u);
    EXPECT_EQ(column, 2u);
}

// A grid that is only shown: its rows lie on the dialog's background and every cell, headings too,
// is written in grey; a column's own colours still show on its data cells.
TEST_F(EditContainer, AGridOnlyShownTakesTheDialogsBackgroundAndGreyTextUnderItsColumnsOwnColours)
{
    open(openItems());
    grid().viewport()->repaint();
    const auto styleAt = [&](ROWCOL row, ROWCOL column) {
        CellStyle style;
        grid().GetStyleRowCol(row, column, style);
        return style;
    };
    const COLORREF ownBack = RGB(0xF0, 0xE0, 0x10);
    const COLORREF ownText = RGB(0x80, 0x10, 0x10);
    // The live configuration of the open grid. GetStyleRowCol reads it at each call, so changes to
    // a column or to the shading show at once, without opening the rows again.
    CBaseCustGridCfg& cfg = *edit_->GetCfg();
    CVelColInfoCustImpl& amount = *cfg.GetColumnInfo(cfg.GetIndexFromColumnID(kItemAmount));
    amount.clrRowBack = ownBack;
    amount.clrRowText = ownText;
    const ROWCOL name = grid().GetColumnFromColumnId(kItemName);
    const ROWCOL amountColumn = grid().GetColumnFromColumnId(kItemAmount);
    grid().OnSetReadOnly(TRUE);
    EXPECT_EQ(styleAt(2, name).interior, kDialogBack);
    for (const ROWCOL row : {0u, 2u})
        EXPECT_EQ(styleAt(row, name).textColour, GetSysColorRef(COLOR_GRAYTEXT)) << row;
    EXPECT_EQ(styleAt(0, amountColumn).textColour, GetSysColorRef(COLOR_GRAYTEXT)) << "a heading stays grey";
    EXPECT_EQ(styleAt(2, amountColumn).textColour, ownText);
    cfg.SetShadowMode(1);
    EXPECT_EQ(styleAt(2, amountColumn).interior, kDialogBack) << "shading wins over a column's background";
    cfg.SetShadowMode(0);
    EXPECT_EQ(styleAt(2, amountColumn).interior, ownBack);
}

// A read-only column is written in the button shadow, under the column's own text colour and a
// disabled grid's text.
TEST_F(EditContainer, AReadOnlyColumnsGreyGivesWayToItsOwnTextColourAndToADisabledGrid)
{
    columns_[1].nColOption1 = 1; // the name read-only
    columns_[2].nColOption1 = 1; // the amount read-only
    open(openItems());
    const COLORREF own = RGB(0x80, 0x10, 0x10);
    CBaseCustGridCfg& cfg = *edit_->GetCfg();
    cfg.GetColumnInfo(cfg.GetIndexFromColumnID(kItemName))->clrRowText = own;
    const auto textAt = [&](std::int32_t id) {
        CellStyle style;
        grid().GetStyleRowCol(2, grid().GetColumnFromColumnId(id), style);
        return style.textColour;
    };
    const COLORREF shadow = GetSysColorRef(COLOR_BTNSHADOW);
    // If the system gave both greys the same value, the last check could not tell the read-only
    // column's colour from the disabled grid's.
    ASSERT_NE(shadow, GetSysColorRef(COLOR_GRAYTEXT));
    EXPECT_EQ(textAt(kItemAmount), shadow);
    EXPECT_EQ(textAt(kItemName), own);
    grid().setEnabled(false);
    EXPECT_EQ(textAt(kItemAmount), GetSysColorRef(COLOR_GRAYTEXT)) << "the disabled rows' text";
}

class TextMarker : public CBaseGridMarker {
protected:
    // Returning true marks whatever row the grid asks about, so ModifyStyleRow is called to set
    // the text colour.
    bool CheckRow(CBaseGrid*) override { return true; }
    bool ModifyStyleRow(CBaseGrid*, CellStyle& style, ROWCOL, ROWCOL) override
    {
        style.textColour = RGB(0x10, 0x20, 0xC0);
        return true;
    }
};

// The read-only colours come first and a column's own colours are laid over them: a read-only
// column with a background of its own is not greyed, its own text colour wins over the grey, and
// the rows' colours and a marker come after all of them.
TEST_F(EditContainer, ReadOnlyColoursLieUnderAColumnsOwnColours)
{
    columns_[1].nColOption1 = 1; // the name read-only
    columns_[2].nColOption1 = 1; // the amount read-only
    open(openItems());
    grid().viewport()->repaint();
    CBaseCustGridCfg& cfg = *edit_->GetCfg();
    CVelColInfoCustImpl& name = *cfg.GetColumnInfo(cfg.GetIndexFromColumnID(kItemName));
    const ROWCOL nameColumn = grid().GetColumnFromColumnId(kItemName);
    const COLORREF ownBack = RGB(0xF0, 0xE0, 0x10);
    const COLORREF ownText = RGB(0x80, 0x10, 0x10);
    const COLORREF shadow = GetSysColorRef(COLOR_BTNSHADOW);
    const COLORREF grey = GetSysColorRef(COLOR_GRAYTEXT);
    const COLORREF dialog = kDialogBack;
    using Colour = std::optional<COLORREF>;
    // An empty interior or textColour means that no layer has set it. "Its own background, shaded"
    // shows two rules at once: having a background of its own keeps the read-only grey away, and
    // shading then drops that background, so both stay empty. Row 0 is the heading, which takes
    // the grid's grey but none of the column's own colours.
    const struct {
        const char* what;
        COLORREF back, text;
        bool gridReadOnly, shaded;
        ROWCOL row;
        Colour interior, textColour;
    } cases[] = {
        {"plain read-only column", kDefaultColor, kDefaultColor, false, false, 2, {}, shadow},
        {"its own text", kDefaultColor, ownText, false, false, 2, {}, ownText},
        {"its own background", ownBack, kDefaultColor, false, false, 2, ownBack, {}},
        {"its own background, shaded", ownBack, kDefaultColor, false, true, 2, {}, {}},
        {"grid only shown", kDefaultColor, kDefaultColor, true, false, 2, dialog, grey},
        {"grid only shown, own colours", ownBack, ownText, true, false, 2, ownBack, ownText},
        {"grid only shown, own colours, shaded", ownBack, ownText, true, true, 2, dialog, ownText},
        {"heading of a grid only shown", ownBack, ownText, true, false, 0, {}, grey},
    };
    for (const auto& c : cases) {
        // All four settings are given anew for each case, so nothing carries over from the case
        // before.
        name.clrRowBack = c.back;
        name.clrRowText = c.text;
        grid().OnSetReadOnly(c.gridReadOnly);
        cfg.SetShadowMode(c.shaded ? 1 : 0);
        CellStyle style;
        // ComposeStyleRowCol leaves colours that nobody set empty, so the cases can tell "not set"
        // from a default colour.
        grid().ComposeStyleRowCol(c.row, nameColumn, style);
        EXPECT_EQ(style.interior, c.interior) << c.what;
        EXPECT_EQ(style.textColour, c.textColour) << c.what;
    }
    // Back to a plain read-only column, so the colour found below can come from the marker alone
    // and beats the column's grey.
    grid().OnSetReadOnly(FALSE);
    name.clrRowBack = kDefaultColor;
    name.clrRowText = kDefaultColor;
    TextMarker marker;
    grid().SetMarker(&marker);
    CellStyle marked;
    grid().GetStyleRowCol(2, nameColumn, marked);
    grid().SetMarker(nullptr);
    EXPECT_EQ(marked.textColour, RGB(0x10, 0x20, 0xC0)) << "a marked row shows the marker's colour";
}

// The current cell is drawn unselected while the grid has the keys: a frame shows where they go.
TEST_F(EditContainer, TheCurrentCellOfAFocusedGridIsFramed)
{
    open(openItems());
    const ROWCOL name = grid().GetColumnFromColumnId(kItemName);
    grid().SetCurrentCell(2, name);
    const QRect cell = grid().visualRect(grid().currentIndex());
    ASSERT_FALSE(cell.isEmpty());
    // A widget has the keyboard focus only in an active window, so the window is activated first
    // and the focus is then checked.
    edit_->activateWindow();
    grid().setFocus();
    ASSERT_TRUE(grid().hasFocus());
    const QImage focused = grid().viewport()->grab().toImage();
    grid().clearFocus();
    const QImage unfocused = grid().viewport()->grab().toImage();
    // One pixel below the cell's top edge and halfway across, away from text at the cell's side.
    // The same point is compared with and without focus, so the dark pixel has to come from the
    // frame.
    const QPoint edge(cell.center().x(), cell.top() + 1);
    EXPECT_EQ(focused.pixelColor(edge), ToQColor(GetSysColorRef(COLOR_WINDOWTEXT))) << "the frame's top edge";
    EXPECT_NE(focused.pixel(edge), unfocused.pixel(edge));
}

// An editor open when the grid becomes read-only stays open; its text cannot be stored then.
// The current cell of a focused grid is the one being edited: drawn in the window's colours, not
// in its row's shading.
TEST_F(EditContainer, TheFocusedCurrentCellIsInTheWindowsColours)
{
    open(openItems());
    // Shading colours the odd rows, so rows 1 and 3 would look alike if row 1 did not hold the
    // current cell.
    edit_->GetCfg()->SetShadowMode(1);
    const ROWCOL name = grid().GetColumnFromColumnId(kItemName);
    grid().SetCurrentCell(1, name);
    // The cell is selected as well, so the check also shows that a selection does not change the
    // colours of the current cell.
    grid().selectionModel()->select(grid().currentIndex(), QItemSelectionModel::ClearAndSelect);
    edit_->activateWindow();
    grid().setFocus();
    ASSERT_TRUE(grid().hasFocus());
    CellStyle current;
    grid().GetStyleRowCol(1, name, current);
    EXPECT_EQ(current.interior, GetSysColorRef(COLOR_WINDOW));
    EXPECT_EQ(current.textColour, GetSysColorRef(COLOR_WINDOWTEXT));
    CellStyle other;
    grid().GetStyleRowCol(3, name, other);
    EXPECT_NE(other.interior, GetSysColorRef(COLOR_WINDOW)) << "another odd row keeps its shading";
}

TEST_F(EditContainer, AnEditorOpenWhenTheGridTurnsReadOnlyStaysOpen)
{
    open(openItems());
    const ROWCOL name = grid().GetColumnFromColumnId(kItemName);
    grid().SetCurrentCell(2, name);
    grid().setFocus();
    QTest::keyClick(&grid(), 'Z');
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // Turning read-only does not close the editor, so StoreText has to check the state again when
    // the text arrives.
    grid().OnSetReadOnly(TRUE);
    EXPECT_EQ(openEditor(), editor);
    EXPECT_FALSE(grid().StoreText(2, name, "Zmiana"));
    EXPECT_EQ(names()[1], "Bęben");
}

// The caller deleted the record from its own recordset: the rows are read from it as it stands,
// and a recordset the caller has closed leaves no current cell rather than an error.
TEST_F(EditContainer, AfterADeletionTheRowsAreReadFromTheCallersRecordsetAsItStands)
{
    // The grid works on this same recordset. A deletion made through it passes the grid by, and
    // PostDel is what makes the grid read the rows again.
    const RecordsetPtr rs = openItems();
    open(rs, false);
    grid().SetCurrentCell(6, 2);
    rs->moveLast();
    rs->deleteRecords();
    // The current cell was in row 6 and five records are left, so it moves to row 5.
    EXPECT_TRUE(grid().PostDel());
    EXPECT_EQ(names().back(), "Energia");
    EXPECT_EQ(currentRow(), 5u) << "the new last record";

    rs->close();
    EXPECT_TRUE(grid().PostDel());
    EXPECT_EQ(currentRow(), 0u) << "no record, no current cell";
}

// A double click on a record's row runs the list's default action; on the new-record row it is the
// grid's own, which edits there.
TEST_F(EditContainer, ADoubleClickOnTheAppendRowRunsNoDefaultAction)
{
    open(openItems());
    constexpr UINT kOpen = 4321;
    edit_->SetIDDefaultAction(kOpen);
    // Clicks the cell as the mouse would, single then double, lets posted events run and returns
    // how many times the command has come so far. The count runs on through the test: 0 after the
    // append row, 1 after row 2.
    const auto doubleClickRow = [&](int row) {
        const QPoint point = grid().visualRect(grid().model()->index(row - 1, 1)).center();
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, point);
        QCoreApplication::processEvents();
        return std::count(dialog_->commands.begin(), dialog_->commands.end(), kOpen);
    };
    EXPECT_EQ(doubleClickRow(7), 0) << "the append row";
    EXPECT_EQ(doubleClickRow(2), 1) << "a record's row";
}

// Without multiple selection of rows Ctrl+A is the grid's own: the edit grid chooses every cell.
TEST_F(EditContainer, CtrlAWithoutMultipleSelectionReachesTheGrid)
{
    open(openItems());
    ASSERT_FALSE(grid().SelectAllRows());
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_A, Qt::ControlModifier);
    // The append row is chosen too: 7 rows by 3 columns make 21 cells.
    EXPECT_EQ(grid().selectionModel()->selectedIndexes().size(), grid().model()->rowCount() * grid().model()->columnCount());
}

TEST_F(EditContainer, DeleteKeyFollowsTheRights)
{
    open(openItems());
    grid().setFocus();
    grid().SetCurrentCell(7, 1);
    QTest::keyClick(&grid(), Qt::Key_Delete);
    EXPECT_EQ(names().size(), 6u) << "the append row has nothing to delete";

    // The right is checked on both ways to delete, by the key and by a direct call of DeleteRows,
    // so both leave the six records.
    edit_->SetAllowDel(FALSE);
    grid().SetCurrentCell(1, 1);
    QTest::keyClick(&grid(), Qt::Key_Delete);
    grid().DeleteRows({1}, {2});
    EXPECT_EQ(names().size(), 6u);

    edit_->SetAllowDel(TRUE);
    grid().SetCurrentCell(1, 1);
    QTest::keyClick(&grid(), Qt::Key_Delete);
    EXPECT_EQ(names().front(), "Bęben");
}

TEST_F(EditContainer, ARecordTheDatabaseRefusesIsGivenBack)
{
    open(openItems());
    // The constraint has a name so that the test can find it in the message, which shows that the
    // database's own cause comes through.
    database_.exec("ALTER TABLE qps_Pozycja ADD CONSTRAINT nazwa_niepusta CHECK (qps_Nazwa <> 'zły')");
    EXPECT_TRUE(grid().StoreText(1, 1, "zły")) << "a text of the field's type";
    std::string message;
    EXPECT_FALSE(edit_->UpdateIfNeeded(&message)) << "the record cannot be written";
    EXPECT_NE(message.find("nazwa_niepusta"), std::string::npos) << message;
    EXPECT_EQ(names().front(), "Abonament");
    EXPECT_EQ(cell(1, 1), "zły") << "the edit stays open";
    // The refused change has been cancelled in the recordset. The text lives on in the grid's
    // pending record until DropRecord gives it up.
    EXPECT_EQ(grid().GetRecordset()->editMode(), ado::adEditNone) << "nothing is left half-stored in the rows";
    grid().DropRecord();
    EXPECT_EQ(cell(1, 1), "Abonament");
    EXPECT_TRUE(edit_->UpdateIfNeeded(&message));
}

// A check box ticks and clears by a click and by Space, on a Boolean field and on a number one alike;
// no text editor opens over it, and each change is one edit the dialog hears of.
TEST_F(EditContainer, ACheckBoxCellTicksAndClearsByClickAndSpace)
{
    database_.exec("ALTER TABLE qps_Pozycja ADD qps_Pilna boolean NOT NULL DEFAULT false, "
                   "ADD qps_Znak integer NOT NULL DEFAULT 1");
    // Starts as a copy of the name's column, so it may be edited, and changes the cell kind, the
    // field, the heading, the width and the id. Column ids have to differ, since the columns are
    // looked up by them below.
    CVelColInfo urgent = kItemColumns[1];
    urgent.nCellType = vftCheck;
    urgent.szField = "qps_Pilna";
    urgent.szCaption = "Pilna";
    urgent.nWidth = 40;
    urgent.nColumnID = 5;
    columns_.push_back(urgent);
    CVelColInfo marked = urgent;
    marked.szField = "qps_Znak";
    marked.szCaption = "Znak";
    marked.nColumnID = 6;
    columns_.push_back(marked);
    auto rs = ado::Recordset::create();
    rs->setCursorLocation(ado::adUseClient);
    // openItems() does not read the two new fields, and columns whose field is missing are not
    // made.
    rs->open("SELECT qps_Id, qps_Nazwa, qps_Kwota, qps_Rodzaj, qps_Pilna, qps_Znak FROM qps_Pozycja ORDER BY qps_Id",
             connection_, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdText);
    open(rs);
    const ROWCOL urgentColumn = grid().GetColumnFromColumnId(5);
    const ROWCOL markedColumn = grid().GetColumnFromColumnId(6);
    const auto click = [&](ROWCOL row, ROWCOL column) {
        const QRect box = grid().visualRect(grid().model()->index(static_cast<int>(row) - 1, static_cast<int>(column) - 1));
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        QCoreApplication::processEvents();
    };
    const auto space = [&](ROWCOL row, ROWCOL column) {
        grid().SetCurrentCell(row, column);
        grid().setFocus();
        QTest::keyClick(&grid(), Qt::Key_Space);
        QCoreApplication::processEvents();
    };

    click(2, urgentColumn);
    EXPECT_TRUE(grid().WriteRecord());
    EXPECT_EQ(value("SELECT qps_Pilna::text FROM qps_Pozycja WHERE qps_Id = 2"), "true");
    EXPECT_EQ(openEditor(), nullptr) << "no text over the box";
    click(2, urgentColumn);
    EXPECT_TRUE(grid().WriteRecord());
    EXPECT_EQ(value("SELECT qps_Pilna::text FROM qps_Pozycja WHERE qps_Id = 2"), "false");
    EXPECT_EQ(openEditor(), nullptr);
    space(3, urgentColumn);
    EXPECT_TRUE(grid().WriteRecord());
    EXPECT_EQ(value("SELECT qps_Pilna::text FROM qps_Pozycja WHERE qps_Id = 3"), "true");

    // The field starts at 1 and is changed three times without leaving the row: 0, 1, 0. The table
    // still has 1 until WriteRecord. Together with the three changes of the Boolean column that
    // makes 6 notices.
    space(4, markedColumn);
    click(4, markedColumn);
    EXPECT_EQ(value("SELECT qps_Znak::text FROM qps_Pozycja WHERE qps_Id = 4"), "1") << "not written yet";
    space(4, markedColumn);
    EXPECT_TRUE(grid().WriteRecord());
    EXPECT_EQ(value("SELECT qps_Znak::text FROM qps_Pozycja WHERE qps_Id = 4"), "0") << "the last of its changes";
    EXPECT_EQ(openEditor(), nullptr);
    EXPECT_EQ(dialog_->modified, 6) << "one notice for each change";
}

TEST_F(EditContainer, TheChoiceCellStoresTheChosenText)
{
    open(openItems());
    CGridCellControl* control = grid().ControlOf(3);
    ASSERT_NE(control, nullptr);
    grid().SetCurrentCell(1, 3);
    grid().setFocus();
    grid().edit(grid().currentIndex());
    auto* combo = qobject_cast<QComboBox*>(control->Window());
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "Usługa");
    // Setting the index from code does not make Qt emit activated, which it keeps for a choice by
    // the user, so the signal is sent by hand.
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    // Column 3 is the last one, so Tab leaves the row as well and the record is written without a
    // call of WriteRecord.
    QTest::keyClick(combo, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(value("SELECT qps_Rodzaj FROM qps_Pozycja WHERE qps_Id = 1"), "Opłata");
    EXPECT_EQ(dialog_->modified, 1);
    EXPECT_FALSE(combo->isVisible());
}

TEST_F(EditContainer, TheEditSumRowAddsUpTheGridAsItChanges)
{
    open(openItems(), true, true);
    ASSERT_NE(edit_->Sum(), nullptr);
    std::string text;
    CellStyle style;
    ASSERT_TRUE(edit_->Sum()->CellAt(2, text, style));
    EXPECT_EQ(text, "1653,5");
    // Replacing 100 with 200 raises the sum from 1653.5 to 1753.5.
    ASSERT_TRUE(grid().StoreText(1, 2, "200"));
    ASSERT_TRUE(grid().WriteRecord());
    ASSERT_TRUE(edit_->Sum()->CellAt(2, text, style));
    EXPECT_EQ(text, "1753,5");
    // Passes whether the sum row gives no cell for a text column or an empty one.
    EXPECT_FALSE(edit_->Sum()->CellAt(1, text, style) && !text.empty()) << "a text column has no sum";
}

// A grid that fills a summary cell itself has its text in the sum row; the others add up the grid.
TEST_F(EditContainer, TheEditSumRowTakesTheGridsOwnSummaryCell)
{
    class SummaryGrid : public CEditGrid {
    public:
        using CEditGrid::CEditGrid;
        int GetStyleRowColForSummary(CBaseSumGrid*, ROWCOL, ROWCOL column, CellStyle& style) override
        {
            // FALSE leaves the cell to the sum row, so column 2 still adds up to 1653,5.
            if (column != 1)
                return FALSE;
            style.value = "razem";
            return TRUE;
        }
    };
    class SummaryCnt : public CEditCnt {
    public:
        using CEditCnt::CEditCnt;
        CBaseGrid* CreateGridWnd() override
        {
            m_bOwnGrid = 1;
            return new SummaryGrid(this);
        }
    };
    // Set up by hand because open() can only make the two container classes it knows.
    dialog_ = std::make_unique<ItemDialog>();
    edit_ = new SummaryCnt(dialog_.get());
    edit_->SetConfig(&kItemList, columns_.data(), static_cast<int>(columns_.size()), kItemTables.data(),
                     static_cast<int>(kItemTables.size()), host_.get(), "Tarvik.Pozycje");
    edit_->SetSummaryGrid(1);
    edit_->SetMainRecordset(openItems());
    edit_->resize(500, 260);
    ASSERT_EQ(edit_->Init(), S_OK);
    std::string text;
    CellStyle style;
    ASSERT_TRUE(edit_->Sum()->CellAt(1, text, style));
    EXPECT_EQ(text, "razem");
    ASSERT_TRUE(edit_->Sum()->CellAt(2, text, style));
    EXPECT_EQ(text, "1653,5");
}

// Key-valued combo cells over a fixed table of entries.
// Off the records a copied or printed cell says "###" only in a read-only amount, date or choice
// column; every other column reads empty.
TEST_F(EditContainer, ACellOffTheRecordsReadsAsHashesOnlyInAReadOnlyAmount)
{
    columns_[2].nColOption1 = 1; // the amount read-only
    open(openItems());
    const RecordsetPtr rs = grid().GetRecordset();
    const auto text = [&](std::int32_t id) {
        // Grid columns count from 1 and the column list from 0, hence the - 1.
        const GridColumn& column = grid().Model().columns()[grid().GetColumnFromColumnId(id) - 1];
        return grid().CellText(*rs, column.field, column.style);
    };
    // CellText reads the record the recordset stands on. One step past the last there is none, and
    // moveFirst brings the texts back.
    rs->moveLast();
    rs->moveNext();
    EXPECT_EQ(text(kItemAmount), "###");
    EXPECT_EQ(text(kItemName), "");
    EXPECT_EQ(text(kItemKind), "");
    rs->moveFirst();
    EXPECT_EQ(text(kItemName), "Abonament");
}

TEST(DataSourceComboCell, ConvertsBetweenKeysAndTexts)
{
    const std::int32_t keys[] = {7, 12, 30};
    const char* texts[] = {"Kraków", "Kraśnik", "Łódź"};
    CCBEnumDataSrc source(keys, texts, 3);
    CDataSrcVelGridComboBox cell(&source);
    cell.Create(CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0);
    const CellStyle style;

    std::string text;
    EXPECT_TRUE(cell.GetControlText(text, 1, 1, "12", style));
    EXPECT_EQ(text, "Kraśnik");
    // A key the source does not know shows an empty cell, not the bare number.
    EXPECT_TRUE(cell.GetControlText(text, 1, 1, "99", style));
    EXPECT_EQ(text, "");

    struct Paste {
        std::string typed;
        bool taken;
        std::string stored;
    };
    // The text is replaced in place by its key. A text the source does not know is refused and
    // comes back emptied, so the typed words cannot be stored as a key.
    for (const Paste& paste : {Paste{"Łódź", true, "30"}, Paste{"Warszawa", false, ""}}) {
        std::string value = paste.typed;
        EXPECT_EQ(cell.ConvertControlTextToValue(value, 1, 1, style), paste.taken) << paste.typed;
        EXPECT_EQ(value, paste.stored) << paste.typed;
    }
    EXPECT_TRUE(cell.ValidateString(""));
    EXPECT_TRUE(cell.ValidateString("Kraków"));
    EXPECT_FALSE(cell.ValidateString("Poznań"));

    cell.Init(1, 1, style);
    EXPECT_EQ(cell.Combo()->count(), 3);
    // A short list opens at its own length, 3 entries here; a longer one stops at 8, as a later
    // test shows.
    EXPECT_EQ(cell.Combo()->maxVisibleItems(), 3);
    cell.SetValue("30");
    std::string value;
    ASSERT_TRUE(cell.GetValue(value));
    EXPECT_EQ(value, "30");
    // Key 30 was selected just before. An unknown key clears that selection, so GetValue returns
    // false and does not give the old 30.
    cell.SetValue("99");
    EXPECT_FALSE(cell.GetValue(value)) << "an unknown key selects nothing";

    CDataSrcVelGridComboBox bare(nullptr);
    EXPECT_FALSE(bare.ValidateString("Kraków"));
    EXPECT_TRUE(bare.ValidateString(""));
    text = "x";
    EXPECT_TRUE(bare.GetControlText(text, 1, 1, "12", style));
    EXPECT_EQ(text, "") << "without a source no stored key shows";
}

TEST(StringComboCell, SelectsByTextIgnoringCaseThenByPrefix)
{
    const std::int32_t keys[] = {1, 2, 3};
    const char* texts[] = {"Kraśnik", "Kraków", "Łódź"};
    CCBEnumDataSrc source(keys, texts, 3);
    const CellStyle style;
    struct Case {
        DWORD style;
        std::string value;
        std::string shown;
    };
    // A whole match without regard to case goes first: "kraków" finds Kraków although Kraśnik
    // stands before it. "Kra" matches no entry whole and takes the first that begins with it,
    // Kraśnik. "Gdańsk" matches nothing: a fixed list keeps its selection, an editable box takes
    // the text.
    for (const Case& test : {Case{CBS_DROPDOWNLIST, "kraków", "Kraków"}, Case{CBS_DROPDOWNLIST, "Kra", "Kraśnik"},
                             Case{CBS_DROPDOWNLIST, "Gdańsk", "Łódź"}, Case{CBS_DROPDOWN, "Gdańsk", "Gdańsk"},
                             Case{CBS_DROPDOWN, "", ""}}) {
        CStringDataSrcGridComboBox cell(&source);
        cell.Create(test.style, 0);
        cell.Init(1, 1, style);
        // Something is selected beforehand, so a value that matches nothing shows whether the old
        // selection stays.
        cell.SetValue("Łódź");
        cell.SetValue(test.value);
        std::string value;
        ASSERT_TRUE(cell.GetValue(value));
        EXPECT_EQ(value, test.shown) << test.value << (test.style == CBS_DROPDOWN ? " (editable)" : "");
    }
    CStringDataSrcGridComboBox bare(nullptr);
    EXPECT_TRUE(bare.ValidateString(""));
    EXPECT_FALSE(bare.ValidateString("Kraków"));
}

TEST(ComboCells, ShowAtMostEightEntriesAndFitTheWidestText)
{
    std::vector<std::int32_t> keys(20);
    // Sized at once and not grown: texts points into these strings, and a vector that grows would
    // move them and leave the pointers behind.
    std::vector<std::string> owned(20);
    std::vector<const char*> texts(20);
    for (int i = 0; i < 20; ++i) {
        keys[i] = i;
        owned[i] = i == 5 ? "Przedsiębiorstwo Handlowo-Usługowe „Żuraw”" : "Poz. " + std::to_string(i);
        texts[i] = owned[i].c_str();
    }
    CCBEnumDataSrc source(keys.data(), texts.data(), 20);
    CDataSrcVelGridComboBox cell(&source);
    cell.Create(CBS_DROPDOWNLIST, 0);
    cell.Init(1, 1, CellStyle{});
    EXPECT_EQ(cell.Combo()->maxVisibleItems(), 8);
    const int widest = QFontMetrics(cell.Combo()->font()).horizontalAdvance(QString::fromStdString(owned[5]));
    // The widest of all 20 entries plus 4 pixels, although entry 5 is one of many and the list
    // shows 8 at a time.
    EXPECT_EQ(cell.WidestText(), widest + 4);
    EXPECT_GE(cell.Combo()->view()->minimumWidth(), widest + 4);

    // The size the cell asks for: the widest entry with the combo's frame and button around it, a
    // line of the font high; the string cell a pixel higher.
    const QSize size = cell.CalcSize(1, 1, CellStyle{});
    EXPECT_GT(size.width(), widest);
    // A loose bound: the frame and button depend on the Qt style, so their exact width is not
    // compared.
    EXPECT_LT(size.width(), widest + 80);
    EXPECT_GE(size.height(), QFontMetrics(cell.Combo()->font()).height());
    const std::int32_t shortKeys[] = {1};
    const char* shortTexts[] = {"Poz. 1"};
    CCBEnumDataSrc shortSource(shortKeys, shortTexts, 1);
    CDataSrcVelGridComboBox narrow(&shortSource);
    narrow.Create(CBS_DROPDOWNLIST, 0);
    EXPECT_LT(narrow.CalcSize(1, 1, CellStyle{}).width(), size.width()) << "measured from its own entries";
    CStringDataSrcGridComboBox strings(&shortSource);
    strings.Create(CBS_DROPDOWNLIST, 0);
    EXPECT_EQ(strings.CalcSize(1, 1, CellStyle{}).height(), narrow.CalcSize(1, 1, CellStyle{}).height() + 1);
}

// Over its cell the combo speaks in the cell's font, measures its list in it and, editable, takes
// no longer text than the cell's field holds.
TEST(ComboCells, TakeTheCellsFontAndLongestText)
{
    const std::int32_t keys[] = {1, 2};
    const char* texts[] = {"Kraków", "Kraśnik"};
    CCBEnumDataSrc source(keys, texts, 2);
    CellStyle style;
    style.font = CellFont{"DejaVu Sans", 16, 700, false, false};
    // Shorter than both entries. The limit holds for text typed into the box, while the list is
    // still measured over the full names.
    style.maxLength = 5;
    CDataSrcVelGridEditableComboBox cell(&source);
    cell.Create(CBS_DROPDOWN, 0);
    cell.Init(1, 1, style);
    EXPECT_EQ(cell.Combo()->font().pointSize(), 16);
    EXPECT_TRUE(cell.Combo()->font().bold());
    const QFontMetrics metrics(cell.Combo()->font());
    EXPECT_EQ(cell.WidestText(), std::max(metrics.horizontalAdvance("Kraków"), metrics.horizontalAdvance("Kraśnik")) + 4);
    ASSERT_NE(cell.Combo()->lineEdit(), nullptr);
    EXPECT_EQ(cell.Combo()->lineEdit()->maxLength(), 5);
}

// The extended edit grid, its controllers set by the container that makes it.

class ExtContainer : public CEditCnt {
public:
    using CEditCnt::CEditCnt;
    // The controllers are attached before the container has the grid, since its first opening
    // already asks them for the starting field and whether editing is allowed. The pointers are
    // borrowed: whoever sets them has to keep the objects alive longer than the grid.
    CBaseGrid* CreateGridWnd() override
    {
        auto* grid = new CEditGridExt(this);
        grid->m_pMoveController = move;
        grid->m_pDataController = data;
        grid->m_pStatusWnd = status;
        m_bOwnGrid = 1;
        return grid;
    }
    CExtGridMoveController* move = nullptr;
    CExtGridDataController* data = nullptr;
    CEditGridExtStatusWnd* status = nullptr;
};

// Enter goes one row down.
class DownMover : public CExtGridMoveController {
public:
    using CExtGridMoveController::CExtGridMoveController;

protected:
    // Moves the target one row on without looking at the last row. From row 6 the target is 7,
    // which the grid turns into row 1.
    BOOL KeyDownReturn(CEditGridExt*) override
    {
        ++m_nTargetRow;
        return TRUE;
    }
};

// Records what reaches it; may forbid editing.
class RecordingData : public CExtGridDataController {
public:
    // Notes the call before it may refuse, so a refused text is in the list too. The refusal
    // leaves by an exception, which the grid turns into a StoreText that returns false.
    void Edit(CEditGridExt*, ROWCOL row, ROWCOL column, const std::string& text) override
    {
        edits.push_back(std::to_string(row) + ":" + std::to_string(column) + "=" + text);
        if (text == "zły")
            AddWarningAndThrowException(E_INVALIDARG, "Nazwa „%s” jest niedozwolona.", text.c_str());
    }
    BOOL AllowEdit() override { return allowEdit; }
    BOOL OnFunctionCallF2(CEditGridExt*, ROWCOL row, ROWCOL column) override
    {
        edits.push_back("F2 " + std::to_string(row) + ":" + std::to_string(column));
        return TRUE;
    }
    // FALSE leaves the key to the grid. The codes are virtual-key codes and not Qt's: F5 is 0x74
    // and Down is 0x28.
    BOOL OnFunctionCall(CEditGridExt*, int key) override
    {
        keys.push_back(key);
        return FALSE;
    }
    BOOL OnCommandCall(CEditGridExt*, UINT command) override
    {
        edits.push_back("command " + std::to_string(command));
        // Commands other than 30001 are noted but declined, so they go on to the grid.
        if (command != 30001)
            return FALSE;
        // Warnings pile up line under line, so the old ones are dropped before a new message is
        // added.
        ResetWarning();
        AddWarning("Przeliczono pozycje.");
        return TRUE;
    }
    std::vector<std::string> edits;
    std::vector<int> keys;
    BOOL allowEdit = TRUE;
};

class ExtEditGrid : public EditContainer {
protected:
    // The grid's owner keeps its controllers and status window alive as long as the grid.
    void TearDown() override { dialog_.reset(); }

    // The same steps as open(), but the controllers and the status window are put on the container
    // first, so its CreateGridWnd can pass them on. data_ may be null. A further call builds a new
    // grid and destroys the one before.
    CEditGridExt& openExt(bool allowAdd)
    {
        dialog_ = std::make_unique<ItemDialog>();
        dialog_->resize(500, 260);
        auto* ext = new ExtContainer(dialog_.get());
        ext->move = &mover_;
        ext->data = data_;
        ext->status = &status_;
        edit_ = ext;
        edit_->SetConfig(&kItemList, columns_.data(), static_cast<int>(columns_.size()), kItemTables.data(),
                         static_cast<int>(kItemTables.size()), host_.get(), "Tarvik.Pozycje");
        edit_->SetAllowAdd(allowAdd ? TRUE : FALSE);
        edit_->SetMainRecordset(openItems());
        edit_->resize(500, 260);
        EXPECT_EQ(edit_->Init(), S_OK);
        dialog_->show();
        QCoreApplication::processEvents();
        return static_cast<CEditGridExt&>(*edit_->Grid());
    }
    DownMover mover_{1}; // starts in the name's column (field 1)
    CExtGridDataController* data_ = nullptr;
    CEditGridExtStatusWnd status_;
};

TEST_F(ExtEditGrid, EnterMovesAsTheControllerSaysAndWrapsToTheFirstRow)
{
    CEditGridExt& ext = openExt(false);
    ROWCOL row = 0;
    ROWCOL column = 0;
    ASSERT_TRUE(ext.GetCurrentCell(row, column));
    EXPECT_EQ(row, 1u);
    EXPECT_EQ(column, 1u) << "the initial field's column";
    // Two Enters from row 5 go to row 6 and then past the end to row 1. The controller changes the
    // row alone, so the column is still 2.
    ext.SetCurrentCell(5, 2);
    ext.setFocus();
    QTest::keyClick(&ext, Qt::Key_Return);
    ASSERT_TRUE(ext.GetCurrentCell(row, column));
    EXPECT_EQ(row, 6u);
    QTest::keyClick(&ext, Qt::Key_Return);
    ASSERT_TRUE(ext.GetCurrentCell(row, column));
    EXPECT_EQ(row, 1u) << "past the last row: the first";
    EXPECT_EQ(column, 2u);
    EXPECT_EQ(status_.parentWidget(), edit_);
    EXPECT_EQ(status_.geometry().bottom(), edit_->height() - 1);
    EXPECT_EQ(status_.height(), 20);
    EXPECT_LE(ext.geometry().bottom(), status_.geometry().top()) << "the strip takes the bottom of the container";
}

// A re-open only sets the remembered cell back; the initial cell belongs to the first opening.
TEST_F(ExtEditGrid, AReopenSetsTheRememberedCellBackAndNothingElse)
{
    // A field number, not a column id: field 2 is the amount, whose id is 3. Set before openExt(),
    // as the first opening uses it.
    mover_.m_nInitialField = 2; // the amount
    CEditGridExt& ext = openExt(false);
    const ROWCOL amount = ext.GetColumnFromColumnId(kItemAmount);
    ROWCOL row = 0;
    ROWCOL column = 0;
    ASSERT_TRUE(ext.GetCurrentCell(row, column));
    ASSERT_EQ(column, amount) << "the first opening starts in the initial field";
    ext.SetCurrentCell(5, 1);
    auto shorter = ado::Recordset::create();
    shorter->setCursorLocation(ado::adUseClient);
    shorter->open("SELECT qps_Id, qps_Nazwa, qps_Kwota, qps_Rodzaj, qps_IdDokumentu FROM qps_Pozycja WHERE qps_Id <= 2 "
                  "ORDER BY qps_Id",
                  connection_, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdText);
    // The cell remembered is in row 5 and the new rows are two, so it cannot be set back. The
    // current cell then falls to another column than the initial one.
    ext.SetRecordset(shorter);
    ext.OpenRecordset();
    ASSERT_TRUE(ext.GetCurrentCell(row, column));
    EXPECT_NE(column, amount) << "row 5 is gone, and the initial cell is not sought again";
    // This cell exists in the two rows, so opening them once more has to bring it back.
    ext.SetCurrentCell(2, 1);
    ext.OpenRecordset();
    ASSERT_TRUE(ext.GetCurrentCell(row, column));
    EXPECT_EQ(row, 2u);
    EXPECT_EQ(column, 1u);
    ext.UpdateWindowCfg();
    ASSERT_TRUE(ext.GetCurrentCell(row, column));
    EXPECT_NE(column, amount) << "the columns built again without a current cell";
}

TEST_F(ExtEditGrid, TheDataControllerWritesAndRefuses)
{
    RecordingData data;
    data_ = &data;
    CEditGridExt& ext = openExt(true);
    // With a data controller the text goes to its Edit and the grid writes nothing itself, so the
    // table keeps the old name even though the store succeeds.
    EXPECT_TRUE(ext.StoreText(2, 1, "Bęben Canon"));
    EXPECT_FALSE(ext.StoreText(3, 1, "zły"));
    EXPECT_EQ(data.edits, (std::vector<std::string>{"2:1=Bęben Canon", "3:1=zły"}));
    EXPECT_EQ(data.GetWarningText(), "Nazwa „zły” jest niedozwolona.");
    EXPECT_EQ(names()[1], "Bęben") << "the controller writes, not the grid";

    ext.SetCurrentCell(4, 2);
    ext.setFocus();
    // F2 has a method of its own that gets the cell; the keys after it come through
    // OnFunctionCall.
    QTest::keyClick(&ext, Qt::Key_F2);
    EXPECT_EQ(data.edits.back(), "F2 4:2");
    QTest::keyClick(&ext, Qt::Key_F5);
    QTest::keyClick(&ext, Qt::Key_Down);
    EXPECT_EQ(data.keys, (std::vector<int>{0x74, 0x28})) << "other keys by their virtual-key codes";

    // Whether the grid may be edited is settled when it is first opened.
    data.allowEdit = FALSE;
    ext.OpenRecordset();
    EXPECT_FALSE(ext.IsReadOnly()) << "a later opening";
    CEditGridExt& shown = openExt(true);
    EXPECT_EQ(shown.AppendRow(), 0u) << "no append row without editing";
    EXPECT_TRUE(shown.IsReadOnly());
    shown.SetCurrentCell(1, 1);
    QTest::keyClick(&shown, Qt::Key_Delete);
    EXPECT_EQ(names().size(), 6u);
    EXPECT_FALSE(shown.StoreText(1, 1, "Nowa"));
    // Two texts and one F2, as before: the refused store did not reach the controller.
    EXPECT_EQ(data.edits.size(), 3u);
    // The controller is a local of this test and would be gone when TearDown runs, so the dialog
    // with its grid is destroyed here, while it still exists.
    dialog_.reset(); // the grid tells its controller it is done
}

// An amount typed in its amount field reaches the data controller as the field shows it, as a text
// cell's does; with editing forbidden it is refused.
TEST_F(ExtEditGrid, TheDataControllerHearsTheValuesOfControlCellsToo)
{
    RecordingData data;
    data_ = &data;
    CEditGridExt& ext = openExt(false);
    // Edits row 3's amount through the column's own control. The old text is selected first, so
    // the digits typed replace it.
    const auto typeAmount = [&](const char* amount) {
        ext.SetCurrentCell(3, 2);
        ext.setFocus();
        ext.edit(ext.currentIndex());
        auto* field = qobject_cast<QLineEdit*>(ext.ControlOf(2)->Window());
        ASSERT_NE(field, nullptr);
        field->selectAll();
        QTest::keyClicks(field, amount);
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    typeAmount("75");
    EXPECT_EQ(data.edits, std::vector<std::string>{"3:2=75,00"});
    EXPECT_EQ(value("SELECT qps_Kwota::text FROM qps_Pozycja WHERE qps_Id = 3"), "1000.0000") << "the controller writes";

    // The grid is already open and was opened as editable. The controller is asked again at the
    // edit, so a later ban still stops the value.
    data.allowEdit = FALSE;
    const std::size_t heard = data.edits.size();
    typeAmount("80");
    EXPECT_EQ(data.edits.size(), heard) << "editing forbidden: the controller hears nothing";
    dialog_.reset();
}

TEST_F(ExtEditGrid, CommandsGoToTheDataControllerFirst)
{
    RecordingData data;
    data_ = &data;
    CEditGridExt& ext = openExt(false);
    ext.SetCurrentCell(2, 1);
    // The result tells whether the command was taken: TRUE from the controller ends it there,
    // FALSE lets the grid look at it next.
    ui::CommandMessage taken{30001};
    EXPECT_TRUE(ext.onCmdMsg(taken));
    ui::CommandMessage declined{30002};
    EXPECT_FALSE(ext.onCmdMsg(declined)) << "what the controller declines goes on to the grid";
    EXPECT_EQ(data.edits, (std::vector<std::string>{"command 30001", "command 30002"}));
    // It has the same id as the command taken above, so the kind of the message alone keeps it
    // from the controller.
    ui::CommandMessage update{30001, ui::CN_UPDATE_COMMAND_UI};
    ext.onCmdMsg(update);
    EXPECT_EQ(data.edits.size(), 2u) << "an update request is no command";
    dialog_.reset();
}

// Every opening tells the row marker once, and only the extended grid tells it.
TEST_F(ExtEditGrid, EachOpeningTellsTheMarkerOnce)
{
    struct CountingMarker : CBaseGridMarker {
        void OnOpenRecordset(CBaseGrid*) override { ++opened; }
        int opened = 0;
    };
    CountingMarker extended;
    CEditGridExt& ext = openExt(false);
    // The marker is set after openExt(), so the first opening is not counted and the next one
    // gives exactly 1.
    ext.SetMarker(&extended);
    ext.OpenRecordset();
    EXPECT_EQ(extended.opened, 1);
    // Destroys the grid while its marker, a local of this test, still exists. The plain grid below
    // has its marker taken off for the same reason.
    dialog_.reset();

    CountingMarker plain;
    open(openItems());
    grid().SetMarker(&plain);
    grid().OpenRecordset();
    EXPECT_EQ(plain.opened, 0);
    grid().SetMarker(nullptr);
}

TEST(ExtGridDataController, CollectsWarningsAndReadsAmounts)
{
    CExtGridDataController data;
    data.SetWarningTitle("Pozycje");
    // The text is a printf format, so %d becomes 3. Each warning starts a new line of
    // GetWarningText.
    data.AddWarning("Brak kwoty w wierszu %d.", 3);
    data.AddWarning("Brak nazwy.");
    EXPECT_EQ(data.GetWarningText(), "Brak kwoty w wierszu 3.\nBrak nazwy.");
    EXPECT_TRUE(data.IsWarning());
    // Setting a title, even a null one, also drops the warnings collected so far.
    data.SetWarningTitle(nullptr);
    EXPECT_FALSE(data.IsWarning());

    com::Variant value;
    ASSERT_TRUE(data.ConvertToCurrency("12,5", value, com::Variant()));
    EXPECT_EQ(value.vt(), VT_CY);
    // A currency counts ten-thousandths in a whole number, so 12,5 is 125000.
    EXPECT_EQ(value.get<VT_CY>().tenThousandths(), 125000);
    // An integer is put in first, so the type found afterwards shows that a failed reading leaves
    // the caller's value alone.
    value = com::Variant(std::int32_t{1});
    EXPECT_FALSE(data.ConvertToCurrency("dużo", value, com::Variant()));
    EXPECT_EQ(value.vt(), VT_I4) << "unchanged";
}

} // namespace
} // namespace qx::controls
