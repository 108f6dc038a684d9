#include "platform/ui/message.h"

#include "platform/ui/guard.h"
#include "platform/ui/standardprocedure.h"
#include "platform/ui/window.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace qx::ui {

MessageEvent::MessageEvent(UINT message_, WPARAM wParam_, LPARAM lParam_)
    : QEvent(eventType()), message(message_), wParam(wParam_), lParam(lParam_)
{
}

QEvent::Type MessageEvent::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

LRESULT sendMessage(QWidget* target, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!target)
        return 0;
    MessageEvent event(message, wParam, lParam);
    event.sent = true;
    QCoreApplication::sendEvent(target, &event);
    // A widget without a behaviour chain got the event straight from Qt: its standard class
    // procedure still has to answer what its own handler did not.
    if (!event.exception && !event.handled && !event.standardDone) {
        standardProcedure(target, event);
        event.standardDone = true;
    }
    if (event.exception)
        std::rethrow_exception(event.exception);
    return event.result;
}

bool postMessage(QWidget* target, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!target)
        return false;
    // Queued behind the events already posted; delivered as a sent message so that the same
    // procedures answer it.
    QPointer<QWidget> receiver(target);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [receiver, message, wParam, lParam] {
            if (receiver)
                guarded(receiver, [&] { sendMessage(receiver, message, wParam, lParam); });
        },
        Qt::QueuedConnection);
    return true;
}

void sendMessageToChildren(QWidget* parent, UINT message, WPARAM wParam, LPARAM lParam, bool deep)
{
    for (QWidget* child : childWindows(parent)) {
        sendMessage(child, message, wParam, lParam);
        if (deep)
            sendMessageToChildren(child, message, wParam, lParam, true);
    }
}

} // namespace qx::ui
