// Screenshots of the processes and tasks views on a small office, in both looks of the control library.

#include "controls/core/hooksupp.h"
#include "controls/shots/shotkit.h"
#include "frame/window/skin.h"
#include "framework/app/testing/office_fixture.h"
#include "framework/app/winapp.h"
#include "interfaces/testing/backupmanstandin.h"
#include "framework/plugin/service/comflgservice.h"
#include "platform/ui/window.h"
#include "platform/com/class_registry.h"
#include "plugins/clients/databases/databasesview.h"
#include "plugins/clients/databases/multibackupdlg.h"
#include "plugins/clients/panel/comment.h"
#include "plugins/clients/panel/panelview.h"
#include "plugins/clients/records/podmiot.h"
#include "plugins/clients/processes/processesview.h"
#include "plugins/clients/tasks/taskdialog.h"
#include "plugins/clients/tasks/taskrecord.h"
#include "plugins/clients/tasks/tasksview.h"
#include "plugins/clients/tasks/templatesview.h"
#include "sim/admin/admin.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QWidget>

#include <functional>

namespace {

using namespace qx::entara;

// Referenced rows go in first: groups before clients, clients before their links and comments.
// Client 1 and its contact person refer to each other, which is why qkh_IdOsobaKontakt is set by a
// later UPDATE. The rows cover uncommon cases too: client 4 has no group, client 3 is not active,
// task 2 is one-off while 1 and 3 are monthly. Task 1 is linked to clients 1, 2 and 5 and is done
// for client 1 in January and for client 2 in February 2026.
constexpr const char* kOffice = R"(
INSERT INTO qpd_Uzytkownik (quz_Id, quz_Imie, quz_Nazwisko, quz_Identyfikator) VALUES
    (2, 'Ewa', 'Żak', 'ewa'), (3, 'Łukasz', 'Gęś', 'lukasz');
INSERT INTO qsl_GrupaKh (qgkh_Id, qgkh_Nazwa) VALUES (1, 'Stali klienci'), (2, 'Sezonowi');
INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_BazaPodmiotu, qkh_Miejscowosc, qkh_Adres,
                             qkh_FormaKsieg, qkh_FormaKdrPl, qkh_IdGrupa, qkh_Aktywny) VALUES
    (1, 'Żuraw', 'Biuro Rachunkowe „Żuraw” Sp. z o.o.', 'ZURAW', 'Łódź', 'ul. Piotrkowska 12', 3, 2, 1, true),
    (2, 'Gęś', 'Zakład Ślusarski Łukasz Gęś', 'GES', 'Kraków', 'ul. Długa 5/7', 1, 1, 1, true),
    (3, 'ĆMA', 'ĆMA Usługi Transportowe s.c.', 'CMA', 'Gdańsk', 'al. Grunwaldzka 211', 2, 0, 2, false),
    (4, 'Źdźbło', 'Piekarnia u Źdźbła', 'ZDZBLO', 'Żywiec', 'Rynek 3', 1, 1, NULL, true),
    (5, 'Ósemka', 'Agencja Reklamowa Ósemka Sp. j.', 'OSEMKA', 'Poznań', 'ul. Półwiejska 8', 3, 2, 2, true);
INSERT INTO qkh_StatusBD VALUES (1, 0, now()), (2, 2, now()), (3, 1, now());
INSERT INTO qsl_Atrybut (qat_Id, qat_Nazwa, qat_Okres) VALUES (10, 'Deklaracja VAT', 0), (20, 'Bilans roczny', 1);
INSERT INTO qsl_AtrybutStan (qst_Id, qst_IdAtrybut, qst_Nazwa, qst_Pozycja) VALUES
    (11, 10, 'dokumenty przyjęte', 1), (12, 10, 'zaksięgowane', 2), (13, 10, 'wysłana do urzędu', 3),
    (21, 20, 'sporządzony', 1);
INSERT INTO qkh_Atrybut VALUES (1, 1, 10), (2, 2, 10), (3, 3, 10), (4, 4, 10), (5, 5, 10), (6, 1, 20);
INSERT INTO qkh_AtrybutStan VALUES (2006, 5, 1, 10, 13), (2006, 5, 2, 10, 11), (2006, 5, 5, 10, 12);
INSERT INTO qzd__Zadanie (qzd_Id, qzd_Tytul, qzd_Tresc, qzd_Typ, qzd_TerminWykonania, qzd_IdTworcy, qzd_IdWykonawcy)
    VALUES (1, 'Deklaracja VAT-7', 'Sprawdzić faktury zakupu i wysłać deklarację.', 0, '2026-01-25 10:00', 2, 1),
           (2, 'Bilans za 2025 r.', 'Sporządzić bilans i rachunek zysków i strat.', 1, '2026-03-31 12:00', 1, 3),
           (3, 'Listy płac', 'Naliczyć wynagrodzenia, ZUS i zaliczki PIT-4.', 0, '2026-01-05 08:00', 2, 1);
UPDATE qzd__Zadanie SET qzd_IdAtrybut = 10, qzd_IdAtrStan = 13, qzd_AtrZaOkres = 1,
    qzd_OkresOd = '2026-01-01' WHERE qzd_Id = 1;
INSERT INTO qzd_ZadanieKh VALUES (1, 1, 1), (2, 1, 2), (3, 1, 5), (4, 2, 1), (5, 3, 4);
INSERT INTO qkh_OsobaKontakt (qpk_Id, qpk_IdKontrahent, qpk_Nazwisko, qpk_TelefonPodst)
    VALUES (1, 1, 'Grażyna Łęcka', '601 202 303');
UPDATE qkh__Kontrahent SET qkh_IdOsobaKontakt = 1, qkh_Kod = '90-001', qkh_Telefon = '42 630 11 22',
    qkh_EMail = 'biuro@zuraw.pl' WHERE qkh_Id = 1;
INSERT INTO qkh_Komentarz (qkk_Id, qkk_IdKontrahent, qkk_Data, qkk_IdUzytkownik, qkk_Tresc) VALUES
    (1, 1, '2006-05-12 10:00', 2, 'Klient dosłał brakujące faktury zakupu za kwiecień.'),
    (2, 1, '2006-05-20 14:30', 1, 'Prosi o kontakt telefoniczny w sprawie korekty deklaracji VAT-7.');
INSERT INTO qzd_ZadanieStan VALUES (1, 1, 2026, 1, true), (1, 2, 2026, 2, true), (3, 4, 2026, 1, true);
)";

// shootService creates this class by template argument and calls Init and Create on it. The two
// overrides only tell which class it stands for and which view to build; the rest comes from
// CComFlgService.
class ProcessesService : public qx::flg::CComFlgService {
public:
    CLSID GetClassId() const override { return kAtrybutySvc.clsid; }
    qx::flg::CFlgServiceView* CreateViewObject() override { return new CAtrybutySvcView(this, Frame(), Instance()); }
};

// Differs from ProcessesService only in the class id and the view, so one shootService body serves
// both.
class TemplatesService : public qx::flg::CComFlgService {
public:
    CLSID GetClassId() const override { return kZadaniaWzorceSvc.clsid; }
    qx::flg::CFlgServiceView* CreateViewObject() override
    {
        return new CZadaniaWzorceSvcView(this, Frame(), Instance());
    }
};

// The prepare callback in main casts the view made here to CKlienciSvcView, so the two types must
// change together.
class PanelService : public qx::flg::CComFlgService {
public:
    CLSID GetClassId() const override { return kKlienciSvc.clsid; }
    qx::flg::CFlgServiceView* CreateViewObject() override { return new CKlienciSvcView(this, Frame(), Instance()); }
};

class DatabasesService : public qx::flg::CComFlgService {
public:
    CLSID GetClassId() const override { return kBazySvc.clsid; }
    qx::flg::CFlgServiceView* CreateViewObject() override { return new CBazySvcView(this, Frame(), Instance()); }
};

// Company databases of three clients on the shots' server: what the databases view reads of them.
void makeCompanyDatabases(const qx::app::testing::OfficeFixture& office)
{
    // `archived` is a piece of SQL, not a plain value: it carries its own quotes, so that NULL can
    // stand in the same place as a date. Clients 3 and 4 of kOffice are not listed and keep their
    // rows as inserted.
    const struct {
        int client;
        const char* database;
        const char* company;
        const char* version;
        const char* archived;
        bool office;
    } companies[] = {
        {1, "zuraw", "Biuro Rachunkowe „Żuraw”", "12.5", "'2026-11-30 18:05'", true},
        {2, "ges", "Zakład Ślusarski Gęś", "12.5", "NULL", false},
        {5, "osemka", "Agencja Ósemka", "12.4", "'2026-10-02 07:40'", false},
    };
    for (const auto& c : companies) {
        office.company(c.database, std::string("UPDATE pd_Firma SET fi_Nazwa = '") + c.company + "', fi_Wersja = '" +
                                       c.version + "', fi_BiuroRachunkowe = " + (c.office ? "true" : "false") +
                                       "; UPDATE pd_Parametr SET pdp_ArchDataOst = " + c.archived);
        // Points the client's row at the new database by its exact name: kOffice stored ZURAW for
        // client 1, and this makes it zuraw.
        office.connection->executeNoRecords("UPDATE qkh__Kontrahent SET qkh_Serwer = '(local)', "
                                            "qkh_SQLAutWindows = true, qkh_BazaPodmiotu = '" +
                                            std::string(c.database) + "' WHERE qkh_Id = " + std::to_string(c.client));
    }
}

// main casts this view to CZadaniaSvcView to set its filter before the picture is taken.
class TasksService : public qx::flg::CComFlgService {
public:
    CLSID GetClassId() const override { return kZadaniaSvc.clsid; }
    qx::flg::CFlgServiceView* CreateViewObject() override { return new CZadaniaSvcView(this, Frame(), Instance()); }
};

// The frame window the services sit in.
class ShotFrame : public qx::com::ObjectRoot, public IFlgFrame {
public:
    // Gives out the address of a member, which is valid only while the frame object lives;
    // shootService holds the frame until after Destroy.
    HRESULT GetWindow(QWidget** window) override
    {
        *window = &this->window;
        return S_OK;
    }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT SetServiceMenu(QMenu*) override { return S_OK; }
    // Buttons, status texts and the menu are accepted and dropped: the service is told S_OK, but
    // none of it appears in the picture.
    HRESULT AddToolButton(UINT, const QPixmap*, long, const char*, long) override { return S_OK; }
    HRESULT AddStatusText(UINT, const char*, long) override { return S_OK; }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT FireService(REFCLSID, const qx::com::Variant&) override { return S_OK; }
    HRESULT GetActiveServiceView(IFlgServiceView**) override { return E_NOTIMPL; }
    QWidget window;

protected:
    // IFlgWnd and IOleWindow are answered through the IFlgFrame base as well, so one base serves
    // all three ids.
    IUnknown* findInterface(REFIID iid) override
    {
        using qx::com::AnsweredBy;
        return qx::com::interfaceFromMap<IFlgFrame, AnsweredBy<IFlgWnd, IFlgFrame>, AnsweredBy<IOleWindow, IFlgFrame>>(
            this, iid);
    }
};

// Takes one picture of one service. The frame is sized and styled, the service builds its view
// inside it, prepare may then change the view, and only after that is the window shot. A failed
// Init or Create leaves out this picture and the run goes on with the next one.
template <class Service>
void shootService(qx::controls::shots::ShotSession& session, qx::app::CRtWinApp& app, int look, const QString& file,
                  const std::function<void(qx::flg::CFlgServiceView&)>& prepare = {})
{
    // Made before the service and therefore released after it, since locals go in reverse order;
    // the service's view sits in this frame's window.
    auto frame = qx::com::makeObject<ShotFrame>();
    frame->window.resize(860, 360);
    // Set before Create, so the look is already on the window when the service makes its controls.
    qx::controls::CHookSupp::SetVisualStyle(&frame->window, look);
    auto service = qx::com::makeObject<Service>();
    if (FAILED(service->Init(app.Instance(), qx::com::Variant())) ||
        FAILED(service->Create(frame.get(), app.Instance())))
        return;
    if (QWidget* view = qx::ui::dialogItem(&frame->window, qx::flg::kMainPaneId)) {
        // Nothing lays the view out here, so it is given the frame's whole 860 by 360 area by
        // hand.
        view->setGeometry(frame->window.rect());
        view->show();
        if (prepare)
            prepare(*static_cast<qx::flg::CFlgServiceView*>(view));
    }
    // Reached also when no main pane was found; the picture then shows the frame alone.
    session.shoot(frame->window, file);
    service->Destroy();
}

// Shoots both pages of the task dialog on task 1 of kOffice, the monthly one with three clients
// and a process state, so that neither page is bare.
void shootTaskDialog(qx::controls::shots::ShotSession& session, qx::app::CRtWinApp& app, int look)
{
    auto task = qx::com::makeObject<CCoZadanie>();
    IFlgItem* item = task.get();
    // The record goes into edit mode before the dialog opens and leaves it with EndEdit at the
    // end. A failed Load or Edit gives no picture.
    if (FAILED(item->Load(app.Instance(), qx::com::Variant(std::int32_t(1)))) || FAILED(item->Edit()))
        return;
    // Page 0 is the general page and 1 the clients' page, the order in which CZadanieDlg adds
    // them. Each gets a fresh dialog, so no control state carries over from one picture to the
    // other.
    for (const int page : {0, 1}) {
        CZadanieDlg dialog(task.get(), nullptr);
        qx::controls::CHookSupp::SetVisualStyle(&dialog, look);
        // File names count pages from 1: page 0 in look 1 gives zadanie_strona1_look1.png.
        session.shootModal(dialog, QString("zadanie_strona%1_look%2.png").arg(page + 1).arg(look),
                           [page](qx::ui::Dialog& shown) {
                               static_cast<CZadanieDlg&>(shown).m_wndTab.SetActivePageIndex(page);
                           });
    }
    item->EndEdit();
}

// Shoots the dialog of a new comment that already has text. The text is written into the record
// before the dialog is built, so the dialog has it from the start.
void shootCommentDialog(qx::controls::shots::ShotSession& session, qx::app::CRtWinApp& app, int look)
{
    auto comment = qx::com::makeObject<CCoKomentarz>();
    if (FAILED(static_cast<IFlgItem*>(comment.get())->New(app.Instance(), qx::com::Variant(std::int32_t(2)))))
        return;
    const auto row = comment->Rows(0);
    row->fields()["qkk_Tresc"].setValue(qx::com::Variant(
        "Klient prosi o przesłanie deklaracji VAT-7 do 20. dnia miesiąca.\r\nTelefon po 15:00, pani Żaneta."));
    row->update();
    CKomentarzDlg dialog(comment.get(), nullptr);
    qx::controls::CHookSupp::SetVisualStyle(&dialog, look);
    session.shootModal(dialog, QString("komentarz_look%1.png").arg(look));
}

// A backup manager that reports progress and, at its second database, waits while the picture of
// the backup dialog is taken.
class ShotBackupManager : public qx::interfaces::testing::BackupManStandIn {
public:
    // Not owned. While it is null, Backup does not wait at all; shootMultiBackup sets it before
    // the dialog runs.
    QWidget* dialog = nullptr;

    // Each call sends the same three events in the order of a running backup: started, a message,
    // 42 percent. Only the second call then holds, at a moment when one database is finished, one
    // is under way and one is still to come.
    HRESULT Backup(const char*, const char*, const char*, const char*, const char*, long, const char*,
                   const char*) override
    {
        m_events.fire([](IDbBackupManEvents* sink) { return sink->ProcessStarted(); });
        m_events.fire([](IDbBackupManEvents* sink) { return sink->Message("Archiwizacja danych..."); });
        m_events.fire([](IDbBackupManEvents* sink) { return sink->PercentComplete(42); });
        if (++m_calls == 2) {
            QElapsedTimer waited;
            waited.start();
            // Events are handled in slices of at most 50 ms, so the dialog can repaint and be shot
            // during this call. The wait ends when the dialog closes or after 20 seconds, so a
            // picture that never comes cannot hang the run.
            while (dialog && dialog->isVisible() && waited.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return S_OK;
    }
    HRESULT Compress(long) override { return S_OK; }
    HRESULT UpdateBackupInfo(const char*, const char*, const char*, const char*, long, const char*) override
    {
        return S_OK;
    }

private:
    // Counts per manager. shootMultiBackup makes a new one for each look, so each run waits at its
    // own second database.
    int m_calls = 0;
};

// Builds the list of databases in memory, gives the dialog a ShotBackupManager to work with, and
// has it shot while that manager holds its second call.
void shootMultiBackup(qx::controls::shots::ShotSession& session, int look)
{
    auto rows = qx::ado::Recordset::create();
    // An ADO recordset without a connection needs the client cursor, and its fields must be
    // appended before open.
    rows->setCursorLocation(qx::ado::adUseClient);
    auto& fields = rows->fields();
    fields.append("Ident", qx::ado::adInteger, 4, qx::ado::adFldMayBeNull);
    for (const char* text : {"PdmFullName", "Server", "SQLUser", "SQLPass", "DbName"})
        fields.append(text, qx::ado::adVarChar, 255, qx::ado::adFldMayBeNull);
    fields.append("LoginSecure", qx::ado::adBoolean, 1, qx::ado::adFldMayBeNull);
    rows->open();
    // Three rows, so that the second call of Backup falls in the middle of the run.
    const std::pair<int, const char*> clients[] = {
        {1, "Biuro Rachunkowe „Żuraw” Sp. z o.o."}, {2, "Zakład Ślusarski Łukasz Gęś"}, {3, "ĆMA Usługi Transportowe"}};
    for (const auto& [id, name] : clients) {
        rows->addNew();
        fields["Ident"].setValue(qx::com::Variant(std::int32_t(id)));
        fields["PdmFullName"].setValue(qx::com::Variant(std::string(name)));
        fields["Server"].setValue(qx::com::Variant(std::string("(local)")));
        fields["DbName"].setValue(qx::com::Variant("podmiot" + std::to_string(id)));
        // SQLUser and SQLPass are not filled, which their adFldMayBeNull permits; LoginSecure is
        // set instead.
        fields["LoginSecure"].setValue(qx::com::Variant(true));
        rows->update();
    }
    auto manager = qx::com::makeObject<ShotBackupManager>();
    CMultiBackupDlg dialog(nullptr);
    manager->dialog = &dialog;
    dialog.m_pBackupMan = qx::com::ComPtr<IDbBackupMan>(manager.get());
    dialog.m_pDatabases = rows;
    dialog.m_settings.archiveFolder = "/tmp";
    qx::controls::CHookSupp::SetVisualStyle(&dialog, look);
    session.shootModal(dialog, QString("archiwizacja_podmiotow_look%1.png").arg(look));
}

} // namespace

// Prepares one session and one office for the whole run, then takes each picture twice, once in
// each look. Returns 2 when the session is not ready and otherwise the session's own status.
int main(int argc, char** argv)
{
    // The application is told of the program name alone, while the session gets the full argument
    // list.
    int appArgc = 1;
    qx::app::CRtWinApp app(appArgc, argv);
    qx::controls::shots::ShotSession session(argc, argv, app);
    if (!session.ready())
        return 2;
    // The program's own pictures, so image cells show as the user sees them.
    Q_INIT_RESOURCE(frame);
    app.m_pSkin = qx::com::makeObject<qx::frame::CRtSkin>(qx::frame::ProductSkinTable(),
                                                          qx::frame::ProductSkinSecondTable());
    qx::app::testing::InstallControlLibrary();
    qx::app::testing::OfficeFixture office(app, "entara-work-shots", kOffice);
    // This result and the one for CCoPodmiot are held in variables until main ends, so they span
    // all the pictures.
    const auto admin = qx::com::registerClass<qx::sim::CAdminQX>();
    // The panel's client field names its client through the client record.
    const auto clients = qx::com::registerClass<CCoPodmiot>();
    // Must follow the office, because it updates client rows that kOffice inserted, and precede
    // the loop that shoots the databases view.
    makeCompanyDatabases(office);

    // The look number goes both to SetVisualStyle and into the file name, so the second round does
    // not overwrite the first.
    for (const int look : {0, 1}) {
        shootService<ProcessesService>(session, app, look, QString("procesy_look%1.png").arg(look));
        shootService<TemplatesService>(session, app, look, QString("wzorce_zadan_look%1.png").arg(look));
        shootTaskDialog(session, app, look);
        shootCommentDialog(session, app, look);
        shootMultiBackup(session, look);
        shootService<PanelService>(session, app, look, QString("panel_klienta_look%1.png").arg(look),
                                   [](qx::flg::CFlgServiceView& view) {
                                       // Client 1 is the one with a contact person, a phone number
                                       // and comments in kOffice.
                                       static_cast<CKlienciSvcView&>(view).m_wndTitle.ChooseClient(1);
                                       static_cast<CKlienciSvcView&>(view).m_wndTitle.ShowClient();
                                   });
        shootService<DatabasesService>(session, app, look, QString("bazy_danych_look%1.png").arg(look));
        shootService<TasksService>(session, app, look, QString("zadania_look%1.png").arg(look),
                                   [](qx::flg::CFlgServiceView& view) {
                                       auto& tasks = static_cast<CZadaniaSvcView&>(view);
                                       auto& filter = tasks.m_wndPage.m_wndFilter;
                                       tasks.GetBodyWnd();
                                       // A fixed date keeps the picture the same on every run. 10
                                       // February 2026 lies in the quarter that holds the tasks'
                                       // deadlines (5 and 25 January, 31 March) and their done
                                       // marks.
                                       filter.m_now = [] { return qx::com::OleDateTime(2026, 2, 10); };
                                       filter.ChoosePeriod(tpQuarter);
                                       filter.LoadData();
                                       // Comes last, after the clock and the period are set and
                                       // the filter has loaded, so that the page takes up the
                                       // finished filter.
                                       tasks.m_wndPage.ApplyFilter();
                                   });
    }
    return session.status();
}
