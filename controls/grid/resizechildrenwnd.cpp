/*
 * Shares out the window's area on each resize or direct request: the other children take their
 * bands in turn from one shared record, and the main child gets the remainder.
 */
#include "controls/grid/resizechildrenwnd.h"

#include "platform/ui/window.h"

namespace qx::controls {

CResizeChildrenWnd::CResizeChildrenWnd(QWidget* parent) : WindowT<QWidget>(parent) {}

void CResizeChildrenWnd::RecalcLayout()
{
    ResizeWindows(rect(), ui::controlId(this));
}

void CResizeChildrenWnd::ResizeWindows(QRect area, int mainId)
{
    LayoutRecord record{area};
    QWidget* main = nullptr;
    for (QWidget* child : ui::childWindows(this)) {
        if (ui::controlId(child) == mainId) {
            // The first match wins; later children with the same id are neither asked nor placed.
            main = main ? main : child;
            continue;
        }
        ui::sendMessage(child, WM_VEL_LAYOUT, 0, ui::toLParam(&record));
    }
    if (main)
        main->setGeometry(record.free.marginsRemoved(margins_));
}

void CResizeChildrenWnd::resizeEvent(QResizeEvent* event)
{
    WindowT<QWidget>::resizeEvent(event);
    RecalcLayout();
}

} // namespace qx::controls
