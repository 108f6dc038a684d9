#include "platform/ado/filter_criteria.h"
#include "platform/ado/error.h"

#include <gtest/gtest.h>

namespace qx::ado {
namespace {

TEST(FilterCriteria, ClausesWithEveryOperatorAndValueKind)
{
    const auto criteria = parseCriteria(
        "[Nazwa firmy] = 'O''Brien' AND kwota>=-12.5 AND data < #2024-01-31# AND uwagi <> NULL AND x<>1 AND y<=2");
    ASSERT_EQ(criteria.anyOf.size(), 1u);
    const auto& group = criteria.anyOf[0];
    ASSERT_EQ(group.size(), 6u);
    EXPECT_EQ(group[0].field, "Nazwa firmy");
    EXPECT_EQ(group[0].value.text, "O'Brien");
    EXPECT_EQ(group[1].op, CompareOp::GreaterEqual);
    EXPECT_EQ(group[1].value.kind, CriteriaValue::Kind::Number);
    EXPECT_EQ(group[1].value.text, "-12.5");
    EXPECT_EQ(group[2].value.kind, CriteriaValue::Kind::Date);
    EXPECT_EQ(group[2].value.text, "2024-01-31");
    EXPECT_EQ(group[3].value.kind, CriteriaValue::Kind::Null);
    EXPECT_EQ(group[4].op, CompareOp::NotEqual);
    EXPECT_EQ(group[5].op, CompareOp::LessEqual);
}

TEST(FilterCriteria, LikeTakesWildcardsAtEitherEnd)
{
    const struct {
        const char* text;
        LikeShape shape;
        const char* pattern;
    } cases[] = {
        {"n LIKE 'Kow*'", LikeShape::Prefix, "Kow"},   {"n like '%ski'", LikeShape::Suffix, "ski"},
        {"n Like '*ows*'", LikeShape::Contains, "ows"}, {"n LIKE 'Nowak'", LikeShape::Whole, "Nowak"},
        {"n LIKE '*'", LikeShape::Any, ""},
    };
    for (const auto& c : cases) {
        const auto clause = parseSingleComparison(c.text);
        EXPECT_EQ(clause.op, CompareOp::Like) << c.text;
        EXPECT_EQ(clause.like, c.shape) << c.text;
        EXPECT_EQ(clause.value.text, c.pattern) << c.text;
    }
}

TEST(FilterCriteria, OrOfAndGroupsFollowsTheOriginalsGrouping)
{
    const auto criteria = parseCriteria("(a = 1 AND b = 2) OR c = 3 AND (d = 4 AND e = 5) OR (f = 6 OR g = 7)");
    ASSERT_EQ(criteria.anyOf.size(), 4u);
    EXPECT_EQ(criteria.anyOf[0].size(), 2u);
    EXPECT_EQ(criteria.anyOf[1].size(), 3u);
    EXPECT_EQ(criteria.anyOf[2][0].field, "f");
    EXPECT_EQ(criteria.anyOf[3][0].field, "g");
}

TEST(FilterCriteria, BadTextIsAClassifiedErrorNamingThePlace)
{
    const char* bad[] = {
        "(a = 1 AND b = 2",                   // unbalanced (
        "a = 1)",                              // unbalanced )
        "a = 'it''s",                          // unclosed quote
        "a = 'x'' OR b = 1",                   // a doubled quote leaves the text open
        "(a = 1 OR b = 2) AND c = 3",          // an OR group under AND
        "a LIKE 'Ko*wal'",                     // wildcard in the middle
        "a LIKE 5",                            // LIKE needs text
        "a = #2024-01-01",                     // unclosed date
        "a 5",                                 // no operator
        "a = 1 AND",                           // dangling AND
        "[a = 1",                              // unclosed bracket
        "a = abc",                             // bare word as value
        "a > NULL",                            // NULL only with = and <>
    };
    for (const char* text : bad) {
        try {
            parseCriteria(text);
            ADD_FAILURE() << text;
        } catch (const DbException& e) {
            EXPECT_EQ(e.errorClass(), ErrorClass::BadCriteria) << text;
            EXPECT_EQ(e.hr(), hr::kInvalidArgument) << text;
            EXPECT_NE(std::string(e.what()).find("znak "), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(parseSingleComparison("a = 1 AND b = 2"), DbException);
}

} // namespace
} // namespace qx::ado
