/*
 * Translates a column's stored settings into the values a cell style holds, and font texts to and
 * from font records. ApplyColumnStyle is the main path: it puts the default colours and font where
 * the column has none, and gets the font through ParseFontText. The functions keep no state
 * between calls. Numbers are read leniently: a missing or unreadable one counts as 0 and is not
 * reported as an error.
 */
#include "controls/grid/columnstyle.h"

#include "controls/core/localeinfo.h"
#include "platform/base/utf8.h"

#include <cctype>
#include <vector>

namespace qx::controls {

namespace {

constexpr std::size_t kMaxFaceName = 31;
constexpr std::int32_t kHeightPerPoint = -10;
constexpr std::int32_t kNormalWeight = 400;
constexpr std::int32_t kBoldWeight = 700;

// Leading digits with an optional sign, after blanks; 0 when there are none.
int leadingInteger(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        ++pos;
    long value = 0;
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) && value < 1'000'000'000; ++pos)
        value = value * 10 + (text[pos] - '0');
    return static_cast<int>(negative ? -value : value);
}

// Empty parts are kept, so positions stay meaningful: "a,,b" gives three parts, and an empty text
// gives one empty part. The parts are views into the text, which must outlive them.
std::vector<std::string_view> splitCommas(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t comma = text.find(','); comma != std::string_view::npos; comma = text.find(',', start)) {
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Counts whole UTF-8 characters rather than bytes, so a letter of several bytes is never cut in
// half and the result may hold more bytes than the count.
std::string firstCharacters(std::string_view text, std::size_t count)
{
    std::size_t pos = 0;
    for (std::size_t taken = 0; taken < count && pos < text.size(); ++taken)
        base::decodeUtf8(text, pos);
    return std::string(text.substr(0, pos));
}

// The number after `key`, ended by the next line feed; false when either is missing.
bool keyedNumber(std::string_view params, std::string_view key, int& value)
{
    const std::size_t start = params.find(key);
    if (start == std::string_view::npos)
        return false;
    const std::size_t end = params.find('\n', start + key.size());
    if (end == std::string_view::npos)
        return false;
    // An empty number still succeeds: "cx=" followed directly by a line feed gives 0. On failure
    // the output is left untouched.
    value = leadingInteger(params.substr(start + key.size(), end - start - key.size()));
    return true;
}

} // namespace

std::uint16_t ControlForFieldType(std::int32_t cellType)
{
    switch (cellType) {
    case vftText:
    case vftChoice: return kCtrlEdit;
    case vftAmount: return kCtrlCurrencyEdit;
    case vftDate: return kCtrlDateTime;
    case vftCheck: return kCtrlCheckBox;
    case vftImage: return kCtrlImage;
    case vftComboBox: return kCtrlComboBox;
    default: return kCtrlStatic;
    }
}

void AddStyleUserAttributes(VelFieldType type, CellStyle* style)
{
    if (!style || type != vftAmount)
        return;
    const std::string* format = style->userAttribute(kAttrFieldFormat);
    const std::string text = format ? *format : std::string();
    const std::size_t lineFeed = text.find('\n');
    // Without a line feed the whole text is the head. The format "3" gives 3 and 0, "3\n4" gives 3
    // and 4, and "\n4" gives 2 and 4, since each half gets its default separately.
    std::string head = text.substr(0, lineFeed);
    std::string tail = lineFeed == std::string::npos ? std::string() : text.substr(lineFeed + 1);
    if (head.empty())
        head = "2";
    if (tail.empty())
        tail = "0";
    style->userAttributes[kAttrCurrencyNegative] = "-1";
    style->userAttributes[kAttrCurrencyDecimals] = head;
    style->userAttributes[kAttrCurrencyDecimalsEdit] = tail;
    style->userAttributes[kAttrCurrencyDigits] = "10 0";
    style->userAttributes[kAttrCurrencySeparators] = CLocaleInfo::GetSymTho() + CLocaleInfo::GetSymDec();
}

void ApplyColumnStyle(CellStyle& style, const std::string& defaultFont, const std::string& columnFont,
                      std::int32_t alignment, COLORREF textColour, COLORREF backColour, COLORREF defaultTextColour,
                      COLORREF defaultBackColour)
{
    style.verticallyCentred = true;
    style.interior = IsDefaultColor(backColour) ? defaultBackColour : backColour;
    style.textColour = IsDefaultColor(textColour) ? defaultTextColour : textColour;
    LogFont parsed;
    // Only an empty column font falls back to the default. A text that is not empty but has no
    // comma gives an empty record, and so a font with no face and size 0.
    ParseFontText(columnFont.empty() ? defaultFont : columnFont, parsed);
    // Dividing by the same factor that ParseFontText multiplied by gives the points back: size 10
    // is held as -100 and returns as 10. Strikeout and the character set have no place in the cell
    // font and are dropped.
    style.font = CellFont{parsed.faceName, parsed.lfHeight / kHeightPerPoint,
                          parsed.lfWeight > kNormalWeight ? kBoldWeight : kNormalWeight, parsed.lfItalic != 0,
                          parsed.lfUnderline != 0};
    // The cast is made only for the two values tested; any other number stored for the column
    // becomes left.
    style.horizontalAlignment = alignment == vaCenter || alignment == vaRight ? static_cast<VelAlign>(alignment) : vaLeft;
}

std::string QuoteSortFieldName(std::string_view name)
{
    if (name.find('[', 1) != std::string_view::npos)
        return "'" + std::string(name) + "'";
    return "[" + std::string(name) + "]";
}

// With "cx=15\ncy=20\nval=1\n0" the size is 15 by 20 and the values are "1\n0". Everything after
// "val=" is taken, line feeds included, so it has to come last. A null or empty text gives false.
bool ParseImageCellValue(const char* params, int& width, int& height, std::string& values)
{
    if (!params || !*params)
        return false;
    const std::string_view text(params);
    if (!keyedNumber(text, "cx=", width) || !keyedNumber(text, "cy=", height))
        return false;
    const std::size_t start = text.find("val=");
    if (start == std::string_view::npos)
        return false;
    values = std::string(text.substr(start + 4));
    return true;
}

void ParseFontText(std::string_view text, LogFont& font)
{
    // Clearing first means that nothing of the caller's old record survives, even when the text is
    // refused just below.
    font = LogFont{};
    if (text.find(',') == std::string_view::npos)
        return;
    const std::vector<std::string_view> parts = splitCommas(text);
    // Parts missing at the end count as 0, so "Arial,10,1" is a bold Arial of height -100 with no
    // other flags.
    const auto number = [&](std::size_t i) { return i < parts.size() ? leadingInteger(parts[i]) : 0; };
    font.faceName = firstCharacters(parts[0], kMaxFaceName);
    font.lfHeight = number(1) * kHeightPerPoint;
    font.lfWeight = number(2) != 0 ? kBoldWeight : kNormalWeight;
    font.lfItalic = number(3) != 0;
    font.lfUnderline = number(4) != 0;
    font.lfStrikeOut = number(5) != 0;
    font.lfCharSet = kEastEuropeCharSet;
}

// The reverse of ParseFontText for the parts a text can hold; the character set is not written. A
// height that is no multiple of 10 loses its fraction of a point: -105 is written as 10.
std::string FormatFontText(const LogFont& font)
{
    return font.faceName + "," + std::to_string(font.lfHeight / kHeightPerPoint) + "," +
           (font.lfWeight > kNormalWeight ? "1" : "0") + "," + (font.lfItalic ? "1" : "0") + "," +
           (font.lfUnderline ? "1" : "0") + "," + (font.lfStrikeOut ? "1" : "0");
}

} // namespace qx::controls
