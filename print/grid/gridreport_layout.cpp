// Placing the visible columns on the paper: print order, the paper's printable width, printed
// widths fitted to the paper or spread over pages across, and the frame lines of a cell.

#include "print/grid/gridreport.h"

#include "report/runtime/page_settings.h"

#include <algorithm>

namespace qx::print {

using namespace report;

int CVelRpReportGridBase::GetColsOrder()
{
    m_aPrintOrder.clear();
    const auto& columns = m_Params.m_aColInfo;
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        const PRINT_GRID_COL_INFO& column = columns[static_cast<std::size_t>(c)];
        if (!column.m_bVisible || column.m_nWidth <= 0)
            continue;
        const auto before = std::find_if(m_aPrintOrder.begin(), m_aPrintOrder.end(), [&](int other) {
            const PRINT_GRID_COL_INFO& o = columns[static_cast<std::size_t>(other)];
            return o.m_nRow > column.m_nRow || (o.m_nRow == column.m_nRow && o.m_nPosInRow > column.m_nPosInRow);
        });
        m_aPrintOrder.insert(before, c);
    }
    return 1;
}

int CVelRpReportGridBase::GetColsInfo()
{
    rPage& page = GetReport().page;
    std::int32_t width = 0, height = 0;
    if (CDC* device = GetDC())
        device->GetPhysicalPageSize(width, height);
    // A device without a page of its own (a PDF, the screen) prints the definition's page, which
    // the print dialog has turned for a landscape printout.
    if (width <= 0)
        width = page.width;
    else if (GetReport().portrait == 0 && width < height)
        width = height;
    if (width < 5000)
        width = 21000;
    // Our runtime lays a page out on the definition's width and cuts it into sheets at the page
    // break: a template page wider than the paper would leave a sheet of its right-hand texts.
    page.width = width;
    PageBreak(page) = width;
    m_nPrintableWidth = width - PageLeftMargin(page) - PageRightMargin(page);
    return CalcColWidths(m_nPrintableWidth) ? 1 : 0;
}

int CVelRpReportGridBase::CalcColWidths(int p)
{
    m_nPagesAcross = 1;
    const bool text = GetTextPrintout();
    const int avail = MulDiv(p, text ? 98 : 100, 10000);
    auto& columns = m_Params.m_aColInfo;
    const auto& rows = m_Params.m_aRowInfo;
    m_aColWidth.assign(m_aPrintOrder.size(), 0);
    std::vector<int> rowWidth(rows.size(), 0);
    const auto rowOf = [&](int c) { return static_cast<std::size_t>(columns[static_cast<std::size_t>(c)].m_nRow - 1); };
    for (std::size_t i = 0; i < m_aPrintOrder.size(); ++i) {
        PRINT_GRID_COL_INFO& column = columns[static_cast<std::size_t>(m_aPrintOrder[i])];
        const int indent = std::max(rows[rowOf(m_aPrintOrder[i])].m_nRowIndent, 1);
        if (column.m_nWidth > avail - indent)
            column.m_nWidth = std::max(avail - indent, 0);
        rowWidth[rowOf(m_aPrintOrder[i])] += column.m_nWidth;
        column.m_nPageOffset = 0;
        m_aColWidth[i] = column.m_nWidth;
    }
    int total = 0, widest = 0;
    for (int w : rowWidth) {
        total += w;
        widest = std::max(widest, w);
    }
    // Runs of print positions, one per layout row.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < m_aPrintOrder.size(); ++i)
        if (NewRow(static_cast<int>(i)))
            runs.push_back({i, i + 1});
        else
            runs.back().second = i + 1;

    if (m_Params.m_nFitTo == 1 && total >= 1) {
        for (const auto& [first, end] : runs) {
            const std::size_t r = rowOf(m_aPrintOrder[first]);
            // An indent wider than the paper leaves the row no room rather than a negative one.
            const int d = std::max(avail - rows[r].m_nRowIndent, 0);
            const int e = rowWidth[r];
            if (e <= 0)
                continue;
            double carry = 0;
            int sum = 0;
            for (std::size_t j = first; j < end; ++j) {
                const int w = m_aColWidth[j];
                int fitted = static_cast<int>(static_cast<std::int64_t>(w) * d / e);
                carry += static_cast<double>(w) * d / e - fitted;
                if (carry > 0.999) {
                    ++fitted;
                    carry -= 1;
                }
                m_aColWidth[j] = fitted;
                sum += fitted;
            }
            m_aColWidth[end - 1] += d - sum;
        }
    } else if (m_Params.m_nFitTo == 2 && avail < widest) {
        int pages = 1;
        for (const auto& [first, end] : runs) {
            const std::size_t r = rowOf(m_aPrintOrder[first]);
            const int indent = rows[r].m_nRowIndent;
            if (indent + rowWidth[r] <= avail)
                continue;
            int k = 1, x = indent;
            for (std::size_t j = first; j < end; ++j) {
                PRINT_GRID_COL_INFO& column = columns[static_cast<std::size_t>(m_aPrintOrder[j])];
                if (x + column.m_nWidth > avail) {
                    // The column starts 1 mm into the next page across.
                    column.m_nPageOffset = p / 100 - x + 1;
                    ++k;
                    x = 1;
                }
                x += column.m_nWidth;
            }
            pages = std::max(pages, k);
        }
        m_nPagesAcross = pages;
        rPage& page = GetReport().page;
        page.width = PageLeftMargin(page) + p * pages + PageRightMargin(page) - (text ? 200 : 0);
    }
    return 1;
}

int CVelRpReportGridBase::GetFrameForCell(int flags, int row, int rows, int first, int last)
{
    int frame = 0;
    if (row == 1 && (flags & frameTop))
        frame |= 1;
    if (row > 1 && (flags & frameInnerHorizontal))
        frame |= 1;
    if (row == rows && (flags & frameBottom))
        frame |= 2;
    if (row < rows && (flags & frameInnerHorizontal))
        frame |= 2;
    frame |= (flags & (first ? frameLeft : frameInnerVertical)) ? 4 : 0;
    frame |= (flags & (last ? frameRight : frameInnerVertical)) ? 8 : 0;
    return frame;
}

} // namespace qx::print
