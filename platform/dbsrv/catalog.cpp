#include "platform/dbsrv/catalog.h"

#include "platform/base/error.h"
#include "platform/base/format.h"
#include "platform/dbsrv/query.h"

namespace qx::dbsrv {

using detail::boolean;
using detail::executeFormatted;
using detail::optionalText;
using detail::query;
using detail::text;

namespace {

[[noreturn]] void noSuchDatabase(std::string_view name)
{
    throw base::Error(E_FAIL, "Na serwerze nie ma bazy danych " + base::inQuotes(name) + ".");
}

// The comparison is of exact text: with template1 on "pl-PL", asking for "pl" gives false. A
// template1 without the ICU provider gives false too, as false AND NULL is false.
bool defaultTemplateHasLocale(ado::Connection& connection, const std::string& icuLocale)
{
    const auto result = query(connection,
                              "SELECT datlocprovider = 'i' AND daticulocale = $1::text FROM pg_database "
                              "WHERE datname = 'template1'",
                              {icuLocale});
    return PQntuples(result.get()) == 1 && boolean(result.get(), 0, 0);
}

} // namespace

void checkDatabaseName(std::string_view name)
{
    if (name.empty())
        throw base::Error(E_INVALIDARG, "Nie podano nazwy bazy danych.");
    // The one rule of names the server keeps, shared with every other place a name is given.
    if (std::string problem = ado::databaseNameProblem(name); !problem.empty())
        throw base::Error(E_INVALIDARG, problem);
}

bool databaseExists(ado::Connection& connection, std::string_view name)
{
    // Templates count as existing here, though listDatabases leaves them out.
    return PQntuples(query(connection, "SELECT 1 FROM pg_database WHERE datname = $1::text", {std::string(name)})
                         .get()) > 0;
}

std::vector<DatabaseEntry> listDatabases(ado::Connection& connection)
{
    // setrole = 0 picks the settings made for the database as a whole, not those of one role in
    // it. Only the exact entry default_transaction_read_only=on marks a database read-only.
    const auto result = query(connection,
                              "SELECT d.datname, d.datallowconn, "
                              "  EXISTS (SELECT 1 FROM pg_db_role_setting s WHERE s.setdatabase = d.oid AND s.setrole = 0 "
                              "          AND 'default_transaction_read_only=on' = ANY (s.setconfig)), "
                              "  shobj_description(d.oid, 'pg_database') "
                              "FROM pg_database d WHERE NOT d.datistemplate ORDER BY d.datname");
    std::vector<DatabaseEntry> entries;
    for (int row = 0; row < PQntuples(result.get()); ++row)
        entries.push_back({text(result.get(), row, 0), boolean(result.get(), row, 1), boolean(result.get(), row, 2),
                           optionalText(result.get(), row, 3)});
    return entries;
}

std::optional<std::string> databaseComment(ado::Connection& connection, std::string_view name)
{
    const auto result = query(connection,
                              "SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = $1::text",
                              {std::string(name)});
    // No row means no such database; a row holding NULL means a database without a comment. The
    // two must stay apart, because copyDatabase passes the second on as "no comment".
    if (PQntuples(result.get()) == 0)
        noSuchDatabase(name);
    return optionalText(result.get(), 0, 0);
}

std::string_view shortenedName(std::string_view name, std::size_t bytes)
{
    if (name.size() <= bytes)
        return name;
    // Steps back while the first byte cut off is a UTF-8 continuation byte (10xxxxxx). "zażółć"
    // cut at 3 would split "ż" (bytes 2 and 3), so it becomes "za". Reading name[bytes] is within
    // range because the name is longer than bytes here.
    while (bytes > 0 && (static_cast<unsigned char>(name[bytes]) & 0xC0) == 0x80)
        --bytes;
    return name.substr(0, bytes);
}

// An empty optional has to reach %L as NULL, which is how PostgreSQL removes a comment.
void setDatabaseComment(ado::Connection& connection, std::string_view name, const std::optional<std::string>& text)
{
    executeFormatted(connection, "COMMENT ON DATABASE %I IS %L", {std::string(name), text});
}

void createDatabase(ado::Connection& connection, std::string_view name, const CreateOptions& options)
{
    checkDatabaseName(name);
    const std::string target(name);
    if (options.icuLocale.empty()) {
        if (options.templateName.empty())
            executeFormatted(connection, "CREATE DATABASE %I", {target});
        else
            executeFormatted(connection, "CREATE DATABASE %I TEMPLATE %I", {target, options.templateName});
    } else if (options.templateName.empty() && defaultTemplateHasLocale(connection, options.icuLocale)) {
        // template1 already has the wanted locale, so a plain creation gives it and keeps whatever
        // was added to template1.
        executeFormatted(connection, "CREATE DATABASE %I", {target});
    } else {
        // PostgreSQL lets a new database differ in locale from its template only when that is
        // template0. A named template is still used as given, so the server refuses it if its
        // locale conflicts.
        executeFormatted(connection, "CREATE DATABASE %I TEMPLATE %I LOCALE_PROVIDER icu ICU_LOCALE %L",
                         {target, options.templateName.empty() ? "template0" : options.templateName,
                          options.icuLocale});
    }
}

// PostgreSQL refuses this inside a transaction block, so copyDatabase rolls back before calling
// it.
void dropDatabase(ado::Connection& connection, std::string_view name)
{
    executeFormatted(connection, "DROP DATABASE %I", {std::string(name)});
}

// Only the new name is checked. Unlike creation and removal, renaming may run in a transaction,
// which lets copyDatabase commit it together with the comment.
void renameDatabase(ado::Connection& connection, std::string_view from, std::string_view to)
{
    checkDatabaseName(to);
    executeFormatted(connection, "ALTER DATABASE %I RENAME TO %I", {std::string(from), std::string(to)});
}

void setOnline(ado::Connection& connection, std::string_view name, bool online)
{
    executeFormatted(connection, online ? "ALTER DATABASE %I ALLOW_CONNECTIONS true"
                                        : "ALTER DATABASE %I ALLOW_CONNECTIONS false",
                     {std::string(name)});
}

DatabaseDetails databaseDetails(ado::Connection& connection, std::string_view name)
{
    // The files and the data folder are the server administrator's; a login without those rights
    // sees what the catalog tells.
    const auto result = query(
        connection,
        "WITH me AS (SELECT rolsuper FROM pg_roles WHERE rolname = current_user) "
        "SELECT d.datallowconn, COALESCE(d.daticulocale, ''), "
        "  CASE WHEN t.spcname = 'pg_default' AND ((SELECT rolsuper FROM me) OR "
        "            pg_has_role('pg_read_server_files', 'MEMBER')) "
        "       THEN (pg_stat_file('base/' || d.oid || '/PG_VERSION', true)).modification::text END, "
        "  CASE WHEN t.spcname = 'pg_default' AND ((SELECT rolsuper FROM me) OR "
        "            pg_has_role('pg_read_all_settings', 'MEMBER')) "
        "       THEN current_setting('data_directory') || '/base/' || d.oid ELSE t.spcname END "
        "FROM pg_database d JOIN pg_tablespace t ON t.oid = d.dattablespace WHERE d.datname = $1::text",
        {std::string(name)});
    // The creation time is the modification time of the database's PG_VERSION file. Both it and
    // the folder are worked out only for pg_default, whose databases lie under base/ by oid: oid
    // 16384 gives base/16384. For other tablespaces the time is NULL and the location is the
    // tablespace's name.
    if (PQntuples(result.get()) == 0)
        noSuchDatabase(name);
    return {boolean(result.get(), 0, 0), text(result.get(), 0, 1), text(result.get(), 0, 2), text(result.get(), 0, 3)};
}

void useDatabase(ado::Connection& connection, std::string_view name)
{
    std::string bracketed;
    for (const char c : name) {
        bracketed += c;
        // A closing bracket within the name is doubled so that it does not end the quoting: a]b
        // becomes [a]]b].
        if (c == ']')
            bracketed += ']';
    }
    connection.executeNoRecords("use [" + bracketed + "]");
}

} // namespace qx::dbsrv
