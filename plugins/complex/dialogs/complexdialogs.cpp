/*
 * Opens the wizards and dialogs of the complex backup, and puts a worker thread's questions to the
 * user on the main thread. Questions that need an answer go through onMainThread, which blocks the
 * caller until the user has replied. The run functions show their dialog modally and turn its
 * closing code into S_OK or S_FALSE. The backup wizard gets its session from the backup object,
 * while the upgrade wizard and the task dialog have sessionOf read it from the host.
 */
#include "plugins/complex/dialogs/complexdialogs.h"

#include "framework/plugin/service/svcapp.h"
#include "interfaces/officeconnection.h"
#include "platform/ui/messagebox.h"
#include "plugins/complex/com/cocomplexbackup.h"
#include "plugins/complex/com/cocomplexupgrade.h"
#include "plugins/complex/dialogs/backupwizard.h"
#include "plugins/complex/dialogs/restoredlg.h"
#include "plugins/complex/dialogs/taskdlg.h"
#include "plugins/complex/dialogs/upgradewizard.h"
#include "platform/ado/com_objects.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

namespace qx::complex {

namespace {

// What `ask` answers on the program's main thread, the caller's thread waiting; without a program,
// what a question nobody sees answers.
template <class Answer>
Answer onMainThread(const std::function<Answer()>& ask, Answer unasked)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return unasked;
    // A blocking queued call to the caller's own thread would deadlock, so the main thread asks
    // directly. From another thread the main thread must be processing events, or the caller waits
    // on.
    if (QThread::currentThread() == application->thread())
        return ask();
    Answer answer = unasked;
    // Capturing by reference works because this call returns only after the lambda has run.
    QMetaObject::invokeMethod(application, [&] { answer = ask(); }, Qt::BlockingQueuedConnection);
    return answer;
}

// Without an application the answer is No, also for askYesFirst: the default button only matters
// once the box is shown.
bool askOnMainThread(const std::string& text, UINT defaultButton)
{
    return onMainThread<bool>(
        [&] {
            return ui::messageBox(nullptr, text, "Archiwizacja zbiorcza", MB_YESNO | MB_ICONQUESTION | defaultButton) ==
                   IDYES;
        },
        false);
}

} // namespace

bool folderMissing(const std::string& folder)
{
    // The overload with an error code does not throw; a path that cannot be examined, or that
    // names a plain file, counts as missing.
    std::error_code ignored;
    return !std::filesystem::is_directory(folder, ignored);
}

bool askYesNo(const std::string& text)
{
    return askOnMainThread(text, MB_DEFBUTTON2);
}

bool askYesFirst(const std::string& text)
{
    return askOnMainThread(text, MB_DEFBUTTON1);
}

void showWaitCursor(bool shown)
{
    QCoreApplication* application = QCoreApplication::instance();
    // A cursor needs a QApplication; in a process with a plain QCoreApplication, or with none, the
    // call does nothing.
    if (!qobject_cast<QApplication*>(application))
        return;
    // The flag is captured by value, since from another thread the lambda runs after this function
    // has returned. Qt keeps override cursors on a stack, so each call with true needs one with
    // false.
    QMetaObject::invokeMethod(application, [shown] {
        if (shown)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

std::optional<std::filesystem::path> askForMissingPart(const std::filesystem::path& missing)
{
    using Answer = std::optional<std::filesystem::path>;
    return onMainThread<Answer>(
        [&]() -> Answer {
            // Drops the leading dot for the filter and the default suffix: for "office.002" the
            // extension ".002" becomes "002" and the filter "*.002".
            const std::string extension = missing.extension().string().substr(1);
            const std::string name = missing.filename().string();
            flg::FlgApp().DoMessageBox("Nie można odnaleźć pliku " + name + "\nWskaż odpowiedni plik",
                                       MB_OK | MB_ICONEXCLAMATION);
            QFileDialog dialog(nullptr, QString(), QString::fromStdString(missing.parent_path().string()),
                               QString::fromStdString("Plik archiwum zbiorczego (*." + extension + ")"));
            dialog.setFileMode(QFileDialog::ExistingFile);
            dialog.setDefaultSuffix(QString::fromStdString(extension));
            dialog.selectFile(QString::fromStdString(name));
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return std::nullopt;
            return std::filesystem::path(dialog.selectedFiles().front().toStdString());
        },
        std::nullopt);
}

HRESULT runBackupWizard(CoComplexBackup& backup)
{
    WizardSession session;
    session.instance = com::ComPtr<IFlgInstance>(backup.Instance());
    session.office = backup.Office();
    try {
        session.connection = backup.Connection();
    } catch (const base::Error& e) {
        // The COM caller gets the failure as an HRESULT with its text, and the wizard is not
        // opened.
        return com::reportError(e.hr(), e.what(), IComplexBackup::iid);
    }
    session.onlyUser = restrictedUser(session.instance.get());
    // The password is optional here: when the host does not offer it, the session keeps an empty
    // one and the wizard still opens.
    if (const auto info = session.instance.tryAs<IFlgLoginInfo>()) {
        com::Bstr password;
        if (SUCCEEDED(info->get_UserPassword(&password)))
            session.userPassword = password.str();
    }
    CComplexBackupDlg wizard(&backup, std::move(session));
    return wizard.DoModal() == ID_WIZFINISH ? S_OK : S_FALSE;
}

// The session of the host: its office database, connection, user and his password.
WizardSession sessionOf(IUnknown* instance)
{
    WizardSession session;
    if (instance)
        instance->QueryInterface(IFlgInstance::iid, session.instance.putVoid());
    const auto info = session.instance.as<IFlgLoginInfo>();
    com::Bstr text;
    long windows = 0;
    com::check(info->get_WindowsAuth(&windows));
    session.office.id = kOfficeGroupId;
    session.office.loginSecure = windows != 0;
    com::check(info->get_Server(&text));
    session.office.server = text.str();
    // The SQL login and password are read only for SQL Server authentication; with Windows
    // authentication both stay empty.
    if (!session.office.loginSecure) {
        com::check(info->get_SqlLogin(&text));
        session.office.sqlUser = text.str();
        com::check(info->get_SqlPassword(&text));
        session.office.sqlPassword = text.str();
    }
    com::check(info->get_Database(&text));
    session.office.database = text.str();
    com::check(info->get_CompanyName(&text));
    session.office.fullName = text.str();
    // Connects last, after the login data has been read; the session leaves userPassword unset,
    // unlike the one in runBackupWizard.
    session.connection = interfaces::RequireOfficeConnection(session.instance.get());
    session.onlyUser = restrictedUser(session.instance.get());
    return session;
}

HRESULT runUpgradeWizard(CCoComplexUpgrade& upgrade)
{
    WizardSession session;
    try {
        session = sessionOf(upgrade.Instance());
    } catch (const base::Error& e) {
        return com::reportError(e.hr(), e.what(), IComplexUpgrade::iid);
    }
    CComplexUpgradeDlg wizard(&upgrade, std::move(session));
    return wizard.DoModal() == ID_WIZFINISH ? S_OK : S_FALSE;
}

HRESULT runTaskDialog(IComplexBackupTaskManager& manager, CronTable& cron, const CronTask& task, IUnknown* instance,
                      QWidget* parent)
{
    // An error thrown by sessionOf passes on to the caller; it is not turned into an HRESULT here.
    CTaskDlg dialog(manager, cron, task, sessionOf(instance), parent);
    return dialog.DoModal() == IDOK ? S_OK : S_FALSE;
}

HRESULT runRestoreDialog(CoComplexBackup& backup)
{
    CDearchiwizacjaDlg dialog(backup, nullptr);
    return dialog.DoModal() == IDOK ? S_OK : S_FALSE;
}

} // namespace qx::complex
