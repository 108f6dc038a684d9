/*
 * Holds the keyboard shortcuts and the context menu of a grid as constant tables and builds the
 * menu from them. Keys and menu entries meet only in the command id, so both routes give the same
 * command. The shortcut shown after the tab in a menu text is written separately from the
 * accelerator table, so a changed key has to be changed in both.
 */
#include "controls/grid/gridcommands.h"

#include "platform/ui/menu.h"

#include <QtWidgets/QMenu>

#include <array>

namespace qx::controls {

namespace {

constexpr unsigned char kCtrlShift = FVIRTKEY | FCONTROL | FSHIFT;

// With FVIRTKEY the key is a virtual-key code, which for letters equals the capital's character
// code. A small 'f' would mean a numeric keypad key.
constexpr std::array<ACCEL, 10> kAccelerators{{
    {FVIRTKEY, 0x77, ID_GRID_FILTER},      // F8
    {FVIRTKEY, 0x76, ID_GRID_FIND},        // F7
    {FVIRTKEY, 0x78, ID_GRID_PREVIEW},     // F9
    {FVIRTKEY | FCONTROL, 'F', ID_GRID_SEARCH},
    {kCtrlShift, 'C', ID_GRID_COPYLIST},
    {kCtrlShift, 'L', ID_GRID_PARAMS},
    {kCtrlShift, 'P', ID_GRID_PRINT},
    {kCtrlShift, 'E', ID_GRID_CRPRINT},
    {kCtrlShift, 'K', ID_GRID_COLUMNS},
    {kCtrlShift, 'Y', ID_GRID_COPYSELECTED},
}};

struct MenuItem {
    UINT id; // 0: separator
    const char* text;
};

// The array size must match the entries: a missing one would be zero-filled and show as an extra
// separator.
constexpr std::array<MenuItem, 5> kTopBefore{{
    {ID_GRID_FIND, "&Znajdź\tF7"},
    {ID_GRID_FILTER, "&Filtruj\tF8"},
    {0, nullptr},
    {ID_GRID_PREVIEW, "Przeglądaj\tF9"},
    {0, nullptr},
}};

constexpr std::array<MenuItem, 9> kListOperations{{
    {ID_GRID_COPYLIST, "&Kopiuj listę\tCtrl+Shift+C"},
    {ID_GRID_COPYSELECTED, "Kopiuj wybrane\tCtrl+Shift+Y"},
    {ID_GRID_PRINT, "&Drukuj listę\tCtrl+Shift+P"},
    {0, nullptr},
    {ID_GRID_CRPRINT, "Drukuj CR\tCtrl+Shift+E"},
    {ID_GRID_CRTEMPLATES, "Zarządzaj CR"},
    {0, nullptr},
    {ID_GRID_COLUMNS, "Lista kolumn\tCtrl+Shift+K"},
    {ID_GRID_PARAMS, "Parametry &listy\tCtrl+Shift+L"},
}};

constexpr std::array<MenuItem, 4> kTopAfter{{
    {0, nullptr},
    {ID_VIEW_REFRESH, "&Odśwież\tF5"},
    {0, nullptr},
    {ID_GRID_SEARCH, "&Szukaj\tCtrl+F"},
}};

void appendItems(QWidget* menu, std::span<const MenuItem> items)
{
    for (const MenuItem& item : items) {
        if (item.id == 0)
            ui::appendSeparator(menu);
        else
            ui::appendCommand(menu, item.id, item.text);
    }
}

} // namespace

std::span<const ACCEL> GridAccelerators()
{
    return kAccelerators;
}

QMenu* LoadGridContextMenu(QWidget* parent)
{
    // The menu belongs to the parent; without one the caller has to delete it.
    auto* menu = new QMenu(parent);
    appendItems(menu, kTopBefore);
    appendItems(ui::appendPopup(menu, "Operacje na &liście"), kListOperations);
    appendItems(menu, kTopAfter);
    return menu;
}

} // namespace qx::controls
