#include "controls/core/visualstyles.h"

#include "controls/views/sysinfo.h"

#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <cstring>

namespace qx::controls {

struct ThemeData {
    QWidget* window;
    std::string classList;
};

namespace {

constexpr const char* unthemedProperty = "qxUnthemed";
constexpr const char* dialogTextureProperty = "qxDialogTexture";

struct ThemeState {
    bool enabled;
    std::uint32_t appProperties = 0;
    ThemeState()
    {
        const char* env = std::getenv("QX_THEMED");
        enabled = env && std::strcmp(env, "1") == 0;
    }
};

ThemeState& themeState()
{
    static ThemeState s;
    return s;
}

} // namespace

void CVisualStylesXP::EnableTheming(bool enable)
{
    themeState().enabled = enable;
}

HTHEME CVisualStylesXP::OpenThemeData(QWidget* window, const std::string& classList)
{
    if (!IsAppThemed())
        return nullptr;
    return new ThemeData{window, classList};
}

HRESULT CVisualStylesXP::CloseThemeData(HTHEME theme)
{
    if (!theme)
        return E_FAIL;
    delete theme;
    return S_OK;
}

HTHEME CVisualStylesXP::GetWindowTheme(QWidget* window)
{
    return IsWindowThemed(window) ? OpenThemeData(window, "Window") : nullptr;
}

HRESULT CVisualStylesXP::DrawThemeBackground(HTHEME theme, QPainter* painter, int part, int stateId, const QRect& rect,
                                             const QRect* clip)
{
    if (!theme || !painter || !IsAppThemed())
        return E_FAIL;
    QWidget* w = theme->window;
    QStyle* style = w ? w->style() : nullptr;
    if (!style)
        return E_FAIL;
    painter->save();
    if (clip)
        painter->setClipRect(*clip, Qt::IntersectClip);
    HRESULT hr = S_OK;
    if (theme->classList == "Edit" && part == EP_EDITTEXT) {
        QStyleOptionFrame option;
        option.initFrom(w);
        option.rect = rect;
        option.lineWidth = 1;
        if (stateId == ETS_DISABLED)
            option.state &= ~QStyle::State_Enabled;
        style->drawPrimitive(QStyle::PE_FrameLineEdit, &option, painter, w);
    } else if (theme->classList == "Button" && part == BP_PUSHBUTTON) {
        QStyleOptionButton option;
        option.initFrom(w);
        option.rect = rect;
        style->drawControl(QStyle::CE_PushButtonBevel, &option, painter, w);
    } else {
        hr = E_FAIL;
    }
    painter->restore();
    return hr;
}

bool CVisualStylesXP::IsThemePartDefined(HTHEME theme, int part, int)
{
    return theme && ((theme->classList == "Edit" && part == EP_EDITTEXT) ||
                     (theme->classList == "Button" && part == BP_PUSHBUTTON));
}

HRESULT CVisualStylesXP::GetThemeBackgroundContentRect(HTHEME theme, int part, int stateId, const QRect& rect,
                                                       QRect* content)
{
    if (!content || !IsAppThemed() || !IsThemePartDefined(theme, part, stateId) || !theme->window)
        return E_FAIL;
    QWidget* w = theme->window;
    const QStyle* style = w->style();
    if (theme->classList == "Edit") {
        QStyleOptionFrame option;
        option.initFrom(w);
        option.rect = rect;
        option.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, w);
        *content = style->subElementRect(QStyle::SE_LineEditContents, &option, w);
    } else {
        QStyleOptionButton option;
        option.initFrom(w);
        option.rect = rect;
        *content = style->subElementRect(QStyle::SE_PushButtonContents, &option, w);
    }
    return S_OK;
}

HRESULT CVisualStylesXP::DrawThemeParentBackground(QWidget* window, QPainter* painter, const QRect* rect)
{
    QWidget* parent = window ? window->parentWidget() : nullptr;
    if (!parent || !painter || !IsAppThemed())
        return E_FAIL;
    painter->fillRect(rect ? *rect : window->rect(), parent->palette().brush(parent->backgroundRole()));
    return S_OK;
}

bool CVisualStylesXP::IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int stateId)
{
    return IsAppThemed() && IsThemePartDefined(theme, part, stateId) && theme->classList == "Button";
}

QBrush CVisualStylesXP::GetThemeSysColorBrush(HTHEME theme, int colorId)
{
    if (!theme || !IsAppThemed())
        return QBrush();
    return QBrush(GetThemeSysColor(theme, colorId));
}

bool CVisualStylesXP::GetThemeSysBool(HTHEME, int)
{
    return false;
}

int CVisualStylesXP::GetThemeSysSize(HTHEME theme, int sizeId)
{
    return theme && IsAppThemed() ? GetSystemMetrics(sizeId) : 0;
}

HRESULT CVisualStylesXP::EnableThemeDialogTexture(QWidget* window, std::uint32_t flags)
{
    if (!IsAppThemed() || !window)
        return E_FAIL;
    if (flags & ETDT_DISABLE)
        window->setProperty(dialogTextureProperty, false);
    else if (flags & ETDT_ENABLE)
        window->setProperty(dialogTextureProperty, true);
    return S_OK;
}

bool CVisualStylesXP::IsThemeDialogTextureEnabled(const QWidget* window)
{
    return IsAppThemed() && window && window->property(dialogTextureProperty).toBool();
}

bool CVisualStylesXP::IsThemeActive()
{
    return themeState().enabled;
}

bool CVisualStylesXP::IsAppThemed()
{
    return themeState().enabled;
}

HRESULT CVisualStylesXP::SetWindowTheme(QWidget* window, const char*, const char* idList)
{
    if (!IsAppThemed() || !window)
        return E_FAIL;
    window->setProperty(unthemedProperty, idList && *idList == '\0');
    return S_OK;
}

QColor CVisualStylesXP::GetThemeSysColor(HTHEME theme, int)
{
    if (!theme || !IsAppThemed())
        return QColor(0xFF, 0xFF, 0xFF);
    return theme->window ? theme->window->palette().color(QPalette::Window) : QColor(0xFF, 0xFF, 0xFF);
}

std::uint32_t CVisualStylesXP::GetThemeAppProperties()
{
    return IsAppThemed() ? themeState().appProperties : 0;
}

void CVisualStylesXP::SetThemeAppProperties(std::uint32_t flags)
{
    if (IsAppThemed())
        themeState().appProperties = flags;
}

bool CVisualStylesXP::IsWindowThemed(const QWidget* window)
{
    return IsAppThemed() && window && !window->property(unthemedProperty).toBool();
}

} // namespace qx::controls
