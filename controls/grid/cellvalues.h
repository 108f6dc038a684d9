#pragma once
// Values between a grid's cells and the fields of the current record: the text a field shows
// (valuetext.h, without a column format) and the value an edited text stores.
//
// An edited text is read whole by the field's type in the user's locale: numbers exactly, with the
// decimal comma and grouping spaces; amounts as amounts; dates in the locale's short form or ISO.
// A text that does not fit the type is refused with its cause and the field keeps its value. A truth
// value is true only for "TRUE" in any letter case. An empty text stores NULL, or 0 into a numeric
// (adNumeric) field. GUID and binary fields take no text; types without a reading keep their value.

#include "controls/core/export.h"
#include "platform/ado/recordset.h"

#include <optional>
#include <string>
#include <string_view>

namespace qx::controls {

// The text of field `field` of the current record; empty when it cannot be read. The library's own:
// a grid's cells show it through their grid.
std::string ConvertFieldToString(ado::Recordset& rs, int field);

// The value `text` stands for in a field of the type; nullopt when it is refused (`why` set) or the
// type has no reading (`why` left empty).
QV_EXPORT std::optional<com::Variant> CellTextToValue(std::string_view text, ado::DataTypeEnum type, std::string& why);

// Stores the text into the field of the current record; the message for the user when the field
// refused the text or the store failed, nullopt otherwise.
QV_EXPORT std::optional<std::string> StoreCellText(ado::Field& field, std::string_view text);

} // namespace qx::controls
