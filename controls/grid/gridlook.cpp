/*
 * Works out colours, column widths and row counts for a grid from its arguments and the current
 * system colours, keeping nothing between calls. Every colour function but the one for unfocused
 * selections begins with the list's colour for the place, or its system default, and then lets the
 * column's own colour replace it where one is set. The width functions build a new vector and
 * leave the caller's untouched; both stretching functions scale through MulDiv, and an empty
 * optional means that the present widths should stay.
 */
#include "controls/grid/gridlook.h"

#include "controls/views/sysinfo.h"

#include <algorithm>
#include <numeric>

namespace qx::controls {

namespace {

// The places not named here, all of them texts of enabled cells, fall to the default branch and
// take the window text colour.
COLORREF defaultOf(ListColour which)
{
    switch (which) {
    case lcHeaderBack:
    case lcSumDisabledBack: return GetSysColorRef(COLOR_BTNFACE);
    case lcOddBack: return BlendColor(GetSysColorRef(COLOR_WINDOW), GetSysColorRef(COLOR_BTNFACE), 20);
    case lcEvenBack:
    case lcPlainBack:
    case lcSumBack: return GetSysColorRef(COLOR_WINDOW);
    case lcSelectionBack: return GetSysColorRef(COLOR_HIGHLIGHT);
    case lcSelectionText: return GetSysColorRef(COLOR_HIGHLIGHTTEXT);
    case lcSumDisabledText:
    case lcDisabledText: return GetSysColorRef(COLOR_GRAYTEXT);
    default: return GetSysColorRef(COLOR_WINDOWTEXT);
    }
}

// Only the high byte decides, so any value from 0xFF000000 up gives way to the fallback, whatever
// its lower bytes hold.
COLORREF either(COLORREF own, COLORREF fallback)
{
    return IsDefaultColor(own) ? fallback : own;
}

} // namespace

// `which` indexes the array unchecked, so it must be a real place and not kListColourCount.
COLORREF ResolveListColour(const ListColours& colours, ListColour which)
{
    return either(colours[which], defaultOf(which));
}

CellColours DataCellColours(const ListColours& colours, bool shadowMode, long row, bool containerEnabled,
                            bool gridEnabled, const CVelColInfoCustImpl* column, COLORREF disabledBack)
{
    // Returns before the column is looked at, so a greyed cell shows none of the column's own
    // colours.
    if (!containerEnabled || !gridEnabled)
        return {disabledBack, ResolveListColour(colours, lcDisabledText)};
    const bool odd = row % 2 != 0;
    CellColours result = shadowMode ? CellColours{ResolveListColour(colours, odd ? lcOddBack : lcEvenBack),
                                                  ResolveListColour(colours, odd ? lcOddText : lcEvenText)}
                                    : CellColours{ResolveListColour(colours, lcPlainBack),
                                                  ResolveListColour(colours, lcPlainText)};
    if (column) {
        result.text = either(column->clrRowText, result.text);
        // With shading on, a column background would break the stripes, so it is dropped; the
        // column's text colour applies in both modes.
        if (!shadowMode)
            result.interior = either(column->clrRowBack, result.interior);
    }
    return result;
}

CellColours HeaderCellColours(const ListColours& colours, bool gridEnabled, const CVelColInfoCustImpl* column,
                              COLORREF disabledBack)
{
    if (!gridEnabled)
        return {disabledBack, ResolveListColour(colours, lcDisabledText)};
    CellColours result{ResolveListColour(colours, lcHeaderBack), ResolveListColour(colours, lcHeaderText)};
    if (column) {
        result.interior = either(column->clrHeaderBack, result.interior);
        result.text = either(column->clrHeaderText, result.text);
    }
    return result;
}

CellColours SumCellColours(const ListColours& colours, bool shadowMode, bool enabled, const CVelColInfoCustImpl* column)
{
    // A column's own sum colours stay while the row is greyed: greying fills only what the column leaves open.
    CellColours result =
        enabled ? CellColours{ResolveListColour(colours, lcSumBack), ResolveListColour(colours, lcSumText)}
                : CellColours{ResolveListColour(colours, lcSumDisabledBack), ResolveListColour(colours, lcSumDisabledText)};
    if (column) {
        // As in data cells, shading suppresses the column's background but not its text colour.
        if (!shadowMode)
            result.interior = either(column->clrSumBack, result.interior);
        result.text = either(column->clrSumText, result.text);
    }
    return result;
}

// The product is taken in 64 bits because two ints can overflow 32. Half the divisor is added to
// the magnitude before dividing and the sign put back last, so 5 × 1 ÷ 2 gives (5 + 1) / 2 = 3 and
// -5 × 1 ÷ 2 gives -3. A zero divisor yields -1, which looks like a result, so callers rule it out
// first.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = std::abs(static_cast<std::int64_t>(c)) / 2;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude = (std::abs(product) + half) / std::abs(static_cast<std::int64_t>(c));
    return static_cast<int>(negative ? -magnitude : magnitude);
}

std::optional<std::vector<int>> StretchColumnWidths(int clientWidth, int rowHeader, const std::vector<int>& configured,
                                                    int minimumWidth)
{
    const int available = clientWidth - rowHeader;
    const int total = std::accumulate(configured.begin(), configured.end(), 0);
    // Nothing to share by: widths of 0 would all divide by it.
    if (configured.empty() || available < minimumWidth || total <= 0)
        return std::nullopt;
    // Example: a client of 120 with a row header of 20 leaves 100 for configured widths 50, 50,
    // 50. Each becomes 33, used is 99, and the missing 1 makes the result 20, 33, 33, 34.
    std::vector<int> widths{rowHeader};
    int used = 0;
    for (const int width : configured) {
        widths.push_back(MulDiv(available, width, total));
        used += widths.back();
    }
    // The rounding goes to the last column that shows; a hidden one stays at 0.
    for (std::size_t c = widths.size() - 1; c >= 1; --c)
        if (configured[c - 1] > 0) {
            // The correction can also be negative: 101 shared by two equal columns rounds to 51
            // and 51, and the last one drops to 50.
            widths[c] += available - used;
            break;
        }
    return widths;
}

std::optional<std::vector<int>> StretchColumnsRightOf(int clientWidth, const std::vector<int>& current, std::size_t n)
{
    if (n >= current.size())
        return std::nullopt;
    const int used = std::accumulate(current.begin(), current.begin() + static_cast<long>(n) + 1, 0);
    const int free = clientWidth - used;
    std::vector<int> widths = current;
    // The last column has nothing to its right, so it absorbs the difference itself, shrinking
    // when the columns are wider than the client.
    if (n + 1 == current.size()) {
        widths[n] += free;
        return widths;
    }
    const int rest = std::accumulate(current.begin() + static_cast<long>(n) + 1, current.end(), 0);
    if (rest <= 0 || free < 0)
        return std::nullopt;
    // Each width is rounded by itself and no remainder is handed out: 100 shared by three equal
    // columns gives 33 each, 99 together.
    for (std::size_t c = n + 1; c < current.size(); ++c)
        widths[c] = MulDiv(free, current[c], rest);
    return widths;
}

// Example with `fill` and `first` 1: widths 20, 30, 100, 70 and least 0, 50, 40, 60. Column 1
// lacks 20; column 2 can spare 60 and column 3 can spare 10. The widest gives first, so the result
// is 20, 50, 80, 70 and the total stays 220. Columns are served from left to right, and one
// already widened has nothing to spare, so a later one cannot take its width back.
std::vector<int> KeepLeastWidths(std::vector<int> widths, const std::vector<int>& least, std::size_t first, bool fill)
{
    // `least` may be shorter than `widths`; a column without an entry has no least width.
    const auto leastOf = [&](std::size_t c) { return c < least.size() ? least[c] : 0; };
    const auto spare = [&](std::size_t c) { return widths[c] > 0 ? std::max(widths[c] - leastOf(c), 0) : 0; };
    for (std::size_t c = first; c < widths.size(); ++c) {
        const int shortfall = leastOf(c) - widths[c];
        if (widths[c] <= 0 || shortfall <= 0)
            continue;
        if (fill) {
            std::vector<std::size_t> givers;
            int spared = 0;
            for (std::size_t other = first; other < widths.size(); ++other)
                if (other != c && spare(other) > 0) {
                    givers.push_back(other);
                    spared += spare(other);
                }
            // Checked before anything is taken, so a column that cannot be helped fully leaves the
            // others untouched.
            if (spared < shortfall)
                continue;
            // Stable, so among equally wide columns the leftmost gives first.
            std::stable_sort(givers.begin(), givers.end(),
                             [&](std::size_t a, std::size_t b) { return widths[a] > widths[b]; });
            int owed = shortfall;
            for (const std::size_t giver : givers) {
                const int given = std::min(owed, spare(giver));
                widths[giver] -= given;
                owed -= given;
            }
        }
        widths[c] += shortfall;
    }
    return widths;
}

long PaintedRowCount(long kitRows, int areaHeight, int headerHeight, int rowHeight)
{
    const int height = areaHeight - headerHeight;
    if (height <= 0 || rowHeight <= 0)
        return kitRows;
    long fit = height / rowHeight;
    // Rows that fill the height exactly count one fewer: 170 below the heading with rows of 17
    // gives 10, then 9. With rows of 18 the division already gives 9 and 8 is left over.
    if (fit > 0 && fit * rowHeight >= height)
        --fit;
    return std::max(std::max(kitRows, 0L), fit);
}

// Takes no list colours, so a container's own selection colours have no say here.
CellColours UnfocusedSelectionColours()
{
    return {BlendColor(GetSysColorRef(COLOR_BTNFACE), GetSysColorRef(COLOR_WINDOW), 35), GetSysColorRef(COLOR_WINDOWTEXT)};
}

} // namespace qx::controls
