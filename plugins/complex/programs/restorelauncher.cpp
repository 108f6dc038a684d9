#include "plugins/complex/programs/restorelauncher.h"

#include "platform/ado/com_objects.h"
#include "platform/base/error.h"
#include "platform/com/com_error.h"
#include "plugins/complex/schedule/taskparameters.h"

namespace qx::complex {

void runRestoreLauncher(const LauncherArguments& arguments, const RestoreLauncherSteps& steps)
{
    const DatabaseRow office{-1,
                             arguments.server,
                             arguments.sqlLogin,
                             arguments.sqlPassword,
                             arguments.database,
                             arguments.companyName,
                             arguments.windowsAuthentication()};
    try {
        const auto connection = openDatabase(office);
        const auto backup = steps.createBackup();
        try {
            com::check(backup->InitDirect(ado::wrapConnection(connection).get(), arguments.userIdNumber(),
                                          office.server.c_str(), office.sqlUser.c_str(),
                                          office.sqlPassword.c_str(), office.loginSecure, office.database.c_str(),
                                          office.fullName.c_str()),
                       backup.get(), IComplexBackup::iid);
        } catch (const base::Error&) {
            // The backup object refused the office: the launcher ends without a word, without a
            // restore and without the main program.
            return;
        }
        // A cancelled restore counts as a finished one.
        backup->RestoreUI();
    } catch (const base::Error& e) {
        // The user gets the main program back in any case; he hears why nothing was restored.
        steps.showError(std::string("Nie można rozpocząć dearchiwizacji.\n") + e.what());
    }
    steps.restartMainProgram();
}

} // namespace qx::complex
