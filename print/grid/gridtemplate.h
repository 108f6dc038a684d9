#pragma once
// The report template of grid printouts: the page header with the firm and the print date, the
// standard document header, two titles, the table header, ten record groups over table "Grid"
// (fields p1 to p40), the line under the table, the table and page sums and the page footer, with
// the styles and script names the generated cells and programs use.

#include "print/grid/mirrel_export.h"
#include "report/core/report.h"

#include <filesystem>

namespace qx::print {

MIRREL_EXPORT report::CReport BuildGridTemplate();

// The template to print with: `requested` when that file exists, else the built-in one written
// into the user's cache folder (a failure to write it goes to the log).
MIRREL_EXPORT std::filesystem::path GridTemplateFile(const std::filesystem::path& requested);

} // namespace qx::print
