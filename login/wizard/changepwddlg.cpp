/*
 * Asks for the old password and a new one typed twice, and accepts the new one only when both
 * copies agree and the users manager confirms the old one. Loading fills in the caption and the
 * operator's name; saving does the checks and either reports an error on a field or keeps the
 * result for the caller.
 */
#include "login/wizard/changepwddlg.h"

#include "controls/dialogs/ddx.h"
#include "login/wizard/wizardtemplates.h"
#include "platform/com/com_error.h"
#include "platform/ui/window.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace qx::login {

CChangePwdDlg::CChangePwdDlg(std::string companyName, std::string operatorName, long operatorId,
                             com::ComPtr<IUsersManager2> usersManager, com::ComPtr<IDispatch> connection, QIcon icon,
                             QWidget* parent)
    : CFlgDialog(kChangePasswordTemplate, parent), m_strCompanyName(std::move(companyName)),
      m_strOperatorName(std::move(operatorName)), m_nOperatorId(operatorId), m_pUsersManager(std::move(usersManager)),
      m_pConnection(std::move(connection)), m_icon(std::move(icon))
{
    RegisterLoginTemplates();
    m_strHelpTopic = "Haslo";
    SetColorWindowBkgnd(IDC_PWD_BAND);
}

void CChangePwdDlg::SubclassControls()
{
    // A template without one of these fields is tolerated: the cast gives null and the field is
    // passed over.
    for (const int id : {IDC_PWD_OLD, IDC_PWD_NEW, IDC_PWD_CONFIRM})
        if (auto* edit = qobject_cast<QLineEdit*>(item(id)))
            edit->setMaxLength(kMaxPassword);
}

bool CChangePwdDlg::onInitDialog()
{
    CFlgDialog::onInitDialog();
    if (auto* icon = qobject_cast<QLabel*>(item(IDC_PWD_ICON)); icon && !m_icon.isNull())
        icon->setPixmap(m_icon.pixmap(icon->size()));
    if (QWidget* old = item(IDC_PWD_OLD))
        old->setFocus();
    return false;
}

void CChangePwdDlg::OnLoadData(controls::CFlgDataExchange& dx)
{
    controls::DLX_Text(dx, IDC_PWD_CAPTION, "Zmiana hasła użytkownika podmiotu '" + m_strCompanyName + "'");
    controls::DLX_Text(dx, IDC_PWD_USER, m_strOperatorName);
}

void CChangePwdDlg::OnSaveData(controls::CFlgDataExchange& dx)
{
    const std::string typed = ui::windowText(item(IDC_PWD_NEW));
    // This comparison comes first because it needs no call to the users manager.
    if (typed != ui::windowText(item(IDC_PWD_CONFIRM))) {
        dx.AddError(IDC_PWD_NEW, "Podane hasła nie zgadzają się.Wpisz nowe hasło w obu polach tekstowych.");
        return;
    }
    std::string old;
    controls::DSX_Text(dx, IDC_PWD_OLD, old);
    if (!m_pUsersManager)
        com::check(E_POINTER);
    // The users manager reads the user on the login's connection.
    if (m_pConnection)
        m_pUsersManager->Init(m_pConnection.get());
    // Only S_OK accepts the password. S_FALSE is a success code in COM too, so a test with
    // SUCCEEDED would let it through.
    if (m_pUsersManager->IsPasswordCorrect(m_nOperatorId, old.c_str()) != S_OK) {
        dx.AddError(IDC_PWD_OLD, "Stare hasło nie jest poprawne.W haśle rozróżniane są wielkie i małe litery");
        return;
    }
    // Reached only after both checks, so a refused attempt leaves the earlier value as it was.
    m_strNewPassword = typed;
}

} // namespace qx::login
