/*
 * Offers the calls of the Windows theme interface on top of Qt's styles, palettes and fonts. A
 * handle pairs a window with a class name, and the drawing and measuring calls ask that window's
 * style, palette or font for the answer. Two parts are known, the edit field and the push button;
 * other pairs of class and part fail. One shared state decides whether theming is on, and while it
 * is off no handles are opened and the calls return failure or a neutral value. Handles come from
 * the open calls and must be given back to the close call.
 */
#include "controls/core/visualstyles.h"

#include "controls/views/sysinfo.h"

#include <QtCore/QMargins>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <cstring>

namespace qx::controls {

// What a theme handle points to. The class name is compared exactly, including case, when a part
// is looked up.
struct ThemeData {
    // Not owned: the handle does not keep the window alive, so it must not be used for drawing or
    // measuring after the window is gone. It may be null, and then no part can be drawn.
    QWidget* window;
    std::string classList;
};

namespace {

// Both names are dynamic properties set on the widget itself, so the marks live and die with the
// window and need no table here.
constexpr const char* unthemedProperty = "qxUnthemed";
constexpr const char* dialogTextureProperty = "qxDialogTexture";

// Theming needs both switches: available says whether styles can be used at all, enabled whether
// they are wanted. Callers change enabled only while available is true.
struct ThemeState {
    bool available;
    bool enabled = true;
    std::uint32_t appProperties = 0;
    ThemeState()
    {
        // Read once, when the state is first asked for; only the exact value "1" turns the styles
        // on. A later change of the environment has no effect, but SetStylesAvailable still
        // overrides the result.
        const char* env = std::getenv("QX_THEMED");
        available = env && std::strcmp(env, "1") == 0;
    }
};

ThemeState& themeState()
{
    static ThemeState s;
    return s;
}

// The class and the part have to match together, since part numbers have meaning only within their
// class. A null handle knows no part, and neither does the "Window" handle that GetWindowTheme
// returns.
bool knownPart(HTHEME theme, int part)
{
    return theme && ((theme->classList == "Edit" && part == EP_EDITTEXT) ||
                     (theme->classList == "Button" && part == BP_PUSHBUTTON));
}

// A theme handle of a part the styles draw, with its window, while themed.
bool drawable(HTHEME theme, int part)
{
    // The order matters: knownPart rejects a null handle before its window is read. Callers rely
    // on this check to use the handle and its window without testing them again.
    return CVisualStylesXP::IsAppThemed() && knownPart(theme, part) && theme->window;
}

QString textOf(const std::string& text, int charCount)
{
    // The count applies after the conversion from UTF-8, so it counts QString's UTF-16 units and
    // not bytes: an "é" counts as one although it takes two bytes in the input.
    const QString whole = QString::fromStdString(text);
    return charCount < 0 ? whole : whole.left(charCount);
}

QFont fontOf(HTHEME theme, QPainter* painter)
{
    // The painter's font wins, so that measured text matches what that painter will draw. Without
    // a painter the window must exist, which drawable has already ensured.
    return painter ? painter->font() : theme->window->font();
}

// The frame of a part: the widths its content rectangle leaves on each side.
QMargins frameOf(HTHEME theme, int part, int state)
{
    // The probe only has to be larger than any usual frame. Its right edge is 199, so a content
    // rectangle ending at 197 gives a right margin of 2. Callers check drawable first: if the call
    // below failed, content would stay at its default right edge of -1 and the margin would come
    // out as 200.
    const QRect probe(0, 0, 200, 100);
    QRect content;
    CVisualStylesXP::GetThemeBackgroundContentRect(theme, part, state, probe, &content);
    return {content.left() - probe.left(), content.top() - probe.top(), probe.right() - content.right(),
            probe.bottom() - content.bottom()};
}

} // namespace

void CVisualStylesXP::SetStylesAvailable(bool available)
{
    themeState().available = available;
}

HRESULT CVisualStylesXP::EnableTheming(bool enable)
{
    // A refused call leaves the enabled switch as it was, so making styles available later brings
    // back the earlier choice.
    if (!themeState().available)
        return E_FAIL;
    themeState().enabled = enable;
    return S_OK;
}

HTHEME CVisualStylesXP::OpenThemeData(QWidget* window, const std::string& classList)
{
    if (!IsAppThemed())
        return nullptr;
    // The caller owns the new handle and ends it with CloseThemeData. The class name is not
    // checked here; an unknown one gives a handle whose parts are all undefined.
    return new ThemeData{window, classList};
}

HRESULT CVisualStylesXP::CloseThemeData(HTHEME theme)
{
    if (!theme)
        return E_FAIL;
    // The handle is invalid from here on. Closing works with theming switched off too, so handles
    // opened earlier can still be released.
    delete theme;
    return S_OK;
}

HTHEME CVisualStylesXP::GetWindowTheme(QWidget* window)
{
    // Unlike OpenThemeData this respects the mark set by SetWindowTheme. Each call allocates a new
    // handle, which has to be closed like any other.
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
    // Saved before the clip is set and restored on the path of an unknown part as well, so the
    // caller's painter comes back unchanged.
    painter->save();
    // Intersecting keeps a clip the caller has already set; replacing it could let the part draw
    // outside that area.
    if (clip)
        painter->setClipRect(*clip, Qt::IntersectClip);
    HRESULT hr = S_OK;
    if (theme->classList == "Edit" && part == EP_EDITTEXT) {
        QStyleOptionFrame option;
        // initFrom fills in the window's own state, palette and rectangle, so the rectangle asked
        // for must be set after it.
        option.initFrom(w);
        option.rect = rect;
        option.lineWidth = 1;
        // The option starts with the window's state, so this can only turn the frame disabled; it
        // does not make a disabled window's frame look enabled.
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
    // Unlike drawable this does not ask for a window, so a part can be defined for a handle that
    // has nothing to draw on.
    return IsAppThemed() && knownPart(theme, part);
}

HRESULT CVisualStylesXP::GetThemeBackgroundContentRect(HTHEME theme, int part, int stateId, const QRect& rect,
                                                       QRect* content)
{
    if (!content || !IsAppThemed() || !IsThemePartDefined(theme, part, stateId) || !theme->window)
        return E_FAIL;
    QWidget* w = theme->window;
    const QStyle* style = w->style();
    // The check above lets only the two known pairs through, so whatever is not an edit field here
    // is a push button.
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
    // Only the parent's background brush is used; what the parent paints itself is not reproduced.
    // The rectangle is in the painter's coordinates, and without one the whole window is filled.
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
    // Disabling wins when both flags are given. With neither flag the earlier setting stays, and
    // the call still succeeds.
    if (flags & ETDT_DISABLE)
        window->setProperty(dialogTextureProperty, false);
    else if (flags & ETDT_ENABLE)
        window->setProperty(dialogTextureProperty, true);
    return S_OK;
}

bool CVisualStylesXP::IsThemeDialogTextureEnabled(const QWidget* window)
{
    // A window on which the property was never set gives an invalid value, which reads as false.
    return IsAppThemed() && window && window->property(dialogTextureProperty).toBool();
}

bool CVisualStylesXP::IsThemeActive()
{
    return themeState().available && themeState().enabled;
}

bool CVisualStylesXP::IsAppThemed()
{
    return IsThemeActive();
}

HRESULT CVisualStylesXP::SetWindowTheme(QWidget* window, const char*, const char* idList)
{
    if (!IsAppThemed() || !window)
        return E_FAIL;
    // Only an empty, non-null list marks the window as unthemed; null or other text removes the
    // mark. GetWindowTheme and IsWindowThemed look at it, while handles that are already open go
    // on drawing.
    window->setProperty(unthemedProperty, idList && *idList == '\0');
    return S_OK;
}

QColor CVisualStylesXP::GetThemeSysColor(HTHEME theme, int colorId)
{
    if (!theme || !IsAppThemed())
        return QColor(0xFF, 0xFF, 0xFF);
    return GetSysColor(colorId);
}

std::uint32_t CVisualStylesXP::GetThemeAppProperties()
{
    // The stored flags survive while theming is off: they read as 0 then and reappear when it is
    // on again.
    return IsAppThemed() ? themeState().appProperties : 0;
}

void CVisualStylesXP::SetThemeAppProperties(std::uint32_t flags)
{
    if (IsAppThemed())
        themeState().appProperties = flags;
}

HRESULT CVisualStylesXP::DrawThemeText(HTHEME theme, QPainter* painter, int part, int stateId, const std::string& text,
                                       int charCount, unsigned textFlags, unsigned, const QRect& rect)
{
    if (!painter || !drawable(theme, part))
        return E_FAIL;
    // Only the colour comes from the theme's window; the font is the one set on the painter. The
    // flags go straight to Qt, so they must be Qt's alignment and text flags.
    const QPalette& palette = theme->window->palette();
    painter->save();
    painter->setPen(palette.color(stateId == ETS_DISABLED ? QPalette::Disabled : QPalette::Active, QPalette::Text));
    painter->drawText(rect, static_cast<int>(textFlags), textOf(text, charCount));
    painter->restore();
    return S_OK;
}

// The reverse of the content rectangle: with a frame of 2 on each side, content at (10, 10) sized
// 50 by 20 gives an extent at (8, 8) sized 54 by 24.
HRESULT CVisualStylesXP::GetThemeBackgroundExtent(HTHEME theme, int part, int stateId, const QRect& content,
                                                  QRect* extent)
{
    if (!extent || !drawable(theme, part))
        return E_FAIL;
    *extent = content.marginsAdded(frameOf(theme, part, stateId));
    return S_OK;
}

HRESULT CVisualStylesXP::GetThemePartSize(HTHEME theme, QPainter*, int part, int stateId, const QRect* rect,
                                          int sizeKind, QSize* size)
{
    if (!size || !drawable(theme, part))
        return E_FAIL;
    // With TS_DRAW the part fills whatever rectangle it is given. Without a rectangle the request
    // falls through to the size computed below.
    if (sizeKind == TS_DRAW && rect) {
        *size = rect->size();
        return S_OK;
    }
    const QMargins frame = frameOf(theme, part, stateId);
    *size = QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    // The minimum is the bare frame; other sizes add one line of text. A frame of 2 and a font
    // height of 15 give 4 by 4 and 4 by 19.
    if (sizeKind != TS_MIN)
        *size += QSize(0, theme->window->fontMetrics().height());
    return S_OK;
}

HRESULT CVisualStylesXP::GetThemeTextExtent(HTHEME theme, QPainter* painter, int part, int, const std::string& text,
                                            int charCount, unsigned textFlags, const QRect* bounding, QRect* extent)
{
    if (!extent || !drawable(theme, part))
        return E_FAIL;
    const QFontMetrics metrics(fontOf(theme, painter));
    // Without a bounding rectangle the text is placed from the origin in an empty one; the result
    // may be larger than the rectangle passed in.
    const QRect within = bounding ? *bounding : QRect(0, 0, 0, 0);
    *extent = metrics.boundingRect(within, static_cast<int>(textFlags), textOf(text, charCount));
    return S_OK;
}

HRESULT CVisualStylesXP::GetThemeTextMetrics(HTHEME theme, QPainter* painter, int part, int, TEXTMETRIC* metrics)
{
    if (!metrics || !drawable(theme, part))
        return E_FAIL;
    // The values below are assigned by position, so they must keep the field order of TEXTMETRIC.
    // The fourth is the space above capital letters: height 16, capital height 10 and descent 3
    // leave 3.
    const QFontMetrics font(fontOf(theme, painter));
    *metrics = {font.height(),  font.ascent(), font.descent(), font.height() - font.capHeight() - font.descent(),
                font.leading(), font.averageCharWidth(), font.maxWidth()};
    return S_OK;
}

// The region is the full rectangle, so corners that a style rounds off still count as part of the
// background.
HRESULT CVisualStylesXP::GetThemeBackgroundRegion(HTHEME theme, QPainter*, int part, int, const QRect& rect,
                                                  QRegion* region)
{
    if (!region || !drawable(theme, part))
        return E_FAIL;
    *region = QRegion(rect);
    return S_OK;
}

// A given region replaces the rectangle entirely. The code is 1 inside and 0 outside, and a miss
// still returns S_OK.
HRESULT CVisualStylesXP::HitTestThemeBackground(HTHEME theme, QPainter*, int part, int, unsigned, const QRect& rect,
                                                const QRegion* region, const QPoint& test, std::uint16_t* hitCode)
{
    if (!hitCode || !drawable(theme, part))
        return E_FAIL;
    *hitCode = (region ? region->contains(test) : rect.contains(test)) ? 1 : 0;
    return S_OK;
}

HRESULT CVisualStylesXP::DrawThemeEdge(HTHEME theme, QPainter* painter, int part, int, const QRect& rect,
                                       EdgeKind edge, unsigned flags, QRect* content)
{
    if (!painter || !drawable(theme, part))
        return E_FAIL;
    DrawEdge(*painter, rect, edge);
    // The content rectangle is written only with BF_ADJUST, one pixel in on each side; otherwise
    // the caller's value stays.
    if (content && (flags & BF_ADJUST))
        *content = rect.adjusted(1, 1, -1, -1);
    return S_OK;
}

HRESULT CVisualStylesXP::DrawThemeIcon(HTHEME theme, QPainter* painter, int part, int, const QRect& rect,
                                       const std::vector<QPixmap>& imageList, int image)
{
    if (!painter || !drawable(theme, part) || image < 0 || image >= static_cast<int>(imageList.size()))
        return E_FAIL;
    const QPixmap& icon = imageList[static_cast<std::size_t>(image)];
    // The icon keeps its own size and is centred: a 16 pixel icon has its centre at 7 and a 32
    // pixel rectangle at 15, so it starts at 8. An icon larger than the rectangle extends beyond
    // it.
    painter->drawPixmap(QRect(QPoint(), icon.size()).translated(rect.center() - QRect(QPoint(), icon.size()).center()),
                        icon);
    return S_OK;
}

HRESULT CVisualStylesXP::GetThemeColor(HTHEME theme, int part, int, int propId, QColor* color)
{
    if (!color || !drawable(theme, part))
        return E_FAIL;
    const QPalette& palette = theme->window->palette();
    switch (propId) {
    case TMT_BORDERCOLOR: *color = palette.color(QPalette::Dark); return S_OK;
    // An edit field is filled with the colour behind text, a push button with the button face.
    // Class and part are tested together, as in knownPart.
    case TMT_FILLCOLOR: *color = palette.color(part == EP_EDITTEXT && theme->classList == "Edit" ? QPalette::Base
                                                                                                 : QPalette::Button);
        return S_OK;
    case TMT_TEXTCOLOR: *color = palette.color(QPalette::Text); return S_OK;
    default: return E_PROP_ID_UNSUPPORTED;
    }
}

HRESULT CVisualStylesXP::GetThemeMetric(HTHEME theme, QPainter*, int part, int stateId, int propId, int* value)
{
    return GetThemeInt(theme, part, stateId, propId, value);
}

HRESULT CVisualStylesXP::GetThemeInt(HTHEME theme, int part, int stateId, int propId, int* value)
{
    if (!value || !drawable(theme, part))
        return E_FAIL;
    // One number stands for the whole border, so the left side of the frame is taken even if a
    // style makes the sides differ.
    if (propId != TMT_BORDERSIZE)
        return E_PROP_ID_UNSUPPORTED;
    *value = frameOf(theme, part, stateId).left();
    return S_OK;
}

HRESULT CVisualStylesXP::GetThemeMargins(HTHEME theme, QPainter*, int part, int stateId, int propId, const QRect*,
                                         MARGINS* margins)
{
    if (!margins || !drawable(theme, part))
        return E_FAIL;
    if (propId != TMT_CONTENTMARGINS)
        return E_PROP_ID_UNSUPPORTED;
    // The two types order their sides differently: QMargins has left, top, right, bottom, while
    // the values below go left, right, top, bottom.
    const QMargins frame = frameOf(theme, part, stateId);
    *margins = {frame.left(), frame.right(), frame.top(), frame.bottom()};
    return S_OK;
}

HRESULT CVisualStylesXP::GetThemeFont(HTHEME theme, QPainter* painter, int part, int, int propId, QFont* font)
{
    if (!font || !drawable(theme, part))
        return E_FAIL;
    if (propId != TMT_FONT)
        return E_PROP_ID_UNSUPPORTED;
    *font = fontOf(theme, painter);
    return S_OK;
}

HRESULT CVisualStylesXP::GetThemePropertyOrigin(HTHEME theme, int part, int, int propId, int* origin)
{
    if (!origin || !drawable(theme, part))
        return E_FAIL;
    // This list has to match the properties that the colour, integer, margin and font calls
    // answer; one added there must be added here. An unknown property is reported through the
    // origin, not through the result.
    const bool defined = propId == TMT_BORDERCOLOR || propId == TMT_FILLCOLOR || propId == TMT_TEXTCOLOR ||
                         propId == TMT_BORDERSIZE || propId == TMT_CONTENTMARGINS || propId == TMT_FONT;
    *origin = defined ? PO_CLASS : PO_NOTFOUND;
    return S_OK;
}

// The styles hold no texts, booleans, enumerations, positions, rectangles, lists or files of a part.
namespace {
// Keeps two failures apart: E_FAIL for a null output, an undrawable part or theming that is off,
// and E_PROP_ID_UNSUPPORTED for a valid question without an answer. The output is never written,
// so callers must check the result first.
template <class Out>
HRESULT undefinedProperty(HTHEME theme, int part, Out* out)
{
    if (!out || !drawable(theme, part))
        return E_FAIL;
    return E_PROP_ID_UNSUPPORTED;
}
} // namespace

HRESULT CVisualStylesXP::GetThemeString(HTHEME theme, int part, int, int, std::string* text)
{
    return undefinedProperty(theme, part, text);
}

HRESULT CVisualStylesXP::GetThemeBool(HTHEME theme, int part, int, int, bool* value)
{
    return undefinedProperty(theme, part, value);
}

HRESULT CVisualStylesXP::GetThemeEnumValue(HTHEME theme, int part, int, int, int* value)
{
    return undefinedProperty(theme, part, value);
}

HRESULT CVisualStylesXP::GetThemePosition(HTHEME theme, int part, int, int, QPoint* point)
{
    return undefinedProperty(theme, part, point);
}

HRESULT CVisualStylesXP::GetThemeRect(HTHEME theme, int part, int, int, QRect* rect)
{
    return undefinedProperty(theme, part, rect);
}

HRESULT CVisualStylesXP::GetThemeIntList(HTHEME theme, int part, int, int, INTLIST* list)
{
    return undefinedProperty(theme, part, list);
}

HRESULT CVisualStylesXP::GetThemeFilename(HTHEME theme, int part, int, int, std::string* fileName)
{
    return undefinedProperty(theme, part, fileName);
}

HRESULT CVisualStylesXP::GetThemeSysFont(HTHEME theme, int, QFont* font)
{
    // The system calls need only a handle and not a known part or a window, so one opened for
    // another class works as well. The font number is ignored, and the application's font serves
    // for each.
    if (!font || !theme || !IsAppThemed())
        return E_FAIL;
    *font = QApplication::font();
    return S_OK;
}

HRESULT CVisualStylesXP::GetThemeSysString(HTHEME theme, int, std::string* text)
{
    if (!text || !theme || !IsAppThemed())
        return E_FAIL;
    return E_PROP_ID_UNSUPPORTED;
}

HRESULT CVisualStylesXP::GetThemeSysInt(HTHEME theme, int, int* value)
{
    if (!value || !theme || !IsAppThemed())
        return E_FAIL;
    return E_PROP_ID_UNSUPPORTED;
}

HRESULT CVisualStylesXP::GetCurrentThemeName(std::string* fileName, std::string* colorName, std::string* sizeName)
{
    if (!IsAppThemed())
        return E_FAIL;
    // Each output is optional, so a caller can pass null for the names it does not need.
    if (fileName)
        *fileName = QApplication::style()->name().toStdString();
    if (colorName)
        *colorName = "NormalColor";
    if (sizeName)
        *sizeName = "NormalSize";
    return S_OK;
}

HRESULT CVisualStylesXP::GetThemeDocumentationProperty(const std::string& themeName, const std::string& propertyName,
                                                       std::string* value)
{
    if (!value || !IsAppThemed())
        return E_FAIL;
    const std::string current = QApplication::style()->name().toStdString();
    // The theme name must be exactly the style name that GetCurrentThemeName reports; only the
    // running style can be described.
    if (themeName != current || propertyName != "DisplayName")
        return E_PROP_ID_UNSUPPORTED;
    *value = current;
    return S_OK;
}

bool CVisualStylesXP::IsWindowThemed(const QWidget* window)
{
    // The mark is read from this window alone, so children of an unthemed window still count as
    // themed unless they are marked themselves.
    return IsAppThemed() && window && !window->property(unthemedProperty).toBool();
}

} // namespace qx::controls
