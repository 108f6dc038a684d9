/*
 * Checks the copying of recordsets: the structure with extra fields, all rows, and a single row
 * matched by position or by name. Most tests build their recordsets in memory through source(),
 * while the one on repeated column names queries a test database. A destination needs its
 * structure and must be open before rows go in, so the row tests prepare it first. Failures are
 * read from the state the destination is left in, and the last two tests also check that no COM
 * error information remains.
 */
#include "controls/dialogs/recordsetcopy.h"
#include "platform/ado/testing/test_database.h"

#include "platform/com/error_info.h"

#include <gtest/gtest.h>

#include <functional>

namespace qx::controls {
namespace {

using com::Variant;

// id, name (varchar of size 0), a second "name", a GUID; three rows.
RecordsetPtr source()
{
    auto rs = ado::Recordset::create();
    rs->fields().append("id", ado::adInteger, 4);
    rs->fields().append("name", ado::adVarChar, 0);
    rs->fields().append("code", ado::adGUID, 16);
    rs->open();
    for (int i = 1; i <= 3; ++i) {
        rs->addNew();
        rs->fields()["id"].setValue(Variant(i));
        rs->fields()["name"].setValue(Variant("n" + std::to_string(i)));
        // The row number supplies the last digit of the identifier, so each row gets a distinct,
        // well-formed GUID.
        rs->fields()["code"].setValue(Variant("{A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A1" + std::to_string(i) + "}"));
        rs->update();
    }
    // Adding rows leaves the cursor on the last one; callers expect to start at the first.
    rs->moveFirst();
    return rs;
}

TEST(RecordsetCopy, StructureWithFurtherFields)
{
    const RS_Field_Data extra[] = {{"flag", ado::adBoolean, 2, ado::adFldUpdatable | ado::adFldIsNullable}};
    RecordsetPtr destination;
    // The last argument decides whether the new recordset is opened; with false it stays closed.
    // The destination may start as a null pointer, since the function creates the recordset.
    ExCopyRsStructure(source(), destination, extra, 1, false);
    ASSERT_TRUE(destination);
    EXPECT_EQ(destination->state(), ado::adStateClosed);
    ASSERT_EQ(destination->fields().count(), 4);
    EXPECT_EQ(destination->fields()["name"].definedSize(), 1); // a varchar of size 0 becomes 1
    // Positions count from zero, so 3 is the first place after the three source fields: further
    // fields come last.
    EXPECT_EQ(destination->fields()[3L].name(), "flag");

    // An open destination is closed and rebuilt.
    destination->open();
    // The count falls from 4 to 3, which shows that the earlier "flag" field went with the old
    // structure.
    ExCopyRsStructure(source(), destination, nullptr, 0, true);
    EXPECT_EQ(destination->state(), ado::adStateOpen);
    EXPECT_EQ(destination->fields().count(), 3);
}

TEST(RecordsetCopy, DuplicateNames)
{
    ado::testing::TestDatabase db;
    RecordsetPtr query;
    ASSERT_EQ(OpenRS(db.connect(), query, "SELECT 1 AS a, 2 AS a, 3 AS b", ado::adOpenStatic, ado::adLockReadOnly), S_OK);
    RecordsetPtr kept;
    ExCopyRsStructureNoDupl(query, kept, nullptr, 0, true);
    // This variant skips the repeated "a" and carries on, so "a" and "b" remain.
    ASSERT_EQ(kept->fields().count(), 2);
    EXPECT_EQ(kept->fields()[1L].name(), "b");
    RecordsetPtr stopped;
    ExCopyRsStructure(query, stopped, nullptr, 0, true);
    EXPECT_EQ(stopped->fields().count(), 1); // the second "a" is refused and the copy ends there
    // The copy ended before the opening step, so the recordset is closed despite the true passed
    // in.
    EXPECT_EQ(stopped->state(), ado::adStateClosed);
}

TEST(RecordsetCopy, AllRowsWithValuesAndTheGuidLeftAlone)
{
    RecordsetPtr from = source();
    const RS_Field_Data extra[] = {{"batch", ado::adInteger, 4, ado::adFldUpdatable}};
    RecordsetPtr destination;
    ExCopyRsStructure(from, destination, extra, 1, true);
    // The "batch" field has no counterpart in the source; the given pair fills it with 7 in every
    // copied row.
    ExCopyRsRecords(from, destination, {CRS_Values{"batch", Variant(7)}});
    EXPECT_TRUE(from->eof());
    // The destination is back on its first row after the copy, so the loop below needs no
    // moveFirst.
    EXPECT_EQ(destination->absolutePosition(), 1);
    EXPECT_EQ(destination->recordCount(), 3);
    for (; !destination->eof(); destination->moveNext()) {
        EXPECT_EQ(destination->fields()["batch"].value().get<VT_I4>(), 7);
        EXPECT_TRUE(destination->fields()["code"].value().isEmpty()); // identifiers keep their default
    }

    // The source still stands at its end from the previous copy, yet all three rows are appended:
    // 3 + 3 = 6. The copy therefore does not depend on where the source cursor was.
    AppendRsRecords(from, destination);
    EXPECT_EQ(destination->recordCount(), 6);
    ExCopyRsRecords(from, destination); // replaces
    EXPECT_EQ(destination->recordCount(), 3);

    auto empty = ado::Recordset::create();
    empty->fields().append("id", ado::adInteger, 4);
    empty->open();
    // Appending from an empty source changes nothing, while the replacing copy below still clears
    // the old rows.
    AppendRsRecords(empty, destination);
    EXPECT_EQ(destination->recordCount(), 3);
    ExCopyRsRecords(empty, destination);
    EXPECT_EQ(destination->recordCount(), 0);
}

TEST(RecordsetCopy, OneRowByPositionOrName)
{
    RecordsetPtr from = source();
    from->moveLast();
    RecordsetPtr destination;
    ExCopyRsStructure(from, destination, nullptr, 0, true);
    // With false the new row stays pending, its values already readable, until the caller updates
    // it.
    CopyOneRecord(from, destination, false);
    EXPECT_EQ(destination->editMode(), ado::adEditAdd);
    EXPECT_EQ(destination->fields()["id"].value().get<VT_I4>(), 3);
    destination->update();
    EXPECT_EQ(from->fields()["id"].value().get<VT_I4>(), 3); // the source does not move

    // The fields stand in the reverse order of the source, so a copy by position would put the id
    // into "name".
    auto byName = ado::Recordset::create();
    byName->fields().append("name", ado::adVarChar, 10);
    byName->fields().append("id", ado::adInteger, 4);
    byName->open();
    CopyOneRecordName(from, byName, true);
    EXPECT_EQ(byName->fields()["name"].value().get<VT_BSTR>().str(), "n3");

    // Fields can be appended only while the recordset is closed. The new one comes last, so the
    // two known fields are filled before the copy stops at it.
    byName->close();
    byName->fields().append("missing", ado::adInteger, 4);
    byName->open();
    CopyOneRecordName(from, byName, true);
    EXPECT_EQ(byName->editMode(), ado::adEditAdd); // stopped at the missing name, the row left pending
    EXPECT_EQ(byName->fields()["name"].value().get<VT_BSTR>().str(), "n3");
}

TEST(RecordsetCopy, AnEmptyPointerEndsTheCopyLikeAnyFailure)
{
    const RecordsetPtr none;
    // The order matters: the loop below picks its expectations by index, with the structure copy
    // at 0 and the replacing copy at 1.
    const std::function<void(const RecordsetPtr&, RecordsetPtr&)> copies[] = {
        [](const RecordsetPtr& from, RecordsetPtr& to) { ExCopyRsStructure(from, to, nullptr, 0, true); },
        [](const RecordsetPtr& from, RecordsetPtr& to) { ExCopyRsRecords(from, to); },
        [](const RecordsetPtr& from, RecordsetPtr& to) { AppendRsRecords(from, to); },
        [](const RecordsetPtr& from, RecordsetPtr& to) { CopyOneRecord(from, to, true); },
        [](const RecordsetPtr& from, RecordsetPtr& to) { CopyOneRecordName(from, to, true); },
    };
    for (std::size_t i = 0; i < std::size(copies); ++i) {
        RecordsetPtr destination = source();
        // Cleared first, so that anything found afterwards can only come from the copy.
        com::setErrorInfo(nullptr);
        copies[i](none, destination);
        if (i == 0) {
            // The structure copy has closed and emptied its destination before it reads the source.
            EXPECT_EQ(destination->state(), ado::adStateClosed);
            EXPECT_EQ(destination->fields().count(), 0);
        } else if (i == 1) {
            EXPECT_EQ(destination->recordCount(), 0) << "the destination's rows go before the source is read";
        } else {
            // The appending and single-row copies stop before touching the destination, so its
            // three rows stay.
            EXPECT_EQ(destination->recordCount(), 3) << i;
        }
        EXPECT_FALSE(com::takeErrorInfo()) << i << ": the copies report nothing";
        RecordsetPtr noDestination;
        // The structure copy is left out because it creates a missing destination; the others must
        // leave the pointer null.
        if (i > 0)
            copies[i](source(), noDestination); // nothing to copy into
        EXPECT_FALSE(noDestination) << i;
    }
}

// A copy that fails on the data leaves no error information behind, as one that fails on a pointer.
TEST(RecordsetCopy, AFailedCopyLeavesNoErrorInformation)
{
    // Here both pointers are valid and the failure comes later, when the source has no field
    // called "brak".
    RecordsetPtr destination = ado::Recordset::create();
    destination->fields().append("brak", ado::adInteger, 4, ado::adFldUpdatable | ado::adFldMayBeNull);
    destination->open();
    com::setErrorInfo(nullptr);
    CopyOneRecordName(source(), destination, true);
    EXPECT_FALSE(com::takeErrorInfo());
}

} // namespace
} // namespace qx::controls
