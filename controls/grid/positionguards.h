#pragma once
// Keeping a place in a recordset or a grid across an operation that moves it: a guard that puts a
// recordset's filter, sort and position back, and the arithmetic by which a grid finds an existing
// row again after rows went away, or tells whether it holds more rows than it shows.

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"

#include <optional>

namespace qx::controls {

// Moves to an absolute position as Recordset::absolutePosition gave it: a record number from 1, or
// before the first (adPosBOF) or after the last record (adPosEOF) of a recordset that has records;
// adPosUnknown leaves the recordset where it is.
QV_EXPORT void RestoreAbsolutePosition(ado::Recordset& rs, long position);

// Remembers the filter, the sort and the position of an open recordset and gives them back when it
// ends; a failure while giving them back ends the restore quietly.
class QV_EXPORT CRecordsetBookmark {
public:
    // Throws ado::DbException when they cannot be read, also without a recordset.
    explicit CRecordsetBookmark(RecordsetPtr rs);
    virtual ~CRecordsetBookmark();
    // A copy keeps the same place of the same recordset and gives it back when it ends too.
    CRecordsetBookmark(const CRecordsetBookmark&) = default;
    CRecordsetBookmark& operator=(const CRecordsetBookmark&) = default;

    void StorePos();
    void RestorePos() noexcept;
    // Moves the recordset `n` records on from its first record; false when it cannot go there.
    bool Sync(long n);

private:
    RecordsetPtr rs_;
    long position_ = ado::adPosUnknown;
    com::Variant filter_;
    std::string sort_;
};

// A grid cell by row and column; row and column 0 are the headings.
struct GridCell {
    long row = 0;
    long column = 0;
    bool operator==(const GridCell&) const = default;
};

// Where the current cell goes when the rows changed under it: its row, but no further than the last
// row (header rows + records; -1 records: unknown, no limit); without a current cell the first data
// row (or the heading when there are no records) in column 1 (0 without columns).
QV_EXPORT GridCell NearestCell(std::optional<GridCell> current, long headerRows, long recordCount, long columnCount);

// Whether a grid whose cell area is `areaHeight` high, under a heading `headerHeight` high, with rows
// `rowHeight` high, has more rows than it shows: the records (and the row for appending one) of a
// known count, or else a walk of the recordset past the rows that fit. False for an empty
// recordset and on any database failure; the recordset keeps its place.
QV_EXPORT bool Scroller(const RecordsetPtr& rs, int areaHeight, int headerHeight, int rowHeight, bool appendRow);

} // namespace qx::controls
