/*
 * Keeps a numeric command id on QActions and turns a chosen action into a WM_COMMAND for one
 * window. Building, finding, deleting and copying work directly on the widget's own action list,
 * so there is no separate table to keep in step. bindCommands walks that list and its pop-ups,
 * connects the actions and leaves an ItemWatcher on each menu to bind what is inserted later. The
 * id is read at the moment of the choice, so it may change after binding.
 */
#include "platform/ui/menu.h"

#include "platform/ui/guard.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QActionEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace qx::ui {

namespace {
constexpr const char* commandIdProperty = "qxCommandId";
// Set on menus and actions once bound, so that binding again adds no second connection and no
// command arrives twice. The first window bound stays the receiver.
constexpr const char* boundProperty = "qxCommandsBound";

// Gives null for a position outside the list, which insertAction takes as the end: with three
// items, 1 gives the second, while -1 and 3 append.
QAction* actionBefore(QWidget* menu, int position)
{
    const QList<QAction*> actions = menu->actions();
    return position >= 0 && position < actions.size() ? actions[position] : nullptr;
}

// A menu's item posts its command, so that it runs once the menu has done with the choice and is
// closed, as Windows delivers a menu's WM_COMMAND after its menu loop: a command that opens a modal
// window, run inside the menu's own key or mouse handling, would find the menu open over it and
// taking the keys. A tool bar's button sends its command at once.
void dispatchCommand(QWidget* window, QAction* action, bool fromMenu)
{
    const UINT id = commandId(action);
    if (id == 0 || action->menu())
        return;
    // Only the direct send needs guarded here, as postMessage wraps its own delivery.
    if (fromMenu)
        postMessage(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    else
        guarded(window, [&] { sendMessage(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); });
}

bool isMenu(const QWidget* widget)
{
    return qobject_cast<const QMenu*>(widget) || qobject_cast<const QMenuBar*>(widget);
}

void bindAction(QAction* action, QWidget* menu, QWidget* window);

// Binds the items a menu gets later, as they are added.
class ItemWatcher : public QObject {
public:
    // The menu is the parent, so menu_ stays valid as long as the watcher; the window may die
    // earlier, hence the QPointer.
    ItemWatcher(QWidget* menu, QWidget* window) : QObject(menu), menu_(menu), window_(window)
    {
        menu->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // ActionChanged counts too, because an action may be given its pop-up after it was added;
        // one already bound is turned away by its property.
        if ((event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionChanged) && window_)
            if (QAction* action = static_cast<QActionEvent*>(event)->action())
                bindAction(action, menu_, window_);
        return false;
    }

private:
    QWidget* menu_;
    QPointer<QWidget> window_;
};

void bindMenu(QWidget* menu, QWidget* window)
{
    if (menu->property(boundProperty).toBool())
        return;
    // Marked before descending, so a menu reached again through its own pop-ups ends the
    // recursion.
    menu->setProperty(boundProperty, true);
    new ItemWatcher(menu, window);
    if (auto* popup = qobject_cast<QMenu*>(menu)) {
        QPointer<QWidget> receiver(window);
        QObject::connect(popup, &QMenu::aboutToShow, popup, [popup, receiver] {
            if (receiver)
                guarded(receiver, [&] { sendMessage(receiver, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0); });
        });
    }
    for (QAction* action : menu->actions())
        bindAction(action, menu, window);
}

void bindAction(QAction* action, QWidget* menu, QWidget* window)
{
    if (QMenu* popup = action->menu()) {
        bindMenu(popup, window);
        return;
    }
    if (action->property(boundProperty).toBool())
        return;
    action->setProperty(boundProperty, true);
    QPointer<QWidget> receiver(window);
    const bool fromMenu = isMenu(menu);
    // The window is the connection's context, so the link goes when the window does. fromMenu is
    // fixed by the widget through which the action was first bound.
    QObject::connect(action, &QAction::triggered, window, [action, receiver, fromMenu] {
        if (receiver)
            dispatchCommand(receiver, action, fromMenu);
    });
}

} // namespace

UINT commandId(const QAction* action)
{
    return action ? action->property(commandIdProperty).toUInt() : 0;
}

void setCommandId(QAction* action, UINT id)
{
    action->setProperty(commandIdProperty, id);
}

// The menu becomes the action's parent, which lets deleteMenuItem destroy it. In a bound menu
// insertAction reaches the ItemWatcher at once, so the new item needs no further bindCommands.
QAction* insertCommand(QWidget* menu, int position, UINT id, const std::string& text)
{
    auto* action = new QAction(QString::fromStdString(text), menu);
    setCommandId(action, id);
    menu->insertAction(actionBefore(menu, position), action);
    return action;
}

QAction* appendCommand(QWidget* menu, UINT id, const std::string& text)
{
    return insertCommand(menu, -1, id, text);
}

QAction* appendSeparator(QWidget* menu)
{
    auto* action = new QAction(menu);
    action->setSeparator(true);
    menu->addAction(action);
    return action;
}

QMenu* appendPopup(QWidget* menu, const std::string& text)
{
    auto* popup = new QMenu(QString::fromStdString(text), menu);
    menu->addAction(popup->menuAction());
    return popup;
}

int menuItemCount(const QWidget* menu)
{
    return menu ? static_cast<int>(menu->actions().size()) : 0;
}

QAction* menuItemAt(const QWidget* menu, int position)
{
    return menu ? actionBefore(const_cast<QWidget*>(menu), position) : nullptr;
}

// Pop-ups are skipped even if they carry the id. An id of 0 matches the first separator or other
// item without one.
int menuItemPosition(const QWidget* menu, UINT id)
{
    if (!menu)
        return -1;
    const QList<QAction*> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i)
        if (commandId(actions[i]) == id && !actions[i]->menu())
            return i;
    return -1;
}

bool deleteMenuItem(QWidget* menu, int position)
{
    QAction* action = menuItemAt(menu, position);
    if (!action)
        return false;
    menu->removeAction(action);
    // Only an action owned by the menu is destroyed; a pop-up's action belongs to the pop-up
    // itself and is merely taken off.
    if (action->parent() == menu)
        delete action;
    return true;
}

bool deleteMenuCommand(QWidget* menu, UINT id)
{
    return deleteMenuItem(menu, menuItemPosition(menu, id));
}

// Three items copied to position 2 land at 2, 3 and 4 in source order. Signal connections are not
// copied: a copy acts through its id once the target is bound.
void copyMenuItems(QWidget* target, int position, const QWidget* source)
{
    int at = position;
    for (QAction* item : source->actions()) {
        QAction* copy = nullptr;
        if (item->isSeparator()) {
            copy = new QAction(target);
            copy->setSeparator(true);
        } else if (item->menu()) {
            auto* popup = new QMenu(item->text(), target);
            copyMenuItems(popup, 0, item->menu());
            copy = popup->menuAction();
        } else {
            copy = new QAction(item->icon(), item->text(), target);
            copy->setCheckable(item->isCheckable());
            copy->setChecked(item->isChecked());
            copy->setData(item->data());
        }
        copy->setEnabled(item->isEnabled());
        setCommandId(copy, commandId(item));
        target->insertAction(actionBefore(target, at), copy);
        ++at;
    }
}

void bindCommands(QWidget* menu, QWidget* window)
{
    bindMenu(menu, window);
}

} // namespace qx::ui
