#include "platform/dbsrv/copy.h"

#include "platform/ado/error.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/format.h"
#include "platform/base/process.h"
#include "platform/base/secretfile.h"
#include "platform/base/tempfile.h"
#include "platform/base/workfolder.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/sessions.h"

#include <libpq-fe.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace qx::dbsrv {

namespace {

constexpr const char* kToolFolder = "/usr/lib/postgresql/15/bin/";
// "source database is being accessed by other users"
constexpr std::string_view kObjectInUse = "55006";
// The folder of a copy's dump, in the temporary folder: one that a killed copy left goes with the next.
constexpr std::string_view kCopyFolderPrefix = "qx-kopia-";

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
// is one, reaches the tool as a password file held in memory and passed as a descriptor: never on
// its command line, in its environment or on a disk, where a kill would leave it.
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
            password_ = password;
            passfile_.emplace("*:*:*:*:" + passfileField(password) + "\n");
        }
    }

    std::string dbnameArgument() const
    {
        return "--dbname=" + conninfo_ +
               (passfile_ ? " passfile=" + conninfoValue(base::SecretFile::childPath()) : std::string());
    }
    // For ProcessOptions::passedFile.
    int passedFile() const { return passfile_ ? passfile_->descriptor() : -1; }
    // For a connection of this process.
    std::string conninfo() const
    {
        return password_.empty() ? conninfo_ : conninfo_ + " password=" + conninfoValue(password_);
    }

private:
    std::string conninfo_;
    std::string password_;
    std::optional<base::SecretFile> passfile_;
};

// Why a tool failed, in its own words: its messages ("pg_restore: error: …", in any language a
// word and a colon after its name) and the lines that go with them, without its account of the
// items it made on the way ("pg_restore: creating TABLE …"), hundreds of lines that say nothing.
std::string failureCause(std::string_view tool, std::string_view errors)
{
    const std::string prefix = std::string(tool) + ": ";
    std::string cause;
    for (std::size_t start = 0; start < errors.size();) {
        const std::size_t end = std::min(errors.find('\n', start), errors.size());
        const std::string_view line = errors.substr(start, end - start);
        start = end + 1;
        if (line.substr(0, prefix.size()) == prefix) {
            const std::string_view said = line.substr(prefix.size());
            const std::size_t wordEnd = said.find_first_of(" :");
            if (wordEnd == std::string_view::npos || said[wordEnd] != ':')
                continue;
        }
        cause.append(line).append("\n");
    }
    return cause;
}

// A tool's failure as the user reads it: what could not be done, then why, in Polish where the
// tool's words tell a known cause, its own words as the technical cause.
base::Error toolFailure(std::string_view tool, const std::string& failure, std::string_view errors)
{
    return base::Error(E_FAIL, failure + "\n" + ado::explainedCause(failureCause(tool, errors)));
}

// A restore's failure names the database it stands for: `shownName`, else the one restored into.
std::string restoreFailure(std::string_view database, std::string_view shownName)
{
    return "Nie można odtworzyć bazy danych " + base::inQuotes(shownName.empty() ? database : shownName) + " z kopii.";
}

// What a tool has done so far, in per cent.
using ToolProgress = std::function<long(const base::ProcessResult& sofar)>;

base::ProcessResult runTool(const char* tool, const std::vector<std::string>& arguments, const std::string& failure,
                            const ToolWatch* watch = nullptr, const ToolProgress& percent = {},
                            const ToolLogin* login = nullptr)
{
    bool stopped = false;
    base::ProcessOptions options;
    options.passedFile = login ? login->passedFile() : -1;
    if (watch) {
        options.watch = [&](const base::ProcessResult& sofar) {
            if (watch->progress && percent)
                watch->progress(std::clamp(percent(sofar), 0L, 99L));
            if (watch->keepGoing && !watch->keepGoing()) {
                stopped = true;
                return false;
            }
            return true;
        };
    }
    auto result = base::runProcess(std::string(kToolFolder) + tool, arguments, options);
    // A stop asked for while the tool ended is a stop all the same: the caller may have gone on.
    stopped = stopped || (watch && watch->keepGoing && !watch->keepGoing());
    if (stopped)
        throw base::Error(E_ABORT, failure + "\nPrzerwano na życzenie użytkownika.");
    if (result.exitCode != 0)
        throw toolFailure(tool, failure, result.errors);
    if (watch && watch->progress)
        watch->progress(100);
    return result;
}

// About the bytes an uncompressed dump of the database takes: its size less what an empty database
// holds. Read from the files' sizes, so that tables locked by others do not hold it up. 0 when unknown.
std::uintmax_t expectedDumpSize(const ToolLogin& login)
{
    // An empty database takes about 8 MB.
    constexpr const char* kSize = "SELECT GREATEST(pg_database_size(current_database()) - 8388608, 0)";
    PGconn* conn = PQconnectdb(login.conninfo().c_str());
    std::uintmax_t size = 0;
    if (PQstatus(conn) == CONNECTION_OK) {
        PGresult* result = PQexec(conn, kSize);
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1)
            size = std::stoull(PQgetvalue(result, 0, 0));
        PQclear(result);
    }
    PQfinish(conn);
    return size;
}

// A copy is made under a name of its own, held by a lock of the session that makes it, and takes its
// name and its comment in one transaction once whole: under the copy's name there is only ever a whole
// copy bearing its comment. What a killed copy left keeps the making name, without a comment and
// with its lock free, until removeAbandonedCopies.
constexpr std::string_view kMakingSuffix = "-tworzona";

std::string makingLockName(std::string_view database)
{
    return "kopiowanie:" + std::string(database);
}

// A literal of an SQL text in standard form ('…' with quotes doubled) from `at`, which it passes.
std::optional<std::string> literalAt(std::string_view text, std::size_t& at)
{
    if (at >= text.size() || text[at] != '\'')
        return std::nullopt;
    std::string value;
    for (++at; at < text.size(); ++at) {
        if (text[at] != '\'') {
            value += text[at];
        } else if (at + 1 < text.size() && text[at + 1] == '\'') {
            value += '\'';
            ++at;
        } else {
            ++at;
            return value;
        }
    }
    return std::nullopt;
}

// The comment of "COMMENT ON DATABASE <name> IS '<text>';" in a restore's script.
std::optional<std::string> databaseCommentIn(std::string_view script)
{
    constexpr std::string_view kStatement = "\nCOMMENT ON DATABASE ";
    const auto found = script.find(kStatement);
    if (found == std::string_view::npos)
        return std::nullopt;
    std::size_t at = found + kStatement.size();
    if (at < script.size() && script[at] == '"') {
        for (++at; at < script.size(); ++at)
            if (script[at] == '"' && !(at + 1 < script.size() && script[++at] == '"'))
                break;
    } else {
        at = script.find(' ', at);
    }
    constexpr std::string_view kIs = " IS ";
    if (at == std::string_view::npos || script.substr(at, kIs.size()) != kIs)
        return std::nullopt;
    at += kIs.size();
    return literalAt(script, at);
}

} // namespace

void dumpDatabase(ado::Connection& server, std::string_view database, const std::filesystem::path& file,
                  const ToolWatch* watch, bool uncompressed)
{
    const ToolLogin login(server, database);
    std::vector<std::string> arguments{"--format=custom", "--no-password", "--file=" + file.string()};
    if (uncompressed)
        arguments.push_back("--compress=0");
    arguments.push_back(login.dbnameArgument());
    const std::uintmax_t expected = watch && watch->progress ? expectedDumpSize(login) : 0;
    runTool("pg_dump", arguments, "Nie można zapisać kopii bazy danych " + base::inQuotes(database) + ".", watch,
            [&](const base::ProcessResult&) -> long {
                std::error_code ignored;
                const auto written = std::filesystem::file_size(file, ignored);
                return expected == 0 || ignored ? 0 : static_cast<long>(written * 100 / expected);
            },
            &login);
}

void restoreDatabase(ado::Connection& server, const std::filesystem::path& file, std::string_view database,
                     const ToolWatch* watch, std::string_view shownName)
{
    const ToolLogin login(server, database);
    const std::size_t items = watch && watch->progress ? std::max<std::size_t>(readDumpContents(file).items, 1) : 1;
    runTool("pg_restore",
            {"--no-password", "--exit-on-error", "--single-transaction", "--no-owner", "--verbose",
             login.dbnameArgument(), file.string()},
            restoreFailure(database, shownName), watch,
            [&](const base::ProcessResult& sofar) -> long {
                // Each item done is a line of the verbose account.
                const auto done = static_cast<std::size_t>(std::count(sofar.errors.begin(), sofar.errors.end(), '\n'));
                return static_cast<long>(done * 100 / items);
            },
            &login);
}

class DumpStream::Tool {
public:
    Tool(ado::Connection& server, std::string_view database)
        : login_(server, database),
          failure_("Nie można zapisać kopii bazy danych " + base::inQuotes(database) + "."),
          process_(std::string(kToolFolder) + "pg_dump",
                   std::vector<std::string>{"--format=custom", "--no-password", "--compress=0", login_.dbnameArgument()},
                   base::StreamProcess::Stream::FromChild, login_.passedFile())
    {
    }

    const ToolLogin& login() const { return login_; }

    std::size_t read(std::uint8_t* into, std::size_t count)
    {
        const std::size_t n = process_.read(into, count);
        if (n == count)
            return n;
        // The end of the output: whole only when the tool says so.
        const int exitCode = process_.wait();
        if (stopped_)
            throw base::Error(E_ABORT, failure_ + "\nPrzerwano na życzenie użytkownika.");
        if (exitCode != 0)
            throw toolFailure("pg_dump", failure_, process_.errors());
        return n;
    }

    void stop()
    {
        stopped_ = true;
        process_.stop();
    }

private:
    const ToolLogin login_;
    const std::string failure_;
    base::StreamProcess process_;
    std::atomic<bool> stopped_{false};
};

DumpStream::DumpStream(ado::Connection& server, std::string_view database)
    : tool_(std::make_unique<Tool>(server, database)), expected_(expectedDumpSize(tool_->login()))
{
}

DumpStream::~DumpStream() = default;

std::size_t DumpStream::read(std::uint8_t* into, std::size_t count)
{
    return tool_->read(into, count);
}

void DumpStream::stop()
{
    tool_->stop();
}

class RestoreStream::Tool {
public:
    Tool(ado::Connection& server, std::string_view database, std::string_view shownName)
        : login_(server, database),
          failure_(restoreFailure(database, shownName)),
          process_(std::string(kToolFolder) + "pg_restore", restoreArguments(login_),
                   base::StreamProcess::Stream::ToChild, login_.passedFile())
    {
    }

    bool write(std::span<const std::uint8_t> bytes) { return process_.write(bytes); }
    void stop() { process_.stop(); }
    void finish(const ToolWatch* watch)
    {
        bool stopped = false;
        std::function<bool()> keepGoing;
        if (watch && watch->keepGoing)
            keepGoing = [&] { return !(stopped = stopped || !watch->keepGoing()); };
        const int exitCode = process_.wait(keepGoing);
        if (stopped)
            throw base::Error(E_ABORT, failure_ + "\nPrzerwano na życzenie użytkownika.");
        if (exitCode != 0)
            throw toolFailure("pg_restore", failure_, process_.errors());
    }

private:
    static std::vector<std::string> restoreArguments(const ToolLogin& login)
    {
        return {"--no-password", "--exit-on-error", "--single-transaction", "--no-owner", login.dbnameArgument()};
    }

    const ToolLogin login_;
    const std::string failure_;
    base::StreamProcess process_;
};

RestoreStream::RestoreStream(ado::Connection& server, std::string_view database, std::string_view shownName)
    : tool_(std::make_unique<Tool>(server, database, shownName))
{
}

RestoreStream::~RestoreStream() = default;

bool RestoreStream::write(std::span<const std::uint8_t> bytes)
{
    return tool_->write(bytes);
}

void RestoreStream::finish(const ToolWatch* watch)
{
    tool_->finish(watch);
}

void RestoreStream::stop()
{
    tool_->stop();
}

DumpContents readDumpContents(const std::filesystem::path& file)
{
    constexpr std::string_view kMagic = "PGDMP";
    char head[5] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(head, sizeof head) || std::string_view(head, sizeof head) != kMagic)
        throw base::Error(E_FAIL, "Plik " + base::quotedPath(file) + " nie jest kopią bazy danych.");
    const std::string failure = "Nie można odczytać kopii bazy danych " + base::quotedPath(file) + ".";
    const auto list = runTool("pg_restore", {"--list", "--create", file.string()}, failure);
    DumpContents contents;
    std::istringstream lines(list.output);
    std::string commentEntry;
    for (std::string line; std::getline(lines, line);) {
        constexpr std::string_view kDbname = ";     dbname: ";
        if (line.rfind(kDbname, 0) == 0)
            contents.databaseName = line.substr(kDbname.size());
        else if (!line.empty() && line.front() != ';' && line.find(" COMMENT - DATABASE ") != std::string::npos)
            commentEntry = line;
        else if (!line.empty() && line.front() != ';' && line.find(" DATABASE - ") == std::string::npos)
            ++contents.items;
    }
    if (!commentEntry.empty()) {
        const base::TempFile only(".list");
        base::writeFileAtomically(only.path(), commentEntry + "\n");
        const auto script =
            runTool("pg_restore", {"--create", "--use-list=" + only.path().string(), "--file=-", file.string()}, failure);
        contents.comment = databaseCommentIn(script.output);
    }
    return contents;
}

int removeLeftPasswordFiles(const std::filesystem::path& folder)
{
    int removed = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        struct stat info {};
        // Only what TempFile named so, the user's own and a plain file.
        if (name.size() != std::string_view("qx-XXXXXX.pgpass").size() || !name.starts_with("qx-") ||
            !name.ends_with(".pgpass") || ::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        if (::unlink(entry.path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

CopyMethod copyDatabase(ado::Connection& server, std::string_view source, std::string_view target)
{
    return copyDatabase(server, source, target, databaseComment(server, source));
}

CopyMethod copyDatabase(ado::Connection& server, std::string_view source, std::string_view target,
                        const std::optional<std::string>& commentOfCopy)
{
    const auto [making, lock] = heldFreeName(server.shared_from_this(), target, kMakingSuffix, makingLockName);
    CopyMethod method = CopyMethod::Template;
    try {
        createDatabase(server, making, {.templateName = std::string(source), .icuLocale = {}});
    } catch (const ado::DbException& e) {
        if (e.error().sqlState != kObjectInUse)
            throw;
        method = CopyMethod::DumpAndRestore;
        const auto temporary = base::temporaryFolder();
        base::createFolders(temporary);
        base::removeAbandonedWorkFolders(temporary, kCopyFolderPrefix);
        const base::WorkFolder work(temporary, kCopyFolderPrefix);
        const std::filesystem::path dump = work.path() / "kopia.dump";
        dumpDatabase(server, source, dump);
        createDatabase(server, making, {.templateName = "template0", .icuLocale = databaseDetails(server, source).icuLocale});
        try {
            restoreDatabase(server, dump, making);
        } catch (...) {
            dropDatabase(server, making);
            throw;
        }
    }
    try {
        server.beginTrans();
        renameDatabase(server, making, target);
        setDatabaseComment(server, target, commentOfCopy);
        server.commitTrans();
    } catch (...) {
        try {
            if (server.transactionLevel() > 0)
                server.rollbackTrans();
            dropDatabase(server, making);
        } catch (const std::exception&) {
            // the copy's own failure is the one to report; the next copy removes what stays
        }
        throw;
    }
    return method;
}

AbandonedDatabase dropUnlessInUse(ado::Connection& server, const std::string& database)
{
    AbandonedDatabase left{database, !otherSessions(server, database).empty(), {}};
    if (left.inUse)
        return left;
    try {
        dropDatabase(server, database);
    } catch (const std::exception& e) {
        left.failure = e.what();
    }
    return left;
}

std::optional<ExclusiveLock> takeAbandoned(const std::shared_ptr<ado::Connection>& server,
                                           const std::string& database, const std::string& lockName)
{
    // Held by a run that works, from whichever database its session is on.
    if (lockHeld(*server, lockName))
        return std::nullopt;
    auto lock = ExclusiveLock::tryTake(server, lockName);
    // Another program's sweep, which listed it too, may have dropped it before this one held the lock.
    if (!lock || !databaseExists(*server, database))
        return std::nullopt;
    return lock;
}

std::optional<AbandonedDatabase> dropAbandoned(const std::shared_ptr<ado::Connection>& server,
                                               const std::string& database, const std::string& lockName)
{
    // Taken while it goes, so that no run begins under the name meanwhile.
    const auto lock = takeAbandoned(server, database, lockName);
    if (!lock)
        return std::nullopt;
    return dropUnlessInUse(*server, database);
}

std::vector<AbandonedDatabase> removeAbandonedCopies(const std::shared_ptr<ado::Connection>& server)
{
    std::vector<AbandonedDatabase> found;
    for (const DatabaseEntry& entry : listDatabases(*server)) {
        if (entry.comment || !hasSuffixedName(entry.name, kMakingSuffix))
            continue;
        // Nothing tells a database the user named so from a copy cut short but its sessions: one in
        // use stays unnamed, and a tool of the killed copy still at work in it leaves it to a sweep
        // after the tool ends.
        if (auto left = dropAbandoned(server, entry.name, makingLockName(entry.name)); left && !left->inUse)
            found.push_back(std::move(*left));
    }
    return found;
}

} // namespace qx::dbsrv
