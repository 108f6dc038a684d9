/*
 * Carries the events of a task from the thread that fires them to a view on the application's
 * thread. Each call copies its arguments into a closure, queues it and returns S_OK without
 * waiting, so the sender never learns whether the event was shown.
 */
#include "plugins/complex/dialogs/eventsink.h"

#include "platform/com/object.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>

namespace qx::complex {

namespace {

class QueuedSink : public com::Implements<IComplexTaskEvents> {
public:
    QueuedSink(QWidget* window, TaskEventView* view) : window_(window), view_(view) {}

    HRESULT Message(const char* msg) override
    {
        // The text is copied because the closure outlives the caller's pointer; null becomes an
        // empty string.
        return post([text = std::string(msg ? msg : "")](TaskEventView& v) { v.OnMessage(text); });
    }
    HRESULT PercentComplete(long percent) override
    {
        return post([percent](TaskEventView& v) { v.OnPercent(percent); });
    }
    HRESULT PercentComplete2(long percent) override
    {
        return post([percent](TaskEventView& v) { v.OnPercent2(percent); });
    }
    HRESULT ProcessStarted(const char* task) override
    {
        return post([text = std::string(task ? task : "")](TaskEventView& v) { v.OnStarted(text); });
    }
    HRESULT ProcessCompleted(const char* description) override
    {
        return post([text = std::string(description ? description : "")](TaskEventView& v) { v.OnCompleted(text); });
    }

private:
    template <class Show>
    HRESULT post(Show show)
    {
        // The application object receives the closure, so the window is tested on the
        // application's thread just before the view is called.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [window = window_, view = view_, show] {
                if (window)
                    show(*view);
            },
            Qt::QueuedConnection);
        return S_OK;
    }

    QPointer<QWidget> window_;
    // Not owned, and not tested: it must live as long as window_.
    TaskEventView* view_;
};

} // namespace

com::ComPtr<IComplexTaskEvents> makeQueuedEventSink(QWidget* window, TaskEventView* view)
{
    return com::ComPtr<IComplexTaskEvents>(com::makeObject<QueuedSink>(window, view).get());
}

std::string oneLine(std::string text)
{
    // "a\r\nb" becomes "a b", while "a\rb" becomes "ab".
    std::erase(text, '\r');
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

} // namespace qx::complex
