#pragma once
// A double click as the mouse gives it: press and release (a click), then the double click and its
// release. QTest's own double click sends the double click event alone.

#include <QtTest/QTest>

namespace qx::controls::testing {

inline void doubleClick(QWidget* widget, QPoint point)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, point);
}

} // namespace qx::controls::testing
