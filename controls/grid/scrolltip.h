#pragma once
// The small window beside a grid's scroll bar that tells, while the user drags the scroll box,
// where the grid will stand when the box is let go: "Wiersz 120 z 4 500" for the rows, "Kolumna 3
// z 12" for the columns. It follows the box, has the colours of a tool tip with a black border,
// and goes when the box is released.

#include "controls/core/export.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class QAbstractItemView;
class QScrollBar;

namespace qx::controls {

class QV_EXPORT CVelGXScrollTip : public QWidget {
public:
    CVelGXScrollTip();

    // Shows `text` beside the scroll bar's box (left of a vertical bar, above a horizontal one).
    void ShowAt(const QScrollBar& bar, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The position texts of a grid's scroll bars.
QV_EXPORT QString ScrollTipText(Qt::Orientation orientation, int position, int count);

// Keeps a scroll tip for the view's scroll bars while their boxes are dragged.
class QV_EXPORT CScrollTipFollower : public QObject {
public:
    using Position = std::function<int(Qt::Orientation, int value)>;
    using Count = std::function<int(Qt::Orientation)>;
    using Text = std::function<QString(Qt::Orientation, int value)>;

    // Both bars, with the position texts: `count` gives the rows or the columns and `position` the
    // first one the bar's value would show (both from 1).
    CScrollTipFollower(QAbstractItemView& view, Position position, Count count);
    // The bars of `orientations`, with the text `text` gives for the box's place.
    CScrollTipFollower(QAbstractItemView& view, Qt::Orientations orientations, Text text);
    ~CScrollTipFollower() override;

    const CVelGXScrollTip* Tip() const { return tip_; }

private:
    void follow(QScrollBar& bar, Qt::Orientation orientation);

    QPointer<CVelGXScrollTip> tip_;
    Text text_;
};

} // namespace qx::controls
