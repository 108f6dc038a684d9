#pragma once
// The windows-1250 code page at the borders where a file format or a byte count asks for it.
// Its five undefined bytes (0x81, 0x83, 0x88, 0x90, 0x98) stand for the C1 controls of the same value,
// so every byte string survives a round trip through UTF-8 unchanged.

#include <optional>
#include <string>
#include <string_view>

namespace qx::base {

char32_t windows1250CodePoint(unsigned char byte);

// The byte of a code point, or nullopt when the code page has none.
std::optional<unsigned char> windows1250Byte(char32_t codePoint);

std::string windows1250ToUtf8(std::string_view bytes);

// A character without a windows-1250 byte, and a malformed UTF-8 byte, become '?', as Windows writes them.
std::string utf8ToWindows1250(std::string_view text);

// nullopt when the text holds a character without a windows-1250 byte or is not valid UTF-8.
std::optional<std::string> utf8ToWindows1250Exact(std::string_view text);

} // namespace qx::base
