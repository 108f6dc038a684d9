/*
 * ConvertValueToString reads the field and its value, settles binary data and identifiers by the
 * field's type, and leaves the rest to variantText, which chooses by the value's variant type. The
 * helpers return the new text, or nullopt where the caller's text has to stay. Only 32-bit signed
 * whole numbers, dates and truth values look at the format; a decimal is shaped by the field's
 * precision and scale instead.
 */
#include "controls/grid/valuetext.h"

#include "controls/grid/formatenum.h"
#include "platform/ado/error.h"
#include "platform/com/locale.h"
#include "platform/com/oledatetime.h"

#include <cstdio>

namespace qx::controls {

namespace {

constexpr int kDefaultPrecision = 10;
constexpr int kDefaultScale = 2;
constexpr int kWidestPrecision = 38;

// The decimal rounded half away from zero to `scale` decimals, zero-padded to `width` characters
// (sign and separator included), as "%0*.*f" would print it, but from its exact digits.
std::string fixedDecimal(const com::Decimal& value, int width, int scale)
{
    com::UInt128 magnitude = value.magnitude();
    // Brings a value with fewer decimals up to the scale: 12.5 at scale 2 becomes 1250.
    for (int s = value.scale(); s < scale; ++s)
        magnitude *= 10;
    if (value.scale() > scale) {
        com::UInt128 unit = 1;
        for (int s = value.scale(); s > scale; --s)
            unit *= 10;
        // The magnitude has no sign, so a half rounds away from zero for negatives too. For 12.345
        // at scale 2 the unit is 10 and the remainder 5, which reaches (10 + 1) / 2 = 5, so 1234
        // becomes 1235.
        const bool up = magnitude % unit >= (unit + 1) / 2;
        magnitude = magnitude / unit + (up ? 1 : 0);
    }
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    // Guarantees a digit before the separator: 0.67 has the digits 67 and becomes 067, which
    // splits into 0 and 67.
    if (digits.size() <= static_cast<std::size_t>(scale))
        digits.insert(0, static_cast<std::size_t>(scale) + 1 - digits.size(), '0');
    std::string text = digits.substr(0, digits.size() - static_cast<std::size_t>(scale));
    if (scale > 0)
        text += std::string(com::userLocale().decimalSeparator) + digits.substr(digits.size() - static_cast<std::size_t>(scale));
    // Judged on the rounded digits, so -0.004 at scale 2 is 0,00 without a minus.
    const std::string sign = value.isNegative() && digits.find_first_not_of('0') != std::string::npos ? "-" : "";
    const std::size_t used = sign.size() + text.size();
    // The zeros go between sign and digits, as in -0123456789,125. A text already wider than the
    // width is kept whole.
    if (used < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - used, '0');
    return sign + text;
}

// A numeric without declared precision and scale (a sum, an average) reports the widest precision
// and no scale: it is written as one whose precision could not be read.
std::string decimalText(const com::Decimal& value, const ado::Field& field)
{
    const int precision = field.precision();
    const int scale = field.numericScale();
    // Precision 38 counts as declared only with a scale above 0. The extra character of width
    // below is for the decimal separator.
    const bool declared = precision > 0 && precision <= kWidestPrecision && scale <= precision &&
                          (precision < kWidestPrecision || scale > 0);
    return declared ? fixedDecimal(value, precision + 1, scale)
                    : fixedDecimal(value, kDefaultPrecision + 1, kDefaultScale);
}

std::string dateText(DATE value, const std::string* format)
{
    const com::OleDateTime date(value);
    if (!date.isValid())
        return "Invalid DateTime";
    return format ? date.format(*format) : date.format();
}

std::string truthText(bool value, const std::string* format)
{
    if (!format)
        return value ? "TRUE" : "FALSE";
    // The text before the first line feed stands for true, and all that follows it for false.
    const std::size_t lineFeed = format->find('\n');
    if (lineFeed == std::string::npos)
        return value ? std::string() : *format;
    return value ? format->substr(0, lineFeed) : format->substr(lineFeed + 1);
}

// A whole number shown through a value list; nullopt leaves the caller's text.
std::optional<std::string> wholeNumberText(std::int32_t value, const std::string* format)
{
    if (!format)
        return std::to_string(value);
    // The leading letter only picks the kind of list and is cut off before the list is searched.
    if (format->starts_with('E'))
        return FormatEnum(value, std::string_view(*format).substr(1));
    if (format->starts_with('M'))
        return FormatMaskEnum(value, std::string_view(*format).substr(1));
    return std::nullopt;
}

// nullopt: the caller's text stays.
std::optional<std::string> variantText(const com::Variant& value, const ado::Field& field, const std::string* format)
{
    switch (value.vt()) {
    // A null becomes an empty text, which replaces the caller's, whatever the format.
    case VT_EMPTY:
    case VT_NULL: return std::string();
    case VT_I1: return std::to_string(value.get<VT_I1>());
    case VT_I2: return std::to_string(value.get<VT_I2>());
    case VT_UI1: return std::to_string(value.get<VT_UI1>());
    case VT_UI2: return std::to_string(value.get<VT_UI2>());
    case VT_I4: return wholeNumberText(value.get<VT_I4>(), format);
    case VT_UI4: return std::to_string(value.get<VT_UI4>());
    case VT_I8: return std::to_string(value.get<VT_I8>());
    case VT_UI8: return std::to_string(value.get<VT_UI8>());
    case VT_R4: return PrintedNumber("%g", static_cast<double>(value.get<VT_R4>()));
    case VT_R8: return PrintedNumber("%.13g", value.get<VT_R8>());
    case VT_DECIMAL: return decimalText(value.get<VT_DECIMAL>(), field);
    case VT_CY:
    case VT_BSTR: return value.toText(com::userLocale());
    case VT_DATE: return dateText(value.get<VT_DATE>(), format);
    case VT_BOOL: return truthText(value.get<VT_BOOL>() != VARIANT_FALSE, format);
    default: return std::string("Unknown Data type");
    }
}

} // namespace

std::string PrintedNumber(const char* pattern, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    std::string text(buffer);
    // Only the first point is replaced; a number printed without one, such as 3, stays as it is.
    if (const std::size_t point = text.find('.'); point != std::string::npos)
        text.replace(point, 1, com::userLocale().decimalSeparator);
    return text;
}

bool ConvertValueToString(std::string& text, ado::Recordset& rs, int field, const std::string* format)
{
    try {
        const ado::Field& item = rs.fields().item(field);
        const com::Variant value = item.value();
        // Checked before the value's own type, so that null binary data gets its own wording
        // instead of the empty text of other nulls.
        switch (item.type()) {
        case ado::adGUID:
        case ado::adChapter: return true;
        case ado::adBinary:
        case ado::adVarBinary:
        case ado::adLongVarBinary: text = value.isNull() ? "(-brak-)" : "( DANE )"; return true;
        default: break;
        }
        // The caller's text is assigned only once the new one is complete, so an exception on the
        // way leaves it unchanged.
        if (std::optional<std::string> shown = variantText(value, item, format))
            text = std::move(*shown);
        return true;
    } catch (const ado::DbException&) {
        return false;
    }
}

} // namespace qx::controls
