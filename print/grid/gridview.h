#pragma once
// Printing a list with one call: the entry takes a read-only copy of the grid's recordset with
// its filter and sort (the grid's own place is given back), builds a grid report over it with the
// office's firm data as report variables, and runs the list's print dialog on the grid template.
// InstallGridPrinting makes it the grid kit's printing entry.

#include "platform/ado/connection.h"
#include "print/grid/gridreport.h"

#include <filesystem>
#include <memory>

namespace qx::controls {
class CBaseGrid;
}

// For a host that reaches the library from a module of its own: makes the library's resources (the
// date button, the font buttons' icons) known to it. Found by its bare name.
extern "C" MIRREL_EXPORT void InitGridDll();

namespace qx::print {

class MIRREL_EXPORT CVelRpGridView {
public:
    explicit CVelRpGridView(controls::CBaseGrid* grid);
    // A grid described by its roles (tests, other grids).
    explicit CVelRpGridView(std::shared_ptr<GridSource> grid);
    virtual ~CVelRpGridView();

    // The template to print with; the built-in one when the file is missing.
    void SetTemplateFile(std::filesystem::path file) { m_templateFile = std::move(file); }
    void DoFilePrint(const std::shared_ptr<ado::Connection>& connection, const char* name, const char* title1,
                     const char* title2);
    void DoFilePrintEx(const std::shared_ptr<ado::Connection>& connection, const char* name, const char* title1,
                       const char* title2, int sumAtEnd, int sumCurrency, int sumNumeric);
    // The report DoFilePrintEx prints: bound to the copy, titles, summing and firm data set.
    std::unique_ptr<CVelRpReportGridBase> CreateReport(const std::shared_ptr<ado::Connection>& connection,
                                                       const char* title1, const char* title2, int sumAtEnd,
                                                       int sumCurrency, int sumNumeric);
    const RecordsetPtr& RecordsetCopy() const { return m_recordset; }

private:
    void CopyRecordset();

    std::shared_ptr<GridSource> m_grid;
    RecordsetPtr m_recordset;
    std::filesystem::path m_templateFile;
};

// The firm data of the office (address type 8) as the report variables strPdm1 to strPdm3.
MIRREL_EXPORT void SetFirmVariables(CVelRpReport& report, const std::shared_ptr<ado::Connection>& connection);

// Makes list printing the grid kit's print entry.
MIRREL_EXPORT void InstallGridPrinting();

} // namespace qx::print
