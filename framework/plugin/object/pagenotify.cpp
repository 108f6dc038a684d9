/*
 * Turns tab notifications into calls of a page's steps and their answers into 0 or -1, and
 * supplies the sending side as well.
 */
#include "framework/plugin/object/pagenotify.h"

#include "controls/dialogs/flgdialog.h"
#include "platform/ui/window.h"

#include <QtWidgets/QWidget>

namespace qx::flg {

bool AnswerPageNotification(QWidget* page, ui::CommandMessage& message, const PageSteps& steps)
{
    if (!message.notify || !message.notifyResult) return false;
    QWidget* from = message.notify->hwndFrom;
    // The page's own controls notify too; a source other than the page or its parent is left to
    // other handlers.
    if (!page || (from != page && from != page->parentWidget())) return false;
    LRESULT& result = *message.notifyResult;
    switch (message.notify->code) {
    case PSN_SETACTIVE:
        result = steps.setActive() ? 0 : -1;
        return true;
    case PSN_KILLACTIVE:
        result = steps.killActive() ? 0 : -1;
        return true;
    case PSN_APPLY:
        steps.apply();
        result = 0;
        return true;
    case PSN_HELP:
        ui::sendMessage(page, WM_COMMAND, MAKEWPARAM(controls::ID_HELP, 0), 0);
        return true;
    default:
        return false;
    }
}

LRESULT SendPageNotification(QWidget* page, UINT code)
{
    // The header can live on the stack because sendMessage returns after the page has answered.
    NMHDR header{page, static_cast<std::uintptr_t>(ui::controlId(page)), code};
    return ui::sendMessage(page, WM_NOTIFY, header.idFrom, ui::toLParam(&header));
}

} // namespace qx::flg
