/*
 * Answers requests for system colours and metrics by their Windows numbers from the running Qt
 * application. A colour is looked up in a table that names a palette group and role, while a
 * metric comes from the primary screen, the current style or a fixed pixel count. Nothing is
 * cached, so a changed palette, style or screen shows in the next call. The blends work on packed
 * values, and the QColor form converts to them and back. Style metrics need the QApplication
 * object to exist.
 */
#include "controls/views/sysinfo.h"

#include <QtGui/QPalette>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include <array>

namespace qx::controls {

namespace {

// The group matters as much as the role: grey text and window text both use QPalette::Text, and
// only Disabled against Active tells them apart.
struct ColorSource {
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Which palette entry stands for each system colour.
constexpr std::array<ColorSource, 26> sysColorSources{{
    {COLOR_SCROLLBAR, QPalette::Active, QPalette::Button},
    {COLOR_BACKGROUND, QPalette::Active, QPalette::Dark},
    {COLOR_ACTIVECAPTION, QPalette::Active, QPalette::Highlight},
    {COLOR_INACTIVECAPTION, QPalette::Inactive, QPalette::Mid},
    {COLOR_MENU, QPalette::Active, QPalette::Window},
    {COLOR_WINDOW, QPalette::Active, QPalette::Base},
    {COLOR_WINDOWFRAME, QPalette::Active, QPalette::Shadow},
    {COLOR_MENUTEXT, QPalette::Active, QPalette::WindowText},
    {COLOR_WINDOWTEXT, QPalette::Active, QPalette::Text},
    {COLOR_CAPTIONTEXT, QPalette::Active, QPalette::HighlightedText},
    {COLOR_ACTIVEBORDER, QPalette::Active, QPalette::Button},
    {COLOR_INACTIVEBORDER, QPalette::Inactive, QPalette::Button},
    {COLOR_APPWORKSPACE, QPalette::Active, QPalette::Mid},
    {COLOR_HIGHLIGHT, QPalette::Active, QPalette::Highlight},
    {COLOR_HIGHLIGHTTEXT, QPalette::Active, QPalette::HighlightedText},
    {COLOR_BTNFACE, QPalette::Active, QPalette::Button},
    {COLOR_BTNSHADOW, QPalette::Active, QPalette::Mid},
    {COLOR_GRAYTEXT, QPalette::Disabled, QPalette::Text},
    {COLOR_BTNTEXT, QPalette::Active, QPalette::ButtonText},
    {COLOR_INACTIVECAPTIONTEXT, QPalette::Inactive, QPalette::WindowText},
    {COLOR_BTNHIGHLIGHT, QPalette::Active, QPalette::Light},
    {COLOR_3DDKSHADOW, QPalette::Active, QPalette::Shadow},
    {COLOR_3DLIGHT, QPalette::Active, QPalette::Midlight},
    {COLOR_INFOTEXT, QPalette::Active, QPalette::ToolTipText},
    {COLOR_INFOBK, QPalette::Active, QPalette::ToolTipBase},
    {COLOR_HOTLIGHT, QPalette::Active, QPalette::Link},
}};

QRect screenGeometry(bool available)
{
    const QScreen* screen = QApplication::primaryScreen();
    // Qt returns null when no screen is connected; the fixed size then serves for the whole and
    // the available area alike, so callers still get a usable width and height.
    if (!screen)
        return QRect(0, 0, 1024, 768);
    return available ? screen->availableGeometry() : screen->geometry();
}

// No style option or widget is passed, so the style gives its general value rather than one fitted
// to a particular control.
int styleMetric(QStyle::PixelMetric metric)
{
    return QApplication::style()->pixelMetric(metric);
}

// With p from 0 to 100 the result stays between a and b. For a = 200, b = 100, p = 25 it is (15000
// + 2500) / 100 = 175. Nothing clamps p here, so callers keep it in that range.
int channel(int a, int b, int p)
{
    return (a * (100 - p) + b * p) / 100;
}

} // namespace

QColor GetSysColor(int index)
{
    const QPalette palette = QApplication::palette();
    // Numbers are compared instead of used as positions because 25 has no row: position 25 holds
    // COLOR_HOTLIGHT, which is 26. Aliases such as COLOR_3DFACE find the row of the number they
    // share.
    for (const ColorSource& source : sysColorSources)
        if (source.index == index)
            return palette.color(source.group, source.role);
    return QColor(0, 0, 0);
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        return screenGeometry(false).width();
    case SM_CYSCREEN:
        return screenGeometry(false).height();
    // The width of a vertical bar and the height of a horizontal one are the same thickness in Qt,
    // so one metric serves both.
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return styleMetric(QStyle::PM_ScrollBarExtent);
    case SM_CYCAPTION:
        return styleMetric(QStyle::PM_TitleBarHeight);
    case SM_CYSMCAPTION:
        return styleMetric(QStyle::PM_TitleBarHeight) - 2;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFULLSCREEN:
        return screenGeometry(true).width();
    case SM_CYFULLSCREEN:
        return screenGeometry(true).height();
    case SM_CXMINTRACK:
        return 136;
    case SM_CYMINTRACK:
        return 39;
    // Measured from the whole screen, not the available area: a 1920 pixel wide screen gives 1932.
    case SM_CXMAXTRACK:
        return screenGeometry(false).width() + 12;
    case SM_CYMAXTRACK:
        return screenGeometry(false).height() + 12;
    default:
        return 0;
    }
}

COLORREF BlendColor(COLORREF first, COLORREF second, int percentage)
{
    // Only the three low bytes are read, so CLR_DEFAULT blends as black; callers resolve it to a
    // real colour first.
    return RGB(channel(GetRValue(first), GetRValue(second), percentage),
               channel(GetGValue(first), GetGValue(second), percentage),
               channel(GetBValue(first), GetBValue(second), percentage));
}

QColor BlendColor(const QColor& first, const QColor& second, int percentage)
{
    // The packed arguments select the COLORREF overload, so this does not call itself. Alpha is
    // lost on the way and the result is opaque.
    return ToQColor(BlendColor(ToColorRef(first), ToColorRef(second), percentage));
}

} // namespace qx::controls
