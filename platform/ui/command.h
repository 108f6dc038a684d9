#pragma once
// Numeric commands and their routing. A command (menu item, tool button, accelerator, control
// notification) travels as a CommandMessage through the targets that a window's onCmdMsg names,
// in the order it names them; each target looks it up in its own handler table. Update requests
// (CN_UPDATE_COMMAND_UI) travel the same road with a CommandUpdate.

#include "platform/ui/message.h"

#include <functional>
#include <vector>

namespace qx::ui {

class CommandUpdate;

constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

// The code of a WM_NOTIFY notification on the command road: the notification code in the low
// word, WM_NOTIFY in the high word.
constexpr int notifyCommandCode(UINT code) { return static_cast<int>((WM_NOTIFY << 16) | (code & 0xFFFFu)); }

struct CommandMessage {
    UINT id = 0;
    // CN_COMMAND, CN_UPDATE_COMMAND_UI, a WM_COMMAND notification code, or notifyCommandCode().
    int code = CN_COMMAND;
    CommandUpdate* update = nullptr;    // for CN_UPDATE_COMMAND_UI
    NMHDR* notify = nullptr;            // for WM_NOTIFY
    LRESULT* notifyResult = nullptr;    // for WM_NOTIFY
    QWidget* control = nullptr;         // the control of a WM_COMMAND notification
    bool probeOnly = false;             // only asks whether a handler exists; nothing runs
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    // Routes the command; true when a target handled it. The base looks only at this target's
    // own handler table; windows override it to name further targets in their order.
    virtual bool onCmdMsg(CommandMessage& message);

    // Handler table entries (the message map). A handler that returns false declines, and the
    // search goes on.
    using Handler = std::function<bool(CommandMessage&)>;
    void addHandler(UINT first, UINT last, int code, Handler handler);

    void onCommand(UINT id, std::function<void()> handler);
    void onCommandRange(UINT first, UINT last, std::function<void(UINT id)> handler);
    // A command handler that may decline (returns false) so routing goes on.
    void onCommandEx(UINT first, UINT last, std::function<bool(UINT id)> handler);
    void onUpdate(UINT id, std::function<void(CommandUpdate&)> handler);
    void onUpdateRange(UINT first, UINT last, std::function<void(CommandUpdate&)> handler);
    // A notification of a control: a WM_COMMAND code, or notifyCommandCode() of a WM_NOTIFY code.
    void onControl(UINT id, int code, std::function<void()> handler);

protected:
    bool dispatchOwn(CommandMessage& message);

private:
    struct Entry {
        UINT first;
        UINT last;
        int code;
        Handler handler;
    };
    std::vector<Entry> handlers_;
};

// Routes a command through the child of `container` that holds the focus (or its ancestor that
// is a direct child of the container), when that child is a command target; `skip` is left out.
bool routeToFocusedChild(QWidget* container, CommandMessage& message, QWidget* skip = nullptr);

} // namespace qx::ui
