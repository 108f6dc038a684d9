// Exchange of texts, whole numbers, dates and amounts with edits and other controls whose window
// text carries the value.
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/ddx_internal.h"

#include "platform/base/utf8.h"
#include "platform/ui/standardprocedure.h"
#include "platform/ui/window.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace qx::controls {

// The text comes back as typed, blanks included, so a caller that treats blanks as no entry has to
// trim it itself.
std::string ControlText(CFlgDataExchange& dx, int id)
{
    return VelGetWindowText(dx.Control(id));
}

// Through the control's window procedure, so that the library's own edits answer for themselves.
void SetControlText(CFlgDataExchange& dx, int id, const std::string& text)
{
    // An id without a control is passed over silently: nothing is sent and no error is recorded.
    if (QWidget* control = dx.Control(id))
        qx::ui::sendMessage(control, WM_SETTEXT, 0, qx::ui::toLParam(text.c_str()));
}

// Moves two indexes inward and copies what lies between them, so " 12\r\n" gives "12". The bytes
// compared are all ASCII, so a multi-byte UTF-8 character is not cut; a no-break space counts as
// text and stays.
std::string TrimBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    // Stopping at begin keeps an all-blank text from being read before its start; it ends as an
    // empty string.
    while (end > begin && blank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

// Counts calls of decodeUtf8, which moves pos past the character it read; the loop ends because of
// that. "żółw" is 7 bytes but counts 4.
std::size_t CharCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count)
        base::decodeUtf8(text, pos);
    return count;
}

std::optional<long long> ParseWholeNumber(std::string_view text, long long minimum, long long maximum)
{
    // strtoll needs a terminated string, which a string_view does not promise, and blanks left at
    // the end would fail the end test below.
    const std::string trimmed = TrimBlanks(text);
    if (trimmed.empty())
        return std::nullopt;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(trimmed.c_str(), &end, 10);
    // The end test refuses a number followed by anything else: for "12a" end points at the "a".
    // Overflow of long long shows in errno, a narrower range in the two bounds, so "300" fails
    // with a maximum of 255.
    if (errno == ERANGE || end != trimmed.c_str() + trimmed.size() || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

// The shared parser of the whole-number saves; false when it recorded the type's message.
// `Range` is the width the value has where it is stored; a long is 32 bits there, as in the
// int4 columns and item data it ends up in, even though the variable here is wider.
template <class Int, class Range = Int>
bool _DSX_TextWithFormat(CFlgDataExchange& dx, int id, Int& value, const char* message)
{
    const std::string text = ControlText(dx, id);
    // An empty field is no entry: the variable keeps its value.
    if (TrimBlanks(text).empty())
        return true;
    // The bounds come from Range, so a BYTE takes 0 to 255 and a UINT 0 to 4294967295; each
    // maximum used here fits in a long long.
    const auto parsed = ParseWholeNumber(text, std::numeric_limits<Range>::min(),
                                         static_cast<long long>(std::numeric_limits<Range>::max()));
    if (!parsed) {
        dx.AddError(static_cast<UINT>(id), message);
        return false;
    }
    // The cast loses nothing, because the parsed number is already inside Range and Int is at
    // least as wide.
    value = static_cast<Int>(*parsed);
    return true;
}

// The shared formatter of the whole-number loads.
template <class Int>
void _DLX_TextWithFormat(CFlgDataExchange& dx, int id, Int value)
{
    // std::to_string promotes BYTE and short to int, so a BYTE of 65 shows as "65", not as the
    // letter "A".
    SetControlText(dx, id, std::to_string(value));
}

// ---- load

void DLX_Text(CFlgDataExchange& dx, int id, const char* text)
{
    // A null pointer clears the control; building a std::string from it would be undefined.
    SetControlText(dx, id, text ? text : "");
}

// The last argument is accepted and ignored; the text is loaded whole.
void DLX_Text(CFlgDataExchange& dx, int id, const char* text, int)
{
    DLX_Text(dx, id, text);
}

void DLX_Text(CFlgDataExchange& dx, int id, const wchar_t* text)
{
    std::string converted;
    // A null pointer ends the loop at once, which leaves the converted text empty and clears the
    // control.
    for (const wchar_t* c = text; c && *c; ++c)
        base::appendUtf8(converted, static_cast<char32_t>(*c));
    SetControlText(dx, id, converted);
}

void DLX_Text(CFlgDataExchange& dx, int id, const wchar_t* text, int)
{
    DLX_Text(dx, id, text);
}

void DLX_Text(CFlgDataExchange& dx, int id, const std::string& text)
{
    SetControlText(dx, id, text);
}

void DLX_Text(CFlgDataExchange& dx, int id, BYTE value)
{
    _DLX_TextWithFormat(dx, id, value);
}

void DLX_Text(CFlgDataExchange& dx, int id, short value)
{
    _DLX_TextWithFormat(dx, id, value);
}

void DLX_Text(CFlgDataExchange& dx, int id, int value)
{
    _DLX_TextWithFormat(dx, id, value);
}

void DLX_Text(CFlgDataExchange& dx, int id, UINT value)
{
    _DLX_TextWithFormat(dx, id, value);
}

void DLX_Text(CFlgDataExchange& dx, int id, long value)
{
    _DLX_TextWithFormat(dx, id, value);
}

// A bare DATE has no status of its own, so it is formatted without the validity test that the
// OleDateTime overload makes.
void DLX_Text(CFlgDataExchange& dx, int id, DATE value)
{
    SetControlText(dx, id, com::OleDateTime(value).format());
}

void DLX_Text(CFlgDataExchange& dx, int id, const com::OleDateTime& value)
{
    // A null or invalid date shows as an empty control.
    SetControlText(dx, id, value.isValid() ? value.format() : std::string());
}

void DLX_Text(CFlgDataExchange& dx, int id, CY value)
{
    SetControlText(dx, id, com::Currency(value).format());
}

void DLX_Text(CFlgDataExchange& dx, int id, const com::Currency& value)
{
    SetControlText(dx, id, value.isValid() ? value.format() : std::string());
}

// ---- save

std::string VelGetWindowText(QWidget* control)
{
    // Asks the control for its length first and for the text second, both by message, so a control
    // with its own window procedure answers for itself.
    if (!control)
        return {};
    const LRESULT length = qx::ui::sendMessage(control, WM_GETTEXTLENGTH);
    if (length < 1)
        return {};
    // One byte more than the length, for the terminator that WM_GETTEXT writes: "abc" reports 3
    // and gets a buffer of 4.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT copied = qx::ui::sendMessage(control, WM_GETTEXT, text.size(), qx::ui::toLParam(text.data()));
    // Cuts the terminator and any unused tail. A negative answer is raised to zero first, as the
    // cast would turn it into a huge size.
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(copied, 0)));
    return text;
}

// The limit counts characters, not bytes: "żółw" with a limit of 2 gives "żó", which is 4 bytes
// long.
std::string VelGetWindowText(QWidget* control, int maxChars)
{
    std::string text = VelGetWindowText(control);
    std::size_t pos = 0;
    for (int n = 0; n < maxChars && pos < text.size(); ++n)
        base::decodeUtf8(text, pos);
    // pos stands at the start of a character or at the end of the text, so the cut cannot split a
    // UTF-8 sequence.
    text.resize(maxChars <= 0 ? 0 : pos);
    return text;
}

void DSX_Text(CFlgDataExchange& dx, int id, std::string& text)
{
    text = ControlText(dx, id);
}

void DSX_Text(CFlgDataExchange& dx, int id, com::Bstr& text)
{
    text = com::Bstr(ControlText(dx, id));
}

void DSX_Text(CFlgDataExchange& dx, int id, char* buffer, int size)
{
    // A size of zero or less leaves the buffer untouched; a negative one would otherwise become a
    // huge size_t.
    if (size > 0)
        qx::ui::copyTextToBuffer(ControlText(dx, id), buffer, static_cast<std::size_t>(size));
}

void DSX_Text(CFlgDataExchange& dx, int id, BYTE& value)
{
    // The parser's answer can be dropped: the message is already recorded in dx, and the value is
    // unchanged after an empty or rejected text.
    _DSX_TextWithFormat(dx, id, value, byteMessage);
}

void DSX_Text(CFlgDataExchange& dx, int id, short& value)
{
    _DSX_TextWithFormat(dx, id, value, integerMessage);
}

void DSX_Text(CFlgDataExchange& dx, int id, int& value)
{
    _DSX_TextWithFormat(dx, id, value, integerMessage);
}

void DSX_Text(CFlgDataExchange& dx, int id, UINT& value)
{
    // The range starts at zero, so "-1" is refused with positiveMessage instead of wrapping round.
    _DSX_TextWithFormat(dx, id, value, positiveMessage);
}

void DSX_Text(CFlgDataExchange& dx, int id, long& value)
{
    _DSX_TextWithFormat<long, std::int32_t>(dx, id, value, integerMessage);
}

void DSX_Text(CFlgDataExchange& dx, int id, com::OleDateTime& value)
{
    const std::string text = ControlText(dx, id);
    // Tested untrimmed, unlike the whole numbers: an entry of blanks goes on to the date parser.
    if (text.empty()) {
        value.setStatus(com::ValueStatus::null);
        return;
    }
    // A text that is no date leaves the value as the parser leaves it: invalid.
    if (!value.parseDateTime(text))
        dx.AddError(static_cast<UINT>(id), dateMessage);
}

void DSX_Text(CFlgDataExchange& dx, int id, DATE& value)
{
    com::OleDateTime date;
    DSX_Text(dx, id, date);
    // An empty and a rejected text both give 0.0, so the caller's earlier date is not kept; the
    // recorded message is what tells them apart.
    value = date.isValid() ? date.value() : 0.0;
}

std::optional<com::Currency> ParseAmount(CFlgDataExchange& dx, int id)
{
    // Rejection is read from the status, not from the amount, so a typed zero is accepted.
    const com::Currency parsed = com::Currency::parse(ControlText(dx, id));
    if (!parsed.isValid()) {
        dx.AddError(static_cast<UINT>(id), amountMessage);
        return std::nullopt;
    }
    return parsed;
}

// A text that is no amount has its message recorded and gives zero, as the parser leaves it.
void DSX_Text(CFlgDataExchange& dx, int id, CY& value)
{
    value = ParseAmount(dx, id).value_or(com::Currency::fromTenThousandths(0)).cy();
}

void DSX_Text(CFlgDataExchange& dx, int id, com::Currency& value)
{
    // The amount passes through the CY overload, so after a rejected text the Currency holds zero
    // and not an invalid status.
    CY amount = value.cy();
    DSX_Text(dx, id, amount);
    value = com::Currency(amount);
}

} // namespace qx::controls
