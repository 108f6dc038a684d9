/*
 * Keeps a row or more of image buttons as a list of parts, paints them, and turns clicks and Enter
 * into posted commands or popup menus. Adding, removing, resizing and reskinning lead to
 * LayoutParts, whose rectangles then serve painting, hit testing, tips and menu placement. Each
 * part's state bits have two writers: the mouse and focus handlers set hot, pressed and focused,
 * while CRtToolCmdUI sets disabled and checked during OnUpdateCmdUI. ImageCell turns these bits
 * into the cell drawn. m_pHovered points into the part list and, with m_bCaptured, carries a press
 * from mouse down to release, so code that removes parts must clear it first.
 */
#include "frame/window/toolbar.h"

#include "controls/views/stock.h"
#include "platform/ui/application.h"
#include "platform/ui/menu.h"
#include "platform/ui/message.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>

namespace qx::frame {

namespace {

// Applied after the conversion to QString, so the cut cannot fall inside a multi-byte UTF-8
// sequence.
constexpr int kButtonTipLength = 80;

// Text without a line break comes back whole, since find then gives npos.
std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

} // namespace

CRtToolBar::CRtToolBar(std::string section, int barBackground, int buttonBackground)
    : CRtOutlineBar(std::move(section)), m_nBarBackground(barBackground), m_nButtonBackground(buttonBackground)
{
    // Without tracking, Qt reports moves only while a button is held, and hovering would never
    // light a part.
    setMouseTracking(true);
    // Qt no longer clears the background before painting, so paintEvent has to lay the tile before
    // the parts.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_tile = SkinBitmap(static_cast<unsigned>(m_nBarBackground), kColourOption);
}

CRtToolBar::~CRtToolBar() = default;

// Commands and menus go to the parent; a bar without one falls back to the main window. The result
// can be null.
QWidget* CRtToolBar::Owner() const
{
    if (parentWidget()) return parentWidget();
    auto* app = qx::ui::Application::instance();
    return app ? app->mainWindow() : nullptr;
}

// Parts are held by unique_ptr, so the returned reference and m_pHovered stay valid when the
// vector grows.
CRtToolBar::Part& CRtToolBar::Append(UINT id, const QPixmap& image, const QMenu* menu, const std::string& text,
                                     unsigned style, int backgroundIndex)
{
    auto part = std::make_unique<Part>();
    part->id = id;
    part->image = image;
    part->text = text;
    part->style = style;
    part->backgroundIndex = backgroundIndex;
    part->background = SkinBitmap(static_cast<unsigned>(backgroundIndex), kColourOption);
    if (menu) {
        part->menu = std::make_unique<QMenu>();
        // The part owns a copy of the items, so the caller's menu need not outlive the button.
        qx::ui::copyMenuItems(part->menu.get(), 0, menu);
        qx::ui::bindCommands(part->menu.get(), Owner());
    }
    m_parts.push_back(std::move(part));
    LayoutParts();
    update();
    return *m_parts.back();
}

void CRtToolBar::AddButton(UINT id, const QPixmap& image, const QMenu* menu, const std::string& text, unsigned style)
{
    Append(id, image, menu, text, style, m_nButtonBackground);
}

// Makes two parts with the same id: the main half posts the command, the arrow half opens the
// menu. Only the arrow keeps kAttached, which closes the gap between the halves.
void CRtToolBar::AddSplitButton(UINT id, const QPixmap& image, const QMenu* menu, const std::string& text,
                                unsigned style)
{
    const QPixmap arrow = SkinBitmap(kArrowImage, -1);
    const unsigned mainStyle = style & ~(kAttached | kSpaceAfter);
    const unsigned arrowStyle = style | kDropDown | kAttached;
    // Right-aligned parts are placed from the right edge inwards, so the arrow must come first to
    // end up right of its main half.
    if (style & kRightAligned) {
        Append(id, arrow, menu, text, arrowStyle, kArrowBackground);
        Append(id, image, menu, text, mainStyle, kSplitBackground);
    } else {
        Append(id, image, menu, text, mainStyle, kSplitBackground);
        Append(id, arrow, menu, text, arrowStyle, kArrowBackground);
    }
}

void CRtToolBar::RemoveServiceButtons()
{
    while (static_cast<int>(m_parts.size()) > m_nFrameMark) {
        // The part is about to be destroyed; a pointer left here would dangle at the next mouse
        // event.
        if (m_pHovered == m_parts.back().get()) m_pHovered = nullptr;
        m_parts.pop_back();
    }
    LayoutParts();
    update();
}

void CRtToolBar::RemoveAllButtons()
{
    m_nFrameMark = 0;
    RemoveServiceButtons();
}

// Cuts the part's rectangle from the free span of the row and shrinks that span. With a span of 0
// to 99 and a width of 20, a right-aligned part covers 80 to 99 and the new right end is 79, less
// the gaps. The cursor's bottom grows to the tallest part, which decides where the next row
// starts.
void CRtToolBar::Place(Part& part, QRect& cursor) const
{
    const QSize size = part.background.isNull() ? QSize(0, 0) : part.background.size();
    if (part.style & kRightAligned) {
        part.rect = QRect(cursor.right() + 1 - size.width(), cursor.top(), size.width(), size.height());
        int right = part.rect.left() - 1;
        if (part.style & kSpaceAfter) right -= 5;
        if (!(part.style & kAttached)) right -= kGap;
        cursor.setRight(right);
    } else {
        if (!(part.style & kAttached)) cursor.setLeft(cursor.left() + kGap);
        part.rect = QRect(cursor.left(), cursor.top(), size.width(), size.height());
        int left = part.rect.right() + 1;
        if (part.style & kSpaceAfter) left += 5;
        cursor.setLeft(left);
    }
    if (part.rect.bottom() > cursor.bottom()) cursor.setBottom(part.rect.bottom());
}

void CRtToolBar::LayoutParts()
{
    // The cursor starts with no height, so the first row is only as tall as its parts.
    const QRect working = rect().adjusted(kMarginLeft, 0, -kMarginRight, 0);
    QRect cursor(working.left(), working.top(), working.width(), 0);
    bool full = false;
    for (auto& part : m_parts) {
        if (full) {
            part->rect = QRect();
            continue;
        }
        const QRect before = cursor;
        Place(*part, cursor);
        // A row filled exactly leaves left equal to right + 1 and still counts as fitting. A part
        // placed while the left edge is untouched stays even if too wide, because a new row would
        // offer no more room.
        if (cursor.left() > cursor.right() + 1 && before.left() != working.left()) {
            // The row is full: the part starts the next one, unless that would lie below the bar.
            const int top = cursor.bottom() + 1;
            if (top > working.bottom()) {
                // An empty rectangle is neither painted nor hit. Once one part drops out, those
                // after it do too, even if a narrower one would fit.
                part->rect = QRect();
                full = true;
                continue;
            }
            cursor = QRect(working.left(), top, working.width(), 0);
            Place(*part, cursor);
        }
    }
}

bool CRtToolBar::CalcLayout(QRect& remaining, QRect& own)
{
    own = QRect(remaining.left(), remaining.top(), remaining.width(), kHeight);
    // Moving the top shrinks the remaining area without shifting its bottom, so the next bar
    // starts below this strip.
    remaining.setTop(remaining.top() + kHeight);
    return true;
}

void CRtToolBar::OnUpdateCmdUI(qx::ui::CommandTarget& target, bool disableIfNoHandler)
{
    // Both halves of a split button carry the same id, so each is updated and they are enabled or
    // disabled alike.
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        CRtToolCmdUI update(*this, *m_parts[i]);
        update.index = static_cast<unsigned>(i);
        update.doUpdate(target, disableIfNoHandler);
    }
}

// Disabled parts are passed over, so they get no hover, press or tip.
CRtToolBar::Part* CRtToolBar::PartAt(const QPoint& point)
{
    for (auto& part : m_parts)
        if (!(part->state & kDisabled) && part->rect.contains(point)) return part.get();
    return nullptr;
}

void CRtToolBar::SetState(Part& part, unsigned bit, bool on)
{
    const unsigned state = on ? part.state | bit : part.state & ~bit;
    // Repainting only on a real change keeps repeated mouse moves from redrawing the part.
    if (state == part.state) return;
    part.state = state;
    update(part.rect);
}

void CRtToolBar::SetHovered(Part* part)
{
    if (part == m_pHovered) return;
    if (m_pHovered) {
        SetState(*m_pHovered, kHot, false);
        SetState(*m_pHovered, kPressed, false);
    }
    m_pHovered = part;
    if (part) SetState(*part, kHot, true);
    if (part) setCursor(qx::controls::CVelStock::GetVelCursor(qx::controls::VEL_CURSOR_DROPDOWN));
    else unsetCursor();
}

void CRtToolBar::Execute(Part& part)
{
    QWidget* owner = Owner();
    // Both flags are needed; a part with only one of them posts its command, even if it holds a
    // menu.
    const bool dropDown = (part.style & kAttached) && (part.style & kDropDown);
    if (!dropDown) {
        // Posted, not sent: the mouse or key handler finishes before the command runs, so a
        // command that removes buttons cannot destroy the part still in use here.
        qx::ui::postMessage(owner, WM_COMMAND, part.id, 0);
        return;
    }
    QMenu* menu = part.menu.get();
    if (!menu) {
        // The owner replaces this one item when the menu opens (the history lists).
        menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QAction* item = qx::ui::appendCommand(menu, part.id, firstLine(part.text));
        item->setEnabled(false);
        qx::ui::bindCommands(menu, owner);
    }
    const QPoint corner = mapToGlobal(part.rect.bottomRight() + QPoint(1, 1));
    // Centres the menu on the part's right edge: a menu 120 wide starts 60 to the left of it.
    menu->popup(corner - QPoint(menu->sizeHint().width() / 2, 0));
}

// The strip's columns are normal, hot, pressed, disabled and checked, and the background's size is
// the cell size. Disabled outranks pressed, then hot, then checked. With cells 20 wide, an 80 wide
// strip has no fifth column, so checked uses column 2; a 20 wide image has room only for column 0.
QRect CRtToolBar::ImageCell(const Part& part)
{
    const QSize cell = part.background.size();
    int column = 0;
    if (part.state & kDisabled) column = 3;
    else if (part.state & kPressed) column = 2;
    else if (part.state & kHot) column = 1;
    else if (part.state & kChecked) column = 4;
    // A strip without a checked column shows a checked button pressed.
    if (column == 4 && 5 * cell.width() > part.image.width()) column = 2;
    if ((column + 1) * cell.width() > part.image.width()) column = 0;
    return QRect(column * cell.width(), part.row * cell.height(), cell.width(), cell.height());
}

void CRtToolBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TileHorizontally(painter, m_tile, 0, 0, width());
    for (const auto& part : m_parts) {
        if (part->rect.isEmpty()) continue;
        painter.drawPixmap(part->rect.topLeft(), part->background);
        if (!part->image.isNull()) painter.drawPixmap(part->rect.topLeft(), part->image, ImageCell(*part));
    }
}

void CRtToolBar::resizeEvent(QResizeEvent* event)
{
    LayoutParts();
    CRtOutlineBar::resizeEvent(event);
}

void CRtToolBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_bCaptured && m_pHovered) {
        // During a press the hovered part stays fixed and only its pressed look follows the
        // pointer, so dragging out and back in can still complete the click.
        SetState(*m_pHovered, kPressed, m_pHovered->rect.contains(point));
        return;
    }
    SetHovered(PartAt(point));
}

void CRtToolBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    Part* part = PartAt(event->position().toPoint());
    if (!part) return;
    SetHovered(part);
    m_bCaptured = true;
    SetState(*part, kPressed, true);
}

void CRtToolBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_bCaptured) return;
    m_bCaptured = false;
    Part* part = m_pHovered;
    // The pressed part may have been removed before the release, which leaves nothing to run.
    if (!part) return;
    SetState(*part, kPressed, false);
    // A release outside the part cancels the click and drops the hover.
    if (part->rect.contains(event->position().toPoint())) Execute(*part);
    else SetHovered(nullptr);
    repaint();
}

void CRtToolBar::leaveEvent(QEvent* event)
{
    // A captured press keeps its part while the pointer is outside; the release then settles it.
    if (!m_bCaptured) SetHovered(nullptr);
    CRtOutlineBar::leaveEvent(event);
}

void CRtToolBar::keyReleaseEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_pHovered) Execute(*m_pHovered);
    else CRtOutlineBar::keyReleaseEvent(event);
}

void CRtToolBar::focusInEvent(QFocusEvent* event)
{
    if (m_pHovered) SetState(*m_pHovered, kFocused, true);
    CRtOutlineBar::focusInEvent(event);
}

void CRtToolBar::focusOutEvent(QFocusEvent* event)
{
    if (m_pHovered) SetState(*m_pHovered, kFocused, false);
    CRtOutlineBar::focusOutEvent(event);
}

void CRtToolBar::ReloadSkin()
{
    m_tile = SkinBitmap(static_cast<unsigned>(m_nBarBackground), kColourOption);
    for (auto& part : m_parts) {
        // A plain button comes back on the bar's own tile, not on the button background it was added with.
        if (part->backgroundIndex == m_nButtonBackground) part->backgroundIndex = m_nBarBackground;
        part->background = SkinBitmap(static_cast<unsigned>(part->backgroundIndex), kColourOption);
        // Only arrow images are loaded again here; the other images came from the callers and stay
        // as they are.
        if ((part->style & kAttached) && (part->style & kDropDown)) part->image = SkinBitmap(kArrowImage, -1);
    }
    // New backgrounds may differ in size, and the rectangles follow from them.
    LayoutParts();
}

void CRtToolBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) ReloadSkin();
    CRtOutlineBar::changeEvent(event);
}

bool CRtToolBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const Part* part = PartAt(help->pos());
        if (part)
            QToolTip::showText(help->globalPos(),
                               QString::fromStdString(firstLine(part->text)).left(kButtonTipLength), this, part->rect);
        else QToolTip::hideText();
        return true;
    }
    return CRtOutlineBar::event(event);
}

CRtToolCmdUI::CRtToolCmdUI(CRtToolBar& bar, CRtToolBar::Part& part) : m_bar(bar), m_part(part)
{
    id = part.id;
    other = &bar;
}

void CRtToolCmdUI::Change(unsigned bit, bool on)
{
    const unsigned state = on ? m_part.state | bit : m_part.state & ~bit;
    if (state == m_part.state) return;
    m_part.state = state;
    m_bar.update(m_part.rect);
}

void CRtToolCmdUI::enable(bool on)
{
    CommandUpdate::enable(on);
    Change(CRtToolBar::kDisabled, !on);
}

// Values from 1000 to 1999 choose the image row instead of a check: 1002 shows row 2 and leaves
// the checked bit alone. Of the other values only 1 checks the button; 0 and 2 both clear it.
void CRtToolCmdUI::setCheck(int state)
{
    if (state >= 1000 && state <= 1999) {
        if (m_part.row != state - 1000) {
            m_part.row = state - 1000;
            m_bar.update(m_part.rect);
        }
        return;
    }
    Change(CRtToolBar::kChecked, state == 1);
}

// No repaint is needed, because the text is not painted; it appears in the tip and in the
// placeholder item of a menu.
void CRtToolCmdUI::setText(const std::string& text)
{
    m_part.text = text;
}

} // namespace qx::frame
