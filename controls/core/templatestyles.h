#pragma once
// Window styles of the controls in the library's built-in dialog templates.

#include "platform/ui/styles.h"

namespace qx::controls {

inline constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
inline constexpr DWORD kTab = kChild | WS_TABSTOP;
// A combo box whose list drops down under an edit.
inline constexpr DWORD kDropDown = 0x0002;

} // namespace qx::controls
