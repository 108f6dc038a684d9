// Screenshots of the complex tasks' windows in both looks of the control library, on a small office
// database: every page of the backup wizard (the run page mid-run), the restore dialog over an
// archive of three clients, its password question and its progress mid-run, the question before
// another office's database replaces the office's, the scheduled task's settings with its account
// question, and the pages of the conversion wizard (the clients' versions read from company databases
// of the administration stand-in).

#include "controls/core/hooksupp.h"
#include "controls/shots/shotkit.h"
#include "frame/window/skin.h"
#include "framework/app/datafactory.h"
#include "framework/app/info.h"
#include "framework/app/winapp.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/testing/throwaway_database.h"
#include "platform/base/paths.h"
#include "platform/base/profile.h"
#include "plugins/complex/archive/complexarchive.h"
#include "plugins/complex/backup/complexbackup.h"
#include "plugins/complex/com/cocomplexbackup.h"
#include "plugins/complex/dialogs/accountdlg.h"
#include "plugins/complex/dialogs/backupwizard.h"
#include "plugins/complex/dialogs/complexdialogs.h"
#include "plugins/complex/dialogs/restoredlg.h"
#include "plugins/complex/com/cocomplexupgrade.h"
#include "plugins/complex/com/cotaskmanager.h"
#include "plugins/complex/dialogs/taskdlg.h"
#include "plugins/complex/dialogs/upgradewizard.h"
#include "plugins/complex/testing/complexbackupstandin.h"
#include "platform/com/class_registry.h"
#include "platform/com/object.h"
#include "platform/ui/window.h"
#include "sim/admin/admin.h"
#include "sim/companydb/companydb.h"
#include "sql/schema.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <chrono>
#include <fstream>

using namespace qx::complex;
using qx::controls::CHookSupp;
using qx::controls::VEL_VISUAL_STYLE;

namespace {

// Rows 1 and 2 name the databases zuraw and ges, which makeCompanyDatabases creates, so the
// conversion wizard has company databases to read for them; nothing here creates cma or zdzblo.
// Row 3 alone lies on another server and has qkh_SQLAutWindows false.
constexpr const char* kFixture = R"(
INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_Serwer, qkh_BazaPodmiotu, qkh_SQLAutWindows) VALUES
    (1, 'Żuraw', 'Biuro Rachunkowe „Żuraw” Sp. z o.o.', '(local)', 'zuraw', true),
    (2, 'Gęś', 'Zakład Ślusarski Łukasz Gęś', '(local)', 'ges', true),
    (3, 'Ćma', 'ĆMA Usługi Transportowe', 'serwer2', 'cma', false),
    (4, 'Źdźbło', 'Piekarnia u Źdźbła', '(local)', 'zdzblo', true);
)";

// Every picture's callback calls this first, before it turns pages or enters text. The style
// arrives as the plain number of main's loop, 0 or 1.
void look(QWidget& window, int style)
{
    CHookSupp::SetVisualStyle(&window, static_cast<VEL_VISUAL_STYLE>(style));
}

// An archive of the office and three clients; the dialog reads only its head.
std::string writeSampleArchive(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const auto entry = folder / "wpis";
    // The unnamed stream closes at the end of this statement, so the byte is written out before
    // writeComplexArchive opens the file.
    std::ofstream(entry) << "x";
    ArchiveHead head;
    head.compressed = true;
    // Each id here needs a group of the same id in the call below, in the same order and after the
    // office's group; writeComplexArchive throws for a listed client without one.
    head.list = {{1, "(local)", "", "zuraw", "Biuro Rachunkowe „Żuraw” Sp. z o.o.", true},
                 {2, "(local)", "", "ges", "Zakład Ślusarski Łukasz Gęś", true},
                 {3, "serwer2", "kadry", "cma", "ĆMA Usługi Transportowe", false}};
    const std::vector<std::filesystem::path> volumes{entry, entry};
    // The last argument, 0, asks for no division into parts, so everything lands in klienci.car.
    // The base path goes in without its extension, which the writer adds, so the returned path has
    // to add it again.
    writeComplexArchive(folder / "klienci", head,
                        {{kOfficeGroupId, volumes}, {1, volumes}, {2, volumes}, {3, volumes}}, 0);
    return (folder / "klienci.car").string();
}

// Company databases of two clients, with the versions the conversion wizard lists.
void makeCompanyDatabases()
{
    constexpr const char* server = "Provider=SQLOLEDB.1;Data Source=(local);Trusted_Connection=Yes;";
    for (const auto& [database, version] : {std::pair{"zuraw", "12.4"}, std::pair{"ges", "12.5"}}) {
        qx::sim::createCompanyDatabase(server, database);
        auto company = qx::ado::Connection::create();
        company->open(std::string("Provider=SQLOLEDB.1;Data Source=(local);Initial Catalog=") + database +
                      ";Trusted_Connection=Yes;");
        // An UPDATE changes only rows already present, so the version reaches the wizard only if
        // createCompanyDatabase has left a row in pd_Firma.
        company->executeNoRecords(std::string("UPDATE pd_Firma SET fi_Wersja = '") + version + "'");
    }
}

// Each page gets a new upgrade object and a new wizard, so no picture carries over choices or
// progress from the one before. The callback brings the wizard to its page: page 0 stays and has
// clients checked, page 1 takes one Next, and page 2 is opened by number.
void shootUpgradeWizard(qx::controls::shots::ShotSession& session, const WizardSession& wizardSession, int style,
                        const QString& suffix)
{
    const char* pages[] = {"podmioty", "haslo", "wykonywanie"};
    for (int page = 0; page < 3; ++page) {
        auto upgrade = qx::com::makeObject<CCoComplexUpgrade>();
        CComplexUpgradeDlg wizard(upgrade.get(), wizardSession);
        session.shootModal(wizard, QString("konwersja_%1_%2.png").arg(pages[page], suffix), [&](auto& shown) {
            look(shown, style);
            if (page == 0) {
                if (auto* chosen = qobject_cast<QAbstractButton*>(wizard.DatabasesPage().item(1235)))
                    chosen->click();
                wizard.DatabasesPage().Selection()->Check({1, 2});
                return;
            }
            if (page == 1) {
                wizard.Next();
                return;
            }
            wizard.Next();
            // ShowPage takes the place of a second Next, so the run page appears without the
            // wizard being asked to go on from page 1. The progress below is then written by hand:
            // one of two databases is finished, hence 50 for the whole, and 64 belongs to the
            // second one alone.
            wizard.ShowPage(2);
            CRunPage& run = wizard.RunPage();
            run.OnStarted("Konwersja podmiotu Biuro Rachunkowe „Żuraw” Sp. z o.o.");
            run.OnMessage("Konwersja bazy danych zuraw: 150_dokumenty.sql");
            run.OnCompleted("Konwersja zakończona sukcesem");
            run.OnPercent2(50);
            run.OnStarted("Konwersja podmiotu Zakład Ślusarski Łukasz Gęś");
            run.OnPercent(64);
        });
    }
}

// A restore in the middle of its second database; it ends by itself soon after the picture.
class RestoreInProgress : public qx::complex::testing::ComplexBackupStandIn {
public:
    // The four arguments are ignored: no archive is opened and nothing is restored. The events
    // leave the progress window with the first of two databases done and the second at 64.
    HRESULT Restore(const char*, const char*, const char*, const char*) override
    {
        events.fire([](IComplexTaskEvents* s) {
            return s->ProcessStarted("Dearchiwizacja podmiotu Biuro Rachunkowe „Żuraw” Sp. z o.o.");
        });
        events.fire([](IComplexTaskEvents* s) { return s->ProcessCompleted("OK"); });
        events.fire([](IComplexTaskEvents* s) { return s->PercentComplete2(50); });
        events.fire([](IComplexTaskEvents* s) {
            return s->ProcessStarted("Dearchiwizacja podmiotu Zakład Ślusarski Łukasz Gęś");
        });
        events.fire([](IComplexTaskEvents* s) { return s->PercentComplete(64); });
        // Hold waits until Abort raises the stop count or two seconds pass, which keeps the task
        // running while the picture is taken. Its result is dropped, since both endings report
        // kComplexTaskAborted.
        held.Hold(std::chrono::seconds(2));
        return kComplexTaskAborted;
    }
};

void shootRestoreWindows(qx::controls::shots::ShotSession& session, const std::string& archive, int style,
                         const QString& suffix)
{
    CDearchiwizacjaHasloDlg password(nullptr);
    session.shootModal(password, QString("dearchiwizacja_haslo_%1.png").arg(suffix), [&](auto& shown) {
        look(shown, style);
        qx::ui::setWindowText(qx::ui::findDescendant(&shown, 1284), "tajne hasło");
    });

    const auto restore = qx::com::makeObject<RestoreInProgress>();
    CComplexRestoreDlg progress(restore.get(), nullptr);
    progress.m_strWorkingFolder = "/tmp";
    progress.m_strArchivePath = archive;
    session.shootModal(progress, QString("dearchiwizacja_postep_%1.png").arg(suffix),
                       [&](auto& shown) { look(shown, style); });
    // The stop count stays raised, so a Hold still waiting ends at once, and one entered only
    // later returns without waiting.
    restore->Abort();
}

void shootAccountDialog(qx::controls::shots::ShotSession& session, int style, const QString& suffix)
{
    CUstawHasloDlg account("kopie_zapasowe", nullptr);
    session.shootModal(account, QString("zadanie_konto_%1.png").arg(suffix), [&](auto& shown) {
        look(shown, style);
        qx::ui::setWindowText(qx::ui::findDescendant(&shown, 1217), "tajne hasło");
        qx::ui::setWindowText(qx::ui::findDescendant(&shown, 1010), "tajne hasło");
    });
}

} // namespace

// The order of the set-up matters: the application object comes first, the skin and the control
// library before any dialog, the schema before its rows, and the archive, folder and profile
// before the loop that uses them. The result is 2 when the session is not ready, which is decided
// before any database or sample file is made, and otherwise the session's status.
int main(int argc, char** argv)
{
    qx::app::CRtWinApp app(argc, argv);
    app.m_pInfo = std::make_unique<qx::app::CRtInfo>();
    app.m_pDataFactory = std::make_unique<qx::app::CRtDataFactory>();
    app.m_pDataFactory->SetHostInstance(app.Instance());
    // The program's pictures: the wizards' bands show them.
    Q_INIT_RESOURCE(frame);
    app.m_pSkin = qx::com::makeObject<qx::frame::CRtSkin>(qx::frame::ProductSkinTable(),
                                                          qx::frame::ProductSkinSecondTable());
    qx::controls::shots::ShotSession session(argc, argv, app);
    if (!session.ready())
        return 2;
    CHookSupp::InitCtrlsDll();
    CHookSupp::InitVelControls();
    CHookSupp::InitSubclass();
    CHookSupp::InstallUIHook();
    // Declared ahead of the connection and of wizardSession, which also holds it, so that both let
    // go of the database before this object is destroyed at the end of main.
    qx::ado::testing::ThrowawayDatabase database("complex-shots");
    const auto connection = database.connect();
    qx::sql::applyScripts(*connection, qx::sql::officeScripts());
    connection->executeNoRecords(kFixture);
    const auto admin = qx::com::registerClass<qx::sim::CAdminQX>();
    makeCompanyDatabases();

    WizardSession wizardSession;
    wizardSession.instance = qx::com::ComPtr<IFlgInstance>(app.Instance());
    wizardSession.connection = connection;
    wizardSession.office = {kOfficeGroupId, "(local)", "", "", "biuro", "Biuro Rachunkowe „Łąka”", true};
    // The process id keeps two runs at the same time from sharing a folder. The archive, the
    // profile and Archiwa all lie in it, so one remove_all at the end clears them.
    const auto folder = qx::base::temporaryFolder() / ("qx-complex-shots-" + std::to_string(::getpid()));
    const std::string archive = writeSampleArchive(folder);
    // The location page refuses a folder that does not exist.
    const auto archives = folder / "Archiwa";
    std::filesystem::create_directories(archives);
    qx::base::Profile(folder / "profil.ini").writeString("Parametry", "Folder archiwum", archives.string());

    // Each pass opens 14 windows (five backup pages, the restore dialog, two views of the task,
    // its account, the restore's password and progress, three conversion pages), 28 in both; the
    // suffix keeps the file names of the two passes apart.
    for (const int style : {0, 1}) {
        const QString suffix = style == 0 ? "default" : "dotted";
        const char* pages[] = {"podmioty", "lokalizacja", "kompresja", "zabezpieczenia", "wykonywanie"};
        for (int page = 0; page < 5; ++page) {
            auto backup = qx::com::makeObject<CoComplexBackup>();
            CComplexBackupDlg wizard(backup.get(), wizardSession);
            wizard.SetProfile(folder / "profil.ini");
            session.shootModal(wizard, QString("archiwizacja_%1_%2.png").arg(pages[page], suffix), [&](auto& shown) {
                look(shown, style);
                if (page == 0) {
                    if (auto* chosen = qobject_cast<QAbstractButton*>(wizard.DatabasesPage().item(1235)))
                        chosen->click();
                    wizard.DatabasesPage().Selection()->Check({2, 4});
                    return;
                }
                // A new wizard stands on page 0, so the number of Next calls equals the page
                // index: zabezpieczenia, index 3, takes three.
                for (int next = 0; next < page; ++next)
                    wizard.Next();
                if (page == 4) {
                    // The run page is filled by calling its event methods directly; no backup is
                    // started. It shows one database done, one failed with its message, and a
                    // third under way at 42.
                    CRunPage& run = wizard.RunPage();
                    run.OnStarted("Archiwizacja podmiotu Biuro Rachunkowe „Łąka”");
                    run.OnCompleted("OK");
                    run.OnStarted("Archiwizacja podmiotu Piekarnia „Kłos”");
                    run.OnCompleted("Nieudane");
                    run.OnMessage("pg_dump: błąd: połączenie z serwerem przez gniazdo \"/run/postgresql/.s.PGSQL.5432\" "
                                  "nie powiodło się: FATAL: baza danych \"piekarnia_klos\" nie istnieje");
                    run.OnStarted("Archiwizacja podmiotu Zakład Ślusarski Łukasz Gęś");
                    run.OnPercent(42);
                    run.OnPercent2(37);
                }
            });
        }

        auto backup = qx::com::makeObject<CoComplexBackup>();
        // These are the values of wizardSession.office again. The restore dialog takes this object
        // by reference, so it is set up first and has to outlive the dialog.
        backup->InitDirect(nullptr, 1, "(local)", "", "", TRUE, "biuro", "Biuro Rachunkowe „Łąka”");
        CDearchiwizacjaDlg restore(*backup, nullptr);
        restore.SetProfile(folder / "profil.ini");
        restore.SetArchivePath(archive);
        session.shootModal(restore, QString("dearchiwizacja_%1.png").arg(suffix), [&](auto& shown) {
            look(shown, style);
            // The sample archive lists the office and three clients, enough for the guard; without
            // a grid, or with two records or fewer, no row is changed and the list is pictured as
            // loaded.
            if (CDearchiwizacjaChoiceGrid* grid = restore.Grid(); grid && grid->Model().records() > 2)
                for (const qx::controls::ROWCOL row : {2, 3})
                    grid->StoreText(row, grid->GetColumnFromColumnId(2), "TRUE");
        });

        CronTable cron("/bin/true");
        const auto manager = qx::com::makeObject<CoComplexBackupTaskManager>();
        CronTask task{"Archiwizacja zbiorcza programu Quillon QX", "/opt/qx/bin/rozadoruvevo",
                      folder / "brak.cti", {}, true, {}, {}};
        CTaskDlg taskDialog(*manager, cron, task, wizardSession, nullptr);
        session.shootModal(taskDialog, QString("zadanie_%1.png").arg(suffix), [&](auto& shown) { look(shown, style); });
        // The dialog above was built from a task with an empty schedule. This value is set before
        // the second dialog is built, so that its schedule page has a weekly one to show; the mask
        // sets bits 0, 2 and 4.
        task.schedule = {CronSchedule::Kind::weekly, 21, 30, 0b0010101, 1};
        CTaskDlg scheduleDialog(*manager, cron, task, wizardSession, nullptr);
        session.shootModal(scheduleDialog, QString("zadanie_harmonogram_%1.png").arg(suffix), [&](auto& shown) {
            look(shown, style);
            scheduleDialog.ShowPage(CTaskDlg::kSchedulePage);
        });
        shootAccountDialog(session, style, suffix);
        shootRestoreWindows(session, archive, style, suffix);

        shootUpgradeWizard(session, wizardSession, style, suffix);
    }
    std::filesystem::remove_all(folder);
    return session.status();
}
