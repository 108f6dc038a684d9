#pragma once
// "vel_bmpbutton": a flat push button or check box showing one image of a strip of four (normal,
// checked, indeterminate, disabled) and its caption, with a thin edge raised under the mouse and
// sunk while pressed. It answers the standard button messages; BM_SETIMAGE hands over a heap
// QPixmap (which the control then owns) and gives the previous one back to the caller.

#include "controls/core/subclasswnd.h"

#include <QtGui/QFont>
#include <QtGui/QPixmap>

#include <memory>
#include <string>

class QPainter;

namespace qx::controls {

class QV_EXPORT CVelBmpButton : public CSubclassWnd {
public:
    static constexpr UINT HoverTimerId = 1;
    static constexpr int HoverMs = 50;

    bool windowProc(QEvent* event) override;

    int GetCheck() const { return m_nCheck; }
    bool IsHover() const { return m_bHover; }
    // Loads the image strip from a resource path, or a numbered one (the id's low word); the old
    // image is gone either way. Neither repaints: the new image shows at the next paint.
    bool LoadBitmapVel(const QString& resource);
    bool LoadBitmapVel(UINT id);
    // Draws the strip's image for the state in the rectangle; the text's left moves past it.
    void DrawBitmap(QPainter& painter, const QRect& rect, QRect& textRect) const;

private:
    bool OnMessage(qx::ui::MessageEvent& m);
    void OnClicked();
    void Paint();

    int m_nCheck = 0;
    std::unique_ptr<QPixmap> m_image;
    bool m_bMousePressed = false;
    bool m_bSpacePressed = false;
    bool m_bHover = false;
    QFont m_font;
    bool m_bFontSet = false;
};

QV_EXPORT void BmpbuttonSubclassProc(QWidget* window, void* createStruct);

} // namespace qx::controls
