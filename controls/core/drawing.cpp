/*
 * Paints frames, bitmaps, selection tints, combo arrows and justified text on a QPainter, and
 * measures fonts and window borders. Several helpers take a finished area out of the painter's
 * clip, so whatever is painted afterwards leaves it alone; this makes the order of calls matter.
 * The frame functions share one split into bands, and justified text is broken, drawn and advanced
 * one line at a time.
 */
#include "controls/core/drawing.h"

#include "controls/views/stock.h"
#include "platform/ui/styles.h"
#include "platform/ui/window.h"

#include <QtGui/QBitmap>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qx::controls {

namespace {

constexpr int kEdgeWidth = 2;
constexpr int kBorderWidth = 1;

void fillBand(QPainter& painter, const QRect& band, bool exclude)
{
    if (band.isEmpty())
        return;
    painter.fillRect(band, painter.brush());
    // Excluding comes after filling, since a band already out of the clip could not be painted.
    if (exclude)
        ExcludeClipRect(painter, band);
}

struct Bands {
    QRect bottom, top, left, right;
};

Bands bandsOf(const QRect& r, int h, int w)
{
    // QRect's bottom() and right() are the last pixels inside, hence the + 1: for rows 0 to 9 and
    // h = 2 the bottom band starts at 9 - 2 + 1 = 8 and covers rows 8 and 9.
    return {QRect(r.left(), r.bottom() - h + 1, r.width(), h), QRect(r.left(), r.top(), r.width(), h),
            QRect(r.left(), r.top(), w, r.height()), QRect(r.right() - w + 1, r.top(), w, r.height())};
}

} // namespace

void ExcludeClipRect(QPainter& painter, const QRect& rect)
{
    // A painter without clipping reports an empty region, and subtracting from that would leave
    // nothing to draw on. The whole device stands in for it, or a large square when there is no
    // device.
    const QRegion current = painter.hasClipping()
                                ? painter.clipRegion()
                                : QRegion(QRect(QPoint(0, 0), painter.device() ? QSize(painter.device()->width(),
                                                                                        painter.device()->height())
                                                                                  : QSize(1 << 15, 1 << 15)));
    painter.setClipRegion(current.subtracted(QRegion(rect)));
}

void DrawBitmap(QPainter& painter, const QPixmap& bitmap, int x, int y, int width, int height)
{
    // A -1 in either dimension replaces both with the bitmap's own size.
    if (width == -1 || height == -1) {
        width = bitmap.width();
        height = bitmap.height();
    }
    painter.drawPixmap(x, y, bitmap, 0, 0, width, height);
}

void DrawHorzDotLine(QPainter& painter, int x1, int x2, int y)
{
    if (x2 <= x1)
        return;
    painter.save();
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBrushOrigin(0, 0);
    // x2 is exclusive: x1 = 3 and x2 = 10 paint the seven pixels 3 to 9.
    painter.fillRect(QRect(x1, y, x2 - x1, 1), CVelStock::GetHorzDotBrush(painter.pen().color()));
    painter.restore();
}

void DrawNoneFrame(QPainter& painter, const QRect& rect, int bandHeight, int bandWidth, bool exclude)
{
    const Bands b = bandsOf(rect, bandHeight, bandWidth);
    // Top and bottom span the full width and go first, so with exclude set they own the corners
    // and the side bands are clipped there.
    fillBand(painter, b.bottom, exclude);
    fillBand(painter, b.top, exclude);
    fillBand(painter, b.left, exclude);
    fillBand(painter, b.right, exclude);
}

void DrawSolidFrame(QPainter& painter, const QRect& rect, int bandHeight, int bandWidth)
{
    // Nothing is excluded here, because the outline below runs over the bands just filled and
    // would be clipped away.
    DrawNoneFrame(painter, rect, bandHeight, bandWidth, false);
    painter.save();
    painter.setPen(CVelStock::GetColorPen(VEL_COLOR_FRAMETEXT));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // it is shrunk by one to stay inside.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void DrawDotFrame(QPainter& painter, const QRect& rect, int bandHeight, int bandWidth)
{
    const Bands b = bandsOf(rect, bandHeight, bandWidth);
    if (!b.bottom.isEmpty()) {
        painter.fillRect(b.bottom, painter.brush());
        // The dots must be drawn before the band leaves the clip. The + 1 turns the last pixel
        // into the exclusive end that DrawHorzDotLine expects.
        DrawHorzDotLine(painter, b.bottom.left(), b.bottom.right() + 1, b.bottom.top());
        ExcludeClipRect(painter, b.bottom);
    }
    fillBand(painter, b.top, true);
    fillBand(painter, b.left, true);
    fillBand(painter, b.right, true);
}

bool DrawTransparent(QPainter& painter, const QPixmap& bitmap, int x, int y, int width, int height, int sx, int sy,
                     const QColor* transparent)
{
    if (bitmap.isNull())
        return false;
    QImage image = bitmap.toImage().copy(sx, sy, width, height).convertToFormat(QImage::Format_ARGB32);
    // The default key is read at (sx, sy) in the whole bitmap, so that point must lie inside it
    // even when only a part is drawn.
    const QRgb key = transparent ? transparent->rgb() : bitmap.toImage().pixel(sx, sy);
    // A picture drawn on a clear background carries its own transparency; keying on the clear
    // pixel's colour (black) would erase its black strokes.
    if (!transparent && qAlpha(key) == 0) {
        painter.drawImage(x, y, image);
        return true;
    }
    for (int row = 0; row < image.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        // Alpha is masked out of the comparison, so a key matches by colour alone; 0 is a fully
        // transparent pixel.
        for (int col = 0; col < image.width(); ++col)
            if ((line[col] & 0xFFFFFF) == (key & 0xFFFFFF))
                line[col] = 0;
    }
    painter.drawImage(x, y, image);
    return true;
}

QColor SelectionTint(const QColor& color)
{
    // A channel of 0 becomes 212, 100 becomes 229 and 255 stays 255.
    const auto lighten = [](int c) { return c + (255 - c) * 5 / 6; };
    return QColor(lighten(color.red()), lighten(color.green()), lighten(color.blue()));
}

void DrawSelectionAlpha(QPainter& painter, const QColor& color, int x, int y, int width, int height)
{
    painter.save();
    // ANDing keeps black text black and turns a white background into the tint, so content under
    // the selection stays readable.
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    const QColor tint = SelectionTint(color);
    // Tiles at the right and bottom are cut to what remains: a width of 50 gives 20, 20 and 10.
    for (int ty = y; ty < y + height; ty += 20)
        for (int tx = x; tx < x + width; tx += 20)
            painter.fillRect(QRect(tx, ty, std::min(20, x + width - tx), std::min(20, y + height - ty)), tint);
    painter.restore();
}

void DrawComboArrow(QPainter& painter, const QRect& rect, const QWidget* window)
{
    painter.fillRect(rect, painter.brush());
    const QPixmap arrow(QStringLiteral(":/qvpallido/IDB_BTNCOMBO"));
    const int x = rect.left() + (rect.width() - arrow.width()) / 2;
    const int y = rect.top() + (rect.height() - arrow.height()) / 2;
    const bool greyed = window && (!window->isEnabled() || (qx::ui::windowStyle(window) & ES_READONLY));
    if (greyed) {
        const QColor grey = CVelStock::GetColor(VEL_COLOR_SHADOW);
        QImage image = arrow.toImage().convertToFormat(QImage::Format_ARGB32);
        // The top-left pixel is taken as background and made clear; every pixel that differs from
        // it turns the same grey, so the arrow loses its shades.
        const QRgb key = image.pixel(0, 0);
        for (int row = 0; row < image.height(); ++row)
            for (int col = 0; col < image.width(); ++col)
                image.setPixel(col, row, image.pixel(col, row) == key ? 0u : grey.rgb());
        painter.drawImage(x, y, image);
    } else {
        DrawTransparent(painter, arrow, x, y, arrow.width(), arrow.height(), 0, 0);
    }
    ExcludeClipRect(painter, rect);
}

namespace {

// One line of justified text: its words, each with the space or line feed that ends it.
struct JustifiedLine {
    std::vector<QString> words;
    bool paragraphEnd = false;
};

// The words from pos that fit the width (at least one), up to and including a line feed.
JustifiedLine takeLine(const QString& text, qsizetype& pos, const QFontMetrics& metrics, int available)
{
    JustifiedLine line;
    int used = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n')
            ++end;
        // The separator belongs to its word, so a run of spaces yields words of a single space and
        // no character is lost.
        const qsizetype next = end < text.size() ? end + 1 : end;
        const QString word = text.mid(pos, next - pos);
        const int width = metrics.horizontalAdvance(word);
        // The first word is accepted even when it is too wide. Without that, pos would not advance
        // and DrawJustifiedTextRaw would loop forever.
        if (!line.words.empty() && used + width > available)
            break;
        line.words.push_back(word);
        used += width;
        pos = next;
        if (end < text.size() && text[end] == '\n') {
            line.paragraphEnd = true;
            break;
        }
    }
    return line;
}

// Writes the line at the rectangle's top left, without its final separator; when justified, the
// width left over is spread over the gaps between the words.
void drawLine(QPainter& painter, const QRect& rect, JustifiedLine line, bool justified, unsigned options)
{
    const QFontMetrics metrics = painter.fontMetrics();
    // The line must hold at least one word; the caller ensures it by calling takeLine only while
    // text remains.
    QString& last = line.words.back();
    // A trailing space would count towards the natural width and keep the last word short of the
    // right edge.
    if (last.endsWith(' ') || last.endsWith('\n'))
        last.chop(1);
    const int gaps = static_cast<int>(line.words.size()) - 1;
    int extra = 0;
    if (justified && gaps > 0) {
        int natural = 0;
        for (const QString& word : line.words)
            natural += metrics.horizontalAdvance(word);
        extra = std::max(0, rect.width() - natural);
    }
    const int rise = AccentRise(metrics);
    painter.save();
    if (options & ETO_OPAQUE)
        painter.fillRect(rect, painter.background().color());
    if (options & ETO_CLIPPED)
        painter.setClipRect(rect, Qt::IntersectClip);
    int x = rect.left();
    for (int i = 0; i <= gaps; ++i) {
        painter.drawText(x, rect.top() + rise + metrics.ascent(), line.words[static_cast<std::size_t>(i)]);
        x += metrics.horizontalAdvance(line.words[static_cast<std::size_t>(i)]);
        // The pixels that do not divide evenly go to the leftmost gaps: 7 spare pixels over 3 gaps
        // give 3, 2 and 2.
        if (i < gaps)
            x += extra / gaps + (i < extra % gaps ? 1 : 0);
    }
    painter.restore();
}

} // namespace

void DrawJustifiedTextRaw(QPainter& painter, const std::string& utf8, QRect& rect, unsigned options)
{
    const QString text = QString::fromStdString(utf8);
    const QFontMetrics metrics = painter.fontMetrics();
    qsizetype pos = 0;
    while (rect.top() < rect.bottom() && pos < text.size()) {
        const JustifiedLine line = takeLine(text, pos, metrics, rect.width());
        // The last line of the text and of each paragraph keeps its natural spacing instead of
        // being stretched.
        const bool lastLine = pos >= text.size();
        drawLine(painter, rect, line, !lastLine && !line.paragraphEnd, options);
        // setTop moves only the upper edge, so the rectangle shrinks from above until the loop
        // finds no height left. A paragraph end adds a quarter of the font height.
        rect.setTop(rect.top() + metrics.height() + AccentRise(metrics) + (line.paragraphEnd ? metrics.height() / 4 : 0));
    }
}

int AccentRise(const QFontMetrics& metrics)
{
    // The bounding box is measured from the baseline with up as negative: a top of -13 with an
    // ascent of 12 gives a rise of 1.
    return std::max(0, -metrics.tightBoundingRect(QStringLiteral(u"ĄĆĘŃÓŚŹŻ")).top() - metrics.ascent());
}

int PointFontHeight(int tenthsOfPoint, int dotsPerInchY)
{
    // 720 is 72 points per inch times ten tenths: 100 tenths at 96 dpi give 9600 / 720 = 13,
    // returned as -13.
    return -std::abs(tenthsOfPoint * dotsPerInchY / 720);
}

QFont CreatePointFont(const QFont& font, int tenthsOfPoint, const QWidget* screenOf)
{
    const QScreen* screen = screenOf && screenOf->screen() ? screenOf->screen() : QApplication::primaryScreen();
    const int dpi = screen ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
    QFont result = font;
    // Qt takes only a positive pixel size, so the sign of the character height is dropped.
    result.setPixelSize(std::abs(PointFontHeight(tenthsOfPoint, dpi)));
    return result;
}

int GetHBorderWidth(const QWidget* window)
{
    if (!window)
        return 0;
    // The client edge wins when a window has both styles; the widths are not added.
    if (qx::ui::windowExStyle(window) & WS_EX_CLIENTEDGE)
        return kEdgeWidth;
    return (qx::ui::windowStyle(window) & WS_BORDER) ? kBorderWidth : 0;
}

int GetVBorderWidth(const QWidget* window)
{
    return GetHBorderWidth(window);
}

} // namespace qx::controls
