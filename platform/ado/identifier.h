#pragma once
// Names of tables, procedures and databases in SQL text, always quoted, so that no name can change
// what a statement does.

#include <string>
#include <string_view>

namespace qx::ado {

// "name", inner quotes doubled: the name exactly as given.
std::string quotedIdentifier(std::string_view name);

// A name as the system's code writes it, parts separated by dots, each bare, in [brackets] or in
// "quotes", quoted part by part. The system's names compare without case, and PostgreSQL keeps a
// name created without quotes in lower case, so bare and bracketed parts are folded to lower case
// (ASCII, as PostgreSQL folds); a "quoted" part stays as written. Throws DbException(InvalidArgument)
// for an empty part or an unclosed bracket or quote.
std::string quotedObjectName(std::string_view name);

} // namespace qx::ado
