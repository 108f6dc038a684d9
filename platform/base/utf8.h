#pragma once
// UTF-8 code points one at a time, for the text functions that work per character.

#include <optional>
#include <string>
#include <string_view>

namespace qx::base {

// The code point that starts at pos, with pos moved past it. A malformed, overlong or surrogate
// sequence gives nullopt and moves pos by one byte, so callers can pass the byte through or replace it.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos);

void appendUtf8(std::string& out, char32_t codePoint);

bool isValidUtf8(std::string_view text);

// The text as a reader can take it back: each byte that is no UTF-8 written as \xFF (its hex).
std::string readableUtf8(std::string_view text);

} // namespace qx::base
