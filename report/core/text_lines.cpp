#include "report/core/text_lines.h"

#include "report/core/paper.h"
#include "report/core/text_cell.h"

#include <algorithm>
#include <vector>

namespace qx::report::detail {

namespace {

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offsets at which the characters of text begin, and its length at the end.
std::vector<std::size_t> CharacterStarts(std::string_view text)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!IsContinuationByte(text[i]))
            starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

std::size_t NextCharacter(std::string_view text, std::size_t i)
{
    ++i;
    while (i < text.size() && IsContinuationByte(text[i]))
        ++i;
    return i;
}

std::size_t PreviousCharacter(std::string_view text, std::size_t end)
{
    while (end > 0 && IsContinuationByte(text[--end])) {
    }
    return end;
}

bool IsWordCharacter(char c)
{
    return c != ' ' && !IsBreak(c);
}

// Bytes of the longest beginning of a word that fits the width, found by bisection with one
// measurement per step; at least one character stays.
std::size_t FittingPrefix(CPaper& paper, std::string_view word, std::int32_t width)
{
    const std::vector<std::size_t> starts = CharacterStarts(word);
    const std::size_t characters = starts.size() - 1;
    std::size_t low = 0;               // keeping characters 0..low fits (the first one always stays)
    std::size_t high = characters - 1; // keeping 0..high (the whole word) is too wide
    while (high - low > 1) {
        const std::size_t probe = low + (high - low + 1) / 2;
        if (TextWidth(paper, word.substr(0, starts[probe + 1])) > width)
            high = probe;
        else
            low = probe;
    }
    return starts[low + 1];
}

} // namespace

bool IsBreak(char c)
{
    return c == '\n' || c == '\r';
}

std::size_t BreakLength(std::string_view text, std::size_t i)
{
    if (i + 1 < text.size() && IsBreak(text[i + 1]) && text[i + 1] != text[i])
        return 2;
    return 1;
}

std::string_view GetLine(std::string_view text, std::size_t& pos)
{
    if (pos >= text.size())
        return {};
    if (IsBreak(text[pos])) {
        const std::string_view line = text.substr(pos, 1);
        pos += BreakLength(text, pos);
        return line;
    }
    std::size_t end = pos;
    while (end < text.size() && !IsBreak(text[end]))
        ++end;
    const std::string_view line = text.substr(pos, end - pos);
    pos = end < text.size() ? end + BreakLength(text, end) : end;
    return line;
}

int GetNoLines(std::string_view text)
{
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsBreak(text[i])) {
            ++lines;
            i += BreakLength(text, i) - 1;
        }
    }
    return lines;
}

std::int32_t TextWidth(CPaper& paper, std::string_view text)
{
    return paper.GetTextWidth(std::string(text).c_str());
}

std::int32_t TextHeight(CPaper& paper, std::string_view text)
{
    return paper.GetTextHeight(std::string(text).c_str());
}

std::int32_t WidestLine(CPaper& paper, std::string_view text)
{
    std::int32_t widest = 0;
    std::size_t pos = 0;
    for (std::string_view line = GetLine(text, pos); !line.empty(); line = GetLine(text, pos))
        widest = std::max(widest, TextWidth(paper, line));
    return widest;
}

std::string CutLine(CPaper& paper, std::string_view line, std::int32_t width, std::uint32_t justification)
{
    const std::uint32_t alignment = justification & rCell::kAlignMask;
    while (!line.empty() && TextWidth(paper, line) > width) {
        if (alignment == rCell::kAlignRight) {
            line.remove_prefix(NextCharacter(line, 0));
        } else if (alignment == rCell::kAlignCentre) {
            const std::size_t first = NextCharacter(line, 0);
            if (first >= line.size())
                break; // fewer than two characters left
            line = line.substr(first, PreviousCharacter(line, line.size()) - first);
        } else {
            line = line.substr(0, PreviousCharacter(line, line.size()));
        }
    }
    return std::string(line);
}

std::string WrapWords(CPaper& paper, std::string_view text, std::int32_t width)
{
    std::string out;
    std::size_t lineStart = 0; // where the current output line begins
    const auto lineWidth = [&] { return TextWidth(paper, std::string_view(out).substr(lineStart)); };
    const auto endLine = [&] {
        out += '\n';
        lineStart = out.size();
    };
    for (std::size_t i = 0; i < text.size();) {
        if (IsBreak(text[i])) {
            i += BreakLength(text, i);
            endLine();
            continue;
        }
        std::size_t wordStart = i;
        while (wordStart < text.size() && text[wordStart] == ' ')
            ++wordStart;
        if (wordStart == text.size() || IsBreak(text[wordStart])) {
            out.append(text.substr(i, wordStart - i)); // blanks stay at the end of the line
            i = wordStart;
            continue;
        }
        std::size_t wordEnd = wordStart;
        while (wordEnd < text.size() && IsWordCharacter(text[wordEnd]))
            ++wordEnd;
        const std::size_t chunkAt = out.size();
        const std::size_t spaces = wordStart - i;
        const std::string_view word = text.substr(wordStart, wordEnd - wordStart);
        out.append(text.substr(i, wordEnd - i));
        if (lineWidth() <= width) {
            i = wordEnd;
            continue;
        }
        const bool wordFits = TextWidth(paper, word) <= width;
        if (spaces > 0 && wordFits) {
            out[chunkAt + spaces - 1] = '\n'; // the word moves to a new line
            lineStart = chunkAt + spaces;
            i = wordEnd;
        } else if (spaces > 0) {
            // The line keeps the chunk's first blank; the rest of the chunk wraps anew.
            out.resize(chunkAt + 1);
            endLine();
            i += 1;
        } else {
            // A chunk without blanks starts its line, so the word alone is too wide: cut it.
            const std::size_t kept = FittingPrefix(paper, word, width);
            out.resize(chunkAt);
            out.append(word.substr(0, kept));
            endLine();
            i = wordStart + kept;
        }
    }
    return out;
}

} // namespace qx::report::detail
