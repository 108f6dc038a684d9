#pragma once
// The archive password is never kept: the head holds a verifier, a salted PBKDF2-HMAC-SHA256 of it
// ("pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>"), or nothing when the archive has no password.

#include <string>
#include <string_view>

namespace qx::complex {

// The verifier of a new password; empty for the empty password.
std::string makePasswordVerifier(std::string_view password);

// Whether the password is the one the verifier was made from. An empty verifier takes only the
// empty password; a verifier this program cannot read takes none.
bool passwordMatches(std::string_view verifier, std::string_view password);

} // namespace qx::complex
