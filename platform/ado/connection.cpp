#include "platform/ado/connection.h"

#include "platform/ado/catalog_cache.h"
#include "platform/ado/identifier.h"
#include "platform/ado/local_server.h"
#include "platform/ado/own_sessions.h"
#include "platform/ado/recordset.h"
#include "platform/ado/session_statement.h"
#include "platform/base/machine.h"
#include "platform/base/textcase.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <cstdlib>

namespace qx::ado {

namespace {

// The statements a connection keeps prepared; past it, new texts run unprepared.
constexpr std::size_t kPreparedLimit = 256;

const char* const kCheckConstraints = "SET CONSTRAINTS ALL IMMEDIATE";
const char* const kDeferConstraints = "SET CONSTRAINTS ALL DEFERRED";

std::vector<Oid> typesOf(const std::vector<BoundValue>& params)
{
    std::vector<Oid> types;
    types.reserve(params.size());
    for (const auto& param : params)
        types.push_back(param.type);
    return types;
}

// The order of prepared statements' keys: the text's length, the number of types, the text, the types.
template <class Types, class TypeOf>
int compareKeys(std::string_view a, const std::vector<Oid>& aTypes, std::string_view b, const Types& bTypes, TypeOf typeOf)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    if (aTypes.size() != bTypes.size())
        return aTypes.size() < bTypes.size() ? -1 : 1;
    if (const int order = a.compare(b))
        return order;
    for (std::size_t i = 0; i < aTypes.size(); ++i)
        if (const Oid other = typeOf(bTypes[i]); aTypes[i] != other)
            return aTypes[i] < other ? -1 : 1;
    return 0;
}

// The server no longer has the statement (DISCARD, a new session) or its plan no longer fits a table
// another session altered: prepared again, it runs.
bool stalePreparedStatement(const PGresult* result)
{
    if (!result || PQresultStatus(result) != PGRES_FATAL_ERROR)
        return false;
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const char* message = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    if (!state)
        return false;
    return std::string_view(state) == "26000" ||
           (std::string_view(state) == "0A000" && message &&
            std::string_view(message).starts_with("cached plan must not change result type"));
}

bool endsTransaction(const PGresult* result)
{
    const char* status = result ? PQcmdStatus(const_cast<PGresult*>(result)) : nullptr;
    const std::string_view command = status ? status : "";
    return command == "COMMIT" || command == "ROLLBACK" || command == "PREPARE TRANSACTION";
}

// The pipeline ends with the check of the deferred foreign keys, followed by nothing that writes.
bool endsWithConstraintCheck(const std::vector<Connection::Statement>& statements)
{
    for (auto it = statements.rbegin(); it != statements.rend(); ++it) {
        if (it->sql == kCheckConstraints)
            return true;
        if (it->sql != kDeferConstraints && !it->sql.starts_with("RELEASE SAVEPOINT "))
            return false;
    }
    return false;
}

// The check of the deferred foreign keys is the last word on deferral in the pipeline: nothing
// deferred them again after it.
bool endsDeferralWithCheck(const std::vector<Connection::Statement>& statements)
{
    for (auto it = statements.rbegin(); it != statements.rend(); ++it) {
        if (it->sql == kCheckConstraints)
            return true;
        if (it->sql == kDeferConstraints)
            return false;
    }
    return false;
}

// Reads what is left up to the end of the pipeline and leaves pipeline mode.
void endPipeline(PGconn* conn)
{
    while (PGresult* raw = PQgetResult(conn)) {
        const bool synced = PQresultStatus(raw) == PGRES_PIPELINE_SYNC;
        PQclear(raw);
        if (synced)
            break;
    }
    PQexitPipelineMode(conn);
}

// A notice receiver that notes the server's words ending the session.
void noteSessionEnd(void* ended, const PGresult* notice)
{
    const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (severity && (std::string_view(severity) == "FATAL" || std::string_view(severity) == "PANIC"))
        *static_cast<bool*>(ended) = true;
}

// host[:port] or host,port (SQL Server's form); a leading '/' names a socket folder.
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

// SQL Server's server-wide database has no counterpart; the maintenance database stands for it.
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
    keywords.add("user", target.trusted || target.userId.empty() ? base::systemUserName(geteuid()) : target.userId);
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
        noteOwnSession(conn.get());
        return conn;
    }
    const std::string message = PQerrorMessage(conn.get());
    // A server silent for the whole time-out is unreachable; asking it again would double the wait.
    if (message.find("timeout expired") != std::string::npos) {
        Error error = classifyConnectFailure(message, false);
        error.sqlState = std::string(kLoginTimeoutState);
        throw DbException(std::move(error));
    }
    const char* pingKeys[] = {"host", "port", "connect_timeout", nullptr};
    const std::string pingPort = port.empty() ? std::string("5432") : port;
    const char* pingValues[] = {host.c_str(), pingPort.c_str(), "5", nullptr};
    const bool answered = PQpingParams(pingKeys, pingValues, 0) == PQPING_OK;
    throw DbException(classifyConnectFailure(message, answered));
}

} // namespace

void Connection::ParamArrays::assign(const std::vector<BoundValue>& params)
{
    types.clear();
    values.clear();
    types.reserve(params.size());
    values.reserve(params.size());
    for (const auto& param : params) {
        types.push_back(param.type);
        values.push_back(param.text ? param.text->c_str() : nullptr);
    }
}

std::shared_ptr<Connection> Connection::create() { return std::shared_ptr<Connection>(new Connection()); }

Connection::~Connection()
{
    // The session's last step is done before it ends, though nobody is left to hear how it went.
    if (detached_.waiting && conn_)
        readDetachedAnswer();
    forgetCatalog(*this);
}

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
    PgConnPtr opened;
    try {
        opened = connect(target);
    } catch (const DbException& e) {
        raise(e.error()); // the log-in's callers read the error collection (native numbers)
    }
    descriptor_ = std::move(target);
    startSession(std::move(opened));
    lockTimeoutSql_.reset();
}

void Connection::startSession(PgConnPtr conn)
{
    conn_ = std::move(conn);
    ++session_;
    sessionEnded_ = false;
    transactionLevel_ = 0;
    pending_.clear();
    starts_.clear();
    forgetPrepared();
    citextType_.reset();
    forgetCatalog(*this);
    appliedCommandTimeout_ = commandTimeout_;
}

bool Connection::lost()
{
    if (!conn_)
        return false;
    collectDetached();
    PGconn* conn = conn_.get();
    // An idle session has nothing to read unless the server is ending it: its last words come as a
    // notice of severity FATAL (the end of the connection may follow a moment later).
    const PQnoticeReceiver previous = PQsetNoticeReceiver(conn, noteSessionEnd, &sessionEnded_);
    pollfd socket{PQsocket(conn), POLLIN, 0};
    for (int reads = 0; reads < 4 && !sessionEnded_ && PQstatus(conn) == CONNECTION_OK && ::poll(&socket, 1, 0) > 0;
         ++reads) {
        if (!PQconsumeInput(conn))
            break;
        PQisBusy(conn);
        while (PGnotify* notification = PQnotifies(conn))
            PQfreemem(notification);
    }
    PQsetNoticeReceiver(conn, previous, nullptr);
    return sessionEnded_ || PQstatus(conn) != CONNECTION_OK;
}

bool Connection::reconnectIfLost()
{
    if (transactionLevel_ > 0 || !lost())
        return false;
    PgConnPtr replacement;
    try {
        replacement = connect(descriptor_);
    } catch (const DbException& e) {
        raise(e.error());
    }
    startSession(std::move(replacement));
    errors_.clear();
    applySession();
    if (!sessionSetup_.empty())
        runPipeline(sessionSetup_);
    return true;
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
        auto conn = connectTo(host, port, target, connectionTimeout_, commandTimeout_);
        // A server outlives the programs that use it: each of them tidies its logs once.
        static std::once_flag tidied;
        std::call_once(tidied, [&] { server.removeOldServerLogs(); });
        return conn;
    } catch (const DbException& e) {
        // A server that took the connection and stayed silent is busy, not gone: starting it, or
        // stopping it as an orphan, would end its sessions.
        if (e.errorClass() != ErrorClass::ServerUnreachable || e.error().sqlState == kLoginTimeoutState ||
            server.isRunning())
            throw;
    }
    server.ensureRunning();
    return connectTo(host, port, target, connectionTimeout_, commandTimeout_);
}

void Connection::close()
{
    if (!conn_)
        fail(ErrorClass::ObjectClosed);
    collectDetached();
    conn_.reset();
    transactionLevel_ = 0;
    pending_.clear();
    forgetPrepared();
    forgetCatalog(*this);
}

void Connection::requireOpen() const
{
    if (!conn_)
        fail(ErrorClass::ObjectClosed);
}

void Connection::ready()
{
    requireOpen();
    collectDetached();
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
        const std::string_view command = status == PGRES_COMMAND_OK ? PQcmdStatus(const_cast<PGresult*>(result)) : "";
        if (CatalogCache::changesCatalog(command)) {
            forgetCatalog(*this);
            citextType_.reset();
        }
        if (command == "DISCARD ALL" || command.starts_with("DEALLOCATE"))
            forgetPrepared();
        return;
    }
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* message = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    std::string text = message ? message : PQerrorMessage(conn_.get());
    if (const char* detail = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL) : nullptr)
        text += std::string(" ") + detail;
    const bool lost = PQstatus(conn_.get()) != CONNECTION_OK;
    const auto diagnostic = [&](int code) -> std::string_view {
        const char* value = result ? PQresultErrorField(result, code) : nullptr;
        return value ? value : "";
    };
    Error error = classifyServerError(lost ? "" : (state ? state : ""), text, false,
                                      {diagnostic(PG_DIAG_TABLE_NAME), diagnostic(PG_DIAG_COLUMN_NAME),
                                       diagnostic(PG_DIAG_CONSTRAINT_NAME)});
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

PgResultPtr Connection::run(std::string_view sql, const std::vector<BoundValue>& params, bool binary, bool prepared)
{
    ready();
    applyCommandTimeout();
    const std::string* name = prepared ? preparedName({sql, params}) : nullptr;
    // A statement still to be prepared is prepared in the same round trip, in a pipeline.
    if (!pending_.empty() || (prepared && !name && prepared_.size() < kPreparedLimit))
        return std::move(pipeline({{std::string(sql), params, prepared}}, binary).front());
    const ParamArrays& arrays = paramArrays(params);
    constraintsChecked_ = false;
    PgResultPtr result(name ? PQexecPrepared(conn_.get(), name->c_str(), arrays.count(), arrays.values.data(), nullptr,
                                             nullptr, binary ? 1 : 0)
                            : PQexecParams(conn_.get(), std::string(sql).c_str(), arrays.count(), arrays.types.data(),
                                           arrays.values.data(), nullptr, nullptr, binary ? 1 : 0));
    if (name && stalePreparedStatement(result.get())) {
        Statement statement{std::string(sql), params, prepared};
        dropPrepared(statement);
        // Outside a transaction the failed run changed nothing: it is prepared again and run.
        if (transactionLevel_ == 0 && PQtransactionStatus(conn_.get()) == PQTRANS_IDLE)
            return std::move(pipeline({std::move(statement)}, binary).front());
    }
    checkResult(result.get());
    return result;
}

const std::string* Connection::preparedName(const StatementKey& statement) const
{
    const auto found = prepared_.find(statement);
    return found == prepared_.end() ? nullptr : &found->second;
}

void Connection::dropPrepared(const Statement& statement)
{
    if (const auto found = prepared_.find(keyOf(statement)); found != prepared_.end())
        prepared_.erase(found);
}

bool Connection::PreparedKeyLess::operator()(const PreparedKey& a, const PreparedKey& b) const
{
    return compareKeys(a.sql, a.types, b.sql, b.types, [](Oid type) { return type; }) < 0;
}

bool Connection::PreparedKeyLess::operator()(const PreparedKey& key, const StatementKey& statement) const
{
    return compareKeys(key.sql, key.types, statement.sql, statement.params, [](const BoundValue& value) { return value.type; }) < 0;
}

bool Connection::PreparedKeyLess::operator()(const StatementKey& statement, const PreparedKey& key) const
{
    return compareKeys(key.sql, key.types, statement.sql, statement.params, [](const BoundValue& value) { return value.type; }) > 0;
}

// A new session (or one told to drop them) has no prepared statements and no check behind it.
void Connection::forgetPrepared()
{
    prepared_.clear();
    constraintsChecked_ = false;
}

std::vector<Connection::Statement> Connection::deferredConstraintCheck()
{
    // Deferral returns with the next statement (see sendPipeline): a commit that comes first needs none.
    return {{kCheckConstraints, {}}};
}

bool Connection::pendingLeavesConstraintsChecked() const
{
    return std::all_of(pending_.begin(), pending_.end(),
                       [](const PendingStep& step) {
                           return step.sql.empty() || step.sql == kDeferConstraints ||
                                  step.sql.starts_with("RELEASE SAVEPOINT ");
                       });
}

void Connection::checkDeferredConstraints()
{
    ready();
    if (transactionLevel_ == 0)
        raise(makeError(ErrorClass::IllegalOperation, "Brak otwartej transakcji."));
    if (constraintsChecked_ && pendingLeavesConstraintsChecked())
        return;
    runBatch(std::string(kCheckConstraints) + "; " + kDeferConstraints);
    constraintsChecked_ = true;
}

std::vector<PgResultPtr> Connection::runBatch(std::string_view sql)
{
    ready();
    applyCommandTimeout();
    // The server reads a whole text before it runs any of it: pending steps in front of text it
    // cannot read would not run either, so they go on their own.
    if (!pending_.empty()) {
        std::string steps;
        for (const auto& step : takePending())
            steps += step.sql + "; ";
        if (!steps.empty())
            batch(steps);
    }
    return batch(std::string(sql));
}

std::vector<PgResultPtr> Connection::batch(const std::string& text)
{
    constraintsChecked_ = false;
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
    ready();
    applyCommandTimeout();
    return pipeline(statements, false);
}

std::vector<PgResultPtr> Connection::pipeline(const std::vector<Statement>& statements, bool binary)
{
    const bool retryable =
        transactionLevel_ == 0 && pending_.empty() && PQtransactionStatus(conn_.get()) == PQTRANS_IDLE;
    bool stale = false;
    try {
        return sendPipeline(statements, binary, stale);
    } catch (const DbException&) {
        // A prepared statement the server lost or can no longer run was forgotten; begun outside a
        // transaction, the failed pipeline changed nothing, so it runs again with it prepared anew.
        if (!stale || !retryable)
            throw;
        // A transaction the pipeline opened itself (the row writer's) is spoilt: undoing it loses
        // nothing the run again does not write.
        if (PQtransactionStatus(conn_.get()) == PQTRANS_INERROR)
            runBatch("ROLLBACK");
        else if (PQtransactionStatus(conn_.get()) != PQTRANS_IDLE)
            throw;
    }
    return sendPipeline(statements, binary, stale);
}

std::vector<PgResultPtr> Connection::sendPipeline(const std::vector<Statement>& statements, bool binary, bool& stale)
{
    constexpr std::size_t kPiece = 256;
    constraintsChecked_ = false;
    // Pending transaction steps lead the pipeline; their results are not the caller's.
    std::vector<PendingStep> lead = takePending();
    const std::size_t leading = lead.size();
    const std::size_t total = leading + statements.size();
    PGconn* conn = conn_.get();
    if (!PQenterPipelineMode(conn))
        checkResult(nullptr);
    std::vector<PgResultPtr> results;
    results.reserve(total);
    std::optional<Error> failure;
    // Per statement: the name it runs by (kept by prepared_ or preparedHere, whose entries stay where
    // they are), and whether this pipeline prepares it first, under the key of its entry in
    // preparedHere (a text that comes again in the pipeline runs by the name given to it the first time).
    struct Sending {
        const std::string* name;
        const PreparedKey* preparing;
    };
    // One piece's worth, on the stack, cleared for each piece.
    std::array<Sending, kPiece> sending;
    PreparedNames preparedHere;
    bool syncSent = false;
    ParamArrays& arrays = paramArrays_;
    for (std::size_t start = 0; start < total && !failure; start += kPiece) {
        const std::size_t end = std::min(start + kPiece, total);
        std::fill_n(sending.begin(), end - start, Sending{nullptr, nullptr});
        for (std::size_t i = start; i < end; ++i) {
            if (i < leading) {
                if (!PQsendQueryParams(conn, lead[i].sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, binary ? 1 : 0))
                    break;
                continue;
            }
            const Statement& s = statements[i - leading];
            Sending& out = sending[i - start];
            arrays.assign(s.params);
            if (s.prepared) {
                if (const auto known = prepared_.find(keyOf(s)); known != prepared_.end()) {
                    out.name = &known->second;
                } else if (const auto here = preparedHere.find(keyOf(s)); here != preparedHere.end()) {
                    out.name = &here->second;
                } else if (prepared_.size() + preparedHere.size() < kPreparedLimit) {
                    const auto made = preparedHere.emplace(PreparedKey{s.sql, typesOf(s.params)},
                                                           "qx_s" + std::to_string(++nextPrepared_)).first;
                    out.name = &made->second;
                    out.preparing = &made->first;
                    if (!PQsendPrepare(conn, out.name->c_str(), s.sql.c_str(), arrays.count(), arrays.types.data()))
                        break;
                }
            }
            const int sent = !out.name
                                 ? PQsendQueryParams(conn, s.sql.c_str(), arrays.count(), arrays.types.data(),
                                                     arrays.values.data(), nullptr, nullptr, binary ? 1 : 0)
                                 : PQsendQueryPrepared(conn, out.name->c_str(), arrays.count(), arrays.values.data(),
                                                       nullptr, nullptr, binary ? 1 : 0);
            if (!sent)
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
        const auto next = [&] {
            PgResultPtr result(PQgetResult(conn));
            while (PGresult* extra = PQgetResult(conn))
                PQclear(extra);
            return result;
        };
        const auto check = [&](const PGresult* result) {
            if (failure)
                return false;
            try {
                checkResult(result);
                return true;
            } catch (const DbException& e) {
                failure = e.error();
                return false;
            }
        };
        for (std::size_t i = start; i < end; ++i) {
            const Sending& out = sending[i - start];
            if (out.preparing) {
                const PgResultPtr prepared = next();
                if (check(prepared.get()))
                    prepared_[*out.preparing] = *out.name; // a session's statements outlive its transactions
            }
            PgResultPtr result = next();
            if (!failure && out.name && !out.preparing && stalePreparedStatement(result.get())) {
                dropPrepared(statements[i - leading]);
                // Run again only when nothing before it was committed or undone for good.
                stale = std::none_of(results.begin(), results.end(),
                                     [](const PgResultPtr& done) { return endsTransaction(done.get()); });
            }
            check(result.get());
            results.push_back(std::move(result));
        }
    }
    if (!syncSent)
        PQpipelineSync(conn);
    endPipeline(conn);
    // The steps' room serves the next ones.
    lead.clear();
    if (pending_.empty())
        pending_.swap(lead);
    if (failure)
        raise(std::move(*failure));
    constraintsChecked_ = endsWithConstraintCheck(statements);
    // The check left the foreign keys immediate: deferred again before anything else is written.
    if (constraintsChecked_ && endsDeferralWithCheck(statements) && PQtransactionStatus(conn) == PQTRANS_INTRANS)
        pending_.push_back({kDeferConstraints, 0});
    results.erase(results.begin(), results.begin() + static_cast<std::ptrdiff_t>(leading));
    return results;
}

void Connection::sendDetached(std::string_view sql, std::span<const BoundValue> params, bool prepared,
                              std::shared_ptr<DetachedAnswer> answer)
{
    ready();
    applyCommandTimeout();
    Statement& statement = detached_.statement;
    statement.sql.assign(sql);
    statement.params.assign(params.begin(), params.end());
    statement.prepared = prepared;
    const std::string* name = prepared ? preparedName(keyOf(statement)) : nullptr;
    // What cannot go alone (a statement to prepare first, steps of a transaction) goes as usual.
    if (transactionLevel_ > 0 || !pending_.empty() || (prepared && !name) ||
        PQtransactionStatus(conn_.get()) != PQTRANS_IDLE) {
        std::optional<Error> failure;
        try {
            pipeline({statement}, false);
        } catch (const DbException& e) {
            failure = e.error();
        }
        statement.params.clear();
        answer->answered(*this, failure);
        return;
    }
    PGconn* conn = conn_.get();
    const ParamArrays& arrays = paramArrays(statement.params);
    const bool sent = PQenterPipelineMode(conn) &&
                      (name ? PQsendQueryPrepared(conn, name->c_str(), arrays.count(), arrays.values.data(), nullptr,
                                                  nullptr, 0)
                            : PQsendQueryParams(conn, statement.sql.c_str(), arrays.count(), arrays.types.data(),
                                                arrays.values.data(), nullptr, nullptr, 0)) &&
                      PQpipelineSync(conn);
    if (!sent || PQflush(conn) != 0) {
        while (PGresult* raw = PQgetResult(conn))
            PQclear(raw);
        PQexitPipelineMode(conn);
        statement.params.clear();
        checkResult(nullptr);
    }
    constraintsChecked_ = false;
    detached_.answer = std::move(answer);
    detached_.waiting = true;
}

PgResultPtr Connection::readDetachedAnswer()
{
    detached_.waiting = false;
    PGconn* conn = conn_.get();
    PgResultPtr result(PQgetResult(conn));
    while (PGresult* extra = PQgetResult(conn))
        PQclear(extra);
    // The statement's implicit transaction ends at the end of the pipeline.
    endPipeline(conn);
    return result;
}

void Connection::collectDetached()
{
    if (!detached_.waiting)
        return;
    // Taken out first: the handler may send the next statement detached.
    const std::shared_ptr<DetachedAnswer> answer = std::move(detached_.answer);
    const PgResultPtr result = readDetachedAnswer();
    std::optional<Error> failure;
    try {
        if (stalePreparedStatement(result.get())) {
            // Prepared anew and run again: the failed run changed nothing.
            dropPrepared(detached_.statement);
            pipeline({detached_.statement}, false);
        } else {
            checkResult(result.get());
        }
    } catch (const DbException& e) {
        failure = e.error();
    }
    // The room keeps no values of the books between statements.
    detached_.statement.params.clear();
    answer->answered(*this, failure);
}

long Connection::executeNoRecords(std::string_view sql)
{
    ready();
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
    descriptor_ = std::move(target);
    startSession(std::move(replacement));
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
        pending_.push_back({std::move(sql), opensLevel});
    } else {
        runBatch(sql);
    }
}

std::vector<Connection::PendingStep> Connection::takePending()
{
    std::vector<PendingStep> steps;
    steps.swap(pending_);
    std::erase_if(steps, [](const PendingStep& step) { return step.sql.empty(); });
    return steps;
}

std::vector<Connection::PendingStep>::iterator Connection::pendingStart(long level)
{
    return std::find_if(pending_.begin(), pending_.end(), [&](const PendingStep& step) { return step.opensLevel == level; });
}

const Connection::LevelStart* Connection::sharedStart(long level) const
{
    if (level > static_cast<long>(starts_.size())) return nullptr;
    const LevelStart& start = starts_[static_cast<std::size_t>(level - 1)];
    return start.anchor == level ? nullptr : &start;
}

long Connection::beginTrans()
{
    ready();
    const long level = transactionLevel_ + 1;
    // A level that starts where the one around it starts, nothing but deferral sent between them,
    // needs no savepoint of its own: its rollback returns to the other's start and defers again.
    auto outer = std::find_if(pending_.rbegin(), pending_.rend(),
                              [](const PendingStep& step) { return step.sql != kDeferConstraints; });
    LevelStart start{level, {}};
    if (level > 1 && outer != pending_.rend() && outer->opensLevel == level - 1) {
        const LevelStart* shared = sharedStart(level - 1);
        start.anchor = shared ? shared->anchor : level - 1;
        if (shared)
            start.replay = shared->replay;
        // The outer level's own marker comes again with the rollback; a real start does not.
        start.replay.insert(start.replay.end(), shared ? std::prev(outer.base()) : outer.base(), pending_.end());
        pending_.push_back({std::string(), level});
    } else {
        deferOrRun(level == 1 ? std::string("BEGIN") : "SAVEPOINT qx_level_" + std::to_string(level), level);
    }
    starts_.resize(static_cast<std::size_t>(level - 1));
    starts_.push_back(std::move(start));
    transactionLevel_ = level;
    return level;
}

void Connection::deferConstraints()
{
    ready();
    if (transactionLevel_ == 0)
        raise(makeError(ErrorClass::IllegalOperation, "Brak otwartej transakcji."));
    deferOrRun(kDeferConstraints, 0);
}

void Connection::commitTrans()
{
    if (transactionLevel_ == 0)
        raise(makeError(ErrorClass::IllegalOperation, "Brak otwartej transakcji."));
    ready();
    const long level = transactionLevel_--; // a failed commit has ended the transaction too
    const bool shared = sharedStart(level) != nullptr;
    starts_.resize(static_cast<std::size_t>(level - 1));
    const auto start = pendingStart(level);
    if (start != pending_.end()) {
        // Nothing was sent since the level began. What followed its start (deferred constraints)
        // belongs to the enclosing level now; an empty transaction leaves nothing to keep.
        if (level == 1)
            pending_.clear();
        else
            pending_.erase(start);
        return;
    }
    if (level == 1) {
        pending_.clear(); // the commit releases every savepoint itself, and deferring now defers nothing
        runBatch("COMMIT");
    } else if (shared) {
        // No savepoint to release; in a failed transaction the server refuses the release as before.
        if (!canDefer(PQTRANS_INTRANS))
            runBatch("RELEASE SAVEPOINT qx_level_" + std::to_string(level));
    } else {
        deferOrRun("RELEASE SAVEPOINT qx_level_" + std::to_string(level), 0);
    }
}

void Connection::rollbackTrans()
{
    if (transactionLevel_ == 0)
        raise(makeError(ErrorClass::IllegalOperation, "Brak otwartej transakcji."));
    ready();
    const long level = transactionLevel_--; // a lost connection has rolled back already
    std::optional<LevelStart> shared;
    if (const LevelStart* start = sharedStart(level)) shared = *start;
    starts_.resize(static_cast<std::size_t>(level - 1));
    const auto start = pendingStart(level);
    if (start != pending_.end()) {
        pending_.erase(start, pending_.end()); // nothing of the level reached the server
        return;
    }
    // Every pending step came after the level began: the rollback undoes it.
    pending_.clear();
    if (shared) {
        // Back to the start the level shared; what came between that start and this level's (the
        // starts of the levels between, deferral) comes again with the next statement.
        const long anchor = shared->anchor;
        runBatch(anchor == 1 ? std::string("ROLLBACK") : "ROLLBACK TO SAVEPOINT qx_level_" + std::to_string(anchor));
        if (anchor == 1)
            pending_.push_back({"BEGIN", 1});
        pending_.insert(pending_.end(), shared->replay.begin(), shared->replay.end());
        return;
    }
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
