/*
 * Turns a ready-made report template into the printout of one grid. SetGrid stores the grid and
 * its recordset, registers the row source and fills m_Params, which can then be loaded from or
 * saved to the database. OnPreparePrinting edits the template's groups, cells and field
 * declarations in place, finding them by their Polish names. The header and record bands both go
 * through LayOutBand, which reads m_aPrintOrder and m_aColWidth, so column order and widths must
 * be settled before it runs. Steps report trouble through Fail, whose first cause reaches the log.
 */
#include "print/grid/gridreport.h"

#include "report/runtime/page_settings.h"
#include "report/runtime/report_database.h"
#include "report/runtime/script_sections.h"

#include "platform/base/error.h"
#include "platform/base/paths.h"
#include "platform/ui/application.h"

#include <QtCore/QDebug>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace qx::print {

using namespace report;

namespace {

constexpr const char* kGridTable = "Grid";
// The fields the template's table "Grid" declares.
constexpr int kTemplateFields = 40;
// PrepareHeader puts this text in front of a custom firm name and DuplicateCell strips it from the
// copies by exact prefix comparison, so both must keep using this one constant.
constexpr const char* kPageCounter = "{g_nStrona = g_nStrona + 1}";

// Plain texts from the options and the grid go through here before they become cell expressions,
// because SetExpr takes script text with {...} parts.
ov_string Literal(const std::string& text)
{
    return ov_string(script::LiteralCellText(text).c_str());
}

// The declared type of a column's field; a type without one is declared without a type. A date
// column comes here as adDBDate where the date-time columns it stands beside come as adDBTimeStamp.
const char* FieldTypeText(int type)
{
    switch (type) {
    case ado::adInteger:
    case ado::adBigInt:
    case ado::adNumeric: return "long";
    case ado::adSingle:
    case ado::adDouble: return "float";
    case ado::adCurrency: return "currency";
    case ado::adDate:
    case ado::adDBDate:
    case ado::adDBTimeStamp: return "date";
    case ado::adBoolean: return "boolean";
    case ado::adTinyInt: return "byte";
    case ado::adChar:
    case ado::adVarChar:
    case ado::adLongVarChar: return "string";
    default: return "";
    }
}

// The table a declaration text ("{declare table Name (...) source ...}") declares; empty when the
// text declares none.
std::string DeclaredTable(const ov_string& declaration)
{
    std::string_view text = declaration.View();
    // The outer braces go before parsing: " {declare table Grid (...) source ...} " is parsed as
    // "declare table Grid (...) source ...". Each brace is dropped only if it is the outermost
    // non-blank character, so a text without braces passes unchanged.
    const std::size_t open = text.find_first_not_of(" \t\r\n");
    if (open != std::string_view::npos && text[open] == '{')
        text.remove_prefix(open + 1);
    if (const std::size_t close = text.find_last_not_of(" \t\r\n"); close != std::string_view::npos && text[close] == '}')
        text = text.substr(0, close);
    // A text that does not parse as a table declaration throws. It counts as "no table", so the
    // search in RemoveTableInfoInReport simply moves on to the next declaration.
    try {
        return TableDeclaration::Parse(text).name;
    } catch (const basic_exeption&) {
        return {};
    }
}

} // namespace

CVelRpReportGridBase::CVelRpReportGridBase() = default;
CVelRpReportGridBase::~CVelRpReportGridBase() = default;

// 0 sets no alignment bit. LayOutBand clears the whole alignment mask first, so a value other than
// 1 or 2 leaves the cell without any of the mask's bits, whatever the style had set.
std::uint32_t CVelRpReportGridBase::AlignBits(int align)
{
    return align == 2 ? rCell::kAlignRight : align == 1 ? rCell::kAlignCentre : 0;
}

// Keeps only the first cause, which is the one nearest the trouble: callers higher up may call
// Fail again with a vaguer text without hiding it. The fixed result -1 lets a method write "return
// Fail(...)". OnPreparePrinting empties m_failure at its start.
int CVelRpReportGridBase::Fail(const std::string& cause)
{
    if (m_failure.empty())
        m_failure = cause;
    return -1;
}

int CVelRpReportGridBase::SetGrid(GridSource* grid, RecordsetPtr recordset, int gridType, int numericFlags,
                                  int currencyFlags, int totalsFlags)
{
    if (!grid)
        return 0;
    m_pGrid = grid;
    m_pRecordset = std::move(recordset);
    m_nGridType = gridType;
    m_pGridTable = new CVelRpGridTable;
    SetRowSource(kGridTable, m_pGridTable, 0);
    m_nNumericFlags = numericFlags;
    m_nCurrencyFlags = currencyFlags;
    m_nTotalsFlags = totalsFlags;
    const int columns = grid->ColumnCount();
    const int perHundredMm = grid->PixelsPer100mm();
    // A scale of 0 or less would make the millimetre conversion below meaningless. The grid,
    // recordset, flags and row source are already stored at this point, but the options have not
    // been filled from the grid.
    if (columns < 1 || perHundredMm <= 0)
        return 0;
    // Estimates the table width in millimetres, starting from 15. With 378 pixels per 100 mm a
    // column of 189 pixels gives 189 * 100 / 378 = 50; three such columns make 165 and choose fit
    // 1, four make 215 and choose fit 2. Grid columns count from 1, and negative widths add
    // nothing.
    int total = 15;
    for (int i = 1; i <= columns; ++i)
        total += std::max(0, MulDiv(grid->ColumnWidthPixels(i), 100, perHundredMm));
    m_Params.m_nFitTo = total >= 190 ? 2 : 1;
    const int result = InitParams(" - wydruk grida", numericFlags, currencyFlags, totalsFlags);
    // Comes after InitParams so that the column descriptions exist. The table is handed the
    // address of the vector inside m_Params, not a separate list.
    m_pGridTable->SetGrid(m_pGrid, m_pRecordset, m_nGridType, &m_Params.m_aColInfo);
    return result;
}

// Without a grid, or with grid type 0, the options stay as they are and the result is 0. The last
// argument is force = 0, where SetViewFromGrid passes 1.
int CVelRpReportGridBase::InitParams(const char* name, int numericFlags, int currencyFlags, int totalsFlags)
{
    if (!m_pGrid || m_nGridType == 0)
        return 0;
    return m_Params.InitParams(m_pGrid, m_pRecordset, m_nGridType, name, partAll, numericFlags, currencyFlags,
                               totalsFlags, 0)
               ? 1
               : 0;
}

// Fills all parts from the grid again with the flags remembered by SetGrid, this time with force =
// 1. Unlike InitParams it does not check for a missing grid, so SetGrid has to come first.
void CVelRpReportGridBase::SetViewFromGrid()
{
    m_Params.InitParams(m_pGrid, m_pRecordset, m_nGridType, " - wydruk grida", partAll, m_nNumericFlags,
                        m_nCurrencyFlags, m_nTotalsFlags, 1);
}

// Has to be called before the options are read or written: both methods pass on the connection and
// the two identifiers stored here.
void CVelRpReportGridBase::SetDBSettings(std::shared_ptr<ado::Connection> connection, long filterID, long userID)
{
    m_pConnection = std::move(connection);
    m_nFilterID = filterID;
    m_nUserID = userID;
}

int CVelRpReportGridBase::ReadOptionsFromDatabase()
{
    // The parts mask is widened to everything for the duration of the call, so the stored options
    // are handled whole even when the caller had narrowed it, and is then put back.
    const int mask = m_Params.m_nPartsMask;
    m_Params.m_nPartsMask = partAll;
    const int result = m_Params.ReadFromDatabase(m_pConnection, m_nUserID, m_nFilterID);
    // Runs after reading, so the current window title replaces a stored first title as long as
    // that title is shown. It runs whatever the result of the read was.
    WindowName2Title();
    m_Params.m_nPartsMask = mask;
    return result;
}

int CVelRpReportGridBase::WriteOptionsToDatabase()
{
    // Same temporary widening as in ReadOptionsFromDatabase: the whole set of options is written,
    // not just the parts the caller's mask selects.
    const int mask = m_Params.m_nPartsMask;
    m_Params.m_nPartsMask = partAll;
    const int result = m_Params.WriteToDatabase(m_pConnection, m_nUserID, m_nFilterID);
    m_Params.m_nPartsMask = mask;
    return result;
}

// Leaves the title alone when title 1 is switched off or there is no main window; the result is 1
// in these cases too.
int CVelRpReportGridBase::WindowName2Title()
{
    if (m_Params.m_bShowTitle1)
        if (const QWidget* window = ui::Application::instance()->mainWindow())
            m_Params.m_strTitle1 = window->windowTitle().toStdString();
    return 1;
}

int CVelRpReportGridBase::OnBeginPrinting()
{
    m_nError = errNone;
    return CVelRpReport::OnBeginPrinting();
}

int CVelRpReportGridBase::OnEndPrinting()
{
    m_nError = errNone;
    return CVelRpReport::OnEndPrinting();
}

int CVelRpReportGridBase::OnPreparePrinting()
{
    m_failure.clear();
    // The message of the failed preparation is the table's own and the extended text stays the
    // engine's: the cause goes to the log.
    const auto fail = [&](const char* step) {
        // A cause recorded by Fail is more exact than the step's own text, so the step is logged
        // only when nothing deeper was recorded.
        qWarning("Wydruk listy: %s", (m_failure.empty() ? std::string(step) : m_failure).c_str());
        return m_nError = errPrepare;
    };
    if (!m_pGrid)
        return fail("Nie wskazano listy do wydruku.");
    // Without the copy of the list's rows the printout would come out empty as if the list were:
    // the cause went to the log when the copy failed.
    if (!m_pRecordset)
        return m_nError = errPrepare;
    if (CVelRpReport::OnPreparePrinting() < 0)
        return fail("Nie można przygotować papieru wydruku.");
    DumpKomorek();
    DumpGrup();
    // LayOutBand indexes m_aRowInfo with m_nRow - 1 without a check, so the options must be
    // normalized before any band is set up. Options from the database or a dialog may refer to
    // rows that do not exist.
    m_Params.Normalize();
    if (PrepareHeader() == 0)
        return fail("Szablon wydruku listy nie ma nagłówka, tytułów lub stopki.");
    GetColsOrder();
    GetColsInfo();
    if (SetupHeaderGroup() < 0)
        return fail("Nie można ułożyć nagłówka tabeli.");
    const std::size_t groups = m_Params.m_aRecordGroups.size();
    // Each record group is matched to a template group by number, from "Zawartość tabeli 1" up to
    // "Zawartość tabeli 10", which is where the upper limit shows.
    if (groups < 1 || groups > 10)
        return fail("Wydruk listy ma od 1 do 10 grup rekordów.");
    for (std::size_t i = 0; i < groups; ++i)
        if (SetupRecordGroup(("Zawartość tabeli " + std::to_string(i + 1)).c_str(), m_Params.m_aRecordGroups[i]) < 0)
            return fail("Nie można ułożyć wierszy tabeli.");
    // Sums come after the record groups, because building the record cells can clear m_bSumowana
    // of text columns (see GetRecordCellExpr).
    if (SetupSumGroup() < 0 || ModifySumGroupPrograms() < 0)
        return fail("Nie można ułożyć podsumowań.");
    if (SetFieldsInfoInReport() < 0)
        return fail("Szablon wydruku listy nie deklaruje tabeli Grid.");
    // The copies for further sheets take over the expressions the cells have now, so the titles,
    // firm, date and footer must already be final.
    if (DuplicateCellsForMultipage() < 0)
        return fail("Nie można powielić nagłówka i stopki na kolejne strony.");
    GetReport().CheckReport();
    DumpKomorek();
    DumpGrup();
    SaveAndReloadDefinition();
    return m_nError = errNone;
}

int CVelRpReportGridBase::PrepareHeader()
{
    const PRINT_GRID_PARAMS& p = m_Params;
    CReport& report = GetReport();
    // Returns false only when the template lacks the group or the cell. A hidden title hides its
    // whole group; a shown title with an empty text keeps the expression the template gives it.
    const auto title = [&](int show, const std::string& text, const char* groupName, const char* cellName) {
        const int group = FindGroupByName(groupName);
        const int cell = FindCellByAlias(cellName);
        if (group < 0 || cell < 0)
            return false;
        if (!show)
            report.groups.Element(group).flags |= groupHidden;
        else if (!text.empty())
            report.cells.Element(cell).SetExpr(Literal(text));
        return true;
    };
    if (!title(p.m_bShowTitle1, p.m_strTitle1, "Nagłówek dokumentu - tytuł 1", "Tytuł - 1") ||
        !title(p.m_bShowTitle2, p.m_strTitle2, "Nagłówek dokumentu - tytuł 2", "Tytuł - 2"))
        return 0;
    const int standardGroup = FindGroupByName("Standardowy nagłówek dokumentu");
    const int standard = FindCellByAlias("Standardowy nagłówek dokumentu");
    const int footer = FindCellByAlias("Stopka");
    const int firm = FindCellByAlias("Nagłówek - firma");
    const int date = FindCellByAlias("Nagłówek - data");
    if (standardGroup < 0 || standard < 0 || footer < 0 || firm < 0 || date < 0)
        return 0;
    std::int32_t& flags = report.groups.Element(standardGroup).flags;
    // Both the group's hidden flag and the cell's visibility are set in either direction, so the
    // outcome does not depend on the state the template was saved in.
    flags = p.m_bShowStandardDocHeader ? flags & ~groupHidden : flags | groupHidden;
    report.cells.Element(standard).SetVisible(p.m_bShowStandardDocHeader ? 1 : 0);
    // With the default footer, or the default firm below, the template's own expression is left
    // untouched; only a custom text replaces it.
    if (!p.m_bShowDefFooter)
        report.cells.Element(footer).SetExpr(Literal(p.m_strFooter));
    // Replacing the expression would lose a page counter held in it, so the counter is put back in
    // front of the custom text.
    if (!p.m_bShowDefHeaderFirm)
        report.cells.Element(firm).SetExpr(ov_string(kPageCounter) + Literal(p.m_strHeaderFirm));
    // The expression first assigns the print date to g_dateWydruk and then names the variable
    // again, so the cell shows the value just stored.
    if (p.m_bShowHeaderDate)
        report.cells.Element(date).SetExpr(
            ov_string(("{g_dateWydruk=" + p.m_dtPrintDate.format("%Y.%m.%d") + ";g_dateWydruk}").c_str()));
    else
        report.cells.Element(date).SetVisible(0);
    return 1;
}

// Takes a position in the print order, not a column number. The result is the column's layout row,
// counted from 1.
int CVelRpReportGridBase::RowOf(int position) const
{
    return m_Params.m_aColInfo[static_cast<std::size_t>(m_aPrintOrder[static_cast<std::size_t>(position)])].m_nRow;
}

// With columns in rows 1, 1, 2 by print order, positions 0 and 2 start a row, and LastInRow holds
// for positions 1 and 2. Position 0 is tested first so that RowOf never gets -1. Both tests expect
// the columns of one row to stand next to each other.
bool CVelRpReportGridBase::NewRow(int position) const
{
    return position == 0 || RowOf(position - 1) != RowOf(position);
}

bool CVelRpReportGridBase::LastInRow(int position) const
{
    return position + 1 == static_cast<int>(m_aPrintOrder.size()) || RowOf(position + 1) != RowOf(position);
}

// The decimals are the unbroken zeros right after the point: "0.00" gives 2, "0." gives 0 and
// "0.0#" gives 1. A format without a point returns early and leaves the currency settings as they
// were.
void CVelRpReportGridBase::ApplyNumberFormat(CXTextCell& cell, const std::string& format)
{
    cell.SetNumberFormat("Currency");
    const std::size_t point = format.find('.');
    if (point == std::string::npos)
        return;
    int zeros = 0;
    for (std::size_t i = point + 1; i < format.size() && format[i] == '0'; ++i)
        ++zeros;
    cell.SetCurFormatFromWindows(0);
    cell.SetCurFractCharsNo(zeros);
}

// Builds one cell per printed column, row by row. The first cell of a row is added to the group
// and each further one is chained to its predecessor as a domino. On return y is the summed height
// of the rows and previous the last cell added, or -1 when no column is printed. Layout measures
// are multiplied by 100 for the cells, so a height of 4 becomes 400.
int CVelRpReportGridBase::LayOutBand(int group, const Band& band, int& previous, int& y)
{
    const bool text = GetTextPrintout();
    const int rows = static_cast<int>(m_Params.m_aRowInfo.size());
    // Growing cells are allowed only in a single-row layout; with more rows each cell is cut to
    // its height instead.
    const bool stretch = band.stretch && rows == 1;
    int h = 0, indent = 0;
    previous = -1;
    y = 0;
    const int lastRow = m_aPrintOrder.empty() ? 0 : RowOf(static_cast<int>(m_aPrintOrder.size()) - 1);
    for (int i = 0; i < static_cast<int>(m_aPrintOrder.size()); ++i) {
        const int c = m_aPrintOrder[static_cast<std::size_t>(i)];
        PRINT_GRID_COL_INFO& column = m_Params.m_aColInfo[static_cast<std::size_t>(c)];
        const int r = column.m_nRow;
        const bool newRow = NewRow(i);
        if (newRow) {
            // Height and indent are read once, at the start of a row, and kept for its remaining
            // cells. band.height is a pointer to member that picks the header or the record
            // height.
            h = m_Params.m_aRowInfo[static_cast<std::size_t>(r - 1)].*band.height;
            indent = m_Params.m_aRowInfo[static_cast<std::size_t>(r - 1)].m_nRowIndent;
        }
        const int frame = GetFrameForCell(band.frame, r, rows, newRow, LastInRow(i));
        // A text printout draws frame lines on lines of their own.
        if (text && newRow) {
            // The top line needs 4 more units, and the bottom line does so only in the last row.
            // For a height of 4 with both lines, a band with linesApart gets 4 + 4 + 4 = 12,
            // otherwise 4 + max(4, 4) = 8. The frame of the row's first cell decides for the whole
            // row.
            const int top = (frame & 1) ? 4 : 0, bottom = r == lastRow && (frame & 2) ? 4 : 0;
            h += band.linesApart ? top + bottom : std::max(top, bottom);
        }
        CXTextCell cell(group);
        ApplyStyleToCell(cell, band.style);
        cell.SetFrameAttr(frame);
        cell.SetJustFlag(rCell::kAlignMask, 0);
        cell.SetJustFlag(AlignBits(column.m_nAlign), 1);
        if (!text) {
            cell.SetLeftMargin(100);
            cell.SetRightMargin(100);
        }
        cell.SetWrdWrap(rCell::kWrapWords);
        cell.SetCellLogic(rCell::kCutToHeight, !stretch);
        cell.SetCellLogic(rCell::kGrow, stretch);
        cell.SetCellLogic(rCell::kPushesGroupBottom, stretch);
        const int width = m_aColWidth[static_cast<std::size_t>(i)];
        // Only the first cell of a row carries the row's y. The others pass top 0 and rely on
        // yTabSameLine to stay on the line of the cell before them.
        if (newRow) {
            cell.SetPos(indent * 100, y * 100, width * 100, h * 100);
            cell.SetXTab(xTabLineStart);
            cell.SetYTab(yTabNewLine);
        } else {
            cell.SetPos(column.m_nPageOffset * 100, 0, width * 100, h * 100);
            cell.SetXTab(xTabAfter);
            cell.SetYTab(yTabSameLine);
        }
        // The alias joins column number and print position: column 3 printed first becomes
        // "WartoscPola3(0)" in a record band.
        cell.SetAlias(ov_string((band.alias + std::to_string(c) + "(" + std::to_string(i) + ")").c_str()));
        // The band's own settings come after the common ones, so they can override them, and
        // before the cell joins the report, because this object lives only until the end of the
        // loop step.
        if (band.fill(cell, c) < 0)
            return -1;
        previous = newRow ? AddCellToGroup(group, cell, 0) : AddCellToDomino(previous, cell);
        if (newRow)
            y += h;
        if (previous < 0)
            return Fail("Nie można dodać komórki tabeli.");
    }
    return 1;
}

int CVelRpReportGridBase::SetupHeaderGroup()
{
    const int group = FindGroupByName("Nagłówek tabeli");
    if (group < 0)
        return Fail("Szablon nie ma grupy „Nagłówek tabeli”.");
    // The band is rebuilt from nothing, so the template's sample cells or those of an earlier
    // preparation do not mix with the new ones.
    RemoveAllCellsFromGroup(group);
    const Band band{&PRINT_GRID_ROW_INFO::m_nRowHeightH, m_Params.m_nHeaderRowFrame, m_Params.m_bStretchHeaders != 0, true,
                    "Etykieta w kolumnie", "NaglowekPola", [this](CXTextCell& cell, int c) {
                        const PRINT_GRID_COL_INFO& column = m_Params.m_aColInfo[static_cast<std::size_t>(c)];
                        cell.SetFrameWidth(1, 0);
                        SetCellFont(cell, column.m_strFontH.c_str());
                        cell.SetExpr(Literal(column.m_strHeaderExpr));
                        return SetupHeaderCell(c, cell);
                    }};
    int previous = -1, y = 0;
    if (LayOutBand(group, band, previous, y) < 0)
        return -1;
    // A graphic header gets one unit more than its rows: a single row of 4 gives 500. A text
    // header takes exactly the height of its rows, frame lines included.
    SetGroupHeight(group, GetTextPrintout() ? y * 100 : (y + 1) * 100);
    return 1;
}

int CVelRpReportGridBase::SetupRecordGroup(const char* name, const PRINT_GRID_RECORD_GROUP_INFO& info)
{
    const int group = FindGroupByName(name);
    if (group < 0)
        return Fail(std::string("Szablon nie ma grupy „") + name + "”.");
    RemoveAllCellsFromGroup(group);
    rGroup& definition = GetReport().groups.Element(group);
    // A group that is not to be printed is emptied and hidden, and this counts as success, so the
    // remaining groups are still set up.
    if (!info.m_bPrintGroup) {
        definition.flags |= groupHidden;
        return 1;
    }
    definition.flags &= ~groupHidden;
    if (!info.m_strGroupExpr.empty()) {
        GroupCondition(definition) = ov_string(info.m_strGroupExpr.c_str());
        definition.flags |= groupHasCondition;
    }
    const bool text = GetTextPrintout();
    const Band band{&PRINT_GRID_ROW_INFO::m_nRowHeightR, m_Params.m_nRecordRowFrame, m_Params.m_bStretchRecords != 0, false,
                    "Wartość w kolumnie", "WartoscPola", [this, &info](CXTextCell& cell, int c) {
                        const PRINT_GRID_COL_INFO& column = m_Params.m_aColInfo[static_cast<std::size_t>(c)];
                        cell.SetNumberSeparators(" ,");
                        cell.SetDateFormat("ShortDate");
                        ApplyNumberFormat(cell, column.m_strNumFormat);
                        cell.SetFrameWidth(info.m_nFrameWidth, 0);
                        SetCellFont(cell, column.m_strFontR.c_str());
                        cell.SetExpr(ov_string(GetRecordCellExpr(c).c_str()));
                        // Text colour and font attributes follow SetupRecordCell, so the group's
                        // own look is applied over what that step set.
                        if (AddReplaceString(cell, c) < 0 || SetupRecordCell(c, cell) < 0)
                            return -1;
                        cell.SetFontColor(info.m_clrText);
                        const int attributes[] = {info.m_bBold, info.m_bItalic, info.m_bUnderline, info.m_bStrikeOut};
                        // The array order gives the flag bits: bold 1, italic 2, underline 4,
                        // strike-out 8. Bits are only switched on, so an attribute that the
                        // column's font already has stays even when the group does not ask for it.
                        for (int bit = 0; bit < 4; ++bit)
                            if (attributes[bit])
                                cell.SetFontAttrFlag(1u << bit, 1);
                        return 1;
                    }};
    int previous = -1, y = 0;
    if (LayOutBand(group, band, previous, y) < 0)
        return -1;
    SetGroupHeight(group, y * 100);
    if (text) {
        const int line = FindGroupByName("Linia pod tabelą");
        const int lineCell = FindCellByAlias("Linia pod tabelą");
        if (line < 0 || lineCell < 0)
            return Fail("Szablon nie ma linii pod tabelą.");
        // The line under the table takes its left edge and width from the domino of the last cell
        // laid out, that is, from the last row. The page margin is subtracted because the cell's
        // left is set without it.
        if ((m_Params.m_nRecordRowFrame & frameBottom) && previous >= 0) {
            GetReport().groups.Element(line).flags &= ~groupHidden;
            rect bounds;
            GetDominoBoundingRect(previous, bounds);
            CXTextCell& cell = GetReport().cells.Element(lineCell);
            cell.SetLeft(bounds.GetLeft() - PageLeftMargin(GetReport().page));
            cell.SetWidth(bounds.GetWidth());
        }
    }
    if (m_Params.m_nSumowanie != 0 && info.m_bAccumulateSums) {
        // Must follow LayOutBand, which may have cleared the summed flag of text columns. The
        // program is appended to the group's end program, so what the template has there still
        // runs.
        const std::vector<int> summed = SummedColumns();
        if (!summed.empty()) {
            std::string program;
            if (GetRecordGroupEndProgram(summed, program) < 0)
                return -1;
            GroupEndProgram(GetReport().groups.Element(group)) += ov_string(("\r\n{\r\n" + program + "\r\n}").c_str());
        }
    }
    return 1;
}

// For column 3 with suffix " kg" a plain cell is "{Grid.p3} kg", and a summed one "{
// g_cellVal=AnythingToCurrency(Grid.p3); g_cellVal; } kg", which leaves the value in g_cellVal.
// With a nonzero m_nBcTypeR the suffix goes inside the call, as part of its argument. Summing is
// tested first and so wins over m_nBcTypeR.
std::string CVelRpReportGridBase::GetRecordCellExpr(int c)
{
    PRINT_GRID_COL_INFO& column = m_Params.m_aColInfo[static_cast<std::size_t>(c)];
    if (c == 0 && column.m_strFieldName == "Lp")
        return "{g_nLp+1}";
    // A column printed as text is never summed.
    if (column.m_nDataType == ado::adVarChar)
        column.m_bSumowana = 0;
    const std::string field = "Grid.p" + std::to_string(c);
    if (m_Params.m_nSumowanie != 0 && column.m_bSumowana)
        return "{ g_cellVal=AnythingToCurrency(" + field + "); g_cellVal; }" + column.m_strValueSuffix;
    if (column.m_nBcTypeR != 0)
        return "{BCAsciiTo_VelRp(" + std::to_string(column.m_nBcTypeR) + "," + field + "+\"" + column.m_strValueSuffix +
               "\")}";
    return "{" + field + "}" + column.m_strValueSuffix;
}

// Numeric columns get a run of asterisks as replacement text, so a number is not wrapped like
// words; other types keep the word wrapping set by LayOutBand.
int CVelRpReportGridBase::AddReplaceString(CXTextCell& cell, int c)
{
    switch (m_Params.m_aColInfo[static_cast<std::size_t>(c)].m_nDataType) {
    case ado::adInteger:
    case ado::adSingle:
    case ado::adDouble:
    case ado::adCurrency:
    case ado::adBigInt:
        cell.SetTextWrapMode(rCell::kWrapReplace, 1);
        cell.SetReplaceString("********************");
        break;
    default: break;
    }
    return 1;
}

int CVelRpReportGridBase::KolumnaJestSumowana(int column) const
{
    return m_Params.m_aColInfo[static_cast<std::size_t>(column)].m_bSumowana;
}

// Walks the print order, so the result follows it and a column that is not printed is left out
// even when it is flagged as summed.
std::vector<int> CVelRpReportGridBase::SummedColumns() const
{
    std::vector<int> summed;
    for (int c : m_aPrintOrder)
        if (KolumnaJestSumowana(c))
            summed.push_back(c);
    return summed;
}

int CVelRpReportGridBase::SetFieldsInfoInReport()
{
    return SetFieldsInfoInReport(kGridTable) ? 1 : Fail("Szablon nie deklaruje pól tabeli Grid.");
}

// A table's fields are the entries after it up to the next one that starts a table. For a table at
// index 12 with 40 fields, last is 52; last equals table when it has none.
bool CVelRpReportGridBase::FindTableBlock(const char* tableName, int& table, int& last)
{
    const var_array& variables = GetReport().variables;
    table = FindTableByName(ov_string(tableName));
    if (table < 0)
        return false;
    last = table;
    while (last + 1 <= variables.GetLastIndex() && !variables.Element(last + 1).StartsTable())
        ++last;
    return true;
}

int CVelRpReportGridBase::SetFieldsInfoInReport(const char* tableName)
{
    var_array& variables = GetReport().variables;
    int table = -1, last = -1;
    if (!FindTableBlock(tableName, table, last) || last - table != kTemplateFields)
        return 0;
    const int columns = static_cast<int>(m_Params.m_aColInfo.size());
    for (int i = table + 1; i <= last; ++i) {
        rVariable& field = variables.Element(i);
        const std::string_view name = field.name.View();
        if ((field.kind & rVariable::kField) != rVariable::kField || name.size() < 2 || name[0] != 'p')
            return 0;
        const int n = std::atoi(std::string(name.substr(1)).c_str());
        // Element 0 is the ordinal column, which prints a counter instead of a field. With 6
        // descriptions, p1 to p5 get the types of their columns and the other fields stay as
        // declared. Writing the name back from the number makes it match the "Grid.p" names used
        // in the cell expressions.
        if (n > 0 && n < columns) {
            const std::string fieldName = "p" + std::to_string(n);
            field.name = fieldName.c_str();
            field.database.source = fieldName.c_str();
            field.database.typeName = FieldTypeText(m_Params.m_aColInfo[static_cast<std::size_t>(n)].m_nDataType);
        }
    }
    if (m_Params.m_bAddRecordsetFields) {
        // Extra fields can come only from a recordset, so the option fails for other grid types.
        if (m_nGridType != 1 || !m_pRecordset)
            return 0;
        try {
            ado::Fields& fields = m_pRecordset->fields();
            for (long i = 0; i < fields.count(); ++i) {
                // The block's last field serves as the pattern, so the new one keeps its kind and
                // other settings; only name, source and type are replaced. Once fields are added,
                // the block no longer has kTemplateFields entries and RemoveTableInfoInReport
                // would refuse it.
                rVariable field = variables.Element(last);
                field.name = fields.item(i).name().c_str();
                field.database.source = field.name;
                field.database.typeName = FieldTypeText(fields.item(i).type());
                if (AddFieldToTableAtEnd(table, field) < 0)
                    return 0;
                ++last;
            }
        } catch (const base::Error&) {
            return 0;
        }
    }
    return 1;
}

int CVelRpReportGridBase::RemoveTableInfoInReport(const char* tableName)
{
    CReport& report = GetReport();
    int table = -1, last = -1;
    int declaration = -1;
    for (int i = report.declarations.GetFirstIndex(); i <= report.declarations.GetLastIndex() && declaration < 0; ++i)
        if (DeclaredTable(report.declarations.Element(i)) == tableName)
            declaration = i;
    // Everything is checked before the first deletion, so a failure leaves the report untouched.
    // The number deleted below is the 40 fields plus the table entry itself.
    if (!FindTableBlock(tableName, table, last) || declaration < 0 || last - table != kTemplateFields)
        return Fail(std::string("Szablon nie deklaruje tabeli „") + tableName + "” z " + std::to_string(kTemplateFields) +
                    " polami.");
    report.variables.Delete(table, kTemplateFields + 1);
    report.declarations.Delete(declaration, 1);
    return 1;
}

namespace {

// One row per look: the ADO data types that share it, the template style and the number format
// that ApplyNumberFormat reads.
struct TypeEntry {
    std::vector<short> types;
    const char* style;
    const char* format;
};

// The template's styles hold the look of each kind of value; whole numbers print without decimals.
const TypeEntry kTypeEntries[] = {
    {{3, 16, 20}, "Wartość w kolumnie - liczba", "0."},
    {{4, 5}, "Wartość w kolumnie - liczba", "0.00"},
    {{6}, "Wartość w kolumnie - kwota", "0.00"},
    {{7, 11, 135}, "Wartość w kolumnie", "0.00"},
    {{129, 200, 201}, "Wartość w kolumnie - string", "0.00"},
};

// The first row holding the type wins. A type in no row gives null, which GetStyleFromType and
// GetNumFormatFromType turn into -1 without touching their output.
const TypeEntry* EntryOfType(short dataType)
{
    for (const TypeEntry& entry : kTypeEntries)
        if (std::find(entry.types.begin(), entry.types.end(), dataType) != entry.types.end())
            return &entry;
    return nullptr;
}

} // namespace

int CVelRpReportGridBase::GetStyleFromType(std::string& style, short dataType)
{
    const TypeEntry* entry = EntryOfType(dataType);
    if (!entry)
        return -1;
    style = entry->style;
    return 1;
}

int CVelRpReportGridBase::GetNumFormatFromType(std::string& format, short dataType)
{
    const TypeEntry* entry = EntryOfType(dataType);
    if (!entry)
        return -1;
    format = entry->format;
    return 1;
}

// Describes every column as text (200, adVarChar), whatever the grid holds. GetRecordCellExpr
// takes a column of this type out of the sums.
int CVelRpReportGridBase::OnGetGridColumnInfo(int column, std::string& header, std::string& fieldName,
                                              short& dataType, std::string& style, std::string& numFormat, int& flag)
{
    if (!m_pGrid)
        return Fail("Nie wskazano listy do wydruku.");
    fieldName = "p" + std::to_string(column);
    dataType = 200;
    header = m_pGrid->HeaderText(column);
    if (GetStyleFromType(style, dataType) < 0 || GetNumFormatFromType(numFormat, dataType) < 0)
        return Fail("Szablon nie ma stylu dla typu danych " + std::to_string(dataType) + ".");
    flag = 1;
    return 1;
}

void CVelRpReportGridBase::SaveAndReloadDefinition()
{
    std::filesystem::path file;
    try {
        file = base::applicationFolder(base::XdgFolder::Cache) / "TmpGrid.hdr";
    } catch (const base::Error& error) {
        // Without a cache folder the round trip through the file is skipped and printing goes on
        // with the definition in memory.
        qWarning("Wydruk listy: brak folderu tymczasowego: %s", error.what());
        return;
    }
    // Neither result changes the printout: a definition that cannot be written or read back stays
    // as it was edited.
    const ov_string path(file.c_str());
    GetReport().SaveReport(path, "", 0, 1, nullptr);
    try {
        GetReport().LoadReport(path, 0, nullptr);
    } catch (const basic_exeption& error) {
        qWarning("Wydruk listy: nie można wczytać %s: %s", file.c_str(), error.what());
    }
}

// Returns the number of copies, 0 when the printout is one sheet wide, or -1. Copies are named
// after the source: "Stopka - 2", "Stopka - 3".
int CVelRpReportGridBase::DuplicateCell(const char* alias)
{
    const int source = FindCellByAlias(alias);
    if (source < 0)
        return Fail(std::string("Szablon nie ma komórki „") + alias + "”.");
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    GetCellRealPos(source, left, top, width, height);
    int copies = 0;
    for (int k = 2; k <= m_nPagesAcross; ++k) {
        CXTextCell copy = GetReport().cells.Element(FindCellByAlias(alias));
        copy.SetXTab(xTabAfter);
        copy.SetYTab(yTabSameLine);
        copy.SetAlias(ov_string((std::string(alias) + " - " + std::to_string(k)).c_str()));
        // The page is counted once, by the cell on the first sheet.
        const std::string expression(copy.GetExpr().View());
        if (expression.starts_with(kPageCounter))
            copy.SetExpr(ov_string(expression.substr(std::string_view(kPageCounter).size()).c_str()));
        const int index = AddCellToDomino(FindCellByAlias(alias), copy);
        if (index < 0)
            return Fail("Nie można powielić komórki.");
        // Each copy is moved to the same place on its own sheet: with a printable width of 19000,
        // copy 2 stands at left + 19000 and copy 3 at left + 38000.
        SetCellRealPos(index, left + (k - 1) * m_nPrintableWidth, top, width, height);
        ++copies;
    }
    return copies;
}

int CVelRpReportGridBase::DuplicateCellsForMultipage()
{
    if (m_nPagesAcross <= 1)
        return 0;
    for (const char* alias : {"Nagłówek - data", "Nagłówek - firma", "Stopka", "Standardowy nagłówek dokumentu",
                              "Tytuł - 1", "Tytuł - 2"})
        if (DuplicateCell(alias) < 0)
            return -1;
    // The part numbers are added only after copying; otherwise each copy would already carry the
    // text of part 1. On two sheets the footers end in " (część 1/2)" and " (część 2/2)".
    const std::string pages = std::to_string(m_nPagesAcross);
    for (int i = 1; i <= m_nPagesAcross; ++i) {
        const std::string alias = i == 1 ? std::string("Stopka") : "Stopka - " + std::to_string(i);
        const int cell = FindCellByAlias(alias.c_str());
        if (cell < 0)
            return Fail("Szablon nie ma komórki „" + alias + "”.");
        CXTextCell& footer = GetReport().cells.Element(cell);
        footer.SetExpr(footer.GetExpr() + ov_string((" (część " + std::to_string(i) + "/" + pages + ")").c_str()));
    }
    return 0;
}

} // namespace qx::print
