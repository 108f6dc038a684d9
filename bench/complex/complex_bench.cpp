// The office and its clients' databases (QX_BENCH_COMPLEX_CLIENTS, 20 by default, of
// QX_BENCH_COMPLEX_MB, 20 MB by default, each) backed up into one complex archive, compressed and as
// plain dumps, with the dumps made one at a time and by as many workers as the processors allow,
// beside the same databases dumped by pg_dump -Fc one after another, on a private cluster of the
// run. Throughput counts the databases' size per second.

#include "platform/ado/recordset.h"
#include "platform/ado/testing/throwaway_cluster.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/copy.h"
#include "plugins/complex/backup/complexbackup.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

using namespace qx;
namespace fs = std::filesystem;

namespace {

long setting(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    const long value = text ? std::atol(text) : fallback;
    return value > 0 ? value : fallback;
}

class Silent : public complex::TaskEvents {
public:
    void PercentComplete(long) override {}
    void PercentComplete2(long) override {}
    void ProcessStarted(const std::string&) override {}
    void ProcessCompleted(const std::string&) override {}
};

// The cluster, the office and the clients' databases and a folder for the files, for the whole run.
class BenchServer {
public:
    BenchServer() : cluster_("bench-complex"), connection_(cluster_.connect("postgres"))
    {
        const long clients = setting("QX_BENCH_COMPLEX_CLIENTS", 20);
        const long rows = setting("QX_BENCH_COMPLEX_MB", 20) * 1024 * 1024 / 160;
        for (long i = 0; i <= clients; ++i) {
            const std::string name = i == 0 ? "bench_biuro" : "bench_klient_" + std::to_string(i);
            dbsrv::createDatabase(*connection_, name);
            auto company = ado::Connection::create();
            company->open("Data Source=(local);Initial Catalog=" + name + ";Trusted_Connection=Yes;");
            company->executeNoRecords(
                "CREATE TABLE dokument (id bigint PRIMARY KEY, numer text, kontrahent text, opis text, "
                "netto numeric(19,4), data date)");
            company->executeNoRecords(
                "INSERT INTO dokument SELECT n, 'FV/' || (n % 9973) || '/2026', "
                "(ARRAY['Piekarnia Łódzka S.C.','Biuro „Zając” Sp. z o.o.','Żółtek i Syn'])[1 + n % 3], "
                "'Usługi księgowe ' || (1 + n % 12) || '/2026 ' || md5((n + " + std::to_string(i) + ")::text), "
                "(n * 7919 % 100000) / 100.0, date '2020-01-01' + (n % 2000)::integer "
                "FROM generate_series(1::bigint, " + std::to_string(rows) + ") n");
            bytes += std::stoll(
                company->execute("SELECT pg_database_size(current_database())")->fields()[0].value().toText());
            databases.push_back({static_cast<std::int32_t>(i == 0 ? -1 : i), "(local)", "", "", name,
                                 "Podmiot " + std::to_string(i), true});
        }
    }
    ado::Connection& connection() { return *connection_; }
    const fs::path& files() const { return cluster_.files(); }
    std::vector<complex::DatabaseRow> databases;
    long long bytes = 0;

private:
    ado::testing::ThrowawayCluster cluster_;
    std::shared_ptr<ado::Connection> connection_;
};

BenchServer& server()
{
    static BenchServer instance;
    return instance;
}

void report(benchmark::State& state)
{
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(server().bytes) * state.iterations() / 1048576.0,
                                                benchmark::Counter::kIsRate);
    state.counters["db_MB"] = static_cast<double>(server().bytes) / 1048576.0;
}

void BM_ComplexBackup(benchmark::State& state)
{
    Silent events;
    complex::BackupRequest request;
    request.databases = server().databases;
    request.workingFolder = server().files().string();
    request.archiveFolder = server().files().string();
    request.archiveName = "zbiorcze";
    request.compress = state.range(0) != 0;
    request.overwrite = true;
    const int workers = state.range(1) > 0 ? static_cast<int>(state.range(1))
                                           : complex::ComplexBackupEngine::DefaultWorkers();
    for (auto _ : state) {
        complex::ComplexBackupEngine engine(com::ComPtr<IDbBackupMan>::create(CLSID_CoDbBackupMan), events, nullptr);
        engine.SetWorkers(workers);
        const auto result = engine.Backup(request);
        if (result.hr != S_OK)
            state.SkipWithError(result.message.c_str());
    }
    state.counters["workers"] = workers;
    report(state);
}

void BM_PgDumpCustomOneAfterAnother(benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& database : server().databases)
            dbsrv::dumpDatabase(server().connection(), database.database, server().files() / (database.database + ".dump"));
    report(state);
}

// workers 0: as many as the processors allow.
BENCHMARK(BM_ComplexBackup)
    ->ArgsProduct({{1, 0}, {1, 0}})
    ->ArgNames({"compress", "workers"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_PgDumpCustomOneAfterAnother)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
