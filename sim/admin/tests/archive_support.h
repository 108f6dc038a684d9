#pragma once
// What the administration stand-in's archive tests and their killed worker share: the application
// the backup manager's dialogs need, and one archive or restore of a company database through the
// stand-in, its dialogs answered as a user answers them.

#include "controls/core/hooksupp.h"
#include "login/testing/archivedialogs.h"
#include "interfaces/adminqx.h"
#include "platform/com/com_ptr.h"
#include "platform/com/error_info.h"
#include "platform/ui/application.h"

#include <string>
#include <vector>

namespace qx::sim::testing {

class DialogApplication {
public:
    DialogApplication(int& argc, char** argv) : application_(argc, argv)
    {
        controls::CHookSupp::InitCtrlsDll();
        controls::CHookSupp::InitVelControls();
        controls::CHookSupp::InitSubclass();
        controls::CHookSupp::InstallUIHook();
    }
    ~DialogApplication() { controls::CHookSupp::RemoveUIHook(); }

private:
    ui::Application application_;
};

enum class ArchiveCommand { Archive, Restore };

// What one command did: its result, the error information's text, and what its dialogs showed.
struct AdminRun {
    HRESULT result = E_FAIL;
    std::string failure;
    std::vector<std::string> shownFolders, offeredFiles, questions, tips, progressCompanies;
};

// The command on the database of the local server, as the databases view gives it.
inline AdminRun runThroughAdmin(ArchiveCommand command, const std::string& database,
                                const login::testing::ArchiveDialogAnswers& answers)
{
    login::testing::ArchiveDialogs dialogs(answers);
    const auto admin = com::ComPtr<entara::IAdminQX>::create(entara::CLSID_AdminQX);
    admin->put_Serwer("(local)");
    admin->put_AutWindows(1);
    com::ComPtr<entara::IFirmyQX> companies;
    AdminRun run;
    run.result = admin->get_Firmy(companies.put());
    if (SUCCEEDED(run.result) && command == ArchiveCommand::Restore) {
        run.result = companies->Odtworz(database.c_str());
    } else if (SUCCEEDED(run.result)) {
        com::ComPtr<entara::IFirmaQX> company;
        run.result = companies->Otworz(database.c_str(), company.put());
        if (SUCCEEDED(run.result))
            run.result = company->Archiwizuj("Ewa Żak");
    }
    com::Bstr text;
    if (const auto info = com::takeErrorInfo())
        info->GetDescription(&text);
    run.failure = text.str();
    run.shownFolders = dialogs.shownFolders;
    run.offeredFiles = dialogs.offeredFiles;
    run.questions = dialogs.questions;
    run.tips = dialogs.tips;
    run.progressCompanies = dialogs.progressCompanies;
    return run;
}

} // namespace qx::sim::testing
