/*
 * Cuts dates to midnight, moves them to the bounds of a calendar period and builds one SQL
 * comparison from a left side, an operator and a literal. GetDateOnly strips the time and checks
 * validity first, so its arithmetic works on a real day. Both SQL functions look the operator up
 * before they build the literal.
 */
#include "controls/core/dateonly.h"

#include "controls/core/calendarutils.h"
#include "controls/core/sqlliterals.h"

#include <array>
#include <optional>

namespace qx::controls {

namespace {

constexpr std::array<std::string_view, 6> operatorTexts{"=", ">", "<", ">=", "<=", "<>"};

std::optional<std::string_view> operatorText(ExprOperators op)
{
    // The enumeration starts at 1 and the table at 0, so this check also guards the index; the
    // table must keep the enumeration's order.
    if (op < EXPR_EQUAL || op > EXPR_NOT_EQUAL)
        return std::nullopt;
    return operatorTexts[op - EXPR_EQUAL];
}

std::string comparison(std::string_view left, std::string_view op, const std::string& literal)
{
    return std::string(left) + " " + std::string(op) + " " + literal;
}

com::OleDateTime dayOf(int year, int month, int day)
{
    com::OleDateTime result;
    result.setDate(year, month, day);
    return result;
}

int lastDay(int year, int month) { return CCalendarUtils::GetLastDayOfMonth(year, month); }

} // namespace

void MakeDateOnly(com::OleDateTime& date) { date.setDate(date.year(), date.month(), date.day()); }

com::OleDateTime RetDateOnly(const com::OleDateTime& date)
{
    com::OleDateTime result = date;
    MakeDateOnly(result);
    return result;
}

com::OleDateTime GetDateOnly(int mode, com::OleDateTime date)
{
    MakeDateOnly(date);
    if (!date.isValid())
        return date;
    const int y = date.year();
    const int m = date.month();
    switch (mode) {
    case DATE_WEEK_START: // day of the week: 1 Sunday .. 7 Saturday
        // Days back to Monday: Monday (2) gives 0, Wednesday (4) gives 2, Sunday (1) gives 6.
        return date - com::OleDateTimeSpan((date.dayOfWeek() + 5) % 7);
    case DATE_WEEK_END:
        return date + com::OleDateTimeSpan((8 - date.dayOfWeek()) % 7);
    case DATE_MONTH_START: return dayOf(y, m, 1);
    case DATE_MONTH_END: return dayOf(y, m, lastDay(y, m));
    case DATE_YEAR_START: return dayOf(y, 1, 1);
    case DATE_YEAR_END: return dayOf(y, 12, 31);
    case DATE_QUARTER_START: return dayOf(y, m - (m - 1) % 3, 1);
    // The quarter's last month: May gives 5 + 7 % 3 = 6, and June stays 6.
    case DATE_QUARTER_END: return dayOf(y, m + (12 - m) % 3, lastDay(y, m + (12 - m) % 3));
    case DATE_HALF_YEAR_START: return dayOf(y, (m - 1) / 6 * 6 + 1, 1);
    // August gives (7 / 6 + 1) * 6 = 12.
    case DATE_HALF_YEAR_END: return dayOf(y, ((m - 1) / 6 + 1) * 6, lastDay(y, ((m - 1) / 6 + 1) * 6));
    }
    return date;
}

std::string SQLDateExpr(const com::OleDateTime& date, std::string_view left, ExprOperators op)
{
    const auto text = operatorText(op);
    // An unknown operator returns before SqlOkDate runs, so even an invalid date raises nothing
    // then.
    return text ? comparison(left, *text, SqlOkDate(date)) : std::string();
}

std::string SQLCurrencyExpr(const com::Currency& amount, std::string_view left, ExprOperators op)
{
    const auto text = operatorText(op);
    return text ? comparison(left, *text, SqlOkCurrency(amount.cy())) : std::string();
}

} // namespace qx::controls
