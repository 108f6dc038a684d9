#pragma once
// "vel_eyes": a pair of eyes whose pupils follow the mouse cursor, wherever it is, refreshed ten
// times a second.

#include "controls/core/subclasswnd.h"

#include <QtCore/QRect>

namespace qx::controls {

// The pupil of an eye drawn in the rectangle with the cursor at the point: the ellipse around the
// point of the pupil path in the cursor's direction. A cursor at the eye's centre leaves the pupil
// at the centre.
QV_EXPORT QRect EyePupil(const QRect& eye, QPoint cursor);

class QV_EXPORT CVelEyesWnd : public CSubclassWnd {
public:
    static constexpr UINT TimerId = 1;
    static constexpr int RefreshMs = 100;

    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;

private:
    void Paint();
};

QV_EXPORT void EyesSubclassProc(QWidget* window, void* createStruct);

} // namespace qx::controls
