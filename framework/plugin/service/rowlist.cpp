/*
 * Fills a table widget from a recordset and keeps one bookmark per table row, so that a row number
 * leads back to its record. Fill is the one place that reads the source; creation, a new source
 * and Refresh all go through it. Selection runs the other way: the table's current row picks a
 * bookmark, the recordset moves there, and the first field is the identifier that is sent to the
 * parent.
 */
#include "framework/plugin/service/rowlist.h"

#include "controls/dialogs/listcontrol.h"
#include "platform/ui/window.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QTableWidget>

namespace qx::flg {

bool CFlgRowList::CreateInPlaceOf(QWidget* dialog, int placeholderId, std::vector<Column> columns)
{
    m_columns = std::move(columns);
    QStringList headings;
    for (const Column& column : m_columns) headings << QString::fromStdString(column.heading);
    m_pTable = qx::controls::RowListInPlaceOf(dialog, placeholderId, headings);
    if (!m_pTable) return false;
    // The table is also the context object of both connections, so they end when it is destroyed.
    QObject::connect(m_pTable, &QTableWidget::cellDoubleClicked, m_pTable, [this](int, int) {
        if (m_nDefaultCommand != 0 && m_pTable)
            qx::ui::sendMessage(m_pTable->parentWidget(), WM_COMMAND, MAKEWPARAM(m_nDefaultCommand, 0), 0);
    });
    QObject::connect(m_pTable, &QTableWidget::currentCellChanged, m_pTable,
                     [this](int row, int, int previous, int) {
                         if (row != previous) RowChanged();
                     });
    Fill();
    return true;
}

// A source set before the table exists is only kept, as Fill returns early; CreateInPlaceOf then
// reads it.
void CFlgRowList::SetRowSource(RowSource source)
{
    m_source = std::move(source);
    Fill();
}

void CFlgRowList::Refresh()
{
    // The identifier is copied out first because Fill replaces the recordset. With row 3 current,
    // Fill goes silently to row 0 and SelectID back to 3, which the parent hears of.
    qx::com::Variant current;
    const bool had = GetID(current);
    Fill();
    // The list stands on the same record where it still has it.
    if (had) SelectID(current);
}

void CFlgRowList::Fill()
{
    if (!m_pTable) return;
    m_rows = m_source ? m_source() : nullptr;
    m_bookmarks.clear();
    // Clearing and filling move the current cell; blocked signals keep the parent from hearing of
    // rows half read.
    const QSignalBlocker quiet(m_pTable.data());
    m_pTable->clearContents();
    m_pTable->setRowCount(0);
    // Both ends at once mean no records, where moveFirst would have nothing to stand on.
    if (!m_rows || (m_rows->bof() && m_rows->eof())) return;
    int row = 0;
    for (m_rows->moveFirst(); !m_rows->eof(); m_rows->moveNext(), ++row) {
        m_pTable->insertRow(row);
        m_bookmarks.push_back(m_rows->bookmark());
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            // A column whose field the recordset lacks stays blank, as a null value does.
            const auto* field = m_rows->fields().find(m_columns[c].field);
            const qx::com::Variant value = field ? field->value() : qx::com::Variant();
            const std::string text = value.isNull() || value.isEmpty() ? std::string() : value.toText();
            m_pTable->setItem(row, static_cast<int>(c), new QTableWidgetItem(QString::fromStdString(text)));
        }
    }
    m_pTable->setCurrentCell(0, 0);
}

int CFlgRowList::RowCount() const { return m_pTable ? m_pTable->rowCount() : 0; }

qx::ado::Recordset* CFlgRowList::CurrentRecord()
{
    if (!m_pTable || !m_rows) return nullptr;
    const int row = m_pTable->currentRow();
    if (row < 0 || row >= static_cast<int>(m_bookmarks.size())) return nullptr;
    m_rows->setBookmark(m_bookmarks[static_cast<std::size_t>(row)]);
    return m_rows.get();
}

bool CFlgRowList::GetID(qx::com::Variant& id)
{
    qx::ado::Recordset* record = CurrentRecord();
    if (!record || record->fields().count() == 0) return false;
    id = record->fields()[0].value();
    return true;
}

bool CFlgRowList::SelectID(const qx::com::Variant& id)
{
    if (!m_rows) return false;
    for (std::size_t row = 0; row < m_bookmarks.size(); ++row) {
        m_rows->setBookmark(m_bookmarks[row]);
        // The text comparison lets the number 5 find a key stored as the text "5".
        if (qx::com::exactlyEqual(m_rows->fields()[0].value(), id).value_or(false) ||
            m_rows->fields()[0].value().toText() == id.toText()) {
            m_pTable->setCurrentCell(static_cast<int>(row), 0);
            return true;
        }
    }
    return false;
}

void CFlgRowList::RowChanged()
{
    qx::com::Variant id;
    if (!GetID(id)) return;
    qx::ui::sendMessage(m_pTable->parentWidget(), WM_FLG_ROWCHANGED, static_cast<WPARAM>(qx::ui::controlId(m_pTable)),
                        qx::ui::toLParam(&id));
}

} // namespace qx::flg
