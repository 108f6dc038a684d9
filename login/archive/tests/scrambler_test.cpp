// Scrambled stored texts: the three forms, the stored-password form and its tolerance of old texts.

#include "login/archive/archive_cipher.h"
#include "login/archive/scrambler.h"

#include "platform/base/error.h"

#include <gtest/gtest.h>

#include <set>

namespace qx::archive {
namespace {

TEST(Scrambler, EveryFormComesBack)
{
    for (const ScrambleForm form : {ScrambleForm::Text, ScrambleForm::Binary, ScrambleForm::Hex}) {
        // The explicit length takes in the zero byte, at which a plain C string would have ended.
        for (const std::string& text : {std::string(), std::string("sa"), std::string("has\xB3o z\xB9\0b", 9)}) {
            const std::string scrambled = ScrambleEncoder(form).Run(text, 0xBEEF);
            // The decoder is given no salt: it must find it in the scrambled text itself.
            EXPECT_EQ(ScrambleDecoder(form).Run(scrambled), text) << static_cast<int>(form);
            // find() reports an empty text in any string, so the empty case is left out.
            EXPECT_TRUE(text.empty() || scrambled.find(text) == std::string::npos);
        }
    }
    EXPECT_EQ(ScrambleEncoder(ScrambleForm::Text).Run("", 7).size(), 3u) << "the salt alone";
    // Four hex digits hold the salt and two hold each byte, so "abc" takes 10 characters.
    EXPECT_EQ(ScrambleEncoder(ScrambleForm::Hex).Run("abc", 7).size(), 4u + 2 * 3);
}

// Stored passwords depend on these bytes: a change of the constants shows here first.
TEST(Scrambler, ConstantsStayAsStoredTextsNeedThem)
{
    // The salt 0x1234 leads, low byte first, as "3412"; "7F5C" is the scrambled "sa".
    EXPECT_EQ(ScrambleEncoder(ScrambleForm::Hex).Run("sa", 0x1234), "34127F5C");
    EXPECT_EQ(ScrambleEncoder(ScrambleForm::Text).Run("sa", 0x1234), "qaAZUx");
    ArchiveCipher cipher;
    cipher.Key("abc");
    std::uint8_t keystream[6] = {};
    // Applied to zero bytes, the cipher leaves the bare keystream, which can then be compared byte
    // by byte.
    cipher.Apply(keystream);
    EXPECT_EQ(std::vector<std::uint8_t>(std::begin(keystream), std::end(keystream)),
              (std::vector<std::uint8_t>{0x1B, 0x62, 0xD2, 0xC7, 0x4D, 0x03}));
}

TEST(StoredText, PasswordsSurviveAndDifferEachTime)
{
    std::set<std::string> stored;
    for (int k = 0; k < 8; ++k) {
        const std::string text = EncodeStoredText("Zażółć gęślą jaźń");
        // The password has 17 letters and spaces and each takes one byte, so it is converted from
        // UTF-8 before it is scrambled.
        EXPECT_EQ(text.size(), 4u + 2 * 17);
        EXPECT_EQ(DecodeStoredText(text), "Zażółć gęślą jaźń");
        stored.insert(text);
    }
    // Two equal salts among eight may occur by chance, so the test asks only that not all are
    // alike.
    EXPECT_GT(stored.size(), 1u) << "a new salt each time";
    // An empty text stays empty instead of becoming a salt alone.
    EXPECT_EQ(EncodeStoredText(""), "");
    EXPECT_EQ(DecodeStoredText(""), "");
}

TEST(StoredText, TextsNotInTheFormComeBackUnchanged)
{
    const std::string scrambled = ScrambleEncoder(ScrambleForm::Hex).Run("pass", 0x0102);
    const struct {
        std::string stored, expected;
    } cases[] = {
        {"sa", "sa"},
        {"0102", ""},
        {scrambled, "pass"},
        {scrambled + "zz", "pass"},
        {scrambled + "A", "pass"},
        {"01ab99", "01ab99"},
        {"xyz", "xyz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeStoredText(c.stored), c.expected) << c.stored;
}

TEST(StoredText, CharactersWithoutAStoredByteAreRefusedNotStoredAltered)
{
    try {
        // Cyrillic letters have no place in the one-byte form; a substitute character would be
        // stored silently and the password would never match again.
        EncodeStoredText("пароль");
        ADD_FAILURE() << "stored an altered password";
    } catch (const qx::base::Error& error) {
        EXPECT_EQ(error.hr(), E_INVALIDARG);
    }
}

} // namespace
} // namespace qx::archive
