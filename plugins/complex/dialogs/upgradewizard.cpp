/*
 * Converts chosen databases in three wizard pages: the choice with each database's version, the
 * head user's password, and the run. The password page stands between the other two and lets Next
 * through when the users manager confirms the password. RunTask then hands the chosen rows to the
 * upgrade object on the worker thread, with the run page's sink connected for the length of the
 * call. An abort request travels the other way: the wizard records it, and the next main progress
 * event passes it to the upgrade object.
 */
#include "plugins/complex/dialogs/upgradewizard.h"

#include "controls/dialogs/dialogtemplates.h"
#include "framework/app/errorlog.h"
#include "interfaces/login.h"
#include "platform/ado/com_objects.h"
#include "platform/com/connection_point.h"
#include "platform/ui/window.h"
#include "plugins/complex/backup/databaserows.h"
#include "plugins/complex/upgrade/admindatabases.h"

#include <QtWidgets/QLineEdit>

#include <array>
#include <mutex>

namespace qx::complex {

namespace {

constexpr const char* kHeadPasswordTemplate = "IDD_COMPLEX_UPGRADE_PASSWORD";
constexpr int IDC_HEAD_PASSWORD = 1284;
constexpr const char* kCaption = "Konwersja";
// The skin's picture in the band of every page.
constexpr UINT kUpgradePicture = 10009;

// The once flag makes repeated construction of the password page harmless.
void registerUpgradeTemplates()
{
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr DWORD child = WS_CHILD | WS_VISIBLE;
        // Has the size of the frame's page area, 316 by 164. The label carries 0xFFFF, the usual
        // Win32 id of a static that no code looks up.
        controls::RegisterDialogTemplate(
            kHeadPasswordTemplate,
            {"", {316, 164}, WS_CHILD, 8,
             {
                 {"Static", "Hasło szefa:", 0xFFFF, {0, 4, 60, 8}, child},
                 {"Edit", "", IDC_HEAD_PASSWORD, {64, 2, 160, 12},
                  child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD},
             }});
    });
}

} // namespace

// ---- databases

std::span<const controls::CVelColInfo> upgradeChoiceColumns()
{
    // Static because the returned span points into the array; it is built on the first call. The
    // shared choice columns must number at least three, as indexes 0 to 2 are taken from them.
    static const std::array<controls::CVelColInfo, 5> columns = [] {
        const std::span<const controls::CVelColInfo> choice = databaseChoiceColumns();
        controls::CVelColInfo shortName = choice[1], fullName = choice[2];
        shortName.nWidth = 60;
        fullName.nWidth = 90;
        // Both copies are made after fullName was set to 90, so the database column keeps that
        // width and the version column is narrowed to 50. The widths after the first column are
        // thus 60, 90, 90 and 50.
        controls::CVelColInfo database = fullName, version = fullName;
        database.nColumnID = 4, database.szField = "qkh_BazaPodmiotu", database.szCaption = "Baza danych";
        version.nColumnID = 5, version.szField = "WERSJA_BD", version.szCaption = "Wersja baza danych";
        version.nWidth = 50;
        return std::array<controls::CVelColInfo, 5>{choice[0], shortName, fullName, database, version};
    }();
    return columns;
}

CComplexUpgradeDatabasesPP::CComplexUpgradeDatabasesPP(const WizardSession& session)
    : CComplexDatabasesPage(session, "Konwersja - wybór podmiotów",
                            "Ten kreator umożliwia zbiorczą konwersję podmiotów do aktualnie zainstalowanej wersji "
                            "systemu Velmora QX.",
                            false, upgradeChoiceColumns())
{
}

std::vector<ListedDatabase> CComplexUpgradeDatabasesPP::LoadList()
{
    std::vector<ListedDatabase> list = CComplexDatabasesPage::LoadList();
    // One object serves the whole list, asked once for each row.
    AdminDatabases admins;
    for (ListedDatabase& listed : list) {
        // A stored password the scrambler cannot read logs on with none; the chosen row keeps it as stored.
        DatabaseRow login = listed.row;
        if (listed.passwordAsStored)
            login.sqlPassword.clear();
        listed.version = admins.Version(login);
    }
    return list;
}

// ---- password

CComplexUpgradePasswordPP::CComplexUpgradePasswordPP(const WizardSession& session)
    : CComplexTaskPage(kHeadPasswordTemplate, "Konwersja - hasło szefa",
                       "W tym oknie kreatora należy podać hasło szefa Quillona QX, ponieważ jest on jedyną osobą "
                       "upoważnioną do wykonywania konwersji podmiotu."),
      m_session(session)
{
    registerUpgradeTemplates();
}

// S_OK means the password is right. Another success code, such as S_FALSE, means it is not, and a
// failure code means that the check could not be made.
HRESULT CComplexUpgradePasswordPP::CheckPassword(const std::string& password) const
{
    // The host's users manager was bound to the office database by the log-in.
    const auto params = m_session.instance.tryAs<ILoginParams2>();
    if (!params)
        return E_NOINTERFACE;
    com::ComPtr<IUsersManager2> users;
    HRESULT hr = params->GetUsersManager(users.put());
    // Success without an object is turned into a failure, so the call below cannot go through a
    // null pointer.
    if (SUCCEEDED(hr) && !users)
        hr = E_POINTER;
    return SUCCEEDED(hr) ? users->IsMainUserPasswordCorrect(password.c_str()) : hr;
}

void CComplexUpgradePasswordPP::OnSaveData(controls::CFlgDataExchange& dx)
{
    // The password is used for this check only and kept nowhere.
    const HRESULT hr = CheckPassword(ui::windowText(item(IDC_HEAD_PASSWORD)));
    // Compared with S_OK rather than tested with SUCCEEDED, which would let S_FALSE, and with it a
    // wrong password, pass.
    if (hr == S_OK)
        return;
    // A check that could not be made refuses the page as a wrong password does; its cause goes to the log.
    if (FAILED(hr))
        app::logError(m_session.instance.get(), "Nie można sprawdzić hasła szefa.", hr, failureText(hr));
    dx.AddError(IDC_HEAD_PASSWORD, "Niepoprawne hasło");
}

// SaveAndCheck reaches the check through OnSaveData, so the password is checked anew each time
// Next leaves this page.
bool CComplexUpgradePasswordPP::Leave()
{
    return SaveAndCheck();
}

// ---- the wizard

CComplexUpgradeRunPP::CComplexUpgradeRunPP()
    : CRunPage("Konwersja - wykonywanie", "W tym oknie kreatora pokazano postęp prac związanych z konwersją podmiotów.",
               kCaption)
{
}

// The pages are built from m_session, so it has to be declared before them: members are
// initialised in the order of their declaration. The parameter has been moved from, which is why
// the body reads m_session.
CComplexUpgradeDlg::CComplexUpgradeDlg(IComplexUpgrade* upgrade, WizardSession session, QWidget* parent)
    : CComplexTaskDlg(kCaption, parent), m_spUpgrade(upgrade), m_session(std::move(session)),
      m_pageDatabases(m_session), m_pagePassword(m_session)
{
    m_strHelpTopic = kCaption;
    SetSkin(m_session.instance.tryAs<IFlgSkin>());
    for (CComplexTaskPage* page : std::initializer_list<CComplexTaskPage*>{&m_pageDatabases, &m_pagePassword, &m_pageRun})
        page->SetHeaderBitmap(kUpgradePicture);
    AddPage(m_pageDatabases);
    AddPage(m_pagePassword);
    // Added last, since the wizard takes the last page for the one that runs the task.
    SetRunPage(m_pageRun);
}

// ShowPage asks for these on reaching the run page outside a run, so the list follows a choice
// changed after going back.
std::vector<std::string> CComplexUpgradeDlg::DatabaseNames()
{
    return fullNames(m_pageDatabases.Chosen());
}

// Runs on the worker thread. The message stays empty, so a failure here is reported through its
// cause in OnTaskFailed.
HRESULT CComplexUpgradeDlg::RunTask(IComplexTaskEvents* sink, std::string&)
{
    const com::ComPtr<IComplexUpgrade> upgrade = GetUpgrade();
    if (!upgrade)
        return E_POINTER;
    const auto databases = ado::wrapRecordset(databasesRecordset(m_pageDatabases.Chosen()));
    DWORD cookie = 0;
    // A failed connection does not stop the conversion, which then runs without showing progress.
    // The cookie is valid after a successful advise alone, hence the test before unadvise.
    const HRESULT advised = com::advise(upgrade.get(), sink, IComplexTaskEvents::iid, &cookie);
    const HRESULT hr = upgrade->Upgrade(databases.get());
    if (SUCCEEDED(advised))
        com::unadvise(upgrade.get(), IComplexTaskEvents::iid, cookie);
    return hr;
}

void CComplexUpgradeDlg::OnTaskProgress()
{
    if (!m_bAbortRequested)
        return;
    // Cleared before the call, so one press leads to one Abort; pressing again during the run
    // records a new request.
    m_bAbortRequested = false;
    if (m_spUpgrade)
        m_spUpgrade->Abort();
}

void CComplexUpgradeDlg::OnTaskFailed(HRESULT hr, const std::string& cause)
{
    app::logError(m_session.instance.get(), "Konwersja nie powiodła się.", hr, cause);
}

} // namespace qx::complex
