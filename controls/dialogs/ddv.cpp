// Validation at save time: ranges of whole numbers, lengths of texts, required entries and
// choices, and the messages they record.
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/ddx_internal.h"
#include "controls/dialogs/listcontrol.h"
#include "controls/views/resources.h"

#include "platform/base/format.h"
#include "platform/com/com_error.h"
#include "platform/ui/window.h"

namespace qx::controls {

namespace {

// Checks a value, a control's text or a recordset field against a limit when a dialog saves, and
// hands a message for the control to the exchange context when the check fails. The overloads
// differ mainly in where the text comes from, and funnel into checkRange, minChars or the pointer
// form of DSV_MaxChars. A failed check returns normally, so the checks after it still run, whereas
// a null recordset raises. DLV_MaxChars stands apart: it checks nothing and only limits the edit
// beforehand.
constexpr const char* rangeMessage = "Proszę wprowadzić liczbę całkowitą z przedziału %s i %s.";
// A %ld placeholder needs a long, so callers that hold an int cast it before formatting.
constexpr const char* minimumMessage = "Proszę wprowadzić liczbę całkowitą większą lub równą %ld.";
constexpr const char* maxCharsMessage = "Proszę wprowadzić najwyżej %ld znaków.";
constexpr const char* minCharsMessage = "Proszę wprowadzić przynajmniej %ld znaki(ów).";
constexpr const char* requiredMessage = "Proszę wprowadzić wartość.";
constexpr const char* choiceMessage = "Proszę wybrać element.";
constexpr const char* radioMessage = "Proszę wybrać przycisk.";

// Both bounds belong to the range: with 1 and 31, the values 1 and 31 pass while 0 and 32 are
// reported. A minimum above the maximum rejects every value.
template <class Int>
void checkRange(CFlgDataExchange& dx, int id, Int value, Int minimum, Int maximum, const char* format)
{
    if (value >= minimum && value <= maximum)
        return;
    _VelFailMinMaxWithFormat(dx, id, static_cast<long>(minimum), static_cast<long>(maximum), format, rangeMessage);
}

// The field's current value as text; NULL is no text at all, so a nullable column left empty is
// measured as empty instead of failing the whole save. Values without a text raise.
std::string namedFieldText(const RecordsetPtr& recordset, std::string_view field)
{
    if (!recordset)
        throw com::ComError(E_POINTER);
    com::Variant value = recordset->fields()[field].value();
    if (value.isNull() || value.isEmpty())
        return {};
    // Other types are measured by their converted text, so the whole number 1234 counts as 4
    // characters.
    com::check(value.changeType(VT_BSTR));
    return value.get<VT_BSTR>().str();
}

void minChars(CFlgDataExchange& dx, int id, const std::string& text, int minimum, const std::string& message)
{
    // The cast keeps the comparison signed; against an unsigned count a negative minimum would
    // turn into a huge one and reject every text.
    if (static_cast<long long>(CharCount(text)) < minimum)
        dx.AddError(static_cast<UINT>(id), message.c_str());
}

// A caller's message is taken as it stands, with no placeholder filled in; only the built-in one
// receives the minimum.
std::string minCharsText(int minimum, const char* message)
{
    return message ? std::string(message) : base::format(minCharsMessage, static_cast<long>(minimum));
}

} // namespace

// Writes the bounds to text first, so `message` needs two %s and `format` must take a long. With
// "%ld", 1 and 31 the built-in message ends in "z przedziału 1 i 31.".
void _VelFailMinMaxWithFormat(CFlgDataExchange& dx, int id, long minimum, long maximum, const char* format,
                              const char* message)
{
    const std::string low = base::format(format, minimum);
    const std::string high = base::format(format, maximum);
    dx.AddError(static_cast<UINT>(id), base::format(message, low.c_str(), high.c_str()));
}

void DV_MinMaxByte(CFlgDataExchange& dx, int id, BYTE value, BYTE minimum, BYTE maximum)
{
    checkRange<long>(dx, id, value, minimum, maximum, "%lu");
}

void DV_MinMaxShort(CFlgDataExchange& dx, int id, short value, short minimum, short maximum)
{
    checkRange<long>(dx, id, value, minimum, maximum, "%ld");
}

// Takes a value already read. Leaving out one int still compiles, but picks the overload that
// reads the control instead.
void DV_MinMaxInt(CFlgDataExchange& dx, int id, int value, int minimum, int maximum)
{
    checkRange<long>(dx, id, value, minimum, maximum, "%ld");
}

void DV_MinMaxLong(CFlgDataExchange& dx, int id, long value, long minimum, long maximum)
{
    checkRange<long>(dx, id, value, minimum, maximum, "%ld");
}

void DV_MinMaxUInt(CFlgDataExchange& dx, int id, UINT value, UINT minimum, UINT maximum)
{
    checkRange<long>(dx, id, value, minimum, maximum, "%lu");
}

void DV_MinMaxInt(CFlgDataExchange& dx, int id, int minimum, int maximum)
{
    // Unreadable text counts as 0, so it is reported for the range 1 to 10 but passes for 0 to 10.
    const auto value = ParseWholeNumber(ControlText(dx, id), INT32_MIN, INT32_MAX);
    DV_MinMaxInt(dx, id, value ? static_cast<int>(*value) : 0, minimum, maximum);
}

void DV_MinLong(CFlgDataExchange& dx, int id, long value, long minimum)
{
    if (value < minimum)
        dx.AddError(static_cast<UINT>(id), base::format(minimumMessage, minimum));
}

void DV_MinLong(CFlgDataExchange& dx, int id, long minimum)
{
    if (ControlText(dx, id).empty())
        return;
    // Starts at 0 because DSX_Text leaves the variable alone for blank or rejected text; that 0 is
    // then what gets compared with the minimum.
    long value = 0;
    DSX_Text(dx, id, value);
    DV_MinLong(dx, id, value, minimum);
}

int DSV_MaxChars(CFlgDataExchange& dx, int id, const char* text, int maximum)
{
    // A null text counts as empty, which passes for any maximum from 0 up.
    if (static_cast<long long>(CharCount(text ? text : "")) <= maximum)
        return 1;
    VelFailMaxChars(dx, maximum, id);
    return 0;
}

int DSV_MaxChars(CFlgDataExchange& dx, int id, int maximum)
{
    // The temporary string lives until the call returns, so the pointer stays valid throughout the
    // check.
    return DSV_MaxChars(dx, id, ControlText(dx, id).c_str(), maximum);
}

int DSV_MaxChars(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, int maximum)
{
    return DSV_MaxChars(dx, id, namedFieldText(recordset, field).c_str(), maximum);
}

void DLV_MaxChars(CFlgDataExchange& dx, int id, int maximum)
{
    // A negative maximum is sent as 0, since the unsigned WPARAM would otherwise turn it into an
    // enormous limit.
    qx::ui::sendMessage(dx.Control(id), EM_LIMITTEXT, static_cast<WPARAM>(maximum < 0 ? 0 : maximum), 0);
}

// The limit comes before the id here, unlike in the checks; both are int, so swapped arguments
// compile unnoticed.
void VelFailMaxChars(CFlgDataExchange& dx, int maxChars, int id)
{
    dx.AddError(static_cast<UINT>(id), base::format(maxCharsMessage, static_cast<long>(maxChars)));
}

void DV_MinChars(CFlgDataExchange& dx, int id, const char* text, int minimum, const char* message)
{
    minChars(dx, id, text ? text : "", minimum, minCharsText(minimum, message));
}

// An empty control is measured too and fails any minimum above 0, whereas DV_MinLong lets an empty
// control pass.
void DV_MinChars(CFlgDataExchange& dx, int id, int minimum, const char* message)
{
    minChars(dx, id, ControlText(dx, id), minimum, minCharsText(minimum, message));
}

void DV_MinChars(CFlgDataExchange& dx, int id, const char* text, int minimum, UINT messageId)
{
    // An identifier without a string resource gives an empty message; the failure is still passed
    // to AddError.
    minChars(dx, id, text ? text : "", minimum, LoadStringResource(messageId).value_or(""));
}

void DV_MinChars(CFlgDataExchange& dx, int id, int minimum, UINT messageId)
{
    minChars(dx, id, ControlText(dx, id), minimum, LoadStringResource(messageId).value_or(""));
}

void DV_MinChars(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, int minimum,
                 const char* message)
{
    minChars(dx, id, namedFieldText(recordset, field), minimum, minCharsText(minimum, message));
}

void DV_MinChars(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, int minimum,
                 UINT messageId)
{
    minChars(dx, id, namedFieldText(recordset, field), minimum, LoadStringResource(messageId).value_or(""));
}

void DV_Required(CFlgDataExchange& dx, int id, const char* message)
{
    // Trimming serves the test only; the control's own text is not changed.
    if (TrimBlanks(ControlText(dx, id)).empty())
        dx.AddError(static_cast<UINT>(id), message ? message : requiredMessage);
}

void DV_CBRequired(CFlgDataExchange& dx, int id, const char* message)
{
    // Only the selected index counts, so text typed into the combo box without selecting an item
    // is still reported.
    if (ListControl::combo(dx.Control(id)).currentIndex() < 0)
        dx.AddError(static_cast<UINT>(id), message ? message : choiceMessage);
}

// Makes no check itself: the caller decides, for example after DSX_Radio gave -1.
void VelFailRadio(CFlgDataExchange& dx, int id)
{
    dx.AddError(static_cast<UINT>(id), radioMessage);
}

std::optional<std::string> VelFormatMessage(std::string_view format, std::span<const base::MessageArg> args)
{
    std::string text = base::formatMessage(format, args);
    if (text.empty())
        return std::nullopt;
    return text;
}

} // namespace qx::controls
