/*
 * Keeps scheduled backup tasks in a crontab table and their parameters in separate files. Adding,
 * editing, deleting and finding go by task name through cron_, while SaveParameters and
 * ReadParameters work on a file path alone and never touch the table. The methods that can meet a
 * base::Error catch it and leave its text as COM error information. They differ in what they
 * return then: the task methods give the error's own HRESULT, the two parameter methods S_FALSE.
 */
#include "plugins/complex/com/cotaskmanager.h"

#include "platform/ado/com_objects.h"
#include "platform/base/error.h"
#include "platform/base/paths.h"
#include "plugins/complex/backup/databaserows.h"
#include "plugins/complex/com/comtext.h"
#include "plugins/complex/dialogs/complexdialogs.h"
#include "plugins/complex/schedule/taskparameters.h"

namespace qx::complex {

namespace {

// New tasks are given this program and FindTask recognises them by it, so after a change of the
// name the tasks already in the crontab would no longer be found.
constexpr const char* kRunnerName = "rozadoruvevo";

} // namespace

std::filesystem::path backupRunnerPath()
{
    return base::executableFolder() / kRunnerName;
}

// Callers that need a running scheduler must compare with S_OK, because SUCCEEDED also holds for
// the positive kSchedulerNotActive.
HRESULT schedulerAnswer(bool running)
{
    if (running)
        return S_OK;
    // Nothing here may start the system's cron daemon.
    return com::reportError(kSchedulerNotActive, cronDaemonMissingMessage(), IComplexBackupTaskManager::iid);
}

HRESULT CoComplexBackupTaskManager::StartTaskManager()
{
    return schedulerAnswer(cronDaemonRunning());
}

HRESULT CoComplexBackupTaskManager::AddTask(const char* taskName)
{
    try {
        // The task's page gives it its parameter file, and whether it is active.
        cron_.Add({textOf(taskName), backupRunnerPath(), {}, {}, true,
                   "Zadanie zbiorczej archiwizacji programu Quillon QX", "Quillon QX"});
    } catch (const base::Error& e) {
        return com::reportError(e.hr(), e.what(), IComplexBackupTaskManager::iid);
    }
    return S_OK;
}

HRESULT CoComplexBackupTaskManager::EditTask(IUnknown* instance, QWidget* parent, const char* taskName)
{
    if (!instance)
        return E_INVALIDARG;
    try {
        const auto task = cron_.Find(textOf(taskName));
        // Editing a task that does not exist is an error with a text naming it, whereas FindTask
        // answers the same case with a plain S_FALSE.
        if (!task)
            return com::reportError(kTaskNotFound, "Nie ma zadania " + textOf(taskName) + ".",
                                    IComplexBackupTaskManager::iid);
        return runTaskDialog(*this, cron_, *task, instance, parent);
    } catch (const base::Error& e) {
        return com::reportError(e.hr(), e.what(), IComplexBackupTaskManager::iid);
    }
}

HRESULT CoComplexBackupTaskManager::DeleteTask(const char* taskName)
{
    try {
        cron_.Delete(textOf(taskName));
        return S_OK;
    } catch (const base::Error& e) {
        return com::reportError(e.hr(), e.what(), IComplexBackupTaskManager::iid);
    }
}

HRESULT CoComplexBackupTaskManager::FindTask(const char* taskName)
{
    try {
        const auto task = cron_.Find(textOf(taskName));
        // A task of this name that starts another program counts as not found. Only the file name
        // is compared, so a runner registered from a different folder still matches.
        return task && task->runner.filename() == kRunnerName ? S_OK : S_FALSE;
    } catch (const base::Error& e) {
        return com::reportError(e.hr(), e.what(), IComplexBackupTaskManager::iid);
    }
}

HRESULT CoComplexBackupTaskManager::SaveParameters(const char* filePath, const char* connectionString,
                                                   const char* workingFolder, const char* archiveFolder, long compress,
                                                   long allDatabases, long overwrite, IDispatch* databases, long userId)
{
    try {
        // The list is required even when allDatabases is set, since the office's own name is taken
        // from it.
        const auto list = ado::recordsetOf(databases);
        if (!list)
            throw base::Error(E_INVALIDARG, "Nie podano listy baz danych zadania.");
        TaskParameters p;
        // This assigns the whole office record, so the full name from the first row has to be
        // filled in after it.
        p.office = officeOfConnectionString(textOf(connectionString));
        p.workingFolder = textOf(workingFolder);
        p.archiveFolder = textOf(archiveFolder);
        p.compress = compress != 0;
        p.allDatabases = allDatabases != 0;
        p.overwrite = overwrite != 0;
        p.userId = static_cast<std::int32_t>(userId);
        std::vector<DatabaseRow> rows = databaseRows(*list);
        // The first row is the office's own database; the connection string gives its log-in.
        p.officeListed = !rows.empty();
        // Rows of office, A and B give the office its full name and leave A and B as clients. An
        // empty list leaves officeListed false and no clients, and is still written.
        if (p.officeListed) {
            p.office.fullName = rows.front().fullName;
            rows.erase(rows.begin());
        }
        p.clients = std::move(rows);
        writeTaskParameters(textOf(filePath), p);
        return S_OK;
    } catch (const base::Error& e) {
        // S_FALSE is a success code, so a caller has to test for S_OK to notice the failure; the
        // cause is in the error information.
        com::reportError(e.hr(), e.what(), IComplexBackupTaskManager::iid);
        return S_FALSE;
    }
}

HRESULT CoComplexBackupTaskManager::ReadParameters(const char* filePath, com::Bstr* connectionString,
                                                   com::Bstr* workingFolder, com::Bstr* archiveFolder, long* compress,
                                                   long* overwrite, IDispatch** databases, long* userId)
{
    // Every output is checked before the first is written, so a null pointer leaves the others
    // untouched.
    if (!connectionString || !workingFolder || !archiveFolder || !compress || !overwrite || !databases || !userId)
        return E_INVALIDARG;
    try {
        // The three numbers are written before the office database is opened. When opening it
        // throws, they are already set while the strings and the recordset are not.
        const TaskParameters p = readTaskParameters(textOf(filePath));
        *compress = p.compress ? 1 : 0;
        *overwrite = p.overwrite ? 1 : 0;
        *userId = p.userId;
        // The credentials of a run are the office's at the time of the run, never the file's.
        std::vector<DatabaseRow> rows;
        // Without a listed office no database is opened, and the rows stay empty.
        if (p.officeListed)
            rows = databasesToBackUp(p, *openDatabase(p.office));
        // Made for an empty list too, so a successful call hands back a recordset in either case;
        // the cursor is moved only when there is a row to stand on. The detach below passes the
        // reference to the caller, who has to release it.
        const auto list = databasesRecordset(rows);
        if (!rows.empty())
            list->moveFirst();
        *connectionString = storedConnectionString(p.office);
        *workingFolder = p.workingFolder;
        *archiveFolder = p.archiveFolder;
        *databases = ado::wrapRecordset(list).detach();
        return S_OK;
    } catch (const base::Error& e) {
        com::reportError(e.hr(), e.what(), IComplexBackupTaskManager::iid);
        return S_FALSE;
    }
}

} // namespace qx::complex
