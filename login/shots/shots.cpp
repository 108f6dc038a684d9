// Pictures of the login's and the backup's windows in both looks: the login window with each page of
// the wizard, the change of password, the backup progress mid-run and the three tabs of the archive
// parameters. The wizard's pages are shown with the values the login engine would hand them.

#include "controls/core/hooksupp.h"
#include "controls/shots/shotkit.h"
#include "interfaces/testing/backupmanstandin.h"
#include "login/backup/archivecontrols.h"
#include "login/backup/archiwexecdlg.h"
#include "login/backup/backupdlg.h"
#include "login/backup/dearchiwexecdlg.h"
#include "login/wizard/changepwddlg.h"
#include "login/wizard/loginmandlg.h"
#include "login/wizard/loginmanwnd.h"
#include "login/wizard/wizardtemplates.h"
#include "platform/com/object.h"
#include "platform/ui/window.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QProgressBar>

#include <condition_variable>
#include <functional>
#include <mutex>

using namespace qx::login;
using qx::controls::CHookSupp;
namespace ado = qx::ado;
namespace com = qx::com;
namespace ui = qx::ui;
namespace shots = qx::controls::shots;

namespace {

// Builds an in-memory list with no connection behind it. The columns come from the first row, so
// rows must not be empty, and a later row may use only names the first one has.
std::shared_ptr<ado::Recordset> listOf(const std::vector<std::vector<std::pair<const char*, std::string>>>& rows)
{
    auto list = ado::Recordset::create();
    // The columns have to be in place before open(): a recordset made by hand takes its structure
    // from them and cannot gain fields once it is open.
    for (const auto& [name, value] : rows.front())
        list->fields().append(name, ado::adVarChar, 200, ado::adFldUpdatable);
    list->setLockType(ado::adLockBatchOptimistic);
    list->open();
    for (const auto& row : rows) {
        list->addNew();
        for (const auto& [name, value] : row)
            list->fields()[name].setValue(value);
        list->update();
    }
    // Adding rows leaves the cursor on the last one; a reader that walks forward from there would
    // miss the rows before it.
    list->moveFirst();
    return list;
}

// The login window inside a frame's view area, with the wizard over its panel.
class LoginScene {
public:
    explicit LoginScene(const QString& profile) : settings_(profile.toStdString()), wizard_(settings_)
    {
        // The frame gets its size first because the login window copies it two lines below, and
        // Layout() then works with the final measures.
        frame_.resize(820, 560);
        window_.Create(&frame_);
        window_.resize(frame_.size());
        wizard_.Create(&window_);
        ui::setControlId(&wizard_, kViewAreaId);
        window_.Layout();
        window_.show();
        wizard_.values.serverList = listOf({{{"Name", "(local)"}}, {{"Name", "KSIEGOWOSC:5433"}}});
        wizard_.values.databaseList =
            listOf({{{"Id", "1"}, {"Name", "VelQuillonQX"}, {"FullName", "Biuro Rachunkowe „Zając” Sp. z o.o."}},
                    {{"Id", "2"}, {"Name", "piekarnia_lodz"}, {"FullName", "Piekarnia Łódzka S.C."}},
                    {{"Id", "3"}, {"Name", "zoltek"}, {"FullName", "Żółtek i Syn"}}});
        wizard_.values.operatorList = listOf({{{"Nazwa", "Administrator"}}, {{"Nazwa", "Nowak Anna"}},
                                              {{"Nazwa", "Wiśniewski Łukasz"}}});
        wizard_.values.server = "(local)";
        wizard_.values.sqlLogin = "ksiegowa";
        wizard_.values.companyName = "Biuro Rachunkowe „Zając” Sp. z o.o.";
        wizard_.values.operatorName = "Nowak Anna";
        wizard_.values.upgradeQuestion = "Struktura bazy danych podmiotu jest starsza niż wymagana przez program "
                                         "(wersja 2.1, program 3.0). Czy przeprowadzić aktualizację?";
        wizard_.values.canCreateNew = true;
    }

    void look(int style) { CHookSupp::SetVisualStyle(&frame_, style); }

    // Runs one step of the wizard; once it shows, takes the picture and gives the step up.
    void shootStep(shots::ShotSession& session, const QString& file, const std::function<StepEnd()>& step)
    {
        // The step blocks in an event loop of its own, so the picture is queued beforehand and
        // runs inside that loop. OnGiveUp() then ends the loop and lets step() return. The
        // captures by reference hold because this method does not return until then.
        QTimer::singleShot(0, &wizard_, [&] {
            session.shoot(frame_, file);
            wizard_.OnGiveUp();
        });
        step();
    }

    // The company label is switched together with the header's company text, so the server pages
    // show neither and the later pages show both.
    void header(bool withCompany)
    {
        wizard_.ShowCompanyLabel(withCompany);
        wizard_.ShowLoginHeader("(local)", withCompany ? "Biuro Rachunkowe „Zając” Sp. z o.o." : "", "Quillon QX (3.0.1)");
    }

    QWidget& frame() { return frame_; }
    CLoginManDlg& wizard() { return wizard_; }

private:
    // The order matters. wizard_ keeps to settings_, so the settings are built first, and
    // destruction runs backwards: the wizard and the window go before frame_, which as their Qt
    // parent would otherwise delete objects that are members here.
    QWidget frame_;
    LoginSettings settings_;
    CLoginManWnd window_;
    CLoginManDlg wizard_;
};

// One scene serves all the pages, in the order a user meets them: the server pages before a
// company is known, then the rest with the company in the header. Each shootStep leaves the wizard
// given up and ready for the next page.
void shootLogin(shots::ShotSession& session, const QString& profile, int style, const QString& suffix)
{
    LoginScene scene(profile);
    scene.look(style);
    CLoginManDlg& wizard = scene.wizard();
    scene.header(false);
    scene.shootStep(session, "login-server-" + suffix + ".png", [&] { return wizard.SelectServer(); });
    scene.shootStep(session, "login-server-ex-" + suffix + ".png", [&] { return wizard.SelectServerEx(); });
    scene.header(true);
    scene.shootStep(session, "login-database-" + suffix + ".png", [&] { return wizard.SelectDatabase(); });
    scene.shootStep(session, "login-operator-" + suffix + ".png", [&] { return wizard.SelectUser(); });
    scene.shootStep(session, "login-upgrade-" + suffix + ".png", [&] { return wizard.ShowUpgrade(); });
    scene.shootStep(session, "login-error-" + suffix + ".png", [&] {
        return wizard.ShowError("Odmowa dostępu.",
                                "Podano nieprawidłowe hasło lub użytkownik 'ksiegowa' nie ma uprawnień na serwerze "
                                "'(local)'.\nPodaj inne parametry i spróbuj ponownie.");
    });
    scene.shootStep(session, "login-unreachable-" + suffix + ".png", [&] {
        return wizard.ShowError("Nie można uzyskać połączenia z serwerem 'BIURO-SERWER'.",
                                "Możliwe przyczyny:\n  - serwer nie istnieje,\n  - nie ma połączenia sieciowego,\n"
                                "  - serwer jest zatrzymany,\n  - użytkownik 'ksiegowa' nie ma uprawnień na serwerze.\n"
                                "Podaj inne parametry i spróbuj ponownie.",
                                "too many connections for role \"ksiegowa\"");
    });
    // The status page is no step that waits for an answer, so it is filled directly and
    // photographed without shootStep. The lines pile up first, then the progress is started and
    // set to 64 percent, and it is completed only after the picture.
    for (const char* line : {"Łączenie się z serwerem '(local)'...", "Połączenie otwarte", "Sprawdzanie wersji serwera",
                             "Otwieranie bazy danych podmiotu", "Aktualizacja struktury bazy danych"})
        wizard.ShowStatus(line, 0);
    wizard.ProcessStarted();
    wizard.PercentComplete(64);
    session.shoot(scene.frame(), "login-info-" + suffix + ".png");
    wizard.ProcessCompleted();
}

// A backup manager for the picture only: its backup runs until the picture is taken, then stops.
class PausedBackup : public qx::interfaces::testing::BackupManStandIn {
public:
    // Called both by Abort and when the dialog finishes; a second call changes nothing. The flag
    // is set under the mutex, so a Backup about to wait cannot miss the notification.
    void release()
    {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // Holds the calling worker until release(). Because the wait tests released_, a release that
    // came before the backup started lets it through at once. It answers E_ABORT, as a backup that
    // was stopped.
    HRESULT Backup(const char*, const char*, const char*, const char*, const char*, long, const char*,
                   const char*) override
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return released_; });
        return E_ABORT;
    }
    HRESULT Abort(long) override
    {
        release();
        return S_OK;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
};

void shootBackupProgress(shots::ShotSession& session, int style, const QString& suffix)
{
    // Made before the dialog, so it outlives it: the finished handler below captures this variable
    // by reference.
    auto manager = com::makeObject<PausedBackup>();
    CBackupDlg dialog(nullptr);
    dialog.SetConnection({"(local)", "", "", true}, "VelQuillonQX", "Biuro Rachunkowe „Zając” Sp. z o.o.");
    // Replaces the dialog's manager before the dialog is shown, so that its worker calls the
    // paused backup and no database is dumped.
    dialog.m_pManager = com::ComPtr<IDbBackupMan>(manager.get());
    // The worker waits for the manager: it goes on only when the dialog has ended.
    QObject::connect(&dialog, &QDialog::finished, [&] { manager->release(); });
    session.shootModal(dialog, "backup-progress-" + suffix + ".png", [&](ui::Dialog& d) {
        CHookSupp::SetVisualStyle(&d, style);
        dialog.Step().ShowMessage("Kompresja archiwum: VelQuillonQX.iar");
        dialog.Step().ShowPercent(42);
    });
}

// Each tab gets a fresh dialog, so nothing chosen on one page carries over to the next picture.
// The index serves both the page and the file name: tab 1 selects the second page and gives
// "archive-compression-" plus the suffix.
void shootArchiveParameters(shots::ShotSession& session, const QString& profile, int style, const QString& suffix)
{
    static const char* const kTabFiles[] = {"archive-location", "archive-compression", "archive-protection"};
    for (int tab = 0; tab < 3; ++tab) {
        CArchiwExecDlg dialog(CArchiwExecDlg::Mode::Parameters, nullptr);
        dialog.SetProfile(profile.toStdString());
        dialog.SetConnection({"(local)", "", "", true}, "VelQuillonQX", "Biuro Rachunkowe „Zając” Sp. z o.o.");
        session.shootModal(dialog, QString(kTabFiles[tab]) + "-" + suffix + ".png", [&](ui::Dialog& d) {
            CHookSupp::SetVisualStyle(&d, style);
            dialog.SelectPage(tab);
        });
    }
}

// The archive path is merely put into the field for the picture; the dialog is never confirmed
// here, so no such file has to exist.
void shootRestore(shots::ShotSession& session, const QString& profile, int style, const QString& suffix)
{
    CDearchiwExecDlg dialog(nullptr);
    dialog.SetProfile(profile.toStdString());
    dialog.SetConnection({"(local)", "", "", true}, "biuro_zajac", "Biuro Rachunkowe „Zając” Sp. z o.o.");
    session.shootModal(dialog, "restore-" + suffix + ".png", [&](ui::Dialog& d) {
        CHookSupp::SetVisualStyle(&d, style);
        ui::setWindowText(dialog.item(archivecontrols::IDC_ARCHIVE_FILE), "/home/anna/Dokumenty/biuro_zajac_202612031705.iar");
    });
}

} // namespace

int main(int argc, char** argv)
{
    shots::ShotSession session(argc, argv);
    if (!session.ready())
        return session.status();
    // Turned off before any wizard is built, so the status lines do not hold up the run.
    CLoginManDlg::SetStatusPauses(false);
    // The dialogs keep their settings in a file of this temporary folder, which goes at the end,
    // so the pictures neither depend on the user's own settings nor change them.
    QTemporaryDir profiles;
    const QString profile = profiles.filePath("ostrel.ini");
    // The index is also the visual style handed to each scene, and the suffix keeps the two sets
    // of pictures from overwriting one another.
    for (const int look : {0, 1}) {
        const QString suffix = look == 0 ? "default" : "dotted";
        shootLogin(session, profile, look, suffix);
        {
            CChangePwdDlg dialog("Biuro Rachunkowe „Zając” Sp. z o.o.", "Nowak Anna", 2, {}, {}, {}, nullptr);
            session.shootModal(dialog, "change-password-" + suffix + ".png",
                               [&](ui::Dialog& d) { CHookSupp::SetVisualStyle(&d, look); });
        }
        shootBackupProgress(session, look, suffix);
        shootArchiveParameters(session, profile, look, suffix);
        shootRestore(session, profile, look, suffix);
    }
    return session.status();
}
