// The settlement summaries as the frame shows them: computed on opening, printed and exported as
// computed for the parameters shown, and the hub that opens them.

#include "controls/grid/basesumgrid.h"
#include "platform/base/files.h"
#include "platform/base/tempfile.h"
#include "plugins/reports/services/services.h"
#include "plugins/reports/settlements/hubview.h"
#include "plugins/reports/settlements/settlementviews.h"
#include "plugins/reports/settlements/summaryprint.h"
#include "plugins/reports/tests/settlement_fixture.h"
#include "report/runtime/tests/recording_device.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

namespace qx::vantel {
namespace {

using com::OleDateTime;
using com::Variant;
using testing::Documents;
using testing::SettlementOffice;

// Prepares the printout on the report and prints every page onto the device.
void PrintOnto(RecordingDC& device, print::CVelRpReport& report, const SummaryPrintout& printout)
{
    report.SetDC(&device);
    printout.Attach(report);
    ASSERT_GE(report.OnPreparePrinting(), 0) << report.GetErrorMsg(1);
    ASSERT_GE(report.OnBeginPrinting(), 0) << report.GetErrorMsg(1);
    ASSERT_GE(report.OnGenerate(), 0) << report.GetErrorMsg(1) << report.GetErrorMsgExt();
    report.OnEndPrinting();
    for (int page = 0; page < report.GetPagesNo(); ++page)
        report.PrintPage(&device, page);
    report.SetDC(nullptr);
}

// The view with its printing and messages recorded instead of shown.
class RecordedAllClientsView : public CZestRozliczeniaOgolneSvcView {
public:
    using CZestRozliczeniaOgolneSvcView::CZestRozliczeniaOgolneSvcView;
    std::vector<std::string> printed;
    std::vector<std::string> failures;

protected:
    void Print() override { printed.push_back(GetSubTitleText()); }
    void ShowFailure(HRESULT, const std::string& text) override { failures.push_back(text); }
};

class TestAllClientsService : public CCoZestRozliczeniaOgolneSvc {
public:
    flg::CFlgServiceView* CreateViewObject() override { return new RecordedAllClientsView(this, Frame(), Instance()); }
};

class SettlementView : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    RecordedAllClientsView& open()
    {
        EXPECT_EQ(service->Init(db.instance(), Variant(std::int32_t(0))), S_OK);
        EXPECT_EQ(service->Create(frame.get(), db.hostInstance()), S_OK);
        auto& view = *static_cast<RecordedAllClientsView*>(service->View());
        frame->window.show();
        view.show();
        return view;
    }
    void TearDown() override
    {
        if (service->View())
            service->Destroy();
    }
    static std::string sums(ado::Recordset& rows)
    {
        std::string text;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext())
            text += rows.fields()["Klient"].value().toText() + "=" +
                    summaryValueText(rows.fields()["Suma"].value(), true) + "\n";
        return text;
    }

    SettlementOffice db{7};
    com::ComPtr<com::ComObject<flg::testing::TestFrame>> frame = com::makeObject<flg::testing::TestFrame>();
    com::ComPtr<com::ComObject<TestAllClientsService>> service = com::makeObject<TestAllClientsService>();
};

TEST_F(SettlementView, ComputedOnOpeningAndAgainWhenTheMonthChanges)
{
    auto& view = open();
    view.m_wndFilter.SetMonth(OleDateTime(2008, 2, 1));
    ASSERT_EQ(view.Recompute(), S_OK);
    EXPECT_EQ(sums(*view.Result()), "Alfa; \"Pierwsza\" Sp. z o.o.=170,00\nBeta {x}=201,50\n");
    EXPECT_EQ(view.m_wndList.GetSubTitle(), "miesiąc luty 2008");

    // Printing after a change of the month computes that month first.
    view.m_wndFilter.SetMonth(OleDateTime(2008, 3, 31));
    view.PrintCommand();
    EXPECT_EQ(view.printed, std::vector<std::string>{"miesiąc marzec 2008"});
    EXPECT_EQ(sums(*view.Result()), "Alfa; \"Pierwsza\" Sp. z o.o.=160,00\nBeta {x}=205,50\n");
    view.PrintCommand();
    EXPECT_EQ(view.printed.size(), 2u);
    EXPECT_TRUE(view.failures.empty());
}

TEST_F(SettlementView, TheSumRowAddsUpTheAmountsAndF5ComputesAgain)
{
    addClientOutOfReach();
    auto& view = open();
    view.m_wndFilter.SetMonth(OleDateTime(2008, 2, 1));
    ASSERT_EQ(static_cast<IFlgRefresh*>(service.get())->Refresh(GUID_NULL, 0, Variant()), S_OK) << "F5";
    EXPECT_EQ(view.m_wndList.GetSubTitle(), "miesiąc luty 2008");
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

TEST_F(SettlementView, AUserWithoutTheRightSettlesHisOwnClients)
{
    db.denyRight(kRightAllClients);
    auto& view = open();
    ASSERT_TRUE(view.m_userRestriction);
    EXPECT_EQ(*view.m_userRestriction, 7);
    EXPECT_EQ(view.Result()->recordCount(), 1);
}

TEST_F(SettlementView, ExportedForASpreadsheetAndPrintedIntoAPdf)
{
    addClientOutOfReach();
    auto& view = open();
    view.m_wndFilter.SetMonth(OleDateTime(2008, 2, 1));
    ASSERT_EQ(view.Recompute(), S_OK);
    base::TempFile csv(".csv");
    ASSERT_TRUE(view.Export(csv.path()));
    const std::string text = base::readFileIfExists(csv.path()).value_or("");
    const std::string okText = com::errorText(S_OK);
    // The clients come by server and login, then as the office keeps them. The one out of reach
    // owes its fixed fee, and its status says what that leaves out.
    const std::size_t gamma = text.find("Gamma;333;");
    ASSERT_NE(gamma, std::string::npos) << text;
    const std::size_t gammaEnd = text.find("\r\n", gamma) + 2;
    const std::string gammaLine = text.substr(gamma, gammaEnd - gamma);
    EXPECT_TRUE(gammaLine.ends_with(";99,50;;;;;;;99,50\r\n")) << gammaLine;
    EXPECT_TRUE(gammaLine.starts_with("Gamma;333;Kwota do zapłaty nie obejmuje: KPiR. ")) << gammaLine;
    EXPECT_EQ(text.substr(0, gamma) + text.substr(gammaEnd),
              "\xEF\xBB\xBF" "Klient;NIP;Status;Opł.stała;KPiR;Dekrety;VAT sp.;VAT zak.;Wypłaty;Rachunki;Do zapłaty\r\n"
              "\"Alfa; \"\"Pierwsza\"\" Sp. z o.o.\";111;" + okText + ";150,00;20,00;;;;;;170,00\r\n"
              "Beta {x};222;" + okText + ";200,50;1,00;;;;;;201,50\r\n");

    base::TempFile pdf(".pdf");
    std::string error;
    SummaryPrintout printout(view.GetTitle(0), view.GetSubTitleText(), *view.Result(), view.ExportColumns());
    ASSERT_TRUE(printout.PrintToPdf(pdf.path(), error)) << error;
    EXPECT_EQ(base::readFileIfExists(pdf.path()).value_or("").substr(0, 5), "%PDF-");
    // The definition prints the values from its tables: a client's braces never become script.
    EXPECT_EQ(printout.Definition().cells.GetElementsNo(), 2 + 3 * 11);
    // The sums under the rows: the fixed fees and the totals of all three clients.
    print::CVelRpReport report;
    RecordingDC device;
    ASSERT_NO_FATAL_FAILURE(PrintOnto(device, report, printout));
    const std::vector<std::string> printed = PagesPrinted(device);
    const auto sums = std::find(printed.begin(), printed.end(), "Razem");
    ASSERT_NE(sums, printed.end()) << ::testing::PrintToString(printed);
    EXPECT_EQ(std::vector<std::string>(sums, printed.end()),
              (std::vector<std::string>{"Razem", "450,00", "21,00", "0,00", "0,00", "0,00", "0,00", "0,00", "471,00"}));
}

// The printout shows the title, the captions, a line per row and the sums, also for a month
// without clients.
TEST(SummaryPrintoutLines, TitleCaptionsRowsAndSums)
{
    testing::sharedApplication();
    const std::vector<std::string> head{"Rozliczenia z klientami", "miesiąc grudzień 2026", "Klient"};
    for (const std::vector<std::string>& clients : {std::vector<std::string>{}, std::vector<std::string>{"Alfa", "Beta"}}) {
        auto rows = ado::Recordset::create();
        rows->fields().append("Klient", ado::adVarChar, 255, ado::adFldUpdatable | ado::adFldMayBeNull);
        rows->open();
        for (const std::string& client : clients) {
            rows->addNew();
            rows->fields()["Klient"].setValue(Variant(client));
            rows->update();
        }
        const SummaryPrintout printout(head[0], head[1], *rows, {{"Klient", "Klient"}});
        std::vector<std::string> expected = head;
        expected.insert(expected.end(), clients.begin(), clients.end());
        expected.push_back("Razem");
        // Prepared twice on one report, as the print window does for a preview and then a print.
        print::CVelRpReport report;
        for (const char* preparation : {"first", "second"}) {
            RecordingDC device;
            ASSERT_NO_FATAL_FAILURE(PrintOnto(device, report, printout));
            EXPECT_EQ(PagesPrinted(device), expected) << preparation;
            // Each on a line of its own: a line lower than the one before.
            const auto lineTop = [&](std::size_t line) {
                return std::stoi(device.text.at(line).substr(device.text[line].rfind(',') + 1));
            };
            for (std::size_t line = 1; line < device.text.size() && line < 3; ++line)
                EXPECT_GT(lineTop(line), lineTop(line - 1)) << device.text[line];
        }

        base::TempFile pdf(".pdf");
        std::string error;
        ASSERT_TRUE(printout.PrintToPdf(pdf.path(), error)) << error;
        EXPECT_EQ(base::readFileIfExists(pdf.path()).value_or("").substr(0, 5), "%PDF-");
    }
}

TEST(SummaryPrintoutLines, ATextLongerThanItsColumnGoesOnInLinesBelowIt)
{
    testing::sharedApplication();
    auto rows = ado::Recordset::create();
    for (const char* field : {"Klient", "Status"})
        rows->fields().append(field, ado::adVarChar, 255, ado::adFldUpdatable | ado::adFldMayBeNull);
    rows->open();
    rows->addNew();
    rows->fields()["Klient"].setValue(Variant(std::string("Alfa")));
    rows->fields()["Status"].setValue(Variant(std::string("Operacja zakończona pomyślnie.")));
    rows->update();
    // A narrow status column: the words do not fit a line together.
    const SummaryPrintout printout("Rozliczenia", "", *rows, {{"Klient", "Klient", false, 400}, {"Status", "Status", false, 40}});
    print::CVelRpReport report;
    RecordingDC device;
    ASSERT_NO_FATAL_FAILURE(PrintOnto(device, report, printout));
    const auto top = [&](const std::string& text) {
        const auto line = std::find_if(device.text.begin(), device.text.end(),
                                       [&](const std::string& drawn) { return drawn.find(": " + text) != std::string::npos; });
        return line == device.text.end() ? -1 : std::stoi(line->substr(line->rfind(',') + 1));
    };
    ASSERT_GT(top("Operacja"), 0) << ::testing::PrintToString(device.text);
    EXPECT_GT(top("zakończona"), top("Operacja"));
    EXPECT_GT(top("pomyślnie."), top("zakończona"));
    EXPECT_GT(top("Razem"), top("pomyślnie.")) << "the sums under the whole row";
}

// An amount prints whole on its line, also a sum longer than its column's share of the page: the
// words of the text columns give way.
TEST(SummaryPrintoutLines, AnAmountNeverBreaksAcrossLines)
{
    testing::sharedApplication();
    auto rows = ado::Recordset::create();
    rows->fields().append("Klient", ado::adVarChar, 255, ado::adFldUpdatable | ado::adFldMayBeNull);
    rows->fields().append("Oplata", ado::adCurrency, 8, ado::adFldUpdatable | ado::adFldMayBeNull);
    rows->open();
    for (const std::int64_t amount : {99999999999LL, 234567890LL}) {
        rows->addNew();
        rows->fields()["Klient"].setValue(Variant(std::string("Przedsiębiorstwo Handlowo-Usługowe ŻÓŁĆ")));
        rows->fields()["Oplata"].setValue(Variant(com::Currency::fromTenThousandths(amount * 10000 + 1200)));
        rows->update();
    }
    std::vector<SummaryColumn> columns{{"Klient", "Klient", false, 400}};
    for (int i = 0; i < 7; ++i)
        columns.push_back({"Opł." + std::to_string(i), "Oplata", true, 40});
    const SummaryPrintout printout("Rozliczenia z klientami", "", *rows, columns);
    print::CVelRpReport report;
    RecordingDC device;
    ASSERT_NO_FATAL_FAILURE(PrintOnto(device, report, printout));
    const std::vector<std::string> printed = PagesPrinted(device);
    for (const char* amount : {"99999999999,12", "234567890,12", "100234567889,24"})
        EXPECT_EQ(std::count(printed.begin(), printed.end(), amount), 7) << amount << ::testing::PrintToString(printed);
}

TEST(SummariesHub, ListsTheSummariesByTitleAndOpensTheChosenOne)
{
    testing::OfficeFixture db;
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
    EXPECT_EQ(list->currentRow(), 0);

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
    EXPECT_TRUE(view.preTranslateMessage(&enter));
    ASSERT_EQ(frame->fired.size(), 2u);
    EXPECT_EQ(frame->fired[1].clsid, kRozliczeniaKlientaSvc.clsid);
    service->Destroy();
}

} // namespace
} // namespace qx::vantel
