/*
 * Shows an image inside a child window, scaled to the space within a margin, and marks the focus.
 * SetImage stores the picture and asks for a repaint; paintEvent gets the target from PictureRect,
 * draws the image, fills the area around it and ends with the focus rectangle. Focus changes
 * request a repaint because that rectangle is drawn nowhere else.
 */
#include "controls/views/picturebutton.h"

#include "controls/core/amountarithmetic.h"
#include "controls/core/ctlcolor.h"
#include "controls/views/framedraw.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cstdint>

namespace qx::controls {

CPictureButton::CPictureButton(QWidget* parent) : QWidget(parent)
{
    // The left button takes the focus itself (mousePressEvent); no other button does.
    setFocusPolicy(Qt::NoFocus);
}

void CPictureButton::SetImage(const QImage& image)
{
    m_image = image;
    update();
}

QRect CPictureButton::PictureRect(const QRect& client, QSize picture)
{
    const QRect inner = client.adjusted(4, 4, -4, -4);
    // Negative sizes become 0 before the cast; as unsigned they would turn into huge ones.
    const unsigned aw = static_cast<unsigned>(std::max(0, inner.width()));
    const unsigned ah = static_cast<unsigned>(std::max(0, inner.height()));
    const unsigned w = static_cast<unsigned>(std::max(0, picture.width()));
    const unsigned h = static_cast<unsigned>(std::max(0, picture.height()));
    // An empty picture leaves here, before its sides are used as divisors.
    if (w == 0 || h == 0)
        return QRect(inner.topLeft(), QSize(0, 0));
    if (w < aw && h < ah)
        return QRect(inner.topLeft(), picture);
    // The longer side sets the scale; the other side may then spill over the margin.
    const std::int64_t scale = 10000;
    std::int64_t ratio = 0;
    if (w > h)
        VelDivRound64C(aw * scale, w * scale, ratio, 2);
    else
        VelDivRound64C(ah * scale, h * scale, ratio, 2);
    // A 200 by 100 picture in a 100 by 50 client has 92 by 42 inside the margin: the ratio 92 /
    // 200 = 0.46 gives 92 by 46, four pixels more than the inner height.
    std::int64_t newW = 0;
    std::int64_t newH = 0;
    VelMulRound64C(ratio, w * scale, newW, 2);
    VelMulRound64C(ratio, h * scale, newH, 2);
    return QRect(inner.topLeft(), QSize(static_cast<int>(newW / scale), static_cast<int>(newH / scale)));
}

void CPictureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QPainterPath background;
    background.addRect(QRectF(rect()));
    if (!m_image.isNull()) {
        const QRect target = PictureRect(rect(), m_image.size());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, m_image);
        QPainterPath picture;
        picture.addRect(QRectF(target));
        // The picture's area is cut out of the background, since the fill comes after the image
        // and would otherwise cover it.
        background = background.subtracted(picture);
    }
    p.fillPath(background, QueryCtlColors(this, WM_CTLCOLORSTATIC).brush);
    OnEraseBkgnd(p);
}

bool CPictureButton::OnEraseBkgnd(QPainter& p)
{
    if (hasFocus())
        DrawFocusRect(p, rect().adjusted(2, 2, -2, -2), this);
    return true;
}

void CPictureButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void CPictureButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void CPictureButton::mousePressEvent(QMouseEvent* event)
{
    // The base class ignores the press, so the parent can still receive it. An explicit setFocus
    // works despite the NoFocus policy.
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
}

} // namespace qx::controls
