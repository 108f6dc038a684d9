// The settlement summaries as the frame shows them: computed on opening, printed and exported as
// computed for the parameters shown, and the hub that opens them.

#include "controls/cells/gridcell_tip.h"
#include "controls/grid/basegrid.h"
#include "controls/grid/basesumgrid.h"
#include "controls/testing/loggedwarnings.h"
#include "framework/app/tests/test_support.h"
#include "interfaces/testing/itemstandin.h"
#include "platform/ado/com_objects.h"
#include "platform/com/class_registry.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"
#include "plugins/reports/services/services.h"
#include "plugins/reports/settlements/components.h"
#include "plugins/reports/settlements/hubview.h"
#include "plugins/reports/settlements/settlementviews.h"
#include "plugins/reports/tests/settlement_fixture.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QHelpEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace qx::vantel {
namespace {

using com::OleDateTime;
using com::Variant;
using testing::amountText;
using testing::Documents;
using testing::SettlementOffice;

// The view with its messages recorded instead of shown.
class RecordedAllClientsView : public CZestRozliczeniaOgolneSvcView {
public:
    using CZestRozliczeniaOgolneSvcView::CZestRozliczeniaOgolneSvcView;
    std::vector<std::string> failures;
    // A query in place of the settlement's own.
    std::string sql;
    std::string GetSummarySql() override { return sql.empty() ? CZestRozliczeniaOgolneSvcView::GetSummarySql() : sql; }

protected:
    void ShowFailure(HRESULT, const std::string& text) override { failures.push_back(text); }
};

// What the list's printing was given: the subtitle and the headings of the columns shown.
struct ListPrinted {
    std::string title;
    std::string subtitle;
    std::vector<std::string> headings;
};

class TestAllClientsService : public CCoZestRozliczeniaOgolneSvc {
public:
    flg::CFlgServiceView* CreateViewObject() override { return new RecordedAllClientsView(this, Frame(), Instance()); }
};

class SettlementView : public ::testing::Test {
protected:
    void SetUp() override
    {
        controls::SetGridPrintEntry([this](controls::CBaseGrid* grid, const std::string&, const std::string& title,
                                           const std::string& subtitle, const controls::ConnectionPtr&) {
            ListPrinted list{title, subtitle, {}};
            for (int column = 0; column < static_cast<int>(grid->GetColCount()); ++column)
                if (!grid->isColumnHidden(column))
                    list.headings.push_back(
                        grid->Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
            printed.push_back(list);
        });
        const std::string alfa = db.company("alfa"), beta = db.company("beta");
        db.store(alfa, Documents{2, 0, 1, 0, 0, 0}, "2008-02-10");
        db.store(beta, Documents{5, 0, 0, 0, 0, 0}, "2008-03-10");
        db.exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_NIP, qkh_BazaPodmiotu, qkh_Serwer, "
                "qkh_SQLAutWindows, qkh_RozlStawkaStala, qkh_RozlStawkaKPiR, qkh_RozlSposobKPiR, "
                "qkh_IdUzytkownik) VALUES "
                "(1, 'Alfa', 'Alfa; \"Pierwsza\" Sp. z o.o.', '111', '" + alfa + "', '(local)', true, 150, 10, true, 7),"
                "(2, 'Beta', 'Beta {x}', '222', '" + beta + "', '(local)', true, 200.5, 1, true, 1)");
    }
    // A client whose database is not there, its ledger entries charged: it owes its fixed fee.
    void addClientOutOfReach()
    {
        db.exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_NIP, qkh_BazaPodmiotu, qkh_Serwer, "
                "qkh_SQLAutWindows, qkh_RozlStawkaStala, qkh_RozlStawkaKPiR, qkh_RozlSposobKPiR) VALUES "
                "(3, 'Gamma', 'Gamma', '333', '" + db.prefix + "_nie_ma', '(local)', true, 99.5, 10, true)");
    }
    RecordedAllClientsView& open(const Variant& context = Variant(std::int32_t(0)))
    {
        EXPECT_EQ(service->Init(db.instance(), context), S_OK);
        EXPECT_EQ(service->Create(frame.get(), db.hostInstance()), S_OK);
        auto& view = *static_cast<RecordedAllClientsView*>(service->View());
        frame->window.show();
        view.show();
        return view;
    }
    void TearDown() override
    {
        controls::SetGridPrintEntry({});
        if (service->View())
            service->Destroy();
    }
    std::vector<std::string> printedSubtitles() const
    {
        std::vector<std::string> subtitles;
        for (const ListPrinted& list : printed)
            subtitles.push_back(list.subtitle);
        return subtitles;
    }
    static std::string sums(ado::Recordset& rows)
    {
        std::string text;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext())
            text += rows.fields()["Klient"].value().toText() + "=" +
                    amountText(rows.fields()["Suma"].value()) + "\n";
        return text;
    }

    SettlementOffice db{7};
    std::vector<ListPrinted> printed;
    com::ComPtr<com::ComObject<flg::testing::TestFrame>> frame = com::makeObject<flg::testing::TestFrame>();
    com::ComPtr<com::ComObject<TestAllClientsService>> service = com::makeObject<TestAllClientsService>();
};

TEST_F(SettlementView, ComputedOnOpeningAndAgainWhenTheMonthChanges)
{
    auto& view = open();
    view.m_wndFilter.SetMonth(OleDateTime(2008, 2, 1));
    ASSERT_EQ(view.Recompute(), S_OK);
    EXPECT_EQ(sums(*view.GetRecordset()), "Alfa; \"Pierwsza\" Sp. z o.o.=170,00\nBeta {x}=201,50\n");
    // The parameters' description as it stands: a parameter without a prefix keeps two blanks.
    EXPECT_EQ(view.m_wndList.GetSubTitle(), "miesiąc  luty 2008");

    // Printing after a change of the month computes that month first.
    view.m_wndFilter.SetMonth(OleDateTime(2008, 3, 31));
    view.PrintCommand();
    EXPECT_EQ(printedSubtitles(), std::vector<std::string>{"miesiąc  marzec 2008"});
    EXPECT_EQ(sums(*view.GetRecordset()), "Alfa; \"Pierwsza\" Sp. z o.o.=160,00\nBeta {x}=205,50\n");
    view.PrintCommand();
    EXPECT_EQ(printed.size(), 2u);
    EXPECT_TRUE(view.failures.empty());
}

// "Wylicz" reports the strip changed, and the view computes on any change the strip reports: the
// month set since is the one computed and described.
TEST_F(SettlementView, WyliczAndAnyChangeTheStripReportsComputeTheMonthShown)
{
    auto& view = open();
    view.m_wndFilter.SetMonth(OleDateTime(2008, 2, 1));
    QWidget* compute = ui::dialogItem(&view.m_wndFilter, kSummaryComputeLink);
    ASSERT_NE(compute, nullptr);
    QTest::keyClick(compute, Qt::Key_Return);
    EXPECT_EQ(view.m_wndList.GetSubTitle(), "miesiąc  luty 2008");
    EXPECT_EQ(sums(*view.GetRecordset()), "Alfa; \"Pierwsza\" Sp. z o.o.=170,00\nBeta {x}=201,50\n");

    view.m_wndFilter.SetMonth(OleDateTime(2008, 3, 31));
    view.m_wndFilter.SetModified(true);
    EXPECT_EQ(view.m_wndList.GetSubTitle(), "miesiąc  marzec 2008");
    EXPECT_EQ(sums(*view.GetRecordset()), "Alfa; \"Pierwsza\" Sp. z o.o.=160,00\nBeta {x}=205,50\n");
    EXPECT_TRUE(view.failures.empty());
}

// "Drukuj" is the main window's print command, which the program hands to the active summary: it
// prints the month shown; a main window that is not the summary's prints nothing of it.
TEST_F(SettlementView, DrukujIsThePrintCommandOfTheMainWindow)
{
    auto& view = open();
    view.m_wndFilter.SetMonth(OleDateTime(2008, 3, 31));
    QWidget* print = ui::dialogItem(&view.m_wndFilter, kSummaryPrintLink);
    ASSERT_NE(print, nullptr);
    QWidget elsewhere;
    ui::Application::instance()->setMainWindow(&elsewhere);
    QTest::keyClick(print, Qt::Key_Return);
    EXPECT_TRUE(printed.empty());
    ui::Application::instance()->setMainWindow(&view);
    QTest::keyClick(print, Qt::Key_Return);
    ui::Application::instance()->setMainWindow(nullptr);
    EXPECT_EQ(printedSubtitles(), std::vector<std::string>{"miesiąc  marzec 2008"});
}

// The list prints as the user laid it out: a column moved to the front, one hidden.
TEST_F(SettlementView, PrintedAsTheListShowsItWithTheUsersColumnsInHisOrder)
{
    auto& view = open();
    view.m_wndFilter.SetMonth(OleDateTime(2008, 2, 1));
    ASSERT_EQ(view.Recompute(), S_OK);
    controls::CBaseGrid* grid = view.m_wndList.Grid();
    ASSERT_NE(grid, nullptr);
    controls::CBaseCustGridCfg& cfg = *grid->Configuration();
    std::vector<int> order;
    std::vector<int> visible;
    cfg.FillColumnsTranslationsArrays(order, visible);
    const auto status = std::find_if(order.begin(), order.end(),
                                     [&](int index) { return cfg.GetColumnInfo(index)->strDBField == "Status"; });
    ASSERT_NE(status, order.end());
    std::rotate(order.begin(), status, status + 1);
    std::rotate(visible.begin(), visible.begin() + (status - order.begin()), visible.begin() + (status - order.begin()) + 1);
    cfg.ApplyColumnTranslation(order, visible);
    view.m_wndList.ApplyConfiguration(cfg, 0);
    ASSERT_TRUE(view.m_wndList.ShowColumn(3, 0)) << "NIP";

    QKeyEvent ctrlP(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(view.TranslateAccel(&ctrlP));
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].title, "Rozliczenia z klientami");
    EXPECT_EQ(printed[0].subtitle, "miesiąc  luty 2008");
    const std::vector<std::string>& headings = printed[0].headings;
    ASSERT_GE(headings.size(), 3u) << ::testing::PrintToString(headings);
    EXPECT_EQ(std::vector<std::string>(headings.begin(), headings.begin() + 2),
              (std::vector<std::string>{"Status", "Klient"}));
    EXPECT_EQ(headings.back(), "Do zapłaty");
    EXPECT_EQ(std::count(headings.begin(), headings.end(), "NIP"), 0);
    EXPECT_EQ(headings.size(), 2u + kComponents.size() + 1u);
}

// A status cut by its column's width shows whole in its tip; a text that fits shows none.
TEST_F(SettlementView, ACutStatusShowsWholeInItsTip)
{
    addClientOutOfReach();
    auto& view = open();
    view.m_wndFilter.SetMonth(OleDateTime(2008, 2, 1));
    ASSERT_EQ(view.Recompute(), S_OK);
    view.resize(1200, 500);
    view.m_wndList.resize(1200, 440);
    controls::CBaseGrid* grid = view.m_wndList.Grid();
    ASSERT_NE(grid, nullptr);
    int statusColumn = -1;
    int clientColumn = -1;
    for (int column = 0; column < static_cast<int>(grid->GetColCount()); ++column) {
        const std::string field = grid->ColumnRecord(static_cast<controls::ROWCOL>(column) + 1)->strDBField;
        if (field == "Status")
            statusColumn = column;
        if (field == "Klient")
            clientColumn = column;
    }
    ASSERT_GE(statusColumn, 0);
    ASSERT_GE(clientColumn, 0);
    int gammaRow = -1;
    for (int row = 0; row < grid->Model().rowCount(); ++row)
        if (grid->Model().index(row, clientColumn).data().toString() == "Gamma")
            gammaRow = row;
    ASSERT_GE(gammaRow, 0);
    const QString status = grid->Model().index(gammaRow, statusColumn).data().toString();
    ASSERT_TRUE(status.startsWith(QString::fromUtf8("Kwota do zapłaty nie obejmuje: KPiR. "))) << status.toStdString();

    const auto tipAt = [&](int row, int column) -> const controls::CVelTextCellTipWnd* {
        const QRect cell = grid->visualRect(grid->Model().index(row, column));
        QHelpEvent help(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(grid->viewport(), &help);
        // The tip window declares no meta-object of its own: it is told apart by its class.
        for (const QWidget* child : grid->findChildren<QWidget*>())
            if (const auto* tip = dynamic_cast<const controls::CVelTextCellTipWnd*>(child); tip && tip->isVisible())
                return tip;
        return nullptr;
    };
    // The cause of a database out of reach is longer than the status column.
    ASSERT_LT(grid->columnWidth(statusColumn), grid->fontMetrics().horizontalAdvance(status));
    const controls::CVelTextCellTipWnd* tip = tipAt(gammaRow, statusColumn);
    ASSERT_NE(tip, nullptr) << "a cut status has its tip";
    EXPECT_GE(tip->width(), grid->fontMetrics().horizontalAdvance(status)) << "the whole status";
    const QPoint elsewhere = grid->visualRect(grid->Model().index(gammaRow, clientColumn)).center();
    QMouseEvent move(QEvent::MouseMove, elsewhere, grid->viewport()->mapToGlobal(elsewhere), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &move);
    EXPECT_FALSE(tip->isVisible()) << "the tip goes as the mouse leaves its cell";
    EXPECT_EQ(tipAt(gammaRow, clientColumn), nullptr) << "a name that fits has none";
    const int alfaRow = gammaRow == 0 ? 1 : 0;
    const QString fitting = grid->Model().index(alfaRow, statusColumn).data().toString();
    grid->setColumnWidth(statusColumn, grid->fontMetrics().horizontalAdvance(fitting) + 20);
    EXPECT_EQ(tipAt(alfaRow, statusColumn), nullptr) << "a status that fits has none";
    EXPECT_NE(tipAt(gammaRow, statusColumn), nullptr);
}

// In a main window narrowed to 520 pixels the view is about 390 pixels wide: the strip's links stay
// within it beside the parameters, and the client's name keeps its width while the list scrolls.
TEST_F(SettlementView, InANarrowWindowTheLinksStayAndTheClientKeepsItsWidth)
{
    addClientOutOfReach();
    auto& view = open();
    CZestFilterDlg& strip = view.m_wndFilter;
    QWidget* params = ui::dialogItem(&strip, kSummaryParams);
    ASSERT_NE(params, nullptr);
    for (const int width : {390, 1100}) {
        view.resize(width, 500);
        strip.resize(width, strip.height());
        ASSERT_LE(strip.width(), width);
        for (UINT id : {kSummaryParamsLink, kSummaryPrintLink, kSummaryComputeLink}) {
            QWidget* link = ui::dialogItem(&strip, static_cast<int>(id));
            ASSERT_NE(link, nullptr) << id;
            EXPECT_LE(link->geometry().right(), strip.width()) << width << " " << id;
            EXPECT_GT(link->x(), params->geometry().right()) << width << " " << id;
        }
    }
    QWidget* links = ui::dialogItem(&strip, kSummaryParamsLink);
    EXPECT_GT(params->width(), 600) << "the parameters take what the strip grows";
    EXPECT_GT(links->x(), 900) << "the links follow the right edge";

    QCoreApplication::processEvents();
    ASSERT_NE(view.m_wndList.Sum(), nullptr);
    const auto bars = view.m_wndList.Sum()->findChildren<QScrollBar*>();
    const auto barShown = [&] {
        return std::any_of(bars.begin(), bars.end(), [](const QScrollBar* bar) { return bar->isVisible(); });
    };
    EXPECT_FALSE(barShown()) << "the columns fit a wide window";
    view.resize(390, 500);
    QCoreApplication::processEvents();
    ASSERT_LE(view.m_wndList.width(), 390);
    controls::CBaseGrid* grid = view.m_wndList.Grid();
    ASSERT_NE(grid, nullptr);
    int clientColumn = -1;
    for (int column = 0; column < static_cast<int>(grid->GetColCount()); ++column)
        if (grid->ColumnRecord(static_cast<controls::ROWCOL>(column) + 1)->strDBField == "Klient")
            clientColumn = column;
    ASSERT_GE(clientColumn, 0);
    EXPECT_GE(grid->columnWidth(clientColumn), grid->fontMetrics().horizontalAdvance("Gamma") + 100);
    EXPECT_GT(grid->horizontalScrollBar()->maximum(), 0) << "the columns right of the window are reached by scrolling";
    EXPECT_TRUE(barShown()) << "the scroll bar under the sums shows as the window narrows";
}

// A client out of reach is told at the parameters the computation was asked for, not at the window's
// corner; a failure of the office's own query only hides the list.
TEST_F(SettlementView, TheTipOfAClientOutOfReachPointsAtTheParameters)
{
    addClientOutOfReach();
    auto progress = std::make_unique<app::testing::RecordingProgress>();
    auto* tips = progress.get();
    db.app.m_pProgress = std::move(progress);
    auto oneClient = com::makeObject<CCoZestRozliczeniaKlientaSvc>();
    ASSERT_EQ(oneClient->Init(db.instance(), Variant(std::int32_t(0))), S_OK);
    ASSERT_EQ(oneClient->Create(frame.get(), db.hostInstance()), S_OK);
    auto& view = *static_cast<CZestRozliczeniaKlientaSvcView*>(oneClient->View());
    frame->window.show();
    view.show();
    view.m_wndFilter.SetClient(3, "Gamma");
    EXPECT_TRUE(FAILED(view.Recompute()));
    ASSERT_EQ(tips->anchors.size(), 1u);
    EXPECT_EQ(tips->anchors[0].window, &view.m_wndFilter.m_wndParams);

    // A failure of the office's own query is no client's: the list hides and nothing is told.
    db.exec("ALTER TABLE qkh__Kontrahent RENAME TO qkh__Kontrahent_x");
    view.m_wndFilter.SetClient(1, "Alfa");
    EXPECT_TRUE(FAILED(view.Recompute()));
    EXPECT_EQ(tips->anchors.size(), 1u);
    EXPECT_FALSE(view.m_wndList.isVisible());
    db.exec("ALTER TABLE qkh__Kontrahent_x RENAME TO qkh__Kontrahent");
    oneClient->Destroy();
    db.app.m_pProgress.reset();
}

// One client's list: a rate is shown as money but summed by nobody; only the amount carries both
// sum marks; every column keeps 3 beside it.
TEST_F(SettlementView, OneClientsListSumsOnlyItsAmount)
{
    auto oneClient = com::makeObject<CCoZestRozliczeniaKlientaSvc>();
    ASSERT_EQ(oneClient->Init(db.instance(), Variant(std::int32_t(0))), S_OK);
    ASSERT_EQ(oneClient->Create(frame.get(), db.hostInstance()), S_OK);
    auto& view = *static_cast<CZestRozliczeniaKlientaSvcView*>(oneClient->View());
    controls::CBaseCustGridCfg& cfg = *view.m_wndList.GetCfg();
    std::vector<std::string> columns;
    for (int index = 0; index < int(cfg.GetColumnsCount()); ++index) {
        const controls::CVelColInfoCustImpl& column = *cfg.GetColumnInfo(index);
        columns.push_back(column.strDBField + " " + std::to_string(column.bSummable) + std::to_string(column.nColOption) +
                          std::to_string(column.nSumFunction));
    }
    EXPECT_EQ(columns, (std::vector<std::string>{"Skladnik 030", "Stawka 030", "Liczba 030", "Wartosc 131"}));
    oneClient->Destroy();
}

TEST_F(SettlementView, TheSumRowAddsUpTheAmountsAndF5ComputesAgain)
{
    addClientOutOfReach();
    auto& view = open();
    view.m_wndFilter.SetMonth(OleDateTime(2008, 2, 1));
    ASSERT_EQ(static_cast<IFlgRefresh*>(service.get())->Refresh(GUID_NULL, 0, Variant()), S_OK) << "F5";
    EXPECT_EQ(view.m_wndList.GetSubTitle(), "miesiąc  luty 2008");
    controls::CBaseSumGrid* sum = view.m_wndList.Sum();
    ASSERT_NE(sum, nullptr) << "the sum row under the grid";
    const auto cell = [sum](controls::ROWCOL column) {
        std::string text;
        controls::CellStyle style;
        sum->CellAt(column, text, style);
        return text;
    };
    // Klient, NIP, Status, the fixed fee, the ledger entries, … the total (painted as amounts).
    EXPECT_EQ(cell(1), "") << "a text column has no sum";
    EXPECT_EQ(cell(4), "450");
    EXPECT_EQ(cell(5), "21");
    EXPECT_EQ(cell(11), "471") << "the fee of a client out of reach is owed too";
}

// A computed row is no record: the list's record keys find no class and end in the registry's error,
// creating nothing; Ctrl+P prints the list.
TEST_F(SettlementView, TheRecordKeysFindNoRecordClassAndCtrlPPrints)
{
    auto& view = open();
    auto* grid = view.m_wndList.Grid();
    ASSERT_TRUE(grid->MoveToID(Variant(std::int32_t{2}), 1, 1));
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Insert", Qt::Key_Insert, Qt::NoModifier}, {"Ctrl+N", Qt::Key_N, Qt::ControlModifier},
                {"F4", Qt::Key_F4, Qt::NoModifier},         {"Delete", Qt::Key_Delete, Qt::NoModifier},
                {"F3", Qt::Key_F3, Qt::NoModifier},         {"Ctrl+D", Qt::Key_D, Qt::ControlModifier}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers);
        MSG message{grid, &press};
        EXPECT_EQ(service->PreTranslateMessage(&message), REGDB_E_CLASSNOTREG);
        EXPECT_TRUE(com::takeErrorInfo());
    }
    EXPECT_TRUE(printed.empty());
    QKeyEvent ctrlP(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier);
    MSG message{grid, &ctrlP};
    EXPECT_EQ(service->PreTranslateMessage(&message), S_OK);
    EXPECT_EQ(printedSubtitles().size(), 1u);
    EXPECT_EQ(view.m_wndList.Grid()->OnGetRecordCount(), 2u) << "the rows stay as computed";
}

// A month that is no date is settled all the same: every client owes his fixed fee, nothing counted.
TEST_F(SettlementView, AMonthThatIsNoDateCountsNothing)
{
    auto& view = open();
    view.m_wndFilter.m_params[0].m_vValue1 = Variant("luty");
    ASSERT_EQ(view.Recompute(), S_OK);
    ado::Recordset& rows = *view.GetRecordset();
    std::string counted;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        counted += rows.fields()["SkladnikKPiR"].value().toText() + "/" + rows.fields()["Suma"].value().toText() + " ";
    EXPECT_EQ(counted, "0/150 0/200,5 ");
}

TEST_F(SettlementView, AUserWithoutTheRightSettlesHisOwnClients)
{
    db.denyRight(kRightAllClients);
    auto& view = open();
    ASSERT_TRUE(view.m_userRestriction);
    EXPECT_EQ(*view.m_userRestriction, 7);
    EXPECT_EQ(view.GetRecordset()->recordCount(), 1);
}

// A summary opened from SQL keeps the query's rows without the connection; a query that fails is the
// computation's failure, told to no one and not logged.
TEST_F(SettlementView, ASummaryFromSqlKeepsItsRowsWithoutTheConnection)
{
    auto& view = open();
    view.sql = "SELECT qkh_Nazwa FROM qkh__Kontrahent ORDER BY qkh_Id DESC";
    std::string error;
    ASSERT_EQ(view.CZestGridView::Compute(error), S_OK) << error;
    const auto rows = view.GetRecordset();
    ASSERT_EQ(rows->recordCount(), 2);
    EXPECT_EQ(rows->fields()["qkh_Nazwa"].value().toText(), "Beta");
    EXPECT_EQ(rows->activeConnection(), nullptr);

    view.sql = "SELECT nie_ma FROM qkh__Kontrahent";
    error.clear();
    const controls::testing::LoggedWarnings logged;
    EXPECT_TRUE(FAILED(view.CZestGridView::Compute(error)));
    EXPECT_EQ(error, "") << "no text for the user";
    EXPECT_EQ(controls::testing::LoggedWarnings::own(), std::vector<std::string>{});
}

// The outside stored summary: what the usage stamp asked of it, one step failing on request.
class StoredSummary : public qx::interfaces::testing::ItemStandIn, public IFlgDataSet {
public:
    static constexpr CLSID clsid = kStoredSummaryClsid;
    static inline std::vector<std::string> calls;
    static inline std::string failing;
    static inline std::shared_ptr<ado::Recordset> row;

    HRESULT New(IUnknown* factory, const Variant&) override { return step(factory ? "New" : "New without factory"); }
    HRESULT Load(IUnknown* factory, const Variant& key) override
    {
        return step(factory ? "Read " + key.toText() : "Read without factory");
    }
    HRESULT Save() override
    {
        const Variant stamp = row->fields()["zst_DataUzycia"].value();
        return step(stamp.vt() == VT_DATE ? "Save stamped" : "Save unstamped");
    }
    HRESULT GetRecordset(long definition, IDispatch** recordset) override
    {
        if (const HRESULT hr = step("Recordset " + std::to_string(definition)); FAILED(hr))
            return hr;
        *recordset = ado::wrapRecordset(row).detach();
        return S_OK;
    }
    HRESULT GetKey(Variant*) override { return E_NOTIMPL; }
    HRESULT GetState(Variant*) override { return E_NOTIMPL; }
    HRESULT GetCount(long*) override { return E_NOTIMPL; }
    HRESULT GetLockState(long*) override { return E_NOTIMPL; }
    HRESULT AddRow(long) override { return E_NOTIMPL; }
    HRESULT AddRowGetKey(long, Variant*) override { return E_NOTIMPL; }
    HRESULT AddChildRow(long, const Variant&, Variant*) override { return E_NOTIMPL; }
    HRESULT AddNewRow(long, const Variant&, Variant*) override { return E_NOTIMPL; }
    HRESULT InitNewRow(long, const Variant&, Variant*) override { return E_NOTIMPL; }
    HRESULT DeleteRow(long, const Variant&) override { return E_NOTIMPL; }

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        if (iid == IFlgDataSet::iid || iid == IFlgData::iid)
            return static_cast<IFlgDataSet*>(this);
        return ItemStandIn::findInterface(iid);
    }

private:
    static HRESULT step(std::string call)
    {
        const bool fails = call.starts_with(failing) && !failing.empty();
        calls.push_back(std::move(call));
        return fails ? E_ACCESSDENIED : S_OK;
    }
};

// Leaving a summary started for a stored definition stamps that definition as used; a summary
// started without one (the settlements: 0) stamps nothing, and a failing step is the deactivation's.
TEST_F(SettlementView, LeavingAStoredSummaryStampsItsUse)
{
    const auto registration = com::registerClass<StoredSummary>();
    const std::vector<std::string> stamped{"Read 5", "Recordset 0", "Save stamped", "New"};
    struct Case {
        Variant context;
        std::string failing;
        HRESULT result;
        std::vector<std::string> calls;
    } cases[] = {
        {Variant(std::int32_t(0)), "", S_OK, {}},
        {Variant(std::int32_t(-3)), "", S_OK, {}},
        {Variant(com::Bstr("5")), "", S_OK, {}},
        {Variant(std::int32_t(5)), "", S_OK, stamped},
        {Variant(std::int32_t(5)), "Read", E_ACCESSDENIED, {"Read 5"}},
        {Variant(std::int32_t(5)), "Save", E_ACCESSDENIED, {"Read 5", "Recordset 0", "Save stamped"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context.toText() + " failing " + c.failing);
        StoredSummary::calls.clear();
        StoredSummary::failing = c.failing;
        StoredSummary::row = ado::Recordset::create();
        StoredSummary::row->fields().append("zst_DataUzycia", ado::adDate, 8);
        StoredSummary::row->open();
        StoredSummary::row->addNew();
        open(c.context);
        EXPECT_EQ(service->Deactivate(), c.result);
        EXPECT_EQ(StoredSummary::calls, c.calls);
        service->Destroy();
        service = com::makeObject<TestAllClientsService>();
    }
}

// The month's own editor: the date dialog opens on the month's day, and the day chosen stays as
// chosen (the settlement counts its whole month); a cancelled dialog changes nothing. The client is
// chosen with the parameters' own list.
TEST(SettlementMonthParameter, TheChosenDayStaysAndACancelChangesNothing)
{
    testing::OfficeFixture db;
    class AnsweredFilter : public CZestRozliczeniaKlientaFilterDlg {
    public:
        using CZestRozliczeniaKlientaFilterDlg::CZestRozliczeniaKlientaFilterDlg;
        std::optional<OleDateTime> answer;
        std::vector<OleDateTime> shown;

    protected:
        bool AskDate(OleDateTime& date) override
        {
            shown.push_back(date);
            if (answer)
                date = *answer;
            return answer.has_value();
        }
    } filter(db.hostInstance());
    const OleDateTime today = OleDateTime::now();
    EXPECT_EQ(filter.Month().get<VT_DATE>(), OleDateTime(today.year(), today.month(), 1).value()) << "the current month";

    filter.answer = OleDateTime(2008, 2, 17);
    EXPECT_TRUE(filter.EditParam(0));
    EXPECT_EQ(filter.Month().get<VT_DATE>(), OleDateTime(2008, 2, 17).value());
    EXPECT_EQ(filter.m_params[0].m_strValueText, "luty 2008");
    filter.answer.reset();
    EXPECT_TRUE(filter.EditParam(0)) << "handled, whatever the dialog answers";
    EXPECT_EQ(filter.Month().get<VT_DATE>(), OleDateTime(2008, 2, 17).value());
    ASSERT_EQ(filter.shown.size(), 2u);
    EXPECT_EQ(filter.shown[1].value(), OleDateTime(2008, 2, 17).value()) << "the dialog opens on the day chosen";
    EXPECT_FALSE(filter.EditParam(1));

    // A month that is no date reaches the dialog as an invalid date, which the dialog itself reads.
    filter.m_params[0].m_vValue1 = Variant("żaden");
    EXPECT_TRUE(filter.EditParam(0));
    ASSERT_EQ(filter.shown.size(), 3u);
    EXPECT_FALSE(filter.shown[2].isValid());
}

TEST(SummariesHub, ListsTheSummariesByTitleAndOpensTheChosenOne)
{
    testing::OfficeFixture db;
    db.app.configuration = xml::Document::parse(
        "<cfg><assoc><assoc_service progid=\"Tarvik.Zestawienia.1\"><menu_item label=\"Klienci\" "
        "progid=\"Tarvik.Podmioty.1\" params=\"\" style=\"0\" visible=\"1\"/></assoc_service></assoc></cfg>");
    auto frame = com::makeObject<flg::testing::TestFrame>();
    auto service = com::makeObject<CCoZestawieniaSvc>();
    ASSERT_EQ(service->Init(db.instance(), Variant()), S_OK);
    ASSERT_EQ(service->Create(frame.get(), db.hostInstance()), S_OK);
    auto& view = *static_cast<CZestawieniaSvcView*>(service->View());
    QListWidget* list = view.List().List();
    ASSERT_EQ(list->count(), 2);
    controls::ZLB_ITEM_INFO first;
    ASSERT_TRUE(view.List().GetItemInfo(0, first));
    EXPECT_EQ(first.strTitle, "Rozliczenia z klientami");
    // The list box keeps its items sorted, each row's record with it.
    EXPECT_EQ(ui::windowStyle(list) & (LBS_NOTIFY | LBS_SORT), DWORD(LBS_NOTIFY | LBS_SORT));
    controls::ZLB_ITEM_INFO second;
    ASSERT_TRUE(view.List().GetItemInfo(1, second));
    EXPECT_EQ(second.strTitle + "|" + second.strExtra1,
              std::string("Rozliczenia z klientem|") + kRozliczeniaKlientaSvc.progId);
    EXPECT_EQ(list->currentRow(), 0);
    // The caption offers the services the configuration associates with the hub.
    QWidget* caption = ui::dialogItem(view.GetTitleWnd(), 7100);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(ui::sendMessage(caption, flg::WM_FLG_LINKGETMENU), reinterpret_cast<LRESULT>(view.AssociationMenu()));
    EXPECT_EQ(flg::testing::LinkMenuText(caption), "Klienci");
    // Chosen, it opens as the frame's own entries open it: with the entry's params.
    ASSERT_TRUE(flg::testing::ChooseLinkMenuItem(caption, "Klienci"));
    ASSERT_EQ(frame->fired.size(), 1u);
    EXPECT_EQ(frame->fired[0].clsid, view.Associations().front()->m_clsid);
    EXPECT_EQ(frame->fired[0].id.vt(), VT_BSTR);
    frame->fired.clear();

    view.OpenSelected();
    ASSERT_EQ(frame->fired.size(), 1u);
    EXPECT_EQ(frame->fired[0].clsid, kRozliczeniaOgolneSvc.clsid);
    EXPECT_EQ(frame->fired[0].id.vt(), VT_I4);
    EXPECT_EQ(frame->fired[0].id.get<VT_I4>(), 0);

    list->setCurrentRow(-1);
    view.OpenSelected();
    EXPECT_EQ(frame->fired.size(), 1u);

    // Enter opens the chosen one as a double click does.
    list->setCurrentRow(1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    MSG message{list, &enter};
    EXPECT_EQ(service->PreTranslateMessage(&message), S_OK);
    ASSERT_EQ(frame->fired.size(), 2u);
    EXPECT_EQ(frame->fired[1].clsid, kRozliczeniaKlientaSvc.clsid);
    service->Destroy();
}

} // namespace
} // namespace qx::vantel
