// Exchange with variants and with the fields of a recordset's current row. NULL stands for no
// value: an empty number or date control saves NULL, a NULL identifier selects the "no identifier"
// item. Character fields carry their length limit to the edit.
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/ddx_internal.h"
#include "controls/dialogs/listcontrol.h"

#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"

namespace qx::controls {

namespace {

// The counterpart of fieldOf for the overloads that take a pointer: a null field throws E_POINTER
// before the control or the dialog is touched.
ado::Field& fieldAt(ado::Field* field)
{
    if (!field)
        throw com::ComError(E_POINTER);
    return *field;
}

// Decides whether the field's length limit applies. Other ADO text types, such as adVarWChar, do
// not count as character fields here.
bool isCharacterField(const ado::Field& field)
{
    return field.type() == ado::adVarChar || field.type() == ado::adChar;
}

// The field, recorded as the one the control shows.
ado::Field& shown(CFlgDataExchange& dx, int id, ado::Field& field)
{
    SetShownField(dx.Control(id), field.name());
    return field;
}

// Hands the column's declared length to the control as its limit; for other field types the
// control's limit stays as it was.
void _DLV_MaxCharsFromField(CFlgDataExchange& dx, int id, const ado::Field& field)
{
    if (isCharacterField(field))
        DLV_MaxChars(dx, id, static_cast<int>(field.definedSize()));
}

// False after recording the maximum message: the field must not be written.
bool _DSV_MaxCharsFromField(CFlgDataExchange& dx, int id, const ado::Field& field)
{
    // For a field that is not a character field the test ends at the first operand, so no length
    // is checked and the save may go on.
    return !isCharacterField(field) || DSV_MaxChars(dx, id, static_cast<int>(field.definedSize())) != 0;
}

// NULL and empty variants are caught before toText, so they show as an empty text.
std::string textOrEmpty(const com::Variant& value)
{
    return value.isNull() || value.isEmpty() ? std::string() : value.toText();
}

// VT_NULL as the requested type means "the type the variant has now". A field that holds a date is
// then handled as VT_DATE, while a field that is NULL stays VT_NULL, so a save over such a field
// needs an explicit type to know what to write.
VARTYPE typeFor(const com::Variant& value, VARTYPE type)
{
    return type == VT_NULL ? value.vt() : type;
}

} // namespace

// Reads the small integers and booleans directly and converts nothing else: NULL, texts, dates and
// amounts give the fallback. The caller picks the fallback to suit its control, 0 for a check box
// and NO_IDENT for a selection.
std::int32_t _VariantToLong(const com::Variant& value, std::int32_t fallback)
{
    switch (value.vt()) {
    case VT_I2:
        return value.get<VT_I2>();
    case VT_I4:
        return value.get<VT_I4>();
    case VT_BOOL:
        // VARIANT_TRUE is stored as -1; turning it into 1 gives the number a checked box expects
        // and keeps it from looking like a negative identifier.
        return value.get<VT_BOOL>() != 0 ? 1 : 0;
    case VT_UI1:
        return value.get<VT_UI1>();
    default:
        return fallback;
    }
}

// The inverse of _VariantToLong for the field saves. The narrow types are plain casts without a
// range check, so 300 as VT_UI1 becomes 44 and the caller must keep the number in range. A type
// not listed, VT_NULL included, gives a 32-bit number.
com::Variant _LongToVariant(std::int32_t value, VARTYPE type)
{
    switch (type) {
    case VT_I2:
        return com::Variant(static_cast<std::int16_t>(value));
    case VT_BOOL:
        // Only a positive number is true, so an index of -1 is saved as false.
        return com::Variant(value > 0);
    case VT_UI1:
        return com::Variant(static_cast<std::uint8_t>(value));
    default:
        return com::Variant(value);
    }
}

// ---- variants

void DLX_Text(CFlgDataExchange& dx, int id, const com::Variant& value, VARTYPE type)
{
    // The requested type picks the text form, and the variant's own type is used when VT_NULL is
    // passed.
    switch (typeFor(value, type)) {
    case VT_EMPTY:
    case VT_NULL:
        SetControlText(dx, id, {});
        break;
    case VT_DATE:
        // The requested type may differ from what the variant holds, and get needs the exact type.
        // On a mismatch the control keeps its text.
        if (value.vt() == VT_DATE)
            DLX_Text(dx, id, value.get<VT_DATE>());
        break;
    case VT_CY:
        // The same guard as for dates: an amount is shown only when the variant really holds
        // VT_CY.
        if (value.vt() == VT_CY)
            DLX_Text(dx, id, value.get<VT_CY>());
        break;
    case VT_I2:
    case VT_I4:
    case VT_UI1:
    case VT_BSTR:
        // A number or text type may be requested for a variant that is NULL; textOrEmpty then
        // clears the control.
        SetControlText(dx, id, textOrEmpty(value));
        break;
    default:
        // Truth values, fractions, decimals and the other integers have no text form here: the
        // control keeps what it shows.
        break;
    }
}

namespace {

// False when the text was rejected; the variant then keeps its value.
bool saveVariantText(CFlgDataExchange& dx, int id, com::Variant& value, VARTYPE type)
{
    // Serves both the variant save and the field save. This copy decides what counts as empty,
    // while the number, amount and date branches let the typed exchanges read the control again
    // and record their own messages.
    const std::string text = ControlText(dx, id);
    switch (typeFor(value, type)) {
    case VT_I2:
    case VT_I4:
    case VT_UI1: {
        // A wholly empty control is NULL; blanks alone pass this test and end as zero below.
        if (text.empty()) {
            value = com::Variant::null();
            return true;
        }
        // Parsed as the whole-number saves parse, from zero: blanks are no entry and leave it, a
        // rejected text records its message and gives it too.
        const VARTYPE target = typeFor(value, type);
        std::int32_t number = 0;
        // Stands for "the text was accepted", apart from the number, because a rejected text and a
        // typed "0" both leave zero.
        bool taken = true;
        // The type of the first argument selects the DSX_Text overload, and with it the range and
        // the message. That overload returns nothing, so the text is parsed a second time with the
        // same bounds to learn whether it was accepted. "300" for VT_UI1 records byteMessage,
        // leaves number at 0 and sets taken to false.
        const auto parse = [&](auto parsed, long long minimum, long long maximum) {
            DSX_Text(dx, id, parsed);
            number = static_cast<std::int32_t>(parsed);
            taken = TrimBlanks(text).empty() || ParseWholeNumber(text, minimum, maximum).has_value();
        };
        // The bounds have to match those of the overload the first argument selects, or the
        // message and the answer would disagree.
        if (target == VT_I2)
            parse(short{0}, INT16_MIN, INT16_MAX);
        else if (target == VT_UI1)
            parse(BYTE{0}, 0, UINT8_MAX);
        else
            parse(long{0}, INT32_MIN, INT32_MAX);
        // The variant receives the number even after a rejected text; the false answer is what
        // keeps the field save from writing that zero.
        value = _LongToVariant(number, target);
        return taken;
    }
    case VT_CY: {
        const auto amount = ParseAmount(dx, id);
        // The smallest amount is how an amount control says it holds none; a rejected text gives zero.
        const com::Currency taken = amount.value_or(com::Currency::fromTenThousandths(0));
        value = taken.tenThousandths() == INT64_MIN ? com::Variant::null() : com::Variant(taken);
        // Zero from a rejected text and a typed zero look alike in the variant, so the answer
        // comes from the optional.
        return amount.has_value();
    }
    case VT_DATE: {
        // Zero (an empty or rejected text, and 30.12.1899 itself) and -1 stand for no date.
        com::OleDateTime parsed;
        // Leaves one of three states: a valid date, null for an empty control, or invalid after
        // recording dateMessage.
        DSX_Text(dx, id, parsed);
        const DATE date = parsed.isValid() ? parsed.value() : 0.0;
        value = date == 0.0 || date == -1.0 ? com::Variant::null() : com::Variant::make<VT_DATE>(date);
        // A null status counts as accepted, so clearing a date control does write NULL to the
        // field; an invalid one returns false and the field keeps its date.
        return parsed.status() != com::ValueStatus::invalid;
    }
    case VT_BSTR:
        // The text is taken as typed, without trimming, and an empty control gives an empty string
        // rather than NULL.
        value = com::Variant(text);
        return true;
    default:
        // Reached for types without a text form, and for a NULL variant whose type was not named.
        // The variant is unchanged, no message is recorded and a field save writes nothing.
        return false;
    }
}

} // namespace

void DSX_Text(CFlgDataExchange& dx, int id, com::Variant& value, VARTYPE type)
{
    // The answer is dropped here, so after a rejected number or amount the variant holds zero, and
    // the message in dx is the sign of it.
    saveVariantText(dx, id, value, type);
}


// Reads the box as a number through the int overload, then stores it in the requested type, or in
// the variant's own type when VT_NULL is passed.
void DSX_Check(CFlgDataExchange& dx, int id, com::Variant& value, VARTYPE type)
{
    int state = 0;
    DSX_Check(dx, id, state);
    switch (typeFor(value, type)) {
    case VT_BOOL:
        // State 2 is the undetermined state of a three-state box. A boolean has no third value, so
        // it becomes NULL; the numeric types store the 2 itself.
        value = state == 2 ? com::Variant::null() : com::Variant(state != 0);
        return;
    case VT_UI1:
        value = com::Variant(static_cast<std::uint8_t>(state));
        return;
    default:
        value = com::Variant(static_cast<std::int32_t>(state));
    }
}

void DSX_Radio(CFlgDataExchange& dx, int id, com::Variant& value, VARTYPE type)
{
    int number = -1;
    DSX_Radio(dx, id, number);
    const VARTYPE target = typeFor(value, type);
    // A negative number keeps its sign in VT_I2 and VT_I4, which the test on the next line relies
    // on.
    com::Variant result = target == VT_UI1 ? com::Variant(static_cast<std::uint8_t>(number)) : _LongToVariant(number, target);
    // Reads the result back to spot no choice: -1 held as VT_I2 or VT_I4 is negative and becomes
    // NULL. A boolean reads back as 0 or 1, so it is stored as it is.
    value = _VariantToLong(result, NO_IDENT) < 0 ? com::Variant::null() : result;
}

namespace {

// Unlike _VariantToLong, this converts the variant to VT_I4, so an identifier held in another type
// is not replaced by a fallback. NULL and empty are caught first because they mean no identifier.
std::int32_t identOf(const com::Variant& ident)
{
    if (ident.isEmpty() || ident.isNull())
        return NO_IDENT;
    return ident.converted(VT_I4).get<VT_I4>();
}

// The identifier assigned as a 32-bit number is assigned to a variant: a boolean or an error code
// keeps its type; no identifier makes it NULL.
void assignIdent(com::Variant& variant, std::int32_t ident)
{
    // Tested before the type, so a missing identifier is NULL even in a boolean variant instead of
    // turning into a truth value.
    if (ident == NO_IDENT)
        variant = com::Variant::null();
    else if (variant.vt() == VT_BOOL)
        variant = com::Variant(ident != 0);
    else if (variant.vt() == VT_ERROR)
        variant = com::Variant::make<VT_ERROR>(ident);
    else
        variant = com::Variant(ident);
}

} // namespace

// NULL and empty variants go on as NO_IDENT; the result is that of the 32-bit overload.
int DLX_LBIdent(CFlgDataExchange& dx, int id, const com::Variant& ident)
{
    return DLX_LBIdent(dx, id, identOf(ident));
}

int DLX_CBIdent(CFlgDataExchange& dx, int id, const com::Variant& ident)
{
    return DLX_CBIdent(dx, id, identOf(ident));
}

void DSX_LBIdent(CFlgDataExchange& dx, int id, com::Variant& ident)
{
    // Starts as no identifier, so the variant becomes NULL unless the list box supplies one.
    std::int32_t value = NO_IDENT;
    DSX_LBIdent(dx, id, value);
    assignIdent(ident, value);
}

void DSX_CBIdent(CFlgDataExchange& dx, int id, com::Variant& ident)
{
    // The variant's old identifier is not a default here: without one from the combo box, NO_IDENT
    // remains and makes the variant NULL.
    std::int32_t value = NO_IDENT;
    DSX_CBIdent(dx, id, value);
    assignIdent(ident, value);
}

// ---- fields: load

void DLX_Text(CFlgDataExchange& dx, int id, ado::Field* field)
{
    // fieldAt runs before shown, so a null field throws before the control is marked as showing
    // anything.
    ado::Field& f = shown(dx, id, fieldAt(field));
    _DLV_MaxCharsFromField(dx, id, f);
    // VT_NULL leaves the choice of text form to the type of the field's current value; a NULL
    // field clears the control.
    DLX_Text(dx, id, f.value(), VT_NULL);
}

void DLX_Text(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field)
{
    // fieldOf throws for a missing recordset, and the address of the reference it returns is not
    // null, so the check in the pointer overload passes.
    DLX_Text(dx, id, &fieldOf(recordset, field));
}

void DLX_Check(CFlgDataExchange& dx, int id, ado::Field* field)
{
    // A NULL field, or one of a type _VariantToLong does not read, loads as state 0; a true
    // boolean loads as 1.
    DLX_Check(dx, id, static_cast<int>(_VariantToLong(shown(dx, id, fieldAt(field)).value(), 0)));
}

void DLX_Check(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field)
{
    DLX_Check(dx, id, &fieldOf(recordset, field));
}

void DLX_Radio(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field)
{
    // A NULL field is passed on as NO_IDENT, not 0, because 0 could be a real choice.
    DLX_Radio(dx, id, static_cast<int>(_VariantToLong(shown(dx, id, fieldOf(recordset, field)).value(), NO_IDENT)));
}

void DLX_LBIndex(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field)
{
    // The fallback is NO_IDENT here too, so a NULL field is not mistaken for the item at index 0.
    DLX_LBIndex(dx, id, static_cast<int>(_VariantToLong(shown(dx, id, fieldOf(recordset, field)).value(), NO_IDENT)));
}

void DLX_CBIndex(CFlgDataExchange& dx, int id, ado::Field* field)
{
    DLX_CBIndex(dx, id, static_cast<int>(_VariantToLong(shown(dx, id, fieldAt(field)).value(), NO_IDENT)));
}

void DLX_CBIndex(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field)
{
    DLX_CBIndex(dx, id, &fieldOf(recordset, field));
}

int DLX_LBIdent(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field)
{
    // Goes through _VariantToLong and not identOf: a field value outside the four types that
    // function reads selects as NO_IDENT instead of being converted.
    return DLX_LBIdent(dx, id, _VariantToLong(shown(dx, id, fieldOf(recordset, field)).value(), NO_IDENT));
}

int DLX_CBIdent(CFlgDataExchange& dx, int id, ado::Field* field)
{
    return DLX_CBIdent(dx, id, _VariantToLong(shown(dx, id, fieldAt(field)).value(), NO_IDENT));
}

int DLX_CBIdent(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field)
{
    return DLX_CBIdent(dx, id, &fieldOf(recordset, field));
}

void DLX_Scroll(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field)
{
    // A position has no NULL of its own, so a NULL field hands NO_IDENT to the int overload.
    DLX_Scroll(dx, id, static_cast<int>(_VariantToLong(shown(dx, id, fieldOf(recordset, field)).value(), NO_IDENT)));
}

void DLX_Slider(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field)
{
    DLX_Slider(dx, id, static_cast<int>(_VariantToLong(shown(dx, id, fieldOf(recordset, field)).value(), NO_IDENT)));
}

namespace {

// Common path of the string selections: record the shown field, pass on its length limit, then let
// load select by text. The callers wrap the exchange in a lambda because an overloaded function
// name cannot be deduced as a template argument.
template <class Load>
void loadFieldText(CFlgDataExchange& dx, int id, ado::Field& field, Load load)
{
    ado::Field& f = shown(dx, id, field);
    _DLV_MaxCharsFromField(dx, id, f);
    // The local string owns the characters behind the pointer given to load, so that pointer is
    // good only for the length of the call.
    const std::string text = textOrEmpty(f.value());
    load(dx, id, text.c_str());
}

} // namespace

void DLX_LBString(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field)
{
    // The const char* parameter makes the inner call pick the plain text overload, not this one
    // again.
    loadFieldText(dx, id, fieldOf(recordset, field),
                  [](CFlgDataExchange& d, int i, const char* t) { DLX_LBString(d, i, t); });
}

void DLX_LBStringExact(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field)
{
    loadFieldText(dx, id, fieldOf(recordset, field),
                  [](CFlgDataExchange& d, int i, const char* t) { DLX_LBStringExact(d, i, t); });
}

void DLX_CBString(CFlgDataExchange& dx, int id, ado::Field* field)
{
    // fieldAt checks the pointer before loadFieldText takes a reference to the field.
    loadFieldText(dx, id, fieldAt(field), [](CFlgDataExchange& d, int i, const char* t) { DLX_CBString(d, i, t); });
}

void DLX_CBString(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field)
{
    DLX_CBString(dx, id, &fieldOf(recordset, field));
}

void DLX_CBStringExact(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field)
{
    loadFieldText(dx, id, fieldOf(recordset, field),
                  [](CFlgDataExchange& d, int i, const char* t) { DLX_CBStringExact(d, i, t); });
}

// ---- fields: save

void DSX_Text(CFlgDataExchange& dx, int id, ado::Field* field, VARTYPE type)
{
    ado::Field& f = fieldAt(field);
    // The length is checked before anything is read into a variant: a text too long for the column
    // has its message recorded and the field stays as it was.
    if (!_DSV_MaxCharsFromField(dx, id, f))
        return;
    // Starts from the current value because its type decides how the text is parsed when type is
    // VT_NULL.
    com::Variant value = f.value();
    // A rejected text may already have put zero or NULL into the local variant; writing only on a
    // true answer keeps that out of the field.
    if (saveVariantText(dx, id, value, type))
        f.setValue(value);
}

void DSX_Text(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, VARTYPE type)
{
    DSX_Text(dx, id, &fieldOf(recordset, field), type);
}

namespace {

void saveCheck(CFlgDataExchange& dx, int id, ado::Field& field, VARTYPE type)
{
    // The current value is read for its type alone; DSX_Check replaces the value itself in every
    // branch.
    com::Variant value = field.value();
    DSX_Check(dx, id, value, type);
    field.setValue(value);
}

} // namespace

void DSX_Check(CFlgDataExchange& dx, int id, ado::Field* field, VARTYPE type)
{
    ado::Field& f = fieldAt(field);
    // Should the control's text exceed a character field's limit, the state is not saved.
    if (_DSV_MaxCharsFromField(dx, id, f))
        saveCheck(dx, id, f, type);
}

void DSX_Check(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, VARTYPE type)
{
    saveCheck(dx, id, fieldOf(recordset, field), type);
}

void DSX_Radio(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, VARTYPE type)
{
    ado::Field& f = fieldOf(recordset, field);
    // Read for its type, as in saveCheck; DSX_Radio overwrites the value with the number or NULL.
    com::Variant value = f.value();
    DSX_Radio(dx, id, value, type);
    f.setValue(value);
}

void DSX_LBIndex(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, VARTYPE type)
{
    int index = -1;
    DSX_LBIndex(dx, id, index);
    // An index of -1 is saved as -1 in VT_I2 and VT_I4, not as NULL, unlike an identifier. The
    // type is not looked up in the field, so VT_NULL here means a 32-bit number.
    fieldOf(recordset, field).setValue(_LongToVariant(index, type));
}

void DSX_CBIndex(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, VARTYPE type)
{
    int index = -1;
    DSX_CBIndex(dx, id, index);
    // Same rule as for list boxes: the index is written as it is, and -1 does not become NULL.
    fieldOf(recordset, field).setValue(_LongToVariant(index, type));
}

void DSX_LBIdent(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, VARTYPE type)
{
    std::int32_t ident = NO_IDENT;
    DSX_LBIdent(dx, id, ident);
    // NO_IDENT is tested before the conversion, since a boolean or a byte could no longer tell it
    // from a real identifier.
    fieldOf(recordset, field).setValue(ident == NO_IDENT ? com::Variant::null() : _LongToVariant(ident, type));
}

void DSX_CBIdent(CFlgDataExchange& dx, int id, ado::Field* field, VARTYPE type)
{
    // Taken first, so that a null field throws before the control is read.
    ado::Field& f = fieldAt(field);
    std::int32_t ident = NO_IDENT;
    DSX_CBIdent(dx, id, ident);
    f.setValue(ident == NO_IDENT ? com::Variant::null() : _LongToVariant(ident, type));
}

void DSX_CBIdent(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, VARTYPE type)
{
    DSX_CBIdent(dx, id, &fieldOf(recordset, field), type);
}

void DSX_Scroll(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, VARTYPE type)
{
    int position = 0;
    DSX_Scroll(dx, id, position);
    // Written without a NULL case: any position, 0 included, is a value.
    fieldOf(recordset, field).setValue(_LongToVariant(position, type));
}

void DSX_Slider(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, VARTYPE type)
{
    // A slider's position is saved by the scroll bar's exchange, so a change to DSX_Scroll for
    // fields changes sliders too.
    DSX_Scroll(dx, id, recordset, field, type);
}

namespace {

// Mirror of loadFieldText for saving: check the length, let save fetch the text, then write it.
// The field is written only after the length check has passed.
template <class Save>
void saveFieldText(CFlgDataExchange& dx, int id, ado::Field& f, Save save)
{
    if (!_DSV_MaxCharsFromField(dx, id, f))
        return;
    std::string text;
    // The text starts empty, so if save supplies nothing the field receives an empty string, not
    // NULL.
    save(dx, id, text);
    f.setValue(com::Variant(text));
}

} // namespace

void DSX_LBString(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field)
{
    // The std::string parameter selects the overload that reads into a string, which keeps the
    // inner call from coming back here.
    saveFieldText(dx, id, fieldOf(recordset, field),
                  [](CFlgDataExchange& d, int i, std::string& t) { DSX_LBString(d, i, t); });
}

void DSX_LBStringExact(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field)
{
    saveFieldText(dx, id, fieldOf(recordset, field),
                  [](CFlgDataExchange& d, int i, std::string& t) { DSX_LBStringExact(d, i, t); });
}

void DSX_CBString(CFlgDataExchange& dx, int id, ado::Field* field)
{
    // Both combo box overloads end here, so the null check and the length check hold for either
    // way of naming the field.
    saveFieldText(dx, id, fieldAt(field), [](CFlgDataExchange& d, int i, std::string& t) { DSX_CBString(d, i, t); });
}

void DSX_CBString(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field)
{
    DSX_CBString(dx, id, &fieldOf(recordset, field));
}

void DSX_CBStringExact(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field)
{
    saveFieldText(dx, id, fieldOf(recordset, field),
                  [](CFlgDataExchange& d, int i, std::string& t) { DSX_CBStringExact(d, i, t); });
}

} // namespace qx::controls
