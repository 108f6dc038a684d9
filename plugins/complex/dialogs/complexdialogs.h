#pragma once
// The interactive entry points of the complex backup: the backup wizard and the restore dialog over
// the object that opens them, and the Yes/No question a run may ask from its worker thread.

#include "platform/base/hresult.h"
#include "platform/com/unknown.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QWidget;
struct IComplexBackupTaskManager;

namespace qx::complex {

class CoComplexBackup;
class CCoComplexUpgrade;
class CronTable;
struct CronTask;

using BackupQuestion = std::function<bool(const std::string& text)>;

// Whether a folder a backup is to write to is not there, which would fail the run only at its end,
// after every database.
bool folderMissing(const std::string& folder);

// A Yes/No message box on the program's main thread, from any thread; true for Yes. No is the
// default answer of askYesNo, Yes of askYesFirst.
bool askYesNo(const std::string& text);
bool askYesFirst(const std::string& text);
// Shows or takes down the wait cursor on the program's main thread, from any thread, without waiting.
void showWaitCursor(bool shown);
// Asks on the program's main thread, from any thread, which file stands for a part of a complex
// archive that is not beside it; nullopt when the user gives none.
std::optional<std::filesystem::path> askForMissingPart(const std::filesystem::path& missing);

// S_OK when a backup ran to its end, S_FALSE when the wizard was closed without one.
HRESULT runBackupWizard(CoComplexBackup& backup);
// S_OK when a conversion ran, S_FALSE when the wizard was closed without one.
HRESULT runUpgradeWizard(CCoComplexUpgrade& upgrade);
// S_OK when the dialog ended with OK, S_FALSE otherwise.
HRESULT runRestoreDialog(CoComplexBackup& backup);
// The scheduled task's settings; S_OK when confirmed, S_FALSE when cancelled.
HRESULT runTaskDialog(IComplexBackupTaskManager& manager, CronTable& cron, const CronTask& task, IUnknown* instance,
                      QWidget* parent);

} // namespace qx::complex
