#pragma once
// A list of rights in the place of a page's placeholder: one row per right with its fields, and,
// unless the list only shows, a tick per row in a first column of its own. Ticks belong to the rights' identifiers, so they
// survive a new set of rows (a filter that hides a right keeps its tick).

#include "platform/ado/recordset.h"

#include <QtCore/QPointer>
#include <QtWidgets/QTableWidget>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qx::dellora {

class CRightsList {
public:
    struct Column {
        std::string field;
        std::string heading;
        // A 0/1 field shown as a tick image that cannot be clicked, not as a number.
        bool tickImage = false;
    };

    // Takes the place of the placeholder; false without it. The first field of the rows is the
    // right's identifier.
    bool CreateInPlaceOf(QWidget* dialog, int placeholderId, std::vector<Column> columns, bool checkable);
    void SetRows(const std::shared_ptr<qx::ado::Recordset>& rows);
    // A list of a record only shown keeps its ticks as they are; it still scrolls.
    void SetReadOnly(bool readOnly);

    void SetChecked(std::int32_t id, bool checked);
    // Ticks every right shown.
    void CheckAll();
    // The ticked identifiers, in the order of the rows, then those not shown.
    std::vector<std::int32_t> Checked() const;
    bool IsChecked(std::int32_t id) const { return m_checked.contains(id); }
    int RowCount() const;
    QTableWidget* Window() const { return m_pTable.data(); }

private:
    void Fill();
    // The column of the right's first field: after the ticks' own column when the list has one.
    int FirstColumn() const { return m_bCheckable ? 1 : 0; }
    QPointer<QTableWidget> m_pTable;
    std::vector<Column> m_columns;
    std::shared_ptr<qx::ado::Recordset> m_rows;
    std::vector<std::int32_t> m_shown;
    std::set<std::int32_t> m_checked;
    bool m_bCheckable = true;
    bool m_bReadOnly = false;
};

} // namespace qx::dellora
