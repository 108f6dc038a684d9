/*
 * Builds a small dialog for a range of dates and applies such a range to a selection. The
 * constructor registers the template and ties the three buttons to Choose, which records the
 * action and then calls HandleOK; OnLoadData and OnSaveData move the dates between fields and
 * members. The dialog does not touch the selection itself: GetAction, GetFrom and GetTo supply
 * what ApplySelectionAction takes.
 */
#include "controls/views/plannerseldlg.h"

#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/views/planner.h"
#include "platform/ui/messagebox.h"

#include <QtGui/QKeyEvent>

#include <mutex>

namespace qx::controls {

namespace {

constexpr const char* kPlannerSelTemplate = "IDD_PLANNER_SEL";

// call_once keeps the registration to a single time, however many dialogs are made and from
// whichever thread.
void registerPlannerSelTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr DWORD child = WS_CHILD | WS_VISIBLE;
        constexpr DWORD button = child | WS_TABSTOP;
        using Dlg = CVelPlannerSelectionDlg;
        RegisterDialogTemplate(
            kPlannerSelTemplate,
            qx::ui::DialogTemplate{"Modyfikacja zaznaczenia",
                                   {216, 46},
                                   WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                   8,
                                   {{"Static", "", Dlg::IDC_PANEL, {0, 0, 215, 23}, child | SS_WHITERECT},
                                    {"Static", "Od:", 0xFFFF, {7, 6, 13, 8}, child},
                                    {"vel_dateedit", "", Dlg::IDC_FROM, {28, 6, 60, 12}, button, WS_EX_CLIENTEDGE},
                                    {"Static", "Do:", 0xFFFF, {106, 6, 14, 8}, child},
                                    {"vel_dateedit", "", Dlg::IDC_TO, {129, 6, 60, 12}, button, WS_EX_CLIENTEDGE},
                                    {"Button", "Zmień", Dlg::IDC_REPLACE, {101, 27, 51, 12}, button | BS_DEFPUSHBUTTON},
                                    {"Button", "Dodaj", Dlg::IDC_ADD, {40, 27, 51, 12}, WS_CHILD | WS_TABSTOP},
                                    {"Button", "Odejmij", Dlg::IDC_REMOVE, {7, 27, 50, 12}, WS_CHILD | WS_TABSTOP},
                                    {"Button", "&Anuluj", IDCANCEL, {159, 27, 50, 12}, button}},
                                   WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOPARENTNOTIFY});
    });
}

} // namespace

// Replacing clears the selection before the dates are checked, so an invalid date leaves it empty,
// while adding or removing then changes nothing. An unknown action, PSA_NONE included, returns
// early.
void ApplySelectionAction(CSelection& selection, int action, const CVelOleDateTime& from, const CVelOleDateTime& to)
{
    if (action == PSA_REPLACE)
        selection.deselectAll();
    if (action != PSA_REPLACE && action != PSA_ADD && action != PSA_REMOVE)
        return;
    if (!from.isValid() || !to.isValid())
        return;
    // The end day is included: from the 10th to the 12th takes three days. The validity test also
    // ends the loop if AddDays makes the date invalid.
    for (CVelOleDateTime day = from; day.isValid() && !(to < day); day.AddDays(1)) {
        if (action == PSA_REMOVE)
            selection.deselectDay(day.value());
        else
            selection.selectDay(day.value());
    }
}

// The comma expression registers the template before the base class receives its name.
CVelPlannerSelectionDlg::CVelPlannerSelectionDlg(const CVelOleDateTime& from, const CVelOleDateTime& to, QWidget* parent)
    : CFlgDialog((registerPlannerSelTemplate(), kPlannerSelTemplate), parent), m_dtFrom(from), m_dtTo(to)
{
    SetColorWindowBkgnd(IDC_PANEL);
    onCommand(IDC_REPLACE, [this] { Choose(PSA_REPLACE); });
    onCommand(IDC_ADD, [this] { Choose(PSA_ADD); });
    onCommand(IDC_REMOVE, [this] { Choose(PSA_REMOVE); });
}

void CVelPlannerSelectionDlg::Choose(int action)
{
    m_nAction = action;
    HandleOK();
}

bool CVelPlannerSelectionDlg::preTranslateMessage(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt gives the main Return key and the keypad's Enter different codes.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Choose(PSA_REPLACE);
            return true;
        }
    }
    return CFlgDialog::preTranslateMessage(event);
}

void CVelPlannerSelectionDlg::OnLoadData(CFlgDataExchange& dx)
{
    DLX_Text(dx, IDC_FROM, m_dtFrom);
    DLX_Text(dx, IDC_TO, m_dtTo);
}

void CVelPlannerSelectionDlg::OnSaveData(CFlgDataExchange& dx)
{
    // Both dates are read into locals, so the members change together, after both reads have
    // returned.
    com::OleDateTime from = m_dtFrom;
    com::OleDateTime to = m_dtTo;
    DSX_Text(dx, IDC_FROM, from);
    DSX_Text(dx, IDC_TO, to);
    m_dtFrom = from;
    m_dtTo = to;
}

} // namespace qx::controls
