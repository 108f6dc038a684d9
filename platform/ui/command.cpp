/*
 * Stores command handlers in a table per target and finds the one that answers a message. The
 * registration methods wrap callbacks of different shapes into one handler type whose result says
 * whether the message was taken. dispatchOwn searches the table in order of registration, and
 * routeToFocusedChild hands a message to the focused part of a container.
 */
#include "platform/ui/command.h"

#include "platform/ui/commandupdate.h"
#include "platform/ui/windowbase.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace qx::ui {

bool CommandTarget::onCmdMsg(CommandMessage& message)
{
    return dispatchOwn(message);
}

// Both ends of the range are included. Earlier entries are asked first, so a narrow handler must
// be added before a wide one that would take the same command.
void CommandTarget::addHandler(UINT first, UINT last, int code, Handler handler)
{
    handlers_.push_back(Entry{first, last, code, std::move(handler)});
}

void CommandTarget::onCommand(UINT id, std::function<void()> handler)
{
    addHandler(id, id, CN_COMMAND, [h = std::move(handler)](CommandMessage&) {
        h();
        return true;
    });
}

void CommandTarget::onCommandRange(UINT first, UINT last, std::function<void(UINT)> handler)
{
    addHandler(first, last, CN_COMMAND, [h = std::move(handler)](CommandMessage& m) {
        h(m.id);
        return true;
    });
}

void CommandTarget::onCommandEx(UINT first, UINT last, std::function<bool(UINT)> handler)
{
    addHandler(first, last, CN_COMMAND, [h = std::move(handler)](CommandMessage& m) { return h(m.id); });
}

void CommandTarget::onUpdate(UINT id, std::function<void(CommandUpdate&)> handler)
{
    onUpdateRange(id, id, std::move(handler));
}

void CommandTarget::onUpdateRange(UINT first, UINT last, std::function<void(CommandUpdate&)> handler)
{
    addHandler(first, last, CN_UPDATE_COMMAND_UI, [h = std::move(handler)](CommandMessage& m) {
        // Without an update object there is nothing to set, so the handler declines.
        if (!m.update)
            return false;
        h(*m.update);
        return true;
    });
}

void CommandTarget::onControl(UINT id, int code, std::function<void()> handler)
{
    addHandler(id, id, code, [h = std::move(handler)](CommandMessage&) {
        h();
        return true;
    });
}

bool CommandTarget::dispatchOwn(CommandMessage& message)
{
    // A handler must not add entries to its own target while it runs, since the loop holds a
    // reference into the vector.
    for (const Entry& entry : handlers_) {
        // An entry for 100 to 109 with CN_COMMAND matches id 105 with that code, but not an update
        // request for 105.
        if (entry.code != message.code || message.id < entry.first || message.id > entry.last)
            continue;
        // Asking whether a handler exists runs nothing (a handler that may decline counts).
        if (message.probeOnly)
            return true;
        // Cleared before each handler, so a request left by one that declined does not count for
        // the next.
        if (message.update)
            message.update->continueRouting = false;
        if (!entry.handler(message))
            continue;
        // An update handler may ask that the routing goes on to the next target.
        return !(message.update && message.update->continueRouting);
    }
    return false;
}

bool routeToFocusedChild(QWidget* container, CommandMessage& message, QWidget* skip)
{
    QWidget* focus = QApplication::focusWidget();
    // Climbs to the direct child of the container. Focus on the container itself or outside it
    // ends in null, and nothing is routed.
    while (focus && focus->parentWidget() != container)
        focus = focus->parentWidget();
    if (!focus || focus == skip)
        return false;
    auto* target = dynamic_cast<CommandTarget*>(focus);
    return target && target->onCmdMsg(message);
}

} // namespace qx::ui
