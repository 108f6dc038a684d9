#include "print/grid/gridsource.h"

#include "controls/cells/gridcell_delegate.h"
#include "controls/cells/gridcell_texts.h"
#include "controls/grid/basegrid.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QHeaderView>

#include <cmath>
#include <cstdlib>

namespace qx::print {

int ScreenPixelsPer100mm()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    // The logical resolution: what the desktop scales widths by, unlike the size monitors report.
    return static_cast<int>(std::lround(screen->logicalDotsPerInchX() * 100.0 / 25.4));
}

namespace {

bool ShowsOwnWords(const controls::CellStyle& style)
{
    using namespace controls;
    switch (style.control.value_or(kCtrlStatic)) {
    case kCtrlImage:
    case kCtrlCheckBox:
    case kCtrlCheckBoxEx:
    case kCtrlTimeStatic:
    case kCtrlTimeDaysStatic:
    case kCtrlEmptyStatic: return true;
    default: return false;
    }
}

} // namespace

std::string PrintedCellText(const controls::CellStyle& style, const std::string& text)
{
    using namespace controls;
    const bool check = style.control == kCtrlCheckBox || style.control == kCtrlCheckBoxEx;
    const std::string* wording = style.userAttribute(kAttrFieldFormat);
    // A check box without words of its own: a word where the screen shows the mark.
    if (check && (!wording || wording->empty()))
        return CheckCellValue(text) ? "Tak" : "";
    // A picture's word on paper, short enough for the picture's narrow column.
    if (const std::string* words = style.userAttribute(kAttrImagePrintText); words && style.control == kCtrlImage)
        if (std::optional<std::string> word =
                ConvertValueToDescription(ImageCellCode(text), userAttributeText(style, kAttrImageCodes), *words))
            return *word;
    return CGridCellDelegate::ShownText(style, QString::fromStdString(text)).toStdString();
}

std::vector<std::string> PrintedWords(const controls::CellStyle& style)
{
    using namespace controls;
    std::string lines;
    switch (style.control.value_or(kCtrlStatic)) {
    case kCtrlImage:
        lines = userAttributeText(style, style.userAttribute(kAttrImagePrintText) ? kAttrImagePrintText : kAttrFieldFormat);
        break;
    case kCtrlCheckBox:
    case kCtrlCheckBoxEx:
        lines = userAttributeText(style, kAttrFieldFormat);
        if (lines.empty())
            lines = "Tak";
        break;
    default: return {};
    }
    std::vector<std::string> words;
    for (std::size_t start = 0; start <= lines.size();) {
        const std::size_t end = std::min(lines.find('\n', start), lines.size());
        words.push_back(lines.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

int CBaseGridSource::ColumnCount() const
{
    return static_cast<int>(m_grid.GetColCount());
}

int CBaseGridSource::ColumnWidthPixels(int column) const
{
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

bool CBaseGridSource::PrintsShownText(int column) const
{
    return column >= 1 && column <= ColumnCount() &&
           ShowsOwnWords(m_grid.Model().columns()[static_cast<std::size_t>(column - 1)].style);
}

std::vector<std::string> CBaseGridSource::ShownWords(int column) const
{
    if (column < 1 || column > ColumnCount())
        return {};
    return PrintedWords(m_grid.Model().columns()[static_cast<std::size_t>(column - 1)].style);
}

int CBaseGridSource::LockUpdate(int lock)
{
    return m_grid.LockUpdate(lock);
}

} // namespace qx::print
