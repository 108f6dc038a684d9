/*
 * Binds an edit grid to its data: the container takes a numbered recordset out of a data object
 * and creates the grid and sum windows that show it. SetDataSet keeps the recordset number and the
 * parent id beside the object, because the grid needs them again when it starts a new record.
 * Storing is passed on to the grid, where the waiting changes live.
 */
#include "controls/grid/editcnt.h"

#include "interfaces/data.h"
#include "platform/ado/com_objects.h"
#include "platform/com/com_error.h"

#include <utility>

namespace qx::controls {

CEditCnt::CEditCnt(QWidget* parent) : CBaseCnt(parent) {}

CEditCnt::~CEditCnt()
{
    m_pDataSet.reset();
    m_vtParentId = com::Variant();
}

BOOL CEditCnt::SetAllowAdd(BOOL allow)
{
    // The previous setting is handed back, so a caller can restore it.
    return std::exchange(m_bAllowAdd, allow);
}

BOOL CEditCnt::SetAllowDel(BOOL allow)
{
    return std::exchange(m_bAllowDel, allow);
}

long CEditCnt::SetDataSet(IUnknown* data, long recordsetNr, const com::Variant& parentId)
{
    com::ComPtr<IFlgDataSet> dataSet;
    // A null object counts as S_OK here and, like E_NOINTERFACE, ends in the E_POINTER thrown
    // below.
    const HRESULT queried = data ? data->QueryInterface(IFlgDataSet::iid, reinterpret_cast<void**>(dataSet.put())) : S_OK;
    // The previous data set goes whatever the query answers: a failed query leaves none.
    m_pDataSet = dataSet;
    if (FAILED(queried) && queried != E_NOINTERFACE)
        com::throwComError(queried);
    if (!m_pDataSet)
        com::throwComError(E_POINTER);
    com::ComPtr<IDispatch> recordset;
    // From here on a failure is returned, where those above are thrown.
    if (const HRESULT hr = m_pDataSet->GetRecordset(recordsetNr, recordset.put()); FAILED(hr))
        return hr;
    RecordsetPtr rows = ado::recordsetOf(recordset.get());
    if (!rows)
        return E_POINTER;
    SetMainRecordset(std::move(rows));
    // Makes the grid ask the object to prepare each new record.
    m_nUseDataSet = 1;
    m_nDataSetRecordsetNr = recordsetNr;
    m_vtParentId = parentId;
    return S_OK;
}

void CEditCnt::SetConnection(IDispatch* connection)
{
    if (ConnectionPtr taken = ado::connectionOf(connection); taken != m_pConnection)
        m_pConnection = std::move(taken);
}

void CEditCnt::SetColumnReadOnly(long columnId, BOOL readOnly)
{
    CBaseCustGridCfg* cfg = GetCfg();
    if (!cfg)
        return;
    CVelColInfoCustImpl* column = cfg->GetColumnInfo(cfg->GetColumnIndexFromColumnID(columnId));
    if (!column)
        return;
    column->bReadOnly = readOnly ? 1 : 0;
    // A shown column takes it at once; the others at the next customisation.
    if (column->bAllowShow && column->bVisible && m_pGrid)
        if (const ROWCOL shown = m_pGrid->GetColumnFromColumnId(columnId); shown != kNoRowCol && shown >= 1 &&
                                                                           shown <= m_pGrid->Model().columns().size()) {
            // Grid columns count from 1, the vector from 0.
            m_pGrid->Model().columns()[shown - 1].style.readOnly = readOnly != 0;
            m_pGrid->viewport()->update();
        }
}

BOOL CEditCnt::UpdateIfNeeded(std::string* message)
{
    auto* grid = dynamic_cast<CEditGrid*>(m_pGrid);
    return grid ? grid->UpdateIfNeeded(message) : FALSE;
}

CBaseGrid* CEditCnt::CreateGridWnd()
{
    auto* grid = new CEditGrid(this);
    m_bOwnGrid = 1;
    return grid;
}

CBaseSumGrid* CEditCnt::CreateSumWnd()
{
    // The flag stays 0 if the constructor throws.
    m_bOwnSum = 0;
    auto* sum = new CEditSumGrid(this);
    m_bOwnSum = 1;
    return sum;
}

ado::Recordset* CEditCnt::GetRS()
{
    return m_pMainRS ? CBaseCnt::GetRS() : nullptr;
}

long CEditCnt::InitSumRecordset(RecordsetPtr& rs)
{
    // An empty recordset with S_OK: the grid's aggregates feed the sum row instead.
    rs.reset();
    return S_OK;
}

} // namespace qx::controls
