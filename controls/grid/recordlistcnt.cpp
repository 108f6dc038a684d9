#include "controls/grid/recordlistcnt.h"

#include "controls/grid/basegrid.h"
#include "controls/grid/gridmodel.h"
#include "platform/ui/window.h"

namespace qx::controls {

namespace {

// A plain read-only list whose columns share its width, with no saved configuration of its own.
const CVelListInfo kRecordList{0, 0, nullptr, 0, 0, 1, 1, 0, 0, 0, 1, 18, 18, 15, "", kDefaultColor,
                               kDefaultColor, nullptr, nullptr, 1, "", 0};

// A column of the list; a field without a heading is read but never shown.
CVelColInfo columnInfo(const std::string& field, const std::string* heading, std::int32_t id)
{
    CVelColInfo info{};
    info.bForceInSQL = heading ? 0 : 1;
    info.bAllowShow = heading ? 1 : 0;
    info.bAllowSort = heading ? 1 : 0;
    info.szField = field.c_str();
    info.szCaption = heading ? heading->c_str() : "";
    info.nWidth = heading ? 120 : 0;
    info.bVisible = heading ? 1 : 0;
    info.clrCellBack = info.clrCellText = info.clrHeaderBack = info.clrHeaderText = info.clrSumBack =
        info.clrSumText = kDefaultColor;
    info.nColumnID = id;
    return info;
}

long fieldIndex(ado::Recordset& rows, const ado::Field& field)
{
    for (long i = 0; i < rows.fields().count(); ++i)
        if (&rows.fields().item(i) == &field)
            return i;
    return -1;
}

} // namespace

CRecordListCnt::CRecordListCnt(QWidget* dialog, std::vector<Column> columns)
    : CListCnt(dialog), m_pDialog(dialog), m_columns(std::move(columns))
{
}

bool CRecordListCnt::CreateInPlaceOf(int placeholderId, RowSource source, IFlgInstance* host)
{
    m_source = std::move(source);
    QWidget* placeholder = m_pDialog ? ui::dialogItem(m_pDialog, placeholderId) : nullptr;
    RecordsetPtr rows = m_source ? m_source() : nullptr;
    if (!placeholder || !rows)
        return false;
    // The grid binds its columns to the rows' fields by position: every field gets a column in the
    // rows' order, shown when the dialog names it. Names are matched as the recordset matches them
    // (without case: the database folds unquoted names). The shown columns must come in the rows'
    // order, so that a column's number means the same to the dialog and to the grid. The descriptions
    // point into m_fields and m_columns, which stay as they are while the list lives.
    std::vector<const std::string*> headings(static_cast<std::size_t>(rows->fields().count()), nullptr);
    long previous = -1;
    for (const Column& column : m_columns) {
        const ado::Field* field = rows->fields().find(column.field);
        const long index = field ? fieldIndex(*rows, *field) : -1;
        if (index <= previous)
            return false;
        headings[static_cast<std::size_t>(index)] = &column.heading;
        previous = index;
    }
    m_fields.clear();
    m_columnInfo.clear();
    for (long i = 0; i < rows->fields().count(); ++i)
        m_fields.push_back(rows->fields().item(i).name());
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_columnInfo.push_back(columnInfo(m_fields[i], headings[i], static_cast<std::int32_t>(i + 1)));
    SetConfig(&kRecordList, m_columnInfo.data(), static_cast<int>(m_columnInfo.size()), nullptr, 0, host, nullptr);
    SetMainRecordset(std::move(rows));
    return SUCCEEDED(Init(placeholder));
}

void CRecordListCnt::Reread()
{
    CBaseGrid* grid = Grid();
    RecordsetPtr rows = grid && m_source ? m_source() : nullptr;
    if (!rows)
        return;
    com::Variant current;
    const bool had = grid->GetID(current);
    ReplaceMainRecordset(std::move(rows), TRUE);
    if (!had || !grid->MoveToID(current, 1, 1))
        grid->SelFirstRow();
}

bool CRecordListCnt::GetID(com::Variant& id)
{
    // Reading the identifier puts the grid's recordset on the current row.
    return Grid() && Grid()->GetID(id);
}

ado::Recordset* CRecordListCnt::CurrentRecord()
{
    com::Variant id;
    return GetID(id) ? Grid()->GetRecordset().get() : nullptr;
}

bool CRecordListCnt::SelectID(const com::Variant& id) { return Grid() && Grid()->MoveToID(id, 1, 1); }

int CRecordListCnt::RowCount() const { return Grid() ? static_cast<int>(Grid()->Model().records()) : 0; }

std::string CRecordListCnt::CellText(int row, int column) const
{
    CBaseGrid* grid = Grid();
    if (!grid || row < 0 || row >= RowCount())
        return {};
    return grid->Model().data(grid->Model().index(row, column), Qt::DisplayRole).toString().toStdString();
}

} // namespace qx::controls
