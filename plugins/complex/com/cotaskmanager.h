#pragma once
// The scheduled complex backup in the user's crontab: a task per name that starts the backup runner
// beside this program with the task's parameter file.

#include "interfaces/office.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "plugins/complex/schedule/crontasks.h"

namespace qx::complex {

class CoComplexBackupTaskManager
    : public com::Implements<IComplexBackupTaskManager, com::SupportsErrorInfo<IComplexBackupTaskManager>> {
public:
    static constexpr CLSID clsid = CLSID_CoComplexBackupTaskManager;

    HRESULT StartTaskManager() override;
    HRESULT AddTask(const char* taskName) override;
    HRESULT EditTask(IUnknown* instance, QWidget* parent, const char* taskName) override;
    HRESULT DeleteTask(const char* taskName) override;
    HRESULT FindTask(const char* taskName) override;
    HRESULT SaveParameters(const char* filePath, const char* connectionString, const char* workingFolder,
                           const char* archiveFolder, long compress, long allDatabases, long overwrite,
                           IDispatch* databases, long userId) override;
    HRESULT ReadParameters(const char* filePath, com::Bstr* connectionString, com::Bstr* workingFolder,
                           com::Bstr* archiveFolder, long* compress, long* overwrite, IDispatch** databases,
                           long* userId) override;

    // Another crontab program than the system's (tests).
    void SetCronTable(CronTable table) { cron_ = std::move(table); }

private:
    CronTable cron_;
};

// The backup runner beside the running program.
std::filesystem::path backupRunnerPath();

// What StartTaskManager answers: S_OK while a scheduler runs. A scheduler that cannot be started is
// the system's error number (the service is not active), a success code as the scheduler's own are,
// with the warning as the error information.
inline constexpr HRESULT kSchedulerNotActive = 1062;
HRESULT schedulerAnswer(bool running);

} // namespace qx::complex
