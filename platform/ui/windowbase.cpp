/*
 * Answers window messages that reach Qt widgets as events. dispatchMessage picks the message out
 * of the event and hands it to windowProc, which tries the handlers registered through onMessage
 * before its built-in cases. WM_COMMAND and WM_NOTIFY are repacked as a CommandMessage and end in
 * onCmdMsg, whose result says whether the message was answered.
 */
#include "platform/ui/windowbase.h"

#include "platform/ui/commandupdate.h"
#include "platform/ui/guard.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

namespace qx::ui {

void WindowCore::onMessage(UINT message, MessageHandler handler)
{
    messageHandlers_[message] = std::move(handler);
}

bool WindowCore::windowProc(MessageEvent& m)
{
    // Looked up before the switch, so a handler registered for WM_COMMAND or WM_TIMER replaces the
    // built-in treatment.
    if (const auto it = messageHandlers_.find(m.message); it != messageHandlers_.end()) {
        m.result = it->second(m.wParam, m.lParam);
        return true;
    }
    switch (m.message) {
    case WM_COMMAND:
        return onCommandMessage(m.wParam, m.lParam);
    case WM_NOTIFY:
        return onNotifyMessage(m.wParam, m.lParam, m.result);
    case WM_TIMER:
        onTimer(static_cast<UINT>(m.wParam));
        return true;
    case WM_INITMENUPOPUP:
        onInitMenuPopup(reinterpret_cast<QMenu*>(m.wParam), static_cast<int>(m.lParam));
        return true;
    }
    return false;
}

void WindowCore::onInitMenuPopup(QMenu* menu, int)
{
    if (menu)
        updateMenuCommands(menu, *this, true);
}

namespace {

// A throwaway update object that only records whether the command is enabled.
class EnabledProbe : public CommandUpdate {
public:
    bool enabled = true;
    void enable(bool on) override
    {
        CommandUpdate::enable(on);
        enabled = on;
    }
};

} // namespace

bool WindowCore::onCommandMessage(WPARAM wParam, LPARAM lParam)
{
    CommandMessage command;
    // The low word is the id, the high word the code: wParam 0x00010065 gives id 0x65 and code 1.
    command.id = LOWORD(wParam);
    command.control = fromLParam<QWidget>(lParam);
    const unsigned code = HIWORD(wParam);
    if (!command.control) {
        // Menus (code 0) and accelerators (code 1) are commands.
        EnabledProbe probe;
        probe.id = command.id;
        CommandMessage update{command.id, CN_UPDATE_COMMAND_UI, &probe};
        onCmdMsg(update);
        // The probe starts enabled, so a command whose update nobody answers still runs. A
        // disabled one counts as answered without running.
        if (!probe.enabled)
            return true;
        command.code = CN_COMMAND;
    } else {
        command.code = static_cast<int>(code);
    }
    return onCmdMsg(command);
}

bool WindowCore::onNotifyMessage(WPARAM, LPARAM lParam, LRESULT& result)
{
    auto* header = fromLParam<NMHDR>(lParam);
    if (!header)
        return false;
    CommandMessage command;
    command.id = static_cast<UINT>(header->idFrom);
    command.code = notifyCommandCode(header->code);
    command.notify = header;
    command.notifyResult = &result;
    command.control = header->hwndFrom;
    return onCmdMsg(command);
}

bool WindowCore::dispatchMessage(QEvent* event)
{
    MessageEvent* message = asMessage(event);
    if (!message)
        return false;
    try {
        if (windowProc(*message))
            message->handled = true;
    } catch (...) {
        // A sent message carries the exception back in the event; otherwise it is dealt with here,
        // on the spot.
        if (message->sent)
            message->exception = std::current_exception();
        else
            handleEscapedException(asWidget(), std::current_exception());
        message->handled = true;
    }
    // True even when windowProc left the message unanswered, so WindowT::event does not pass it on
    // to the base class.
    return true;
}

} // namespace qx::ui
