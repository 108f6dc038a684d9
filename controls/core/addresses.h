#pragma once
// Addresses in the Polish order: street, house and flat numbers; postal code and town. Each function
// appends to the text it is given; null texts count as empty.

#include "controls/core/export.h"

#include <string>

namespace qx::controls {

// "Polna 1/2"; nothing at all without a street.
QV_EXPORT void FormatAdresUlica(std::string& out, const char* street, const char* house, const char* flat);
// "00-950 Warszawa"; nothing at all without a town.
QV_EXPORT void FormatAdresMiasto(std::string& out, const char* postalCode, const char* town);
// The street part, ", " when the text is not empty by then, and the town part.
QV_EXPORT void FormatAdres(std::string& out, const char* street, const char* house, const char* flat,
                           const char* postalCode, const char* town);
// Replaces the text with the name, a blank, the town part, a blank and the last line.
QV_EXPORT void hbapiNazwaAdres(std::string& out, const char* name, const char* postalCode, const char* town,
                               const char* lastLine);

} // namespace qx::controls
