/*
 * Measures the font once, in the constructor, and later scales template units to pixels with the
 * two base sizes kept from it.
 */
#include "platform/ui/dialogunits.h"

#include <QtGui/QFontMetrics>

#include <cmath>

namespace qx::ui {

namespace {
// Rounded like MulDiv.
int scale(int value, int numerator, int denominator)
{
    return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}
} // namespace

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The width over 26 is twice the average of the 52 letters, so adding 1 and halving rounds it:
    // 338 gives 13, then 7.
    baseX_ = (width / 26 + 1) / 2;
    baseY_ = metrics.height();
}

int DialogUnits::toPixelsX(int units) const
{
    return scale(units, baseX_, 4);
}

int DialogUnits::toPixelsY(int units) const
{
    return scale(units, baseY_, 8);
}

QRect DialogUnits::toPixels(const QRect& units) const
{
    return QRect(toPixelsX(units.x()), toPixelsY(units.y()), toPixelsX(units.width()), toPixelsY(units.height()));
}

} // namespace qx::ui
