/*
 * Edits the visible flag, row number and position stored in each entry of m_aColInfo, and the row
 * descriptions in m_aRowInfo, directly in the options it was given. Printed gives the visible
 * columns in print order, and Add, MoveUp, MoveDown, JoinRow and SplitRow work from a column's
 * neighbours in that list. Row numbers start at 1, so row r is described by m_aRowInfo[r - 1].
 * Remove and the two moves leave the renumbering to CloseGap and DropEmptyRow, while JoinRow and
 * SplitRow renumber in one pass of their own.
 */
#include "print/grid/columnlayout.h"

#include "platform/base/format.h"

#include <algorithm>

namespace qx::print {

bool ColumnLayout::Valid(int column) const
{
    return column >= 0 && static_cast<std::size_t>(column) < m_options.m_aColInfo.size();
}

// This text is also the sort key of Printed, so its format decides the print order. The padding to
// two places makes " 2" sort before "10", because a space is below a digit. The index is not
// checked here.
std::string ColumnLayout::PrintedText(int column) const
{
    const PRINT_GRID_COL_INFO& info = m_options.m_aColInfo[static_cast<std::size_t>(column)];
    return base::format("%2d %2d  - %s", info.m_nRow, info.m_nPosInRow, info.m_strFieldName.c_str());
}

std::vector<int> ColumnLayout::Printed() const
{
    std::vector<int> columns;
    for (int c = 0; c < static_cast<int>(m_options.m_aColInfo.size()); ++c)
        if (m_options.m_aColInfo[static_cast<std::size_t>(c)].m_bVisible)
            columns.push_back(c);
    std::stable_sort(columns.begin(), columns.end(), [&](int a, int b) { return PrintedText(a) < PrintedText(b); });
    return columns;
}

std::vector<int> ColumnLayout::Available() const
{
    // Columns are collected by index and sorted stably, so two with the same name stay in index
    // order.
    std::vector<int> columns;
    for (int c = 0; c < static_cast<int>(m_options.m_aColInfo.size()); ++c)
        if (!m_options.m_aColInfo[static_cast<std::size_t>(c)].m_bVisible)
            columns.push_back(c);
    std::stable_sort(columns.begin(), columns.end(), [&](int a, int b) {
        return m_options.m_aColInfo[static_cast<std::size_t>(a)].m_strFieldName <
               m_options.m_aColInfo[static_cast<std::size_t>(b)].m_strFieldName;
    });
    return columns;
}

void ColumnLayout::CloseGap(int row, int position)
{
    // Hidden columns keep old row and position values, so only visible ones are counted. With
    // positions 1, 3, 4 and position 2 given, 3 and 4 become 2 and 3.
    for (PRINT_GRID_COL_INFO& info : m_options.m_aColInfo)
        if (info.m_bVisible && info.m_nRow == row && info.m_nPosInRow > position)
            --info.m_nPosInRow;
}

void ColumnLayout::DropEmptyRow(int row)
{
    const bool used = std::any_of(m_options.m_aColInfo.begin(), m_options.m_aColInfo.end(),
                                  [&](const PRINT_GRID_COL_INFO& info) { return info.m_bVisible && info.m_nRow == row; });
    // The last row description is kept even when no column prints, so a column added later still
    // has row 1 described.
    if (used || m_options.m_aRowInfo.size() <= 1)
        return;
    for (PRINT_GRID_COL_INFO& info : m_options.m_aColInfo)
        if (info.m_bVisible && info.m_nRow > row)
            --info.m_nRow;
    if (row >= 1 && static_cast<std::size_t>(row) <= m_options.m_aRowInfo.size())
        m_options.m_aRowInfo.erase(m_options.m_aRowInfo.begin() + (row - 1));
}

bool ColumnLayout::Add(int column)
{
    if (!Valid(column) || At(column).m_bVisible)
        return false;
    // Taken before the column becomes visible, so that the last entry is another column. A last
    // column at row 2, position 3 puts the new one at row 2, position 4; with nothing printed it
    // starts at 1, 1.
    const std::vector<int> printed = Printed();
    PRINT_GRID_COL_INFO& info = At(column);
    info.m_nRow = 1;
    info.m_nPosInRow = 1;
    if (!printed.empty()) {
        const PRINT_GRID_COL_INFO& last = At(printed.back());
        info.m_nRow = last.m_nRow;
        info.m_nPosInRow = last.m_nPosInRow + 1;
    }
    info.m_bVisible = 1;
    return true;
}

bool ColumnLayout::Remove(int column)
{
    if (!Valid(column) || !At(column).m_bVisible)
        return false;
    PRINT_GRID_COL_INFO& info = At(column);
    // Hidden first, so that DropEmptyRow no longer counts this column as a user of its row.
    info.m_bVisible = 0;
    CloseGap(info.m_nRow, info.m_nPosInRow);
    DropEmptyRow(info.m_nRow);
    return true;
}

bool ColumnLayout::MoveUp(int column)
{
    const std::vector<int> printed = Printed();
    const auto at = std::find(printed.begin(), printed.end(), column);
    if (at == printed.end() || at == printed.begin())
        return false;
    PRINT_GRID_COL_INFO& info = At(column);
    PRINT_GRID_COL_INFO& previous = At(*(at - 1));
    // The old place is kept because the fields are overwritten before CloseGap and DropEmptyRow
    // need it.
    const int row = info.m_nRow, position = info.m_nPosInRow;
    if (previous.m_nRow == row) {
        std::swap(info.m_nPosInRow, previous.m_nPosInRow);
        return true;
    }
    // The column was first in its row, so it goes to the end of the row above: from row 2,
    // position 1 to row 1, position 3 when row 1 holds two columns.
    info.m_nRow = row - 1;
    info.m_nPosInRow = previous.m_nPosInRow + 1;
    CloseGap(row, position);
    DropEmptyRow(row);
    return true;
}

bool ColumnLayout::MoveDown(int column)
{
    const std::vector<int> printed = Printed();
    const auto at = std::find(printed.begin(), printed.end(), column);
    if (at == printed.end() || at + 1 == printed.end())
        return false;
    PRINT_GRID_COL_INFO& info = At(column);
    PRINT_GRID_COL_INFO& next = At(*(at + 1));
    const int row = info.m_nRow;
    if (next.m_nRow == row) {
        std::swap(info.m_nPosInRow, next.m_nPosInRow);
        return true;
    }
    info.m_nRow = row + 1;
    // Position 0 is raised to 1 by the loop below, which also moves the columns already in that
    // row from 1, 2 to 2, 3. The row left behind needs no CloseGap, since the column was its last.
    info.m_nPosInRow = 0;
    for (PRINT_GRID_COL_INFO& other : m_options.m_aColInfo)
        if (other.m_bVisible && other.m_nRow == row + 1)
            ++other.m_nPosInRow;
    DropEmptyRow(row);
    return true;
}

bool ColumnLayout::JoinRow(int column)
{
    const std::vector<int> printed = Printed();
    const auto at = std::find(printed.begin(), printed.end(), column);
    if (at == printed.end() || at == printed.begin())
        return false;
    const int row = At(column).m_nRow;
    // Only the first column of a row can join it to the row above.
    if (At(column).m_nPosInRow != 1 || row < 2)
        return false;
    // The previous printed column ends the row above, so its position is the offset: after three
    // columns, positions 1 and 2 become 4 and 5.
    const int last = At(*(at - 1)).m_nPosInRow;
    for (PRINT_GRID_COL_INFO& info : m_options.m_aColInfo) {
        if (!info.m_bVisible)
            continue;
        if (info.m_nRow == row) {
            info.m_nRow = row - 1;
            info.m_nPosInRow += last;
        } else if (info.m_nRow > row) {
            --info.m_nRow;
        }
    }
    // The joined row's description goes, and the row above keeps its own.
    if (m_options.m_aRowInfo.size() > 1 && static_cast<std::size_t>(row) <= m_options.m_aRowInfo.size())
        m_options.m_aRowInfo.erase(m_options.m_aRowInfo.begin() + (row - 1));
    return true;
}

bool ColumnLayout::SplitRow(int column)
{
    const std::vector<int> printed = Printed();
    const auto at = std::find(printed.begin(), printed.end(), column);
    if (at == printed.end() || at == printed.begin())
        return false;
    // Kept as values because the loop changes this column too. A split at position 3 of four turns
    // positions 3 and 4 into 1 and 2 of the new row.
    const int row = At(column).m_nRow, position = At(column).m_nPosInRow;
    if (position < 2)
        return false;
    for (PRINT_GRID_COL_INFO& info : m_options.m_aColInfo) {
        if (!info.m_bVisible)
            continue;
        if (info.m_nRow > row) {
            ++info.m_nRow;
        } else if (info.m_nRow == row && info.m_nPosInRow >= position) {
            info.m_nRow = row + 1;
            info.m_nPosInRow = info.m_nPosInRow - position + 1;
        }
    }
    auto& rows = m_options.m_aRowInfo;
    // The new row starts with the settings of the row it was split from. It is a copy, not a
    // reference, because the insert may move the vector's elements.
    const PRINT_GRID_ROW_INFO copy = static_cast<std::size_t>(row) <= rows.size() ? rows[static_cast<std::size_t>(row - 1)] : PRINT_GRID_ROW_INFO{};
    rows.insert(rows.begin() + std::min<std::ptrdiff_t>(row, static_cast<std::ptrdiff_t>(rows.size())), copy);
    return true;
}

} // namespace qx::print
