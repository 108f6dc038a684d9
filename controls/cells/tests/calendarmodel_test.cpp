// The month calendar's grid and navigation, with today fixed by the test's clock.

#include "controls/cells/calendarmodel.h"

#include <gtest/gtest.h>

using namespace qx::controls;
using qx::com::OleDateTime;

namespace {

OleDateTime calendarDay(int y, int m, int d) { return OleDateTime(y, m, d); }

CalendarModel showing(const OleDateTime& date, const OleDateTime& today = calendarDay(2024, 3, 7))
{
    CalendarModel model([today] { return today; });
    model.ShowAndSelect(date);
    return model;
}

TEST(CalendarModel, FirstRowStartsOnTheMondayBefore)
{
    // March 2021 begins on a Monday: the first row is the whole week before it.
    CalendarModel march = showing(calendarDay(2021, 3, 10));
    EXPECT_TRUE(IsSameDate(march.CellDate(0), calendarDay(2021, 2, 22)));
    EXPECT_TRUE(IsSameDate(march.CellDate(7), calendarDay(2021, 3, 1)));
    // August 2021 begins on a Sunday: 26 to 31 July, then 1 August in column 6.
    CalendarModel august = showing(calendarDay(2021, 8, 10));
    EXPECT_TRUE(IsSameDate(august.CellDate(0), calendarDay(2021, 7, 26)));
    EXPECT_TRUE(IsSameDate(august.CellDate(6), calendarDay(2021, 8, 1)));
    EXPECT_TRUE(IsSameDate(august.CellDate(41), calendarDay(2021, 9, 5)));
}

TEST(CalendarModel, ArrowKeysAcrossTheGridTurnTheMonth)
{
    CalendarModel m = showing(calendarDay(2021, 8, 10));
    ASSERT_TRUE(m.SelectCell(41));
    ASSERT_TRUE(m.ProcessKey(CalKey::right));
    EXPECT_EQ(m.Shown().month(), 9);
    EXPECT_EQ(m.SelectedIndex(), 0);

    CalendarModel up = showing(calendarDay(2021, 8, 1)); // row 0, column 6
    const int column = up.SelectedIndex() % 7;
    ASSERT_TRUE(up.ProcessKey(CalKey::up));
    EXPECT_EQ(up.Shown().month(), 7);
    EXPECT_EQ(up.SelectedIndex(), 35 + column);
}

TEST(CalendarModel, PageDownKeepsTheGridPosition)
{
    CalendarModel m = showing(calendarDay(2021, 8, 10));
    const int index = m.SelectedIndex();
    m.ChangeMonth(1);
    EXPECT_EQ(m.SelectedIndex(), index);
    EXPECT_EQ(m.Shown().month(), 9);
    EXPECT_TRUE(IsSameDate(m.SelectedDate(), m.CellDate(index)));
}

TEST(CalendarModel, TodayAndTheMonthMenu)
{
    CalendarModel m = showing(calendarDay(2024, 3, 7), calendarDay(2024, 3, 7));
    EXPECT_FALSE(m.GotoToday()); // today is selected already
    EXPECT_FALSE(m.SelectMonth(2)); // March is on show
    EXPECT_TRUE(m.SelectMonth(5));
    EXPECT_EQ(m.Shown().month(), 6);
    EXPECT_TRUE(m.GotoToday());
    EXPECT_TRUE(IsSameDate(m.SelectedDate(), calendarDay(2024, 3, 7)));
}

TEST(CalendarModel, Range)
{
    CalendarModel m = showing(calendarDay(2024, 3, 7));
    EXPECT_FALSE(m.SetRange(calendarDay(2024, 3, 1), calendarDay(2024, 3, 1), GDTR_MIN | GDTR_MAX)); // max = min
    EXPECT_FALSE(m.SetRange(OleDateTime(2024, 2, 30), {}, GDTR_MIN));               // no such day
    EXPECT_FALSE(m.SetRange({}, {}, 0));
    ASSERT_TRUE(m.SetRange(calendarDay(2024, 3, 1), calendarDay(2024, 3, 31), GDTR_MIN | GDTR_MAX));
    EXPECT_FALSE(m.SetRange(calendarDay(2024, 3, 31), {}, GDTR_MIN)); // equal to the maximum in force

    // A day out of range cannot be chosen; a month change out of it shows the bound selected.
    ASSERT_TRUE(m.SelectCellByDate(calendarDay(2024, 3, 1)));
    EXPECT_FALSE(m.ProcessKey(CalKey::left));
    EXPECT_TRUE(IsSameDate(m.SelectedDate(), calendarDay(2024, 3, 1)));
    m.ChangeMonth(-1);
    EXPECT_EQ(m.Shown().month(), 3);
    EXPECT_TRUE(IsSameDate(m.SelectedDate(), calendarDay(2024, 3, 1)));
}

TEST(CalendarModel, LayoutOfTheDateEditsDropDown)
{
    // 220 × 175 less nothing for margins: cells of 31 × 20 and content of 217 × 170, so with a
    // one-pixel border the window becomes 219 × 172.
    const CalendarLayout l = CalendarLayout::ForSize(220, 175);
    EXPECT_EQ(l.cellWidth, 31);
    EXPECT_EQ(l.cellHeight, 20);
    EXPECT_EQ(l.ContentSize(), QSize(217, 170));
    EXPECT_EQ(l.CellRect(8), QRect(31, 70, 31, 20));
    EXPECT_EQ(l.LeftNaviRect(), QRect(5, 6, 14, 12));
    EXPECT_EQ(l.RightNaviRect().right(), 217 + 1 - 5 - 1);
}

} // namespace
