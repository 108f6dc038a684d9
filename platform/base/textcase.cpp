#include "platform/base/textcase.h"

#include "platform/base/ascii.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1250.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cwctype>
#include <locale.h>

namespace qx::base {

namespace {

struct CasePair {
    char16_t lower;
    char16_t upper;
};

// Every letter pair of windows-1250 beyond ASCII.
constexpr CasePair windows1250Letters[] = {
    {0x0105, 0x0104}, {0x0107, 0x0106}, {0x0119, 0x0118}, {0x0142, 0x0141}, {0x0144, 0x0143}, // ą ć ę ł ń
    {0x00F3, 0x00D3}, {0x015B, 0x015A}, {0x017A, 0x0179}, {0x017C, 0x017B},                   // ó ś ź ż
    {0x0161, 0x0160}, {0x0165, 0x0164}, {0x017E, 0x017D}, {0x015F, 0x015E}, {0x013E, 0x013D}, // š ť ž ş ľ
    {0x0155, 0x0154}, {0x00E1, 0x00C1}, {0x00E2, 0x00C2}, {0x0103, 0x0102}, {0x00E4, 0x00C4}, // ŕ á â ă ä
    {0x013A, 0x0139}, {0x00E7, 0x00C7}, {0x010D, 0x010C}, {0x00E9, 0x00C9}, {0x00EB, 0x00CB}, // ĺ ç č é ë
    {0x011B, 0x011A}, {0x00ED, 0x00CD}, {0x00EE, 0x00CE}, {0x010F, 0x010E}, {0x0111, 0x0110}, // ě í î ď đ
    {0x0148, 0x0147}, {0x00F4, 0x00D4}, {0x0151, 0x0150}, {0x00F6, 0x00D6}, {0x0159, 0x0158}, // ň ô ő ö ř
    {0x016F, 0x016E}, {0x00FA, 0x00DA}, {0x0171, 0x0170}, {0x00FC, 0x00DC}, {0x00FD, 0x00DD}, // ů ú ű ü ý
    {0x0163, 0x0162},                                                                         // ţ
};

// All pairs lie below U+0180.
constexpr char32_t tableLimit = 0x180;

struct CaseTables {
    std::array<char16_t, tableLimit> upper;
    std::array<char16_t, tableLimit> lower;
};

const CaseTables& caseTables()
{
    static const CaseTables tables = [] {
        CaseTables t;
        for (char32_t cp = 0; cp < tableLimit; ++cp) t.upper[cp] = t.lower[cp] = static_cast<char16_t>(cp);
        for (char32_t cp = 'a'; cp <= 'z'; ++cp) {
            t.upper[cp] = static_cast<char16_t>(cp - 0x20);
            t.lower[cp - 0x20] = static_cast<char16_t>(cp);
        }
        for (const auto& pair : windows1250Letters) {
            t.upper[pair.lower] = pair.upper;
            t.lower[pair.upper] = pair.lower;
        }
        return t;
    }();
    return tables;
}

// Letters outside windows-1250 use glibc's built-in Unicode tables, through a locale object of our
// own so that the process's locale plays no part.
locale_t unicodeLocale()
{
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

bool hasTableCase(char32_t cp)
{
    return cp < 0x80 || windows1250Byte(cp).has_value();
}

char32_t unicodeCase(char32_t cp, bool upper)
{
    const locale_t locale = unicodeLocale();
    if (!locale) return cp;
    const auto wc = static_cast<wint_t>(cp);
    return static_cast<char32_t>(upper ? towupper_l(wc, locale) : towlower_l(wc, locale));
}

template <bool Upper>
char32_t mapCase(char32_t cp)
{
    if (!hasTableCase(cp)) return unicodeCase(cp, Upper);
    if (cp >= tableLimit) return cp;
    return Upper ? caseTables().upper[cp] : caseTables().lower[cp];
}

template <bool Upper>
std::string mapText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        if (const auto cp = decodeUtf8(text, pos))
            appendUtf8(out, mapCase<Upper>(*cp));
        else
            out += text[start];
    }
    return out;
}

// The lower-case code point at pos; a malformed byte counts above every code point, by its value.
// ASCII, which most names are, folds without decoding.
char32_t nextFolded(std::string_view text, std::size_t& pos)
{
    if (static_cast<unsigned char>(text[pos]) < 0x80)
        return static_cast<unsigned char>(asciiLower(text[pos++]));
    const std::size_t start = pos;
    if (const auto cp = decodeUtf8(text, pos)) return mapCase<false>(*cp);
    return 0x110000 + static_cast<unsigned char>(text[start]);
}

} // namespace

char32_t toUpper(char32_t cp) { return mapCase<true>(cp); }
char32_t toLower(char32_t cp) { return mapCase<false>(cp); }

std::string toUpper(std::string_view text) { return mapText<true>(text); }
std::string toLower(std::string_view text) { return mapText<false>(text); }

int compareNoCase(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto p = static_cast<unsigned char>(a[i]), q = static_cast<unsigned char>(b[j]);
        // Two ASCII characters, the usual case, compare without decoding.
        const bool ascii = (p | q) < 0x80;
        const char32_t x = ascii ? static_cast<unsigned char>(asciiLower(a[i])) : nextFolded(a, i);
        const char32_t y = ascii ? static_cast<unsigned char>(asciiLower(b[j])) : nextFolded(b, j);
        if (ascii) {
            ++i;
            ++j;
        }
        if (x != y) return x < y ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool equalNoCase(std::string_view a, std::string_view b)
{
    // ASCII, which most names are (of fields, classes, sections), is compared as it comes, byte for
    // byte: a letter that differs, or a text that ends first, tells them apart without decoding. From
    // the first other byte the rest is compared by characters.
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x | y) >= 0x80)
            return compareNoCase(a.substr(i), b.substr(i)) == 0;
        if (x != y && asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return a.size() == b.size();
}

std::size_t NoCaseHash::operator()(std::string_view text) const
{
    std::size_t h = 1469598103934665603ull;
    for (std::size_t pos = 0; pos < text.size();) h = (h ^ nextFolded(text, pos)) * 1099511628211ull;
    return h;
}

} // namespace qx::base
