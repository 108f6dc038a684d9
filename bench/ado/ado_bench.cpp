// Recordsets against raw libpq on one private cluster made for the run: reading 100 000 rows of ten
// columns, Filter and Find over them, UpdateBatch of 10 000 changed rows against the same changes
// as hand-written UPDATEs in one transaction (one round trip each, and all in libpq's pipeline) and
// as one bare set-based UPDATE, and the memory the rows take.

#include "platform/ado/recordset.h"
#include "platform/ado/testing/throwaway_cluster.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

using namespace qx::ado;
using qx::com::Variant;

namespace {

constexpr int kRows = 100000;
constexpr int kBatchRows = 10000;

// One throw-away cluster and database for the whole run; the connection goes before the cluster.
class BenchDatabase {
    testing::ThrowawayCluster cluster_{"bench-ado"};

public:
    BenchDatabase()
    {
        cluster_.connect("postgres")->executeNoRecords("CREATE DATABASE bench");
        connection = cluster_.connect("bench");
        connection->setCommandTimeout(0);
        connection->executeNoRecords(R"(
            CREATE TABLE wide (id int PRIMARY KEY, qty int NOT NULL, big int8, price float8, amount numeric(19,4),
                               flag boolean, day date, ts timestamp, name varchar(40), note text);
            INSERT INTO wide SELECT i, i % 1000, i * 1000000::int8, i / 7.0, i / 100.0, i % 2 = 0,
                                    date '2024-01-01' + i % 365, timestamp '2024-01-01 08:00' + i * interval '1 minute',
                                    'Klient ' || i, 'Uwagi do klienta numer ' || i
                               FROM generate_series(1, 100000) i;
            ANALYZE wide)");
    }
    std::shared_ptr<Connection> connection;
};

BenchDatabase& database()
{
    static BenchDatabase db;
    return db;
}

// Heap in use, mapped blocks included: what the rows hold, whatever the allocator keeps cached.
long heapKiB()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

const char* kWideQuery = "SELECT id, qty, big, price, amount, flag, day, ts, name, note FROM wide ORDER BY id";

void BM_ReadRecordset(benchmark::State& state)
{
    auto& db = database();
    for (auto _ : state) {
        auto rs = Recordset::create();
        rs->setCursorLocation(adUseClient);
        rs->open(kWideQuery, db.connection, adOpenStatic, adLockReadOnly);
        auto& fields = rs->fields();
        Field* columns[10];
        for (long i = 0; i < 10; ++i)
            columns[i] = &fields[i];
        long long sum = 0;
        for (; !rs->eof(); rs->moveNext())
            for (Field* column : columns)
                sum += column->value().vt();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The same rows with libpq alone, each value made into the native value a program would use.
void BM_ReadRawLibpq(benchmark::State& state)
{
    auto& db = database();
    for (auto _ : state) {
        PgResultPtr result(PQexec(db.connection->handle(), kWideQuery));
        long long sum = 0;
        const int rows = PQntuples(result.get());
        for (int r = 0; r < rows; ++r) {
            sum += std::strtol(PQgetvalue(result.get(), r, 0), nullptr, 10);
            sum += std::strtol(PQgetvalue(result.get(), r, 1), nullptr, 10);
            sum += std::strtoll(PQgetvalue(result.get(), r, 2), nullptr, 10);
            sum += static_cast<long long>(std::strtod(PQgetvalue(result.get(), r, 3), nullptr));
            sum += static_cast<long long>(std::strtod(PQgetvalue(result.get(), r, 4), nullptr));
            sum += PQgetvalue(result.get(), r, 5)[0] == 't';
            for (int c = 6; c < 10; ++c) {
                const std::string text(PQgetvalue(result.get(), r, c), PQgetlength(result.get(), r, c));
                sum += static_cast<long long>(text.size());
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

std::shared_ptr<Recordset> openWide(LockTypeEnum lock, const char* sql = kWideQuery)
{
    auto rs = Recordset::create();
    rs->setCursorLocation(adUseClient);
    rs->open(sql, database().connection, adOpenStatic, lock);
    return rs;
}

void BM_Filter(benchmark::State& state)
{
    auto rs = openWide(adLockReadOnly);
    for (auto _ : state) {
        rs->setFilter(Variant("qty >= 500 AND name LIKE 'Klient 9*' OR amount < 10"));
        benchmark::DoNotOptimize(rs->recordCount());
        rs->setFilter(Variant(""));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Find(benchmark::State& state)
{
    auto rs = openWide(adLockReadOnly);
    for (auto _ : state) {
        rs->moveFirst();
        rs->find("name = 'KLIENT 99999'");
        benchmark::DoNotOptimize(rs->absolutePosition());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Sort(benchmark::State& state)
{
    auto rs = openWide(adLockReadOnly);
    for (auto _ : state) {
        rs->setSort("name DESC");
        rs->setSort("");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// 10 000 rows, each with one field changed, written with UpdateBatch.
void BM_UpdateBatch(benchmark::State& state)
{
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rs = openWide(adLockBatchOptimistic, "SELECT id, qty, note FROM wide WHERE id <= 10000 ORDER BY id");
        ++round;
        for (; !rs->eof(); rs->moveNext())
            rs->fields()[1L].setValue(Variant(rs->fields()[0L].value().get<VT_I4>() + round));
        state.ResumeTiming();
        rs->updateBatch();
    }
    state.SetItemsProcessed(state.iterations() * kBatchRows);
}

// The same change as hand-written UPDATEs, one statement per row, in one transaction.
void BM_HandWrittenUpdates(benchmark::State& state)
{
    PGconn* conn = database().connection->handle();
    int round = 0;
    for (auto _ : state) {
        ++round;
        PQclear(PQexec(conn, "BEGIN"));
        for (int id = 1; id <= kBatchRows; ++id) {
            const std::string qty = std::to_string(id + round);
            const std::string key = std::to_string(id);
            const char* values[] = {qty.c_str(), key.c_str()};
            PQclear(PQexecParams(conn, "UPDATE wide SET qty = $1 WHERE id = $2", 2, nullptr, values, nullptr,
                                 nullptr, 0));
        }
        PQclear(PQexec(conn, "COMMIT"));
    }
    state.SetItemsProcessed(state.iterations() * kBatchRows);
}

// The same UPDATEs in libpq's pipeline mode: sent without waiting, a sync after every thousand so
// that neither side's buffers fill.
void BM_PipelinedUpdates(benchmark::State& state)
{
    PGconn* conn = database().connection->handle();
    constexpr int kPerSync = 1000;
    int round = 0;
    for (auto _ : state) {
        ++round;
        PQclear(PQexec(conn, "BEGIN"));
        PQenterPipelineMode(conn);
        for (int first = 1; first <= kBatchRows; first += kPerSync) {
            const int last = std::min(kBatchRows, first + kPerSync - 1);
            for (int id = first; id <= last; ++id) {
                const std::string qty = std::to_string(id + round);
                const std::string key = std::to_string(id);
                const char* values[] = {qty.c_str(), key.c_str()};
                PQsendQueryParams(conn, "UPDATE wide SET qty = $1 WHERE id = $2", 2, nullptr, values, nullptr, nullptr, 0);
            }
            PQpipelineSync(conn);
            for (;;) {
                PGresult* result = PQgetResult(conn);
                if (!result)
                    continue;  // the end of one statement's results
                const bool synced = PQresultStatus(result) == PGRES_PIPELINE_SYNC;
                PQclear(result);
                if (synced)
                    break;
            }
        }
        PQexitPipelineMode(conn);
        PQclear(PQexec(conn, "COMMIT"));
    }
    state.SetItemsProcessed(state.iterations() * kBatchRows);
}

// The same change as one set-based statement over arrays of keys and values, with no check of the
// values read: the floor for any UPDATE of these rows.
void BM_SetBasedUpdate(benchmark::State& state)
{
    PGconn* conn = database().connection->handle();
    int round = 0;
    for (auto _ : state) {
        ++round;
        std::string keys = "{", quantities = "{";
        for (int id = 1; id <= kBatchRows; ++id) {
            keys += (id > 1 ? "," : "") + std::to_string(id);
            quantities += (id > 1 ? "," : "") + std::to_string(id + round);
        }
        keys += "}";
        quantities += "}";
        const char* values[] = {keys.c_str(), quantities.c_str()};
        PQclear(PQexecParams(conn,
                             "UPDATE wide AS t SET qty = v.qty FROM unnest($1::int4[], $2::int4[]) AS v(id, qty) "
                             "WHERE t.id = v.id",
                             2, nullptr, values, nullptr, nullptr, 0));
    }
    state.SetItemsProcessed(state.iterations() * kBatchRows);
}

// Memory that 100 000 open rows of ten columns take, read once through the fields, beside libpq's
// own result of the same rows.
void BM_MemoryPer100kRows(benchmark::State& state)
{
    auto& db = database();
    for (auto _ : state) {
        const long before = heapKiB();
        auto rs = Recordset::create();
        rs->setCursorLocation(adUseClient);
        rs->open(kWideQuery, db.connection, adOpenStatic, adLockReadOnly);
        for (; !rs->eof(); rs->moveNext())
            benchmark::DoNotOptimize(rs->fields()[8L].value());
        state.counters["KiB_per_100k_rows"] = static_cast<double>(heapKiB() - before);
        const long beforeRaw = heapKiB();
        PgResultPtr raw(PQexec(db.connection->handle(), kWideQuery));
        state.counters["raw_libpq_KiB"] = static_cast<double>(heapKiB() - beforeRaw);
    }
}

} // namespace

// Whatever waits on the server runs for real time: its own CPU time is the client's part alone, and
// a minimum counted in it would repeat a server-bound case for minutes. Filter, Find and Sort run in
// the client only.
BENCHMARK(BM_ReadRecordset)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_ReadRawLibpq)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_Filter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateBatch)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_HandWrittenUpdates)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_PipelinedUpdates)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_SetBasedUpdate)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_MemoryPer100kRows)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
