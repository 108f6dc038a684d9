#pragma once
// Conversions between the script's values: the numeric promotion of arithmetic, text read as a
// number or a date, values of a declared type, and the plain text of a value.

#include "report/core/ov_variant.h"

#include <string>
#include <string_view>

namespace qx::report::script {

// A fixed, empty variable of a declared type ("Integer", "Currency", "Date", ...); an unknown
// type name throws the engine's unknown-type error (13).
ov_variant TypedValue(std::string_view typeName);
// The variant type a field of a declared table reads as ("long", "currency", "string", ...); 0
// for a type the runtime keeps as it comes.
unsigned short FieldType(std::string_view typeName);

bool IsNumericType(unsigned short type);
// Text with a decimal point or comma, spaces between digit groups allowed; nullopt-like false.
bool ParseNumber(std::string_view text, ov_number& out);
// "2024-01-31", "2024.01.31", "31.01.2024", optionally followed by " hh:mm".
bool ParseDate(std::string_view text, ov_date& out);

// The value as a number, an integer, a date or a truth value; `strict` makes text that is no
// number a type error (4) instead of 0.
ov_number ToNumber(const ov_variant& value, bool strict);
long ToLong(const ov_variant& value, bool strict);
ov_date ToDate(const ov_variant& value);
bool ToBool(const ov_variant& value);
// The value converted into `type` (a fixed variant of that type when fixed).
ov_variant Converted(const ov_variant& value, unsigned short type, bool fixed);
// Makes target a copy of source, type and fixed flag included (a plain assignment into a fixed
// variant would convert instead).
void Replace(ov_variant& target, const ov_variant& source);
// Assigns as the script does: a declared variable keeps its type and converts the value.
void AssignInto(ov_variant& target, const ov_variant& value);

// A value as an amount: a fixed currency rounded to four decimals; text that is no number gives 0.
ov_variant AnythingToCurrency(const ov_variant& value);

} // namespace qx::report::script
