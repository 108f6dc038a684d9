/*
 * Checks that a Polish noun phrase takes the form its number requires, both from built-in words
 * chosen by index and from three forms given by the caller, and that month numbers give Polish
 * names.
 */
#include "controls/core/inflection.h"

#include <gtest/gtest.h>

#include <climits>

using namespace qx::controls;

TEST(OdmianaSlowa, FormAgreesWithTheNumber)
{
    struct Case {
        int word, number;
        const char* expected;
    };
    // The last two digits decide: 22 and 102 take the form for a few, while 12 and 112 fall among
    // the teens and take the form for many. The sign is ignored, so -1 is singular. INT_MIN has no
    // positive int counterpart, yet must be handled by its ending 48. Indexes 4 and -1 both give
    // "błąd".
    const Case cases[] = {
        {3, 1, "nowa wiadomość"},      {3, 5, "nowych wiadomości"},  {3, 22, "nowe wiadomości"},
        {3, 12, "nowych wiadomości"},  {0, -2, "dni"},               {0, 1, "dzień"},
        {1, 0, "stanowisk"},           {1, 3, "stanowiska"},         {1, 13, "stanowisk"},
        {1, 24, "stanowiska"},         {1, 25, "stanowisk"},         {1, 102, "stanowiska"},
        {1, 112, "stanowisk"},         {1, -1, "stanowisko"},        {1, INT_MIN, "stanowisk"},
        {4, 1, "błąd"},                {-1, 1, "błąd"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(OdmianaSlowa(c.word, c.number), c.expected) << c.word << ", " << c.number;
        EXPECT_EQ(OdmianaSlowaW(c.word, c.number), c.expected) << c.word << ", " << c.number;
    }

    const ODMIANA_SLOWA forms{"plik", "pliki", "plików"};
    // The forms stand in the order one, few, many.
    EXPECT_STREQ(OdmianaSlowa(forms, 1), "plik");
    EXPECT_STREQ(OdmianaSlowa(forms, 34), "pliki");
    EXPECT_STREQ(OdmianaSlowa(forms, 11), "plików");
}

TEST(NazwaMiesiaca, GivesTheCapitalisedPolishNameOfMonthsOneToTwelve)
{
    EXPECT_EQ(NazwaMiesiaca(1), "Styczeń");
    // The second argument leaves the name Polish.
    EXPECT_EQ(NazwaMiesiaca(10, 0x409), "Październik");
    EXPECT_EQ(NazwaMiesiacaKrotka(9), "Wrz");
    EXPECT_EQ(NazwaMiesiaca(0), "");
    EXPECT_EQ(NazwaMiesiaca(13), "");
    EXPECT_EQ(NazwaMiesiacaKrotka(13), "");
}
