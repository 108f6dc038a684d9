#pragma once
// The column operations of the page "Kolumny" on the options: printed columns in layout rows and
// positions, moved, joined and split. Every operation keeps the rows of printed columns running
// from 1 without gaps, positions in a row from 1 without gaps, and one row description per row.

#include "print/grid/gridprintparams.h"

#include <vector>

namespace qx::print {

class MIRREL_EXPORT ColumnLayout {
public:
    explicit ColumnLayout(PRINT_GRID_PARAMS& options) : m_options(options) {}

    // The printed columns as the list shows them: by row, then position, then name.
    std::vector<int> Printed() const;
    // The columns not printed, by name.
    std::vector<int> Available() const;
    // "%2d %2d  - %s": row, position, name.
    std::string PrintedText(int column) const;

    // Each takes the column index of the selected item; false when the selection does not allow it.
    bool Add(int column);
    bool Remove(int column);
    bool MoveUp(int column);
    bool MoveDown(int column);
    bool JoinRow(int column);
    bool SplitRow(int column);

private:
    PRINT_GRID_COL_INFO& At(int column) { return m_options.m_aColInfo[static_cast<std::size_t>(column)]; }
    bool Valid(int column) const;
    // Positions after `position` in `row` move one left.
    void CloseGap(int row, int position);
    // A row left without printed columns goes, with its description, the rows after it moving up.
    void DropEmptyRow(int row);

    PRINT_GRID_PARAMS& m_options;
};

} // namespace qx::print
