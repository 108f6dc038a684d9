#pragma once
// A plain pg_dump (COPY format, as a backup of a company database looks) of a generated office
// database (bench/corpus): clients, documents and their lines, payments, ledger postings and the
// operation log.

#include <cstddef>
#include <string>

namespace qx::bench {

// About `bytes` of dump, made on a private cluster that is removed again.
std::string GenerateOfficeDump(std::size_t bytes);

} // namespace qx::bench
