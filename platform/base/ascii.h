#pragma once
// ASCII character tests and case: independent of the process's locale (unlike <cctype>) and safe for
// every char value, the bytes of UTF-8 letters included.

namespace qx::base {

constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace qx::base
