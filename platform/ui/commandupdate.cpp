/*
 * Carries state from update handlers to menu items, tool buttons and status panes. The menu and
 * bar functions walk a list of actions and wrap each command in an ActionUpdate, whose doUpdate
 * routes a request to the target; the handler then calls back into the object, which changes the
 * action at once. State that Qt's own objects cannot hold is kept in dynamic properties.
 */
#include "platform/ui/commandupdate.h"

#include "platform/ui/menu.h"

#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

namespace qx::ui {

namespace {
constexpr const char* checkStateProperty = "qxCheckState";
constexpr const char* paneTextProperty = "qxPaneText";
} // namespace

// Only records that a handler decided. Overrides must call it, or doUpdate would replace the
// handler's choice with the result of its probe.
void CommandUpdate::enable(bool)
{
    enableChanged = true;
}

// Sources override what they can show; a status pane, for one, inherits the empty setRadio.
void CommandUpdate::setCheck(int) {}
void CommandUpdate::setRadio(bool) {}
void CommandUpdate::setText(const std::string&) {}

bool CommandUpdate::doUpdate(CommandTarget& target, bool disableIfNoHandler)
{
    // Reset here so that the object can be used for more than one update.
    enableChanged = false;
    CommandMessage update{id, CN_UPDATE_COMMAND_UI, this};
    const bool handled = target.onCmdMsg(update);
    // A handler that only sets a check mark leaves the flag false, so the probe decides. One that
    // called enable(false) keeps the item disabled even though a command handler exists.
    if (disableIfNoHandler && !enableChanged) {
        CommandMessage probe{id, CN_COMMAND};
        probe.probeOnly = true;
        const bool hasHandler = target.onCmdMsg(probe);
        enable(hasHandler);
    }
    return handled;
}

ActionUpdate::ActionUpdate(QAction* action) : action_(action)
{
    id = commandId(action);
    subMenu = action->menu();
}

void ActionUpdate::enable(bool on)
{
    CommandUpdate::enable(on);
    action_->setEnabled(on);
}

void ActionUpdate::setCheck(int state)
{
    // State 0 does not make a plain item checkable, and an item that is checkable already stays
    // so.
    action_->setCheckable(state != 0 || action_->isCheckable());
    action_->setChecked(state != 0);
    // QAction knows only on and off: state 2 is stored as checked, and the property keeps the
    // difference for actionCheckState.
    action_->setProperty(checkStateProperty, state);
}

void ActionUpdate::setRadio(bool on)
{
    // Qt draws a radio mark for an action of an exclusive group; one group per action keeps the
    // item's state its own.
    if (!action_->actionGroup()) {
        // The group is a child of the action and is destroyed with it.
        auto* group = new QActionGroup(action_);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
        group->addAction(action_);
    }
    action_->setCheckable(true);
    action_->setChecked(on);
    action_->setProperty(checkStateProperty, on ? 1 : 0);
}

void ActionUpdate::setText(const std::string& text)
{
    action_->setText(QString::fromStdString(text));
}

StatusPaneUpdate::StatusPaneUpdate(QLabel* pane) : pane_(pane) {}

void StatusPaneUpdate::enable(bool on)
{
    CommandUpdate::enable(on);
    // A second enable(false) must stop here; otherwise the blank text of the disabled pane would
    // overwrite the saved one, and enabling could not restore it.
    if (on == pane_->isEnabled())
        return;
    if (!on)
        pane_->setProperty(paneTextProperty, pane_->text());
    pane_->setEnabled(on);
    pane_->setText(on ? pane_->property(paneTextProperty).toString() : QString());
}

void StatusPaneUpdate::setCheck(int state)
{
    pane_->setFrameShadow(state ? QFrame::Raised : QFrame::Sunken);
}

void StatusPaneUpdate::setText(const std::string& text)
{
    const QString value = QString::fromStdString(text);
    // Text set while the pane is disabled is only saved, and appears when enable(true) reads it
    // back.
    pane_->setProperty(paneTextProperty, value);
    if (pane_->isEnabled())
        pane_->setText(value);
}

int actionCheckState(const QAction* action)
{
    const QVariant state = action->property(checkStateProperty);
    // An action that no update has marked falls back to its own checked flag.
    return state.isValid() ? state.toInt() : (action->isChecked() ? 1 : 0);
}

namespace {

void updateActions(const QList<QAction*>& actions, QMenu* menu, QWidget* bar, CommandTarget& target,
                   bool disableIfNoHandler)
{
    // A handler may remove items while the menu is updated; each action is looked at once.
    for (QAction* action : actions) {
        // Read again for each action. The membership test compares pointers only and must come
        // before the action is touched, since a handler may have deleted it.
        const QList<QAction*> now = menu ? menu->actions() : bar->actions();
        if (!now.contains(action))
            continue;
        if (action->isSeparator() || commandId(action) == 0 || action->menu())
            continue;
        ActionUpdate update(action);
        update.menu = menu;
        update.other = bar;
        // Positions count separators too: in Cut, separator, Copy the last has index 2.
        update.index = static_cast<unsigned>(now.indexOf(action));
        update.doUpdate(target, disableIfNoHandler);
    }
}

} // namespace

void updateMenuCommands(QMenu* menu, CommandTarget& target, bool disableIfNoHandler)
{
    updateActions(menu->actions(), menu, nullptr, target, disableIfNoHandler);
}

void updateBarCommands(QWidget* bar, CommandTarget& target, bool disableIfNoHandler)
{
    updateActions(bar->actions(), nullptr, bar, target, disableIfNoHandler);
}

} // namespace qx::ui
