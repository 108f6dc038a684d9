// The status refresh of 200 clients' company databases on the local server: each client's time
// point read through a connection of its own, the statuses written in the office, with one
// connection at a time against eight at once. On a private cluster of the run. Beside it the same
// reads over bare libpq connections (log-in, one SELECT, log-out): what the server itself allows,
// so that the refresh's own cost and its scaling can be told apart from the server's.

#include "platform/ado/connection.h"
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

struct Office {
    Office() : database("bench-bulk")
    {
        connection = database.connect();
        sql::applyScripts(*connection, sql::officeScripts());
        sim::createCompanyDatabase(kServer, "bench_firma_wzor");
        std::string clients;
        for (int id = 1; id <= kClients; ++id) {
            const std::string name = "bench_firma_" + std::to_string(id);
            sim::copyCompanyDatabase(kServer, "bench_firma_wzor", name);
            clients += (clients.empty() ? "" : ",") + std::string("(") + std::to_string(id) + ", 'Klient " +
                       std::to_string(id) + "', '(local)', '" + name + "', true)";
        }
        connection->executeNoRecords("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_Serwer, qkh_BazaPodmiotu, "
                                     "qkh_SQLAutWindows) VALUES " + clients);
        links = entara::ReadClientLinks(*connection, true, entara::kNoneId);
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

void BM_StatusRefresh(benchmark::State& state)
{
    auto& fixture = office();
    const auto parallel = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        const auto readings = entara::ReadTimePoints(fixture.links, parallel);
        // Half the statuses change each pass, so the office writes are part of every pass.
        fixture.connection->executeNoRecords("DELETE FROM qkh_StatusBD WHERE qsb_IdKontrahent % 2 = 0");
        benchmark::DoNotOptimize(entara::WriteStatuses(*fixture.connection, fixture.links, readings));
    }
    state.counters["clients"] = kClients;
    state.counters["clients/s"] = benchmark::Counter(double(kClients), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StatusRefresh)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

void readBare(const std::string& socketFolder, const std::string& port, const std::string& database)
{
    const char* keys[] = {"host", "port", "dbname", nullptr};
    const char* values[] = {socketFolder.c_str(), port.c_str(), database.c_str(), nullptr};
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdbParams(keys, values, 0), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(conn.get()));
    std::unique_ptr<PGresult, decltype(&PQclear)> rows(PQexec(conn.get(), "SELECT pc_Czas FROM pd_PunktCzasowy"),
                                                       &PQclear);
    if (PQresultStatus(rows.get()) != PGRES_TUPLES_OK)
        throw std::runtime_error(PQresultErrorMessage(rows.get()));
}

void BM_BareConnections(benchmark::State& state)
{
    auto& fixture = office();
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
    state.counters["clients"] = kClients;
    state.counters["clients/s"] = benchmark::Counter(double(kClients), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BareConnections)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
