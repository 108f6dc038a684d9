#pragma once
// The arithmetic of a grid's look that does not need a window: the colours of a cell from the
// container's list colours, the list's shading and the column's own colours; the widths of columns
// stretched to the window; and how many rows a grid paints in a window of a given height.

#include "controls/core/export.h"
#include "controls/grid/gridinfo.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qx::controls {

// The container's list colours, in this order; each may be kDefaultColor for its system default.
enum ListColour : int {
    lcHeaderBack,
    lcHeaderText,
    lcOddBack,
    lcOddText,
    lcEvenBack,
    lcEvenText,
    lcSelectionBack,
    lcSelectionText,
    lcPlainBack,
    lcPlainText,
    lcSumBack,
    lcSumText,
    lcSumDisabledBack,
    lcSumDisabledText,
    lcDisabledText,
    kListColourCount
};
using ListColours = std::array<COLORREF, kListColourCount>;

inline ListColours DefaultListColours()
{
    ListColours colours;
    colours.fill(kDefaultColor);
    return colours;
}

// The colour in force: the list's own, or the system colour that stands for it.
QV_EXPORT COLORREF ResolveListColour(const ListColours& colours, ListColour which);

struct CellColours {
    COLORREF interior = 0;
    COLORREF text = 0;
    bool operator==(const CellColours&) const = default;
};

// The selected rows of a grid that has not the keyboard: greyed, so that the user sees where the
// focus is not.
QV_EXPORT CellColours UnfocusedSelectionColours();

// A data cell of grid row `row` (1 the first data row). Disabled windows grey the row on the
// grid's background (`disabledBack`); otherwise the shading (odd and even rows) or the plain
// colours, then the column's own text colour, and its own background unless the list is shaded.
QV_EXPORT CellColours DataCellColours(const ListColours& colours, bool shadowMode, long row, bool containerEnabled,
                                      bool gridEnabled, const CVelColInfoCustImpl* column, COLORREF disabledBack);
// A heading cell: the column's heading colours over the list's heading colours; greyed, on the
// grid's background, only when the grid window itself is disabled.
QV_EXPORT CellColours HeaderCellColours(const ListColours& colours, bool gridEnabled, const CVelColInfoCustImpl* column,
                                        COLORREF disabledBack);
// A cell of the sum row.
QV_EXPORT CellColours SumCellColours(const ListColours& colours, bool shadowMode, bool enabled,
                                     const CVelColInfoCustImpl* column);

// a × b ÷ c rounded to the nearest whole number, halves away from zero.
QV_EXPORT int MulDiv(int a, int b, int c);

// Widths of columns 0 .. N stretched to a client area: column 0 (the row header) keeps `rowHeader`,
// columns 1 .. N share the rest in proportion to `configured` (entry c - 1 for column c, 0 for a
// hidden column), and the rounding goes to the last visible column so that they fill the area
// exactly. Nothing when the rest is narrower than `minimumWidth` or nothing is configured.
QV_EXPORT std::optional<std::vector<int>> StretchColumnWidths(int clientWidth, int rowHeader,
                                                              const std::vector<int>& configured,
                                                              int minimumWidth);
// After the user sized column n: the columns right of it share what is left of the client area in
// proportion to their current widths (`current` holds columns 0 .. N). Nothing when they have no
// width to share.
QV_EXPORT std::optional<std::vector<int>> StretchColumnsRightOf(int clientWidth, const std::vector<int>& current,
                                                                std::size_t n);

// Columns `first` .. N narrower than their least width (an amount that must show whole) widened to
// it. With `fill` the columns keep their total: the width comes from the other columns from `first`
// on, the widest first, each as far as it is wider than its own least; a column whose shortfall they
// cannot cover together stays as it was. Hidden columns (width 0) stay.
QV_EXPORT std::vector<int> KeepLeastWidths(std::vector<int> widths, const std::vector<int>& least, std::size_t first,
                                           bool fill);

// Rows a grid paints: its records (and heading rows), or as many rows of `rowHeight` as fit
// entirely below the heading, whichever is more.
QV_EXPORT long PaintedRowCount(long kitRows, int areaHeight, int headerHeight, int rowHeight);

} // namespace qx::controls
