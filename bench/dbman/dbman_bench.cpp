// Company databases made from the office's scripts, and upgraded over three versions with the safety
// copy, the user objects kept and ten thousand rows carried through, on a private cluster of the run.

#include "dbman/core/events.h"
#include "dbman/core/results.h"
#include "dbman/objects/creator.h"
#include "dbman/objects/validator.h"
#include "platform/ado/testing/throwaway_cluster.h"
#include "platform/dbsrv/catalog.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace qx;

namespace {

// Listener that discards messages and progress, so that no output is timed and no run waits for a
// person.
class Silent : public dbman::CDbEvents {
public:
    void message(const std::string&) override {}
    void percentComplete(long) override {}
    void secondPercentComplete(long) override {}
    void processStarted() override {}
    void processCompleted() override {}
    // Any question is answered "No", whatever its text or flags, so a step that asks for consent
    // does not get it here.
    long messageBox(const std::string&, long) override { return dbman::kIdNo; }
};

// The connection goes before the cluster it is open on.
class BenchServer {
    // Has to stay above the connection: members are initialised in the order of declaration, and
    // the connection is opened from the cluster.
    ado::testing::ThrowawayCluster cluster_{"bench-dbman"};

public:
    std::shared_ptr<ado::Connection> connection = cluster_.connect("postgres");
    const std::filesystem::path& files() const { return cluster_.files(); }
};

BenchServer& server()
{
    // The cluster starts at the first call and is shared by all the benchmarks until the program
    // ends.
    static BenchServer instance;
    return instance;
}

// Drops every database whose name begins with the given text, so copies named after it go too.
// "bench_upgrade_1" would also match "bench_upgrade_10".
void drop(const std::string& name)
{
    auto& connection = *server().connection;
    // PostgreSQL refuses to drop the database a session is connected to, so the shared connection
    // moves away first.
    dbsrv::useDatabase(connection, "master");
    for (const auto& entry : dbsrv::listDatabases(connection))
        if (entry.name.rfind(name, 0) == 0)
            dbsrv::dropDatabase(connection, entry.name);
}

void BM_CreateCompanyDatabase(benchmark::State& state)
{
    Silent events;
    int n = 0;
    for (auto _ : state) {
        const std::string name = "bench_create_" + std::to_string(n++);
        dbman::CDbCreator creator(events);
        creator.takeConnection(server().connection);
        creator.create({name, "Biuro rachunkowe", "velqvpdm", "true", "nazwa", "1.0.0", dbman::programVersion().dbVersion});
        // Removing the database is kept out of the measured time.
        state.PauseTiming();
        drop(name);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateCompanyDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);

// The balances are thirds, so the third script really rounds: 1/3 becomes 0.3333 under
// numeric(19,4).
const std::vector<sql::SchemaScript> kScripts = {
    {"001_klienci.sql", "CREATE TABLE klient (id integer PRIMARY KEY, nazwa text, saldo numeric);\n"
                        "INSERT INTO klient SELECT i, 'Klient ' || i, i / 3.0 FROM generate_series(1, 10000) i;"},
    {"002_adresy.sql", "ALTER TABLE klient ADD COLUMN miasto text DEFAULT 'Łódź';\n"
                       "CREATE INDEX klient_nazwa ON klient (nazwa);"},
    {"003_saldo.sql", "ALTER TABLE klient ALTER COLUMN saldo TYPE numeric(19,4);"},
    {"004_grupy.sql", "CREATE TABLE grupa (id integer PRIMARY KEY, nazwa text);\n"
                      "ALTER TABLE klient ADD COLUMN grupa integer REFERENCES grupa (id);"},
};
const std::vector<dbman::VersionRecord> kVersions = {{"1.0.0", "1.0", "001_klienci.sql"},
                                                     {"1.1.0", "1.1", "002_adresy.sql"},
                                                     {"1.2.0", "1.2", "003_saldo.sql"},
                                                     {"2.0.0", "2.0", ""}};

void BM_UpgradeOverThreeVersions(benchmark::State& state)
{
    // The starting schema is the first script and version alone; the upgrade goes from there to
    // the full list.
    const dbman::VersionedSchema first({kScripts[0]}, {kVersions[0]});
    const dbman::VersionedSchema current(kScripts, kVersions);
    const auto logs = server().files() / "dzienniki";
    Silent events;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string name = "bench_upgrade_" + std::to_string(n++);
        dbman::CDbCreator creator(events, first, {});
        creator.takeConnection(server().connection);
        creator.create({name, "Firma", "velqvpdm", "true", "nazwa", "1.0.0", "1.0"});
        {
            auto company = ado::Connection::create();
            company->open("Data Source=(local);Initial Catalog=" + name + ";Trusted_Connection=Yes;");
            company->executeNoRecords("CREATE VIEW duzi AS SELECT id, saldo FROM klient WHERE saldo > 1000");
        }
        dbsrv::useDatabase(*server().connection, name);
        state.ResumeTiming();

        dbman::CDbValidator validator(events, current);
        validator.setLogFolder(logs);
        validator.takeConnection(server().connection);
        std::string errorText;
        if (validator.updateDb({"(local)", "", "", true, name, "Firma", "2.0"}, errorText) != S_OK)
            state.SkipWithError(errorText.c_str());

        state.PauseTiming();
        drop(name);
        state.ResumeTiming();
    }
}
// Five fixed iterations keep the run short, as each one builds and drops a whole database.
BENCHMARK(BM_UpgradeOverThreeVersions)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
