/*
 * Stores chart values by group and index and paints them over a hooked static control. The
 * setters, and the recordset and query loaders that end in SetGraphData, fill maps and ask for a
 * repaint, so they also work before a control is attached. A paint event reaches windowProc, which
 * hands it to PaintBands; that splits the client area into title, display and legend, and
 * PaintDisplay picks bars or pie by the kind. A choice in the context menu goes to the window as
 * WM_COMMAND and comes back through windowProc to SetKind.
 */
#include "controls/views/chartwnd.h"

#include "controls/core/inflection.h"
#include "controls/views/stock.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"

#include <QtCore/QLocale>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <cmath>
#include <set>

namespace qx::controls {

namespace {

// The Central-European face names of the stored fonts map to their plain families here.
QFont faceFont(const std::string& face, int pixelSize, bool bold = false)
{
    std::string family = face;
    // "Arial CE" becomes "Arial". The length test leaves a name that is nothing but the suffix as
    // it is, so the family never ends up empty here.
    if (family.size() > 3 && family.compare(family.size() - 3, 3, " CE") == 0)
        family.resize(family.size() - 3);
    QFont font(QString::fromStdString(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont legendFont() { return faceFont("Times New Roman", 13); }

const QColor& seriesColour(std::size_t i)
{
    static const QColor colours[] = {QColor(0x4F, 0x81, 0xBD), QColor(0xC0, 0x50, 0x4D), QColor(0x9B, 0xBB, 0x59),
                                     QColor(0x80, 0x64, 0xA2), QColor(0x4B, 0xAC, 0xC6), QColor(0xF7, 0x96, 0x46)};
    // The six colours repeat: the seventh series, i = 6, gets the first colour again.
    return colours[i % std::size(colours)];
}

int asInt(const com::Variant& value) { return value.converted(VT_I4).get<VT_I4>(); }

} // namespace

CChartWnd::CChartWnd(DWORD style, int title, int legend, int kindMenu, const char* titleText)
    : CSubclassWnd(false), m_bLegend(legend), m_bTitle(title), m_bKindMenu(kindMenu)
{
    // Drops the default face of the header; PaintDisplay then falls back to "Arial". The other
    // constructor keeps "Arial CE", which faceFont cuts to the same family.
    m_strDisplayFont.clear();
    // A style of 0x00040000 gives 4, the pie. The number is stored unchecked; PaintDisplay draws a
    // kind it doesn't know as vertical bars.
    Init(static_cast<int>((style >> 16) & 0xFF), titleText);
}

CChartWnd::CChartWnd(int title, int legend, int kindMenu, const char* titleText)
    : CSubclassWnd(false), m_bLegend(legend), m_bTitle(title), m_bKindMenu(kindMenu)
{
    Init(KIND_VBAR, titleText);
}

void CChartWnd::Init(int kind, const char* titleText)
{
    // Both heights are percentages of the client height, not pixels. Zero for a band that is
    // switched off gives its share to the display.
    m_nLegendHeight = m_bLegend ? 10 : 0;
    m_nTitleHeight = m_bTitle ? 10 : 0;
    // The text is kept only with a title band; a null text leaves the title empty.
    if (m_bTitle && titleText)
        m_strTitle = titleText;
    m_nKind = kind;
}

CChartWnd::~CChartWnd()
{
    // A chart that was never attached to a control has nothing to unhook.
    if (window())
        Unhook();
}

bool CChartWnd::Create(QWidget* parent, const QRect& rect, int id, DWORD style)
{
    QWidget* control = qx::ui::createWindow("Static", "", style, 0, rect, parent, id);
    // The style goes to the control only; the chart's kind was settled by the constructor.
    return control && SubclassWindow(control);
}

bool CChartWnd::SubclassWindow(QWidget* control)
{
    if (!control)
        return false;
    // Hooked before the update, so that the paint this requests already arrives in windowProc.
    HookWindow(control);
    control->update();
    return true;
}

QRect CChartWnd::Band(int topPercent, int bottomPercent) const
{
    const QRect client = window() ? window()->rect() : QRect();
    const int top = client.height() * topPercent / 100;
    // Both edges are rounded by the same formula and then subtracted, so neighbouring bands meet
    // without a gap. At a height of 205 the title takes 0 to 20, the display 20 to 184 and the
    // legend 184 to 205.
    const int bottom = client.height() * bottomPercent / 100;
    return QRect(0, top, client.width(), bottom - top);
}

QRect CChartWnd::TitleRect() const { return m_bTitle ? Band(0, m_nTitleHeight) : QRect(); }
QRect CChartWnd::DisplayRect() const { return Band(m_nTitleHeight, 100 - m_nLegendHeight); }
QRect CChartWnd::LegendRect() const { return m_bLegend ? Band(100 - m_nLegendHeight, 100) : QRect(); }

void CChartWnd::SetGraphData(int index, int group, double value)
{
    // The map is keyed by group first, the reverse of the parameters. A second value for the same
    // pair replaces the first, and a new group adds one more bar to every slot.
    m_values[group][index] = value;
    Repaint();
}

void CChartWnd::SetHeaderText(int group, const char* text)
{
    // A null text is stored as an empty header, which is not the same as none: the legend shows a
    // group number only where no entry exists.
    m_headers[group] = text ? text : "";
    Repaint();
}

void CChartWnd::SetIndexText(int index, const char* text)
{
    // Index texts go under group 0, the group the painters ask Label for. An empty text brings the
    // plain number back.
    m_annotations[0][index] = text ? text : "";
    Repaint();
}

void CChartWnd::SetTitle(const char* text)
{
    m_strTitle = text ? text : "";
    if (window())
        window()->update();
}

void CChartWnd::SetMonthsIndexes(int group, int lastMonth, int shortNames)
{
    // Only items already stored get a name, so the values must be set before this call.
    const auto values = m_values.find(group);
    if (values == m_values.end())
        return;
    int month = lastMonth;
    // The map is sorted by index, so walking it backwards starts at the highest one. With a last
    // month of 2 and indexes 1 to 4, index 4 gets month 2, 3 gets 1, 2 wraps to 12 and 1 gets 11.
    for (auto item = values->second.rbegin(); item != values->second.rend(); ++item) {
        m_annotations[group][item->first] = shortNames ? NazwaMiesiacaKrotka(month) : NazwaMiesiaca(month);
        if (--month < 1)
            month = 12;
    }
    Repaint();
}

void CChartWnd::AddLabel(const std::string& label)
{
    // Without a legend band the label is dropped, not kept for later.
    if (!m_bLegend)
        return;
    m_labels.push_back(label);
    if (window())
        window()->update();
}

std::string CChartWnd::IndexText(int group, int index) const
{
    // Looked up with find, since operator[] would insert empty entries and can't be used in a
    // const method.
    const auto labels = m_annotations.find(group);
    if (labels == m_annotations.end())
        return {};
    const auto label = labels->second.find(index);
    return label == labels->second.end() ? std::string() : label->second;
}

void CChartWnd::SetGraphDataRecordset(std::shared_ptr<ado::Recordset> recordset, const std::string& groupField,
                                      const std::string& indexField, const std::string& valueField)
{
    if (!recordset)
        throw com::ComError(E_POINTER);
    // Stops before moveFirst when there are no rows. ADO also reports -1 when a cursor can't tell
    // its count, and such a recordset loads nothing.
    if (recordset->recordCount() <= 0)
        return;
    // Earlier values are not cleared: rows are merged into the chart, and a later row with the
    // same group and index wins.
    for (recordset->moveFirst(); !recordset->eof(); recordset->moveNext()) {
        auto& fields = recordset->fields();
        // Group 1 in the data becomes group 0 here; the legend adds the 1 back when a group has no
        // header.
        const int group = groupField.empty() ? 0 : asInt(fields.item(groupField).value()) - 1;
        const int index = asInt(fields.item(indexField).value());
        const double value = fields.item(valueField).value().converted(VT_R8).get<VT_R8>();
        SetGraphData(index, group, value);
    }
}

void CChartWnd::SetGraphSQL(std::shared_ptr<ado::Connection> connection, const std::string& sql, const std::string& groupField,
                            const std::string& indexField, const std::string& valueField)
{
    auto recordset = ado::Recordset::create();
    // The cursor location has to be set before the open. A client-side static cursor knows its row
    // count, which SetGraphDataRecordset relies on.
    recordset->setCursorLocation(ado::adUseClient);
    recordset->open(sql, std::move(connection), ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText);
    SetGraphDataRecordset(recordset, groupField, indexField, valueField);
}

void CChartWnd::SetKind(int kind)
{
    m_nKind = kind;
    Repaint();
    if (window())
        window()->update();
}

void CChartWnd::Repaint()
{
    // update() only schedules a paint, so a loop of setters normally ends in one repaint instead
    // of one per value.
    if (window())
        window()->update();
}

QString CChartWnd::Label(int group, int index) const
{
    const std::string text = IndexText(group, index);
    return text.empty() ? QString::number(index) : QString::fromStdString(text);
}

void CChartWnd::PaintDisplay(QPainter& painter, const QRect& area)
{
    // The font is set before the bars are laid out, because PaintBars measures its margins with
    // the painter's font.
    painter.setFont(faceFont(m_strDisplayFont.empty() ? "Arial" : m_strDisplayFont, 11));
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_nKind == KIND_PIE)
        PaintPie(painter, area);
    else
        PaintBars(painter, area, m_nKind == KIND_HBAR);
}

void CChartWnd::PaintBars(QPainter& painter, const QRect& area, bool horizontal)
{
    // Collects the indexes of all groups, sorted and without duplicates, so an index that one
    // group lacks still gets its slot.
    std::set<int> indexSet;
    // Starting both limits at 0 keeps the zero line on the axis: values 3 to 12 give 0 to 12, and
    // values -5 to -2 give -5 to 0.
    double low = 0;
    double high = 0;
    for (const auto& [group, items] : m_values)
        for (const auto& [index, value] : items) {
            indexSet.insert(index);
            low = std::min(low, value);
            high = std::max(high, value);
        }
    // With no values, or nothing but zeros, the range would be empty and the division in `along`
    // would be by zero; the axis then runs from 0 to 1.
    if (high == low)
        high = low + 1;
    const std::vector<int> indexes(indexSet.begin(), indexSet.end());
    const QFontMetrics metrics(painter.font());
    constexpr int ticks = 4;
    // Four steps make five marks: a range of 0 to 12 gives 0, 3, 6, 9 and 12.
    const auto tickValue = [&](int k) { return low + (high - low) * k / ticks; };
    const auto tickText = [](double value) { return QLocale().toString(value, 'g', 6); };
    int valueLabel = 0;
    for (int k = 0; k <= ticks; ++k)
        valueLabel = std::max(valueLabel, metrics.horizontalAdvance(tickText(tickValue(k))) + 8);
    int categoryLabel = metrics.height() + 6;
    // Horizontal bars have their index texts on the left, so the margin grows to the widest one;
    // below vertical bars one line of text is enough.
    if (horizontal)
        for (int index : indexes)
            categoryLabel = std::max(categoryLabel, metrics.horizontalAdvance(Label(0, index)) + 8);
    const QRect plot = horizontal ? area.adjusted(categoryLabel, 8, -12, -(metrics.height() + 6))
                                  : area.adjusted(valueLabel, 8, -8, -categoryLabel);
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    // Position along the value axis: 0 at `low`, 1 at `high`.
    const auto along = [&](double value) {
        // Screen y grows downwards, so vertical bars subtract from the bottom. With a range of 0
        // to 12, a value of 3 gives t = 0.25, a quarter of the way up.
        const double t = (value - low) / (high - low);
        return horizontal ? plot.left() + t * plot.width() : plot.bottom() - t * plot.height();
    };
    painter.setPen(QColor(0xD0, 0xD0, 0xD0));
    for (int k = 0; k <= ticks; ++k) {
        const double value = tickValue(k);
        const double at = along(value);
        const QString text = tickText(value);
        // Set again for each line, since the text drawn after the previous one switched the pen to
        // black.
        painter.setPen(QColor(0xD0, 0xD0, 0xD0));
        if (horizontal) {
            painter.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
            painter.setPen(Qt::black);
            painter.drawText(QRectF(at - 40, plot.bottom() + 3, 80, metrics.height()), Qt::AlignHCenter | Qt::AlignTop, text);
        } else {
            painter.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
            painter.setPen(Qt::black);
            painter.drawText(QRectF(area.left(), at - metrics.height() / 2.0, valueLabel - 6, metrics.height()),
                             Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }
    painter.setPen(Qt::black);
    painter.drawRect(plot);
    // An empty chart still shows its axis and frame. Going on would divide by the zero number of
    // indexes.
    if (indexes.empty())
        return;
    const double slot = static_cast<double>(horizontal ? plot.height() : plot.width()) / static_cast<double>(indexes.size());
    const double groups = static_cast<double>(m_values.size());
    // The groups share 80% of the slot, with 10% free on either side: a slot of 100 pixels and two
    // groups give bars of 40, starting at 10 and 50.
    const double bar = slot * 0.8 / groups;
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        const double start = (horizontal ? plot.top() : plot.left()) + slot * static_cast<double>(i);
        const QString text = Label(0, indexes[i]);
        painter.setPen(Qt::black);
        if (horizontal)
            painter.drawText(QRectF(area.left(), start, categoryLabel - 6, slot), Qt::AlignRight | Qt::AlignVCenter, text);
        else
            painter.drawText(QRectF(start, plot.bottom() + 3, slot, metrics.height()), Qt::AlignHCenter | Qt::AlignTop, text);
        std::size_t g = 0;
        for (const auto& [group, items] : m_values) {
            const auto value = items.find(indexes[i]);
            const double from = along(0);
            // Bars start from the zero line, so negative values extend the other way. A missing
            // value gives a bar of no length, yet the group still counts, which keeps later groups
            // in their place and colour.
            const double to = along(value != items.end() ? value->second : 0.0);
            const double offset = start + slot * 0.1 + bar * static_cast<double>(g);
            const QRectF shape = horizontal ? QRectF(QPointF(std::min(from, to), offset), QPointF(std::max(from, to), offset + bar))
                                            : QRectF(QPointF(offset, std::min(from, to)), QPointF(offset + bar, std::max(from, to)));
            // The colour follows the group's position in the map, not its number; the legend walks
            // the same map in the same order, so its swatches match the bars.
            painter.fillRect(shape, seriesColour(g++));
        }
    }
}

void CChartWnd::PaintPie(QPainter& painter, const QRect& area)
{
    // The pie shows group 0 alone. Negative values count as zero, both in the total and in their
    // slice.
    const auto group = m_values.find(0);
    double total = 0;
    if (group != m_values.end())
        for (const auto& [index, value] : group->second)
            total += std::max(0.0, value);
    const int side = std::min(area.width(), area.height()) - 16;
    // A missing group leaves the total at 0, so this test also keeps the loop below from using the
    // end iterator.
    if (side <= 0 || total <= 0)
        return;
    const QRectF pie(area.center().x() - side / 2.0, area.center().y() - side / 2.0, side, side);
    // Qt counts angles counter-clockwise from three o'clock: 90 is the top, and negative spans run
    // clockwise. Values 1 and 3 give spans of -90 and -270 degrees.
    double angle = 90.0;
    std::size_t i = 0;
    for (const auto& [index, value] : group->second) {
        const double span = -360.0 * std::max(0.0, value) / total;
        painter.setPen(Qt::white);
        painter.setBrush(seriesColour(i++));
        // drawPie takes sixteenths of a degree, so -90 degrees is passed as -1440.
        painter.drawPie(pie, static_cast<int>(std::lround(angle * 16)), static_cast<int>(std::lround(span * 16)));
        const double middle = (angle + span / 2) * M_PI / 180.0;
        // The text sits on the slice's middle line, at 64% of the radius. The sine is subtracted
        // because screen y grows downwards: a slice from 90 to 0 degrees has its text at 45, to
        // the upper right.
        const QPointF at(pie.center().x() + std::cos(middle) * side * 0.32, pie.center().y() - std::sin(middle) * side * 0.32);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(at.x() - 60, at.y() - 10, 120, 20), Qt::AlignCenter, Label(0, index));
        angle += span;
    }
}

void CChartWnd::PaintBands(QPainter& painter)
{
    painter.fillRect(window()->rect(), Qt::white);
    PaintDisplay(painter, DisplayRect());
    if (m_bTitle) {
        // The title is 60% of its band's height, 24 pixels in a band of 40, but never below 10.
        painter.setFont(faceFont("Arial", std::max(10, TitleRect().height() * 6 / 10), true));
        painter.setPen(Qt::black);
        painter.drawText(TitleRect(), Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(m_strTitle));
    }
    if (!m_bLegend)
        return;
    const QRect band = LegendRect().adjusted(6, 2, -6, -2);
    painter.setFont(legendFont());
    const QFontMetrics metrics(painter.font());
    int x = band.left();
    const int swatch = metrics.height() * 2 / 3;
    std::size_t colour = 0;
    for (const auto& [group, items] : m_values) {
        const auto header = m_headers.find(group);
        const QString text = header != m_headers.end() ? QString::fromStdString(header->second) : QString::number(group + 1);
        painter.fillRect(QRect(x, band.center().y() - swatch / 2, swatch, swatch), seriesColour(colour++));
        x += swatch + 4;
        painter.setPen(Qt::black);
        painter.drawText(QRect(x, band.top(), band.right() - x, band.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += metrics.horizontalAdvance(text) + 12;
    }
    // These labels have no swatch and follow the group names on the same line, from where x
    // stopped.
    for (const std::string& label : m_labels) {
        const QString text = QString::fromStdString(label);
        painter.drawText(QRect(x, band.top(), std::max(0, band.right() - x), band.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += metrics.horizontalAdvance(text) + 12;
    }
}

UINT CChartWnd::TrackMenu(QMenu& menu, QPoint point)
{
    QAction* chosen = menu.exec(point);
    // A menu closed without a choice gives a null action, which becomes 0, and OnContextMenu then
    // sends nothing.
    return chosen ? qx::ui::commandId(chosen) : 0;
}

void CChartWnd::OnContextMenu(QPoint point)
{
    if (!m_bKindMenu)
        return;
    QMenu menu;
    qx::ui::appendCommand(&menu, ID_CHART_VBAR, "Wykres słupkowy - pionowy");
    qx::ui::appendCommand(&menu, ID_CHART_HBAR, "Wykres słupkowy - poziomy");
    qx::ui::appendCommand(&menu, ID_CHART_PIE, "Wykres kołowy");
    if (const UINT command = TrackMenu(menu, point))
        qx::ui::sendMessage(window(), WM_COMMAND, command);
}

void CChartWnd::OnChartPie() { SetKind(KIND_PIE); }
void CChartWnd::OnChartVBar() { SetKind(KIND_VBAR); }
void CChartWnd::OnChartHBar() { SetKind(KIND_HBAR); }

bool CChartWnd::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event); m && m->message == WM_COMMAND) {
        static constexpr struct {
            UINT command;
            void (CChartWnd::*handler)();
        } commands[] = {{ID_CHART_PIE, &CChartWnd::OnChartPie},
                        {ID_CHART_VBAR, &CChartWnd::OnChartVBar},
                        {ID_CHART_HBAR, &CChartWnd::OnChartHBar}};
        for (const auto& c : commands) {
            // WM_COMMAND carries the command number in the low word of wParam, so the high word is
            // left out of the comparison. Other commands fall through to the base class.
            if (LOWORD(m->wParam) == c.command) {
                (this->*c.handler)();
                m->handled = true;
                return true;
            }
        }
    }
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter painter(window());
        PaintBands(painter);
        // Returning true ends the event here, so the base class does not handle the paint as well.
        return true;
    }
    case QEvent::ContextMenu:
        // The menu opens at screen coordinates, hence the global position. The event is consumed
        // even when the kind menu is switched off.
        OnContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    default:
        break;
    }
    return CSubclassWnd::windowProc(event);
}

} // namespace qx::controls
