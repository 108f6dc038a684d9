/*
 * Draws each button picture from lines, rectangles and paths, so that it stays sharp at any screen
 * scale. CellIconPixmap prepares a transparent pixmap and picks two colours, ink for outlines and
 * accent for highlights, then drawIcon paints the chosen shape. Shapes are laid out on a 12 × 12
 * grid of logical units, whatever the number of device pixels. Greying for the disabled form is
 * only a change of the two colours.
 */
#include "controls/cells/cellicons.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace qx::controls {

namespace {

constexpr int side = 12;

void drawIcon(QPainter& p, CellIcon icon, const QColor& ink, const QColor& accent)
{
    // A line one unit wide centred on a .5 coordinate fills one whole unit, which is why outlines
    // use values such as 0.5 and 11.5. fillRect and fillPath take their own colour and ignore the
    // pen and brush set here.
    const QPen pen(ink, 1.0);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case CellIcon::calculator:
        p.drawRect(QRectF(1.5, 0.5, 9, 11));
        p.fillRect(QRectF(3, 2, 6, 2), accent);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                p.fillRect(QRectF(3 + col * 2.2, 5.5 + row * 2, 1.2, 1.2), ink);
        break;
    case CellIcon::calendar:
        p.drawRect(QRectF(0.5, 1.5, 11, 10));
        p.fillRect(QRectF(1, 2, 10.5, 2.5), accent);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                p.fillRect(QRectF(2 + col * 2.3, 5.5 + row * 2, 1.2, 1.2), ink);
        break;
    case CellIcon::list:
        for (int row = 0; row < 4; ++row) {
            p.fillRect(QRectF(1, 1.5 + row * 2.6, 1.6, 1.6), accent);
            // The text line sits at the middle of its 1.6-unit bullet: 1.5 + 0.8 = 2.3, repeated
            // every 2.6 units.
            p.drawLine(QPointF(4, 2.3 + row * 2.6), QPointF(11, 2.3 + row * 2.6));
        }
        break;
    case CellIcon::add:
        p.fillRect(QRectF(5, 1, 2, 10), accent);
        p.fillRect(QRectF(1, 5, 10, 2), accent);
        break;
    case CellIcon::more:
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(1.5 + i * 3.5, 8, 2, 2), ink);
        break;
    case CellIcon::combo: {
        QPainterPath arrow;
        arrow.moveTo(2, 4);
        arrow.lineTo(10, 4);
        arrow.lineTo(6, 8.5);
        arrow.closeSubpath();
        p.fillPath(arrow, ink);
        break;
    }
    case CellIcon::remove:
        p.setPen(QPen(accent, 2.0));
        p.drawLine(QPointF(2, 2), QPointF(10, 10));
        p.drawLine(QPointF(10, 2), QPointF(2, 10));
        break;
    case CellIcon::edit: {
        p.setPen(QPen(ink, 1.0));
        QPainterPath pencil;
        pencil.moveTo(1.5, 10.5);
        pencil.lineTo(2.5, 7.5);
        pencil.lineTo(8.5, 1.5);
        pencil.lineTo(10.5, 3.5);
        pencil.lineTo(4.5, 9.5);
        pencil.closeSubpath();
        // Filled first, so that the outline drawn next stays whole on top.
        p.fillPath(pencil, accent);
        p.drawPath(pencil);
        break;
    }
    case CellIcon::show:
        p.drawEllipse(QRectF(1, 3, 10, 6));
        // The brush is set only after the outer ellipse, which must stay hollow; the pupil is then
        // filled.
        p.setBrush(ink);
        p.drawEllipse(QRectF(4.5, 4.5, 3, 3));
        break;
    case CellIcon::www:
        p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
        p.drawEllipse(QRectF(3.5, 0.5, 5, 11));
        p.drawLine(QPointF(0.5, 6), QPointF(11.5, 6));
        break;
    case CellIcon::mail:
        p.drawRect(QRectF(0.5, 2.5, 11, 7));
        p.drawLine(QPointF(0.5, 2.5), QPointF(6, 7));
        p.drawLine(QPointF(11.5, 2.5), QPointF(6, 7));
        break;
    case CellIcon::folder: {
        QPainterPath folder;
        folder.moveTo(0.5, 2.5);
        folder.lineTo(4.5, 2.5);
        folder.lineTo(5.5, 3.5);
        folder.lineTo(11.5, 3.5);
        folder.lineTo(11.5, 10.5);
        folder.lineTo(0.5, 10.5);
        folder.closeSubpath();
        p.fillPath(folder, accent);
        p.drawPath(folder);
        break;
    }
    case CellIcon::file: {
        QPainterPath sheet;
        sheet.moveTo(2.5, 0.5);
        sheet.lineTo(7.5, 0.5);
        sheet.lineTo(9.5, 2.5);
        sheet.lineTo(9.5, 11.5);
        sheet.lineTo(2.5, 11.5);
        sheet.closeSubpath();
        p.drawPath(sheet);
        p.drawLine(QPointF(4, 5), QPointF(8, 5));
        p.drawLine(QPointF(4, 7.5), QPointF(8, 7.5));
        break;
    }
    }
}

} // namespace

QPixmap CellIconPixmap(CellIcon icon, bool disabled)
{
    // Qt reports the highest ratio among the screens here; without an application object the scale
    // is 1.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // At ratio 1.5 this makes 18 × 18 device pixels. The ratio must be set on the pixmap before
    // the painter opens, so that drawIcon's 12 units cover all of it.
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, and the shapes leave most of it unpainted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = disabled ? QColor(160, 160, 160) : QColor(40, 40, 40);
    const QColor accent = disabled ? QColor(190, 190, 190) : QColor(30, 100, 190);
    drawIcon(p, icon, ink, accent);
    return pixmap;
}

} // namespace qx::controls
