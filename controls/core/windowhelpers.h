#pragma once
// Notifications to parents, menus by id and position, class-name tests, border widths and the
// simple layouts that the library's controls, the frame and the plug-ins share.

#include "controls/core/export.h"
#include "platform/ui/message.h"

#include <QtCore/QRect>
#include <QtCore/QSize>

#include <functional>
#include <memory>
#include <string>

class QMenu;
class QWidget;

namespace qx::controls {

// The key that shows the chosen record ("Pokaż"): F3.
inline constexpr int kShowKey = 0x72;

// The running application's main window; none without an application or before it has one.
QV_EXPORT QWidget* ApplicationMainWindow();

QV_EXPORT LRESULT NotifyWnd(QWidget* sender, QWidget* receiver, UINT code);
// Fills the header of the caller's record (which begins with an NMHDR) and sends it.
QV_EXPORT LRESULT NotifyWnd(QWidget* sender, QWidget* receiver, UINT code, NMHDR* header);
QV_EXPORT LRESULT NotifyParent(QWidget* sender, UINT code);
QV_EXPORT LRESULT CmdNotifyWnd(QWidget* sender, QWidget* receiver, std::uint16_t code);

// Menus kept as resources: a builder per id, found when the menu is loaded.
QV_EXPORT void RegisterMenuResource(UINT id, std::function<void(QMenu*)> builder);
QV_EXPORT void RegisterMenuResource(const std::string& name, std::function<void(QMenu*)> builder);
// A new menu built by the id's builder; null when no builder has the id. The caller owns it.
QV_EXPORT QMenu* LoadMenuA(UINT id);
// The same by resource name, without regard to case; "#128" names the menu of id 128, as a numeric
// id's resource name does.
QV_EXPORT QMenu* LoadMenuA(const char* name);
// Position of the first item with the command id; −1 for none or an empty menu.
QV_EXPORT int GetMenuItemPos(const QWidget* menu, UINT id);
// Copies every item of the source into the target from the position; pop-ups into new menus.
QV_EXPORT void PldInsertMenu(QWidget* target, int position, const QWidget* source);
// A new pop-up with a copy of the items of the pop-up at `position` of the menu resource `id`; null
// when there is no such menu or pop-up.
QV_EXPORT std::unique_ptr<QMenu> LoadSubMenuCopy(UINT id, int position);
// Inserts a separator as a menu inserts by command: before the first item whose command id is `id`,
// looked for depth first through the pop-ups (a separator's id is 0); at the end when none has it.
QV_EXPORT void InsertSeparatorByCommand(QMenu* menu, UINT id);

// The window's class name equals the name regardless of case; false for a null window.
QV_EXPORT bool CompareClassName(const QWidget* window, const char* className);
// From the child's top-left corner (in the parent's client coordinates) to the bottom-right of
// the parent's client area; without a child, the parent's client rectangle.
QV_EXPORT QRect GetRectForLayout(const QWidget* parent, const QWidget* child);
// Where a drop-down of the size opens below the anchor (screen coordinates), kept on the screen.
QV_EXPORT QRect GetDropDownRect(const QRect& anchor, QSize size, bool alignLeft, const QRect& screen);
QV_EXPORT QRect GetDropDownRect(const QRect& anchor, QSize size, bool alignLeft);
// Lays out a row of visible sibling controls from the first up to the stop window, each as wide
// as it wants (message 0x8010) or as its text; stops at a control off the row. Always 0.
QV_EXPORT int PldLineLayout(QWidget* first, QWidget* stop, const QRect& rect, int gap);

constexpr UINT WM_VEL_WIDTHWANTED = 0x8010;

// Drive a library control's information icon through its private messages.
QV_EXPORT void ShowInfoIcon(QWidget* window, const char* title, const char* text, UINT icon, std::uint32_t value,
                            int first, int second, int openTip);
QV_EXPORT void HideInfoIcon(QWidget* window);

} // namespace qx::controls
