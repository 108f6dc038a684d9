/*
 * Holds the table of the office's dictionaries and gives it out whole as a span or one row at a
 * time by number. Both ways hand out the static rows themselves, so the pointers stay good for the
 * whole run and the caller frees nothing.
 */
#include "plugins/dictionaries/common/slowniki_info.h"

#include <array>

namespace qx::dellora {

namespace {

// The numbers of the rows with byProgId false must differ, because the search by number stops at
// the first match.
constexpr std::array<SLOWNIK_INFO, 5> kDictionaries{{
    {"Grupy klientów",
     "Grupa klientów to jednostka klasyfikacyjna obejmująca pewną liczbę klientów quillona charakteryzujących się "
     "pewnym podobieństwem. Przykładami grup klientów mogą być klienci zwykli, VIPy itd. Każdy klient quillona może "
     "należeć wyłącznie do jednej grupy.",
     0, false, 1001, ""},
    {"Cechy klientów",
     "Cechy umożliwiają dodatkową charakterystykę klientów. Przykłady cech klientów to rzetelny, nierzetelny itp. "
     "Każdy klient quillona może posiadać wiele cech. Pomiędzy cechą a klientem występuje połączenie wiele do wiele.",
     0, false, 1002, ""},
    {"Procesy realizowane w quillonie",
     "Procesy służą do kontrolowania (monitorowania) różnych spraw związanych z klientemi quillona rachunkowego i "
     "prac, które dla klienta należy wykonać. Stan realizacji poszczególnych procesów można monitorować i zmieniać w "
     "modułach Panel klienta oraz Procesy.",
     0, false, 1004, ""},
    {"Personel",
     "Słownik jest przeznaczony do przechowywania danych o użytkownikach systemu. Pozwala on użytkownikowi o "
     "uprawnieniach szefa firmy zdefiniować podstawowe parametry użytkownika (imię, nazwisko, hasło), a także "
     "przydzielić uprawnienia do poszczególnych opcji programu.",
     0, false, 1005, ""},
    {"Dane podmiotu", "Dane quillona rachunkowego", 0, true, 1, "Dellora.CoQvDanePodmiotu.1"},
}};

} // namespace

std::span<const SLOWNIK_INFO> DictionaryTable() { return kDictionaries; }

const SLOWNIK_INFO* DictionaryByNumber(long number)
{
    // Rows marked byProgId are passed over: number 1 finds nothing although the last row has that
    // id, while 1005 finds "Personel".
    for (const SLOWNIK_INFO& row : kDictionaries)
        if (!row.byProgId && row.id == number) return &row;
    return nullptr;
}

} // namespace qx::dellora
