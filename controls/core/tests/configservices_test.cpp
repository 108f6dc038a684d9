// The configuration statements, the exact search in a recordset, analytic-account codes and the
// online-service settings.
#include "controls/core/analityka.h"
#include "controls/core/configsql.h"
#include "controls/core/findinrs.h"
#include "controls/core/qxnetsettings.h"
#include "platform/ado/testing/test_database.h"

#include <gtest/gtest.h>

namespace qx::controls {
namespace {

using com::Variant;

TEST(ConfigSql, SelectsOneRowOfTheSectionAndUser)
{
    // The two builders differ in the table and the column prefix; the user number goes in as plain
    // digits, with its sign when negative.
    EXPECT_EQ(MakeSQLForViewCfg("Tarvik.Klienci", 3),
              "SELECT vwcg_Section, vwcg_User, vwcg_Data FROM vw__Konfiguracja WHERE vwcg_Section='Tarvik.Klienci' AND "
              "vwcg_User=3");
    EXPECT_EQ(MakeSQLForCtxInfo("Kontekst", -7),
              "SELECT ctx_Section, ctx_User, ctx_Data FROM ctx__Konfiguracja WHERE ctx_Section='Kontekst' AND ctx_User=-7");
    // Without a section, null or empty, there is no statement at all, so a caller has to expect an
    // empty text.
    EXPECT_EQ(MakeSQLForViewCfg(nullptr, 3), "");
    EXPECT_EQ(MakeSQLForCtxInfo("", 3), "");
    // A quote in a section cannot end the literal.
    EXPECT_NE(MakeSQLForViewCfg("x' OR '1'='1", 3).find("'x'' OR ''1''=''1'"), std::string::npos);
}

TEST(Analityka, CodesAreDigitsAndCapitals)
{
    struct Case {
        const char* code;
        bool allowed;
    };
    // Polish capitals count as capitals, an empty code passes, and a single small letter, blank or
    // punctuation mark rejects the whole code.
    const Case cases[] = {{"", true},     {"401ABC", true}, {"ŁÓDŹ01", true}, {"401a", false},
                          {"401-01", false}, {"4.01", false}, {"4 01", false}, {"żółw", false}};
    for (const Case& c : cases)
        EXPECT_EQ(Analityka_SprawdzDopuszczalneZnaki(c.code), c.allowed) << c.code;
}

TEST(Analityka, WithoutTheCompletionComponentTheCodeStays)
{
    com::Bstr code("401");
    // This expects the component's class to be unregistered on the machine that runs the test; the
    // code is passed in and out and must survive the failure.
    EXPECT_EQ(UzupelenijAnalityke(5, code), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(code.str(), "401");
    EXPECT_EQ(UzupelnijAnalityke(5, nullptr, "pole"), E_POINTER);
}

TEST(QxNetSettings, StringsAreNeverNull)
{
    // The settings are kept between calls to these functions, so a null must overwrite the earlier
    // address with an empty string, not leave it in place.
    SetQxNetAddress("https://uslugi.example/api");
    EXPECT_STREQ(GetQxNetAddress(), "https://uslugi.example/api");
    SetQxNetAddress(nullptr);
    // Stops the test here on a null pointer, before the text comparison.
    ASSERT_NE(GetQxNetAddress(), nullptr);
    EXPECT_STREQ(GetQxNetAddress(), "");
    SetQxNetTestCertificateFile(nullptr);
    EXPECT_STREQ(GetQxNetTestCertificateFile(), "");
    SetQxNetTest(1);
    SetQxNetAskedForAgreement(1);
    EXPECT_EQ(GetQxNetTest(), 1);
    EXPECT_EQ(GetQxNetAskedForAgreement(), 1);
    // The flags outlive this test, so they go back to 0 for tests run later in the same process.
    SetQxNetTest(0);
    SetQxNetAskedForAgreement(0);
}

class FindInRsTest : public ::testing::Test {
protected:
    // GoogleTest builds the fixture anew for each test, so each one fills its own table. "Alfa"
    // occurs twice to tell the current row from the first match, and the 'beta ' of row 4 ends in
    // a blank to test exact comparison.
    FindInRsTest()
    {
        connection_ = db_.connect();
        connection_->executeNoRecords("CREATE TABLE k (id int, nazwa text);"
                                      "INSERT INTO k VALUES (1, 'Alfa'), (2, 'Beta'), (3, 'Alfa'), (4, 'beta ')");
    }

    std::shared_ptr<ado::Recordset> open(const char* sql)
    {
        auto rows = ado::Recordset::create();
        // A client-side static cursor can move in both directions, which a search that goes back
        // to the top needs.
        rows->setCursorLocation(ado::adUseClient);
        rows->open(sql, connection_, ado::adOpenStatic, ado::adLockReadOnly);
        return rows;
    }

    long idHere(const std::shared_ptr<ado::Recordset>& rows) { return rows->fields()["id"].value().get<VT_I4>(); }

    // Declared before the connection so that it is destroyed after the fixture's reference to the
    // connection is released.
    ado::testing::TestDatabase db_;
    std::shared_ptr<ado::Connection> connection_;
};

TEST_F(FindInRsTest, TheCurrentRowWinsThenTheFirstFromTheTop)
{
    auto rows = open("SELECT * FROM k ORDER BY id");
    rows->move(2); // id 3, "Alfa"
    // Row 1 matches too, but the search stays on row 3 because the current row already fits.
    EXPECT_EQ(FindInRs(rows, Variant("nazwa"), Variant("Alfa")), S_OK);
    EXPECT_EQ(idHere(rows), 3);
    // The column is given by its index, counted from 0. Row 2 lies behind the current row 3, so
    // finding it requires starting again from the top.
    EXPECT_EQ(FindInRs(rows, Variant(1), Variant("Beta")), S_OK);
    EXPECT_EQ(idHere(rows), 2);
    EXPECT_EQ(FindInRs(rows, Variant("id"), Variant(std::int32_t{4})), S_OK);
    EXPECT_EQ(idHere(rows), 4);
}

TEST_F(FindInRsTest, ComparesExactlyByTypeAndText)
{
    auto rows = open("SELECT * FROM k ORDER BY id");
    // The column holds 32-bit integers, so a 16-bit 2 does not match although the number is equal.
    // A miss leaves the recordset at its end, and a caller that needs its old row must restore it.
    EXPECT_EQ(FindInRs(rows, Variant("id"), Variant(std::int16_t{2})), E_FAIL);
    EXPECT_TRUE(rows->eof());
    EXPECT_EQ(FindInRs(rows, Variant("id"), Variant("2")), E_FAIL);
    EXPECT_EQ(FindInRs(rows, Variant("nazwa"), Variant("BETA")), E_FAIL);
    EXPECT_EQ(FindInRs(rows, Variant("nazwa"), Variant("beta")), E_FAIL) << "the stored text has a trailing blank";
    // An unknown column comes back as a failure code, not as an exception; which code is left
    // open.
    EXPECT_TRUE(FAILED(FindInRs(rows, Variant("brak"), Variant("x"))));
    EXPECT_EQ(FindInRs(nullptr, Variant("id"), Variant(1)), E_POINTER);

    auto empty = open("SELECT * FROM k WHERE id > 10");
    // An empty recordset answers like any other miss.
    EXPECT_EQ(FindInRs(empty, Variant("id"), Variant(1)), E_FAIL);
}

} // namespace
} // namespace qx::controls
