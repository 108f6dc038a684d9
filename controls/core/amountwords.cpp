/*
 * Spells the integer part of an amount in words and adds the hundredths as a fraction of 100.
 * Polish and English work on text: compose finds the fraction, splits the integer digits into
 * groups of three and joins the words from the highest group down. German works on the number
 * itself in InWorten, with its own joining rules, but shares the splitting into groups. A Currency
 * amount for Polish or English is first formatted in the user's locale and then takes the text
 * path.
 */
#include "controls/core/amountwords.h"

#include "controls/core/localeinfo.h"
#include "platform/base/format.h"
#include "platform/com/numeric.h"

#include <algorithm>
#include <array>

namespace qx::controls {

namespace {

constexpr int groupCount = 5; // units, thousands, millions, thousands of millions, millions of millions
// Handed on through data() as a C string, which works because the view covers a whole literal with
// its terminator.
constexpr std::string_view polishCurrency = "PLN";

// Index 0 holds empty text, so a zero digit adds nothing. The units run to 19 because the teens
// have words of their own; the tens therefore start at 20. Polish and English words carry their
// own trailing blank, except the Polish group stems.
struct NumberWords {
    std::array<const char*, 20> units;
    std::array<const char*, 10> tens;
    std::array<const char*, 10> hundreds;
    std::array<const char*, groupCount> groups;
};

const NumberWords polishWords{
    {"", "jeden ", "dwa ", "trzy ", "cztery ", "pięć ", "sześć ", "siedem ", "osiem ", "dziewięć ", "dziesięć ",
     "jedenaście ", "dwanaście ", "trzynaście ", "czternaście ", "piętnaście ", "szesnaście ", "siedemnaście ",
     "osiemnaście ", "dziewiętnaście "},
    {"", "", "dwadzieścia ", "trzydzieści ", "czterdzieści ", "pięćdziesiąt ", "sześćdziesiąt ", "siedemdziesiąt ",
     "osiemdziesiąt ", "dziewięćdziesiąt "},
    {"", "sto ", "dwieście ", "trzysta ", "czterysta ", "pięćset ", "sześćset ", "siedemset ", "osiemset ",
     "dziewięćset "},
    {"", "tysi", "milion", "miliard", "bilion"}, // stems; the ending agrees with the number
};

const NumberWords englishWords{
    {"", "one ", "two ", "three ", "four ", "five ", "six ", "seven ", "eight ", "nine ", "ten ", "eleven ",
     "twelve ", "thirteen ", "fourteen ", "fifteen ", "sixteen ", "seventeen ", "eighteen ", "nineteen "},
    {"", "", "twenty ", "thirty ", "forty ", "fifty ", "sixty ", "seventy ", "eighty ", "ninety "},
    {"", "hundred ", "two hundred ", "three hundred ", "four hundred ", "five hundred ", "six hundred ",
     "seven hundred ", "eight hundred ", "nine hundred "},
    {"", "thousand ", "million ", "billion ", "tryllion "},
};

// The hundreds are null pointers here, since germanNumber builds them from the units and
// "hundert". This table must therefore not be passed to groupWords.
const NumberWords germanWords{
    {"", "ein", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun", "zehn", "elf", "zwölf",
     "dreizehn", "vierzehn", "fünfzehn", "sechzehn", "siebzehn", "achtzehn", "neunzehn"},
    {"", "", "zwanzig", "dreißig", "vierzig", "fünfzig", "sechzig", "siebzig", "achtzig", "neunzig"},
    {},
    {"", "tausend", "million", "milliarde", "billion"},
};

// Polish agreement of the group word with the group's value: 1 tysiąc, 2-4 tysiące, 5 tysięcy.
const char* polishGroupEnding(int value, int group)
{
    // Units 2 to 4 take the "few" form unless the tens digit is 1: 22 gives "tysiące", but 12 and
    // 112 give "tysięcy". The singular is for exactly 1, so 21 takes "tysięcy" as well.
    const int units = value % 10;
    const bool few = units >= 2 && units <= 4 && value / 10 % 10 != 1;
    if (group == 1)
        return few ? "ące " : value == 1 ? "ąc " : "ęcy ";
    return few ? "y " : value == 1 ? " " : "ów ";
}

std::string groupWords(int value, int group, const NumberWords& words, bool polish)
{
    // The value must lie in 0..999, as the hundreds digit is used as an index. 234 takes
    // hundreds[2], tens[3] and units[4]; 215 takes hundreds[2] and units[15].
    const int rest = value % 100;
    std::string text = words.hundreds[value / 100];
    if (rest >= 20)
        text += std::string(words.tens[rest / 10]) + words.units[rest % 10];
    else
        text += words.units[rest];
    if (group > 0) {
        text += words.groups[group];
        if (polish)
            text += polishGroupEnding(value, group);
    }
    return text;
}

// The number that a piece of the text holds, read as the C library reads an integer (leading blanks,
// then digits up to the first other character), except that a sign counts for nothing.
int leadingInt(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        ++pos;
    // The callers pass pieces of three characters at most, so the value cannot overflow.
    int value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        value = value * 10 + (text[pos] - '0');
    return value;
}

// The integer text without the blanks (plain, no-break or narrow no-break) that group its digits.
std::string withoutGroupBlanks(std::string_view text)
{
    std::string result;
    while (!text.empty()) {
        // A blank may take several bytes, so its whole length is skipped; other text is copied
        // byte by byte.
        const std::size_t blank = com::blankLength(text);
        if (blank == 0)
            result += text.front();
        text.remove_prefix(blank ? blank : 1);
    }
    return result;
}

// Three-digit groups from the right, group 0 first; digits beyond the fifth group are dropped.
std::array<int, groupCount> threeDigitGroups(std::string_view digits)
{
    std::array<int, groupCount> groups{};
    for (int g = 0; g < groupCount && !digits.empty(); ++g) {
        // "1234567" gives 567, 234 and 1; the highest group may be shorter than three digits.
        const std::size_t take = std::min<std::size_t>(3, digits.size());
        groups[g] = leadingInt(digits.substr(digits.size() - take));
        digits.remove_suffix(take);
    }
    return groups;
}

// Where the fraction begins: the locale's separator, or a point or a comma, whichever comes first,
// so that 1234.5, 1234,5 and 1234,50 are one amount.
std::size_t fractionStart(std::string_view text)
{
    const std::string separator = CLocaleInfo::GetSymNumSep();
    std::size_t at = text.find_first_of(".,");
    // A separator that is not found is npos, the largest value, so the minimum picks the one that
    // exists. Only a one-byte separator is considered, because compose skips exactly one byte
    // after this position.
    if (separator.size() == 1)
        at = std::min(at, text.find(separator));
    return at;
}

std::string compose(std::string_view text, const char* currency, unsigned short language)
{
    // These short answers carry no currency word, even when one is given.
    if (text.empty() || text == "0" || text == "-0")
        return "zero 0/100";
    if (text == "E")
        return "E";
    if (text.starts_with('-'))
        text.remove_prefix(1);

    const std::size_t separator = fractionStart(text);
    // Without the npos test, separator + 1 would wrap to 0 and the first integer digits would be
    // read as the fraction.
    const std::string_view fractionDigits =
        separator == std::string_view::npos ? std::string_view() : text.substr(separator + 1, 2);
    // A single digit stands for tenths: "5" gives 50, "05" gives 5. Further digits are cut, not
    // rounded, so "1,999" gives 99.
    const int hundredths = leadingInt(fractionDigits) * (fractionDigits.size() < 2 ? 10 : 1);

    const bool polish = language == velLanguagePolish;
    const auto groups = threeDigitGroups(withoutGroupBlanks(text.substr(0, separator)));
    std::string words;
    // Empty groups are left out with their group word: 1000005 becomes "jeden milion pięć ".
    for (int g = groupCount - 1; g >= 0; --g)
        if (groups[g] > 0)
            words += groupWords(groups[g], g, polish ? polishWords : englishWords, polish);
    // Reached by zero amounts written with decimals, such as "0,50", since the test at the top
    // knows only the bare forms of zero.
    if (words.empty())
        words = "zero";

    // Group words already end in a blank but "zero" does not, so without a currency the blank
    // before the fraction is added only where it is lacking.
    if (currency)
        words += std::string(" ") + currency + " ";
    else if (!words.ends_with(' '))
        words += ' ';
    return words + base::format("%2d/100", hundredths);
}

std::uint64_t magnitude(const com::Currency& amount)
{
    // The sign is removed in unsigned arithmetic, because negating the lowest 64-bit value would
    // overflow as a signed number.
    const std::int64_t count = amount.tenThousandths();
    return count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
}

// German words of 1..999, without blanks: 123 is "einhundertdreiundzwanzig".
std::string germanNumber(int value)
{
    std::string text;
    if (value >= 100)
        text = std::string(germanWords.units[value / 100]) + "hundert";
    const int rest = value % 100;
    if (rest > 0 && rest < 20)
        return text + germanWords.units[rest];
    // From here the rest is 0 or at least 20, and the units come before the tens: 23 gives "drei",
    // "und", "zwanzig". 40 has no units and so no "und".
    text += germanWords.units[rest % 10];
    if (rest % 10 != 0 && rest >= 20)
        text += "und";
    return text + germanWords.tens[rest / 10];
}

std::string germanGroup(int value, int group)
{
    // The endings after a final "ein" depend on the group: 1 gives "eins", 1 thousand
    // "eintausend", 1 million "einemillion". Plurals apply to any value above 1, so 2 million
    // gives "zweimillionen", and 101 million takes both endings.
    constexpr std::array<const char*, groupCount> oneEndings{"s", "", "e", "e", "e"};
    constexpr std::array<const char*, groupCount> pluralEndings{"", "", "en", "n", "en"};
    std::string text = germanNumber(value);
    if (value % 100 == 1)
        text += oneEndings[group];
    text += germanWords.groups[group];
    if (value > 1)
        text += pluralEndings[group];
    return text;
}

} // namespace

std::string KwotaSlownie(std::string_view amountText, const char* currency, unsigned short language)
{
    return compose(amountText, currency, language);
}

std::string KwotaSlownie(std::string_view amountText, unsigned short language)
{
    return compose(amountText, polishCurrency.data(), language);
}

std::string KwotaSlownie(const com::Currency& amount, const char* currency, unsigned short language)
{
    // InWorten takes a string_view, which cannot be built from a null pointer, so a missing
    // currency becomes empty text.
    if (language == velLanguageGerman)
        return InWorten(amount, currency ? currency : "");
    if (!amount.isValid())
        return {};
    return compose(amount.format(com::userLocale()), currency, language);
}

std::string KwotaSlownie(const com::Currency& amount, unsigned short language)
{
    if (!amount.isValid())
        return {};
    return compose(amount.format(com::userLocale()), polishCurrency.data(), language);
}

std::string InWorten(const com::Currency& amount, std::string_view unit)
{
    const std::uint64_t value = magnitude(amount);
    const std::string integer = std::to_string(value / com::Currency::unit);
    const auto groups = threeDigitGroups(integer);
    std::string words;
    // The loop climbs from the lowest group and puts each one in front, so the highest ends up
    // first. Every group brings a blank after it.
    for (int g = 0; g < groupCount; ++g)
        if (groups[g] > 0)
            words = germanGroup(groups[g], g) + " " + words;
    // The last two of the four decimals are cut, not rounded: 123.4567 is 1234567 units, whose
    // remainder 4567 gives 45.
    const int hundredths = static_cast<int>(value % com::Currency::unit / 100);
    return words + " " + std::string(unit) + " " + base::format("%02d/100", hundredths);
}

} // namespace qx::controls
