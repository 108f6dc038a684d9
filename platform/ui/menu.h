#pragma once
// Menus, menu bars and tool bars changed at run time by command id and position, as the system
// changes its menus. A menu is any widget whose actions are its items (QMenu, QMenuBar, QToolBar);
// an item's command id lives on its QAction.

#include "platform/ui/message.h"

#include <string>

class QAction;
class QMenu;
class QWidget;

namespace qx::ui {

class CommandTarget;

UINT commandId(const QAction* action);
void setCommandId(QAction* action, UINT id);

// Appends (or inserts at a position; -1 appends) a command item. The text may carry a tab
// followed by the key shown beside it ("&Odśwież\tF5").
QAction* appendCommand(QWidget* menu, UINT id, const std::string& text);
QAction* insertCommand(QWidget* menu, int position, UINT id, const std::string& text);
QAction* appendSeparator(QWidget* menu);
QMenu* appendPopup(QWidget* menu, const std::string& text);

int menuItemCount(const QWidget* menu);
QAction* menuItemAt(const QWidget* menu, int position);
// Position of the first item with the command id; -1 for none.
int menuItemPosition(const QWidget* menu, UINT id);
bool deleteMenuItem(QWidget* menu, int position);
bool deleteMenuCommand(QWidget* menu, UINT id);

// Copies every item of the source into the target at the position; pop-ups are copied into new
// menus, so the target does not depend on the source afterwards.
void copyMenuItems(QWidget* target, int position, const QWidget* source);

// Makes the items of a menu bar, menu or tool bar (and of every pop-up below it) give the window
// WM_COMMAND with their id when chosen (a tool bar's button sends it; a menu's item posts it, so it
// runs once the menu is closed), and WM_INITMENUPOPUP before a pop-up opens (wParam the QMenu,
// lParam its position).
void bindCommands(QWidget* menu, QWidget* window);

} // namespace qx::ui
