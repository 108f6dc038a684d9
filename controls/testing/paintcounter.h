#pragma once
// Counts the paints of a widget it watches (installed as the widget's event filter), to tell
// whether a change repainted the widget or left the painting to the next occasion.

#include <QtCore/QEvent>
#include <QtCore/QObject>

namespace qx::controls::testing {

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace qx::controls::testing
