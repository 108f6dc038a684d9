// Sums of a grid printout: the program each summing record group runs, the cells of the page and
// table sum groups and the programs that fold the page's sums into the table's.

#include "print/grid/gridreport.h"

#include "report/runtime/page_settings.h"
#include "report/runtime/script_sections.h"

#include <cctype>
#include <functional>

namespace qx::print {

using namespace report;

namespace {

// Writes report-script text and sum cells so that the totals are worked out while the report runs.
// Record end programs add each record to g_sumPage and g_countPage; the cells from SetupSumGroup
// read these together with g_sumTable and g_countTable; the end program from
// ModifySumGroupPrograms then folds the page pair into the table pair. The column index is the
// subscript of an accumulator throughout, and m_nSumowanie decides which sum group prints and
// carries the fold. Print order and fitted widths must be settled first, and one loaded definition
// may pass through here only once, because margins and programs are added to, not replaced.
constexpr const char* kPageGroup = "Podsumowanie strony";
constexpr const char* kTableGroup = "Podsumowanie tabeli";

// `expression` with every reference "#n" (the whole run of digits) replaced; #0 stands for `own`.
std::string ExpandReferences(const std::string& expression, int own, const std::function<std::string(int)>& replacement)
{
    // Replacement text is appended and not scanned again, so a "#" it brings in stays as it is.
    // With own = 4, "#1*#0" asks the replacement for columns 1 and 4; column 0 can be named only
    // from its own expression.
    std::string out;
    for (std::size_t i = 0; i < expression.size();) {
        if (expression[i] == '#' && i + 1 < expression.size() && std::isdigit(static_cast<unsigned char>(expression[i + 1]))) {
            std::size_t end = i + 1;
            while (end < expression.size() && std::isdigit(static_cast<unsigned char>(expression[end])))
                ++end;
            const int n = std::atoi(expression.substr(i + 1, end - i - 1).c_str());
            out += replacement(n == 0 ? own : n);
            i = end;
        } else {
            // A "#" with no digit after it also ends up here and is copied unchanged.
            out += expression[i++];
        }
    }
    return out;
}

std::string Format(const char* pattern, int column)
{
    // Puts the same number at every %d, however many the pattern holds, where printf would want
    // one argument for each. Other percent signs pass through unchanged.
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 'd') {
            out += std::to_string(column);
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

} // namespace

// Fills the pattern of the column's sum function in two steps: the expression goes in at %s, then
// the column index at each %d. For column 4 with the expression "#1*#0", %s becomes
// AnythingToCurrency(Grid.p1)*AnythingToCurrency(Grid.p4) and the result goes to g_sumPage(4).
int CVelRpReportGridBase::GetRecordGroupEndProgramLine(int c, std::string& line)
{
    const PRINT_GRID_COL_INFO& column = m_Params.m_aColInfo[static_cast<std::size_t>(c)];
    const std::string e = ExpandReferences(column.m_strSumExpr, c, [](int n) {
        return "AnythingToCurrency(Grid.p" + std::to_string(n) + ")";
    });
    // Indexed by m_nSumFunction, so the order must follow the enumerators and the range check must
    // come before the lookup. In the two comparing patterns g_countPage=0 lets the page's first
    // record in unconditionally: from a zero accumulator and the values 5 and 8 the minimum would
    // otherwise stay 0. The last pattern adds the column's own value and leaves the expression
    // aside; SumGroupCellExpr applies it to the sums instead.
    static const char* const kLines[] = {
        "g_cellVal=%s; g_sumPage(%d)=g_sumPage(%d)+g_cellVal;",
        "g_cellVal=%s; g_sumPage(%d)=g_sumPage(%d)+g_cellVal;",
        "g_cellVal=%s; if( g_countPage=0 or g_sumPage(%d)>g_cellVal) then g_sumPage(%d)=g_cellVal endif;",
        "g_cellVal=%s; if( g_countPage=0 or g_sumPage(%d)<g_cellVal) then g_sumPage(%d)=g_cellVal endif;",
        "g_sumPage(%d)=g_sumPage(%d)+1;",
        "g_cellVal=AnythingToCurrency(Grid.p%d); g_sumPage(%d)=g_sumPage(%d)+g_cellVal;",
    };
    if (column.m_nSumFunction < sumTotal || column.m_nSumFunction > sumExpression)
        return Fail("Kolumna " + std::to_string(c) + " ma nieznaną funkcję sumowania.");
    std::string text = kLines[column.m_nSumFunction];
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, e);
    line = Format(text.c_str(), c) + "\r\n\r\n";
    return 1;
}

int CVelRpReportGridBase::GetRecordGroupEndProgram(const std::vector<int>& columns, std::string& program)
{
    // After a failure the program still holds the lines of the earlier columns, so it must not be
    // used then.
    program.clear();
    for (int c : columns) {
        std::string line;
        if (GetRecordGroupEndProgramLine(c, line) < 0)
            return -1;
        program += line;
    }
    // Counted once per record and after all columns: raised any earlier, the count would no longer
    // be 0 when the first record reaches the minimum and maximum lines.
    program += "g_countPage=g_countPage+1;\r\n";
    return 1;
}

int CVelRpReportGridBase::GetSumGroupCellExpr(const std::vector<SumEntry>& entries, int c, std::string& page,
                                              std::string& carried, std::string& total)
{
    std::set<int> visiting;
    return SumGroupCellExpr(entries, c, page, carried, total, visiting);
}

// Builds three script expressions for a column: the page's value, the value carried over from
// earlier pages and the running total of both. Success is 0 here, not 1, so callers test for a
// negative result. The entries are the list SetupSumGroup has already thinned out, so a column
// dropped with its unsummed row or merged into the label can't be referenced.
int CVelRpReportGridBase::SumGroupCellExpr(const std::vector<SumEntry>& entries, int c, std::string& page,
                                           std::string& carried, std::string& total, std::set<int>& visiting)
{
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const SumEntry& e) { return e.column == c; });
    if (entry == entries.end())
        return Fail("Wyrażenie sumy odwołuje się do kolumny " + std::to_string(c) +
                    ", która nie jest drukowana ani sumowana.");
    // Expression columns that lead back to themselves would never end.
    if (!visiting.insert(c).second)
        return Fail("Wyrażenia sum kolumny " + std::to_string(c) + " odwołują się do siebie nawzajem.");
    const int f = entry->info.m_nSumFunction;
    const std::string own = std::to_string(c);
    if (f == sumAverage) {
        // A page without records, or the first page's carried line, has nothing to divide by.
        page = "Iloraz(g_sumPage(" + own + "), g_countPage)";
        carried = "Iloraz(g_sumTable(" + own + "), g_countTable)";
        // Divides the joint sum by the joint count instead of averaging averages: 30 over 3
        // records carried and 50 over 2 on the page give 80 / 5 = 16, not the 17.5 between 10 and
        // 25.
        total = "Iloraz(g_sumTable(" + own + ")+g_sumPage(" + own + "), g_countTable+g_countPage)";
    } else if (f == sumMinimum || f == sumMaximum) {
        const char* compare = f == sumMinimum ? "<" : ">";
        page = "g_sumPage(" + own + ")";
        carried = "g_sumTable(" + own + ")";
        // Until the first fold g_sumTable holds only its starting zero, which would win against a
        // page minimum of 5; g_countTable=0 therefore selects the page's value alone.
        total = "IIF(g_countTable=0, g_sumPage(" + own + "), IIF(g_sumTable(" + own + ")" + compare + "g_sumPage(" + own +
                "), g_sumTable(" + own + "), g_sumPage(" + own + ")))";
    } else if (f == sumExpression) {
        std::string pages, carrieds, totals;
        // ExpandReferences has no way to pass an error on, so a failed reference yields empty text
        // and sets this flag, tested once all three forms are expanded.
        bool failed = false;
        // An expression column computes with sums, not with single records: "#3/#2" divides the
        // result of column 3 by that of column 2. A reference to the column itself means its own
        // accumulator, since recursing into it would be refused as a loop. For another target all
        // three forms are built and the one asked for is kept.
        const auto refer = [&](int target, int part) -> std::string {
            if (target == c) {
                const std::string t = std::to_string(c);
                const std::string forms[] = {"g_sumPage(" + t + ")", "g_sumTable(" + t + ")",
                                             "(g_sumTable(" + t + ")+g_sumPage(" + t + "))"};
                return forms[part];
            }
            std::string p, cr, to;
            if (SumGroupCellExpr(entries, target, p, cr, to, visiting) < 0) {
                failed = true;
                return {};
            }
            return part == 0 ? p : part == 1 ? cr : to;
        };
        const std::string& e = entry->info.m_strSumExpr;
        page = ExpandReferences(e, c, [&](int n) { return refer(n, 0); });
        carried = ExpandReferences(e, c, [&](int n) { return refer(n, 1); });
        total = ExpandReferences(e, c, [&](int n) { return refer(n, 2); });
        if (failed)
            return -1;
    } else {
        page = "g_sumPage(" + own + ")";
        carried = "g_sumTable(" + own + ")";
        total = "g_sumTable(" + own + ")+g_sumPage(" + own + ")";
    }
    // Only the columns on the current chain of references stay in the set, so "#2/(#2+#3)" may
    // name column 2 twice without being taken for a loop.
    visiting.erase(c);
    // The results are pasted into other columns' expressions. Without the parentheses "#3/#2"
    // would divide by g_sumTable(2) alone and then add g_sumPage(2).
    page = "(" + page + ")";
    carried = "(" + carried + ")";
    total = "(" + total + ")";
    return 0;
}

// Thins out copies of the columns and rows, then fills one sum group and hides the other: the
// table group in mode 1, the page group with three stacked bands in the other non-zero modes. On a
// failure midway the cells already added stay in the definition, so it must not be printed.
int CVelRpReportGridBase::SetupSumGroup()
{
    CReport& report = GetReport();
    const bool text = GetTextPrintout();
    // Done before the mode is looked at, so a text printout without sums gets the larger margin
    // too.
    if (text)
        report.page.bottomMargin += 1200;
    const int pageGroup = FindGroupByName(kPageGroup);
    const int tableGroup = FindGroupByName(kTableGroup);
    if (pageGroup < 0 || tableGroup < 0)
        return Fail("Szablon nie ma grup podsumowań.");
    RemoveAllCellsFromGroup(pageGroup);
    RemoveAllCellsFromGroup(tableGroup);
    const int mode = m_Params.m_nSumowanie;
    if (mode == 0) {
        report.groups.Element(pageGroup).flags |= groupHidden;
        report.groups.Element(tableGroup).flags |= groupHidden;
        return 1;
    }

    std::vector<SumEntry> entries;
    for (std::size_t i = 0; i < m_aPrintOrder.size(); ++i) {
        SumEntry entry{m_Params.m_aColInfo[static_cast<std::size_t>(m_aPrintOrder[i])], m_aPrintOrder[i]};
        // Takes the width fitted to the paper, which m_aColWidth holds at the same index as the
        // print order. The changes below touch only this copy, not m_Params.
        entry.info.m_nWidth = m_aColWidth[i];
        entries.push_back(entry);
    }
    std::vector<PRINT_GRID_ROW_INFO> rows = m_Params.m_aRowInfo;
    // Layout rows without a summed column print no sum row.
    for (std::size_t i = 0; i < entries.size();) {
        const int r = entries[i].info.m_nRow;
        std::size_t end = i;
        bool summed = false;
        for (; end < entries.size() && entries[end].info.m_nRow == r; ++end)
            summed = summed || entries[end].info.m_bSumowana;
        if (summed) {
            i = end;
            continue;
        }
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i), entries.begin() + static_cast<std::ptrdiff_t>(end));
        // Row numbers start at 1 and index the rows, so both lists shrink together. If row 2 of 3
        // has no sum, row 3 becomes row 2 and finds its height and indent at rows[1]. The index i
        // stays put because the next row has moved there.
        rows.erase(rows.begin() + (r - 1));
        for (std::size_t j = i; j < entries.size(); ++j)
            --entries[j].info.m_nRow;
    }
    // Leading label columns of the first row become one label cell.
    std::size_t labels = 0;
    while (labels < entries.size() && entries[labels].info.m_nRow == 1 && !entries[labels].info.m_bSumowana)
        ++labels;
    if (labels > 1) {
        int width = 0;
        // The page offsets count as well, so that the next cell still stands under its column:
        // widths 20, 30 and 25 with an offset of 10 before the third give a label 85 wide.
        for (std::size_t i = 0; i < labels; ++i)
            width += entries[i].info.m_nWidth + entries[i].info.m_nPageOffset;
        entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(labels - 1));
        entries[0].info.m_nWidth = width;
        entries[0].info.m_nAlign = 2;
    }

    const int R = static_cast<int>(rows.size());
    const int sumFrame = m_Params.m_nSumRowFrame;
    const int top = (sumFrame & frameTop) ? 1 : 0;
    const bool bottom = (sumFrame & frameBottom) != 0;
    int t0 = 1;
    if (text)
        t0 = (m_Params.m_nRecordRowFrame & frameBottom) && top == 0 ? 4 : 0;
    const int count = static_cast<int>(entries.size());
    const int lastRow = count > 0 ? entries.back().info.m_nRow : 0;
    // Answers false outside the list, so the neighbours k - 1 and k + 1 can be asked about at
    // either end.
    const auto summed = [&](int k) { return k >= 0 && k < count && entries[static_cast<std::size_t>(k)].info.m_bSumowana; };
    const auto newRowAt = [&](int k) { return k == 0 || entries[static_cast<std::size_t>(k - 1)].info.m_nRow != entries[static_cast<std::size_t>(k)].info.m_nRow; };
    const auto lastInRowAt = [&](int k) { return k + 1 == count || entries[static_cast<std::size_t>(k + 1)].info.m_nRow != entries[static_cast<std::size_t>(k)].info.m_nRow; };

    const auto makeCell = [&](const SumEntry& entry, int group, int frame, std::uint32_t justification) {
        CXTextCell cell(group);
        cell.SetExpr("");
        ApplyStyleToCell(cell, "Wartość sumy - kwota");
        cell.SetNumberSeparators(" ,");
        cell.SetDateFormat("ShortDate");
        ApplyNumberFormat(cell, entry.info.m_strNumFormat);
        cell.SetFrameWidth(1, 0);
        cell.SetFrameAttr(frame);
        // The alignment bits the style brought along are cleared first; otherwise they would mix
        // with the ones set next.
        cell.SetJustFlag(rCell::kAlignMask, 0);
        cell.SetJustFlag(justification, 1);
        if (!text) {
            cell.SetLeftMargin(100);
            cell.SetRightMargin(100);
        }
        SetCellFont(cell, entry.info.m_strFontS.c_str());
        return cell;
    };
    const auto frameOf = [&](int k, bool first, bool last, int& frame, std::uint32_t& justification) {
        const SumEntry& entry = entries[static_cast<std::size_t>(k)];
        // An unsummed first entry is the label, which gets no side or bottom frame lines and is
        // set to the right, against the sums. A summed first entry is right-aligned too, whatever
        // its column's alignment.
        if (k > 0 || entry.info.m_bSumowana) {
            frame = GetFrameForCell(sumFrame, entry.info.m_nRow, R, first, last);
            justification = k == 0 ? rCell::kAlignRight : AlignBits(entry.info.m_nAlign);
        } else {
            frame = 0;
            justification = rCell::kAlignRight;
        }
    };
    const auto place = [](CXTextCell& cell, bool newRow, int left, int y, int width, int height) {
        // Layout works in millimetres, the report in hundredths of one. For the first cell of a
        // row, left and y are positions within the group; for the others, left is the gap after
        // the preceding cell, normally 0 and larger only where a column moves to the next page
        // across.
        cell.SetPos(left * 100, y * 100, width * 100, height * 100);
        cell.SetXTab(newRow ? xTabLineStart : xTabAfter);
        cell.SetYTab(newRow ? yTabNewLine : yTabSameLine);
    };
    const auto suffixed = [&](const std::string& result, const SumEntry& entry) {
        // The braces enclose the part the report evaluates, and the suffix stays outside them: a
        // plain total of column 3 becomes "{ (g_sumPage(3)) }" followed by the suffix.
        return ov_string(("{ " + result + " }" + script::LiteralCellText(entry.info.m_strValueSuffix)).c_str());
    };

    if (mode != 1) {
        const char* const aliases[] = {"SumaStrony", "SumaFolio", "SumaTabeli"};
        int h = 0, indent = 0, pageH = 0, folioH = 0, tableH = 0, b = 0;
        std::string rowFirst[3];
        for (int k = 0; k < count; ++k) {
            const SumEntry& entry = entries[static_cast<std::size_t>(k)];
            const int X = entry.info.m_nRow;
            const bool newRow = newRowAt(k);
            if (newRow) {
                h = rows[static_cast<std::size_t>(X - 1)].m_nRowHeightS + (text && top ? 4 : 0);
                indent = rows[static_cast<std::size_t>(X - 1)].m_nRowIndent;
                // A stored mode that is none of the known ones lays out empty bands.
                pageH = tableH = mode == 2 || mode == 3 ? h : 0;
                // In mode 2 the carried-over cells are still created, but with no height, so the
                // stacking formulas below serve both modes.
                folioH = mode == 3 ? h : 0;
                // In a text printout the bottom frame line needs 4 more, and only under the last
                // row of the totals band; bEnd adds the same 4 to the group's height.
                b = text && X == lastRow && bottom ? 4 : 0;
            }
            // A sum next to an unsummed cell counts as the edge of a block and gets the outer
            // frame line on that side, not the inner one.
            const bool first = newRow || (summed(k) && !summed(k - 1));
            const bool last = lastInRowAt(k) || (summed(k) && !summed(k + 1));
            int frame = 0;
            std::uint32_t justification = 0;
            frameOf(k, first, last, frame, justification);
            CXTextCell cells[3] = {makeCell(entry, pageGroup, frame | (top ? 1 : 0), justification),
                                   makeCell(entry, pageGroup, frame, justification),
                                   makeCell(entry, pageGroup, frame, justification)};
            if (entry.info.m_bSumowana) {
                std::string results[3];
                if (GetSumGroupCellExpr(entries, entry.column, results[0], results[1], results[2]) < 0)
                    return -1;
                for (int band = 0; band < 3; ++band)
                    cells[band].SetExpr(suffixed(results[band], entry));
            } else if (k == 0) {
                cells[0].SetExpr("Suma folio: ");
                cells[1].SetExpr(text && top ? "{_NL_+\"Przeniesienie: \"}" : "Przeniesienie: ");
                cells[2].SetExpr(text && top ? "{_NL_+\"RAZEM: \"}" : "RAZEM: ");
            }
            const int width = entry.info.m_nWidth;
            if (newRow) {
                place(cells[0], true, indent, t0 + (X - 1) * pageH, width, pageH);
                // The bands lie one below the other, each with all R rows. In mode 3 with t0 = 1
                // and two rows 5 high, the page sums start at 1 and 6, the carried-over sums at 11
                // and 16 and the totals at 21 and 26.
                place(cells[1], true, indent, t0 + (X - 1) * folioH + R * pageH, width, folioH);
                place(cells[2], true, indent, t0 + (folioH + pageH) * R + (X - 1) * tableH, width, tableH + b);
            } else {
                place(cells[0], false, entry.info.m_nPageOffset, 0, width, pageH);
                place(cells[1], false, entry.info.m_nPageOffset, 0, width, folioH);
                place(cells[2], false, entry.info.m_nPageOffset, 0, width, tableH + b);
            }
            for (int band = 0; band < 3; ++band) {
                // The entry's index k keeps aliases apart within a band, and rowFirst relies on
                // that to find the row's first cell again.
                const std::string alias = aliases[band] + std::to_string(k);
                cells[band].SetAlias(ov_string(alias.c_str()));
                int index = -1;
                if (newRow) {
                    index = AddCellToGroup(pageGroup, cells[band], band);
                    rowFirst[band] = alias;
                } else {
                    // A further cell of a row follows the first cell of its own row and band.
                    const int previous = FindCellByAlias(rowFirst[band].c_str());
                    index = previous < 0 ? -1 : AddCellToDomino(previous, cells[band]);
                }
                if (index < 0)
                    return Fail("Nie można dodać komórki podsumowania.");
            }
        }
        const int bEnd = text && bottom ? 4 : 0;
        // For the same two rows this gives (5 + 5 + 5) * 2 + 1 = 31, so 3100. When no column is
        // summed the group stays visible, and a graphic printout keeps just the gap of 100.
        const int height = ((folioH + tableH + pageH) * R + t0 + bEnd) * 100;
        SetGroupHeight(pageGroup, height);
        OutlineBottom(report.page) += height;
        report.groups.Element(tableGroup).flags |= groupHidden;
        return 1;
    }

    int t = t0, h = 0, indent = 0;
    std::string rowFirst;
    for (int k = 0; k < count; ++k) {
        const SumEntry& entry = entries[static_cast<std::size_t>(k)];
        const int X = entry.info.m_nRow;
        const bool newRow = newRowAt(k);
        if (newRow) {
            h = rows[static_cast<std::size_t>(X - 1)].m_nRowHeightS;
            if (text)
                h += (top ? 4 : 0) + (X == lastRow && bottom ? 4 : 0);
            t += h;
            indent = rows[static_cast<std::size_t>(X - 1)].m_nRowIndent;
        }
        // Here an unsummed neighbour is enough to make an edge, even for a cell that is not summed
        // itself, unlike in the page group.
        const bool first = newRow || !summed(k - 1);
        const bool last = lastInRowAt(k) || !summed(k + 1);
        int frame = 0;
        std::uint32_t justification = 0;
        frameOf(k, first, last, frame, justification);
        CXTextCell cell = makeCell(entry, tableGroup, frame | (top ? 1 : 0), justification);
        if (entry.info.m_bSumowana) {
            std::string page, carried, total;
            if (GetSumGroupCellExpr(entries, entry.column, page, carried, total) < 0)
                return -1;
            // The page form is the table's total in this mode: the fold hangs on the table group,
            // so g_sumPage is not cleared between pages and still holds everything when this cell
            // prints. The other two forms are not used.
            cell.SetExpr(suffixed(page, entry));
        } else if (k == 0) {
            cell.SetExpr("RAZEM: ");
        }
        if (newRow)
            place(cell, true, indent, t0 + (X - 1) * h, entry.info.m_nWidth, h);
        else
            place(cell, false, entry.info.m_nPageOffset, 0, entry.info.m_nWidth, h);
        const std::string alias = "SumaTabeli" + std::to_string(k);
        cell.SetAlias(ov_string(alias.c_str()));
        int index = -1;
        if (newRow) {
            index = AddCellToGroup(tableGroup, cell, 0);
            rowFirst = alias;
        } else {
            const int previous = FindCellByAlias(rowFirst.c_str());
            index = previous < 0 ? -1 : AddCellToDomino(previous, cell);
        }
        if (index < 0)
            return Fail("Nie można dodać komórki podsumowania.");
    }
    SetGroupHeight(tableGroup, t * 100);
    OutlineBottom(report.page) += t * 100;
    report.groups.Element(pageGroup).flags |= groupHidden;
    return 1;
}

// Appends the fold to the end program of the group SetupSumGroup left visible. It has to run after
// that group's cells are evaluated, because their running totals add g_sumPage to a g_sumTable
// that does not yet contain it.
int CVelRpReportGridBase::ModifySumGroupPrograms()
{
    const int mode = m_Params.m_nSumowanie;
    if (mode == 0)
        return 1;
    const std::vector<int> summed = SummedColumns();
    if (summed.empty())
        return 1;
    const int pageGroup = FindGroupByName(kPageGroup);
    const int tableGroup = FindGroupByName(kTableGroup);
    if (pageGroup < 0 || tableGroup < 0)
        return Fail("Szablon nie ma grup podsumowań.");
    std::string program = "\r\n{\r\n";
    for (int n : summed) {
        const int f = m_Params.m_aColInfo[static_cast<std::size_t>(n)].m_nSumFunction;
        if (f < sumTotal || f > sumExpression)
            return Fail("Kolumna " + std::to_string(n) + " ma nieznaną funkcję sumowania.");
        // Minimum and maximum are compared, the rest is added. Averages are added too, since their
        // accumulators hold plain sums and the division happens only in the cells. A table minimum
        // of 5 survives a page minimum of 7, while sums of 30 and 50 become 80.
        if (f == sumMinimum || f == sumMaximum)
            program += Format(f == sumMinimum ? "if(g_countTable=0 or g_sumTable(%d)>g_sumPage(%d)) then "
                                                "g_sumTable(%d)=g_sumPage(%d) endif; g_sumPage(%d)=ZERO_CUR\r\n"
                                              : "if(g_countTable=0 or g_sumTable(%d)<g_sumPage(%d)) then "
                                                "g_sumTable(%d)=g_sumPage(%d) endif; g_sumPage(%d)=ZERO_CUR\r\n",
                              n);
        else
            program += Format("g_sumTable(%d)=g_sumTable(%d)+g_sumPage(%d); g_sumPage(%d)=ZERO_CUR;\r\n", n);
    }
    // The counters move only after all columns are folded, because the comparisons above need
    // g_countTable=0 to recognise the first fold. Resetting g_countPage lets the next page's first
    // record start its minimum and maximum afresh.
    program += "\r\n}\r\n{\r\ng_countTable=g_countTable+g_countPage;g_countPage=0\r\n}\r\n";
    GroupEndProgram(GetReport().groups.Element(mode == 1 ? tableGroup : pageGroup)) += ov_string(program.c_str());
    return 1;
}

// Appends to the start script, keeping what the template has there. For summed columns 2 and 5 it
// sets g_sumTable(2) and g_sumTable(5); page accumulators and counters are not touched. Without a
// summed column only an empty block is added.
int CVelRpReportGridBase::ModifyStartProgramInitTables()
{
    std::string program = "\r\n{\r\n";
    for (int n : SummedColumns())
        program += Format("g_sumTable(%d)=ZERO_CUR;\r\n", n);
    program += "}\r\n";
    GetReport().startScript += ov_string(program.c_str());
    return 0;
}

} // namespace qx::print
