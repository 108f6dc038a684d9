/*
 * Presents the rows of a grid's recordset to the report engine as a table with a cursor. SetGrid
 * must supply the grid, recordset and columns before the table is opened. The cursor is m_row,
 * counted from 1; moving it only changes that number, and the recordset is moved later, by
 * PositionOnRow, when a value is wanted. GetFieldValue picks the kind of value from the form of
 * the field name: an id, an original recordset field or the text of a grid column.
 */
#include "print/grid/gridtable.h"

#include "controls/cells/dictionaryops.h"
#include "platform/base/error.h"
#include "platform/com/com_error.h"
#include "platform/com/currency.h"
#include "platform/com/oledatetime.h"
#include "report/core/ov_date.h"
#include "report/data/ado_data_table.h"

#include <QtCore/QDebug>

#include <cstdlib>

namespace qx::print {

using report::ov_string;
using report::ov_variant;

// The grid and the columns are kept as plain pointers, so both must stay alive while the table is
// read; the recordset is shared.
void CVelRpGridTable::SetGrid(const GridSource* grid, RecordsetPtr recordset, int gridType,
                              const std::vector<PRINT_GRID_COL_INFO>* columns)
{
    m_grid = grid;
    m_recordset = std::move(recordset);
    m_gridType = gridType;
    m_columns = columns;
}

int CVelRpGridTable::OpenTable(unsigned long, ov_string, int, ov_string, int, report::string_array*, report::variant_array*)
{
    GoTop();
    return 1;
}

int CVelRpGridTable::CloseTable(int)
{
    m_row = 0;
    return 1;
}

// The copy counts its view once per question: rows the grid loses while printing end the table.
// The recordset's errors, and a table without one, are the report's: they end its run.
long CVelRpGridTable::Records()
{
    if (!m_recordset)
        com::throwComError(E_POINTER);
    // ADO reports -1 when it cannot count the records; the clamp turns that into an empty table.
    return std::max(0L, m_recordset->recordCount());
}

int CVelRpGridTable::Code()
{
    return IsBOF() ? 1 : IsEOF() ? 2 : 0;
}

int CVelRpGridTable::GoTop()
{
    m_row = Records() >= 1 ? 1 : 0;
    return m_row == 1 ? 0 : 1;
}

int CVelRpGridTable::Go(long position)
{
    // The position is stored unchecked; the returned code tells whether a row is there.
    m_row = position - kPositionBase;
    return Code();
}

int CVelRpGridTable::Skip(long rows)
{
    // The row may run past the end and come back: with 5 rows, Skip(1) from row 5 gives 6 and code
    // 2, and Skip(-1) then returns to row 5.
    m_row += rows;
    return Code();
}

long CVelRpGridTable::RecNo(int)
{
    const int code = Code();
    return code != 0 ? code : m_row + kPositionBase;
}

int CVelRpGridTable::IsEOF()
{
    const long count = Records();
    // The test for zero is needed because an empty table leaves m_row at 0, which is not greater
    // than the count.
    return m_row > count || count == 0 ? 1 : 0;
}

int CVelRpGridTable::Seek(report::variant_array*, int)
{
    // The key is ignored: rows keep the recordset's order, so seeking just restarts at the top.
    GoTop();
    return 0;
}

int CVelRpGridTable::SetIndex(ov_string)
{
    GoTop();
    return 0;
}

int CVelRpGridTable::SetOrderBy(ov_string)
{
    GoTop();
    return 0;
}

bool CVelRpGridTable::PositionOnRow()
{
    if (IsBOF() || IsEOF())
        return false;
    // Moves the recordset only when it stands elsewhere, so reading several columns of one row
    // costs a single move.
    if (m_recordset->absolutePosition() != m_row)
        m_recordset->setAbsolutePosition(m_row);
    return !m_recordset->eof() && !m_recordset->bof();
}

ov_variant CVelRpGridTable::GetFieldValue(ov_string name)
{
    const std::string_view text = name.View();
    if (!m_grid || text.size() < 2 || IsBOF() || IsEOF())
        return ov_variant();
    // Tested before the underscore, so a name such as "id_x" is an id and not a recordset field.
    if (text.starts_with("id"))
        return GetIdValue();
    // An underscore third or fourth in the name marks a recordset field, looked up by the whole
    // name; the size test keeps text[3] in range.
    if (text.size() > 3 && (text[2] == '_' || text[3] == '_'))
        return GetFieldOryginalValue(std::string(text).c_str());
    if (text[0] != 'p')
        return ov_variant();
    // "p12" is column 12; a "p" without digits after it gives 0 and so an empty value.
    const int column = std::atoi(std::string(text.substr(1)).c_str());
    return column >= 1 && column <= kMaxColumns ? GetFieldNoValue(column) : ov_variant();
}

namespace {

ov_variant Number(std::int64_t tenThousandths)
{
    ov_variant value;
    value = report::ov_number(tenThousandths, 10000, 4);
    return value;
}

// An amount as the grid shows it; the currency edit's own text after the amount is cut off.
ov_variant Amount(const std::string& text, const std::string& editText)
{
    com::Currency amount = com::Currency::parse(text);
    if (!amount.isValid()) {
        // Past this test an empty editText is still possible; find then returns 0 and the amount
        // parses from an empty string.
        if (text.empty() || text == editText)
            return ov_variant();
        amount = com::Currency::parse(text.substr(0, text.find(editText)));
        if (!amount.isValid())
            return ov_variant();
    }
    return Number(amount.tenThousandths());
}

ov_variant Date(const std::string& text)
{
    com::OleDateTime date;
    if (!date.parseDateTime(text))
        return ov_variant();
    report::ov_date day;
    // Seconds are dropped; the printed value is exact to the minute.
    day.SetDateTime(date.year(), date.month(), date.day(), date.hour(), date.minute());
    ov_variant value;
    value = day;
    return value;
}

} // namespace

// What column n shows in the current row, typed by the column's data type.
ov_variant CVelRpGridTable::GetFieldNoValue(int column)
{
    // The column number indexes m_columns directly, so entry 0 is not used here and the vector
    // needs more than column entries.
    if (!m_grid || !m_columns || column < 1 || column > kMaxColumns || column > m_grid->ColumnCount() ||
        static_cast<std::size_t>(column) >= m_columns->size() || IsBOF() || IsEOF())
        return ov_variant();
    // The grid shows its row through the record behind it: a text it cannot give is an empty value.
    std::string text;
    // The row tests above stay outside the try, so an error raised there while counting rows still
    // reaches the report.
    try {
        if (!PositionOnRow())
            return ov_variant();
        text = m_grid->DisplayText(*m_recordset, column);
    } catch (const base::Error& error) {
        qWarning("Wydruk listy: kolumna %d: %s", column, error.what());
        return ov_variant();
    }
    ov_variant value;
    switch ((*m_columns)[static_cast<std::size_t>(column)].m_nDataType) {
    case ado::adSmallInt: // int2 and date columns print what they show, as every other column does
    case ado::adInteger:
    case ado::adTinyInt:
    case ado::adBigInt:
    case ado::adBoolean:
    case ado::adChar:
    case ado::adVarChar:
    case ado::adLongVarChar:
        value = text.c_str();
        return value;
    case ado::adSingle:
    case ado::adDouble:
        // Reads the leading number; text without one gives 0, where Amount gives an empty value.
        value = report::ov_number(std::atof(text.c_str()), 10000, 4);
        return value;
    case ado::adCurrency:
    case ado::adNumeric:
        return Amount(text, m_grid->CurrencyEditText(column));
    case ado::adDate:
    case ado::adDBDate:
    case ado::adDBTimeStamp:
        return Date(text);
    default:
        return ov_variant();
    }
}

ov_variant CVelRpGridTable::GetFieldOryginalValue(const char* name)
{
    const controls::WaitCursor wait;
    ov_variant value;
    // Original fields are served for grid type 1 alone; other types get an empty value, as does a
    // name the recordset lacks.
    if (m_gridType != 1 || !PositionOnRow())
        return value;
    if (ado::Field* field = m_recordset->fields().find(name))
        report::CAdoDataTable::varVARIANT(field->value(), value);
    return value;
}

ov_variant CVelRpGridTable::GetIdValue()
{
    ov_variant value;
    value = report::ov_number(0L);
    return value;
}

} // namespace qx::print
