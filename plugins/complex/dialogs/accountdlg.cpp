/*
 * Asks for an account name and a password typed twice, on a dialog template that is described in
 * code and registered under its name. The account given to the constructor fills the name edit;
 * OnSaveData copies the three edits into members, and OnUpdate compares the two passwords there,
 * so it needs the data saved first. The caller should take account and password only after the
 * dialog was accepted.
 */
#include "plugins/complex/dialogs/accountdlg.h"

#include "controls/dialogs/dialogtemplates.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

#include <mutex>

namespace qx::complex {

namespace {

constexpr const char* kAccountTemplate = "IDD_COMPLEX_ACCOUNT";
constexpr int IDC_ACCOUNT_NAME = 1216;
constexpr int IDC_ACCOUNT_PASSWORD = 1217;
constexpr int IDC_CONFIRMATION = 1010;

void registerAccountTemplate()
{
    // Every dialog constructed comes through here; the flag keeps the registration to one, also
    // when two threads arrive together.
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr DWORD child = WS_CHILD | WS_VISIBLE;
        constexpr DWORD tab = child | WS_TABSTOP;
        // The labels share this id, as no code has to look them up.
        constexpr int none = 0xFFFF;
        constexpr DWORD edit = tab | WS_BORDER | ES_AUTOHSCROLL;
        controls::RegisterDialogTemplate(
            kAccountTemplate, {"Ustawianie informacji o koncie",
                               {220, 86},
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                               8,
                               {
                                   {"Static", "Uruchom jako:", none, {7, 9, 66, 8}, child},
                                   {"Edit", "", IDC_ACCOUNT_NAME, {76, 7, 137, 12}, edit},
                                   {"Static", "Hasło:", none, {7, 25, 66, 8}, child},
                                   {"Edit", "", IDC_ACCOUNT_PASSWORD, {76, 23, 137, 12}, edit | ES_PASSWORD},
                                   {"Static", "Potwierdź hasło:", none, {7, 41, 66, 8}, child},
                                   {"Edit", "", IDC_CONFIRMATION, {76, 39, 137, 12}, edit | ES_PASSWORD},
                                   {"Button", "OK", IDOK, {108, 66, 50, 14}, tab | BS_DEFPUSHBUTTON},
                                   {"Button", "Anuluj", IDCANCEL, {163, 66, 50, 14}, tab},
                               }});
    });
}

} // namespace

CUstawHasloDlg::CUstawHasloDlg(std::string account, QWidget* parent)
    : CFlgDialog(kAccountTemplate, parent), m_strAccount(std::move(account))
{
    // The base holds only the template's name so far; the template itself must be registered
    // before the controls are built from it.
    registerAccountTemplate();
}

bool CUstawHasloDlg::onInitDialog()
{
    CFlgDialog::onInitDialog();
    // Only the account is filled in. The password edits start blank, so the password has to be
    // typed again even for an account already known.
    ui::setWindowText(item(IDC_ACCOUNT_NAME), m_strAccount);
    return true;
}

void CUstawHasloDlg::OnSaveData(controls::CFlgDataExchange&)
{
    m_strAccount = ui::windowText(item(IDC_ACCOUNT_NAME));
    m_strPassword = ui::windowText(item(IDC_ACCOUNT_PASSWORD));
    m_strConfirmation = ui::windowText(item(IDC_CONFIRMATION));
}

void CUstawHasloDlg::HandleHelpCommand()
{
    // Without a parent there is no window to ask for help, and the command is dropped.
    if (QWidget* parent = parentWidget())
        ui::sendMessage(parent, controls::WM_COMMANDHELP, 0, 0);
}

HRESULT CUstawHasloDlg::OnUpdate()
{
    // The comparison is exact, upper and lower case included. Two blank edits are equal and pass,
    // so an account without a password is accepted.
    if (m_strPassword == m_strConfirmation)
        return S_OK;
    ui::messageBox(this, "Hasła nie pasują do siebie! Spróbuj ponownie.", window()->windowTitle().toStdString(),
                   MB_OK | MB_ICONEXCLAMATION);
    return E_FAIL;
}

} // namespace qx::complex
