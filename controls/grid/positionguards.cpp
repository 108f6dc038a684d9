/*
 * Puts a recordset back where it stood and does the row arithmetic for a grid. A guard reads
 * filter, sort and position on construction, and its destructor writes them back, leaving the last
 * step to the free restoring function. The overflow test borrows such a guard while it walks the
 * records, so the caller's place survives. Finding the nearest cell is plain arithmetic and
 * touches no recordset.
 */
#include "controls/grid/positionguards.h"

#include "platform/ado/error.h"
#include "platform/base/error.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <cstdint>

namespace qx::controls {

namespace {

// Both ends at once means no records; standing past the last of some records sets eof alone.
bool isEmpty(ado::Recordset& rs) { return rs.bof() && rs.eof(); }

} // namespace

void RestoreAbsolutePosition(ado::Recordset& rs, long position)
{
    switch (position) {
    case ado::adPosEOF:
        if (!isEmpty(rs)) {
            // There is no direct jump past the end: it is reached by stepping off the last record,
            // which needs a record to exist.
            rs.moveLast();
            rs.moveNext();
        }
        break;
    case ado::adPosBOF:
        if (!isEmpty(rs)) {
            rs.moveFirst();
            rs.movePrevious();
        }
        break;
    case ado::adPosUnknown: break;
    default: rs.setAbsolutePosition(position);
    }
}

CRecordsetBookmark::CRecordsetBookmark(RecordsetPtr rs) : rs_(std::move(rs))
{
    StorePos();
}

CRecordsetBookmark::~CRecordsetBookmark()
{
    RestorePos();
}

void CRecordsetBookmark::StorePos()
{
    if (!rs_) {
        ado::Error error;
        error.number = E_POINTER;
        error.errorClass = ado::ErrorClass::InvalidArgument;
        error.description = "Brak zestawu rekordów, którego miejsce trzeba zapamiętać.";
        throw ado::DbException(std::move(error));
    }
    filter_ = rs_->filter();
    position_ = rs_->absolutePosition();
    sort_ = rs_->sort();
}

void CRecordsetBookmark::RestorePos() noexcept
{
    try {
        // The position counts within the filtered and sorted rows, and setting either can move the
        // record, so it goes last. rs_ needs no test, as construction fails without one.
        rs_->setFilter(filter_);
        rs_->setSort(sort_);
        RestoreAbsolutePosition(*rs_, position_);
    } catch (const ado::DbException&) {
        // The place may be gone with the rows: the recordset stays where the restore got to.
    }
}

bool CRecordsetBookmark::Sync(long n)
{
    try {
        rs_->move(n, com::Variant(static_cast<std::int32_t>(ado::adBookmarkFirst)));
        return true;
    } catch (const ado::DbException& error) {
        qWarning("Nie można przejść do rekordu %ld zestawu rekordów: %s", n + 1, error.what());
        return false;
    }
}

GridCell NearestCell(std::optional<GridCell> current, long headerRows, long recordCount, long columnCount)
{
    const bool known = recordCount >= 0;
    // With headerRows 0 and 10 records, lastRow is 10, so a current row of 14 becomes 10; with -1
    // records it stays 14.
    const long lastRow = headerRows + std::max(recordCount, 0L);
    if (current) {
        if (known && current->row > lastRow)
            current->row = lastRow;
        return *current;
    }
    return GridCell{std::min(1L, lastRow), columnCount > 0 ? 1L : 0L};
}

bool Scroller(const RecordsetPtr& rs, int areaHeight, int headerHeight, int rowHeight, bool appendRow)
{
    if (!rs || rowHeight <= 0)
        return false;
    // Whole rows only: (200 - 20) / 18 = 10, so 10 records fit, but 10 and an append row do not.
    const int visible = (areaHeight - headerHeight) / rowHeight;
    if (visible < 0)
        return false;
    try {
        if (isEmpty(*rs))
            return false;
        const long count = rs->recordCount();
        if (count >= 0)
            return count + (appendRow ? 1 : 0) > visible;
        CRecordsetBookmark keep(rs);
        rs->moveFirst();
        // From the first record, 10 steps lead to the eleventh, or to eof when there is none. The
        // result is taken before keep's destructor moves the recordset back.
        rs->move(visible);
        return !rs->eof();
    } catch (const ado::DbException&) {
        return false;
    }
}

} // namespace qx::controls
