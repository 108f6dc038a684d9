#pragma once
// Exceptions never cross Qt's event dispatch. Every place where Qt calls into the system's code
// (event filters, event handlers, signal connections) runs that code under `guarded`: an
// exception that escapes it ends the innermost modal dialog as that dialog decides, or, with no
// modal dialog running, goes to the application's report of unhandled errors (the log and a
// message to the user). The program goes on either way.

#include <exception>
#include <functional>

class QObject;

namespace qx::ui {

class Dialog;

// Runs fn; an escaping exception is handled as above. Returns false when one escaped.
bool guarded(QObject* context, const std::function<void()>& fn);

// Handles an exception that escaped system code while `context` was being served.
void handleEscapedException(QObject* context, std::exception_ptr error);

// Receiver of exceptions that no modal dialog takes; the application object installs one.
using EscapedExceptionHandler = std::function<void(QObject* context, std::exception_ptr error)>;
// Returns the handler it replaces.
EscapedExceptionHandler setEscapedExceptionHandler(EscapedExceptionHandler handler);

// A short text of an exception for the log ("nieznany wyjątek" for a non-standard one).
const char* describeException(std::exception_ptr error);

// Modal runs register themselves so that an exception can end the innermost one.
void pushModalDialog(Dialog* dialog);
void popModalDialog(Dialog* dialog);
Dialog* innermostModalDialog();

} // namespace qx::ui
