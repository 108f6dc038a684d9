#pragma once
// Where scripts stand in report texts. A program (init, start, a group's programs) is a run of
// sections in braces; a cell expression is text printed as it stands with script blocks in
// braces. Braces inside a string literal of a script belong to the literal.

#include "report/runtime/runtime_export.h"

#include <string>
#include <string_view>
#include <vector>

namespace qx::report::script {

struct Segment {
    bool script = false;    // a block in braces (without them), else literal text
    std::string_view text;
    std::size_t offset = 0; // of the text in the whole
};

// The position of the brace that closes the one before `from`, or npos.
RUNTIME_EXPORT std::size_t ClosingBrace(std::string_view text, std::size_t from);

// A program's sections; a program without braces is one section. Throws basic_exeption (20
// expected lexeme) for an unclosed brace and (21) for anything but blanks between sections.
std::vector<Segment> ProgramSections(std::string_view program);
// Literal text and blocks of a cell expression; an unclosed brace throws as above.
std::vector<Segment> CellSegments(std::string_view expression);

// A cell expression that prints exactly `text`, braces and quotes included.
RUNTIME_EXPORT std::string LiteralCellText(std::string_view text);

} // namespace qx::report::script
