#pragma once
// The rows of a grid printout: the report's table "Grid" over a copy of the grid's recordset.
// Row r is the record at position r of the copy's view (the grid's filter and sort). "p<n>" (n from
// 1 to 40) is the text column n shows, read back by the column's data type; a database column
// name ("adr_Kod") reads the record's field; "id…" is 0.

#include "print/grid/gridprintparams.h"
#include "report/data/data_table.h"

#include <vector>

namespace qx::print {

class MIRREL_EXPORT CVelRpGridTable : public report::CCustomDataTable {
public:
    static constexpr long kPositionBase = 2000;
    static constexpr int kMaxColumns = 40;

    CVelRpGridTable() = default;
    void SetGrid(const GridSource* grid, RecordsetPtr recordset, int gridType,
                 const std::vector<PRINT_GRID_COL_INFO>* columns);

    int OpenTable(unsigned long, report::ov_string, int, report::ov_string, int, report::string_array*,
                  report::variant_array*) override;
    virtual int SetExtTable(unsigned long)
    {
        GoTop();
        return 1;
    }
    int CloseTable(int) override;
    int Go(long position) override;
    int Skip(long rows) override;
    long RecNo(int) override;
    report::ov_variant GetFieldValue(report::ov_string name) override;
    report::ov_variant GetFieldNoValue(int column) override;
    int GoTop() override;
    int Seek(report::variant_array*, int) override;
    int SetIndex(report::ov_string) override;
    int SetOrderBy(report::ov_string) override;
    int IsBOF() override { return m_row < 1 ? 1 : 0; }
    int IsEOF() override;
    int SetSeekExpr(report::ov_string) override { return 0; }
    int IsDeleted() override { return 0; }
    virtual report::ov_variant GetFieldOryginalValue(const char* name);
    virtual report::ov_variant GetIdValue();

private:
    int Code();
    long Records();
    bool PositionOnRow();

    const GridSource* m_grid = nullptr;
    RecordsetPtr m_recordset;
    int m_gridType = 0;
    long m_row = 0;
    const std::vector<PRINT_GRID_COL_INFO>* m_columns = nullptr;
};

} // namespace qx::print
