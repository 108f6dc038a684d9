#pragma once
// The click on a link (vel_hyperlink) of a dialog, handled by the dialog: the link then opens
// nothing of its own.

#include "controls/views/hyperlink.h"
#include "platform/ui/command.h"

#include <functional>

namespace qx::entara {

inline void OnLinkClicked(ui::CommandTarget& dialog, UINT id, std::function<void()> handler)
{
    dialog.addHandler(id, id, ui::notifyCommandCode(controls::HLN_ACTIVATE),
                      [handler = std::move(handler)](ui::CommandMessage& message) {
                          handler();
                          if (message.notifyResult)
                              *message.notifyResult = 1;
                          return true;
                      });
}

} // namespace qx::entara
