#pragma once
// A list container as a plug-in's list would be: the grid of the library over the list's own SQL,
// opened on the container's connection, and a sum row of the columns' sums.

#include "controls/grid/basecnt.h"
#include "controls/grid/basesumgrid.h"

namespace qx::controls::testing {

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
