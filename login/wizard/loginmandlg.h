#pragma once
// The login wizard: one child dialog of the login window in which the whole login happens. The
// login engine drives it a step at a time: each step shows one page and waits, in a nested event
// loop, until the user presses Next ("OK") or gives up ("Anuluj"); between the steps the information
// page shows the engine's status lines and progress. There is no way back.

#include "controls/dialogs/flgdialog.h"
#include "login/manager/loginsettings.h"
#include "login/manager/loginwizard.h"
#include "login/wizard/pages.h"

#include <QtCore/QPointer>

#include <deque>
#include <memory>
#include <string>

class QEventLoop;

namespace qx::login {

class CLoginManDlg : public controls::CFlgDialog, public LoginWizard {
public:
    // The login manager, when given, names the database of a new company on the company page.
    explicit CLoginManDlg(LoginSettings& settings, CLoginEngine* loginManager = nullptr);
    ~CLoginManDlg() override;

    // Status lines wait where a person watches them; tests and pictures turn the waits off.
    static void SetStatusPauses(bool pauses);

    void SetHostSkin(com::ComPtr<IFlgSkin> skin) { m_pHostSkin = std::move(skin); }
    // The host the page lists are given; none outside a frame.
    void SetHostInstance(com::ComPtr<IFlgInstance> instance) { m_pHostInstance = std::move(instance); }
    IFlgInstance* HostInstance() const { return m_pHostInstance.get(); }
    LoginSettings& Settings() { return m_settings; }

    // LoginWizard
    bool Exists() const override;
    StepEnd SelectServer() override;
    StepEnd SelectServerEx() override;
    StepEnd SelectDatabase() override;
    StepEnd SelectUser() override;
    StepEnd ShowUpgrade() override;
    StepEnd ShowError(const std::string& title, const std::string& text, const std::string& cause = {}) override;
    // The error page titled by a string of the module's table; GaveUp at once when the table lacks it.
    StepEnd ShowErrorRes(UINT titleId, const std::string& text);
    void ShowStatus(const std::string& text, int pauseMilliseconds) override;
    void ShowLoginHeader(const std::string& server, const std::string& company, const std::string& version) override;
    void ShowCompanyLabel(bool shown) override;
    long MessageBox(const std::string& text, long flags) override;
    bool AskServerKeyHeld() const override;
    void ProcessStarted() override;
    void PercentComplete(long percent) override;
    void SecondPercentComplete(long percent) override;
    void ProcessCompleted() override;

    // Next, as the OK button and Enter on a page give it.
    void OnNext();
    // The user leaves the step without a choice.
    void OnGiveUp();

    void ShowInfo();
    // The page now shown; null before the first.
    CFlgDialog* CurrentPage() const { return m_pCurrent; }
    QWidget* Animation() const;

protected:
    bool onInitDialog() override;
    void onDestroy() override;
    void HandleOK() override { OnNext(); }
    // Escape and the close command leave the step alone.
    void HandleCancel() override {}

private:
    StepEnd RunStep();
    void ShowPage(CFlgDialog& page);
    void SetStepIcon(int index);
    StepEnd Step(const char* caption, CFlgDialog& page, int icon);
    void PumpFor(int milliseconds);

    LoginSettings& m_settings;
    com::ComPtr<IFlgSkin> m_pHostSkin;
    com::ComPtr<IFlgInstance> m_pHostInstance;
    CInfoPage m_infoPage;
    CServerPage m_serverPage;
    CServerExPage m_serverExPage;
    CDatabasePage m_databasePage;
    CUserPage m_userPage;
    CCommentsPage m_commentsPage;
    CUpgradePage m_upgradePage;
    CFlgDialog* m_pCurrent = nullptr;
    std::deque<std::string> m_statusLines;
    QPointer<QEventLoop> m_pStepLoop;
    bool m_bDestroying = false;
};

} // namespace qx::login
