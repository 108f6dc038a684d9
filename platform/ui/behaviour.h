#pragma once
// Behaviour objects attached to any widget, whoever created it. The objects of one widget form
// a chain: the one attached last sees every event first and decides whether the next one (and
// in the end the widget itself) sees it, and may act after it. Only one event filter sits on the
// widget however many objects are attached. When the widget goes, every object of its chain
// sees a WindowDestroyEvent and is detached (and deleted when auto-deleting).

#include <QtCore/QEvent>

class QWidget;

namespace qx::ui {

class Behaviour {
public:
    explicit Behaviour(bool autoDelete = true);
    virtual ~Behaviour();

    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    // Attaches to the widget at the head of its chain; null detaches (and deletes an
    // auto-deleting object). Always true.
    virtual bool hookWindow(QWidget* widget);
    void unhook() { hookWindow(nullptr); }

    bool isHooked() const { return window_ != nullptr; }
    QWidget* window() const { return window_; }
    Behaviour* nextHook() const { return next_; }
    bool isAutoDelete() const { return autoDelete_; }
    void setAutoDelete(bool autoDelete) { autoDelete_ = autoDelete; }

    // Sees an event of the widget; the base passes it on. Returns whether it was handled, as
    // QObject::event does; for a MessageEvent the answer goes into its result.
    virtual bool windowProc(QEvent* event);

    // The base processing of the event now being dispatched to this widget (nested events
    // included), for overrides that pass on what they do not swallow.
    bool defaultProc();

protected:
    // The base behaviour: the next object of the chain, or the widget's own procedure.
    bool passOn(QEvent* event);

private:
    friend class BehaviourChain;
    QWidget* window_ = nullptr;
    Behaviour* next_ = nullptr;
    bool autoDelete_;
};

// The chains of all widgets.
class BehaviourChain {
public:
    static Behaviour* head(const QWidget* widget);
    static void add(QWidget* widget, Behaviour* behaviour);
    static void remove(Behaviour* behaviour);
    // Detaches every object of the widget's chain, the head first.
    static void unhookAll(QWidget* widget);
    // The event now being dispatched on this thread; null outside dispatch.
    static QEvent* currentEvent();
};

// Sent through the chain as the widget is being destroyed (the last message a window gets).
// The widget is no longer a complete QWidget then: handlers may only release their own state.
class WindowDestroyEvent : public QEvent {
public:
    WindowDestroyEvent();
    static QEvent::Type eventType();
};

// The widget's own procedure: its event handler, and for a message its standard class
// procedure when the handler did not answer it.
bool ownProcedure(QWidget* widget, QEvent* event);

} // namespace qx::ui
