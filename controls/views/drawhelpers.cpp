/*
 * Converts colours between RGB and a packed hue, lightness and saturation value, and gives
 * painters a buffer, pen, brush or font for a scope. HLS_TRANSFORM unpacks what RGB2HLS returns,
 * shifts two of its bytes and goes back through HLS2RGB. The pen, brush and font helpers take the
 * painter's setting in the constructor and put it back in the destructor, so the painter must
 * outlive them and nested ones must end in reverse order.
 */
#include "controls/views/drawhelpers.h"

#include <algorithm>

namespace qx::controls {

namespace {

// The single-precision constants of the conversions.
constexpr float kInv510 = 0.0019607844f;
constexpr float kInv360 = 0.0027777778f;
constexpr float kInv255 = 0.0039215689f;
constexpr float kInv60 = 0.016666668f;

// One channel as a function of hue: it climbs from m1 to m2 over 0-60, stays at m2 up to 180,
// falls back by 240 and rests at m1. With m1 0, m2 1 and h 30 the result is about 127.5. A single
// wrap is enough because HLS2RGB passes a hue of 0-360 moved by at most 120.
float hlsChannel(float m1, float m2, float h)
{
    if (h > 360)
        h -= 360;
    else if (h < 0)
        h += 360;
    if (h < 60)
        return static_cast<float>((m1 + (m2 - m1) * h * static_cast<double>(kInv60)) * 255);
    if (h < 180)
        return m2 * 255.0f;
    if (h < 240)
        return static_cast<float>((m1 + (m2 - m1) * (240 - h) * static_cast<double>(kInv60)) * 255);
    return m1 * 255.0f;
}

// Truncates rather than rounds, so 127.5 gives 127; the mask would turn 256 into 0, not hold it at
// 255.
int byteOf(double value)
{
    return static_cast<int>(value) & 0xFF;
}

// Lightness or saturation moved by the percent, kept to its low byte.
int shifted(int value, int percent)
{
    // Integer division drops the fraction: 100 moved by 50 gives 100 + 155 * 50 / 100 = 177, and
    // moved by -50 gives 50.
    if (percent >= 1)
        return (value + (255 - value) * percent / 100) & 0xFF;
    if (percent < 0)
        return ((percent + 100) * value / 100) & 0xFF;
    return value;
}

} // namespace

std::uint32_t RGB2HLS(COLORREF rgb)
{
    const int red = GetRValue(rgb);
    const int green = GetGValue(rgb);
    const int blue = GetBValue(rgb);
    const int max = std::max({red, green, blue});
    const int min = std::min({red, green, blue});
    const int sum = max + min;
    const float L = static_cast<float>(sum * static_cast<double>(kInv510));
    float H = 0;
    float S = 0;
    if (max != min) {
        const int delta = max - min;
        // Neither divisor can be zero here: max differs from min, so sum lies between 1 and 509.
        S = static_cast<float>(L <= 0.5f ? static_cast<double>(delta) / sum : static_cast<double>(delta) / (510 - sum));
        const double reciprocal = 1.0 / delta;
        const float r = static_cast<float>((max - red) * reciprocal);
        const float g = static_cast<float>((max - green) * reciprocal);
        const float b = static_cast<float>((max - blue) * reciprocal);
        // On a tie the later test wins: blue over green over red.
        if (red == max)
            H = (b + 6 - g) * 60;
        if (green == max)
            H = (r + 2 - b) * 60;
        if (blue == max)
            H = (g + 4 - r) * 60;
        // Strictly greater, so pure red, which comes out at (1 + 6 - 1) * 60 = 360, is not wrapped
        // and gets hue byte 255, not 0.
        if (H > 360)
            H -= 360;
    }
    const int hue = byteOf(H * 255.0 * static_cast<double>(kInv360));
    const int lightness = byteOf(L * 255.0);
    const int saturation = byteOf(S * 255.0);
    return static_cast<std::uint32_t>(saturation << 16 | lightness << 8 | hue);
}

COLORREF HLS2RGB(std::uint32_t hls)
{
    const int hueByte = hls & 0xFF;
    const int lightnessByte = (hls >> 8) & 0xFF;
    const int saturationByte = (hls >> 16) & 0xFF;
    const float hue = static_cast<float>(hueByte * 360 * static_cast<double>(kInv255));
    const double l = lightnessByte * static_cast<double>(kInv255);
    const double s = saturationByte * static_cast<double>(kInv255);
    if (s == 0)
        return RGB(lightnessByte, lightnessByte, lightnessByte);
    // m2 is the strongest channel's level and m1 the weakest's, with l halfway between: l 0.5 and
    // s 1 give 1 and 0.
    const float m2 = static_cast<float>(l <= 0.5 ? l * (1 + s) : l + s - l * s);
    const float m1 = static_cast<float>(2 * l - m2);
    const int red = byteOf(hlsChannel(m1, m2, hue + 120));
    const int green = byteOf(hlsChannel(m1, m2, hue));
    const int blue = byteOf(hlsChannel(m1, m2, hue - 120));
    return RGB(red, green, blue);
}

// The hue byte passes through untouched. A grey has hue 0, so raising its saturation tints it red.
COLORREF HLS_TRANSFORM(COLORREF rgb, int percentL, int percentS)
{
    const std::uint32_t hls = RGB2HLS(rgb);
    const int lightness = shifted((hls >> 8) & 0xFF, percentL);
    const int saturation = shifted((hls >> 16) & 0xFF, percentS);
    return HLS2RGB((hls & 0xFF) | lightness << 8 | saturation << 16);
}

QColor HLS_TRANSFORM(const QColor& color, int percentL, int percentS)
{
    return ToQColor(HLS_TRANSFORM(ToColorRef(color), percentL, percentS));
}

namespace {

QRect bufferedRect(const QPainter& target, const QRect& rect)
{
    // An empty rectangle falls back to the clip's bounds, then to the whole device.
    if (!rect.isEmpty())
        return rect;
    if (target.hasClipping())
        return target.clipBoundingRect().toAlignedRect();
    const QPaintDevice* device = target.device();
    return device ? QRect(0, 0, device->width(), device->height()) : QRect();
}

QPixmap bufferFor(const QRect& rect)
{
    // From the origin, so the buffer needs no translation.
    QPixmap pixmap(std::max(1, rect.x() + rect.width()), std::max(1, rect.y() + rect.height()));
    // Pixels that nobody paints stay transparent and let the target show through when the buffer
    // is copied.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

// The pixmap sits in a base class listed before QPainter so that it exists when the painter opens
// on it. The rectangle is worked out twice because m_rect is initialized only after both bases.
CBufferDC::CBufferDC(QPainter& target, const QRect& rect)
    : detail::BufferPixmap{bufferFor(bufferedRect(target, rect))},
      QPainter(&pixmap),
      m_target(target),
      m_rect(bufferedRect(target, rect))
{
    setClipRect(m_rect);
}

CBufferDC::~CBufferDC()
{
    // Painting on the pixmap has to finish before it can serve as the source of the copy.
    end();
    m_target.drawPixmap(m_rect, pixmap, m_rect);
}

CPenDC::CPenDC(QPainter& painter, const QColor& color) : m_painter(painter), m_previous(painter.pen())
{
    Color(color);
}

CPenDC::~CPenDC()
{
    m_painter.setPen(m_previous);
}

void CPenDC::Color(const QColor& color)
{
    m_pen = QPen(color, 1);
    m_painter.setPen(m_pen);
}

CBrushDC::CBrushDC(QPainter& painter, COLORREF color) : m_painter(painter), m_previous(painter.brush()), m_color(color)
{
    Color(color);
}

CBrushDC::~CBrushDC()
{
    m_painter.setBrush(m_previous);
}

void CBrushDC::Color(COLORREF color)
{
    m_color = color;
    m_painter.setBrush(color == NullBrush ? QBrush(Qt::NoBrush) : QBrush(ToQColor(color)));
}

CBoldDC::CBoldDC(QPainter& painter, bool bold) : m_painter(painter), m_previous(painter.font())
{
    const int weight = m_previous.weight();
    if ((bold && weight != QFont::Bold) || (!bold && weight == QFont::Bold)) {
        QFont font = m_previous;
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
        m_painter.setFont(font);
        m_replaced = true;
    }
}

CBoldDC::~CBoldDC()
{
    if (m_replaced)
        m_painter.setFont(m_previous);
}

} // namespace qx::controls
