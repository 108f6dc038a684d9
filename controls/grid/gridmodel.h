#pragma once
// The table a grid shows: one row per record of the grid's recordset (row r is the record at
// absolute position r + 1 of the recordset's view, its filter and sort applied), one column per
// shown column of the list. Values are read when a row is first painted, all columns of the row at
// once, and kept for a few screens; nothing converts the rows the user never sees.

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"
#include "controls/grid/cellstyle.h"

#include <QtCore/QAbstractTableModel>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qx::controls {

// A shown column: its place in the configuration, its recordset field and its look.
struct GridColumn {
    int cfgIndex = -1;
    long field = -1;
    std::uint16_t baseStyle = 0; // a GridBaseStyle; none without a field
    std::string caption;
    CellStyle style;
    CellStyle headerStyle;
    bool hidden = false;
};

// Editing in place, for grids that edit their records: which cells take input, the text an editor
// starts from, how an edited text is stored, and whether a row for a new record follows the records.
struct GridEditing {
    std::function<bool(int row, int column)> editable;
    std::function<QString(int row, int column)> editText;
    std::function<bool(int row, int column, const QString& text)> store;
    // What a cell of the record being edited shows until the record is written; none: its field.
    std::function<std::optional<QString>(int row, int column)> pendingText;
    bool appendRow = false;
};

class QV_EXPORT CGridModel : public QAbstractTableModel {
public:
    // The text of a field of the current record in a column's style.
    using TextOf = std::function<std::string(ado::Recordset& rs, long field, const CellStyle& style)>;

    explicit CGridModel(TextOf textOf, QObject* parent = nullptr);

    // Shows the recordset with the columns; either may be empty.
    void reset(RecordsetPtr rs, std::vector<GridColumn> columns);
    // The recordset's rows changed (requery, sort, filter): counted and read again.
    void reload();
    // Forgets the texts read, so that the next paint reads the rows again.
    void forgetTexts();

    const RecordsetPtr& recordset() const { return rs_; }
    const std::vector<GridColumn>& columns() const { return columns_; }
    std::vector<GridColumn>& columns() { return columns_; }
    // The records the recordset holds; 0 without an open recordset.
    long records() const { return records_; }
    // Moves the recordset to the record of a row; false when the row has none.
    bool positionOn(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderCaption(int column, const std::string& caption);

    void setEditing(GridEditing editing);
    bool editing() const { return static_cast<bool>(editing_.store); }
    // The row for a new record, after the records; -1 when there is none.
    int appendRow() const { return editing_.appendRow ? static_cast<int>(records_) : -1; }
    // The row's texts are read again at the next paint.
    void forgetRow(int row);
    // The record added in the append row is a record now; a new append row follows it.
    void recordAppended();
    // Records of rows first..last were deleted from the recordset.
    void recordsRemoved(int first, int last);
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    long countRecords() const;
    const std::vector<QString>& rowTexts(int row) const;

    TextOf textOf_;
    GridEditing editing_;
    RecordsetPtr rs_;
    std::vector<GridColumn> columns_;
    long records_ = 0;
    mutable std::unordered_map<int, std::vector<QString>> texts_;
};

} // namespace qx::controls
