#pragma once
// Tools that rework stored report definitions: copying the second-page layout between the report
// files of a folder, moving a layout to another line pitch, and snapping heights to the grid.

#include "print/engine/pressan_export.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qx::print {

class CVelRpReport;

struct PRESSAN_EXPORT ReportUpdateResult {
    int updated = 0;                  // target files written
    int found = 0;                    // report files taken into pairs
    std::vector<std::string> errors;  // one Polish line per file that failed
};

// The report files (*.hdr, any case) of the folder in name order are taken in pairs: the first of
// a pair receives the cells of the second's group "Strona druga" and is written back. A file left
// without a partner, a pair without the group and a file that cannot be read or written are told
// in the errors; nothing else is changed. With `subfolders` every folder below is done too.
PRESSAN_EXPORT ReportUpdateResult VelRpUpdateReports(const std::filesystem::path& folder, bool subfolders);

// Moves the vertical layout from the report's line pitch to a new one (HiMetric, ten times the
// stored step). 0 and nothing changed for a pitch, old or new, that is not positive; else 1.
PRESSAN_EXPORT int ChangeLPIToNewValue(CVelRpReport* report, int newPitch);
// Group and cell heights within 9 of a whole number of lines become that; the others whole
// tenths of a millimetre. Nothing changes for a report without a positive pitch.
PRESSAN_EXPORT void CheckSnapToGrid(CVelRpReport* report);
PRESSAN_EXPORT int SnapHeight(int height, int pitch);

} // namespace qx::print
