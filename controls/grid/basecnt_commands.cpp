// The container's commands: the dispatcher, their update rules and rights, the context menu's
// additions, the default action, the row-change notice and preview, the find and filter windows,
// the list dialogs.

#include "controls/grid/basecnt.h"

#include "controls/core/errorinfo.h"
#include "controls/grid/basesumgrid.h"
#include "controls/core/windowhelpers.h"
#include "controls/grid/mapcustgridcfg.h"
#include "platform/ado/error.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <algorithm>

namespace qx::controls {

namespace {

// Routes command ids to the container's actions and decides when they are enabled.
// registerCommands ties ids to handlers and update rules; OnRecordContextMenu carries out most of
// them and posts ids it does not know to the parent window. The preview callback and the find and
// filter windows are optional, and their presence decides both whether their commands are enabled
// and whether their entries stay in the record menu. Row changes travel outwards: first to the
// preview, then to the parent. The dialogs work on the configuration in m_pCfg and end in
// ApplyConfiguration.
constexpr UINT MB_ICONHAND = 0x10;

// Works depth first: a menu's own items are updated, then each submenu goes through the same
// steps.
void updateAll(QMenu& menu, ui::CommandTarget& target)
{
    ui::updateMenuCommands(&menu, target, false);
    for (QAction* item : menu.actions())
        if (item->menu())
            updateAll(*item->menu(), target);
}

} // namespace

// Find, filter and preview have handlers of their own because OnRecordContextMenu has no case for
// them and would post them to the parent. Refresh and ID_GRID_NOTHING get no update rule here.
void CBaseCnt::registerCommands()
{
    for (const UINT id : {ID_GRID_PRINT, ID_GRID_PARAMS, ID_GRID_COLUMNS, ID_GRID_SEARCH, ID_GRID_NOTHING, ID_GRID_REFRESH,
                          ID_GRID_COPYLIST, ID_GRID_COPYSELECTED, ID_GRID_CRPRINT, ID_GRID_CRTEMPLATES})
        onCommand(id, [this, id] { OnRecordContextMenu(id); });
    onCommand(ID_GRID_FIND, [this] { OnGridCmdFind(); });
    onCommand(ID_GRID_FILTER, [this] { OnGridCmdSelect(); });
    onCommand(ID_GRID_PREVIEW, [this] { OnGridCmdHtmlPreview(); });
    onMessage(WM_VEL_SETREADONLY, [this](WPARAM wParam, LPARAM lParam) { return OnSetGridReadonly(wParam, lParam); });
    onMessage(WM_VEL_SETMODIFIED, [this](WPARAM wParam, LPARAM lParam) { return OnSetModified(wParam, lParam); });
    onMessage(WM_CTLCOLORSTATIC, [this](WPARAM wParam, LPARAM lParam) { return OnCtlColorStatic(wParam, lParam); });

    const auto handle = [this](UINT id, void (CBaseCnt::*handler)(ui::CommandUpdate&)) {
        onUpdate(id, [this, handler](ui::CommandUpdate& cmdUI) { (this->*handler)(cmdUI); });
    };
    handle(ID_GRID_FIND, &CBaseCnt::OnUpdateGridCmdFind);
    handle(ID_GRID_FILTER, &CBaseCnt::OnUpdateGridCmdSelect);
    handle(ID_GRID_PREVIEW, &CBaseCnt::OnUpdateGridCmdHtmlPreview);
    handle(ID_GRID_COPYSELECTED, &CBaseCnt::OnUpdateKopiujListe);
    handle(ID_GRID_COPYLIST, &CBaseCnt::OnUpdateKopiujListe);
    handle(ID_GRID_PRINT, &CBaseCnt::OnUpdateDrukujListe);
    handle(ID_GRID_COLUMNS, &CBaseCnt::OnUpdateColumnsList);
    handle(ID_GRID_PARAMS, &CBaseCnt::OnUpdateParamListy);
    handle(ID_GRID_SEARCH, &CBaseCnt::OnUpdateSearchCmd);
    handle(ID_GRID_CRTEMPLATES, &CBaseCnt::OnUpdate_CRPrint_CRTemplates);
    handle(ID_GRID_CRPRINT, &CBaseCnt::OnUpdate_CRPrint_CRTemplates);
}

// Mode 0 is a preview asked for by the user, so HtmlPreview skips the preview-state test it makes
// for row changes.
void CBaseCnt::OnGridCmdHtmlPreview()
{
    com::Variant id;
    if (m_pGrid && m_pHtmlPreviewCallback && m_pGrid->GetID(id))
        HtmlPreview(id, 0);
}

void CBaseCnt::OnUpdateGridCmdFind(ui::CommandUpdate& cmdUI)
{
    cmdUI.enable(m_pFindDlg != nullptr);
    cmdUI.setRadio(m_pFindDlg && m_pFindDlg->Window()->isVisible());
}

void CBaseCnt::OnUpdateGridCmdSelect(ui::CommandUpdate& cmdUI)
{
    cmdUI.enable(m_pFilterDlg != nullptr);
    cmdUI.setRadio(m_pFilterDlg && m_pFilterDlg->Window()->isVisible());
}

void CBaseCnt::OnUpdateGridCmdHtmlPreview(ui::CommandUpdate& cmdUI) { cmdUI.enable(m_pHtmlPreviewCallback != nullptr); }

void CBaseCnt::OnUpdateKopiujListe(ui::CommandUpdate& cmdUI) { cmdUI.enable(HasRight(kRightCopyList)); }

void CBaseCnt::OnUpdateDrukujListe(ui::CommandUpdate& cmdUI)
{
    cmdUI.enable(IsPrintListAvaliable() && HasRight(kRightPrintList));
}

void CBaseCnt::OnUpdateListCmds(ui::CommandUpdate& cmdUI) { cmdUI.enable(m_bAllowShowPopupMenu && m_pCfg); }

// Starts from the rule shared by the list commands and afterwards only disables, so a missing
// right can't be overruled by the shared rule.
void CBaseCnt::OnUpdateColumnsList(ui::CommandUpdate& cmdUI)
{
    OnUpdateListCmds(cmdUI);
    if (!m_bAllowCustomizeGrid || !m_bAllowCustomizeColumns || !HasRight(kRightConfigureList))
        cmdUI.enable(false);
}

void CBaseCnt::OnUpdateParamListy(ui::CommandUpdate& cmdUI)
{
    OnUpdateListCmds(cmdUI);
    if (!m_bAllowCustomizeGrid || !HasRight(kRightConfigureList))
        cmdUI.enable(false);
}

void CBaseCnt::OnUpdateSearchCmd(ui::CommandUpdate& cmdUI)
{
    // The order matters: the record count is asked only of a recordset that exists and is open. A
    // count of 0 or below disables the search.
    cmdUI.enable(m_pMainRS && m_pMainRS->state() == ado::adStateOpen && m_pMainRS->recordCount() > 0);
}

void CBaseCnt::OnUpdate_CRPrint_CRTemplates(ui::CommandUpdate& cmdUI) { cmdUI.enable(UseCR()); }

void CBaseCnt::UpdateMenuCommands(QMenu& menu)
{
    updateAll(menu, *this);
    // The window that owns the menu brings its items up to date as it does its own menus: the
    // commands of the view that holds the list follow the view's rules.
    if (auto* owner = dynamic_cast<ui::CommandTarget*>(GetParentWnd()))
        updateAll(menu, *owner);
}

void CBaseCnt::OnRecordContextMenu(UINT command)
{
    switch (command) {
    case ID_GRID_COPYLIST: CopyToClipboard(0); break;
    case ID_GRID_COPYSELECTED: CopyToClipboard(1); break;
    case ID_GRID_CRTEMPLATES:
        if (PermitCR())
            CRTemplates();
        break;
    case ID_GRID_CRPRINT:
        // PermitCR has already told the user why printing is unavailable, so nothing more is shown
        // here.
        if (!PermitCR())
            break;
        // At the container: the list may have no row to point at.
        if (EmptyCRTemplatesList())
            controls::TipMsgBox(this, "Wydruki CR",
                                "Brak zdefiniowanych wzorców CR. Instrukcja jak przygotować i podłączyć własne wzorce "
                                "CR jest dostępna w pomocy, w oknie 'Wydruk CR'",
                                MB_ICONINFORMATION);
        else if (!PrintCR())
            controls::TipMsgBox(this, "Wydruki CR", "Drukowanie zakończone niepowodzeniem", MB_ICONHAND);
        break;
    case ID_GRID_COLUMNS: ColumnsInGrid(); break;
    case ID_GRID_REFRESH: RefreshGrid(); break;
    case ID_GRID_NOTHING: break;
    case ID_GRID_SEARCH: FindInGrid(); break;
    case ID_GRID_PARAMS: ConfigureGrid(); break;
    case ID_GRID_PRINT: PrintGrid(); break;
    default:
        // Entries added through AddContextMenuEntry or the appended menu arrive at the parent this
        // way. The message is posted, so the parent handles it after this call has returned.
        if (QWidget* parent = GetParentWnd())
            ui::postMessage(parent, WM_COMMAND, command, 0);
    }
}

void CBaseCnt::OnRecordContextMenuUpdate(QMenu& menu)
{
    if (!m_pFindDlg)
        ui::deleteMenuCommand(&menu, ID_GRID_FIND);
    if (!m_pFilterDlg)
        ui::deleteMenuCommand(&menu, ID_GRID_FILTER);
    if (!m_pHtmlPreviewCallback) {
        const int position = ui::menuItemPosition(&menu, ID_GRID_PREVIEW);
        if (position >= 0) {
            // The preview entry goes together with the item after it. The later one is deleted
            // first so that the position stays valid: with the preview at 4, item 5 goes, then
            // item 4.
            ui::deleteMenuItem(&menu, position + 1);
            ui::deleteMenuItem(&menu, position);
        }
    }
    // The two CR commands are looked for in the direct submenus only, not in the menu itself or
    // deeper down.
    if (!UseCR()) {
        for (QAction* item : menu.actions())
            if (item->menu()) {
                ui::deleteMenuCommand(item->menu(), ID_GRID_CRPRINT);
                ui::deleteMenuCommand(item->menu(), ID_GRID_CRTEMPLATES);
            }
    }
    OnHeaderContextMenuUpdate(menu);
    OnRecordContextMenuSortUpdate(menu);
    if (m_pAppendMenu) {
        // The appended items go to the top, and their number is also the index of the separator
        // below them: three items take positions 0 to 2, the separator takes 3, and the former
        // first item moves to 4.
        const int count = ui::menuItemCount(m_pAppendMenu.get());
        ui::copyMenuItems(&menu, 0, m_pAppendMenu.get());
        ui::insertCommand(&menu, count, 0, "")->setSeparator(true);
        if (QAction* item = ui::menuItemAt(&menu, ui::menuItemPosition(&menu, m_nIDDefaultAction))) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
    }
}

// Creates the entry store on first use, and returns null as long as no extra entry has been asked
// for. Callers must allow for null unless they have set m_bExtraMenuEntries themselves.
CBaseCnt::CCtxMenuSupport* CBaseCnt::MenuSupport()
{
    if (!m_bExtraMenuEntries)
        return nullptr;
    if (!m_pMenuSupport)
        m_pMenuSupport = std::make_unique<CCtxMenuSupport>();
    return m_pMenuSupport.get();
}

void CBaseCnt::AddContextMenuEntry(UINT id, const char* caption)
{
    // Must be set before MenuSupport is called, which would otherwise return null and leave
    // nothing to dereference below.
    m_bExtraMenuEntries = true;
    std::vector<CCtxMenuEntry>& entries = MenuSupport()->aEntries;
    // New entries go to the front because AddContextMenuExtraElements inserts each one at position
    // 0, which reverses them again. Adding A, then B stores B, A; B is inserted first and A above
    // it, so the menu reads A, B. A null caption becomes an empty text.
    entries.insert(entries.begin(), {caption ? caption : "", id});
}

void CBaseCnt::AddContextMenuExtraElements(QMenu& menu)
{
    CCtxMenuSupport* support = MenuSupport();
    if (!support || support->aEntries.empty())
        return;
    support->nPos = 0;
    InsertSeparatorByCommand(&menu, 0);
    for (const CCtxMenuEntry& entry : support->aEntries)
        ui::insertCommand(&menu, 0, entry.nID, entry.strCaption);
    // Both 0 and 0xFFFFFFFF count as having no default action here, so no item is set in bold for
    // them.
    if (m_nIDDefaultAction != 0 && m_nIDDefaultAction != 0xFFFFFFFF)
        if (QAction* item = ui::menuItemAt(&menu, ui::menuItemPosition(&menu, m_nIDDefaultAction))) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
}

// Empties the store but keeps it and the flag, so entries can be added again later.
void CBaseCnt::RemoveExtraMenuEntrys()
{
    if (CCtxMenuSupport* support = MenuSupport()) {
        support->nPos = 0;
        support->aEntries.clear();
    }
}

// Replaces any earlier appended menu; a resource of 0 just removes it. The default action is
// stored in either case, and DoDefaultAction can use it without a menu.
void CBaseCnt::SetViewAppendMenu(UINT menuResource, int subMenuPos, UINT defaultAction)
{
    m_pAppendMenu.reset();
    m_nIDDefaultAction = defaultAction;
    if (menuResource != 0)
        m_pAppendMenu = LoadSubMenuCopy(menuResource, subMenuPos);
}

void CBaseCnt::SetViewAppendMenu(const QMenu* menu, UINT defaultAction)
{
    m_pAppendMenu.reset();
    m_nIDDefaultAction = defaultAction;
    if (menu) {
        // The items are copied into a menu the container owns, so the caller keeps its own. A null
        // menu leaves no appended menu.
        m_pAppendMenu = std::make_unique<QMenu>();
        ui::copyMenuItems(m_pAppendMenu.get(), 0, menu);
    }
}

void CBaseCnt::DoDefaultAction()
{
    if (!HasDefaultAction())
        return;
    // WM_COMMAND carries the command id in the low word of wParam and a notification code in the
    // high word. The mask keeps the high word zero: 0x18005 is sent as 0x8005.
    if (QWidget* parent = GetParentWnd())
        ui::postMessage(parent, WM_COMMAND, m_nIDDefaultAction & 0xFFFF, 0);
}

// The row and column arguments are ignored; the id comes from the grid's current state. When the
// grid gives no id, neither the preview nor the parent hears of the change.
void CBaseCnt::OnRowChanged(ROWCOL, ROWCOL)
{
    com::Variant id;
    if (!m_pGrid || !m_pGrid->GetID(id))
        return;
    if (m_pHtmlPreviewCallback)
        HtmlPreview(id, 1);
    // Sent rather than posted, because lParam points to the local id, which is gone once this
    // method returns. A receiver that needs the id later must copy it.
    if (parentWidget())
        ui::sendMessage(parentWidget(), WM_VEL_ROWCHANGED, static_cast<WPARAM>(ui::controlId(this)), ui::toLParam(&id));
}

// Mode 1 follows a row change and goes ahead only with an instance whose preview state is 0. Other
// modes skip that test and ask the callback even without an instance, but the result is shown only
// if there is one.
void CBaseCnt::HtmlPreview(com::Variant& id, unsigned long mode)
{
    if (!m_pHtmlPreviewCallback || (mode == 1 && (!m_pInstance || m_pInstance->GetPreviewState() != 0)))
        return;
    com::Variant preview;
    if (m_pHtmlPreviewCallback->GetPreview(this, id, preview) && m_pInstance)
        m_pInstance->ShowPreview(preview, id, static_cast<long>(mode));
}

void CBaseCnt::CopyToClipboard(int selectedOnly)
{
    // The right is tested here as well as in the update rule, so a direct call is bound by it too.
    if (m_pInstance && HasRight(kRightCopyList) && m_pGrid)
        m_pGrid->CopyToClipboard(selectedOnly);
}

void CBaseCnt::FindInGrid()
{
    // Remembered before the search dialog opens, so that the focus can go back to where the user
    // was working.
    QWidget* focused = QApplication::focusWidget();
    if (GetGridDialogProvider())
        GetGridDialogProvider()->FindText(*this);
    if (focused)
        focused->setFocus();
}

// Takes the text before the title, the reverse of controls::TipMsgBox, so arguments can't be moved
// unchanged between the two. Without a grid nothing is shown.
void CBaseCnt::TipMsgBox(const char* text, const char* title, unsigned short flags)
{
    if (m_pGrid)
        m_pGrid->TipMsgBox(text, title, flags);
}

BOOL CBaseCnt::HasSelectedRows() const
{
    return m_pGrid && m_pGrid->GetSelectedRowCount() > 0 ? TRUE : FALSE;
}

// Without a grid the vector is left as it was passed in, not cleared.
void CBaseCnt::GetSelectedRowIDs(std::vector<long>& ids)
{
    if (m_pGrid)
        m_pGrid->GetSelectedRowIDs(ids);
}

// The find and filter windows.

int CBaseCnt::SetFindParams(const std::vector<std::string>& params)
{
    // The window is created on the first call and reused later, when only its parameters are
    // replaced. Until it exists the find command stays disabled. FALSE means there is no provider
    // or it made no window.
    if (!m_pFindDlg && GetGridDialogProvider())
        m_pFindDlg = GetGridDialogProvider()->CreateDockWindow(GridDialogProvider::Dock::Find, *this);
    if (!m_pFindDlg)
        return FALSE;
    m_pFindDlg->SetParams(params);
    return TRUE;
}

int CBaseCnt::SetSelectParams(const std::vector<std::string>& criteria)
{
    if (!m_pFilterDlg && GetGridDialogProvider()) {
        // Unlike the find window, the filter is held by a plain pointer, so ownership is taken out
        // of the smart pointer and recorded in m_bOwnFilterDlg.
        m_pFilterDlg = GetGridDialogProvider()->CreateDockWindow(GridDialogProvider::Dock::Filter, *this).release();
        m_bOwnFilterDlg = 1;
    }
    if (!m_pFilterDlg)
        return FALSE;
    m_pFilterDlg->SetParams(criteria);
    return TRUE;
}

void CBaseCnt::OnGridCmdFind()
{
    if (m_pFindDlg)
        ShowFindWnd(!m_pFindDlg->Window()->isVisible());
}

void CBaseCnt::OnGridCmdSelect()
{
    if (m_pFilterDlg)
        ShowSelectWnd(!m_pFilterDlg->Window()->isVisible());
}

// Shows or hides one of the two docked windows; the other one goes while this one shows. A hidden
// filter no longer narrows the list.
void CBaseCnt::showDock(CGridDockWindow* dock, CGridDockWindow* other, bool show)
{
    if (!dock)
        return;
    // Done on hiding as well as on showing, so the window has the current grid and configuration
    // before anything else is asked of it.
    dock->Attach(m_pGrid, m_pCfg);
    QWidget* window = dock->Window();
    if (show) {
        // Qt hides a widget when its parent is set, so show has to come after this.
        window->setParent(this);
        window->show();
        if (other)
            other->HideSelf();
        window->setFocus();
    } else {
        dock->HideSelf();
        // Only the filter has criteria to drop; hiding the find window leaves the rows alone.
        if (dock == m_pFilterDlg && dock->HasAppliedCriteria())
            dock->ClearFilter();
        setFocus();
    }
    // Comes last, when the visibility of both windows is settled.
    RecalcLayout();
}

void CBaseCnt::ShowFindWnd(bool show)
{
    showDock(m_pFindDlg.get(), m_pFilterDlg, show);
}

void CBaseCnt::ShowSelectWnd(bool show)
{
    showDock(m_pFilterDlg, m_pFindDlg.get(), show);
}

// A non-empty text shows the filter window and then applies the text, in that order, so the window
// is attached to the grid first. A null or empty text hides the window and drops applied criteria,
// without moving the focus as showDock does.
void CBaseCnt::ShowSelectDlg(const char* filter)
{
    if (!m_pFilterDlg)
        return;
    if (filter && *filter) {
        ShowSelectWnd(true);
        m_pFilterDlg->SetFilter(filter);
        return;
    }
    m_pFilterDlg->Window()->hide();
    if (m_pFilterDlg->HasAppliedCriteria())
        m_pFilterDlg->ClearFilter();
    RecalcLayout();
}

void CBaseCnt::OnUpdateSvcCmds(ui::CommandUpdate& update, int single)
{
    ROWCOL row = 0;
    ROWCOL column = 0;
    // Row 0 does not count as a record. With single set, a selection of 0 or 1 rows passes and 2
    // or more disables the command.
    update.enable(m_pGrid && m_pGrid->GetCurrentCell(row, column) && row != 0 &&
                  (!single || m_pGrid->GetSelectedRowCount() < 2));
}

// The list dialogs. Their commands pass only while their update rules enable them (rights
// included); a plug-in that calls them itself has decided.

void CBaseCnt::ConfigureGrid()
{
    if (!m_pCfg || !GetGridDialogProvider())
        return;
    // The dialog edits a copy, so cancelling leaves m_pCfg untouched.
    CMapCustGridCfg edited;
    edited.Clone(m_pCfg);
    bool wholeView = false;
    if (!GetGridDialogProvider()->ConfigureList(*this, edited, wholeView))
        return;
    ApplyConfiguration(edited, 1);
    // The parent is told only when the dialog reports a change to the whole view, and after the
    // list has its new configuration.
    if (wholeView && parentWidget())
        ui::postMessage(parentWidget(), WM_VEL_VIEWCHANGED, 0, 0);
}

void CBaseCnt::ColumnsInGrid()
{
    if (!m_bAllowCustomizeGrid) {
        // Without a current cell the grid has no place for the tip: the container takes it.
        if (m_pGrid && m_pGrid->currentIndex().isValid())
            TipMsgBox("Nie można modyfikować ustawień listy", "", MB_ICONINFORMATION);
        else
            controls::TipMsgBox(this, "", "Nie można modyfikować ustawień listy", MB_ICONINFORMATION);
        return;
    }
    if (!m_pCfg || !GetGridDialogProvider())
        return;
    std::vector<int> order;
    std::vector<int> visible;
    m_pCfg->FillColumnsTranslationsArrays(order, visible);
    if (!GetGridDialogProvider()->ChooseColumns(*this, order, visible))
        return;
    // A choice that hides every column, such as 0, 0, 0, is dropped without a message and the
    // columns stay as they were.
    if (std::none_of(visible.begin(), visible.end(), [](int shown) { return shown != 0; }))
        return;
    // Here the live configuration is changed directly, since the dialog worked on the two arrays
    // and has already been accepted.
    m_pCfg->ApplyColumnTranslation(order, visible);
    ApplyConfiguration(*m_pCfg, 0);
}

// wParam carries the read-only setting to the grid, whose answer is returned; without a grid the
// result is 0.
LRESULT CBaseCnt::OnSetGridReadonly(WPARAM wParam, LPARAM)
{
    return m_pGrid ? m_pGrid->OnSetReadOnly(static_cast<int>(wParam)) : 0;
}

// Passes the notice up unchanged and returns the parent's answer, or 0 without a parent.
LRESULT CBaseCnt::OnSetModified(WPARAM wParam, LPARAM lParam)
{
    return parentWidget() ? ui::sendMessage(parentWidget(), WM_VEL_SETMODIFIED, wParam, lParam) : 0;
}

// The parent colours the container's static children, the grid among them.
LRESULT CBaseCnt::OnCtlColorStatic(WPARAM wParam, LPARAM lParam)
{
    return parentWidget() ? ui::sendMessage(parentWidget(), WM_CTLCOLORSTATIC, wParam, lParam) : 0;
}

} // namespace qx::controls
