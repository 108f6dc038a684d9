/*
 * Checks the ADO helper functions against a test database holding a small table `t`. The helpers
 * return an HRESULT and fill an argument passed by reference, so the tests look at both: the code,
 * and what the argument holds after a value, a NULL or a failure. The last test covers deleting
 * through a recordset and attaching a connection to a command, where a null connection shows up as
 * a ComError exception.
 */
#include "controls/dialogs/adofunctions.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"

#include <gtest/gtest.h>

namespace qx::controls {
namespace {

using com::Variant;

// googletest builds a new fixture for each test, so the rows one test deletes are there again in
// the next.
class AdoFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection_ = db_.connect();
        // Row 2 has no amount and no day. The citext column compares without regard to case, which
        // the search for 'JEDEN' below depends on.
        connection_->executeNoRecords("CREATE TABLE t (id int PRIMARY KEY, name citext, amount numeric(19,4), day date);"
                                      "INSERT INTO t VALUES (1, 'Jeden', 1.5, '2024-01-02'), (2, 'Dwa', NULL, NULL)");
    }

    // Declared before the connection, so it is destroyed after it.
    ado::testing::TestDatabase db_;
    ConnectionPtr connection_;
};

TEST_F(AdoFunctions, OpenRSCreatesKeepsAndRefuses)
{
    RecordsetPtr recordset;
    // Drops error info left over from earlier calls, so the check below sees only what OpenRS
    // itself sets.
    com::setErrorInfo(nullptr);
    EXPECT_EQ(OpenRS(nullptr, recordset, "SELECT 1", ado::adOpenStatic, ado::adLockReadOnly), E_INVALIDARG);
    EXPECT_FALSE(com::takeErrorInfo()) << "the code alone";
    // Even the refused call leaves a new, closed recordset behind, and the next call opens that
    // same object.
    ASSERT_TRUE(recordset);
    EXPECT_EQ(recordset->state(), ado::adStateClosed);

    const RecordsetPtr mine = recordset;
    EXPECT_EQ(OpenRS(connection_, recordset, "SELECT * FROM t", ado::adOpenStatic, ado::adLockReadOnly), S_OK);
    EXPECT_EQ(recordset, mine);
    EXPECT_EQ(recordset->recordCount(), 2);
    EXPECT_TRUE(FAILED(OpenRS(connection_, recordset, "SELECT 1", ado::adOpenStatic, ado::adLockReadOnly)));
    EXPECT_EQ(recordset->recordCount(), 2); // the open recordset stays as it was

    RecordsetPtr bad;
    EXPECT_EQ(OpenRS(connection_, bad, "SELECT * FROM missing", ado::adOpenStatic, ado::adLockReadOnly),
              static_cast<HRESULT>(0x80040E37u));
    // This helper has no HRESULT to return; a failed query shows as a null recordset.
    EXPECT_EQ(OpenRSForScan(connection_, "SELEC"), nullptr);
    EXPECT_EQ(OpenRSForScan(connection_, "SELECT * FROM t")->recordCount(), 2);
}

TEST_F(AdoFunctions, SingleValuesKeepTheirTypeAndNull)
{
    Variant value;
    EXPECT_EQ(exeSql_GetLongValue(connection_, "SELECT count(*) FROM t", value), S_OK);
    EXPECT_EQ(value.get<VT_I4>(), 2);
    EXPECT_EQ(exeSql_GetCurrencyValue(connection_, "SELECT amount FROM t WHERE id = 1", value), S_OK);
    // Currency counts in ten-thousandths: 1.5 * 10000 = 15000.
    EXPECT_EQ(value.get<VT_CY>().tenThousandths(), 15000);
    EXPECT_EQ(exeSql_GetDateValue(connection_, "SELECT day FROM t WHERE id = 1", value), S_OK);
    EXPECT_EQ(value.vt(), VT_DATE);
    // An aggregate over no rows still yields one row holding NULL, so the call succeeds with a
    // Null variant.
    EXPECT_EQ(exeSql_GetLongValue(connection_, "SELECT max(id) FROM t WHERE id > 5", value), S_OK);
    EXPECT_TRUE(value.isNull());

    com::Bstr text("poprzedni");
    EXPECT_EQ(exeSql_GetStringValue(connection_, "SELECT name FROM t WHERE id = 1", 50, text), S_OK);
    EXPECT_EQ(text.str(), "Jeden");
    // For strings NULL has its own code, S_FALSE, and replaces the old text with an empty,
    // non-null one. A failed query, below, leaves the text untouched.
    EXPECT_EQ(exeSql_GetStringValue(connection_, "SELECT NULL::text", 50, text), S_FALSE);
    EXPECT_TRUE(text.empty() && !text.isNull());
    text = com::Bstr("zostaje");
    EXPECT_EQ(exeSql_GetStringValue(connection_, "SELEC 1", 50, text), static_cast<HRESULT>(0x80040E14u));
    EXPECT_EQ(text.str(), "zostaje");

    EXPECT_EQ(exeSql_GetLongValue(nullptr, "SELECT 1", value), E_POINTER); // the attach step fails
}

TEST_F(AdoFunctions, SeveralValuesAndExistence)
{
    const SqlParamEntry entries[] = {{ado::adInteger, 4}, {ado::adVarChar, 50}};
    std::vector<Variant> values{Variant("przed")};
    // A count of zero is refused, and the vector keeps its one old element.
    EXPECT_EQ(exeSql_GetParams(connection_, "SELECT id, name FROM t WHERE id = 2", entries, 0, values), E_FAIL);
    EXPECT_EQ(values.size(), 1u);
    // Results are appended: "przed" stays at index 0, the id lands at 1 and the name at 2.
    EXPECT_EQ(exeSql_GetParams(connection_, "SELECT id, name FROM t WHERE id = 2", entries, 2, values), S_OK);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[1].get<VT_I4>(), 2);
    EXPECT_EQ(values[2].get<VT_BSTR>().str(), "Dwa");

    ExSqlParamEntry ex[] = {{ado::adParamInput, ado::adVarChar, 50, Variant("JEDEN")},
                            {ado::adParamOutput, ado::adInteger, 4, Variant(-1)},
                            {ado::adParamInputOutput, ado::adInteger, 4, Variant(10)}};
    // A null array with a count of 3 is refused.
    EXPECT_EQ(exeSql_GetParamsEx(connection_, "SELECT id, id + ? FROM t WHERE name = ?", nullptr, 3), E_FAIL);
    // Markers take the inputs in order: the input-output value 10 first would not fit "name = ?".
    ExSqlParamEntry reordered[] = {ex[2], ex[0], ex[1]};
    // The inputs 10 and "JEDEN" fill the two markers. The columns then go to the entries that
    // accept output, in order: 1 + 10 = 11 to the input-output entry, id 1 to the output entry.
    EXPECT_EQ(exeSql_GetParamsEx(connection_, "SELECT id + ?, id FROM t WHERE name = ?", reordered, 3), S_OK);
    EXPECT_EQ(reordered[0].value.get<VT_I4>(), 11);
    EXPECT_EQ(reordered[1].value.get<VT_BSTR>().str(), "JEDEN"); // inputs stay as the caller set them
    EXPECT_EQ(reordered[2].value.get<VT_I4>(), 1);

    bool exists = false;
    // Existence depends on the row, not on its value: a row holding just NULL counts.
    EXPECT_EQ(exeExistSql(connection_, "SELECT NULL FROM t WHERE id = 1", exists), S_OK);
    EXPECT_TRUE(exists);
    EXPECT_EQ(exeExistSql(connection_, "SELECT * FROM t WHERE id = 3", exists), S_OK);
    EXPECT_FALSE(exists);

    EXPECT_EQ(exeSql_Command(connection_, "DELETE FROM t WHERE id = 2"), S_OK);
    EXPECT_EQ(exeSql_Command(connection_, "INSERT INTO t VALUES (1)"), static_cast<HRESULT>(0x80040E2Fu));
}

TEST_F(AdoFunctions, DeleteAllAndWalks)
{
    RecordsetPtr recordset;
    // With batch locking the deletions wait in the recordset until updateBatch sends them to the
    // table.
    ASSERT_EQ(OpenRS(connection_, recordset, "SELECT * FROM t", ado::adOpenStatic, ado::adLockBatchOptimistic), S_OK);
    EXPECT_EQ(DumpRs(recordset), S_OK);
    // DumpRs walks the rows and leaves the cursor back on the first one.
    EXPECT_EQ(recordset->absolutePosition(), 1);
    RsDeleteAll(recordset);
    EXPECT_EQ(recordset->recordCount(), 0);
    EXPECT_EQ(DumpRs(recordset), S_OK);
    recordset->updateBatch();
    Variant count;
    exeSql_GetLongValue(connection_, "SELECT count(*) FROM t", count);
    EXPECT_EQ(count.get<VT_I4>(), 0);

    // A cursor that does not know its count deletes nothing.
    connection_->executeNoRecords("INSERT INTO t (id) VALUES (5)");
    auto forward = ado::Recordset::create();
    forward->open("SELECT * FROM t", connection_, ado::adOpenForwardOnly, ado::adLockOptimistic);
    EXPECT_EQ(forward->recordCount(), -1);
    // The count of -1 stops the deletion, so the row with id 5 is still there afterwards.
    RsDeleteAll(forward);
    exeSql_GetLongValue(connection_, "SELECT count(*) FROM t", count);
    EXPECT_EQ(count.get<VT_I4>(), 1);

    CommandPtr command = ado::Command::create();
    // An unusual value, so that finding 77 on the command proves it was taken over from the
    // connection.
    connection_->setCommandTimeout(77);
    utCmdPutActiveConnection(command, ado::wrapConnection(connection_));
    EXPECT_EQ(command->commandTimeout(), 77);
    EXPECT_EQ(command->activeConnection(), connection_);
    // The old connection is released before the null one is refused, so the command ends up with
    // none.
    EXPECT_THROW(utCmdPutRefActiveConnection(command, nullptr), com::ComError);
    EXPECT_FALSE(command->activeConnection()) << "detached before the failure";
    utCmdPutRefActiveConnection(command, connection_);
    EXPECT_THROW(utCmdPutActiveConnection(command, nullptr), com::ComError);
    EXPECT_FALSE(command->activeConnection());
}

} // namespace
} // namespace qx::controls
