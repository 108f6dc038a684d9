/*
 * Sizes, places and paints a tooltip-style window whose tail points at an anchor on the screen.
 * The constructor registers the balloon in a list shared by the module, watches the application's
 * events and computes the geometry, so the window has its final size before it is shown.
 * layoutBalloon also leaves the tail's side and offset in members that paintEvent reads later.
 * Closing, by event or by timer, ends in the destructor, which takes the balloon off the list.
 */
#include "platform/ui/balloontip.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include <algorithm>

namespace qx::ui {

namespace {

// Pixel sizes used by both layoutBalloon and paintEvent. The two must apply them alike, or the
// painted content no longer fits the window.
constexpr int margin = 8;
constexpr int tailHeight = 12;
constexpr int iconSize = 16;
constexpr int maxTextWidth = 320;

// A local static, built on first use. Balloons are appended as they are constructed, which gives
// the oldest-first order.
std::vector<BalloonTip*>& balloons()
{
    static std::vector<BalloonTip*> list;
    return list;
}

QStyle::StandardPixmap pixmapOf(BalloonIcon icon)
{
    switch (icon) {
    case BalloonIcon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case BalloonIcon::Error:
        return QStyle::SP_MessageBoxCritical;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

} // namespace

BalloonTip::BalloonTip(const std::string& title, const std::string& text, BalloonIcon icon, QPoint anchor,
                       QWidget* parent, const BalloonOptions& options)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint), title_(title), text_(text), icon_(icon),
      anchor_(anchor), options_(options)
{
    // Closing destroys the object, so a balloon has to come from new.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    balloons().push_back(this);
    // Installed on the application, so the balloon notices clicks and keys meant for other
    // widgets.
    qApp->installEventFilter(this);
    // With the balloon as context object, the timer call is dropped if the balloon is destroyed
    // earlier. Zero or a negative timeout starts no timer.
    if (options_.timeoutMs > 0)
        QTimer::singleShot(options_.timeoutMs, this, &QWidget::close);
    layoutBalloon();
}

BalloonTip::~BalloonTip()
{
    auto& list = balloons();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

BalloonTip* BalloonTip::show(const std::string& title, const std::string& text, BalloonIcon icon, QPoint anchor,
                             QWidget* parent, const BalloonOptions& options)
{
    auto* balloon = new BalloonTip(title, text, icon, anchor, parent, options);
    // The static show hides the inherited one, hence the qualified call.
    balloon->QWidget::show();
    return balloon;
}

std::vector<BalloonTip*> BalloonTip::openBalloons()
{
    // Returns a copy, so the caller's loop is not upset when balloons leave the list meanwhile.
    return balloons();
}

void BalloonTip::layoutBalloon()
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics titleMetrics(bold);
    const QFontMetrics textMetrics(font());
    const QRect textRect =
        textMetrics.boundingRect(QRect(0, 0, maxTextWidth, 2000), Qt::TextWordWrap, QString::fromStdString(text_));
    // The title is not wrapped, so a long one can widen the balloon beyond maxTextWidth, which
    // limits only the text.
    const int titleWidth = title_.empty() ? 0 : titleMetrics.horizontalAdvance(QString::fromStdString(title_));
    const int iconWidth = icon_ == BalloonIcon::None ? 0 : iconSize + margin / 2;
    const int width = margin * 2 + std::max(iconWidth + titleWidth, textRect.width());
    const int height = margin * 2 + (title_.empty() ? 0 : std::max(iconSize, titleMetrics.height()) + margin / 2) +
                       textRect.height();
    // Below the anchor with the tail up; above it when the screen ends below.
    const QScreen* screen = QGuiApplication::screenAt(anchor_) ? QGuiApplication::screenAt(anchor_)
                                                                : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
    // With the anchor at y 1000, a body 60 high and the screen's bottom at 1039, 1000 + 12 + 60 =
    // 1072 does not fit, so the tail points down and the top becomes 928.
    tailUp_ = anchor_.y() + tailHeight + height <= available.bottom();
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
    // forbids; a balloon wider than the screen starts at its left edge.
    int left = std::clamp(anchor_.x() - 20, available.left(), std::max(available.left(), available.right() - width));
    const int top = tailUp_ ? anchor_.y() : anchor_.y() - height - tailHeight;
    // Follows the anchor when the window was pushed sideways. For width 200, anchor x 1900 and
    // right edge 1919, left is 1719 and the offset 181 is cut to 180, which keeps the tail's base,
    // up to 16 further right, inside the body.
    tailX_ = std::clamp(anchor_.x() - left, 10, std::max(10, width - 20));
    setGeometry(left, top, width, height + tailHeight);
}

void BalloonTip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int bodyTop = tailUp_ ? tailHeight : 0;
    // The half-pixel inset centres a one-pixel outline on whole pixels.
    const QRectF body(0.5, bodyTop + 0.5, width() - 1.0, height() - tailHeight - 1.0);
    QPainterPath path;
    path.addRoundedRect(body, 6, 6);
    QPolygonF tail;
    if (tailUp_)
        tail << QPointF(tailX_, 0.5) << QPointF(tailX_ + 4, bodyTop + 1) << QPointF(tailX_ + 16, bodyTop + 1);
    else
        tail << QPointF(tailX_, height() - 0.5) << QPointF(tailX_ + 4, body.bottom() - 1)
             << QPointF(tailX_ + 16, body.bottom() - 1);
    path.addPolygon(tail);
    // The tail overlaps the body slightly; merging both shapes removes the line that would
    // otherwise cross their joint.
    path = path.simplified();
    p.setPen(palette().color(QPalette::ToolTipText));
    p.setBrush(palette().color(QPalette::ToolTipBase));
    p.drawPath(path);

    int y = bodyTop + margin;
    int x = margin;
    if (icon_ != BalloonIcon::None) {
        style()->standardIcon(pixmapOf(icon_)).paint(&p, QRect(x, y, iconSize, iconSize));
        x += iconSize + margin / 2;
    }
    if (!title_.empty()) {
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        // Same row height as in layoutBalloon, so the text below starts where the layout reserved
        // room for it.
        const int lineHeight = std::max(iconSize, QFontMetrics(bold).height());
        p.drawText(QRect(x, y, width() - x - margin, lineHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::fromStdString(title_));
        y += lineHeight + margin / 2;
    }
    p.setFont(font());
    p.drawText(QRect(margin, y, width() - 2 * margin, height() - y), Qt::TextWordWrap, QString::fromStdString(text_));
}

bool BalloonTip::eventFilter(QObject*, QEvent* event)
{
    // The watched object is not checked, and the result is false in each case, so the event still
    // reaches its receiver after closing the balloon.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (options_.closeOnMouseDown)
            close();
        break;
    case QEvent::MouseButtonRelease:
        if (options_.closeOnMouseUp)
            close();
        break;
    case QEvent::KeyPress:
        if (options_.closeOnKey)
            close();
        break;
    default:
        break;
    }
    return false;
}

} // namespace qx::ui
