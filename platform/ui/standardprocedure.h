#pragma once
// The part of the standard controls' window procedures that the system's code relies on:
// messages such as EM_SETREADONLY or WM_SETTEXT answered by Qt widgets as the Windows controls
// answer them. Widgets of the system's own classes answer in their own handlers.

#include "platform/ui/message.h"

class QWidget;

namespace qx::ui {

// Answers the message when the widget's class knows it (sets handled and result).
void standardProcedure(QWidget* widget, MessageEvent& message);

} // namespace qx::ui
