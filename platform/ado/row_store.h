#pragma once
// The rows behind a recordset and its clones. Rows read from the server stay in libpq's result and
// are turned into Variants only when read; a row that is edited or added keeps its own values. Every
// row keeps the values it was read or last written with (its original values), so that a batch
// update writes only what changed and can tell when another user changed the row meanwhile.

#include "platform/ado/enums.h"
#include "platform/ado/field_info.h"
#include "platform/ado/pg_handles.h"
#include "platform/com/variant.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <vector>

namespace qx::ado {

using Values = std::vector<com::Variant>;

struct Row {
    std::uint32_t id = 0; // the bookmark: never reused within the store, never a BookmarkEnum value
    int fetched = -1;     // row of the server's result while the original values are still there
    std::shared_ptr<const Values> original; // original values when not read from the result
    std::unique_ptr<Values> current;        // the values once they differ from the original ones
    bool adding = false;   // AddNew in progress: no cursor but the adding one shows it yet
    bool added = false;    // not in the database yet
    bool modified = false;
    bool deleted = false;
    bool gone = false;     // deleted for good (written, or never written): no cursor shows it
    bool conflict = false; // the last write found the row changed or removed by someone else
    mutable std::uint64_t mark = 0; // scratch of view rebuilds

    // A row still being added is its cursor's own until Update: no batch of another clone takes it.
    bool pending() const
    {
        return !adding && ((added && !deleted) || (modified && !added) || (deleted && !added));
    }
};

class RowStore {
public:
    explicit RowStore(std::vector<FieldInfo> fields = {}, PgResultPtr result = {});

    std::vector<FieldInfo> fields;

    std::size_t size() const { return fetched_.size() + added_.size(); }
    Row& row(std::size_t index) { return index < fetched_.size() ? fetched_[index] : added_[index - fetched_.size()]; }
    const Row& row(std::size_t index) const
    {
        return index < fetched_.size() ? fetched_[index] : added_[index - fetched_.size()];
    }

    com::Variant original(const Row& row, std::size_t field) const
    {
        if (row.original)
            return (*row.original)[field];
        if (row.fetched >= 0)
            return fetchedValue(row.fetched, field);
        return {};
    }
    com::Variant current(const Row& row, std::size_t field) const
    {
        return row.current ? (*row.current)[field] : original(row, field);
    }
    // All current values of the row, as a copy to edit.
    Values currentValues(const Row& row) const;
    Values originalValues(const Row& row) const;

    Row& addRow(); // an added row, every value EMPTY
    // The row now holds `values` in the database too.
    void markWritten(Row& row);

    // Raised whenever rows appear or disappear, so that cursors rebuild their views.
    std::uint64_t version() const { return version_; }
    void changed() { ++version_; }

    // Rows touched by the last Delete, UpdateBatch or CancelBatch (the "affected" filter).
    std::set<std::uint32_t> affected;

private:
    // The value of the server's result at (row, field).
    com::Variant fetchedValue(int row, std::size_t field) const;

    PgResultPtr result_;
    // The rows read, made at once and never moved; rows added later keep their place as they come.
    // Cursors hold rows by address, so neither container may move a row.
    std::vector<Row> fetched_;
    std::deque<Row> added_;
    std::uint32_t nextId_ = adBookmarkLast + 1;
    std::uint64_t version_ = 0;
};

} // namespace qx::ado
