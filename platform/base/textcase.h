#pragma once
// Case of UTF-8 text as the system's Polish texts need it: every letter of windows-1250
// (ąćęłńóśźż, the rest of Latin-2 and the Latin-1 letters the code page holds) maps by a table, so
// results never depend on the process's locale. Other letters follow Unicode's simple case mapping;
// characters without a case (ß, µ) and malformed bytes stay as they are.
//
// The no-case comparisons order text by its lower-case code points: a consistent order for names
// (value names, ProgIDs, column names) in maps, not an alphabetical order for display.

#include <cstddef>
#include <string>
#include <string_view>

namespace qx::base {

char32_t toUpper(char32_t codePoint);
char32_t toLower(char32_t codePoint);

std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);

int compareNoCase(std::string_view a, std::string_view b);
bool equalNoCase(std::string_view a, std::string_view b);
inline bool lessNoCase(std::string_view a, std::string_view b) { return compareNoCase(a, b) < 0; }

struct NoCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return lessNoCase(a, b); }
};
struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return equalNoCase(a, b); }
};
struct NoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
};

} // namespace qx::base
