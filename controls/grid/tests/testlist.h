#pragma once
// A list container as a plug-in's list would be: the grid of the library over the list's own SQL,
// opened on the container's connection, and a sum row of the columns' sums.

#include "controls/grid/basecnt.h"
#include "controls/grid/basesumgrid.h"

namespace qx::controls::testing {

// A column as a plug-in describes it: the default colours; a column that is not shown is the list's
// identifier, always selected.
inline CVelColInfo ListColumn(std::int32_t id, const char* field, const char* caption, std::int32_t type,
                              std::int32_t width, bool shown = true, std::int32_t align = vaLeft,
                              std::int32_t sum = vsfNone, const char* format = nullptr)
{
    CVelColInfo c{};
    c.bForceInSQL = !shown;
    c.bAllowShow = shown;
    c.nColOption2 = sum != vsfNone;
    c.bAllowSort = 1;
    c.nCellType = type;
    c.szField = field;
    c.szCaption = caption;
    c.nWidth = width;
    c.szValueText = format;
    c.nHeaderAlign = c.nCellAlign = c.nSumAlign = align;
    c.nSumFunction = sum;
    c.bVisible = shown;
    c.clrCellBack = c.clrCellText = c.clrHeaderBack = c.clrHeaderText = c.clrSumBack = c.clrSumText = kDefaultColor;
    c.nColumnID = id;
    return c;
}

// A sum row whose values are its container's (GetCalcString).
class TestSumGrid : public CBaseSumGrid {
public:
    using CBaseSumGrid::CBaseSumGrid;
    bool GetStyleRowCol(ROWCOL row, ROWCOL column, CellStyle& style) override
    {
        if (!CBaseSumGrid::GetStyleRowCol(row, column, style))
            return false;
        std::string text;
        if (m_pCnt->GetCalcString(row, column, text, style))
            style.value = text;
        return true;
    }
};

class TestListCnt : public CBaseCnt {
public:
    using CBaseCnt::CBaseCnt;

    // The list's SQL is built and opened again whenever the container asks for its rows.
    ado::Recordset* GetRS() override
    {
        if (IsOwnSQL())
            if (RecordsetPtr rs = OpenListSql(); rs || !m_pMainRS)
                m_pMainRS = std::move(rs);
        return m_pMainRS.get();
    }
    CBaseGrid* CreateGridWnd() override { return new CBaseGrid(this); }
    CBaseSumGrid* CreateSumWnd() override
    {
        m_bOwnSum = 1;
        return new TestSumGrid(this);
    }
    // No sums query: the sum row asks the grid's own sums (GetCalcString).
    long InitSumRecordset(RecordsetPtr& rs) override
    {
        rs.reset();
        return S_OK;
    }
    int GetCalcString(ROWCOL, ROWCOL column, std::string& text, CellStyle&) override
    {
        com::Variant sum;
        if (!CachedColumnSum(column, sum))
            return FALSE;
        text = sum.isNull() ? std::string() : sum.toText();
        return TRUE;
    }
};

} // namespace qx::controls::testing
