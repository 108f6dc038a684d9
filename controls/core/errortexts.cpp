/*
 * Looks up the Polish text of an HRESULT in one of two constant tables, chosen by a library name.
 * LookupErrorText picks the table and hands its bounds to find, which scans it for the exact code.
 * The tables are never merged and neither stands in for the other, so a caller that wants both
 * must ask twice. Nothing is formatted here: inserts such as %1 come back as written. The returned
 * views point at string literals and stay valid for the whole run.
 */
#include "controls/core/errortexts.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace qx::controls {

namespace {

// One row of a table. Rows need no particular order because the search is linear, but if a code
// stood twice in one table only the first text would be found.
struct ErrorText {
    // Unsigned so that literals above 0x7FFFFFFF fit: in a signed 32-bit field the braces would
    // make them narrowing conversions, which do not compile.
    std::uint32_t code;
    std::string_view text;
};

// The system's own errors (FACILITY_ITF 0x0F00 to 0x133D) that its parts name.
constexpr ErrorText velTexts[] = {
    {0x80040F00, "Błąd programu.%1"},
    {0x80040F01, "Nie znaleziono elementu.%1"},
    {0x80040F02, "Nie znaleziono skryptu.%1"},
    {0x80040F03, "Baza danych o tej nazwie już istnieje.%1"},
    {0x80040F17, "Baza danych pochodzi z wersji testowej programu.%1"},
    {0x80040F18, "Wersja bazy danych jest nowsza niż wersja programu.%1"},
    {0x80040F19, "Nie można edytować wybranego obiektu, gdyż jest on używany w programie Velmora QX."},
    {0x80040F1A, "Dane obiektu zostały w międzyczasie zmienione lub usunięte przez innego użytkownika.%1"},
    {0x80040F1B, "Nie można zapisać danych obiektu.%1"},
    {0x80040F1C, "Nie można usunąć obiektu, gdyż jest on używany.%1"},
    {0x80040F1D, "Obiekt został usunięty przez innego użytkownika.%1"},
    {0x80040F1E, "Obiekt został zmieniony przez innego użytkownika.%1"},
    {0x80040F1F, "Nie można utworzyć identyfikatora obiektu.%1"},
    {0x80040F20, "Dane obiektu są niepoprawne.%1"},
    {0x80040F2F, "Obiektu nie ma w bazie danych; mógł zostać usunięty przez innego użytkownika.%1"},
    {0x80040F34, "Błąd wykonania polecenia SQL.%1"},
    {0x80040F39, "Nieprawidłowa długość rachunku w standardzie IBAN."},
    {0x80040F3A, "Nieprawidłowy numer rozliczeniowy banku."},
    {0x80040F3B, "Nie istnieje bank o podanym numerze rozliczeniowym w tabeli banków."},
    {0x80040F3C, "Niepoprawna długość numeru rozliczeniowego banku."},
    {0x80040F3D, "Niewłaściwa suma kontrolna dla rachunku bankowego."},
    {0x80040F3E, "Numer rachunku bankowego nie może być pusty."},
    {0x80040F3F, "Numer rachunku w standardzie IBAN może zawierać tylko cyfry i spacje."},
    {0x80040F40, "Numer rachunku ma niepoprawną długość."},
    {0x80040F41, "Nie można rozpocząć transakcji w bazie danych.%1"},
    {0x80040F42, "Nie można zatwierdzić transakcji w bazie danych.%1"},
    {0x80041070, "Inny program zablokował podmiot na wyłączność."},
    {0x80041071, "Uszkodzony plik archiwum."},
    {0x800410BF, "Nieprawidłowe hasło."},
    {0x800411C3, "Nieudana aktualizacja."},
    {0x8004131B, "Nie można przywrócić poprzedniego połączenia z bazą danych."},
    {0x8004132C, "Nie można usunąć klienta, ponieważ jest on wymieniony w dzienniku operacji (Raporty)."},
    {0x80041328, "Nie można nawiązać połączenia z bazą danych podmiotu. Proszę wyedytować klienta quillona i "
                 "sprawdzić parametry lokalizacji bazy danych podmiotu na zakładce Baza danych."},
};

// The standard errors the system meets.
constexpr ErrorText standardTexts[] = {
    {0x00000000, "Operacja zakończona pomyślnie."},
    {0x80004001, "Nie zaimplementowano."},
    {0x80004002, "Interfejs nie jest obsługiwany."},
    {0x80004003, "Nieprawidłowy wskaźnik."},
    {0x80004004, "Operacja została przerwana."},
    {0x80004005, "Operacja zakończona niepowodzeniem."},
    {0x8000FFFF, "Nieoczekiwany błąd."},
    {0x8000000A, "Dane potrzebne do wykonania operacji nie są jeszcze dostępne."},
    {0x80070005, "Odmowa dostępu."},
    {0x80070006, "Nieprawidłowy dojście."},
    {0x8007000E, "Za mało pamięci, aby ukończyć operację."},
    {0x80070057, "Co najmniej jeden z argumentów jest nieprawidłowy."},
    {0x80040110, "Klasa nie obsługuje agregacji."},
    {0x80040111, "Klasa nie jest dostępna."},
    {0x80040154, "Klasa nie jest zarejestrowana."},
    {0x800401F3, "Nieprawidłowy ciąg klasy."},
    {0x800401F0, "Nie zainicjowano obsługi obiektów."},
    {0x80020005, "Niezgodność typów."},
    {0x8002000A, "Przepełnienie."},
    {0x80020009, "Wystąpił wyjątek."},
    {0x80030002, "Nie można znaleźć pliku %1."},
    {0x80030003, "Nie można znaleźć ścieżki %1."},
    {0x80030005, "Odmowa dostępu do pliku %1."},
    {0x80030070, "Brak miejsca na dysku."},
    {0x80040E09, "Brak uprawnień do wykonania operacji na bazie danych."},
    {0x80040E14, "Błąd wykonania polecenia SQL."},
    {0x80040E21, "Wystąpił błąd w operacji wieloetapowej."},
    {0x80040E2F, "Naruszono ograniczenie integralności danych."},
    {0x80040E31, "Upłynął limit czasu polecenia."},
    {0x80040E57, "Wartość jest za długa dla pola bazy danych."},
    {0x80040E4D, "Logowanie nie powiodło się."},
};

// Scans from begin up to, but not including, end. The empty view means that no row matched, so a
// row with an empty text could not be told from an absent code.
std::string_view find(const ErrorText* begin, const ErrorText* end, HRESULT hr)
{
    // Compares bit patterns: a failure held as the negative number -2147467259 becomes 0x80004005
    // and so equals the literal in the table.
    const auto code = static_cast<std::uint32_t>(hr);
    const auto it = std::find_if(begin, end, [code](const ErrorText& e) { return e.code == code; });
    return it == end ? std::string_view() : it->text;
}

} // namespace

// Example: 0x80040E14 asked with velErrorLibrary gives an empty view, although the standard table
// holds that code; asked with an empty name it gives the text about the SQL command.
std::string_view LookupErrorText(std::string_view library, HRESULT hr)
{
    // The whole name must match, including letter case; a name with a directory in front selects
    // no table.
    if (library == velErrorLibrary)
        return find(std::begin(velTexts), std::end(velTexts), hr);
    // The standard table also has a row for 0, so success yields a text here and not an empty
    // view.
    if (library.empty())
        return find(std::begin(standardTexts), std::end(standardTexts), hr);
    // An unknown library gives the same empty result as an unknown code.
    return {};
}

} // namespace qx::controls
