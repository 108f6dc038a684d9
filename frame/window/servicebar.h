#pragma once
// The module bar ("Pasek modułów"): the module tree of the configuration docked at the left of the
// main window. Pinned, the open bar takes its width from the client area; in auto-hide mode it is a
// narrow strip that slides open over the client area while the user works in it and closes when he
// leaves it. Activating a tree item of a service posts the item's command to the main window.
// Registry section "Pasek modułów": "Tryb" (mode), "Rozmiar" (open width), "Widoczny".

#include "frame/window/outlinebar.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <vector>

namespace qx::frame {

class CRtServiceBar;

// The module tree: hot-tracking items, activation by a click or Enter, pictures from the skin's
// image list by each item's picture number.
class CRtServiceTreeCtrl : public QTreeWidget {
public:
    explicit CRtServiceTreeCtrl(CRtServiceBar& bar);

    void SetImages(std::vector<QPixmap> images) { m_images = std::move(images); }
    // The bar's destruction has begun: the focus leaving the tree as its window goes must not
    // call into what is left of the bar.
    void ForgetBar() { m_bBarGone = true; }

    // Where a point lies: on an item's icon or label, on its expand button, or elsewhere.
    enum class Hit { Nowhere, Item, Button };
    Hit HitTest(const QPoint& point, QTreeWidgetItem** item) const;

protected:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    static constexpr int kIconGap = 4;
    static constexpr int kLabelMargin = 3;

    CRtServiceBar& m_bar;
    bool m_bBarGone = false;
    std::vector<QPixmap> m_images;
};

class CRtServiceBar : public CRtOutlineBar {
public:
    enum : int { kAutoHide = 1, kOpen = 2 };
    static constexpr int kTreeId = 1001;
    static constexpr int kSlideMs = 100;
    static constexpr int kLeaveGraceMs = 1000;
    static constexpr int kMinimumExtra = 50;

    CRtServiceBar();
    ~CRtServiceBar() override;

    CRtServiceTreeCtrl& Tree() { return *m_pTree; }
    int Mode() const { return m_nMode; }
    int OpenWidth() const { return m_nWidth; }
    int ClosedWidth() const { return m_nStripWidth + m_nMarginWidth; }

    void Hide() override;
    bool CalcLayout(QRect& remaining, QRect& own) override;

    // The tree's caret item: a branch without a service opens or closes, a service's item posts its
    // command to the frame (and the bar slides in when it hides itself).
    void Activate();
    void SlideOut();
    void SlideIn();
    // The pin square: toggles between auto-hide and pinned.
    void TogglePinned();
    // The open width after dragging the right border, never below strip + margin + 50.
    void SetOpenWidth(int width);

    void OnTreeFocus(bool gained);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadSkin();
    void Slide(int from, int to);
    void WatchMouse(bool on);
    bool FocusInside() const;
    bool OnRightBorder(const QPoint& point) const;
    // The top-left square of the strip that pins the open bar or lets it hide again.
    bool InPinSquare(const QPoint& point) const;

    int m_nMode = kAutoHide;
    int m_nWidth = 230;
    int m_nStripWidth = 20;
    int m_nMarginWidth = 10;
    CRtServiceTreeCtrl* m_pTree;
    QPixmap m_pieces[9];
    QElapsedTimer m_lastInside;
    bool m_bWatching = false;
    bool m_bSizing = false;
};

} // namespace qx::frame
