#pragma once
// The keystream cipher of archives and scrambled texts, and the password verifier of archive headers.
// The cipher is RC4 whose permutation starts as k XOR c instead of k; enciphering and deciphering are
// the same operation.

#include "login/archive/cipher_constants.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace qx::archive {

class ArchiveCipher {
public:
    explicit ArchiveCipher(std::uint8_t permutationConstant = kArchivePermutationConstant);
    ~ArchiveCipher();
    ArchiveCipher(const ArchiveCipher&) = delete;
    ArchiveCipher& operator=(const ArchiveCipher&) = delete;

    // An empty key leaves the starting permutation as it is ("keyed with none"). Restarts.
    void Key(std::span<const std::uint8_t> key);
    void Key(std::string_view key);
    // Back to the state the key schedule left, so that every file starts with the same keystream.
    void Restart();

    void Apply(std::span<std::uint8_t> bytes);
    std::uint8_t ApplyOne(std::uint8_t byte)
    {
        const std::uint8_t a = working_[i_];
        const std::uint8_t b = working_[j_];
        working_[j_] = a;
        working_[i_] = b;
        byte ^= working_[static_cast<std::uint8_t>(a + b)];
        i_ = static_cast<std::uint8_t>(i_ + 1);
        j_ = static_cast<std::uint8_t>(j_ + working_[i_]);
        return byte;
    }

    // Leaves no trace of the key in memory.
    void Wipe();

private:
    std::uint8_t constant_;
    std::array<std::uint8_t, 256> saved_{};
    std::array<std::uint8_t, 256> working_{};
    std::uint8_t i_ = 0;
    std::uint8_t j_ = 0;
};

inline constexpr std::size_t kVerifierSize = 64;
inline constexpr std::size_t kVerifiedPasswordBytes = 63;

// P^e mod N as sixteen little-endian 32-bit words, least significant first. P is made of the first
// 63 bytes of the password, up to its first zero byte.
std::array<std::uint8_t, kVerifierSize> PasswordVerifier(std::string_view passwordBytes);

// Overwrites a secret before its memory is given back; the compiler may not drop it.
void WipeSecret(std::span<char> bytes);
void WipeSecret(std::span<std::uint8_t> bytes);

} // namespace qx::archive
