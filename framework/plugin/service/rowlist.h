#pragma once
// The rows of a recordset as a read-only list in the place of a dialog's placeholder control,
// standing in for the grid container until a list of the grid kit takes its place: the current
// row's identifier (the first field), the recordset standing on the current row, a fresh read on
// request, the default command on a double click, and 0x8011 to the parent when the current row
// changes.

#include "framework/plugin/object/propgriddlg.h"
#include "platform/ado/recordset.h"
#include "platform/ui/message.h"

#include <QtCore/QPointer>
#include <QtWidgets/QTableWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace qx::flg {

class CFlgRowList {
public:
    // A shown column: the field and its heading.
    struct Column {
        std::string field;
        std::string heading;
    };
    using RowSource = std::function<std::shared_ptr<qx::ado::Recordset>()>;

    // Takes the place (and id) of the placeholder; false without it.
    bool CreateInPlaceOf(QWidget* dialog, int placeholderId, std::vector<Column> columns);
    // Where the rows come from; read at once and at every Refresh.
    void SetRowSource(RowSource source);
    void Refresh();
    // The command a double click sends to the dialog.
    void SetDefaultCommand(UINT command) { m_nDefaultCommand = command; }

    // The current row's identifier (its first field); false without a current row.
    bool GetID(qx::com::Variant& id);
    // The recordset standing on the current row; null without one.
    qx::ado::Recordset* CurrentRecord();
    // Makes the row with the identifier current; false when the list has none.
    bool SelectID(const qx::com::Variant& id);
    int RowCount() const;
    QTableWidget* Window() const { return m_pTable.data(); }

private:
    void Fill();
    void RowChanged();

    QPointer<QTableWidget> m_pTable;
    std::vector<Column> m_columns;
    RowSource m_source;
    std::shared_ptr<qx::ado::Recordset> m_rows;
    std::vector<qx::com::Variant> m_bookmarks;
    UINT m_nDefaultCommand = 0;
};

} // namespace qx::flg
