/*
 * Gives an exception that escapes a guarded call one way out: the innermost modal dialog ends with
 * it, else the installed handler receives it, else it is logged. Dialogs enter and leave a shared
 * stack around their modal run, and its last entry is the innermost.
 */
#include "platform/ui/guard.h"

#include "platform/ui/dialog.h"

#include <QtCore/QDebug>

#include <algorithm>
#include <utility>
#include <vector>

namespace qx::ui {

namespace {

std::vector<Dialog*>& modalStack()
{
    static std::vector<Dialog*> stack;
    return stack;
}

EscapedExceptionHandler& escapedHandler()
{
    static EscapedExceptionHandler handler;
    return handler;
}

} // namespace

bool guarded(QObject* context, const std::function<void()>& fn)
{
    try {
        fn();
        return true;
    } catch (...) {
        handleEscapedException(context, std::current_exception());
        return false;
    }
}

// The text belongs to the exception, so it is good only while the caller keeps that alive.
const char* describeException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "nieznany wyjątek";
    }
}

void handleEscapedException(QObject* context, std::exception_ptr error)
{
    if (Dialog* dialog = innermostModalDialog()) {
        dialog->endModalOnException(error);
        return;
    }
    if (escapedHandler()) {
        try {
            escapedHandler()(context, error);
            return;
        } catch (...) {
            // When the handler itself throws, its exception replaces the first one and is the one
            // logged.
            error = std::current_exception();
        }
    }
    qCritical("Nieobsłużony błąd: %s", describeException(error));
}

EscapedExceptionHandler setEscapedExceptionHandler(EscapedExceptionHandler handler)
{
    return std::exchange(escapedHandler(), std::move(handler));
}

void pushModalDialog(Dialog* dialog)
{
    modalStack().push_back(dialog);
}

// Does nothing when the dialog is absent, so both the end of doModal and the destructor can call
// it.
void popModalDialog(Dialog* dialog)
{
    auto& stack = modalStack();
    stack.erase(std::remove(stack.begin(), stack.end(), dialog), stack.end());
}

Dialog* innermostModalDialog()
{
    auto& stack = modalStack();
    return stack.empty() ? nullptr : stack.back();
}

} // namespace qx::ui
