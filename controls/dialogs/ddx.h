#pragma once
// The data-exchange family: free functions through which dialogs move data between their controls
// and their variables or recordset fields. DLX_ loads a value into a control, DSX_ saves the
// control into a variable, DV_ validates at save time, DLV_ sets a control's limit at load time,
// DSV_ validates and answers whether the check passed. A save or check that rejects the input
// records one Polish message for the control in the exchange context and returns normally, so one
// save collects every failure; a rejected input leaves the variable (or field) as it was.
//
// Controls are found as children of the context's dialog by id; a load into a missing control
// does nothing and a save from one reads an empty control. Texts are UTF-8; lengths count
// characters, never bytes. The recordset forms let database failures through as exceptions.

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"
#include "controls/dialogs/dataexchange.h"
#include "platform/base/format.h"
#include "platform/com/bstr.h"
#include "platform/com/currency.h"
#include "platform/com/oledatetime.h"
#include "platform/com/variant.h"

#include <cstdint>
#include <climits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qx::controls {

using BYTE = std::uint8_t;
// No identifier: what the identifier saves give when nothing is selected, and what NULL stands for.
constexpr std::int32_t NO_IDENT = INT32_MIN;
// The item data of an "any" or "all" entry.
constexpr std::int32_t ANY_IDENT = -2;

// ---- texts, integers, dates and amounts

QV_EXPORT void DLX_Text(CFlgDataExchange& dx, int id, const char* text);
// The int of this form is not used.
QV_EXPORT void DLX_Text(CFlgDataExchange& dx, int id, const char* text, int);
// A wide text, in UTF-8 as every text here; the int of the second form is not used.
QV_EXPORT void DLX_Text(CFlgDataExchange& dx, int id, const wchar_t* text);
QV_EXPORT void DLX_Text(CFlgDataExchange& dx, int id, const wchar_t* text, int);
QV_EXPORT void DLX_Text(CFlgDataExchange& dx, int id, const std::string& text);
QV_EXPORT void DLX_Text(CFlgDataExchange& dx, int id, BYTE value);
QV_EXPORT void DLX_Text(CFlgDataExchange& dx, int id, short value);
QV_EXPORT void DLX_Text(CFlgDataExchange& dx, int id, int value);
QV_EXPORT void DLX_Text(CFlgDataExchange& dx, int id, UINT value);
QV_EXPORT void DLX_Text(CFlgDataExchange& dx, int id, long value);
// A date as the OLE date number.
QV_EXPORT void DLX_Text(CFlgDataExchange& dx, int id, DATE value);
// An empty text unless the date is valid.
QV_EXPORT void DLX_Text(CFlgDataExchange& dx, int id, const com::OleDateTime& value);
QV_EXPORT void DLX_Text(CFlgDataExchange& dx, int id, CY value);
// An empty text unless the amount is valid.
QV_EXPORT void DLX_Text(CFlgDataExchange& dx, int id, const com::Currency& value);

QV_EXPORT void DSX_Text(CFlgDataExchange& dx, int id, std::string& text);
QV_EXPORT void DSX_Text(CFlgDataExchange& dx, int id, com::Bstr& text);
// At most size - 1 bytes and the terminator, never cutting a character.
QV_EXPORT void DSX_Text(CFlgDataExchange& dx, int id, char* buffer, int size);
// An empty (or blank) control keeps the value and records nothing; text that is not a whole
// number of the type's range records the type's message.
QV_EXPORT void DSX_Text(CFlgDataExchange& dx, int id, BYTE& value);
QV_EXPORT void DSX_Text(CFlgDataExchange& dx, int id, short& value);
QV_EXPORT void DSX_Text(CFlgDataExchange& dx, int id, int& value);
QV_EXPORT void DSX_Text(CFlgDataExchange& dx, int id, UINT& value);
QV_EXPORT void DSX_Text(CFlgDataExchange& dx, int id, long& value);
// An empty control makes the date null; text that is no date makes it invalid and records
// "Proszę wprowadzić datę.".
QV_EXPORT void DSX_Text(CFlgDataExchange& dx, int id, com::OleDateTime& value);
// The date number; 0.0 for an empty control or a text that is no date.
QV_EXPORT void DSX_Text(CFlgDataExchange& dx, int id, DATE& value);
// Text that is no amount, the empty text included, records "Proszę wprowadzić kwotę." and leaves
// the amount 0 (a valid Currency).
QV_EXPORT void DSX_Text(CFlgDataExchange& dx, int id, CY& value);
QV_EXPORT void DSX_Text(CFlgDataExchange& dx, int id, com::Currency& value);

QV_EXPORT std::string VelGetWindowText(QWidget* control);
// The whole text, cut to its first `maxChars` characters.
QV_EXPORT std::string VelGetWindowText(QWidget* control, int maxChars);

// ---- choice controls (check boxes, radio groups, lists, combo boxes, check lists, bars)

// 0 unchecked, 1 checked, 2 indeterminate; any other value unchecks.
QV_EXPORT void DLX_Check(CFlgDataExchange& dx, int id, int state);
QV_EXPORT void DSX_Check(CFlgDataExchange& dx, int id, int& state);
QV_EXPORT void DSX_Check(CFlgDataExchange& dx, int id, BYTE& state);
QV_EXPORT void DLX_Check(CFlgDataExchange& dx, int id, long state);
QV_EXPORT void DSX_Check(CFlgDataExchange& dx, int id, long& state);
// Checked for -1 only; saves -1 when checked, 0 otherwise.
QV_EXPORT void DLX_Check(CFlgDataExchange& dx, int id, short value);
QV_EXPORT void DSX_Check(CFlgDataExchange& dx, int id, short& value);
QV_EXPORT void DLX_Check(CFlgDataExchange& dx, int id, bool checked);
// True only when checked (an indeterminate box gives false).
QV_EXPORT void DSX_Check(CFlgDataExchange& dx, int id, bool& checked);

// The group: the radio buttons from the control up to the next control with WS_GROUP, numbered
// from 0 in window order. Loads check the button of the number (-1 none); saves give the number
// of the checked button, -1 when none is (255 for a BYTE).
QV_EXPORT void DLX_Radio(CFlgDataExchange& dx, int id, int number);
QV_EXPORT void DSX_Radio(CFlgDataExchange& dx, int id, int& number);
QV_EXPORT void DSX_Radio(CFlgDataExchange& dx, int id, BYTE& number);
QV_EXPORT void DLX_Radio(CFlgDataExchange& dx, int id, long number);
QV_EXPORT void DSX_Radio(CFlgDataExchange& dx, int id, long& number);

QV_EXPORT void DLX_LBIndex(CFlgDataExchange& dx, int id, int index);
QV_EXPORT void DLX_CBIndex(CFlgDataExchange& dx, int id, int index);
QV_EXPORT void DSX_LBIndex(CFlgDataExchange& dx, int id, int& index);
QV_EXPORT void DSX_CBIndex(CFlgDataExchange& dx, int id, int& index);
// Selects the first item whose item data is the identifier; its index, or -1 (selection cleared).
QV_EXPORT int DLX_LBIdent(QWidget* list, std::int32_t ident);
QV_EXPORT int DLX_CBIdent(QWidget* combo, std::int32_t ident);
QV_EXPORT int DLX_LBIdent(CFlgDataExchange& dx, int id, std::int32_t ident);
QV_EXPORT int DLX_CBIdent(CFlgDataExchange& dx, int id, std::int32_t ident);
QV_EXPORT int DLX_LBIdent(QWidget* dialog, UINT id, std::int32_t ident);
QV_EXPORT int DLX_CBIdent(QWidget* dialog, UINT id, std::int32_t ident);
// The item data of the selected item; NO_IDENT when nothing is selected.
QV_EXPORT void DSX_LBIdent(CFlgDataExchange& dx, int id, std::int32_t& ident);
QV_EXPORT void DSX_CBIdent(CFlgDataExchange& dx, int id, std::int32_t& ident);
// Selects the first item that begins with the text, in any case; the list box keeps its selection
// without one, the combo box takes the text as its own.
QV_EXPORT void DLX_LBString(CFlgDataExchange& dx, int id, const char* text);
QV_EXPORT void DLX_CBString(CFlgDataExchange& dx, int id, const char* text);
// The same with the whole text of an item, in any case.
QV_EXPORT void DLX_LBStringExact(CFlgDataExchange& dx, int id, const char* text);
QV_EXPORT void DLX_CBStringExact(CFlgDataExchange& dx, int id, const char* text);
// The selected item's text (list box), the window text (combo box).
QV_EXPORT void DSX_LBString(CFlgDataExchange& dx, int id, std::string& text);
QV_EXPORT void DSX_CBString(CFlgDataExchange& dx, int id, std::string& text);
inline void DSX_LBStringExact(CFlgDataExchange& dx, int id, std::string& text) { DSX_LBString(dx, id, text); }
inline void DSX_CBStringExact(CFlgDataExchange& dx, int id, std::string& text) { DSX_CBString(dx, id, text); }
QV_EXPORT void DSX_LBString(CFlgDataExchange& dx, int id, com::Bstr& text);
QV_EXPORT void DSX_CBString(CFlgDataExchange& dx, int id, com::Bstr& text);
inline void DSX_LBStringExact(CFlgDataExchange& dx, int id, com::Bstr& text) { DSX_LBString(dx, id, text); }
inline void DSX_CBStringExact(CFlgDataExchange& dx, int id, com::Bstr& text) { DSX_CBString(dx, id, text); }
// Indexes, or item data, of the checked (or indeterminate) items of a check list, in item order.
QV_EXPORT void DSX_CLBIndex(CFlgDataExchange& dx, int id, std::vector<std::uint32_t>& indexes);
QV_EXPORT void DSX_CLBIdent(CFlgDataExchange& dx, int id, std::vector<std::uint32_t>& idents);
QV_EXPORT void DLX_Scroll(CFlgDataExchange& dx, int id, int position);
QV_EXPORT void DSX_Scroll(CFlgDataExchange& dx, int id, int& position);
QV_EXPORT void DLX_Slider(CFlgDataExchange& dx, int id, int position);
QV_EXPORT void DSX_Slider(CFlgDataExchange& dx, int id, int& position);
QV_EXPORT void DV_MinMaxSlider(CFlgDataExchange& dx, int id, DWORD minimum, DWORD maximum);
// The colour picker's automatic flag and colour (its messages 0x8004 and 0x8005).
QV_EXPORT void DLX_ColorPicker(CFlgDataExchange& dx, int id, int automatic, DWORD color);
QV_EXPORT void DSX_ColorPicker(CFlgDataExchange& dx, int id, int& automatic, DWORD& color);

// ---- validation

QV_EXPORT void DV_MinMaxByte(CFlgDataExchange& dx, int id, BYTE value, BYTE minimum, BYTE maximum);
QV_EXPORT void DV_MinMaxShort(CFlgDataExchange& dx, int id, short value, short minimum, short maximum);
QV_EXPORT void DV_MinMaxInt(CFlgDataExchange& dx, int id, int value, int minimum, int maximum);
QV_EXPORT void DV_MinMaxLong(CFlgDataExchange& dx, int id, long value, long minimum, long maximum);
QV_EXPORT void DV_MinMaxUInt(CFlgDataExchange& dx, int id, UINT value, UINT minimum, UINT maximum);
// DWORD is UINT here: the same check under its other name.
inline void DV_MinMaxDWord(CFlgDataExchange& dx, int id, DWORD value, DWORD minimum, DWORD maximum)
{
    DV_MinMaxUInt(dx, id, value, minimum, maximum);
}
// Reads the control as a whole number (text that is none reads as 0), then checks the range.
QV_EXPORT void DV_MinMaxInt(CFlgDataExchange& dx, int id, int minimum, int maximum);
QV_EXPORT void DV_MinLong(CFlgDataExchange& dx, int id, long value, long minimum);
// Nothing for an empty control; otherwise reads it as a whole number, then checks.
QV_EXPORT void DV_MinLong(CFlgDataExchange& dx, int id, long minimum);
// Nonzero when the text has at most `maximum` characters.
QV_EXPORT int DSV_MaxChars(CFlgDataExchange& dx, int id, const char* text, int maximum);
QV_EXPORT int DSV_MaxChars(CFlgDataExchange& dx, int id, int maximum);
QV_EXPORT int DSV_MaxChars(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, int maximum);
// The edit takes at most `maximum` characters (0: the edit's own limit).
QV_EXPORT void DLV_MaxChars(CFlgDataExchange& dx, int id, int maximum);
// A null message stands for "Proszę wprowadzić przynajmniej %ld znaki(ów).".
QV_EXPORT void DV_MinChars(CFlgDataExchange& dx, int id, const char* text, int minimum, const char* message);
QV_EXPORT void DV_MinChars(CFlgDataExchange& dx, int id, int minimum, const char* message);
QV_EXPORT void DV_MinChars(CFlgDataExchange& dx, int id, const char* text, int minimum, UINT messageId);
QV_EXPORT void DV_MinChars(CFlgDataExchange& dx, int id, int minimum, UINT messageId);
QV_EXPORT void DV_MinChars(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, int minimum,
                           const char* message);
QV_EXPORT void DV_MinChars(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, int minimum,
                           UINT messageId);
// Blanks only count as empty. A null message stands for "Proszę wprowadzić wartość.".
QV_EXPORT void DV_Required(CFlgDataExchange& dx, int id, const char* message = nullptr);
// A combo box without a selection. A null message stands for "Proszę wybrać element.".
QV_EXPORT void DV_CBRequired(CFlgDataExchange& dx, int id, const char* message = nullptr);
QV_EXPORT void VelFailRadio(CFlgDataExchange& dx, int id);
QV_EXPORT void VelFailMaxChars(CFlgDataExchange& dx, int maxChars, int id);
// The range message with both bounds written by the printf format.
QV_EXPORT void _VelFailMinMaxWithFormat(CFlgDataExchange& dx, int id, long minimum, long maximum, const char* format,
                                        const char* message);
// The message formatter's text ("%1!ls!", "%2!ld!"); nullopt when it gives nothing.
QV_EXPORT std::optional<std::string> VelFormatMessage(std::string_view format, std::span<const base::MessageArg> args);

// ---- variants and recordset fields

// VT_I2, VT_I4, VT_BOOL (1 for true) and VT_UI1 as a whole number; anything else the default.
QV_EXPORT std::int32_t _VariantToLong(const com::Variant& value, std::int32_t fallback);
// The number as a variant of the type (VT_I2, VT_I4, VT_BOOL true above 0, VT_UI1).
QV_EXPORT com::Variant _LongToVariant(std::int32_t value, VARTYPE type);

// Shows the value by its type (VT_NULL: the variant's own). NULL and EMPTY empty the control;
// whole numbers of 8, 16 and 32 bits, amounts, dates and texts show; any other type (truth values,
// fractions, decimals, 64-bit numbers) leaves the control as it was.
QV_EXPORT void DLX_Text(CFlgDataExchange& dx, int id, const com::Variant& value, VARTYPE type);
// Reads the control as the type (VT_NULL: the variant's own). An empty control gives NULL for
// numbers and dates and the empty string for texts, the smallest amount NULL. A rejected text leaves
// the variant as it was: the record's value must not turn into a 0 or NULL nobody typed.
QV_EXPORT void DSX_Text(CFlgDataExchange& dx, int id, com::Variant& value, VARTYPE type);
QV_EXPORT void DSX_Check(CFlgDataExchange& dx, int id, com::Variant& value, VARTYPE type);
QV_EXPORT void DSX_Radio(CFlgDataExchange& dx, int id, com::Variant& value, VARTYPE type);
// EMPTY and NULL select the item of NO_IDENT.
QV_EXPORT int DLX_LBIdent(CFlgDataExchange& dx, int id, const com::Variant& ident);
QV_EXPORT int DLX_CBIdent(CFlgDataExchange& dx, int id, const com::Variant& ident);
// NULL for no selection.
QV_EXPORT void DSX_LBIdent(CFlgDataExchange& dx, int id, com::Variant& ident);
QV_EXPORT void DSX_CBIdent(CFlgDataExchange& dx, int id, com::Variant& ident);

// Field forms: the named field of the recordset's current row (or the field itself). A character
// field limits the edit to its defined size on load and refuses a longer text on save, writing
// nothing then. The forms never move the recordset and never update its row.
QV_EXPORT void DLX_Text(CFlgDataExchange& dx, int id, ado::Field* field);
QV_EXPORT void DLX_Text(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field);
QV_EXPORT void DSX_Text(CFlgDataExchange& dx, int id, ado::Field* field, VARTYPE type);
QV_EXPORT void DSX_Text(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, VARTYPE type);
QV_EXPORT void DLX_Check(CFlgDataExchange& dx, int id, ado::Field* field);
QV_EXPORT void DLX_Check(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field);
// The field form checks a character field's size against the control's caption first; the
// recordset form does not.
QV_EXPORT void DSX_Check(CFlgDataExchange& dx, int id, ado::Field* field, VARTYPE type);
QV_EXPORT void DSX_Check(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, VARTYPE type);
QV_EXPORT void DLX_Radio(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field);
QV_EXPORT void DSX_Radio(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, VARTYPE type);
QV_EXPORT void DLX_LBIndex(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field);
QV_EXPORT void DLX_CBIndex(CFlgDataExchange& dx, int id, ado::Field* field);
QV_EXPORT void DLX_CBIndex(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field);
QV_EXPORT void DSX_LBIndex(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, VARTYPE type);
QV_EXPORT void DSX_CBIndex(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, VARTYPE type);
QV_EXPORT int DLX_LBIdent(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field);
QV_EXPORT int DLX_CBIdent(CFlgDataExchange& dx, int id, ado::Field* field);
QV_EXPORT int DLX_CBIdent(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field);
QV_EXPORT void DSX_LBIdent(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, VARTYPE type);
QV_EXPORT void DSX_CBIdent(CFlgDataExchange& dx, int id, ado::Field* field, VARTYPE type);
QV_EXPORT void DSX_CBIdent(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, VARTYPE type);
QV_EXPORT void DLX_Scroll(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field);
QV_EXPORT void DSX_Scroll(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, VARTYPE type);
QV_EXPORT void DLX_Slider(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field);
QV_EXPORT void DSX_Slider(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, VARTYPE type);
QV_EXPORT void DLX_LBString(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field);
QV_EXPORT void DLX_LBStringExact(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field);
QV_EXPORT void DLX_CBString(CFlgDataExchange& dx, int id, ado::Field* field);
QV_EXPORT void DLX_CBString(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field);
QV_EXPORT void DLX_CBStringExact(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field);
QV_EXPORT void DSX_LBString(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field);
QV_EXPORT void DSX_LBStringExact(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field);
QV_EXPORT void DSX_CBString(CFlgDataExchange& dx, int id, ado::Field* field);
QV_EXPORT void DSX_CBString(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field);
QV_EXPORT void DSX_CBStringExact(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field);

// ---- special exchanges

// Validates the typed analytic-account code (digits and capital letters) and completes it
// through the completion component; the control then shows the completed code.
QV_EXPORT void DSX_Analityka(CFlgDataExchange& dx, int id, long objectId, com::Bstr& code);
// The same into the field of the current row; the row is not updated here (the dialog's save
// writes it with the rest of the record).
QV_EXPORT void DSX_Analityka(CFlgDataExchange& dx, int id, long objectId, RecordsetPtr recordset,
                             std::string_view field);
// Selects the code's item; without a code the identifier's (-1: no selection).
QV_EXPORT void DLX_CB_Zus(CFlgDataExchange& dx, int id, const char* code, std::int32_t ident);
QV_EXPORT void DLX_CB_Zus(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field,
                          std::int32_t ident);
// The code before the first blank of the selected item's text; empty (NULL in the field) for none.
QV_EXPORT void DSX_CB_Zus(CFlgDataExchange& dx, int id, std::string& code);
QV_EXPORT void DSX_CB_Zus(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field);
// As DSX_CB_Zus into a field, the empty string for none.
QV_EXPORT void DSX_CB_TypWplaty(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field);
// "(auto)" for a number not yet given.
QV_EXPORT void DLX_NrAuto(CFlgDataExchange& dx, int id, ado::Field* field);
// An empty control records "Należy podać NIP", text that is not of a NIP's form (ten digits, grouped or
// prefixed) "Nieprawidłowy NIP."; the edit's information button then shows on focus.
QV_EXPORT void DV_PoprawnyNIP(CFlgDataExchange dx, UINT id);

} // namespace qx::controls
