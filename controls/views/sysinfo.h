#pragma once
// The system colours and metrics the library's painting asks for, by their Windows numbers, taken
// from the application's palette, style and screen; colour values packed as 0x00BBGGRR where a
// control keeps or compares them as numbers; and the percentage blend of two colours.

#include "controls/core/export.h"

#include <QtGui/QColor>

#include <cstdint>

namespace qx::controls {

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return c & 0xFF; }
constexpr int GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

// "No colour" of the colour fields that may be left to a default.
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF ToColorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

enum SysColor : int {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 26,
    COLOR_3DFACE = COLOR_BTNFACE,
    COLOR_3DSHADOW = COLOR_BTNSHADOW,
    COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT,
};

// The colour standing for the system colour in the application's current palette; black for a
// number no table row names.
QV_EXPORT QColor GetSysColor(int index);
inline COLORREF GetSysColorRef(int index) { return ToColorRef(GetSysColor(index)); }

enum SysMetric : int {
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CXVSCROLL = 2,
    SM_CYHSCROLL = 3,
    SM_CYCAPTION = 4,
    SM_CXBORDER = 5,
    SM_CYBORDER = 6,
    SM_CXDLGFRAME = 7,
    SM_CYDLGFRAME = 8,
    SM_CXFULLSCREEN = 16,
    SM_CYFULLSCREEN = 17,
    SM_CXMINTRACK = 34,
    SM_CYMINTRACK = 35,
    SM_CXEDGE = 45,
    SM_CYEDGE = 46,
    SM_CYSMCAPTION = 51,
    SM_CXMAXTRACK = 59,
    SM_CYMAXTRACK = 60,
};

// The metric for the primary screen and the application's style.
QV_EXPORT int GetSystemMetrics(int index);

// Per channel (first × (100 − p) + second × p) / 100, truncated: p per cent of the second.
QV_EXPORT COLORREF BlendColor(COLORREF first, COLORREF second, int percentage);
QV_EXPORT QColor BlendColor(const QColor& first, const QColor& second, int percentage);

} // namespace qx::controls
