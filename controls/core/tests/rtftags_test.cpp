/*
 * Checks the table of RTF tags and the escaping of text for RTF. Tags are addressed by number, and
 * the tests go from number to name and back, to the description, and to the classes a tag belongs
 * to. Numbers outside the table are tried as well, since the lookups must answer them without
 * failing. The last test covers RTFOkString, which does not depend on the tags.
 */
#include "controls/core/rtftags.h"

#include <gtest/gtest.h>

#include <string>

using namespace qx::controls::Tags;

namespace {

// The cast lets a test pass numbers that belong to no tag, such as 208.
TagRTF tag(int value) { return static_cast<TagRTF>(value); }

} // namespace

TEST(RtfTags, EveryNameLeadsBackToItsTag)
{
    for (int value = 1; value <= TagOstatni; ++value) {
        // ASSERT ends the test here, because the next lines use the name and could not do so with
        // a null pointer.
        ASSERT_NE(Tag2String(tag(value)), nullptr) << value;
        // Coming back to the same number also proves the names distinct, even without regard to
        // case: of two equal names, one would lead to the other's tag.
        EXPECT_EQ(String2Tag(Tag2String(tag(value))), value) << Tag2String(tag(value));
        EXPECT_STRNE(Tag2StringOpis(tag(value)), "") << value;
    }
}

TEST(RtfTags, NamesAreFoundWithoutRegardToCase)
{
    EXPECT_EQ(String2Tag("up::dataod"), 8);
    // Ą and Ż lie beyond ASCII, so the comparison has to cope with more than the plain letters.
    EXPECT_EQ(String2Tag("PLACE::OBCIĄŻENIEPRACODAWCY"), 193);
    EXPECT_EQ(String2Tag("UP::Brak"), TagBrak);
    EXPECT_EQ(String2Tag(""), TagBrak);
    EXPECT_EQ(String2Tag(nullptr), TagBrak);
    EXPECT_STREQ(Tag2String(tag(207)), "Prowizje::UCP::WartoscZaOkres");
    // A tag without a name gives a null pointer, whereas its description is an empty string.
    EXPECT_EQ(Tag2String(TagBrak), nullptr);
    EXPECT_EQ(Tag2String(tag(208)), nullptr);
}

TEST(RtfTags, Descriptions)
{
    EXPECT_STREQ(Tag2StringOpis(TagBrak), "");
    EXPECT_STREQ(Tag2StringOpis(tag(208)), "");
    // The comparison is exact, so the trailing space here and the double space in the next text
    // belong to the descriptions.
    EXPECT_STREQ(Tag2StringOpis(tag(21)), "wymiar czasu pracy (na dzień) ");
    EXPECT_STREQ(Tag2StringOpis(tag(24)), "tabela: stanowisko i dział  (lista za okres obowiązywania ciągu umów)");
    EXPECT_STREQ(Tag2StringOpis(tag(78)), "numer konta");
    EXPECT_STREQ(Tag2StringOpis(tag(79)), "nazwa banku");
    EXPECT_STREQ(Tag2StringOpis(tag(173)), "podstawa składki na ubezpieczenie zdrowotne (suma za okres)");
}

TEST(RtfTags, Classes)
{
    struct Case {
        int value;
        bool day, period, amount, table, text;
    };
    // The classes overlap: 16 needs a period and is a table, 164 needs a period and is an amount,
    // 100 is in none. Neighbours can differ, as 105 and 106 do in the table flag, so a range moved
    // by one shows up. 0 and 208 lie outside the tags.
    const Case cases[] = {
        {1, true, false, false, false, false},   {4, false, false, false, false, true},
        {16, false, true, false, true, false},   {29, true, false, false, true, false},
        {31, false, false, true, false, false},  {100, false, false, false, false, false},
        {105, false, true, false, false, false}, {106, false, true, false, true, false},
        {114, false, true, false, false, false}, {119, false, false, true, false, false},
        {164, false, true, true, false, false},  {193, false, true, true, false, false},
        {194, false, false, false, false, false}, {204, false, false, true, false, false},
        {207, false, false, true, false, false}, {0, false, false, false, false, false},
        {208, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TagWymagaDnia(tag(c.value)), c.day) << c.value;
        EXPECT_EQ(TagWymagaOkresu(tag(c.value)), c.period) << c.value;
        EXPECT_EQ(TagJestKwota(tag(c.value)), c.amount) << c.value;
        EXPECT_EQ(TagTabelkowy(tag(c.value)), c.table) << c.value;
        EXPECT_EQ(TagWymagaWartosciTekstowej(tag(c.value)), c.text) << c.value;
    }
    EXPECT_STREQ(TagParamTekst1(), "Param::Tekst1");
    EXPECT_STREQ(TagParamTekst2(), "Param::Tekst2");
    // The %s is returned as it stands, to be filled in by the caller.
    EXPECT_STREQ(TagOtwierajacyTabele(), "<<foreach(%s)>>");
    EXPECT_STREQ(TagZamykajacyTabele(), "<<end>>");
}

TEST(RTFOkString, EscapesEveryCharacterBeyondAsciiByItsCodePoint)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"", R"(\ud{})"},
        {"Łódź", R"(\ud{\u321L\u243od\u378z})"},
        {"ąćęłńóśźż", R"(\ud{\u261a\u263c\u281e\u322l\u324n\u243o\u347s\u378z\u380z})"},
        // Capital Ź and Ż fall back to their own windows-1250 bytes, the other letters to plain ones.
        {"ĄĆĘŁŃÓŚŹŻ", R"(\ud{\u260A\u262C\u280E\u321L\u323N\u211O\u346S\u377)" "\x8F" R"(\u379)" "\xAF" "}"},
        {"Müller, 100 €", R"(\ud{M\u252?ller, 100 \u8364?})"},
        {"„Żółw”", R"(\ud{\u8222?\u379)" "\xAF" R"(\u243o\u322lw\u8221?})"},
        {"\U0001F600", R"(\ud{\u-10179?\u-8704?})"},
        {"a\xFF" "b", R"(\ud{a\u-3?b})"},
        {R"(C:\dane {x})", R"(\ud{C:\\dane \{x\}})"},
    };
    for (const Case& c : cases) {
        // The old content shows that the result replaces the string and is not appended to it.
        std::string out = "old";
        RTFOkString(c.text, out);
        EXPECT_EQ(out, c.expected) << c.text;
    }
}
