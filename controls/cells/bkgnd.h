#pragma once
// "vel_bkgnd": a flat panel behind a group of a dialog's controls. It paints the dialog's static
// background and a one-pixel frame in the shadow colour, lies below its siblings and never takes
// input.

#include "controls/core/subclasswnd.h"

namespace qx::controls {

class QV_EXPORT CVelBkgnd : public CSubclassWnd {
public:
    CVelBkgnd() : CSubclassWnd(true) {}
    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;
};

QV_EXPORT void BkgndSubclassProc(QWidget* window, void* createStruct);

} // namespace qx::controls
