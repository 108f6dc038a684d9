// The literals checked by the server itself: what a statement built with them reads back must be
// exactly the value that went in.
#include "controls/core/dateonly.h"
#include "controls/core/sqlliterals.h"

#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"

#include <gtest/gtest.h>

using namespace qx::controls;
using qx::com::Currency;
using qx::com::OleDateTime;
using qx::com::Variant;

namespace {

// Each test gets its own TestDatabase and an open connection to it. The connection's initializer
// calls database_.connect(), so database_ must stay declared first; members are destroyed in
// reverse order, so the handle to the connection also goes first.
class SqlLiterals : public ::testing::Test {
protected:
    // Runs the statement and takes the first column of its current row, so the SQL given here must
    // return at least one row.
    Variant scalar(const std::string& sql) { return connection_->execute(sql)->fields()[0L].value(); }

    qx::ado::testing::TestDatabase database_;
    std::shared_ptr<qx::ado::Connection> connection_ = database_.connect();
};

} // namespace

TEST_F(SqlLiterals, TheSessionReadsBackslashesAsPlainCharacters)
{
    // SqlOkString leaves backslashes alone, which is right only with this setting on. With it off,
    // the text \' would be written as \'' and the server would read an escaped quote followed by
    // the end of the literal.
    EXPECT_EQ(scalar("SHOW standard_conforming_strings").toText(), "on");
}

TEST_F(SqlLiterals, TextsComeBackUnchanged)
{
    for (const char* text : {"Rock'n'Roll", "'", "''", "", R"(C:\dane\)", R"(\'; DROP TABLE x; --)", R"(E'\x41')",
                             "Zażółć gęślą jaźń", "tab\there\nnew line", "$$ dollar $$"}) {
        const Variant value = scalar("SELECT '" + SqlOkString(text) + "'::text");
        EXPECT_EQ(value.toText(), text) << text;
    }
}

TEST_F(SqlLiterals, DatesAndAmountsComeBackUnchanged)
{
    // Years 100 and 9999 are the ends of the range of OLE dates, and 1899-12-29 is day -1, just
    // before their day zero.
    for (const OleDateTime& date : {OleDateTime(2004, 3, 7), OleDateTime(100, 1, 1), OleDateTime(9999, 12, 31),
                                    OleDateTime(1899, 12, 29)}) {
        EXPECT_EQ(scalar("SELECT " + SqlOkDate(date.value()) + "::timestamp").get<VT_DATE>(), date.value())
            << date.format();
        // The doubled form inside an SQL text that the server runs in its turn.
        const std::string inner = scalar("SELECT 'SELECT " + SqlOkDateW_dq(date.value()) + "'").toText();
        // The first query turned the doubled quotes into single ones, so inner is itself a
        // statement: for 7 March 2004 it is SELECT CAST('2004-03-07' AS timestamp).
        EXPECT_EQ(scalar(inner).get<VT_DATE>(), date.value()) << inner;
    }
    // The counts are ten-thousandths: 12345000 stands for 1234.5. The largest one,
    // 922337203685477.5807, takes up all 19 digits of numeric(19,4).
    for (const std::int64_t count : {12345000LL, -12345678LL, 1LL, -1LL, 0LL, 9223372036854775807LL}) {
        const Variant value = scalar("SELECT " + SqlOkCurrency(CY{count}) + "::numeric(19,4)");
        EXPECT_EQ(value.converted(VT_CY).get<VT_CY>().tenThousandths(), count) << count;
    }
}

TEST_F(SqlLiterals, ComparisonsSelectTheRightRows)
{
    database_.exec("CREATE TABLE t (d timestamp, kwota numeric(19,4))");
    database_.exec("INSERT INTO t VALUES ('2024-03-04 23:00', 10), ('2024-03-05 00:00', 20), "
                   "('2024-03-05 12:00', 30), ('2024-03-06 00:00', 40)");
    // The time 18:00 must play no part: were it kept, the row at 00:00 would not equal the date
    // and the row at 12:00 would count as earlier.
    const OleDateTime day(2024, 3, 5, 18, 0, 0);
    const auto count = [&](const std::string& where) {
        return scalar("SELECT count(*)::int4 FROM t WHERE " + where).get<VT_I4>();
    };
    EXPECT_EQ(count(SQLDateExpr(day, "d", EXPR_EQUAL)), 1) << "a date compares with the day's midnight";
    EXPECT_EQ(count(SQLDateExpr(day, "d", EXPR_GREATER_EQUAL)), 3);
    EXPECT_EQ(count(SQLDateExpr(day, "d", EXPR_LESS)), 1);
    // 200000 ten-thousandths are 20.0000, so the row holding exactly 20 stays out and 30 and 40
    // remain.
    EXPECT_EQ(count(SQLCurrencyExpr(Currency::fromTenThousandths(200000), "kwota", EXPR_GREATER)), 2);
    EXPECT_EQ(count(SQLCurrencyExpr(Currency::fromTenThousandths(-5), "kwota", EXPR_GREATER)), 4);
}
