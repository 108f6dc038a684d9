#pragma once
// Themed drawing through the Qt style, or none. Without the styles (the default) every member
// answers its fixed fallback and the library paints its own flat look; with them, parts are drawn
// by the application's Qt style. Callers test results the same way either way.

#include "controls/core/export.h"
#include "controls/views/framedraw.h"
#include "platform/base/hresult.h"

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPixmap>
#include <QtGui/QRegion>

#include <cstdint>
#include <string>
#include <vector>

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

// A property the theme does not define (ERROR_NOT_FOUND).
constexpr HRESULT E_PROP_ID_UNSUPPORTED = HRESULT_FROM_WIN32(1168);

// Theme properties the styles answer: a part's colours, border size, content margins and font.
constexpr int TMT_FONT = 210;
constexpr int TMT_BORDERSIZE = 2403;
constexpr int TMT_CONTENTMARGINS = 3602;
constexpr int TMT_BORDERCOLOR = 3801;
constexpr int TMT_FILLCOLOR = 3802;
constexpr int TMT_TEXTCOLOR = 3803;
// Where a property's value comes from.
constexpr int PO_STATE = 0;
constexpr int PO_PART = 1;
constexpr int PO_CLASS = 2;
constexpr int PO_GLOBAL = 3;
constexpr int PO_NOTFOUND = 4;
// The sizes GetThemePartSize tells: the smallest, the natural and the one drawn in a rectangle.
constexpr int TS_MIN = 0;
constexpr int TS_TRUE = 1;
constexpr int TS_DRAW = 2;
// DrawThemeEdge: BF_ADJUST gives back the rectangle inside the edge drawn.
constexpr unsigned BF_ADJUST = 0x2000;

struct MARGINS {
    int cxLeftWidth = 0;
    int cxRightWidth = 0;
    int cyTopHeight = 0;
    int cyBottomHeight = 0;
};

struct TEXTMETRIC {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};

struct INTLIST {
    int iValueCount = 0;
    int iValues[402] = {};
};

// The visual-styles functions. Texts are UTF-8; a character count of -1 takes the whole text;
// text flags are Qt's alignment and text flags.
class QV_EXPORT CVisualStylesXP {
public:
    // Whether the styles are there at all (the stand-in for the visual-styles library loading):
    // no by default; the environment variable QX_THEMED=1 says yes. Without them every member
    // answers its fixed fallback and the library paints its own flat look.
    static void SetStylesAvailable(bool available);

    static HTHEME OpenThemeData(QWidget* window, const std::string& classList);
    static HRESULT CloseThemeData(HTHEME theme);
    // Draws the part of the class in the state; E_FAIL when not themed or the part is unknown.
    static HRESULT DrawThemeBackground(HTHEME theme, QPainter* painter, int part, int state, const QRect& rect,
                                       const QRect* clip = nullptr);
    static HRESULT DrawThemeText(HTHEME theme, QPainter* painter, int part, int state, const std::string& text,
                                 int charCount, unsigned textFlags, unsigned textFlags2, const QRect& rect);
    // The part of rect left for the content inside the part's frame; E_FAIL (content untouched)
    // when not themed or for a part the style does not draw.
    static HRESULT GetThemeBackgroundContentRect(HTHEME theme, int part, int state, const QRect& rect,
                                                 QRect* content);
    // The rectangle of the part whose content is `content`.
    static HRESULT GetThemeBackgroundExtent(HTHEME theme, int part, int state, const QRect& content, QRect* extent);
    static HRESULT GetThemePartSize(HTHEME theme, QPainter* painter, int part, int state, const QRect* rect,
                                    int sizeKind, QSize* size);
    static HRESULT GetThemeTextExtent(HTHEME theme, QPainter* painter, int part, int state, const std::string& text,
                                      int charCount, unsigned textFlags, const QRect* bounding, QRect* extent);
    static HRESULT GetThemeTextMetrics(HTHEME theme, QPainter* painter, int part, int state, TEXTMETRIC* metrics);
    static HRESULT GetThemeBackgroundRegion(HTHEME theme, QPainter* painter, int part, int state, const QRect& rect,
                                            QRegion* region);
    // The hit code of the point: 1 (HTCLIENT) inside the part's region, 0 (HTNOWHERE) outside.
    static HRESULT HitTestThemeBackground(HTHEME theme, QPainter* painter, int part, int state, unsigned options,
                                          const QRect& rect, const QRegion* region, const QPoint& test,
                                          std::uint16_t* hitCode);
    // The one-pixel edge all round the rectangle (DrawEdge's kinds).
    static HRESULT DrawThemeEdge(HTHEME theme, QPainter* painter, int part, int state, const QRect& rect,
                                 EdgeKind edge, unsigned flags, QRect* content);
    static HRESULT DrawThemeIcon(HTHEME theme, QPainter* painter, int part, int state, const QRect& rect,
                                 const std::vector<QPixmap>& imageList, int image);
    static bool IsThemePartDefined(HTHEME theme, int part, int state);
    // Whether the part drawn leaves pixels of its rectangle to the parent (a push button's bevel
    // has rounded corners in the styles); FALSE when not themed.
    static bool IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);

    // A part's properties: the styles define the TMT_ values above; any other is
    // E_PROP_ID_UNSUPPORTED.
    static HRESULT GetThemeColor(HTHEME theme, int part, int state, int propId, QColor* color);
    static HRESULT GetThemeMetric(HTHEME theme, QPainter* painter, int part, int state, int propId, int* value);
    static HRESULT GetThemeString(HTHEME theme, int part, int state, int propId, std::string* text);
    static HRESULT GetThemeBool(HTHEME theme, int part, int state, int propId, bool* value);
    static HRESULT GetThemeInt(HTHEME theme, int part, int state, int propId, int* value);
    static HRESULT GetThemeEnumValue(HTHEME theme, int part, int state, int propId, int* value);
    static HRESULT GetThemePosition(HTHEME theme, int part, int state, int propId, QPoint* point);
    static HRESULT GetThemeFont(HTHEME theme, QPainter* painter, int part, int state, int propId, QFont* font);
    static HRESULT GetThemeRect(HTHEME theme, int part, int state, int propId, QRect* rect);
    static HRESULT GetThemeMargins(HTHEME theme, QPainter* painter, int part, int state, int propId,
                                   const QRect* rect, MARGINS* margins);
    static HRESULT GetThemeIntList(HTHEME theme, int part, int state, int propId, INTLIST* list);
    static HRESULT GetThemePropertyOrigin(HTHEME theme, int part, int state, int propId, int* origin);
    // An empty id list switches theming off for this window, as BS_FLAT buttons do.
    static HRESULT SetWindowTheme(QWidget* window, const char* appName, const char* idList);
    static HRESULT GetThemeFilename(HTHEME theme, int part, int state, int propId, std::string* fileName);

    // The system colour of that number; white when not themed.
    static QColor GetThemeSysColor(HTHEME theme, int colorId);
    // A brush of that colour; no brush (Qt::NoBrush) when not themed.
    static QBrush GetThemeSysColorBrush(HTHEME theme, int colorId);
    // The styles carry none of the system's theme booleans: FALSE, as when not themed.
    static bool GetThemeSysBool(HTHEME theme, int boolId);
    // The system metric of that number (GetSystemMetrics); 0 when not themed.
    static int GetThemeSysSize(HTHEME theme, int sizeId);
    // The application's font for every system font of the theme.
    static HRESULT GetThemeSysFont(HTHEME theme, int fontId, QFont* font);
    static HRESULT GetThemeSysString(HTHEME theme, int stringId, std::string* text);
    static HRESULT GetThemeSysInt(HTHEME theme, int intId, int* value);

    static bool IsThemeActive();
    static bool IsAppThemed();
    static HTHEME GetWindowTheme(QWidget* window);
    // ETDT_ENABLE gives the dialog the tab-page texture, ETDT_DISABLE takes it away; E_FAIL when
    // not themed.
    static HRESULT EnableThemeDialogTexture(QWidget* window, std::uint32_t flags);
    static bool IsThemeDialogTextureEnabled(const QWidget* window);
    static std::uint32_t GetThemeAppProperties();
    static void SetThemeAppProperties(std::uint32_t flags);
    // The style's name, with the colour and size names of the one scheme it has.
    static HRESULT GetCurrentThemeName(std::string* fileName, std::string* colorName, std::string* sizeName);
    // "DisplayName" of the current theme: the style's name.
    static HRESULT GetThemeDocumentationProperty(const std::string& themeName, const std::string& propertyName,
                                                 std::string* value);
    // Fills rect (the window's coordinates, the whole window when null) with the parent's background,
    // for a part that leaves pixels to it; E_FAIL and nothing drawn when not themed or without a parent.
    static HRESULT DrawThemeParentBackground(QWidget* window, QPainter* painter, const QRect* rect);
    // Switches theming on or off for the process; E_FAIL without the styles.
    static HRESULT EnableTheming(bool enable);

    // Whether the window draws itself with the theme (themed application, window not excluded).
    static bool IsWindowThemed(const QWidget* window);
};

} // namespace qx::controls
