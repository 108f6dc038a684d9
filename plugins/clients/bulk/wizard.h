#pragma once
// The four operation wizards (tax declarations, ZUS declarations, ledger printouts, parameters and
// dictionaries): settings pages, the client choice and the running page, all over one engine that
// holds the run's settings. The run stays on screen after it ends; the user closes the wizard.
// Each wizard comes back where and as large as the user left it (LayoutName).

#include "plugins/clients/bulk/bulkrun.h"
#include "plugins/clients/bulk/wizardlogic.h"

#include "controls/views/flexlayout.h"

#include <QtWidgets/QWizard>

#include <memory>

namespace qx::entara {

class CAkcjaWizard : public QWizard {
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

    int nextId() const override;
    // Back, Next and Finish off, Cancel becomes "Zamknij": a run has started.
    void SetCloseButtons();
    // The run is over: Enter closes.
    void RunEnded();

protected:
    // F1 asks for the wizard's help.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetPageButtons(int page);
    void AskForHelp();

    WizardKind m_kind;
    std::unique_ptr<CAkcja> m_engine;
    BulkOperationLog* m_log = nullptr;
    // Each wizard keeps its own size and position in the profile, under its layout name.
    controls::CVelFlexPlugin m_placement;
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
