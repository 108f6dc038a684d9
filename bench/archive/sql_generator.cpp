/*
 * Makes a script of INSERT statements from one seeded source of records, appending rows until the
 * requested length is reached and then cutting the text to it. Each row takes a company first and
 * its date and amounts after, so adding or reordering a draw changes the bytes that follow.
 */
#include "sql_generator.h"

#include "bench/corpus/office_records.h"

#include <cstdio>

namespace qx::bench {

namespace {

// Every random value is drawn in its own statement: the order of evaluation of function arguments
// is unspecified, and the bytes must not depend on the compiler.
void AppendRow(std::string& out, OfficeRecords& records, unsigned id)
{
    const Company company = records.NextCompany();
    Random& random = records.random();
    const unsigned year = 1995 + random.Below(31);
    const unsigned month = 1 + random.Below(12);
    // Stops at 28 so that the day exists in every month.
    const unsigned day = 1 + random.Below(28);
    const auto magnitude = static_cast<long long>(random.LogNormal(8000, 1.6));
    // The sign goes on the whole part and the cents are printed after it: -1234 with 5 cents gives
    // -1234.05.
    const long long balance = random.Chance(0.2) ? -magnitude : magnitude;
    const unsigned cents = random.Below(100);
    const unsigned limit = 1000 * (1 + random.Skewed(50));
    const Address& address = company.address;
    std::string sql = "INSERT INTO kontrahent (id, nazwa, imie, nazwisko, nip, regon, ulica, nr_domu, nr_lokalu, "
                      "kod_pocztowy, miasto, telefon, email, rachunek, data_wpisu, saldo, limit_kredytu) VALUES (";
    // An empty regon or flat becomes a bare NULL, not an empty string in quotes.
    sql += std::to_string(id) + ", '" + company.name + "', '" + company.contact.firstName + "', '" +
           company.contact.surname + "', '" + company.nip + "', " + (company.regon.empty() ? "NULL" : "'" + company.regon + "'") +
           ", '" + address.street + "', '" + address.house + "', " + (address.flat.empty() ? "NULL" : "'" + address.flat + "'") +
           ", '" + address.postcode + "', '" + address.city + "', '" + company.phone + "', '" + company.email + "', '" +
           company.account + "', ";
    char tail[96];
    std::snprintf(tail, sizeof tail, "'%04u-%02u-%02u', %lld.%02u, %u.00);\n", year, month, day, balance, cents, limit);
    out += sql + tail;
}

} // namespace

std::string GenerateClientSql(std::size_t bytes, std::uint64_t seed)
{
    OfficeRecords records(seed);
    std::string out;
    // The spare 1024 bytes leave room for the last row to overrun without a reallocation.
    out.reserve(bytes + 1024);
    out += "-- Kontrahenci biura rachunkowego\nBEGIN;\n";
    for (unsigned id = 1; out.size() < bytes; ++id)
        AppendRow(out, records, id);
    // Exactly the requested length, even if that cuts a statement in the middle.
    out.resize(bytes);
    return out;
}

} // namespace qx::bench
