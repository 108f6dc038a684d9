// Screenshots of the reports plug-in on a small office, in both looks of the control library: the
// operation log with its filter, a log entry, the two settlements and the summaries' hub.

#include "controls/core/hooksupp.h"
#include "controls/shots/shotkit.h"
#include "framework/app/testing/office_fixture.h"
#include "framework/app/winapp.h"
#include "framework/plugin/tests/flg_test_support.h"
#include "platform/ui/window.h"
#include "plugins/reports/log/logview.h"
#include "plugins/reports/log/raport.h"
#include "plugins/reports/log/raportdlg.h"
#include "plugins/reports/services/services.h"
#include "plugins/reports/settlements/hubview.h"
#include "plugins/reports/settlements/settlementviews.h"

#include <QtWidgets/QWidget>

#include <functional>

namespace {

using namespace qx::vantel;
using qx::com::OleDateTime;
using qx::com::Variant;

// The office behind the pictures. The database names of the first two clients must match those
// main sets up; the third client's is not set up there, in keeping with the failed connection
// logged for it. Entry 2 of the log is the one shootEntry opens, so its number must stay.
constexpr const char* kOffice = R"(
INSERT INTO qpd_Uzytkownik (quz_Id, quz_Imie, quz_Nazwisko, quz_Identyfikator) VALUES
    (2, 'Ewa', 'Żak', 'ewa'), (3, 'Łukasz', 'Gęś', 'lukasz');
INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_NIP, qkh_BazaPodmiotu, qkh_Serwer,
    qkh_SQLAutWindows, qkh_FormaKdrPl, qkh_RozlStawkaStala, qkh_RozlStawkaKPiR, qkh_RozlStawkaDekret,
    qkh_RozlStawkaVATSp, qkh_RozlStawkaVATZak, qkh_RozlStawkaWyplata, qkh_RozlStawkaRachunek,
    qkh_RozlSposobKPiR, qkh_RozlSposobDekret, qkh_RozlSposobVATSp, qkh_RozlSposobVATZak, qkh_RozlSposobWyplata,
    qkh_RozlSposobRachunek) VALUES
    (1, 'Żuraw', 'Biuro Rachunkowe „Żuraw” Sp. z o.o.', '526-025-02-75', 'shots_zuraw', '(local)', true, 2,
     450, 0, 2.5, 3, 3, 25, 15, false, true, true, true, true, true),
    (2, 'Gęś', 'Zakład Ślusarski Łukasz Gęś', '728-100-20-30', 'shots_ges', '(local)', true, 1,
     250, 4, 0, 3, 3, 20, 0, true, false, true, true, true, false),
    (3, 'Źdźbło', 'Piekarnia u Źdźbła', '553-200-11-22', 'shots_brak', '(local)', true, 0,
     180, 4, 0, 2, 2, 0, 0, true, false, true, true, false, false);
INSERT INTO qrp_Raport (qrp_Id, qrp_Operacja, qrp_Okres, qrp_Data, qrp_IdUzytkownik) VALUES
    (1, 'Archiwizacja zbiorcza', '', '2026-01-30 21:00:05', NULL),
    (2, 'Deklaracje VAT-7', 'styczeń 2026', '2026-02-18 09:12:40', 2),
    (3, 'Przeniesienie słowników', '', '2026-02-19 14:03:11', 1);
INSERT INTO qrp_RaportSzczegol (qrs_IdRaport, qrs_IdKontrahent, qrs_Opis) VALUES
    (1, -1, 'OK'), (1, 1, 'OK'), (1, 2, 'OPERACJA NIEUDANA'),
    (2, 1, 'Deklaracja wyliczona i zapisana'), (2, 2, 'Deklaracja wyliczona i zapisana'),
    (2, 3, 'Nie można nawiązać połączenia z bazą danych podmiotu.'),
    (3, 1, 'OK'), (3, 2, 'OK');
)";

// The documents of February 2026 in the two clients' databases.
constexpr const char* kDocuments[] = {
    R"(INSERT INTO dkr__Dokument (dkr_DataDekretacji) SELECT '2026-02-10' FROM generate_series(1, 57);
INSERT INTO vat__EwidVAT (ev_Rodzaj, ev_DataWpisu) SELECT 0, '2026-02-11' FROM generate_series(1, 23);
INSERT INTO vat__EwidVAT (ev_Rodzaj, ev_DataWpisu) SELECT 1, '2026-02-12' FROM generate_series(1, 31);
INSERT INTO plb_ListaPlac (lp_Id, lp_Miesiac) VALUES (100, '2026-02-01');
INSERT INTO plb_Wyplata (wyp_IdListyPlac) SELECT 100 FROM generate_series(1, 6);
INSERT INTO plb_RachunekDoUmowyCP (ru_DataWystawienia) VALUES ('2026-02-27'), ('2026-02-28');)",
    R"(INSERT INTO kpr__Ksiega (kpr_DataZdarzenia) SELECT '2026-02-15' FROM generate_series(1, 44);
INSERT INTO vat__EwidVAT (ev_Rodzaj, ev_DataWpisu) SELECT 0, '2026-02-11' FROM generate_series(1, 12);
INSERT INTO vat__EwidVAT (ev_Rodzaj, ev_DataWpisu) SELECT 1, '2026-02-12' FROM generate_series(1, 9);
INSERT INTO pl_ListaPlac (lp_Id, lp_Data) VALUES (100, '2026-02-28');
INSERT INTO pl_Wyplata (wyp_IdListyPlac) SELECT 100 FROM generate_series(1, 3);)",
};

// Takes one service through Init, Create, the picture and Destroy. The frame is declared before
// the service and so outlives it. `prepare` may adjust the view before the picture; it is empty by
// default.
template <class Service>
void shootService(qx::controls::shots::ShotSession& session, qx::app::CRtWinApp& app, int look, const QString& file,
                  const std::function<void(qx::flg::CFlgServiceView&)>& prepare = {})
{
    auto frame = qx::com::makeObject<qx::flg::testing::TestFrame>();
    frame->window.resize(1000, 380);
    // The look is set on the window before the service puts its view there, so the view is built
    // under it.
    qx::controls::CHookSupp::SetVisualStyle(&frame->window, look);
    auto service = qx::com::makeObject<Service>();
    // The context 0 is no stored summary's id, so a summary started here stamps no date of use.
    // Create runs only after a successful Init; if either fails, this picture is skipped and the
    // run goes on.
    if (FAILED(service->Init(app.Instance(), Variant(std::int32_t(0)))) ||
        FAILED(service->Create(frame.get(), app.Instance())))
        return;
    if (QWidget* view = qx::ui::dialogItem(&frame->window, qx::flg::kMainPaneId)) {
        // The view is stretched by hand over the whole window of 1000 by 380.
        view->setGeometry(frame->window.rect());
        view->show();
        // Runs once the view has its size and is visible, and before the picture, so what it
        // computes is what gets shown. The cast relies on the main pane being the service's view.
        if (prepare)
            prepare(*static_cast<qx::flg::CFlgServiceView*>(view));
    }
    // Taken even when no main pane was found; the picture is then of the bare frame.
    session.shoot(frame->window, file);
    service->Destroy();
}

// Pictures the dialog of log entry 2, which has a user, a period and three detail rows, the last
// of them a failure. If the entry cannot be loaded, the picture is left out.
void shootEntry(qx::controls::shots::ShotSession& session, qx::app::CRtWinApp& app, int look)
{
    auto entry = qx::com::makeObject<CCoRaport>();
    if (FAILED(static_cast<IFlgItem*>(entry.get())->Load(app.Instance(), Variant(std::int32_t(2)))))
        return;
    // The dialog gets a bare pointer to the entry, which is declared earlier and therefore
    // destroyed later.
    CRaportDlg dialog(entry.get(), nullptr);
    qx::controls::CHookSupp::SetVisualStyle(&dialog, look);
    session.shootModal(dialog, QString("raport_look%1.png").arg(look));
}

} // namespace

int main(int argc, char** argv)
{
    // The application is told of one argument only, the program's name; the session below reads
    // the full command line.
    int appArgc = 1;
    qx::app::CRtWinApp app(appArgc, argv);
    qx::controls::shots::ShotSession session(argc, argv, app);
    // Ends with code 2 before any office database is set up.
    if (!session.ready())
        return 2;
    qx::app::testing::InstallControlLibrary();
    qx::app::testing::OfficeFixture office(app, "vantel-shots", kOffice);
    // The order matters: the first script has ledger and payroll documents for client 1, among
    // them 57 ledger entries, the second has 44 entries of the revenue book for client 2. Each
    // name must equal qkh_BazaPodmiotu in kOffice.
    office.company("shots_zuraw", kDocuments[0]);
    office.company("shots_ges", kDocuments[1]);

    // The month is fixed because the documents of both databases are dated February 2026; with the
    // current month the settlements would find none of them.
    const OleDateTime february(2026, 2, 1);
    // Five pictures for each look, so a full run leaves ten files, told apart by look0 and look1
    // in their names.
    for (const int look : {0, 1}) {
        shootService<CCoRaportySvc>(session, app, look, QString("raporty_look%1.png").arg(look));
        shootEntry(session, app, look);
        shootService<CCoZestawieniaSvc>(session, app, look, QString("zestawienia_look%1.png").arg(look));
        shootService<CCoZestRozliczeniaOgolneSvc>(session, app, look, QString("rozliczenia_klienci_look%1.png").arg(look),
                                                  [&](qx::flg::CFlgServiceView& view) {
                                                      auto& all = static_cast<CZestRozliczeniaOgolneSvcView&>(view);
                                                      // The month goes in before Recompute, since the
                                                      // picture shows the result of that call.
                                                      all.m_wndFilter.SetMonth(february);
                                                      all.Recompute();
                                                  });
        shootService<CCoZestRozliczeniaKlientaSvc>(session, app, look, QString("rozliczenia_klient_look%1.png").arg(look),
                                                   [&](qx::flg::CFlgServiceView& view) {
                                                       auto& one = static_cast<CZestRozliczeniaKlientaSvcView&>(view);
                                                       one.m_wndFilter.SetMonth(february);
                                                       // The number and the name are given separately, so
                                                       // both must be those of client 1 in kOffice: the
                                                       // name is its qkh_NazwaPelna.
                                                       one.m_wndFilter.SetClient(1, "Biuro Rachunkowe „Żuraw” Sp. z o.o.");
                                                       one.Recompute();
                                                   });
    }
    return session.status();
}
