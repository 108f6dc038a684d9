#pragma once
// "vel_piepercent": a fraction shown as a pie from twelve o'clock clockwise inside two rings. The
// window text is the fraction ("%lf", six decimals, with a point whatever the locale); a click is
// told to the parent as a button click.

#include "controls/core/subclasswnd.h"

#include <QtCore/QPoint>
#include <QtCore/QRect>

#include <string>

class QPainter;

namespace qx::controls {

class QV_EXPORT CPiePercentWnd : public CSubclassWnd {
public:
    double Fraction() const { return m_dFraction; }
    // Over its client area the control shows the library's hand, a button held or not.
    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;

    // The fraction's text and the leading number of a text (0 when it has none).
    static std::string FormatFraction(double fraction);
    static double ParseFraction(const char* text);
    // The end of the filled sector on the circle of radius r in the square whose top-left corner
    // is given: never twelve o'clock itself, so that a tiny fraction still shows.
    static QPoint SectorEnd(const QRect& square, double fraction);

    void Paint(QPainter& painter);

private:
    bool OnMessage(qx::ui::MessageEvent& m);
    double m_dFraction = 0.5;
};

QV_EXPORT void PiepercentSubclassProc(QWidget* window, void* createStruct);

} // namespace qx::controls
