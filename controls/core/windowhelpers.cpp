/*
 * Helpers that send control notifications, build menus from registered builders, and compute or
 * apply simple placement. Menu builders sit in two process-wide maps, one keyed by number and one
 * by upper-cased name, and must be registered before a load can find them. Each load runs the
 * builder again on a fresh menu, so callers never share one. Notifications funnel into one
 * WM_NOTIFY sender, with WM_COMMAND sent separately. The placement code relies on QRect's
 * inclusive right and bottom edges, hence its many +1 and -1 terms.
 */
#include "controls/core/windowhelpers.h"

#include "controls/views/infobtn.h"
#include "platform/base/textcase.h"
#include "platform/ui/application.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"

#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <map>
#include <string>

namespace qx::controls {

LRESULT NotifyWnd(QWidget* sender, QWidget* receiver, UINT code)
{
    // The header lives on this stack frame, so a receiver must not keep its address after the call
    // returns.
    NMHDR header;
    return NotifyWnd(sender, receiver, code, &header);
}

LRESULT NotifyWnd(QWidget* sender, QWidget* receiver, UINT code, NMHDR* header)
{
    // Only these three header fields are overwritten; whatever the caller's larger record holds
    // after them reaches the receiver as it was filled.
    header->hwndFrom = sender;
    header->idFrom = static_cast<std::uintptr_t>(qx::ui::controlId(sender));
    header->code = code;
    return qx::ui::sendMessage(receiver, WM_NOTIFY, header->idFrom, qx::ui::toLParam(header));
}

LRESULT NotifyParent(QWidget* sender, UINT code)
{
    // A null sender or one without a parent yields a null receiver.
    return NotifyWnd(sender, sender ? sender->parentWidget() : nullptr, code);
}

LRESULT CmdNotifyWnd(QWidget* sender, QWidget* receiver, std::uint16_t code)
{
    // The control id goes in the low word and the code in the high word: id 100 with code 1 gives
    // 0x10064. An id above 0xFFFF loses its upper bits.
    return qx::ui::sendMessage(receiver, WM_COMMAND, MAKEWPARAM(qx::ui::controlId(sender), code),
                               qx::ui::toLParam(sender));
}

namespace {
std::map<UINT, std::function<void(QMenu*)>>& menuResources()
{
    // Built on first use, so a registration made during static initialisation still finds a
    // constructed map.
    static std::map<UINT, std::function<void(QMenu*)>> resources;
    return resources;
}

std::map<std::string, std::function<void(QMenu*)>>& namedMenuResources()
{
    static std::map<std::string, std::function<void(QMenu*)>> resources;
    return resources;
}

QMenu* buildMenu(const std::function<void(QMenu*)>& builder)
{
    auto* menu = new QMenu;
    builder(menu);
    return menu;
}
} // namespace

void RegisterMenuResource(UINT id, std::function<void(QMenu*)> builder)
{
    // Registering an id again replaces its earlier builder.
    menuResources()[id] = std::move(builder);
}

void RegisterMenuResource(const std::string& name, std::function<void(QMenu*)> builder)
{
    // The key is folded to upper case here and in the lookup by name; both must fold alike or
    // names stop matching.
    namedMenuResources()[base::toUpper(name)] = std::move(builder);
}

QMenu* LoadMenuA(UINT id)
{
    const auto it = menuResources().find(id);
    return it == menuResources().end() ? nullptr : buildMenu(it->second);
}

QMenu* LoadMenuA(const char* name)
{
    if (!name)
        return nullptr;
    if (name[0] == '#') {
        char* end = nullptr;
        const unsigned long id = std::strtoul(name + 1, &end, 10);
        // At least one digit, nothing after the digits and a value within 16 bits are required, so
        // "#128" loads id 128 while "#", "#12x" and "#70000" give null. A name starting with '#'
        // is never looked up among the named menus.
        return end != name + 1 && *end == '\0' && id <= 0xFFFF ? LoadMenuA(static_cast<UINT>(id)) : nullptr;
    }
    // Resource names are found without regard to case.
    const auto it = namedMenuResources().find(base::toUpper(name));
    return it == namedMenuResources().end() ? nullptr : buildMenu(it->second);
}

int GetMenuItemPos(const QWidget* menu, UINT id)
{
    return qx::ui::menuItemPosition(menu, id);
}

void PldInsertMenu(QWidget* target, int position, const QWidget* source)
{
    if (target && source)
        qx::ui::copyMenuItems(target, position, source);
}

std::unique_ptr<QMenu> LoadSubMenuCopy(UINT id, int position)
{
    // Owns the whole loaded menu and destroys it on return, which is why the pop-up's items are
    // copied rather than the pop-up itself handed out.
    const std::unique_ptr<QMenu> loaded(LoadMenuA(id));
    QAction* item = loaded ? qx::ui::menuItemAt(loaded.get(), position) : nullptr;
    if (!item || !item->menu())
        return nullptr;
    auto copy = std::make_unique<QMenu>();
    PldInsertMenu(copy.get(), 0, item->menu());
    return copy;
}

namespace {

bool insertSeparatorBefore(QMenu* menu, UINT id)
{
    for (QAction* item : menu->actions()) {
        if (item->menu()) {
            // An item with a pop-up is only descended into; its own id is not compared. True stops
            // the search at every level, so one separator at most is inserted.
            if (insertSeparatorBefore(item->menu(), id))
                return true;
        } else if (qx::ui::commandId(item) == id) {
            menu->insertSeparator(item);
            return true;
        }
    }
    return false;
}

} // namespace

void InsertSeparatorByCommand(QMenu* menu, UINT id)
{
    if (menu && !insertSeparatorBefore(menu, id))
        menu->addSeparator();
}

bool CompareClassName(const QWidget* window, const char* className)
{
    return window && className &&
           QString::fromStdString(qx::ui::windowClass(window)).compare(QString::fromUtf8(className), Qt::CaseInsensitive) == 0;
}

QRect GetRectForLayout(const QWidget* parent, const QWidget* child)
{
    const QRect client = parent->rect();
    if (!child)
        return client;
    // The parent must be an ancestor of the child for this mapping. A child at (20, 30) in a 200
    // by 100 parent gives a 180 by 70 rectangle.
    const QPoint topLeft = child->mapTo(parent, QPoint(0, 0));
    return QRect(topLeft, client.bottomRight());
}

QRect GetDropDownRect(const QRect& anchor, QSize size, bool alignLeft, const QRect& screen)
{
    QRect r(alignLeft ? anchor.left() : anchor.right() + 1 - size.width(), anchor.bottom() + 1, size.width(),
            size.height());
    // Not enough room below flips it above the anchor: with an anchor spanning rows 700 to 719, a
    // height of 100 and a screen height of 768, the top moves from 720 to 600.
    if (r.bottom() + 1 > screen.height())
        r.moveBottom(anchor.top() - 1);
    if (r.right() + 1 > screen.width())
        r.moveRight(screen.width() - 1);
    // Comes last so that a drop-down too tall for the space above keeps its top edge visible.
    if (r.top() < 0)
        r.moveTop(0);
    return r;
}

QRect GetDropDownRect(const QRect& anchor, QSize size, bool alignLeft)
{
    const QScreen* screen = QApplication::screenAt(anchor.center());
    if (!screen)
        screen = QApplication::primaryScreen();
    return GetDropDownRect(anchor, size, alignLeft, screen ? screen->geometry() : QRect(0, 0, 1 << 15, 1 << 15));
}

int PldLineLayout(QWidget* first, QWidget* stop, const QRect& rect, int gap)
{
    if (!first || !first->parentWidget())
        return 0;
    const auto siblings = qx::ui::childWindows(first->parentWidget());
    auto it = std::find(siblings.begin(), siblings.end(), first);
    int x = rect.left();
    // The stop window itself is not moved; a null stop lets the row run to the last sibling.
    for (; it != siblings.end() && *it != stop; ++it) {
        QWidget* control = *it;
        if (control->isHidden())
            continue;
        const QRect own = control->geometry();
        // Tops up to 4 pixels from the rectangle's top count as the same row; the first visible
        // control beyond that ends the layout.
        if (std::abs(own.top() - rect.top()) > 4)
            break;
        int width = static_cast<int>(qx::ui::sendMessage(control, WM_VEL_WIDTHWANTED));
        if (width == 0)
            width = control->fontMetrics().horizontalAdvance(QString::fromStdString(qx::ui::windowText(control)));
        control->setGeometry(x, own.top(), width, own.height());
        control->repaint();
        // Hidden controls skip this step and so leave no gap. From left 5 with gap 6, widths 40
        // and 30 place controls at 5 and 51.
        x += width + gap;
    }
    return 0;
}

void ShowInfoIcon(QWidget* window, const char* title, const char* text, UINT icon, std::uint32_t value, int first,
                  int second, int openTip)
{
    // Only the low 16 bits of the icon are passed on, and the tip holds the caller's title and
    // text pointers.
    INFOICONTEXT tip{title, text, static_cast<int>(icon & 0xFFFFu)};
    qx::ui::sendMessage(window, IFM_SETTEXT, 0, qx::ui::toLParam(&tip));
    qx::ui::sendMessage(window, IFM_SETKIND, value, 0);
    qx::ui::sendMessage(window, IFM_SHOW, 1, openTip);
    // The addresses are of this function's own parameters, so anything the window writes through
    // them does not reach the caller.
    qx::ui::sendMessage(window, IFM_SWAPFLAGS, reinterpret_cast<WPARAM>(&first), qx::ui::toLParam(&second));
}

void HideInfoIcon(QWidget* window)
{
    qx::ui::sendMessage(window, IFM_SHOW, 0, 0);
}

QWidget* ApplicationMainWindow()
{
    auto* app = qx::ui::Application::instance();
    return app ? app->mainWindow() : nullptr;
}

} // namespace qx::controls
