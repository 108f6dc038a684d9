#pragma once
// A summary as a file a spreadsheet opens: UTF-8 with its byte-order mark, fields separated by
// semicolons, amounts with a decimal comma and no grouping, a heading line of the column captions.

#include "platform/ado/recordset.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qx::vantel {

// A column of a summary's export.
struct SummaryColumn {
    std::string caption;
    std::string field;
    bool amount = false;
};

// The text of a value as exported; an amount with two decimals and no grouping.
std::string summaryValueText(const com::Variant& value, bool amount);

// The whole text, every row of the recordset from the first (its position is kept).
std::string csvText(ado::Recordset& rows, const std::vector<SummaryColumn>& columns);
// Written whole or not at all; throws qx::base::Error naming the file.
void exportCsv(const std::filesystem::path& file, ado::Recordset& rows, const std::vector<SummaryColumn>& columns);

} // namespace qx::vantel
