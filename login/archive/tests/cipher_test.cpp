// The keystream cipher and the password verifier.

#include "login/archive/archive_cipher.h"
#include "login/archive/keystream_ahead.h"

#include "platform/base/hresult.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qx::archive {
namespace {

std::vector<std::uint8_t> Hex(std::string_view hex)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t k = 0; k + 1 < hex.size(); k += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(k, 2)), nullptr, 16)));
    return bytes;
}

std::vector<std::uint8_t> Encipher(ArchiveCipher& cipher, std::string_view text)
{
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    cipher.Apply(bytes);
    return bytes;
}

// Read as the restore reads it: blocks from 256 bytes doubling to a keystream block, each file from
// its start, the last block of a file used only in part, so that the next file's blocks overlap it.
TEST(KeystreamAhead, EveryFileGetsTheCipherKeystreamFromItsStart)
{
    constexpr std::size_t kBlock = KeystreamAhead::kBlockSize;
    ArchiveCipher reference;
    reference.Key("klucz");
    std::vector<std::uint8_t> keystream(41 * kBlock);
    reference.Apply(keystream);

    ArchiveCipher cipher;
    cipher.Key("klucz");
    KeystreamAhead ahead(cipher);
    // Small after small keeps the ring's first lap; a file past the ring's length laps it, and the
    // next file starts the keystream over.
    for (const std::size_t used : {100ul, 3000ul, 20 * kBlock + 5000, 7ul, 3 * kBlock, 40 * kBlock + 1, 10ul}) {
        SCOPED_TRACE(used);
        std::size_t offset = 0;
        for (std::size_t size = 256; offset < used; size = std::min(2 * size, kBlock)) {
            std::vector<std::uint8_t> bytes(size);
            ahead.Apply(offset, bytes);
            ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), keystream.begin() + static_cast<std::ptrdiff_t>(offset)))
                << "at " << offset;
            offset += std::min(size, used - offset);
        }
    }
}

TEST(ArchiveCipher, WithConstantZeroItIsPlainRc4)
{
    const struct {
        std::string key, plain, cipher;
    } cases[] = {
        {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
        {"Wiki", "pedia", "1021BF0420"},
        {"Secret", "Attack at dawn", "45A01F645FC35B383552544B9BF5"},
    };
    for (const auto& c : cases) {
        ArchiveCipher cipher(0);
        cipher.Key(c.key);
        EXPECT_EQ(Encipher(cipher, c.plain), Hex(c.cipher)) << c.key;
    }
}

TEST(ArchiveCipher, RestartRepeatsTheKeystreamAndDecipheringIsEnciphering)
{
    ArchiveCipher cipher;
    cipher.Key("hasło");
    const auto first = Encipher(cipher, "jeden plik");
    cipher.Restart();
    EXPECT_EQ(Encipher(cipher, "jeden plik"), first) << "every file starts with the same keystream";

    cipher.Restart();
    std::vector<std::uint8_t> bytes = first;
    cipher.Apply(bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "jeden plik");

    ArchiveCipher unkeyed, emptyKey;
    emptyKey.Key("");
    EXPECT_EQ(Encipher(unkeyed, "abc"), Encipher(emptyKey, "abc")) << "an empty key keys nothing";
    EXPECT_NE(Encipher(unkeyed, "abc"), Hex("616263")) << "unkeyed data still passes through the cipher";

    ArchiveCipher scrambler(kScramblerPermutationConstant);
    ArchiveCipher archive(kArchivePermutationConstant);
    scrambler.Key("k");
    archive.Key("k");
    EXPECT_NE(Encipher(scrambler, "abcdef"), Encipher(archive, "abcdef"));
}

TEST(PasswordVerifier, IsThePasswordRaisedToTheExponentModuloTheModulus)
{
    // "hasło" in windows-1250, computed apart from this code with the same e and N.
    const auto verifier = PasswordVerifier("has\xB3o");
    EXPECT_EQ(std::vector<std::uint8_t>(verifier.begin(), verifier.end()),
              Hex("cc37bc8a6db5e6d8b0e8b06c727885698eb7fd65155fbfcd4439c280c6e840bf"
                  "b5e027a2c8f81cba5b9547689a076ea6b7963cdd07cb3b7c2bd6497056526a9e"));

    const auto empty = PasswordVerifier("");
    EXPECT_EQ(std::vector<std::uint8_t>(empty.begin(), empty.end()), std::vector<std::uint8_t>(64, 0));

    const std::string seventy(70, 'x');
    EXPECT_EQ(PasswordVerifier(seventy), PasswordVerifier(seventy.substr(0, 63)));
    EXPECT_NE(PasswordVerifier(seventy.substr(0, 62)), PasswordVerifier(seventy.substr(0, 63)));
    EXPECT_EQ(PasswordVerifier(std::string("ab\0cd", 5)), PasswordVerifier("ab")) << "ends at a zero byte";
}

} // namespace
} // namespace qx::archive
