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

// PostgreSQL keeps at most this many bytes of a name and cuts the rest without a word, so two
// long names would name one database.
inline constexpr std::size_t kMaxDatabaseNameBytes = 63;

// Why a database name cannot be used, in Polish (empty when it can): longer than the server keeps
// (a Polish letter counts two bytes), not UTF-8, or holding a NUL. Every place a name is given asks
// this one question: the command line, the start-up file, the dialogs, and the layer before it
// connects or creates.
std::string databaseNameProblem(std::string_view name);
// Throws DbException(InvalidArgument) with that text.
void checkDatabaseName(std::string_view name);

} // namespace qx::ado
