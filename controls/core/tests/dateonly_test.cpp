/*
 * Checks how a date loses its time of day, how it moves to the start or end of its week, month,
 * quarter, half-year or year, and how dates and amounts become SQL comparisons. GetDateOnly picks
 * the boundary by a mode number; the SQL builders join a column, an operator and a literal. The
 * tests also fix what null values and unknown modes or operators give.
 */
#include "controls/core/dateonly.h"

#include "platform/base/error.h"

#include <gtest/gtest.h>

using namespace qx::controls;
using qx::com::Currency;
using qx::com::OleDateTime;

TEST(MakeDateOnly, DropsTheTimeOfDay)
{
    OleDateTime date(2024, 1, 31, 23, 59, 59);
    MakeDateOnly(date);
    EXPECT_EQ(date, OleDateTime(2024, 1, 31));
    // Before 30 December 1899 the stored value is negative: this one is -1.25, and the date is its
    // whole part, -1. Rounding down would give -2, a day too early.
    EXPECT_EQ(RetDateOnly(OleDateTime(1899, 12, 29, 6, 0, 0)), OleDateTime(1899, 12, 29));

    // A null date must stay invalid rather than turn into day 0.
    OleDateTime null = OleDateTime::null();
    MakeDateOnly(null);
    EXPECT_EQ(null.status(), qx::com::ValueStatus::invalid);
}

TEST(GetDateOnly, BoundsOfWeeksMonthsQuartersHalvesAndYears)
{
    struct Case {
        int mode;
        OleDateTime date, expected;
    };
    // Weeks run from Monday to Sunday and may cross a year: Tuesday 31 December 2024 ends its week
    // on 5 January 2025. Modes 0 and 11 name no period and only drop the time.
    const Case cases[] = {
        {DATE_WEEK_START, {2024, 3, 4, 15, 0, 0}, {2024, 3, 4}}, // a Monday stays
        {DATE_WEEK_START, {2024, 3, 10}, {2024, 3, 4}},          // a Sunday goes six days back
        {DATE_WEEK_START, {2024, 1, 3}, {2024, 1, 1}},
        {DATE_WEEK_END, {2024, 3, 10}, {2024, 3, 10}},           // a Sunday stays
        {DATE_WEEK_END, {2024, 3, 4}, {2024, 3, 10}},            // a Monday goes six days on
        {DATE_WEEK_END, {2024, 12, 31}, {2025, 1, 5}},
        {DATE_MONTH_START, {2024, 2, 17, 8, 0, 0}, {2024, 2, 1}},
        {DATE_MONTH_END, {2024, 2, 1}, {2024, 2, 29}},
        {DATE_MONTH_END, {2023, 2, 14}, {2023, 2, 28}},
        {DATE_YEAR_START, {2024, 7, 7}, {2024, 1, 1}},
        {DATE_YEAR_END, {2024, 7, 7}, {2024, 12, 31}},
        {DATE_QUARTER_START, {2024, 5, 15}, {2024, 4, 1}},
        {DATE_QUARTER_END, {2024, 5, 15}, {2024, 6, 30}},
        {DATE_QUARTER_END, {2024, 3, 31}, {2024, 3, 31}},
        {DATE_QUARTER_END, {2024, 11, 2}, {2024, 12, 31}},
        {DATE_HALF_YEAR_START, {2024, 7, 1}, {2024, 7, 1}},
        {DATE_HALF_YEAR_START, {2024, 6, 30}, {2024, 1, 1}},
        {DATE_HALF_YEAR_END, {2024, 6, 30}, {2024, 6, 30}},
        {DATE_HALF_YEAR_END, {2024, 7, 1}, {2024, 12, 31}},
        {0, {2024, 5, 15, 12, 30, 0}, {2024, 5, 15}},
        {11, {2024, 5, 15, 12, 30, 0}, {2024, 5, 15}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDateOnly(c.mode, c.date), c.expected) << c.mode << " " << c.date.format();
    // A null date stays invalid for both month and week boundaries, instead of being computed from
    // a meaningless day.
    EXPECT_FALSE(GetDateOnly(DATE_MONTH_END, OleDateTime::null()).isValid());
    EXPECT_FALSE(GetDateOnly(DATE_WEEK_START, OleDateTime::null()).isValid());
}

TEST(SQLDateExpr, OneComparisonWithTheDatesLiteral)
{
    const OleDateTime date(2024, 3, 5, 17, 45, 0);
    EXPECT_EQ(SQLDateExpr(date, "d_Data", EXPR_GREATER_EQUAL), "d_Data >= '2024-03-05'");
    EXPECT_EQ(SQLDateExprW(date, "d_Data", EXPR_NOT_EQUAL), "d_Data <> '2024-03-05'");
    // The time of day must not reach the literal, so 17:45 and midnight give the same text.
    EXPECT_EQ(SQLDateExpr(date, "d", EXPR_EQUAL), SQLDateExpr(OleDateTime(2024, 3, 5), "d", EXPR_EQUAL));
    // Values outside the operators give an empty text, not an error, while a null date throws.
    EXPECT_EQ(SQLDateExpr(date, "d", static_cast<ExprOperators>(0)), "");
    EXPECT_EQ(SQLDateExpr(date, "d", static_cast<ExprOperators>(7)), "");
    EXPECT_THROW(SQLDateExpr(OleDateTime::null(), "d", EXPR_LESS), qx::base::Error);
}

TEST(SQLCurrencyExpr, OneComparisonWithTheAmountsLiteral)
{
    // -12345000 ten-thousandths are -1234.5; the literal has a decimal point and no trailing
    // zeros.
    const Currency amount = Currency::fromTenThousandths(-12345000);
    EXPECT_EQ(SQLCurrencyExpr(amount, "kwota", EXPR_LESS), "kwota < -1234.5");
    EXPECT_EQ(SQLCurrencyExprW(amount, "kwota", EXPR_GREATER), "kwota > -1234.5");
    EXPECT_EQ(SQLCurrencyExpr(amount, "kwota", EXPR_LESS_EQUAL), "kwota <= -1234.5");
    EXPECT_EQ(SQLCurrencyExpr(amount, "kwota", static_cast<ExprOperators>(-1)), "");
}
