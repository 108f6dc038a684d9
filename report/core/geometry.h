/*
 * Holds points, sizes and rectangles as plain 32-bit values and does the edge arithmetic on them.
 * Rectangle edges may be in reverse order, and nothing reorders them until NormalizeRect is
 * called, so the tests and the union work on the edges as they stand. Sums and differences of
 * edges go through detail::Add, whose second operand is widened to 64 bits where it is negated.
 */
#pragma once
// Small geometry values in report units (32-bit coordinates). Rectangles are not kept normalized
// and their edges are inclusive.

#include "report/core/saturating.h"
#include "report/core/scrivel_export.h"

#include <algorithm>
#include <cstdint>

namespace qx::report {

struct SCRIVEL_EXPORT point {
    std::int32_t x = 0;
    std::int32_t y = 0;

    point() = default;
    point(std::int32_t px, std::int32_t py) : x(px), y(py) {}
    void SetPoint(const point& p) { *this = p; }
    bool operator==(const point&) const = default;
};

struct SCRIVEL_EXPORT size {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    bool operator==(const size&) const = default;
};

class SCRIVEL_EXPORT rect {
public:
    rect() = default;
    rect(point topLeft, point bottomRight)
        : m_left(topLeft.x), m_top(topLeft.y), m_right(bottomRight.x), m_bottom(bottomRight.y)
    {
    }
    rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom)
    {
    }

    void SetRect(const rect& r) { *this = r; }
    void SetRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
    {
        *this = rect(left, top, right, bottom);
    }
    // All edges become 0. As edges are inclusive, such a rectangle still contains the point (0,
    // 0).
    void SetRectEmpty() { *this = rect(); }

    std::int32_t GetLeft() const { return m_left; }
    std::int32_t GetTop() const { return m_top; }
    std::int32_t GetRight() const { return m_right; }
    std::int32_t GetBottom() const { return m_bottom; }
    point GetTopLeft() const { return {m_left, m_top}; }
    point GetBottomRight() const { return {m_right, m_bottom}; }
    // Right minus left, not a count of positions: edges 10 and 20 give 10, although PtInRect
    // accepts eleven x values. Reversed edges give a negative width. The cast comes before the
    // minus because the lowest 32-bit value has no positive counterpart in 32 bits.
    std::int32_t GetWidth() const { return detail::Add(m_right, -static_cast<std::int64_t>(m_left)); }
    std::int32_t GetHeight() const { return detail::Add(m_bottom, -static_cast<std::int64_t>(m_top)); }

    int PtInRect(std::int32_t x, std::int32_t y) const
    {
        // With reversed edges no coordinate can satisfy both comparisons, so normalize first if
        // the order is unknown.
        return m_left <= x && x <= m_right && m_top <= y && y <= m_bottom;
    }
    int PtInRect(const point& p) const { return PtInRect(p.x, p.y); }

    // Moves each edge outward by the given amount, so the width grows by twice dx. Negative
    // amounts shrink and may cross the edges: 0 to 10 with dx -6 becomes 6 to 4.
    void InflateRect(std::int32_t dx, std::int32_t dy)
    {
        m_left = detail::Add(m_left, -static_cast<std::int64_t>(dx));
        m_right = detail::Add(m_right, dx);
        m_top = detail::Add(m_top, -static_cast<std::int64_t>(dy));
        m_bottom = detail::Add(m_bottom, dy);
    }
    void DeflateRect(std::int32_t dx, std::int32_t dy) { InflateRect(-dx, -dy); }
    void OffsetRect(std::int32_t dx, std::int32_t dy)
    {
        m_left = detail::Add(m_left, dx);
        m_right = detail::Add(m_right, dx);
        m_top = detail::Add(m_top, dy);
        m_bottom = detail::Add(m_bottom, dy);
    }
    void OffsetRect(const point& p) { OffsetRect(p.x, p.y); }

    void NormalizeRect()
    {
        // Each axis is put in order separately: (20, 5, 10, 1) becomes (10, 1, 20, 5).
        if (m_left > m_right)
            std::swap(m_left, m_right);
        if (m_top > m_bottom)
            std::swap(m_top, m_bottom);
    }

    void UnionRect(const rect& r)
    {
        // An all-zero rectangle is not treated as nothing: joining it with (10, 10, 20, 20) gives
        // (0, 0, 20, 20).
        m_left = std::min(m_left, r.m_left);
        m_top = std::min(m_top, r.m_top);
        m_right = std::max(m_right, r.m_right);
        m_bottom = std::max(m_bottom, r.m_bottom);
    }

    // 1 when the rectangles overlap, touching edges included; changes neither.
    int IntersectRect(const rect& r) const
    {
        // Both axes must overlap; sharing just a row or just a column range is not enough.
        return Overlap(m_left, m_right, r.m_left, r.m_right) && Overlap(m_top, m_bottom, r.m_top, r.m_bottom);
    }

    bool operator==(const rect&) const = default;

private:
    static bool Within(std::int32_t v, std::int32_t low, std::int32_t high) { return low <= v && v <= high; }
    static bool Overlap(std::int32_t a1, std::int32_t a2, std::int32_t b1, std::int32_t b2)
    {
        // Tests the ends of each range against the other, so containment counts either way round:
        // for 0 to 10 and 3 to 5, neither end of the first lies in the second, but 3 lies in the
        // first.
        return Within(a1, b1, b2) || Within(a2, b1, b2) || Within(b1, a1, a2) || Within(b2, a1, a2);
    }

    std::int32_t m_left = 0;
    std::int32_t m_top = 0;
    std::int32_t m_right = 0;
    std::int32_t m_bottom = 0;
};

} // namespace qx::report
