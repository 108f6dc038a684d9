#pragma once
// The plug-in's menus as tables: the services' menus merged into the frame and the pop-ups that
// lists add to their context menus. A line is a command (id and text), a separator (no id, no
// text) or a pop-up (no id, a text) holding the deeper lines that follow it.

#include "platform/ui/message.h"

#include <QtWidgets/QMenu>

#include <memory>
#include <span>

namespace qx::entara {

// Menu numbers.
inline constexpr UINT kMenuPodmioty = 1030;
inline constexpr UINT kMenuContext = 1031;
inline constexpr UINT kMenuAtrybuty = 1044;
inline constexpr UINT kMenuKlienci = 1078;
inline constexpr UINT kMenuBazy = 1033;
// The databases list's context pop-up.
inline constexpr UINT kMenuBazyContext = 1034;

// Pop-ups of the context menu kMenuContext.
inline constexpr int kContextPodmioty = 0;
inline constexpr int kContextAtrybuty = 1;
inline constexpr int kContextKomentarze = 2;
inline constexpr int kContextZadaniaWzorce = 3;
inline constexpr int kContextZadania = 4;
inline constexpr int kContextUruchom = 5;

struct MenuLine {
    int depth;
    UINT id;
    const char* text;
};

// The menu of the lines; its top-level lines are its pop-ups.
std::unique_ptr<QMenu> BuildMenu(std::span<const MenuLine> lines);
// The plug-in's menu of that number; null for a number it does not have.
std::unique_ptr<QMenu> LoadEntaraMenu(UINT id);

// Commands shared by the client views.
enum EntaraCommand : UINT {
    ID_PODMIOT_DODAJ = 13312,
    ID_PODMIOT_DODAJ_ZBIORCZO = 13313,
    ID_PODMIOT_POPRAW = 13328,
    ID_PODMIOT_USUN = 13344,
    ID_PODMIOT_POKAZ = 13376,
    ID_SYNCHRONIZUJ_PUNKTY = 16505,
    ID_AKTUALIZUJ_KLIENTA = 16506,
    ID_AKTUALIZUJ_ZBIORCZO = 16507,
    ID_DANE_KLIENTA = 16508,
    ID_USTAW_AKTYWNY = 16510,
    ID_USTAW_NIEAKTYWNY = 16511,
    ID_URUCHOM_FIRST = 16512,
    ID_URUCHOM_LAST = 16516,
    ID_USTAW_STAN = 16600,
    // The occurrences of tasks.
    ID_ZADANIE_DODAJ = 16501,
    ID_ZADANIE_POPRAW = 16502,
    ID_ZADANIE_POKAZ = 16504,
    ID_ZADANIE_ZREALIZUJ = 16509,
    // The databases view.
    ID_KONWERSJA = 17601,
    ID_ARCHIWIZACJA_ZBIORCZA = 17602,
    ID_ARCHIWIZACJA_PODMIOTU = 17603,
    ID_DEARCHIWIZACJA_ZBIORCZA = 17604,
    ID_DEARCHIWIZACJA_PODMIOTU = 17605,
    ID_HARMONOGRAM_DODAJ = 17606,
    ID_HARMONOGRAM_USUN = 17607,
    ID_HARMONOGRAM_EDYTUJ = 17608,
};

} // namespace qx::entara
