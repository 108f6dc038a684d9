#pragma once
// The part of the standard controls' window procedures that the system's code relies on:
// messages such as EM_SETREADONLY or WM_SETTEXT answered by Qt widgets as the Windows controls
// answer them. Widgets of the system's own classes answer in their own handlers.

#include "platform/ui/message.h"

#include <cstddef>
#include <string_view>

class QWidget;

namespace qx::ui {

// Answers the message when the widget's class knows it (sets handled and result).
void standardProcedure(QWidget* widget, MessageEvent& message);

// Copies at most size − 1 bytes of the text into a caller's buffer without cutting a UTF-8
// character, and terminates it; returns the bytes copied (0 for no buffer).
std::size_t copyTextToBuffer(std::string_view text, char* buffer, std::size_t size);

} // namespace qx::ui
