#include "plugins/complex/com/cotaskmanager.h"

#include "platform/base/error.h"
#include "platform/base/paths.h"
#include "plugins/complex/com/comtext.h"
#include "plugins/complex/dialogs/complexdialogs.h"
#include "plugins/complex/schedule/taskparameters.h"

namespace qx::complex {

namespace {

constexpr const char* kRunnerName = "rozadoruvevo";

} // namespace

std::filesystem::path backupRunnerPath()
{
    return base::executableFolder() / kRunnerName;
}

HRESULT CoComplexBackupTaskManager::StartTaskManager()
{
    if (cronDaemonRunning())
        return S_OK;
    return com::reportError(E_FAIL, cronDaemonMissingMessage(), IComplexBackupTaskManager::iid);
}

HRESULT CoComplexBackupTaskManager::AddTask(const char* taskName)
{
    try {
        // Inactive until its settings are confirmed: a run needs the parameter file.
        cron_.Add({textOf(taskName), backupRunnerPath(), taskParametersPath(textOf(taskName)), {}, false});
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
        if (!task)
            return com::reportError(E_FAIL, "Nie ma zadania " + textOf(taskName) + ".", IComplexBackupTaskManager::iid);
        return runTaskDialog(cron_, *task, instance, parent);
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
        return task && task->runner.filename() == kRunnerName ? S_OK : S_FALSE;
    } catch (const base::Error& e) {
        return com::reportError(e.hr(), e.what(), IComplexBackupTaskManager::iid);
    }
}

} // namespace qx::complex
