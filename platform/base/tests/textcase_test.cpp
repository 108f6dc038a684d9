/*
 * Checks the mapping and comparison of letter case in UTF-8 text, and the hash and ordering
 * objects that let standard containers find names in any case. Letters of windows-1250 are gone
 * through pair by pair, then characters without case, malformed bytes and other alphabets.
 * Comparison, equality and hash are checked together on the same pairs, because a container works
 * only if they agree.
 */
#include "platform/base/textcase.h"
#include "platform/base/windows1250.h"

#include <gtest/gtest.h>

#include <map>
#include <unordered_set>

using namespace qx::base;

TEST(TextCase, MapsEveryLetterOfTheCodePageBothWays)
{
    // Each pair is one windows-1250 letter in lower and upper case.
    const char* pairs[][2] = {
        {"ą", "Ą"}, {"ć", "Ć"}, {"ę", "Ę"}, {"ł", "Ł"}, {"ń", "Ń"}, {"ó", "Ó"}, {"ś", "Ś"}, {"ź", "Ź"},
        {"ż", "Ż"}, {"š", "Š"}, {"ť", "Ť"}, {"ž", "Ž"}, {"ş", "Ş"}, {"ľ", "Ľ"}, {"ŕ", "Ŕ"}, {"á", "Á"},
        {"â", "Â"}, {"ă", "Ă"}, {"ä", "Ä"}, {"ĺ", "Ĺ"}, {"ç", "Ç"}, {"č", "Č"}, {"é", "É"}, {"ë", "Ë"},
        {"ě", "Ě"}, {"í", "Í"}, {"î", "Î"}, {"ď", "Ď"}, {"đ", "Đ"}, {"ň", "Ň"}, {"ô", "Ô"}, {"ő", "Ő"},
        {"ö", "Ö"}, {"ř", "Ř"}, {"ů", "Ů"}, {"ú", "Ú"}, {"ű", "Ű"}, {"ü", "Ü"}, {"ý", "Ý"}, {"ţ", "Ţ"},
        {"q", "Q"},
    };
    // Mapping a letter that already has the wanted case must change nothing, so each pair is tried
    // in four ways.
    for (const auto& [lower, upper] : pairs) {
        EXPECT_EQ(toUpper(lower), upper);
        EXPECT_EQ(toLower(upper), lower);
        EXPECT_EQ(toUpper(upper), upper);
        EXPECT_EQ(toLower(lower), lower);
    }
}

TEST(TextCase, LeavesCaselessCharactersAsTheyAre)
{
    // Unicode would turn µ into a Greek capital that windows-1250 cannot hold.
    for (const char* text : {"ß", "µ", "§ 12,50 € ×÷ 1ª", "\x81", "\xff\xc5"}) {
        EXPECT_EQ(toUpper(text), text);
        EXPECT_EQ(toLower(text), text);
    }
    // A bad byte does not stop the mapping of what follows it. The literal is split because "b"
    // would otherwise be read as a further hex digit.
    EXPECT_EQ(toUpper("a\xff" "b"), "A\xff" "B");
}

TEST(TextCase, MapsLettersBeyondTheCodePage)
{
    EXPECT_EQ(toUpper("àÿ жук"), "ÀŸ ЖУК");
    EXPECT_EQ(toLower("ÀŸ ЖУК"), "àÿ жук");
}

TEST(TextCase, ComparesWithoutCase)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // The result is exactly -1, 0 or 1. Where letters differ the order is that of their code
    // points, not of the Polish alphabet, and a text that begins another comes before it.
    const Case cases[] = {
        {"Velmora.Ostrel.1", "VELMORA.OSTREL.1", 0},
        {"Położenie", "POŁOŻENIE", 0},
        {"Okno główne", "okno GŁÓWNE", 0},
        {"ŻÓŁW", "żółw", 0},
        {"Nazwa", "Nazwy", -1},
        {"abc", "ABCD", -1},
        {"b", "A", 1},
        {"zeta", "Żeta", -1},  // ż follows z
        {"ł", "l", 1},
        {"", "", 0},
        {"a\xff", "A\xff", 0},
        {"a\xfe", "a\xff", -1},
        {"\u212A", "k", 0}, // the Kelvin sign folds to an ASCII letter
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareNoCase(c.a, c.b), c.expected) << c.a << " ? " << c.b;
        // Swapping the sides must turn the sign, or sorted containers would lose entries.
        EXPECT_EQ(compareNoCase(c.b, c.a), -c.expected) << c.b << " ? " << c.a;
        EXPECT_EQ(equalNoCase(c.a, c.b), c.expected == 0);
        if (c.expected == 0) {
            // Equal names with different hashes would land in different buckets and not be found.
            EXPECT_EQ(NoCaseHash{}(c.a), NoCaseHash{}(c.b));
        }
    }
}

TEST(TextCase, ContainersFindNamesInAnyCase)
{
    std::map<std::string, int, NoCaseLess> ordered{{"CLSID", 1}, {"Nazwa", 2}, {"Kontekst", 3}};
    EXPECT_EQ(ordered.find("clsid")->second, 1);
    // A string_view does not turn into a std::string by itself, so this compiles only while
    // NoCaseLess allows lookup by other types.
    EXPECT_EQ(ordered.find(std::string_view("NAZWA"))->second, 2);
    std::unordered_set<std::string, NoCaseHash, NoCaseEqual> names{"Pasek modułów"};
    EXPECT_TRUE(names.contains("PASEK MODUŁÓW"));
    // Only case is ignored; a letter without its mark is a different name.
    EXPECT_FALSE(names.contains("Pasek modulow"));
}
