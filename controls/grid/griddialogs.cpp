/*
 * Supplies the grid's modal dialogs for ordering columns and finding text, and the provider
 * through which containers open these and the other list dialogs. InstallGridDialogs registers the
 * provider; its methods then create a dialog on the stack, run it and, where there is a result,
 * copy it out only after OK. Each dialog defined here registers its template in its constructor,
 * before it is run. The column dialog snapshots its list on OK, so the result can be read after
 * the window has closed, while the find dialog keeps its search position between hits.
 */
#include "controls/grid/griddialogs.h"

#include "controls/core/errorinfo.h"
#include "controls/core/templatestyles.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/grid/basecnt.h"
#include "controls/grid/basecustgridcfg.h"
#include "controls/grid/basegrid.h"
#include "controls/grid/filterdlg.h"
#include "controls/grid/finddlg.h"
#include "controls/grid/gridcfgdlg.h"
#include "controls/views/ownerbuttons.h"
#include "platform/ui/window.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <memory>

namespace qx::controls {

namespace {

constexpr const char* kHelpTopic = "Operacje_zwiazane_z_lista";

qx::ui::DialogTemplate columnsDialog()
{
    qx::ui::DialogTemplate dialog{"Lista kolumn", {195, 169}, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, {}};
    // Rectangles are x, y, width and height. The band is 142 high and holds the list, which ends
    // at 7 + 128 = 135; the bottom buttons start at 148, below it.
    dialog.items = {
        {"Static", "", IDC_GRIDDLG_BAND, {0, 0, 195, 142}, kChild},
        {"ListBox", "", IDC_COLUMNS_LIST, {7, 7, 149, 128},
         kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT},
        {"Button", "", IDC_COLUMNS_UP, {166, 14, 22, 14}, kTab},
        {"Button", "", IDC_COLUMNS_DOWN, {166, 34, 22, 14}, kTab},
        {"Button", "OK", IDOK, {29, 148, 50, 14}, kTab | BS_DEFPUSHBUTTON},
        {"Button", "Anuluj", IDCANCEL, {83, 148, 50, 14}, kTab},
        {"Button", "Pomoc", IDHELP, {138, 148, 50, 14}, kTab},
    };
    return dialog;
}

qx::ui::DialogTemplate findTextDialog()
{
    qx::ui::DialogTemplate dialog{"Szukaj", {229, 82}, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, {}};
    // WS_GROUP on the first radio button opens the group and the one on the IDOK button closes it,
    // so the two directions exclude each other.
    dialog.items = {
        {"Static", "", IDC_GRIDDLG_BAND, {0, 0, 229, 56}, kChild},
        {"Edit", "", IDC_FINDTEXT_PHRASE, {7, 7, 214, 14}, kTab | WS_BORDER | ES_AUTOHSCROLL},
        {"Button", "Kierunek wyszukiwania", -1, {110, 22, 112, 25}, kChild | BS_GROUPBOX},
        {"Button", "W &górę", IDC_FINDTEXT_UP, {119, 34, 39, 10}, kTab | WS_GROUP | BS_AUTORADIOBUTTON},
        {"Button", "W &dół", IDC_FINDTEXT_DOWN, {177, 34, 36, 10}, kChild | BS_AUTORADIOBUTTON},
        {"Button", "Znajdź &następny", IDOK, {47, 61, 65, 14}, kTab | WS_GROUP | BS_DEFPUSHBUTTON},
        {"Button", "Zamknij", IDCANCEL, {117, 61, 50, 14}, kTab},
        {"Button", "Pomoc", IDHELP, {172, 61, 50, 14}, kTab},
    };
    return dialog;
}

// The up and down buttons: flat, with the style's arrows.
void hookArrowButton(CBmpButton& button, QWidget* dialog, UINT id, QStyle::StandardPixmap arrow)
{
    if (button.SubclassDlgItem(static_cast<int>(id), dialog))
        button.SetBitmap(dialog->style()->standardPixmap(arrow));
}

} // namespace

// Column list.

CColumnsListDlg::CColumnsListDlg(CBaseCustGridCfg* cfg, QWidget* parent)
    : CFlgDialog("IDD_DLG_COLUMNS", parent), m_pCfg(cfg), m_btnUp(std::make_unique<CBmpButton>()),
      m_btnDown(std::make_unique<CBmpButton>())
{
    RegisterDialogTemplate("IDD_DLG_COLUMNS", columnsDialog());
    SetColorWindowBkgnd(IDC_GRIDDLG_BAND);
    m_strHelpTopic = kHelpTopic;
    onCommand(IDC_COLUMNS_UP, [this] { MoveUp(); });
    onCommand(IDC_COLUMNS_DOWN, [this] { MoveDown(); });
}

CColumnsListDlg::~CColumnsListDlg() = default;

QListWidget* CColumnsListDlg::list() const
{
    return qobject_cast<QListWidget*>(item(IDC_COLUMNS_LIST));
}

bool CColumnsListDlg::onInitDialog()
{
    // Override cursors are stacked, so this call needs exactly one restore before the method
    // returns.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool result = CFlgDialog::onInitDialog();
    hookArrowButton(*m_btnUp, this, IDC_COLUMNS_UP, QStyle::SP_ArrowUp);
    hookArrowButton(*m_btnDown, this, IDC_COLUMNS_DOWN, QStyle::SP_ArrowDown);
    if (QListWidget* columns = list(); columns && m_pCfg) {
        // Entries must carry the column's index in Qt::UserRole and a check state, because
        // readList takes both from there.
        m_pCfg->FillAwaiableColumnsCheckListBox(columns);
        if (columns->count() > 0)
            columns->setCurrentRow(0);
    }
    QGuiApplication::restoreOverrideCursor();
    return result;
}

// The entry itself is moved, so its index and check mark go with it. takeItem passes ownership
// here and insertItem gives it back. The target is counted after the removal: moving row 2 of A B
// C D to 3 leaves A B D, then gives A B D C. Callers check the range and that the list exists.
void CColumnsListDlg::moveEntry(int from, int to)
{
    QListWidget* columns = list();
    QListWidgetItem* entry = columns->takeItem(from);
    columns->insertItem(to, entry);
    columns->setCurrentItem(entry);
}

void CColumnsListDlg::MoveUp()
{
    QListWidget* columns = list();
    const int selected = columns ? columns->currentRow() : -1;
    // This refuses both the top row and -1, the value for no selection.
    if (selected > 0)
        moveEntry(selected, selected - 1);
}

void CColumnsListDlg::MoveDown()
{
    QListWidget* columns = list();
    const int selected = columns ? columns->currentRow() : -1;
    if (selected >= 0 && selected + 1 < columns->count())
        moveEntry(selected, selected + 1);
}

// Fills two parallel vectors: position i in both describes the same row of the list. They are
// cleared first, because an OK refused for lack of a check mark has already filled them once.
void CColumnsListDlg::readList()
{
    m_arrOrder.clear();
    m_arrChecks.clear();
    QListWidget* columns = list();
    for (int row = 0; columns && row < columns->count(); ++row) {
        const QListWidgetItem* entry = columns->item(row);
        m_arrOrder.push_back(entry->data(Qt::UserRole).toInt());
        m_arrChecks.push_back(entry->checkState() == Qt::Checked ? 1 : 0);
    }
}

// Counts the snapshot made by readList, not the widget, so it gives 0 until OK has been pressed
// and still works once the dialog is closed.
int CColumnsListDlg::GetCheckedCount() const
{
    return static_cast<int>(std::count_if(m_arrChecks.begin(), m_arrChecks.end(), [](int check) { return check > 0; }));
}

bool CColumnsListDlg::IsAnyColumnChecked() const
{
    const QListWidget* columns = list();
    for (int row = 0; columns && row < columns->count(); ++row)
        if (columns->item(row)->checkState() == Qt::Checked)
            return true;
    return false;
}

void CColumnsListDlg::onOK()
{
    readList();
    if (!IsAnyColumnChecked()) {
        TipMsgBox(this, "Lista kolumn",
                  "Nie zaznaczono żadnej kolumny do wyświetlenia.\nNależy zaznaczyć przynajmniej jedną.",
                  MB_ICONEXCLAMATION);
        // Returning without EndDialog keeps the window open, with the user's order and marks
        // intact.
        return;
    }
    EndDialog(IDOK);
}

// Find text.

CFindTextDlg::CFindTextDlg(CBaseCnt* container, QWidget* parent) : CFlgDialog("IDD_FIND_TEXT", parent), m_pCnt(container)
{
    RegisterDialogTemplate("IDD_FIND_TEXT", findTextDialog());
    SetColorWindowBkgnd(IDC_GRIDDLG_BAND);
    m_strHelpTopic = kHelpTopic;
    onControl(IDC_FINDTEXT_PHRASE, EN_CHANGE, [this] { onPhraseChanged(); });
    onControl(IDC_FINDTEXT_UP, BN_CLICKED, [this] { onDirectionChanged(); });
    onControl(IDC_FINDTEXT_DOWN, BN_CLICKED, [this] { onDirectionChanged(); });
}

bool CFindTextDlg::onInitDialog()
{
    const bool result = CFlgDialog::onInitDialog();
    if (auto* phrase = qobject_cast<QLineEdit*>(item(IDC_FINDTEXT_PHRASE)))
        phrase->setMaxLength(kMaxPhrase);
    if (auto* down = qobject_cast<QAbstractButton*>(item(m_nDirection == 0 ? IDC_FINDTEXT_UP : IDC_FINDTEXT_DOWN)))
        down->setChecked(true);
    // Called by hand because no edit has happened yet: it disables the find button while the
    // phrase is empty.
    onPhraseChanged();
    return result;
}

void CFindTextDlg::onPhraseChanged()
{
    const auto* phrase = qobject_cast<QLineEdit*>(item(IDC_FINDTEXT_PHRASE));
    m_strPhrase = phrase ? phrase->text().toStdString() : std::string();
    // Any edit of the phrase starts a new search, so the next one neither continues from the old
    // hit nor reports that there are no more hits.
    m_bContinue = FALSE;
    m_bFoundOnce = FALSE;
    if (QWidget* find = item(IDOK))
        find->setEnabled(!m_strPhrase.empty());
}

// Falls back to column 1 when there is no container, no configuration or no sort column, or when
// the grid does not have that column.
ROWCOL CFindTextDlg::sortColumn(CBaseGrid& grid) const
{
    CBaseCustGridCfg* cfg = m_pCnt ? m_pCnt->GetCfg() : nullptr;
    const long sortId = cfg ? cfg->GetSortColumnID() : 0;
    const ROWCOL column = sortId > 0 ? grid.GetColFromColumnIdWoH(sortId) : kNoRowCol;
    return column == kNoRowCol ? 1 : column;
}

void CFindTextDlg::FindNext()
{
    const auto* up = qobject_cast<QAbstractButton*>(item(IDC_FINDTEXT_UP));
    m_nDirection = up && up->isChecked() ? 0 : 1;
    CBaseGrid* grid = m_pCnt ? m_pCnt->Grid() : nullptr;
    if (!grid)
        return;
    // A new search goes on, after its first hit, from the sort column where that hit is: a column
    // left over from an earlier search would skip the hits or find the first one again and again.
    if (!m_bContinue)
        m_nColumn = static_cast<std::uint32_t>(sortColumn(*grid));
    // The search works on a ROWCOL variable, and the column it leaves there is stored back as the
    // place where the next search continues.
    ROWCOL column = m_nColumn;
    m_bLastResult = grid->FindTextInGrid(m_strPhrase.c_str(), m_nDirection, m_bContinue, m_vtFoundId, m_nPosition, column);
    m_nColumn = static_cast<std::uint32_t>(column);
    if (m_bLastResult) {
        m_bFoundOnce = TRUE;
        ROWCOL row = 0;
        ROWCOL current = 1;
        grid->GetCurrentCell(row, current);
        grid->MoveToID(m_vtFoundId, row, current);
        // Set only after a hit, so a search that has found nothing yet starts again from the sort
        // column.
        m_bContinue = TRUE;
        return;
    }
    // The wording depends on whether this phrase has had a hit: the first text means the hits have
    // run out, the second that there was none.
    const std::string text = std::string(m_bFoundOnce ? "Nie ma więcej wystąpień frazy \"" : "Nie znaleziono frazy \"") +
                             m_strPhrase + "\"";
    const QWidget* phrase = item(IDC_FINDTEXT_PHRASE);
    TipMsgBox(phrase ? phrase->mapToGlobal(QPoint(0, 0)) : mapToGlobal(QPoint(0, 0)), "Uwaga", text, MB_ICONINFORMATION);
}

// The provider.

namespace {

class LibraryGridDialogs : public GridDialogProvider {
public:
    std::unique_ptr<CGridDockWindow> CreateDockWindow(Dock kind, CBaseCnt&) override
    {
        // Any kind other than Find gets the filter window.
        if (kind == Dock::Find)
            return std::make_unique<CGridInstynktFindDlg>();
        return std::make_unique<CGridInstynktFilterDlg>();
    }
    bool ConfigureList(CBaseCnt& container, CBaseCustGridCfg& edited, bool& wholeView) override
    {
        CGridCfgDlg dialog(&container, nullptr);
        if (dialog.DoModal() != IDOK)
            return false;
        // The copy is taken while the dialog is still alive, as m_Cfg is its member. On Cancel
        // neither edited nor wholeView is written, so the caller must not read wholeView after
        // false.
        edited.Clone(&dialog.m_Cfg);
        wholeView = dialog.m_bDefaultsRestored;
        return true;
    }

    bool ChooseColumns(CBaseCnt& container, std::vector<int>& order, std::vector<int>& visible) override
    {
        CColumnsListDlg dialog(container.GetCfg(), nullptr);
        if (dialog.DoModal() != IDOK || dialog.GetCheckedCount() == 0)
            return false;
        // The two vectors are parallel: order {2, 0, 1} with visible {1, 0, 1} shows columns 2 and
        // 1 and hides column 0, which keeps its place between them. After Cancel both stay as the
        // caller passed them.
        order = dialog.Order();
        visible = dialog.Checks();
        return true;
    }

    void FindText(CBaseCnt& container) override
    {
        CFindTextDlg dialog(&container, nullptr);
        dialog.DoModal();
    }
};

} // namespace

void InstallGridDialogs()
{
    // Only the address is handed over, so the provider must outlive its users; being static, it
    // lasts until the program ends. A repeated call registers the same object again.
    static LibraryGridDialogs dialogs;
    SetGridDialogProvider(&dialogs);
}

} // namespace qx::controls
