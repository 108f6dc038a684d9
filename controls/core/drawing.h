#pragma once
// Drawing helpers on a QPainter that stands for the device context: the painter's brush is the
// current brush, its pen colour the text colour and its background the background colour.
// "Removing from the clipping region" narrows the painter's clip.

#include "controls/core/export.h"

#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QPixmap>

#include <string>

class QPainter;
class QWidget;

namespace qx::controls {

// Removes the rectangle from the painter's clip region.
QV_EXPORT void ExcludeClipRect(QPainter& painter, const QRect& rect);

QV_EXPORT void DrawBitmap(QPainter& painter, const QPixmap& bitmap, int x, int y, int width = -1, int height = -1);
QV_EXPORT void DrawHorzDotLine(QPainter& painter, int x1, int x2, int y);
// Fills the four bands of the frame (bottom, top, left, right) with the current brush.
QV_EXPORT void DrawNoneFrame(QPainter& painter, const QRect& rect, int bandHeight, int bandWidth, bool exclude);
QV_EXPORT void DrawSolidFrame(QPainter& painter, const QRect& rect, int bandHeight, int bandWidth);
// As DrawNoneFrame with a dotted line along the bottom band's first row; every band is
// removed from the clip after it is drawn.
QV_EXPORT void DrawDotFrame(QPainter& painter, const QRect& rect, int bandHeight, int bandWidth);
// Draws the part of the bitmap from (sx, sy) at (x, y), leaving the pixels of the transparent
// colour (by default the colour of the pixel at (sx, sy)) untouched.
QV_EXPORT bool DrawTransparent(QPainter& painter, const QPixmap& bitmap, int x, int y, int width, int height, int sx,
                               int sy, const QColor* transparent = nullptr);
// Tints the rectangle: tiles of the colour lightened five sixths towards white, ANDed in.
QV_EXPORT void DrawSelectionAlpha(QPainter& painter, const QColor& color, int x, int y, int width, int height);
QV_EXPORT QColor SelectionTint(const QColor& color);
// The drop-down arrow of combo-like buttons, centred in the rectangle, greyed for a disabled
// or read-only window; the rectangle then leaves the clip.
QV_EXPORT void DrawComboArrow(QPainter& painter, const QRect& rect, const QWidget* window);
// Text-output options: fill the rectangle with the painter's background colour first, keep the
// text inside the rectangle.
constexpr unsigned ETO_OPAQUE = 0x2;
constexpr unsigned ETO_CLIPPED = 0x4;
// Writes the text in justified lines from the rectangle's top, each line with the options and the
// rectangle left (its top at the line); on return the top is the first free line position.
QV_EXPORT void DrawJustifiedTextRaw(QPainter& painter, const std::string& text, QRect& rect, unsigned options);
// The text with each CR LF made a lone line feed, as the justified writer breaks lines.
inline std::string withLineFeeds(std::string text)
{
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    return text;
}

// How far the accents of Polish capitals (Ś, Ż, Ć) rise above the ascent the font declares: a pixel
// at the usual sizes. A line laid out by ascent() and height() alone cuts them off at its top, so
// the baseline goes that much lower and the line grows by it (twice when the text is centred).
QV_EXPORT int AccentRise(const QFontMetrics& metrics);

// Pixel height of a font of the point size in tenths at the vertical resolution (negative, as
// a character height).
QV_EXPORT int PointFontHeight(int tenthsOfPoint, int dotsPerInchY);
QV_EXPORT QFont CreatePointFont(const QFont& font, int tenthsOfPoint, const QWidget* screenOf = nullptr);

// Border of the window's frame: the 3-D edge with WS_EX_CLIENTEDGE, one pixel with WS_BORDER.
QV_EXPORT int GetHBorderWidth(const QWidget* window);
QV_EXPORT int GetVBorderWidth(const QWidget* window);

// Windows' right and bottom edges of a rectangle: one past its last pixel.
inline int rightOf(const QRect& r) { return r.x() + r.width(); }
inline int bottomOf(const QRect& r) { return r.y() + r.height(); }

} // namespace qx::controls
