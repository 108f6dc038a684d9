#pragma once
// Values written as PostgreSQL literals: the one road by which a value reaches the text of an SQL
// statement or an ADO filter. Strings are standard SQL strings (standard_conforming_strings is on,
// so a backslash is an ordinary character): only the single quote is doubled, and the caller writes
// the quotes around the result, as in "(%s='%s')". Text is UTF-8 throughout, so each wide (W) form
// gives the same text as its narrow twin.

#include "controls/core/export.h"
#include "platform/com/oleauto.h"
#include "platform/com/oledatetime.h"
#include "platform/com/variant.h"

#include <string>
#include <string_view>

namespace qx::controls {

// The text with every single quote doubled. A text holding a NUL character, which no PostgreSQL
// text can hold, raises qx::base::Error (E_INVALIDARG) rather than lose what follows it.
QV_EXPORT std::string DoubleQuoteString(std::string_view text);
// A null pointer counts as an empty text.
QV_EXPORT std::string DoubleQuoteString(const char* text);
inline std::string SqlOkString(std::string_view text) { return DoubleQuoteString(text); }
inline std::string SqlOkString(const char* text) { return DoubleQuoteString(text); }
inline std::string DoubleQuoteStringW(std::string_view text) { return DoubleQuoteString(text); }
inline std::string DoubleQuoteStringW(const char* text) { return DoubleQuoteString(text); }
inline std::string SqlOkStringW(std::string_view text) { return DoubleQuoteString(text); }
inline std::string SqlOkStringW(const char* text) { return DoubleQuoteString(text); }

// The date as an ISO date literal in quotes, '2004-03-07'; the time of day is dropped. A date
// outside 0100-01-01 .. 9999-12-31 raises qx::base::Error (E_INVALIDARG).
QV_EXPORT std::string Sql2005OkDate(DATE date);
inline std::string SqlOkDate(DATE date) { return Sql2005OkDate(date); }
// The same for a date-time with its status: one that is not valid raises too.
QV_EXPORT std::string SqlOkDate(const com::OleDateTime& date);
inline std::string Sql2005OkDateW(DATE date) { return Sql2005OkDate(date); }
inline std::string SqlOkDateW(DATE date) { return Sql2005OkDate(date); }
// CAST(''2004-03-07'' AS timestamp): the date for SQL that itself stands inside a quoted string
// (dynamic SQL run by the server), hence the doubled quotes.
QV_EXPORT std::string SqlOkDateW_dq(DATE date);
// #3/7/2004#: an ADO filter's date, month first; parts of a date outside the range are -1.
QV_EXPORT std::string ADOOkDateW(DATE date);

// The amount as an unquoted numeric literal: "-1234.5", a point before the decimals, no grouping.
QV_EXPORT std::string SqlOkCurrency(CY amount);
inline std::string SqlOkCurrencyW(CY amount) { return SqlOkCurrency(amount); }

// True only for a VT_DATE from 1753-01-01 00:00 to 9999-12-31 00:00, the range that stored dates
// keep; no other type is converted.
QV_EXPORT bool SqlValidDate(const com::Variant& value);

} // namespace qx::controls
