#include "platform/dbsrv/copy.h"

#include "platform/ado/error.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/format.h"
#include "platform/base/process.h"
#include "platform/base/tempfile.h"
#include "platform/dbsrv/catalog.h"

#include <optional>
#include <string>
#include <vector>

namespace qx::dbsrv {

namespace {

constexpr const char* kToolFolder = "/usr/lib/postgresql/15/bin/";
// "source database is being accessed by other users"
constexpr std::string_view kObjectInUse = "55006";

// A value of a libpq connection string: quoted, with quotes and backslashes escaped.
std::string conninfoValue(std::string_view value)
{
    std::string quoted = "'";
    for (const char c : value) {
        if (c == '\'' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

// A password file field: colons and backslashes escaped.
std::string passfileField(std::string_view value)
{
    std::string escaped;
    for (const char c : value) {
        if (c == ':' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The log-in of an open connection for a tool that works on `database`. The password, when there
// is one, goes through a file only the user can read, never the command line.
class ToolLogin {
public:
    ToolLogin(ado::Connection& server, std::string_view database)
    {
        PGconn* conn = server.handle();
        conninfo_ = "host=" + conninfoValue(PQhost(conn)) + " port=" + conninfoValue(PQport(conn)) +
                    " user=" + conninfoValue(PQuser(conn)) + " dbname=" + conninfoValue(database) +
                    " application_name='Velmora QX'";
        const char* password = PQpass(conn);
        if (password && *password) {
            passfile_.emplace(".pgpass");
            base::writeFileAtomically(passfile_->path(), "*:*:*:*:" + passfileField(password) + "\n", 0600);
            conninfo_ += " passfile=" + conninfoValue(passfile_->path().string());
        }
    }

    std::string dbnameArgument() const { return "--dbname=" + conninfo_; }

private:
    std::string conninfo_;
    std::optional<base::TempFile> passfile_;
};

void runTool(const char* tool, const std::vector<std::string>& arguments, const std::string& failure)
{
    const auto result = base::runProcess(std::string(kToolFolder) + tool, arguments);
    if (result.exitCode != 0)
        throw base::Error(E_FAIL, failure + "\n" + result.errors);
}

} // namespace

void dumpDatabase(ado::Connection& server, std::string_view database, const std::filesystem::path& file)
{
    const ToolLogin login(server, database);
    runTool("pg_dump", {"--format=custom", "--no-password", "--file=" + file.string(), login.dbnameArgument()},
            "Nie można zapisać kopii bazy danych " + base::inQuotes(database) + ".");
}

void restoreDatabase(ado::Connection& server, const std::filesystem::path& file, std::string_view database)
{
    const ToolLogin login(server, database);
    runTool("pg_restore", {"--no-password", "--exit-on-error", "--single-transaction", "--no-owner",
                           login.dbnameArgument(), file.string()},
            "Nie można odtworzyć bazy danych " + base::inQuotes(database) + " z kopii.");
}

CopyMethod copyDatabase(ado::Connection& server, std::string_view source, std::string_view target)
{
    const auto comment = databaseComment(server, source);
    CopyMethod method = CopyMethod::Template;
    try {
        createDatabase(server, target, {.templateName = std::string(source), .icuLocale = {}});
    } catch (const ado::DbException& e) {
        if (e.error().sqlState != kObjectInUse)
            throw;
        method = CopyMethod::DumpAndRestore;
        const base::TempFile dump(".dump");
        dumpDatabase(server, source, dump.path());
        createDatabase(server, target, {.templateName = "template0", .icuLocale = databaseDetails(server, source).icuLocale});
        try {
            restoreDatabase(server, dump.path(), target);
        } catch (...) {
            dropDatabase(server, target);
            throw;
        }
    }
    setDatabaseComment(server, target, comment);
    return method;
}

} // namespace qx::dbsrv
