/*
 * Brings a database's schema up to date from SQL scripts and remembers in the database which
 * scripts ran and which objects they made. Scripts are read from the resources in name order,
 * split into batches at GO lines and run one batch at a time. applyScripts ties this together: it
 * takes a lock shared by all programs, reads the recorded names and runs each script not among
 * them in its own transaction. Two tables hold the record; scriptsRun creates them when they are
 * absent, while recordedScripts and scriptObjects only read.
 */
#include "sql/schema.h"

#include "platform/ado/command.h"
#include "platform/ado/connection_string.h"
#include "platform/ado/error.h"
#include "platform/ado/identifier.h"
#include "platform/ado/recordset.h"
#include "platform/base/format.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <algorithm>
#include <cctype>

// Resources of a static library are registered only when asked for by name.
static void registerOfficeScripts()
{
    // The macro declares a function of the global namespace, so this must stay outside qx::sql.
    Q_INIT_RESOURCE(office_scripts);
}

namespace qx::sql {

namespace {

constexpr const char* kScriptTable =
    "CREATE TABLE pd_SkryptSchematu ("
    "sks_Nazwa varchar(100) PRIMARY KEY, sks_Data timestamp NOT NULL DEFAULT now())";
constexpr const char* kObjectTable =
    "CREATE TABLE pd_ObiektSchematu ("
    "obs_Rodzaj integer NOT NULL, obs_Nazwa text NOT NULL, obs_Skrypt varchar(100) NOT NULL, "
    "PRIMARY KEY (obs_Rodzaj, obs_Nazwa))";
// One number for every program that brings the schema up to date.
constexpr const char* kLock = "SELECT pg_advisory_lock(hashtext('pd_SkryptSchematu'))";
// The lock belongs to the session, not to a transaction, so neither commit nor rollback releases
// it. The key must be the same as in kLock.
constexpr const char* kUnlock = "SELECT pg_advisory_unlock(hashtext('pd_SkryptSchematu'))";
// What a database had before its objects were recorded: scripts alone made them.
constexpr const char* kEarlierScripts = "(skrypty sprzed rejestru obiektów)";

// Binds the values to the question marks in order, each as text; SQL that needs another type must
// cast it, as recordObjects does. The connection must be owned by a shared pointer, or
// shared_from_this throws.
std::shared_ptr<qx::ado::Command> command(qx::ado::Connection& connection, const char* sql,
                                          std::vector<qx::com::Variant> values)
{
    auto result = qx::ado::Command::create();
    result->setActiveConnection(connection.shared_from_this());
    result->setCommandText(sql);
    for (auto& value : values)
        result->parameters().append(
            qx::ado::Command::createParameter("", qx::ado::adVarChar, qx::ado::adParamInput, 0, std::move(value)));
    return result;
}

bool tableExists(qx::ado::Connection& connection, const char* name)
{
    // to_regclass gives NULL for an unknown name instead of an error, so a missing table simply
    // yields no row.
    return !command(connection, "SELECT 1 FROM pg_class WHERE oid = to_regclass(?)", {std::string(name)})
                ->execute()
                ->eof();
}

void recordObjects(qx::ado::Connection& connection, const std::vector<qx::dbsrv::ObjectName>& objects,
                   const std::string& script)
{
    // An object already recorded keeps the script first noted for it, because a conflict leaves
    // the row as it is.
    for (const auto& object : objects)
        command(connection,
                "INSERT INTO pd_ObiektSchematu (obs_Rodzaj, obs_Nazwa, obs_Skrypt) VALUES (CAST(? AS integer), ?, ?) "
                "ON CONFLICT DO NOTHING",
                {std::to_string(static_cast<int>(object.kind)), object.name, script})
            ->execute(nullptr, qx::ado::adExecuteNoRecords);
}

// The whole line, without its end (a line feed, or a carriage return and a line feed).
bool isGoLine(std::string_view line)
{
    // The line feed goes first, since the carriage return stands before it.
    if (line.ends_with('\n'))
        line.remove_suffix(1);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line.size() == 2 && std::tolower(static_cast<unsigned char>(line[0])) == 'g' &&
           std::tolower(static_cast<unsigned char>(line[1])) == 'o';
}

bool blank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

// The line of the batch holding the character at `position` (from 1; the server counts characters).
int lineOf(const ScriptBatch& batch, long position)
{
    int line = batch.firstLine;
    long characters = 0;
    for (const char c : batch.text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++characters >= position)
            break;
        if (c == '\n')
            ++line;
    }
    return line;
}

} // namespace

std::vector<ScriptBatch> scriptBatches(std::string_view text)
{
    std::vector<ScriptBatch> batches;
    ScriptBatch current;
    int line = 1;
    std::size_t at = 0;
    auto finish = [&](std::size_t end) {
        current.end = end;
        // Two GO lines in a row, or blank lines at the end, give no batch, so the server is never
        // sent an empty command.
        if (!blank(current.text))
            batches.push_back(std::move(current));
        current = ScriptBatch{{}, line + 1, 0};
    };
    while (at < text.size()) {
        const std::size_t newline = text.find('\n', at);
        const std::size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
        const std::string_view content = text.substr(at, next - at);
        if (isGoLine(content))
            finish(next);
        else
            current.text += content;
        at = next;
        ++line;
    }
    finish(text.size());
    return batches;
}

// Opens no transaction: batches run before a failing one stay unless the caller rolls them back.
// Progress is the share of the script's bytes up to the batch's end, such as 5 of 6, or 83.
void runScript(qx::ado::Connection& connection, const SchemaScript& script, ScriptProgress* progress)
{
    const auto batches = scriptBatches(script.text);
    for (const auto& batch : batches) {
        try {
            connection.executeNoRecords(batch.text);
        } catch (const qx::ado::DbException& e) {
            qx::ado::Error error = e.error();
            // Without a position from the server, the error is placed at the first line of its
            // batch.
            const int line = error.position > 0 ? lineOf(batch, error.position) : batch.firstLine;
            error.description = "Skrypt " + qx::base::inQuotes(script.name) + ", wiersz " + std::to_string(line) +
                                ": " + error.description;
            throw qx::ado::DbException(std::move(error));
        }
        if (progress)
            progress->scriptProgress(script.text.empty() ? 100
                                                         : static_cast<long>(batch.end * 100 / script.text.size()));
    }
}

std::vector<SchemaScript> resourceScripts(std::string_view folder)
{
    std::vector<SchemaScript> scripts;
    const QDir dir(QString::fromUtf8(folder.data(), static_cast<qsizetype>(folder.size())));
    // The order by name is the order in which scripts run, so a script's name must sort after
    // those it depends on.
    for (const QString& name : dir.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = file.readAll();
        scripts.push_back({name.toStdString(), std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))});
    }
    return scripts;
}

std::vector<SchemaScript> officeScripts()
{
    // A static initializer runs once, even when several threads call this.
    static const bool registered = (registerOfficeScripts(), true);
    (void)registered;
    return resourceScripts(":/sql/office");
}

bool isRelationScript(const SchemaScript& script)
{
    return script.name.ends_with("_relacje.sql");
}

std::set<std::string> scriptsRun(qx::ado::Connection& connection)
{
    // Must be read before the table is created below; afterwards a new database would look like
    // one with earlier scripts.
    const bool recordedBefore = tableExists(connection, "pd_skryptschematu");
    if (!recordedBefore)
        connection.executeNoRecords(kScriptTable);
    if (!tableExists(connection, "pd_obiektschematu")) {
        connection.executeNoRecords(kObjectTable);
        // The database had scripts before its objects were recorded, so all the objects it has now
        // are put down to those scripts.
        if (recordedBefore)
            recordObjects(connection, qx::dbsrv::programmableObjectNames(connection), kEarlierScripts);
    }
    return recordedScripts(connection);
}

std::set<std::string> recordedScripts(qx::ado::Connection& connection)
{
    std::set<std::string> names;
    if (!tableExists(connection, "pd_skryptschematu"))
        return names;
    const auto rows = connection.execute("SELECT sks_Nazwa FROM pd_SkryptSchematu");
    for (; !rows->eof(); rows->moveNext())
        names.insert(rows->fields()[0].value().toText());
    return names;
}

void runAndRecord(qx::ado::Connection& connection, const SchemaScript& script, ScriptProgress* progress)
{
    // What the script made is the difference of the lists before and after it: with A and B before
    // and A, B and C after, only C is recorded. The first list must be sorted, as binary_search
    // requires. An object the script merely replaces is in both lists and is not recorded anew.
    const auto before = qx::dbsrv::programmableObjectNames(connection);
    runScript(connection, script, progress);
    std::vector<qx::dbsrv::ObjectName> made;
    for (const auto& object : qx::dbsrv::programmableObjectNames(connection))
        if (!std::binary_search(before.begin(), before.end(), object))
            made.push_back(object);
    recordObjects(connection, made, script.name);
    // Reached only when the whole script succeeded. The caller should hold a transaction, so that
    // the script's changes and its record stand or fall together.
    command(connection, "INSERT INTO pd_SkryptSchematu (sks_Nazwa) VALUES (?)", {script.name})
        ->execute(nullptr, qx::ado::adExecuteNoRecords);
}

// Changes nothing in the database, so it can be asked before an update. With neither table present
// the set is empty.
std::set<qx::dbsrv::ObjectName> scriptObjects(qx::ado::Connection& connection)
{
    std::set<qx::dbsrv::ObjectName> objects;
    if (!tableExists(connection, "pd_obiektschematu")) {
        if (tableExists(connection, "pd_skryptschematu")) // as scriptsRun will record them
            for (auto& object : qx::dbsrv::programmableObjectNames(connection))
                objects.insert(std::move(object));
        return objects;
    }
    const auto rows = connection.execute("SELECT obs_Rodzaj, obs_Nazwa FROM pd_ObiektSchematu");
    for (; !rows->eof(); rows->moveNext())
        objects.insert({static_cast<qx::dbsrv::ObjectKind>(rows->fields()[0].value().converted(VT_I4).get<VT_I4>()),
                        rows->fields()[1].value().toText()});
    return objects;
}

void applyScripts(qx::ado::Connection& connection, const std::vector<SchemaScript>& scripts)
{
    connection.executeNoRecords(kLock);
    try {
        // Read after the lock is held, so scripts that another program ran during the wait are
        // seen as done.
        const auto done = scriptsRun(connection);
        for (const auto& script : scripts) {
            if (done.count(script.name)) continue;
            // One transaction for each script: when a script fails, those before it stay applied
            // and recorded, and the next run resumes with the failed one.
            connection.beginTrans();
            try {
                runAndRecord(connection, script);
                connection.commitTrans();
            } catch (...) {
                connection.rollbackTrans();
                throw;
            }
        }
    } catch (...) {
        // The lock would otherwise last as long as the connection and keep other programs waiting.
        connection.executeNoRecords(kUnlock);
        throw;
    }
    connection.executeNoRecords(kUnlock);
}

// Returns true only when this call created the database, so the caller can tell a new database
// from one that was there.
bool createDatabaseIfMissing(const std::string& serverConnectionString, const std::string& database)
{
    // The server would cut a long name and create another database than the one asked for.
    qx::ado::checkDatabaseName(database);
    auto descriptor = qx::ado::ConnectionString::parse(serverConnectionString);
    // The database asked for may not exist yet, so the connection goes to another one.
    descriptor.catalog = "master";
    auto server = qx::ado::Connection::create();
    server->open(descriptor.format());
    const auto exists = [&] {
        return !command(*server, "SELECT 1 FROM pg_database WHERE datname = ?", {database})->execute()->eof();
    };
    if (exists()) return false;
    try {
        // A database name cannot be a parameter of this statement, so it is quoted into the text.
        server->executeNoRecords("CREATE DATABASE " + qx::ado::quotedIdentifier(database));
    } catch (const qx::ado::DbException&) {
        // Another program may have created it in the meantime.
        if (!exists()) throw;
        return false;
    }
    return true;
}

} // namespace qx::sql
