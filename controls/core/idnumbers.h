#pragma once
// Checks of Polish identification numbers by their official check digits. Any text that does not
// match gives false; nothing else is reported.

#include "controls/core/export.h"

#include <string_view>

namespace qx::controls {

// Personal number: 11 digits with their check digit.
QV_EXPORT bool PoprawnyPESEL(std::string_view text);
// Business register number: 9 digits with their check digit; a 14-digit number is not taken.
QV_EXPORT bool PoprawnyREGON(std::string_view text);
// Tax number: 10 digits, "PL " and 10 digits, or 13 characters grouped by dashes as xxx-xxx-xx-xx or
// xxx-xx-xx-xxx; once the dashes are removed, ten digits. With `verify` they must carry their check
// digit too (zeros alone are no number). Data entry passes true: a wrong check digit is a typing error.
QV_EXPORT bool PoprawnyNIP(std::string_view text, bool verify = true);
// "00-950": 6 characters, a dash third and five digits. An empty text is valid when not required.
QV_EXPORT bool PoprawnyKodPocztowy(std::string_view text, int required);
// "zaneta@biuro.pl": one "@" with a name before it and a domain of at least two non-empty labels
// after it, no blanks. Letters beyond ASCII pass: mail servers take them.
QV_EXPORT bool PoprawnyAdresEmail(std::string_view text);

} // namespace qx::controls
