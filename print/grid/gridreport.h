#pragma once
// The report that prints a data grid. Each preparation rebuilds the freshly loaded grid template
// into a definition of the grid's visible columns: titles, page header and footer, the table
// header, one to ten record groups, the field declarations of table "Grid", sums per page and per
// table, and copies of the page's header and footer cells for every further page across when the
// columns are spread over several sheets. The rows come from a CVelRpGridTable over a copy of the
// grid's recordset.

#include "print/engine/velrpreport.h"
#include "print/grid/gridprintparams.h"
#include "print/grid/gridtable.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qx::print {

class MIRREL_EXPORT CVelRpReportGridBase : public CVelRpReport {
public:
    CVelRpReportGridBase();
    ~CVelRpReportGridBase() override;

    // Binds the grid once, right after construction; 1, or 0 (no grid, no columns, no screen).
    int SetGrid(GridSource* grid, RecordsetPtr recordset, int gridType, int numericFlags, int currencyFlags,
                int totalsFlags);
    int InitParams(const char* name, int numericFlags, int currencyFlags, int totalsFlags);
    // Every option filled from the grid again.
    void SetViewFromGrid();
    void SetDBSettings(std::shared_ptr<ado::Connection> connection, long filterID, long userID);
    int ReadOptionsFromDatabase();
    int WriteOptionsToDatabase();
    // Without a stored title 1, the main window's caption becomes it.
    int WindowName2Title();

    GridSource* GetGrid() const { return m_pGrid; }
    int GetGridType() const { return m_nGridType; }
    int GetNumericFlags() const { return m_nNumericFlags; }
    int GetCurrencyFlags() const { return m_nCurrencyFlags; }
    int GetTotalsFlags() const { return m_nTotalsFlags; }

    int OnPreparePrinting() override;
    int OnBeginPrinting() override;
    int OnEndPrinting() override;

    // Cell frame bits (1 top, 2 bottom, 4 left, 8 right) of a row kind's frame lines.
    static int GetFrameForCell(int flags, int row, int rows, int first, int last);

    PRINT_GRID_PARAMS m_Params;
    std::vector<int> m_aPrintOrder;
    std::vector<int> m_aColWidth;
    std::string m_strDialogPrinter;
    int m_bDialogTextPrintout = 0;
    int m_nPrintableWidth = 0;
    int m_nPagesAcross = 1;

protected:
    // One sum position of the sum groups: a copy of its column with the printed width.
    struct SumEntry {
        PRINT_GRID_COL_INFO info;
        int column = 0;
    };

    // What differs between the table header and a record group: the row height they take, the
    // frame lines, whether they stretch, how a text printout spaces the frame lines, the style,
    // the alias and the cell's own settings.
    struct Band {
        int PRINT_GRID_ROW_INFO::*height;
        int frame;
        bool stretch;
        bool linesApart;
        const char* style;
        std::string alias;
        std::function<int(report::CXTextCell& cell, int column)> fill;
    };

    int PrepareHeader();
    int GetColsOrder();
    int GetColsInfo();
    int CalcColWidths(int printableWidth);
    // One cell per print position into the group; the last cell added and the height taken.
    int LayOutBand(int group, const Band& band, int& previous, int& y);
    int SetupHeaderGroup();
    virtual int SetupHeaderCell(int, report::CXTextCell&) { return 1; }
    int SetupRecordGroup(const char* name, const PRINT_GRID_RECORD_GROUP_INFO& info);
    virtual int SetupRecordCell(int, report::CXTextCell&) { return 1; }
    std::string GetRecordCellExpr(int column);
    int AddReplaceString(report::CXTextCell& cell, int column);
    int KolumnaJestSumowana(int column) const;
    int SetFieldsInfoInReport(const char* tableName);
    int SetFieldsInfoInReport();
    // Takes a 40-field table and its declaration out of the template, for a derived report that
    // reads its rows from elsewhere; 1, or -1 (nothing changed) without such a table.
    int RemoveTableInfoInReport(const char* tableName);
    // The definition written to the user's TmpGrid.hdr and read back, as the printout takes it.
    void SaveAndReloadDefinition();
    int DuplicateCell(const char* alias);
    int DuplicateCellsForMultipage();

    int GetRecordGroupEndProgramLine(int column, std::string& line);
    int GetRecordGroupEndProgram(const std::vector<int>& columns, std::string& program);
    int SetupSumGroup();
    int GetSumGroupCellExpr(const std::vector<SumEntry>& entries, int column, std::string& page, std::string& carried,
                            std::string& total);
    int ModifySumGroupPrograms();
    // Zeroes the table accumulators of the summed columns (of the print order the preparation
    // laid out) when the report starts; 0.
    int ModifyStartProgramInitTables();
    // A derived report's say over the page, carried-over and running-total cells of a column.
    virtual int SetupSummaryCells(int, report::CXTextCell&, report::CXTextCell&, report::CXTextCell&) { return 1; }

    // The template's style and number format for values of an ADO data type; 1, or -1 for a type
    // the template has neither for.
    static int GetStyleFromType(std::string& style, short dataType);
    static int GetNumFormatFromType(std::string& format, short dataType);
    // How a derived report shows a grid column: its field, type (text), heading, style and number
    // format, and flag 1; 1, or -1.
    virtual int OnGetGridColumnInfo(int column, std::string& header, std::string& fieldName, short& dataType,
                                    std::string& style, std::string& numFormat, int& flag);

private:
    // The justification bits of a cell for a column's alignment (0 left, 1 centre, 2 right).
    static std::uint32_t AlignBits(int align);
    int Fail(const std::string& cause);
    int RowOf(int position) const;
    bool NewRow(int position) const;
    bool LastInRow(int position) const;
    // The summed visible columns in print order.
    std::vector<int> SummedColumns() const;
    // The variable index of the table of that name and of its block's last variable; false without it.
    bool FindTableBlock(const char* tableName, int& table, int& last);
    void ApplyNumberFormat(report::CXTextCell& cell, const std::string& format);
    int SumGroupCellExpr(const std::vector<SumEntry>& entries, int column, std::string& page, std::string& carried,
                         std::string& total, std::set<int>& visiting);

    GridSource* m_pGrid = nullptr;
    RecordsetPtr m_pRecordset;
    CVelRpGridTable* m_pGridTable = nullptr;
    std::shared_ptr<ado::Connection> m_pConnection;
    long m_nFilterID = 0;
    long m_nUserID = 0;
    int m_nGridType = 0;
    int m_nNumericFlags = 1;
    int m_nCurrencyFlags = 1;
    int m_nTotalsFlags = 0;
    std::string m_failure;
};

} // namespace qx::print
