/*
 * Enciphers bytes with a keyed permutation and computes the verifier stored in protected headers.
 * Key builds the permutation in saved_, and Restart copies it to working_, which Apply then alters
 * byte by byte; keeping both lets a new stream begin without the key. After Wipe the cipher must
 * be keyed again before use.
 */
#include "login/archive/archive_cipher.h"

#include <gmp.h>

#include <cstring>
#include <memory>

namespace qx::archive {

ArchiveCipher::ArchiveCipher(std::uint8_t permutationConstant) : constant_(permutationConstant)
{
    Key(std::span<const std::uint8_t>());
}

ArchiveCipher::~ArchiveCipher() { Wipe(); }

void ArchiveCipher::Key(std::span<const std::uint8_t> key)
{
    for (unsigned k = 0; k < 256; ++k)
        saved_[k] = static_cast<std::uint8_t>(k ^ constant_);
    if (!key.empty()) {
        std::uint8_t j = 0;
        for (unsigned k = 0; k < 256; ++k) {
            // The key repeats over the 256 steps: with three bytes, step 3 takes key[0] again. The
            // cast keeps j modulo 256.
            j = static_cast<std::uint8_t>(j + saved_[k] + key[k % key.size()]);
            std::swap(saved_[k], saved_[j]);
        }
    }
    Restart();
}

void ArchiveCipher::Key(std::string_view key)
{
    Key(std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()));
}

void ArchiveCipher::Restart()
{
    working_ = saved_;
    // RC4 advances i and j before each byte. Here the first advance is done ahead, and Apply
    // advances after each byte instead, which gives the same order of states.
    i_ = 1;
    j_ = working_[1];
}

// ApplyOne's steps with the state in locals: stores through the bytes could alias the members.
void ArchiveCipher::Apply(std::span<std::uint8_t> bytes)
{
    std::uint8_t* const s = working_.data();
    std::uint8_t i = i_;
    std::uint8_t j = j_;
    for (std::uint8_t& byte : bytes) {
        const std::uint8_t a = s[i];
        const std::uint8_t b = s[j];
        s[j] = a;
        s[i] = b;
        // The sum wraps at 256: 200 + 100 picks s[44].
        byte ^= s[static_cast<std::uint8_t>(a + b)];
        i = static_cast<std::uint8_t>(i + 1);
        j = static_cast<std::uint8_t>(j + s[i]);
    }
    // Storing the positions lets the next call continue the keystream, so data may be passed in
    // pieces of any size.
    i_ = i;
    j_ = j;
}

void ArchiveCipher::Wipe()
{
    WipeSecret(saved_);
    WipeSecret(working_);
    i_ = 0;
    j_ = 0;
}

void WipeSecret(std::span<char> bytes) { explicit_bzero(bytes.data(), bytes.size()); }
void WipeSecret(std::span<std::uint8_t> bytes) { explicit_bzero(bytes.data(), bytes.size()); }

namespace {

// Owns one GMP number. A copy would share its memory and free it twice, so copying is deleted.
struct BigNumber {
    BigNumber() { mpz_init(value); }
    ~BigNumber() { mpz_clear(value); }
    BigNumber(const BigNumber&) = delete;
    BigNumber& operator=(const BigNumber&) = delete;
    mpz_t value;
};

} // namespace

std::array<std::uint8_t, kVerifierSize> PasswordVerifier(std::string_view passwordBytes)
{
    std::size_t length = std::min(passwordBytes.size(), kVerifiedPasswordBytes);
    // The bytes "ab", zero, "cd" give length 2. An empty password skips memchr, as its data
    // pointer may be null.
    if (const void* zero = length > 0 ? std::memchr(passwordBytes.data(), 0, length) : nullptr)
        length = static_cast<std::size_t>(static_cast<const char*>(zero) - passwordBytes.data());

    BigNumber password, modulus, verifier;
    // The first byte is the most significant: "AB" becomes 0x4142. The modulus below is read the
    // other way, lowest word first.
    mpz_import(password.value, length, 1, 1, 0, 0, passwordBytes.data());
    mpz_import(modulus.value, kVerifierModulus.size(), -1, sizeof(std::uint32_t), 0, 0, kVerifierModulus.data());
    mpz_powm_ui(verifier.value, password.value, kVerifierExponent, modulus.value);

    // Little-endian bytes of V are exactly its little-endian 32-bit words, least significant first.
    std::array<std::uint8_t, kVerifierSize> bytes{};
    std::size_t written = 0;
    // Only the bytes the value needs are written, and the zeroed array pads the high end. The
    // modulus must not be wider than kVerifierSize, or the result could overrun the array.
    mpz_export(bytes.data(), &written, -1, 1, 0, 0, verifier.value);
    // mpz_clear frees memory without overwriting it, so the password's limbs are wiped first. A
    // zero value has no limbs to wipe.
    if (const std::size_t limbs = mpz_size(password.value))
        explicit_bzero(mpz_limbs_modify(password.value, limbs), limbs * sizeof(mp_limb_t));
    return bytes;
}

} // namespace qx::archive
