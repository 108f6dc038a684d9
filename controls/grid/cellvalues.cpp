#include "controls/grid/cellvalues.h"

#include "controls/grid/valuetext.h"
#include "platform/ado/error.h"
#include "platform/base/textcase.h"
#include "platform/com/currency.h"
#include "platform/com/locale.h"
#include "platform/com/oledatetime.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstdint>

namespace qx::controls {

namespace {

// The leading real number of a text as atof takes it: blanks, a sign, digits, the user's decimal
// separator, more digits and an exponent; the rest is ignored. Empty when no digit leads.
std::string leadingRealText(std::string_view text)
{
    const std::string_view separator = com::userLocale().decimalSeparator;
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at > from;
    };
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    const std::size_t begin = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    bool any = digits();
    if (text.substr(at).starts_with(separator)) {
        at += separator.size();
        any = digits() || any;
    }
    if (!any)
        return {};
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        const std::size_t mantissaEnd = at++;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (!digits())
            at = mantissaEnd;
    }
    return std::string(text.substr(begin, at - begin));
}

// atol as the integer fields take it: the leading integer (0 without one), its low 32 bits.
std::int32_t cellInteger(std::string_view text)
{
    return static_cast<std::int32_t>(std::atol(std::string(text).c_str()));
}

// atof in the user's locale: the leading real number, 0 without one.
double cellReal(std::string_view text)
{
    std::string number = leadingRealText(text);
    const std::string_view separator = com::userLocale().decimalSeparator;
    if (const std::size_t at = number.find(separator); at != std::string::npos)
        number.replace(at, separator.size(), ".");
    if (!number.empty() && number.front() == '+')
        number.erase(0, 1);
    double value = 0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

// A numeric field keeps every digit of the leading number, as its display shows them all.
com::Variant cellDecimal(std::string_view text)
{
    const std::string number = leadingRealText(text);
    com::Variant value{number.empty() ? std::string("0") : number};
    // With an exponent the number is a real one; the field converts it when it is stored.
    if (number.find_first_of("eE") != std::string::npos || FAILED(value.changeType(VT_DECIMAL, 0, com::userLocale())))
        return com::Variant(cellReal(text));
    return value;
}

com::Variant dateFromText(std::string_view text)
{
    com::OleDateTime date;
    if (date.parseDateTime(text, 0, com::userLocale()) || date.parseDateTime(text, 0, com::Locale::invariant()))
        return com::Variant(date);
    // A text the date reader rejects counts as an automation date: days since 30 December 1899.
    return com::Variant(com::OleDateTime(cellReal(text)));
}

com::Variant amountFromText(std::string_view text)
{
    const com::Currency amount = com::Currency::parse(text, com::userLocale());
    return amount.isValid() ? com::Variant(amount) : com::Variant(com::Currency());
}

} // namespace

std::string ConvertFieldToString(ado::Recordset& rs, int field)
{
    std::string text;
    if (rs.state() != ado::adStateOpen || rs.bof() || rs.eof())
        return text;
    ConvertValueToString(text, rs, field, nullptr);
    return text;
}

std::optional<com::Variant> CellTextToValue(std::string_view text, ado::DataTypeEnum type, std::string& why)
{
    if (text.empty())
        return type == ado::adNumeric ? cellDecimal("0") : com::Variant::null();
    switch (type) {
    case ado::adTinyInt: return com::Variant(static_cast<std::int8_t>(cellInteger(text)));
    case ado::adUnsignedTinyInt: return com::Variant(static_cast<std::uint8_t>(cellInteger(text)));
    case ado::adSmallInt: return com::Variant(static_cast<std::int16_t>(cellInteger(text)));
    case ado::adUnsignedSmallInt: return com::Variant(static_cast<std::uint16_t>(cellInteger(text)));
    case ado::adInteger: return com::Variant(cellInteger(text));
    case ado::adUnsignedInt:
        return com::Variant::make<VT_UINT>(static_cast<std::uint32_t>(cellInteger(text)));
    case ado::adBigInt: return com::Variant(static_cast<std::int64_t>(cellInteger(text)));
    case ado::adUnsignedBigInt: return com::Variant(static_cast<std::uint32_t>(cellInteger(text)));
    case ado::adSingle: return com::Variant(static_cast<float>(cellReal(text)));
    case ado::adDouble: return com::Variant(cellReal(text));
    case ado::adNumeric: return cellDecimal(text);
    case ado::adCurrency: return amountFromText(text);
    case ado::adDate:
    case ado::adDBDate:
    case ado::adDBTime:
    case ado::adDBTimeStamp: return dateFromText(text);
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

std::optional<std::string> StoreCellText(ado::Field& field, std::string_view text)
{
    std::string why;
    const std::optional<com::Variant> value = CellTextToValue(text, field.type(), why);
    if (!value)
        return why.empty() ? std::nullopt : std::optional<std::string>(why);
    try {
        field.setValue(*value);
    } catch (const base::Error& error) {
        return "Nie można zapisać wartości: " + std::string(error.what());
    }
    return std::nullopt;
}

} // namespace qx::controls
