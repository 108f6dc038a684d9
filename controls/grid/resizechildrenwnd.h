#pragma once
// A window that lays its children out as bands around one main child: every other child is asked
// (WM_VEL_LAYOUT with a LayoutRecord) to take a band of the free client area, then the main child,
// the one that carries the window's own control id, fills what is left, inset by the margins.

#include "controls/core/export.h"
#include "controls/grid/gridcommands.h"
#include "platform/ui/windowbase.h"

#include <QtCore/QMargins>
#include <QtWidgets/QWidget>

namespace qx::controls {

class QV_EXPORT CResizeChildrenWnd : public ui::WindowT<QWidget> {
public:
    explicit CResizeChildrenWnd(QWidget* parent = nullptr);

    void SetMargins(const QMargins& margins) { margins_ = margins; }
    void RecalcLayout();

protected:
    void ResizeWindows(QRect area, int mainId);
    void resizeEvent(QResizeEvent* event) override;

private:
    QMargins margins_;
};

} // namespace qx::controls
