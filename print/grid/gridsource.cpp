/*
 * Answers the printout's questions about an on-screen grid straight from that grid and its model,
 * keeping nothing but a reference to it, so the grid must outlive the source. Callers number data
 * columns from 1, while the model and the view count from 0, hence the column - 1 in most lookups;
 * FieldOfColumn passes its number on unshifted. Cell text is read from the recordset the caller
 * passes, then put through the grid's own delegate formatting.
 */
#include "print/grid/gridsource.h"

#include "controls/cells/gridcell_delegate.h"
#include "controls/grid/basegrid.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QHeaderView>

#include <cmath>
#include <cstdlib>

namespace qx::print {

// At 96 logical dots per inch this gives 96 * 100 / 25.4 = 377.95, rounded to 378.
int ScreenPixelsPer100mm()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    // The logical resolution: what the desktop scales widths by, unlike the size monitors report.
    return static_cast<int>(std::lround(screen->logicalDotsPerInchX() * 100.0 / 25.4));
}

std::string PrintedCellText(const controls::CellStyle& style, const std::string& text)
{
    return controls::CGridCellDelegate::ShownText(style, QString::fromStdString(text)).toStdString();
}

int CBaseGridSource::ColumnCount() const
{
    return static_cast<int>(m_grid.GetColCount());
}

int CBaseGridSource::ColumnWidthPixels(int column) const
{
    // The range test must come first, as it keeps column - 1 a valid index for the view.
    if (column < 1 || column > ColumnCount() || m_grid.isColumnHidden(column - 1))
        return 0;
    return m_grid.columnWidth(column - 1);
}

std::string CBaseGridSource::HeaderText(int column) const
{
    return m_grid.Model().headerData(column - 1, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
}

long CBaseGridSource::FieldOfColumn(int column) const
{
    return m_grid.FieldOfColumn(static_cast<unsigned long>(column));
}

std::optional<int> CBaseGridSource::RoundDigits(int column) const
{
    if (column < 1 || column > ColumnCount())
        return std::nullopt;
    const controls::CellStyle& style = m_grid.Model().columns()[static_cast<std::size_t>(column - 1)].style;
    // A missing or empty attribute means no rounding is set; "0" is a real answer, rounding to
    // whole numbers.
    if (const std::string* digits = style.userAttribute(controls::kAttrCurrencyDecimals); digits && !digits->empty())
        return std::atoi(digits->c_str());
    return std::nullopt;
}

RecordsetPtr CBaseGridSource::Recordset() const
{
    return m_grid.GetRecordset();
}

std::string CBaseGridSource::DisplayText(ado::Recordset& rs, int column) const
{
    if (column < 1 || column > ColumnCount())
        return {};
    const controls::GridColumn& shown = m_grid.Model().columns()[static_cast<std::size_t>(column - 1)];
    // A negative field marks a column with no recordset field behind it, which prints as empty.
    return shown.field < 0 ? std::string() : PrintedCellText(shown.style, m_grid.CellText(rs, shown.field, shown.style));
}

std::string CBaseGridSource::CurrencyEditText(int column) const
{
    static constexpr int kAttrCurrencyEdit = 15590;
    if (column < 1 || column > ColumnCount())
        return {};
    const controls::CellStyle& style = m_grid.Model().columns()[static_cast<std::size_t>(column - 1)].style;
    const std::string* text = style.userAttribute(kAttrCurrencyEdit);
    return text ? *text : std::string();
}

int CBaseGridSource::LockUpdate(int lock)
{
    return m_grid.LockUpdate(lock);
}

} // namespace qx::print
