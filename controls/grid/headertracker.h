#pragma once
// The thickness of a grid's headings dragged by the user: the bottom edge of the column headings
// sets their height, the right edge of the row headings their width. Qt's header views resize only
// their sections, never themselves, so this watches the header's viewport: over the edge band the
// cursor becomes a splitter, a press there starts tracking (and is kept from the header, so it
// neither sorts nor selects), every move resizes and the release stores the size.

#include "controls/core/export.h"

#include <QtCore/QObject>

#include <functional>

class QHeaderView;
class QWidget;

namespace qx::controls {

class QV_EXPORT CHeaderEdgeTracker : public QObject {
public:
    // `resize` shows a size while it is dragged, `store` keeps the size the drag ended with; no
    // size below `minimum` is offered to either. `allowed` says whether the edge may be dragged now.
    CHeaderEdgeTracker(QHeaderView& header, int minimum, std::function<bool()> allowed,
                       std::function<void(int)> resize, std::function<void(int)> store);

    bool IsTracking() const { return tracking_; }

    // The band along the edge, in pixels, in which a press starts tracking.
    static constexpr int kEdgeBand = 4;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int thickness() const;
    // The distance of a point of the viewport from the header's near edge, along the tracked axis.
    int along(const QPointF& position) const;
    bool onEdge(const QPointF& position) const;
    void setSplitCursor(bool on);

    QHeaderView& header_;
    // Kept from the start: the viewport's last events reach the filter while the header is being
    // destroyed, when it no longer answers as a scroll area.
    QWidget& viewport_;
    const int minimum_;
    std::function<bool()> allowed_;
    std::function<void(int)> resize_;
    std::function<void(int)> store_;
    bool tracking_ = false;
    bool splitCursor_ = false;
    int grabOffset_ = 0; // from the pointer to the edge when the press came
    int size_ = 0;
};

} // namespace qx::controls
