/*
 * Checks how object names become quoted SQL identifiers and which database names are accepted.
 * quotedObjectName splits a name at its dots and quotes each part, while databaseNameProblem and
 * checkDatabaseName give the same verdict as a text and as an exception.
 */
#include "platform/ado/identifier.h"

#include "platform/ado/testing/failure.h"

#include <gtest/gtest.h>

namespace qx::ado {
namespace {

TEST(Identifier, NamesAreQuotedPartByPart)
{
    // Bare and bracketed parts are folded to lower case, but for ASCII letters alone: ŻółwIk keeps
    // its Ż. Parts in double quotes keep their case, and a dot inside them does not split. A quote
    // within a bare name is doubled, so the whole text remains one identifier.
    const std::pair<const char*, const char*> cases[] = {
        {"pd_Sesja", R"("pd_sesja")"},
        {"[pd_Sesja]", R"("pd_sesja")"},
        {"dbo.[Tabela]", R"("dbo"."tabela")"},
        {R"("Dokładnie Tak")", R"("Dokładnie Tak")"},
        {R"(a"; DROP TABLE x; --)", R"("a""; drop table x; --")"},
        {"[a]]b].c", R"("a]b"."c")"},
        {R"("x.y".z)", R"("x.y"."z")"},
        {"ŻółwIk", R"("Żółwik")"},
    };
    for (const auto& [name, quoted] : cases)
        EXPECT_EQ(quotedObjectName(name), quoted) << name;
    // Empty parts, unclosed delimiters and text directly after a closing bracket are refused.
    for (const char* bad : {"", ".", "a.", ".a", "a..b", "[a", R"("a)", "[a]b"})
        EXPECT_EQ(testing::failureClass([&] { quotedObjectName(bad); }), ErrorClass::InvalidArgument) << bad;
}

TEST(Identifier, DatabaseNamesMustFitWhatTheServerKeeps)
{
    // The limit counts bytes, not letters. The name with a zero byte needs its explicit length, or
    // it would end up as a plain "a".
    const struct {
        std::string name;
        bool usable;
    } cases[] = {
        {std::string(63, 'a'), true},
        {std::string(64, 'a'), false},
        {"Biuro " + std::string(57, 'x'), true},
        {[] { std::string n; for (int i = 0; i < 31; ++i) n += "ł"; return n; }(), true}, // 62 bytes
        {[] { std::string n; for (int i = 0; i < 32; ++i) n += "ł"; return n; }(), false}, // 64 bytes
        {"Księgowość\xff", false},
        {std::string("a\0b", 3), false},
        {"Kowalski i Wspólnicy", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(databaseNameProblem(c.name).empty(), c.usable) << c.name;
        if (c.usable)
            EXPECT_NO_THROW(checkDatabaseName(c.name)) << c.name;
        else
            EXPECT_EQ(testing::failureClass([&] { checkDatabaseName(c.name); }), ErrorClass::InvalidArgument) << c.name;
    }
    EXPECT_EQ(databaseNameProblem(std::string(64, 'a')),
              "Nazwa bazy danych „" + std::string(64, 'a') +
                  "” jest za długa: serwer przyjmuje najwyżej 63 bajty, a ta nazwa ma ich 64 (polska litera zajmuje "
                  "dwa bajty).");
}

} // namespace
} // namespace qx::ado
