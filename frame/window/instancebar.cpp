/*
 * Draws the skinned left and top edges around a bar and fits its first child window inside them.
 * LoadSkin fetches the pictures and derives the edge sizes, on which layout, resizing and painting
 * all depend, so it runs in the constructor and again on a palette change. The frame's layout asks
 * CalcLayout for the strip, and the resize that follows places the child.
 */
#include "frame/window/instancebar.h"

#include "controls/views/sysinfo.h"
#include "framework/app/winapp.h"
#include "interfaces/officeconnection.h"
#include "platform/ui/window.h"

#include <QtGui/QPainter>

namespace qx::frame {

namespace {

// The main connection of a compact host answers this interface.
constexpr IID kCompactHost = qx::base::guid("{05156425-44CE-4B6D-B335-E56292CEDEBD}");
constexpr int kCompactChildLeft = 18;

// With no application or no connection the host counts as not compact. A successful query alone
// decides; no method of the interface is called.
bool compactHost()
{
    auto* app = qx::app::CRtWinApp::GetApp();
    if (!app) return false;
    const auto connection = qx::interfaces::OfficeConnectionObjectIfAny(app->Instance());
    if (!connection) return false;
    qx::com::ComPtr<IUnknown> marker;
    return SUCCEEDED(connection->QueryInterface(kCompactHost, marker.putVoid()));
}

} // namespace

CRtInstanceBar::CRtInstanceBar() : CRtOutlineBar("Pasek programu")
{
    LoadSkin();
}

void CRtInstanceBar::LoadSkin()
{
    m_corner = SkinBitmap(32, 0);
    m_leftFill = SkinBitmap(33, 0);
    m_bottomLeft = SkinBitmap(34, 0);
    m_topFill = SkinBitmap(35, 0);
    m_bCompact = compactHost();
    m_nLeftEdge = m_corner.width();
    m_nTopEdge = m_bCompact ? 0 : m_topFill.height();
}

QWidget* CRtInstanceBar::FirstChild() const
{
    const auto children = qx::ui::childWindows(this);
    return children.empty() ? nullptr : children.front();
}

void CRtInstanceBar::MeasureChild()
{
    // The first non-zero height is kept, because resizeEvent stretches the child to the bar:
    // measured anew, a child of 40 would become 41, then 42, and the bar would grow with each
    // layout.
    if (m_nChildHeight == 0)
        if (const QWidget* child = FirstChild()) m_nChildHeight = child->height();
}

bool CRtInstanceBar::CalcLayout(QRect& remaining, QRect& own)
{
    MeasureChild();
    const int height = m_nTopEdge + m_nChildHeight + 1;
    own = QRect(remaining.left(), remaining.top(), remaining.width(), height);
    remaining.setTop(remaining.top() + height);
    return true;
}

void CRtInstanceBar::resizeEvent(QResizeEvent* event)
{
    if (QWidget* child = FirstChild()) {
        MeasureChild();
        const int x = m_bCompact ? kCompactChildLeft : m_nLeftEdge;
        child->setGeometry(x, m_nTopEdge, width() - x, height() - m_nTopEdge);
    }
    CRtOutlineBar::resizeEvent(event);
}

void CRtInstanceBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_bCompact) {
        painter.fillRect(0, 0, m_nLeftEdge, height(), qx::controls::GetSysColor(qx::controls::COLOR_BTNFACE));
    } else {
        painter.drawPixmap(0, 0, m_corner);
        TileHorizontally(painter, m_topFill, m_corner.width(), 0, width());
    }
    const int bottomTop = height() - m_bottomLeft.height();
    painter.drawPixmap(0, bottomTop, m_bottomLeft);
    const QImage bottom = m_bottomLeft.toImage();
    // The colour is read at column m_nLeftEdge, so the picture must be wider than that for the
    // pixel to exist.
    if (bottom.width() > m_nLeftEdge)
        painter.fillRect(QRect(m_bottomLeft.width(), bottomTop, width() - m_bottomLeft.width(), m_bottomLeft.height()),
                         QColor(bottom.pixel(m_nLeftEdge, 0)));
    if (!m_bCompact) {
        painter.save();
        // TileVertically draws whole tiles, so the last may reach past bottomTop; the clip keeps
        // it off the bottom-left picture already painted.
        painter.setClipRect(0, m_nTopEdge, m_nLeftEdge, bottomTop - m_nTopEdge);
        TileVertically(painter, m_leftFill, 0, m_nTopEdge, bottomTop);
        painter.restore();
    }
}

void CRtInstanceBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) LoadSkin();
    CRtOutlineBar::changeEvent(event);
}

} // namespace qx::frame
