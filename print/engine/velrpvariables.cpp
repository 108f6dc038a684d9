/*
 * Keeps the report's script variables and turns them into text of the init program. Each
 * SetVariable overload wraps its value in a com::Variant and ends in AddVariable, which fills
 * m_aVariables. Nothing reaches the program until ApplyVariables formats that list and stores the
 * result through SetInitProgram, so a variable set later needs another call. The section functions
 * work on the same program text, found by its braces.
 */
#include "print/engine/velcurrency.h"
#include "print/engine/velrpreport.h"
#include "print/engine/velstring.h"
#include "print/engine/velvariant.h"
#include "report/runtime/script_sections.h"

#include <charconv>

namespace qx::print {

namespace {

struct KindWord {
    VARTYPE kind;
    const char* word;
};

// The script types a variable of each kind is declared with.
constexpr KindWord kDeclarable[] = {
    {VT_I2, "Integer"}, {VT_I4, "Integer"}, {VT_UI1, "Integer"}, {VT_R4, "Double"}, {VT_R8, "Double"},
    {VT_CY, "Currency"}, {VT_DATE, "Date"}, {VT_BSTR, "String"}, {VT_DECIMAL, "String"},
};

// Answers null for a kind outside the table, such as VT_BOOL, so the caller must test the result
// before using it as text.
const char* TypeWord(VARTYPE kind)
{
    for (const KindWord& entry : kDeclarable)
        if (entry.kind == kind)
            return entry.word;
    return nullptr;
}

// The shortest text that reads back as the same number: amounts keep every digit.
template <typename Real>
std::string ExactNumber(Real value)
{
    // The shortest form of a double takes at most 24 characters, so 32 are enough. 1234567.5 stays
    // "1234567.5", where the "%g" of CVelOleVariant::FormatVel would give "1.23457e+06".
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero, so the end of the text comes from the returned pointer.
    return std::string(text, written.ptr);
}

// A text literal of the script: a double quote inside closes the literal, adds the character and
// opens it again.
std::string QuotedText(const std::string& text)
{
    // The text a"b becomes "a" + Chr (34) + "b", an expression the script joins back into the
    // original three characters.
    return "\"" + CVelString::SubstVel(text, "\"", "\" + Chr (34) + \"") + "\"";
}

// The next brace of a section outside quoted text, from `pos`.
std::size_t NextBrace(const std::string& text, char brace, std::size_t pos)
{
    if (brace == '{')
        return text.find('{', pos);
    return report::script::ClosingBrace(text, pos);
}

} // namespace

// Removing first keeps a name in the list once. A variable set again therefore moves to the end,
// and the list order is the order in which ApplyVariables writes the lines.
bool CVelRpReport::AddVariable(CustomVariable variable)
{
    RemoveVariable(variable.strName.c_str());
    return AllocateOrRecord([&] { m_aVariables.push_back(std::move(variable)); });
}

bool CVelRpReport::SetVariable(const char* name, const com::Variant& value, unsigned flags)
{
    // A null name is stored as the empty name; RemoveVariable maps null the same way, so both
    // reach the same entry.
    return AddVariable({name ? name : "", value, flags});
}

bool CVelRpReport::SetVariable(const char* name, const char* value, unsigned flags)
{
    return SetVariable(name, com::Variant(value ? value : ""), flags);
}

bool CVelRpReport::SetVariable(const char* name, long value, unsigned flags)
{
    // The value is stored in 32 bits, so it must lie within the range of a 32-bit integer to
    // arrive unchanged.
    return SetVariable(name, com::Variant(static_cast<std::int32_t>(value)), flags);
}

bool CVelRpReport::SetVariable(const char* name, unsigned char value, unsigned flags)
{
    return SetVariable(name, com::Variant(static_cast<std::uint8_t>(value)), flags);
}

bool CVelRpReport::SetVariable(const char* name, float value, unsigned flags)
{
    return SetVariable(name, com::Variant(value), flags);
}

bool CVelRpReport::SetVariable(const char* name, double value, unsigned flags)
{
    return SetVariable(name, com::Variant(value), flags);
}

bool CVelRpReport::SetVariable(const char* name, const com::OleDateTime& value, unsigned flags)
{
    return SetVariable(name, com::Variant(value), flags);
}

bool CVelRpReport::SetVariable(const char* name, const com::Currency& value, unsigned flags)
{
    return SetVariable(name, com::Variant(value), flags);
}

// Names are compared byte for byte, case included. Stopping at the first match is enough because
// AddVariable never leaves two entries with one name; false means that nothing was removed.
bool CVelRpReport::RemoveVariable(const char* name)
{
    const std::string wanted = name ? name : "";
    for (auto variable = m_aVariables.begin(); variable != m_aVariables.end(); ++variable)
        if (variable->strName == wanted) {
            m_aVariables.erase(variable);
            return true;
        }
    return false;
}

bool CVelRpReport::RemoveAllVariables()
{
    m_aVariables.clear();
    return true;
}

// Declaring and assigning are independent bits. An int 5 named n with flags 3 (varDeclare and
// varAssign) gives "Dim n As Integer" and "n = 5", each ended by a line break; with varAssign
// alone only the second line is written.
std::string CVelRpReport::FormatCustomVariable(const CustomVariable& variable)
{
    std::string text;
    const VARTYPE kind = variable.varValue.vt();
    // A kind without a script type is declared without one: the interpreter reports it when it runs.
    if (variable.nFlags & varDeclare) {
        text += "Dim " + variable.strName + " As ";
        if (const char* word = TypeWord(kind))
            text += std::string(word) + "\r\n";
    }
    if (!(variable.nFlags & varAssign))
        return text;
    switch (kind) {
    // The amount is formatted with a fixed US English locale, so the program text does not change
    // with the user's settings.
    case VT_CY:
        text += variable.strName + " = " +
                CVelOleCurrency::FormatVel(variable.varValue.get<VT_CY>(), nullptr, false, 4, false, 0, LOCALE_ENGLISH_US);
        break;
    case VT_DATE:
        text += variable.strName + " = " + com::OleDateTime(variable.varValue.get<VT_DATE>()).format("%Y.%m.%d");
        break;
    case VT_R4: text += variable.strName + " = " + ExactNumber(variable.varValue.get<VT_R4>()); break;
    case VT_R8: text += variable.strName + " = " + ExactNumber(variable.varValue.get<VT_R8>()); break;
    case VT_BSTR:
        text += variable.strName + " = " + QuotedText(CVelOleVariant::FormatVel(variable.varValue, 0, LOCALE_USER_DEFAULT));
        break;
    // A database numeric is a text of the script: its digits as the user reads them, never a
    // word in place of the value.
    case VT_DECIMAL:
        text += variable.strName + " = " +
                QuotedText(variable.varValue.get<VT_DECIMAL>().format(LocaleOf(LOCALE_USER_DEFAULT)));
        break;
    default: text += variable.strName + " = " + CVelOleVariant::FormatVel(variable.varValue, 0, LOCALE_USER_DEFAULT); break;
    }
    return text + "\r\n";
}

// Each call wraps the current program in two more sections, even when no variable goes into them:
// a program of one section has three afterwards. The earlier text is kept, so sections from a
// previous call remain until InitProgramRemoveSection takes them out.
bool CVelRpReport::ApplyVariables()
{
    std::string leading = "{\r\n", trailing = "{\r\n";
    for (const CustomVariable& variable : m_aVariables) {
        // The leading bit wins when both are set. A variable with neither bit stays in the list
        // but is not written.
        if (variable.nFlags & varLeading)
            leading += FormatCustomVariable(variable);
        else if (variable.nFlags & varTrailing)
            trailing += FormatCustomVariable(variable);
    }
    SetInitProgram(leading + "}\r\n" + GetInitProgram() + trailing + "}\r\n");
    return true;
}

void CVelRpReport::SetInitProgram(const std::string& text)
{
    GetReport().initProgram = report::ov_string(std::string_view(text));
}

std::string CVelRpReport::GetInitProgram()
{
    return std::string(GetReport().initProgram.View());
}

// In "{a} x {b}" the braces pair up at 0 and 2, then at 6 and 8, which gives 2. Each search
// resumes just after the last closing brace, so text between sections is passed over.
int CVelRpReport::GetInitProgramSectionCount()
{
    const std::string program = GetInitProgram();
    int count = 0;
    for (std::size_t pos = 0;;) {
        const std::size_t open = NextBrace(program, '{', pos);
        if (open == std::string::npos)
            return count;
        const std::size_t close = NextBrace(program, '}', open + 1);
        if (close == std::string::npos)
            return -1;
        pos = close + 1;
        ++count;
    }
}

// Copies the program piece by piece and leaves out section n. For "{a}\r\n{b}" and n = 0, the
// first section ends at 2, the line break moves pos to 5, and "{b}" remains. An n that matches no
// section leaves the text unchanged.
void CVelRpReport::InitProgramRemoveSection(int n)
{
    const std::string program = GetInitProgram();
    std::string result;
    std::size_t pos = 0;
    for (int index = 0;; ++index) {
        const std::size_t open = NextBrace(program, '{', pos);
        if (open == std::string::npos)
            break;
        const std::size_t close = NextBrace(program, '}', open + 1);
        // Returning before SetInitProgram leaves the stored program untouched when a section is
        // not closed, even if section n was already passed.
        if (close == std::string::npos)
            return;
        result.append(program, pos, open - pos);
        pos = close + 1;
        if (index == n) {
            // pos is at most the length of the program, a position compare accepts, so a section
            // at the very end needs no separate test.
            while (program.compare(pos, 2, "\r\n") == 0)
                pos += 2;
        } else {
            result.append(program, open, close + 1 - open);
        }
    }
    // Text after the last section stays as well.
    result.append(program, pos, std::string::npos);
    SetInitProgram(result);
}

} // namespace qx::print
