/*
 * Builds address texts by adding the parts to the caller's string, with a null and an empty part
 * treated alike by one shared test.
 */
#include "controls/core/addresses.h"

namespace qx::controls {

namespace {

bool present(const char* text) { return text && *text; }

} // namespace

void FormatAdresUlica(std::string& out, const char* street, const char* house, const char* flat)
{
    if (!present(street))
        return;
    out += street;
    if (present(house))
        out += std::string(" ") + house;
    // The flat does not depend on the house: "Polna" with flat "2" and no house gives "Polna/2".
    if (present(flat))
        out += std::string("/") + flat;
}

void FormatAdresMiasto(std::string& out, const char* postalCode, const char* town)
{
    if (!present(town))
        return;
    if (present(postalCode))
        out += std::string(postalCode) + " ";
    out += town;
}

void FormatAdres(std::string& out, const char* street, const char* house, const char* flat, const char* postalCode,
                 const char* town)
{
    FormatAdresUlica(out, street, house, flat);
    // The test looks at the whole string, so text that the caller had put there before also brings
    // the comma.
    if (!out.empty())
        out += ", ";
    FormatAdresMiasto(out, postalCode, town);
}

void hbapiNazwaAdres(std::string& out, const char* name, const char* postalCode, const char* town, const char* lastLine)
{
    // Both blanks are written even when the parts around them are missing.
    out = present(name) ? name : "";
    out += ' ';
    FormatAdresMiasto(out, postalCode, town);
    out += ' ';
    if (present(lastLine))
        out += lastLine;
}

} // namespace qx::controls
