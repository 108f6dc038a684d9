#pragma once
// Themed drawing through the Qt style, or none. With theming off (the default) every member
// answers its fixed fallback and the library paints its own flat look; with theming on, parts
// are drawn by the application's Qt style. Callers test results the same way either way.

#include "controls/core/export.h"
#include "platform/base/hresult.h"

#include <QtCore/QRect>
#include <QtGui/QBrush>
#include <QtGui/QColor>

#include <cstdint>
#include <string>

class QPainter;
class QWidget;

namespace qx::controls {

struct ThemeData;
using HTHEME = ThemeData*;

constexpr int EP_EDITTEXT = 1;
constexpr int ETS_NORMAL = 1;
constexpr int ETS_DISABLED = 4;
constexpr int BP_PUSHBUTTON = 1;
constexpr int PBS_NORMAL = 1;
constexpr std::uint32_t ETDT_DISABLE = 0x1;
constexpr std::uint32_t ETDT_ENABLE = 0x2;

class QV_EXPORT CVisualStylesXP {
public:
    // Switches theming for the process (the stand-in for the visual-styles library being
    // present and active). Off by default; the environment variable QX_THEMED=1 turns it on.
    static void EnableTheming(bool enable);

    static HTHEME OpenThemeData(QWidget* window, const std::string& classList);
    static HRESULT CloseThemeData(HTHEME theme);
    static HTHEME GetWindowTheme(QWidget* window);
    // Draws the part of the class in the state; E_FAIL when not themed or the part is unknown.
    static HRESULT DrawThemeBackground(HTHEME theme, QPainter* painter, int part, int state, const QRect& rect,
                                       const QRect* clip = nullptr);
    // The part of rect left for the content inside the part's frame; E_FAIL (content untouched)
    // when not themed or for a part the style does not draw.
    static HRESULT GetThemeBackgroundContentRect(HTHEME theme, int part, int state, const QRect& rect,
                                                 QRect* content);
    static bool IsThemePartDefined(HTHEME theme, int part, int state);
    // Fills rect (the window's coordinates, the whole window when null) with the parent's background,
    // for a part that leaves pixels to it; E_FAIL and nothing drawn when not themed or without a parent.
    static HRESULT DrawThemeParentBackground(QWidget* window, QPainter* painter, const QRect* rect);
    // Whether the part drawn leaves pixels of its rectangle to the parent (a push button's bevel
    // has rounded corners in the styles); FALSE when not themed.
    static bool IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);
    static bool IsThemeActive();
    static bool IsAppThemed();
    // An empty id list switches theming off for this window, as BS_FLAT buttons do.
    static HRESULT SetWindowTheme(QWidget* window, const char* appName, const char* idList);
    // White when not themed.
    static QColor GetThemeSysColor(HTHEME theme, int colorId);
    // A brush of that colour; no brush (Qt::NoBrush) when not themed.
    static QBrush GetThemeSysColorBrush(HTHEME theme, int colorId);
    // The styles carry none of the system's theme booleans: FALSE, as when not themed.
    static bool GetThemeSysBool(HTHEME theme, int boolId);
    // The system metric of that number (GetSystemMetrics); 0 when not themed.
    static int GetThemeSysSize(HTHEME theme, int sizeId);
    // ETDT_ENABLE gives the dialog the tab-page texture, ETDT_DISABLE takes it away; E_FAIL when
    // not themed.
    static HRESULT EnableThemeDialogTexture(QWidget* window, std::uint32_t flags);
    static bool IsThemeDialogTextureEnabled(const QWidget* window);
    static std::uint32_t GetThemeAppProperties();
    static void SetThemeAppProperties(std::uint32_t flags);

    // Whether the window draws itself with the theme (themed application, window not excluded).
    static bool IsWindowThemed(const QWidget* window);
};

} // namespace qx::controls
