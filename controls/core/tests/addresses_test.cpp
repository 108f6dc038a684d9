/*
 * Checks by exact text how FormatAdres joins the parts of an address onto an existing string and
 * how hbapiNazwaAdres writes a name and place into one.
 */
#include "controls/core/addresses.h"

#include <gtest/gtest.h>

using namespace qx::controls;

TEST(FormatAdres, PolishOrderOfItsParts)
{
    struct Case {
        const char *street, *house, *flat, *postalCode, *town;
        const char* expected;
    };
    // Without a street the house and flat are dropped, and without a town so is the postal code.
    // The comma after a street stays even then, hence the ending "Polna 1, ".
    const Case cases[] = {
        {"Polna", "1", "2", "00-950", "Warszawa", "Polna 1/2, 00-950 Warszawa"},
        {"Polna", "1", "", "00-950", "Warszawa", "Polna 1, 00-950 Warszawa"},
        {"Polna", nullptr, "2", nullptr, "Warszawa", "Polna/2, Warszawa"},
        {"", "1", "2", "00-950", "Warszawa", "00-950 Warszawa"},
        {nullptr, nullptr, nullptr, "00-950", "", ""},
        {"Polna", "1", nullptr, "00-950", nullptr, "Polna 1, "},
    };
    for (const Case& c : cases) {
        std::string out;
        FormatAdres(out, c.street, c.house, c.flat, c.postalCode, c.town);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(FormatAdres, AppendsToWhatTheTextHolds)
{
    std::string out = "Jan Nowak";
    FormatAdres(out, nullptr, nullptr, nullptr, "00-950", "Warszawa");
    EXPECT_EQ(out, "Jan Nowak, 00-950 Warszawa");

    // Unlike FormatAdres, this call replaces what the text held.
    hbapiNazwaAdres(out, "Firma", "31-001", "Kraków", "Polska");
    EXPECT_EQ(out, "Firma 31-001 Kraków Polska");
    hbapiNazwaAdres(out, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(out, "  ");
}
