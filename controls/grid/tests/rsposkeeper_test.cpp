// A recordset's record and filter kept across a walk.

#include "controls/grid/rsposkeeper.h"
#include "controls/grid/tests/memoryrows.h"
#include "controls/testing/loggedwarnings.h"
#include "platform/com/com_error.h"

#include <gtest/gtest.h>

namespace qx::controls {
namespace {

using testing::memoryRows;

// Each test builds an in-memory recordset, moves or refilters it inside an inner block that holds
// a CVelRsPosKeeper, and checks it after the block. The closing brace is the step under test,
// because the keeper restores the recordset when it is destroyed.
std::string nameHere(ado::Recordset& rs) { return rs.fields()["name"].value().toText(); }

TEST(RsPosKeeper, TheRecordSurvivesAWalk)
{
    const RecordsetPtr rs = memoryRows({"a", "b", "c", "d"});
    rs->setAbsolutePosition(3);
    {
        CVelRsPosKeeper keep(rs, 0);
        while (!rs->eof())
            rs->moveNext();
    }
    EXPECT_EQ(nameHere(*rs), "c");

    rs->moveLast();
    // Past the last record there is no position number to keep, so the keeper holds the marker
    // kAfterLast instead.
    rs->moveNext();
    {
        CVelRsPosKeeper keep(rs, 0);
        EXPECT_EQ(keep.m_vPos.get<VT_I4>(), CVelRsPosKeeper::kAfterLast);
        rs->moveFirst();
    }
    EXPECT_TRUE(rs->eof() && !rs->bof());

    const RecordsetPtr empty = memoryRows({});
    {
        CVelRsPosKeeper keep(empty, 1);
        // An empty recordset is at both ends at once; the keeper then records the beginning.
        EXPECT_EQ(keep.m_vPos.get<VT_I4>(), CVelRsPosKeeper::kBeforeFirst);
    }
    EXPECT_TRUE(empty->bof() && empty->eof());
}

TEST(RsPosKeeper, TheFilterComesBackFirst)
{
    const RecordsetPtr rs = memoryRows({"a", "b", "c", "d"});
    rs->setFilter(com::Variant("name <> 'a'"));
    // Positions count the filtered rows: b, c, d remain, so 2 is "c". Under the block's filter
    // there is one row, so the old filter must return before the position can.
    rs->setAbsolutePosition(2);
    {
        CVelRsPosKeeper keep(rs, 1);
        rs->setFilter(com::Variant("name = 'd'"));
    }
    EXPECT_EQ(rs->filter().toText(), "name <> 'a'");
    EXPECT_EQ(nameHere(*rs), "c");

    rs->setFilter(com::Variant(std::int32_t{ado::adFilterNone}));
    rs->moveFirst();
    {
        CVelRsPosKeeper keep(rs, 1);
        EXPECT_EQ(keep.m_bstrFilter, "");
        rs->setFilter(com::Variant("name = 'd'"));
    }
    EXPECT_EQ(rs->filter().toText(), "") << "a recordset without a filter gets none back";
    EXPECT_EQ(rs->recordCount(), 4);
    EXPECT_EQ(nameHere(*rs), "a");
}

TEST(RsPosKeeper, ARecordThatIsGoneLeavesTheRecordsetAndTellsWhy)
{
    const RecordsetPtr rs = memoryRows({"a", "b", "c"});
    rs->setAbsolutePosition(2);
    CVelRsPosKeeper explicitRestore(rs, 0);
    // Keeps this keeper's destructor out of the way, so that Restore can be called by hand below.
    explicitRestore.m_bNoRestore = 1;
    const qx::controls::testing::LoggedWarnings log;
    {
        CVelRsPosKeeper keep(rs, 0);
        // Deletes "b", the record both keepers hold. The inner one fails on destruction, which
        // logs a warning and leaves "a" current, while a direct Restore throws.
        rs->deleteRecords();
        rs->moveFirst();
    }
    EXPECT_EQ(nameHere(*rs), "a");
    ASSERT_EQ(log.collected().size(), 1u) << "the cause reaches the log";
    EXPECT_NE(log.collected().front().find("Nie można przywrócić miejsca"), std::string::npos);
    com::ComPtr<IErrorInfo> info;
    EXPECT_EQ(com::getErrorInfo(info.put()), S_OK);
    EXPECT_TRUE(info);
    EXPECT_THROW(explicitRestore.Restore(), ado::DbException);
    // No recordset: E_POINTER as a null smart pointer gives it, with no text of the keeper's own.
    try {
        CVelRsPosKeeper none(nullptr, 0);
        ADD_FAILURE() << "no recordset was accepted";
    } catch (const com::ComError& e) {
        EXPECT_EQ(e.error(), E_POINTER);
        EXPECT_EQ(e.description(), com::errorText(E_POINTER));
    }
}

} // namespace
} // namespace qx::controls
