#pragma once
// A connection to a PostgreSQL server, opened from the system's connection string. One object is
// shared by everything that holds it: when "use [db]" moves it to another database, every holder
// (commands, recordsets, the data factory's kinds) works on the new database.

#include "platform/ado/connection_string.h"
#include "platform/ado/enums.h"
#include "platform/ado/error.h"
#include "platform/ado/pg_handles.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qx::ado {

class Recordset;

// One parameter value on its way to the server: PostgreSQL's type (0 lets the server infer it from
// the statement, which keeps comparisons with case-insensitive columns case-insensitive) and the
// text form; no value is SQL NULL.
struct BoundValue {
    Oid type = 0;
    std::optional<std::string> text;
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    static std::shared_ptr<Connection> create();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens with the given string, or the one set before. A user and password given here win over
    // the string's. Throws DbException: BadConnectionString, ServerUnreachable, LoginRefused,
    // DatabaseNotAccessible.
    void open(std::string_view connectionString = {}, std::string_view userId = {}, std::string_view password = {});
    void close();
    ObjectStateEnum state() const { return conn_ ? adStateOpen : adStateClosed; }

    // Whether the server has ended this session: known after a failure, and seen without a round trip
    // while the session is idle, since a server that restarts or ends a session closes its end.
    bool lost();
    // A lost session gives way to a new one, opened as the lost one was (server, log-in, database),
    // which takes its lock wait and runs the session set-up; everything that holds the connection
    // works on the new session. Only between transactions; false when nothing was lost (or inside a
    // transaction, whose work the loss has undone and whose caller must hear of it). Throws
    // DbException when the server cannot be reached yet.
    bool reconnectIfLost();
    // Changes with every new session (open, a change of database, a reconnection): whoever holds
    // what a session holds (an advisory lock) tells by it that the session that held it has gone.
    std::uint64_t session() const { return session_; }

    // The string without the password (an in-process handle stands for it).
    std::string connectionString() const;
    void setConnectionString(std::string_view text);

    long connectionTimeout() const { return connectionTimeout_; }
    void setConnectionTimeout(long seconds);
    long commandTimeout() const { return commandTimeout_; }
    void setCommandTimeout(long seconds); // 0: no limit

    // Runs the text (one statement or several) for its effect; the rows it touched.
    long executeNoRecords(std::string_view sql);
    // Runs the text; with adExecuteNoRecords no recordset is made (nullptr), otherwise the rows of the
    // first statement that returns rows, in a static read-only recordset.
    std::shared_ptr<Recordset> execute(std::string_view sql, long* recordsAffected = nullptr,
                                       long options = adOptionUnspecified);

    // Nesting level after the call (1 for the outermost transaction). Starting a level, and the end
    // of a savepoint, travel with the next statement; a level that ends before any statement was sent
    // costs the server nothing. A level begun with nothing but deferral sent since the one around it
    // began shares that one's start instead of taking a savepoint. Where the start could fail (a failed transaction, a lost connection)
    // it is sent at once, so the failure is raised by the call that caused it.
    long beginTrans();
    void commitTrans();
    void rollbackTrans();
    long transactionLevel() const { return transactionLevel_; }
    // Foreign keys that allow it are checked at the commit, for the rest of the transaction.
    void deferConstraints();
    // The deferred foreign keys are checked now and stay deferred; a refusal is raised here. Nothing
    // is sent when nothing was sent since the last check passed (see deferredConstraintCheck).
    void checkDeferredConstraints();

    // The current database.
    std::string defaultDatabase() const;
    // The server process of this session (SQL Server's @@spid).
    int serverProcessId() const;

    // The errors of the last failed operation. Operations that succeed leave them (so that a caller
    // still reads them after the layer's own clean-up, a rollback or a read again); the next failure
    // replaces them.
    const std::vector<Error>& errors() const { return errors_; }
    void clearErrors() { errors_.clear(); }

    // For the layer's own objects. One statement with parameters; `binary` asks for binary rows;
    // `prepared` keeps its plan on the server for the next run of the same text (see Statement).
    PgResultPtr run(std::string_view sql, const std::vector<BoundValue>& params, bool binary, bool prepared = false);
    struct Statement {
        std::string sql;
        std::vector<BoundValue> params;
        // Parsed and planned once per connection under a name, then run by that name: for the
        // statements the layer and the framework repeat, never for the callers' own texts.
        bool prepared = false;
    };
    // Statements a new session of this connection runs after a reconnection: what its owner ran
    // when it opened the connection (its settings, its registration).
    void setSessionSetup(std::vector<Statement> statements) { sessionSetup_ = std::move(statements); }
    // The check of the deferred foreign keys as statements for the end of a caller's pipeline
    // (savepoint releases may follow it); when the pipeline succeeds, the connection knows that the
    // check passed, defers the keys again with the next statement, and checkDeferredConstraints sends
    // nothing until something else is sent.
    static std::vector<Statement> deferredConstraintCheck();
    // Statements with parameters sent without waiting for each answer (libpq's pipeline), in pieces
    // small enough that neither side's buffers fill. The first failure stops the rest, which the
    // server skips, and is raised; the results otherwise, in order.
    std::vector<PgResultPtr> runPipeline(const std::vector<Statement>& statements);
    // Several statements in the simple protocol; every result, in order.
    std::vector<PgResultPtr> runBatch(std::string_view sql);
    // One statement sent without waiting for its answer, for a step its caller need not wait for
    // (a record lock let go). The answer is read before anything else reaches the server on this
    // connection, or by collectDetached, and handed to `answer`: the failure, or none. Inside a
    // transaction, or for a statement still to be prepared, it runs at once and is answered before
    // the call returns. A failure to send is raised. A connection that ends first waits for the
    // answer and hands it to no one. The text and values are copied: they need not outlive the call.
    class DetachedAnswer {
    public:
        virtual ~DetachedAnswer() = default;
        // On the connection the statement was sent on, which the answer may use again.
        virtual void answered(Connection& connection, const std::optional<Error>& failure) = 0;
    };
    void sendDetached(std::string_view sql, std::span<const BoundValue> params, bool prepared,
                      std::shared_ptr<DetachedAnswer> answer);
    // Reads the answer of a statement sent detached, when one is still to come.
    void collectDetached();
    PGconn* handle() const; // libpq's own: a statement sent detached is collected first (collectDetached)
    // The database's case-insensitive text type, 0 when it has none (looked up once per database).
    Oid citextType();

private:
    // A transaction step not sent yet; `opensLevel` names the level a BEGIN or SAVEPOINT starts. An
    // empty step marks the start of a level that shares the start before it, and is never sent.
    struct PendingStep {
        std::string sql;
        long opensLevel = 0;
    };
    // The statement sent detached last, `waiting` while its answer is still to be read. The room is
    // the connection's: the next statement sent detached is written over its buffers.
    struct Detached {
        Statement statement;
        std::shared_ptr<DetachedAnswer> answer;
        bool waiting = false;
    };

    Connection() = default;

    // What a new session starts without: prepared statements, pending steps, what was read of the
    // catalog; the command time-out it was opened with.
    void startSession(PgConnPtr conn);
    PgConnPtr connect(const ConnectionString& target) const;
    void useDatabase(const std::string& name);
    void applySession();
    void applyCommandTimeout();
    void checkResult(const PGresult* result);
    [[noreturn]] void raise(Error error);
    void requireOpen() const;
    // Open, with the answer of a statement sent detached read.
    void ready();
    // Whether the server is in the state in which the pending steps (and one more) cannot fail.
    bool canDefer(PGTransactionStatusType expected) const;
    void deferOrRun(std::string sql, long opensLevel);
    // The pending steps to send, in order, without the markers of shared starts; none are left.
    std::vector<PendingStep> takePending();
    std::vector<PendingStep>::iterator pendingStart(long level);
    // How a level started: at `anchor`, the nearest level with a start of its own (itself when it has
    // one), followed by `replay`, the steps to take again after a rollback to the anchor.
    struct LevelStart {
        long anchor = 0;
        std::vector<PendingStep> replay;
    };
    // The start of a level that shares an outer level's start; none for a level with its own.
    const LevelStart* sharedStart(long level) const;
    // Nothing pending undoes a passed check of the deferred foreign keys.
    bool pendingLeavesConstraintsChecked() const;
    std::vector<PgResultPtr> pipeline(const std::vector<Statement>& statements, bool binary);
    std::vector<PgResultPtr> sendPipeline(const std::vector<Statement>& statements, bool binary, bool& stale);
    std::vector<PgResultPtr> batch(const std::string& text);
    // What a prepared statement is looked up by, without a copy of either.
    struct StatementKey {
        std::string_view sql;
        const std::vector<BoundValue>& params;
    };
    static StatementKey keyOf(const Statement& statement) { return {statement.sql, statement.params}; }
    // The server's name of a prepared statement, empty when it has none yet.
    const std::string* preparedName(const StatementKey& statement) const;
    void forgetPrepared();
    // The answer of the statement sent detached, read to the end of its pipeline.
    PgResultPtr readDetachedAnswer();
    // A statement's parameters as libpq takes them.
    struct ParamArrays {
        std::vector<Oid> types;
        std::vector<const char*> values;
        void assign(const std::vector<BoundValue>& params);
        int count() const { return static_cast<int>(values.size()); }
    };
    // Every statement sent fills the same arrays, on the room the earlier ones made; they hold
    // pointers into `params`, valid while it is.
    const ParamArrays& paramArrays(const std::vector<BoundValue>& params)
    {
        paramArrays_.assign(params);
        return paramArrays_;
    }

    ConnectionString descriptor_;
    PgConnPtr conn_;
    long connectionTimeout_ = 15;
    long commandTimeout_ = 30;
    long appliedCommandTimeout_ = -1;
    std::optional<std::string> lockTimeoutSql_;
    long transactionLevel_ = 0;
    std::vector<PendingStep> pending_;
    // Per open level, how it started.
    std::vector<LevelStart> starts_;
    std::optional<Oid> citextType_;
    std::vector<Error> errors_;
    // A prepared statement is looked up by its text and parameter types as they stand: its key is
    // built only when it is first prepared. Keys are ordered by the text's length and the number of
    // types first, so that a look-up reads only texts as long as its own.
    struct PreparedKey {
        std::string sql;
        std::vector<Oid> types;
    };
    struct PreparedKeyLess {
        using is_transparent = void;
        bool operator()(const PreparedKey& a, const PreparedKey& b) const;
        bool operator()(const PreparedKey& key, const StatementKey& statement) const;
        bool operator()(const StatementKey& statement, const PreparedKey& key) const;
    };
    using PreparedNames = std::map<PreparedKey, std::string, PreparedKeyLess>;
    void dropPrepared(const Statement& statement);
    // Prepared statements of this session by text and parameter types.
    PreparedNames prepared_;
    long nextPrepared_ = 0;
    // Nothing was sent since the deferred foreign keys were last checked and passed.
    bool constraintsChecked_ = false;
    Detached detached_;
    ParamArrays paramArrays_;
    std::vector<Statement> sessionSetup_;
    std::uint64_t session_ = 0;
    // The server said it ends this session (seen by lost()).
    bool sessionEnded_ = false;
};

} // namespace qx::ado
