#pragma once
// The change of the logged-in operator's own program password: the old password, checked by the
// users manager, and the new one typed twice. It stores nothing: after OK its caller writes the new
// password through the users manager.

#include "controls/dialogs/flgdialog.h"
#include "interfaces/login.h"

#include <QtGui/QIcon>

#include <string>

namespace qx::login {

class CChangePwdDlg : public controls::CFlgDialog {
public:
    CChangePwdDlg(std::string companyName, std::string operatorName, long operatorId,
                  com::ComPtr<IUsersManager2> usersManager, com::ComPtr<IDispatch> connection, QIcon icon,
                  QWidget* parent);

    // After IDOK: the new password.
    const std::string& NewPassword() const { return m_strNewPassword; }

protected:
    bool onInitDialog() override;
    void SubclassControls() override;
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;

private:
    std::string m_strCompanyName;
    std::string m_strOperatorName;
    long m_nOperatorId;
    com::ComPtr<IUsersManager2> m_pUsersManager;
    com::ComPtr<IDispatch> m_pConnection;
    QIcon m_icon;
    std::string m_strNewPassword;
};

} // namespace qx::login
