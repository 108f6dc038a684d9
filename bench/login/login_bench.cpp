// A company-sized database (generated books; QX_BENCH_LOGIN_MB, 200 MB of rows by default) backed up into the
// archive (dumped and packed at once) and restored from it (unpacked and restored at once), beside
// pg_dump's custom format, pg_dump piped to gzip -6 and pg_restore, on a private cluster of the run. Throughput counts the database's size per second.

#include "bench/corpus/office_database.h"
#include "login/backup/backupmanager.h"
#include "login/backup/folders.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/throwaway_cluster.h"
#include "platform/base/process.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/copy.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>

using namespace qx;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSource = "bench_biuro";

class Silent : public login::BackupEvents {
public:
    void Message(const std::string&) override {}
    void PercentComplete(long) override {}
    void ProcessStarted() override {}
    void ProcessCompleted() override {}
};

const login::ServerLogin kLocal{"(local)", "", "", true};

long targetMegabytes()
{
    const char* text = std::getenv("QX_BENCH_LOGIN_MB");
    const long megabytes = text ? std::atol(text) : 200;
    return megabytes > 0 ? megabytes : 200;
}

// The cluster, the generated database and a folder for the files, for the whole run; the cluster
// and the folder go however the run ends.
class BenchServer {
public:
    BenchServer() : cluster_("bench-login")
    {
        connection = cluster_.connect("postgres");
        dbsrv::createDatabase(*connection, kSource);
        auto company = open(kSource);
        company->setCommandTimeout(0);  // the rows take long on a busy machine
        // The books of a company, as varied as real ones (bench/corpus).
        bench::FillOfficeDatabase(*company, static_cast<std::size_t>(targetMegabytes()) * 1024 * 1024);
        bytes = std::stoll(company->execute("SELECT pg_database_size(current_database())")->fields()[0].value().toText());
    }

    static std::shared_ptr<ado::Connection> open(const std::string& database)
    {
        auto company = ado::Connection::create();
        company->open("Data Source=(local);Initial Catalog=" + database + ";Trusted_Connection=Yes;");
        return company;
    }

    // The libpq connection string of a database for a tool run by hand.
    std::string conninfo(const std::string& database) const
    {
        PGconn* conn = connection->handle();
        return std::string("host=") + PQhost(conn) + " port=" + PQport(conn) + " user=" + PQuser(conn) +
               " dbname=" + database;
    }

    void drop(const std::string& name) const
    {
        dbsrv::useDatabase(*connection, "master");
        if (dbsrv::databaseExists(*connection, name))
            dbsrv::dropDatabase(*connection, name);
    }

    // What the restores read, written once by the first restore that needs it, apart from the
    // files the backups time: a restore runs whichever case came before it.
    const fs::path& archiveToRestore()
    {
        if (archive_.empty()) {
            const fs::path folder = files() / "do-odtworzenia";
            fs::create_directories(folder);
            Silent events;
            login::DbBackupManager manager(events, {});
            manager.PutWorkingFolder(files().string());
            manager.BackupArchive(kLocal, kSource, (folder / "biuro").string(), "hasło");
            archive_ = folder / "biuro.iar";
        }
        return archive_;
    }
    const fs::path& dumpToRestore()
    {
        if (dump_.empty()) {
            const fs::path file = files() / "do-odtworzenia.dump";
            dbsrv::dumpDatabase(*connection, kSource, file);
            dump_ = file;
        }
        return dump_;
    }

    std::shared_ptr<ado::Connection> connection;
    long long bytes = 0;
    const fs::path& files() const { return cluster_.files(); }

private:
    ado::testing::ThrowawayCluster cluster_;
    fs::path archive_;
    fs::path dump_;
};

BenchServer& server()
{
    static BenchServer instance;
    return instance;
}

void report(benchmark::State& state, const fs::path& output)
{
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(server().bytes) * state.iterations() / 1048576.0,
                                                benchmark::Counter::kIsRate);
    state.counters["db_MB"] = static_cast<double>(server().bytes) / 1048576.0;
    if (!output.empty()) {
        std::uintmax_t size = 0;
        if (fs::is_directory(output)) {
            for (const auto& entry : fs::directory_iterator(output))
                size += entry.file_size();
        } else {
            size = fs::file_size(output);
        }
        state.counters["out_MB"] = static_cast<double>(size) / 1048576.0;
    }
}

void BM_BackupIntoArchive(benchmark::State& state)
{
    const fs::path folder = server().files() / "archiwum";
    Silent events;
    for (auto _ : state) {
        state.PauseTiming();
        login::RemoveFolderTree(folder);
        fs::create_directories(folder);
        state.ResumeTiming();
        login::DbBackupManager manager(events, {});
        manager.PutWorkingFolder(server().files().string());
        manager.PutOverwrite(true);
        manager.BackupArchive(kLocal, kSource, (folder / "biuro").string(), "hasło");
    }
    report(state, folder);
}

void BM_PgDumpCustom(benchmark::State& state)
{
    const fs::path file = server().files() / "biuro.dump";
    for (auto _ : state)
        dbsrv::dumpDatabase(*server().connection, kSource, file);
    report(state, file);
}

void BM_PgDumpPipedToGzip(benchmark::State& state)
{
    const fs::path file = server().files() / "biuro.sql.gz";
    // The shell only joins the two tools; the connection and the file reach it as arguments.
    const std::vector<std::string> arguments{"-c", "/usr/lib/postgresql/15/bin/pg_dump --dbname=\"$1\" | gzip -6 > \"$2\"",
                                             "sh", server().conninfo(kSource), file.string()};
    for (auto _ : state) {
        const auto result = base::runProcess("/bin/sh", arguments);
        if (result.exitCode != 0)
            state.SkipWithError(result.errors.c_str());
    }
    report(state, file);
}

void BM_RestoreFromArchive(benchmark::State& state)
{
    const fs::path archive = server().archiveToRestore();
    Silent events;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string target = "bench_odtworzona_" + std::to_string(n++);
        state.ResumeTiming();
        login::DbBackupManager manager(events, {});
        manager.PutWorkingFolder(server().files().string());
        manager.RestoreArchive(kLocal, target, archive.string(), "hasło");
        state.PauseTiming();
        server().drop(target);
        state.ResumeTiming();
    }
    report(state, {});
}

// pg_restore fills a database made first, as the restore from the archive makes its own: from
// template0 with the Polish collation, inside the time measured on both sides.
void BM_PgRestoreCustom(benchmark::State& state)
{
    const fs::path file = server().dumpToRestore();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string target = "bench_pg_restore_" + std::to_string(n++);
        dbsrv::useDatabase(*server().connection, "master");
        state.ResumeTiming();
        dbsrv::createDatabase(*server().connection, target, {.templateName = "template0", .icuLocale = "pl-PL"});
        dbsrv::restoreDatabase(*server().connection, file, target);
        state.PauseTiming();
        server().drop(target);
        state.ResumeTiming();
    }
    report(state, {});
}

BENCHMARK(BM_BackupIntoArchive)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_PgDumpCustom)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_PgDumpPipedToGzip)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_RestoreFromArchive)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_PgRestoreCustom)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

