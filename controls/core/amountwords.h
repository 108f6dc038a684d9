#pragma once
// Amounts written in words for payment documents: Polish, English or German.

#include "controls/core/export.h"
#include "platform/com/currency.h"

#include <string>
#include <string_view>

namespace qx::controls {

// Primary language identifiers that select the words; any other language gives English.
inline constexpr unsigned short velLanguagePolish = 0x15;
inline constexpr unsigned short velLanguageGerman = 0x07;

// "jeden tysiąc dwieście trzydzieści cztery PLN 50/100": the integer part in words, the currency
// word, and the first two decimals as hundredths ("%2d/100"). The sign is ignored; an amount that is
// not valid gives an empty text. The first form names the currency "PLN".
QV_EXPORT std::string KwotaSlownie(const com::Currency& amount, unsigned short language);
// The German words (InWorten) when the language is German, whatever the amount's status.
QV_EXPORT std::string KwotaSlownie(const com::Currency& amount, const char* currency, unsigned short language);
// The same from an amount typed in the user's locale ("1 234,5"); blanks between digits are group
// separators, and a point or a comma separates the decimals as well as the locale's separator does. "" "0" and "-0" give "zero 0/100", "E" (the calculator's error) stays "E". With a null
// currency no currency word is written.
QV_EXPORT std::string KwotaSlownie(std::string_view amountText, unsigned short language);
QV_EXPORT std::string KwotaSlownie(std::string_view amountText, const char* currency, unsigned short language);

// "einhundertdreiundzwanzig  EUR 45/100": German words of the integer part, the unit and the
// hundredths with two digits.
QV_EXPORT std::string InWorten(const com::Currency& amount, std::string_view unit);

} // namespace qx::controls
