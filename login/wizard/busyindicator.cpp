/*
 * Draws a ring of dots and moves its starting dot on a timer, so that the ring seems to turn.
 * Showing the widget starts the timer from the first dot, and hiding or stopping it ends the
 * ticks; step_ carries the position from the timer to the painting.
 */
#include "login/wizard/busyindicator.h"

#include <QtGui/QPainter>

#include <cmath>
#include <numbers>

namespace qx::login {

namespace {

constexpr int kDots = 8;
constexpr int kIntervalMilliseconds = 100;

} // namespace

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent)
{
    timer_.setInterval(kIntervalMilliseconds);
    // The remainder keeps step_ within 0 to 7, so a full turn takes 8 ticks of 100 ms, or 0.8 s.
    connect(&timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % kDots;
        update();
    });
}

void BusyIndicator::stop()
{
    // The last painted picture stays on screen.
    timer_.stop();
}

void BusyIndicator::showEvent(QShowEvent*)
{
    step_ = 0;
    timer_.start();
}

void BusyIndicator::hideEvent(QHideEvent*)
{
    timer_.stop();
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = std::min(width(), height()) / 2.0;
    // In a 40 by 40 widget the radius is 20 and a dot's is 5, so centres lie 15 from the middle
    // and the dots just touch the edge.
    const double dot = radius / 4.0;
    const QPointF centre(width() / 2.0, height() / 2.0);
    QColor colour = palette().color(QPalette::Highlight);
    for (int n = 0; n < kDots; ++n) {
        const double angle = 2 * std::numbers::pi * n / kDots;
        // The newest dot is the darkest; the others fade behind it.
        colour.setAlphaF(0.15 + 0.85 * ((n - step_ + kDots) % kDots == 0 ? 1.0 : 1.0 / ((n - step_ + kDots) % kDots + 1)));
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(centre + QPointF(std::cos(angle), std::sin(angle)) * (radius - dot), dot, dot);
    }
}

} // namespace qx::login
