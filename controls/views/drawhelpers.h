#pragma once
// Colours in hue, lightness and saturation, and painting helpers that restore what they change:
// an off-screen buffer copied to its target when it goes, and scoped pens, brushes and bold fonts.
// The packed HLS value has hue (0-255 for 0-360 degrees) in bits 0-7, lightness in 8-15 and
// saturation in 16-23. The conversions keep the single-precision steps of the system's own
// arithmetic, so that the colours they give are the same byte for byte.

#include "controls/core/export.h"
#include "controls/views/sysinfo.h"

#include <QtCore/QRect>
#include <QtGui/QBrush>
#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtGui/QPixmap>

#include <cstdint>

namespace qx::controls {

QV_EXPORT std::uint32_t RGB2HLS(COLORREF rgb);
QV_EXPORT COLORREF HLS2RGB(std::uint32_t hls);
// Moves lightness and saturation by the percents: a positive percent towards the top by that
// share of what is left, a negative one towards zero by that share. Meaningful from −100 to 100.
QV_EXPORT COLORREF HLS_TRANSFORM(COLORREF rgb, int percentL, int percentS);
QV_EXPORT QColor HLS_TRANSFORM(const QColor& color, int percentL, int percentS);

namespace detail {
struct BufferPixmap {
    QPixmap pixmap;
};
} // namespace detail

// An off-screen painter over the rectangle (the target's clip box when it is empty) in the
// target's own coordinates; the destructor copies the rectangle to the target in one step.
class QV_EXPORT CBufferDC : private detail::BufferPixmap, public QPainter {
public:
    CBufferDC(QPainter& target, const QRect& rect);
    ~CBufferDC();
    CBufferDC(const CBufferDC&) = delete;
    CBufferDC& operator=(const CBufferDC&) = delete;

    const QRect& BufferedRect() const { return m_rect; }

private:
    QPainter& m_target;
    QRect m_rect;
};

// A solid one-pixel pen of the colour for the scope.
class QV_EXPORT CPenDC {
public:
    CPenDC(QPainter& painter, const QColor& color);
    ~CPenDC();
    CPenDC(const CPenDC&) = delete;
    CPenDC& operator=(const CPenDC&) = delete;

    void Color(const QColor& color);
    QColor Color() const { return m_pen.color(); }

private:
    QPainter& m_painter;
    QPen m_previous;
    QPen m_pen;
};

// A solid brush of the colour for the scope; the colour 0xFFFFFFFF stands for no brush.
class QV_EXPORT CBrushDC {
public:
    static constexpr COLORREF NullBrush = 0xFFFFFFFF;

    CBrushDC(QPainter& painter, COLORREF color);
    CBrushDC(QPainter& painter, const QColor& color) : CBrushDC(painter, ToColorRef(color)) {}
    ~CBrushDC();
    CBrushDC(const CBrushDC&) = delete;
    CBrushDC& operator=(const CBrushDC&) = delete;

    void Color(COLORREF color);
    COLORREF Color() const { return m_color; }

private:
    QPainter& m_painter;
    QBrush m_previous;
    COLORREF m_color;
};

// A bold (or normal) copy of the painter's font for the scope, made only when the weight differs:
// normal is asked of weight 700 only, so a semibold font stays as it is.
class QV_EXPORT CBoldDC {
public:
    CBoldDC(QPainter& painter, bool bold);
    ~CBoldDC();
    CBoldDC(const CBoldDC&) = delete;
    CBoldDC& operator=(const CBoldDC&) = delete;

    bool Replaced() const { return m_replaced; }

private:
    QPainter& m_painter;
    QFont m_previous;
    bool m_replaced = false;
};

} // namespace qx::controls
