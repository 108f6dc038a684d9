#pragma once
// The program bar ("Pasek programu"): a bar at the top of the main window's client area that draws
// the skinned top and left edges of the program's work area and lays its first child window (the
// product's working-period panel) out inside them. Mouse input passes through it.

#include "frame/window/outlinebar.h"

namespace qx::frame {

class CRtInstanceBar : public CRtOutlineBar {
public:
    CRtInstanceBar();

    bool CalcLayout(QRect& remaining, QRect& own) override;
    int TopEdgeHeight() const { return m_nTopEdge; }
    int LeftEdgeWidth() const { return m_nLeftEdge; }
    bool IsCompact() const { return m_bCompact; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void LoadSkin();
    QWidget* FirstChild() const;
    void MeasureChild();

    int m_nChildHeight = 0;
    int m_nTopEdge = 0;
    int m_nLeftEdge = 0;
    QPixmap m_corner;
    QPixmap m_leftFill;
    QPixmap m_bottomLeft;
    QPixmap m_topFill;
    bool m_bCompact = false;
};

} // namespace qx::frame
