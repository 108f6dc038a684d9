#pragma once
// "Konwersja": the wizard that converts many client databases at once to the version of the
// installed programs. Pages: the clients' databases with the version each has now (the office's own
// database is never among them), the main user's password (he alone may convert), and the run.

#include "interfaces/office.h"
#include "plugins/complex/dialogs/backupwizard.h"

namespace qx::complex {

// The conversion's list: the columns of the database choice, then the database's name and version.
std::span<const controls::CVelColInfo> upgradeChoiceColumns();

class CComplexUpgradeDatabasesPP : public CComplexDatabasesPage {
public:
    explicit CComplexUpgradeDatabasesPP(const WizardSession& session);

protected:
    // The clients' databases with the version each reports ("" when it cannot be read).
    std::vector<ListedDatabase> LoadList() override;
};

class CComplexUpgradePasswordPP : public CComplexTaskPage {
public:
    explicit CComplexUpgradePasswordPP(const WizardSession& session);
    bool Leave() override;

protected:
    void OnSaveData(controls::CFlgDataExchange& dx) override;

private:
    // S_OK for the main user's password; S_FALSE for another, the check's own failure otherwise.
    HRESULT CheckPassword(const std::string& password) const;

    const WizardSession& m_session;
};

// The run page of the conversion; the sheet runs it.
class CComplexUpgradeRunPP : public CRunPage {
public:
    CComplexUpgradeRunPP();
};

class CComplexUpgradeDlg : public CComplexTaskDlg {
public:
    CComplexUpgradeDlg(IComplexUpgrade* upgrade, WizardSession session, QWidget* parent = nullptr);

    CComplexUpgradeDatabasesPP& DatabasesPage() { return m_pageDatabases; }
    CComplexUpgradePasswordPP& PasswordPage() { return m_pagePassword; }
    CComplexUpgradeRunPP& RunPage() { return m_pageRun; }
    // The conversion object, a new reference.
    com::ComPtr<IComplexUpgrade> GetUpgrade() const { return m_spUpgrade; }

protected:
    HRESULT RunTask(IComplexTaskEvents* sink, std::string& message) override;
    // An abort request reaches the conversion at the next main progress event.
    void OnTaskProgress() override;
    // Why the conversion failed goes to the error log; the run page shows how each database ended.
    void OnTaskFailed(HRESULT hr, const std::string& cause) override;
    std::vector<std::string> DatabaseNames() override;

private:
    com::ComPtr<IComplexUpgrade> m_spUpgrade;
    WizardSession m_session;
    CComplexUpgradeDatabasesPP m_pageDatabases;
    CComplexUpgradePasswordPP m_pagePassword;
    CComplexUpgradeRunPP m_pageRun;
};

} // namespace qx::complex
