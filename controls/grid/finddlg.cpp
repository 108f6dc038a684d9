/*
 * Finds the records matching a typed text and steps the grid through them while colouring their
 * rows. The first search for a text runs one query and keeps the keys twice: as a list in query
 * order for stepping, and as a set for testing rows. Searching the same text again just moves the
 * position in the list, as the scroll bar does. The bar also serves as the grid's marker, where
 * CheckRecord tests a record against the set and ModifyStyleRow gives the colours. The last text
 * decides between a new query and a step, so clearing it forces a new query.
 */
#include "controls/grid/finddlg.h"

#include "controls/core/errorinfo.h"
#include "controls/core/templatestyles.h"
#include "controls/grid/basecustgridcfg.h"
#include "controls/views/sysinfo.h"
#include "platform/ado/command.h"
#include "platform/ado/recordset.h"
#include "platform/ui/guard.h"
#include "platform/ui/window.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cstdio>

namespace qx::controls {

namespace {

// Results passed over by one page step of the scroll bar.
constexpr int kScrollPage = 5;
constexpr const char* kEndMessage = "Przeszukiwanie listy zostało zakończone.";
constexpr const char* kNothingMessage = "Przeszukiwanie listy zostało zakończone.\nSzukany element nie został znaleziony";

qx::ui::DialogTemplate findBarDialog()
{
    qx::ui::DialogTemplate dialog{"", {214, 23}, WS_CHILD | WS_BORDER, 8, {}};
    dialog.items = {
        {"Static", "", IDC_BAR_PICTURE, {1, 1, 15, 13}, kChild},
        {"vel_hyperlink", "według instynktu dla towarów", IDC_BAR_CRITERION, {18, 14, 90, 8}, kTab},
        {"ComboBox", "", IDC_BAR_TEXT, {18, 1, 90, 100}, kTab | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT},
        {"Button", "Znajdź pierwszy", IDC_BAR_APPLY, {110, 1, 66, 12}, kTab | BS_DEFPUSHBUTTON | BS_FLAT | WS_DISABLED},
        {"Button", "Zamknij", IDCANCEL, {177, 1, 35, 12}, kTab | BS_FLAT},
        {"ScrollBar", "", IDC_FIND_SCROLL, {110, 14, 66, 8}, WS_CHILD},
        {"Static", "", IDC_FIND_COUNTER, {176, 14, 37, 8}, kChild | SS_CENTER},
    };
    return dialog;
}

} // namespace

BoundCriterion BindFindCriterion(const std::string& sqlTemplate, const std::string& text)
{
    BoundCriterion bound;
    // Each value becomes one question mark and one parameter in the same call, which keeps the two
    // in matching order for positional binding.
    bound.sql = PlaceCriterionText(sqlTemplate, text, [&bound](const std::string& value) {
        bound.parameters.push_back(value);
        return std::string("?");
    });
    return bound;
}

CGridInstynktFindDlg::CGridInstynktFindDlg()
    : CGridInstynktBar("IDD_INSTYNKT_FIND", findBarDialog(), "Wyszukaj", QStyle::SP_FileDialogContentsView)
{
}

CGridInstynktFindDlg::~CGridInstynktFindDlg()
{
    // The grid holds a plain pointer to its marker, so it must not outlive the bar. Another marker
    // set meanwhile is left in place.
    if (m_pGrid && m_pGrid->Marker() == this)
        m_pGrid->SetMarker(nullptr);
}

bool CGridInstynktFindDlg::onInitDialog()
{
    const bool result = CGridInstynktBar::onInitDialog();
    if (auto* scroll = qobject_cast<QScrollBar*>(item(IDC_FIND_SCROLL))) {
        scroll->setOrientation(Qt::Horizontal);
        scroll->setPageStep(kScrollPage);
        // The action has set the slider's new place, not yet the value: only a real move steps.
        connect(scroll, &QScrollBar::actionTriggered, this, [this, scroll] {
            if (const int step = scroll->sliderPosition() - scroll->value(); step != 0)
                ui::guarded(this, [&] { MoveFoundBy(step); });
        });
    }
    return result;
}

void CGridInstynktFindDlg::SetFindButtonText(bool next)
{
    if (QWidget* button = item(IDC_BAR_APPLY))
        ui::setWindowText(button, next ? "Znajdź następny" : "Znajdź pierwszy");
}

void CGridInstynktFindDlg::ShowStepControls(bool show)
{
    for (const UINT id : {IDC_FIND_SCROLL, IDC_FIND_COUNTER})
        if (QWidget* control = item(id))
            control->setVisible(show);
}

std::vector<UINT> CGridInstynktFindDlg::ShiftedRight() const
{
    return {IDC_BAR_APPLY, IDCANCEL, IDC_FIND_SCROLL, IDC_FIND_COUNTER};
}

std::vector<UINT> CGridInstynktFindDlg::SmallFontControls() const
{
    return {IDC_BAR_CRITERION, IDC_FIND_COUNTER};
}

void CGridInstynktFindDlg::UpdateIdle(const std::string& text)
{
    if (QWidget* button = item(IDC_BAR_APPLY))
        button->setEnabled(!text.empty());
    // Editing the text ends the stepping: the button offers a first search again and the step
    // controls disappear. Past the last result it also offers the first, since the next step
    // starts over.
    const bool stepping = !text.empty() && text == m_strLastText;
    SetFindButtonText(stepping && !IsResultEOF());
    ShowStepControls(stepping);
}

void CGridInstynktFindDlg::OnFind()
{
    const std::string text = ComboText();
    // Without criteria there is no query to run.
    if (text.empty() || m_arrCriteria.empty())
        return;
    Search(text);
    if (auto* combo = qobject_cast<QComboBox*>(item(IDC_BAR_TEXT)))
        combo->hidePopup();
    if (m_pGrid) {
        Clear();
        // The marker is set after the search, when the set of found keys is filled, and the
        // repaint then colours the visible rows.
        m_pGrid->SetMarker(this);
        m_pGrid->viewport()->update();
    }
}

void CGridInstynktFindDlg::Search(const std::string& text)
{
    auto* scroll = qobject_cast<QScrollBar*>(item(IDC_FIND_SCROLL));
    // The same text steps on without a new query, so records changed since the first search are
    // not noticed.
    if (!m_strLastText.empty() && text == m_strLastText) {
        MoveToNextFound();
        if (IsResultEOF()) {
            ShowFindMessage(kEndMessage);
            SetFindButtonText(false);
        } else {
            if (scroll)
                scroll->setValue(static_cast<int>(m_nCurrent));
            SetFindButtonText(true);
        }
        return;
    }
    m_strLastText = text;
    if (text.empty())
        return;
    RememberText(text);
    RunFindQuery();
    if (IsResultEmpty()) {
        // The message shows the last text in its title, so it has to come before the text is
        // cleared. Clearing it makes another try with the same text run the query again.
        ShowFindMessage(kNothingMessage);
        SetFindButtonText(false);
        ShowStepControls(false);
        m_strLastText.clear();
        return;
    }
    SetFindButtonText(true);
    if (scroll) {
        // The range and value are set with signals blocked. The positions are the indexes of the
        // results, so 7 results give 0 to 6.
        const QSignalBlocker quiet(scroll);
        scroll->setRange(0, static_cast<int>(GetResultCount()) - 1);
        scroll->setValue(0);
    }
    ShowStepControls(GetResultCount() != 1);
}

void CGridInstynktFindDlg::RunFindQuery()
{
    // The old results go first, so each early return below leaves an empty result, which Search
    // reports as nothing found.
    m_found.clear();
    m_foundSet.clear();
    m_nCurrent = 0;
    const CBaseCnt* container = m_pGrid ? m_pGrid->Container() : nullptr;
    if (!m_pCfg || !container || !container->GetConnection())
        return;
    try {
        std::vector<std::string> parameters;
        const std::string condition = KeyCondition(m_strLastText, [&parameters](const std::string& value) {
            parameters.push_back(value);
            return std::string("?");
        });
        if (condition.empty())
            return;
        // Column 0 supplies the key. CheckRecord compares field 0 of the grid's records with it,
        // so the two must stay the same column.
        const std::string key = m_pCfg->GetColFieldName(0);
        std::string from;
        std::string where;
        // The query is built from the list's own tables, conditions, grouping and order, so the
        // results follow the order of the list.
        m_pCfg->MakeFrom(from, where);
        m_pCfg->AppendUserWhere(where);
        std::string user;
        m_pCfg->GetUserWhere(user);
        // Empty parts are skipped, so no stray "and" appears: "a = 1", an empty part and "b = ?"
        // give "a = 1 and b = ?".
        const auto append = [&where](const std::string& part) {
            if (!part.empty())
                where += (where.empty() ? "" : " and ") + part;
        };
        append(user);
        append(condition);
        std::string sql = "SELECT " + key + " FROM " + from + (where.empty() ? "" : " WHERE " + where);
        if (std::string groupBy; SUCCEEDED(m_pCfg->MakeGroupBy(groupBy, false)) && !groupBy.empty())
            sql += " GROUP BY " + groupBy;
        if (std::string orderBy; SUCCEEDED(m_pCfg->MakeOrderBy(orderBy)) && !orderBy.empty())
            sql += " ORDER BY " + orderBy;
        auto command = ado::Command::create();
        command->setActiveConnection(container->GetConnection());
        command->setCommandText(sql);
        // Question marks are bound by position, so the parameters are appended in the order
        // KeyCondition produced them.
        for (std::size_t i = 0; i < parameters.size(); ++i)
            command->parameters().append(ado::Command::createParameter("p" + std::to_string(i + 1), ado::adVarChar,
                                                                       ado::adParamInput, 0, parameters[i]));
        auto rows = ado::Recordset::create();
        rows->setCursorLocation(ado::adUseClient);
        rows->open(*command, ado::adOpenStatic, ado::adLockReadOnly);
        for (; !rows->eof(); rows->moveNext()) {
            const long found = rows->fields().item(0).value().converted(VT_I4).get<VT_I4>();
            m_found.push_back(found);
            m_foundSet.insert(found);
        }
    } catch (const base::Error&) {
        // A query the database refuses finds nothing, and the user hears that.
        m_found.clear();
        m_foundSet.clear();
        return;
    }
    if (!m_found.empty())
        ShowFoundRecord();
}

void CGridInstynktFindDlg::ShowFoundRecord()
{
    ROWCOL row = 0;
    ROWCOL column = 0;
    if (IsResultEOF() || !m_pGrid || !m_pGrid->GetCurrentCell(row, column))
        return;
    // Two 64-bit numbers of at most 20 characters, the slash and the terminator need 42, so 48 is
    // enough. The index counts from 0, the label from 1: index 2 of 7 shows "3/7".
    char counter[48];
    std::snprintf(counter, sizeof counter, "%ld/%ld", m_nCurrent + 1, GetResultCount());
    if (QWidget* label = item(IDC_FIND_COUNTER))
        ui::setWindowText(label, counter);
    // A key the query found may be absent from the list, for instance under an extra filter; the
    // user is told and the position in the results is kept.
    if (!m_pGrid->MoveToID(com::Variant(static_cast<std::int32_t>(m_found[static_cast<std::size_t>(m_nCurrent)])), row,
                           column))
        ShowFindMessage("Nie można było odnaleźć na liście.\nPrawdopodobnie został widok dodatkowo przefiltorwany.");
}

void CGridInstynktFindDlg::MoveToNextFound()
{
    // With 3 results the index goes 0, 1, 2, then 3, which is past the end and shows no record;
    // the next step returns to 0.
    m_nCurrent = IsResultEOF() ? 0 : m_nCurrent + 1;
    if (!IsResultEOF())
        ShowFoundRecord();
}

void CGridInstynktFindDlg::MoveFoundBy(long delta)
{
    if (GetResultCount() == 0)
        return;
    // Steps stop at the ends instead of wrapping: with 7 results, 5 on from index 4 gives 6, and 5
    // back from index 2 gives 0. From past the end, one back lands on the last result.
    m_nCurrent = std::clamp(m_nCurrent + delta, 0L, GetResultCount() - 1);
    ShowFoundRecord();
}

void CGridInstynktFindDlg::ShowFindMessage(const std::string& text)
{
    QWidget* picture = item(IDC_BAR_PICTURE);
    if (!picture)
        return;
    TipMsgBox(picture, CriterionText() + " " + m_strLastText, text, MB_ICONINFORMATION);
    QApplication::beep();
}

void CGridInstynktFindDlg::HideFindWnd()
{
    if (m_pGrid && m_pGrid->Marker() == this) {
        m_pGrid->SetMarker(nullptr);
        m_pGrid->viewport()->update();
    }
    // The text is cleared before UpdateIdle, which then hides the step controls and resets the
    // button for the next opening.
    m_strLastText.clear();
    UpdateIdle(ComboText());
    hide();
}

void CGridInstynktFindDlg::onCancel()
{
    HideFindWnd();
    LeaveBar();
}

bool CGridInstynktFindDlg::CheckRecord(ado::Recordset& rs)
{
    // Without results no field has to be read for the row.
    if (m_foundSet.empty())
        return false;
    try {
        return m_foundSet.contains(rs.fields().item(0).value().converted(VT_I4).get<VT_I4>());
    } catch (const base::Error&) {
        // A key that cannot be read or converted to a number, such as a null, leaves the row
        // unmarked.
        return false;
    }
}

bool CGridInstynktFindDlg::ModifyStyleRow(CBaseGrid*, CellStyle& style, ROWCOL, ROWCOL)
{
    // The colours are read at each call, so rows drawn after a change of the system colours follow
    // it.
    style.interior = ToColorRef(GetSysColor(COLOR_ACTIVECAPTION));
    style.textColour = ToColorRef(GetSysColor(COLOR_CAPTIONTEXT));
    return true;
}

} // namespace qx::controls
