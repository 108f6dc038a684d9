/*
 * Pins down the arithmetic of rectangles and of the conversion between paper units and device
 * units. Rectangles count their right and bottom edges as inside. The paper multiplies by a factor
 * per axis over 1000 on the way to the device and by the inverse on the way back, and a plain
 * CPaper measures no text but still keeps its page size.
 */
#include "report/core/geometry.h"
#include "report/core/paper.h"

#include <gtest/gtest.h>

using namespace qx::report;

TEST(Geometry, RectanglesWithInclusiveEdges)
{
    rect r(0, 0, 10, 20);
    EXPECT_TRUE(r.PtInRect(10, 20));
    EXPECT_FALSE(r.PtInRect(11, 5));
    EXPECT_TRUE(r.IntersectRect(rect(10, 20, 30, 30)));  // touching at a corner
    EXPECT_TRUE(r.IntersectRect(rect(2, 2, 3, 3)));      // inside
    EXPECT_TRUE(rect(2, 2, 3, 3).IntersectRect(r));      // around
    EXPECT_FALSE(r.IntersectRect(rect(11, 0, 12, 5)));
    EXPECT_FALSE(r.IntersectRect(rect(0, 21, 5, 30)));

    rect u(5, 5, 8, 8);
    // A default rectangle is not skipped as empty: its zeros take part, so the left edge becomes
    // min(5, 0) = 0 and the right one max(8, 0) = 8.
    u.UnionRect(rect());
    EXPECT_EQ(u, rect(0, 0, 8, 8));
    rect reversed(10, 10, 0, 0);
    EXPECT_EQ(reversed.GetWidth(), -10);
    reversed.NormalizeRect();
    EXPECT_EQ(reversed, rect(0, 0, 10, 10));
    reversed.DeflateRect(2, 3);
    EXPECT_EQ(reversed, rect(2, 3, 8, 7));
    reversed.OffsetRect(point(1, -1));
    EXPECT_EQ(reversed.GetTopLeft(), point(3, 2));
}

TEST(Paper, UnitConversionsRoundHalfUpTowardZero)
{
    CPaper paper;
    paper.SetHiMetricToLogFactor(100, 200);
    std::int32_t value = 1234;
    paper.HiMetricToLogX(value);
    EXPECT_EQ(value, 123);
    value = -1234;
    paper.HiMetricToLogX(value);
    // -123.4 plus 0.5 is -122.9, and dropping the fraction gives -122, not -123; 123.4 plus 0.5
    // gives 123 above.
    EXPECT_EQ(value, -122);
    EXPECT_EQ(paper.LogToHiMetricX(123), 1230);
    EXPECT_EQ(paper.LogToHiMetricY(123), 615);
    rect r(1000, 1000, 2000, 2000);
    paper.HiMetricToLog(r);
    EXPECT_EQ(r, rect(100, 200, 200, 400));
    paper.LogToHiMetric(r);
    EXPECT_EQ(r, rect(1000, 1000, 2000, 2000));

    CPaper unset;
    EXPECT_EQ(unset.LogToHiMetricX(5), 0); // no factor yet: nothing divides by zero
}

TEST(Paper, BaseDeviceDoesNothing)
{
    CPaper paper;
    EXPECT_EQ(paper.GetTextWidth("abc"), 0);
    EXPECT_EQ(paper.GetTextHeight("abc"), 0);
    EXPECT_EQ(paper.PrintPage(1), 1);
    std::int32_t w = 21000, h = 29700;
    paper.SetPageSize(w, h);
    std::int32_t gotW = 0, gotH = 0;
    paper.GetPageSize(gotW, gotH);
    EXPECT_EQ(gotW, 21000);
    EXPECT_EQ(gotH, 29700);
}
