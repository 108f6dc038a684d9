#pragma once
// Statements on a company database with their values bound, never spliced into the text.

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/com/variant.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>

namespace qx::sim {

// Runs `sql` with `?` placeholders bound in order to `values` (texts, integers, truth values,
// dates). Answers the rows, or nullptr for a statement without rows. Throws qx::ado::DbException.
std::shared_ptr<qx::ado::Recordset> runBound(const std::shared_ptr<qx::ado::Connection>& connection,
                                             std::string_view sql, std::initializer_list<qx::com::Variant> values);

// The first column of the first row `sql` answers, as a recordset would read it; nullopt when
// there is no row. The result is not described from the catalog, which would cost a fresh
// connection a second round trip and a catalog query heavier than the read itself.
// Throws qx::ado::DbException.
std::optional<qx::com::Variant> readFirstValue(qx::ado::Connection& connection, std::string_view sql);

} // namespace qx::sim
