#pragma once
// Idle update objects: a handler of CN_UPDATE_COMMAND_UI sets the state of the command source
// (menu item, tool button, status pane) through a CommandUpdate. Check states are 0 off, 1 on,
// 2 indeterminate.

#include "platform/ui/command.h"

#include <string>

class QAction;
class QLabel;
class QMenu;

namespace qx::ui {

class CommandUpdate {
public:
    virtual ~CommandUpdate() = default;

    UINT id = 0;
    unsigned index = 0;          // position of the item in its menu or bar
    QMenu* menu = nullptr;       // the menu that holds the item, or null
    QMenu* subMenu = nullptr;    // the item's pop-up, or null
    QWidget* other = nullptr;    // the bar of a non-menu source, or null
    bool enableChanged = false;  // a handler called enable()
    bool continueRouting = false;

    virtual void enable(bool on = true);
    virtual void setCheck(int state = 1);
    virtual void setRadio(bool on = true);
    virtual void setText(const std::string& text);

    // Routes the update request to the target. When no handler set the enable state and
    // disableIfNoHandler is set, the source is enabled exactly when a command handler exists.
    bool doUpdate(CommandTarget& target, bool disableIfNoHandler);
};

// Menu item or tool button (both are QActions).
class ActionUpdate : public CommandUpdate {
public:
    explicit ActionUpdate(QAction* action);
    void enable(bool on) override;
    void setCheck(int state) override;
    void setRadio(bool on) override;
    void setText(const std::string& text) override;

private:
    QAction* action_;
};

// Status-bar pane: disabled panes show no text; a checked pane looks pressed out.
class StatusPaneUpdate : public CommandUpdate {
public:
    explicit StatusPaneUpdate(QLabel* pane);
    void enable(bool on) override;
    void setCheck(int state) override;
    void setText(const std::string& text) override;

private:
    QLabel* pane_;
};

// The check state an update gave to an action (2 for indeterminate).
int actionCheckState(const QAction* action);

// Updates every command item of the menu (not its pop-ups, which update when they open).
void updateMenuCommands(QMenu* menu, CommandTarget& target, bool disableIfNoHandler = true);
// Updates every command button of a tool bar (any widget whose actions are buttons).
void updateBarCommands(QWidget* bar, CommandTarget& target, bool disableIfNoHandler = true);

} // namespace qx::ui
