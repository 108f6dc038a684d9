#pragma once
// A generated page as it is kept: every printed cell at its place on the sheet with the text laid
// out for it. Replaying a page draws exactly these cells on any device at any scale.

#include "report/core/text_cell.h"

#include <cstdint>
#include <vector>

namespace qx::report {

struct PlacedCell {
    // The cell's left, top, width and height are its place on the sheet (HiMetric); its wrap and
    // growth are done, so drawing it lays the text out as it stands.
    CXTextCell cell;
    ov_string text;
};

struct StoredPage {
    std::int32_t width = 0; // the sheet, HiMetric
    std::int32_t height = 0;
    int number = 0;          // the generated page it belongs to, from 1
    int sheet = 0;           // its sheet across, from 0
    std::vector<PlacedCell> cells;
};

} // namespace qx::report
