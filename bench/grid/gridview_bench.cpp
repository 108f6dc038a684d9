// A client list in the grid kit against a bare table view over a minimal model of the same libpq
// result: time to the first painted screen at 10 000 and 100 000 rows, the memory a list of
// 100 000 rows takes beside libpq's own result (in every repetition), and scrolling a page.

#include "controls/core/hooksupp.h"
#include "controls/grid/tests/listhost.h"
#include "controls/grid/tests/testlist.h"
#include "platform/ado/testing/throwaway_database.h"
#include "platform/ui/application.h"
#include "sql/schema.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QtCore/QAbstractTableModel>
#include <QtGui/QImage>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>

#include <malloc.h>
#include <unistd.h>

#include <fstream>

using namespace qx::controls;

namespace {

constexpr int kMostRows = 100'000;

const CVelListInfo kList{0, 0, nullptr, 0, 1, 1, 1, 0, 1, 2, 1, 18, 18, 15, "Klienci", kDefaultColor, kDefaultColor,
                         nullptr, nullptr, 1, "", 0};

using testing::ListColumn;

const std::vector<CVelColInfo> kColumns{
    ListColumn(1, "kl_Id", "Id", vftText, 40, false),   ListColumn(2, "kl_Nazwa", "Nazwa", vftText, 200),
    ListColumn(3, "kl_NIP", "NIP", vftText, 90),        ListColumn(4, "kl_Miasto", "Miejscowość", vftText, 120),
    ListColumn(5, "kl_Saldo", "Saldo", vftAmount, 90),  ListColumn(6, "kl_Data", "Od", vftText, 80),
};

const std::vector<CVelTableInfo> kTables{{0, 0, 0, "K", "klient", "kl_Id", nullptr, nullptr, 0, 0}};

struct Bench {
    Bench() : database("grid-view-bench"), connection(database.connect())
    {
        connection->executeNoRecords(
            "CREATE TABLE klient (kl_Id integer PRIMARY KEY, kl_Nazwa citext, kl_NIP varchar(13), kl_Miasto citext, "
            "kl_Saldo numeric(19,4), kl_Data date);"
            "INSERT INTO klient SELECT i, 'Klient nr ' || i || ' sp. z o.o.', lpad((i * 7919 % 9999999999)::text, 10, '0'), "
            "(ARRAY['Łódź','Kraków','Gdańsk','Żywiec'])[i % 4 + 1], (i % 1000) * 12.34, date '2020-01-01' + i % 2000 "
            "FROM generate_series(1, " + std::to_string(kMostRows) + ") AS i");
    }
    qx::ado::testing::ThrowawayDatabase database;
    std::shared_ptr<qx::ado::Connection> connection;
};

Bench& bench()
{
    static Bench instance;
    return instance;
}

std::string where(long rows)
{
    return "K.kl_Id <= " + std::to_string(rows);
}

// The first screen as the user sees it: rendered once, every visible cell converted and drawn.
void paint(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    widget.render(&image);
    benchmark::DoNotOptimize(image.bits());
}

// The heap in use, mapped blocks included: what is held now, whatever the allocator keeps cached
// of what earlier repetitions freed.
double heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// Resident memory once the allocator has handed back what it holds free: a later repetition then
// grows it again instead of reusing pages an earlier one freed.
double trimmedResidentBytes()
{
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// The list on the benchmark's connection, opened and shown once Init runs.
std::unique_ptr<testing::TestListCnt> openList(long rows)
{
    const auto host = qx::com::makeObject<testing::ListHost>(bench().connection);
    auto list = std::make_unique<testing::TestListCnt>();
    list->SetConfig(&kList, kColumns.data(), static_cast<int>(kColumns.size()), kTables.data(), 1, host.get(), nullptr);
    list->SetUserWhere(where(rows).c_str());
    list->SetOpenRecordsetParams(qx::ado::adOpenStatic, qx::ado::adLockReadOnly);
    list->resize(800, 600);
    return list;
}

// The bare model: libpq's result, a value turned into text when painted.
class BareModel : public QAbstractTableModel {
public:
    explicit BareModel(PGresult* result) : result_(result) {}
    ~BareModel() override { PQclear(result_); }
    int rowCount(const QModelIndex& = {}) const override { return PQntuples(result_); }
    int columnCount(const QModelIndex& = {}) const override { return PQnfields(result_) - 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return QString::fromUtf8(PQgetvalue(result_, index.row(), index.column() + 1));
    }

private:
    PGresult* result_;
};

PGresult* bareQuery(long rows)
{
    const std::string sql = "SELECT K.kl_Id,K.kl_Nazwa,K.kl_NIP,K.kl_Miasto,K.kl_Saldo,K.kl_Data FROM klient AS K WHERE " +
                            where(rows) + " ORDER BY K.kl_Nazwa";
    return PQexec(bench().connection->handle(), sql.c_str());
}

void BM_FirstScreenGridKit(benchmark::State& state)
{
    bench(); // the table is made once, outside the time measured
    const long rows = state.range(0);
    for (auto _ : state) {
        auto list = openList(rows);
        list->Init();
        paint(*list);
    }
}
BENCHMARK(BM_FirstScreenGridKit)->Arg(10'000)->Arg(kMostRows)->Unit(benchmark::kMillisecond);

void BM_FirstScreenBareView(benchmark::State& state)
{
    bench();
    const long rows = state.range(0);
    for (auto _ : state) {
        QTableView view;
        BareModel model(bareQuery(rows));
        view.setModel(&model);
        view.resize(800, 600);
        paint(view);
    }
}
BENCHMARK(BM_FirstScreenBareView)->Arg(10'000)->Arg(kMostRows)->Unit(benchmark::kMillisecond);

// Every repetition measures only what it holds itself: the heap in use before and after (the list's
// bytes against libpq's result of the same rows), and the resident growth with the free heap handed
// back first.
void BM_MemoryOf100000Rows(benchmark::State& state)
{
    for (auto _ : state) {
        {
            // What any list costs once (widgets, fonts, the configuration) is not a cost of its rows.
            auto warm = openList(1);
            warm->Init();
            paint(*warm);
        }
        const double heapBefore = heapBytes();
        const double residentBefore = trimmedResidentBytes();
        PGresult* result = bareQuery(kMostRows);
        const double libpqHeap = heapBytes() - heapBefore;
        const double libpqResident = trimmedResidentBytes() - residentBefore;
        const auto libpqBytes = static_cast<double>(PQresultMemorySize(result));
        // The result stays until the list is measured: memory it freed would be counted as the list's.
        const double heapStart = heapBytes();
        const double residentStart = trimmedResidentBytes();
        auto list = openList(kMostRows);
        list->Init();
        paint(*list);
        const double gridHeap = heapBytes() - heapStart;
        const double gridResident = trimmedResidentBytes() - residentStart;
        PQclear(result);
        state.counters["libpq_result_bytes"] = libpqBytes;
        state.counters["libpq_heap_bytes"] = libpqHeap;
        state.counters["libpq_rss_bytes"] = libpqResident;
        state.counters["grid_heap_bytes"] = gridHeap;
        state.counters["grid_rss_bytes"] = gridResident;
        state.counters["grid_per_libpq"] = gridHeap / libpqBytes;
    }
}
BENCHMARK(BM_MemoryOf100000Rows)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ScrollAPage(benchmark::State& state)
{
    auto list = openList(kMostRows);
    list->Init();
    paint(*list);
    QScrollBar* bar = list->Grid()->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep() < bar->maximum() ? bar->value() + bar->pageStep() : 0);
        paint(*list);
    }
}
BENCHMARK(BM_ScrollAPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qx::ui::Application app(argc, argv);
    CHookSupp::InitCtrlsDll();
    CHookSupp::InitVelControls();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
