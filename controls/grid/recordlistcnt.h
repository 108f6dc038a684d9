#pragma once
// A read-only list of rows a dialog reads itself (a recordset it opens or builds), shown by the
// grid kit's list in the place of a placeholder control: fixed columns that share the list's width,
// the first field as the rows' identifier, the place kept when the rows are read again. The grid
// sends its container's row change (0x8011) and key commands to the dialog as every list does.

#include "controls/core/export.h"
#include "controls/grid/gridinfo.h"
#include "controls/grid/listcnt.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qx::controls {

class QV_EXPORT CRecordListCnt : public CListCnt {
public:
    // A shown column: the field (matched without case) and its heading.
    struct Column {
        std::string field;
        std::string heading;
    };
    using RowSource = std::function<RecordsetPtr()>;

    CRecordListCnt(QWidget* dialog, std::vector<Column> columns);

    // Takes the place and id of the dialog's control and shows the source's rows; false without the
    // placeholder or the rows, or when a column's field is not among the rows' fields in the columns'
    // order. The host, when given, serves the list's colours and rights.
    bool CreateInPlaceOf(int placeholderId, RowSource source, IFlgInstance* host = nullptr);
    // Reads the rows again, standing on the same record where they still have it.
    void Reread();
    // The current row's identifier; false without a current row.
    bool GetID(com::Variant& id);
    // The rows' recordset standing on the current row; null without one.
    ado::Recordset* CurrentRecord();
    // Makes the row with the identifier current; false when the list has none.
    bool SelectID(const com::Variant& id);
    int RowCount() const;
    // The text a row shows in one of the list's shown columns (both from 0).
    std::string CellText(int row, int column) const;

private:
    QWidget* m_pDialog;
    std::vector<Column> m_columns;
    std::vector<std::string> m_fields;
    std::vector<CVelColInfo> m_columnInfo;
    RowSource m_source;
};

} // namespace qx::controls
