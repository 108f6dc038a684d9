#pragma once
// Styles of a top-level window's title bar at their Windows values. They share their bits with
// WS_GROUP and WS_TABSTOP, which only controls carry, so they mean something only in a window's
// own style.

#include "platform/ui/styles.h"

constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
