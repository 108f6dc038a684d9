#pragma once
// Values between a grid's cells and the fields of the current record: the text a field shows
// (valuetext.h, without a column format) and the value an edited text stores.
//
// An edited text is read whole by the field's type in the user's locale: numbers exactly, with the
// decimal comma and grouping spaces; amounts as amounts; dates in the locale's short form or ISO;
// truth values as TRUE/FALSE, Tak/Nie or 1/0. An empty text stores NULL, or 0 into
// a numeric (adNumeric) field. A text that does not fit
// the type is refused with a message and the field keeps its value.

#include "controls/core/export.h"
#include "platform/ado/recordset.h"

#include <optional>
#include <string>
#include <string_view>

namespace qx::controls {

// The text of field `field` of the current record; empty when it cannot be read.
QV_EXPORT std::string ConvertFieldToString(ado::Recordset& rs, int field);

// The value `text` stands for in a field of the type; nullopt with `why` set when it does not fit.
QV_EXPORT std::optional<com::Variant> CellTextToValue(std::string_view text, ado::DataTypeEnum type, std::string& why);

// Stores the text into the field of the current record; the message for the user when the text
// was refused or the store failed, nullopt when it was stored.
QV_EXPORT std::optional<std::string> StoreCellText(ado::Field& field, std::string_view text);

} // namespace qx::controls
