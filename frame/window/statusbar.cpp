/*
 * Paints a strip of fields along the bottom of the frame and answers the mouse over it. Each
 * repaint lays the fields out anew and stores their rectangles, which hit tests, tool tips and
 * partial repaints then read. Command updates reach a field through a short-lived update object,
 * which changes its text or state bits and asks for a repaint. A click on an enabled clickable
 * field leaves as WM_COMMAND for the main window, and a press on the grip starts a system resize.
 */
#include "frame/window/statusbar.h"

#include "controls/views/stock.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/application.h"
#include "platform/ui/message.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWindow>
#include <QtWidgets/QToolTip>

namespace qx::frame {

namespace {

constexpr int kTopGap = 2;
constexpr int kFieldGap = 2;
constexpr int kFieldTipLength = 80;
constexpr int kGripSquare = 3;
// The pitch is one more than the square, so one pixel stays free between two squares.
constexpr int kGripPitch = 4;

QWidget* threadMainWindow()
{
    auto* app = qx::ui::Application::instance();
    return app ? app->mainWindow() : nullptr;
}

const QFont& barFont()
{
    return qx::controls::CVelStock::GetFont(qx::controls::VEL_FONT_NORMAL);
}

// The picture with the colour of its top-left pixel made transparent.
QPixmap keyedTransparent(const QPixmap& picture)
{
    // ARGB32 keeps every pixel in one 32-bit word, so the loop below can read a scan line as QRgb
    // and write 0 for full transparency.
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    // A null picture, or one whose corner is not fully opaque, comes back unchanged: there the
    // corner is no key colour.
    if (image.isNull() || qAlpha(image.pixel(0, 0)) != 255) return picture;
    const QRgb key = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == key) line[x] = 0;
    }
    return QPixmap::fromImage(image);
}

} // namespace

CRtStatusBar::CRtStatusBar() : CRtOutlineBar("Pasek stanu")
{
    // Without tracking, Qt sends moves only while a button is held and the cursor would not change
    // on hovering.
    setMouseTracking(true);
    // paintEvent fills the whole rectangle first, so Qt need not clear the ground before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    LoadSkin();
}

CRtStatusBar::~CRtStatusBar() = default;

// Runs at construction and again on a palette change; the loop at the end passes the new ground to
// fields that already carry a picture.
void CRtStatusBar::LoadSkin()
{
    m_background = SkinBitmap(28, 0);
    m_imageBackground = SkinBitmap(0, 1);
    m_nHeight = m_background.height();
    const QImage image = m_background.toImage();
    // The last pixel of the top row continues the skin to the right: paintEvent fills the bar with
    // this colour and lays the picture over its left part.
    m_barColour = QColor(image.pixel(image.width() - 1, 0));
    m_textBackground = QColor(image.pixel(0, 1));
    for (auto& field : m_fields)
        if (!field->imageBackground.isNull()) field->imageBackground = m_imageBackground;
}

// Fields keep the order of their adding, the first one rightmost. The new field has no rectangle
// until the next layout.
void CRtStatusBar::AddText(UINT id, const std::string& text, const std::string& tip, unsigned style,
                           const QPixmap& image)
{
    auto field = std::make_unique<CRtStatusText>();
    field->id = id;
    field->text = text;
    field->tip = tip;
    field->style = style;
    if (!image.isNull()) {
        field->image = keyedTransparent(image);
        field->imageBackground = m_imageBackground;
    }
    m_fields.push_back(std::move(field));
    update();
}

// With a mark of 3 and five fields the last two are destroyed; pointers to them from FieldAt end
// here.
void CRtStatusBar::RemoveServiceFields()
{
    if (static_cast<int>(m_fields.size()) <= m_nFrameMark) return;
    m_fields.resize(static_cast<std::size_t>(m_nFrameMark));
    update();
}

bool CRtStatusBar::CalcLayout(QRect& remaining, QRect& own)
{
    // QRect edges are inclusive: with a bottom of 599 and a height of 18 the bar starts at 582 and
    // the rest ends at 581. The bar's place must be taken before the rest shrinks.
    own = QRect(remaining.left(), remaining.bottom() + 1 - m_nHeight, remaining.width(), m_nHeight);
    remaining.setBottom(remaining.bottom() - m_nHeight);
    return true;
}

void CRtStatusBar::OnUpdateCmdUI(qx::ui::CommandTarget& target, bool disableIfNoHandler)
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        CRtStatusCmdUI update(*this, *m_fields[i]);
        update.index = static_cast<unsigned>(i);
        update.doUpdate(target, disableIfNoHandler);
    }
}

int CRtStatusBar::FieldWidth(const CRtStatusItem& field) const
{
    return field.Measure(QFontMetrics(barFont()));
}

bool CRtStatusBar::MainWindowMaximised() const
{
    const QWidget* top = window();
    return top && top->isMaximized();
}

QRect CRtStatusBar::GripRect() const
{
    if (MainWindowMaximised()) return {};
    const int side = height() - kTopGap;
    // A bar of 800 by 18 gives a square of 16 at (784, 2), flush with the right and bottom edges.
    return QRect(width() - side, kTopGap, side, side);
}

void CRtStatusBar::LayoutFields()
{
    const QRect grip = GripRect();
    const QFontMetrics metrics(barFont());
    int right = (grip.isEmpty() ? width() : grip.left()) - 1;
    // With the grip at 784 the first field ends at 783; if 100 wide it starts at 684, Layout
    // returns 683 and the next field ends at 681. A field of no width still uses up the gap.
    for (auto& field : m_fields) right = field->Layout(metrics, right, kTopGap, height() - kTopGap) - kFieldGap;
}

// Reads the rectangles of the last layout, so a field not yet laid out is not found. The bar keeps
// ownership of the field returned.
CRtStatusItem* CRtStatusBar::FieldAt(const QPoint& point)
{
    for (auto& field : m_fields)
        if (field->rect.contains(point)) return field.get();
    return nullptr;
}

void CRtStatusBar::paintEvent(QPaintEvent*)
{
    // Texts, pictures or the grip may have changed since the last paint, so the places are worked
    // out before anything is drawn.
    LayoutFields();
    QPainter painter(this);
    painter.setFont(barFont());
    painter.fillRect(rect(), m_barColour);
    painter.drawPixmap(0, 0, m_background);
    const QRect grip = GripRect();
    if (!grip.isEmpty()) {
        const QColor dots = qx::controls::GetSysColor(qx::controls::COLOR_BTNSHADOW);
        // Three squares in the bottom row, two above, one on top.
        for (int row = 0; row < 3; ++row)
            for (int column = row; column < 3; ++column) {
                // At a width of 800 the bottom row starts its squares at 788, 792 and 796, leaving
                // one pixel free at the right edge.
                const int x = width() - kGripPitch * (3 - column) - 1 + (kGripPitch - kGripSquare);
                const int y = height() - kGripPitch * (row + 1);
                painter.fillRect(QRect(x, y, kGripSquare, kGripSquare), dots);
            }
    }
    for (const auto& field : m_fields) field->Draw(painter, *this);
}

void CRtStatusBar::mouseMoveEvent(QMouseEvent* event)
{
    const CRtStatusItem* field = FieldAt(event->position().toPoint());
    if (field && (field->style & kClickable) && !(field->state & kDisabled))
        setCursor(qx::controls::CVelStock::GetVelCursor(qx::controls::VEL_CURSOR_DROPDOWN));
    else if (GripRect().contains(event->position().toPoint())) setCursor(Qt::SizeFDiagCursor);
    else unsetCursor();
}

void CRtStatusBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    if (GripRect().contains(point)) {
        if (QWindow* handle = window()->windowHandle()) handle->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
        return;
    }
    const CRtStatusItem* field = FieldAt(point);
    if (field && (field->style & kClickable) && !(field->state & kDisabled))
        qx::ui::postMessage(threadMainWindow(), WM_COMMAND, field->id, 0);
}

void CRtStatusBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) LoadSkin();
    CRtOutlineBar::changeEvent(event);
}

bool CRtStatusBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // A text may have changed with its repaint still pending; laying out here makes the hit
        // test use current widths.
        LayoutFields();
        const CRtStatusItem* field = FieldAt(help->pos());
        if (field && !field->tip.empty())
            QToolTip::showText(help->globalPos(), QString::fromStdString(field->tip).left(kFieldTipLength), this,
                               field->rect);
        else QToolTip::hideText();
        return true;
    }
    return CRtOutlineBar::event(event);
}

// ---- the fields

void CRtStatusItem::SetText(CRtStatusBar&, const std::string&) {}

void CRtStatusItem::Draw(QPainter&, const CRtStatusBar&) const {}

int CRtStatusItem::Measure(const QFontMetrics&) const
{
    return 0;
}

int CRtStatusItem::Layout(const QFontMetrics& metrics, int right, int top, int height)
{
    const int width = Measure(metrics);
    rect = QRect(right - width + 1, top, width, height);
    return right - width;
}

void CRtStatusText::SetText(CRtStatusBar& bar, const std::string& newText)
{
    text = newText;
    bar.update();
}

int CRtStatusText::Measure(const QFontMetrics& metrics) const
{
    int width = ShowsImage() ? 15 : 0;
    // A text 60 pixels wide takes 72 alone and 83 beside a picture (15 + 60 + 8); a field with
    // neither takes 0 and draws nothing.
    if (!text.empty()) width += metrics.horizontalAdvance(QString::fromStdString(text)) + (ShowsImage() ? 8 : 12);
    return width;
}

void CRtStatusText::Draw(QPainter& painter, const CRtStatusBar& bar) const
{
    if (text.empty() && !ShowsImage()) return;
    using qx::controls::GetSysColor;
    painter.setPen(bar.BarColour());
    painter.setBrush(bar.TextBackground());
    // drawRect paints its outline one pixel beyond the given size, hence the shrinking by one.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    if (ShowsImage()) {
        const QRect cell(inner.left(), inner.top() + (inner.height() - kImageSize) / 2, kImageSize, kImageSize);
        // The skin ground goes first, as it shows through the pixels keyed out of the picture.
        painter.drawPixmap(cell.topLeft(), imageBackground, QRect(0, 0, kImageSize, kImageSize));
        // Cells count from 0: cell 2 starts at x 26 of the strip.
        painter.drawPixmap(cell.topLeft(), image, QRect(imageCell * kImageSize, 0, kImageSize, kImageSize));
    }
    if (text.empty()) return;
    QColor colour;
    if (style & kClickable) {
        if (state & kDisabled) colour = GetSysColor(qx::controls::COLOR_GRAYTEXT);
        else if (state & kHighlighted) colour = QColor(255, 0, 0);
        else colour = GetSysColor(qx::controls::COLOR_WINDOWTEXT);
    } else {
        colour = state & kDisabled ? GetSysColor(qx::controls::COLOR_WINDOW) : GetSysColor(qx::controls::COLOR_WINDOWTEXT);
    }
    QRect textRect = inner;
    int flags = Qt::AlignVCenter;
    if (ShowsImage()) {
        textRect.setLeft(textRect.left() + kImageSize + 4);
        flags |= Qt::AlignLeft;
    } else {
        flags |= Qt::AlignHCenter;
    }
    painter.setPen(colour);
    painter.drawText(textRect, flags, QString::fromStdString(text));
}

// Holds references to the bar and the field, so it must not outlive either; OnUpdateCmdUI makes
// one for each field and drops it in the same turn.
CRtStatusCmdUI::CRtStatusCmdUI(CRtStatusBar& bar, CRtStatusItem& field) : m_bar(bar), m_field(field)
{
    id = field.id;
    other = &bar;
}

void CRtStatusCmdUI::Change(unsigned bit, bool on)
{
    const unsigned state = on ? m_field.state | bit : m_field.state & ~bit;
    // Updates come again and again with the same answer; only a real change repaints. State bits
    // do not alter widths, so the field's own rectangle is enough.
    if (state == m_field.state) return;
    m_field.state = state;
    m_bar.update(m_field.rect);
}

void CRtStatusCmdUI::enable(bool on)
{
    CommandUpdate::enable(on);
    Change(CRtStatusBar::kDisabled, !on);
}

void CRtStatusCmdUI::setCheck(int state)
{
    // Only 1 sets the bit; another value, such as 2, clears it.
    Change(CRtStatusBar::kChecked, state == 1);
}

void CRtStatusCmdUI::setText(const std::string& text)
{
    // The comparison spares the whole bar a repaint at every update that brings the same text.
    if (text != m_field.text) m_field.SetText(m_bar, text);
}

void CRtStatusCmdUI::SetHighlight(bool on)
{
    Change(CRtStatusBar::kHighlighted, on);
}

void CRtStatusCmdUI::HideImage(bool hide)
{
    // Asks for no repaint; the width and picture follow at the next one.
    m_field.imageHidden = hide;
}

void CRtStatusCmdUI::SetTip(const std::string& tip)
{
    m_field.tip = tip;
}

void CRtStatusCmdUI::SetImage(int cell)
{
    m_field.imageCell = cell;
    m_bar.update(m_field.rect);
}

} // namespace qx::frame
