// The office and its clients' databases (QX_BENCH_COMPLEX_CLIENTS, 20 by default, of
// QX_BENCH_COMPLEX_MB, 20 MB by default, each) backed up into one complex archive, compressed and as
// plain dumps, with the dumps made one at a time and by as many workers as the processors allow,
// beside the same databases dumped by pg_dump -Fc one after another, on a private cluster of the
// run. Throughput counts the databases' size per second. BM_SideBySide runs the compressed backup and
// the pg_dump -Fc of the same databases in turns, in rounds, each side timed on its own (wall and
// processor time, its own, its tools' and the server's) with the bytes it wrote; the ratios are
// taken within each round, so that both sides of a ratio meet the same load.

#include "platform/ado/recordset.h"
#include "platform/ado/testing/throwaway_cluster.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/copy.h"
#include "plugins/complex/backup/complexbackup.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
    const ado::LocalServer& cluster() const { return cluster_.server(); }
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

// A request to back up every database into the archive of that name in the run's folder.
complex::BackupRequest requestFor(const char* archiveName, bool compress)
{
    complex::BackupRequest request;
    request.databases = server().databases;
    request.workingFolder = server().files().string();
    request.archiveFolder = server().files().string();
    request.archiveName = archiveName;
    request.compress = compress;
    request.overwrite = true;
    return request;
}

void backUp(benchmark::State& state, const complex::BackupRequest& request, int workers)
{
    Silent events;
    complex::ComplexBackupEngine engine(com::ComPtr<IDbBackupMan>::create(CLSID_CoDbBackupMan), events, nullptr);
    engine.SetWorkers(workers);
    const auto result = engine.Backup(request);
    if (result.hr != S_OK)
        state.SkipWithError(result.message.c_str());
}

void BM_ComplexBackup(benchmark::State& state)
{
    const complex::BackupRequest request = requestFor("zbiorcze", state.range(0) != 0);
    const int workers = state.range(1) > 0 ? static_cast<int>(state.range(1))
                                           : complex::ComplexBackupEngine::DefaultWorkers();
    for (auto _ : state)
        backUp(state, request, workers);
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

// Processor seconds spent so far: by this process (all its threads), by the children it has waited
// for (the tools), and by the cluster's server (the postmaster, its processes alive now and those it
// has waited for: every connection's process ends with its connection).
struct ProcessorTime {
    double own = 0;
    double tools = 0;
    double server = 0;

    double total() const { return own + tools + server; }
    ProcessorTime operator-(const ProcessorTime& earlier) const
    {
        return {own - earlier.own, tools - earlier.tools, server - earlier.server};
    }
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Fields of /proc/<pid>/stat after the command's name: the parent is the 2nd, the times the 12th to 15th.
std::vector<std::string> statFields(const std::string& pid)
{
    std::ifstream file("/proc/" + pid + "/stat");
    std::string line;
    std::getline(file, line);
    std::vector<std::string> fields;
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return fields;
    std::istringstream rest(line.substr(close + 2));
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

double serverSeconds()
{
    std::ifstream pidFile(server().cluster().location().dataDir / "postmaster.pid");
    std::string postmaster;
    std::getline(pidFile, postmaster);
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    const auto ticks = [](const std::vector<std::string>& fields, std::size_t from, std::size_t to) {
        double sum = 0;
        for (std::size_t i = from; i <= to && i < fields.size(); ++i)
            sum += std::stod(fields[i]);
        return sum;
    };
    double total = ticks(statFields(postmaster), 11, 14);
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
        const std::string pid = entry.path().filename().string();
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const auto fields = statFields(pid);
        if (fields.size() > 14 && fields[1] == postmaster)
            total += ticks(fields, 11, 12);
    }
    return total / tick;
}

ProcessorTime processorTime()
{
    rusage own{}, tools{};
    getrusage(RUSAGE_SELF, &own);
    getrusage(RUSAGE_CHILDREN, &tools);
    return {seconds(own.ru_utime) + seconds(own.ru_stime), seconds(tools.ru_utime) + seconds(tools.ru_stime),
            serverSeconds()};
}

// One side of a round: its wall time, processor time and the bytes it wrote.
struct Turn {
    double wall = 0;
    ProcessorTime processor;
    double bytes = 0;
};

template <class Work>
Turn timed(Work&& work)
{
    using Clock = std::chrono::steady_clock;
    const ProcessorTime before = processorTime();
    const auto start = Clock::now();
    Turn turn;
    turn.bytes = static_cast<double>(work());
    turn.wall = std::chrono::duration<double>(Clock::now() - start).count();
    turn.processor = processorTime() - before;
    return turn;
}

double fileSize(const fs::path& file)
{
    std::error_code missing;
    const auto size = fs::file_size(file, missing);
    return missing ? 0 : static_cast<double>(size);
}

// The program's own count of workers, unless QX_BENCH_COMPLEX_WORKERS gives one.
int sideBySideWorkers()
{
    return static_cast<int>(setting("QX_BENCH_COMPLEX_WORKERS", complex::ComplexBackupEngine::DefaultWorkers()));
}

// The compressed complex backup of every database, with the workers the processors allow, as the
// program makes it; the archive's size.
double backUpAll(benchmark::State& state)
{
    backUp(state, requestFor("obok", true), sideBySideWorkers());
    return fileSize(server().files() / "obok.car");
}

// pg_dump -Fc of the same databases one after another; the dumps' sizes.
double dumpAll()
{
    double bytes = 0;
    for (const auto& database : server().databases) {
        const fs::path file = server().files() / (database.database + ".obok.dump");
        dbsrv::dumpDatabase(server().connection(), database.database, file);
        bytes += fileSize(file);
    }
    return bytes;
}

void BM_SideBySide(benchmark::State& state)
{
    server();
    std::vector<double> ratios, processorRatios;
    Turn backup, dump;
    const auto add = [](Turn& sum, const Turn& turn) {
        sum.wall += turn.wall;
        sum.processor.own += turn.processor.own;
        sum.processor.tools += turn.processor.tools;
        sum.processor.server += turn.processor.server;
        sum.bytes = turn.bytes;
    };
    bool backupFirst = true;
    for (auto _ : state) {
        Turn ours, theirs;
        if (backupFirst) {
            ours = timed([&] { return backUpAll(state); });
            theirs = timed(dumpAll);
        } else {
            theirs = timed(dumpAll);
            ours = timed([&] { return backUpAll(state); });
        }
        backupFirst = !backupFirst;
        ratios.push_back(ours.wall / theirs.wall);
        processorRatios.push_back(ours.processor.total() / theirs.processor.total());
        add(backup, ours);
        add(dump, theirs);
    }
    const auto perRound = [&](double total) {
        return benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    };
    const auto mean = [](const std::vector<double>& values) {
        double sum = 0;
        for (double v : values)
            sum += v;
        return values.empty() ? 0 : sum / static_cast<double>(values.size());
    };
    state.counters["backup_s"] = perRound(backup.wall);
    state.counters["pg_dump_s"] = perRound(dump.wall);
    state.counters["backup/pg_dump"] = mean(ratios);
    state.counters["ratio_min"] = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
    state.counters["backup_cpu_s"] = perRound(backup.processor.total());
    state.counters["backup_own_cpu_s"] = perRound(backup.processor.own);
    state.counters["backup_tools_cpu_s"] = perRound(backup.processor.tools);
    state.counters["backup_server_cpu_s"] = perRound(backup.processor.server);
    state.counters["pg_dump_cpu_s"] = perRound(dump.processor.total());
    state.counters["pg_dump_tools_cpu_s"] = perRound(dump.processor.tools);
    state.counters["pg_dump_server_cpu_s"] = perRound(dump.processor.server);
    state.counters["cpu_ratio"] = mean(processorRatios);
    state.counters["backup_MB"] = backup.bytes / 1048576.0;
    state.counters["pg_dump_MB"] = dump.bytes / 1048576.0;
    state.counters["size_ratio"] = dump.bytes > 0 ? backup.bytes / dump.bytes : 0;
    state.counters["workers"] = sideBySideWorkers();
    state.counters["db_MB"] = static_cast<double>(server().bytes) / 1048576.0;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(server().files(), ignored))
        if (entry.path().filename().string().find("obok") != std::string::npos)
            fs::remove(entry.path(), ignored);
}
// Rounds of both sides, the one that goes first alternating.
BENCHMARK(BM_SideBySide)->Iterations(4)->Unit(benchmark::kSecond)->UseRealTime();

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
