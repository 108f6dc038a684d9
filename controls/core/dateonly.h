#pragma once
// Dates without their time of day, moved to the bounds of their week, month, quarter, half-year
// or year, and single comparisons of an SQL WHERE condition against a date or an amount.

#include "controls/core/export.h"
#include "platform/com/currency.h"
#include "platform/com/oledatetime.h"

#include <string>
#include <string_view>

namespace qx::controls {

// A fixed underlying type: callers pass any number, and the unknown ones are answered, not undefined.
enum ExprOperators : int {
    EXPR_EQUAL = 1,
    EXPR_GREATER = 2,
    EXPR_LESS = 3,
    EXPR_GREATER_EQUAL = 4,
    EXPR_LESS_EQUAL = 5,
    EXPR_NOT_EQUAL = 6,
};

// Modes of GetDateOnly; any other mode keeps the day itself.
enum DateOnlyMode : int {
    DATE_WEEK_START = 1, // the Monday on or before
    DATE_WEEK_END = 2,   // the Sunday on or after
    DATE_MONTH_START = 3,
    DATE_MONTH_END = 4,
    DATE_YEAR_START = 5,
    DATE_YEAR_END = 6,
    DATE_QUARTER_START = 7,
    DATE_QUARTER_END = 8,
    DATE_HALF_YEAR_START = 9,
    DATE_HALF_YEAR_END = 10,
};

// Sets the time of day to 00:00:00; a date that is not valid (null among them) becomes invalid.
QV_EXPORT void MakeDateOnly(com::OleDateTime& date);
QV_EXPORT com::OleDateTime RetDateOnly(const com::OleDateTime& date);
// The day that the mode gives, at 00:00:00. A date that is not valid comes back invalid.
QV_EXPORT com::OleDateTime GetDateOnly(int mode, com::OleDateTime date);

// "d_Data >= '2024-03-01'": the left-hand side (SQL of the caller's own, never a value), the
// operator and the value's literal. Empty for an operator outside the enumeration. The date's
// literal raises for a date that is not valid.
QV_EXPORT std::string SQLDateExpr(const com::OleDateTime& date, std::string_view left, ExprOperators op);
QV_EXPORT std::string SQLCurrencyExpr(const com::Currency& amount, std::string_view left, ExprOperators op);
inline std::string SQLDateExprW(const com::OleDateTime& date, std::string_view left, ExprOperators op)
{
    return SQLDateExpr(date, left, op);
}
inline std::string SQLCurrencyExprW(const com::Currency& amount, std::string_view left, ExprOperators op)
{
    return SQLCurrencyExpr(amount, left, op);
}

} // namespace qx::controls
