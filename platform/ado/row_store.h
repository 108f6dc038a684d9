#pragma once
// The rows behind a recordset and its clones. Rows read from the server stay in libpq's result and
// are turned into Variants only when read; a row that is edited or added keeps its own values. Every
// row keeps the values it was read or last written with (its original values), so that a batch
// update writes only what changed and can tell when another user changed the row meanwhile.

#include "platform/ado/enums.h"
#include "platform/ado/field_info.h"
#include "platform/ado/pg_handles.h"
#include "platform/ado/value_codec.h"
#include "platform/com/variant.h"

#include <bit>
#include <cstdint>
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
    const Values* original() const { return own_ && own_->original ? &*own_->original : nullptr; }
    void setOriginal(std::optional<Values> values)
    {
        if (values || own_)
            own().original = std::move(values);
    }
    // The values once they differ from the original ones.
    Values* current() const { return own_ && own_->current ? &*own_->current : nullptr; }
    std::optional<Values> takeCurrent()
    {
        if (!own_ || !own_->current)
            return std::nullopt;
        std::optional<Values> values = std::move(own_->current);
        own_->current.reset();
        return values;
    }
    void setCurrent(std::optional<Values> values)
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
    // Values of its own, which most rows never have: one pointer to both keeps the row small, and
    // both live in the one block it points to.
    struct OwnValues {
        std::optional<Values> original;
        std::optional<Values> current;
    };
    OwnValues& own()
    {
        if (!own_)
            own_ = std::make_unique<OwnValues>();
        return *own_;
    }
    std::unique_ptr<OwnValues> own_;
};

// The rows of a store, which never move once made (cursors hold them by address): the first few
// in the store itself, the rest in blocks that double in size, so that a store of a few rows, read
// or added, takes no memory of its own for them.
class StoredRows {
public:
    StoredRows() = default;
    StoredRows(const StoredRows&) = delete;
    StoredRows& operator=(const StoredRows&) = delete;

    // The rows held in the container itself, before any block.
    static constexpr std::size_t kFirstBlock = 4;

    std::size_t size() const { return size_; }
    Row& operator[](std::size_t index) { return at(index); }
    const Row& operator[](std::size_t index) const { return const_cast<StoredRows*>(this)->at(index); }
    Row& emplace_back();

private:
    // Block k holds kFirstBlock << k rows, from index kFirstBlock * (2^k - 1) on; block 0 is inline.
    static std::size_t blockOf(std::size_t index) { return std::bit_width(index / kFirstBlock + 1) - 1; }
    static std::size_t blockStart(std::size_t block) { return kFirstBlock * ((std::size_t{1} << block) - 1); }
    Row& at(std::size_t index)
    {
        if (index < kFirstBlock)
            return first_[index];
        const std::size_t block = blockOf(index);
        return blocks_[block - 1][index - blockStart(block)];
    }

    Row first_[kFirstBlock];
    std::vector<std::unique_ptr<Row[]>> blocks_;
    std::size_t size_ = 0;
};

class RowStore {
public:
    explicit RowStore(FieldList fields = {}, PgResultPtr result = {});

    FieldList fields;

    std::size_t size() const { return readBlock_.size() + rows_.size(); }
    // The row's place in the store: rows are numbered as they come, read ones first.
    static std::size_t indexOf(const Row& row) { return row.id - kFirstId; }
    Row& row(std::size_t index)
    {
        return index < readBlock_.size() ? readBlock_[index] : rows_[index - readBlock_.size()];
    }
    const Row& row(std::size_t index) const
    {
        return index < readBlock_.size() ? readBlock_[index] : rows_[index - readBlock_.size()];
    }

    com::Variant original(const Row& row, std::size_t field) const
    {
        if (const Values* values = row.original())
            return (*values)[field];
        if (const std::size_t index = indexOf(row); index < fetched_)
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
    // The same into `values`, on the room it has.
    void readOriginalValues(const Row& row, Values& values) const;

    Row& addRow(); // an added row, every value EMPTY
    // An added row holding `values`, one for each field.
    Row& addRow(Values values);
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
    com::Variant fetchedValue(int row, std::size_t field) const
    {
        return decodeValue(fields[field], result_.get(), row, static_cast<int>(field));
    }

    PgResultPtr result_;
    // The rows read come first, rows added later after them as they come. A read of more rows than
    // the store holds in itself keeps them in one block made at once, of their exact size; a smaller
    // one keeps them in the store, where the rows added follow them. Neither container moves a row.
    std::vector<Row> readBlock_;
    StoredRows rows_;
    std::size_t fetched_ = 0; // the rows read
    static constexpr std::uint32_t kFirstId = adBookmarkLast + 1;
    std::uint32_t nextId_ = kFirstId;
    std::uint64_t version_ = 0;
};

} // namespace qx::ado
