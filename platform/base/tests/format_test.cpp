/*
 * Checks printf-style formatting and message texts with numbered inserts against exact expected
 * strings.
 */
#include "platform/base/format.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace qx::base;

TEST(Format, FormatsLikePrintfWhateverTheLocale)
{
    EXPECT_EQ(format("Lista\\%02d", 7), "Lista\\07");
    EXPECT_EQ(format("%s na serwerze %s", "Biuro", "(local)"), "Biuro na serwerze (local)");
    EXPECT_EQ(format("%d,%d,%d,%d,%d", -10, 20, 300, 400, 1), "-10,20,300,400,1");
    const std::string longText(1000, 'x');
    EXPECT_EQ(format("[%s]", longText.c_str()), "[" + longText + "]");

    // A Polish locale would write "3,14"; formatting must not follow it.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // previous is a copy, since a later setlocale may overwrite the string returned. Where the
    // Polish locale is not installed, the else branch checks under the current one.
    if (std::setlocale(LC_NUMERIC, "pl_PL.UTF-8")) {
        EXPECT_EQ(format("%.2f", 3.14159), "3.14");
        std::setlocale(LC_NUMERIC, previous.c_str());
    } else {
        EXPECT_EQ(format("%.2f", 3.14159), "3.14");
    }
}

TEST(Format, FillsMessageInserts)
{
    struct Case {
        const char* text;
        std::vector<MessageArg> args;
        const char* expected;
    };
    // 2.25 is exact in binary, so one decimal rounds to the even 2.2, padded to width 5; -4 pads
    // "ab" on the right. "%12" means the twelfth argument, not the first followed by a 2, and "%0"
    // ends the text where it stands.
    const std::vector<Case> cases = {
        {"Uprawnienie %1!ls!%nnie jest dostępne dla użytkownika \"%2\".", {"Bazy", "szef"},
         "Uprawnienie Bazy\nnie jest dostępne dla użytkownika \"szef\"."},
        {"%2 przed %1", {"a", "b"}, "b przed a"},
        {"Kod %1!d!, maska %2!08X!", {42, 0xBEEF}, "Kod 42, maska 0000BEEF"},
        {"%1!5.1f!|%2!-4s!|", {2.25, "ab"}, "  2.2|ab  |"},
        {"100%% gotowe%r%t%.%!% ", {}, "100% gotowe\r\t.! "},
        {"tekst%0 dalej", {}, "tekst"},
        {"brak %3 i %1", {"x"}, "brak %3 i x"},     // a missing argument stays as written
        {"%1!d!", {"nie liczba"}, "nie liczba"},     // a mismatched conversion writes the plain value
        {"%12", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, "dwunasty"}, "dwunasty"},
        {"koniec %", {}, "koniec %"},
        {"%q", {}, "%q"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatMessage(c.text, c.args), c.expected) << c.text;
}
