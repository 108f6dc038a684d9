#pragma once
// The pages of the login wizard, each a child dialog shown in the wizard's page area: the server
// (with or without the SQL login), the company database, the operator, the upgrade question, the
// please-wait information and the error page. The wizard writes their values before it shows
// them and reads the answers after Next; Enter on a page is the wizard's Next.

#include "controls/dialogs/flgdialog.h"
#include "controls/grid/listcnt.h"
#include "platform/ado/recordset.h"

#include <QtCore/QPointer>

#include <memory>
#include <string>

class QProgressBar;

namespace qx::login {

class CLoginManDlg;
class CLoginEngine;

class CLoginPage : public controls::CFlgDialog {
public:
    CLoginPage(const char* templateName, CLoginManDlg& wizard);

protected:
    void HandleOK() override;
    // Escape keeps the page, as the wizard has no way back.
    void HandleCancel() override {}

    CLoginManDlg& m_wizard;
};

class CServerPage : public CLoginPage {
public:
    explicit CServerPage(CLoginManDlg& wizard) : CServerPage(wizard, false) {}

    std::shared_ptr<ado::Recordset> m_pServerList;
    std::string m_strServer;
    std::string m_strSqlLogin;
    std::string m_strSqlPassword;
    bool m_bWindowsAuth = false;

    // The answers on the page as they stand.
    void TakeAnswers();

protected:
    CServerPage(CLoginManDlg& wizard, bool withCredentials);
    bool onInitDialog() override;

private:
    void UpdateFields();

    bool m_bCredentials;
};

// The server page with the SQL login and password, shown after the server refused a login.
class CServerExPage : public CServerPage {
public:
    explicit CServerExPage(CLoginManDlg& wizard) : CServerPage(wizard, true) {}
};

class CDatabasePage : public CLoginPage {
public:
    // The login manager gives the database manager that names a new company's database; none in a
    // wizard without one.
    CDatabasePage(CLoginManDlg& wizard, CLoginEngine* loginManager);

    std::shared_ptr<ado::Recordset> m_pList;
    std::string m_strCompanyName;
    bool m_bNewMode = false;
    bool m_bCreationAllowed = false;

    // After Next: the database and company names of the choice; `m_bNewMode` tells a new one. A new
    // company's database is named by the database manager, so that one of that name already on the
    // server is used; without a manager, or without a current row, the names stay as they were.
    void GetResult(std::string& dbName, std::string& companyName);
    // The grid of the company databases; null before the page is created.
    controls::CListCnt* List() const { return m_pListCnt.data(); }

protected:
    bool onInitDialog() override;

private:
    void CreateList();
    void EnterNewMode();
    void EnterChooseMode();
    void PreselectCompany();

    CLoginEngine* m_pLoginManager;
    QPointer<controls::CListCnt> m_pListCnt;
};

class CUserPage : public CLoginPage {
public:
    explicit CUserPage(CLoginManDlg& wizard);

    std::shared_ptr<ado::Recordset> m_pList;
    std::string m_strOperator;
    std::string m_strPassword;
    bool m_bFocusOnList = false;

    void TakeAnswers();

protected:
    bool onInitDialog() override;
};

class CUpgradePage : public CLoginPage {
public:
    explicit CUpgradePage(CLoginManDlg& wizard);

    std::string m_strQuestion;

    bool Confirmed() const;
    std::string GetPassword() const;

protected:
    void OnLoadData(controls::CFlgDataExchange& dx) override;

private:
    void UpdatePasswordFields();
};

class CInfoPage : public CLoginPage {
public:
    explicit CInfoPage(CLoginManDlg& wizard);

    QProgressBar* First() const;
    QProgressBar* Second() const;

protected:
    bool onInitDialog() override;
    void onDestroy() override;
};

class CCommentsPage : public CLoginPage {
public:
    explicit CCommentsPage(CLoginManDlg& wizard);

protected:
    bool onInitDialog() override;
};

} // namespace qx::login
