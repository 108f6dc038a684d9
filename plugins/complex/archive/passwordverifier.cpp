/*
 * Turns an archive password into a self-describing text and later checks a password against it.
 * Making one draws a random salt, runs the key derivation and joins scheme, iteration count, salt
 * and hash with '$'. Checking splits that text, repeats the derivation with the stored salt and
 * count, and compares the hashes, so both directions share one derivation helper.
 */
#include "plugins/complex/archive/passwordverifier.h"

#include "platform/base/error.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <vector>

namespace qx::complex {

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
// Applies to new verifiers only; a check takes the count from the stored text, so changing this
// leaves existing archives readable.
constexpr int kIterations = 200'000;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

std::string hex(const unsigned char* bytes, std::size_t size)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0xF]);
    }
    return out;
}

bool unhex(std::string_view text, std::vector<unsigned char>& out)
{
    // Two digits make one byte; empty text succeeds with no bytes, so callers must test for that
    // themselves.
    if (text.size() % 2 != 0) return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        // The end check catches a pair that parses only halfway: "1g" yields 1 but stops one
        // character early.
        if (error != std::errc() || end != text.data() + i + 2) return false;
        out.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

std::vector<unsigned char> derive(std::string_view password, const std::vector<unsigned char>& salt, int iterations,
                                  std::size_t size)
{
    std::vector<unsigned char> hash(size);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(size),
                          hash.data()) != 1)
        throw base::Error(E_FAIL, "Nie można obliczyć skrótu hasła archiwum.");
    return hash;
}

} // namespace

std::string makePasswordVerifier(std::string_view password)
{
    if (password.empty()) return {};
    std::vector<unsigned char> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        throw base::Error(E_FAIL, "Nie można wylosować soli hasła archiwum.");
    const auto hash = derive(password, salt, kIterations, kHashBytes);
    return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + hex(salt.data(), salt.size()) + "$" +
           hex(hash.data(), hash.size());
}

bool passwordMatches(std::string_view verifier, std::string_view password)
{
    if (verifier.empty()) return password.empty();
    std::array<std::string_view, 4> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The last part takes all that remains, so an extra '$' ends up in the hash text and fails
        // in unhex.
        const std::size_t end = i + 1 < parts.size() ? verifier.find('$', start) : verifier.size();
        if (end == std::string_view::npos) return false;
        parts[i] = verifier.substr(start, end - start);
        start = end + 1;
    }
    int iterations = 0;
    const auto [end, error] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    std::vector<unsigned char> salt, expected;
    // The upper bound limits the work a stored count can demand. An empty hash must be refused,
    // because comparing zero bytes would match every password.
    if (parts[0] != kScheme || error != std::errc() || end != parts[1].data() + parts[1].size() || iterations < 1 ||
        iterations > 10'000'000 || !unhex(parts[2], salt) || !unhex(parts[3], expected) || expected.empty())
        return false;
    const auto hash = derive(password, salt, iterations, expected.size());
    // Both hashes have the same length, since derive was asked for expected.size() bytes; the
    // comparison time doesn't depend on where they differ.
    return CRYPTO_memcmp(hash.data(), expected.data(), hash.size()) == 0;
}

} // namespace qx::complex
