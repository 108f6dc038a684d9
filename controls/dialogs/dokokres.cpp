/*
 * Turns a period kind and up to two date values into a SQL condition over a date column. The list
 * box form reads the kind and calls the form without a date, which passes the current time on to
 * the form that builds the text. There the first value is reduced to a base date, and the
 * whole-day kinds stretch it to a first and a last day that dayRange writes as a half-open
 * interval. The lock date and the chosen ranges bypass the base date and read the values directly.
 */
#include "controls/dialogs/dokokres.h"

#include "controls/core/dateonly.h"
#include "controls/core/sqlliterals.h"
#include "controls/dialogs/ddx.h"

namespace qx::controls {

namespace {

std::optional<com::OleDateTime> dateOf(const com::Variant& value)
{
    // A date held as text is not converted; it counts as no date.
    if (value.vt() != VT_DATE)
        return std::nullopt;
    const com::OleDateTime date(value.get<VT_DATE>());
    if (!date.isValid())
        return std::nullopt;
    return RetDateOnly(date);
}

com::OleDateTime addDays(const com::OleDateTime& date, int days)
{
    return date + com::OleDateTimeSpan(days);
}

// column >= from AND column < the day after `to`: whole days, whatever time a row carries.
std::string dayRange(const std::string& column, const com::OleDateTime& from, const com::OleDateTime& to)
{
    // With `to` on 31 March the upper bound is below 1 April, so a row stamped 31 March 18:30 is
    // included.
    return column + ">=" + SqlOkDate(from) + " AND " + column + "<" + SqlOkDate(addDays(to, 1));
}

} // namespace

std::string GetDokOkresFormat(long kind, const char* column, const com::Variant& first, const com::Variant& second)
{
    return GetDokOkresFormat(kind, column, first, second, com::OleDateTime::now());
}

std::string GetDokOkresFormat(long kind, const char* column, const com::Variant& first, const com::Variant& second,
                              const com::OleDateTime& today)
{
    const std::string col = column ? column : "";
    // An empty first value is the zero date of the scale (30 December 1899), as a date it converts to.
    const com::OleDateTime base =
        first.vt() == VT_EMPTY ? com::OleDateTime(0.0) : dateOf(first).value_or(RetDateOnly(today));
    switch (kind) {
    case DOK_OKRES_NIEZABLOKOWANY:
        // Tests `first` and not `base`, which always holds some date: without a lock date it would
        // be today or 30 December 1899 and yield a condition nobody asked for.
        if (const auto lock = dateOf(first))
            return col + ">" + SqlOkDate(*lock);
        return {};
    case DOK_OKRES_DZIEN:
        return dayRange(col, base, base);
    case DOK_OKRES_TYDZIEN:
        return dayRange(col, GetDateOnly(DATE_WEEK_START, base), GetDateOnly(DATE_WEEK_END, base));
    case DOK_OKRES_MIESIAC:
        return dayRange(col, GetDateOnly(DATE_MONTH_START, base), GetDateOnly(DATE_MONTH_END, base));
    case DOK_OKRES_KWARTAL:
        return dayRange(col, GetDateOnly(DATE_QUARTER_START, base), GetDateOnly(DATE_QUARTER_END, base));
    case DOK_OKRES_ROK:
        return dayRange(col, GetDateOnly(DATE_YEAR_START, base), GetDateOnly(DATE_YEAR_END, base));
    case DOK_OKRES_7_DNI:
        // The base day itself counts, hence 6 and not 7: base 10 March gives >= 4 March and < 11
        // March, seven days.
        return dayRange(col, addDays(base, -6), base);
    case DOK_OKRES_30_DNI:
        return dayRange(col, addDays(base, -29), base);
    case DOK_OKRES_POPRZEDNI_MIESIAC: {
        // The day before the first of a month is the last day of the previous one, whatever its
        // length: base 15 March 2024 gives 29 February, so the range runs from 1 February to below
        // 1 March.
        const com::OleDateTime previous = addDays(GetDateOnly(DATE_MONTH_START, base), -1);
        return dayRange(col, GetDateOnly(DATE_MONTH_START, previous), previous);
    }
    case DOK_OKRES_DOWOLNY:
    case DOK_OKRES_DOWOLNY_MIESIAC: {
        const auto from = dateOf(first);
        const auto to = dateOf(second);
        // Both ends are day literals: a row later on the last day than its midnight lies after it.
        return from && to ? col + ">=" + SqlOkDate(*from) + " and " + col + "<=" + SqlOkDate(*to) : std::string();
    }
    default:
        return {};
    }
}

std::string GetDokOkresFormat(CFlgDataExchange& dx, int id, const char* column, const com::Variant& first,
                              const com::Variant& second)
{
    std::int32_t kind = NO_IDENT;
    DSX_LBIdent(dx, id, kind);
    return GetDokOkresFormat(kind, column, first, second);
}

} // namespace qx::controls
