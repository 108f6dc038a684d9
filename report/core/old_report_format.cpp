/*
 * Turns an old-format report, stored as one-letter sections, into a current CReport.
 * ConvertOldReport finds the sections one after another through an OldReader, whose small readers
 * consume fields in exactly the stored order, so a skipped or reordered read shifts everything
 * after it. Expressions pass through Convert, which rewrites the old markers and commands as
 * script text. Once the cells and tables are loaded, PositionCells and TablesAsVariables derive
 * the current placement codes and variables from them. A missing section leaves most of its target
 * as it was, and damage stays marked in the file for the caller to check.
 */
#include "report/core/old_report_format.h"

#include "report/core/report.h"
#include "report/core/saturating.h"

#include <cmath>
#include <limits>
#include <string>

namespace qx::report {

namespace {

constexpr const char* kLineBreak = "\r\n";
constexpr const char* kOldDriver = "Cabrel.dll";
// Text is UTF-8 in memory, so each of these three characters takes two bytes. Code that matches
// one must compare two bytes and advance by two.
constexpr std::string_view kOpenBracket = "\xC2\xAB";  // «
constexpr std::string_view kCloseBracket = "\xC2\xBB"; // »
constexpr std::string_view kCapitalLStroke = "\xC5\x81"; // Ł

// Smallest stored sizes of the old records, to refuse counts that the data cannot hold.
constexpr std::int64_t kMinOldVariable = 6;
constexpr std::int64_t kMinOldTable = 20;
constexpr std::int64_t kMinOldGroup = 20;
constexpr std::int64_t kMinOldCell = 60;

// Clamps instead of casting directly, because converting a NaN or an out-of-range float to an
// integer is undefined. The fraction is cut towards zero: 2.9 gives 2 and -2.9 gives -2.
std::int32_t TruncFloat(float value)
{
    if (std::isnan(value))
        return 0;
    // The largest 32-bit integer has no exact float and rounds up to 2147483648, which no longer
    // fits. The test therefore has to include equality.
    if (value >= static_cast<float>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<float>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Typed reads at the position of the file, which it refers to but does not own. Past the end of
// the data the reads give zeros or empty strings, so callers need no check after each field.
class OldReader {
public:
    explicit OldReader(COVMemFile& file) : m_file(file) {}

    // Centimetres as hundredths of a millimetre.
    std::int32_t Measure()
    {
        float value = 0;
        m_file >> value;
        // A centimetre is 1000 hundredths of a millimetre, so a stored 21.0 becomes 21000.
        return TruncFloat(value * 1000.0f);
    }
    // For values stored as float that are not lengths in centimetres: the number is truncated
    // without the factor that Measure applies.
    std::int32_t Unscaled()
    {
        float value = 0;
        m_file >> value;
        return TruncFloat(value);
    }
    std::int32_t Short()
    {
        std::int16_t value = 0;
        m_file >> value;
        return value;
    }
    std::int32_t Long()
    {
        std::int32_t value = 0;
        m_file >> value;
        return value;
    }
    std::uint32_t ULong()
    {
        std::uint32_t value = 0;
        m_file >> value;
        return value;
    }
    ov_string String()
    {
        ov_string text;
        m_file.ReadOldString(text);
        return text;
    }
    // Pass a depth of 1 when the caller puts its own braces around the result; Convert then adds
    // none.
    ov_string Expression(int depth = 0) { return ConvertOldExpression(String(), depth); }
    // Finds the section; false when the image has none.
    bool Section(char letter, std::int32_t* length = nullptr)
    {
        const std::int32_t found = m_file.FindSectionBas(letter);
        if (length)
            *length = found;
        // Damage counts as absence too, so after the first damaged read the sections that follow
        // are skipped rather than filled with zeros. The length is handed out even when the result
        // is false and must not be used then.
        return !m_file.IsStateFlagOn(COVMemFile::kSectionMissing) && !m_file.IsDamaged();
    }
    COVMemFile& File() { return m_file; }

private:
    COVMemFile& m_file;
};

// --- expressions ---

bool IsCommandCharacter(std::string_view text, std::size_t i)
{
    const char c = text[i];
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || text.substr(i, 2) == kCapitalLStroke;
}

// The longest run of command characters from the given place, empty when there is none. Lower-case
// letters end a name, so "ADDx" yields "ADD".
std::string_view CommandName(std::string_view text, std::size_t from)
{
    std::size_t end = from;
    while (end < text.size() && IsCommandCharacter(text, end))
        end += text.substr(end, 2) == kCapitalLStroke ? 2 : 1;
    return text.substr(from, end - from);
}

// The characters of a variable number after a marker: the leading number of the next two
// characters, at least 1; both characters when it is above 9, else the first.
std::string_view MarkerNumber(std::string_view text, std::size_t from)
{
    const std::string_view two = text.substr(std::min(from, text.size()), 2);
    int value = 0;
    for (char c : two) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
    }
    if (value < 1)
        return {};
    // Two digits at most belong to a number: "12" is taken whole, "7+" gives "7", and from "123"
    // only "12" is taken, the 3 staying in the text.
    return value > 9 ? two : two.substr(0, 1);
}

// A command parameter at pos: after blanks, "(" or "," opens it and it runs to the next ")" or ","
// (pos is left on that delimiter); anything else gives an empty parameter.
std::string_view Parameter(std::string_view text, std::size_t& pos)
{
    std::size_t at = pos;
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at >= text.size() || (text[at] != '(' && text[at] != ','))
        return {};
    const std::size_t start = at + 1;
    std::size_t end = start;
    while (end < text.size() && text[end] != ')' && text[end] != ',')
        ++end;
    // Leaving the position on the delimiter lets the next call take a comma as its own opener. For
    // "(3,5)" the first call returns "3" and stops at the comma, the second returns "5" and stops
    // at the bracket. Without a closing delimiter the parameter runs to the end of the text.
    pos = end;
    return text.substr(start, end - start);
}

// Counts the lead byte and the UTF-8 continuation bytes after it, those of the form 10xxxxxx, so
// that a character is never split.
std::size_t CharacterLength(std::string_view text, std::size_t i)
{
    std::size_t end = i + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - i;
}

// Scans once from left to right, and the first rule that matches consumes its characters; the rest
// is copied byte by byte. The depth counts open brackets, and a brace is written only on leaving
// or returning to zero, so nested brackets collapse into one pair: «a«b»c» becomes {abc}. Starting
// above zero suppresses these braces.
std::string Convert(std::string_view text, int depth)
{
    const bool outermost = depth == 0;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, 2) == kOpenBracket) {
            if (depth++ == 0)
                out += '{';
            i += 2;
            continue;
        }
        if (text.substr(i, 2) == kCloseBracket) {
            if (--depth == 0)
                out += '}';
            i += 2;
            continue;
        }
        const char c = text[i];
        // Numbered markers become array elements: @12 gives NTab(12) and $7 gives STab(7). This
        // has to come before the branches below, which treat the same signs as having no number.
        if (c == '@' || c == '$') {
            const std::string_view number = MarkerNumber(text, i + 1);
            if (!number.empty()) {
                out += (c == '@' ? "NTab(" : "STab(") + std::string(number) + ")";
                i += 1 + number.size();
                continue;
            }
        }
        if (c == '@') {
            const std::string_view name = CommandName(text, i + 1);
            if (name == "ADD" || name == "SUB") {
                std::size_t pos = i + 1 + name.size();
                const std::string first(Parameter(text, pos));
                // The second operand may hold markers of its own and is converted at the current
                // depth, while the first is used as a plain index. "@ADD(3,@5)" becomes "NTab(3) =
                // NTab(3) + NTab(5)".
                const std::string second = Convert(Parameter(text, pos), depth);
                // Steps over the closing delimiter, which Parameter leaves unread; otherwise it
                // would be copied into the output after the assignment.
                if (pos < text.size() && (text[pos] == ')' || text[pos] == ','))
                    ++pos;
                out += "NTab(" + first + ") = NTab(" + first + (name == "ADD" ? ") + " : ") - ") + second;
                i = pos;
                continue;
            }
            out += '@';
            ++i;
            continue;
        }
        if (c == '$') {
            // A dollar sign without a number is dropped; the character after it stays as it is.
            ++i;
            if (i < text.size()) {
                // Copying the next character here keeps the other rules from seeing it: "$#IF"
                // comes out as "#IF", not as "IIF". The whole UTF-8 character has to be taken,
                // since it may be longer than one byte.
                const std::size_t length = CharacterLength(text, i);
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        if (c == '-' && i + 1 < text.size() && text[i + 1] == '>') {
            out += '.';
            i += 2;
            continue;
        }
        if (c == '#') {
            const std::string_view name = CommandName(text, i + 1);
            // The name must match as a whole, so "#IFX" is not touched. Commands without an entry
            // fall through and keep their number sign.
            const char* renamed = name == "NZ\xC5\x81" ? "#NZL" : name == "IF" ? "IIF" : name == "ABS" ? "ABS" : nullptr;
            if (renamed) {
                out += renamed;
                i += 1 + name.size();
                continue;
            }
        }
        out += c;
        ++i;
    }
    // Closes a bracket that the text left open. A call that started inside braces leaves the
    // closing to its caller.
    if (outermost && depth > 0)
        out += '}';
    return out;
}

// --- sections ---

ov_string Braced(const ov_string& script)
{
    return ov_string("{") + kLineBreak + script + kLineBreak + "}";
}

// Goes through the section twice so that all declarations precede the assignments of initial
// values. The two arrays are declared even when the section is missing, because converted
// expressions refer to them.
void ReadVariables(OldReader& in, CReport& report)
{
    report.startScript += "Dim STab(50) As String\r\nDim NTab(100) as Double\r\n";
    if (!in.Section('V'))
        return;
    const auto nameWithoutDollars = [](ov_string name) {
        name.Replace("$", "");
        return name;
    };
    // A record is three strings with a 16-bit count each, so even an empty one takes 6 bytes. A
    // count beyond what the remaining data can hold comes back as 0.
    std::int32_t count = in.File().ReadOldCount(kMinOldVariable, true);
    for (std::int32_t i = 0; i < count; ++i) {
        const ov_string comment = in.String();
        const ov_string name = nameWithoutDollars(in.String());
        in.String(); // initial value, taken on the second pass
        report.startScript += ov_string("Dim ") + name + " As String  ' " + comment + kLineBreak;
    }
    report.startScript += kLineBreak;
    // Finding the section again returns the position to its start; the count must then be read
    // again to reach the first record.
    in.Section('V');
    count = in.File().ReadOldCount(kMinOldVariable, true);
    for (std::int32_t i = 0; i < count; ++i) {
        in.String();
        const ov_string name = nameWithoutDollars(in.String());
        const ov_string value = in.Expression();
        if (!value.IsEmpty())
            report.startScript += name + " = " + value + kLineBreak;
    }
    report.startScript += kLineBreak;
}

void ReadTables(OldReader& in, CReport& report)
{
    if (!in.Section('D'))
        return;
    report.databases.DeleteAll();
    report.databases.SetElementsNo(in.File().ReadOldCount(kMinOldTable));
    for (int i = report.databases.GetFirstIndex(); i <= report.databases.GetLastIndex(); ++i) {
        rDBInfo& table = report.databases.Element(i);
        table.source = in.String();
        table.tableName = in.String();
        table.masterTable = in.String();
        table.tableNumber = in.Short();
        table.expression1 = in.Expression();
        table.expression3 = in.Expression();
        table.expression4 = in.Expression();
        table.word16 = in.Long();
        table.identifier = in.Long();
        // Must still be read, or the next table would start four bytes too early.
        in.Long(); // not used
        table.driver = kOldDriver;
    }
}

void ReadGroups(OldReader& in, CReport& report)
{
    if (!in.Section('G'))
        return;
    report.groups.DeleteAll();
    report.groups.SetElementsNo(in.File().ReadOldCount(kMinOldGroup));
    // Ordinary groups get their stored number plus 2, less one for each special group before them.
    // With stored numbers 1, 2 and 3, of which 2 is special, the ordinary ones become 3 and 4,
    // leaving no gap.
    std::int32_t adjustment = 2;
    const auto braced = [&] {
        // Depth 1 keeps brackets inside the expression from producing braces, since one pair is
        // put around the whole here. An empty expression stays empty instead of becoming "{}".
        const ov_string expression = in.Expression(1);
        return expression.IsEmpty() ? expression : ov_string("{") + expression + "}";
    };
    for (int i = report.groups.GetFirstIndex(); i <= report.groups.GetLastIndex(); ++i) {
        rGroup& group = report.groups.Element(i);
        const std::int32_t number = in.Short();
        group.id = number + adjustment;
        group.name = in.String();
        group.flags = in.Long();
        group.expression1 = braced();
        group.expression2 = braced();
        group.text7 = in.String();
        group.height = 2000;
        group.word3 = in.Short();
        group.word8 = in.Short();
        group.text12 = in.String();
        group.word13 = in.Long();
        group.word14 = in.Short();
        if (group.flags & 0x300) {
            // The two special groups take ids apart from the list; later groups move down by one.
            group.id = number + CReport::kSpecialGroupIds;
            --adjustment;
        }
        group.script1 = group.script2 = "";
    }
}

void ReadPage(OldReader& in, CReport& report)
{
    if (!in.Section('P'))
        return;
    rPage& page = report.page;
    page.word25 = 20;
    page.width = in.Measure();
    page.height = in.Measure();
    page.word3 = in.Short();
    page.sideMargin1 = in.Measure();
    page.sideMargin2 = in.Measure();
    page.topMargin = in.Measure();
    page.bottomMargin = in.Measure();
    page.word9 = in.Short();
    page.word10 = in.Unscaled();
    page.word11 = in.Short();
    page.word12 = in.Unscaled();
    page.word13 = in.Short();
    page.word14 = in.Measure();
    page.word15 = in.Measure();
    page.word22 = in.Measure();
    page.word24 = in.Short();
    for (std::int32_t& word : page.words29to34)
        word = in.Short();
    page.word16 = page.word17 = 0;
}

// Reads one cell record in stored order and fills the fields that the old format lacks with fixed
// values. One stored margin serves top and bottom, another left and right.
void ReadCell(OldReader& in, CXTextCell& cell)
{
    cell.visible = in.Short();
    cell.expression = in.Expression();
    cell.width = in.Measure();
    cell.height = in.Measure();
    cell.lineSpacing = in.Measure();
    // A cell without any size gets 2 mm each way; if only one dimension is zero, it is kept.
    if (cell.width == 0 && cell.height == 0)
        cell.width = cell.height = 200;
    cell.logic = in.Short();
    cell.tab = static_cast<std::uint32_t>(in.Long());
    cell.topMargin = cell.bottomMargin = in.Measure();
    cell.leftMargin = cell.rightMargin = in.Measure();
    cell.justification = static_cast<std::uint32_t>(in.Short() * 16);
    cell.sides[rCell::sideTop].colour = in.ULong();
    cell.backColour = in.ULong();
    cell.frameType = 0;
    cell.fontName = in.String();
    cell.fontSize = in.Short();
    cell.fontColour = in.ULong();
    cell.fontAttr = in.Short();
    const std::int32_t frame = in.Short();
    cell.frameSides = frame;
    // The frame word packs the line width in bits 7 to 13 and the style in bits 4 to 6: 0x125
    // gives width 2 and style 2. The whole word is also kept in frameSides.
    cell.sides[rCell::sideTop].width = (frame & 0x3F80) >> 7;
    cell.sides[rCell::sideTop].style = (frame & 0x70) >> 4;
    cell.top = in.Measure();
    cell.left = in.Measure();
    cell.spare = 0;
    cell.res = in.Short();
    cell.groupId = in.Short() - 1;
    for (std::int32_t& word : cell.r)
        word = in.Short();
    cell.styleId = -101;
    cell.privateMask = cell.privateMaskEx = 0xFFFFFFFF;
    cell.numberFormat = "0.##";
    cell.numberSeparators = " .";
    cell.dateFormat = "ShortDate";
    cell.dateSeparators = "/:";
}

void ReadCells(OldReader& in, CReport& report)
{
    if (!in.Section('C'))
        return;
    const std::int32_t count = in.File().ReadOldCount(kMinOldCell);
    report.cells.DeleteAll();
    // Stops at the first damage instead of adding cells made of zeros up to the stored count.
    for (std::int32_t i = 0; i < count && !in.File().IsDamaged(); ++i) {
        CXTextCell cell;
        ReadCell(in, cell);
        if (cell.visible & 1)
            report.cells.Insert(cell, -1); // an invisible cell is dropped
    }
}

// The old line flags of each cell choose the placement codes of the current cells.
void PositionCells(CReport& report)
{
    std::int32_t previousGroup = -1;
    std::int32_t previousLine = 0;
    std::int32_t bottom = 0;
    const auto keptX = [](std::uint32_t x) { return x == 5 || x == 6 ? x : 2u; };
    const auto keptY = [](std::uint32_t y) { return y == 1280 || y == 1536; };
    for (int i = report.cells.GetFirstIndex(); i <= report.cells.GetLastIndex(); ++i) {
        CXTextCell& cell = report.cells.Element(i);
        // The flags are needed after they are cleared from the cell: the line flags steer the next
        // cell, and the bottom test below looks at the original word.
        const std::int32_t before = cell.logic;
        const std::int32_t lineFlags = before & rCell::kOldLineFlags;
        cell.logic &= ~rCell::kOldLineFlags;
        std::uint32_t x = cell.GetXTab();
        std::uint32_t y = cell.GetYTab();
        if (cell.groupId != previousGroup) {
            x = keptX(x);
            y = keptY(y) ? y : 2816;
            bottom = 0;
        } else if (previousLine == 0x400 && x == 0) {
            y = 256;
        } else if (previousLine == 0 || previousLine == 0x200) {
            x = x == 0 ? 1 : x;
        } else {
            x = keptX(x);
            if (!keptY(y)) {
                y = 2816;
                // The old position counts from the bottom reached so far in the group. If a cell
                // ended at 500, a following one with top 100 moves to 600.
                cell.top = detail::Add(cell.top, bottom);
            }
        }
        cell.SetXTab(x);
        cell.SetYTab(y);
        previousLine = lineFlags;
        // Runs after the shift above, so the bottom is measured from the final top. It only grows
        // within a group and starts again at 0 with the next one.
        if ((before & rCell::kPushesGroupBottom) && detail::Add(cell.top, cell.height) > bottom)
            bottom = detail::Add(cell.top, cell.height);
        previousGroup = cell.groupId;
    }
}

// Makes one variable per table in the same order, numbered from -102 downwards, so the third gets
// -104. These numbers replace the stored identifiers and are what a child's parent refers to.
void TablesAsVariables(CReport& report)
{
    report.variables.SetElementsNo(report.databases.GetElementsNo());
    std::int32_t identifier = -102;
    for (int i = report.databases.GetFirstIndex(); i <= report.databases.GetLastIndex(); ++i) {
        const rDBInfo& table = report.databases.Element(i);
        rVariable& variable = report.variables.Element(i - report.databases.GetFirstIndex() +
                                                       report.variables.GetFirstIndex());
        variable.kind = 40;
        if (table.masterTable.IsEmpty()) {
            variable.parent = rVariable::kNoParent;
        } else {
            // Only variables already filled are searched, so a master table has to precede its
            // children; the first with a matching name wins. Without a match the parent is not set
            // here.
            for (int j = report.variables.GetFirstIndex(); j < i; ++j) {
                if (report.variables.Element(j).database.tableName == table.masterTable) {
                    variable.parent = report.variables.Element(j).database.identifier;
                    break;
                }
            }
        }
        rDBInfo& database = variable.database;
        database.source = table.source;
        database.tableName = table.tableName;
        database.masterTable = table.masterTable;
        database.tableNumber = table.tableNumber;
        database.expression1 = table.expression1;
        database.expression3 = table.expression3;
        database.expression4 = table.expression4;
        database.word16 = table.word16;
        database.expression5 = table.expression3;
        database.identifier = identifier--;
    }
}

} // namespace

ov_string ConvertOldExpression(const ov_string& text, int depth)
{
    return ov_string(std::string_view(Convert(text.View(), depth)));
}

// The order matters: the start script grows from declarations, initial values and then the stored
// start text, while PositionCells and TablesAsVariables need the cells and tables already read.
void ConvertOldReport(CReport& report, COVMemFile& file)
{
    OldReader in(file);
    report.initProgram = "";
    report.startScript = "";
    std::int32_t length = 0;
    if (in.Section('T', &length)) {
        // The section is one plain text without a count of its own, so its length serves as the
        // character count.
        file.ReadText(report.description, length);
        file.SetDescription(report.description);
    }
    ReadVariables(in, report);
    if (in.Section('X', &length)) {
        ov_string start;
        file.ReadText(start, length);
        report.startScript += ConvertOldExpression(start, 0);
    }
    if (in.Section('Q')) {
        report.globalWords[5] = in.Short();
        report.range.strings[0] = in.String();
        report.range.strings[1] = in.String();
        report.range.strings[2] = in.Expression();
        report.range.strings[3] = in.Expression();
    }
    ReadTables(in, report);
    ReadGroups(in, report);
    ReadPage(in, report);
    ReadCells(in, report);
    report.raster = rRaster{{20, 20, 1}};
    report.tabs.DeleteAll();
    report.styles.DeleteAll();
    report.declarations.DeleteAll();
    PositionCells(report);
    TablesAsVariables(report);
    report.defaultDriver = kOldDriver;
    // Braces go on last, once nothing more is appended to the script. The empty initial program
    // gets them too.
    report.startScript = Braced(report.startScript);
    report.initProgram = Braced(report.initProgram);
    report.numberFormat = "0.##";
    report.numberSeparators = " .";
}

} // namespace qx::report
