#pragma once
// "Zadanie": the settings of a scheduled complex backup on two pages. "Zadanie": the archive and
// working folders, the switches (compress, all databases, overwrite, active), the log-in with which
// it connects to the office database, and the chosen databases. "Harmonogram": when it runs, as far
// as cron can run it: every day, on chosen days of the week or on a day of the month, at a time.
// OK writes the task's parameter file and its line in the user's crontab.
//
// The task runs from the crontab of the user who edits it, so it runs as that user. "Uruchom jako:"
// names the office database's log-in of the task: the user himself for the local server's peer
// log-in, otherwise the database login, whose password "Ustaw hasło" asks for and checks; it is kept
// only scrambled in the parameter file.

#include "controls/dialogs/flgdialog.h"
#include "interfaces/office.h"
#include "plugins/complex/dialogs/backupwizard.h"
#include "plugins/complex/schedule/crontasks.h"
#include "plugins/complex/schedule/taskparameters.h"

#include <functional>
#include <memory>

namespace qx::complex {

class CTaskDlg : public controls::CFlgDialog {
public:
    // The parameter file is written through `manager`.
    CTaskDlg(IComplexBackupTaskManager& manager, CronTable& cron, CronTask task, WizardSession session,
             QWidget* parent);

    const CronTask& Task() const { return m_task; }
    DatabaseSelection* Selection() { return m_selection.get(); }
    // The log-in the task will connect with (office server and database, the account's log-in).
    const DatabaseRow& Login() const { return m_login; }
    bool AccountPending() const { return m_bAccountPending; }

    // Asks for the account and its password; false when the user gave up.
    std::function<bool(std::string& account, std::string& password)> m_askAccount;
    // Why the log-in cannot open the office database; empty when it can.
    std::function<std::string(const DatabaseRow& login)> m_checkLogin;

    // While the log-in lacks its password: asks for it, checks it and takes it. False only when the
    // log-in given was refused; nothing pending or the dialog given up is true.
    bool SetAccount();

    static constexpr int kTaskPage = 0;
    static constexpr int kSchedulePage = 1;
    void ShowPage(int page);

protected:
    bool onInitDialog() override;
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;
    HRESULT OnUpdate() override;
    bool preTranslateMessage(QEvent* event) override;

private:
    void SwitchAll();
    void ShowSchedule(const CronSchedule& schedule);
    // The schedule the page shows; `problem` says why cron cannot run it, `wrongControl` where.
    CronSchedule ScheduleInControls(int& wrongControl, std::string& problem) const;
    // The day controls of the chosen kind enabled, and the schedule in words.
    void ShowScheduleState();
    // The log-in a task without its own takes: the session's.
    void TakeSessionLogin();
    void ShowAccount();
    enum class AccountOutcome { taken, cancelled, refused };
    // Asks for the password of the account in the edit, checks the log-in and takes it.
    AccountOutcome AskAccount();

    IComplexBackupTaskManager& m_manager;
    CronTable& m_cron;
    CronTask m_task;
    WizardSession m_session;
    TaskParameters m_parameters;
    std::unique_ptr<DatabaseSelection> m_selection;
    std::vector<DatabaseRow> m_chosen;
    DatabaseRow m_login;
    // The log-in still lacks the password the task needs.
    bool m_bAccountPending = false;
};

} // namespace qx::complex
