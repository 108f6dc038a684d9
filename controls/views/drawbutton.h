#pragma once
// A small button painted inside another control (an arrow, a spin pair, an ellipsis or a cross):
// the host keeps one per button, draws it from its painting, lets it run the press with Click and
// tells it of mouse moves for the flat look's hot tracking. The style word carries the kind, the
// look and the transient states.

#include "controls/core/export.h"
#include "platform/ui/message.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>

class QPainter;
class QTimer;
class QWidget;

namespace qx::controls {

class QV_EXPORT CDrawButton {
public:
    enum : unsigned long {
        KindUp = 1,
        KindDown = 2,
        KindSpin = 5,
        KindEllipsis = 7,
        KindCross = 8,
        KindMask = 0xFF,
        Disabled = 0x100,
        Embedded = 0x200,
        NonClient = 0x400,
        Flat = 0x800,
        Pressed = 0x1000,
        PressedLower = 0x2000,
        PressedAny = 0x3000,
        Hot = 0x4000,
        NoFrameUnlessHot = 0x8000,
    };
    static constexpr UINT HoverTimerId = 54321;
    static constexpr int HoverMs = 300;
    static constexpr int RepeatMs = 100;

    explicit CDrawButton(unsigned long style = 0) : m_style(style) {}
    CDrawButton(unsigned long style, const QRect& rect) : m_style(style), m_rect(rect) {}
    CDrawButton(const CDrawButton& other) : m_style(other.m_style), m_rect(other.m_rect) {}
    CDrawButton& operator=(const CDrawButton& other);
    virtual ~CDrawButton();

    void SetRect(const QRect& rect) { m_rect = rect; }
    const QRect& Rect() const { return m_rect; }
    unsigned long Style() const { return m_style; }
    bool PtInRect(QPoint point) const { return m_rect.contains(point); }

    // Draws in the state (0: the stored style).
    virtual void Draw(QPainter& painter, unsigned long state = 0) const;
    // Runs the press from the point until the button is released: returns the kind (with the half
    // pressed for a spin button) when released inside, 0 otherwise. While a spin half is held,
    // `repeat` (low word for the upper half, high word for the lower) goes to the host's parent as
    // WM_COMMAND every 100 ms. Other input keeps being delivered; keys are swallowed, Escape or the
    // right button cancel.
    unsigned long Click(QWidget* host, QPoint point, UINT repeat = 0);
    // The flat look's hover: lit when the point enters, dark again when the mouse has left.
    void CheckForMouseOver(QWidget* host, QPoint point);

    // The colour of arrows, dots and the cross in the state.
    QColor GlyphColor(unsigned long state) const;

private:
    void Redraw(QWidget* host, unsigned long state) const;

    unsigned long m_style;
    QRect m_rect;
    QPointer<QTimer> m_hoverTimer;
};

} // namespace qx::controls
