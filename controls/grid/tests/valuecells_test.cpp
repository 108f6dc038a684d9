// The amount and date cells of an edit grid over a real table: the amount field with its
// calculator, the date field with its spin and calendar, no context menu in any edit cell, the
// blind amount cell's masked display, and what time cells show and copy.

#include "controls/cells/currencyedit.h"
#include "controls/cells/dateedit.h"
#include "controls/cells/gridcell_delegate.h"
#include "controls/cells/gridcombo.h"
#include "controls/cells/gridvaluecells.h"
#include "controls/grid/editcnt.h"
#include "controls/grid/tests/listhost.h"
#include "controls/views/subclassfind.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "platform/ui/window.h"

#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

#include <utility>

#include <gtest/gtest.h>

namespace qx::controls {
namespace {

using namespace testing;

// The fixture stores two payments in a test database, opens them as an updatable recordset and
// shows them in an edit grid on a dialog. Its tests open a cell's editor, drive it with keys and
// mouse clicks, and compare the field's text or, after the record is written, what a query of the
// table returns. Two of them also hand cell styles straight to the cell delegate's text function.
// The last test needs neither grid nor database, as it works on hand-made styles alone.
const CVelListInfo kPaymentList{
    0, 0, nullptr, 0, 1, 1, 1, 0, 1, 0, 1, 18, 18, 15, "Wpłaty", kDefaultColor, kDefaultColor, nullptr, nullptr, 1, "", 0,
};

// Id 1 is the key column: it is forced into the SQL and can be neither shown nor made visible,
// while every other id gets the opposite flags. The format goes into szValueText, such as "2" for
// the amount's decimals or "Tak\nNie" for the check box's two wordings.
CVelColInfo paymentColumn(std::int32_t id, VelFieldType type, const char* field, const char* caption, const char* format)
{
    CVelColInfo column{};
    column.bForceInSQL = id == 1;
    column.bAllowShow = id != 1;
    column.nCellType = type;
    column.szField = field;
    column.szCaption = caption;
    column.nWidth = 100;
    column.szValueText = format;
    column.bVisible = id != 1;
    column.clrCellBack = column.clrCellText = column.clrHeaderBack = kDefaultColor;
    column.clrHeaderText = column.clrSumBack = column.clrSumText = kDefaultColor;
    column.nColumnID = id;
    return column;
}

const std::array<CVelColInfo, 5> kPaymentColumns{
    paymentColumn(1, vftText, "qwp_Id", "Id", nullptr), paymentColumn(2, vftText, "qwp_Tytul", "Tytuł", nullptr),
    paymentColumn(3, vftAmount, "qwp_Kwota", "Kwota", "2"), paymentColumn(4, vftDate, "qwp_Data", "Data", nullptr),
    paymentColumn(5, vftCheck, "qwp_Pilna", "Pilna", "Tak\nNie")};

const std::array<CVelTableInfo, 1> kPaymentTables{{{0, 0, 0, "Wplata", "qwp_Wplata", "qwp_Id", nullptr, nullptr, 0, 0}}};

// Grid column numbers, one less than the column ids because the key with id 1 is not shown: the
// amount has id 3 and grid column 2.
enum PaymentColumn : ROWCOL { kPaymentTitleColumn = 1, kPaymentAmountColumn = 2, kPaymentDateColumn = 3, kPaymentUrgentColumn = 4 };

class ValueCells : public ::testing::Test {
protected:
    // Init comes after the configuration and the recordset are set, and the dialog is shown only
    // once Init has succeeded. The assertion ends the set-up on failure, so no test body runs on a
    // half-built grid.
    void SetUp() override
    {
        // The tests depend on these values: 7 March 2024 is near enough to a leap year's February
        // to be stepped across the month's end, and the amount has a thousands group to display.
        database_.exec(R"(
            CREATE TABLE qwp_Wplata (qwp_Id integer PRIMARY KEY, qwp_Tytul varchar(20), qwp_Kwota numeric(19,4),
                                     qwp_Data date, qwp_Pilna boolean);
            INSERT INTO qwp_Wplata VALUES (1, 'Czynsz', 1000, '2024-03-07', true), (2, 'Prąd', 250.5, '2024-02-29', false))");
        connection_ = database_.connect();
        host_ = com::makeObject<ListHost>(connection_, std::set<long>{});
        auto rs = ado::Recordset::create();
        // Optimistic locking makes the recordset updatable, which the tests that write an edited
        // cell back rely on.
        rs->setCursorLocation(ado::adUseClient);
        rs->open("SELECT qwp_Id, qwp_Tytul, qwp_Kwota, qwp_Data, qwp_Pilna FROM qwp_Wplata ORDER BY qwp_Id", connection_,
                 ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdText);
        dialog_.resize(500, 200);
        edit_ = new CEditCnt(&dialog_);
        edit_->SetConfig(&kPaymentList, kPaymentColumns.data(), static_cast<int>(kPaymentColumns.size()),
                         kPaymentTables.data(), static_cast<int>(kPaymentTables.size()), host_.get(), "Tarvik.Wplaty");
        edit_->SetAllowAdd(FALSE);
        // The recordset is handed over here; rs is empty afterwards and must not be used again.
        edit_->SetMainRecordset(std::move(rs));
        edit_->resize(500, 200);
        ASSERT_EQ(edit_->Init(), S_OK);
        dialog_.show();
        QCoreApplication::processEvents();
    }

    CEditGrid& grid() { return *static_cast<CEditGrid*>(edit_->Grid()); }
    // First column of the query's first row as text. It asks the database rather than the grid's
    // recordset, so an edit that was never written does not pass for a stored one. The query must
    // return a row.
    std::string value(const std::string& sql) { return database_.connect()->execute(sql)->fields()[0].value().toText(); }
    // Opens the cell's editor as a key would; its window.
    QLineEdit* openCell(ROWCOL row, ROWCOL column)
    {
        // The current cell has to be set first, because edit() below is given the grid's current
        // index.
        grid().SetCurrentCell(row, column);
        grid().setFocus();
        grid().edit(grid().currentIndex());
        QCoreApplication::processEvents();
        CGridCellControl* control = grid().ControlOf(column);
        // Null both when the column has no control and when its window is no line edit, so callers
        // assert the result before using it.
        return control ? qobject_cast<QLineEdit*>(control->Window()) : nullptr;
    }
    // Reads the text through WM_GETTEXT, the way a copy of the field would get it, instead of the
    // line edit's own text(). The zeroed buffer yields an empty string if nothing is written, and
    // its 64 bytes include the terminator, ample for a date of ten characters.
    static std::string copyText(QWidget* field)
    {
        char buffer[64] = {};
        ui::sendMessage(field, WM_GETTEXT, sizeof buffer, ui::toLParam(buffer));
        return buffer;
    }

    // Members are destroyed in reverse order: the dialog with its grid goes first, then the host
    // and the connection, and the database last. Keep the database above everything that uses it.
    ado::testing::TestDatabase database_;
    std::shared_ptr<ado::Connection> connection_;
    com::ComPtr<com::ComObject<ListHost>> host_;
    ui::WindowT<QWidget> dialog_;
    // Created with dialog_ as its parent; the fixture itself does not delete it.
    CEditCnt* edit_ = nullptr;
};

// One amount is followed all the way through: 1000 from the table, 125,50 typed over it, 251,00
// from the calculator, and 251.0000 read back from the table.
TEST_F(ValueCells, TheAmountCellEditsInTheAmountFieldWithItsCalculator)
{
    QLineEdit* field = openCell(1, kPaymentAmountColumn);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(FindSubclass<CVelCurrencyEdit>(field), nullptr) << "the library's amount field";
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->text().toStdString(), "1 000,00");

    // Typed over the whole amount: letters go nowhere, digits fill the amount.
    field->selectAll();
    // The x is dropped and the rest reads 125,5, which the field completes to two decimals.
    QTest::keyClicks(field, "12x5,5");
    EXPECT_EQ(field->text().toStdString(), "125,50");

    auto& amount = *static_cast<CVelGXCurrEdit*>(grid().ControlOf(kPaymentAmountColumn));
    field->selectAll();
    EXPECT_FALSE(amount.CanCut()) << "no Cut for the grid, even with the amount selected";
    QTest::keyClick(field, Qt::Key_F4);
    QWidget* calculator = amount.Calculator();
    ASSERT_NE(calculator, nullptr);
    ASSERT_TRUE(calculator->isVisible()) << "F4 drops the calculator down";
    EXPECT_TRUE(field->isVisible()) << "and the cell stays in editing";
    // The calculator starts from the field's amount, so "*2" gives 125,50 * 2 = 251,00. The result
    // is checked after both Returns, when the calculator must be hidden again.
    QTest::keyClicks(calculator, "*2");
    QTest::keyClick(calculator, Qt::Key_Return);
    QTest::keyClick(calculator, Qt::Key_Return);
    EXPECT_FALSE(calculator->isVisible());
    EXPECT_EQ(field->text().toStdString(), "251,00");

    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();
    grid().WriteRecord(); // as leaving the row does
    // The column is numeric(19,4), so its text has four decimals whatever the cell's format shows.
    EXPECT_EQ(value("SELECT qwp_Kwota::text FROM qwp_Wplata WHERE qwp_Id = 1"), "251.0000");
    // The pointer is still usable here: ending the edit hides the control's field and does not
    // destroy it.
    EXPECT_FALSE(field->isVisible());
}

TEST_F(ValueCells, TheDateCellStepsWithItsSpinAndDropsItsCalendar)
{
    QLineEdit* field = openCell(1, kPaymentDateColumn);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(FindSubclass<CVelDateEdit>(field), nullptr) << "the library's date field";
    EXPECT_EQ(copyText(field), "07.03.2024");

    const CVelSpinGadgetSub* spin = FindSubclass<CVelSpinGadgetSub>(field);
    ASSERT_NE(spin, nullptr);
    const QRect strip = spin->ButtonRect();
    ASSERT_FALSE(strip.isEmpty());
    const CVelDateEdit* date = FindSubclass<CVelDateEdit>(field);
    const CVelDropBtnSub* calendar = FindSubclass<CVelDropBtnSub>(field);
    ASSERT_NE(calendar, nullptr);
    EXPECT_LT(strip.right(), calendar->ButtonRect().left()) << "left of the calendar's button";
    EXPECT_TRUE(calendar->HasGadgetLook()) << "drawn as a button of its own, as the spin is";

    // Two pixels below the strip's top edge lies in the upper half, the up button; the clicks
    // further down use the same distance from the bottom edge for the down button. Press and
    // release are sent apart so that the held state can be seen in between.
    QTest::mousePress(field, Qt::LeftButton, {}, QPoint(strip.center().x(), strip.top() + 2));
    EXPECT_EQ(spin->State(), 1) << "the upper half is held";
    QTest::mouseRelease(field, Qt::LeftButton, {}, QPoint(strip.center().x(), strip.top() + 2));
    EXPECT_EQ(spin->State(), 0);
    EXPECT_EQ(copyText(field), "08.03.2024") << "the day, the active part, goes up";
    // From 8 March seven clicks lead to 1 March, the eighth to 29 February, as 2024 is a leap
    // year, and the ninth to 28 February.
    for (int k = 0; k < 9; ++k)
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(strip.center().x(), strip.bottom() - 2));
    EXPECT_EQ(copyText(field), "28.02.2024") << "and down over the month's end";
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(copyText(field), "29.02.2024") << "the arrows step as the spin does";

    QTest::keyClick(field, Qt::Key_F4);
    ASSERT_NE(date->Calendar(), nullptr);
    EXPECT_TRUE(date->Calendar()->isVisible()) << "F4 drops the calendar down";
    QTest::keyClick(field, Qt::Key_F4);

    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();
    grid().WriteRecord();
    EXPECT_EQ(value("SELECT qwp_Data::text FROM qwp_Wplata WHERE qwp_Id = 1"), "2024-02-29");
}

// A check box's wording is the records' only: a row past them (the append row) has none.
TEST_F(ValueCells, ACheckBoxIsWordedOnlyOnARecordsRow)
{
    // CellStyleAt counts rows and columns from 0, whereas the enumeration counts from 1, so column
    // 4 becomes 3.
    const int column = static_cast<int>(kPaymentUrgentColumn) - 1;
    const auto shown = [&](int row, const char* value) {
        // The value is passed in by hand; only the style comes from the grid, so the check is
        // whether that row's style carries the wording.
        return CGridCellDelegate::ShownText(grid().CellStyleAt(row, column), value).toStdString();
    };
    EXPECT_EQ(shown(0, "1"), "Tak");
    EXPECT_EQ(shown(1, "0"), "Nie");
    // Rows 0 and 1 are the two records, so row 2 is the first one past them.
    EXPECT_EQ(shown(2, ""), "");
}

// One date field serves every row: a date changed and given up does not stay for the next
// cell, not even one holding the same date.
// A changed or emptied date, cancelled: the cell opened again shows the record's date, not the field's.
TEST_F(ValueCells, ACancelledDateDoesNotStayInTheField)
{
    // Up steps the date to the next day and Delete empties the field. The edited text is also
    // printed when the last check fails, which tells the two rounds apart.
    for (const auto& [key, edited] : {std::pair{Qt::Key_Up, "08.03.2024"}, std::pair{Qt::Key_Delete, ""}}) {
        QLineEdit* field = openCell(1, kPaymentDateColumn);
        ASSERT_NE(field, nullptr);
        QTest::keyClick(field, key);
        EXPECT_EQ(copyText(field), edited);
        QTest::keyClick(field, Qt::Key_Escape);
        QCoreApplication::processEvents();
        // Row and column are the same as before, so the record's date equals the one the field was
        // last loaded with and must still replace the edited text.
        field = openCell(1, kPaymentDateColumn);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(copyText(field), "07.03.2024") << edited;
        QTest::keyClick(field, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
}

TEST_F(ValueCells, NoEditCellOpensAContextMenu)
{
    for (const ROWCOL column : {kPaymentTitleColumn, kPaymentAmountColumn, kPaymentDateColumn}) {
        grid().SetCurrentCell(2, column);
        grid().setFocus();
        grid().edit(grid().currentIndex());
        QCoreApplication::processEvents();
        // The editor is found by focus rather than through ControlOf, which works the same for all
        // three columns whatever control edits them.
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(field, nullptr) << column;
        bool menuShown = false;
        // Armed before the event is sent, because a menu run modally would block inside sendEvent.
        // The timer then fires in the menu's own event loop, records the popup and closes it;
        // without a modal menu it fires in processEvents below.
        QTimer::singleShot(0, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                menuShown = true;
                popup->close();
            }
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(field, &click);
        QCoreApplication::processEvents();
        EXPECT_FALSE(menuShown) << column;
        // Catches a popup that appeared only after the timer had fired.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << column;
        QTest::keyClick(field, Qt::Key_Escape);
    }
}

TEST_F(ValueCells, TheBlindAmountCellIsEditedAsAnAmountAndShownMasked)
{
    // The controls are looked up by id and cast dynamically, so both a missing registration and a
    // control of the wrong class show up as null.
    auto* blindControl = dynamic_cast<CVelGXCurrEditBlind*>(grid().GetRegisteredControl(kCtrlCurrencyEditBlind));
    ASSERT_NE(blindControl, nullptr);
    EXPECT_EQ(qx::ui::controlId(blindControl->Window()), int(kCtrlCurrencyEditBlind)) << "its field bears its own id";
    EXPECT_NE(dynamic_cast<CVelGXDateTimeCtrl*>(grid().GetRegisteredControl(kCtrlDateTimeEx)), nullptr);
    EXPECT_NE(dynamic_cast<CVelRecordsetComboBox*>(grid().GetRegisteredControl(CVelGridComboBox::idStoreString)), nullptr)
        << "the recordset combo under the id the combo class names";

    CellStyle blind;
    blind.control = kCtrlCurrencyEditBlind;
    blind.userAttributes[kAttrFieldFormat] = "2";
    // Each digit becomes a bullet while sign, grouping and decimal separator stay: 123456,78 takes
    // the shape of 123 456,78. The 5 is first completed to two decimals, hence one bullet before
    // the comma and two after it. An empty value stays empty, so it is not mistaken for a hidden
    // amount.
    const struct {
        const char* value;
        const char* shown;
    } cases[] = {
        {"123456,78", "\u2022\u2022\u2022 \u2022\u2022\u2022,\u2022\u2022"},
        {"-123456,78", "-\u2022\u2022\u2022 \u2022\u2022\u2022,\u2022\u2022"},
        {"5", "\u2022,\u2022\u2022"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CGridCellDelegate::ShownText(blind, QString::fromUtf8(c.value)).toStdString(), c.shown) << c.value;
}

TEST(GridCellTexts, TimeCellsShowClockOrWorkingDaysAndCopyTheirMinutes)
{
    CellStyle clock;
    clock.control = kCtrlTimeStatic;
    CellStyle days;
    days.control = kCtrlTimeDaysStatic;
    CellStyle check;
    check.control = kCtrlCheckBox;
    check.userAttributes[kAttrFieldFormat] = "Tak\nNie";
    // 75 minutes are 01:15, and -90 splits into -1 hour and -30 minutes, each with its own sign. A
    // working day has 480 minutes: 960 is 2 days and 555 is 480 + 60 + 15, thus 1d 1g 15m. Time
    // cells copy the bare minutes, but the check box copies its wording.
    const struct {
        // A reference, so the three styles above must outlive the table.
        const CellStyle& style;
        const char* value;
        const char* shown;
        const char* copied;
    } cases[] = {
        {clock, "75", "01:15", "75"},  {clock, "-90", "-1:-30", "-90"}, {days, "960", "2", "960"},
        {days, "555", "1d 1g 15m", "555"}, {days, "", "", ""},          {check, "1", "Tak", "Tak"},
    };
    for (const auto& c : cases) {
        const QString value = QString::fromUtf8(c.value);
        EXPECT_EQ(CGridCellDelegate::ShownText(c.style, value).toStdString(), c.shown) << c.value;
        EXPECT_EQ(CGridCellDelegate::CopiedText(c.style, value).toStdString(), c.copied) << c.value;
    }
}

} // namespace
} // namespace qx::controls
