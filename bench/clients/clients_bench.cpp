// The client list of an office of many clients (each with a group, two features and a basic contact;
// `--clients=N` on the command line, 10 000 unless it says otherwise, 100 000 for a large office): the
// view opened to its first painted screen beside the list's own statement run over bare libpq into a
// bare table view, and the statement alone; a page scrolled; the filter changed and the list read
// again. The first screens also give the heap each holds while it is open.
//
// BM_ClientListBesideBareView pairs the list with the bare view: each iteration opens both, the side
// that goes first taking turns from one iteration to the next, so that a ratio is taken from opens made
// side by side on the same machine at the same moment.
//
// The process's first open of the list meets its plug-in, caches and fonts for the first time, and its
// connection's server process runs the list's statement for the first time: it is made before anything
// else is timed and reported on its own (one figure a process; run the program again for another),
// beside the opens that follow it at once in the same process, so that no other benchmark counts it.
// Each of the two also gives the page faults the process took (memory touched for the first time:
// the rows' result on a fresh heap, code and fonts not yet used) and the processor time of the list
// connection's server process, so that a first open's extra time can be told apart from work.
// Its reference is the bare view's first open made the same way: a fresh process (this program run
// again) with a new connection of its own, the same statement and its first screen, then the opens
// that follow it; "bare_first/later" is what a first open costs on this machine with nothing of the
// list in it, and "first/bare_first" what the list adds to it.
// Any argument the program does not know stops it with exit code 2.

#include "framework/app/testing/office_fixture.h"
#include "framework/app/winapp.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/connection.h"
#include "plugins/clients/services/services.h"
#include "plugins/clients/views/podmioty.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QtCore/QAbstractTableModel>
#include <QtGui/QImage>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace qx::entara;

namespace {

// The clients in the office (the command line's --clients).
int clientCount = 10'000;

constexpr const char* kOffice = R"(
INSERT INTO qsl_GrupaKh (qgkh_Id, qgkh_Nazwa) SELECT g, 'Grupa ' || g FROM generate_series(1, 20) AS g;
INSERT INTO qsl_CechaKh (qckh_Id, qckh_Nazwa) SELECT c, 'Cecha ' || c FROM generate_series(1, 10) AS c;
INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_BazaPodmiotu, qkh_Miejscowosc, qkh_Adres,
                             qkh_NIP, qkh_IdGrupa, qkh_Aktywny, qkh_FormaKsieg, qkh_FormaKdrPl)
    SELECT i, 'Klient ' || i, 'Przedsiębiorstwo Usługowe „Klient ' || i || '” Sp. z o.o.', 'KL' || i,
           (ARRAY['Łódź','Kraków','Gdańsk','Żywiec'])[i % 4 + 1], 'ul. Długa ' || i, lpad((i * 7919)::text, 10, '0'),
           i % 20 + 1, i % 7 <> 0, i % 4, i % 3
    FROM generate_series(1, %CLIENTS%) AS i;
INSERT INTO qkh_OsobaKontakt (qpk_Id, qpk_IdKontrahent, qpk_Nazwisko, qpk_TelefonPodst)
    SELECT i, i, 'Osoba ' || i, '600 ' || i FROM generate_series(1, %CLIENTS%) AS i;
UPDATE qkh__Kontrahent SET qkh_IdOsobaKontakt = qkh_Id;
INSERT INTO qkh_Cecha (qck_Id, qck_IdKontrahent, qck_IdCecha)
    SELECT 2 * i + k, i, (i + k) % 10 + 1 FROM generate_series(1, %CLIENTS%) AS i, generate_series(0, 1) AS k;
)";

// The bare reference runs in this program started again, which finds the server and the list's
// statement in these variables (the connection's password among them, so not on its command line).
constexpr const char* kReferenceArgument = "--bare-reference";
constexpr const char* kConnectionVariable = "QX_CLIENTS_BENCH_CONNECTION";
constexpr const char* kStatementVariable = "QX_CLIENTS_BENCH_STATEMENT";

// The frame the service's view sits in.
class BenchFrame : public qx::com::ObjectRoot, public IFlgFrame {
public:
    HRESULT GetWindow(QWidget** window) override
    {
        *window = &this->window;
        return S_OK;
    }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT SetServiceMenu(QMenu*) override { return S_OK; }
    HRESULT AddToolButton(UINT, const QPixmap*, long, const char*, long) override { return S_OK; }
    HRESULT AddStatusText(UINT, const char*, long) override { return S_OK; }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT FireService(REFCLSID, const qx::com::Variant&) override { return S_OK; }
    HRESULT GetActiveServiceView(IFlgServiceView**) override { return E_NOTIMPL; }
    QWidget window;

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        using qx::com::AnsweredBy;
        return qx::com::interfaceFromMap<IFlgFrame, AnsweredBy<IFlgWnd, IFlgFrame>, AnsweredBy<IOleWindow, IFlgFrame>>(
            this, iid);
    }
};

std::string officeRows()
{
    std::string sql = kOffice;
    for (std::size_t at; (at = sql.find("%CLIENTS%")) != std::string::npos;)
        sql.replace(at, 9, std::to_string(clientCount));
    return sql;
}

qx::app::CRtWinApp* theApp = nullptr;

// The office's upkeep (vacuum, statistics, the first checkpoint) is done before anything is timed: an
// office's tables have long been vacuumed, and the first scan after the load would otherwise mark
// every fresh row and prune the rows the load updated inside whichever open comes first.
qx::app::testing::OfficeFixture& office()
{
    static qx::app::testing::OfficeFixture instance(*theApp, "clients-bench", officeRows());
    static const bool keptUp = [] {
        instance.connection->executeNoRecords("VACUUM ANALYZE");
        instance.connection->executeNoRecords("CHECKPOINT");
        return true;
    }();
    benchmark::DoNotOptimize(keptUp);
    return instance;
}

// The first screen as the user sees it: rendered once, every visible cell converted and drawn.
void paint(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    widget.render(&image);
    benchmark::DoNotOptimize(image.bits());
}

// The client list service with its view in a frame of 1000 × 700.
struct OpenList {
    OpenList()
    {
        frame->window.resize(1000, 700);
        service->Init(theApp->Instance(), qx::com::Variant());
        service->Create(frame.get(), theApp->Instance());
        view = static_cast<CPodmiotySvcView*>(service->View());
        view->setGeometry(frame->window.rect());
    }
    ~OpenList() { service->Destroy(); }
    qx::com::ComPtr<qx::com::ComObject<BenchFrame>> frame = qx::com::makeObject<BenchFrame>();
    qx::com::ComPtr<qx::com::ComObject<CCoPodmiotySvc>> service = qx::com::makeObject<CCoPodmiotySvc>();
    CPodmiotySvcView* view = nullptr;
};

// The bare model: libpq's result, a value turned into text when painted.
class BareModel : public QAbstractTableModel {
public:
    explicit BareModel(PGresult* result) : result_(result) {}
    ~BareModel() override { PQclear(result_); }
    int rowCount(const QModelIndex& = {}) const override { return PQntuples(result_); }
    int columnCount(const QModelIndex& = {}) const override { return PQnfields(result_); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return QString::fromUtf8(PQgetvalue(result_, index.row(), index.column()));
    }

private:
    PGresult* result_;
};

// The statement the list runs (its columns, joins, conditions and order), taken once from an open
// list (or given to the bare reference), so that the bare side asks the server for exactly the same work.
const std::string& listStatement()
{
    static const std::string sql = [] {
        if (const char* given = std::getenv(kStatementVariable))
            return std::string(given);
        OpenList list;
        std::string text;
        if (FAILED(list.view->m_wndList.GetCfg()->MakeSQL(text, false)))
            throw std::runtime_error("lista klientów nie zbudowała zapytania");
        return text;
    }();
    return sql;
}

// The connection the lists read through: the bare side sends the statement to the same server
// process as the list. The office's own connection loaded the clients, and its server process
// runs the same statement about three times faster than a process that has not.
PGconn* listConnection()
{
    qx::com::ComPtr<IDispatch> connection;
    const auto factory = qx::com::ComPtr<IFlgInstance>(theApp->Instance()).as<IFlgDataFactory>();
    if (FAILED(factory->GetConnection(3, connection.put())) || !connection)
        throw std::runtime_error("listy nie mają połączenia");
    return qx::ado::connectionOf(connection.get())->handle();
}

PGresult* bareQuery(PGconn* connection)
{
    PGresult* result = PQexec(connection, listStatement().c_str());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        const std::string message = PQresultErrorMessage(result);
        PQclear(result);
        throw std::runtime_error(message);
    }
    return result;
}

// Bytes the process's heap has handed out, in its arenas and mapped apart.
double heapInUse()
{
    const struct mallinfo2 heap = ::mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd);
}

// The heap that what `open` makes holds while it stays open (`open` keeps it until it returns),
// measured on one more open after the timed ones.
void countHeapHeld(benchmark::State& state, const std::string& counter,
                   const std::function<void(const std::function<void()>&)>& open)
{
    const double before = heapInUse();
    double held = 0;
    open([&] { held = heapInUse() - before; });
    state.counters[counter] = benchmark::Counter(held, benchmark::Counter::kDefaults, benchmark::Counter::OneK::kIs1024);
}

void countClients(benchmark::State& state) { state.counters["clients"] = clientCount; }

// The list opened to its first screen and closed again.
void openListOnce(const std::function<void()>& whileOpen = [] {})
{
    OpenList list;
    paint(*list.view);
    whileOpen();
}

// The bare view of the statement, run on the connection given, opened to its first screen and closed again.
void openBareView(PGconn* connection, const std::function<void()>& whileOpen = [] {})
{
    QTableView view;
    BareModel model(bareQuery(connection));
    view.setModel(&model);
    view.resize(1000, 700);
    paint(view);
    whileOpen();
}

void openBareViewOnce(const std::function<void()>& whileOpen = [] {}) { openBareView(listConnection(), whileOpen); }

// Wall and processor time of one open of the list, the page faults the process took in it (memory it
// touched for the first time) and the processor time the list connection's server process spent.
struct OpenTimes {
    double wallMs = 0;
    double cpuMs = 0;
    double pageFaults = 0;
    double serverCpuMs = 0;
};

double processCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

double processPageFaults()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt + usage.ru_majflt);
}

// The processor time a process of this machine has spent (the office's server runs here): its user
// and system time, fields 14 and 15 of /proc/PID/stat, counted after the parenthesised command name.
double processCpuMsOf(int pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    std::ifstream file(path);
    std::string stat;
    std::getline(file, stat);
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        throw std::runtime_error("no processor times in " + path);
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string skipped;
    for (int field = 3; field < 14; ++field)
        fields >> skipped;
    double userTicks = 0, systemTicks = 0;
    if (!(fields >> userTicks >> systemTicks))
        throw std::runtime_error("no processor times in " + path);
    return (userTicks + systemTicks) * 1e3 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// One open, `server` being the process of the connection it reads through.
OpenTimes timedOpen(int server, const std::function<void()>& open)
{
    const double serverBefore = processCpuMsOf(server);
    const double faultsBefore = processPageFaults();
    const double cpuBefore = processCpuMs();
    const auto start = std::chrono::steady_clock::now();
    open();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            processCpuMs() - cpuBefore, processPageFaults() - faultsBefore, processCpuMsOf(server) - serverBefore};
}

OpenTimes timedListOpen()
{
    static const int server = PQbackendPID(listConnection());
    return timedOpen(server, [] { openListOnce(); });
}

OpenTimes medianOf(std::vector<OpenTimes> opens)
{
    const auto middle = opens.begin() + static_cast<std::ptrdiff_t>(opens.size() / 2);
    std::nth_element(opens.begin(), middle, opens.end(), [](const OpenTimes& a, const OpenTimes& b) { return a.wallMs < b.wallMs; });
    return *middle;
}

// A process's first open, and the median of the opens that follow it at once.
struct FirstAndLater {
    OpenTimes first;
    OpenTimes later;
};

constexpr int kLaterOpens = 5;

FirstAndLater timedFirstAndLater(const std::function<OpenTimes()>& timed)
{
    FirstAndLater opens;
    opens.first = timed();
    std::vector<OpenTimes> later;
    for (int i = 0; i < kLaterOpens; ++i)
        later.push_back(timed());
    opens.later = medianOf(std::move(later));
    return opens;
}

FirstAndLater listOpens;
FirstAndLater bareOpens;

// The figures of one open as the reference prints them, and read back.
void printOpen(std::ostream& out, const OpenTimes& open)
{
    out << open.wallMs << ' ' << open.cpuMs << ' ' << open.pageFaults << ' ' << open.serverCpuMs << ' ';
}

bool readOpen(std::istream& in, OpenTimes& open) { return bool(in >> open.wallMs >> open.cpuMs >> open.pageFaults >> open.serverCpuMs); }

// The reference's side: a new connection, as the list's own has run its settings before its first open,
// then the bare view's first open and the opens after it, printed on the standard output.
int runBareReference()
{
    const char* conninfo = std::getenv(kConnectionVariable);
    if (!conninfo || !std::getenv(kStatementVariable)) {
        std::cerr << "clients_bench: " << kReferenceArgument << " uruchamia się tylko z samego programu\n";
        return 2;
    }
    PGconn* connection = PQconnectdb(conninfo);
    if (PQstatus(connection) != CONNECTION_OK) {
        std::cerr << "clients_bench: odniesienie nie połączyło się z serwerem: " << PQerrorMessage(connection);
        PQfinish(connection);
        return 1;
    }
    PQclear(PQexec(connection, "SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL READ UNCOMMITTED"));
    const int server = PQbackendPID(connection);
    const FirstAndLater opens =
        timedFirstAndLater([&] { return timedOpen(server, [&] { openBareView(connection); }); });
    PQfinish(connection);
    printOpen(std::cout, opens.first);
    printOpen(std::cout, opens.later);
    std::cout << '\n';
    return 0;
}

// The libpq connection string of the list's connection: the same server, database and user.
std::string listConnectionInfo()
{
    PGconn* list = listConnection();
    std::string info;
    const auto add = [&info](const char* key, const char* value) {
        if (!value || !*value)
            return;
        std::string quoted;
        for (const char* c = value; *c; ++c) {
            if (*c == '\\' || *c == '\'')
                quoted += '\\';
            quoted += *c;
        }
        info += std::string(key) + "='" + quoted + "' ";
    };
    add("host", PQhost(list));
    add("port", PQport(list));
    add("dbname", PQdb(list));
    add("user", PQuser(list));
    add("password", PQpass(list));
    return info;
}

// The reference run in a fresh process of this program, its figures read from its output.
FirstAndLater bareReferenceOpens()
{
    ::setenv(kConnectionVariable, listConnectionInfo().c_str(), 1);
    ::setenv(kStatementVariable, listStatement().c_str(), 1);
    const std::string command = "'" + QCoreApplication::applicationFilePath().toStdString() + "' " + kReferenceArgument;
    FILE* output = ::popen(command.c_str(), "r");
    ::unsetenv(kConnectionVariable);
    ::unsetenv(kStatementVariable);
    if (!output)
        throw std::runtime_error("nie można uruchomić odniesienia: " + command);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, output))
        text += buffer;
    const int status = ::pclose(output);
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    FirstAndLater opens;
    std::istringstream figures(text);
    if (exitCode != 0 || !readOpen(figures, opens.first) || !readOpen(figures, opens.later))
        throw std::runtime_error("odniesienie nie podało swoich czasów (kod wyjścia " + std::to_string(exitCode) + "): " + text);
    return opens;
}

// The office made, the first open of the list timed apart with the opens after it, and either side
// met once before any other is timed.
void warmUp()
{
    static const bool warm = [] {
        office();
        listOpens = timedFirstAndLater(timedListOpen);
        bareOpens = bareReferenceOpens();
        openBareViewOnce();
        return true;
    }();
    benchmark::DoNotOptimize(warm);
}

void BM_ClientListFirstOpenOfTheProcess(benchmark::State& state)
{
    warmUp();
    const OpenTimes& first = listOpens.first;
    const OpenTimes& later = listOpens.later;
    for (auto _ : state)
        state.SetIterationTime(first.wallMs * 1e-3);
    state.counters["later_ms"] = later.wallMs;
    state.counters["first/later"] = first.wallMs / later.wallMs;
    state.counters["first_cpu_ms"] = first.cpuMs;
    state.counters["later_cpu_ms"] = later.cpuMs;
    state.counters["first_faults"] = first.pageFaults;
    state.counters["later_faults"] = later.pageFaults;
    state.counters["first_server_cpu_ms"] = first.serverCpuMs;
    state.counters["later_server_cpu_ms"] = later.serverCpuMs;
    state.counters["bare_first_ms"] = bareOpens.first.wallMs;
    state.counters["bare_later_ms"] = bareOpens.later.wallMs;
    state.counters["bare_first/later"] = bareOpens.first.wallMs / bareOpens.later.wallMs;
    state.counters["first/bare_first"] = first.wallMs / bareOpens.first.wallMs;
    state.counters["bare_first_faults"] = bareOpens.first.pageFaults;
    state.counters["bare_first_server_cpu_ms"] = bareOpens.first.serverCpuMs;
    state.counters["bare_later_server_cpu_ms"] = bareOpens.later.serverCpuMs;
    countClients(state);
}
// One first open a process: the command line's repetitions do not repeat it.
BENCHMARK(BM_ClientListFirstOpenOfTheProcess)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The list and the bare view opened to their first screens side by side, the first of the two taking
// turns from one iteration to the next.
void BM_ClientListBesideBareView(benchmark::State& state)
{
    warmUp();
    using Clock = std::chrono::steady_clock;
    Clock::duration list{}, bare{};
    const auto timed = [](Clock::duration& total, void (*open)(const std::function<void()>&)) {
        const auto start = Clock::now();
        open([] {});
        total += Clock::now() - start;
    };
    std::int64_t turn = 0;
    for (auto _ : state) {
        if (turn++ % 2 == 0) {
            timed(list, openListOnce);
            timed(bare, openBareViewOnce);
        } else {
            timed(bare, openBareViewOnce);
            timed(list, openListOnce);
        }
    }
    const auto ms = [](Clock::duration total) {
        return benchmark::Counter(std::chrono::duration<double, std::milli>(total).count(), benchmark::Counter::kAvgIterations);
    };
    state.counters["list_ms"] = ms(list);
    state.counters["bare_ms"] = ms(bare);
    state.counters["list/bare"] = std::chrono::duration<double>(list) / std::chrono::duration<double>(bare);
    countHeapHeld(state, "list_heap_held", openListOnce);
    countHeapHeld(state, "bare_heap_held", openBareViewOnce);
    countClients(state);
}
// As many iterations with either side first.
BENCHMARK(BM_ClientListBesideBareView)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The list's statement alone, its rows read by the server and sent: the floor of both first screens.
void BM_ListStatementAlone(benchmark::State& state)
{
    warmUp();
    for (auto _ : state)
        PQclear(bareQuery(listConnection()));
    countHeapHeld(state, "heap_held", [](const std::function<void()>& whileOpen) {
        PGresult* rows = bareQuery(listConnection());
        whileOpen();
        PQclear(rows);
    });
    countClients(state);
}
BENCHMARK(BM_ListStatementAlone)->Unit(benchmark::kMillisecond);

void BM_ClientListScrollAPage(benchmark::State& state)
{
    warmUp();
    OpenList list;
    paint(*list.view);
    QScrollBar* bar = list.view->m_wndList.Grid()->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep() < bar->maximum() ? bar->value() + bar->pageStep() : 0);
        paint(*list.view);
    }
    countClients(state);
}
BENCHMARK(BM_ClientListScrollAPage)->Unit(benchmark::kMillisecond);

// A group chosen in the filter, then every group again: the list read twice and painted.
void BM_ClientListFilter(benchmark::State& state)
{
    warmUp();
    OpenList list;
    paint(*list.view);
    PodmiotyFilter& filter = list.view->m_filterDlg.m_filter;
    const std::int32_t any = filter.group;
    for (auto _ : state) {
        for (const std::int32_t group : {std::int32_t(7), any}) {
            filter.group = group;
            list.view->m_filterDlg.SelectChoices();
            list.view->RefreshData();
            paint(*list.view);
        }
    }
    countClients(state);
}
BENCHMARK(BM_ClientListFilter)->Unit(benchmark::kMillisecond);

// The value of --clients=N, taken out of the arguments; the count stays as it is without one.
bool takeClientCount(int& argc, char** argv)
{
    constexpr std::string_view kFlag = "--clients=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!argument.starts_with(kFlag))
            continue;
        const std::string_view number = argument.substr(kFlag.size());
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), clientCount);
        if (error != std::errc() || end != number.data() + number.size() || clientCount < 1) {
            std::cerr << "clients_bench: --clients= wymaga dodatniej liczby klientów, a nie \"" << number << "\"\n";
            return false;
        }
        std::copy(argv + i + 1, argv + argc + 1, argv + i);
        --argc;
        --i;
    }
    return true;
}

// What is left once the benchmark library has taken its own flags: each is named, and none runs.
bool refuseUnknownArguments(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        std::cerr << "clients_bench: nieznany argument \"" << argv[i] << "\"\n";
    if (argc > 1)
        std::cerr << "clients_bench: liczbę klientów podaje się jako --clients=N; pozostałe argumenty to opcje "
                     "--benchmark_... (--help je wymienia)\n";
    return argc <= 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool bareReference = argc == 2 && std::string_view(argv[1]) == kReferenceArgument;
    if (bareReference)
        argc = 1;
    if (!takeClientCount(argc, argv))
        return 2;
    benchmark::Initialize(&argc, argv);
    if (!refuseUnknownArguments(argc, argv))
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    qx::app::CRtWinApp app(appArgc, argv);
    theApp = &app;
    if (bareReference)
        return runBareReference();
    qx::app::testing::InstallControlLibrary();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
