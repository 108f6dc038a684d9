// The backup runner: started by a scheduled task with "-fp <parameter file>", it hands the databases
// the file names to the complex backup, which packs them into one complex archive, with no window and
// no question; it writes how the run went to its log and ends with a code that says it
// (commandlines.h). While it works its icon stands in the system tray, where the desktop has one.

#include "framework/app/errorlog.h"
#include "interfaces/office.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/machine.h"
#include "platform/base/paths.h"
#include "platform/com/bstr.h"
#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"
#include "platform/com/connection_point.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "platform/dbsrv/copy.h"
#include "plugins/complex/backup/complexbackup.h"
#include "plugins/complex/programs/commandlines.h"
#include "plugins/complex/schedule/taskparameters.h"

#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QSystemTrayIcon>

#include <chrono>
#include <iostream>

namespace {

using namespace qx::complex;

// The steps and messages of the backup, for the run's log.
class LoggedEvents : public qx::com::Implements<IComplexTaskEvents> {
public:
    HRESULT Message(const char* text) override
    {
        lines += std::string(text ? text : "") + "\n";
        return S_OK;
    }
    HRESULT PercentComplete(long) override { return S_OK; }
    HRESULT PercentComplete2(long) override { return S_OK; }
    HRESULT ProcessStarted(const char* task) override
    {
        task_ = task ? task : "";
        return S_OK;
    }
    HRESULT ProcessCompleted(const char* description) override
    {
        lines += task_ + ": " + (description ? description : "") + "\n";
        return S_OK;
    }

    std::string lines;

private:
    std::string task_;
};

// The text of a field of the list's current row.
std::string fieldText(qx::ado::Recordset& rows, const char* name)
{
    return rows.fields()[name].value().toText();
}

// The failure's own words, as the failing object left them.
std::string errorText(HRESULT hr)
{
    qx::com::ComPtr<IErrorInfo> info;
    qx::com::Bstr text;
    if (qx::com::getErrorInfo(info.put()) == S_OK && info && SUCCEEDED(info->GetDescription(&text)))
        return text.str();
    return failureText(hr);
}

std::string hexCode(HRESULT hr)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    return code;
}

void writeLog(const std::string& entry)
{
    try {
        qx::app::appendToErrorLog(qx::base::applicationFolder(qx::base::XdgFolder::State) / "Rozadoruvevo.log",
                                  qx::app::errorLogRecord(qx::base::computerName(), "Rozadoruvevo", entry));
    } catch (const std::exception& e) {
        std::cerr << entry << "\n" << e.what() << "\n";
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Without a display (cron's way) the run needs no window system; with one its icon shows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? QByteArray("wayland;xcb;offscreen")
                                   : !qEnvironmentVariableIsEmpty("DISPLAY")       ? QByteArray("xcb;offscreen")
                                                                                    : QByteArray("offscreen"));
    QApplication application(argc, argv);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string file = runnerParameterFile(arguments);
    QSystemTrayIcon tray(QIcon(QStringLiteral(":/rozadoruvevo/128.svg")));
    tray.setToolTip(QStringLiteral("Rozadoruvevo"));
    if (QSystemTrayIcon::isSystemTrayAvailable())
        tray.show();
    if (file.empty())
        return 0;
    // A password file an older version's run left when it was killed.
    qx::dbsrv::removeLeftPasswordFiles(qx::base::temporaryFolder());
    const auto events = qx::com::makeObject<LoggedEvents>();
    HRESULT result = S_OK;
    std::string cause;
    try {
        const auto manager = qx::com::ComPtr<IComplexBackupTaskManager>::create(CLSID_CoComplexBackupTaskManager);
        qx::com::Bstr connection, workingFolder, archiveFolder;
        long compress = 0, overwrite = 0, userId = 0;
        qx::com::ComPtr<IDispatch> list;
        const HRESULT read = manager->ReadParameters(file.c_str(), &connection, &workingFolder, &archiveFolder,
                                                     &compress, &overwrite, list.put(), &userId);
        if (read != S_OK)
            throw qx::base::Error(FAILED(read) ? read : E_FAIL, failureText(read));
        const std::string archiveName = runnerArchiveName(overwrite != 0, std::chrono::system_clock::now());
        const auto rows = qx::ado::recordsetOf(list.get());
        if (!rows)
            qx::com::throwComError(E_NOINTERFACE);
        // The file's password is in its stored form: the log-in it names opens the office database.
        const auto office = openDatabase(officeOfConnectionString(connection.str()));
        const auto backup = qx::com::ComPtr<IComplexBackup>::create(CLSID_CoComplexBackup);
        // The list stands on the office's own database, whose log-in the backup is given.
        if (rows->eof())
            throw qx::base::Error(E_FAIL, "Plik parametrów zadania " + qx::base::quotedPath(file) +
                                              " nie wymienia bazy danych biura.");
        const qx::com::ComPtr<IDispatch> officeLink(qx::ado::wrapConnection(office));
        const HRESULT init = backup->InitDirect(
            officeLink.get(), userId, fieldText(*rows, "Server").c_str(), fieldText(*rows, "SQLUser").c_str(),
            fieldText(*rows, "SQLPass").c_str(),
            rows->fields()["LoginSecure"].value().converted(VT_BOOL).get<VT_BOOL>() != 0 ? TRUE : FALSE,
            fieldText(*rows, "DbName").c_str(), fieldText(*rows, "PdmFullName").c_str());
        if (FAILED(init))
            throw qx::base::Error(init, errorText(init));
        backup.as<IReportCreator>()->EnableReport(TRUE);
        DWORD cookie = 0;
        qx::com::advise(backup.get(), events.get(), IComplexTaskEvents::iid, &cookie);
        result = backup->Backup(list.get(), workingFolder.str().c_str(), archiveFolder.str().c_str(), archiveName.c_str(),
                                compress != 0 ? TRUE : FALSE, TRUE, 0, "");
        if (FAILED(result))
            cause = errorText(result);
    } catch (const qx::base::Error& e) {
        result = e.hr();
        cause = e.what();
    }
    writeLog("Zaplanowana archiwizacja zbiorcza (" + file + "), wynik " + hexCode(result) + ".\n" + events->lines + cause);
    tray.hide();
    return runnerExitCode(result);
}
