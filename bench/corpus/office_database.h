#pragma once
// A generated database of an accounting office's client company: counterparties, employees,
// documents with their lines, payments, ledger postings and the operation log, with the variety of
// real books (see office_records.h), so that what packs it packs as well as it packs a real one.

#include "platform/ado/connection.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qx::bench {

struct OfficeTable {
    std::string name;
    std::string rows;  // COPY text format
};

// CREATE TABLE statements of the tables, without their keys.
std::string OfficeSchema();
// Keys and indexes, made after the rows are in.
std::string OfficeKeys();
// About `bytes` of rows in all, the same for the same seed.
std::vector<OfficeTable> GenerateOfficeTables(std::size_t bytes, std::uint64_t seed = 2026);
// Creates the tables in the connection's empty database and loads about `bytes` of rows. Throws
// std::runtime_error with the server's words.
void FillOfficeDatabase(ado::Connection& connection, std::size_t bytes, std::uint64_t seed = 2026);

} // namespace qx::bench
