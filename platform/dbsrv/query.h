#pragma once
// The layer's own statements: parameters always bound, identifiers and literals of statements that
// take no parameters (DDL) quoted by the server's format().

#include "platform/ado/connection.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace qx::dbsrv::detail {

using Param = std::optional<std::string>;

ado::PgResultPtr query(ado::Connection& connection, std::string_view sql, std::initializer_list<Param> params = {});

// The statement that format(pattern, params...) makes on the server, with %I for names and %L for
// literals; the text never passes through our hands unquoted.
std::string formatted(ado::Connection& connection, std::string_view pattern, std::initializer_list<Param> params);
void executeFormatted(ado::Connection& connection, std::string_view pattern, std::initializer_list<Param> params);

std::string text(const PGresult* result, int row, int column);
std::optional<std::string> optionalText(const PGresult* result, int row, int column);
bool boolean(const PGresult* result, int row, int column);

} // namespace qx::dbsrv::detail
