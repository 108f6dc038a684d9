/*
 * Serves a Qt view from a recordset by moving the recordset's cursor to the row asked for and
 * keeping the formatted texts by row number. The record count is cached too, so whoever changes
 * the recordset must tell the model through the matching method. Structural changes refresh that
 * count between Qt's begin and end calls, which keeps views in step. Editing is supplied as
 * callbacks, and their texts take precedence over those of the records.
 */
#include "controls/grid/gridmodel.h"

#include "platform/ado/error.h"

namespace qx::controls {

namespace {

// A few screens of rows; beyond that the texts are read again.
constexpr std::size_t kKeptRows = 512;

} // namespace

CGridModel::CGridModel(TextOf textOf, QObject* parent) : QAbstractTableModel(parent), textOf_(std::move(textOf)) {}

void CGridModel::reset(RecordsetPtr rs, std::vector<GridColumn> columns)
{
    beginResetModel();
    rs_ = std::move(rs);
    columns_ = std::move(columns);
    texts_.clear();
    // Counts through `rs_`, so it has to follow the assignment above.
    records_ = countRecords();
    endResetModel();
}

// For the same recordset with changed contents: the columns stay, while the count and texts are
// taken anew.
void CGridModel::reload()
{
    beginResetModel();
    texts_.clear();
    records_ = countRecords();
    endResetModel();
}

void CGridModel::forgetTexts()
{
    texts_.clear();
    // The count is not refreshed here, and the signal covers the records only, not the append row.
    // Without the guard an empty grid would ask for row -1.
    if (records_ > 0 && !columns_.empty())
        emit dataChanged(index(0, 0), index(static_cast<int>(records_) - 1, static_cast<int>(columns_.size()) - 1));
}

long CGridModel::countRecords() const
{
    try {
        if (!rs_ || rs_->state() != ado::adStateOpen)
            return 0;
        // ADO reports -1 when it cannot tell the count; that becomes an empty list, as do a closed
        // recordset and a failing one.
        return std::max(rs_->recordCount(), 0L);
    } catch (const ado::DbException&) {
        return 0;
    }
}

// Model rows start at 0 and ADO positions at 1, so row 0 is position 1. Although const, this moves
// the shared recordset's cursor and does not put it back.
bool CGridModel::positionOn(int row) const
{
    if (!rs_ || row < 0 || row >= records_)
        return false;
    try {
        if (rs_->absolutePosition() != row + 1)
            rs_->setAbsolutePosition(row + 1);
        return !rs_->eof() && !rs_->bof();
    } catch (const ado::DbException&) {
        return false;
    }
}

// The whole row is formatted at once, so painting its other cells needs no further cursor move.
// The reference holds only until the row's texts are dropped, which a call for another row can do.
const std::vector<QString>& CGridModel::rowTexts(int row) const
{
    if (const auto found = texts_.find(row); found != texts_.end())
        return found->second;
    if (texts_.size() >= kKeptRows)
        texts_.clear();
    // Sized before positioning, so a row that cannot be reached still has one empty text per
    // column and data() can index it.
    std::vector<QString> texts(columns_.size());
    if (positionOn(row))
        for (std::size_t c = 0; c < columns_.size(); ++c)
            if (columns_[c].field >= 0)
                texts[c] = QString::fromStdString(textOf_(*rs_, columns_[c].field, columns_[c].style));
    return texts_.emplace(row, std::move(texts)).first->second;
}

int CGridModel::rowCount(const QModelIndex& parent) const
{
    // The append row follows the records: with 10 records there are 11 rows, and row 10 is the
    // empty one.
    return parent.isValid() ? 0 : static_cast<int>(records_) + (editing_.appendRow && rs_ ? 1 : 0);
}

int CGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant CGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= static_cast<int>(columns_.size()))
        return {};
    if (role == Qt::EditRole && editing_.editText)
        return editing_.editText(index.row(), index.column());
    // Asked before the record check below, so that text typed into the append row can show
    // although no record stands behind it.
    if (role == Qt::DisplayRole && editing_.pendingText)
        if (std::optional<QString> pending = editing_.pendingText(index.row(), index.column()))
            return *pending;
    if (index.row() >= records_)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    switch (role) {
    case Qt::DisplayRole: return rowTexts(index.row())[static_cast<std::size_t>(index.column())];
    case Qt::TextAlignmentRole: return QVariant::fromValue(cellAlignmentOf(columns_[static_cast<std::size_t>(index.column())].style));
    default: return {};
    }
}

QVariant CGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The row-header column shows no numbers.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (section < 0 || section >= static_cast<int>(columns_.size()))
        return {};
    const GridColumn& column = columns_[static_cast<std::size_t>(section)];
    switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(column.caption);
    case Qt::TextAlignmentRole: return QVariant::fromValue(cellAlignmentOf(column.headerStyle));
    default: return {};
    }
}

void CGridModel::setEditing(GridEditing editing)
{
    // A full reset, because switching the append row on or off changes the row count.
    beginResetModel();
    editing_ = std::move(editing);
    texts_.clear();
    endResetModel();
}

void CGridModel::forgetRow(int row)
{
    texts_.erase(row);
    if (row >= 0 && row < rowCount() && !columns_.empty())
        emit dataChanged(index(row, 0), index(row, static_cast<int>(columns_.size()) - 1));
}

// Call it once the recordset holds the new record, with the append row on. With 10 records before,
// row 10 was the append row and now shows the record, so the row announced as inserted is 11, the
// new append row.
void CGridModel::recordAppended()
{
    const int row = static_cast<int>(records_);
    texts_.erase(row);
    beginInsertRows({}, row + 1, row + 1);
    records_ = countRecords();
    endInsertRows();
    // Row 10 in that example already existed for the view, so it needs its own change signal.
    forgetRow(row);
}

// Call it after the records are gone from the recordset; `first` and `last` are their former rows.
// All texts go, since the rows below move up and the cache is keyed by row number.
void CGridModel::recordsRemoved(int first, int last)
{
    beginRemoveRows({}, first, last);
    texts_.clear();
    records_ = countRecords();
    endRemoveRows();
}

Qt::ItemFlags CGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && editing_.editable && editing_.editable(index.row(), index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool CGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !editing_.store)
        return false;
    // The value is passed on as text, and the callback alone decides whether it is accepted.
    return editing_.store(index.row(), index.column(), value.toString());
}

// Changes only this model's copy of the caption; the next reset() replaces it with that of the
// columns passed in.
bool CGridModel::setHeaderCaption(int column, const std::string& caption)
{
    if (column < 0 || column >= static_cast<int>(columns_.size()))
        return false;
    columns_[static_cast<std::size_t>(column)].caption = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
    return true;
}

} // namespace qx::controls
