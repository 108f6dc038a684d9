/*
 * Fills the print settings of a list from its grid and recordset, and stores them per user and
 * list as XML in a database row. Tables of member pointers describe what is stored, so the same
 * lists drive both writing and reading. The parts mask selects the groups that take part and must
 * agree between the two directions. The usual path is InitParams to get defaults and column names,
 * then ReadFromDatabase to lay the stored options over them, matched by name. Entry 0 of the
 * column list is the ordinal column, so grid column i is entry i.
 */
#include "print/grid/gridprintparams.h"

#include "controls/cells/dictionaryops.h"
#include "platform/ado/command.h"
#include "platform/base/error.h"
#include "platform/base/textcase.h"
#include "platform/xml/document.h"
#include "platform/xml/node.h"
#include "print/grid/gridsettings.h"

#include <QtCore/QDebug>
#include <QtGui/QFontMetricsF>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <variant>

namespace qx::print {

namespace {

// Written by ToXml and checked by FromXml; settings stored under a different root name are
// ignored.
constexpr const char* kRoot = "ParametryWydrukuGrida";
constexpr const char* kTypesUri = "urn:schemas-microsoft-com:datatypes";

// Decides how a number is written and, where the element carries no type attribute, how it is
// read.
enum class XmlType { boolean, ui4, string };

// One stored member: its element name, its XML type and where it lives in the record.
template <class Record> struct Member {
    const char* name;
    XmlType type;
    // Pointers to members let the same loops handle the main, column and row records. The
    // alternative held must match the member's C++ type, while the XML type separates truth values
    // from numbers.
    std::variant<int Record::*, std::string Record::*> field;
};

using MainMember = Member<PRINT_GRID_PARAMS>;
using ColMember = Member<PRINT_GRID_COL_INFO>;
using RowMember = Member<PRINT_GRID_ROW_INFO>;

struct MainPart {
    int bit;
    std::vector<MainMember> members;
};

// Reading stops at the first listed element that is missing. A member added to a part therefore
// makes settings stored earlier end there, with the later parts and the columns left unread.
const std::vector<MainPart>& MainParts()
{
    using P = PRINT_GRID_PARAMS;
    static const std::vector<MainPart> parts{
        {partHeader,
         {{"m_bShowStandardDocHeader", XmlType::boolean, &P::m_bShowStandardDocHeader},
          {"m_bShowTitle1", XmlType::boolean, &P::m_bShowTitle1},
          {"m_bShowTitle2", XmlType::boolean, &P::m_bShowTitle2},
          {"m_strTitle1", XmlType::string, &P::m_strTitle1},
          {"m_strTitle2", XmlType::string, &P::m_strTitle2},
          {"m_bShowDefHeaderFirm", XmlType::boolean, &P::m_bShowDefHeaderFirm},
          {"m_strHeaderFirm", XmlType::string, &P::m_strHeaderFirm},
          {"m_bShowHeaderDate", XmlType::boolean, &P::m_bShowHeaderDate},
          {"m_bShowDefFooter", XmlType::boolean, &P::m_bShowDefFooter},
          {"m_strFooter", XmlType::string, &P::m_strFooter}}},
        {partSumMode, {{"m_nSumowanie", XmlType::ui4, &P::m_nSumowanie}}},
        {partFit,
         {{"m_bStretchHeaders", XmlType::boolean, &P::m_bStretchHeaders},
          {"m_bStretchRecords", XmlType::boolean, &P::m_bStretchRecords},
          {"m_nFitTo", XmlType::ui4, &P::m_nFitTo}}},
        {partFrames,
         {{"m_nHeaderRowFrame", XmlType::ui4, &P::m_nHeaderRowFrame},
          {"m_nRecordRowFrame", XmlType::ui4, &P::m_nRecordRowFrame},
          {"m_nSumRowFrame", XmlType::ui4, &P::m_nSumRowFrame}}},
    };
    return parts;
}

// The column members in stored order; the header text only with its part bit.
std::vector<ColMember> ColMembers(int mask)
{
    using C = PRINT_GRID_COL_INFO;
    // Members not listed are not stored: data type, page offset and value suffix are set by
    // InitParams from the grid and recordset.
    std::vector<ColMember> members{
        {"m_bVisible", XmlType::boolean, &C::m_bVisible},
        {"m_bSumowana", XmlType::boolean, &C::m_bSumowana},
        {"m_bSumowalna", XmlType::boolean, &C::m_bSumowalna},
        // Stored as a number: a truth value kept only "average" of the six functions.
        {"m_nSumFunction", XmlType::ui4, &C::m_nSumFunction},
        {"m_strSumExpr", XmlType::string, &C::m_strSumExpr},
        {"m_nWidth", XmlType::ui4, &C::m_nWidth},
        {"m_nRow", XmlType::ui4, &C::m_nRow},
        {"m_nPosInRow", XmlType::ui4, &C::m_nPosInRow},
        {"m_strFieldName", XmlType::string, &C::m_strFieldName},
    };
    if (mask & partColumnFormats)
        members.push_back({"m_strHeaderExpr", XmlType::string, &C::m_strHeaderExpr});
    members.insert(members.end(), {{"m_strNumFormat", XmlType::string, &C::m_strNumFormat},
                                   {"m_nAlign", XmlType::ui4, &C::m_nAlign},
                                   {"m_strFontH", XmlType::string, &C::m_strFontH},
                                   {"m_strFontR", XmlType::string, &C::m_strFontR},
                                   {"m_strFontS", XmlType::string, &C::m_strFontS},
                                   {"m_nBcTypeR", XmlType::ui4, &C::m_nBcTypeR}});
    return members;
}

// m_nRowWidth is absent because InitParams adds it up from the column widths.
const std::vector<RowMember>& RowMembers()
{
    using R = PRINT_GRID_ROW_INFO;
    static const std::vector<RowMember> members{{"m_nRowHeightH", XmlType::ui4, &R::m_nRowHeightH},
                                                {"m_nRowHeightR", XmlType::ui4, &R::m_nRowHeightR},
                                                {"m_nRowHeightS", XmlType::ui4, &R::m_nRowHeightS},
                                                {"m_nRowIndent", XmlType::ui4, &R::m_nRowIndent}};
    return members;
}

const char* TypeName(XmlType type)
{
    switch (type) {
    case XmlType::boolean: return "boolean";
    case XmlType::ui4: return "ui4";
    default: return "string";
    }
}

void AppendValue(xml::Node& parent, const char* name, XmlType type, const std::string& text)
{
    // The element is created by the document it will be placed in, reached through the parent.
    xml::Node element = parent.document().createElement(name);
    element.setAttribute("dt:dt", TypeName(type), kTypesUri);
    element.setText(text);
    parent.appendChild(element);
}

template <class Record> void AppendMembers(xml::Node& parent, const Record& record, const std::vector<Member<Record>>& members)
{
    for (const Member<Record>& member : members) {
        std::string text;
        if (const auto* number = std::get_if<int Record::*>(&member.field)) {
            const int value = record.*(*number);
            // Only exactly 1 is written as true. Numbers go out unsigned, so -1 is stored as
            // 4294967295, and ReadNumber turns that back into -1.
            text = member.type == XmlType::boolean ? (value == 1 ? "1" : "0") : std::to_string(static_cast<std::uint32_t>(value));
        } else {
            text = record.*std::get<std::string Record::*>(member.field);
        }
        AppendValue(parent, member.name, member.type, text);
    }
}

int ReadNumber(const xml::Node& element, XmlType declared)
{
    const std::string text = element.text();
    // The stored type decides: a truth value stored for a number reads as 1 or 0.
    const std::string type = element.attribute("dt:dt").value_or(TypeName(declared));
    if (type == "boolean")
        return text == "1" || base::equalNoCase(text, "true") ? 1 : 0;
    // Starts at 0, which is what text without a leading number, or too large for 64 bits, yields.
    // The wide type is needed because 4294967295 does not fit a 32-bit int.
    std::int64_t value = 0;
    const char* begin = text.data();
    // from_chars accepts a minus sign but not a plus, so a plus is stepped over.
    std::from_chars(begin + (text.starts_with('+') ? 1 : 0), begin + text.size(), value);
    return static_cast<int>(static_cast<std::uint32_t>(value));
}

// Looks at direct children only and gives the first with that name. Without one it returns an
// empty node, which tests false.
xml::Node Child(const xml::Node& parent, const char* name)
{
    for (xml::Node child = parent.firstChild(); child; child = child.nextSibling())
        if (child.name() == name)
            return child;
    return {};
}

// Reads the members in order; false at the first one missing (those before it are kept).
template <class Record> bool ReadMembers(const xml::Node& parent, Record& record, const std::vector<Member<Record>>& members)
{
    for (const Member<Record>& member : members) {
        const xml::Node element = Child(parent, member.name);
        if (!element)
            return false;
        if (const auto* number = std::get_if<int Record::*>(&member.field))
            record.*(*number) = ReadNumber(element, member.type);
        else
            record.*std::get<std::string Record::*>(member.field) = element.text();
    }
    return true;
}

// Fractional kinds get two decimals, or three when the upper-cased field name contains one of the
// words. The match is by substring, so the word may stand inside a longer name. Kinds without
// numbers get no format.
std::string DefaultNumFormat(int type, const std::string& fieldName)
{
    switch (KindOfType(type)) {
    case ColumnKind::integer: return "0.";
    case ColumnKind::floating:
    case ColumnKind::currency:
    case ColumnKind::numeric: {
        const std::string upper = base::toUpper(fieldName);
        for (const char* word : {"ILOŚĆ", "STAN", "REZERWACJA"})
            if (upper.find(word) != std::string::npos)
                return "0.000";
        return "0.00";
    }
    default: return "";
    }
}

int DefaultAlign(int type)
{
    switch (KindOfType(type)) {
    case ColumnKind::integer:
    case ColumnKind::floating:
    case ColumnKind::currency:
    case ColumnKind::numeric: return 2;
    case ColumnKind::boolean: return 1;
    default: return 0;
    }
}

// The switch has no default: a ColumnKind added later needs its own case, or the column keeps
// whatever fonts it had.
void DefaultFonts(int type, PRINT_GRID_COL_INFO& column)
{
    switch (KindOfType(type)) {
    case ColumnKind::integer:
    case ColumnKind::floating:
    case ColumnKind::currency:
    case ColumnKind::numeric:
        column.m_strFontH = kFontArial;
        column.m_strFontR = column.m_strFontS = kFontCourierBold;
        break;
    case ColumnKind::date:
    case ColumnKind::boolean:
    case ColumnKind::text:
        column.m_strFontH = column.m_strFontR = kFontArial;
        column.m_strFontS = kFontCourierBold;
        break;
    case ColumnKind::other: column.m_strFontH = column.m_strFontR = column.m_strFontS = kFontSmallCourierBold; break;
    }
    column.m_nBcTypeR = 0;
}

} // namespace

// The product is formed in 64 bits so that it cannot overflow, and halves are rounded away from
// zero: 7 * 1 / 2 gives 4 and -7 * 1 / 2 gives -4. A zero divisor gives -1.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    // Rounding is done on absolute values, as adding half the divisor to a negative product would
    // round it the wrong way; the sign is put back below.
    const std::int64_t magnitude = (std::llabs(product) + std::llabs(c) / 2) / std::llabs(c);
    return static_cast<int>((product < 0) != (c < 0) ? -magnitude : magnitude);
}

// Format, alignment, fonts and summing all go by this grouping. A type not listed becomes other,
// which means no number format, alignment 0 and the small bold font.
ColumnKind KindOfType(int adoType)
{
    switch (adoType) {
    case ado::adInteger:
    case ado::adTinyInt:
    case ado::adBigInt:
    case ado::adSmallInt: return ColumnKind::integer;
    case ado::adSingle:
    case ado::adDouble: return ColumnKind::floating;
    case ado::adCurrency: return ColumnKind::currency;
    case ado::adNumeric:
    case ado::adDecimal: return ColumnKind::numeric;
    case ado::adDate:
    case ado::adDBDate:
    case ado::adDBTimeStamp: return ColumnKind::date;
    case ado::adBoolean: return ColumnKind::boolean;
    case ado::adChar:
    case ado::adVarChar:
    case ado::adLongVarChar:
    case ado::adWChar:
    case ado::adVarWChar:
    case ado::adLongVarWChar: return ColumnKind::text;
    default: return ColumnKind::other;
    }
}

PRINT_GRID_PARAMS::PRINT_GRID_PARAMS() : m_dtPrintDate(com::OleDateTime::now()) {}

PRINT_GRID_PARAMS::PRINT_GRID_PARAMS(const PRINT_GRID_PARAMS& other) : m_dtPrintDate(other.m_dtPrintDate)
{
    *this = other;
    // Assignment leaves the target's mask alone, so a copy has to take it over separately.
    m_nPartsMask = other.m_nPartsMask;
}

// Copies the settings but keeps the target's own parts mask and printout name, so assigning from
// another record does not change what is stored or under which name. Members are listed by hand; a
// new one must be added here or it is lost in copies too, since the copy constructor goes through
// this operator.
PRINT_GRID_PARAMS& PRINT_GRID_PARAMS::operator=(const PRINT_GRID_PARAMS& other)
{
    if (this == &other)
        return *this;
    const int mask = m_nPartsMask;
    const std::string name = m_strPrintoutName;
    m_bShowStandardDocHeader = other.m_bShowStandardDocHeader;
    m_bShowTitle1 = other.m_bShowTitle1;
    m_bShowTitle2 = other.m_bShowTitle2;
    m_strTitle1 = other.m_strTitle1;
    m_strTitle2 = other.m_strTitle2;
    m_bShowDefHeaderFirm = other.m_bShowDefHeaderFirm;
    m_strHeaderFirm = other.m_strHeaderFirm;
    m_bShowHeaderDate = other.m_bShowHeaderDate;
    m_dtPrintDate = other.m_dtPrintDate;
    m_bShowDefFooter = other.m_bShowDefFooter;
    m_strFooter = other.m_strFooter;
    m_nSumowanie = other.m_nSumowanie;
    m_bStretchHeaders = other.m_bStretchHeaders;
    m_bStretchRecords = other.m_bStretchRecords;
    m_nFitTo = other.m_nFitTo;
    m_nHeaderRowFrame = other.m_nHeaderRowFrame;
    m_nRecordRowFrame = other.m_nRecordRowFrame;
    m_nSumRowFrame = other.m_nSumRowFrame;
    m_aColInfo = other.m_aColInfo;
    m_aRowInfo = other.m_aRowInfo;
    m_aRecordGroups = other.m_aRecordGroups;
    m_bAddRecordsetFields = other.m_bAddRecordsetFields;
    m_nReserved = other.m_nReserved;
    m_nPartsMask = mask;
    m_strPrintoutName = name;
    return *this;
}

int PRINT_GRID_PARAMS::InitNecessary(const GridSource* grid, int) const
{
    if (!grid || grid->ColumnCount() < 1)
        return 0;
    // One entry more than the grid has columns, for the ordinal: five columns need six entries. A
    // missing or empty grid returned 0 above, as there is nothing to fill from.
    return m_aColInfo.size() != static_cast<std::size_t>(grid->ColumnCount()) + 1 ? 1 : 0;
}

// Fills the parts named in flags and returns 1, or 0 when the grid, its scale, the grid type or
// the recordset does not serve. A failure inside the column loop leaves the earlier columns
// already changed, so after 0 the record may be partly filled.
int PRINT_GRID_PARAMS::InitParams(const GridSource* grid, const RecordsetPtr& recordset, int gridType, const char* name,
                                  int flags, int numericFlags, int currencyFlags, int, int force)
{
    if (!grid || grid->ColumnCount() < 1)
        return 0;
    const int n = grid->ColumnCount();
    const int perHundredMm = grid->PixelsPer100mm();
    // The scale is a divisor in the width calculation below.
    if (perHundredMm <= 0)
        return 0;
    if (name && *name)
        m_strPrintoutName = name;
    if (force || InitNecessary(grid, 0)) {
        // With the mask cleared, WriteToDatabase reports success without storing anything until
        // the caller sets parts again.
        m_nPartsMask = 0;
        flags = partAll;
    }
    if ((flags & partColumnPlaces) && m_aColInfo.size() != static_cast<std::size_t>(n) + 1) {
        m_aColInfo.resize(static_cast<std::size_t>(n) + 1);
        // Entries just added have no sums, formats or fonts yet, so a change of size widens the
        // request to all parts.
        flags = partAll;
    }
    if ((flags & partRows) && m_aRowInfo.size() != 1)
        m_aRowInfo.resize(1);
    // The row width is summed in entry 0 even when rows were not requested, so the entry must
    // exist.
    if (m_aRowInfo.empty())
        m_aRowInfo.resize(1);

    // Taken after the resizing above; a later resize of the list could leave the reference
    // dangling.
    PRINT_GRID_COL_INFO& ordinal = m_aColInfo[0];
    if (flags & partColumnPlaces)
        ordinal.m_bVisible = 1;
    if (flags & partColumnSums) {
        ordinal.m_bSumowana = ordinal.m_bSumowalna = 0;
        ordinal.m_nSumFunction = sumTotal;
        ordinal.m_strSumExpr = "#0";
    }
    // The field name is the key by which FromXml later finds the column, so it must be set before
    // stored settings are read.
    if (flags & partHeader)
        ordinal.m_strFieldName = ordinal.m_strHeaderExpr = "Lp";
    if (flags & partColumnPlaces) {
        // Widths are in millimetres, as the conversion of the grid columns below shows.
        ordinal.m_nWidth = 15;
        ordinal.m_nPageOffset = 0;
        ordinal.m_nPosInRow = 1;
        ordinal.m_nRow = 1;
    }
    if (flags & partColumnFormats) {
        ordinal.m_strNumFormat = "0.";
        ordinal.m_strValueSuffix.clear();
        ordinal.m_nDataType = ado::adBigInt;
        ordinal.m_nAlign = 2;
    }
    if (flags & partColumnFonts)
        DefaultFonts(ado::adBigInt, ordinal);
    // The sum restarts with the ordinal column, and the loop adds the grid columns, so a repeated
    // call does not count widths twice.
    m_aRowInfo[0].m_nRowWidth = ordinal.m_nWidth;

    // Reading every column from the list can take a while.
    const controls::WaitCursor wait;
    // The ordinal column holds position 1, so the first grid column with a width gets 2.
    int position = 1;
    for (int i = 1; i <= n; ++i) {
        PRINT_GRID_COL_INFO& column = m_aColInfo[static_cast<std::size_t>(i)];
        if (flags & partColumnPlaces)
            column.m_bVisible = 1;
        // Columns are filled for grid type 1 only. For another type the call ends here with 0,
        // after the ordinal column has been set.
        if (gridType != 1)
            return 0;
        const long field = grid->FieldOfColumn(i);
        // Types come from the recordset and decide both sums and formats; without it neither can
        // be worked out.
        if ((flags & (partColumnSums | partColumnFormats)) && !recordset)
            return 0;
        try {
            // A column without a matching recordset field is treated as text. The type is set
            // before the sums, formats and fonts that depend on it.
            if (flags & partColumnFormats)
                column.m_nDataType = static_cast<short>(field >= 0 && field < recordset->fields().count()
                                                            ? recordset->fields().item(field).type()
                                                            : ado::adVarChar);
            if (flags & partColumnSums) {
                // When sums are requested without formats, this is the type left by an earlier
                // call.
                const int type = column.m_nDataType;
                // Currency columns follow currencyFlags, and three number types follow
                // numericFlags; the remaining types get 0. Flag 2 makes the column summable and
                // summed, 0 neither, and another value summable but not summed.
                const int flag = KindOfType(type) == ColumnKind::currency                              ? currencyFlags
                                 : type == ado::adInteger || type == ado::adBigInt || type == ado::adDouble ? numericFlags
                                                                                                          : 0;
                column.m_bSumowana = flag == 2 ? 1 : 0;
                column.m_bSumowalna = flag == 0 ? 0 : 1;
                column.m_nSumFunction = sumTotal;
                column.m_strSumExpr = "#0";
            }
        } catch (const base::Error& error) {
            qWarning("Wydruk listy: kolumna %d: %s", i, error.what());
            return 0;
        }
        // Has to come before the formats, because DefaultNumFormat looks for words in the field
        // name.
        if (flags & partHeader)
            column.m_strFieldName = column.m_strHeaderExpr = grid->HeaderText(i);
        if (flags & partColumnPlaces) {
            // Pixels become millimetres: 120 pixels at 378 per 100 mm give 12000 / 378, rounded to
            // 32.
            column.m_nWidth = std::max(0, MulDiv(grid->ColumnWidthPixels(i), 100, perHundredMm));
            column.m_nPageOffset = 0;
            column.m_nRow = 1;
            // A column of no width is hidden and takes no position, so the numbering has no gaps:
            // widths 30, 0 and 20 get positions 2, 0 and 3.
            if (column.m_nWidth == 0) {
                column.m_bVisible = 0;
                column.m_nPosInRow = 0;
            } else {
                column.m_nPosInRow = ++position;
            }
        }
        if (flags & partColumnFormats) {
            column.m_strNumFormat.clear();
            column.m_strValueSuffix = grid->ValueSuffix(i);
            // The grid's own rounding takes precedence: 2 digits give "0.00" and 0 digits give
            // "0.". When it is absent or negative, the format stays empty and the default for the
            // type is used below.
            if (const std::optional<int> digits = grid->RoundDigits(i); digits && *digits >= 0)
                column.m_strNumFormat = "0." + std::string(static_cast<std::size_t>(*digits), '0');
            if (column.m_strNumFormat.empty())
                column.m_strNumFormat = DefaultNumFormat(column.m_nDataType, column.m_strFieldName);
            column.m_nAlign = DefaultAlign(column.m_nDataType);
        }
        if (flags & partColumnFonts)
            DefaultFonts(column.m_nDataType, column);
        if (flags & partColumnPlaces)
            m_aRowInfo[0].m_nRowWidth += column.m_nWidth;
    }
    // The ordinal column is skipped. If no grid column is summed, the sum mode is switched off as
    // well.
    if (std::none_of(m_aColInfo.begin() + 1, m_aColInfo.end(), [](const auto& c) { return c.m_bSumowana != 0; }))
        m_nSumowanie = 0;
    return 1;
}

// Takes one character per grid column, the ordinal excluded: '1' means summed, '0' summable but
// not summed, anything else not summable. The length must fit exactly, so "10-" needs four
// entries; otherwise nothing changes and 0 is returned. Null counts as an empty text.
int PRINT_GRID_PARAMS::SetColSum(const char* flags)
{
    const std::string text = flags ? flags : "";
    if (text.size() + 1 != m_aColInfo.size())
        return 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        PRINT_GRID_COL_INFO& column = m_aColInfo[i + 1];
        column.m_bSumowana = text[i] == '1' ? 1 : 0;
        column.m_bSumowalna = text[i] == '1' || text[i] == '0' ? 1 : 0;
    }
    return 1;
}

// Changes the data type alone; a format, alignment or font already chosen from the old type
// remains. Index 0 is the ordinal column, and an index outside the list is ignored.
void PRINT_GRID_PARAMS::TreatColLiterally(int column)
{
    if (column >= 0 && static_cast<std::size_t>(column) < m_aColInfo.size())
        m_aColInfo[static_cast<std::size_t>(column)].m_nDataType = ado::adVarChar;
}

void PRINT_GRID_PARAMS::Normalize()
{
    if (m_aRowInfo.empty())
        m_aRowInfo.resize(1);
    const int rows = static_cast<int>(m_aRowInfo.size());
    // A column must not point to a row that does not exist: with 2 rows, a stored row 5 becomes 2
    // and row 0 becomes 1. At least one row is ensured above because std::clamp requires the upper
    // limit not to be below the lower.
    for (PRINT_GRID_COL_INFO& column : m_aColInfo)
        column.m_nRow = std::clamp(column.m_nRow, 1, rows);
}

// Writes the main members, then the column and row lists as siblings of MainView, each only if the
// mask includes it. FromXml looks elements up by name but takes list entries in their stored
// order.
std::string PRINT_GRID_PARAMS::ToXml() const
{
    xml::Document document;
    xml::Node root = document.createElement(kRoot);
    root.setAttribute("xmlns:dt", kTypesUri);
    document.setRoot(root);
    xml::Node main = document.createElement("MainView");
    root.appendChild(main);
    for (const MainPart& part : MainParts())
        if (m_nPartsMask & part.bit)
            AppendMembers(main, *this, part.members);
    // Both counts are written whatever the mask, and FromXml reads no columns or rows without
    // them.
    AppendValue(main, "LiczbaKolumn", XmlType::ui4, std::to_string(m_aColInfo.size()));
    AppendValue(main, "LiczbaRzedow", XmlType::ui4, std::to_string(m_aRowInfo.size()));
    if (m_nPartsMask & partColumns) {
        xml::Node list = document.createElement("ColInfoList");
        root.appendChild(list);
        const std::vector<ColMember> members = ColMembers(m_nPartsMask);
        for (const PRINT_GRID_COL_INFO& column : m_aColInfo) {
            xml::Node info = document.createElement("ColInfo");
            list.appendChild(info);
            AppendMembers(info, column, members);
        }
        // Rows are written only along with columns. FromXml follows the same rule and returns
        // before the rows when no column part is set.
        if (m_nPartsMask & partRows) {
            xml::Node rows = document.createElement("RowInfoList");
            root.appendChild(rows);
            for (const PRINT_GRID_ROW_INFO& row : m_aRowInfo) {
                xml::Node info = document.createElement("RowInfo");
                rows.appendChild(info);
                AppendMembers(info, row, RowMembers());
            }
        }
    }
    return document.serialize();
}

// False means only that the text could not be parsed. A foreign root, a missing element or an
// unusable count ends the reading with true, and whatever was read up to then stays in the record
// over the earlier values.
bool PRINT_GRID_PARAMS::FromXml(std::string_view text)
{
    xml::Document document;
    try {
        document = xml::Document::parse(text, "wy_Grid");
    } catch (const base::Error& error) {
        qWarning("Wydruk listy: zapisane ustawienia nie są poprawnym XML: %s", error.what());
        return false;
    }
    const xml::Node root = document.root();
    if (!root || root.name() != kRoot)
        return true;
    const xml::Node main = Child(root, "MainView");
    if (!main)
        return true;
    for (const MainPart& part : MainParts())
        if ((m_nPartsMask & part.bit) && !ReadMembers(main, *this, part.members))
            return true;
    if (!(m_nPartsMask & partColumns))
        return true;
    const xml::Node columns = Child(main, "LiczbaKolumn"), rowsCount = Child(main, "LiczbaRzedow");
    if (!columns || !rowsCount)
        return true;
    const int nc = ReadNumber(columns, XmlType::ui4), nr = ReadNumber(rowsCount, XmlType::ui4);
    // The counts size the lists below, so a damaged document must not be able to request a
    // negative or enormous number of entries.
    if (nc <= 0 || nr <= 0 || nc > 10000 || nr > 10000)
        return true;
    // Descriptions filled from the grid are matched by column name, so a list whose columns
    // changed since the options were stored keeps each setting on its own column.
    const bool byName = !m_aColInfo.empty();
    // With no descriptions from the grid the stored count sets the size, and entries are filled by
    // position.
    if (!byName)
        m_aColInfo.resize(static_cast<std::size_t>(nc));
    if ((m_nPartsMask & partRows) && m_aRowInfo.size() != static_cast<std::size_t>(nr))
        m_aRowInfo.resize(static_cast<std::size_t>(nr));
    // The mask must be the one used for writing as far as the header text goes: if it asks for
    // that member and the document lacks it, reading ends at the first column.
    const std::vector<ColMember> members = ColMembers(m_nPartsMask);
    // Marks columns already matched, so that two with the same name receive the first and second
    // stored entry in turn instead of both going to the first.
    std::vector<bool> taken(m_aColInfo.size(), false);
    int k = 0;
    const xml::Node list = Child(root, "ColInfoList");
    // The count controls the loop, not the list. If the list is absent or shorter than announced,
    // the null test inside ends the reading.
    for (xml::Node info = list ? list.firstChild() : xml::Node(); k < nc; info = info.nextSibling(), ++k) {
        // Nodes other than ColInfo, such as whitespace text, are passed over without being
        // counted.
        while (info && info.name() != "ColInfo")
            info = info.nextSibling();
        if (!info)
            return true;
        std::size_t target = static_cast<std::size_t>(k);
        if (byName) {
            const xml::Node name = Child(info, "m_strFieldName");
            if (!name)
                return true;
            const auto found = std::find_if(m_aColInfo.begin(), m_aColInfo.end(), [&](const PRINT_GRID_COL_INFO& c) {
                return !taken[static_cast<std::size_t>(&c - m_aColInfo.data())] && c.m_strFieldName == name.text();
            });
            // A stored column that the grid no longer has is dropped; it still counts towards the
            // stored number. Grid columns without a stored entry keep their defaults.
            if (found == m_aColInfo.end())
                continue;
            target = static_cast<std::size_t>(found - m_aColInfo.begin());
        }
        taken[target] = true;
        if (!ReadMembers(info, m_aColInfo[target], members))
            return true;
    }
    if (m_nPartsMask & partRows) {
        const xml::Node rows = Child(root, "RowInfoList");
        int r = 0;
        for (xml::Node info = rows ? rows.firstChild() : xml::Node(); r < nr; info = info.nextSibling(), ++r) {
            while (info && info.name() != "RowInfo")
                info = info.nextSibling();
            // Indexing by r is within bounds because the row list was resized to the stored count
            // above, under the same mask bit.
            if (!info || !ReadMembers(info, m_aRowInfo[static_cast<std::size_t>(r)], RowMembers()))
                return true;
        }
    }
    return true;
}

// Returns 1 also when nothing is stored for this user and list, or the value is not a byte array,
// so the settings from InitParams simply stay. 0 means no connection, text that is not XML, or a
// database error.
int PRINT_GRID_PARAMS::ReadFromDatabase(const std::shared_ptr<ado::Connection>& connection, long userID, long filterID)
{
    if (!connection)
        return 0;
    try {
        auto command = ado::Command::create();
        command->setActiveConnection(connection);
        command->setCommandText("SELECT wgr_Parametry FROM wy_Grid WHERE wgr_FilterID = ? AND wgr_UserID = ?");
        // The markers in the statement are filled by position, so the list comes first here
        // although the user comes first among the arguments.
        command->parameters().append(ado::Command::createParameter("lista", ado::adInteger, ado::adParamInput, 0,
                                                                   com::Variant(static_cast<std::int32_t>(filterID))));
        command->parameters().append(ado::Command::createParameter("uzytkownik", ado::adInteger, ado::adParamInput, 0,
                                                                   com::Variant(static_cast<std::int32_t>(userID))));
        const RecordsetPtr rows = command->execute();
        if (!rows || rows->eof())
            return 1;
        const com::Variant value = rows->fields().item(0L).value();
        // The type is tested before the typed access below; a null in the column ends here as
        // well.
        if (value.vt() != (VT_ARRAY | VT_UI1))
            return 1;
        const com::ByteArray& bytes = value.get<VT_ARRAY | VT_UI1>();
        // The text is a view into the bytes held by value, which therefore has to live until the
        // parsing is done.
        if (!FromXml(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
            return 0;
        // Stored row numbers may not fit the stored row count, so they are brought into range
        // before anyone uses them.
        Normalize();
        return 1;
    } catch (const base::Error& error) {
        qWarning("Wydruk listy: nie można odczytać ustawień wydruku listy %ld: %s", filterID, error.what());
        return 0;
    }
}

int PRINT_GRID_PARAMS::WriteToDatabase(const std::shared_ptr<ado::Connection>& connection, long userID, long filterID)
{
    // An empty mask means there is nothing to store. That counts as success even without a
    // connection, and a row already stored is left untouched.
    if (m_nPartsMask == 0)
        return 1;
    if (!connection)
        return 0;
    try {
        const std::string text = ToXml();
        auto command = ado::Command::create();
        command->setActiveConnection(connection);
        // One statement inserts or replaces, so no check for an existing row is needed. ON
        // CONFLICT requires a unique constraint or index on exactly these two columns.
        command->setCommandText("INSERT INTO wy_Grid (wgr_FilterID, wgr_UserID, wgr_Parametry) VALUES (?, ?, ?) "
                                "ON CONFLICT (wgr_FilterID, wgr_UserID) DO UPDATE SET wgr_Parametry = EXCLUDED.wgr_Parametry");
        command->parameters().append(ado::Command::createParameter("lista", ado::adInteger, ado::adParamInput, 0,
                                                                   com::Variant(static_cast<std::int32_t>(filterID))));
        command->parameters().append(ado::Command::createParameter("uzytkownik", ado::adInteger, ado::adParamInput, 0,
                                                                   com::Variant(static_cast<std::int32_t>(userID))));
        // The XML is sent as bytes, not as text, because ReadFromDatabase accepts nothing but a
        // byte array.
        command->parameters().append(ado::Command::createParameter(
            "parametry", ado::adLongVarBinary, ado::adParamInput, 0, com::Variant(com::ByteArray(text.begin(), text.end()))));
        command->execute();
        return 1;
    } catch (const base::Error& error) {
        qWarning("Wydruk listy: nie można zapisać ustawień wydruku listy %ld: %s", filterID, error.what());
        return 0;
    }
}

} // namespace qx::print
