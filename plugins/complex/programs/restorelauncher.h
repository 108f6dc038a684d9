#pragma once
// The restore launcher's run once its arguments are complete: the office database, the complex
// backup object's restore dialog, then the main program again with the same login.

#include "interfaces/office.h"
#include "platform/com/com_ptr.h"
#include "plugins/complex/programs/commandlines.h"

#include <functional>
#include <string>

namespace qx::complex {

// What the run needs beyond its arguments: the launcher gives the real ones, tests stand-ins.
struct RestoreLauncherSteps {
    std::function<com::ComPtr<IComplexBackup>()> createBackup;
    // Tells the user why nothing was restored.
    std::function<void(const std::string& text)> showError;
    std::function<void()> restartMainProgram;
};

void runRestoreLauncher(const LauncherArguments& arguments, const RestoreLauncherSteps& steps);

} // namespace qx::complex
