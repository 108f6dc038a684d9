#pragma once
// The printout of a summary through the print engine: its title and the parameters it was computed
// for, a line of column captions, a line per row of the result and the sums of the amount
// columns. Every value reaches the report through its tables, never through its script text.

#include "plugins/reports/settlements/csvexport.h"
#include "print/engine/velrpreport.h"

class QWidget;

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qx::vantel {

class SummaryPrintout {
public:
    SummaryPrintout(std::string title, std::string subtitle, ado::Recordset& rows, std::vector<SummaryColumn> columns);

    // The definition and the tables, given to a report of the engine.
    void Attach(print::CVelRpReport& report) const;
    // Prepares and prints into a PDF file; false with the engine's text in `error`.
    bool PrintToPdf(const std::filesystem::path& file, std::string& error) const;
    // The engine's print dialog over the printout (printer, PDF file or preview).
    void RunPrintDialog(QWidget* parent) const;

    report::CReport Definition() const;

private:
    std::vector<SummaryColumn> m_columns;
    std::vector<std::int32_t> m_widths;  // HiMetric, each column's
    std::shared_ptr<ado::Recordset> m_pHeader;  // Tytul, Podtytul
    std::shared_ptr<ado::Recordset> m_pRows;    // c0 … as texts
    std::shared_ptr<ado::Recordset> m_pSums;    // c0 … as texts
};

} // namespace qx::vantel
