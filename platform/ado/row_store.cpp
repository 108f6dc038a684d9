#include "platform/ado/row_store.h"

#include "platform/ado/value_codec.h"

namespace qx::ado {

RowStore::RowStore(FieldList fieldList, PgResultPtr result)
    : fields(std::move(fieldList)), result_(std::move(result))
{
    if (!result_)
        return;
    const int count = PQntuples(result_.get());
    fetched_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        fetched_[static_cast<std::size_t>(i)].id = nextId_++;
    }
}

com::Variant RowStore::fetchedValue(int row, std::size_t field) const
{
    return decodeValue(fields[field], result_.get(), row, static_cast<int>(field));
}

Values RowStore::originalValues(const Row& row) const
{
    Values values;
    values.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i)
        values.push_back(original(row, i));
    return values;
}

Values RowStore::currentValues(const Row& row) const
{
    return row.current() ? *row.current() : originalValues(row);
}

Row& RowStore::addRow()
{
    if (!added_)
        added_.emplace();
    Row& row = added_->emplace_back();
    row.id = nextId_++;
    row.added = true;
    row.setCurrent(std::make_unique<Values>(fields.size()));
    ++version_;
    return row;
}

void RowStore::markWritten(Row& row)
{
    if (row.deleted) {
        row.gone = true;
    } else if (auto values = row.takeCurrent()) {
        row.setOriginal(std::move(values));
    }
    row.added = false;
    row.modified = false;
    row.conflict = false;
    ++version_;
}

} // namespace qx::ado
