/*
 * Cuts report texts into script blocks and literal text at their braces. Both splitters walk the
 * text from one opening brace to its closing one and differ in what may stand between blocks:
 * blanks only in a program, printable text in a cell expression. The segments are views into the
 * given text, which must outlive them.
 */
#include "report/runtime/script_sections.h"

#include "report/core/exeption.h"

#include <cctype>

namespace qx::report::script {

namespace {

[[noreturn]] void Unclosed(std::string_view text, std::size_t at)
{
    throw_basic_exeption(ovErrExpectedLexeme,
                         ov_string(std::string_view("'}' do '{' z pozycji " + std::to_string(at + 1) + ": " +
                                                    std::string(text.substr(at, 40)))));
}

// Empty text counts as blank. The cast matters because isspace is undefined for negative char
// values.
bool Blank(std::string_view text)
{
    for (const char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

// The scan must start outside a string. In "a""}"} the brace at index 4 is inside the literal, so
// the result is 6. Opening braces are not counted, so blocks do not nest.
std::size_t ClosingBrace(std::string_view text, std::size_t from)
{
    bool inString = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            inString = !inString; // a doubled quote leaves and enters again: still inside
        else if (c == '}' && !inString)
            return i;
    }
    return std::string_view::npos;
}

// For "{a} {b}" the sections are a at offset 1 and b at offset 5. A blank program gives no
// sections.
std::vector<Segment> ProgramSections(std::string_view program)
{
    std::vector<Segment> sections;
    if (program.find('{') == std::string_view::npos) {
        if (!Blank(program))
            sections.push_back({true, program, 0});
        return sections;
    }
    std::size_t pos = 0;
    while (pos < program.size()) {
        const std::size_t open = program.find('{', pos);
        const std::string_view between = program.substr(pos, open == std::string_view::npos ? std::string_view::npos : open - pos);
        if (!Blank(between)) {
            // The position is 1-based and marks where the text between sections begins, its
            // leading blanks included.
            throw_basic_exeption(ovErrUnexpectedLexeme,
                                 ov_string(std::string_view("'" + std::string(between.substr(0, 40)) +
                                                            "' poza klamrami, pozycja " + std::to_string(pos + 1))));
        }
        if (open == std::string_view::npos)
            break;
        const std::size_t close = ClosingBrace(program, open + 1);
        if (close == std::string_view::npos)
            Unclosed(program, open);
        sections.push_back({true, program.substr(open + 1, close - open - 1), open + 1});
        pos = close + 1;
    }
    return sections;
}

// "Sum: {x} zl" gives the text "Sum: " at 0, the script x at 6 and the text " zl" at 8. Adjacent
// blocks get no empty text between them, while "{}" does give an empty script segment.
std::vector<Segment> CellSegments(std::string_view expression)
{
    std::vector<Segment> segments;
    std::size_t pos = 0;
    while (pos < expression.size()) {
        const std::size_t open = expression.find('{', pos);
        if (open == std::string_view::npos) {
            segments.push_back({false, expression.substr(pos), pos});
            break;
        }
        if (open > pos)
            segments.push_back({false, expression.substr(pos, open - pos), pos});
        const std::size_t close = ClosingBrace(expression, open + 1);
        if (close == std::string_view::npos)
            Unclosed(expression, open);
        segments.push_back({true, expression.substr(open + 1, close - open - 1), open + 1});
        pos = close + 1;
    }
    return segments;
}

// Text without braces is already literal, quotes included. Otherwise it becomes one script block
// holding a string, with quotes doubled: a{"b turns into {"a{""b"}.
std::string LiteralCellText(std::string_view text)
{
    if (text.find_first_of("{}") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "{\"";
    for (const char c : text) {
        if (c == '"')
            quoted += "\"\"";
        else
            quoted += c;
    }
    return quoted + "\"}";
}

} // namespace qx::report::script
