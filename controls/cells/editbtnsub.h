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
    // The width of the button's strip.
    virtual int StripWidth() const { return m_nBtnWidth + 4; }

    bool windowProc(QEvent* event) override;

    // The strip every button takes: its inner width and a margin of 4 pixels.
    static constexpr int btnWidth = 14;
    static constexpr int stripWidth = btnWidth + 4;

protected:
    bool IsActive() const;
    void Notify();
    virtual void DrawBtn(QPainter& painter, bool pressed);
    virtual bool OnBtnPress(const QMouseEvent* mouse);
    virtual bool OnMouseRelease(const QMouseEvent* mouse);
    virtual bool OnEnable(QEvent* event);
    // Gives the tip for the strip anew after the strip was taken.
    virtual void RenewTip();
    // Takes the strip anew, right of the edit's text and left of the buttons hooked before; the
    // tooltip follows it.
    void Relayout();
    const QPixmap& Bitmap() const { return m_hBitmap; }
    const std::string& Tip() const { return m_strTip; }
    bool IsPressed() const { return m_bPressed; }
    void SetPressed(bool pressed) { m_bPressed = pressed; }

private:
    bool OnKeyPress(const QKeyEvent* key);
    void OnMouseMove(const QMouseEvent* mouse);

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

// The drop-down button of the amount and date fields. Its strip is as wide as a vertical scroll
// bar and its picture is copied in centred across the strip one pixel to the right, a frame width
// below the field's top, in its disabled form on a disabled or read-only field. A press opens the
// drop-down at once; the tip is taken away and, on a field that can be edited, given again
// whenever the field is enabled, disabled or made read-only.
class QV_EXPORT CVelDropBtnSub : public CVelEditBtnSub {
public:
    CVelDropBtnSub() : CVelEditBtnSub(false) {}

    void SetDisabledBitmap(const QPixmap& bitmap) { m_hDisabled = bitmap; }
    // As a raised button with its own borders, sunken while held: the look of the grid's date cell.
    void SetGadgetLook(bool gadget) { m_bGadget = gadget; }
    bool HasGadgetLook() const { return m_bGadget; }
    int StripWidth() const override;

protected:
    void DrawBtn(QPainter& painter, bool pressed) override;
    bool OnBtnPress(const QMouseEvent* mouse) override;
    bool OnMouseRelease(const QMouseEvent* mouse) override;
    bool OnEnable(QEvent* event) override;
    void RenewTip() override;

private:
    void DrawGadget(QPainter& painter, bool pressed);

    QPixmap m_hDisabled;
    bool m_bGadget = false;
};

// Lays the edit's text out left of every visible button of its chain.
QV_EXPORT void UpdateEditButtonMargins(QWidget* edit);

} // namespace qx::controls
