/*
 * Docks a row of sums at the bottom of the area being laid out and keeps its cells and scroll bar
 * in step with the data grid, which it reaches through the container. Customize fills styles_, one
 * style per column; GetStyleRowCol copies from it and adds the current colours, CellAt takes the
 * value out of that style, and both painting and WholeWidths read cells through CellAt. Scrolling
 * runs both ways: the strip's bar drives the grid's, and SyncWithGrid copies the grid's bar back.
 * Grid columns count from 0 in the Qt calls and from 1 in ROWCOL parameters.
 */
#include "controls/grid/basesumgrid.h"

#include "controls/grid/basecnt.h"
#include "controls/grid/columnstyle.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/guard.h"
#include "platform/ui/window.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <numeric>
#include <vector>

namespace qx::controls {

namespace {

constexpr const char* kDefaultSumFont = "Arial,10,0,0,0,0";

} // namespace

CBaseSumGrid::CBaseSumGrid(QWidget* parent) : WindowT<QWidget>(parent), scroll_(new QScrollBar(Qt::Horizontal, this))
{
    ui::setWindowClass(this, "GXWND");
    setFocusPolicy(Qt::NoFocus);
    scroll_->hide();
    onMessage(WM_VEL_LAYOUT, [this](WPARAM, LPARAM layout) { return OnResizeParent(layout); });
    // The two bars don't chase each other: QScrollBar emits valueChanged only for a value that
    // differs, so writing the same position back ends the exchange.
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        ui::guarded(this, [&] {
            if (CBaseGrid* data = grid())
                data->horizontalScrollBar()->setValue(value);
            update();
        });
    });
}

CBaseGrid* CBaseSumGrid::grid() const
{
    return m_pCnt ? m_pCnt->Grid() : nullptr;
}

// The height of the sums alone, 18 a row when there is no configuration; OnResizeParent adds the
// scroll bar's height to it.
int CBaseSumGrid::RowHeight() const
{
    CBaseCustGridCfg* cfg = m_pCnt ? m_pCnt->GetCfg() : nullptr;
    return (cfg ? static_cast<int>(cfg->GetRowHeight()) : 18) * m_nSumRows;
}

void CBaseSumGrid::UpdateWindowCfg()
{
    Customize();
    update();
}

// The styles are rebuilt before SumsChanged because CellAt refuses a column that has no entry in
// styles_. A strip hidden here also gives up its band, since OnResizeParent passes over a hidden
// one.
void CBaseSumGrid::Customize()
{
    if (!m_pCnt || !m_pCnt->IsSummaryGridPresent()) {
        hide();
        return;
    }
    show();
    InitColumns();
    SyncWithGrid();
    SumsChanged();
}

void CBaseSumGrid::Requery()
{
    if (m_pCnt)
        m_pCnt->ClearSumCacheMap();
    SumsChanged();
}

// Entry 0 stands for the row headings and stays 0, so the index equals the 1-based column: three
// columns with the second hidden give {0, w1, 0, w3}. Without a grid only that first entry is
// returned.
std::vector<int> CBaseSumGrid::WholeWidths()
{
    std::vector<int> widths{0};
    CBaseGrid* data = grid();
    if (!data)
        return widths;
    for (ROWCOL c = 1; c <= static_cast<ROWCOL>(data->model()->columnCount()); ++c) {
        std::string text;
        CellStyle style;
        const bool filled = !data->isColumnHidden(static_cast<int>(c) - 1) && CellAt(c, text, style);
        widths.push_back(filled ? CGridCellDelegate::WholeWidth(style, QString::fromStdString(text), font()) : 0);
    }
    return widths;
}

void CBaseSumGrid::SumsChanged()
{
    if (CBaseGrid* data = grid())
        data->KeepSumsWhole();
    update();
}

HRESULT CBaseSumGrid::CustomizeColumn(ROWCOL column, CellStyle& style)
{
    CBaseGrid* data = grid();
    CVelColInfoCustImpl* record = data ? data->ColumnRecord(column) : nullptr;
    if (!record)
        return E_FAIL;
    ApplyColumnStyle(style, kDefaultSumFont, record->strSumFont, record->nSumAlign, record->clrSumText, record->clrSumBack,
                     ToColorRef(GetSysColor(COLOR_WINDOWTEXT)), ToColorRef(GetSysColor(COLOR_WINDOW)));
    // Set only when there is a format, so that userAttribute returns null for a column without one
    // instead of an empty text.
    if (!record->strFormat.empty())
        style.userAttributes[kAttrFieldFormat] = record->strFormat;
    if (record->nCellType == vftAmount)
        style.control = kCtrlCurrencyStatic;
    return S_OK;
}

// Column c lies at styles_[c - 1]. The loop stops at the first column that fails instead of
// skipping it, since a gap would give later columns their neighbour's style.
void CBaseSumGrid::InitColumns()
{
    styles_.clear();
    CBaseGrid* data = grid();
    if (!data)
        return;
    for (ROWCOL c = 1; c <= data->GetColCount(); ++c) {
        CellStyle style;
        if (FAILED(CustomizeColumn(c, style)))
            break;
        styles_.push_back(std::move(style));
    }
}

int CBaseSumGrid::CalcCurrentWidth() const
{
    CBaseGrid* data = grid();
    if (!data)
        return 0;
    int width = data->verticalHeader()->isVisible() ? data->verticalHeader()->width() : 0;
    for (int c = 0; c < data->model()->columnCount(); ++c)
        width += data->isColumnHidden(c) ? 0 : data->columnWidth(c);
    return width;
}

// The row is ignored. Column 0 must be refused before the subtraction, which is unsigned and would
// wrap. Colours are worked out on a copy at each call, so a change of the enabled state needs a
// repaint but no rebuilt styles.
bool CBaseSumGrid::GetStyleRowCol(ROWCOL, ROWCOL column, CellStyle& style)
{
    if (column < 1 || column > styles_.size() || !m_pCnt)
        return false;
    style = styles_[column - 1];
    CBaseGrid* data = grid();
    CBaseCustGridCfg* cfg = m_pCnt->GetCfg();
    const bool enabled = isEnabled() && m_pCnt->isEnabled();
    const CellColours look =
        SumCellColours(m_pCnt->GetListColours(), cfg && cfg->IsShadowMode(), enabled, data ? data->ColumnRecord(column) : nullptr);
    style.interior = look.interior;
    style.textColour = look.text;
    return true;
}

// False means either no style or a style without a value. In the second case `style` is still
// filled in, which lets paintEvent draw an empty cell in its column's colours.
bool CBaseSumGrid::CellAt(ROWCOL column, std::string& text, CellStyle& style)
{
    style = CellStyle{};
    if (!GetStyleRowCol(1, column, style))
        return false;
    text = style.value.value_or(std::string());
    return style.value.has_value();
}

void CBaseSumGrid::SyncWithGrid()
{
    CBaseGrid* data = grid();
    if (!data)
        return;
    QScrollBar* source = data->horizontalScrollBar();
    // The range goes before the value because the bar clamps to its current range: 300 set against
    // an old maximum of 100 would end up as 100.
    scroll_->setRange(source->minimum(), source->maximum());
    scroll_->setPageStep(source->pageStep());
    scroll_->setValue(source->value());
    const bool needed = m_pCnt && !m_pCnt->IsColsWidthsFitToGrid() && CalcCurrentWidth() > width();
    scroll_->setVisible(needed);
    if (styles_.size() != static_cast<std::size_t>(data->model()->columnCount()))
        InitColumns();
    update();
}

// Cuts the band off the bottom of the free rectangle and leaves the rest to the others. QRect's
// bottom is inclusive: with a free bottom of 299, a row of 18 and a bar of 16, the band runs from
// 266 to 299 and the free bottom becomes 265.
LRESULT CBaseSumGrid::OnResizeParent(LPARAM layout)
{
    if (isHidden())
        return 0;
    auto* record = ui::fromLParam<LayoutRecord>(layout);
    // Measured against the free width, not width(), because the strip still has its previous
    // geometry here.
    const int allowance = m_pCnt && !m_pCnt->IsColsWidthsFitToGrid() && record->free.width() < CalcCurrentWidth()
                              ? scroll_->sizeHint().height()
                              : 0;
    const int height = RowHeight() + allowance;
    const QRect band(record->free.left(), record->free.bottom() + 1 - height, record->free.width(), height);
    setGeometry(band);
    scroll_->setGeometry(0, RowHeight(), band.width(), allowance);
    record->free.setBottom(band.top() - 1);
    return 1;
}

void CBaseSumGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CBaseGrid* data = grid();
    const QRect row(0, 0, width(), RowHeight());
    painter.fillRect(row, GetSysColor(isEnabled() ? COLOR_WINDOW : COLOR_BTNFACE));
    if (!data)
        return;
    // The frozen columns' sums last, over the sums scrolled under them.
    std::vector<int> order(static_cast<std::size_t>(data->model()->columnCount()));
    std::iota(order.begin(), order.end(), 0);
    const int frozen = std::clamp(data->FrozenColumns().Count(), 0, static_cast<int>(order.size()));
    // With five columns, two of them frozen, the order becomes 2, 3, 4, 0, 1. The clamp above
    // keeps the rotation point inside the vector.
    std::rotate(order.begin(), order.begin() + frozen, order.end());
    for (const int c : order) {
        if (data->isColumnHidden(c))
            continue;
        std::string text;
        CellStyle style;
        const bool filled = CellAt(static_cast<ROWCOL>(c) + 1, text, style);
        const QRect cell(data->viewport()->x() + data->ColumnLeft(c), 0, data->columnWidth(c), RowHeight());
        CGridCellDelegate::PaintCell(painter, cell, style, filled ? QString::fromStdString(text) : QString(), false, nullptr,
                                     this);
        painter.setPen(GetSysColor(COLOR_BTNSHADOW));
        painter.drawLine(cell.topRight(), cell.bottomRight());
    }
    // Drawn after the cells, which also start at y = 0 and would cover the line.
    painter.setPen(GetSysColor(COLOR_BTNSHADOW));
    painter.drawLine(row.topLeft(), row.topRight());
}

// Qt::NoFocus stops only clicks and tabbing; focus set by a call still arrives and is handed on to
// the grid.
void CBaseSumGrid::focusInEvent(QFocusEvent*)
{
    if (CBaseGrid* data = grid())
        data->setFocus();
}

void CBaseSumGrid::changeEvent(QEvent* event)
{
    WindowT<QWidget>::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

} // namespace qx::controls
