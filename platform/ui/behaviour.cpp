#include "platform/ui/behaviour.h"

#include "platform/ui/guard.h"
#include "platform/ui/message.h"
#include "platform/ui/standardprocedure.h"
#include "platform/ui/window.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <unordered_map>
#include <vector>

namespace qx::ui {

namespace {

// The one event filter of a widget with a chain.
class ChainHost : public QObject {
public:
    ChainHost(QWidget* widget, Behaviour* head) : head_(head), widget_(widget)
    {
        widget->installEventFilter(this);
        connect(widget, &QObject::destroyed, this, [this] { windowDestroyed(); });
    }

    Behaviour* head_ = nullptr;

    bool eventFilter(QObject* watched, QEvent* event) override;
    // The chain has emptied: the host goes now, or once the event it dispatches has run its course.
    // Not deleteLater, which never runs when no event loop comes back to it (a program that ends,
    // a test that makes one QApplication after another).
    void end();

private:
    void windowDestroyed();
    // Leaves the dispatch of an event, and deletes the host when it ended meanwhile.
    void leave();
    QWidget* widget_;
    int dispatching_ = 0;
    bool ended_ = false;
};

std::unordered_map<const QWidget*, ChainHost*>& hosts()
{
    static std::unordered_map<const QWidget*, ChainHost*> map;
    return map;
}

thread_local std::vector<QEvent*> dispatchStack;

struct CurrentEvent {
    explicit CurrentEvent(QEvent* event) { dispatchStack.push_back(event); }
    ~CurrentEvent() { dispatchStack.pop_back(); }
};

// Runs the chain under the exception guard; an exception of a sent message goes back to its
// sender, any other is handled where it escaped.
bool runChain(QWidget* widget, Behaviour* head, QEvent* event)
{
    CurrentEvent current(event);
    MessageEvent* message = asMessage(event);
    try {
        const bool handled = head->windowProc(event);
        if (message && handled)
            message->handled = true;
        return handled;
    } catch (...) {
        if (message && message->sent)
            message->exception = std::current_exception();
        else
            handleEscapedException(widget, std::current_exception());
        return true;
    }
}

bool ChainHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != widget_ || !head_)
        return false;
    // The tail of the chain has delivered the event to the widget already.
    ++dispatching_;
    runChain(widget_, head_, event);
    leave();
    return true;
}

void ChainHost::windowDestroyed()
{
    QWidget* widget = widget_;
    ++dispatching_;
    if (head_) {
        WindowDestroyEvent event;
        runChain(widget, head_, &event);
    }
    BehaviourChain::unhookAll(widget);
    leave();
}

void ChainHost::end()
{
    ended_ = true;
    if (dispatching_ == 0) delete this;
}

void ChainHost::leave()
{
    if (--dispatching_ == 0 && ended_) delete this;
}

} // namespace

Behaviour::Behaviour(bool autoDelete) : autoDelete_(autoDelete) {}

Behaviour::~Behaviour()
{
    if (window_)
        BehaviourChain::remove(this);
}

bool Behaviour::hookWindow(QWidget* widget)
{
    if (widget) {
        BehaviourChain::add(widget, this);
        return true;
    }
    if (!window_)
        return true;
    BehaviourChain::remove(this);
    if (autoDelete_)
        delete this;
    return true;
}

bool Behaviour::windowProc(QEvent* event)
{
    return passOn(event);
}

bool Behaviour::passOn(QEvent* event)
{
    if (next_)
        return next_->windowProc(event);
    if (!window_ || event->type() == WindowDestroyEvent::eventType())
        return false;
    return ownProcedure(window_, event);
}

bool Behaviour::defaultProc()
{
    QEvent* event = BehaviourChain::currentEvent();
    return event ? Behaviour::passOn(event) : false;
}

Behaviour* BehaviourChain::head(const QWidget* widget)
{
    const auto it = hosts().find(widget);
    return it == hosts().end() ? nullptr : it->second->head_;
}

void BehaviourChain::add(QWidget* widget, Behaviour* behaviour)
{
    if (behaviour->window_)
        remove(behaviour);
    auto& map = hosts();
    const auto it = map.find(widget);
    behaviour->window_ = widget;
    if (it == map.end()) {
        behaviour->next_ = nullptr;
        map.emplace(widget, new ChainHost(widget, behaviour));
    } else {
        behaviour->next_ = it->second->head_;
        it->second->head_ = behaviour;
    }
}

void BehaviourChain::remove(Behaviour* behaviour)
{
    auto& map = hosts();
    const auto it = map.find(behaviour->window_);
    if (it != map.end()) {
        ChainHost* host = it->second;
        if (host->head_ == behaviour) {
            host->head_ = behaviour->next_;
            if (!host->head_) {
                map.erase(it);
                host->end();
            }
        } else {
            for (Behaviour* b = host->head_; b; b = b->next_)
                if (b->next_ == behaviour) {
                    b->next_ = behaviour->next_;
                    break;
                }
        }
    }
    behaviour->window_ = nullptr;
    behaviour->next_ = nullptr;
}

void BehaviourChain::unhookAll(QWidget* widget)
{
    while (Behaviour* h = head(widget))
        h->hookWindow(nullptr);
}

QEvent* BehaviourChain::currentEvent()
{
    return dispatchStack.empty() ? nullptr : dispatchStack.back();
}

WindowDestroyEvent::WindowDestroyEvent() : QEvent(eventType()) {}

QEvent::Type WindowDestroyEvent::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

namespace {

// A combo box's popup takes the keys of its drop-down list (Return and Enter choose the highlighted
// item) in a filter it puts on the list before the list is polished and hooked. The chain, hooked
// later, runs before that filter and ends in the list itself, so the filter is part of the list's
// own procedure.
bool comboPopupTakes(QWidget* list, QEvent* event)
{
    if (!isComboDropDown(list))
        return false;
    QObject* popup = list->parentWidget();
    return popup->eventFilter(list, event);
}

} // namespace

bool ownProcedure(QWidget* widget, QEvent* event)
{
    MessageEvent* message = asMessage(event);
    if (!message && comboPopupTakes(widget, event))
        return true;
    const bool handled = static_cast<QObject*>(widget)->event(event);
    if (!message)
        return handled;
    if (!message->handled && !message->standardDone)
        standardProcedure(widget, *message);
    message->standardDone = true;
    return message->handled;
}

} // namespace qx::ui
