#pragma once
// What the runtime makes of the report definition's numbered fields: which page words are the
// margins, the outline bottom and the page break, and which group fields and flags drive the
// layout. Every module that edits a definition for the runtime goes through these names.

#include "report/core/report_records.h"

#include <cstdint>

namespace qx::report {

// Page: lengths in HiMetric (0.01 mm).
inline std::int32_t& PageLeftMargin(rPage& page) { return page.sideMargin1; }
inline std::int32_t& PageRightMargin(rPage& page) { return page.sideMargin2; }
// The sheet width when it is narrower than the page: a wider page is cut into sheets across.
inline std::int32_t& PageBreak(rPage& page) { return page.word22; }
// The space above the bottom margin kept for the page footer groups.
inline std::int32_t& OutlineBottom(rPage& page) { return page.word23; }

// Groups: the second expression is the condition, the third text names the data table.
inline ov_string& GroupCondition(rGroup& group) { return group.expression2; }
inline ov_string& GroupTable(rGroup& group) { return group.text7; }
inline ov_string& GroupStartProgram(rGroup& group) { return group.script1; }
inline ov_string& GroupEndProgram(rGroup& group) { return group.script2; }

enum GroupFlag : std::int32_t {
    groupPageHeader = 0x100,    // printed at the top of every page
    groupPageFooter = 0x200,    // printed at the bottom of every page, in the outline bottom
    groupRepeated = 0x400,      // printed again after a page break while the data after it runs
    groupHasCondition = 0x10000,
    groupHidden = 0x80000,
};

// Vertical tab codes of a cell (kept in bits 8-15 of its tab word).
enum CellYTab : std::uint32_t {
    yTabSameLine = 0,       // the top of the cell before it, plus its own top
    yTabBelow = 0x100,      // under the cell before it
    yTabPageFirst = 0x500,  // codes 5 to 10: the top is a position on the page
    yTabPageLast = 0xA00,
    yTabNewLine = 0xB00,    // the band's top plus its own top
};

// Horizontal tab codes (bits 0-7).
enum CellXTab : std::uint32_t {
    xTabUnder = 0,     // the left edge of the cell before it
    xTabAfter = 1,     // right of the cell before it, plus its own left
    xTabLineStart = 2, // the left margin plus its own left
    xTabPage = 5,      // a position on the page
    xTabFromRight = 6, // its own left measured from the right margin to its right edge
};

} // namespace qx::report
