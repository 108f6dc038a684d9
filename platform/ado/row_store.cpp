/*
 * Gives rows consecutive ids, so that an id alone tells a row's place and whether its values lie
 * in the server's result. Reads prefer the values a row keeps itself and fall back to that result.
 * Rows are flagged gone, not removed, which lets keep() and putBack() match them by position.
 */
#include "platform/ado/row_store.h"

#include "platform/ado/value_codec.h"

namespace qx::ado {

RowStore::RowStore(FieldList fieldList, PgResultPtr result)
    : fields(std::move(fieldList)), result_(std::move(result))
{
    if (!result_)
        return;
    fetched_ = static_cast<std::size_t>(PQntuples(result_.get()));
    // With 5 rows read, all go to readBlock_ and the first row added is rows_[0], at index 5; with
    // 3, it is rows_[3], at index 3.
    if (fetched_ > StoredRows::kFirstBlock) {
        readBlock_.resize(fetched_);
        for (Row& row : readBlock_)
            row.id = nextId_++;
        return;
    }
    for (std::size_t i = 0; i < fetched_; ++i)
        rows_.emplace_back().id = nextId_++;
}

Values RowStore::originalValues(const Row& row) const
{
    Values values;
    readOriginalValues(row, values);
    return values;
}

void RowStore::readOriginalValues(const Row& row, Values& values) const
{
    values.clear();
    if (const Values* own = row.original()) {
        values.assign(own->begin(), own->end());
        return;
    }
    const std::size_t index = indexOf(row);
    // A row added later has no place in the result: its original values are all EMPTY.
    if (index >= fetched_) {
        values.resize(fields.size());
        return;
    }
    values.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i)
        values.push_back(fetchedValue(static_cast<int>(index), i));
}

Values RowStore::currentValues(const Row& row) const
{
    return row.current() ? *row.current() : originalValues(row);
}

Row& StoredRows::emplace_back()
{
    // At size 4 blockOf gives 1 while blocks_ is empty, so a block of 8 rows is made for indexes 4
    // to 11; the next, of 16, comes at size 12.
    if (const std::size_t block = blockOf(size_); block > blocks_.size())
        blocks_.push_back(std::make_unique<Row[]>(kFirstBlock << block));
    return at(size_++);
}

Row& RowStore::addRow() { return addRow(Values(fields.size())); }

Row& RowStore::addRow(Values values)
{
    Row& row = rows_.emplace_back();
    row.id = nextId_++;
    row.added = true;
    row.setCurrent(std::move(values));
    ++version_;
    return row;
}

void RowStore::markWritten(Row& row)
{
    // Taking the current values out makes later reads fall back to the new original ones.
    if (row.deleted) {
        row.gone = true;
    } else if (auto values = row.takeCurrent()) {
        row.setOriginal(std::move(*values));
    }
    row.added = false;
    row.modified = false;
    row.conflict = false;
    ++version_;
}

RowStore::Kept RowStore::keep() const
{
    Kept kept{this, {}};
    kept.rows.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) {
        const Row& r = row(i);
        KeptRow& k = kept.rows.emplace_back(KeptRow{r.added, r.modified, r.deleted, r.gone, r.conflict, {}, {}});
        if (const Values* values = r.original())
            k.original = *values;
        if (const Values* values = r.current())
            k.current = *values;
    }
    return kept;
}

void RowStore::putBack(const Kept& kept)
{
    for (std::size_t i = 0; i < size(); ++i) {
        Row& r = row(i);
        if (i >= kept.rows.size()) {
            r.gone = true;
            continue;
        }
        const KeptRow& k = kept.rows[i];
        r.added = k.added;
        r.modified = k.modified;
        r.deleted = k.deleted;
        r.gone = k.gone;
        r.conflict = k.conflict;
        // An empty optional drops values gained since keep(), so a row read from the server takes
        // its original values from the result again.
        r.setOriginal(k.original);
        r.setCurrent(k.current);
    }
    affected.clear();
    ++version_;
}

} // namespace qx::ado
