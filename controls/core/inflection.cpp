/*
 * Chooses the Polish form that agrees with a number from its last two digits, for the caller's own
 * forms or a word of the fixed table. Month names come from CCalendarUtils, which counts months
 * from zero.
 */
#include "controls/core/inflection.h"

#include "controls/core/calendarutils.h"

#include <array>
#include <cstdlib>

namespace qx::controls {

namespace {

const std::array<ODMIANA_SLOWA, 4> countedWords{{
    {"dzień", "dni", "dni"},
    {"stanowisko", "stanowiska", "stanowisk"},
    {"wiadomość", "wiadomości", "wiadomości"},
    {"nowa wiadomość", "nowe wiadomości", "nowych wiadomości"},
}};

// A std::string must not be built from a null pointer.
std::string orEmpty(const char* text) { return text ? text : ""; }

} // namespace

const char* OdmianaSlowa(const ODMIANA_SLOWA& forms, int number)
{
    // Widened first, so the smallest int has a magnitude too; -3 takes the form of 3.
    const long long n = std::llabs(number);
    if (n == 1)
        return forms.forOne;
    const long long units = n % 10;
    const long long tens = n / 10 % 10;
    // 22 has tens 2 and takes forFew; 112 has tens 1 and takes forMany.
    return units >= 2 && units <= 4 && tens != 1 ? forms.forFew : forms.forMany;
}

const char* OdmianaSlowa(int word, int number)
{
    if (word < 0 || static_cast<std::size_t>(word) >= countedWords.size())
        return "błąd";
    return OdmianaSlowa(countedWords[word], number);
}

std::string OdmianaSlowaW(int word, int number) { return OdmianaSlowa(word, number); }

std::string NazwaMiesiaca(int month, unsigned short) { return orEmpty(CCalendarUtils::GetPolishMonthName(month - 1)); }

std::string NazwaMiesiacaKrotka(int month, unsigned short)
{
    return orEmpty(CCalendarUtils::GetPolishShortMonthName(month - 1));
}

} // namespace qx::controls
