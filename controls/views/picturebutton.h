#pragma once
// A child window that shows a picture scaled into its client area, takes the focus when clicked
// and shows a focus rectangle while focused; the background around the picture is the parent's
// static-control background. The window owns its picture.

#include "controls/core/export.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

namespace qx::controls {

class QV_EXPORT CPictureButton : public QWidget {
public:
    explicit CPictureButton(QWidget* parent = nullptr);

    void SetImage(const QImage& image);
    const QImage& Image() const { return m_image; }
    // Where the picture of that size goes in a client area: inside a 4-pixel margin, scaled by
    // the ratio that fits both sides (a smaller picture keeps its size), from the top-left corner.
    static QRect PictureRect(const QRect& client, QSize picture);
    // The focus rectangle, 2 pixels inside the client area, while the window has the focus;
    // always true.
    bool OnEraseBkgnd(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_image;
};

} // namespace qx::controls
