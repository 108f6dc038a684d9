/*
 * Turns the text typed in a docked bar into a condition on the list's query and has the container
 * refresh. OnFind and SetFilter lead to Search, which notes the text and calls Filter; Filter
 * builds the condition and hands it to the configuration. Clearing takes the same path with an
 * empty text, which gives an empty condition. The last text and the applied flag are shared by
 * these steps, and the flag decides whether the filter can be cleared and whether closing has to
 * clear it.
 */
#include "controls/grid/filterdlg.h"

#include "controls/core/sqlliterals.h"
#include "controls/core/templatestyles.h"
#include "controls/grid/basecustgridcfg.h"
#include "controls/grid/gridcommands.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

namespace qx::controls {

namespace {

qx::ui::DialogTemplate filterBarDialog()
{
    qx::ui::DialogTemplate dialog{"", {246, 23}, WS_CHILD | WS_BORDER, 8, {}};
    // Both action buttons start disabled: UpdateIdle enables the first when there is text,
    // enableClear the second when a filter is applied.
    dialog.items = {
        {"Static", "", IDC_BAR_PICTURE, {1, 1, 15, 13}, kChild},
        {"vel_hyperlink", "według instynktu dla towarów", IDC_BAR_CRITERION, {18, 14, 226, 8}, kTab},
        {"ComboBox", "", IDC_BAR_TEXT, {18, 1, 90, 100}, kTab | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT},
        {"Button", "Wybierz teraz", IDC_BAR_APPLY, {111, 1, 55, 12}, kTab | BS_DEFPUSHBUTTON | BS_FLAT | WS_DISABLED},
        {"Button", "&Wyczyść", IDC_BAR_CLEAR, {168, 1, 40, 12}, kTab | BS_FLAT | WS_DISABLED},
        {"Button", "Zamknij", IDCANCEL, {209, 1, 35, 12}, kTab | BS_FLAT},
    };
    return dialog;
}

// The typed text as a quoted SQL literal: the list's SQL is text, so the value cannot be bound.
std::string quotedLiteral(const std::string& value)
{
    return "'" + DoubleQuoteString(value) + "'";
}

} // namespace

CGridInstynktFilterDlg::CGridInstynktFilterDlg()
    : CGridInstynktBar("IDD_INSTYNKT_FILTER", filterBarDialog(), "Wybierz", QStyle::SP_FileDialogListView)
{
    onCommand(IDC_BAR_CLEAR, [this] { OnClearClicked(); });
}

std::vector<UINT> CGridInstynktFilterDlg::ShiftedRight() const
{
    return {IDC_BAR_APPLY, IDC_BAR_CLEAR, IDCANCEL};
}

void CGridInstynktFilterDlg::UpdateIdle(const std::string& text)
{
    const bool again = !text.empty() && text == m_strLastText;
    if (QWidget* apply = item(IDC_BAR_APPLY)) {
        apply->setEnabled(!text.empty());
        ui::setWindowText(apply, again ? "Wybierz ponownie" : "Wybierz teraz");
    }
}

void CGridInstynktFilterDlg::enableClear()
{
    if (QWidget* clear = item(IDC_BAR_CLEAR))
        clear->setEnabled(m_bFilterApplied);
}

void CGridInstynktFilterDlg::OnFind()
{
    if (m_arrCriteria.empty())
        return;
    Search(ComboText());
    enableClear();
    if (auto* combo = qobject_cast<QComboBox*>(item(IDC_BAR_TEXT)))
        combo->hidePopup();
}

void CGridInstynktFilterDlg::Search(const std::string& text)
{
    if (text == m_strLastText)
        return;
    // The text has to be noted before Filter, which reads it from here. An empty one is not added
    // to the remembered texts but still runs Filter, which removes the condition.
    m_strLastText = text;
    if (!text.empty())
        RememberText(text);
    Filter();
    enableClear();
}

void CGridInstynktFilterDlg::Filter()
{
    if (!m_pCfg)
        return;
    try {
        // The condition is built before the flag or the configuration is touched, so a text that
        // throws here changes neither.
        const std::string condition = m_strLastText.empty() ? std::string() : KeyCondition(m_strLastText, quotedLiteral);
        m_bFilterApplied = !condition.empty();
        m_pCfg->SetFilterWhere(condition.c_str());
        // The container reloads the list on this command, so it must follow SetFilterWhere.
        if (QWidget* container = parentWidget())
            ui::sendMessage(container, WM_COMMAND, ID_GRID_REFRESH, 0);
    } catch (const base::Error&) {
        // A text no literal can hold (a NUL character) leaves the list as it was.
    }
}

void CGridInstynktFilterDlg::OnClearClicked()
{
    m_strLastText.clear();
    Filter();
    enableClear();
}

void CGridInstynktFilterDlg::SetFilter(const char* text)
{
    auto* combo = qobject_cast<QComboBox*>(item(IDC_BAR_TEXT));
    if (!combo)
        return;
    combo->setEditText(QString::fromUtf8(text ? text : ""));
    if (combo->lineEdit())
        combo->lineEdit()->selectAll();
    // The button is brought up to date at once for the new text, then the search runs as if
    // confirmed. A null text counts as empty and so lifts a filter in force.
    UpdateIdle(ComboText());
    OnFind();
}

void CGridInstynktFilterDlg::onCancel()
{
    // Without an applied filter the list is already whole, so closing spares it a refresh.
    if (m_bFilterApplied)
        OnClearClicked();
    LeaveBar();
}

} // namespace qx::controls
