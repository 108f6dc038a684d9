// The product's steps around the office's backups: archiving when the main window closes, and the
// start of the restore program in place of this one.

#include "controls/core/errorinfo.h"
#include "frame/app/component.h"
#include "frame/app/quillonapp.h"
#include "frame/window/stkframewnd.h"
#include "framework/app/cmdline.h"
#include "framework/app/info.h"
#include "interfaces/officeconnection.h"
#include "platform/base/paths.h"
#include "platform/base/process.h"
#include "platform/ui/messagebox.h"

#include <QtCore/QCoreApplication>

namespace quillon {

using qx::com::ComPtr;
using qx::frame::CreateComponent;

namespace {

constexpr const char* kRestoreProgram = "ridadadararide";

} // namespace

// The office's archive settings decide; the archive itself is the complex backup wizard's, which
// offers the office's and the clients' databases and writes the run to the operation log. Its
// outcome does not hold the close up.
int CQuillonApp::ArchiveOnExit()
{
    if (IsExiting() || !MainFrame() || !MainFrame()->isVisible()) return IDNO;
    try {
        const ComPtr<IDispatch> connection = qx::interfaces::OfficeConnectionObject(Instance());
        const auto backup = CreateComponent<IBackupOnExit>(CLSID_CoBackupOnExit);
        qx::com::check(backup->ReadParameters(connection.get()));
        BOOL archive = FALSE;
        qx::com::check(backup->GetArchiveOnExit(&archive));
        qx::com::Bstr message;
        BOOL confirm = FALSE;
        qx::com::check(backup->GetConfirmArchive(&message, &confirm));
        if (confirm) {
            const int answer = qx::ui::messageBox(MainFrame(), message.str() + "\nCzy przeprowadzić archiwizację teraz?",
                                                  m_strProgramName, MB_YESNOCANCEL);
            if (answer != IDYES) return answer;
        } else if (!archive) {
            return 1;
        }
        const auto complex = CreateComponent<IComplexBackup>(CLSID_CoComplexBackup);
        qx::com::check(complex->Init(Instance(), FALSE));
        qx::com::check(complex.as<IReportCreator>()->EnableReport(TRUE));
        complex->BackupUI();
        return 1;
    } catch (const qx::com::ComError& e) {
        LogError("Nie można przeprowadzić archiwizacji przy zakończeniu programu.", e.error(), e.description().c_str());
        return IDNO;
    }
}

// The restore replaces databases this program holds open: the restore program starts with the
// current login (its passwords on its standard input, never on its command line) and this program
// ends without the questions of closing.
void CQuillonApp::LaunchRestore(QWidget* serviceWindow)
{
    const qx::app::CRtInfo& session = *m_pInfo;
    const std::vector<std::string> arguments = {
        "/usrid", std::to_string(session.m_nUserId), "/srw", session.m_strServer, "/db", session.m_strDatabase,
        "/pdm", session.m_strCompanyName, "/uts", session.m_strSqlLogin, "/ta", session.m_bWindowsAuth ? "win" : "mix",
        "/utp", session.m_strUserName, "/brpath", qx::base::executablePath().string(),
        std::string("/") + qx::app::kSecretsSwitch};
    const std::string secrets = qx::app::secretLine(qx::app::kSqlPasswordSwitch, session.m_strSqlPassword) +
                                qx::app::secretLine(qx::app::kUserPasswordSwitch, session.m_strUserPassword);
    try {
        qx::base::Process::start(qx::base::executableFolder() / kRestoreProgram, arguments, {secrets});
    } catch (const qx::base::Error&) {
        qx::controls::TipMsgBox(serviceWindow ? serviceWindow : MainFrame(), "Dearchiwizacja",
                                "Próba uruchomienia programu dearchiwizującego zakończona niepowodzeniem", MB_ICONERROR);
        return;
    }
    MainFrame()->DestroyFrame();
}

} // namespace quillon
