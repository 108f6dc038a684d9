#pragma once
// A service view whose area below its bands is shared by two panes with a splitter bar between them:
// above each other (horizontal) or side by side (vertical). The second pane keeps its extent when the
// view is resized; the first takes the rest.

#include "framework/plugin/service/serviceview.h"

namespace qx::flg {

inline constexpr int kSecondPaneId = 0xE901;

class CFlgSplitView : public CFlgServiceView {
public:
    using CFlgServiceView::CFlgServiceView;

    // The panes, created by the derived view as its children; null fails the view's creation.
    virtual QWidget* CreateFirstPane() { return nullptr; }
    virtual QWidget* CreateSecondPane() { return nullptr; }
    // The splitter's place after a resize, then the panes moved.
    virtual void RecalcPanes();

    bool CreateBars() override;
    void RecalcLayout() override;

    int SplitPosition() const { return m_nSplitPos; }
    int SecondPaneExtent() const { return m_nPane2Size; }
    // Puts the splitter at `position` along the split and moves the panes (the second pane's extent
    // follows); for views that place it by a rule of their own in RecalcPanes.
    void SetSplitPosition(int position);
    QRect PaneArea() const { return m_rcArea; }
    QRect SplitterRect() const;

    QWidget* m_pPane1 = nullptr;
    QWidget* m_pPane2 = nullptr;
    int m_nSplitter = 13;
    bool m_bVertical = false;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void RepositionPanes();
    // The coordinate along the split (y for panes above each other, x side by side).
    int along(QPoint point) const { return m_bVertical ? point.x() : point.y(); }

    int m_nSplitPos = 0;
    int m_nDragPos = 0;
    int m_nPane2Size = 0;
    bool m_bDragging = false;
    QRect m_rcArea;
};

} // namespace qx::flg
