#pragma once
// One small button inside the right edge of an edit, with no window of its own: it narrows the
// edit's text area by its strip, paints itself there, shows a tooltip and the hand cursor over it,
// and on a click (press and release inside it) or its shortcut key sends the edit itself a
// WM_COMMAND with its command code. Several buttons share an edit: the first hooked stands at the
// far right, each next one to the left of those before it.

#include "controls/core/subclasswnd.h"

#include <QtCore/QRect>
#include <QtGui/QPixmap>

#include <string>

class QKeyEvent;
class QLineEdit;
class QMouseEvent;
class QPainter;

namespace qx::controls {

class QV_EXPORT CVelEditBtnSub : public CSubclassWnd {
public:
    explicit CVelEditBtnSub(bool autoDelete = true) : CSubclassWnd(autoDelete) {}
    ~CVelEditBtnSub() override;

    // The picture (none: the first character of the tip is shown), the command code, the tip
    // and the shortcut: a virtual key (0 for none) with exactly the given modifiers.
    void Setup(const QPixmap& bitmap, UINT code, const char* tip, UINT key, bool ctrl, bool shift, bool alt);
    bool StdInstall(QWidget* edit, const QPixmap& bitmap, UINT code, const char* tip, UINT key, bool ctrl, bool shift,
                    bool alt);
    bool HookWindow(QWidget* window) override;
    virtual void UnInstall();
    void SetVisible(bool visible);
    bool IsVisible() const { return m_bVisible; }
    void SetActiveWhenReadOnly(bool active) { m_bActiveWhenReadOnly = active; }
    UINT GetBtnChar() const { return m_nKey; }
    UINT GetCode() const { return m_nCode; }
    // The button's strip in the edit's coordinates; empty while hidden or unhooked.
    QRect ButtonRect() const;

    bool windowProc(QEvent* event) override;

    // The strip every button takes: its inner width and a margin of 4 pixels.
    static constexpr int btnWidth = 14;
    static constexpr int stripWidth = btnWidth + 4;

protected:
    bool IsActive() const;
    void Notify();
    void DrawBtn(QPainter& painter, bool pressed);

private:
    bool OnKeyPress(const QKeyEvent* key);
    bool OnBtnPress(const QMouseEvent* mouse);
    bool OnEnable(QEvent* event);
    bool OnMouseRelease(const QMouseEvent* mouse);
    void OnMouseMove(const QMouseEvent* mouse);
    // Takes the strip anew, right of the edit's text and left of the buttons hooked before; the
    // tooltip follows it.
    void Relayout();

    bool m_bActiveWhenReadOnly = false;
    std::string m_strTip;
    int m_nBtnWidth = btnWidth;
    QRect m_rcBtn; // the strip, in the edit's coordinates
    QPixmap m_hBitmap;
    UINT m_nKey = 0;
    bool m_bCtrl = false;
    bool m_bShift = false;
    bool m_bAlt = false;
    UINT m_nCode = 0;
    bool m_bVisible = true;
    bool m_bPressed = false;   // the left button went down on the strip
    bool m_bHandCursor = false;
};

// Lays the edit's text out left of every visible button of its chain.
QV_EXPORT void UpdateEditButtonMargins(QWidget* edit);

} // namespace qx::controls
