#pragma once
// The text a cell shows for one field of a recordset's current row: by the field's type and the
// value's variant type, shaped by the column's format text (the cell style's "FieldFormat"): an
// enumeration ("E…") or bit mask ("M…") for whole numbers, a strftime-like pattern for dates, the
// texts of true and false ("Tak\nNie") for truth values. Numbers are written whole and exactly.

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"

#include <string>

namespace qx::controls {

// False when the field or its value cannot be read; `text` then keeps what the caller put in it, as
// it does for an identifier or a whole number whose format is no value list. `format` is null when
// the style has no format attribute.
QV_EXPORT bool ConvertValueToString(std::string& text, ado::Recordset& rs, int field, const std::string* format);

// A printf pattern of one number ("%g", "%.13g") as the program's numbers are written: the C
// library's digits with the user's decimal separator, so that the user's locale reads it back.
QV_EXPORT std::string PrintedNumber(const char* pattern, double value);

} // namespace qx::controls
