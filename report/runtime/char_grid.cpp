/*
 * Draws a text printout into two grids of the same size, one of characters and one of line
 * directions, and turns them into UTF-8 rows at the end. Drawing calls come in page units and are
 * converted to rows and columns; what falls outside the grid is dropped. Each place collects the
 * directions of the lines through it, so lines that cross or touch join, and the character for
 * them is chosen only when the rows are read out. Text and lines may therefore come in any order.
 */
#include "report/runtime/char_grid.h"

#include "platform/base/utf8.h"

#include <algorithm>
#include <cmath>

namespace qx::report {

namespace {

// The loop has no step of its own: decodeUtf8 has to move pos on, also over a broken sequence,
// which comes out as '?'.
std::u32string Decode(std::string_view text)
{
    std::u32string out;
    for (std::size_t pos = 0; pos < text.size();)
        out += base::decodeUtf8(text, pos).value_or(U'?');
    return out;
}

} // namespace

// At 254 by 423 units a place, a page of 21000 by 29700 gives 82 columns and 70 rows. A pattern
// under 15 characters is replaced, since Junction reads up to position 14.
CCharGridPaper::CCharGridPaper(CharMetrics metrics, std::int32_t width, std::int32_t height, std::string pattern)
    : m_metrics(metrics),
      m_columns(std::max(1, width / std::max(1, metrics.width))),
      m_rows(std::max(1, height / std::max(1, metrics.height))),
      m_pattern(pattern.size() >= 15 ? std::move(pattern) : kDefaultPattern),
      m_text(static_cast<std::size_t>(m_rows), std::vector<char32_t>(static_cast<std::size_t>(m_columns), U' ')),
      m_lines(static_cast<std::size_t>(m_rows), std::vector<std::uint8_t>(static_cast<std::size_t>(m_columns), 0))
{
    SetHiMetricToLogFactor(1000, 1000);
}

int CCharGridPaper::GetTextWidth(const char* text)
{
    // Counts characters, not bytes: "Łódź" has 7 bytes but takes 4 places, 1016 units at a pitch
    // of 254.
    return static_cast<int>(Decode(text ? text : "").size()) * m_metrics.width;
}

// Rounds to the nearest place: at a pitch of 254, 380 is column 1 and 381 is column 2.
int CCharGridPaper::Column(std::int32_t x) const
{
    return static_cast<int>(std::lround(static_cast<double>(x) / m_metrics.width));
}

int CCharGridPaper::Row(std::int32_t y) const
{
    return static_cast<int>(std::lround(static_cast<double>(y) / m_metrics.height));
}

int CCharGridPaper::ExtTextOutA(int x, int y, unsigned, const rect*, const char* text, unsigned length, int*)
{
    // Text takes the place after a frame line that its cell's margin moved it past, lines the
    // nearest place: the text of a framed cell stands inside its frame.
    const auto place = [](std::int32_t at, std::int32_t pitch) { return (std::max(at, 0) + pitch - 6) / pitch; };
    // At a pitch of 254, offsets 0 to 5 stay in place 0 and 6 goes to place 1.
    const int row = place(y, m_metrics.height);
    if (!text || row < 0 || row >= m_rows)
        return 0;
    int column = place(x, m_metrics.width);
    for (const char32_t c : Decode(std::string_view(text, length))) {
        if (column >= 0 && column < m_columns)
            m_text[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = c;
        ++column;
    }
    return 1;
}

point CCharGridPaper::MoveTo(int x, int y)
{
    const point previous = m_current;
    m_current = {x, y};
    return previous;
}

void CCharGridPaper::Mark(int row, int column, std::uint8_t directions)
{
    if (row >= 0 && row < m_rows && column >= 0 && column < m_columns)
        m_lines[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] |= directions;
}

int CCharGridPaper::LineTo(int x, int y)
{
    const point from = m_current;
    // The position moves on even with the null pen, so the next LineTo starts from the right
    // point.
    m_current = {x, y};
    if (m_lineStyle == kNullPen)
        return 0;
    const int r1 = Row(from.y), r2 = Row(y), c1 = Column(from.x), c2 = Column(x);
    if (r1 == r2) {
        // From column 2 to 4 the places get right, then left and right, then left. Ends that fall
        // in one place still give a dash.
        const int a = std::min(c1, c2), b = std::max(c1, c2);
        for (int c = a; c <= b; ++c)
            Mark(r1, c, static_cast<std::uint8_t>((c > a ? left : 0) | (c < b ? right : 0) | (a == b ? left | right : 0)));
    } else if (c1 == c2) {
        const int a = std::min(r1, r2), b = std::max(r1, r2);
        for (int r = a; r <= b; ++r)
            Mark(r, c1, static_cast<std::uint8_t>((r > a ? up : 0) | (r < b ? down : 0)));
    }
    return 1;
}

// The last side returns to the start, so the top left place holds right and down and becomes a
// corner.
int CCharGridPaper::Rectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, int mode)
{
    if (mode != 1)
        return 0;
    MoveTo(l, t);
    LineTo(r, t);
    LineTo(r, b);
    LineTo(l, b);
    LineTo(l, t);
    return 1;
}

char CCharGridPaper::Junction(std::uint8_t d) const
{
    // Pattern positions by the set of directions a line leaves the place in.
    struct Entry {
        std::uint8_t directions;
        int position;
    };
    static constexpr Entry kEntries[] = {
        {right | down, 0}, {left | right, 1}, {left | down, 2},  {up | down, 3},
        {right | up, 5},   {left | up, 7},    {left | right | down, 8}, {left | right | up, 9},
        {up | down | right, 10}, {up | down | left, 11}, {up | down | left | right, 14},
        {left, 1},         {right, 1},        {up, 3},           {down, 3},
    };
    // A place does not know its side of the frame, so top and bottom edges share position 1, left
    // and right edges position 3.
    for (const Entry& entry : kEntries)
        if (entry.directions == d)
            return m_pattern[static_cast<std::size_t>(entry.position)];
    return ' ';
}

std::vector<std::string> CCharGridPaper::Lines() const
{
    std::vector<std::string> lines;
    for (int row = 0; row < m_rows; ++row) {
        std::string line;
        for (int column = 0; column < m_columns; ++column) {
            const std::uint8_t d = m_lines[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            const char32_t c = m_text[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            // Text covers a line, but a blank lets it show. The cast through unsigned char keeps a
            // pattern byte above 127 from turning negative.
            base::appendUtf8(line, d && c == U' ' ? static_cast<char32_t>(static_cast<unsigned char>(Junction(d))) : c);
        }
        // On a row of blanks the search gives npos, and npos + 1 is 0, so the whole row is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(std::move(line));
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

} // namespace qx::report
