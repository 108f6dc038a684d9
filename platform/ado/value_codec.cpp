/*
 * Converts field values between the server's text and Variant in both directions, and maps ADO
 * types to variant types and parameter types. decodeValue picks a reader by the field's ADO type.
 * encodeValue first brings a value to that type by the rules of coerceToField, then picks the
 * writer by the variant's type. Both mappings rest on one table, kTypes, reached through
 * kEntryIndex. Failures raised here go through conversionFailure as DataConversion errors, and
 * numbers are read and written in the invariant locale, whatever the user's settings.
 */
#include "platform/ado/value_codec.h"

#include "platform/ado/error.h"
#include "platform/base/utf8.h"
#include "platform/com/numeric.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace qx::ado {

namespace {

using com::Variant;

// A field by its name; a value without one (a bound `?`) by the detail alone, as a sentence.
[[noreturn]] void conversionFailure(const FieldInfo& field, std::string_view detail)
{
    if (!field.name.empty())
        fail(ErrorClass::DataConversion, "Pole „" + field.name + "”: " + std::string(detail));
    std::string sentence(detail);
    // Only an ASCII letter is raised, "kwota" to "Kwota"; a detail that opens with a quotation
    // mark starts with a multi-byte character and stays as it is.
    if (!sentence.empty() && sentence.front() >= 'a' && sentence.front() <= 'z')
        sentence.front() = static_cast<char>(sentence.front() - 'a' + 'A');
    fail(ErrorClass::DataConversion, sentence);
}

// The whole text has to be a number that T can hold: blanks, a leading plus, trailing characters
// and overflow all end in conversionFailure. For int16_t "32767" passes and "32768" does not.
template <class T>
T integerOf(const FieldInfo& field, std::string_view text)
{
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        conversionFailure(field, "„" + std::string(text) + "” nie jest liczbą całkowitą.");
    return value;
}

double doubleOf(const FieldInfo& field, std::string_view text)
{
    // The server spells the special values this way; they are matched before the general reading,
    // and doubleText writes the same words back.
    if (text == "NaN")
        return std::nan("");
    if (text == "Infinity" || text == "-Infinity")
        return text[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        conversionFailure(field, "„" + std::string(text) + "” nie jest liczbą.");
    return value;
}

// Reads exactly count digits from pos, or gives -1 if one of them is no digit or lies past the
// end. Callers can therefore read fixed positions without checking the length first.
int digitsAt(std::string_view text, std::size_t pos, std::size_t count)
{
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = pos + i < text.size() ? text[pos + i] : 'x';
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "YYYY-MM-DD[ HH:MM:SS[.ffffff]][+zz]" as the server writes dates and timestamps (ISO style).
Variant dateOf(const FieldInfo& field, std::string_view text)
{
    // The fields are read at fixed positions, so text of another shape fails the checks below: in
    // "infinity" the month's place holds letters and gives -1. A year of five digits shifts the
    // rest and is refused the same way.
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    if (year < com::OleDateTime::minYear || year > com::OleDateTime::maxYear || month < 0 || day < 0 ||
        (text.size() > 10 && text[10] != ' ') || text.ends_with(" BC"))
        conversionFailure(field, "data „" + std::string(text) + "” jest poza zakresem.");
    double fraction = 0;
    if (text.size() > 10) {
        const int hour = digitsAt(text, 11, 2);
        const int minute = digitsAt(text, 14, 2);
        const int second = digitsAt(text, 17, 2);
        double micro = 0;
        // Each digit after the point weighs a tenth of the one before: ".25" adds 2 * 0.1 + 5 *
        // 0.01 seconds. Reading stops at the first other character, so a zone suffix is not
        // applied and the clock time stays as written.
        if (text.size() > 19 && text[19] == '.') {
            std::size_t pos = 20;
            double scale = 0.1;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                micro += (text[pos++] - '0') * scale;
                scale /= 10;
            }
        }
        fraction = ((hour * 60.0 + minute) * 60.0 + second + micro) / 86400.0;
    }
    // digitsAt lets through any two digits, so a day such as 2023-02-30 is caught only by isValid.
    const com::OleDateTime midnight(year, month, day);
    if (!midnight.isValid())
        conversionFailure(field, "nieprawidłowa data „" + std::string(text) + "”.");
    // Before the epoch the day stays the integer part and the time is the positive fraction.
    const double days = midnight.value();
    // 1899-12-29 06:00 is day -1 with the fraction 0.25, stored as -1.25; adding instead would
    // give -0.75, which means 18:00 on the 30th.
    return Variant::make<VT_DATE>(days < 0 ? days - fraction : days + fraction);
}

Variant timeOf(const FieldInfo& field, std::string_view text)
{
    const int hour = digitsAt(text, 0, 2);
    const int minute = digitsAt(text, 3, 2);
    const int second = digitsAt(text, 6, 2);
    if (hour < 0 || minute < 0 || second < 0)
        conversionFailure(field, "nieprawidłowy czas „" + std::string(text) + "”.");
    // A time alone is the fraction of a day with no day part: "06:00:00" gives 0.25.
    return Variant::make<VT_DATE>(((hour * 60.0 + minute) * 60.0 + second) / 86400.0);
}

// The value of one hex digit in either case, or -1 for another character.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

Variant bytesOf(const FieldInfo& field, std::string_view text)
{
    // The even length also guards the loop below, which reads two characters at a time. "\x" alone
    // is valid and gives an empty array.
    if (!text.starts_with("\\x") || text.size() % 2 != 0)
        conversionFailure(field, "nieoczekiwany zapis danych binarnych.");
    com::ByteArray bytes;
    // Two characters go to the prefix and two to each byte: "\x0001" has 6, so 6 / 2 - 1 = 2
    // bytes.
    bytes.reserve(text.size() / 2 - 1);
    for (std::size_t i = 2; i < text.size(); i += 2) {
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0)
            conversionFailure(field, "nieoczekiwany zapis danych binarnych.");
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return Variant(std::move(bytes));
}

// Puts the server's bare lowercase form into braces and capitals: "a0ee..." becomes "{A0EE...}".
// encodeValue takes the braces off again.
Variant guidOf(std::string_view text)
{
    std::string out = "{";
    for (char c : text)
        out += (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c;
    return Variant(out + "}");
}

// The server's own text of a numeric ("-1234.5600", no exponent, no blanks): its digits as one
// integer and the count of those after the point. nullopt for any other text and beyond 28 digits,
// which the general reading handles.
struct PlainNumber {
    // The value is magnitude / 10^fractionDigits with the sign apart: "-1234.5600" is 12345600, 4
    // and true.
    com::UInt128 magnitude = 0;
    int fractionDigits = 0;
    bool negative = false;
};

std::optional<PlainNumber> plainNumberOf(std::string_view text)
{
    PlainNumber number;
    number.negative = text.starts_with('-');
    int digits = 0;
    bool point = false;
    for (std::size_t i = number.negative ? 1 : 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        // Leading zeros count towards the limit too. The limit keeps magnitude below 10^28, far
        // from overflowing 128 bits, even after currencyOf multiplies it by up to 10^4.
        if (c < '0' || c > '9' || ++digits > com::Decimal::maxScale)
            return std::nullopt;
        number.magnitude = number.magnitude * 10 + static_cast<unsigned>(c - '0');
        number.fractionDigits += point ? 1 : 0;
    }
    // Without this an empty text, "-" or "." would pass as zero.
    if (digits == 0)
        return std::nullopt;
    return number;
}

Variant currencyOf(const FieldInfo& field, std::string_view text)
{
    // The usual amount, four places or fewer, read at once; rounding and the rest take the long road.
    if (const auto plain = plainNumberOf(text); plain && plain->fractionDigits <= 4) {
        // Brings the amount to ten-thousandths: "12.5" is 125 with one place, and three more tens
        // make it 125000.
        com::UInt128 magnitude = plain->magnitude;
        for (int i = plain->fractionDigits; i < 4; ++i)
            magnitude *= 10;
        // The bound is checked before the cast, so the value fits 64 bits and negating it cannot
        // overflow. A larger amount goes on to the general reading, which reports it.
        if (magnitude <= static_cast<com::UInt128>(INT64_MAX)) {
            const auto value = static_cast<std::int64_t>(magnitude);
            return Variant(com::Currency::fromTenThousandths(plain->negative ? -value : value));
        }
    }
    // More than four places, or text that plainNumberOf declined, is brought to four places by
    // scaledMagnitude. An unreadable number and one out of range end in the same message.
    const auto number = com::parseNumber(text, com::Locale::invariant());
    const auto magnitude = number ? com::scaledMagnitude(*number, 4) : std::nullopt;
    if (!magnitude || *magnitude > static_cast<com::UInt128>(INT64_MAX))
        conversionFailure(field, "kwota „" + std::string(text) + "” jest poza zakresem.");
    const auto value = static_cast<std::int64_t>(*magnitude);
    return Variant(com::Currency::fromTenThousandths(number->negative ? -value : value));
}

Variant decimalOf(const FieldInfo& field, std::string_view text)
{
    // Read as the general reading does: no trailing zeros after the point, zero without a sign.
    if (auto plain = plainNumberOf(text)) {
        // "1234.5600" goes from 12345600 with 4 places to 123456 with 2. Zeros before the point
        // stay, since the loop ends when no places are left: "100" is still 100.
        while (plain->fractionDigits > 0 && plain->magnitude % 10 == 0) {
            plain->magnitude /= 10;
            --plain->fractionDigits;
        }
        // "-0.00" ends here as a plain zero, with neither sign nor scale.
        if (plain->magnitude == 0)
            return Variant(com::Decimal{});
        // Parts that fromParts does not accept are left to the general reading below, which
        // decides whether the number is refused.
        if (const auto value = com::Decimal::fromParts(plain->magnitude, plain->fractionDigits, plain->negative))
            return Variant(*value);
    }
    const auto value = com::Decimal::parse(text, com::Locale::invariant());
    if (!value)
        conversionFailure(field, "liczba „" + std::string(text) + "” jest poza zakresem.");
    return Variant(*value);
}

std::string twoDigits(int value)
{
    char out[3];
    std::snprintf(out, sizeof out, "%02d", value);
    return out;
}

// The server's timestamp text of an OLE date, to the millisecond.
std::string timestampText(const FieldInfo& field, double value, bool withTime)
{
    // Truncation goes towards zero, so the day and the time come apart on both sides of the epoch:
    // -1.25 gives day -1 and 0.25, which is 1899-12-29 06:00, the reverse of what dateOf builds.
    const double day = std::trunc(value);
    const auto midnight = com::OleDateTime(day).civil();
    if (!midnight)
        conversionFailure(field, "data jest poza zakresem.");
    char out[40];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", midnight->year, midnight->month, midnight->day);
    if (!withTime)
        return out;
    const auto ms = static_cast<long long>(std::llround(std::fabs(value - day) * 86400000.0));
    // The date takes the first 10 characters, so the time is written straight after it, over the
    // terminating NUL.
    std::snprintf(out + 10, sizeof out - 10, " %s:%s:%s.%03lld", twoDigits(static_cast<int>(ms / 3600000)).c_str(),
                  twoDigits(static_cast<int>(ms / 60000 % 60)).c_str(), twoDigits(static_cast<int>(ms / 1000 % 60)).c_str(),
                  ms % 1000);
    return out;
}

// Writes the form bytesOf reads, a "\x" and two lowercase digits a byte; an empty array gives "\x"
// alone.
std::string hexOf(const com::ByteArray& bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\\x";
    out.reserve(2 + bytes.size() * 2);
    for (const auto byte : bytes) {
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}

std::string doubleText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    char out[32];
    // Without a precision to_chars writes the shortest text that reads back as the same double,
    // and it ignores the locale. 32 characters are enough for any double in this form.
    const auto [end, ec] = std::to_chars(out, out + sizeof out, value);
    return std::string(out, end);
}

// One row ties an ADO type to the variant type its values are coerced to and to the type a
// parameter is declared with. Unsigned types take a wider signed type on the server, which has
// none of its own.
struct TypeEntry {
    DataTypeEnum type;
    VARTYPE vt;
    Oid server;
};

// ADO type, the variant it holds, and PostgreSQL's type for parameters (0: inferred by the server).
constexpr std::array kTypes{
    TypeEntry{adSmallInt, VT_I2, 21},      TypeEntry{adInteger, VT_I4, 23},        TypeEntry{adBigInt, VT_I8, 20},
    TypeEntry{adTinyInt, VT_I2, 21},       TypeEntry{adUnsignedTinyInt, VT_UI1, 21},
    TypeEntry{adUnsignedSmallInt, VT_I4, 23}, TypeEntry{adUnsignedInt, VT_I8, 20},
    TypeEntry{adBoolean, VT_BOOL, 16},     TypeEntry{adCurrency, VT_CY, 1700},     TypeEntry{adNumeric, VT_DECIMAL, 1700},
    TypeEntry{adDecimal, VT_DECIMAL, 1700}, TypeEntry{adDouble, VT_R8, 701},       TypeEntry{adSingle, VT_R4, 700},
    TypeEntry{adDate, VT_DATE, 1114},      TypeEntry{adDBTimeStamp, VT_DATE, 1114}, TypeEntry{adDBDate, VT_DATE, 1082},
    TypeEntry{adDBTime, VT_DATE, 1083},    TypeEntry{adGUID, VT_BSTR, 2950},       TypeEntry{adBinary, VT_ARRAY | VT_UI1, 17},
    TypeEntry{adVarBinary, VT_ARRAY | VT_UI1, 17}, TypeEntry{adLongVarBinary, VT_ARRAY | VT_UI1, 17},
};

// Every value read or written looks its field's type up: by the type's number, not a walk of the table.
constexpr auto kEntryIndex = [] {
    // Holds the row of kTypes for each type number, or -1 where there is none. A type numbered 256
    // or more would fall outside the array and stop the build, as this runs at compile time; the
    // array then has to grow.
    std::array<std::int8_t, 256> index{};
    index.fill(-1);
    for (std::size_t i = kTypes.size(); i-- > 0;)
        index[static_cast<std::size_t>(kTypes[i].type)] = static_cast<std::int8_t>(i); // the first entry wins
    return index;
}();

const TypeEntry* entryOf(DataTypeEnum type)
{
    // The unsigned cast turns a negative number into a huge one, so the single comparison below
    // refuses both ends.
    const auto number = static_cast<std::size_t>(static_cast<std::uint32_t>(type));
    if (number >= kEntryIndex.size() || kEntryIndex[number] < 0)
        return nullptr;
    return &kTypes[static_cast<std::size_t>(kEntryIndex[number])];
}

} // namespace

VARTYPE variantTypeOf(DataTypeEnum type)
{
    if (type == adVariant)
        return VT_VARIANT;
    const auto* entry = entryOf(type);
    // A type without a row, the text types among them, is held as a string.
    return entry ? entry->vt : static_cast<VARTYPE>(VT_BSTR);
}

Oid serverTypeOf(DataTypeEnum type)
{
    const auto* entry = entryOf(type);
    // 0 leaves the parameter's type for the server to infer from the statement.
    return entry ? entry->server : 0;
}

// Takes text only and has no way to tell NULL, so the caller has to deal with a NULL before
// calling. A type without a case of its own comes back as the text itself.
Variant decodeValue(const FieldInfo& field, std::string_view text)
{
    switch (field.type) {
    case adSmallInt: return Variant(integerOf<std::int16_t>(field, text));
    case adInteger:
        // For pgType 26 the text is an unsigned 32-bit number whose bits are kept in a VT_I4:
        // "4294967295" comes back as -1. Read as signed, everything above 2147483647 would be
        // refused.
        return field.pgType == 26 ? Variant(static_cast<std::int32_t>(integerOf<std::uint32_t>(field, text)))
                                  : Variant(integerOf<std::int32_t>(field, text));
    case adBigInt: return Variant(integerOf<std::int64_t>(field, text));
    case adBoolean: return Variant(text == "t" || text == "true" || text == "1");
    case adCurrency: return currencyOf(field, text);
    case adNumeric:
    case adDecimal: return decimalOf(field, text);
    case adDouble: return Variant(doubleOf(field, text));
    case adSingle: return Variant(static_cast<float>(doubleOf(field, text)));
    case adDBTimeStamp:
    case adDate:
    case adDBDate: return dateOf(field, text);
    case adDBTime: return timeOf(field, text);
    case adGUID: return guidOf(text);
    case adBinary:
    case adVarBinary:
    case adLongVarBinary: return bytesOf(field, text);
    default: return Variant(text);
    }
}


namespace {

// Whether the value is what a field of the type holds as it stands.
bool fitsField(const FieldInfo& field, const Variant& value)
{
    // A field of adVariant takes a value of any type unchanged.
    const VARTYPE target = variantTypeOf(field.type);
    return target == VT_VARIANT || value.vt() == target || (field.type == adGUID && value.vt() == VT_BSTR);
}

} // namespace

// Hands over a value that already fits without copying its text or bytes; null, empty and anything
// to be converted go to the overload below.
Variant coerceToField(const FieldInfo& field, Variant&& value)
{
    if (!value.isNull() && !value.isEmpty() && fitsField(field, value))
        return std::move(value);
    return coerceToField(field, static_cast<const Variant&>(value));
}

Variant coerceToField(const FieldInfo& field, const Variant& value)
{
    // Null and empty are kept apart and never converted, so neither turns into 0 or an empty
    // string on the way to a typed field.
    if (value.isNull() || value.isEmpty())
        return value.isEmpty() ? Variant() : Variant::null();
    if (fitsField(field, value))
        return value;
    const VARTYPE target = variantTypeOf(field.type);
    Variant converted;
    // The invariant locale makes "1.5" mean the same on every machine, whatever decimal separator
    // the user has set.
    const HRESULT hr = com::changeType(converted, value, target, 0, com::Locale::invariant());
    if (FAILED(hr))
        conversionFailure(field, "wartość nie pasuje do typu pola.");
    return converted;
}

BoundValue encodeValue(const FieldInfo& field, const Variant& value)
{
    BoundValue bound;
    // The column's own server type comes first; the table only serves a field that does not know
    // it, such as a bound value.
    bound.type = field.pgType != 0 ? field.pgType : serverTypeOf(field.type);
    // Null and empty leave bound.text without a value but keep the type. An empty string is
    // different: it gets a text of length zero.
    if (value.isNull() || value.isEmpty())
        return bound;
    // A value of the field's type is encoded as it stands, without a copy.
    const bool fits = fitsField(field, value);
    // converted has to outlive the switch, because typed refers to it whenever the value did not
    // fit.
    const Variant converted = fits ? Variant() : coerceToField(field, value);
    const Variant& typed = fits ? value : converted;
    switch (typed.vt()) {
    case VT_BOOL: bound.text = typed.get<VT_BOOL>() ? "true" : "false"; break;
    case VT_I2: bound.text = std::to_string(typed.get<VT_I2>()); break;
    case VT_I4: bound.text = std::to_string(typed.get<VT_I4>()); break;
    case VT_I8: bound.text = std::to_string(typed.get<VT_I8>()); break;
    case VT_UI1: bound.text = std::to_string(typed.get<VT_UI1>()); break;
    case VT_R8: bound.text = doubleText(typed.get<VT_R8>()); break;
    case VT_R4: bound.text = doubleText(typed.get<VT_R4>()); break;
    case VT_CY: {
        const auto amount = typed.get<VT_CY>().tenThousandths();
        // Widened before negating, since the lowest 64-bit amount has no positive counterpart in
        // 64 bits. An amount of -1 becomes magnitude 1 with 4 places, that is -0.0001.
        const auto magnitude = static_cast<com::UInt128>(amount < 0 ? -static_cast<__int128>(amount) : amount);
        bound.text = com::formatScaled(magnitude, amount < 0, 4, com::Locale::invariant(), {4, false});
        break;
    }
    case VT_DECIMAL: {
        const auto& decimal = typed.get<VT_DECIMAL>();
        bound.text = com::formatScaled(decimal.magnitude(), decimal.isNegative(), decimal.scale(),
                                       com::Locale::invariant(), {decimal.scale(), false});
        break;
    }
    case VT_DATE:
        bound.text = timestampText(field, typed.get<VT_DATE>(), field.type != adDBDate);
        // For a time alone the date and the blank after it, 11 characters, are cut off: 0.25 is
        // first "1899-12-30 06:00:00.000", then "06:00:00.000".
        if (field.type == adDBTime)
            bound.text = bound.text->substr(11);
        break;
    case VT_ARRAY | VT_UI1: bound.text = hexOf(typed.get<VT_ARRAY | VT_UI1>()); break;
    case VT_BSTR: {
        std::string_view text = typed.get<VT_BSTR>().str();
        // The server's text cannot hold NUL, and a parameter would end at it, losing the rest.
        if (text.find('\0') != std::string_view::npos)
            conversionFailure(field, "tekst zawiera znak NUL.");
        // Bytes that are no UTF-8 would be refused by the server in its own words, naming no field.
        if (!base::isValidUtf8(text))
            conversionFailure(field, "tekst zawiera bajty spoza kodowania UTF-8.");
        // Takes off the braces guidOf puts on: 38 characters less 2 leave the 36 of the server's
        // form. Text of another shape is passed on as it stands.
        if (field.type == adGUID && text.size() == 38 && text.front() == '{' && text.back() == '}')
            text = text.substr(1, 36);
        bound.text.emplace(text);
        break;
    }
    // Reached by values in an adVariant field whose type has no case above, as such a field is
    // never coerced.
    default: bound.text = typed.toText(com::Locale::invariant()); break;
    }
    return bound;
}

} // namespace qx::ado
