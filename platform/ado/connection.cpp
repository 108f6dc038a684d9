#include "platform/ado/connection.h"

#include "platform/ado/catalog_cache.h"
#include "platform/ado/identifier.h"
#include "platform/ado/local_server.h"
#include "platform/ado/recordset.h"
#include "platform/ado/session_statement.h"
#include "platform/base/textcase.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace qx::ado {

namespace {

std::string operatingSystemUser()
{
    const passwd* entry = getpwuid(geteuid());
    return entry ? entry->pw_name : std::to_string(geteuid());
}

// host[:port] or host,port (the original's form); a leading '/' names a socket folder.
void splitHostPort(const std::string& dataSource, std::string& host, std::string& port)
{
    host = dataSource;
    if (dataSource.starts_with('/'))
        return;
    const std::size_t separator = dataSource.find_last_of(":,");
    if (separator == std::string::npos)
        return;
    const std::string digits = dataSource.substr(separator + 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        fail(ErrorClass::BadConnectionString, "Nieprawidłowy port serwera \"" + digits + "\".");
    host = dataSource.substr(0, separator);
    port = digits;
}

// The original's server-wide database has no counterpart; the maintenance database stands for it.
std::string databaseName(const std::string& catalog)
{
    return catalog.empty() || base::equalNoCase(catalog, "master") ? std::string("postgres") : catalog;
}

struct Keywords {
    std::vector<std::string> storage;
    std::vector<const char*> keys;
    std::vector<const char*> values;

    void add(const char* key, std::string value)
    {
        keys.push_back(key);
        storage.push_back(std::move(value));
    }
    void finish()
    {
        for (const auto& value : storage)
            values.push_back(value.c_str());
        keys.push_back(nullptr);
        values.push_back(nullptr);
    }
};

// A connection to `host` and `port` as `target` says; `connectionTimeout` stands where `target` names
// none, and `commandTimeout` is given to the session.
PgConnPtr connectTo(const std::string& host, const std::string& port, const ConnectionString& target,
                    long connectionTimeout, long commandTimeout)
{
    Keywords keywords;
    keywords.add("host", host);
    if (!port.empty())
        keywords.add("port", port);
    const std::string database = databaseName(target.catalog);
    checkDatabaseName(database);
    keywords.add("dbname", database);
    keywords.add("user", target.trusted || target.userId.empty() ? operatingSystemUser() : target.userId);
    if (!target.trusted && !target.password.empty())
        keywords.add("password", target.password);
    const long timeout = target.connectTimeout.value_or(connectionTimeout);
    if (timeout > 0)
        keywords.add("connect_timeout", std::to_string(std::max(timeout, 2L)));
    keywords.add("client_encoding", "UTF8");
    // The SQL literal functions double quotes only; a server or database set to read backslashes as
    // escapes would let a value's backslash change the statement. The command time-out travels with
    // the log-in, which saves a fresh connection the round trip of setting it.
    keywords.add("options", "-c standard_conforming_strings=on -c statement_timeout=" + std::to_string(commandTimeout * 1000));
    if (!target.applicationName.empty())
        keywords.add("application_name", target.applicationName);
    keywords.finish();

    PgConnPtr conn(PQconnectdbParams(keywords.keys.data(), keywords.values.data(), 0));
    if (!conn)
        throw std::bad_alloc();
    if (PQstatus(conn.get()) == CONNECTION_OK) {
        dropNotices(conn.get());
        return conn;
    }
    const std::string message = PQerrorMessage(conn.get());
    // A server silent for the whole time-out is unreachable; asking it again would double the wait.
    if (message.find("timeout expired") != std::string::npos)
        throw DbException(classifyConnectFailure(message, false));
    const char* pingKeys[] = {"host", "port", "connect_timeout", nullptr};
    const std::string pingPort = port.empty() ? std::string("5432") : port;
    const char* pingValues[] = {host.c_str(), pingPort.c_str(), "5", nullptr};
    const bool answered = PQpingParams(pingKeys, pingValues, 0) == PQPING_OK;
    throw DbException(classifyConnectFailure(message, answered));
}

} // namespace

std::shared_ptr<Connection> Connection::create() { return std::shared_ptr<Connection>(new Connection()); }

Connection::~Connection() { forgetCatalog(*this); }

void Connection::setConnectionString(std::string_view text)
{
    if (conn_)
        fail(ErrorClass::ObjectOpen);
    descriptor_ = ConnectionString::parse(text);
}

std::string Connection::connectionString() const { return descriptor_.format(); }

void Connection::setConnectionTimeout(long seconds)
{
    if (seconds < 0)
        fail(ErrorClass::InvalidArgument);
    connectionTimeout_ = seconds;
}

void Connection::setCommandTimeout(long seconds)
{
    if (seconds < 0)
        fail(ErrorClass::InvalidArgument);
    commandTimeout_ = seconds;
}

void Connection::open(std::string_view connectionString, std::string_view userId, std::string_view password)
{
    if (conn_)
        fail(ErrorClass::ObjectOpen);
    errors_.clear();
    ConnectionString target = descriptor_;
    try {
        if (!connectionString.empty())
            target = ConnectionString::parse(connectionString);
    } catch (const DbException& e) {
        raise(e.error());
    }
    if (!userId.empty())
        target.userId = std::string(userId);
    if (!password.empty())
        target.password = std::string(password);
    try {
        conn_ = connect(target);
    } catch (const DbException& e) {
        raise(e.error()); // the log-in's callers read the error collection (native numbers)
    }
    descriptor_ = std::move(target);
    transactionLevel_ = 0;
    appliedCommandTimeout_ = commandTimeout_;
    lockTimeoutSql_.reset();
    citextType_.reset();
    forgetCatalog(*this);
}

PgConnPtr Connection::connect(const ConnectionString& target) const
{
    std::string host;
    std::string port;
    if (!target.namesLocalServer()) {
        splitHostPort(target.dataSource, host, port);
        return connectTo(host, port, target, connectionTimeout_, commandTimeout_);
    }
    // The local server is started only when a connection finds nobody there: asking it first would
    // cost every connection a second server process, and the connections of a refresh run in parallel.
    const LocalServer server(LocalServer::current());
    host = server.location().socketDir.string();
    port = std::to_string(server.location().port);
    try {
        return connectTo(host, port, target, connectionTimeout_, commandTimeout_);
    } catch (const DbException& e) {
        if (e.errorClass() != ErrorClass::ServerUnreachable || server.isRunning())
            throw;
    }
    server.ensureRunning();
    return connectTo(host, port, target, connectionTimeout_, commandTimeout_);
}

void Connection::close()
{
    if (!conn_)
        fail(ErrorClass::ObjectClosed);
    conn_.reset();
    transactionLevel_ = 0;
    pending_.clear();
    forgetCatalog(*this);
}

void Connection::requireOpen() const
{
    if (!conn_)
        fail(ErrorClass::ObjectClosed);
}

PGconn* Connection::handle() const
{
    requireOpen();
    return conn_.get();
}

void Connection::raise(Error error)
{
    errors_.assign(1, error);
    throw DbException(std::move(error));
}

void Connection::checkResult(const PGresult* result)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY) {
        // A definition changed (or one was undone): what was read of the catalog may no longer hold.
        if (status == PGRES_COMMAND_OK && CatalogCache::changesCatalog(PQcmdStatus(const_cast<PGresult*>(result)))) {
            forgetCatalog(*this);
            citextType_.reset();
        }
        return;
    }
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* message = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    std::string text = message ? message : PQerrorMessage(conn_.get());
    if (const char* detail = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL) : nullptr)
        text += std::string(" ") + detail;
    const bool lost = PQstatus(conn_.get()) != CONNECTION_OK;
    Error error = classifyServerError(lost ? "" : (state ? state : ""), text, false);
    if (lost)
        error.sqlState = state ? state : "08006";
    if (const char* position = result ? PQresultErrorField(result, PG_DIAG_STATEMENT_POSITION) : nullptr)
        error.position = std::strtol(position, nullptr, 10);
    raise(std::move(error));
}

void Connection::applyCommandTimeout()
{
    if (appliedCommandTimeout_ == commandTimeout_)
        return;
    const std::string sql = "SET statement_timeout = " + std::to_string(commandTimeout_ * 1000);
    PgResultPtr result(PQexec(conn_.get(), sql.c_str()));
    checkResult(result.get());
    appliedCommandTimeout_ = commandTimeout_;
}

PgResultPtr Connection::run(std::string_view sql, const std::vector<BoundValue>& params, bool binary)
{
    requireOpen();
    errors_.clear();
    applyCommandTimeout();
    if (!pending_.empty())
        return std::move(pipeline({Statement{std::string(sql), params}}, binary).front());
    std::vector<Oid> types;
    std::vector<const char*> values;
    for (const auto& param : params) {
        types.push_back(param.type);
        values.push_back(param.text ? param.text->c_str() : nullptr);
    }
    const std::string text(sql);
    PgResultPtr result(PQexecParams(conn_.get(), text.c_str(), static_cast<int>(params.size()), types.data(),
                                    values.data(), nullptr, nullptr, binary ? 1 : 0));
    checkResult(result.get());
    return result;
}

std::vector<PgResultPtr> Connection::runBatch(std::string_view sql)
{
    requireOpen();
    errors_.clear();
    applyCommandTimeout();
    // The server reads a whole text before it runs any of it: pending steps in front of text it
    // cannot read would not run either, so they go on their own.
    if (!pending_.empty()) {
        std::string steps;
        for (const auto& step : takePending())
            steps += step.sql + "; ";
        batch(steps);
    }
    return batch(std::string(sql));
}

std::vector<PgResultPtr> Connection::batch(const std::string& text)
{
    if (!PQsendQuery(conn_.get(), text.c_str()))
        checkResult(nullptr);
    std::vector<PgResultPtr> results;
    std::optional<Error> failure;
    while (PGresult* raw = PQgetResult(conn_.get())) {
        PgResultPtr result(raw);
        if (!failure) {
            try {
                checkResult(result.get());
                results.push_back(std::move(result));
            } catch (const DbException& e) {
                failure = e.error(); // the rest of the batch is drained before the error is raised
            }
        }
    }
    if (failure)
        raise(std::move(*failure));
    if (PQstatus(conn_.get()) != CONNECTION_OK)
        checkResult(nullptr);
    return results;
}

std::vector<PgResultPtr> Connection::runPipeline(const std::vector<Statement>& statements)
{
    requireOpen();
    errors_.clear();
    applyCommandTimeout();
    return pipeline(statements, false);
}

std::vector<PgResultPtr> Connection::pipeline(const std::vector<Statement>& statements, bool binary)
{
    constexpr std::size_t kPiece = 256;
    // Pending transaction steps lead the pipeline; their results are not the caller's.
    const std::vector<Statement> lead = takePending();
    const std::size_t total = lead.size() + statements.size();
    const auto statement = [&](std::size_t i) -> const Statement& {
        return i < lead.size() ? lead[i] : statements[i - lead.size()];
    };
    PGconn* conn = conn_.get();
    if (!PQenterPipelineMode(conn))
        checkResult(nullptr);
    std::vector<PgResultPtr> results;
    std::optional<Error> failure;
    bool syncSent = false;
    for (std::size_t start = 0; start < total && !failure; start += kPiece) {
        const std::size_t end = std::min(start + kPiece, total);
        for (std::size_t i = start; i < end; ++i) {
            std::vector<const char*> values;
            std::vector<Oid> types;
            for (const auto& param : statement(i).params) {
                types.push_back(param.type);
                values.push_back(param.text ? param.text->c_str() : nullptr);
            }
            if (!PQsendQueryParams(conn, statement(i).sql.c_str(), static_cast<int>(values.size()), types.data(),
                                   values.data(), nullptr, nullptr, binary ? 1 : 0))
                break;
        }
        // The last piece goes with the end of the pipeline, so that a short pipeline is one round trip.
        if (end == total) {
            PQpipelineSync(conn);
            syncSent = true;
        } else {
            PQsendFlushRequest(conn);
        }
        while (PQflush(conn) > 0) {
        }
        for (std::size_t i = start; i < end; ++i) {
            PgResultPtr result(PQgetResult(conn));
            while (PGresult* extra = PQgetResult(conn))
                PQclear(extra);
            if (!failure) {
                try {
                    checkResult(result.get());
                } catch (const DbException& e) {
                    failure = e.error();
                }
            }
            results.push_back(std::move(result));
        }
    }
    if (!syncSent)
        PQpipelineSync(conn);
    while (PGresult* raw = PQgetResult(conn)) {
        const bool synced = PQresultStatus(raw) == PGRES_PIPELINE_SYNC;
        PQclear(raw);
        if (synced)
            break;
    }
    PQexitPipelineMode(conn);
    if (failure)
        raise(std::move(*failure));
    results.erase(results.begin(), results.begin() + static_cast<std::ptrdiff_t>(lead.size()));
    return results;
}

long Connection::executeNoRecords(std::string_view sql)
{
    requireOpen();
    if (const auto statement = parseSessionStatement(sql)) {
        if (const auto* use = std::get_if<UseDatabase>(&*statement)) {
            useDatabase(use->name);
        } else {
            lockTimeoutSql_ = lockTimeoutSql(std::get<LockTimeout>(*statement));
            runBatch(*lockTimeoutSql_);
        }
        return -1;
    }
    long affected = 0;
    bool counted = false;
    for (const auto& result : runBatch(sql)) {
        const char* tuples = PQcmdTuples(result.get());
        if (tuples && *tuples) {
            affected += std::strtol(tuples, nullptr, 10);
            counted = true;
        }
    }
    return counted ? affected : -1;
}

std::shared_ptr<Recordset> Connection::execute(std::string_view sql, long* recordsAffected, long options)
{
    const bool noRecords = options != adOptionUnspecified && (options & adExecuteNoRecords);
    if (noRecords || parseSessionStatement(sql)) {
        const long affected = executeNoRecords(sql);
        if (recordsAffected)
            *recordsAffected = affected;
        return nullptr;
    }
    auto results = runBatch(sql);
    long affected = -1;
    PgResultPtr rows;
    for (auto& result : results) {
        const char* tuples = PQcmdTuples(result.get());
        if (tuples && *tuples && PQresultStatus(result.get()) == PGRES_COMMAND_OK)
            affected = (affected < 0 ? 0 : affected) + std::strtol(tuples, nullptr, 10);
        if (!rows && PQresultStatus(result.get()) == PGRES_TUPLES_OK)
            rows = std::move(result);
    }
    if (recordsAffected)
        *recordsAffected = affected;
    auto recordset = Recordset::create();
    recordset->setCursorLocation(adUseClient);
    if (rows)
        recordset->openResult(std::move(rows), shared_from_this(), std::string(sql), adOpenStatic, adLockReadOnly);
    return recordset;
}

void Connection::useDatabase(const std::string& name)
{
    if (transactionLevel_ > 0)
        raise(makeError(ErrorClass::IllegalOperation, "Nie można zmienić bazy danych w trakcie transakcji."));
    ConnectionString target = descriptor_;
    target.catalog = name;
    PgConnPtr replacement;
    try {
        replacement = connect(target);
    } catch (const DbException& e) {
        raise(e.error()); // the connection stays on its database
    }
    conn_ = std::move(replacement);
    descriptor_ = std::move(target);
    citextType_.reset();
    forgetCatalog(*this);
    appliedCommandTimeout_ = commandTimeout_;
    applySession();
}

void Connection::applySession()
{
    if (lockTimeoutSql_)
        runBatch(*lockTimeoutSql_);
}

bool Connection::canDefer(PGTransactionStatusType expected) const
{
    if (!pending_.empty())
        return true; // steps are held back only in a state in which they cannot fail
    return PQstatus(conn_.get()) == CONNECTION_OK && PQtransactionStatus(conn_.get()) == expected;
}

void Connection::deferOrRun(std::string sql, long opensLevel)
{
    if (canDefer(transactionLevel_ == 0 ? PQTRANS_IDLE : PQTRANS_INTRANS)) {
        errors_.clear();
        pending_.push_back({std::move(sql), opensLevel});
    } else {
        runBatch(sql);
    }
}

std::vector<Connection::Statement> Connection::takePending()
{
    std::vector<Statement> steps;
    steps.reserve(pending_.size());
    for (auto& step : pending_)
        steps.push_back({std::move(step.sql), {}});
    pending_.clear();
    return steps;
}

std::vector<Connection::PendingStep>::iterator Connection::pendingStart(long level)
{
    return std::find_if(pending_.begin(), pending_.end(), [&](const PendingStep& step) { return step.opensLevel == level; });
}

long Connection::beginTrans()
{
    requireOpen();
    const long level = transactionLevel_ + 1;
    deferOrRun(level == 1 ? std::string("BEGIN") : "SAVEPOINT qx_level_" + std::to_string(level), level);
    transactionLevel_ = level;
    return level;
}

void Connection::deferConstraints()
{
    requireOpen();
    if (transactionLevel_ == 0)
        raise(makeError(ErrorClass::IllegalOperation, "Brak otwartej transakcji."));
    deferOrRun("SET CONSTRAINTS ALL DEFERRED", 0);
}

void Connection::commitTrans()
{
    if (transactionLevel_ == 0)
        raise(makeError(ErrorClass::IllegalOperation, "Brak otwartej transakcji."));
    requireOpen();
    const long level = transactionLevel_--; // a failed commit has ended the transaction too
    const auto start = pendingStart(level);
    if (start != pending_.end()) {
        // Nothing was sent since the level began. What followed its start (deferred constraints)
        // belongs to the enclosing level now; an empty transaction leaves nothing to keep.
        errors_.clear();
        if (level == 1)
            pending_.clear();
        else
            pending_.erase(start);
        return;
    }
    if (level == 1) {
        pending_.clear(); // the commit releases every savepoint itself, and deferring now defers nothing
        runBatch("COMMIT");
    } else {
        deferOrRun("RELEASE SAVEPOINT qx_level_" + std::to_string(level), 0);
    }
}

void Connection::rollbackTrans()
{
    if (transactionLevel_ == 0)
        raise(makeError(ErrorClass::IllegalOperation, "Brak otwartej transakcji."));
    requireOpen();
    const long level = transactionLevel_--; // a lost connection has rolled back already
    const auto start = pendingStart(level);
    if (start != pending_.end()) {
        errors_.clear();
        pending_.erase(start, pending_.end()); // nothing of the level reached the server
        return;
    }
    // Every pending step came after the level began: the rollback undoes it.
    pending_.clear();
    const std::string savepoint = "qx_level_" + std::to_string(level);
    runBatch(level == 1 ? std::string("ROLLBACK") : "ROLLBACK TO SAVEPOINT " + savepoint + "; RELEASE SAVEPOINT " + savepoint);
}

Oid Connection::citextType()
{
    if (!citextType_) {
        const auto result = run("SELECT coalesce(to_regtype('citext')::oid, 0)", {}, false);
        citextType_ = static_cast<Oid>(std::strtoul(PQgetvalue(result.get(), 0, 0), nullptr, 10));
    }
    return *citextType_;
}

std::string Connection::defaultDatabase() const { return PQdb(handle()); }

int Connection::serverProcessId() const { return PQbackendPID(handle()); }

} // namespace qx::ado
