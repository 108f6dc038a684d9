#include "platform/ado/identifier.h"

#include "platform/ado/testing/failure.h"

#include <gtest/gtest.h>

namespace qx::ado {
namespace {

TEST(Identifier, NamesAreQuotedPartByPart)
{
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
    for (const char* bad : {"", ".", "a.", ".a", "a..b", "[a", R"("a)", "[a]b"})
        EXPECT_EQ(testing::failureClass([&] { quotedObjectName(bad); }), ErrorClass::InvalidArgument) << bad;
}

} // namespace
} // namespace qx::ado
