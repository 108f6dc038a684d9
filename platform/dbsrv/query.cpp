/*
 * Runs SQL with its values bound apart from the text and reads single cells of the results; where
 * a statement cannot take bound values, the server first builds its text with format() and a
 * second call runs it.
 */
#include "platform/dbsrv/query.h"

#include <vector>

namespace qx::dbsrv::detail {

ado::PgResultPtr query(ado::Connection& connection, std::string_view sql, std::initializer_list<Param> params)
{
    std::vector<ado::BoundValue> values;
    for (const auto& param : params)
        values.push_back({0, param});
    return connection.run(sql, values, false);
}

std::string formatted(ado::Connection& connection, std::string_view pattern, std::initializer_list<Param> params)
{
    std::string sql = "SELECT format($1::text";
    std::vector<ado::BoundValue> values{{0, std::string(pattern)}};
    for (const auto& param : params) {
        values.push_back({0, param});
        // The pattern is $1, so the size after each push is the new value's number: two params
        // give format($1::text, $2::text, $3::text).
        sql += ", $" + std::to_string(values.size()) + "::text";
    }
    sql += ")";
    return text(connection.run(sql, values, false).get(), 0, 0);
}

void executeFormatted(ado::Connection& connection, std::string_view pattern, std::initializer_list<Param> params)
{
    connection.executeNoRecords(formatted(connection, pattern, params));
}

std::string text(const PGresult* result, int row, int column)
{
    // libpq gives an empty string for a null, so optionalText is needed where the two differ.
    return PQgetvalue(result, row, column);
}

std::optional<std::string> optionalText(const PGresult* result, int row, int column)
{
    if (PQgetisnull(result, row, column))
        return std::nullopt;
    return text(result, row, column);
}

bool boolean(const PGresult* result, int row, int column)
{
    // The server writes a boolean as "t" or "f"; a null reads as false.
    return text(result, row, column) == "t";
}

} // namespace qx::dbsrv::detail
