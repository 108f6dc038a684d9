/*
 * Turns text, dates and amounts into the pieces from which SQL statements and ADO filters are put
 * together. The quoted date forms share one path: civilDate checks the range, isoDate writes the
 * digits and the public function adds the quotes, so a bad date raises before any text exists. The
 * ADO form reads the date's parts itself and does not pass that check.
 */
#include "controls/core/sqlliterals.h"

#include "platform/base/error.h"
#include "platform/base/format.h"
#include "platform/com/currency.h"
#include "platform/com/oledatetime.h"

namespace qx::controls {

namespace {

com::CivilDateTime civilDate(const com::OleDateTime& date)
{
    const auto civil = date.civil();
    if (!civil)
        throw base::Error(E_INVALIDARG, "Data spoza zakresu od 0100-01-01 do 9999-12-31 nie może trafić do polecenia SQL.");
    return *civil;
}

std::string isoDate(const com::OleDateTime& date)
{
    const com::CivilDateTime c = civilDate(date);
    return base::format("%04d-%02d-%02d", c.year, c.month, c.day);
}

} // namespace

std::string DoubleQuoteString(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos)
        throw base::Error(E_INVALIDARG, "Tekst zawiera znak NUL, którego baza danych nie przechowuje.");
    std::string result;
    result.reserve(text.size());
    // One pass serves one level of quoting: it's becomes it''s, and a second pass would give
    // it''''s.
    for (const char c : text) {
        result += c;
        if (c == '\'')
            result += '\'';
    }
    return result;
}

std::string DoubleQuoteString(const char* text) { return text ? DoubleQuoteString(std::string_view(text)) : ""; }

std::string SqlOkDate(const com::OleDateTime& date) { return "'" + isoDate(date) + "'"; }

std::string Sql2005OkDate(DATE date) { return SqlOkDate(com::OleDateTime(date)); }

std::string SqlOkDateW_dq(DATE date) { return "CAST(''" + isoDate(com::OleDateTime(date)) + "'' AS timestamp)"; }

std::string ADOOkDateW(DATE date)
{
    const com::OleDateTime value(date);
    return base::format("#%d/%d/%d#", value.month(), value.day(), value.year());
}

// The invariant locale keeps the decimal point; a decimal comma would split the number into two
// items of an SQL list.
std::string SqlOkCurrency(CY amount) { return com::Currency(amount).format(com::Locale::invariant()); }

bool SqlValidDate(const com::Variant& value)
{
    if (value.vt() != VT_DATE)
        return false;
    // Both bounds are midnights, so 9999-12-31 12:00 already fails.
    static const com::OleDateTime first(1753, 1, 1);
    static const com::OleDateTime last(9999, 12, 31);
    const com::OleDateTime date(value.get<VT_DATE>());
    return date.isValid() && date >= first && date <= last;
}

} // namespace qx::controls
