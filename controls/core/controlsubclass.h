#pragma once
// The list, combo, edit and tab-control members of the themed subclasses: full-text tooltips of
// items that do not fit, the combo's flat frame and drop-down button, the edit's cue text and
// (visual style 1) dotted frames and ruled lines, and a flat tab control painted whole.

#include "controls/core/subclasswnd.h"

#include <QtCore/QRect>

#include <string>
#include <vector>

class QBrush;
class QColor;
class QPainter;

class QAbstractScrollArea;

namespace qx::controls {

constexpr UINT WM_VEL_SETCUE = 0x8053;
constexpr UINT WM_VEL_GETCUE = 0x8054;
constexpr UINT WM_VEL_GETCUELENGTH = 0x8055;

// A subclass whose control paints and takes the mouse in a viewport (Qt's scroll areas): the
// viewport's events reach viewportProc.
class QV_EXPORT CViewportSubclass : public CSubclassWnd {
public:
    bool HookWindow(QWidget* window) override;
    ~CViewportSubclass() override;

protected:
    virtual bool viewportProc(QWidget* viewport, QEvent* event) = 0;
    QWidget* Viewport() const;
    // Lets the viewport handle the event now, so the subclass can paint after it.
    bool DeliverToViewport(QEvent* event);

private:
    class Relay;
    Relay* m_pRelay = nullptr;
};

class QV_EXPORT CListboxSubclass : public CViewportSubclass {
public:
    bool windowProc(QEvent* event) override;
    int TipItem() const { return m_nTipItem; }

protected:
    bool viewportProc(QWidget* viewport, QEvent* event) override;

private:
    bool IsOwnerDrawn() const;
    void KeepNoItemCurrent();
    std::string ItemTipText(int item) const;
    void ForgetTip();
    int m_nTipItem = -1;
    static constexpr UINT m_nTimerId = 1;
    std::string m_strTip;
};

class QV_EXPORT CComboboxSubclass : public CSubclassWnd {
public:
    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;
    // The drop-down button's part of the client area.
    QRect ButtonRect() const;
    QRect TextRect() const;

private:
    bool IsSimple() const;
    void RegisterTools();
    void PaintDotted();
    void PaintFlat();
    std::string m_strTip;
};

class QV_EXPORT CEditSubclass : public CViewportSubclass {
public:
    bool windowProc(QEvent* event) override;
    const std::string& Cue() const { return m_strCue; }

protected:
    bool viewportProc(QWidget* viewport, QEvent* event) override;

private:
    bool IsMultiLine() const;
    void DrawCue();
    void DrawDottedBorderLines(QWidget* surface);
    void DrawDottedBorder();
    std::string m_strCue;
};

class QV_EXPORT CTabctrlSubclass : public CSubclassWnd {
public:
    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;
    void SetVisualStyle(VEL_VISUAL_STYLE style) override;
    // The order in which n tabs are drawn with tab s selected: those before it ascending, those
    // after it descending, the selected one last.
    static std::vector<int> DrawOrder(int count, int selected);

private:
    void OnPaint();
    // One tab over the buffer p: filled with brush, framed on its three outer sides, its text in
    // textColour ended with an ellipsis when it does not fit, the focus rectangle on the selected one.
    void DrawTab(QPainter& p, int i, const QBrush& brush, const QColor& textColour);
};

} // namespace qx::controls
