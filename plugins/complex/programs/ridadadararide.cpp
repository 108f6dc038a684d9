// The restore launcher: the main program starts it with its login (passwords on standard input) and
// ends; the launcher lets the user restore databases from a complex archive while no program holds
// them, then starts the main program again with the same login.

#include "controls/core/hooksupp.h"
#include "platform/base/error.h"
#include "platform/base/process.h"
#include "platform/com/com_ptr.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "plugins/complex/programs/restorelauncher.h"

#include <iostream>

namespace {

using namespace qx::complex;

constexpr const char* kTitle = "Ridadadararide";

void restartMainProgram(const LauncherArguments& arguments)
{
    std::string secrets;
    const std::vector<std::string> restart = restartArguments(arguments, secrets);
    try {
        qx::base::Process::start(arguments.programPath, restart, {.input = secrets});
    } catch (const qx::base::Error&) {
        // Not reported: the launcher's work is done.
    }
}

} // namespace

int main(int argc, char** argv)
{
    qx::ui::Application application(argc, argv);
    // Boxes without a caption of their own, the restore dialog's questions among them, bear the
    // program's name.
    qx::ui::setProgramTitle(kTitle);
    qx::controls::CHookSupp::InitCtrlsDll();
    qx::controls::CHookSupp::InitVelControls();
    qx::controls::CHookSupp::InitSubclass();
    qx::controls::CHookSupp::InstallUIHook();

    LauncherArguments arguments = parseLauncherArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (arguments.secretsOnInput)
        readLauncherSecrets(std::cin, arguments);
    if (!arguments.complete()) {
        qx::ui::messageBox(nullptr, "Błędne parametry wywołania programu", kTitle, MB_OK | MB_ICONSTOP);
        return 0;
    }
    runRestoreLauncher(arguments,
                       {.createBackup = [] { return qx::com::ComPtr<IComplexBackup>::create(CLSID_CoComplexBackup); },
                        .showError = [](const std::string& text) {
                            qx::ui::messageBox(nullptr, text, kTitle, MB_OK | MB_ICONSTOP);
                        },
                        .restartMainProgram = [&arguments] { restartMainProgram(arguments); }});
    return 0;
}
