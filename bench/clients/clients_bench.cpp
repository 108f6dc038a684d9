// The client list of an office with 10 000 clients (each with a group, two features and a basic
// contact): the view opened to its first painted screen, against the list's own statement run over
// bare libpq into a bare table view; a page scrolled; the filter changed and the list read again.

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

#include <stdexcept>
#include <string>

using namespace qx::entara;

namespace {

constexpr int kClients = 10'000;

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
        sql.replace(at, 9, std::to_string(kClients));
    return sql + "ANALYZE;";
}

qx::app::CRtWinApp* theApp = nullptr;

qx::app::testing::OfficeFixture& office()
{
    static qx::app::testing::OfficeFixture instance(*theApp, "clients-bench", officeRows());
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
// list, so that the bare side asks the server for exactly the same work.
const std::string& listStatement()
{
    static const std::string sql = [] {
        OpenList list;
        std::string text;
        if (FAILED(list.view->m_wndList.GetCfg()->MakeSQL(text, false)))
            throw std::runtime_error("the client list builds no statement");
        return text;
    }();
    return sql;
}

// The connection the lists read through: the bare side sends the statement to the same server
// process as the list. The office's own connection loaded the 10 000 clients, and its server process
// runs the same statement about three times faster than a process that has not.
PGconn* listConnection()
{
    qx::com::ComPtr<IDispatch> connection;
    const auto factory = qx::com::ComPtr<IFlgInstance>(theApp->Instance()).as<IFlgDataFactory>();
    if (FAILED(factory->GetConnection(3, connection.put())) || !connection)
        throw std::runtime_error("the lists have no connection");
    return qx::ado::connectionOf(connection.get())->handle();
}

PGresult* bareQuery()
{
    PGresult* result = PQexec(listConnection(), listStatement().c_str());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        const std::string message = PQresultErrorMessage(result);
        PQclear(result);
        throw std::runtime_error(message);
    }
    return result;
}

void BM_ClientListFirstScreen(benchmark::State& state)
{
    office(); // the office is made once, outside the time measured
    for (auto _ : state) {
        OpenList list;
        paint(*list.view);
    }
}
BENCHMARK(BM_ClientListFirstScreen)->Unit(benchmark::kMillisecond);

void BM_BareViewFirstScreen(benchmark::State& state)
{
    office();
    listStatement();
    for (auto _ : state) {
        QTableView view;
        BareModel model(bareQuery());
        view.setModel(&model);
        view.resize(1000, 700);
        paint(view);
    }
}
BENCHMARK(BM_BareViewFirstScreen)->Unit(benchmark::kMillisecond);

void BM_ClientListScrollAPage(benchmark::State& state)
{
    office();
    OpenList list;
    paint(*list.view);
    QScrollBar* bar = list.view->m_wndList.Grid()->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep() < bar->maximum() ? bar->value() + bar->pageStep() : 0);
        paint(*list.view);
    }
}
BENCHMARK(BM_ClientListScrollAPage)->Unit(benchmark::kMillisecond);

// A group chosen in the filter, then every group again: the list read twice and painted.
void BM_ClientListFilter(benchmark::State& state)
{
    office();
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
}
BENCHMARK(BM_ClientListFilter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    qx::app::CRtWinApp app(appArgc, argv);
    theApp = &app;
    qx::app::testing::InstallControlLibrary();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
