/*
 * Converts values between the types of the report script and decides what an assignment does to a
 * variable. Declared type names lead through one table to variant types. Text is read by
 * ParseNumber and ParseDate, the To functions build on these, and Converted and AssignInto build
 * on the To functions. A strict conversion throws a type mismatch where a lenient one gives 0;
 * assignment to a declared variable is strict.
 */
#include "report/runtime/script_values.h"

#include "platform/base/textcase.h"
#include "report/core/exeption.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace qx::report::script {

namespace {

constexpr unsigned kTypeMismatch = 4;
constexpr unsigned kUnknownType = 13;

struct TypeName {
    std::string_view name;
    unsigned short type;
};

// Declared variable types of the script, by their names.
constexpr std::array<TypeName, 11> kScriptTypes{{
    {"integer", ov_variant::vtLong},
    {"long", ov_variant::vtLong},
    {"boolean", ov_variant::vtLong},
    {"byte", ov_variant::vtLong},
    {"double", ov_variant::vtNumber},
    {"single", ov_variant::vtNumber},
    {"float", ov_variant::vtNumber},
    {"currency", ov_variant::vtCurrency},
    {"date", ov_variant::vtDate},
    {"string", ov_variant::vtString},
    {"variant", ov_variant::vtEmpty},
}};

// The separate found flag is needed because vtEmpty is also the valid answer for "variant". The
// table holds lower-case names, so the name is lowered before comparing.
unsigned short LookUp(std::string_view name, bool& found)
{
    const std::string key = base::toLower(name);
    for (const TypeName& entry : kScriptTypes)
        if (entry.name == key) {
            found = true;
            return entry.type;
        }
    found = false;
    return ov_variant::vtEmpty;
}

[[noreturn]] void Mismatch(const ov_variant& value)
{
    throw_basic_exeption(kTypeMismatch, ov_string("'") + static_cast<ov_string>(value) + "'");
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

} // namespace

// No type name gives a free variable, as does "variant"; the other names fix the type.
ov_variant TypedValue(std::string_view typeName)
{
    if (typeName.empty())
        return ov_variant();
    bool found = false;
    const unsigned short type = LookUp(typeName, found);
    if (!found)
        throw_basic_exeption(kUnknownType, ov_string(std::string_view(typeName)));
    ov_variant value(type, type != ov_variant::vtEmpty);
    // The type is already fixed, so these assignments only set the starting value: a currency
    // stays a currency although it is given a plain number.
    if (type == ov_variant::vtLong)
        value = 0L;
    else if (type == ov_variant::vtNumber || type == ov_variant::vtCurrency)
        value = ov_number(0L);
    else if (type == ov_variant::vtString)
        value = "";
    return value;
}

// Unlike TypedValue, an unknown name does not throw here but reads as vtEmpty, the same as
// "variant".
unsigned short FieldType(std::string_view typeName)
{
    bool found = false;
    const unsigned short type = LookUp(typeName, found);
    return found ? type : ov_variant::vtEmpty;
}

bool IsNumericType(unsigned short type)
{
    return type == ov_variant::vtLong || type == ov_variant::vtNumber || type == ov_variant::vtCurrency ||
           type == ov_variant::vtNumericInt;
}

// Collects the sign and digits without the point and counts the decimals apart. A sign is taken
// only in first place, spaces only before the point, and a second point or comma refuses the text,
// so "1,234.5" is no number. On false, out is left untouched.
bool ParseNumber(std::string_view text, ov_number& out)
{
    text = Trimmed(text);
    std::string digits;
    bool point = false, any = false;
    std::size_t decimals = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '-' || c == '+') && i == 0) {
            digits += c;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            digits += c;
            any = true;
            // Adds 1 only once the point has been seen.
            decimals += point;
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else if (c == ' ' && !point) {
            continue;
        } else if (static_cast<unsigned char>(c) == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) == 0xA0 && !point) {
            ++i; // a no-break space between digit groups
        } else {
            return false;
        }
    }
    // A lone sign or point has no digit and is no number.
    if (!any)
        return false;
    if (decimals <= 4) {
        // Up to four decimals are padded to four and read as a whole number, which avoids binary
        // fractions: "1 234,50" gives the digits 123450, two decimals, and so 12345000.
        digits.append(4 - decimals, '0');
        out = ov_number(static_cast<std::int64_t>(std::strtoll(digits.c_str(), nullptr, 10)), ov_number::kDefaultFactor, ov_number::kDefaultDigits);
    } else {
        // With more than four decimals the point goes back in: "1.23456" has digits 123456 and 5
        // decimals, so it is inserted at position 1.
        std::string withPoint = digits;
        withPoint.insert(withPoint.size() - decimals, ".");
        out = ov_number(std::strtod(withPoint.c_str(), nullptr), ov_number::kDefaultFactor, ov_number::kDefaultDigits);
    }
    return true;
}

// Reads up to five groups of digits, each parted by a single separator, and needs at least three.
// Missing hours and minutes are 0, and reading stops after the fifth group. On an impossible day
// out has already been written, so it may be used only when the result is true.
bool ParseDate(std::string_view text, ov_date& out)
{
    text = Trimmed(text);
    int parts[5] = {0, 0, 0, 0, 0};
    int count = 0;
    std::size_t i = 0;
    std::size_t lengths[5] = {};
    while (i < text.size() && count < 5) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        const std::size_t start = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        lengths[count] = i - start;
        parts[count++] = std::atoi(std::string(text.substr(start, i - start)).c_str());
        if (i < text.size()) {
            const char separator = text[i];
            if (std::string_view(".-/ :T").find(separator) == std::string_view::npos)
                return false;
            ++i;
        }
    }
    if (count < 3)
        return false;
    int year = parts[0], month = parts[1], day = parts[2];
    // The lengths of the groups decide the order: "31.01.2024" has lengths 2, 2 and 4, so year and
    // day change places, while "2024.01.31" stays as read.
    if (lengths[0] <= 2 && lengths[2] == 4)
        std::swap(year, day); // day.month.year
    out = ov_date(year, month, day, parts[3], parts[4]);
    // The day is checked against the last day of its month, so "2024-02-30" is refused.
    return out.IsValidStatus() && day >= 1 && day <= out.GetLastDay();
}

// An empty value is 0 even when strict. A date is never a number: it throws when strict and gives
// 0 otherwise.
ov_number ToNumber(const ov_variant& value, bool strict)
{
    switch (value.GetType()) {
    case ov_variant::vtEmpty: return ov_number(0L);
    case ov_variant::vtString: {
        ov_number number;
        if (!ParseNumber(static_cast<ov_string>(value).View(), number)) {
            if (strict)
                Mismatch(value);
            return ov_number(0L);
        }
        return number;
    }
    case ov_variant::vtDate:
        if (strict)
            Mismatch(value);
        return ov_number(0L);
    default: return static_cast<ov_number>(value);
    }
}

long ToLong(const ov_variant& value, bool strict)
{
    if (value.GetType() == ov_variant::vtLong || value.GetType() == ov_variant::vtPlainInt ||
        value.GetType() == ov_variant::vtNumericInt)
        return static_cast<long>(value);
    if (value.GetType() == ov_variant::vtString) {
        // Truth values read from text columns: the grid gives its check boxes as text.
        const std::string text = base::toLower(Trimmed(static_cast<ov_string>(value).View()));
        // The words give -1 and 0, the script's own truth values. Other text goes on to ToNumber,
        // where strict decides whether it throws.
        if (text == "true" || text == "prawda" || text == "tak")
            return -1;
        if (text == "false" || text == "fałsz" || text == "nie")
            return 0;
    }
    const ov_number number = ToNumber(value, strict);
    // Half away from zero, as an amount becomes a whole number.
    const double d = number.GetDouble();
    // The cast cuts toward zero, so half is added on the side of the sign: 2.5 becomes 3 and -2.5
    // becomes -3.
    return static_cast<long>(d < 0 ? d - 0.5 : d + 0.5);
}

// There is no lenient form: numbers and text that is no date throw, and only an empty value
// passes, as a date of zeros.
ov_date ToDate(const ov_variant& value)
{
    if (value.GetType() == ov_variant::vtDate)
        return static_cast<ov_date>(value);
    ov_date date;
    if (value.GetType() == ov_variant::vtString && ParseDate(static_cast<ov_string>(value).View(), date))
        return date;
    if (value.GetType() == ov_variant::vtEmpty)
        return ov_date(0, 0, 0, 0, 0);
    Mismatch(value);
}

bool ToBool(const ov_variant& value)
{
    switch (value.GetType()) {
    case ov_variant::vtEmpty: return false;
    case ov_variant::vtString: {
        const std::string_view text = static_cast<ov_string>(value).View();
        ov_number number;
        if (ParseNumber(text, number))
            return number.GetNumber() != 0;
        const std::string word = base::toLower(Trimmed(text));
        return !word.empty() && word != "false" && word != "fałsz" && word != "nie";
    }
    case ov_variant::vtDate: return static_cast<ov_date>(value).IsValidStatus();
    default: return ToNumber(value, false).GetNumber() != 0;
    }
}

// Conversions are strict, so text that is no number throws instead of turning into 0. An empty
// value becomes an empty string. For a type without a case here the value comes back as it is, and
// fixed has no effect.
ov_variant Converted(const ov_variant& value, unsigned short type, bool fixed)
{
    ov_variant result(type, fixed ? 1 : 0);
    switch (type) {
    case ov_variant::vtLong: result = ToLong(value, true); break;
    case ov_variant::vtNumber:
    case ov_variant::vtCurrency: result = ToNumber(value, true); break;
    case ov_variant::vtDate: result = ToDate(value); break;
    case ov_variant::vtString:
        result = value.GetType() == ov_variant::vtEmpty ? ov_string("") : static_cast<ov_string>(value);
        break;
    default: return value;
    }
    return result;
}

void Replace(ov_variant& target, const ov_variant& source)
{
    // Reset clears the target before the copy, so copying a variant onto itself would lose its
    // value.
    if (&target == &source)
        return;
    // The reset also drops the fixed type, so the assignment below copies instead of converting.
    target.Reset(ov_variant::vtEmpty, 0);
    target = source;
}

// Three cases: arrays are taken over whole and never converted, a free variable takes on the type
// of the value, and a declared one converts the value into its own.
void AssignInto(ov_variant& target, const ov_variant& value)
{
    if (value.GetType() == ov_variant::vtArray || target.GetType() == ov_variant::vtArray) {
        // A declared array accepts only an array, and a declared scalar refuses one.
        if (target.IsTypeFixed() && target.GetType() != value.GetType())
            Mismatch(value);
        Replace(target, value);
        return;
    }
    if (!target.IsTypeFixed()) {
        Replace(target, value);
        // Replace also copied the fixed flag of the source. Without this line a free variable
        // given a declared one's value would be tied to that type from then on.
        target.UnFixType();
        return;
    }
    target = Converted(value, target.GetType(), true);
}

// Uses the lenient ToNumber, so empty values and dates give 0 as well.
ov_variant AnythingToCurrency(const ov_variant& value)
{
    ov_variant amount(ov_variant::vtCurrency, 1);
    ov_number atFour(0L);
    atFour = ToNumber(value, false);
    amount = atFour;
    return amount;
}

} // namespace qx::report::script
