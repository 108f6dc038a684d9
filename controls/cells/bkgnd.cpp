/*
 * Takes over a widget's painting to draw a framed panel, after setting its styles and stacking
 * order when it is hooked.
 */
#include "controls/cells/bkgnd.h"

#include "controls/core/ctlcolor.h"
#include "controls/views/stock.h"
#include "platform/ui/window.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

namespace qx::controls {

bool CVelBkgnd::HookWindow(QWidget* window)
{
    const bool result = CSubclassWnd::HookWindow(window);
    // A null window only unhooks, so there is nothing to style and the members stay untouched.
    if (!window)
        return result;
    qx::ui::setWindowStyle(window, qx::ui::windowStyle(window) | WS_DISABLED | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    qx::ui::setWindowExStyle(window, qx::ui::windowExStyle(window) & ~WS_EX_CLIENTEDGE);
    // Below every sibling, so the controls over it are never painted over.
    window->lower();
    return result;
}

bool CVelBkgnd::windowProc(QEvent* event)
{
    if (event->type() != QEvent::Paint)
        return CSubclassWnd::windowProc(event);
    QWidget* w = GetHwnd();
    QPainter p(w);
    // The brush is queried at each paint, so a changed dialog colour shows at the next one.
    p.fillRect(w->rect(), QueryCtlColors(w, WM_CTLCOLORSTATIC).brush);
    p.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past its rectangle, so a width of 100 is drawn as 99
    // to keep the right edge visible.
    p.drawRect(w->rect().adjusted(0, 0, -1, -1));
    return true;
}

void BkgndSubclassProc(QWidget* window, void*) { (new CVelBkgnd)->HookWindow(window); }

} // namespace qx::controls
