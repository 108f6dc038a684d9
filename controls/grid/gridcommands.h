#pragma once
// The list commands of a grid container and its grid: their ids, the container's accelerators, the
// record context menu "IDM_GRIDCTX", the rights that gate them, and the private messages by which a
// container speaks with the windows around it.

#include "controls/core/export.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/message.h"

#include <QtCore/QRect>

#include <span>

class QMenu;
class QWidget;

namespace qx::controls {

enum GridCommand : UINT {
    ID_GRID_COPYLIST = 18017,
    ID_GRID_CRTEMPLATES = 20462,
    ID_GRID_CRPRINT = 20463,
    ID_GRID_PREVIEW = 20464,
    ID_GRID_FILTER = 20465,
    ID_GRID_FIND = 20466,
    ID_GRID_COPYSELECTED = 20467,
    ID_GRID_COLUMNS = 20468,
    ID_GRID_REFRESH = 20469,
    ID_GRID_NOTHING = 20470,
    ID_GRID_SEARCH = 20471,
    ID_GRID_PARAMS = 20474,
    ID_GRID_PRINT = 20475,
    ID_GRID_SORT_DESC = 20478,
    ID_GRID_SORT_ASC = 20479,
    ID_VIEW_REFRESH = 24587,
};

// Rights of the program user that list commands need.
enum GridRight : long { kRightConfigureList = 2, kRightCopyList = 7, kRightPrintList = 8 };

// Private messages of the grids.
constexpr UINT WM_VEL_ROWCHANGED = 0x8011;  // wParam: container id, lParam: the identifier's Variant*
constexpr UINT WM_VEL_SETMODIFIED = 0x8028;
constexpr UINT WM_VEL_SETREADONLY = 0x8030;
constexpr UINT WM_VEL_VIEWCHANGED = 0x8032;
constexpr UINT WM_VEL_LAYOUT = 0x802B;     // lParam: LayoutRecord*

// What a band child of a resizing window receives: the client area still free. A child that takes
// a band moves itself into it and narrows the rectangle.
struct LayoutRecord {
    QRect free;
};

// The container's ten accelerators (F7, F8, F9, Ctrl+F and the Ctrl+Shift letters).
QV_EXPORT std::span<const ACCEL> GridAccelerators();

// The record context menu of every grid, as the library's resource holds it: find, filter,
// preview, the list operations pop-up, refresh and search. Owned by `parent`.
QV_EXPORT QMenu* LoadGridContextMenu(QWidget* parent);

} // namespace qx::controls
