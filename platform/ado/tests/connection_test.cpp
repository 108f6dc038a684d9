#include "platform/ado/command.h"
#include "platform/ado/connection.h"
#include "platform/ado/field_info.h"
#include "platform/ado/testing/failure.h"
#include "platform/ado/testing/test_database.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qx::ado {
namespace {

using testing::failureClass;
using testing::TestDatabase;

long countOf(Connection& connection, const std::string& sql)
{
    const auto result = connection.run(sql, {}, false);
    return std::strtol(PQgetvalue(result.get(), 0, 0), nullptr, 10);
}

TEST(Connection, OpensTheLocalServerForTheOperatingSystemUser)
{
    TestDatabase db;
    const auto connection = db.connect();
    EXPECT_EQ(connection->state(), adStateOpen);
    EXPECT_EQ(connection->defaultDatabase(), db.name());
    EXPECT_GT(connection->serverProcessId(), 0);
    EXPECT_EQ(countOf(*connection, "SELECT pg_backend_pid()"), connection->serverProcessId());
    connection->close();
    EXPECT_EQ(connection->state(), adStateClosed);
    EXPECT_EQ(failureClass([&] { connection->executeNoRecords("SELECT 1"); }), ErrorClass::ObjectClosed);
}

TEST(Connection, SqlLogInByPasswordNeverShowsThePassword)
{
    TestDatabase db;
    db.exec("DROP ROLE IF EXISTS qx_test_clerk; CREATE ROLE qx_test_clerk LOGIN PASSWORD 'Hasło1'");
    const std::string base = "Provider=SQLOLEDB.1;Data Source=(local);Initial Catalog=" + db.name() + ";User ID=qx_test_clerk;";

    auto wrong = Connection::create();
    EXPECT_EQ(failureClass([&] { wrong->open(base + "Password=ZłeHasło;"); }), ErrorClass::LoginRefused);
    EXPECT_EQ(wrong->state(), adStateClosed);
    ASSERT_EQ(wrong->errors().size(), 1u);
    EXPECT_EQ(wrong->errors()[0].number, static_cast<HRESULT>(0x80040E4Du));
    EXPECT_EQ(wrong->errors()[0].description.find("ZłeHasło"), std::string::npos);

    auto right = Connection::create();
    right->open(base + "Password=Hasło1;");
    const std::string shown = right->connectionString();
    EXPECT_EQ(shown.find("Hasło1"), std::string::npos);

    // The shown string opens the same log-in again, as the data factory's extra connections do.
    auto extra = Connection::create();
    extra->open(shown);
    EXPECT_EQ(extra->defaultDatabase(), db.name());
    extra.reset();
    right.reset();
    db.exec("DROP OWNED BY qx_test_clerk; DROP ROLE qx_test_clerk");
}

TEST(Connection, BadTargetsFailWithTheirClass)
{
    TestDatabase db;
    const struct {
        const char* name;
        std::string text;
        ErrorClass errorClass;
    } cases[] = {
        {"missing database", "Data Source=(local);Initial Catalog=qx_no_such_db;Trusted_Connection=Yes;",
         ErrorClass::DatabaseNotAccessible},
        {"server down (socket)", "Data Source=/tmp/qx-no-server-here;Trusted_Connection=Yes;",
         ErrorClass::ServerUnreachable},
        {"server down (port)", "Data Source=127.0.0.1:1;User ID=sa;Password=x;Connect Timeout=2;",
         ErrorClass::ServerUnreachable},
        {"unknown key", "Data Source=(local);Colour=blue;", ErrorClass::BadConnectionString},
        // The server would cut it to 63 bytes and open whatever database bears the rest.
        {"name longer than the server keeps",
         "Data Source=(local);Initial Catalog=" + db.name() + std::string(64 - db.name().size(), 'x') +
             ";Trusted_Connection=Yes;",
         ErrorClass::InvalidArgument},
    };
    for (const auto& c : cases) {
        auto connection = Connection::create();
        EXPECT_EQ(failureClass([&] { connection->open(c.text); }), c.errorClass) << c.name;
        EXPECT_EQ(connection->state(), adStateClosed) << c.name;
        ASSERT_EQ(connection->errors().size(), 1u) << c.name;
        EXPECT_EQ(connection->errors()[0].errorClass, c.errorClass) << c.name;
    }
}

TEST(Connection, UseSwitchesTheDatabaseForEveryHolder)
{
    TestDatabase first;
    TestDatabase second;
    const auto connection = first.connect();
    const std::shared_ptr<Connection> holder = connection;
    connection->executeNoRecords("use [" + second.name() + "]");
    EXPECT_EQ(holder->defaultDatabase(), second.name());

    EXPECT_EQ(failureClass([&] { connection->executeNoRecords("use [qx_no_such_db]"); }),
              ErrorClass::DatabaseNotAccessible);
    std::string longName = second.name();
    while (longName.size() <= 63)
        longName += "ł"; // two bytes each
    EXPECT_EQ(failureClass([&] { connection->executeNoRecords("use [" + longName + "]"); }),
              ErrorClass::InvalidArgument);
    EXPECT_EQ(holder->state(), adStateOpen);
    EXPECT_EQ(holder->defaultDatabase(), second.name());
}

TEST(Connection, BackslashesAreOrdinaryInLiteralsWhateverTheDatabaseSays)
{
    TestDatabase plain;
    TestDatabase escaping;
    escaping.exec("ALTER DATABASE \"" + escaping.name() + "\" SET standard_conforming_strings = off");
    const auto opened = escaping.connect();
    auto switched = plain.connect();
    switched->executeNoRecords("use [" + escaping.name() + "]");
    for (const auto& connection : {opened, switched}) {
        // Read as an escape, the backslash would swallow the quote and the rest would become the value.
        const auto result = connection->run(R"(SELECT 'a\' || 'b')", {}, false);
        EXPECT_STREQ(PQgetvalue(result.get(), 0, 0), R"(a\b)") << connection->defaultDatabase();
    }
}

TEST(Connection, ServerFailuresKeepTheirClass)
{
    TestDatabase db;
    const auto connection = db.connect();
    connection->executeNoRecords("CREATE TABLE t (id int PRIMARY KEY, name citext)");
    connection->executeNoRecords("INSERT INTO t VALUES (1, 'a')");
    EXPECT_EQ(failureClass([&] { connection->executeNoRecords("INSERT INTO t VALUES (1, 'b')"); }),
              ErrorClass::UniqueViolation);
    EXPECT_EQ(failureClass([&] { connection->executeNoRecords("SELEC 1"); }), ErrorClass::Syntax);
    ASSERT_EQ(connection->errors().size(), 1u);
    EXPECT_EQ(connection->errors()[0].sqlState, "42601");

    connection->setCommandTimeout(1);
    EXPECT_EQ(failureClass([&] { connection->executeNoRecords("SELECT pg_sleep(5)"); }), ErrorClass::CommandTimeout);
    connection->setCommandTimeout(0);

    // "SET LOCK_TIMEOUT 0" means "do not wait", also after a switch of database.
    const auto locker = db.connect();
    locker->beginTrans();
    locker->executeNoRecords("UPDATE t SET name = 'x' WHERE id = 1");
    connection->executeNoRecords("SET LOCK_TIMEOUT 0");
    connection->executeNoRecords("use [" + db.name() + "]");
    EXPECT_EQ(failureClass([&] { connection->executeNoRecords("UPDATE t SET name = 'y' WHERE id = 1"); }),
              ErrorClass::LockTimeout);
    locker->rollbackTrans();
}

// A refused unique index is named with its table, and its columns are read from the catalog once the
// transaction it spoilt is over; the failure's errors stay through the statements that go through
// after it, until the next failure replaces them.
TEST(Connection, RefusedUniquenessStaysNamedUntilTheNextFailure)
{
    TestDatabase db;
    const auto connection = db.connect();
    connection->executeNoRecords("CREATE TABLE t (id int PRIMARY KEY, name citext, server text, base text, note text);"
                                 "CREATE UNIQUE INDEX t_nazwa ON t (name);"
                                 "CREATE UNIQUE INDEX t_baza ON t (upper(server), upper(base)) WHERE base <> '';"
                                 "CREATE INDEX t_uwaga ON t (note);"
                                 "INSERT INTO t VALUES (1, 'Ala', 'S', 'b', '')");
    connection->beginTrans();
    EXPECT_EQ(failureClass([&] { connection->executeNoRecords("INSERT INTO t VALUES (2, 'ALA', 'x', 'y', '')"); }),
              ErrorClass::UniqueViolation);
    connection->rollbackTrans();
    EXPECT_EQ(countOf(*connection, "SELECT count(*) FROM t"), 1);
    ASSERT_EQ(connection->errors().size(), 1u);
    const Error refusal = connection->errors()[0];
    EXPECT_EQ(refusal.table, "t");
    EXPECT_EQ(refusal.constraint, "t_nazwa");
    EXPECT_EQ(refusal.field, "");
    using Columns = std::vector<std::string>;
    EXPECT_EQ(uniqueIndexColumns(*connection, "t", "t_nazwa"), Columns{"name"});
    EXPECT_EQ(uniqueIndexColumns(*connection, "t", "t_baza"), (Columns{"server", "base"}));
    EXPECT_EQ(uniqueIndexColumns(*connection, "t", "t_pkey"), Columns{"id"});
    EXPECT_EQ(uniqueIndexColumns(*connection, "t", "t_uwaga"), Columns{});
    EXPECT_EQ(uniqueIndexColumns(*connection, "t", "nie_ma"), Columns{});

    EXPECT_EQ(failureClass([&] { connection->executeNoRecords("SELEC 1"); }), ErrorClass::Syntax);
    ASSERT_EQ(connection->errors().size(), 1u);
    EXPECT_EQ(connection->errors()[0].sqlState, "42601");
    connection->clearErrors();
    EXPECT_TRUE(connection->errors().empty());
}

// Notes each answer to the statements sent detached: "ok", or what `told` makes of the failure.
struct NotedAnswers final : Connection::DetachedAnswer {
    explicit NotedAnswers(std::function<std::string(const Error&)> told) : told(std::move(told)) {}
    void answered(Connection&, const std::optional<Error>& failure) override
    {
        noted.push_back(failure ? told(*failure) : "ok");
    }
    std::function<std::string(const Error&)> told;
    std::vector<std::string> noted;
};

// A step its caller need not wait for is only sent: its answer is read at the next use of the
// connection and handed to the caller's handler; what cannot go alone runs at once, and a connection
// that ends finishes it first.
TEST(Connection, DetachedStatementIsAnsweredAtTheNextUse)
{
    TestDatabase db;
    auto connection = db.connect();
    connection->executeNoRecords("CREATE TABLE t (id int PRIMARY KEY)");
    const auto note = std::make_shared<NotedAnswers>([](const Error& failure) { return failure.sqlState; });
    const std::vector<std::string>& answers = note->noted;
    const auto insert = [&](const char* id) {
        const BoundValue value{0, std::string(id)};
        connection->sendDetached("INSERT INTO t VALUES ($1)", {&value, 1}, true, note);
    };
    insert("1"); // still to be prepared
    EXPECT_EQ(answers, std::vector<std::string>{"ok"});
    insert("1");
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(countOf(*connection, "SELECT count(*) FROM t"), 1);
    EXPECT_EQ(answers, (std::vector<std::string>{"ok", "23505"}));

    connection->beginTrans();
    insert("2");
    EXPECT_EQ(answers.size(), 3u);
    connection->rollbackTrans();
    connection->collectDetached(); // nothing to read
    EXPECT_EQ(answers.size(), 3u);

    insert("3");
    connection.reset();
    EXPECT_EQ(answers.size(), 3u);
    const auto ids = db.connect()->run("SELECT string_agg(id::text, ',' ORDER BY id) FROM t", {}, false);
    EXPECT_STREQ(PQgetvalue(ids.get(), 0, 0), "1,3");
}

// A detached statement whose plan no longer fits its table by the time it runs is prepared anew and
// run again, with the text and values it was sent with, though its caller's are gone by then.
TEST(Connection, DetachedStatementWhosePlanWentStaleRunsAgainWithItsOwnValues)
{
    TestDatabase db;
    auto connection = db.connect();
    connection->executeNoRecords("CREATE TABLE t (id int PRIMARY KEY, name text); INSERT INTO t VALUES (1, 'a'), (2, 'b')");
    const auto note = std::make_shared<NotedAnswers>([](const Error& failure) { return failure.description; });
    const std::vector<std::string>& answers = note->noted;
    const auto rename = [&](const char* id, const char* name) {
        std::vector<BoundValue> values{{0, std::string(id)}, {0, std::string(name)}};
        connection->sendDetached("UPDATE t SET name = $2 WHERE id = $1 RETURNING *", values, true, note);
        values.assign(2, BoundValue{0, std::string("zmienione")});
    };
    rename("1", "x"); // prepared, and so answered at once
    db.connect()->executeNoRecords("ALTER TABLE t ADD COLUMN note text");
    rename("2", "y");
    connection->collectDetached();
    EXPECT_EQ(answers, (std::vector<std::string>{"ok", "ok"}));
    const auto names = connection->run("SELECT string_agg(name, ',' ORDER BY id) FROM t", {}, false);
    EXPECT_STREQ(PQgetvalue(names.get(), 0, 0), "x,y");
}

// A session that ends with a statement sent detached: its sender hears of the failure, and the next
// statement fails as a lost connection, not with the detached one's answer or a protocol complaint.
TEST(Connection, DetachedStatementOfASessionThatEndedIsAnsweredAsFailed)
{
    TestDatabase db;
    const auto connection = db.connect();
    const auto note = std::make_shared<NotedAnswers>([](const Error&) { return "failed"; });
    const std::vector<std::string>& answers = note->noted;
    // Long enough to be still running when the session ends, however slowly the second log-in goes.
    connection->sendDetached("SELECT pg_sleep(10)", {}, false, note);
    db.connect()->executeNoRecords("SELECT pg_terminate_backend(" + std::to_string(connection->serverProcessId()) +
                                   ")");
    EXPECT_EQ(failureClass([&] { connection->executeNoRecords("SELECT 1"); }), ErrorClass::ConnectionLost);
    EXPECT_EQ(answers, std::vector<std::string>{"failed"});
    EXPECT_EQ(failureClass([&] { connection->executeNoRecords("SELECT 1"); }), ErrorClass::ConnectionLost);
}

// The server ends the session (a restart, an administrator): the idle connection sees it without a
// statement, and gives way between transactions to a new session with the lock wait and the set-up
// of the lost one; inside a transaction it leaves the loss to its caller.
TEST(Connection, ASessionTheServerEndedGivesWayToANewOneBetweenTransactions)
{
    TestDatabase db;
    const auto connection = db.connect();
    connection->executeNoRecords("SET LOCK_TIMEOUT 0");
    connection->setSessionSetup({{"SELECT set_config('qx.znak', $1, false)", {{0, "ustawiony"}}}});
    connection->run("SELECT 1", {}, false, true);
    EXPECT_FALSE(connection->lost());
    EXPECT_FALSE(connection->reconnectIfLost()) << "a live session stays";
    const auto session = connection->session();
    const int process = connection->serverProcessId();
    db.connect()->executeNoRecords("SELECT pg_terminate_backend(" + std::to_string(process) + ", 10000)");

    EXPECT_TRUE(connection->lost()) << "seen without a statement";
    connection->beginTrans();
    EXPECT_FALSE(connection->reconnectIfLost()) << "inside a transaction";
    connection->rollbackTrans();
    EXPECT_TRUE(connection->reconnectIfLost());
    EXPECT_FALSE(connection->lost());
    EXPECT_NE(connection->session(), session);
    EXPECT_NE(connection->serverProcessId(), process);
    const auto settings = connection->run("SELECT current_setting('lock_timeout'), current_setting('qx.znak')", {}, false);
    EXPECT_STREQ(PQgetvalue(settings.get(), 0, 0), "1ms");
    EXPECT_STREQ(PQgetvalue(settings.get(), 0, 1), "ustawiony");
    EXPECT_EQ(countOf(*connection, "SELECT 1"), 1) << "a statement prepared in the lost session runs again";
}

TEST(Connection, TransactionsNestAndRollBack)
{
    TestDatabase db;
    const auto connection = db.connect();
    connection->executeNoRecords("CREATE TABLE t (id int)");
    EXPECT_EQ(connection->beginTrans(), 1);
    connection->executeNoRecords("INSERT INTO t VALUES (1)");
    EXPECT_EQ(connection->beginTrans(), 2);
    connection->executeNoRecords("INSERT INTO t VALUES (2)");
    connection->rollbackTrans();
    connection->commitTrans();
    EXPECT_EQ(countOf(*connection, "SELECT count(*) FROM t"), 1);
    EXPECT_EQ(connection->executeNoRecords("UPDATE t SET id = id + 1"), 1);
    EXPECT_EQ(failureClass([&] { connection->commitTrans(); }), ErrorClass::IllegalOperation);
}

// Starting a level and releasing a savepoint wait for the next statement; each sequence below must
// leave what it left when every step went to the server at once.
TEST(Connection, LateTransactionStepsKeepTheirMeaning)
{
    TestDatabase db;
    const auto connection = db.connect();
    connection->executeNoRecords("CREATE TABLE t (id int)");
    const auto ids = [&] {
        const auto result = connection->run("SELECT coalesce(string_agg(id::text, ',' ORDER BY id), '') FROM t", {}, false);
        return std::string(PQgetvalue(result.get(), 0, 0));
    };

    // A released savepoint's name taken again: the rollback returns to the newer one.
    connection->beginTrans();
    connection->beginTrans();
    connection->executeNoRecords("INSERT INTO t VALUES (1)");
    connection->commitTrans();
    connection->beginTrans();
    connection->run("INSERT INTO t VALUES (2)", {}, false);
    connection->rollbackTrans();
    connection->commitTrans();
    EXPECT_EQ(ids(), "1");

    // Levels that end before anything is sent, then a write: it is in the outer transaction.
    connection->beginTrans();
    connection->beginTrans();
    connection->commitTrans();
    connection->beginTrans();
    connection->rollbackTrans();
    connection->runPipeline({{"INSERT INTO t VALUES (3)", {}}});
    connection->rollbackTrans();
    connection->beginTrans();
    connection->commitTrans();
    EXPECT_EQ(ids(), "1");
    EXPECT_EQ(PQtransactionStatus(connection->handle()), PQTRANS_IDLE);

    // Text the server cannot read, first after a savepoint: the savepoint exists all the same.
    connection->beginTrans();
    connection->executeNoRecords("INSERT INTO t VALUES (4)");
    connection->beginTrans();
    EXPECT_EQ(failureClass([&] { connection->executeNoRecords("INSERT INTO t VALUES (5); SELEC"); }), ErrorClass::Syntax);
    connection->rollbackTrans();
    connection->commitTrans();
    EXPECT_EQ(ids(), "1,4");
}

// In a transaction that a failed statement has spoilt, a new level and a savepoint's release fail
// at their own call, and the rollback still ends it.
TEST(Connection, AFailedTransactionRefusesNewLevelsAtOnce)
{
    TestDatabase db;
    const auto connection = db.connect();
    connection->beginTrans();
    connection->beginTrans();
    EXPECT_EQ(failureClass([&] { connection->executeNoRecords("SELEC 1"); }), ErrorClass::Syntax);
    EXPECT_EQ(failureClass([&] { connection->beginTrans(); }), ErrorClass::Other);
    ASSERT_EQ(connection->errors().size(), 1u);
    EXPECT_EQ(connection->errors()[0].sqlState, "25P02");
    EXPECT_EQ(failureClass([&] { connection->commitTrans(); }), ErrorClass::Other);
    connection->rollbackTrans();
    EXPECT_EQ(connection->transactionLevel(), 0);
    EXPECT_EQ(countOf(*connection, "SELECT 7"), 7);
}

// Deferred foreign keys last past a released savepoint until the commit, and end with the rollback
// of the level that deferred them.
TEST(Connection, DeferredConstraintsFollowTheirLevel)
{
    TestDatabase db;
    const auto connection = db.connect();
    connection->executeNoRecords("CREATE TABLE parent (id int PRIMARY KEY); "
                                 "CREATE TABLE child (parent int REFERENCES parent DEFERRABLE)");
    connection->beginTrans();
    connection->beginTrans();
    connection->deferConstraints();
    connection->commitTrans();
    connection->executeNoRecords("INSERT INTO child VALUES (1)");
    connection->executeNoRecords("INSERT INTO parent VALUES (1)");
    connection->commitTrans();
    EXPECT_EQ(countOf(*connection, "SELECT count(*) FROM child"), 1);

    connection->beginTrans();
    connection->beginTrans();
    connection->deferConstraints();
    connection->rollbackTrans();
    EXPECT_EQ(failureClass([&] { connection->executeNoRecords("INSERT INTO child VALUES (2)"); }),
              ErrorClass::ForeignKeyViolation);
    connection->rollbackTrans();

    connection->beginTrans();
    connection->deferConstraints();
    connection->executeNoRecords("INSERT INTO child VALUES (3)");
    EXPECT_EQ(failureClass([&] { connection->commitTrans(); }), ErrorClass::ForeignKeyViolation);
    EXPECT_EQ(connection->transactionLevel(), 0);
    EXPECT_EQ(countOf(*connection, "SELECT count(*) FROM child"), 1);
}

// Levels begun with nothing sent between them share a start; each rollback must still undo its own
// level's work and nothing more, deferral included.
TEST(Connection, LevelsBegunTogetherRollBackOnlyTheirOwnWork)
{
    TestDatabase db;
    const auto connection = db.connect();
    connection->executeNoRecords("CREATE TABLE t (id int); CREATE TABLE parent (id int PRIMARY KEY); "
                                 "CREATE TABLE child (parent int REFERENCES parent DEFERRABLE)");
    const auto insert = [&](int id) { connection->executeNoRecords("INSERT INTO t VALUES (" + std::to_string(id) + ")"); };
    const auto begin = [&] { connection->beginTrans(); };
    const auto commit = [&] { connection->commitTrans(); };
    const auto rollback = [&] { connection->rollbackTrans(); };
    struct Case {
        const char* name;
        std::function<void()> steps;
        const char* left;
    };
    const std::vector<Case> cases = {
        {"inner rolled back, outer commits", [&] { begin(); begin(); insert(1); rollback(); insert(2); commit(); }, "2"},
        {"outer rolled back after the inner", [&] { begin(); begin(); insert(1); rollback(); insert(2); rollback(); }, ""},
        {"inner committed into the outer", [&] { begin(); begin(); insert(1); commit(); insert(2); commit(); }, "1,2"},
        {"three together, innermost rolled back",
         [&] { begin(); begin(); begin(); insert(1); rollback(); insert(2); rollback(); insert(3); commit(); }, "3"},
        {"two together inside a savepoint",
         [&] { begin(); insert(1); begin(); begin(); insert(2); rollback(); insert(3); rollback(); insert(4); commit(); },
         "1,4"},
        {"rolled back twice to the same start",
         [&] { begin(); begin(); insert(1); rollback(); begin(); insert(2); rollback(); insert(3); commit(); }, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connection->executeNoRecords("DELETE FROM t");
        c.steps();
        EXPECT_EQ(connection->transactionLevel(), 0);
        const auto result = connection->run("SELECT coalesce(string_agg(id::text, ',' ORDER BY id), '') FROM t", {}, false);
        EXPECT_EQ(std::string(PQgetvalue(result.get(), 0, 0)), c.left);
        EXPECT_EQ(PQtransactionStatus(connection->handle()), PQTRANS_IDLE);
    }

    // The rollback of a level that deferred the foreign keys, begun with the outer one and after a
    // write, leaves them immediate in the outer level.
    begin();
    begin();
    connection->deferConstraints();
    connection->executeNoRecords("INSERT INTO child VALUES (1)");
    rollback();
    EXPECT_EQ(failureClass([&] { connection->executeNoRecords("INSERT INTO child VALUES (2)"); }),
              ErrorClass::ForeignKeyViolation);
    rollback();

    // A level begun after the outer one deferred them, nothing else sent between: its rollback leaves
    // them deferred, as the outer level had them.
    begin();
    begin();
    connection->deferConstraints();
    begin();
    connection->executeNoRecords("INSERT INTO child VALUES (5)");
    rollback();
    connection->executeNoRecords("INSERT INTO child VALUES (6)");
    EXPECT_EQ(failureClass([&] { connection->checkDeferredConstraints(); }), ErrorClass::ForeignKeyViolation);
    rollback();
    rollback();

    // After a check that passed, the keys stay deferred: a later orphan is refused by the next check,
    // not by its own write.
    begin();
    connection->deferConstraints();
    auto checked = std::vector<Connection::Statement>{{"INSERT INTO child VALUES (3)", {}}, {"INSERT INTO parent VALUES (3)", {}}};
    for (auto& step : Connection::deferredConstraintCheck())
        checked.push_back(step);
    connection->runPipeline(checked);
    connection->executeNoRecords("INSERT INTO child VALUES (4)");
    EXPECT_EQ(failureClass([&] { connection->checkDeferredConstraints(); }), ErrorClass::ForeignKeyViolation);
    rollback();
    EXPECT_EQ(countOf(*connection, "SELECT count(*) FROM child"), 0);
}

// A prepared statement is parsed once per session and outlives the transaction it was made in; when
// the server lost it or another session changed its table's columns, it is prepared again.
TEST(Connection, PreparedStatementsAreMadeOnceAndMadeAgainWhenTheyNoLongerFit)
{
    TestDatabase db;
    const auto connection = db.connect();
    const auto other = db.connect();
    connection->executeNoRecords("CREATE TABLE item (id int PRIMARY KEY, name text); INSERT INTO item VALUES (1, 'a')");
    const auto columnsRead = [&] {
        const auto result = connection->run("SELECT * FROM item WHERE id = $1", {{0, std::string("1")}}, false, true);
        EXPECT_EQ(PQntuples(result.get()), 1);
        return PQnfields(result.get());
    };
    const auto preparedCount = [&] { return countOf(*connection, "SELECT count(*) FROM pg_prepared_statements"); };

    EXPECT_EQ(columnsRead(), 2);
    EXPECT_EQ(columnsRead(), 2);
    connection->run("SELECT name FROM item WHERE id = $1", {{0, std::string("1")}}, false); // the caller's own: not kept
    EXPECT_EQ(failureClass([&] { connection->run("SELECT * FROM missing WHERE id = $1", {{0, std::string("1")}}, false, true); }),
              ErrorClass::Syntax);
    EXPECT_EQ(preparedCount(), 1);

    auto command = Command::create();
    command->setActiveConnection(connection);
    command->setCommandText("UPDATE item SET name = ? WHERE id = 1");
    command->setPrepared(true);
    command->parameters().append(Command::createParameter("name", adVarChar, adParamInput, 10, com::Variant("b")));
    connection->beginTrans();
    command->execute(nullptr, adExecuteNoRecords);
    connection->rollbackTrans();
    connection->beginTrans();
    long affected = 0;
    command->execute(&affected, adExecuteNoRecords); // prepared in the undone transaction, still there
    connection->commitTrans();
    EXPECT_EQ(affected, 1);
    EXPECT_EQ(preparedCount(), 2);

    other->executeNoRecords("ALTER TABLE item ADD COLUMN note text");
    EXPECT_EQ(columnsRead(), 3);
    other->executeNoRecords("ALTER TABLE item ADD COLUMN kind int");
    const auto read = connection->runPipeline({{"SELECT * FROM item WHERE id = $1", {{0, std::string("1")}}, true},
                                               {"SELECT count(*) FROM item", {}, false}});
    EXPECT_EQ(PQnfields(read.front().get()), 4);
    other->executeNoRecords("ALTER TABLE item ADD COLUMN extra int");
    connection->beginTrans();
    EXPECT_THROW(columnsRead(), DbException); // inside a transaction the failure has spoilt it
    connection->rollbackTrans();
    EXPECT_EQ(columnsRead(), 5);
    // What the pipeline committed before the statement that no longer fits is not written again.
    other->executeNoRecords("ALTER TABLE item ADD COLUMN last int");
    EXPECT_THROW(connection->runPipeline({{"BEGIN", {}},
                                          {"UPDATE item SET name = name || '+'", {}},
                                          {"COMMIT", {}},
                                          {"SELECT * FROM item WHERE id = $1", {{0, std::string("1")}}, true}}),
                 DbException);
    EXPECT_EQ(std::string(PQgetvalue(connection->run("SELECT name FROM item", {}, false).get(), 0, 0)), "b+");
    EXPECT_EQ(columnsRead(), 6);

    // A pipeline that fails midway leaves no statement it did not prepare taken for prepared.
    const BoundValue one{0, std::string("1")};
    EXPECT_THROW(connection->runPipeline({{"SELECT 1 / ($1::int - 1)", {one}, true},
                                          {"SELECT name FROM item WHERE id = $1", {one}, true}}),
                 DbException);
    const auto again = connection->runPipeline({{"SELECT name FROM item WHERE id = $1", {one}, true},
                                                {"SELECT id FROM item WHERE id = $1", {one}, true}});
    EXPECT_EQ(std::string(PQgetvalue(again.front().get(), 0, 0)), "b+");
    EXPECT_EQ(std::string(PQgetvalue(again.back().get(), 0, 0)), "1");

    connection->executeNoRecords("DISCARD ALL");
    EXPECT_EQ(columnsRead(), 6);
    EXPECT_EQ(preparedCount(), 1);
}

// A statement is prepared once per text and parameter types: texts that go on where another ends,
// and types whose digits differ, each have a statement of their own, found again by the next run.
TEST(Connection, PreparedStatementsAreKeptApartByTextAndParameterTypes)
{
    TestDatabase db;
    const auto connection = db.connect();
    const auto text = [](Oid type, const char* value) { return BoundValue{type, std::string(value)}; };
    const std::vector<Connection::Statement> statements = {
        {"SELECT $1::text", {text(0, "a")}, true},
        {"SELECT $1::text", {text(25, "b")}, true},
        {"SELECT $1::text", {text(1043, "c")}, true},
        {"SELECT $1::text || 'd'", {text(0, "d")}, true},
        {"SELECT $1::text || 'd'", {text(0, "e")}, true},
    };
    for (int pass = 0; pass < 2; ++pass) {
        const auto results = connection->runPipeline(statements);
        std::string values;
        for (const auto& result : results)
            values += std::string(PQgetvalue(result.get(), 0, 0)) + " ";
        EXPECT_EQ(values, "a b c dd ed ");
    }
    EXPECT_EQ(std::string(PQgetvalue(connection->run("SELECT $1::text", {text(25, "f")}, false, true).get(), 0, 0)), "f");
    EXPECT_EQ(countOf(*connection, "SELECT count(*) FROM pg_prepared_statements"), 4);
}

// Texts as long as each other, with as many parameters of the same types, are still two statements.
TEST(Connection, PreparedStatementsOfTextsOfOneLengthAreKeptApart)
{
    TestDatabase db;
    const auto connection = db.connect();
    for (const char* sql : {"SELECT $1::text", "SELECT $1::TEXT", "SELECT $1::text"})
        EXPECT_EQ(std::string(PQgetvalue(connection->run(sql, {{0, std::string("a")}}, false, true).get(), 0, 0)), "a");
    EXPECT_EQ(countOf(*connection, "SELECT count(*) FROM pg_prepared_statements"), 2);
}

TEST(Connection, ALostConnectionMidReadLosesNothingWritten)
{
    TestDatabase db;
    const auto connection = db.connect();
    connection->executeNoRecords("CREATE TABLE t (id int); INSERT INTO t SELECT generate_series(1, 100)");
    const auto failure = failureClass([&] {
        connection->run("SELECT i, CASE WHEN i = 5000 THEN pg_terminate_backend(pg_backend_pid()) END "
                        "FROM generate_series(1, 10000) i",
                        {}, false);
    });
    EXPECT_EQ(failure, ErrorClass::ConnectionLost);
    EXPECT_EQ(failureClass([&] { connection->executeNoRecords("SELECT 1"); }), ErrorClass::ConnectionLost);
    EXPECT_EQ(countOf(*db.connect(), "SELECT count(*) FROM t"), 100);
}

// Text SQL Server compared without case is citext: =, LIKE and ORDER BY behave as Polish_CI_AS did,
// also for values bound as parameters.
TEST(Connection, CaseInsensitiveTextComparesAsTheOriginalDid)
{
    TestDatabase db;
    const auto connection = db.connect();
    connection->executeNoRecords(
        "CREATE TABLE t (name citext); INSERT INTO t VALUES ('Łódź'),('b'),('A'),('ą'),('z'),('ł'),('L'),('ć'),"
        "('C'),('é'),('e'),('Ź'),('ż')");
    EXPECT_EQ(countOf(*connection, "SELECT count(*) FROM t WHERE name = 'ŁÓDŹ'"), 1);
    EXPECT_EQ(countOf(*connection, "SELECT count(*) FROM t WHERE name = 'Lodz'"), 0); // accents count
    EXPECT_EQ(countOf(*connection, "SELECT count(*) FROM t WHERE name LIKE 'łÓ%'"), 1);
    EXPECT_EQ(countOf(*connection, "SELECT count(*) FROM t WHERE name = 'E'"), 1);
    const auto bound = connection->run("SELECT count(*) FROM t WHERE name = $1", {BoundValue{0, "ł"}}, false);
    EXPECT_STREQ(PQgetvalue(bound.get(), 0, 0), "1");
    const auto ordered = connection->run("SELECT string_agg(name::text, ' ' ORDER BY name) FROM t", {}, false);
    EXPECT_STREQ(PQgetvalue(ordered.get(), 0, 0), "A ą b C ć e é L ł Łódź z Ź ż");
}

} // namespace
} // namespace qx::ado
