// Screenshots of the dictionaries plug-in's windows in both looks, on a small office database of a
// throw-away cluster: the administration service, the dictionary list of each dictionary, the entry
// dialogs (name, process, state), the user dialog with both rights pages and the password dialog,
// the company data dialog with both pages and with a tax number whose check digit is wrong, the
// phone dialog and the communes' look-up.

#include "controls/core/hooksupp.h"
#include "controls/shots/shotkit.h"
#include "framework/app/datafactory.h"
#include "framework/app/info.h"
#include "framework/app/winapp.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/testing/throwaway_cluster.h"
#include "platform/com/class_registry.h"
#include "platform/ui/window.h"
#include "plugins/dictionaries/common/classes.h"
#include "plugins/dictionaries/dialogs/atrybutdlg.h"
#include "plugins/dictionaries/dialogs/danepodmiotudlg.h"
#include "plugins/dictionaries/dialogs/gminalookupdlg.h"
#include "plugins/dictionaries/dialogs/namedlg.h"
#include "plugins/dictionaries/dialogs/personeldlg.h"
#include "plugins/dictionaries/dialogs/slownikdlg.h"
#include "plugins/dictionaries/records/atrybuty.h"
#include "plugins/dictionaries/records/danepodmiotu.h"
#include "plugins/dictionaries/records/gmina.h"
#include "plugins/dictionaries/records/personel.h"
#include "plugins/dictionaries/records/slowniki.h"
#include "plugins/dictionaries/service/administracjasvc.h"
#include "sql/schema.h"

using namespace qx::dellora;
using qx::com::Variant;
using qx::controls::shots::ShotSession;

namespace {

// Starts a database, fills it with the schema scripts and the rows below, then goes through the
// windows twice, once in look 0 and once in look 1. Most dialogs are opened by their own record: a
// subclass overrides DoModal or RunDialog, builds the real dialog on itself and passes it to the
// shooter. Those overrides receive just a parent widget, so the shooter and the file name reach
// them through two globals that must be set before a record is opened. The remaining dialogs are
// built directly in main's loop.
constexpr const char* kFixture = R"(
INSERT INTO qsl_GrupaKh VALUES (1, 'Klienci stali'), (2, 'Klienci sezonowi'), (3, 'VIP – obsługa szczególna');
INSERT INTO qsl_CechaKh VALUES (1, 'Rzetelny'), (2, 'Płaci z opóźnieniem'), (3, 'Wymaga przypomnień');
INSERT INTO qsl_GrupaAtr VALUES (1, 'Deklaracje');
INSERT INTO qsl_Atrybut VALUES (1, 'Deklaracja VAT-7', 0), (2, 'Zamknięcie roku', 1);
INSERT INTO qsl_AtrybutStan VALUES (11, 1, 'Naliczona', 1, 0, 1), (12, 1, 'Wydrukowana', 2, 0, 2),
    (13, 1, 'Wysłana do urzędu', 3, NULL, NULL), (14, 2, 'Bilans gotowy', 1, NULL, NULL);
INSERT INTO qpd_Uzytkownik (quz_Id, quz_Imie, quz_Nazwisko, quz_Identyfikator, quz_Status) VALUES
    (2, 'Łucja', 'Żółkiewska', 'ŁŻ', true), (3, 'Grzegorz', 'Ślęzak', 'GŚ', false);
UPDATE qpd_Uzytkownik SET quz_Imie = 'Zofia', quz_Nazwisko = 'Wrześniewska' WHERE quz_Id = 1;
INSERT INTO qpd_UprawnienieQX VALUES (1, 16, 'Kadry', 'Dodawanie pracowników'), (2, 18, 'Płace', 'Naliczanie wypłat'),
    (3, 2, 'Księgowość', 'Zamykanie miesiąca'), (4, 31, 'Ogólne', 'Zmiana parametrów firmy'),
    (5, 256, 'Magazyn', 'Inwentaryzacja');
INSERT INTO qpd_UzytkUpraw VALUES (1, 2, 1200), (2, 2, 1221), (3, 2, 1222);
INSERT INTO qpd_UzytkUprawQX VALUES (1, 2, 1), (2, 2, 4);
UPDATE qpd__Podmiot SET qpd_NazwaFirmy = 'Biuro Rachunkowe „Źródło” Sp. z o.o.', qpd_Ulica = 'Świętokrzyska',
    qpd_NrDomu = '14', qpd_NrLokalu = '7', qpd_Kod = '00-050', qpd_Miejscowosc = 'Warszawa', qpd_IdGminy = 75,
    qpd_Poczta = 'Warszawa', qpd_IdWojewodztwo = 7, qpd_LicNIP = '526-104-08-28', qpd_Regon = '012345678',
    qpd_WWW = 'www.zrodlo.example.pl', qpd_Email = 'biuro@zrodlo.example.pl' WHERE qpd_Id = 1;
INSERT INTO qtel__Ewid VALUES (1, 905, 1, false, 1, 'Sekretariat', '22 826 11 00', true),
    (2, 905, 1, false, 3, 'Księgowa', '601 222 333', false), (3, 905, 1, true, 1, 'Faks biura', '22 826 11 01', true);
INSERT INTO pd_Identyfikator VALUES ('qsl_AtrybutStan', 100), ('qtel__Ewid', 100);
)";

// Keeps the cluster running for as long as the object lives. open() is static, so main can take
// further connections, but it can succeed only after the constructor has created the database.
class ShotDatabase {
public:
    // The order matters: shots does not exist yet, so it is created over a connection to postgres;
    // the scripts then make the tables, and the fixture comes last because it needs them. The
    // fixture's two UPDATE statements change rows with the id 1 that it does not insert itself.
    ShotDatabase()
    {
        cluster_.connect("postgres")->executeNoRecords("CREATE DATABASE shots");
        auto connection = open();
        qx::sql::applyScripts(*connection, qx::sql::officeScripts());
        connection->executeNoRecords(kFixture);
    }
    // Gives a new connection on each call. The catalogue name must stay the same as in the
    // constructor's CREATE DATABASE.
    static std::shared_ptr<qx::ado::Connection> open()
    {
        auto c = qx::ado::Connection::create();
        c->open("Data Source=(local);Initial Catalog=shots;Trusted_Connection=Yes;Application Name=Velmora QX;");
        return c;
    }

private:
    // Initialised before the constructor's body runs, which is why the body can connect at once.
    qx::ado::testing::ThrowawayCluster cluster_{"shots-dellora"};
};

// Ties the session to one look. main makes a new one for each pass of its loop, so the suffix of a
// file name matches the look the window was drawn in.
struct Shooter {
    ShotSession* session;
    int look;
    // The name "grupa" in look 1 gives "grupa_look1.png"; without the suffix the second pass would
    // use the names of the first again.
    QString file(const char* name) const { return QString("%1_look%2.png").arg(name).arg(look); }
    void modal(qx::ui::Dialog& dialog, const char* name, const std::function<void(qx::ui::Dialog&)>& prepare = {})
    {
        // The look is set first and prepare runs after it, so a page turned or a text entered
        // there already happens in the look being shot.
        session->shootModal(dialog, file(name), [&](qx::ui::Dialog& shown) {
            qx::controls::CHookSupp::SetVisualStyle(&shown, look);
            if (prepare) prepare(shown);
        });
    }
};

// Points to a local of main's loop, so it is valid only within the pass that set it.
Shooter* g_shooter = nullptr;
// Holds the pointer without copying the text, so the name must outlive the record's dialog; the
// literals passed by main do.
const char* g_name = "";

// Stands in for a record that has a single dialog. Since the class is the record itself, the
// dialog is built on the data that edit() loaded; Dialog needs a constructor taking the record and
// the parent.
template <class Record, class Dialog>
class Shot : public Record {
public:
    int DoModal(QWidget* parent) override
    {
        Dialog dialog(this, parent);
        g_shooter->modal(dialog, g_name);
        // The record is told that the dialog was cancelled, not confirmed.
        return IDCANCEL;
    }
};

// Makes three files from one opened user: the name "szef" in look 0 gives
// szef_uprawnienia_qv_look0.png, szef_uprawnienia_qx_look0.png and szef_haslo_look0.png.
class PersonelShot : public CCoQvSlPersonel {
public:
    int DoModal(QWidget* parent) override
    {
        CSlPersonelDlg dialog(this, parent);
        // The joined string is a temporary that lives to the end of the full statement, so its
        // c_str() stays valid throughout the modal run.
        g_shooter->modal(dialog, (std::string(g_name) + "_uprawnienia_qv").c_str());
        CSlPersonelDlg second(this, parent);
        // The page is turned from the callback, on the dialog being shown. The cast relies on the
        // callback receiving the same dialog that was passed in.
        g_shooter->modal(second, (std::string(g_name) + "_uprawnienia_qx").c_str(),
                         [](qx::ui::Dialog& shown) { static_cast<CSlPersonelDlg&>(shown).m_wndTab.SelectPage(1); });
        CZmianaHaslaDlg password(this, parent);
        g_shooter->modal(password, (std::string(g_name) + "_haslo").c_str());
        return IDCANCEL;
    }
};

// Uses fixed file names and does not read g_name, which is why main passes an empty name for it.
class DanePodmiotuShot : public CCoQvDanePodmiotu {
public:
    int DoModal(QWidget* parent) override
    {
        CDPSheet sheet(this, parent);
        g_shooter->modal(sheet, "dane_podmiotu_podstawowe");
        CDPSheet wrongNip(this, parent);
        g_shooter->modal(wrongNip, "dane_podmiotu_zly_nip", [](qx::ui::Dialog& shown) {
            // If the control is not found, the picture is taken with the stored number unchanged.
            if (QWidget* nip = shown.item(kCtlNIP)) {
                nip->setFocus();
                // The weights 6, 5, 7, 2, 3, 4, 5, 6, 7 on the first nine digits add up to 118,
                // and 118 mod 11 is 8, so the final 9 is a wrong check digit.
                qx::ui::sendMessage(nip, WM_SETTEXT, 0, qx::ui::toLParam("1234563219"));
            }
        });
        CDPSheet second(this, parent);
        g_shooter->modal(second, "dane_podmiotu_telefony",
                         [](qx::ui::Dialog& shown) { static_cast<CDPSheet&>(shown).m_wndTab.SelectPage(1); });
        // The entries are written out by hand after rows 2 and 3 of the fixture's qtel__Ewid, so a
        // change to those rows does not reach these two dialogs.
        PhoneEntry entry{false, false, false, true, 3, "Księgowa", "601 222 333"};
        CTelFaxDlg phone(entry, parent);
        g_shooter->modal(phone, "telefon");
        PhoneEntry primary{true, true, true, true, 1, "Faks biura", "22 826 11 01"};
        CTelFaxDlg primaryFax(primary, parent);
        g_shooter->modal(primaryFax, "faks_podstawowy");
        return IDCANCEL;
    }
};

// The look-up runs its dialog through RunDialog and not DoModal, so main drives it with Select and
// Create instead of edit().
class GminaLookupShot : public CCoQvGminaLookup {
public:
    int RunDialog(QWidget* parent) override
    {
        CGminaLookupDlg dialog(this, parent);
        g_shooter->modal(dialog, "gminy");
        return IDCANCEL;
    }
};

// Sets the name before anything opens, because the DoModal override reads it while Edit is
// running. The cast picks the view interface's Edit with two arguments; CCoQvSlAtrybuty, for one,
// also has an Edit without any.
template <class Record>
void edit(qx::app::CRtWinApp& app, std::int32_t key, const char* name)
{
    g_name = name;
    auto record = qx::com::makeObject<Record>();
    record->Load(app.Instance(), Variant(key));
    static_cast<IFlgItemView*>(record.get())->Edit(nullptr, app.Instance());
}

} // namespace

// Returns 2 when the session is not ready, 1 when the administration view cannot be created, and
// the session's own status otherwise.
int main(int argc, char** argv)
{
    qx::app::CRtWinApp app(argc, argv);
    ShotSession session(argc, argv, app);
    // Tested before the database is made, so a session that cannot run does not start a cluster.
    if (!session.ready()) return 2;
    // The control library is set up and the hook installed before the first window is created.
    qx::controls::CHookSupp::InitCtrlsDll();
    qx::controls::CHookSupp::InitVelControls();
    qx::controls::CHookSupp::InitSubclass();
    qx::controls::CHookSupp::InstallUIHook();
    ShotDatabase database;
    app.m_pInfo = std::make_unique<qx::app::CRtInfo>();
    // The pictures are taken as the head, the user to whom the personnel dictionary is open.
    app.m_pInfo->m_nUserId = kHeadUserId;
    app.m_pDataFactory = std::make_unique<qx::app::CRtDataFactory>();
    app.m_pDataFactory->SetHostInstance(app.Instance());
    app.m_pDataFactory->SetConnection(qx::ado::wrapConnection(ShotDatabase::open()).get());
    // The registrations are kept in a named variable, so they last until main ends and cover both
    // passes.
    const auto registrations = std::make_tuple(qx::com::registerClass<CCoQvSlGrupyKh>(),
                                               qx::com::registerClass<CCoQvSlCechyKh>(),
                                               qx::com::registerClass<CCoQvSlAtrybuty>(),
                                               qx::com::registerClass<CCoQvSlGmina>(),
                                               qx::com::registerClass<CCoQvGminaInstynkt>());
    for (const int look : {0, 1}) {
        Shooter shooter{&session, look};
        g_shooter = &shooter;
        {
            QWidget frame;
            frame.resize(640, 460);
            qx::ui::setVisualStyle(&frame, look);
            // Built without a service or a frame, since the view is only drawn here and nothing is
            // opened from it.
            auto* view = new CAdministracjaSvcView(nullptr, nullptr, app.Instance());
            if (!view->CreateView(&frame)) return 1;
            view->setGeometry(frame.rect());
            view->show();
            session.shoot(frame, shooter.file("administracja"));
        }
        // One dialog class serves all five lists; the number decides which dictionary it shows.
        const std::pair<long, const char*> lists[] = {{kSlownikGrupyKh, "slownik_grupy"},
                                                      {kSlownikCechyKh, "slownik_cechy"},
                                                      {kSlownikGrupyAtr, "slownik_grupy_procesow"},
                                                      {kSlownikAtrybuty, "slownik_procesy"},
                                                      {kSlownikPersonel, "slownik_personel"}};
        for (const auto& [number, name] : lists) {
            CSlownikDlg dialog(app.Instance(), number, nullptr);
            shooter.modal(dialog, name);
        }
        // The keys are fixture rows: group 1 "Klienci stali", trait 2 "Płaci z opóźnieniem",
        // process group 1 "Deklaracje" and process 1 "Deklaracja VAT-7".
        edit<Shot<CCoQvSlGrupyKh, CSlGrupaKhDlg>>(app, 1, "grupa");
        edit<Shot<CCoQvSlCechyKh, CSlCechaKhDlg>>(app, 2, "cecha");
        edit<Shot<CCoQvSlGrupyAtr, CSlGrupaAtrDlg>>(app, 1, "grupa_procesow");
        edit<Shot<CCoQvSlAtrybuty, CSlAtrybutDlg>>(app, 1, "proces");
        {
            auto process = qx::com::makeObject<CCoQvSlAtrybuty>();
            process->Load(app.Instance(), Variant(std::int32_t{1}));
            // The state dialog works on a process that is already loaded and placed on a state; 12
            // is "Wydrukowana", a state of process 1.
            process->LocateState(12);
            CSlAtrybutStanDlg state(process.get(), nullptr);
            shooter.modal(state, "stan");
        }
        // The same class is shot for two users, so each needs a name of its own to keep the files
        // apart.
        edit<PersonelShot>(app, 2, "uzytkownik");
        edit<PersonelShot>(app, kHeadUserId, "szef");
        edit<DanePodmiotuShot>(app, 1, "");
        {
            auto lookup = qx::com::makeObject<GminaLookupShot>();
            // Select comes first, as it hands the look-up the instance it works with; Create then
            // runs the dialog.
            lookup->Select(app.Instance(), Variant());
            lookup->Create(nullptr, nullptr);
        }
    }
    qx::controls::CHookSupp::RemoveUIHook();
    return session.status();
}
