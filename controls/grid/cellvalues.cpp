/*
 * Turns a field's value into cell text, and typed text back into a value written to the field.
 * StoreCellText asks CellTextToValue for the value, which picks a parser by the field's type, and
 * then sets it on the field. The parsers report a refusal by returning nothing and putting a
 * Polish message for the user into `why`; StoreCellText hands that message on as its result.
 */
#include "controls/grid/cellvalues.h"

#include "controls/grid/valuetext.h"
#include "platform/ado/error.h"
#include "platform/base/textcase.h"
#include "platform/com/currency.h"
#include "platform/com/locale.h"
#include "platform/com/oledatetime.h"

namespace qx::controls {

namespace {

// A typed text is read whole: a text that is a number only in part would store half of what was
// typed, so it is refused with its cause and the cell keeps its editor.
std::optional<com::Variant> parsedNumber(std::string_view text, VARTYPE target, const char* kind, std::string& why)
{
    // The conversion follows the user's locale, so "1,5" is one and a half where the comma is the
    // decimal separator.
    com::Variant value{std::string(text)};
    const HRESULT hr = value.changeType(target, 0, com::userLocale());
    if (SUCCEEDED(hr))
        return value;
    // A number too large for the type gets its own message: 300 typed into a VT_UI1 field is a
    // number, but does not fit. `kind` follows "nie jest", so callers must pass it in the
    // instrumental case ("liczbą", not "liczba").
    why = hr == DISP_E_OVERFLOW ? std::string("Wpisana liczba nie mieści się w polu.")
                                : "Wpisany tekst „" + std::string(text) + "” nie jest " + kind + ".";
    return std::nullopt;
}

// The user's locale comes first, so an ambiguous text such as 03/04 follows the user's order of
// day and month; the invariant locale is tried only when that reading fails.
std::optional<com::Variant> dateFromText(std::string_view text, std::string& why)
{
    com::OleDateTime date;
    if (date.parseDateTime(text, 0, com::userLocale()) || date.parseDateTime(text, 0, com::Locale::invariant()))
        return com::Variant(date);
    why = "Wpisany tekst „" + std::string(text) + "” nie jest datą.";
    return std::nullopt;
}

std::optional<com::Variant> amountFromText(std::string_view text, std::string& why)
{
    const com::Currency amount = com::Currency::parse(text, com::userLocale());
    if (amount.isValid())
        return com::Variant(amount);
    why = "Wpisany tekst „" + std::string(text) + "” nie jest kwotą.";
    return std::nullopt;
}

} // namespace

// Gives an empty text when there is no current record, when the field's type cannot be looked up,
// and for GUID, binary and chapter fields. Only the type lookup is guarded: an exception from the
// conversion itself reaches the caller.
std::string ConvertFieldToString(ado::Recordset& rs, int field)
{
    std::string text;
    // The state is tested first, because ADO raises an error when BOF or EOF is asked of a closed
    // recordset.
    if (rs.state() != ado::adStateOpen || rs.bof() || rs.eof())
        return text;
    try {
        switch (rs.fields().item(field).type()) {
        case ado::adGUID:
        case ado::adBinary:
        case ado::adChapter:
        case ado::adVarBinary:
        case ado::adLongVarBinary: return text;
        default: break;
        }
    } catch (const ado::DbException&) {
        return text;
    }
    ConvertValueToString(text, rs, field, nullptr);
    return text;
}

// An empty result has two meanings, told apart by `why`: filled, the text was refused; empty, the
// type has no reading here. Pass `why` in empty, as it is not cleared. Empty text becomes NULL for
// every type but adNumeric, character fields included, so an emptied text cell does not store "".
std::optional<com::Variant> CellTextToValue(std::string_view text, ado::DataTypeEnum type, std::string& why)
{
    // An emptied number of a numeric column is 0, so that a column that takes no NULL keeps its row.
    if (text.empty())
        return type == ado::adNumeric ? parsedNumber("0", VT_DECIMAL, "liczbą", why) : com::Variant::null();
    switch (type) {
    case ado::adTinyInt: return parsedNumber(text, VT_I1, "liczbą całkowitą", why);
    case ado::adUnsignedTinyInt: return parsedNumber(text, VT_UI1, "liczbą całkowitą", why);
    case ado::adSmallInt: return parsedNumber(text, VT_I2, "liczbą całkowitą", why);
    case ado::adUnsignedSmallInt: return parsedNumber(text, VT_UI2, "liczbą całkowitą", why);
    case ado::adInteger: return parsedNumber(text, VT_I4, "liczbą całkowitą", why);
    case ado::adUnsignedInt: return parsedNumber(text, VT_UINT, "liczbą całkowitą", why);
    // 64-bit fields show every digit, so they take every digit too.
    case ado::adBigInt: return parsedNumber(text, VT_I8, "liczbą całkowitą", why);
    case ado::adUnsignedBigInt: return parsedNumber(text, VT_UI8, "liczbą całkowitą", why);
    case ado::adSingle: return parsedNumber(text, VT_R4, "liczbą", why);
    case ado::adDouble: return parsedNumber(text, VT_R8, "liczbą", why);
    case ado::adNumeric: return parsedNumber(text, VT_DECIMAL, "liczbą", why);
    case ado::adCurrency: return amountFromText(text, why);
    case ado::adDate:
    case ado::adDBDate:
    case ado::adDBTime:
    case ado::adDBTimeStamp: return dateFromText(text, why);
    // Nothing is refused here: "true" in any case gives true, and other text, "1" included, gives
    // false.
    case ado::adBoolean: return com::Variant(base::equalNoCase(text, "TRUE"));
    case ado::adChar:
    case ado::adWChar:
    case ado::adVarChar:
    case ado::adVarWChar:
    case ado::adLongVarChar:
    case ado::adLongVarWChar: return com::Variant(std::string(text));
    case ado::adGUID:
    case ado::adBinary:
    case ado::adChapter:
    case ado::adVarBinary:
    case ado::adLongVarBinary: why = "Trying to store unsupported field type to data source"; return std::nullopt;
    default: return std::nullopt; // no reading of its own: the field keeps its value, without a message
    }
}

// The result is the message to show, not a sign of success: nullopt also comes back when the type
// has no reading and the field was left untouched.
std::optional<std::string> StoreCellText(ado::Field& field, std::string_view text)
{
    std::string why;
    const std::optional<com::Variant> value = CellTextToValue(text, field.type(), why);
    if (!value)
        return why.empty() ? std::nullopt : std::optional<std::string>(why);
    // Text that parsed well can still be rejected when the field is set; a base::Error becomes a
    // message here, while other exceptions pass through.
    try {
        field.setValue(*value);
    } catch (const base::Error& error) {
        return "Nie można zapisać wartości: " + std::string(error.what());
    }
    return std::nullopt;
}

} // namespace qx::controls
