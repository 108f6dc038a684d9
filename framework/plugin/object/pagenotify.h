#pragma once
// What a tabbed dialog tells its pages (WM_NOTIFY from the page itself or from the dialog) and
// how a page answers: set-active and kill-active are refused with -1, apply stores the page's data,
// help sends the page the help command.

#include "platform/ui/command.h"
#include "platform/ui/message.h"

#include <functional>

class QWidget;

namespace qx::flg {

inline constexpr UINT PSN_SETACTIVE = notifyCode(-200);
inline constexpr UINT PSN_KILLACTIVE = notifyCode(-201);
inline constexpr UINT PSN_APPLY = notifyCode(-202);
inline constexpr UINT PSN_RESET = notifyCode(-203);
inline constexpr UINT PSN_HELP = notifyCode(-205);

// A page's own steps behind the notifications.
struct PageSteps {
    std::function<bool()> setActive;
    std::function<bool()> killActive;
    std::function<void()> apply;
};

// The page's answer to a notification; false when it is none of the page's (another source or code).
bool AnswerPageNotification(QWidget* page, ui::CommandMessage& message, const PageSteps& steps);
// Tells a page a notification as coming from itself; its answer (-1 refuses).
LRESULT SendPageNotification(QWidget* page, UINT code);

} // namespace qx::flg
