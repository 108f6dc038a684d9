/*
 * Lets the user drag the outer edge of a header view by filtering the events of its viewport. A
 * press within the edge band starts a drag, moves report each changed size through resize_, and
 * the release hands the last size to store_. Events that belong to a drag are consumed; the rest
 * go on to the header. The same code serves both orientations, since thickness() and along()
 * choose the axis.
 */
#include "controls/grid/headertracker.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHeaderView>

#include <algorithm>

namespace qx::controls {

CHeaderEdgeTracker::CHeaderEdgeTracker(QHeaderView& header, int minimum, std::function<bool()> allowed,
                                       std::function<void(int)> resize, std::function<void(int)> store)
    : QObject(&header), header_(header), viewport_(*header.viewport()), minimum_(minimum),
      allowed_(std::move(allowed)), resize_(std::move(resize)), store_(std::move(store))
{
    viewport_.installEventFilter(this);
    // Without mouse tracking, moves arrive only while a button is down, and the cursor could not
    // change on hovering.
    viewport_.setMouseTracking(true);
}

int CHeaderEdgeTracker::thickness() const
{
    return header_.orientation() == Qt::Horizontal ? header_.height() : header_.width();
}

int CHeaderEdgeTracker::along(const QPointF& position) const
{
    const QPoint inHeader = viewport_.mapTo(&header_, position.toPoint());
    return header_.orientation() == Qt::Horizontal ? inHeader.y() : inHeader.x();
}

bool CHeaderEdgeTracker::onEdge(const QPointF& position) const
{
    // In a header 24 pixels high, y from 20 to 23 gives distances 4 to 1 and lies in the band; 24
    // gives 0 and is outside. allowed_ is asked only for points in the band.
    const int distance = thickness() - along(position);
    return distance > 0 && distance <= kEdgeBand && allowed_();
}

void CHeaderEdgeTracker::setSplitCursor(bool on)
{
    // Leaves the viewport's cursor alone unless the state changes, so a cursor set by the header
    // is not unset at every move.
    if (on == splitCursor_)
        return;
    splitCursor_ = on;
    if (on)
        viewport_.setCursor(header_.orientation() == Qt::Horizontal ? Qt::SplitVCursor : Qt::SplitHCursor);
    else
        viewport_.unsetCursor();
}

bool CHeaderEdgeTracker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &viewport_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !onEdge(mouse->position()))
            return false;
        tracking_ = true;
        size_ = thickness();
        // Keeps the edge from jumping to the pointer: a press at 22 in a height of 24 gives an
        // offset of 2, and a move to 30 then gives 32.
        grabOffset_ = size_ - along(mouse->position());
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!tracking_) {
            const bool edge = !(mouse->buttons() & Qt::LeftButton) && onEdge(mouse->position());
            setSplitCursor(edge);
            // The header would put its own cursor back over a section border.
            return edge;
        }
        const int size = std::max(minimum_, along(mouse->position()) + grabOffset_);
        if (size != size_) {
            size_ = size;
            resize_(size_);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!tracking_ || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        tracking_ = false;
        // Runs even if the pointer never moved, and then stores the size the header had at the
        // press.
        store_(size_);
        return true;
    }
    case QEvent::Leave:
        if (!tracking_)
            setSplitCursor(false);
        return false;
    default: return false;
    }
}

} // namespace qx::controls
