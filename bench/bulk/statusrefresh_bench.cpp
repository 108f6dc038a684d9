// The status refresh of 200 clients' company databases on the local server: each client's time
// point read through a connection of its own, the statuses written in the office, with one
// connection at a time against eight at once. On a private cluster of the run. Beside it the same
// reads over bare libpq connections (log-in, one SELECT, log-out): what the server itself allows,
// so that the refresh's own cost and its scaling can be told apart from the server's.
//
// Every pass of either side starts on client databases made afresh from one model (the first
// log-in to a database costs the server more than later ones), and the passes of the two sides run
// interleaved in random order, so that neither side finds the server warmed or the machine calmer.

#include "platform/ado/connection.h"
#include "platform/ado/identifier.h"
#include "platform/ado/local_server.h"
#include "platform/ado/testing/throwaway_database.h"
#include "platform/com/class_registry.h"
#include "plugins/clients/bulk/statusrefresh.h"
#include "plugins/clients/common/helpers.h"
#include "sim/admin/admin.h"
#include "sim/companydb/companydb.h"
#include "sql/schema.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace qx;

namespace {

constexpr int kClients = 200;
const std::string kServer = "Data Source=(local);Initial Catalog=postgres;Trusted_Connection=Yes;";
const std::string kModel = "bench_firma_wzor";
const std::string kTimePoint = "'2026-11-30 17:45:12'";

std::string clientDatabase(int id) { return "bench_firma_" + std::to_string(id); }

struct Office {
    Office() : database("bench-bulk")
    {
        connection = database.connect();
        connection->setCommandTimeout(0);
        sql::applyScripts(*connection, sql::officeScripts());
        sim::createCompanyDatabase(kServer, kModel);
        {
            // The office has worked on every client: each database holds its time point.
            auto model = ado::Connection::create();
            model->open("Data Source=(local);Initial Catalog=" + kModel + ";Trusted_Connection=Yes;");
            model->executeNoRecords("INSERT INTO pd_PunktCzasowy (pc_Jeden, pc_Czas) VALUES (true, " + kTimePoint + ")");
        }
        std::string clients;
        for (int id = 1; id <= kClients; ++id)
            clients += (clients.empty() ? "" : ",") + std::string("(") + std::to_string(id) + ", 'Klient " +
                       std::to_string(id) + "', '(local)', '" + clientDatabase(id) + "', true)";
        connection->executeNoRecords("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_Serwer, qkh_BazaPodmiotu, "
                                     "qkh_SQLAutWindows) VALUES " + clients);
        links = entara::ReadClientLinks(*connection, true, entara::kNoneId);
    }

    // The clients' databases made anew from the model; the office's statuses as the last refresh
    // left them, every time point agreeing.
    void freshClientDatabases() const
    {
        for (int id = 1; id <= kClients; ++id) {
            const std::string name = ado::quotedIdentifier(clientDatabase(id));
            // A backend of the last pass may still be on its way out.
            connection->executeNoRecords("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
            // A copy of the files is quicker here than one written block by block through the log.
            connection->executeNoRecords("CREATE DATABASE " + name + " TEMPLATE " + ado::quotedIdentifier(kModel) +
                                         " STRATEGY FILE_COPY");
        }
        connection->executeNoRecords("DELETE FROM qkh_StatusBD; INSERT INTO qkh_StatusBD (qsb_IdKontrahent, qsb_Status, qsb_Czas) "
                                     "SELECT qkh_Id, 0, " + kTimePoint + " FROM qkh__Kontrahent");
        // What the copies wrote is on disk before a pass begins.
        connection->executeNoRecords("CHECKPOINT");
    }

    ado::testing::ThrowawayDatabase database;
    std::shared_ptr<ado::Connection> connection;
    std::vector<entara::ClientLinkRow> links;
    com::ClassRegistration admin = com::registerClass<sim::CAdminQX>();
};

Office& office()
{
    static Office instance;
    return instance;
}

void count(benchmark::State& state)
{
    state.counters["clients"] = kClients;
    state.counters["clients/s"] = benchmark::Counter(double(kClients), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_StatusRefresh(benchmark::State& state)
{
    auto& fixture = office();
    fixture.freshClientDatabases();
    const auto parallel = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        const auto readings = entara::ReadTimePoints(fixture.links, parallel);
        // Half the statuses change each pass, so the office writes are part of every pass; making
        // them change is not.
        state.PauseTiming();
        fixture.connection->executeNoRecords("DELETE FROM qkh_StatusBD WHERE qsb_IdKontrahent % 2 = 0");
        state.ResumeTiming();
        benchmark::DoNotOptimize(entara::WriteStatuses(*fixture.connection, fixture.links, readings));
    }
    count(state);
}

void readBare(const std::string& socketFolder, const std::string& port, const std::string& database)
{
    const char* keys[] = {"host", "port", "dbname", nullptr};
    const char* values[] = {socketFolder.c_str(), port.c_str(), database.c_str(), nullptr};
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdbParams(keys, values, 0), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(conn.get()));
    std::unique_ptr<PGresult, decltype(&PQclear)> rows(PQexec(conn.get(), "SELECT pc_Czas FROM pd_PunktCzasowy"),
                                                       &PQclear);
    if (PQresultStatus(rows.get()) != PGRES_TUPLES_OK || PQntuples(rows.get()) != 1)
        throw std::runtime_error(PQresultErrorMessage(rows.get()));
}

void BM_BareConnections(benchmark::State& state)
{
    auto& fixture = office();
    fixture.freshClientDatabases();
    const auto location = ado::LocalServer::current();
    const std::string socketFolder = location.socketDir.string();
    const std::string port = std::to_string(location.port);
    const auto parallel = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            for (std::size_t i; (i = next.fetch_add(1)) < fixture.links.size();)
                readBare(socketFolder, port, fixture.links[i].link.database);
        };
        std::vector<std::jthread> workers;
        for (unsigned t = 1; t < parallel; ++t)
            workers.emplace_back(work);
        work();
    }
    count(state);
}

// One pass per repetition: a pass takes seconds, and each needs its fresh databases.
BENCHMARK(BM_StatusRefresh)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_BareConnections)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

} // namespace

// The repetitions run interleaved unless the command line says otherwise.
int main(int argc, char** argv)
{
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
