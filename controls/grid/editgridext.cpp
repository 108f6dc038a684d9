/*
 * Routes an edit grid's keys, commands, edits and deletions through optional controllers, falling
 * back to CEditGrid where none takes them. A key press is offered to the move controller if it is
 * Enter, then to the data controller, then to the base grid. An edited text ends in
 * writeThroughController, which lets the data controller change the recordset and then brings the
 * row model into step by comparing record counts. Warnings gather in the data controller meanwhile
 * and are shown once the write or command is over. Grid rows count from 1, model rows from 0.
 */
#include "controls/grid/editgridext.h"

#include "controls/cells/cellwindow.h"
#include "controls/grid/basesumgrid.h"
#include "controls/grid/gridcommands.h"
#include "controls/grid/positionguards.h"
#include "controls/views/sysinfo.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/guard.h"
#include "platform/ui/message.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <array>
#include <cstdio>

namespace qx::controls {

namespace {

constexpr int kStatusHeight = 20;
constexpr UINT kStatusId = 0xFFFF;
constexpr unsigned short kInformationIcon = 0x40;

// Function keys the data controller may take, after the cell being edited is stored.
constexpr std::array kStoringKeys{Qt::Key_Insert, Qt::Key_F2, Qt::Key_F4, Qt::Key_F9, Qt::Key_F11};

} // namespace

// The move controller.

BOOL CExtGridMoveController::SetInitialCell(CEditGridExt* grid)
{
    // AppendRow gives 0 when the grid has no append row; then row 1 serves if there are records.
    // With neither, or with no column for the initial field, the current cell is left alone.
    const ROWCOL column = grid->GetColFromField(m_nInitialField);
    ROWCOL row = grid->AppendRow();
    if (row == 0)
        row = grid->Model().records() > 0 ? 1 : 0;
    if (column == kNoRowCol || column == 0 || row == 0)
        return FALSE;
    return grid->SetCurrentCell(row, column) ? TRUE : FALSE;
}

BOOL CExtGridMoveController::OnKeyDownReturn(CEditGridExt* grid)
{
    // A value that cannot be stored still uses up Enter, so the cursor stays in the cell with its
    // editor open.
    if (!grid->StoreEditor())
        return TRUE;
    if (!grid->GetCurrentCell(m_nRow, m_nCol))
        return FALSE;
    // The target starts as the current cell, so a KeyDownReturn that returns TRUE without choosing
    // one keeps the cursor in place and still consumes the key.
    m_nTargetRow = m_nRow;
    m_nTargetCol = m_nCol;
    if (!KeyDownReturn(grid))
        return FALSE;
    if (m_nTargetRow == m_nRow && m_nTargetCol == m_nCol)
        return TRUE;
    // A target below the last row wraps to row 1 with a beep: with 8 rows, a target of 9 becomes
    // 1. The column is kept.
    if (m_nTargetRow > static_cast<ROWCOL>(grid->model()->rowCount())) {
        m_nTargetRow = 1;
        MessageBeepWarning();
    }
    return grid->SetCurrentCell(m_nTargetRow, m_nTargetCol) ? TRUE : FALSE;
}

// The data controller.

BOOL CExtGridDataController::SummaryGetColValue(CEditGridExt* grid, ROWCOL, com::Variant&)
{
    // The flag starts at 1, so the first request calculates and later ones reuse the sums until
    // SummaryInvalidate sets it again. It is cleared after the calculation, so one that throws is
    // tried again on the next request. The variant is left untouched here; a derived controller
    // that keeps the sums has to fill it.
    if (m_bSumsInvalid) {
        SummaryCalculate(grid);
        m_bSumsInvalid = 0;
    }
    return TRUE;
}

BOOL CExtGridDataController::SummaryInvalidate()
{
    m_bSumsInvalid = 1;
    return TRUE;
}

BOOL CExtGridDataController::OnOpenRecordset(CEditGridExt* grid)
{
    // The controller shares the grid's recordset until Done. Each reopening of the grid calls this
    // again, so the pointer does not stay on the previous recordset.
    m_pRS = grid->GetRecordset();
    return m_pRS != nullptr;
}

BOOL CExtGridDataController::Done()
{
    m_pRS.reset();
    return TRUE;
}

// Setting the title also empties the collected text, so it has to come before the first AddWarning
// of an operation. A null title counts as empty.
void CExtGridDataController::SetWarningTitle(const char* title)
{
    m_strWarningTitle = title ? title : "";
    m_strWarning.clear();
}

void CExtGridDataController::AddWarningV(const char* format, va_list arguments)
{
    // Formatting uses up a va_list, so the length is measured on a copy and the caller's list is
    // kept for the real pass.
    va_list measure;
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return;
    // The buffer has one extra character for the terminator vsnprintf writes, which the resize
    // then drops: "%d rows" with 12 measures 7, is written into 8 and kept as 7.
    std::string line(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(line.data(), line.size(), format, arguments);
    line.resize(static_cast<std::size_t>(length));
    // Lines are parted by a newline, with none before the first.
    if (!m_strWarning.empty())
        m_strWarning += '\n';
    m_strWarning += line;
}

void CExtGridDataController::AddWarning(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    AddWarningV(format, arguments);
    va_end(arguments);
}

void CExtGridDataController::AddWarningAndThrowException(HRESULT hr, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    AddWarningV(format, arguments);
    va_end(arguments);
    // The line is already stored when the exception leaves, so whoever catches it can still show
    // the warning.
    com::throwComError(hr);
}

// An invalid text returns FALSE and leaves the value untouched. A text that is neither invalid nor
// a valid amount takes the default, converted to currency; if the default does not convert, the
// value stays as it was and the result is still TRUE.
BOOL CExtGridDataController::ConvertToCurrency(const char* text, com::Variant& value, const com::Variant& defaultValue,
                                               const char*, const char*)
{
    const com::Currency amount = com::Currency::parse(text ? text : "");
    if (amount.status() == com::ValueStatus::invalid)
        return FALSE;
    if (amount.isValid()) {
        value = com::Variant(amount);
        return TRUE;
    }
    com::Variant fallback = defaultValue;
    if (SUCCEEDED(fallback.changeType(VT_CY)))
        value = fallback;
    return TRUE;
}

// The status strip.

CEditGridExtStatusWnd::CEditGridExtStatusWnd()
{
    // The strip cuts its height off the bottom of the free rectangle and hands on the rest.
    // QRect's bottom is the last row inside it, hence the + 1: for rows 0 to 299 the strip starts
    // at 280 and the free area then ends at 279.
    onMessage(WM_VEL_LAYOUT, [this](WPARAM, LPARAM layout) {
        auto* record = ui::fromLParam<LayoutRecord>(layout);
        const QRect& free = record->free;
        setGeometry(free.left(), free.bottom() + 1 - kStatusHeight, free.width(), kStatusHeight);
        record->free.setBottom(free.bottom() - kStatusHeight);
        return LRESULT{0};
    });
}

BOOL CEditGridExtStatusWnd::CreateStatus(QWidget* parent)
{
    setParent(parent);
    ui::setControlId(this, static_cast<int>(kStatusId));
    // Qt hides a widget whose parent changes, so it has to be shown again after setParent.
    show();
    return TRUE;
}

void CEditGridExtStatusWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), GetSysColor(COLOR_WINDOW));
    painter.setPen(GetSysColor(COLOR_WINDOWTEXT));
    painter.drawText(rect().adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Status"));
}

// The grid.

CEditGridExt::CEditGridExt(QWidget* parent) : CEditGrid(parent) {}

CEditGridExt::~CEditGridExt()
{
    // The status window belongs to the grid's owner, not to the container it was laid out in.
    if (m_pStatusWnd && m_pStatusWnd->parentWidget() == m_pCnt)
        m_pStatusWnd->setParent(nullptr);
    // The controller and the marker are called here, so both must still exist when the grid is
    // destroyed.
    if (m_pDataController)
        m_pDataController->Done();
    if (m_pMarker)
        m_pMarker->Done();
}

void CEditGridExt::ShowWarning()
{
    // Showing does not empty the text; ResetWarning or SetWarningTitle does that.
    if (m_pDataController && m_pDataController->IsWarning())
        TipMsgBox(m_pDataController->GetWarningText().c_str(), m_pDataController->GetWarningTitle().c_str(), kInformationIcon);
}

bool CEditGridExt::AllowsAppendRow() const
{
    // A controller that forbids editing rules out the append row whatever the base grid would
    // allow.
    return (!m_pDataController || m_pDataController->AllowEdit()) && CEditGrid::AllowsAppendRow();
}

bool CEditGridExt::StoreEditor()
{
    // With no editor open there is nothing to store, and that counts as success, so callers can go
    // on.
    if (state() != QAbstractItemView::EditingState)
        return true;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor)
        return true;
    const std::string before = LastStoreError();
    commitData(editor);
    if (!LastStoreError().empty() && LastStoreError() != before)
        return false;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void CEditGridExt::OpenRecordset()
{
    // The current cell is noted before the recordset is replaced and set again at the end, after
    // the controller, the marker and the status strip have been attached.
    ROWCOL row = 0;
    ROWCOL column = 0;
    const bool hadCell = GetCurrentCell(row, column);
    CEditGrid::OpenRecordset();
    if (m_pDataController)
        m_pDataController->OnOpenRecordset(this);
    if (m_pMarker)
        m_pMarker->OnOpenRecordset(this);
    // The strip is placed in the container once. Later openings find it there already and skip the
    // new layout.
    if (m_pStatusWnd && m_pCnt && m_pStatusWnd->parentWidget() != m_pCnt) {
        m_pStatusWnd->CreateStatus(m_pCnt);
        m_pCnt->RecalcLayout();
    }
    if (hadCell)
        SetCurrentCell(row, column);
}

void CEditGridExt::OnGridInitialUpdate()
{
    CEditGrid::OnGridInitialUpdate();
    if (m_pDataController && !m_pDataController->AllowEdit())
        OnSetReadOnly(TRUE);
    if (m_pMoveController)
        m_pMoveController->SetInitialCell(this);
}

void CEditGridExt::RegisterUserControls()
{
    CEditGrid::RegisterUserControls();
    if (m_pDataController)
        m_pDataController->RegisterUserControls(this);
}

HRESULT CEditGridExt::CustomizeColumn(ROWCOL column, CellStyle& columnStyle, CellStyle& headerStyle, ado::Field* field)
{
    const HRESULT result = CEditGrid::CustomizeColumn(column, columnStyle, headerStyle, field);
    // The controller adjusts the styles after the base grid has filled them in, so its changes
    // win. It is skipped when the base fails, and it cannot alter the result.
    if (SUCCEEDED(result) && m_pDataController)
        m_pDataController->SetUserControl(this, column, columnStyle, headerStyle);
    return result;
}

void CEditGridExt::OnRowChanged(ROWCOL previousRow, ROWCOL row)
{
    CEditGrid::OnRowChanged(previousRow, row);
    if (m_pDataController)
        m_pDataController->OnRowChanged(this, previousRow, row);
    if (m_pStatusWnd)
        m_pStatusWnd->OnRowChanged(this, row);
}

int CEditGridExt::CalculateColumn(ROWCOL column, com::Variant& result)
{
    // With a data controller the base grid's own calculation is not used at all, even when the
    // controller leaves the result untouched.
    return m_pDataController ? m_pDataController->SummaryGetColValue(this, column, result)
                             : CEditGrid::CalculateColumn(column, result);
}

void CEditGridExt::afterChange(ROWCOL row, ROWCOL column)
{
    if (m_pStatusWnd)
        m_pStatusWnd->OnRowColChanged(this, row, column);
    if (m_pCnt && m_pCnt->Sum())
        m_pCnt->Sum()->update();
}

// With a data controller the controller writes the value itself.
bool CEditGridExt::StoreText(ROWCOL row, ROWCOL column, const std::string& text)
{
    if (!m_pDataController)
        return CEditGrid::StoreText(row, column, text);
    return writeThroughController(row, column, text);
}

bool CEditGridExt::StoreEditorValue(ROWCOL row, ROWCOL column, const std::string& editorText, const std::string& value)
{
    if (!m_pDataController)
        return CEditGrid::StoreEditorValue(row, column, editorText, value);
    return writeThroughController(row, column, editorText);
}

bool CEditGridExt::writeThroughController(ROWCOL row, ROWCOL column, const std::string& text)
{
    if (!m_pDataController->AllowEdit()) {
        ShowWarning();
        return false;
    }
    const RecordsetPtr rs = GetRecordset();
    // Both the append row's number and the record count have to be taken before the write, since
    // adding a record changes them.
    const bool adding = row == AppendRow();
    bool written = true;
    const long before = Model().records();
    {
        // The lock covers the write and the model's update together and is released before the
        // repaint and the warning box.
        const CGridLockUpdater lock(this);
        try {
            const CRecordsetBookmark keep(rs);
            if (adding)
                m_pDataController->Add(this, row, column, text);
            else if (Model().positionOn(static_cast<int>(row) - 1))
                m_pDataController->Edit(this, row, column, text);
        } catch (const std::exception&) {
            // An exception from the controller means the value was not stored: the model is left
            // alone and the caller gets false. Any warning added before the throw is still shown
            // below.
            written = false;
        }
        if (written) {
            // A count that cannot be read is treated as unchanged.
            long now = before;
            try {
                now = rs ? rs->recordCount() : before;
            } catch (const base::Error&) {
            }
            // One new record after an add extends the model; any other change of the count reloads
            // it. With 10 records before, an add giving 11 appends and one giving 12 reloads. With
            // the count unchanged, just the written row is dropped from the model, grid row 3
            // being model row 2.
            if (adding && now == before + 1)
                Model().recordAppended();
            else if (now != before)
                Model().reload();
            else
                Model().forgetRow(static_cast<int>(row) - 1);
            afterChange(row, column);
        }
    }
    viewport()->update();
    ShowWarning();
    return written;
}

void CEditGridExt::OnDelete()
{
    if (!m_pDataController) {
        CEditGrid::OnDelete();
        return;
    }
    ROWCOL row = 0;
    ROWCOL column = 0;
    // The append row lies past the last record and has nothing to delete.
    if (!m_pDataController->AllowEdit() || !GetCurrentCell(row, column) || static_cast<long>(row) > Model().records())
        return;
    // The unsaved edit is dropped before the controller is asked, so it is lost even when the
    // deletion is then refused.
    if (state() == QAbstractItemView::EditingState)
        if (QWidget* editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    if (!m_pDataController->DeleteAllowed(this, row, column))
        return;
    // The controller gets these by reference and may choose the cell to go to afterwards;
    // unchanged values leave the cursor alone.
    ROWCOL newRow = row;
    ROWCOL newColumn = column;
    if (Model().positionOn(static_cast<int>(row) - 1)) {
        m_pDataController->Delete(this, newRow, newColumn);
        ClearBrowseParams();
        if (newRow != row || newColumn != column)
            SetCurrentCell(newRow, newColumn);
        const RecordsetPtr rs = GetRecordset();
        // When the deleted row was the last one, its number now exceeds the count (row 5 with 4
        // records left), so the cursor goes back to the starting cell. After deleting row 2 of 5
        // it stays.
        if (m_pMoveController && rs && rs->recordCount() < static_cast<long>(row))
            m_pMoveController->SetInitialCell(this);
        if (m_pCnt && m_pCnt->Sum())
            m_pCnt->Sum()->update();
    }
    viewport()->update();
}

bool CEditGridExt::OnCommand(UINT command)
{
    // A command the controller declines causes no refresh and goes on to the base grid.
    if (!m_pDataController || !m_pDataController->OnCommandCall(this, command))
        return false;
    ClearBrowseParams();
    viewport()->update();
    if (m_pCnt && m_pCnt->Sum())
        m_pCnt->Sum()->update();
    ShowWarning();
    return true;
}

bool CEditGridExt::onCmdMsg(ui::CommandMessage& message)
{
    // A probe just asks whether a command is available, so it must not reach OnCommand, which
    // would carry it out.
    if (message.code == ui::CN_COMMAND && !message.probeOnly && OnCommand(message.id))
        return true;
    return CEditGrid::onCmdMsg(message);
}

bool CEditGridExt::keyForDataController(int key)
{
    // Any other key reaches the controller by its virtual-key code, as the window's key messages carry it.
    if (std::find(kStoringKeys.begin(), kStoringKeys.end(), key) == kStoringKeys.end()) {
        const int code = ui::virtualKeyFromQt(key);
        return code != 0 && m_pDataController->OnFunctionCall(this, code);
    }
    // The cell being edited is stored first, or its change dropped when it is not valid.
    if (!StoreEditor())
        if (QWidget* editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    // Insert needs no current cell, so it is handled before the check that the other keys depend
    // on.
    if (key == Qt::Key_Insert)
        return m_pDataController->OnFunctionInsert(this);
    ROWCOL row = 0;
    ROWCOL column = 0;
    if (!GetCurrentCell(row, column))
        return false;
    switch (key) {
    case Qt::Key_F2: return m_pDataController->OnFunctionCallF2(this, row, column);
    case Qt::Key_F4: return m_pDataController->OnFunctionCallF4(this, row, column);
    case Qt::Key_F9: return m_pDataController->OnFunctionCallF9(this, row, column);
    // F11 is the one storing key left here. A key added to kStoringKeys without its own case would
    // be handled as F11.
    default: return m_pDataController->OnFunctionCallF11(this, row, column);
    }
}

bool CEditGridExt::preTranslateMessage(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Ctrl+Enter bypasses the move controller. Enter that it declines is still offered to the
        // data controller.
        if (enter && !(key->modifiers() & Qt::ControlModifier) && m_pMoveController &&
            m_pMoveController->OnKeyDownReturn(this))
            return true;
        if (m_pDataController && keyForDataController(key->key()))
            return true;
    }
    return CEditGrid::preTranslateMessage(event);
}

} // namespace qx::controls
