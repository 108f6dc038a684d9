#pragma once
// Window timers: a timer of a widget, named by the caller's id, arrives as WM_TIMER with the id
// in wParam through the widget's behaviour chain, so behaviour objects can own timers as well.

#include "platform/ui/message.h"

class QWidget;

namespace qx::ui {

// Starts or restarts the widget's timer; returns the id (0 for a null widget).
UINT setTimer(QWidget* widget, UINT id, int milliseconds);
// Stops it; false when the widget has no such timer.
bool killTimer(QWidget* widget, UINT id);

} // namespace qx::ui
