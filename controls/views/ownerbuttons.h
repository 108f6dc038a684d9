#pragma once
// Owner-drawn push buttons that a dialog puts on its template buttons: the flat bitmap button of
// the grid configuration (a bitmap, optionally its caption, a frame only under the mouse, a
// highlighted look with a coloured frame and fill) and the shortcut button (a gradient that warms
// under the mouse, an icon from a strip of five and the caption). Each paints the whole button.

#include <QtWidgets/QListWidget>  // dropwnd.h holds a QPointer to one

#include "controls/cells/dropwnd.h"
#include "controls/core/subclasswnd.h"
#include "controls/views/hover.h"
#include "controls/views/sysinfo.h"

#include <QtGui/QPixmap>

namespace qx::controls {

// Owner-draw states besides ODS_SELECTED (dropwnd.h).
constexpr unsigned ODS_DISABLED = 0x0004;
constexpr unsigned ODS_FOCUS = 0x0010;

constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BM_GETIMAGE = 0x00F6;
constexpr UINT BM_SETIMAGE = 0x00F7;
constexpr WPARAM IMAGE_BITMAP = 0;

// The owner-draw state of a button widget as it stands.
QV_EXPORT unsigned OwnerDrawState(const QWidget* button);

// Base of the owner-drawn button objects: hooks a template's button and paints it whole.
class QV_EXPORT COwnerDrawButton : public CSubclassWnd {
public:
    COwnerDrawButton() : CSubclassWnd(false) {}
    // Attaches to the dialog's control of the id; false when there is none.
    bool SubclassDlgItem(int id, QWidget* dialog);
    bool windowProc(QEvent* event) override;
    virtual void DrawItem(QPainter& painter, const QRect& rect, unsigned state) = 0;
};

class QV_EXPORT CBmpButton : public COwnerDrawButton {
public:
    CBmpButton();

    void SetFlat(bool flat);
    void Highlight(bool highlight);
    void SetColors(const QColor& frame, const QColor& fill);
    void DisplayCaption(bool display) { m_bDisplayCaption = display; }
    void SetBitmap(const QPixmap& bitmap) { m_bitmap = bitmap; }
    const QPixmap& Bitmap() const { return m_bitmap; }
    void SizeToContent();
    bool IsHighlighted() const { return m_bHighlight; }
    bool MouseOver() const { return m_mouse.MouseOver(); }

    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;
    void DrawItem(QPainter& painter, const QRect& rect, unsigned state) override;

private:
    bool m_bDisplayCaption = false;
    bool m_bHighlight = false;
    bool m_bFlat = false;
    QColor m_crFrame;
    QColor m_crFill;
    QPixmap m_bitmap;
    QPixmap m_replaced;  // the image the last BM_SETIMAGE took off, handed back as its answer
    CMouseMgr m_mouse;
};

class QV_EXPORT CShortcutButton : public COwnerDrawButton {
public:
    // The strip holds five images side by side; the first is drawn.
    void SetIconBitmap(const QPixmap& strip) { m_strip = strip; }
    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;
    void DrawItem(QPainter& painter, const QRect& rect, unsigned state) override;
    bool MouseOver() const { return m_mouse.MouseOver(); }

protected:
    // Paints the whole button on its client rectangle.
    virtual void OnDraw(QPainter& painter);
    // A horizontal gradient over the rectangle, from the left colour to the right one.
    void GradientFill(QPainter& painter, const QRect& rect, const QColor& left, const QColor& right);

private:
    QPixmap m_strip;
    CMouseMgr m_mouse;
};

} // namespace qx::controls
