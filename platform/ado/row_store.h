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
#include <optional>
#include <set>
#include <vector>

namespace qx::ado {

using Values = std::vector<com::Variant>;

// A list of 100 000 rows keeps 100 000 of these: every byte of one counts.
struct Row {
    std::uint32_t id = 0; // the bookmark: never reused within the store, never a BookmarkEnum value
    bool adding : 1 = false;   // AddNew in progress: no cursor but the adding one shows it yet
    bool added : 1 = false;    // not in the database yet
    bool modified : 1 = false;
    bool deleted : 1 = false;
    bool gone : 1 = false;     // deleted for good (written, or never written): no cursor shows it
    bool conflict : 1 = false; // the last write found the row changed or removed by someone else

    // The original values when kept apart from the server's result (a row written or added since, or
    // one whose values were read for setting them together).
    const Values* original() const { return own_ ? own_->original.get() : nullptr; }
    void setOriginal(std::unique_ptr<const Values> values) { own().original = std::move(values); }
    // The values once they differ from the original ones.
    Values* current() const { return own_ ? own_->current.get() : nullptr; }
    std::unique_ptr<Values> takeCurrent() { return own_ ? std::move(own_->current) : nullptr; }
    void setCurrent(std::unique_ptr<Values> values)
    {
        if (values || own_)
            own().current = std::move(values);
    }

    // A row still being added is its cursor's own until Update: no batch of another clone takes it.
    bool pending() const
    {
        return !adding && ((added && !deleted) || (modified && !added) || (deleted && !added));
    }

private:
    // Values of its own, which most rows never have: one pointer to both keeps the row small.
    struct OwnValues {
        std::unique_ptr<const Values> original;
        std::unique_ptr<Values> current;
    };
    OwnValues& own()
    {
        if (!own_)
            own_ = std::make_unique<OwnValues>();
        return *own_;
    }
    std::unique_ptr<OwnValues> own_;
};

class RowStore {
public:
    explicit RowStore(FieldList fields = {}, PgResultPtr result = {});

    FieldList fields;

    std::size_t size() const { return fetched_.size() + (added_ ? added_->size() : 0); }
    // The row's place in the store: rows are numbered as they come, read ones first.
    static std::size_t indexOf(const Row& row) { return row.id - kFirstId; }
    Row& row(std::size_t index) { return index < fetched_.size() ? fetched_[index] : (*added_)[index - fetched_.size()]; }
    const Row& row(std::size_t index) const
    {
        return index < fetched_.size() ? fetched_[index] : (*added_)[index - fetched_.size()];
    }

    com::Variant original(const Row& row, std::size_t field) const
    {
        if (const Values* values = row.original())
            return (*values)[field];
        if (const std::size_t index = indexOf(row); index < fetched_.size())
            return fetchedValue(static_cast<int>(index), field);
        return {};
    }
    com::Variant current(const Row& row, std::size_t field) const
    {
        return row.current() ? (*row.current())[field] : original(row, field);
    }
    // All current values of the row, as a copy to edit.
    Values currentValues(const Row& row) const;
    Values originalValues(const Row& row) const;

    Row& addRow(); // an added row, every value EMPTY
    // The row now holds `values` in the database too.
    void markWritten(Row& row);

    // What every row holds at one moment. Put back when the writes made since were undone by the
    // server (the transaction around them rolled back): rows written since are pending again, rows
    // added since are gone.
    struct KeptRow {
        bool added, modified, deleted, gone, conflict;
        std::optional<Values> original;
        std::optional<Values> current;
    };
    struct Kept {
        const RowStore* store = nullptr;
        std::vector<KeptRow> rows;
    };
    Kept keep() const;
    void putBack(const Kept& kept);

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
    // Cursors hold rows by address, so neither container may move a row. Most stores of rows read
    // never get one added: the deque, which takes memory as soon as it is made, comes with the first.
    std::vector<Row> fetched_;
    std::optional<std::deque<Row>> added_;
    static constexpr std::uint32_t kFirstId = adBookmarkLast + 1;
    std::uint32_t nextId_ = kFirstId;
    std::uint64_t version_ = 0;
};

} // namespace qx::ado
