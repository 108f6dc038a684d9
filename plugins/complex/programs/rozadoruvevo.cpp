// The backup runner: started by a scheduled task with "-fp <parameter file>", it backs up the office
// database and the clients' databases the file names into one complex archive, with no window and no
// question, writes how the run went to its log and ends with a code that says it (commandlines.h).

#include "dbman/core/properties.h"
#include "framework/app/errorlog.h"
#include "framework/plugin/service/reportcreator.h"
#include "login/backup/leftovers.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/command.h"
#include "platform/ado/connection.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/machine.h"
#include "platform/base/paths.h"
#include "platform/dbsrv/copy.h"
#include "platform/com/com_ptr.h"
#include "platform/com/object.h"
#include "plugins/complex/backup/complexbackup.h"
#include "plugins/complex/backup/databaserows.h"
#include "plugins/complex/com/cotaskmanager.h"
#include "plugins/complex/com/journaledbackup.h"
#include "plugins/complex/com/runlog.h"
#include "plugins/complex/programs/commandlines.h"
#include "plugins/complex/schedule/taskparameters.h"

#include <chrono>
#include <iostream>

namespace {

using namespace qx::complex;

// The steps of the run, for its log.
class LoggedEvents : public TaskEvents {
public:
    void PercentComplete(long) override {}
    void PercentComplete2(long) override {}
    void ProcessStarted(const std::string& task) override { task_ = task; }
    void ProcessCompleted(const std::string& description) override { lines += task_ + ": " + description + "\n"; }

    std::string lines;

private:
    std::string task_;
};

// The run's rows in the office's operation log, written as the office's user of the task.
class OfficeLog : public qx::com::ObjectRoot, public qx::flg::CReportCreator {
protected:
    IUnknown* findInterface(REFIID iid) override { return qx::com::interfaceFromMap<IReportCreator>(this, iid); }
};

std::string hexCode(HRESULT hr)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    return code;
}

// The log-in name of the program user the task runs for, which the stamp of the last backup names;
// empty when the office no longer knows the user. Its failure does not stop the backup: the log says it.
std::string userName(const std::shared_ptr<qx::ado::Connection>& office, std::int32_t userId, std::string& lines)
{
    try {
        auto command = qx::ado::Command::create();
        command->setActiveConnection(office);
        command->setCommandText("SELECT quz_Identyfikator FROM qpd_Uzytkownik WHERE quz_Id = ?");
        command->parameters().append(qx::ado::Command::createParameter("", qx::ado::adInteger, qx::ado::adParamInput,
                                                                       0, qx::com::Variant(userId)));
        const auto rows = command->execute();
        return rows->eof() ? std::string() : rows->fields()[0].value().toText();
    } catch (const qx::base::Error& e) {
        lines += std::string("Nie można odczytać użytkownika zadania: ") + e.what() + "\n";
        return {};
    }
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
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string file = runnerParameterFile(arguments);
    if (file.empty())
        return 0;
    // A password file an older version's run left when it was killed.
    qx::dbsrv::removeLeftPasswordFiles(qx::base::temporaryFolder());
    LoggedEvents events;
    RunResult result;
    try {
        const auto manager = qx::com::makeObject<CoComplexBackupTaskManager>();
        qx::com::Bstr connection, workingFolder, archiveFolder;
        long compress = 0, overwrite = 0, userId = 0;
        qx::com::ComPtr<IDispatch> list;
        const HRESULT read = manager->ReadParameters(file.c_str(), &connection, &workingFolder, &archiveFolder,
                                                     &compress, &overwrite, list.put(), &userId);
        if (read != S_OK)
            throw qx::base::Error(FAILED(read) ? read : E_FAIL, failureText(read));
        BackupRequest request;
        request.databases = databaseRows(*qx::ado::recordsetOf(list.get()));
        // The list stands on the office's own database, whose copy the archive carries first.
        if (request.databases.empty())
            throw qx::base::Error(E_FAIL, "Plik parametrów zadania " + qx::base::quotedPath(file) +
                                              " nie wymienia bazy danych biura.");
        const DatabaseRow officeLogin = officeOfConnectionString(connection.str());
        const auto office = openDatabase(officeLogin);
        const long user = userId > 0 ? userId : kNoLogUser;
        // What killed runs left, wherever they worked, goes first; both logs say what went.
        for (const std::string& sentence : qx::login::SweepLeftovers(office, office, user).Told())
            events.lines += sentence + "\n";
        request.workingFolder = workingFolder.str();
        request.archiveFolder = archiveFolder.str();
        request.archiveName = runnerArchiveName(overwrite != 0, std::chrono::system_clock::now());
        request.compress = compress != 0;
        request.overwrite = true;
        request.stampUser = userName(office, static_cast<std::int32_t>(userId), events.lines);
        // Made before the office database is dumped, so that its copy names the office.
        qx::dbman::databaseIdentity(*office, officeLogin.database);
        const auto log = qx::com::makeObject<OfficeLog>();
        log->EnableReport(TRUE);
        const auto tell = [&](const std::string& text) { events.lines += text + "\n"; };
        RunLog operations(*log, [&](const std::string& name) {
            const qx::com::ComPtr<IDispatch> connection(qx::ado::wrapConnection(office));
            log->BeginOperation(connection.get(), user, name);
        });
        ComplexBackupEngine engine(qx::com::ComPtr<IDbBackupMan>::create(CLSID_CoDbBackupMan), events, &operations);
        result = BackupWithJournal(engine, std::move(request), officeLogin.server, officeLogin.database, *log, tell);
    } catch (const qx::base::Error& e) {
        result = RunResult::Ended(e.hr(), e.what());
    }
    for (const std::string& note : result.notes)
        result.message += "\n" + note;
    writeLog("Zaplanowana archiwizacja zbiorcza (" + file + "), wynik " + hexCode(result.hr) + ".\n" + events.lines +
             result.message);
    return runnerExitCode(result.hr);
}
