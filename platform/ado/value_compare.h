#pragma once
// Order of field values for Sort, Filter and Find. Text compares as SQL Server's Polish_CI_AS
// collation did: Polish alphabetical order, without case, with accents (ICU, Polish, secondary
// strength), the same as ORDER BY on the server's case-insensitive columns. NULL and EMPTY come first.

#include "platform/com/variant.h"

#include <compare>
#include <string_view>

namespace qx::ado {

std::partial_ordering compareValues(const com::Variant& a, const com::Variant& b);
std::weak_ordering compareText(std::string_view a, std::string_view b);

// LIKE's tests, without case and with accents.
bool startsWithText(std::string_view text, std::string_view prefix);
bool containsText(std::string_view text, std::string_view part);

} // namespace qx::ado
