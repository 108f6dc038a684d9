#pragma once
// Reports of the older generation of the engine: an image that begins with "DDR", with one-letter
// sections from offset 16 (a letter, a 16-bit length, the payload), measures as float centimetres
// and expressions in their own notation. They are read and converted into the current model;
// nothing writes them.

#include "report/core/memfile.h"
#include "report/core/ov_string.h"
#include "report/core/scrivel_export.h"

namespace qx::report {

class CReport;

// Rewrites an old expression into the current script notation, starting at a depth of open «
// brackets: « » become braces at the outer level, @n and $n the numeric and text variable tables,
// @ADD and @SUB assignments, -> a full stop, #NZŁ, #IF and #ABS their current names.
SCRIVEL_EXPORT ov_string ConvertOldExpression(const ov_string& text, int depth);

// Fills the report from an old image; members of missing sections keep their values.
void ConvertOldReport(CReport& report, COVMemFile& file);

} // namespace qx::report
