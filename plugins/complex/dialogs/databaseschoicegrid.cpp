/*
 * Keeps the tick of the office's row out of reach of single edits while the other rows behave as
 * in CChoiceGrid. Clicks and double clicks are refused by the row's negative id, Space and the
 * grey text go by the row's position. Both tests hold together only while the office's row is the
 * first one.
 */
#include "plugins/complex/dialogs/databaseschoicegrid.h"

#include "controls/grid/cellstyle.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/guard.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtCore/QItemSelectionModel>

namespace qx::complex {

namespace {

constexpr COLORREF kOfficeRowGrey = controls::RGB(144, 144, 144);

} // namespace

void CDatabasesChoiceGrid::GetStyleRowCol(controls::ROWCOL row, controls::ROWCOL column, controls::CellStyle& style)
{
    CChoiceGrid::GetStyleRowCol(row, column, style);
    if (row == 1)
        style.textColour = kOfficeRowGrey;
}

void CDatabasesChoiceGrid::OnCheckClicked(controls::ROWCOL row)
{
    if (ROW2ID(static_cast<DWORD>(row)) < 0)
        return;
    CChoiceGrid::OnCheckClicked(row);
}

bool CDatabasesChoiceGrid::IsOfficeRowSelected() const
{
    if (!selectionModel())
        return false;
    // The model counts rows from 0, the grid from 1, so top and bottom 0 mean grid row 1. A range
    // over the first three rows has bottom 2 and does not count.
    const QItemSelection selection = selectionModel()->selection();
    return !selection.isEmpty() && selection.front().top() == 0 && selection.front().bottom() == 0;
}

bool CDatabasesChoiceGrid::ProcessKeys(const QKeyEvent* key)
{
    // Alt+Space types no character: it is the window's menu.
    if (key->key() == Qt::Key_Space && !(key->modifiers() & Qt::AltModifier)) {
        if (!IsOfficeRowSelected())
            ToggleRangeList();
        // Space is consumed even when nothing was toggled, so the base class does not act on it.
        return true;
    }
    return CListGrid::ProcessKeys(key);
}

void CDatabasesChoiceGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    bool ignored = IsOfficeRowSelected();
    // Model row 0 is grid row 1, hence the added one.
    if (index.isValid() && !ignored)
        ui::guarded(this, [&] { ignored = ROW2ID(static_cast<DWORD>(index.row()) + 1) < 0; });
    if (ignored) {
        event->accept();
        return;
    }
    CChoiceGrid::mouseDoubleClickEvent(event);
}

} // namespace qx::complex
