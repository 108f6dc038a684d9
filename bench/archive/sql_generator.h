#pragma once
// Plain SQL like a dump of client records: INSERT statements with Polish names, addresses, tax
// numbers, dates and amounts. The same seed gives the same bytes on every machine.

#include <cstddef>
#include <cstdint>
#include <string>

namespace qx::bench {

std::string GenerateClientSql(std::size_t bytes, std::uint64_t seed = 2024);

} // namespace qx::bench
