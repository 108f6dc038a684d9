#pragma once
// Tools that rework stored report definitions: copying the second-page layout between the report
// files of a folder, moving a layout to another line pitch, and snapping heights to the grid.

#include "print/engine/pressan_export.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qx::print {

class CVelRpReport;

// The report files (*.hdr, any case) of the folder in name order are taken in pairs: the first of
// a pair receives the cells of the second's group "Strona druga", goes through the report check
// and is written back. An odd last file pairs with the one before it; a file alone pairs with none.
// Every file taken is made writable first. A pair whose file cannot be read is skipped (the cause
// goes to the log). With `subfolders` every folder below is done too. Where given, `updated` gets
// the number of files written and `found` the number taken (two a pair); the result is always 1.
PRESSAN_EXPORT int VelRpUpdateReports(const std::string& folder, int subfolders, int* updated, int* found);

// Moves the vertical layout from the report's line pitch to a new one (HiMetric, ten times the
// stored step); a report without a positive pitch stays as it is. Always 1.
PRESSAN_EXPORT int ChangeLPIToNewValue(CVelRpReport* report, int newPitch);
// Group and cell heights within 9 of a whole number of lines become that; the others whole
// tenths of a millimetre. Nothing changes for a report without a positive pitch.
PRESSAN_EXPORT void CheckSnapToGrid(CVelRpReport* report);

} // namespace qx::print
