#pragma once
// The events of a complex task, fired on the worker thread that runs it, shown by a window on its
// own thread: each event is queued to the window and dropped when the window has gone.

#include "interfaces/office.h"
#include "platform/com/com_ptr.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <string>

namespace qx::complex {

class TaskEventView {
public:
    virtual ~TaskEventView() = default;
    virtual void OnMessage(const std::string& text) = 0;
    virtual void OnPercent(long percent) = 0;
    virtual void OnPercent2(long percent) = 0;
    virtual void OnStarted(const std::string& task) = 0;
    virtual void OnCompleted(const std::string& description) = 0;
};

// `window` shows the events through `view` (usually the same object).
com::ComPtr<IComplexTaskEvents> makeQueuedEventSink(QWidget* window, TaskEventView* view);

// One line of a message: carriage returns dropped, line feeds become blanks.
std::string oneLine(std::string text);

} // namespace qx::complex
