/*
 * Helpers shared by edit-like cells and their drop-downs. Clipboard actions travel as window
 * messages: the menu sends its choice to the window as WM_COMMAND, while a key is only translated
 * and the caller acts on the message returned. The drop-down helpers turn a widget into a popup
 * and place it by its anchor.
 */
#include "controls/cells/cellwindow.h"

#include "controls/cells/copypaste.h"
#include "controls/core/windowhelpers.h"
#include "platform/ui/guard.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>

namespace qx::controls {

bool IsReadOnlyWindow(const QWidget* window)
{
    // No window counts as read-only. The Qt edits answer from their own flag; other widgets are
    // judged by the ES_READONLY style bit.
    if (!window)
        return true;
    if (auto* line = qobject_cast<const QLineEdit*>(window))
        return line->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(window))
        return plain->isReadOnly();
    return qx::ui::windowStyle(window) & ES_READONLY;
}

void MessageBeepWarning() { QApplication::beep(); }

void TrackClipboardMenu(QWidget* window, QPoint screenPoint)
{
    // (-1, -1) is the position a context menu request carries when it comes from the keyboard; the
    // menu then opens at the window's top left corner.
    if (screenPoint == QPoint(-1, -1))
        screenPoint = window->mapToGlobal(QPoint(0, 0));
    QMenu menu(window);
    const struct {
        const char* caption;
        UINT id;
    } items[] = {{"Wy&tnij", ID_EDIT_CUT}, {"&Kopiuj", ID_EDIT_COPY}, {"Wkl&ej", ID_EDIT_PASTE}, {"&Usuń", ID_EDIT_CLEAR}};
    for (const auto& item : items)
        qx::ui::appendCommand(&menu, item.id, item.caption);
    // exec waits until the menu closes and returns null when it is dismissed, so nothing is sent
    // then.
    if (QAction* chosen = menu.exec(screenPoint))
        qx::ui::sendMessage(window, WM_COMMAND, MAKEWPARAM(qx::ui::commandId(chosen), 0), 0);
}

UINT ClipboardMessageOfKey(const QKeyEvent* key, bool shiftDeleteCuts)
{
    // Dropping other modifiers lets Insert on the keypad count too. The comparisons are exact:
    // Ctrl+Shift+C gives 0, meaning no clipboard key.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool ctrl = mods == Qt::ControlModifier;
    const bool shift = mods == Qt::ShiftModifier;
    switch (key->key()) {
    case Qt::Key_C: return ctrl ? WM_COPY : 0;
    case Qt::Key_V: return ctrl ? WM_PASTE : 0;
    case Qt::Key_X: return ctrl ? WM_CUT : 0;
    case Qt::Key_Insert: return ctrl ? WM_COPY : shift ? WM_PASTE : 0;
    case Qt::Key_Delete: return shift && shiftDeleteCuts ? WM_CUT : 0;
    default: return 0;
    }
}

void MakeDropDownWindow(QWidget* window)
{
    // Changing the flags hides a visible widget, so it has to be shown afterwards.
    window->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    // The press that closes a drop-down must not reach the window under it.
    window->setAttribute(Qt::WA_NoMouseReplay);
}

void PlaceDropDown(QWidget* window, const QWidget* anchor, bool alignLeft)
{
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    // Uses the window's current size, so size it before this call; only the position is applied.
    const QRect place = GetDropDownRect(anchorRect, window->size(), alignLeft, screen->geometry());
    window->move(place.topLeft());
}

} // namespace qx::controls
