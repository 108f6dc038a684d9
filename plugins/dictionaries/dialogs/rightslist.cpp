#include "plugins/dictionaries/dialogs/rightslist.h"

#include "controls/views/textitemdelegate.h"
#include "platform/ui/window.h"

#include <QtWidgets/QHeaderView>

#include <algorithm>

namespace qx::dellora {

bool CRightsList::CreateInPlaceOf(QWidget* dialog, int placeholderId, std::vector<Column> columns, bool checkable)
{
    QWidget* placeholder = qx::ui::dialogItem(dialog, placeholderId);
    if (!placeholder) return false;
    m_columns = std::move(columns);
    m_bCheckable = checkable;
    auto* table = new QTableWidget(dialog);
    table->setColumnCount(static_cast<int>(m_columns.size()) + FirstColumn());
    // The ticks of a list to choose from stand in a column of their own, before the right's columns.
    QStringList headings;
    if (m_bCheckable) headings << QString();
    for (const Column& column : m_columns) headings << QString::fromStdString(column.heading);
    table->setHorizontalHeaderLabels(headings);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    // Rows as high as their text (Polish capitals with their accents), as in the program's other
    // lists: a page shows most of the rights.
    table->setItemDelegate(new qx::controls::CTextItemDelegate(table));
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leads on to the dialog's next control; the arrows walk the rights.
    table->setTabKeyNavigation(false);
    qx::ui::setControlId(table, placeholderId);
    // Gone at once: the layout finds the list by the placeholder's id.
    qx::ui::takePlaceOf(table, placeholder);
    delete placeholder;
    table->show();
    // A whole row is the right: the current cell keeps to the ticks, so Space ticks whichever
    // column the row was clicked in.
    QObject::connect(table, &QTableWidget::currentCellChanged, table, [table](int row, int column) {
        if (row >= 0 && column > 0) table->setCurrentCell(row, 0);
    });
    QObject::connect(table, &QTableWidget::itemChanged, table, [this](QTableWidgetItem* item) {
        if (item->column() != 0 || !m_bCheckable) return;
        const auto id = item->data(Qt::UserRole).value<std::int32_t>();
        if (item->checkState() == Qt::Checked)
            m_checked.insert(id);
        else
            m_checked.erase(id);
    });
    m_pTable = table;
    Fill();
    return true;
}

void CRightsList::SetRows(const std::shared_ptr<qx::ado::Recordset>& rows)
{
    m_rows = rows;
    Fill();
}

void CRightsList::SetReadOnly(bool readOnly)
{
    m_bReadOnly = readOnly;
    Fill();
}

void CRightsList::Fill()
{
    if (!m_pTable) return;
    const QSignalBlocker quiet(m_pTable.data());
    m_pTable->setRowCount(0);
    m_shown.clear();
    if (!m_rows || (m_rows->bof() && m_rows->eof())) return;
    for (m_rows->moveFirst(); !m_rows->eof(); m_rows->moveNext()) {
        const int row = m_pTable->rowCount();
        m_pTable->insertRow(row);
        const auto id = m_rows->fields()[0].value().converted(VT_I4).get<VT_I4>();
        m_shown.push_back(id);
        if (m_bCheckable) {
            auto* tick = new QTableWidgetItem();
            tick->setCheckState(m_checked.contains(id) ? Qt::Checked : Qt::Unchecked);
            if (m_bReadOnly) tick->setFlags(tick->flags() & ~Qt::ItemIsUserCheckable);
            m_pTable->setItem(row, 0, tick);
        }
        for (std::size_t column = 0; column < m_columns.size(); ++column) {
            const auto value = m_rows->fields()[m_columns[column].field].value();
            auto* item = new QTableWidgetItem();
            if (m_columns[column].tickImage) {
                item->setData(Qt::CheckStateRole, !value.isNull() && value.toText() != "0" ? Qt::Checked : Qt::Unchecked);
                item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            } else if (!value.isNull()) {
                item->setText(QString::fromStdString(value.toText()));
            }
            m_pTable->setItem(row, static_cast<int>(column) + FirstColumn(), item);
        }
        m_pTable->item(row, 0)->setData(Qt::UserRole, id);
    }
    m_pTable->resizeColumnsToContents();
    m_pTable->horizontalHeader()->setStretchLastSection(true);
}

void CRightsList::SetChecked(std::int32_t id, bool checked)
{
    if (checked)
        m_checked.insert(id);
    else
        m_checked.erase(id);
    Fill();
}

void CRightsList::CheckAll()
{
    m_checked.insert(m_shown.begin(), m_shown.end());
    Fill();
}

std::vector<std::int32_t> CRightsList::Checked() const
{
    std::vector<std::int32_t> result;
    for (const std::int32_t id : m_shown)
        if (m_checked.contains(id)) result.push_back(id);
    for (const std::int32_t id : m_checked)
        if (std::find(m_shown.begin(), m_shown.end(), id) == m_shown.end()) result.push_back(id);
    return result;
}

int CRightsList::RowCount() const { return m_pTable ? m_pTable->rowCount() : 0; }

} // namespace qx::dellora
