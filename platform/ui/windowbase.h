#pragma once
// The system's own windows (dialogs, frames, views): Qt widgets that are command targets and
// answer window messages in handlers of their own. WindowT<QDialog>, WindowT<QMainWindow> and
// WindowT<QWidget> share the message handling of WindowCore.

#include "platform/ui/command.h"
#include "platform/ui/message.h"

#include <QtCore/QEvent>

#include <functional>
#include <map>

class QKeyEvent;
class QMenu;
class QWidget;

namespace qx::ui {

class WindowCore : public CommandTarget {
public:
    // A message handler returns the message's result.
    using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;

    // Handler of one message number (the message map of private messages).
    void onMessage(UINT message, MessageHandler handler);

    // Sees every message after the behaviour chain; returns true when answered. The base runs
    // the handler table, then WM_COMMAND, WM_NOTIFY, WM_TIMER and WM_INITMENUPOPUP.
    virtual bool windowProc(MessageEvent& message);

    virtual void onTimer(UINT) {}
    // A pop-up menu is about to open: its items get their update state through this window.
    virtual void onInitMenuPopup(QMenu* menu, int position);

    // WM_COMMAND: a command without a control is checked for its enabled state first (a
    // disabled command never runs), then routed through onCmdMsg.
    bool onCommandMessage(WPARAM wParam, LPARAM lParam);
    bool onNotifyMessage(WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Sees key events meant for this window or its descendants before they are delivered
    // (accelerators, dialog keys); true consumes the event. The application object calls it for
    // the receiver's windows from the innermost out.
    virtual bool preTranslateMessage(QEvent*) { return false; }
    // After preTranslateMessage: true when the key belongs to the target, a descendant control,
    // so that no window around this one translates it (a dialog's own keyboard handling).
    virtual bool leavesKeyToControl(QWidget* /*target*/, const QKeyEvent& /*key*/) { return false; }

    virtual QWidget* asWidget() = 0;

protected:
    // The event handler's part for messages: answers the message with windowProc under the
    // exception guard. True when the event was a message.
    bool dispatchMessage(QEvent* event);

private:
    std::map<UINT, MessageHandler> messageHandlers_;
};

template <class Base>
class WindowT : public Base, public WindowCore {
public:
    using Base::Base;

    QWidget* asWidget() override { return this; }

protected:
    bool event(QEvent* event) override
    {
        if (dispatchMessage(event))
            return true;
        return Base::event(event);
    }
};

} // namespace qx::ui
