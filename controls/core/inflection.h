#pragma once
// Polish words that agree with a number, and month names for texts that must be Polish.

#include "controls/core/export.h"

#include <string>

namespace qx::controls {

// A counted word's three forms: for 1, for the few numbers (2-4, 22-24, ... but not 12-14) and for
// the others. The caller owns the texts.
struct ODMIANA_SLOWA {
    const char* forOne;
    const char* forFew;
    const char* forMany;
};

// Word numbers of the fixed table: 0 "dzień", 1 "stanowisko", 2 "wiadomość", 3 "nowa wiadomość".
// "błąd" for any other word number.
QV_EXPORT const char* OdmianaSlowa(int word, int number);
QV_EXPORT const char* OdmianaSlowa(const ODMIANA_SLOWA& forms, int number);
// The wide form: the same UTF-8 text, as a string of its own.
QV_EXPORT std::string OdmianaSlowaW(int word, int number);

// "Styczeń" .. "Grudzień" and "Sty" .. "Gru" for months 1-12; empty for any other number. The
// second argument is kept for callers and changes nothing.
QV_EXPORT std::string NazwaMiesiaca(int month, unsigned short language = 0);
QV_EXPORT std::string NazwaMiesiacaKrotka(int month, unsigned short language = 0);

} // namespace qx::controls
