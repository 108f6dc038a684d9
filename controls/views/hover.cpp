/*
 * Turns a control's stream of mouse moves and leave events into single changes of state, over and
 * out, and repaints the owner on each if its flags ask.
 */
#include "controls/views/hover.h"

#include <QtWidgets/QWidget>

namespace qx::controls {

void CMouseMgr::Init(QWidget* owner, unsigned short flags)
{
    m_owner = owner;
    m_flags = flags;
}

bool CMouseMgr::OnMouseMove(QWidget* tracked)
{
    QWidget* window = tracked ? tracked : m_owner.data();
    if (m_bMouseOver) {
        // Moves over another window only move the leave watch.
        m_tracked = window;
        return false;
    }
    m_bMouseOver = true;
    m_tracked = window;
    Repaint();
    return true;
}

bool CMouseMgr::OnMouseOut(QWidget* tracked)
{
    QWidget* window = tracked ? tracked : m_owner.data();
    // A leave from a window that is no longer the tracked one is ignored.
    if (!m_bMouseOver || window != m_tracked)
        return false;
    m_bMouseOver = false;
    Repaint();
    return true;
}

void CMouseMgr::Repaint() const
{
    if (m_owner && (m_flags & (RepaintClient | RepaintFrame)))
        m_owner->update();
}

} // namespace qx::controls
