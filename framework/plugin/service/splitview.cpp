/*
 * Splits the space left by the bands between two panes made by the derived view and lets the user
 * drag the bar between them. CreateBars starts with equal halves; RecalcLayout then measures
 * m_rcArea and calls the virtual RecalcPanes, which by default works out m_nSplitPos from
 * m_nPane2Size. A drag and SetSplitPosition go the other way: they move the bar and derive
 * m_nPane2Size from it, so the next layout starts from the new extent. These routes end in
 * RepositionPanes, which fits both panes to m_nSplitPos. Only RecalcLayout sets m_rcArea, so it
 * has to run before the area is used for hit tests, moves and painting.
 */
#include "framework/plugin/service/splitview.h"

#include "controls/views/stock.h"
#include "framework/plugin/service/barlayout.h"
#include "platform/ui/window.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace qx::flg {

namespace {

// The colour entry of the splitter's grip lines.
constexpr int kGripColour = 16;

} // namespace

bool CFlgSplitView::CreateBars()
{
    if (!CFlgServiceView::CreateBars()) return false;
    m_pPane1 = CreateFirstPane();
    m_pPane2 = CreateSecondPane();
    if (!m_pPane1 || !m_pPane2) return false;
    // A pane that is itself a command target joins the view's command routing; a plain widget is
    // left out.
    for (QWidget* pane : {m_pPane1, m_pPane2})
        if (auto* target = dynamic_cast<qx::ui::CommandTarget*>(pane)) AddCommandTarget(target);
    qx::ui::setControlId(m_pPane1, kMainPaneId);
    qx::ui::setControlId(m_pPane2, kSecondPaneId);
    const QRect created = rect().adjusted(m_nBorder, m_nBorder, -m_nBorder, -m_nBorder);
    const QRect r = repositionBars(this, 0, 0xFFFF, kMainPaneId, created, true);
    // The bar's thickness comes off before halving: a height of 413 with a bar of 13 gives two
    // panes of 200. An odd remainder leaves one pixel unused until the next layout.
    const int half = ((m_bVertical ? r.width() : r.height()) - m_nSplitter) / 2;
    if (m_bVertical) {
        m_pPane1->setGeometry(r.left(), r.top(), half, r.height());
        m_nSplitPos = r.left() + half;
        m_pPane2->setGeometry(m_nSplitPos + m_nSplitter, r.top(), half, r.height());
    } else {
        m_pPane1->setGeometry(r.left(), r.top(), r.width(), half);
        m_nSplitPos = r.top() + half;
        m_pPane2->setGeometry(r.left(), m_nSplitPos + m_nSplitter, r.width(), half);
    }
    m_nPane2Size = half;
    m_pPane2->stackUnder(m_pPane1);
    m_pPane1->show();
    m_pPane2->show();
    return true;
}

void CFlgSplitView::RecalcLayout()
{
    // A layout can only use the base class's rule until CreateBars has made both panes.
    if (!m_pPane1 || !m_pPane2) return CFlgServiceView::RecalcLayout();
    const QRect client = rect().adjusted(m_nBorder, m_nBorder, -m_nBorder, -m_nBorder);
    // Must be stored before RecalcPanes runs, since that and any override calling SetSplitPosition
    // measure from it.
    m_rcArea = repositionBars(this, 0, 0xFFFF, kMainPaneId, client, true);
    // The bands are placed; the panes keep their places until RecalcPanes.
    repositionBars(this, 0, 0xFFFF, -1, client, false);
    RecalcPanes();
    update(m_rcArea);
}

void CFlgSplitView::RecalcPanes()
{
    const QRect pane = m_pPane1->geometry();
    if (m_bVertical) {
        // Measured back from the far edge, so the first pane absorbs a change of width: left 0,
        // width 800 and a second pane of 300 put the bar at 487.
        m_nSplitPos = m_rcArea.left() + m_rcArea.width() - m_nPane2Size - m_nSplitter;
        // Only the position is limited here. m_nPane2Size keeps its value, so the second pane
        // regains its width once the view is wide enough again.
        if (m_nSplitPos < m_rcArea.left()) m_nSplitPos = m_rcArea.left();
    } else {
        m_nPane2Size += pane.top() - m_rcArea.top();
        m_nSplitPos = m_rcArea.top() + m_rcArea.height() - m_nSplitter - m_nPane2Size;
        if (m_nSplitPos < m_rcArea.top()) m_nSplitPos = m_rcArea.top();
    }
    RepositionPanes();
}

void CFlgSplitView::RepositionPanes()
{
    const QRect pane = m_pPane1->geometry();
    // Left plus width, not QRect::right(), which is one pixel less; the same holds for top plus
    // height and bottom().
    const int areaBottom = m_rcArea.top() + m_rcArea.height();
    const int areaRight = m_rcArea.left() + m_rcArea.width();
    if (m_bVertical) {
        m_pPane1->setGeometry(pane.left(), pane.top(), m_nSplitPos - pane.left(), m_rcArea.height());
        m_pPane2->setGeometry(m_nSplitPos + m_nSplitter, pane.top(), areaRight - m_nSplitter - m_nSplitPos,
                              m_rcArea.height());
    } else {
        m_pPane1->setGeometry(pane.left(), pane.top(), m_rcArea.width(), m_nSplitPos - pane.top());
        m_pPane2->setGeometry(pane.left(), m_nSplitPos + m_nSplitter, m_rcArea.width(),
                              areaBottom - m_nSplitter - m_nSplitPos);
    }
}

void CFlgSplitView::SetSplitPosition(int position)
{
    m_nSplitPos = position;
    const int end = m_bVertical ? m_rcArea.left() + m_rcArea.width() : m_rcArea.top() + m_rcArea.height();
    // With the area ending at 600 and a bar of 13, position 400 leaves 187. The position itself is
    // not limited, so the caller must pass one inside the area.
    m_nPane2Size = std::max(0, end - m_nSplitter - position);
    RepositionPanes();
}

QRect CFlgSplitView::SplitterRect() const
{
    return m_bVertical ? QRect(m_nSplitPos, m_rcArea.top(), m_nSplitter, m_rcArea.height())
                       : QRect(m_rcArea.left(), m_nSplitPos, m_rcArea.width(), m_nSplitter);
}

void CFlgSplitView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton && SplitterRect().contains(point)) {
        m_bDragging = true;
        m_nDragPos = along(point);
        // The grab keeps moves coming here while the pointer is over a pane or outside the view.
        grabMouse(m_bVertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    }
    CFlgServiceView::mousePressEvent(event);
}

void CFlgSplitView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_pPane1 && m_pPane2)
        setCursor(SplitterRect().contains(point) ? (m_bVertical ? Qt::SplitHCursor : Qt::SplitVCursor) : Qt::ArrowCursor);
    if (m_bDragging) {
        const QRect first = m_pPane1->geometry();
        const QRect second = m_pPane2->geometry();
        const int lo = m_bVertical ? first.left() : first.top();
        const int hi = m_bVertical ? second.left() + second.width() : second.top() + second.height();
        const int p = along(point);
        const int last = m_nDragPos;
        // Past either end, the bar follows only movement further out; on the way back it waits
        // until the previous point was at least half a bar inside. With lo 0, hi 600 and a bar of
        // 13, that is 6 to 594.
        const bool moves = (last < lo && p < last) || (last > hi && p > last) ||
                           (last >= lo + m_nSplitter / 2 && last <= hi - m_nSplitter / 2);
        if (moves) {
            // The inner max keeps the upper bound from falling below lo, which std::clamp does not
            // allow. Moving from 300 to 320 shifts the bar by 20.
            m_nSplitPos = std::clamp(m_nSplitPos + p - last, lo, std::max(lo, hi - m_nSplitter));
            m_nPane2Size = hi - m_nSplitPos - m_nSplitter;
            RepositionPanes();
            update(m_rcArea);
        }
        // Updated even when the bar stays put, so the next step is measured from the latest point
        // and the bar does not jump.
        m_nDragPos = p;
    }
    CFlgServiceView::mouseMoveEvent(event);
}

void CFlgSplitView::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a drag begun on the bar holds the mouse grab, so other releases leave it alone.
    if (m_bDragging) {
        m_bDragging = false;
        releaseMouse();
    }
    CFlgServiceView::mouseReleaseEvent(event);
}

void CFlgSplitView::paintEvent(QPaintEvent* event)
{
    CFlgServiceView::paintEvent(event);
    if (!m_pPane1 || !m_pPane2) return;
    QPainter painter(this);
    painter.setPen(qx::controls::CVelStock::GetColorPen(kGripColour));
    const QRect bar = SplitterRect();
    // Two grip lines 3 pixels inside the long edges, their ends bevelled 2 pixels inwards.
    for (const int inset : {3, m_nSplitter - 1 - 3}) {
        // For a bar of 13 the lines lie at offsets 3 and 9; their ends bend to 5 and 7, towards
        // the middle.
        const int towardsCentre = inset < m_nSplitter / 2 ? 2 : -2;
        if (m_bVertical) {
            const int x = bar.left() + inset;
            painter.drawLine(x + towardsCentre, bar.top(), x, bar.top() + 2);
            painter.drawLine(x, bar.top() + 2, x, bar.bottom() - 2);
            painter.drawLine(x, bar.bottom() - 2, x + towardsCentre, bar.bottom());
        } else {
            const int y = bar.top() + inset;
            painter.drawLine(bar.left(), y + towardsCentre, bar.left() + 2, y);
            painter.drawLine(bar.left() + 2, y, bar.right() - 2, y);
            painter.drawLine(bar.right() - 2, y, bar.right(), y + towardsCentre);
        }
    }
}

} // namespace qx::flg
