#include "controls/grid/recordlistcnt.h"

#include "controls/grid/basegrid.h"
#include "controls/grid/gridmodel.h"
#include "platform/ui/window.h"

namespace qx::controls {

namespace {

// A plain read-only list whose columns share its width, with no saved configuration of its own.
const CVelListInfo kRecordList{0, 0, nullptr, 0, 0, 1, 1, 0, 0, 0, 1, 18, 18, 15, "", kDefaultColor,
                               kDefaultColor, nullptr, nullptr, 1, "", 0};

CVelColInfo columnInfo(const CRecordListCnt::Column& column, std::int32_t id)
{
    CVelColInfo info{};
    info.bAllowShow = 1;
    info.bAllowSort = 1;
    info.szField = column.field.c_str();
    info.szCaption = column.heading.c_str();
    info.nWidth = 120;
    info.bVisible = 1;
    info.clrCellBack = info.clrCellText = info.clrHeaderBack = info.clrHeaderText = info.clrSumBack =
        info.clrSumText = kDefaultColor;
    info.nColumnID = id;
    return info;
}

} // namespace

CRecordListCnt::CRecordListCnt(QWidget* dialog, std::vector<Column> columns)
    : CListCnt(dialog), m_pDialog(dialog), m_columns(std::move(columns))
{
    // The descriptions point into m_columns, which stays as it is while the list lives.
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        m_columnInfo.push_back(columnInfo(m_columns[i], static_cast<std::int32_t>(i + 1)));
}

bool CRecordListCnt::CreateInPlaceOf(int placeholderId, RowSource source, IFlgInstance* host)
{
    m_source = std::move(source);
    QWidget* placeholder = m_pDialog ? ui::dialogItem(m_pDialog, placeholderId) : nullptr;
    RecordsetPtr rows = m_source ? m_source() : nullptr;
    if (!placeholder || !rows)
        return false;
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

std::string CRecordListCnt::CellText(int row, int column)
{
    com::Variant value;
    if (column < 0 || column >= static_cast<int>(m_columns.size()) || row < 0 || row >= RowCount() ||
        FAILED(GetValueFromRow(static_cast<ROWCOL>(row + 1), com::Variant(m_columns[column].field), value)))
        return {};
    return value.isNull() || value.isEmpty() ? std::string() : value.toText();
}

} // namespace qx::controls
