#pragma once
// The four operation wizards (tax declarations, ZUS declarations, ledger printouts, parameters and
// dictionaries): sheets of the plug-in's wizard base with settings pages, the client choice and the
// running page, all over one engine that holds the run's settings. The run stays on screen after it
// ends; the user closes the wizard. Each wizard comes back where and as large as the user left it
// (LayoutName).

#include "plugins/clients/bulk/bulkrun.h"
#include "plugins/clients/bulk/wizardlogic.h"
#include "plugins/clients/wizard/wizardbase.h"

#include <memory>
#include <vector>

class QAbstractButton;

namespace qx::entara {

class CAkcjaWizard : public CQvPropertySheet {
public:
    // The profile section of the wizard's size and position.
    static const char* LayoutName(WizardKind kind);

    // Throws com::ComError when the engine cannot be made (no starter of the sibling programs).
    CAkcjaWizard(WizardKind kind, IFlgInstance* instance, QWidget* parent = nullptr);
    ~CAkcjaWizard() override;

    CAkcja& Engine() { return *m_engine; }
    WizardKind Kind() const { return m_kind; }
    // The log the run writes; without one the run opens the office's operation log.
    void SetLog(BulkOperationLog* log) { m_log = log; }
    BulkOperationLog* Log() const { return m_log; }

    // The buttons by the page, the running page's Finish labelled "W&ykonaj" where the user starts
    // the run.
    void OnPageActivated(UINT templateId) override;
    // Back, Next and Finish off, Cancel becomes "Zamknij": a run has started.
    void SetCloseButtons();
    // The run is over: Enter closes, and so does a close asked for while it ran.
    void RunStarted() { m_bRunning = true; }
    void RunEnded();

    // The page of a template (made on first use), the active one's template, and the page the
    // sheet opens on.
    CQvPropertyPage* Page(int templateId);
    int CurrentPage() const;
    void SetStartPage(int templateId) { m_nStartPage = templateId; }
    // Shows the start page again.
    void Restart();
    enum class Button { back, next, finish, cancel, help };
    QAbstractButton* SheetButton(Button which) const;

    void HandleOK() override;
    void HandleCancel() override;

protected:
    bool onInitDialog() override;

private:
    WizardKind m_kind;
    std::unique_ptr<CAkcja> m_engine;
    BulkOperationLog* m_log = nullptr;
    std::vector<std::unique_ptr<CQvPropertyPage>> m_pages;
    int m_nStartPage = 0;
    bool m_bRunning = false;
    bool m_bRunEnded = false;
    bool m_bCloseAsked = false;
};

// The four wizards, each its kind.
template <WizardKind kind>
class CAkcjaWizDlg : public CAkcjaWizard {
public:
    explicit CAkcjaWizDlg(IFlgInstance* instance, QWidget* parent = nullptr) : CAkcjaWizard(kind, instance, parent) {}
};
class CAkcjaWizDlg_Skarbowe final : public CAkcjaWizDlg<WizardKind::taxes> {
    using CAkcjaWizDlg::CAkcjaWizDlg;
};
class CAkcjaWizDlg_ZUS final : public CAkcjaWizDlg<WizardKind::zus> {
    using CAkcjaWizDlg::CAkcjaWizDlg;
};
class CAkcjaWizDlg_KPiR final : public CAkcjaWizDlg<WizardKind::ledger> {
    using CAkcjaWizDlg::CAkcjaWizDlg;
};
class CAkcjaWizDlg_Parametry final : public CAkcjaWizDlg<WizardKind::parameters> {
    using CAkcjaWizDlg::CAkcjaWizDlg;
};

} // namespace qx::entara
