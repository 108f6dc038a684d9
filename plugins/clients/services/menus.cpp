/*
 * Keeps the menus as flat tables and turns a table into a Qt menu. LoadEntaraMenu looks the number
 * up in menus(), which pairs menu numbers with spans over the constant tables, and BuildMenu walks
 * the span line by line, nesting by depth. A new menu is built on each call, so a caller can
 * change its own without touching the tables. 16501 and 16502 stand in both the Komentarze and the
 * Zadania pop-ups under different texts, so a command number alone does not tell which pop-up it
 * came from.
 */
#include "plugins/clients/services/menus.h"

#include "platform/ui/menu.h"

#include <map>
#include <vector>

namespace qx::entara {

namespace {

// The five sibling programs, at the depth given.
#define ENTARA_PROGRAMS(d)                                                                                            \
    {d, 16512, "&Dravu QX"}, {d, 16513, "T&ammera QX"}, {d, 16514, "&Kelvexu QX"}, {d, 16515, "&Solvanu QX"},          \
        {d, 16516, "&Brisela QX"}

// The order of the depth 0 lines matters outside this table: the service's traits name "&Operacje"
// by its position, 1 counted from 0, as the pop-up that takes the dictionaries. A new top-level
// pop-up in front of it would shift that.
const MenuLine kPodmiotyMenu[] = {
    {0, 0, "&Klient"},
    {1, ID_PODMIOT_DODAJ, "&Dodaj\tInsert"},
    {1, ID_PODMIOT_DODAJ_ZBIORCZO, "Dodaj z&biorczo"},
    {1, ID_PODMIOT_POPRAW, "&Popraw\tEnter"},
    {1, ID_PODMIOT_USUN, "&Usuń\tDelete"},
    {1, 0, nullptr},
    {1, ID_PODMIOT_POKAZ, "Po&każ\tF3"},
    {0, 0, "&Operacje"},
    {1, 0, "&Uruchom"},
    ENTARA_PROGRAMS(2),
    {1, 0, nullptr},
    {1, ID_DANE_KLIENTA, "&Dane klienta w QX"},
    {1, 0, nullptr},
    {1, ID_SYNCHRONIZUJ_PUNKTY, "Synchronizuj punkty czasowe"},
    {1, ID_AKTUALIZUJ_KLIENTA, "Aktualizuj dane klienta"},
    {1, ID_AKTUALIZUJ_ZBIORCZO, "Aktualizuj dane klientów zbiorczo"},
    {1, 0, nullptr},
    {1, ID_USTAW_AKTYWNY, "Ustaw jako aktywny"},
    {1, ID_USTAW_NIEAKTYWNY, "Ustaw jako nieaktywny"},
};

// "&Operacje" comes first here, so the dictionary position in the traits is 0.
const MenuLine kKlienciMenu[] = {
    {0, 0, "&Operacje"}, {1, 0, "&Uruchom"}, ENTARA_PROGRAMS(2), {1, 0, nullptr},
    {1, ID_DANE_KLIENTA, "&Dane klienta w QX"},
};

const MenuLine kAtrybutyMenu[] = {
    {0, 0, "Proce&s"}, {1, ID_USTAW_STAN, "Ustaw &stan realizacji"},
    {0, 0, "&Operacje"}, {1, 0, "&Uruchom"}, ENTARA_PROGRAMS(2), {1, 0, nullptr},
    {1, ID_DANE_KLIENTA, "&Dane klienta w QX"},
};

// The schedule commands have depth 2 and so fall under the pop-up line just before them.
const MenuLine kBazyMenu[] = {
    {0, 0, "&Operacje"},
    {1, ID_KONWERSJA, "&Konwersja\tCtrl+W"},
    {1, 0, nullptr},
    {1, ID_ARCHIWIZACJA_ZBIORCZA, "Archiwizacja &zbiorcza\tCtrl+B"},
    {1, ID_ARCHIWIZACJA_PODMIOTU, "Archiwizacja &podmiotu\tCtrl+R"},
    {1, ID_DEARCHIWIZACJA_ZBIORCZA, "Dearchiwizacja z&biorcza"},
    {1, ID_DEARCHIWIZACJA_PODMIOTU, "&Dearchiwizacja podmiotu"},
    {1, 0, nullptr},
    {1, 0, "&Harmonogram archiwizacji zbiorczej"},
    {2, ID_HARMONOGRAM_DODAJ, "Dodaj"},
    {2, ID_HARMONOGRAM_EDYTUJ, "Edytuj"},
    {2, ID_HARMONOGRAM_USUN, "Usuń"},
};

const MenuLine kBazyContextMenu[] = {
    {0, 0, "&Operacje"},
    {1, ID_KONWERSJA, "&Konwersja\tCtrl+W"},
    {1, 0, nullptr},
    {1, ID_ARCHIWIZACJA_PODMIOTU, "Archiwizacja &podmiotu\tCtrl+R"},
};

// The context menu's pop-ups, by position; further pop-ups of the other lists join at the end.
const MenuLine kContextMenu[] = {
    {0, 0, "Podmioty"},
    {1, ID_PODMIOT_DODAJ, "&Dodaj\tInsert"},
    {1, ID_PODMIOT_POPRAW, "&Popraw\tEnter"},
    {1, ID_PODMIOT_USUN, "&Usuń\tDelete"},
    {1, 0, nullptr},
    {1, ID_PODMIOT_POKAZ, "Po&każ\tF3"},
    {1, ID_DANE_KLIENTA, "Dane klienta w QX"},
    {1, 0, nullptr},
    {1, 0, "Uruchom"},
    {2, 16512, "Dravu QX"}, {2, 16513, "Tammera QX"}, {2, 16514, "Kelvexu QX"}, {2, 16515, "Solvanu QX"},
    {2, 16516, "Brisela QX"},
    {1, 0, nullptr},
    {1, ID_SYNCHRONIZUJ_PUNKTY, "Synchronizuj punkty czasowe"},
    {1, ID_AKTUALIZUJ_KLIENTA, "Aktualizuj dane klienta"},
    {0, 0, "Atrybuty"},
    {1, ID_USTAW_STAN, "Ustaw &stan realizacji"},
    {1, 0, nullptr},
    {1, ID_PODMIOT_POPRAW, "&Popraw klienta\tEnter"},
    {1, ID_PODMIOT_POKAZ, "Po&każ klienta\tF3"},
    {1, ID_DANE_KLIENTA, "&Dane klienta w QX"},
    {1, 0, nullptr},
    {1, 0, "&Uruchom"},
    ENTARA_PROGRAMS(2),
    {0, 0, "Komentarze"},
    {1, 16501, "&Dodaj komentarz\tInsert"},
    {1, 16502, "&Popraw komentarz\tEnter"},
    {1, 16503, "&Usuń komentarz\tDelete"},
    {0, 0, "ZadaniaWzorce"},
    {1, ID_PODMIOT_DODAJ, "&Dodaj\tInsert"},
    {1, ID_PODMIOT_POPRAW, "&Popraw\tEnter"},
    {1, ID_PODMIOT_USUN, "&Usuń\tDelete"},
    {1, 0, nullptr},
    {1, ID_PODMIOT_POKAZ, "Po&każ\tF3"},
    {0, 0, "Zadania"},
    {1, ID_ZADANIE_ZREALIZUJ, "Zrealizuj"},
    {1, ID_ZADANIE_DODAJ, "&Dodaj\tInsert"},
    {1, ID_ZADANIE_POPRAW, "&Popraw\tEnter"},
    {1, ID_ZADANIE_POKAZ, "Po&każ\tF3"},
    {0, 0, "Uruchom"},
    ENTARA_PROGRAMS(1),
};

#undef ENTARA_PROGRAMS

// Built on the first call and kept. The spans point into the constant arrays above, which live as
// long as the program.
const std::map<UINT, std::span<const MenuLine>>& menus()
{
    static const std::map<UINT, std::span<const MenuLine>> table{
        {kMenuPodmioty, kPodmiotyMenu},
        {kMenuContext, kContextMenu},
        {kMenuAtrybuty, kAtrybutyMenu},
        {kMenuKlienci, kKlienciMenu},
        {kMenuBazy, kBazyMenu},
        {kMenuBazyContext, kBazyContextMenu},
    };
    return table;
}

} // namespace

// For "&Operacje" (0), "&Uruchom" (1), a program (2) and a separator (1), the open menus go from
// the root alone to root and Operacje, then root, Operacje and Uruchom; the program lands in
// Uruchom, and the separator cuts the list back to two and lands in Operacje.
std::unique_ptr<QMenu> BuildMenu(std::span<const MenuLine> lines)
{
    auto root = std::make_unique<QMenu>();
    // The menu open at each depth; a pop-up line opens the next depth.
    std::vector<QWidget*> open{root.get()};
    for (const MenuLine& line : lines) {
        // Closes the pop-ups deeper than this line. A line may be one level deeper than the line
        // before it only when that one is a pop-up; otherwise the list would grow here by a null
        // menu.
        open.resize(static_cast<std::size_t>(line.depth) + 1);
        QWidget* menu = open.back();
        if (line.id != 0)
            ui::appendCommand(menu, line.id, line.text);
        else if (line.text)
            open.push_back(ui::appendPopup(menu, line.text));
        else
            ui::appendSeparator(menu);
    }
    return root;
}

// The caller owns the menu.
std::unique_ptr<QMenu> LoadEntaraMenu(UINT id)
{
    const auto found = menus().find(id);
    return found == menus().end() ? nullptr : BuildMenu(found->second);
}

} // namespace qx::entara
