/*
 * Checks how filter text is turned into comparisons, and which texts are refused. parseCriteria
 * returns the whole condition as an OR of AND groups: anyOf holds the groups, and each group lists
 * its clauses in the order written. parseSingleComparison reads one clause by itself, which keeps
 * the tables of operators and values short. Refusals come as a DbException, and most tests also
 * look at its class or its message. The tests share no state and need no database.
 */
#include "platform/ado/filter_criteria.h"
#include "platform/ado/error.h"

#include <gtest/gtest.h>

#include <string>

namespace qx::ado {
namespace {

TEST(FilterCriteria, ClausesWithEveryOperatorAndValueKind)
{
    // The text has no OR, so its six comparisons land in a single group. Brackets let a field name
    // contain a space, a doubled quote inside a text stands for one quote, and an operator may
    // stand directly against its operands, as in kwota>=-12.5.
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
    // The wildcards are taken out of the value and survive as the shape: 'Kow*' gives Prefix with
    // "Kow", and a lone '*' gives Any with an empty pattern. Both * and % count as wildcards, and
    // the keyword's case does not matter.
    const struct {
        const char* text;
        LikeShape shape;
        const char* pattern;
    } cases[] = {
        {"n LIKE 'Kow*'", LikeShape::Prefix, "Kow"},    {"n like 'Kow%'", LikeShape::Prefix, "Kow"},
        {"n Like '*ows*'", LikeShape::Contains, "ows"}, {"n LIKE '%ows%'", LikeShape::Contains, "ows"},
        {"n LIKE 'Nowak'", LikeShape::Whole, "Nowak"},  {"n LIKE '*'", LikeShape::Any, ""},
    };
    for (const auto& c : cases) {
        const auto clause = parseSingleComparison(c.text);
        EXPECT_EQ(clause.op, CompareOp::Like) << c.text;
        EXPECT_EQ(clause.like, c.shape) << c.text;
        EXPECT_EQ(clause.value.text, c.pattern) << c.text;
    }
}

TEST(FilterCriteria, ValuesBetweenNumberSignsAndNumbersAsTheOriginalWritesThem)
{
    using Kind = CriteriaValue::Kind;
    // Number signs alone do not make a date: the content must also be shaped like one, otherwise
    // it stays Text, as 2024 does. Numbers keep their spelling, so 1.5E3 is not worked out, but a
    // dollar sign is dropped and the minus may stand on either side of it: -$5 and $-5 both give
    // -5.
    const struct {
        const char* text;
        Kind kind;
        const char* value;
    } cases[] = {
        {"a = #2024-01-31#", Kind::Date, "2024-01-31"},
        {"a = #1/31/2024 10:20#", Kind::Date, "1/31/2024 10:20"},
        {"a = #2024-01-31T10:20:30#", Kind::Date, "2024-01-31T10:20:30"},
        {"a = #2024-13-45#", Kind::Date, "2024-13-45"}, // shaped as a date: refused when resolved
        {"a = #'1'#", Kind::Text, "'1'"},                // a text that begins and ends with a quote
        {"a = #WA#", Kind::Text, "WA"},
        {"a = #2024#", Kind::Text, "2024"},
        {"a = #1/31/2024 noon#", Kind::Text, "1/31/2024 noon"},
        {"a = $50.00", Kind::Number, "50.00"},
        {"a = -$5", Kind::Number, "-5"},
        {"a = $-5", Kind::Number, "-5"},
        {"a = 1.5E3", Kind::Number, "1.5E3"},
        {"a = 25e-2", Kind::Number, "25e-2"},
        {"a = .5", Kind::Number, ".5"},
    };
    for (const auto& c : cases) {
        const auto clause = parseSingleComparison(c.text);
        EXPECT_EQ(clause.value.kind, c.kind) << c.text;
        EXPECT_EQ(clause.value.text, c.value) << c.text;
    }
    // Slashed dates are read month first, and seconds that are left out become 0.
    EXPECT_EQ(parseSingleComparison("a = #1/31/2024 10:20#").value.date, (DateParts{2024, 1, 31, 10, 20, 0}));
}

TEST(FilterCriteria, OrOfAndGroupsFollowsTheOriginalsGrouping)
{
    // AND binds tighter than OR, and parentheses that change nothing are dissolved. The groups
    // become {a, b}, {c, d, e}, {f} and {g}: the AND group in parentheses joins c, while the OR
    // group in parentheses splits into two alternatives.
    const auto criteria = parseCriteria("(a = 1 AND b = 2) OR c = 3 AND (d = 4 AND e = 5) OR (f = 6 OR g = 7)");
    ASSERT_EQ(criteria.anyOf.size(), 4u);
    EXPECT_EQ(criteria.anyOf[0].size(), 2u);
    EXPECT_EQ(criteria.anyOf[1].size(), 3u);
    EXPECT_EQ(criteria.anyOf[2][0].field, "f");
    EXPECT_EQ(criteria.anyOf[3][0].field, "g");
}

TEST(FilterCriteria, BadTextIsAClassifiedErrorNamingThePlace)
{
    // An OR group under AND is refused rather than multiplied out, so a AND (b OR c) has to be
    // written by the caller as two AND groups.
    const char* bad[] = {
        "(a = 1 AND b = 2",                   // unbalanced (
        "a = 1)",                              // unbalanced )
        "a = 'it''s",                          // unclosed quote
        "a = 'x'' OR b = 1",                   // a doubled quote leaves the text open
        "(a = 1 OR b = 2) AND c = 3",          // an OR group under AND
        "a LIKE 'Ko*wal'",                     // wildcard in the middle
        "a LIKE '*ski'",                       // wildcard only at the start
        "a LIKE '%ski'",
        "a LIKE 5",                            // LIKE needs text
        "a = #2024-01-01",                     // unclosed date
        "a 5",                                 // no operator
        "a = 1 AND",                           // dangling AND
        "[a = 1",                              // unclosed bracket
        "a = abc",                             // bare word as value
        "a > NULL",                            // NULL only with = and <>
        "a = $",                               // a dollar without digits
        "a = 1e",                              // an exponent without digits
        "a = $-$5",
    };
    for (const char* text : bad) {
        try {
            parseCriteria(text);
            ADD_FAILURE() << text;
        } catch (const DbException& e) {
            EXPECT_EQ(e.errorClass(), ErrorClass::BadCriteria) << text;
            EXPECT_EQ(e.hr(), hr::kInvalidArgument) << text;
            // Callers can show the message as it is, so it must point to the position in the text.
            EXPECT_NE(std::string(e.what()).find("znak "), std::string::npos) << e.what();
        }
    }
    // The same text is valid for parseCriteria; a single comparison may not be followed by
    // another.
    EXPECT_THROW(parseSingleComparison("a = 1 AND b = 2"), DbException);
}

TEST(FilterCriteria, NestingIsBoundedAndAnsweredAsBadCriteria)
{
    // Builds balanced text, so depth is the one thing that can be wrong with it.
    const auto nested = [](int levels) { return std::string(levels, '(') + "a = 1" + std::string(levels, ')'); };
    EXPECT_EQ(parseCriteria(nested(100)).anyOf.size(), 1u);
    // 101 is the first depth over the limit. The huge depths would exhaust the stack of a parser
    // that descended once per parenthesis without a bound.
    for (int levels : {101, 10000, 1000000}) {
        try {
            parseCriteria(nested(levels));
            ADD_FAILURE() << levels;
        } catch (const DbException& e) {
            EXPECT_EQ(e.errorClass(), ErrorClass::BadCriteria) << levels;
            EXPECT_NE(std::string(e.what()).find("nawiasów"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(parseCriteria(std::string(1000000, '(')), DbException); // never closed
}

} // namespace
} // namespace qx::ado
