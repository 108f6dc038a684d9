// Record objects of the test plug-in against hand-written SQL on one private cluster made for the
// run: 1 000 orders, each with two items, read, changed and saved. The object's road: created by
// ProgID, Load (the data factory reads the order and its items), Edit (the record lock), a change of
// the order and of an item, Save (one transaction), EndEdit. Two references read the same rows and
// write the same two changes in one transaction per order: bound statements through the system's
// own commands, and bare libpq with statements prepared once, as a program written by hand would.
// A third reference sends the object's own statements on its own two connections (its data and its
// record lock) through bare libpq: the floor below which no work on the client's side can take it.
//
// One iteration is one order (the time is per order; ×1 000 the time of the 1 000 orders), the orders
// taken in turn, each repetition two passes over them. BM_SideBySide times the object's road, bare
// libpq and the object's statements (with and without the record lock) in turns of a few orders (one
// pass), for ratios that hold on a busy machine: object/statements is the object's own cost over the
// same statements and waits (the record lock included), statements/bare the price of the record lock.

#include "framework/app/datafactory.h"
#include "framework/app/info.h"
#include "framework/app/winapp.h"
#include "framework/plugin/service/recordlock.h"
#include "framework/plugin/tests/testplugin/testobjects.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/command.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/class_registry.h"
#include "sql/schema.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace qx::ado;
using qx::com::ComPtr;
using qx::com::Variant;

namespace {

constexpr int kOrders = 1000;

class BenchHost {
public:
    BenchHost()
        : server_(testing::throwawayClusterLocation("/tmp/qx-bench-cluster-" + std::to_string(getpid())))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        server_.ensureRunning();
        LocalServer::replaceCurrent(server_.location());
        auto admin = Connection::create();
        admin->open("Data Source=(local);Initial Catalog=postgres;Trusted_Connection=Yes;");
        admin->executeNoRecords("CREATE DATABASE bench");
        // Both sides commit once per order; waiting for each commit's flush to disk would hide the
        // work the two sides do differently.
        admin->executeNoRecords("ALTER DATABASE bench SET synchronous_commit = off");
        connection = open();
        qx::sql::applyScripts(*connection, qx::sql::officeScripts());
        connection->executeNoRecords(qx::flg::testing::kOrderSchema);
        connection->executeNoRecords(R"(
            INSERT INTO qt_Zlecenie (qzl_Id, qzl_Nazwa) SELECT i, 'Zlecenie ' || i FROM generate_series(1, 1000) i;
            INSERT INTO qt_Pozycja SELECT 2 * i + k, i, 'Pozycja ' || k FROM generate_series(1, 1000) i,
                                                                            generate_series(0, 1) k)");
        // The new database's upkeep (vacuum, statistics, the first checkpoint) done before anything is
        // timed, not in the middle of whichever benchmark comes first.
        connection->executeNoRecords("VACUUM ANALYZE");
        connection->executeNoRecords("CHECKPOINT");
        app = std::make_unique<qx::app::CRtWinApp>(argc_, argv_);
        app->m_pInfo = std::make_unique<qx::app::CRtInfo>();
        app->m_pDataFactory = std::make_unique<qx::app::CRtDataFactory>();
        app->m_pDataFactory->SetHostInstance(app->Instance());
        app->m_pDataFactory->SetConnection(wrapConnection(open()).get());
        qx::com::setPluginFolders({QX_TEST_PLUGIN_DIR});
    }
    ~BenchHost()
    {
        app.reset();
        connection.reset();
        server_.destroy();
        std::error_code ignored;
        std::filesystem::remove_all(server_.location().socketDir, ignored);
    }
    std::shared_ptr<Connection> open() const
    {
        auto c = Connection::create();
        c->open("Data Source=(local);Initial Catalog=bench;Trusted_Connection=Yes;Application Name=Velmora QX;");
        c->setCommandTimeout(0);
        return c;
    }

    std::shared_ptr<Connection> connection;
    std::unique_ptr<qx::app::CRtWinApp> app;

private:
    int argc_ = 1;
    char name_[8] = "bench";
    char* argv_[2] = {name_, nullptr};
    LocalServer server_;
};

BenchHost& host()
{
    static BenchHost instance;
    return instance;
}

// Every pass of either side writes texts that no earlier pass wrote: a value equal to the stored one
// is no change, and the object's save would skip it while the hand-written UPDATE still runs.
int passes = 0;

// The orders of one benchmark, one at a time, each pass over them with a round number of its own.
class Orders {
public:
    void next()
    {
        if (id_ == kOrders) id_ = 0;
        if (++id_ == 1) round_ = ++passes;
    }
    std::int32_t id() const { return id_; }
    std::string key() const { return std::to_string(id_); }
    std::string name() const { return "Zlecenie " + key() + "/" + std::to_string(round_); }
    std::string description() const { return "Pozycja /" + std::to_string(round_); }

private:
    std::int32_t id_ = 0;
    int round_ = 0;
};

void countObjects(benchmark::State& state)
{
    state.counters["objects/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Every repetition saves the same orders, twice each: a count estimated from a time would hang on
// the load of the machine at the moment of the estimate, and a busy moment leaves every repetition short.
constexpr benchmark::IterationCount kOrdersPerRepetition = 2 * kOrders;

// The first orders of a road prepare its statements and fill the caches on both sides: one pass over
// them goes before its first timed repetition.
void warmUp(bool& warm, const std::function<void()>& saveOne)
{
    if (warm) return;
    for (int i = 0; i < kOrders; ++i)
        saveOne();
    warm = true;
}

void check(HRESULT hr)
{
    if (FAILED(hr)) throw qx::base::Error(hr, "Krok obiektu danych nie powiódł się.");
}

// The object's road for the next order.
void saveRecordObject(Orders& orders)
{
    static IUnknown* const factory = host().app->Instance();
    orders.next();
    auto item = ComPtr<IFlgItem>::create("QxTest.Zlecenie");
    check(item->Load(factory, Variant(orders.id())));
    check(item->Edit());
    const auto set = item.as<IFlgDataSet>();
    ComPtr<IDispatch> handle;
    check(set->GetRecordset(qx::flg::testing::kOrder, handle.put()));
    auto master = recordsetOf(handle.get());
    master->fields()["qzl_Nazwa"].setValue(orders.name());
    master->update();
    check(set->GetRecordset(qx::flg::testing::kItems, handle.put()));
    auto items = recordsetOf(handle.get());
    items->moveFirst();
    items->fields()["qpo_Opis"].setValue(orders.description());
    items->update();
    check(item->Save());
    check(item->EndEdit());
}

void BM_RecordObjects(benchmark::State& state)
{
    static Orders orders;
    static bool warm = false;
    warmUp(warm, [&] { saveRecordObject(orders); });
    for (auto _ : state)
        saveRecordObject(orders);
    countObjects(state);
}
BENCHMARK(BM_RecordObjects)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(kOrdersPerRepetition);

void BM_HandWrittenSql(benchmark::State& state)
{
    static const auto connection = host().open();
    const auto run = [&](const char* sql, std::vector<Variant> values, bool rows) {
        auto command = Command::create();
        command->setActiveConnection(connection);
        command->setCommandText(sql);
        for (std::size_t i = 0; i < values.size(); ++i)
            command->parameters().append(Command::createParameter("p" + std::to_string(i), adEmpty, adParamInput, 0,
                                                                   values[i]));
        return rows ? command->execute() : command->execute(nullptr, adExecuteNoRecords);
    };
    static Orders orders;
    const auto save = [&] {
        orders.next();
        const Variant id(orders.id());
        connection->beginTrans();
        run("SELECT * FROM qt_Zlecenie WHERE qzl_Id = ?", {id}, true);
        const auto items = run("SELECT * FROM qt_Pozycja WHERE qpo_IdZlecenie = ? ORDER BY qpo_Id", {id}, true);
        const Variant first = items->fields()["qpo_Id"].value();
        run("UPDATE qt_Zlecenie SET qzl_Nazwa = ? WHERE qzl_Id = ?", {Variant(orders.name()), id}, false);
        run("UPDATE qt_Pozycja SET qpo_Opis = ? WHERE qpo_Id = ?", {Variant(orders.description()), first}, false);
        connection->commitTrans();
    };
    static bool warm = false;
    warmUp(warm, save);
    for (auto _ : state)
        save();
    countObjects(state);
}
BENCHMARK(BM_HandWrittenSql)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(kOrdersPerRepetition);

PGresult* expect(PGresult* result, ExecStatusType wanted)
{
    if (PQresultStatus(result) != wanted) {
        const std::string message = PQresultErrorMessage(result);
        PQclear(result);
        throw std::runtime_error(message);
    }
    return result;
}

using BareConnection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using BareResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

BareConnection openBare()
{
    host();
    const auto location = LocalServer::current();
    const std::string socketFolder = location.socketDir.string();
    const std::string port = std::to_string(location.port);
    const char* keys[] = {"host", "port", "dbname", nullptr};
    const char* settings[] = {socketFolder.c_str(), port.c_str(), "bench", nullptr};
    BareConnection conn(PQconnectdbParams(keys, settings, 0), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(conn.get()));
    return conn;
}

void prepare(PGconn* conn, const char* name, const std::string& sql)
{
    PQclear(expect(PQprepare(conn, name, sql.c_str(), 0, nullptr), PGRES_COMMAND_OK));
}

// Bare libpq as a program written by hand would save an order: statements prepared once, one
// transaction, no record lock.
class BareOrders {
public:
    BareOrders() : owner_(openBare())
    {
        prepare(conn(), "order", "SELECT * FROM qt_Zlecenie WHERE qzl_Id = $1");
        prepare(conn(), "items", "SELECT * FROM qt_Pozycja WHERE qpo_IdZlecenie = $1 ORDER BY qpo_Id");
        prepare(conn(), "rename", "UPDATE qt_Zlecenie SET qzl_Nazwa = $1 WHERE qzl_Id = $2");
        prepare(conn(), "describe", "UPDATE qt_Pozycja SET qpo_Opis = $1 WHERE qpo_Id = $2");
    }
    void save()
    {
        orders_.next();
        const std::string key = orders_.key();
        const std::string name = orders_.name();
        const std::string description = orders_.description();
        PQclear(expect(PQexec(conn(), "BEGIN"), PGRES_COMMAND_OK));
        PQclear(run("order", {key.c_str()}, PGRES_TUPLES_OK));
        PGresult* items = run("items", {key.c_str()}, PGRES_TUPLES_OK);
        const std::string first = PQgetvalue(items, 0, PQfnumber(items, "qpo_id"));
        PQclear(items);
        PQclear(run("rename", {name.c_str(), key.c_str()}, PGRES_COMMAND_OK));
        PQclear(run("describe", {description.c_str(), first.c_str()}, PGRES_COMMAND_OK));
        PQclear(expect(PQexec(conn(), "COMMIT"), PGRES_COMMAND_OK));
    }

private:
    PGconn* conn() const { return owner_.get(); }
    PGresult* run(const char* name, std::initializer_list<const char*> values, ExecStatusType wanted)
    {
        const std::vector<const char*> params(values);
        return expect(PQexecPrepared(conn(), name, static_cast<int>(params.size()), params.data(), nullptr, nullptr, 0),
                      wanted);
    }

    BareConnection owner_;
    Orders orders_;
};

void BM_BareLibpq(benchmark::State& state)
{
    static BareOrders bare;
    static bool warm = false;
    warmUp(warm, [&] { bare.save(); });
    for (auto _ : state)
        bare.save();
    countObjects(state);
}
BENCHMARK(BM_BareLibpq)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(kOrdersPerRepetition);

// One statement of a pipeline: a prepared statement by its name with its values, or a text as it stands.
struct Step {
    std::string statement;
    std::vector<std::string> values;
    bool prepared = true;
};

void send(PGconn* conn, const std::vector<Step>& steps)
{
    if (!PQenterPipelineMode(conn))
        throw std::runtime_error(PQerrorMessage(conn));
    for (const Step& step : steps) {
        std::vector<const char*> values;
        for (const std::string& value : step.values)
            values.push_back(value.c_str());
        const int sent = step.prepared ? PQsendQueryPrepared(conn, step.statement.c_str(), static_cast<int>(values.size()),
                                                             values.data(), nullptr, nullptr, 0)
                                       : PQsendQueryParams(conn, step.statement.c_str(), 0, nullptr, nullptr, nullptr,
                                                           nullptr, 0);
        if (!sent)
            throw std::runtime_error(PQerrorMessage(conn));
    }
    if (!PQpipelineSync(conn))
        throw std::runtime_error(PQerrorMessage(conn));
}

// The answers of the steps sent last, up to the end of their pipeline.
std::vector<BareResult> receive(PGconn* conn)
{
    std::vector<BareResult> results;
    for (;;) {
        PGresult* result = PQgetResult(conn);
        if (!result)
            continue; // the end of one statement's answer
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(result);
            break;
        }
        results.emplace_back(expect(result, status == PGRES_TUPLES_OK ? PGRES_TUPLES_OK : PGRES_COMMAND_OK), &PQclear);
    }
    PQexitPipelineMode(conn);
    return results;
}

std::string valueOf(const BareResult& result, const char* column)
{
    return PQgetvalue(result.get(), 0, PQfnumber(result.get(), column));
}

// How the object's statements wait for their answers.
enum class Waiting : std::int64_t {
    EveryAnswer,   // each answer before the next step, the unlock's included
    Overlapped,    // the lock sent with the load, the commit in the save's pipeline, the unlock not awaited
    WithoutLock,   // the data connection's steps alone
    AsTheObject,   // each answer before the next step, as the object's calls need them, but the unlock's
                   // read only before the next lock, as the object lets go
};

// Exactly the object's statements, on two bare connections of their own (its data and its record
// lock), prepared once.
class ObjectStatements {
public:
    explicit ObjectStatements(Waiting waiting) : waiting_(waiting), dataOwner_(openBare()), lockOwner_(openBare())
    {
        prepare(data(), "order", "SELECT * FROM qt_Zlecenie WHERE (qzl_Id = $1)");
        prepare(data(), "items", "SELECT * FROM qt_Pozycja WHERE (qpo_IdZlecenie = $1)");
        prepare(data(), "address",
                "SELECT * FROM qt_Adres WHERE (qad_Id IN (SELECT qzl_IdAdres FROM qt_Zlecenie WHERE qzl_Id = $1))");
        prepare(data(), "rename",
                "UPDATE public.qt_zlecenie SET qzl_nazwa = $1 WHERE qzl_id = $2 AND qzl_nazwa IS NOT DISTINCT FROM $3");
        prepare(data(), "describe",
                "UPDATE public.qt_pozycja SET qpo_opis = $1 WHERE qpo_id = $2 AND qpo_opis IS NOT DISTINCT FROM $3");
        const std::string space = std::to_string(qx::flg::kRecordLockSpace);
        prepare(lock(), "lock",
                "INSERT INTO vel_blokada (obid, obextra, obtype, workstation, username) VALUES ($1, $2, $3, $4, $5)"
                " ON CONFLICT (obid, obextra, obtype) DO NOTHING RETURNING obl_Klucz, pg_try_advisory_lock(" + space + ", obl_Klucz) AS zajety");
        prepare(lock(), "unlock",
                "WITH d AS (DELETE FROM vel_blokada WHERE obid = $1 AND obextra = $2 AND obtype = $3"
                " AND obl_Klucz = $4) SELECT pg_advisory_unlock(" + space + ", $4)");
    }

    // The answer to the last release, when it is still to be read.
    void awaitRelease()
    {
        if (unlockUnanswered_)
            receive(lock());
        unlockUnanswered_ = false;
    }

    void save()
    {
        orders_.next();
        const std::string key = orders_.key();
        const Step lockRow{"lock", {key, "0", lockType_, "stanowisko", "uzytkownik"}};
        const auto text = [](const char* sql) { return Step{sql, {}, false}; };
        send(data(), {{"order", {key}}, {"items", {key}}, {"address", {key}}});
        if (waiting_ == Waiting::Overlapped) {
            awaitRelease();
            send(lock(), {lockRow});
        }
        const auto loaded = receive(data());
        std::string lockKey;
        if (waiting_ == Waiting::EveryAnswer || waiting_ == Waiting::AsTheObject) {
            awaitRelease();
            send(lock(), {lockRow});
        }
        if (waiting_ != Waiting::WithoutLock)
            lockKey = valueOf(receive(lock()).front(), "obl_klucz");
        std::vector<Step> save{text("BEGIN"),
                               text("SET CONSTRAINTS ALL DEFERRED"),
                               {"rename", {orders_.name(), key, valueOf(loaded[0], "qzl_nazwa")}},
                               {"describe", {orders_.description(), valueOf(loaded[1], "qpo_id"),
                                             valueOf(loaded[1], "qpo_opis")}},
                               text("SET CONSTRAINTS ALL IMMEDIATE")};
        if (waiting_ == Waiting::Overlapped)
            save.push_back(text("COMMIT"));
        send(data(), save);
        receive(data());
        if (waiting_ != Waiting::Overlapped)
            PQclear(expect(PQexec(data(), "COMMIT"), PGRES_COMMAND_OK));
        if (waiting_ == Waiting::WithoutLock)
            return;
        send(lock(), {{"unlock", {key, "0", lockType_, lockKey}}});
        unlockUnanswered_ = waiting_ == Waiting::Overlapped || waiting_ == Waiting::AsTheObject;
        if (!unlockUnanswered_)
            receive(lock());
    }

private:
    PGconn* data() const { return dataOwner_.get(); }
    PGconn* lock() const { return lockOwner_.get(); }

    Waiting waiting_;
    BareConnection dataOwner_;
    BareConnection lockOwner_;
    // A lock type of its own: a release not awaited (the object's, or another waiting's) may leave
    // its row a moment longer.
    const std::string lockType_ =
        std::to_string(qx::flg::testing::kOrderLockType + 1 + static_cast<std::int64_t>(waiting_));
    bool unlockUnanswered_ = false;
    Orders orders_;
};

ObjectStatements& objectStatements(Waiting waiting)
{
    host();
    static std::map<Waiting, ObjectStatements> sides;
    return sides.try_emplace(waiting, waiting).first->second;
}

void BM_ObjectStatementsBareLibpq(benchmark::State& state)
{
    ObjectStatements& statements = objectStatements(static_cast<Waiting>(state.range(0)));
    static std::map<std::int64_t, bool> warm;
    warmUp(warm[state.range(0)], [&] { statements.save(); });
    for (auto _ : state)
        statements.save();
    countObjects(state);
}
BENCHMARK(BM_ObjectStatementsBareLibpq)
    ->ArgName("waiting")
    ->Arg(static_cast<std::int64_t>(Waiting::EveryAnswer))
    ->Arg(static_cast<std::int64_t>(Waiting::Overlapped))
    ->Arg(static_cast<std::int64_t>(Waiting::WithoutLock))
    ->Arg(static_cast<std::int64_t>(Waiting::AsTheObject))
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(kOrdersPerRepetition);

// The answer to the object's last release of its record lock, which the object reads only at the
// next use of its lock connection (the connection of kind 1 of the data factory).
void awaitObjectRelease()
{
    static const std::shared_ptr<Connection> lockConnection = [] {
        ComPtr<IDispatch> handle;
        check(host().app->m_pDataFactory->GetConnection(1, handle.put()));
        auto connection = connectionOf(handle.get());
        if (!connection) throw std::runtime_error("the data factory has no lock connection");
        return connection;
    }();
    lockConnection->collectDetached();
}

// The object's road, bare libpq and the object's own statements (with and without its record lock),
// in turns of a few orders each, every side timed on its own: on a shared machine whose load comes and
// goes by the second, benchmarks run one after the other meet different loads, while these meet the
// same one, and their ratios hold. A release left unanswered when a side returns (the object's, not
// awaited, and its statements' likewise) is read before its turn ends, so that each side pays for its
// own work and not for the work of the side before it. The statements, waited for as the object waits,
// are the floor of the object's ratio (object/statements: the same work, lock included); over bare
// libpq (statements/bare) they are the price of the record lock, which the hand-written save does not
// take; without the lock they show the data statements alone.
void BM_SideBySide(benchmark::State& state)
{
    static Orders objects;
    static BareOrders bare;
    ObjectStatements& statements = objectStatements(Waiting::AsTheObject);
    ObjectStatements& unlocked = objectStatements(Waiting::WithoutLock);
    static bool warm = false;
    warmUp(warm, [&] {
        saveRecordObject(objects);
        bare.save();
        statements.save();
        unlocked.save();
    });
    const auto ordersPerTurn = state.range(0);
    using Clock = std::chrono::steady_clock;
    Clock::duration object{}, byHand{}, same{}, sameUnlocked{};
    const auto turn = [&](Clock::duration& total, const std::function<void()>& saveOne,
                          const std::function<void()>& finish) {
        const auto start = Clock::now();
        for (std::int64_t i = 0; i < ordersPerTurn; ++i)
            saveOne();
        finish();
        total += Clock::now() - start;
    };
    const auto nothingLeft = [] {};
    for (auto _ : state) {
        turn(object, [&] { saveRecordObject(objects); }, awaitObjectRelease);
        turn(byHand, [&] { bare.save(); }, nothingLeft);
        turn(same, [&] { statements.save(); }, [&] { statements.awaitRelease(); });
        turn(sameUnlocked, [&] { unlocked.save(); }, nothingLeft);
    }
    const auto micros = [&](Clock::duration total) {
        return benchmark::Counter(std::chrono::duration<double, std::micro>(total).count() /
                                      static_cast<double>(ordersPerTurn),
                                  benchmark::Counter::kAvgIterations);
    };
    const auto ratio = [](Clock::duration part, Clock::duration whole) {
        return std::chrono::duration<double>(part) / std::chrono::duration<double>(whole);
    };
    state.counters["object_us"] = micros(object);
    state.counters["bare_us"] = micros(byHand);
    state.counters["statements_us"] = micros(same);
    state.counters["unlocked_us"] = micros(sameUnlocked);
    state.counters["object/bare"] = ratio(object, byHand);
    state.counters["object/statements"] = ratio(object, same);
    state.counters["statements/bare"] = ratio(same, byHand);
    state.counters["unlocked/bare"] = ratio(sameUnlocked, byHand);
}
// Each repetition one pass over the orders on every side.
BENCHMARK(BM_SideBySide)->ArgName("orders_per_turn")->Arg(1)->Iterations(kOrders)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SideBySide)->ArgName("orders_per_turn")->Arg(25)->Iterations(kOrders / 25)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
