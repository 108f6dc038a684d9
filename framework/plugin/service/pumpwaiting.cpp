/*
 * Runs one pass of the Qt event loop with a filter on the application object, so that a Quit event
 * is noted and swallowed instead of acting in the middle of the caller's work.
 */
#include "framework/plugin/service/pumpwaiting.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

namespace qx::flg {
namespace {

// Holds back the requests to quit the application that the pump meets.
class QuitCatcher : public QObject {
public:
    bool met = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Quit || watched != QCoreApplication::instance())
            return false;
        met = true;
        return true;
    }
};

} // namespace

bool PumpWaitingMessages()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return true;
    QuitCatcher catcher;
    app->installEventFilter(&catcher);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    app->removeEventFilter(&catcher);
    if (!catcher.met)
        return true;
    // Posted only after the filter is removed, or it could be swallowed again; Qt's queue owns the
    // event.
    QCoreApplication::postEvent(app, new QEvent(QEvent::Quit));
    return false;
}

} // namespace qx::flg
