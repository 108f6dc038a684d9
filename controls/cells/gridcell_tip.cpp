/*
 * Decides what a cell's tip says and shows it in a small window that sizes itself to the text. The
 * text is stored when the tip is shown and drawn later by the paint handler, whose margins must
 * match the size the geometry helper adds.
 */
#include "controls/cells/gridcell_tip.h"

#include "controls/cells/gridcell_geometry.h"
#include "controls/views/sysinfo.h"

#include <QtGui/QPainter>
#include <QtGui/QScreen>

namespace qx::controls {

namespace {

std::string trimmedSpaces(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

std::optional<std::string> CellTipText(unsigned long row, const CVelColInfoCustImpl* column, const std::string& description)
{
    if (!column)
        return std::nullopt;
    if (row == 0)
        return column->strDefCaption.empty() ? std::nullopt : std::optional(column->strDefCaption);
    if (column->nCellType != vftImage)
        return std::nullopt;
    const std::string text = trimmedSpaces(description);
    if (text.empty())
        return std::nullopt;
    return column->strDefCaption + ": " + text;
}

CVelTextCellTipWnd::CVelTextCellTipWnd(QWidget* owner) : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void CVelTextCellTipWnd::ShowTip(const QString& text, QPoint place, const QFont& font)
{
    text_ = text;
    if (text.isEmpty()) {
        hide();
        return;
    }
    // The font comes first because the size below is measured with it.
    setFont(font);
    const QSize size = fontMetrics().size(Qt::TextSingleLine, text);
    const QScreen* screen = QWidget::screen();
    // Without a screen a very large area stands in, so the tip is moved only near its far edges.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1 << 16, 1 << 16);
    setGeometry(CellTipRect(place, size, area));
    show();
    // A tip already visible at the same place and size needs this to repaint with its new text.
    update();
}

void CVelTextCellTipWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), GetSysColor(COLOR_INFOBK));
    painter.setPen(GetSysColor(COLOR_INFOTEXT));
    // Insets of 3 and 1 pixels on each side use up the 6 and 2 added by CellTipRect.
    painter.drawText(rect().adjusted(3, 1, -3, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text_);
    painter.setPen(Qt::black);
    // A one-pixel outline extends a pixel past the rectangle's size at the right and bottom, hence
    // the reduction.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace qx::controls
