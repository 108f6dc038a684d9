#pragma once
// The scroll bar messages and their codes (the low word of wParam), kept with their Windows numbers.

#include "platform/ui/message.h"

namespace qx::controls {

constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr int SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5,
              SB_TOP = 6, SB_BOTTOM = 7, SB_ENDSCROLL = 8;

} // namespace qx::controls
