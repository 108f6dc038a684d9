#pragma once
// "Zadanie": the settings of a scheduled complex backup. The archive and working folders, the
// switches (compress, all databases, overwrite, active), the time of day it runs, and the chosen
// databases; OK writes the task's parameter file and its line in the user's crontab.

#include "controls/dialogs/flgdialog.h"
#include "plugins/complex/dialogs/backupwizard.h"
#include "plugins/complex/schedule/crontasks.h"
#include "plugins/complex/schedule/taskparameters.h"

#include <memory>

namespace qx::complex {

class CTaskDlg : public controls::CFlgDialog {
public:
    CTaskDlg(CronTable& cron, CronTask task, WizardSession session, QWidget* parent);

    const CronTask& Task() const { return m_task; }
    DatabaseSelection* Selection() { return m_selection.get(); }

protected:
    bool onInitDialog() override;
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;
    HRESULT OnUpdate() override;
    void AddFlexConstraints() override;

private:
    void SwitchAll();

    CronTable& m_cron;
    CronTask m_task;
    WizardSession m_session;
    TaskParameters m_parameters;
    std::unique_ptr<DatabaseSelection> m_selection;
    std::vector<DatabaseRow> m_chosen;
};

} // namespace qx::complex
