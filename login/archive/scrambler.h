#pragma once
// Scrambling of stored strings (passwords in the office's tables and task files, enciphered scripts):
// a 16-bit salt and the bytes enciphered with the keystream cipher keyed by the salt. Scrambling
// hides a text from a glance; it does not protect it, since the key travels with the text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx::archive {

enum class ScrambleForm {
    Text = 0,    // a 64-character alphabet, six bits a character
    Binary = 1,  // the bytes as they are
    Hex = 2,     // two upper-case hexadecimal digits a byte
};

class ScrambleEncoder {
public:
    explicit ScrambleEncoder(ScrambleForm form) : form_(form) {}
    std::string Run(std::string_view bytes, std::uint16_t salt) const;

private:
    ScrambleForm form_;
};

class ScrambleDecoder {
public:
    explicit ScrambleDecoder(ScrambleForm form) : form_(form) {}
    // nullopt when the text is not in the form.
    std::optional<std::string> Run(std::string_view scrambled) const;

private:
    ScrambleForm form_;
};

// A salt that differs from call to call.
std::uint16_t NewScrambleSalt();

// The stored form of a password: its windows-1250 bytes scrambled into hexadecimal digits; the empty
// text stays empty. A password with characters windows-1250 cannot hold throws qx::base::Error
// (E_INVALIDARG) rather than being stored altered, or in the clear.
std::string EncodeStoredText(std::string_view text);
// The password again; nothing for a text that is not in the stored form.
std::optional<std::string> TryDecodeStoredText(std::string_view stored);
// The password again; a text that is not in the stored form (a password stored unscrambled long ago)
// comes back unchanged.
std::string DecodeStoredText(std::string_view stored);

} // namespace qx::archive
