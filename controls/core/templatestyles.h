#pragma once
// Window styles of the controls in the library's built-in dialog templates.

#include "platform/ui/styles.h"

namespace qx::controls {

inline constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
inline constexpr DWORD kTab = kChild | WS_TABSTOP;

} // namespace qx::controls
