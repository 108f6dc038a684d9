/*
 * Checks ov_string from construction to shared data: null against empty, texts of numbers,
 * clipping, letter case, searching, comparing, and the table of spans a string carries beside its
 * text. Copies share one data record with its text and spans, so many tests change one holder and
 * then look at another. A span is a start and a length, and the expected values count both from 0
 * in the text. Spans flattens that table into pairs for one comparison, and StringProbe opens two
 * base members to the last test.
 */
#include "report/core/ov_string.h"
#include "report_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

using namespace qx::report;

namespace {

std::vector<std::pair<int, int>> Spans(const ov_string& s)
{
    std::vector<std::pair<int, int>> spans;
    for (int i = 0; i < s.GetSubExprNo(); ++i) {
        // GetSubExprInfo leaves both values alone for an index it doesn't have, so a failed query
        // would show up as the pair -1, -1.
        int start = -1, length = -1;
        s.GetSubExprInfo(i, start, length);
        spans.emplace_back(start, length);
    }
    return spans;
}

} // namespace

TEST(OvString, NullAndEmptyAreApart)
{
    // A string made from a null pointer has no data record and reads back as null, yet it has
    // length 0, equals "" and can be an operand like an empty one.
    const ov_string none(static_cast<const char*>(nullptr));
    EXPECT_EQ(none.Len(), 0);
    EXPECT_EQ(static_cast<const char*>(none), nullptr);
    EXPECT_EQ(none.GetSubExprNo(), 0);
    EXPECT_EQ(none, "");
    EXPECT_EQ(UCase(none).Len(), 0);
    EXPECT_EQ((none + ov_string()).Len(), 0);

    // A fill character of zero still makes a data record, but the text ends at its first
    // character: GetData is not null while Len is 0.
    const ov_string blanks(char(0), 5);
    ASSERT_NE(blanks.GetData(), nullptr);
    EXPECT_EQ(blanks.Len(), 0);
    EXPECT_EQ(Text(ov_string('x', 3)), "xxx");
}

TEST(OvString, NumberTexts)
{
    EXPECT_EQ(Text(ov_string(-5)), "-5");
    EXPECT_EQ(Text(ov_string(4294967295u)), "4294967295");
    ov_string s;
    // Assignment takes an unsigned char as a character, so 65 gives "A". The + operator takes it
    // as a number and appends its digits, giving "x65".
    s = static_cast<unsigned char>(65);
    EXPECT_EQ(Text(s), "A");
    EXPECT_EQ(Text(ov_string("x") + static_cast<unsigned char>(65)), "x65");
    s = 2.5f;
    EXPECT_EQ(Text(s), "2.500000");
}

TEST(OvString, SubStrClipsAndSharesWholeText)
{
    ov_string s("abcdef");
    // The span is there to show below that a SubStr over the whole text carries the spans along.
    s.SetSubExprInfo(0, 1, 2);
    // A negative start is moved to 0 and the length stays 2, which gives "ab". A length past the
    // end is cut, so 10 characters from 4 give "ef".
    EXPECT_EQ(Text(s.SubStr(-3, 2)), "ab");
    EXPECT_EQ(Text(s.SubStr(4, 10)), "ef");
    EXPECT_EQ(s.SubStr(2, 0).Len(), 0);
    // The range covers the whole text, so the result holds the same data record instead of a copy
    // of the characters.
    const ov_string whole = s.SubStr(0, 6);
    EXPECT_EQ(whole.GetData(), s.GetData());
    EXPECT_EQ(whole.GetSubExprNo(), 1);
}

TEST(OvString, TrimOnlyBlanksAndTabs)
{
    EXPECT_EQ(Text(ov_string(" \tab c\t ").Trim()), "ab c");
    EXPECT_EQ(ov_string("   ").Trim().Len(), 0);
    // A line feed is not trimmed, and it also stops the trimming on its side.
    EXPECT_EQ(Text(ov_string("\nx ").Trim()), "\nx");
}

TEST(OvString, PolishCase)
{
    // The Polish letters take two bytes each in UTF-8 and must be mapped as pairs. Letters outside
    // the Polish set, such as é, and signs such as € come back as they were.
    EXPECT_EQ(Text(UCase(ov_string("zażółć gęślą jaźń"))), "ZAŻÓŁĆ GĘŚLĄ JAŹŃ");
    EXPECT_EQ(Text(LCase(ov_string("ZAŻÓŁĆ GĘŚLĄ JAŹŃ 12 €"))), "zażółć gęślą jaźń 12 €");
    EXPECT_EQ(Text(UCase(ov_string("é"))), "é");
}

TEST(OvString, Replace)
{
    struct Case {
        const char *text, *what, *with, *expected;
    };
    // Matches are taken from the left without overlapping: in "aaa" the first "aa" becomes "b" and
    // the single "a" left over stays, giving "ba". An empty search text changes nothing.
    for (const Case& c : {Case{"banana", "a", "bb", "bbbnbbnbb"}, Case{"aaa", "aa", "b", "ba"},
                          Case{"abc", "", "x", "abc"}, Case{"ab", "b", "", "a"}}) {
        ov_string s(c.text);
        s.Replace(c.what, c.with);
        EXPECT_EQ(Text(s), c.expected) << c.text << " " << c.what;
    }
}

TEST(OvString, RestoreExpressions)
{
    ov_string s("x{a}y{bc}");
    // The result is 1 although two spans were made, so the number of spans has to be read with
    // GetSubExprNo. Both marks belong to a span: "{a}" starts at 1 and has length 3.
    EXPECT_EQ(s.RestoreExpressions('{', '}'), 1);
    EXPECT_EQ(Spans(s), (std::vector<std::pair<int, int>>{{1, 3}, {5, 4}}));
    EXPECT_EQ(Text(s.GetSubExpr(1)), "{bc}");

    ov_string tail("x{a}y");
    tail.RestoreExpressions('{', '}');
    // Text after the last closing mark adds an empty span at the end of the string, here at 5. The
    // string above ends with its closing mark and gets none.
    EXPECT_EQ(Spans(tail), (std::vector<std::pair<int, int>>{{1, 3}, {5, 0}}));

    ov_string plain("plain");
    EXPECT_EQ(plain.RestoreExpressions('{', '}'), 0);
    EXPECT_EQ(plain.GetSubExprNo(), 0);
}

TEST(OvString, SpanQueries)
{
    ov_string s("abc");
    s.SetSubExprInfo(0, 0, 2);
    int start = 7, length = 7;
    // A missing index answers 0 and leaves start and length as the caller set them.
    EXPECT_EQ(s.GetSubExprInfo(1, start, length), 0);
    EXPECT_EQ(start, 7);
    EXPECT_EQ(s.SetSubExprInfo(-1, 0, 0), 0);
    EXPECT_EQ(s.GetSubExpr(5).Len(), 0);
    EXPECT_EQ(ov_string("xyz").GetSubExpr(3).View(), "xyz"); // without spans: the whole text
}

TEST(OvString, SearchWithEmptyNeedles)
{
    // An empty needle is found at 0 in a text, but a string without data doesn't contain even the
    // empty text.
    EXPECT_EQ(ov_string("abc").InStr(ov_string()), 0);
    EXPECT_EQ(ov_string("abc").InStr(ov_string("")), 0);
    EXPECT_EQ(ov_string("abc").HasSubStr(""), 1);
    EXPECT_EQ(ov_string().HasSubStr(""), 0);
    EXPECT_EQ(ov_string().InStr(ov_string("a")), -1);
    // The search starts at index 3, so the 'c' at 2 is passed over and the one at 5 is found.
    EXPECT_EQ(ov_string("abcabc").Find('c', 3), 5);
}

// Spans are kept whatever their number (the table once held only ten), and survive appends that
// move the text to new data.
TEST(OvString, SpansGrowPastTenAndSurviveAppends)
{
    ov_string s;
    for (int i = 0; i < 25; ++i) {
        s += "..";
        // SetSubExpr appends the text and records a span over the appended part, which lets the
        // loop below read each number back by its index.
        s.SetSubExpr(ov_string(std::to_string(i).c_str()));
    }
    ASSERT_EQ(s.GetSubExprNo(), 25);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(Text(s.GetSubExpr(i)), std::to_string(i));
    ov_string table("t");
    // Setting index 40 in an empty table extends it to 41 entries.
    EXPECT_EQ(table.SetSubExprInfo(40, 0, 1), 1);
    EXPECT_EQ(table.GetSubExprNo(), 41);
}

// A write through operator[] changes only the string written to, never a copy sharing its data.
TEST(OvString, WritesDoNotReachSharedCopies)
{
    ov_string original("abc");
    ov_string copy(original);
    copy[0] = 'X';
    EXPECT_EQ(Text(original), "abc");
    EXPECT_EQ(Text(copy), "Xbc");

    ov_string first("a");
    first.SetSubExprInfo(0, 0, 1);
    ov_string second(first);
    // The span table lives in the shared data too, so a new span in one copy must first give that
    // copy its own record.
    second.SetSubExprInfo(1, 0, 1);
    EXPECT_EQ(first.GetSubExprNo(), 1);

    ov_string empty;
    const ov_string shared("xy");
    empty.SetSubExpr(shared); // the pending span must not land in shared's data
    EXPECT_EQ(shared.GetSubExprNo(), 0);
    EXPECT_EQ(Spans(empty), (std::vector<std::pair<int, int>>{{0, 2}}));
}

TEST(OvString, AppendingSharesOrCopies)
{
    const ov_string other("abc");
    ov_string s;
    // Appending to a string without data takes over the other string's record. The next append
    // must then make a new one, or "d" would appear in other as well.
    s += other;
    EXPECT_EQ(s.GetData(), other.GetData());
    s += "d";
    EXPECT_EQ(Text(s), "abcd");
    EXPECT_EQ(Text(other), "abc");
    // The source is the string's own text, so it has to be read before the old record is let go.
    s += s;
    EXPECT_EQ(Text(s), "abcdabcd");
    // New data holds the new text and its terminating zero, nothing more.
    ov_string shared(s);
    // The second holder forces a new record: 8 characters, the added one and the terminating zero
    // make 10.
    s += "e";
    EXPECT_EQ(s.GetData()->capacity, 10u);
    ov_string self("x");
    // Here and in Connect the source is what the string already holds. Releasing it before taking
    // it again would leave nothing to take.
    self = static_cast<const char*>(self);
    EXPECT_EQ(Text(self), "x");
    self.Connect(self.GetData());
    EXPECT_EQ(Text(self), "x");
}

TEST(OvString, CompareAndType)
{
    EXPECT_EQ(string_compare(nullptr, ""), 0);
    EXPECT_EQ(string_compare("", "a"), -1);
    EXPECT_EQ(string_compare("b", "a"), 1);
    EXPECT_EQ(string_compare("\xC5\x82", "z"), 1); // bytes compare unsigned
    EXPECT_TRUE(ov_string() < "a");
    EXPECT_TRUE("a" == ov_string("a"));

    struct Case {
        const char* text;
        int type;
    };
    // The result is a set of bits. A whole number gives 113, a fraction lacks the 16 in it, and
    // other text lacks the 64 as well. Leading blanks are accepted, a trailing one is not, and
    // empty text counts like a whole number.
    for (const Case& c : {Case{"  12", 113}, Case{"1.5", 97}, Case{"12 ", 33}, Case{"", 113}, Case{"x1", 33}})
        EXPECT_EQ(string_type(c.text), c.type) << c.text;
    EXPECT_EQ(string_type(nullptr), 0);
}

TEST(OvString, IsLessEq)
{
    struct Case {
        const char *a, *b;
        bool lessEq;
    };
    // "10" and "9" compare as numbers, so 10 <= 9 is false. The leading zero in "010" makes the
    // comparison go by text, where "0" comes before "9". Eleven nines exceed 32 bits and must
    // still rank above 5.
    for (const Case& c : {Case{"10", "9", false}, Case{"010", "9", true}, Case{"", "x", true}, Case{"x", "", false},
                          Case{"abc", "abd", true}, Case{"abd", "abc", false}, Case{"ab", "abc", true},
                          Case{"99999999999", "5", false}})
        EXPECT_EQ(IsLessEq(ov_string(c.a), ov_string(c.b)), c.lessEq) << c.a << " <= " << c.b;
}

TEST(OvString, SetLenPadsOrCuts)
{
    ov_string s("abcdef");
    s.SetLen(3);
    EXPECT_EQ(Text(s), "abc");
    // The text was cut to "abc" before, so growing again pads with blanks and doesn't bring "de"
    // back.
    s.SetLen(5);
    EXPECT_EQ(Text(s), "abc  ");
}

namespace {
// The using declarations make the two base members callable from a test; the probe adds no state
// of its own.
struct StringProbe : qx::report::ov_string {
    using ov_string::CreateStringData;
    using ov_string::HasString;
};
} // namespace

// The prefix check and the record made for n characters, held or handed over.
TEST(StringInternals, PrefixCheckAndNewRecords)
{
    // A match gives 0 and a mismatch -1, as with a comparison, so the result must not be read as a
    // truth value. An empty prefix matches, and a text shorter than the prefix does not.
    const struct {
        const char* at;
        const char* what;
        int expected;
    } cases[] = {{"#GLOBALS#x", "#GLOBALS#", 0}, {"abc", "", 0}, {"ab", "abc", -1}, {"abd", "abc", -1}, {"", "a", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(StringProbe::HasString(c.at, c.what), c.expected) << c.at << " / " << c.what;

    EXPECT_EQ(qx::report::ov_string::m_nInitValue, 0);
    StringProbe s;
    // The cast is needed because the assignment declared implicitly for StringProbe hides those of
    // ov_string.
    static_cast<qx::report::ov_string&>(s) = "stary";
    // With 1 as the second argument the string drops its old text and holds the new record, so
    // refs is 1. Capacity counts the terminating zero: 10 + 1.
    qx::report::string_data* held = s.CreateStringData(10, 1);
    EXPECT_EQ(held->capacity, 11u);
    EXPECT_EQ(held->refs, 1);
    EXPECT_TRUE(s.IsEmpty()) << "the string now holds the empty record";
    // With 0 the record is handed over with no holder counted, and the caller has to delete it.
    qx::report::string_data* loose = s.CreateStringData(4, 0);
    EXPECT_EQ(loose->refs, 0);
    EXPECT_STREQ(loose->text.get(), "");
    delete loose;
}
