/*
 * Builds the main window's menu bar from a constant table and supplies the keyboard shortcuts as a
 * separate list. Both name commands by the same ids, but neither is derived from the other:
 * Ctrl+F2 for ID_CHANGE_USER stands in a menu text and again in the accelerator list, so a changed
 * shortcut has to be changed in both places.
 */
#include "frame/window/framemenu.h"

#include "frame/config/commandids.h"
#include "platform/ui/menu.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace qx::frame {

namespace {

// One item of a pop-up: a command, a separator (id 0, no text) or a nested pop-up (id 0, its
// items follow until the end marker).
struct MenuItem {
    UINT id;
    const char* text;
};
constexpr MenuItem kSeparator{0, nullptr};
constexpr MenuItem kEndOfPopup{0, ""};

struct Popup {
    const char* title;
    std::vector<MenuItem> items;
    // Null means that the pop-up has no nested one; nested is then not read.
    const char* nestedTitle = nullptr;
    std::vector<MenuItem> nested = {};
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<Popup>& framePopups()
{
    static const std::vector<Popup> popups = {
        {"&Podmiot",
         {{ID_COMPANY_DATA, "&Dane podmiotu"}, kSeparator, {ID_CHANGE_USER, "Zmień użytko&wnika\tCtrl+F2"},
          {ID_CHANGE_PASSWORD, "Zmień &hasło"}, kSeparator, {ID_NEW_INSTANCE, "Uruchom &Quillon QX\tF12"},
          {ID_RESTORE_DEFAULT_MODULES, "Przywróć domyślne &moduły"}, kSeparator, {ID_APP_EXIT, "&Zakończ"}}},
        {"&Widok",
         {{ID_HOME, "Strona &główna\tAlt+0"}, kSeparator, {ID_VIEW_FIRST, "Brak dostępnych serwisów"}, kSeparator,
          {ID_BACK, "&Wstecz\tAlt+Lewo"}, {ID_FORWARD, "&Dalej\tAlt+Prawo"}, {ID_REFRESH, "&Odśwież\tF5"}, kSeparator},
         "&Paski",
         {{ID_VIEW_TOOLBAR, "Pasek &narzędzi"}, {ID_VIEW_SHORTCUTBAR, "Pasek s&krótów"},
          {ID_VIEW_PROGRAMBAR, "Pasek pr&ogramu"}, {ID_VIEW_MODULEBAR, "Pasek &modułów"},
          {ID_VIEW_STATUS_BAR, "Pasek &stanu"}}},
        {"&Dodaj", {{ID_INSERT_FIRST, "Brak dostępnych elementów"}}},
        {"&Narzędzia",
         {{ID_DECLARATIONS_TAX, "Naliczanie deklaracji &skarbowych\tCtrl+S"},
          {ID_DECLARATIONS_ZUS, "Naliczanie deklaracji &ZUS\tCtrl+U"},
          {ID_LEDGER_PRINTOUT, "Drukowanie KPi&R i ewidencji VAT\tCtrl+E"},
          {ID_PARAMETERS_DICTIONARIES, "Ustawianie &parametrów i słowników\tCtrl+T"}}},
        {"Pomo&c", {{ID_HELP, "Pomo&c\tF1"}, kSeparator, {ID_APP_ABOUT, "I&nformacje"}}},
    };
    return popups;
}

void fill(QMenu* menu, const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        // The null text makes an item a separator; the id is not looked at.
        if (!item.text) ui::appendSeparator(menu);
        else ui::appendCommand(menu, item.id, item.text);
    }
}

} // namespace

QMenuBar* LoadFrameMenuBar(QWidget* parent)
{
    auto* bar = new QMenuBar(parent);
    for (const Popup& popup : framePopups()) {
        QMenu* menu = ui::appendPopup(bar, popup.title);
        fill(menu, popup.items);
        // The nested pop-up is added after the pop-up's own items, so "&Paski" comes last in
        // "&Widok", below the separator that closes its list.
        if (popup.nestedTitle) fill(ui::appendPopup(menu, popup.nestedTitle), popup.nested);
    }
    // A given parent owns the bar and deletes it; with a null parent that falls to the caller.
    return bar;
}

std::vector<ACCEL> FrameAccelerators()
{
    // With FVIRTKEY the key is a virtual-key code, not a character, so letters must be given in
    // upper case: 'C' is the C key, while 'c' has the code of a numeric keypad key.
    constexpr unsigned char V = FVIRTKEY;
    constexpr unsigned char C = FVIRTKEY | FCONTROL;
    constexpr unsigned char S = FVIRTKEY | FSHIFT;
    constexpr unsigned char A = FVIRTKEY | FALT;
    constexpr unsigned char CSA = FVIRTKEY | FCONTROL | FSHIFT | FALT;
    const auto key = [](int code) { return static_cast<std::uint16_t>(code); };
    // Keeps only the low 16 bits: an id of 65537 would silently become 1.
    const auto id = [](UINT command) { return static_cast<std::uint16_t>(command); };
    // Function keys have consecutive codes, so VK_F1 + 1 is F2 and VK_F1 + 5 is F6. The modifiers
    // are part of the match: F6 alone gives ID_NEXT_PANE, with Shift ID_PREV_PANE.
    return {
        {C, key(VK_F1 + 1), id(ID_CHANGE_USER)},       {static_cast<unsigned char>(C | FSHIFT), key('M'), id(ID_FOCUS_MODULE_TREE)},
        {A, key('0'), id(ID_HOME)},                    {A, key(VK_LEFT), id(ID_BACK)},
        {A, key(VK_RIGHT), id(ID_FORWARD)},            {V, key(VK_F1 + 5), id(ID_NEXT_PANE)},
        {S, key(VK_F1 + 5), id(ID_PREV_PANE)},         {C, key('C'), id(ID_EDIT_COPY)},
        {C, key(VK_INSERT), id(ID_EDIT_COPY)},         {C, key('X'), id(ID_EDIT_CUT)},
        {S, key(VK_DELETE), id(ID_EDIT_CUT)},          {C, key('V'), id(ID_EDIT_PASTE)},
        {S, key(VK_INSERT), id(ID_EDIT_PASTE)},        {C, key('Z'), id(ID_EDIT_UNDO)},
        {A, key(VK_BACK), id(ID_EDIT_UNDO)},           {C, key('S'), id(ID_DECLARATIONS_TAX)},
        {C, key('U'), id(ID_DECLARATIONS_ZUS)},        {C, key('E'), id(ID_LEDGER_PRINTOUT)},
        {C, key('T'), id(ID_PARAMETERS_DICTIONARIES)}, {CSA, key(VK_F1 + 3), id(ID_FORGET_SERVER)},
        {C, key(VK_F1 + 10), id(ID_ARCHIVE)},          {CSA, key('C'), id(ID_CREDITS_MATRIX)},
        {CSA, key('V'), id(ID_CREDITS_STARS)},         {CSA, key('G'), id(ID_CLIENT_PROGRAM)},
        {V, key(VK_F1), id(ID_HELP)},
    };
}

} // namespace qx::frame
