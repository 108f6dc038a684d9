#pragma once
// What the library's value controls share about their windows: the messages and styles of the
// system they speak, the read-only state, the warning beep, the clipboard context menu, the
// drop-downs they open under a field, and the key shortcuts of the clipboard.

#include "controls/core/export.h"
#include "platform/ui/message.h"
#include "platform/ui/styles.h"

#include <QtCore/QPoint>
#include <QtCore/QRect>

class QKeyEvent;
class QWidget;

namespace qx::controls {

constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_SETMODIFY = 0x00B9;

// The style bit, unused by the system's edits, that switches the drop-down button of the amount
// and date fields off.
constexpr DWORD ES_VELNOBUTTON = 0x8000;

// Settings of the calculator and the amount field.
constexpr UINT WM_VEL_SETTINGS = 0x8003;  // wParam decimals, lParam symbol text

// The edit's read-only state, wherever it is kept (a Qt edit keeps its own).
QV_EXPORT bool IsReadOnlyWindow(const QWidget* window);
QV_EXPORT void MessageBeepWarning();

// The clipboard menu (Wytnij, Kopiuj, Wklej, Usuń) at a screen point; the chosen item comes back
// as WM_COMMAND to the window. A point of (−1, −1), from the keyboard, stands for the window's
// top-left corner.
QV_EXPORT void TrackClipboardMenu(QWidget* window, QPoint screenPoint);
// The clipboard message that the key shortcut asks for (Ctrl+C, Ctrl+Insert, Ctrl+V,
// Shift+Insert, Ctrl+X and, with `shiftDeleteCuts`, Shift+Delete); 0 for another key.
QV_EXPORT UINT ClipboardMessageOfKey(const QKeyEvent* key, bool shiftDeleteCuts);

// Makes a new window of one of the library's classes a pop-up of the field's window: a
// non-activating window above the field that takes the mouse while it is shown and that goes
// with the field.
QV_EXPORT void MakeDropDownWindow(QWidget* window);
// Places a drop-down of its size below the anchor, or above it when there is no room, inside
// the anchor's screen.
QV_EXPORT void PlaceDropDown(QWidget* window, const QWidget* anchor, bool alignLeft = true);

} // namespace qx::controls
