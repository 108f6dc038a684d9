/*
 * Gives a widget numbered timers by keeping one hidden child object per widget that owns the Qt
 * timers. Setting a timer creates that child on first need, stopping one only looks for it, and
 * each tick is sent to the widget as WM_TIMER.
 */
#include "platform/ui/timer.h"

#include "platform/ui/guard.h"

#include <QtCore/QTimerEvent>
#include <QtWidgets/QWidget>

#include <map>

namespace qx::ui {

namespace {

// Owns the Qt timers of one widget; a child of the widget, so it goes with it.
class TimerHost : public QObject {
public:
    explicit TimerHost(QWidget* widget) : QObject(widget), widget_(widget) { setObjectName(name); }

    static constexpr const char* name = "qxTimerHost";

    static TimerHost* of(QWidget* widget, bool create)
    {
        // The class declares no meta-object of its own, so the search by type would match other
        // QObject children; the name tells them apart.
        if (auto* host = widget->findChild<TimerHost*>(name, Qt::FindDirectChildrenOnly))
            return host;
        return create ? new TimerHost(widget) : nullptr;
    }

    void start(UINT id, int ms)
    {
        // One timer per id: without this the old one would go on ticking beside the new.
        stop(id);
        ids_[startTimer(ms)] = id;
    }

    bool stop(UINT id)
    {
        for (auto it = ids_.begin(); it != ids_.end(); ++it)
            if (it->second == id) {
                QObject::killTimer(it->first);
                ids_.erase(it);
                return true;
            }
        return false;
    }

protected:
    void timerEvent(QTimerEvent* event) override
    {
        const auto it = ids_.find(event->timerId());
        if (it == ids_.end())
            return;
        // Copied first, as the receiver may stop this timer and so erase the entry.
        const UINT id = it->second;
        guarded(widget_, [&] { sendMessage(widget_, WM_TIMER, id, 0); });
    }

private:
    QWidget* widget_;
    std::map<int, UINT> ids_;
};

} // namespace

UINT setTimer(QWidget* widget, UINT id, int milliseconds)
{
    if (!widget)
        return 0;
    TimerHost::of(widget, true)->start(id, milliseconds);
    return id;
}

bool killTimer(QWidget* widget, UINT id)
{
    TimerHost* host = widget ? TimerHost::of(widget, false) : nullptr;
    return host && host->stop(id);
}

} // namespace qx::ui
