/*
 * Watches the whole application for polish events and passes each widget to a callback the first
 * time it is seen. The filter works from construction until the hook is destroyed.
 */
#include "platform/ui/creationhook.h"

#include "platform/ui/guard.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

namespace qx::ui {

class CreationHook::Filter : public QObject {
public:
    explicit Filter(Callback callback) : callback_(std::move(callback))
    {
        // The application object must exist before a hook is made.
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Polish || !watched->isWidgetType())
            return false;
        // Qt polishes again when a widget's class changes during construction; each hook sees a
        // widget once.
        const QByteArray seen = "qxHookSeen" + QByteArray::number(reinterpret_cast<quintptr>(this), 16);
        if (watched->property(seen.constData()).toBool())
            return false;
        // Marked before the callback, so a polish event raised inside it does not call it again.
        watched->setProperty(seen.constData(), true);
        auto* widget = static_cast<QWidget*>(watched);
        guarded(widget, [&] { callback_(widget); });
        return false;
    }

private:
    Callback callback_;
};

CreationHook::CreationHook(Callback callback) : filter_(std::make_unique<Filter>(std::move(callback))) {}

// Defined here, where Filter is a complete type, as unique_ptr needs for deletion.
CreationHook::~CreationHook() = default;

} // namespace qx::ui
