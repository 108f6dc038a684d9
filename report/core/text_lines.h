#pragma once
// Lines of cell texts and their measuring on an output device. A line break is LF, CR, or one of
// the pairs CR LF and LF CR, which count once. Texts are UTF-8: every cut falls between characters.

#include <cstdint>
#include <string>
#include <string_view>

namespace qx::report {
class CPaper;
}

namespace qx::report::detail {

bool IsBreak(char c);
// Length of the break at text[i]: 2 for a CR LF or LF CR pair, else 1.
std::size_t BreakLength(std::string_view text, std::size_t i);
// The line at pos, advancing pos past it and its break. An empty line comes back as its break
// character; the end of the text gives an empty line, which ends every loop over lines.
std::string_view GetLine(std::string_view text, std::size_t& pos);
// 1, plus 1 for every break.
int GetNoLines(std::string_view text);

std::int32_t TextWidth(CPaper& paper, std::string_view text);
std::int32_t TextHeight(CPaper& paper, std::string_view text);
std::int32_t WidestLine(CPaper& paper, std::string_view text);

// Characters taken off, one per step, from the side the alignment leaves free, until it fits.
std::string CutLine(CPaper& paper, std::string_view line, std::int32_t width, std::uint32_t justification);
// Word wrap to the width, keeping source breaks (as LF) and cutting words wider than a line.
std::string WrapWords(CPaper& paper, std::string_view text, std::int32_t width);

} // namespace qx::report::detail
