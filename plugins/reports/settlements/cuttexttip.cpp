/*
 * Shows the whole text of a cell in one chosen column when the cell is too narrow for it. The
 * object filters the events of the grid's viewport: a tool-tip request goes to TipAt, which gives
 * a text only for a cut cell of that field, and later mouse or wheel events hide the tip again.
 */
#include "plugins/reports/settlements/cuttexttip.h"

#include "controls/cells/gridcell_delegate.h"
#include "controls/cells/gridcell_tip.h"
#include "controls/grid/basegrid.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>

namespace qx::vantel {

CutTextTip::CutTextTip(controls::CBaseGrid& grid, std::string field)
    : QObject(grid.viewport()), m_grid(grid), m_field(std::move(field))
{
}

CutTextTip* CutTextTip::Install(controls::CBaseGrid& grid, std::string field)
{
    // The viewport is the parent and deletes the filter with itself, so the caller need not keep
    // the pointer.
    auto* tip = new CutTextTip(grid, std::move(field));
    grid.viewport()->installEventFilter(tip);
    // Moves without a button reach the cells only so; the tip needs them to go with its cell.
    grid.viewport()->setMouseTracking(true);
    return tip;
}

std::optional<QString> CutTextTip::TipAt(QPoint pos) const
{
    const QModelIndex index = m_grid.indexAt(pos);
    if (!index.isValid())
        return std::nullopt;
    // Column records are numbered from 1, model columns from 0.
    const controls::CVelColInfoCustImpl* column = m_grid.ColumnRecord(static_cast<controls::ROWCOL>(index.column()) + 1);
    if (!column || column->strDBField != m_field)
        return std::nullopt;
    const controls::CellStyle style = m_grid.CellStyleAt(index.row(), index.column());
    const QString value = index.data().toString();
    // A text exactly as wide as its cell is not cut and gets no tip.
    if (controls::CGridCellDelegate::WholeWidth(style, value, m_grid.font()) <= m_grid.visualRect(index).width())
        return std::nullopt;
    return controls::CGridCellDelegate::ShownText(style, value);
}

bool CutTextTip::eventFilter(QObject* watched, QEvent* event)
{
    // The tip goes as the mouse leaves its cell, as a button or the wheel is used.
    switch (event->type()) {
    case QEvent::MouseMove:
        // Moves within the same cell leave the tip up.
        if (m_tip && m_tip->isVisible() &&
            m_grid.indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()) != m_shownAt)
            m_tip->hide();
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        if (m_tip)
            m_tip->hide();
        break;
    default:
        break;
    }
    // The base filter returns false, so the grid still receives the moves, clicks and wheel turns
    // that hid the tip.
    if (event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const std::optional<QString> text = TipAt(help->pos());
    if (!text) {
        // The request may come from another cell while the tip of the last one is still up.
        if (m_tip)
            m_tip->hide();
        return QObject::eventFilter(watched, event);
    }
    if (!m_tip)
        m_tip = new controls::CVelTextCellTipWnd(&m_grid);
    // Where the list puts its own cell tips.
    m_shownAt = m_grid.indexAt(help->pos());
    m_tip->ShowTip(*text, help->globalPos() + QPoint(0, 20), m_grid.font());
    // Stops the event here, so that the viewport does not handle the request as well.
    return true;
}

} // namespace qx::vantel
