#pragma once
// Helpers the framework's windows and the frame share: showing and hiding that follows the desktop's
// menu-animation settings, translucency, bitmaps recoloured to the current colours, aligned bitmap
// drawing, gradient fills, window placement in the profile, menu merging, accelerator key names,
// and errors and messages shown through the host's tip.

#include "interfaces/host.h"

#include <QtGui/QColor>
#include <QtGui/QPixmap>

#include <cstdarg>
#include <string>
#include <string_view>

class QMenu;
class QPainter;
class QRect;

namespace qx::app {

inline constexpr std::uint32_t AW_HOR_POSITIVE = 0x1;
inline constexpr std::uint32_t AW_HOR_NEGATIVE = 0x2;
inline constexpr std::uint32_t AW_HIDE = 0x10000;
inline constexpr std::uint32_t AW_ACTIVATE = 0x20000;
inline constexpr std::uint32_t AW_SLIDE = 0x40000;
inline constexpr std::uint32_t AW_BLEND = 0x80000;
inline constexpr UINT SWP_NOSIZE = 0x1;
inline constexpr UINT SWP_NOMOVE = 0x2;
inline constexpr UINT SWP_NOZORDER = 0x4;
inline constexpr UINT SWP_SHOWWINDOW = 0x40;

// Alignment of BlitAlignedBitmap: centre or right on x, centre or bottom on y; 0x100 keeps the clip.
inline constexpr UINT BAB_HCENTER = 0x1;
inline constexpr UINT BAB_RIGHT = 0x2;
inline constexpr UINT BAB_VCENTER = 0x4;
inline constexpr UINT BAB_BOTTOM = 0x8;
inline constexpr UINT BAB_NOCLIP = 0x100;

// Shows or hides (AW_HIDE) the window over 200 ms, fading (AW_BLEND) or sliding along its width,
// and returns when it is done; without AW_ACTIVATE a shown window is not activated.
void AnimateWindowCompat(QWidget* window, std::uint32_t flags);
void SetWindowAlpha(QWidget* window, int percent);
void RepaintVisibleChildren(QWidget* window);
void AnimateShowWindow(QWidget* window);
void AnimateHideWindow(QWidget* window);

// A palette bitmap of the resources with its colour table running from black to the face colour
// and on to the window colour (option 0) or white (option 1); null when it cannot be loaded. A
// bitmap without a colour table is given as it is.
QPixmap LoadResourceBitmapEx(const QString& resource, int option);
QPixmap GetSkinBitmapFrom(IFlgSkin* skin, UINT index, int option);
QPixmap RtGetSkinBitmap(UINT index, int option);
QRgb GetBitmapPixel(const QPixmap& bitmap, int x, int y);
// Draws the bitmap aligned at (x, y); unless BAB_NOCLIP, excludes it from the painter's clip.
// The size: width in the low 16 bits, height in the high.
std::uint32_t BlitAlignedBitmap(QPainter& painter, int x, int y, const QPixmap& bitmap, UINT flags);
// Horizontal bands stepping from the top colour to the bottom colour.
void FillGradientRect(QPainter& painter, const QRect& rect, QColor top, QColor bottom);
// The virtual-key code of an accelerator key name of the configuration; -1 for an unknown name.
int KeyNameToVirtualKey(std::string_view name);

// Placement as "left,top,width,height,show" in the application profile. Load answers whether the
// entry was valid; SWP_NOMOVE, SWP_NOSIZE and SWP_NOZORDER in the flags keep the window's position,
// size and z-order; with SWP_SHOWWINDOW the window is shown either way.
BOOL LoadWindowPos(const char* section, const char* entry, QWidget* window, UINT flags);
void SaveWindowPos(const char* section, const char* entry, const QWidget* window);

struct MenuMergeState {
    std::int32_t inserted = 0; // items the last merge put in
    std::int32_t fixed = 0;    // items at the end of the bar that every merge keeps behind its own
};
// Replaces the items of the previous merge in the frame's menu bar by the items of the pop-up menu.
void RtMergeMenu(MenuMergeState& state, QWidget* menuBar, const QMenu* popup);

// Only the modifier keys (Shift, Ctrl, Alt) can be asked about.
BOOL IsKeyDown(int virtualKey);

// Shows a failed call's description at the window, titled with the program's name; returns `hr`.
HRESULT RtShowComError(IFlgInstance* instance, QWidget* window, HRESULT hr, IUnknown* object, REFIID iid);
void RtMessageBoxV(IFlgInstance* instance, QWidget* window, const char* format, ...) __attribute__((format(printf, 3, 4)));

} // namespace qx::app
