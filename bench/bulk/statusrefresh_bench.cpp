// The status refresh of 200 clients' company databases on the local server: each client's time
// point read through a connection of its own, the statuses written in the office, with one
// connection at a time against eight at once. On a private cluster of the run. Beside it the same
// work over bare libpq connections (log-in, one SELECT, log-out for each client; the stored statuses
// read and the changed ones written in the office), and the log-ins alone (log-in and log-out for
// each client, nothing else): what the server itself allows, so that the refresh's own cost and its
// scaling can be told apart from the server's.
//
// The client databases are made once for the run, and each of the three makes one pass before it is
// first timed: the office refreshes databases the server has opened before, while a database's
// first log-in costs the server several times a later one. One repetition is one round: a pass of
// each of the three, the one that goes first taking turns from round to round, each pass timed on
// its own and reported with the ratios, so that a ratio is taken within a round, and the rounds are
// reported in the order they ran. The command line's --benchmark_repetitions sets the rounds (6
// unless it says otherwise).
//
// The log-ins are most of either side's wall time and of the server's processor time, and the
// rounds spread by more than the two sides differ: the wall-time ratio refresh/bare tells no
// difference smaller than its spread, whichever side it favours in a round. What each side does
// beyond the log-ins shows in this process's processor time (refresh_cpu_ms and bare_cpu_ms, less
// login_cpu_ms), which the load of a shared machine moves far less, and in the read and write
// phases timed apart.

#include "platform/ado/connection.h"
#include "platform/ado/identifier.h"
#include "platform/ado/local_server.h"
#include "platform/ado/testing/throwaway_database.h"
#include "platform/com/class_registry.h"
#include "plugins/clients/bulk/statusrefresh.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/interfaces.h"
#include "sim/admin/admin.h"
#include "sim/companydb/companydb.h"
#include "sql/schema.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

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
        for (int id = 1; id <= kClients; ++id) {
            clients += (clients.empty() ? "" : ",") + std::string("(") + std::to_string(id) + ", 'Klient " +
                       std::to_string(id) + "', '(local)', '" + clientDatabase(id) + "', true)";
            // A copy of the files is quicker here than one written block by block through the log.
            connection->executeNoRecords("CREATE DATABASE " + ado::quotedIdentifier(clientDatabase(id)) + " TEMPLATE " +
                                         ado::quotedIdentifier(kModel) + " STRATEGY FILE_COPY");
        }
        connection->executeNoRecords("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_Serwer, qkh_BazaPodmiotu, "
                                     "qkh_SQLAutWindows) VALUES " + clients);
        // The statuses as the last refresh left them, every time point agreeing.
        connection->executeNoRecords("INSERT INTO qkh_StatusBD (qsb_IdKontrahent, qsb_Status, qsb_Czas) "
                                     "SELECT qkh_Id, 0, " + kTimePoint + " FROM qkh__Kontrahent");
        // What the copies wrote is on disk before a pass begins.
        connection->executeNoRecords("CHECKPOINT");
        links = entara::ReadClientLinks(*connection, true, entara::kNoneId);
    }

    // Half the statuses go before each pass, so that the office writes are part of every pass on both
    // sides; making them change is not.
    void forgetHalfTheStatuses() const
    {
        connection->executeNoRecords("DELETE FROM qkh_StatusBD WHERE qsb_IdKontrahent % 2 = 0");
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

// Processor seconds of the server's connections that have ended (the postmaster's children, counted
// when it reaps them) and of this process with all its threads. On a shared machine the wall time of
// a pass swings with the load; the work each side makes the server and itself do does not.
struct CpuSeconds {
    double server = 0;
    double own = 0;

    static CpuSeconds now()
    {
        CpuSeconds seconds;
        std::ifstream pidFile(ado::LocalServer::current().dataDir / "postmaster.pid");
        long postmaster = 0;
        pidFile >> postmaster;
        std::ifstream stat("/proc/" + std::to_string(postmaster) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The fields after the command name, which is in parentheses and may hold spaces: the
        // children's user and system times are the 14th and 15th of them.
        std::istringstream fields(line.substr(std::min(line.size(), line.rfind(')') + 1)));
        std::string field;
        double childTicks = 0;
        for (int k = 1; k <= 15 && fields >> field; ++k)
            if (k >= 14)
                childTicks += std::strtod(field.c_str(), nullptr);
        seconds.server = childTicks / static_cast<double>(::sysconf(_SC_CLK_TCK));
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const auto of = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) * 1e-6; };
        seconds.own = of(usage.ru_utime) + of(usage.ru_stime);
        return seconds;
    }
    CpuSeconds operator-(const CpuSeconds& start) const { return {server - start.server, own - start.own}; }
};

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Result exec(PGconn* conn, const char* sql, ExecStatusType expected)
{
    Result result(PQexec(conn, sql), &PQclear);
    if (PQresultStatus(result.get()) != expected)
        throw std::runtime_error(PQresultErrorMessage(result.get()));
    return result;
}

// The time point of one client's database, as the server writes it out.
std::string readBare(const std::string& socketFolder, const std::string& port, const std::string& database)
{
    const char* keys[] = {"host", "port", "dbname", nullptr};
    const char* values[] = {socketFolder.c_str(), port.c_str(), database.c_str(), nullptr};
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdbParams(keys, values, 0), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(conn.get()));
    const Result rows = exec(conn.get(), "SELECT pc_Czas FROM pd_PunktCzasowy", PGRES_TUPLES_OK);
    if (PQntuples(rows.get()) != 1)
        throw std::runtime_error("no time point in " + database);
    return PQgetvalue(rows.get(), 0, 0);
}

// The office's side as the refresh does it, over bare libpq: the stored statuses read, each
// client's time point compared with the office's copy, and the statuses that changed written in one
// statement, the refresh's own.
void writeStatusesBare(PGconn* office, const std::vector<entara::ClientLinkRow>& clients,
                       const std::vector<std::string>& timePoints)
{
    struct Stored {
        long status;
        std::string time;
    };
    std::map<std::int32_t, Stored> stored;
    const Result rows = exec(office, "SELECT qsb_IdKontrahent,qsb_Status,qsb_Czas FROM qkh_StatusBD", PGRES_TUPLES_OK);
    for (int row = 0; row < PQntuples(rows.get()); ++row)
        stored[std::atoi(PQgetvalue(rows.get(), row, 0))] = {std::atol(PQgetvalue(rows.get(), row, 1)),
                                                              PQgetvalue(rows.get(), row, 2)};
    std::string ids;
    std::string statuses;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        const auto known = stored.find(clients[i].id);
        const long status = known != stored.end() && known->second.time == timePoints[i] ? entara::kStatusAgrees
                                                                                          : entara::kStatusDiffers;
        if (known != stored.end() && status == known->second.status)
            continue;
        ids += (ids.empty() ? "" : ",") + std::to_string(clients[i].id);
        statuses += (statuses.empty() ? "" : ",") + std::to_string(status);
    }
    if (ids.empty())
        return;
    const std::string idArray = "{" + ids + "}";
    const std::string statusArray = "{" + statuses + "}";
    const char* values[] = {idArray.c_str(), statusArray.c_str()};
    const Result written(PQexecParams(office,
                                      "INSERT INTO qkh_StatusBD (qsb_IdKontrahent,qsb_Status) "
                                      "SELECT * FROM unnest($1::integer[],$2::integer[]) "
                                      "ON CONFLICT (qsb_IdKontrahent) DO UPDATE SET qsb_Status=EXCLUDED.qsb_Status",
                                      2, nullptr, values, nullptr, nullptr, 0),
                         &PQclear);
    if (PQresultStatus(written.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(PQresultErrorMessage(written.get()));
}

// A pass's two phases timed apart: the time points read (a log-in, one statement and a log-out for
// each client), then the statuses written in the office.
struct PhaseTimes {
    double readSeconds = 0;
    double writeSeconds = 0;
};

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One pass of the refresh: the time points read, the changed statuses written.
PhaseTimes refreshPass(unsigned parallel)
{
    const auto& fixture = office();
    const auto start = Clock::now();
    const auto readings = entara::ReadTimePoints(fixture.links, parallel);
    const auto written = Clock::now();
    auto stored = entara::ReadStoredStatuses(*fixture.connection);
    benchmark::DoNotOptimize(entara::WriteStatuses(*fixture.connection, fixture.links, readings, stored));
    return {std::chrono::duration<double>(written - start).count(), secondsSince(written)};
}

// Each client's database in turn on `parallel` threads.
void forEachClient(unsigned parallel, const std::function<void(std::size_t)>& work)
{
    const std::size_t clients = office().links.size();
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < clients;)
            work(i);
    };
    std::vector<std::jthread> workers;
    for (unsigned t = 1; t < parallel; ++t)
        workers.emplace_back(worker);
    worker();
}

// The same pass over bare libpq.
PhaseTimes barePass(unsigned parallel)
{
    const auto& fixture = office();
    const auto location = ado::LocalServer::current();
    const std::string socketFolder = location.socketDir.string();
    const std::string port = std::to_string(location.port);
    std::vector<std::string> timePoints(fixture.links.size());
    const auto start = Clock::now();
    forEachClient(parallel, [&](std::size_t i) { timePoints[i] = readBare(socketFolder, port, fixture.links[i].link.database); });
    const auto written = Clock::now();
    writeStatusesBare(fixture.connection->handle(), fixture.links, timePoints);
    return {std::chrono::duration<double>(written - start).count(), secondsSince(written)};
}

// The log-ins alone: each client's database logged into over bare libpq and left at once. What
// either side spends beyond this is its own.
PhaseTimes loginPass(unsigned parallel)
{
    const auto& fixture = office();
    const auto location = ado::LocalServer::current();
    const std::string socketFolder = location.socketDir.string();
    const std::string port = std::to_string(location.port);
    const auto start = Clock::now();
    forEachClient(parallel, [&](std::size_t i) {
        const char* keys[] = {"host", "port", "dbname", nullptr};
        const char* values[] = {socketFolder.c_str(), port.c_str(), fixture.links[i].link.database.c_str(), nullptr};
        std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdbParams(keys, values, 0), &PQfinish);
        if (PQstatus(conn.get()) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(conn.get()));
    });
    return {secondsSince(start), 0};
}

struct TimedPass {
    double seconds = 0;
    PhaseTimes phases;
    CpuSeconds cpu;
};

TimedPass timed(PhaseTimes (*pass)(unsigned), unsigned parallel)
{
    office().forgetHalfTheStatuses();
    const CpuSeconds cpuBefore = CpuSeconds::now();
    const auto start = Clock::now();
    const PhaseTimes phases = pass(parallel);
    return {secondsSince(start), phases, CpuSeconds::now() - cpuBefore};
}

void BM_SideBySide(benchmark::State& state)
{
    const auto parallel = static_cast<unsigned>(state.range(0));
    static std::set<unsigned> warm;
    if (warm.insert(parallel).second) {
        refreshPass(parallel);
        barePass(parallel);
        loginPass(parallel);
    }
    // The three passes of a round, the first of them turning from round to round.
    static int rounds = 0;
    PhaseTimes (*const passes[])(unsigned) = {refreshPass, barePass, loginPass};
    TimedPass results[3];
    for (auto _ : state) {
        const int first = rounds++ % 3;
        for (int k = 0; k < 3; ++k) {
            const int side = (first + k) % 3;
            results[side] = timed(passes[side], parallel);
        }
        state.SetIterationTime(results[0].seconds + results[1].seconds + results[2].seconds);
    }
    const TimedPass& refresh = results[0];
    const TimedPass& bare = results[1];
    const TimedPass& login = results[2];
    state.counters["clients"] = kClients;
    state.counters["refresh_ms"] = refresh.seconds * 1e3;
    state.counters["bare_ms"] = bare.seconds * 1e3;
    state.counters["login_ms"] = login.seconds * 1e3;
    state.counters["refresh/bare"] = refresh.seconds / bare.seconds;
    state.counters["refresh_read_ms"] = refresh.phases.readSeconds * 1e3;
    state.counters["bare_read_ms"] = bare.phases.readSeconds * 1e3;
    state.counters["refresh_write_ms"] = refresh.phases.writeSeconds * 1e3;
    state.counters["bare_write_ms"] = bare.phases.writeSeconds * 1e3;
    // Processor time: this process's (the refresh's own work, or bare libpq's) and the server's.
    state.counters["refresh_cpu_ms"] = refresh.cpu.own * 1e3;
    state.counters["bare_cpu_ms"] = bare.cpu.own * 1e3;
    state.counters["login_cpu_ms"] = login.cpu.own * 1e3;
    state.counters["refresh/bare_cpu"] = refresh.cpu.own / bare.cpu.own;
    state.counters["refresh_server_cpu_s"] = refresh.cpu.server;
    state.counters["bare_server_cpu_s"] = bare.cpu.server;
    state.counters["login_server_cpu_s"] = login.cpu.server;
}
// One round per repetition, its time the three passes together.
BENCHMARK(BM_SideBySide)->ArgName("parallel")->Arg(1)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// Six rounds unless the command line says otherwise: as many with either side first.
int main(int argc, char** argv)
{
    std::vector<char*> arguments(argv, argv + argc);
    char rounds[] = "--benchmark_repetitions=6";
    arguments.insert(arguments.begin() + 1, rounds);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
