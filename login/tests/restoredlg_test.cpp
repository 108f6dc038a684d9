// The restore of one database in its dialog: the archive it offers, the archives it refuses before
// anything is unpacked, and the archive dialogs' help.

#include "framework/app/errorlog.h"
#include "login/archive/compression_job.h"
#include "login/backup/archivecontrols.h"
#include "login/backup/archivesettings.h"
#include "login/backup/archiwexecdlg.h"
#include "login/backup/backupdlg.h"
#include "login/backup/dearchiwexecdlg.h"
#include "login/backup/folders.h"
#include "login/com/codbbackupman.h"
#include "login/testing/archivedialogs.h"
#include "interfaces/testing/backupmanstandin.h"
#include "login_fixture.h"
#include "platform/ui/window.h"
#include "controls/dialogs/dialogtemplates.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>

#include <gtest/gtest.h>

#include <fstream>

namespace qx::login {
namespace {

namespace fs = std::filesystem;
using namespace archivecontrols;
// Both archive dialogs carry their help button under this one id, so the help test can run the
// same check on either.
constexpr int kHelpButton = 57670;

// Each test works in a folder of its own beside its profile. The constructor makes that folder the
// profile's archive folder, archive() fills it, and show() opens the dialog on the same profile,
// so what the dialog offers comes from the files the test has just packed.
class RestoreDialog : public ::testing::Test {
protected:
    // Loading first and changing only the folder hands the save the profile's own values for the
    // rest of the location settings. The member initialisers below have already run, so both paths
    // are known here.
    RestoreDialog()
    {
        fs::create_directories(folder_);
        ArchiveSettings settings = LoadArchiveSettings(profile_, true);
        settings.archiveFolder = folder_.string();
        SaveLocationSettings(profile_, settings);
    }
    ~RestoreDialog() override { RemoveFolderTree(folder_); }

    // An archive of one small file, protected by `password` when it is not empty.
    fs::path archive(const std::string& name, const std::string& password = {})
    {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the packing reads it.
        std::ofstream(folder_ / "plik.txt") << "zawartość";
        archive::ArchiveParams params;
        params.sourceFolder = folder_.string();
        // Sources and archives share one folder; the pattern names the single file so that
        // archives made earlier are not packed too.
        params.patterns = {"plik.txt"};
        params.volumesFolder = folder_.string();
        params.archiveName = name;
        params.password = password;
        // The check does not end the test, because this function has to return a path; a packing
        // that failed is reported here and the caller goes on.
        EXPECT_EQ(archive::CompressArchive(params), 1);
        return folder_ / (name + ".iar");
    }

    // Runs the dialog for the database "firma"; `act` acts in it while it shows, then it is cancelled.
    void show(const std::function<void(CDearchiwExecDlg&)>& act)
    {
        CDearchiwExecDlg dialog(nullptr);
        dialog.SetProfile(profile_);
        dialog.SetConnection({"(local)", "", "", true}, "firma", "Firma „Zając”");
        // The timer fires once DoModal() runs its event loop, so `act` finds the dialog already
        // showing. Capturing by reference holds because this function does not return before the
        // loop ends.
        QTimer::singleShot(0, &dialog, [&] {
            act(dialog);
            // An ASSERT that fails inside `act` returns from `act` only, so this line still runs
            // and the modal loop ends.
            dialog.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }

    // The order of these two members matters: members are initialised as declared, and the
    // folder's path is made from the profile's. A profile "a/b.ini" would give the folder "a/b".
    const fs::path profile_ = testing::profileFile();
    const fs::path folder_ = fs::path(profile_).replace_extension();
};

// The ages are set so that the right answer is never the newest file: "firma" is 30 minutes old,
// its dated archive 20, and the other databases' archives 10 minutes or less. Only a choice by
// name first and time second gives the dated one.
TEST_F(RestoreDialog, OffersTheNewestArchiveOfTheDatabaseInTheFolderTheBackupsRemember)
{
    // Archives packed one after another get nearly equal times; setting them minutes apart makes
    // the order independent of how fast the packing runs.
    const auto olderThan = [](const fs::path& file, int minutes) {
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::minutes(minutes));
    };
    olderThan(archive("firma"), 30);
    olderThan(archive("firma_202601011200"), 20);
    // Other databases' archives, newer.
    olderThan(archive("firmanowa"), 10);
    // "firma_2" also begins with "firma_", as the dated archive does, so a match on that prefix
    // alone would take it. Only a suffix shaped like a date and time may count as the same
    // database.
    olderThan(archive("firma_2"), 5);
    olderThan(archive("firma_2_202601011200"), 5);
    // This one keeps the time of its making and is the newest file in the folder.
    archive("inna");
    EXPECT_EQ(CDearchiwExecDlg::NewestArchive(folder_, "firma"), folder_ / "firma_202601011200.iar");
    // A database with no archive gives an empty path, not an error.
    EXPECT_EQ(CDearchiwExecDlg::NewestArchive(folder_, "brak"), fs::path());
    show([&](CDearchiwExecDlg& dialog) {
        EXPECT_EQ(ui::windowText(dialog.item(IDC_ARCHIVE_FILE)), (folder_ / "firma_202601011200.iar").string());
        EXPECT_EQ(ui::windowText(dialog.item(IDC_RESTORED_DATABASE)), "Firma „Zając” (firma)");
    });
}

// Each case fills in a file and a password, presses OK and expects exactly one error, tied to the
// control the user has to correct. The dialog stays open after the refusal, and show() cancels it.
TEST_F(RestoreDialog, RefusesWhatCannotBeRestoredBeforeAnythingIsUnpacked)
{
    const fs::path protectedArchive = archive("chronione", "tajne hasło");
    const fs::path notAnArchive = folder_ / "notatka.iar";
    // The file has the archive extension but plain text inside, so it is refused for its content
    // and not for its name.
    std::ofstream(notAnArchive) << std::string(600, 'x');
    // The second case names the folder itself: it exists, but it is not a file, so it gets the
    // same message as a missing one. The last two tell a missing password from a wrong one.
    const struct {
        fs::path file;
        std::string password;
        int control;
        std::string error;
    } cases[] = {
        {folder_ / "nie_ma.iar", "", IDC_ARCHIVE_FILE, "Należy wskazać istniejący plik archiwum!"},
        {folder_, "", IDC_ARCHIVE_FILE, "Należy wskazać istniejący plik archiwum!"},
        {notAnArchive, "", IDC_ARCHIVE_FILE,
         "Plik \"" + notAnArchive.string() + "\" nie jest plikiem archiwum lub archiwum zostało uszkodzone."},
        {protectedArchive, "", IDC_ARCHIVE_PASSWORD, "Archiwum jest zabezpieczone hasłem: należy podać hasło."},
        {protectedArchive, "złe hasło", IDC_ARCHIVE_PASSWORD, "Podane hasło dostępu do archiwum jest niepoprawne."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string() + " / " + c.password);
        // A new dialog is made for each case, so no error is carried over from the one before.
        show([&](CDearchiwExecDlg& dialog) {
            ui::setWindowText(dialog.item(IDC_ARCHIVE_FILE), c.file.string());
            ui::setWindowText(dialog.item(IDC_ARCHIVE_PASSWORD), c.password);
            qobject_cast<QPushButton*>(dialog.item(IDOK))->click();
            // The list may be null, and front() below needs an element; both assertions must hold
            // before the error is read.
            ASSERT_TRUE(dialog.GetErrorsArray());
            ASSERT_EQ(dialog.GetErrorsArray()->size(), 1u);
            EXPECT_EQ(dialog.GetErrorsArray()->front().nCtrlID, static_cast<UINT>(c.control));
            EXPECT_EQ(dialog.GetErrorsArray()->front().strMessage, c.error);
        });
    }
}

// A restore that fails is told in a balloon, which goes; its cause stays in the error log, here the
// program's own, as the dialog has no host.
TEST_F(RestoreDialog, AFailedRestoreLeavesItsCauseInTheErrorLog)
{
    // The whole log is read afresh at each call. A log that does not exist yet reads as an empty
    // string, which makes the starting length 0.
    const auto logged = [] {
        std::ifstream in(app::errorLogPath());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // The log may already hold entries; cutting the later text at this length leaves only what
    // this test added.
    const std::size_t before = logged().size();
    // An archive of a text file holds no copy of a database.
    const fs::path file = archive("firma");
    // Declared before the dialog, so the manager is destroyed after it; the dialog is handed only
    // the plain pointer.
    const auto manager = com::makeObject<CoDbBackupMan>();
    CDearchiwExecDlg dialog(nullptr);
    dialog.SetProfile(profile_);
    dialog.SetConnection({"(local)", "", "", true}, "qx_nieodtworzona", "Firma „Zając”");
    dialog.SetBackupManager(manager.get());
    // show() is not used here, because this dialog also needs a manager and another database name.
    QTimer::singleShot(0, &dialog, [&] {
        ui::setWindowText(dialog.item(IDC_ARCHIVE_FILE), file.string());
        qobject_cast<QPushButton*>(dialog.item(IDOK))->click();
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    const std::string entry = logged().substr(before);
    // The message is followed by a line that starts with a hexadecimal code. Only its "0x" is
    // matched, so the test does not depend on which failure the restore met.
    EXPECT_NE(entry.find("Baza danych nie została odtworzona.\n0x"), std::string::npos) << entry;
    EXPECT_NE(entry.find(file.string()), std::string::npos) << entry;
}

// The restore dialog opens whatever names it is given; cancelled, it restored nothing.
TEST(ArchiveDialogs, TheRestoreDialogOpensWithoutNames)
{
    const auto manager = com::makeObject<CoDbBackupMan>();
    testing::ArchiveDialogs dialogs(testing::ArchiveDialogAnswers::File(""));
    // With this answer the dialog is cancelled, which RestoreUI() reports as S_FALSE.
    dialogs.answers().ok = false;
    EXPECT_EQ(manager->RestoreUI(nullptr, nullptr, nullptr, nullptr, 1, nullptr, nullptr), S_FALSE);
    // One recorded offer shows that the dialog did open, so the S_FALSE above is no early return
    // on the null names.
    EXPECT_EQ(dialogs.offeredFiles.size(), 1u);
}

TEST(ArchiveDialogs, BothPointToTheirHelp)
{
    CArchiwExecDlg sheet(CArchiwExecDlg::Mode::Parameters, nullptr);
    sheet.SetProfile(testing::profileFile());
    CDearchiwExecDlg restore(nullptr);
    restore.SetProfile(testing::profileFile());
    // The casts give both elements one pointer type, without which the braced list has no type to
    // deduce.
    for (controls::CFlgDialog* dialog : {static_cast<controls::CFlgDialog*>(&sheet), static_cast<controls::CFlgDialog*>(&restore)}) {
        QTimer::singleShot(0, dialog, [dialog] {
            EXPECT_EQ(ui::windowText(dialog->item(kHelpButton)), "Pomoc") << ui::windowText(dialog);
            dialog->EndDialog(IDCANCEL);
        });
        dialog->DoModal();
    }
}

// A manager that can also pack while it dumps, keeping the steps it is asked for; its backup fails
// on request.
class SteppedManager : public interfaces::testing::BackupManStandIn, public IDbBackupMan2 {
public:
    // The names are kept in call order, so one comparison checks the order and also that no other
    // recorded step ran.
    std::vector<std::string> steps;
    HRESULT backupResult = S_OK;
    HRESULT Backup(const char*, const char*, const char*, const char*, const char*, long, const char*, const char*) override
    {
        // Noted before the result is returned, so a backup that fails is still in the list.
        steps.push_back("Backup");
        return backupResult;
    }
    HRESULT Compress(long) override
    {
        steps.push_back("Compress");
        return S_OK;
    }
    HRESULT BackupArchive(const char*, const char*, const char*, const char*, const char*, long, const char*,
                          const char*) override
    {
        // Recorded although no case expects it: a window that packed while dumping would fail the
        // comparison.
        steps.push_back("BackupArchive");
        return S_OK;
    }
    HRESULT RestoreArchive(const char*, const char*, const char*, const char*, const char*, const char*, const char*,
                           long) override
    {
        return E_NOTIMPL;
    }
    HRESULT Stop() override { return S_FALSE; }
    HRESULT ReplaceBackupInfo(const char*, const char*, const char*, const char*, long, const char*, const char*,
                              com::Variant*, com::Variant*) override
    {
        return E_NOTIMPL;
    }
    HRESULT PutBackupInfo(const char*, const char*, const char*, const char*, long, const com::Variant&,
                          const com::Variant&) override
    {
        return E_NOTIMPL;
    }

protected:
    // The second interface is answered here and everything else by the base. The cast is needed
    // because each base has its own address within the object.
    IUnknown* findInterface(REFIID iid) override
    {
        if (iid == IDbBackupMan2::iid) return static_cast<IDbBackupMan2*>(this);
        return BackupManStandIn::findInterface(iid);
    }
};

// The backup window runs the backup, then the packing; a backup that fails ends it with IDCANCEL.
TEST(ArchiveDialogs, TheBackupWindowBacksUpThenPacks)
{
    for (const HRESULT backed : {S_OK, E_ABORT}) {
        SCOPED_TRACE(backed);
        auto manager = com::makeObject<SteppedManager>();
        manager->backupResult = backed;
        CBackupDlg backup(nullptr);
        backup.m_pManager = com::ComPtr<IDbBackupMan>(static_cast<IDbBackupMan*>(manager.get()));
        // Nothing is written there, as the manager only notes the calls.
        backup.m_strArchiveFolder = "/tmp";
        backup.m_strArchiveName = "kopia";
        backup.SetConnection({"(local)", "", "", true}, "biuro", "Biuro");
        const int result = backup.DoModal();
        // After E_ABORT the list must end with "Backup": a dump that failed is not packed.
        const std::vector<std::string> expected =
            backed == S_OK ? std::vector<std::string>{"Backup", "Compress"} : std::vector<std::string>{"Backup"};
        EXPECT_EQ(manager->steps, expected);
        EXPECT_EQ(result, backed == S_OK ? IDOK : IDCANCEL);
    }
}

// The progress window's controls as its template gives them; the company's edit is a plain edit.
TEST(ArchiveDialogs, TheProgressWindowHasItsControls)
{
    CBackupDlg backup(nullptr);
    const auto layout = controls::FindDialogTemplate("IDD_OSTREL_BACKUP");
    // The layout is dereferenced from here on, so a missing template has to end the test.
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->caption, "Archiwizacja");
    const struct {
        int id;
        std::string className, text;
    } expected[] = {
        {IDC_COMPANY, "Edit", ""},
        {11017, "Static", "..."},
        {7008, "msctls_progress32", ""},
        {IDC_ABORT, "Button", "Przerwij"},
        {11071, "Static", ""},
    };
    for (const auto& control : expected) {
        SCOPED_TRACE(control.id);
        // Searched by the id member, so the order of the controls in the template does not matter.
        const auto item = std::ranges::find(layout->items, control.id, &ui::DialogItem::id);
        ASSERT_NE(item, layout->items.end());
        EXPECT_EQ(item->className, control.className);
        EXPECT_EQ(item->text, control.text);
    }
    // Needs no check of its own: the loop has already ended the test if this control is absent.
    const auto company = std::ranges::find(layout->items, IDC_COMPANY, &ui::DialogItem::id);
    EXPECT_EQ(company->style & ES_READONLY, 0u) << "a plain edit";
}

// Typed as a user types: the sheet opens on the archive's folder, and Tab from the tabs goes into
// the page, not past it to OK, where a typed space would start the archive.
TEST(ArchiveDialogs, TheSheetOpensOnTheFolderAndTabGoesFromTheTabsIntoThePage)
{
    CArchiwExecDlg sheet(CArchiwExecDlg::Mode::Parameters, nullptr);
    sheet.SetProfile(testing::profileFile());
    // The search goes through all descendants, because the folder's control lies on a page inside
    // the sheet. An id that is not found gives null, which `holds` answers with false.
    const auto control = [&](int id) -> QWidget* {
        for (QWidget* child : sheet.findChildren<QWidget*>())
            if (ui::controlId(child) == id)
                return child;
        return nullptr;
    };
    // The focus may sit in an inner widget of a composite control, so a focused descendant counts
    // as well.
    const auto holds = [](QWidget* owner) {
        QWidget* focus = QApplication::focusWidget();
        return owner && focus && (focus == owner || owner->isAncestorOf(focus));
    };
    bool openedOnFolder = false, tabbedIntoPage = false;
    QTimer::singleShot(0, &sheet, [&] {
        sheet.activateWindow();
        QApplication::setActiveWindow(&sheet);
        openedOnFolder = holds(control(IDC_ARCHIVE_FOLDER));
        QWidget* tabs = sheet.findChild<QTabBar*>();
        // Moves the focus away from the folder; both checks look for the same control, so without
        // this the second could pass with Tab doing nothing.
        tabs->setFocus();
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // Delivered before the call returns, so the focus can be read on the next line.
        QApplication::sendEvent(tabs, &tab);
        tabbedIntoPage = holds(control(IDC_ARCHIVE_FOLDER));
        sheet.EndDialog(IDCANCEL);
    });
    sheet.DoModal();
    EXPECT_TRUE(openedOnFolder);
    EXPECT_TRUE(tabbedIntoPage);
}

} // namespace
} // namespace qx::login
