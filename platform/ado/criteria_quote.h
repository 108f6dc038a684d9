#pragma once
// What a message about criteria quotes of a text the user gave: a criteria text, a field's name or a
// value may be of any length, and the message goes to the user and the error log.

#include <string>
#include <string_view>

namespace qx::ado {

// „…” around at most a line's worth of the text, taken around byte `at` and cut between
// characters, with "…" where text was left out.
std::string quotedCriteria(std::string_view text, std::size_t at = 0);

} // namespace qx::ado
