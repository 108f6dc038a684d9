#pragma once
// Whether the mouse is over a control. The control passes its mouse moves and its leave events
// here (Qt tells a widget when the mouse leaves it, so no leave request is needed); the flags say
// whether the control is repainted when the state changes.

#include "controls/core/export.h"

#include <QtCore/QPointer>

class QWidget;

namespace qx::controls {

class QV_EXPORT CMouseMgr {
public:
    static constexpr unsigned short RepaintClient = 0x1;
    static constexpr unsigned short RepaintFrame = 0x2;

    void Init(QWidget* owner, unsigned short flags);
    bool MouseOver() const { return m_bMouseOver; }
    // Null stands for the owner. True when the mouse has just come over.
    bool OnMouseMove(QWidget* tracked = nullptr);
    // True when the mouse has just left the tracked window.
    bool OnMouseOut(QWidget* tracked = nullptr);

private:
    void Repaint() const;

    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_tracked;
    unsigned short m_flags = 0;
    bool m_bMouseOver = false;
};

} // namespace qx::controls
