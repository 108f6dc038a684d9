/*
 * Checks how a tree of FLG_DATA_DEF records becomes SQL text, which trees are refused, and how the
 * groups in braces are taken out of a column list. The tests on texts and validation start from
 * the same five symbolic records, alter some, wrap them in a TestDataObject and compare the
 * results as whole strings or codes. Some change the records inside a living object, because
 * select texts are kept between calls and have to follow such changes.
 */
#include "framework/app/datadefs.h"

#include "platform/com/object.h"
#include "testdataobject.h"

#include <gtest/gtest.h>

namespace qx::app {
namespace {

using Definitions = std::vector<FLG_DATA_DEF>;

// T0 (key K0) with a detail T1 (link L1 in T1), its detail T2 (link L2, condition X), a record T3
// that T1 refers to (its key in T1's column L3), and a third level T4 under T2.
Definitions symbolic()
{
    // The leading numbers are the record's own position, its kind, which is its depth below the
    // root, and the position of its parent. The last one is bLinkInChild: 1 when the link column
    // is in the record's own table, 0 when the parent's table holds it.
    return {
        {0, 0, 0, "R", "T0", "K0", "", "*", "", 0, 0},
        {1, 1, 0, "D1", "T1", "K1", "L1", "*", "", 0, 1},
        {2, 2, 1, "D2", "T2", "K2", "L2", "*,{x#adBoolean#1}", "X", 1, 1},
        {3, 2, 1, "Ref", "T3", "K3", "L3", "*", "", 0, 0},
        {4, 3, 2, "D3", "T4", "K4", "L4", "*", "", 0, 1},
    };
}

// Details of the root up to `count` records, each named after its place.
void addRootDetails(Definitions& d, long count)
{
    // Static because the records keep bare char pointers into these strings; names made on each
    // call would be gone when the function returns.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (int i = 0; i < 32; ++i) all.push_back("N" + std::to_string(i));
        return all;
    }();
    // Starts after the records already there: with five in place and a count of 20 it adds N5 to
    // N19. There are 32 names and the index is not checked, so count must not go above 32.
    for (auto n = static_cast<std::int32_t>(d.size()); n < count; ++n)
        d.push_back({n, 1, 0, names[static_cast<std::size_t>(n)].c_str(), "TN", "KN", "LN", "*", "", 0, 1});
}

// A failure comes back as "E" and the code, so one string comparison covers both outcomes.
std::string fromWhere(const Definitions& definitions, long n, std::int32_t key = 7)
{
    auto object = qx::com::makeObject<testing::TestDataObject>(definitions);
    std::string text;
    const HRESULT hr = MakeFromWhere(object.get(), n, key, text);
    return SUCCEEDED(hr) ? text : "E" + std::to_string(hr);
}

TEST(DataDefinitions, FromWhereByLevel)
{
    // With key 7, record 2 takes the T2 rows whose L2 is among the K1 of the T1 rows with L1 = 7.
    // Record 3 goes the other way: T1 holds the link, so K3 is looked for among its L3 values.
    // Record 4 lies one level deeper and joins T2 to T1, and the condition X of record 2 moves
    // into the subquery.
    const Definitions d = symbolic();
    EXPECT_EQ(fromWhere(d, 0), "FROM T0 WHERE (K0 = 7)");
    EXPECT_EQ(fromWhere(d, 1), "FROM T1 WHERE (L1 = 7)");
    EXPECT_EQ(fromWhere(d, 2), "FROM T2 WHERE (L2 IN (SELECT K1 FROM T1 WHERE L1 = 7 ))AND (X)");
    EXPECT_EQ(fromWhere(d, 3), "FROM T3 WHERE (K3 IN (SELECT L3 FROM T1 WHERE L1 = 7 ))");
    EXPECT_EQ(fromWhere(d, 4), "FROM T4 WHERE (L4 IN (SELECT K2 FROM T2 INNER JOIN T1 ON L2=K1 WHERE L1 = 7 AND (X) ))");
    EXPECT_EQ(fromWhere(d, 0, -1), "FROM T0 WHERE (K0 = -1)");

    Definitions referenced = d;
    // Now the root's column L1 holds the key of T1. The text for record 2 therefore reads L1
    // straight from T0 and does not need T1.
    referenced[1].bLinkInChild = 0;
    EXPECT_EQ(fromWhere(referenced, 1), "FROM T1 WHERE (K1 IN (SELECT L1 FROM T0 WHERE K0 = 7))");
    EXPECT_EQ(fromWhere(referenced, 2), "FROM T2 WHERE (L2 IN (SELECT L1 FROM T0 WHERE K0 = 7 ))AND (X)");
    EXPECT_EQ(fromWhere(referenced, 4), "E" + std::to_string(E_FAIL)) << "a third level needs links in every child";
}

TEST(DataDefinitions, SelectAndDeleteTexts)
{
    auto object = qx::com::makeObject<testing::TestDataObject>(symbolic());
    std::string text;
    ASSERT_EQ(MakeSelectSql(object.get(), 2, 7, text), S_OK);
    // The group in braces in record 2's column list does not reach the SQL; only the star is left.
    EXPECT_EQ(text, "SELECT * FROM T2 WHERE (L2 IN (SELECT K1 FROM T1 WHERE L1 = 7 ))AND (X)");
    ASSERT_EQ(MakeDeleteSql(object.get(), 0, 7, text), S_OK);
    EXPECT_EQ(text, "DELETE FROM T0 WHERE (K0 = 7)");
    // A missing object is refused with the same code as a position beyond the five records.
    EXPECT_EQ(MakeSelectSql(nullptr, 0, 7, text), E_INVALIDARG);
    EXPECT_EQ(MakeSelectSql(object.get(), 9, 7, text), E_INVALIDARG) << "the look-up's own failure";
}

TEST(DataDefinitions, TheSelectTextsOfALoadAreTheSelectAndItsStatement)
{
    auto object = qx::com::makeObject<testing::TestDataObject>(symbolic());
    std::string statement, source, expected;
    for (long n = 0; n < 4; ++n) {
        ASSERT_EQ(MakeSelectTexts(object.get(), n, 7, statement, source), S_OK) << n;
        ASSERT_EQ(MakeSelectSql(object.get(), n, 7, expected), S_OK);
        EXPECT_EQ(source, expected) << n;
        // The statement carries the parameter where the source carries the key.
        expected.replace(expected.find("= 7"), 3, "= $1");
        EXPECT_EQ(statement, expected) << n;
    }
    // The length limit counts the key as it stands in the text.
    const std::string longCondition(994, 'c');
    // The record keeps only the pointer, so the string has to outlive the calls. The limit is on
    // the text from FROM on: "FROM T0 WHERE (K0 = 70)AND (" has 28 characters, and 994 more and
    // the closing bracket make 1023. Key 700 adds one and is refused, although the statement with
    // $1 would be no longer than before.
    object->definition(0).szWhere = longCondition.c_str();
    EXPECT_EQ(MakeSelectTexts(object.get(), 0, 70, statement, source), S_OK) << "1023 characters with the key";
    EXPECT_EQ(MakeSelectTexts(object.get(), 0, 700, statement, source), E_FAIL) << "1024 characters";
    EXPECT_EQ(MakeSelectSql(object.get(), 0, 700, expected), E_FAIL);
    EXPECT_EQ(MakeSelectTexts(object.get(), 9, 7, statement, source), E_INVALIDARG) << "the look-up's own failure";
}

// The texts are kept between reads: a record changed since, its own or one it is built from, gives
// its new text, and another object's records at other addresses but alike give the same one.
TEST(DataDefinitions, SelectTextsFollowRecordsChangedBetweenReads)
{
    auto object = qx::com::makeObject<testing::TestDataObject>(symbolic());
    std::string statement, source;
    // Returns the text with the key; the one with the parameter stays in statement for the last
    // check.
    const auto select = [&](long n) {
        EXPECT_EQ(MakeSelectTexts(object.get(), n, 7, statement, source), S_OK) << n;
        return source;
    };
    ASSERT_EQ(select(4), "SELECT * FROM T4 WHERE (L4 IN (SELECT K2 FROM T2 INNER JOIN T1 ON L2=K1 WHERE L1 = 7 AND (X) ))");
    object->definition(4).szColumns = "a,{x#adBoolean#1},b";
    EXPECT_EQ(select(4), "SELECT a,b FROM T4 WHERE (L4 IN (SELECT K2 FROM T2 INNER JOIN T1 ON L2=K1 WHERE L1 = 7 AND (X) ))");
    // Neither change is in record 4 itself, yet both show in its text. A kept text may be used
    // again only if the records above are unchanged as well.
    object->definition(2).szWhere = "Y";
    object->definition(1).szTable = "U1";
    EXPECT_EQ(select(4), "SELECT a,b FROM T4 WHERE (L4 IN (SELECT K2 FROM T2 INNER JOIN U1 ON L2=K1 WHERE L1 = 7 AND (Y) ))");
    // The root's key appears in record 1's text only while the link is in the root, so the flag is
    // cleared together with this change and set again afterwards.
    object->definition(0).szKey = "Q0";
    object->definition(1).bLinkInChild = 0;
    EXPECT_EQ(select(1), "SELECT * FROM U1 WHERE (K1 IN (SELECT L1 FROM T0 WHERE Q0 = 7))");
    object->definition(1).bLinkInChild = 1;
    EXPECT_EQ(select(1), "SELECT * FROM U1 WHERE (L1 = 7)");
    EXPECT_EQ(statement, "SELECT * FROM U1 WHERE (L1 = $1)");
}

TEST(DataDefinitions, Validation)
{
    struct Case {
        const char* name;
        void (*change)(Definitions&);
        HRESULT expected;
    };
    // Record 3 has no link of its own and is valid only because its parent, record 1, has one;
    // with that flag cleared too, the tree is refused. A kind 3 record may look one step further
    // up: with the flags of records 4 and 2 cleared, the one of record 1 is enough.
    const Case cases[] = {
        {"valid", [](Definitions&) {}, S_OK},
        {"no records", [](Definitions& d) { d.clear(); }, S_OK},
        {"index not its position", [](Definitions& d) { d[2].nIndex = 5; }, E_FAIL},
        {"kind 1 under a detail", [](Definitions& d) { d[3] = {3, 1, 1, "Ref", "T3", "K3", "L3", "*", "", 0, 1}; }, E_FAIL},
        {"two names alike", [](Definitions& d) { d[2].szName = "D1"; }, E_FAIL},
        {"no key", [](Definitions& d) { d[1].szKey = ""; }, E_FAIL},
        {"detail without link", [](Definitions& d) { d[1].szLink = ""; }, E_FAIL},
        {"root of kind 1", [](Definitions& d) { d[0].nKind = 1; }, E_FAIL},
        {"kind above 3", [](Definitions& d) { d[4].nKind = 4; }, E_FAIL},
        {"kind 2 without a link in child or parent",
         [](Definitions& d) {
             d[1].bLinkInChild = 0;
             d[3].bLinkInChild = 0;
         },
         E_FAIL},
        {"more records than an object usually has", [](Definitions& d) { addRootDetails(d, 20); }, S_OK},
        {"the last of many records named as one before",
         [](Definitions& d) {
             addRootDetails(d, 20);
             d[19].szName = d[18].szName;
         },
         E_FAIL},
        {"kind 3 with the link only in the grandparent",
         [](Definitions& d) {
             d[2].bLinkInChild = 0;
             d[4].bLinkInChild = 0;
         },
         S_OK},
    };
    for (const auto& c : cases) {
        // A new tree for each row, so the changes do not add up.
        Definitions d = symbolic();
        c.change(d);
        auto object = qx::com::makeObject<testing::TestDataObject>(d);
        EXPECT_EQ(ValidateDefinitions(object.get()), c.expected) << c.name;
    }
}

TEST(DataDefinitions, ExtraFields)
{
    // A group goes together with its comma, wherever it stands: "x,{...},y,{...}" leaves "x,y"
    // with no empty place.
    EXPECT_EQ(StripExtraFields("*,{qpk_Podstawowa#adBoolean#1}"), "*");
    EXPECT_EQ(StripExtraFields("{a#adInteger},*"), "*");
    EXPECT_EQ(StripExtraFields("x,{a#adInteger},y,{b#adChar#1}"), "x,y");

    std::vector<FLG_EXTRA_FIELD> fields;
    // The empty token between the two commas is passed over, and a group without a size gets -1.
    ASSERT_EQ(ParseExtraFields("*,{qst_Akcja#adVarChar#100},,{Znacznik#ADBOOLEAN}", fields), S_OK);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].name, "qst_Akcja");
    EXPECT_EQ(fields[0].type, qx::ado::adVarChar);
    EXPECT_EQ(fields[0].size, 100);
    EXPECT_EQ(fields[0].position, -1) << "after the table's columns";
    EXPECT_EQ(fields[1].type, qx::ado::adBoolean) << "type names ignore case";
    EXPECT_EQ(fields[1].size, -1);

    ASSERT_EQ(ParseExtraFields("a,{x#adInteger#4},b", fields), S_OK);
    // The first field is now x, not the one of the call before: each call fills the vector anew.
    EXPECT_EQ(fields[0].position, 1) << "without a star: the group's place among the tokens";
    // Parsing stops at adBit, a type name it does not know, with x already stored.
    EXPECT_EQ(ParseExtraFields("*,{x#adInteger},{y#adBit#1}", fields), E_FAIL);
    EXPECT_EQ(fields.size(), 1u) << "the groups before the unknown type stay";

    // Tokens are taken as they stand: a blank makes neither a group nor the star, yet counts.
    ASSERT_EQ(ParseExtraFields("a, {x#adInteger}", fields), S_OK);
    EXPECT_TRUE(fields.empty());
    ASSERT_EQ(ParseExtraFields(" *,{x#adInteger}", fields), S_OK);
    ASSERT_EQ(fields.size(), 1u);
    // " *" is not the star but an ordinary token at place 0, so the group gets 1 and not the -1
    // that a star would give.
    EXPECT_EQ(fields[0].position, 1);
}

} // namespace
} // namespace qx::app
