#pragma once
// A client's SQL password as the office keeps it: scrambled by the database objects' scrambler.

#include <string>

namespace qx::entara {

// The stored form of a password; throws com::ComError.
std::string EncodeStoredPassword(const std::string& plain);
// The plain text of a stored password, as the scrambler gives it; throws com::ComError only when the
// scrambler cannot be made.
std::string DecodeStoredPassword(const std::string& stored);

} // namespace qx::entara
