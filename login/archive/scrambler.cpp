/*
 * Turns byte strings into salted, enciphered strings and back. Each run builds a new cipher, keys
 * it with the salt and puts the bytes through ApplyOne in order, the same call in both directions.
 * The salt goes out first and unenciphered, so that decoding can key the cipher before the first
 * byte. The stored-text functions sit on top, converting between UTF-8 and windows-1250 and using
 * the hexadecimal form.
 */
#include "login/archive/scrambler.h"

#include "login/archive/archive_cipher.h"
#include "login/archive/cipher_constants.h"

#include "platform/base/error.h"
#include "platform/base/windows1250.h"

#include <random>

namespace qx::archive {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void KeyWithSalt(ArchiveCipher& cipher, std::uint16_t salt)
{
    const std::uint8_t key[2] = {static_cast<std::uint8_t>(salt & 0xFF), static_cast<std::uint8_t>(salt >> 8)};
    cipher.Key(key);
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int AlphabetIndex(char c)
{
    const auto at = kScrambleAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Packs the salt and then the enciphered bytes into six-bit groups, lowest bits first. With no
// bytes, 16 bits give 3 characters; one byte makes 24 bits and 4 characters; two make 32 bits and
// 6 characters, the last holding only 2 bits.
std::string EncodeText(ArchiveCipher& cipher, std::string_view bytes, std::uint16_t salt)
{
    std::string out;
    std::uint32_t bits = salt;
    int count = 16;
    for (const char byte : bytes) {
        bits |= std::uint32_t{cipher.ApplyOne(static_cast<std::uint8_t>(byte))} << count;
        count += 8;
        for (; count >= 6; count -= 6, bits >>= 6)
            out.push_back(kScrambleAlphabet[bits & 63]);
    }
    // Up to 5 bits are still waiting here, or the whole salt when there were no bytes; zeros fill
    // up the last character.
    for (; count > 0; count -= 6, bits >>= 6)
        out.push_back(kScrambleAlphabet[bits & 63]);
    return out;
}

std::optional<std::string> DecodeText(ArchiveCipher& cipher, std::string_view text)
{
    if (text.size() < 3)
        return std::nullopt;
    std::uint32_t bits = 0;
    for (int k = 0; k < 3; ++k) {
        const int index = AlphabetIndex(text[static_cast<std::size_t>(k)]);
        if (index < 0)
            return std::nullopt;
        bits |= static_cast<std::uint32_t>(index) << (6 * k);
    }
    // Three characters carry 18 bits. The cast keeps the low 16, which are the salt; the other 2
    // are the low bits of the first enciphered byte, hence the shift and the count of 2.
    KeyWithSalt(cipher, static_cast<std::uint16_t>(bits));
    bits >>= 16;
    int count = 2;
    std::string out;
    for (const char c : text.substr(3)) {
        const int index = AlphabetIndex(c);
        if (index < 0)
            return std::nullopt;
        bits |= static_cast<std::uint32_t>(index) << count;
        count += 6;
        for (; count >= 8; count -= 8, bits >>= 8)
            out.push_back(static_cast<char>(cipher.ApplyOne(static_cast<std::uint8_t>(bits))));
    }
    // Fewer than 8 bits may remain; in encoded text they are zero filling and are dropped.
    return out;
}

// Only the first four characters, the salt, can make this return nullopt. A pair that would run
// past the end gives -1, which also stops the loop at the end of the text.
std::optional<std::string> DecodeHex(ArchiveCipher& cipher, std::string_view text)
{
    auto pair = [&](std::size_t at) {
        const int high = at + 1 < text.size() ? HexValue(text[at]) : -1;
        const int low = at + 1 < text.size() ? HexValue(text[at + 1]) : -1;
        return high < 0 || low < 0 ? -1 : high << 4 | low;
    };
    const int saltLow = pair(0);
    const int saltHigh = pair(2);
    if (saltLow < 0 || saltHigh < 0)
        return std::nullopt;
    KeyWithSalt(cipher, static_cast<std::uint16_t>(saltHigh << 8 | saltLow));
    std::string out;
    // The first character that is no upper-case digit ends the text.
    for (std::size_t at = 4; pair(at) >= 0; at += 2)
        out.push_back(static_cast<char>(cipher.ApplyOne(static_cast<std::uint8_t>(pair(at)))));
    return out;
}

} // namespace

std::string ScrambleEncoder::Run(std::string_view bytes, std::uint16_t salt) const
{
    ArchiveCipher cipher(kScramblerPermutationConstant);
    KeyWithSalt(cipher, salt);
    if (form_ == ScrambleForm::Text)
        return EncodeText(cipher, bytes, salt);
    // Hexadecimal is this binary form written out as digits, so both begin with the salt's low
    // byte: salt 0x1234 puts "3412" in front.
    std::string binary = {static_cast<char>(salt & 0xFF), static_cast<char>(salt >> 8)};
    for (const char byte : bytes)
        binary.push_back(static_cast<char>(cipher.ApplyOne(static_cast<std::uint8_t>(byte))));
    if (form_ == ScrambleForm::Binary)
        return binary;
    std::string hex;
    for (const char byte : binary) {
        // The cast to unsigned comes first because, where char is signed, a byte above 0x7F would
        // shift to a negative index.
        hex.push_back(kHexDigits[static_cast<std::uint8_t>(byte) >> 4]);
        hex.push_back(kHexDigits[static_cast<std::uint8_t>(byte) & 15]);
    }
    WipeSecret(binary);
    return hex;
}

std::optional<std::string> ScrambleDecoder::Run(std::string_view scrambled) const
{
    ArchiveCipher cipher(kScramblerPermutationConstant);
    switch (form_) {
    case ScrambleForm::Text:
        return DecodeText(cipher, scrambled);
    case ScrambleForm::Hex:
        return DecodeHex(cipher, scrambled);
    case ScrambleForm::Binary:
        break;
    }
    if (scrambled.size() < 2)
        return std::nullopt;
    KeyWithSalt(cipher, static_cast<std::uint16_t>(static_cast<std::uint8_t>(scrambled[0]) |
                                                   static_cast<std::uint8_t>(scrambled[1]) << 8));
    std::string out;
    for (const char byte : scrambled.substr(2))
        out.push_back(static_cast<char>(cipher.ApplyOne(static_cast<std::uint8_t>(byte))));
    return out;
}

std::uint16_t NewScrambleSalt()
{
    // Each thread has its own generator, seeded on its first call, so no lock is needed; the cast
    // keeps the low 16 bits.
    static thread_local std::mt19937 random(std::random_device{}());
    return static_cast<std::uint16_t>(random());
}

std::string EncodeStoredText(std::string_view text)
{
    if (text.empty())
        return {};
    auto bytes = qx::base::utf8ToWindows1250Exact(text);
    if (!bytes)
        throw qx::base::Error(E_INVALIDARG, "Hasło zawiera znaki, których nie można zapisać; należy użyć liter "
                                            "polskiego alfabetu, cyfr i znaków przestankowych.");
    std::string stored = ScrambleEncoder(ScrambleForm::Hex).Run(*bytes, NewScrambleSalt());
    WipeSecret(*bytes);
    return stored;
}

std::optional<std::string> TryDecodeStoredText(std::string_view stored)
{
    // The encoder writes no salt for an empty text, so an empty stored text is a valid empty
    // password, not a failure.
    if (stored.empty())
        return std::string();
    auto bytes = ScrambleDecoder(ScrambleForm::Hex).Run(stored);
    if (!bytes)
        return std::nullopt;
    std::string text = qx::base::windows1250ToUtf8(*bytes);
    WipeSecret(*bytes);
    return text;
}

std::string DecodeStoredText(std::string_view stored)
{
    return TryDecodeStoredText(stored).value_or(std::string(stored));
}

} // namespace qx::archive
