// "Parametry listy" and its sample grid on the Polish task list: the format tables and their
// combos, which controls apply to which cell kind and section, the sample values and sums, and the
// dialog editing a copy of the list's configuration that OK hands back and Cancel drops.

#include "controls/cells/gridcell_texts.h"
#include "controls/core/localeinfo.h"
#include "controls/grid/custgrid.h"
#include "controls/grid/formatcombos.h"
#include "controls/grid/gridcfgdlg.h"
#include "controls/grid/griddialogs.h"
#include "controls/grid/gridcommands.h"
#include "controls/grid/listcnt.h"
#include "controls/grid/scrolltip.h"
#include "controls/grid/tests/listhost.h"
#include "controls/grid/tests/tasklist.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/window.h"

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <functional>

namespace qx::controls {
namespace {

using namespace testing;

// An amount text of the sample written plainly: no grouping, a dot for the decimal symbol.
std::string plain(std::string text)
{
    // Both separators may be several bytes long in UTF-8, such as a no-break space, so the scan
    // compares and skips by their size. With a space and a comma as the symbols, "324 989
    // 234,1000" becomes "324989234.1000", whatever locale the tests run in.
    std::string result;
    const std::string thousands = CLocaleInfo::GetSymTho();
    const std::string decimal = CLocaleInfo::GetSymDec();
    for (std::size_t k = 0; k < text.size();) {
        // An empty grouping symbol would match at every position and advance by nothing, so the
        // loop would never end. It is therefore tested before the comparison.
        if (!thousands.empty() && text.compare(k, thousands.size(), thousands) == 0) {
            k += thousands.size();
        } else if (text.compare(k, decimal.size(), decimal) == 0) {
            result += '.';
            k += decimal.size();
        } else {
            result += text[k++];
        }
    }
    return result;
}

// Runs one round trip through the three combos: the stored text selects an entry, and reading the
// selection back must give the same stored text. This ties the order of the combo's items to the
// order of the format table.
TEST(FormatCombos, EveryEntrySelectsAndReadsBackItsStoredFormat)
{
    // The three combos offer the same three functions under different names, so pointers to them
    // let one loop check them all.
    struct Table {
        std::span<const FormatEntry> entries;
        void (*fill)(QComboBox*);
        void (*select)(QComboBox*, const std::string&);
        int (*get)(QComboBox*, std::string&);
    };
    const std::vector<Table> tables{
        {BoolFormats(), FillBoolFormatsComboBox, SetSelectionBoolFormatsComboBox, GetSelectedBoolFormatFromComboBox},
        {DateFormats(), FillDateFormatsComboBox, SetSelectionDateFormatsComboBox, GetSelectedDateFormatFromComboBox},
        {CurrencyFormats(), FillCurrencyFormatsComboBox, SetSelectionCurrencyFormatsComboBox,
         GetSelectedCurrencyFormatFromComboBox},
    };
    for (const Table& table : tables) {
        QComboBox combo;
        table.fill(&combo);
        // A fatal check, because the indices compared below mean nothing once the combo and its
        // table differ in length.
        ASSERT_EQ(combo.count(), static_cast<int>(table.entries.size()));
        for (std::size_t k = 0; k < table.entries.size(); ++k) {
            table.select(&combo, table.entries[k].stored);
            EXPECT_EQ(combo.currentIndex(), static_cast<int>(k)) << table.entries[k].stored;
            std::string format;
            EXPECT_EQ(table.get(&combo, format), 1);
            EXPECT_EQ(format, table.entries[k].stored);
        }
        // The loop above leaves the last entry selected, so a selection still at size minus one
        // shows that the unknown text was ignored and did not clear the combo or fall back to the
        // first entry.
        table.select(&combo, "nieznany");
        EXPECT_EQ(combo.currentIndex(), static_cast<int>(table.entries.size()) - 1) << "an unknown format moves nothing";
        // Index -1 clears a combo's selection. The getter then answers 0 and must leave the
        // caller's string untouched, so a caller can pass in the stored format and keep it when
        // nothing is chosen.
        combo.setCurrentIndex(-1);
        std::string kept = "własny";
        EXPECT_EQ(table.get(&combo, kept), 0);
        EXPECT_EQ(kept, "własny") << "without a selection the stored format stays";
    }
    QComboBox dates;
    FillDateFormatsComboBox(&dates);
    // Selects an entry first, so that the next call has something to leave in place. "%b %Y"
    // differs from the stored "%B %Y" in the case of one letter and finds no entry, hence the text
    // stays "MM-rrrr".
    SetSelectionDateFormatsComboBox(&dates, "%B %Y");
    EXPECT_EQ(dates.currentText(), "MM-rrrr");
    SetSelectionDateFormatsComboBox(&dates, "%b %Y");
    EXPECT_EQ(dates.currentText(), "MM-rrrr") << "compared exactly";
}

// The table keeps its patterns neutral, with * for the grouping symbol and # for the decimal one.
// "9*999*999#33   " with a space and a comma gives "9 999 999,33   ", trailing blanks included.
TEST(FormatCombos, AmountPatternsTakeTheLocalesSeparators)
{
    EXPECT_EQ(CurrencyPatternText(CurrencyFormats()[2].shown, " ", ","), "9 999 999,33   ");
    // A no-break space takes two bytes in UTF-8, so this case also covers a separator longer than
    // one character of the string.
    EXPECT_EQ(CurrencyPatternText(CurrencyFormats()[8].shown, "\u00a0", ","), "9\u00a0999\u00a0999,3333+");
    QComboBox amounts;
    FillCurrencyFormatsComboBox(&amounts);
    // Selects by the stored text "2" and expects the pattern with the separators of the running
    // locale, so the check holds on a machine with other regional settings.
    SetSelectionCurrencyFormatsComboBox(&amounts, "2");
    EXPECT_EQ(amounts.currentText().toStdString(),
              CurrencyPatternText("9*999*999#33   ", CLocaleInfo::GetSymTho(), CLocaleInfo::GetSymDec()));
}

// Pins the table that decides which controls are usable. The format goes with amounts, dates and
// check boxes in each section listed here, the sum function with an amount in the data section of
// a list that has a sum row.
TEST(ColumnControls, FollowTheCellKindAndTheSection)
{
    struct Case {
        std::int32_t type;
        int section;
        bool summaryGrid;
        ColumnControlStates states; // format, summary, font, text colour
    };
    // Images are the odd ones: their data cells take neither font nor text colour, their heading
    // is ordinary text and takes both, and their sum cell takes the colour alone.
    const std::vector<Case> cases{
        {vftText, kSectionData, true, {false, false, true, true}},
        {vftAmount, kSectionData, true, {true, true, true, true}},
        {vftAmount, kSectionHeader, false, {true, false, true, true}},
        {vftDate, kSectionSummary, true, {true, false, true, true}},
        {vftCheck, kSectionData, true, {true, false, true, true}},
        {vftChoice, kSectionData, true, {false, false, true, true}},
        {vftComboBox, kSectionData, true, {false, false, true, true}},
        {vftImage, kSectionData, true, {false, false, false, false}},
        {vftImage, kSectionHeader, true, {false, false, true, true}},
        {vftImage, kSectionSummary, true, {false, false, false, true}},
    };
    // The type and section are added to the message because a failure inside the loop would
    // otherwise not tell which case it came from.
    for (const Case& c : cases)
        EXPECT_EQ(ColumnControlsEnabled(c.type, c.section, c.summaryGrid), c.states)
            << "type " << c.type << ", section " << c.section;
}

TEST(SampleGrid, FillsColumnsByTheFieldsTypeAndSumsTheSampleAmounts)
{
    // A fixed moment is passed in instead of the clock's, so the expected date texts can be
    // written out literally.
    const com::OleDateTime now(2026, 12, 13, 8, 30, 0);
    struct Case {
        ado::DataTypeEnum type;
        long size;
        VelFieldType cell;
        std::string format;
        std::array<std::string, 4> rows;
    };
    // The cell kind matters as well as the field type: a boolean gives TRUE and FALSE in turn for
    // an image cell but empty texts for a check box. A text is cut to the field's size, so size 5
    // leaves "Przyk", while 200 and the largest 32-bit size leave the sample whole.
    const std::vector<Case> cases{
        {ado::adInteger, 4, vftComboBox, "", {"0", "1", "2", "3"}},
        {ado::adUnsignedTinyInt, 1, vftText, "", {"123", "123", "123", "123"}},
        {ado::adDBTimeStamp, 8, vftDate, "%Y-%m-%d %H:%M", {"2026-12-13 08:30", "2026-12-13 08:30", "2026-12-13 08:30", "2026-12-13 08:30"}},
        {ado::adDBDate, 8, vftDate, "", {"", "", "", ""}},
        {ado::adBoolean, 1, vftImage, "", {"TRUE", "FALSE", "TRUE", "FALSE"}},
        {ado::adBoolean, 1, vftCheck, "", {"", "", "", ""}},
        {ado::adVarChar, 5, vftText, "", {"Przyk", "Przyk", "Przyk", "Przyk"}},
        {ado::adVarChar, 200, vftText, "", {"Przykładowy tekst...", "Przykładowy tekst...", "Przykładowy tekst...", "Przykładowy tekst..."}},
        {ado::adLongVarChar, 2147483647, vftText, "", {"Przykładowy tekst...", "Przykładowy tekst...", "Przykładowy tekst...", "Przykładowy tekst..."}},
        {ado::adVarWChar, 40, vftText, "", {"", "", "", ""}}, // a wide text of rows in memory has none
        {ado::adGUID, 16, vftText, "", {"", "", "", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SampleColumnTexts(c.type, c.size, c.cell, c.format, now), c.rows) << c.type;

    // The sums further down are taken over these same four samples, so changing one sample changes
    // the expected sum, average and possibly the extremes with it.
    const auto amounts = SampleColumnTexts(ado::adCurrency, 8, vftAmount, "2", now);
    EXPECT_EQ(plain(amounts[0]), "123.0012");
    EXPECT_EQ(plain(amounts[1]), "324989234.1000");
    EXPECT_EQ(plain(ComputeSampleSummary(vsfSum)), "324992544.0366");
    // 324992544.0366 divided by 4 is 81248136.00915. Rounding would end in .0092, so the expected
    // .0091 shows that the fifth decimal is dropped.
    EXPECT_EQ(plain(ComputeSampleSummary(vsfAvg)), "81248136.0091") << "the quarter of the sum, cut at four decimals";
    EXPECT_EQ(plain(ComputeSampleSummary(vsfMin)), "41.0123");
    EXPECT_EQ(plain(ComputeSampleSummary(vsfMax)), "324989234.1000");
    EXPECT_EQ(ComputeSampleSummary(vsfNone), "");
}

// The task list with its sum row; the amount column shown after title and performer.
class ListConfiguration : public ::testing::Test {
protected:
    // Builds a working list in order: the tables before the connection that reads them, the
    // configuration and the sum row before Init, and the dialogs last. A failed Init is fatal, and
    // googletest then skips the test's body.
    void SetUp() override
    {
        createTaskTables(database_);
        connection_ = database_.connect();
        host_ = com::makeObject<ListHost>(connection_, std::set<long>{});
        view_ = std::make_unique<ui::WindowT<QWidget>>();
        // Counts the notices the list's view receives, so a test can tell a change confined to the
        // list from one meant for the whole view.
        view_->onMessage(WM_VEL_VIEWCHANGED, [this](WPARAM, LPARAM) {
            ++viewChanged_;
            return LRESULT{0};
        });
        view_->resize(700, 300);
        list_ = new CListCnt(view_.get());
        list_->SetConfig(&kTaskList, kTaskColumns.data(), static_cast<int>(kTaskColumns.size()), kTaskTables.data(),
                         static_cast<int>(kTaskTables.size()), host_.get(), "Tarvik.Zadania.Parametry");
        list_->SetSummaryGrid(1);
        list_->resize(700, 300);
        ASSERT_EQ(list_->Init(), S_OK);
        // The second list switches columns on and off. With {1, 1, 1, 0} three are shown, which
        // gives the sample five columns together with its labels and row headings; with {1, 0, 0,
        // 0} it has three.
        list_->GetCfg()->ApplyColumnTranslation({1, 2, 3, 4}, {1, 1, 1, 0});
        list_->ApplyConfiguration(*list_->GetCfg(), 0);
        view_->show();
        QCoreApplication::processEvents();
        InstallGridDialogs();
    }
    // Takes back what InstallGridDialogs set up at the end of SetUp, so that no provider is
    // carried over into the next test.
    void TearDown() override { SetGridDialogProvider(nullptr); }

    // Opens "Parametry listy" from the container's command; `act` works in it and closes it.
    void configure(const std::function<void(CGridCfgDlg&)>& act)
    {
        bool acted = false;
        // The timer has to be set before the command, because ConfigureGrid does not return until
        // the dialog is closed. It fires in the dialog's own event loop, where the dialog is the
        // active modal widget. Capturing by reference works because this function waits for the
        // callback.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<CGridCfgDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            acted = true;
            act(*dialog);
            // Closes a dialog the test left open, which is how a test cancels and also what ends
            // the modal loop when a fatal check returns early from `act`. The visibility test
            // keeps a dialog already closed with OK from being answered again.
            if (dialog->isVisible())
                dialog->EndDialog(IDCANCEL);
        });
        list_->ConfigureGrid();
        // If no dialog came up, the timer is still pending and fires here, inside this call, where
        // it reports the missing dialog while the captured variables still exist.
        QCoreApplication::processEvents();
        EXPECT_TRUE(acted);
    }
    // The id must belong to a combo box of the dialog: the cast yields null for any other kind of
    // control and the result is dereferenced at once. The same holds for button below with its own
    // type.
    static QComboBox& combo(CGridCfgDlg& dialog, UINT id) { return *qobject_cast<QComboBox*>(dialog.item(static_cast<int>(id))); }
    static QAbstractButton& button(CGridCfgDlg& dialog, UINT id)
    {
        return *qobject_cast<QAbstractButton*>(dialog.item(static_cast<int>(id)));
    }
    static std::vector<std::string> entries(QComboBox& box)
    {
        std::vector<std::string> texts;
        for (int k = 0; k < box.count(); ++k)
            texts.push_back(box.itemText(k).toStdString());
        return texts;
    }
    // Clicks a cell of the sample grid.
    static void click(CGridCfgDlg& dialog, int row, int column)
    {
        CCustGrid& grid = dialog.Preview();
        // visualRect answers in the viewport's coordinates, so the click goes to the viewport and
        // not to the grid around it. The cell has to lie within the visible part for its centre to
        // be hit.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, column)).center());
    }
    // A sample over an autofit copy of the list's configuration, shown at the width.
    void showAutofitSample(CCustGrid& grid, CMapCustGridCfg& cfg, int width)
    {
        // Works on a clone, so switching autofit on here leaves the list's own configuration as it
        // was. The grid keeps a pointer to cfg, which the caller must therefore keep alive as long
        // as the grid.
        cfg.Clone(list_->GetCfg());
        cfg.SetAutoStretchColumns(1);
        grid.m_pCnt = list_;
        grid.m_pCfg = &cfg;
        grid.resize(width, 200);
        // Comes after the list and the configuration are set, since the grid builds its columns
        // from them.
        grid.OnGridInitialUpdate();
        grid.show();
        QCoreApplication::processEvents();
    }
    static int filledWidth(const CCustGrid& grid)
    {
        int sum = 0;
        for (int c = 0; c < grid.columnCount(); ++c)
            sum += grid.isColumnHidden(c) ? 0 : grid.columnWidth(c);
        return sum;
    }
    // Goes through the column's id and not its place on screen, so the same call finds a column in
    // the dialog's copy and in the list's own configuration, however either orders its columns.
    CVelColInfoCustImpl& column(CBaseCustGridCfg& cfg, TaskColumn id) { return *cfg.GetColumnInfo(cfg.GetIndexFromColumnID(id)); }

    // Members are destroyed in reverse order, so the view goes first and the host, the connection
    // and the database outlive it. The list was given the host as a bare pointer, so keep this
    // order when adding members.
    ado::testing::TestDatabase database_;
    std::shared_ptr<ado::Connection> connection_;
    com::ComPtr<com::ComObject<ListHost>> host_;
    std::unique_ptr<ui::WindowT<QWidget>> view_;
    // Created with the view as its parent and not deleted by the fixture; it must not be used once
    // view_ is gone.
    CListCnt* list_ = nullptr;
    int viewChanged_ = 0;
};

// Fixes the layout the other tests rely on: row 0 holds the labels, row 1 the heading, data starts
// at row 2 and the sum is in row 7. Column 0 names the sections, column 1 stands for the row
// headings, and the list's columns start at 2.
TEST_F(ListConfiguration, TheSampleShowsTheListWithItsSumRow)
{
    configure([&](CGridCfgDlg& dialog) {
        CCustGrid& grid = dialog.Preview();
        EXPECT_EQ(grid.columnCount(), 5) << "labels, row headings and the three shown columns";
        EXPECT_TRUE(grid.IsSummaryShown());
        EXPECT_EQ(grid.CellText(1, 0), "Nagłówek");
        EXPECT_EQ(grid.CellText(2, 0), "Dane");
        EXPECT_EQ(grid.CellText(7, 0), "Podsumowanie");
        EXPECT_EQ(grid.CellText(0, 1), "Nag. wierszy");
        // The label row shows the column's id, not its position or caption; the caption appears
        // one row lower.
        EXPECT_EQ(grid.CellText(0, 4), std::to_string(kAmount));
        EXPECT_EQ(grid.CellText(1, 4), "Kwota");
        EXPECT_EQ(plain(grid.CellText(2, 4)), "123.0012");
        EXPECT_EQ(plain(grid.CellText(7, 4)), "324992544.0366") << "the amount column sums its samples";
        EXPECT_EQ(grid.CellText(7, 2), "") << "a text column has no sum";
        int row = 0;
        int col = 0;
        ASSERT_TRUE(grid.GetCurrentCell(row, col));
        EXPECT_EQ(row, 2);
        EXPECT_EQ(col, 3) << "the initial cell";
        EXPECT_EQ(dialog.CurrentColumn(), 3);
        EXPECT_EQ(entries(combo(dialog, IDC_CFG_SECTION)), (std::vector<std::string>{"Nagłówek", "Dane", "Podsumowanie"}));
        EXPECT_EQ(combo(dialog, IDC_CFG_COLUMN).currentText(), "Wykonawca");
    });
}

// Follows the messages the sample sends to its dialog when the current cell changes. The section
// travels in the first parameter, the row in the low word of the second and the column in its high
// word.
TEST_F(ListConfiguration, TheSampleReportsTheCellsOfItsColumnsByTheirSection)
{
    CMapCustGridCfg cfg;
    cfg.Clone(list_->GetCfg());
    cfg.ApplyColumnTranslation({1, 2, 3, 4}, {1, 0, 0, 0});
    ui::WindowT<QWidget> dialog;
    std::vector<std::array<unsigned, 3>> reports;
    dialog.onMessage(WM_VEL_PREVIEWCELL, [&](WPARAM section, LPARAM cell) {
        reports.push_back({static_cast<unsigned>(section), LOWORD(static_cast<std::uintptr_t>(cell)),
                           HIWORD(static_cast<std::uintptr_t>(cell))});
        return LRESULT{0};
    });
    // Hides the list's sum row without removing it. The sample keeps the label "Podsumowanie" in
    // row 7 but no longer treats that row as a sum, and the two must not be confused.
    list_->Sum()->hide();
    // Declared after its parent, so it is destroyed first and detaches itself. In the other order
    // the parent would try to delete a child that lives on the stack.
    CCustGrid grid(&dialog);
    grid.m_pDlg = &dialog;
    grid.m_pCnt = list_;
    grid.m_pCfg = &cfg;
    grid.OnGridInitialUpdate();
    EXPECT_EQ(grid.columnCount(), 3);
    int row = 0;
    int column = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, column));
    EXPECT_EQ(std::make_pair(row, column), std::make_pair(2, 1));
    EXPECT_TRUE(reports.empty()) << "the row headings' cell is no column's";
    EXPECT_FALSE(grid.IsSummaryShown());
    EXPECT_EQ(grid.CellText(7, 0), "Podsumowanie") << "the list has a sum row, hidden for now";

    grid.SelectSection(kSectionSummary);
    EXPECT_TRUE(reports.empty()) << "no sum row in the sample";
    // Moves from the row headings in column 1 to the title in column 2 and stays in row 2, which
    // makes the first report {1, 2, 2}. The two section changes then give {2, 1, 2} and {1, 2, 2}.
    grid.SelectColumn(kTitle);
    grid.SelectSection(kSectionHeader);
    grid.SelectSection(kSectionData);
    grid.SetCurrentCell(7, 2);
    // The repeated call is deliberate: the cell is already current, so the expected list holds {1,
    // 7, 2} once.
    grid.SetCurrentCell(7, 2);
    EXPECT_EQ(reports, (std::vector<std::array<unsigned, 3>>{{1, 2, 2}, {2, 1, 2}, {1, 2, 2}, {1, 7, 2}}))
        << "row 7 is data while the sum row is hidden; a cell is reported once";
}

TEST_F(ListConfiguration, TheScrollTipNamesTheSectionAtTheBoxAndTheCurrentColumn)
{
    // Title of the tip at the top, the middle and the bottom of the bar, with and without a sum row.
    const auto tips = [&](bool summary) {
        // The sum row is not shown again afterwards, so the call with true has to come before the
        // call with false.
        if (!summary)
            list_->Sum()->hide();
        CMapCustGridCfg cfg;
        cfg.Clone(list_->GetCfg());
        CCustGrid grid;
        grid.m_pCnt = list_;
        grid.m_pCfg = &cfg;
        // Only 80 pixels high, so that the rows do not fit and the vertical bar has a range to
        // move through.
        grid.resize(600, 80);
        grid.OnGridInitialUpdate();
        grid.show();
        QCoreApplication::processEvents();
        // The tip's title joins the section at the slider with the caption of the current column.
        // Making the amount column current is what puts "Kwota" into each expected title.
        grid.SetCurrentCell(3, grid.GetColFromColumnID(kAmount));
        QScrollBar& bar = *grid.verticalScrollBar();
        std::vector<std::string> titles;
        // Top, middle and bottom need three different positions, so the maximum must be at least
        // 2. A fatal googletest check cannot be used in a lambda that returns a value, hence the
        // recorded failure and the early return.
        if (bar.maximum() < 2) {
            ADD_FAILURE() << "the sample does not scroll far enough";
            return titles;
        }
        const CVelGXScrollTip* tip = grid.ScrollTip();
        // The tip belongs to a slider being dragged, so the slider is marked as held before it
        // moves. Letting go must hide the tip again, which the fourth entry records.
        bar.setSliderDown(true);
        for (const int position : {bar.minimum(), bar.maximum() / 2, bar.maximum()}) {
            bar.setSliderPosition(position);
            titles.push_back(tip->isVisible() ? tip->windowTitle().toStdString() : "(nic)");
        }
        bar.setSliderDown(false);
        titles.push_back(tip->isVisible() ? "(widać)" : "(schowana)");
        return titles;
    };
    EXPECT_EQ(tips(true), (std::vector<std::string>{"Nagłówek Kwota", "Dane Kwota", "Podsumowanie Kwota", "(schowana)"}));
    EXPECT_EQ(tips(false), (std::vector<std::string>{"Nagłówek Kwota", "Dane Kwota", "Dane Kwota", "(schowana)"}))
        << "without a sum row the last row is data";
}

TEST_F(ListConfiguration, ADraggedColumnShrinksThoseRightOfItWithAutofit)
{
    CMapCustGridCfg cfg;
    CCustGrid grid;
    showAutofitSample(grid, cfg, 600);
    // Kept to show later that dragging changes the sample's column and leaves the width in the
    // configuration alone.
    const int configured = cfg.GetColumnInfo(cfg.GetIndexFromColumnID(kTitle))->nWidth;
    EXPECT_EQ(filledWidth(grid), grid.viewport()->width() - 1) << "the last column leaves out the last pixel";
    const int performer = grid.columnWidth(3);
    const int title = grid.columnWidth(2);
    // Dragged by the mouse on the column's right border in the label row.
    const QRect label = grid.visualRect(grid.model()->index(0, 2));
    // The right() of a QRect is its last pixel, so one more lands on the border between the title
    // and the next column, where a press starts a resize.
    const QPoint border(label.right() + 1, label.center().y());
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, border);
    QTest::mouseMove(grid.viewport(), border + QPoint(60, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, border + QPoint(60, 0));
    EXPECT_EQ(grid.columnWidth(2), title + 60);
    // Before the drag the columns ended one pixel short of the viewport; now they fill it. As the
    // title gained 60 pixels, the others together gave up 59.
    EXPECT_EQ(filledWidth(grid), grid.viewport()->width());
    EXPECT_LT(grid.columnWidth(3), performer);
    EXPECT_EQ(cfg.GetColumnInfo(cfg.GetIndexFromColumnID(kTitle))->nWidth, configured) << "widths stay in the sample";

    // Dragged past the right edge, nothing is left to share: the column keeps the dragged width
    // also once the scroll bar it brings has taken its room.
    const QPoint far = border + QPoint(60, 0);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, far);
    // The second drag starts where the first one ended and adds 700 pixels, more than the whole
    // 600-pixel sample. The title's total gain is therefore 60 + 700 = 760.
    QTest::mouseMove(grid.viewport(), far + QPoint(700, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, far + QPoint(700, 0));
    // The view lays out its scroll bars in two rounds of events.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(grid.horizontalScrollBar()->isVisible());
    EXPECT_EQ(grid.columnWidth(2), title + 760);
}

// The sample's frozen columns (its labels, the row headings and the list's own frozen ones) stay
// while the rest scroll sideways.
TEST_F(ListConfiguration, TheSampleKeepsItsFrozenColumnsInPlace)
{
    CMapCustGridCfg cfg;
    cfg.Clone(list_->GetCfg());
    // With autofit the columns would be squeezed into the window and nothing could scroll. The
    // list's own frozen count is set to 0 so that just the labels and the row headings stay fixed.
    cfg.SetAutoStretchColumns(0);
    cfg.SetFrozenColCount(0);
    CCustGrid grid;
    grid.m_pCnt = list_;
    grid.m_pCfg = &cfg;
    grid.resize(300, 200);
    grid.OnGridInitialUpdate();
    grid.show();
    QCoreApplication::processEvents();
    // Fatal, because without a range to scroll the positions compared below would be equal for the
    // wrong reason.
    ASSERT_GT(grid.horizontalScrollBar()->maximum(), 0) << "the sample is wider than its window";
    grid.horizontalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    const int headings = grid.visualRect(grid.model()->index(2, 1)).left();
    const int first = grid.visualRect(grid.model()->index(2, 2)).left();
    // One step of the bar moves by a whole column: column 3 ends up exactly where column 2 began,
    // right after the frozen ones.
    grid.horizontalScrollBar()->setValue(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.visualRect(grid.model()->index(2, 0)).left(), 0) << "the labels stay";
    EXPECT_EQ(grid.visualRect(grid.model()->index(2, 1)).left(), headings) << "and the row headings";
    EXPECT_EQ(grid.visualRect(grid.model()->index(2, 3)).left(), first) << "the next column comes after them";
}

// The shading of the sample goes by its rows' numbers: an odd one in the list's odd-row colours.
TEST_F(ListConfiguration, TheSampleShadesItsRowsByTheirNumbers)
{
    // Derives from the list to set its odd-row colour in the constructor. The unusual green cannot
    // be mistaken for a system colour, so finding it in row 3 proves that it came from the list.
    struct ColouredList : CListCnt {
        ColouredList() { m_aColors[lcOddBack] = RGB(10, 200, 30); }
    };
    ColouredList list;
    CMapCustGridCfg cfg = taskConfiguration();
    cfg.SetShadowMode(1);
    CCustGrid grid;
    grid.m_pCnt = &list;
    grid.m_pCfg = &cfg;
    grid.OnGridInitialUpdate();
    // Looks at column 1, the row headings, because that is where the shading shows; the configured
    // columns keep their own colours.
    EXPECT_EQ(grid.CellStyleAt(3, 1).interior, RGB(10, 200, 30)) << "row 3";
    EXPECT_EQ(grid.CellStyleAt(2, 1).interior,
              BlendColor(GetSysColorRef(COLOR_WINDOW), GetSysColorRef(COLOR_3DFACE), 20)) << "row 2, even";
}

TEST_F(ListConfiguration, TheSampleMarksTheSortColumnsHeaderCells)
{
    CMapCustGridCfg cfg;
    CCustGrid grid;
    showAutofitSample(grid, cfg, 600);
    const int title = grid.GetColFromColumnID(kTitle);
    const int amount = grid.GetColFromColumnID(kAmount);
    // Reads the state of each column afresh. The grid points at cfg, so a change there shows in
    // the next call without any refresh in between.
    const auto marks = [&] {
        std::vector<SortState> states;
        for (int c = 0; c < grid.columnCount(); ++c)
            states.push_back(grid.HeadingSortState(c));
        return states;
    };
    std::vector<SortState> expected(static_cast<std::size_t>(grid.columnCount()), kSortNone);

    cfg.SetSortColumnID(kAmount);
    cfg.SetAscending(1);
    expected[static_cast<std::size_t>(amount)] = kSortAscending;
    EXPECT_EQ(marks(), expected) << "the labels, the row headings and the other columns carry none";
    cfg.SetAscending(0);
    expected[static_cast<std::size_t>(amount)] = kSortDescending;
    EXPECT_EQ(marks(), expected);
    cfg.SetSortColumnID(kTitle);
    expected[static_cast<std::size_t>(amount)] = kSortNone;
    // The direction is a single setting of the configuration, not one per column. It was set to
    // descending before, so the newly chosen sort column starts out descending.
    expected[static_cast<std::size_t>(title)] = kSortDescending;
    EXPECT_EQ(marks(), expected) << "only the new sort column";

    // Painted: the label row's right 14 pixels hold the mark, as the list's heading does; the sample
    // heading row below is a plain cell in the column's heading look, without one.
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    grid.viewport()->render(&image);
    const QRgb edge = GetSysColor(COLOR_BTNSHADOW).rgb();
    const auto edgePixels = [&](int row) {
        const QRect cell = grid.visualRect(grid.model()->index(row, title));
        int count = 0;
        // Stays clear of the cell's outermost pixels, where border lines could have the same
        // shadow colour and be counted as a mark. For a cell ending at x = 199 it covers 185 to
        // 197.
        for (int x = cell.right() - 14; x <= cell.right() - 2; ++x)
            for (int y = cell.top() + 1; y < cell.bottom(); ++y)
                count += image.pixel(x, y) == edge ? 1 : 0;
        return count;
    };
    EXPECT_GT(edgePixels(0), 0) << "the label row marks the sort column";
    EXPECT_EQ(edgePixels(1), 0) << "the heading row carries no mark";
}

// Follows one edit from the controls into the dialog's copy, on to the sample, and into the list
// after OK.
TEST_F(ListConfiguration, AnAmountColumnsSumFunctionAndFormatGoIntoTheCopy)
{
    configure([&](CGridCfgDlg& dialog) {
        click(dialog, 3, 4);
        EXPECT_EQ(dialog.CurrentColumn(), 4);
        EXPECT_EQ(combo(dialog, IDC_CFG_COLUMN).currentText(), "Kwota");
        QComboBox& functions = combo(dialog, IDC_CFG_SUMFUNCTION);
        EXPECT_TRUE(functions.isEnabled());
        EXPECT_EQ(entries(functions), (std::vector<std::string>{"(brak)", "Suma", "Średnia", "Minimum", "Maksimum"}));
        // The positions in the combo equal the values of the sum function enumeration, so an index
        // can be set and compared through the enumerators. Reordering the entries would break
        // this.
        EXPECT_EQ(functions.currentIndex(), vsfSum);
        QComboBox& formats = combo(dialog, IDC_CFG_FORMAT);
        EXPECT_EQ(formats.count(), 9);
        EXPECT_EQ(formats.currentIndex(), 2) << "the stored format \"2\"";

        functions.setCurrentIndex(vsfAvg);
        formats.setCurrentIndex(5);
        // The choice is in the copy as soon as the combo changes, before OK, which lets the sample
        // recompute its sum row right away.
        EXPECT_EQ(column(dialog.m_Cfg, kAmount).nSumFunction, vsfAvg);
        EXPECT_EQ(column(dialog.m_Cfg, kAmount).strFormat, "1+");
        EXPECT_EQ(plain(dialog.Preview().CellText(7, 4)), "81248136.0091");
        EXPECT_EQ(column(*list_->GetCfg(), kAmount).nSumFunction, vsfSum) << "the list keeps its own until OK";

        // Moving to a text column reloads the same controls. The checks after OK also show that
        // this reload does not overwrite what was chosen for the amount.
        click(dialog, 2, 2);
        EXPECT_FALSE(formats.isEnabled()) << "a text column has no format";
        EXPECT_FALSE(functions.isEnabled());
        QTest::mouseClick(dialog.item(IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(column(*list_->GetCfg(), kAmount).nSumFunction, vsfAvg);
    EXPECT_EQ(column(*list_->GetCfg(), kAmount).strFormat, "1+");
    EXPECT_EQ(viewChanged_, 0) << "only restored defaults change the whole view";
}

// A section's font is stored as one text, so changing a single attribute writes out all of its
// parts, defaults included. The test ends without OK, so configure cancels the dialog.
TEST_F(ListConfiguration, FontsAndCaptionsOfASectionAreWrittenWhole)
{
    configure([&](CGridCfgDlg& dialog) {
        QLineEdit& caption = *qobject_cast<QLineEdit*>(dialog.item(IDC_CFG_CAPTION));
        EXPECT_EQ(caption.text(), "Wykonawca");
        caption.setText("Osoba");
        EXPECT_EQ(dialog.Preview().CellText(1, 3), "Osoba") << "the heading follows every key";
        EXPECT_EQ(column(dialog.m_Cfg, kPerformer).strCaption, "Osoba");
        // Loading the title's caption changes the same edit that a user types in, and that change
        // must not be taken for typing and stored in the column left behind.
        click(dialog, 2, 2);
        EXPECT_EQ(caption.text(), "Tytuł");
        EXPECT_EQ(column(dialog.m_Cfg, kPerformer).strCaption, "Osoba") << "loading another column writes nothing back";
        EXPECT_EQ(column(dialog.m_Cfg, kTitle).strCaption, "Tytuł");

        EXPECT_EQ(combo(dialog, IDC_CFG_FACE).currentText(), "Arial") << "an empty font text stands for the default";
        EXPECT_EQ(combo(dialog, IDC_CFG_SIZE).currentText(), "10");
        EXPECT_FALSE(button(dialog, IDC_CFG_BOLD).isChecked());
        button(dialog, IDC_CFG_BOLD).click();
        // The font text was empty until now. The click writes the face and size in force along
        // with bold, the third part, which turns from 0 to 1.
        EXPECT_EQ(column(dialog.m_Cfg, kTitle).strRowFont, "Arial,10,1,0,0,0");
        EXPECT_EQ(column(dialog.m_Cfg, kTitle).strHeaderFont, "") << "only the data section";

        combo(dialog, IDC_CFG_SECTION).setCurrentIndex(0);
        EXPECT_EQ(dialog.CurrentSection(), kSectionHeader);
        EXPECT_FALSE(button(dialog, IDC_CFG_BOLD).isChecked());
        // Though no font control is touched here, setting the alignment also stores the header's
        // font in full, so the empty text becomes "Arial,10,0,0,0,0".
        button(dialog, IDC_CFG_ALIGNRIGHT).click();
        EXPECT_EQ(column(dialog.m_Cfg, kTitle).nHeaderAlign, vaRight);
        EXPECT_EQ(column(dialog.m_Cfg, kTitle).strHeaderFont, "Arial,10,0,0,0,0");
    });
    EXPECT_EQ(list_->GetCfg()->GetColCaption(column(*list_->GetCfg(), kPerformer)), "Wykonawca") << "Cancel drops the copy";
}

TEST_F(ListConfiguration, ListWideSwitchesEnableTheirNeighbours)
{
    configure([&](CGridCfgDlg& dialog) {
        QWidget* frozen = dialog.item(IDC_CFG_FROZEN);
        QWidget* frozenLabel = dialog.item(IDC_CFG_FROZENLABEL);
        // The starting state is read, not assumed. The frozen count is usable while autofit is
        // off, so after one click its state equals the old autofit state, and after the second
        // click the opposite.
        const bool fitted = button(dialog, IDC_CFG_AUTOFIT).isChecked();
        button(dialog, IDC_CFG_AUTOFIT).click();
        EXPECT_EQ(frozen->isEnabled(), fitted);
        EXPECT_EQ(frozenLabel->isEnabled(), fitted);
        button(dialog, IDC_CFG_AUTOFIT).click();
        EXPECT_EQ(frozen->isEnabled(), !fitted);
        // Leaves autofit switched on whatever the start was, so the last check on the edit has a
        // definite answer.
        if (!button(dialog, IDC_CFG_AUTOFIT).isChecked())
            button(dialog, IDC_CFG_AUTOFIT).click();
        EXPECT_FALSE(frozen->isEnabled());
        EXPECT_TRUE(dialog.item(IDC_CFG_FROZENSPIN)->isEnabled()) << "the spin stays as it is";

        // The column settings' two halves part by an etched line.
        bool etched = false;
        // The search also returns controls derived from QFrame, such as labels, so the shape and
        // the shadow are both needed to recognise the line.
        for (const auto* line : dialog.findChildren<QFrame*>())
            etched = etched || (line->frameShape() == QFrame::VLine && line->frameShadow() == QFrame::Sunken);
        EXPECT_TRUE(etched);

        QWidget* back = dialog.item(IDC_CFG_BACKCOLOR);
        const bool shaded = button(dialog, IDC_CFG_SHADOW).isChecked();
        // A single background colour and shading exclude each other: the colour control is usable
        // while shading is off, and each click on the shading switch swaps the two.
        EXPECT_EQ(back->isEnabled(), !shaded);
        button(dialog, IDC_CFG_SHADOW).click();
        EXPECT_EQ(back->isEnabled(), shaded);
        EXPECT_EQ(dialog.m_Cfg.IsShadowMode() != 0, !shaded);

        button(dialog, IDC_CFG_ROWHEADERS).click();
        EXPECT_EQ(dialog.Preview().isColumnHidden(1), !dialog.m_Cfg.IsRowHeaderVisible());
    });
}

// The sample's configured cells keep the system's colours where the column's are automatic; the
// shading shows in the row-header column, which takes the list's colours by place.
TEST_F(ListConfiguration, ConfiguredCellsKeepTheSystemColoursUnderShading)
{
    configure([&](CGridCfgDlg& dialog) {
        // Clicks the switch just when shading is off, so the test runs with shading on for either
        // starting state.
        if (!button(dialog, IDC_CFG_SHADOW).isChecked())
            button(dialog, IDC_CFG_SHADOW).click();
        ASSERT_TRUE(dialog.m_Cfg.IsShadowMode());
        const CCustGrid& grid = dialog.Preview();
        // Takes an even and an odd row, since shading colours them differently; both must still
        // show the plain window colours in a configured column.
        for (const int row : {2, 3}) {
            EXPECT_EQ(grid.CellStyleAt(row, 2).interior, GetSysColorRef(COLOR_WINDOW)) << row;
            EXPECT_EQ(grid.CellStyleAt(row, 2).textColour, GetSysColorRef(COLOR_WINDOWTEXT)) << row;
        }
        EXPECT_NE(grid.CellStyleAt(2, 1).interior, grid.CellStyleAt(3, 1).interior);
        EXPECT_EQ(grid.CellStyleAt(1, 2).interior, GetSysColorRef(COLOR_3DFACE));
    });
}

// The frozen-columns edit takes digits only; its spin steps it with the edit's Up and Down keys.
// The alignment buttons carry their names beneath the pictures.
TEST_F(ListConfiguration, TheFrozenCountTakesDigitsAndItsArrowKeys)
{
    configure([&](CGridCfgDlg& dialog) {
        auto* frozen = qobject_cast<QLineEdit*>(dialog.item(IDC_CFG_FROZEN));
        ASSERT_NE(frozen, nullptr);
        frozen->setFocus();
        // Text set from code is not checked by a QLineEdit's validator, so the two unwanted
        // characters are typed as keys to exercise the filter. The arrows then take 1 to 2 and, in
        // two steps, down to 0.
        frozen->setText("1");
        QTest::keyClicks(frozen, "a-");
        EXPECT_EQ(frozen->text().toStdString(), "1") << "digits only";
        QTest::keyClick(frozen, Qt::Key_Up);
        EXPECT_EQ(frozen->text().toStdString(), "2");
        QTest::keyClick(frozen, Qt::Key_Down);
        QTest::keyClick(frozen, Qt::Key_Down);
        EXPECT_EQ(frozen->text().toStdString(), "0");

        for (const auto& [id, name] : {std::pair{IDC_CFG_ALIGNLEFT, "LEFT"}, std::pair{IDC_CFG_ALIGNCENTER, "CENTER"},
                                       std::pair{IDC_CFG_ALIGNRIGHT, "RIGHT"}})
            EXPECT_EQ(button(dialog, id).text().toStdString(), name);
    });
}

TEST_F(ListConfiguration, RestoredDefaultsTellTheViewOnlyAfterOK)
{
    // Cancel has to come first: the counter is not reset between the passes, and both use the same
    // list. It must still be 0 after the first pass and reach 1 after the second.
    for (const int answer : {IDCANCEL, IDOK}) {
        configure([&](CGridCfgDlg& dialog) {
            QComboBox& functions = combo(dialog, IDC_CFG_SUMFUNCTION);
            click(dialog, 2, 4);
            // Moves away from the default first, so that the later check for the sum shows the
            // button really put the setting back in the copy.
            functions.setCurrentIndex(vsfMax);
            const int faces = combo(dialog, IDC_CFG_FACE).count();
            QTest::mouseClick(dialog.item(IDC_CFG_DEFAULTS), Qt::LeftButton);
            EXPECT_TRUE(dialog.m_bDefaultsRestored);
            EXPECT_EQ(functions.count(), 5) << "the lists are filled anew, not added to";
            EXPECT_EQ(combo(dialog, IDC_CFG_FACE).count(), faces);
            EXPECT_EQ(column(dialog.m_Cfg, kAmount).nSumFunction, vsfSum);
            if (answer == IDOK)
                QTest::mouseClick(dialog.item(IDOK), Qt::LeftButton);
        });
        // Lets a notice that is still queued reach the view before it is counted, so a late one
        // cannot slip past the check for 0.
        QCoreApplication::processEvents();
        EXPECT_EQ(viewChanged_, answer == IDOK ? 1 : 0) << answer;
    }
}

} // namespace
} // namespace qx::controls
