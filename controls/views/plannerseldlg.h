#pragma once
// The small dialog that replaces the planner's selection by a range of dates typed in, and the
// change of a selection by such a range (replace, add, remove).

#include "controls/dialogs/flgdialog.h"
#include "controls/views/veldatetime.h"

namespace qx::controls {

class CSelection;

enum PlannerSelectionAction : int { PSA_REPLACE = 0, PSA_ADD = 1, PSA_REMOVE = 2, PSA_NONE = 3 };

// Days from `from` while not after `to`: none when `from` is after `to` or either is not valid.
QV_EXPORT void ApplySelectionAction(CSelection& selection, int action, const CVelOleDateTime& from,
                                    const CVelOleDateTime& to);

class QV_EXPORT CVelPlannerSelectionDlg : public CFlgDialog {
public:
    enum : UINT { IDC_PANEL = 3029, IDC_FROM = 3030, IDC_TO = 3031, IDC_ADD = 3032, IDC_REPLACE = 4, IDC_REMOVE = 3 };

    CVelPlannerSelectionDlg(const CVelOleDateTime& from, const CVelOleDateTime& to, QWidget* parent);

    void GetFrom(CVelOleDateTime& date) const { date = m_dtFrom; }
    void GetTo(CVelOleDateTime& date) const { date = m_dtTo; }
    int GetAction() const { return m_nAction; }

protected:
    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;
    // Enter anywhere in the dialog replaces the selection, whichever control has the focus.
    bool preTranslateMessage(QEvent* event) override;

private:
    void Choose(int action);

    CVelOleDateTime m_dtFrom;
    CVelOleDateTime m_dtTo;
    int m_nAction = PSA_NONE;
};

} // namespace qx::controls
