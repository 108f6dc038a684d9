/*
 * Docks the module tree at the left of the main window and lets it hide itself. CRtServiceBar
 * keeps two mode bits, kAutoHide and kOpen, which decide the space CalcLayout takes, the glyph
 * painted and what a press does. The tree reports activation and focus changes to the bar, which
 * posts commands and slides by changing m_nWidth and asking for a new parent layout. While an
 * auto-hide bar is open, an application-wide event filter follows the mouse and closes the bar
 * when the user leaves it.
 */
#include "frame/window/servicebar.h"

#include "controls/views/stock.h"
#include "controls/views/sysinfo.h"
#include "frame/config/commandids.h"
#include "frame/config/frameconfig.h"
#include "framework/app/winapp.h"
#include "platform/base/error.h"
#include "platform/base/profile.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>

namespace qx::frame {

namespace {

constexpr const char* kServiceBarSection = "Pasek modułów";

// Every mouse message the watch of an open auto-hide bar looks at.
bool IsMouseEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

// Skin indexes of the strip (glyph closed, fill, centre, bottom, glyph open, glyph pinned) and the
// margin (top, fill, bottom).
enum Piece { kGlyphClosed, kStripFill, kStripCentre, kStripBottom, kGlyphOpen, kGlyphPinned, kMarginTop,
             kMarginFill, kMarginBottom };

} // namespace

CRtServiceTreeCtrl::CRtServiceTreeCtrl(CRtServiceBar& bar) : QTreeWidget(&bar), m_bar(bar)
{
    header()->hide();
    setRootIsDecorated(true);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setIconSize(QSize(17, 17));
    // A press on the tree takes no focus: an open auto-hide bar closes when the user leaves it.
    setFocusPolicy(Qt::TabFocus);
}

// Gives new rows their picture as they enter the tree. The picture number must be on the item, and
// SetImages must have run, before the insertion, because nothing here revisits a row later.
void CRtServiceTreeCtrl::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QTreeWidget::rowsInserted(parent, start, end);
    for (int row = start; row <= end; ++row) {
        const QModelIndex index = model()->index(row, 0, parent);
        const int image = index.data(kTreeImageRole).toInt();
        // A number outside the list leaves the row without an icon, and HitTest then counts no
        // icon width for it.
        if (image >= 0 && image < static_cast<int>(m_images.size()))
            model()->setData(index, QIcon(m_images[static_cast<std::size_t>(image)]), Qt::DecorationRole);
    }
}

CRtServiceTreeCtrl::Hit CRtServiceTreeCtrl::HitTest(const QPoint& point, QTreeWidgetItem** item) const
{
    QTreeWidgetItem* found = itemAt(point);
    *item = found;
    if (!found) return Hit::Nowhere;
    const QRect row = visualItemRect(found);
    // The row rectangle starts to the right of the expand button, whose column is one indentation
    // wide. With a left edge of 40 and an indentation of 20, x from 20 to 39 hits the button,
    // provided the item has children.
    if (point.x() < row.left())
        return found->childCount() > 0 && point.x() >= row.left() - indentation() ? Hit::Button : Hit::Nowhere;
    // The icon and the label: the rest of the row to the right is no part of the item.
    const bool icon = !found->icon(0).isNull();
    // With a left edge of 40, an icon 17 wide and a text 60 wide, right is 40 + 17 + 4 + 60 + 6 =
    // 127: x = 126 is still the item, 127 is not.
    const int right = row.left() + (icon ? iconSize().width() + kIconGap : 0) +
                      fontMetrics().horizontalAdvance(found->text(0)) + 2 * kLabelMargin;
    return point.x() < right ? Hit::Item : Hit::Nowhere;
}

void CRtServiceTreeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    QTreeWidgetItem* item = nullptr;
    const bool onItem = HitTest(event->position().toPoint(), &item) == Hit::Item;
    // Hot tracking: the item under the pointer is the caret item.
    setCurrentItem(onItem ? item : nullptr);
    if (onItem) setCursor(qx::controls::CVelStock::GetVelCursor(qx::controls::VEL_CURSOR_DROPDOWN));
    else unsetCursor();
}

void CRtServiceTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    // A press on an item waits for the release; it takes no focus, so an open bar does not stay open.
    QTreeWidgetItem* item = nullptr;
    if (event->button() == Qt::LeftButton && HitTest(event->position().toPoint(), &item) == Hit::Button)
        item->setExpanded(!item->isExpanded());
}

void CRtServiceTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidgetItem* item = nullptr;
    if (event->button() == Qt::LeftButton && HitTest(event->position().toPoint(), &item) == Hit::Item) {
        // Activate works on the current item, so the item under the pointer has to become current
        // first.
        setCurrentItem(item);
        m_bar.Activate();
    }
}

// Left empty on purpose: QTreeWidget would expand or collapse the branch itself, on top of what
// the mouse releases already do through Activate.
void CRtServiceTreeCtrl::mouseDoubleClickEvent(QMouseEvent*) {}

void CRtServiceTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_bar.Activate();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CRtServiceTreeCtrl::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    if (!m_bBarGone) m_bar.OnTreeFocus(true);
}

void CRtServiceTreeCtrl::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    setCurrentItem(nullptr);
    if (!m_bBarGone) m_bar.OnTreeFocus(false);
}

void CRtServiceTreeCtrl::leaveEvent(QEvent* event)
{
    // Activate does nothing without a current item, so Enter cannot start the item the pointer
    // last passed over.
    setCurrentItem(nullptr);
    QTreeWidget::leaveEvent(event);
}

// The tree is a child widget, so Qt deletes it together with the bar. Its constructor may only
// keep the reference to the bar, which is not fully built at that point.
CRtServiceBar::CRtServiceBar() : CRtOutlineBar(kServiceBarSection), m_pTree(new CRtServiceTreeCtrl(*this))
{
    qx::ui::setControlId(m_pTree, kTreeId);
    if (auto* app = qx::app::CRtWinApp::GetApp()) {
        m_nMode = app->Profile().readInt(kServiceBarSection, "Tryb", m_nMode);
        m_nWidth = app->Profile().readInt(kServiceBarSection, "Rozmiar", m_nWidth);
    }
    // An auto-hide bar always starts closed.
    if (m_nMode & kAutoHide) m_nMode &= ~kOpen;
    setMouseTracking(true);
    LoadSkin();
    std::vector<QPixmap> images;
    if (auto* app = qx::app::CRtWinApp::GetApp()) {
        qx::com::ComPtr<IFlgSkin> skin;
        if (SUCCEEDED(app->Instance()->QueryInterface(IFlgSkin::iid, skin.putVoid()))) skin->GetImageList(17, 17, &images);
    }
    m_pTree->SetImages(std::move(images));
}

CRtServiceBar::~CRtServiceBar()
{
    // The tree is deleted later, by the base class destructor, so it must be cut off while the bar
    // is still whole.
    m_pTree->ForgetBar();
    WatchMouse(false);
    if (auto* app = qx::app::CRtWinApp::GetApp()) {
        // An exception leaving a destructor would end the program, so a failed write has to be
        // caught here.
        try {
            app->Profile().writeInt(kServiceBarSection, "Tryb", m_nMode);
            app->Profile().writeInt(kServiceBarSection, "Rozmiar", m_nWidth);
        } catch (const qx::base::Error&) {
            // The bar opens in its previous mode and width next time.
        }
    }
}

void CRtServiceBar::LoadSkin()
{
    // The skin numbers 19 to 27 follow the order of Piece; a new or moved enum value shifts the
    // pictures. Missing pictures leave the strip and margin at their previous widths.
    for (int piece = 0; piece < 9; ++piece) m_pieces[piece] = SkinBitmap(static_cast<unsigned>(19 + piece), 0);
    if (!m_pieces[kGlyphClosed].isNull()) m_nStripWidth = m_pieces[kGlyphClosed].width();
    if (!m_pieces[kMarginTop].isNull()) m_nMarginWidth = m_pieces[kMarginTop].width();
    const QImage bottom = m_pieces[kMarginBottom].toImage();
    // The tree takes its background from pixel (1, 1) of the margin's bottom piece, which exists
    // only if the picture is at least 2 by 2.
    if (bottom.width() > 1 && bottom.height() > 1) {
        const QColor background(bottom.pixel(1, 1));
        QPalette palette = m_pTree->palette();
        palette.setColor(QPalette::Base, background);
        palette.setColor(QPalette::Text,
                         qx::controls::BlendColor(background, qx::controls::GetSysColor(qx::controls::COLOR_WINDOWTEXT), 80));
        m_pTree->setPalette(palette);
    }
}

void CRtServiceBar::Hide()
{
    CRtOutlineBar::Hide();
    // Closing here means that an auto-hide bar is closed when it is shown again.
    if (m_nMode & kAutoHide) SlideIn();
}

// Takes the bar's strip off the left of remaining. With a closed width of 30 and an open width of
// 230, a closed bar takes 30 and a pinned one 230; an open auto-hide bar is 230 wide but takes
// only 30, so it covers the view by 200.
bool CRtServiceBar::CalcLayout(QRect& remaining, QRect& own)
{
    const int closed = ClosedWidth();
    if (!(m_nMode & kOpen)) {
        own = QRect(remaining.left(), remaining.top(), closed, remaining.height());
        remaining.setLeft(remaining.left() + closed);
    } else if (!(m_nMode & kAutoHide)) {
        own = QRect(remaining.left(), remaining.top(), m_nWidth, remaining.height());
        remaining.setLeft(remaining.left() + m_nWidth);
    } else {
        // Open over the client area: the view keeps its place beside the strip.
        own = QRect(remaining.left(), remaining.top(), m_nWidth, remaining.height());
        remaining.setLeft(remaining.left() + closed);
        // The bar overlaps its neighbour here and must lie above it to be seen.
        raise();
    }
    return true;
}

void CRtServiceBar::Activate()
{
    QTreeWidgetItem* item = m_pTree->currentItem();
    if (!item) return;
    const UINT command = item->data(0, kTreeCommandRole).toUInt();
    // Numbers below ID_TREE_FIRST belong to branches, which have no command to post.
    if (command < ID_TREE_FIRST) {
        item->setExpanded(!item->isExpanded());
        return;
    }
    qx::ui::postMessage(window(), WM_COMMAND, command, 0);
    if (m_nMode & kAutoHide) SlideIn();
}

// Blocks the caller for about 100 ms and repaints directly, as no event loop runs meanwhile. The
// width is linear in time: from 30 to 230, after 50 ms, it is 30 + 200 * 50 / 100 = 130. The last
// step can stop short of the end, so the callers set the final width themselves.
void CRtServiceBar::Slide(int from, int to)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qint64 elapsed = clock.elapsed();
        if (elapsed > kSlideMs) break;
        m_nWidth = from + static_cast<int>((to - from) * elapsed / kSlideMs);
        RecalcParentLayout();
        if (QWidget* frame = window()) frame->repaint();
    }
}

// kOpen is set before the slide because CalcLayout uses m_nWidth only for an open bar. m_nWidth
// serves both as the moving width and as the remembered one, so it is kept in target and put back
// afterwards.
void CRtServiceBar::SlideOut()
{
    m_nMode |= kAutoHide | kOpen;
    WatchMouse(true);
    const int target = m_nWidth;
    Slide(ClosedWidth(), target);
    m_nWidth = target;
    RecalcParentLayout();
    update();
}

// Here kOpen is cleared only after the slide, for the same reason. Restoring m_nWidth matters even
// though the bar is closed: the next SlideOut and the saved profile value both take the open width
// from it.
void CRtServiceBar::SlideIn()
{
    m_nMode |= kAutoHide;
    WatchMouse(false);
    const int target = m_nWidth;
    if (m_nMode & kOpen) Slide(target, ClosedWidth());
    m_nMode &= ~kOpen;
    m_nWidth = target;
    RecalcParentLayout();
    update();
}

void CRtServiceBar::TogglePinned()
{
    // From pinned (2) the mode goes to open auto-hide (3) and back; the bar stays open, so the
    // mouse watch has to follow the new mode.
    m_nMode ^= kAutoHide;
    WatchMouse(m_nMode & kAutoHide);
    RecalcParentLayout();
    update();
}

void CRtServiceBar::SetOpenWidth(int width)
{
    // With a closed width of 30 the minimum is 80: a drag to 41 gives 80, a drag to 300 gives 300.
    m_nWidth = std::max(width, ClosedWidth() + kMinimumExtra);
    RecalcParentLayout();
}

// Lets the keyboard work the bar: tabbing into the tree opens a closed auto-hide bar, and moving
// the focus out of the bar closes it. A pinned bar ignores both.
void CRtServiceBar::OnTreeFocus(bool gained)
{
    if (!(m_nMode & kAutoHide)) return;
    if (gained && !(m_nMode & kOpen)) SlideOut();
    else if (!gained && (m_nMode & kOpen) && !FocusInside()) SlideIn();
}

bool CRtServiceBar::FocusInside() const
{
    for (const QWidget* focus = QApplication::focusWidget(); focus; focus = focus->parentWidget())
        if (focus == this) return true;
    return false;
}

void CRtServiceBar::WatchMouse(bool on)
{
    // A repeated request changes nothing, so a running grace period is not started again.
    if (on == m_bWatching) return;
    m_bWatching = on;
    if (on) {
        m_lastInside.start();
        // The filter sits on the application because moves outside the bar go to other widgets.
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
}

// Only observes: a mouse event is passed on to its widget in each case, even when it closes the
// bar.
bool CRtServiceBar::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (!IsMouseEvent(type)) return CRtOutlineBar::eventFilter(watched, event);
    // The cast relies on IsMouseEvent letting through only types that Qt delivers as single-point
    // events; a type added there must be one too.
    const QPoint at = static_cast<const QSinglePointEvent*>(event)->globalPosition().toPoint();
    if (rect().contains(mapFromGlobal(at))) {
        m_lastInside.restart();
        return false;
    }
    // A move outside closes the bar only when the pointer was last seen inside at least 1000 ms
    // ago. A press, release or wheel turn outside closes it at once. Keyboard focus in the bar
    // prevents both.
    const bool move = type == QEvent::MouseMove || type == QEvent::NonClientAreaMouseMove;
    if (move && m_lastInside.elapsed() < kLeaveGraceMs) return false;
    if (FocusInside()) return false;
    SlideIn();
    return false;
}

bool CRtServiceBar::OnRightBorder(const QPoint& point) const
{
    // For a bar 230 wide with a strip of 20 and a margin of 10, the tree covers x 20 to 219, so
    // the border starts at 220.
    return (m_nMode & kOpen) && point.x() >= m_pTree->geometry().right() + 1;
}

void CRtServiceBar::resizeEvent(QResizeEvent* event)
{
    // At the closed width nothing is left for the tree; max keeps its width from going negative
    // when the bar is narrower still.
    m_pTree->setGeometry(m_nStripWidth, 0, std::max(0, width() - m_nStripWidth - m_nMarginWidth), height());
    CRtOutlineBar::resizeEvent(event);
}

void CRtServiceBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int glyph = !(m_nMode & kOpen) ? kGlyphClosed : (m_nMode & kAutoHide) ? kGlyphOpen : kGlyphPinned;
    TileVertically(painter, m_pieces[kStripFill], 0, 0, height());
    const QPixmap& centre = m_pieces[kStripCentre];
    const int top = m_pieces[glyph].height();
    const int bottom = height() - m_pieces[kStripBottom].height();
    // Centres the picture between glyph and bottom piece: with top 20, bottom 380 and a height of
    // 60, it starts at 20 + (360 - 60) / 2 = 170.
    painter.drawPixmap(0, top + (bottom - top - centre.height()) / 2, centre);
    painter.drawPixmap(0, bottom, m_pieces[kStripBottom]);
    painter.drawPixmap(0, 0, m_pieces[glyph]);
    const int margin = width() - m_nMarginWidth;
    TileVertically(painter, m_pieces[kMarginFill], margin, 0, height());
    painter.drawPixmap(margin, 0, m_pieces[kMarginTop]);
    painter.drawPixmap(margin, height() - m_pieces[kMarginBottom].height(), m_pieces[kMarginBottom]);
}

void CRtServiceBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    if (OnRightBorder(point)) {
        m_bSizing = true;
        return;
    }
    // The order matters: a closed bar opens wherever it is pressed, pin square included, and an
    // open one asks for the pin square before auto-hide, or the press would close it instead of
    // pinning it.
    if (!(m_nMode & kOpen)) SlideOut();
    else if (InPinSquare(point)) TogglePinned();
    else if (m_nMode & kAutoHide) SlideIn();
    // Pinned, the bar answers only at its pin square and its right border.
    else return;
    update();
}

bool CRtServiceBar::InPinSquare(const QPoint& point) const
{
    return point.x() < m_nStripWidth && point.y() < m_nStripWidth;
}

void CRtServiceBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_bSizing) {
        // Qt keeps sending moves to the pressed widget until the release, so the drag works beyond
        // the bar's edge. The column under the pointer becomes the last one: x = 299 gives a width
        // of 300.
        SetOpenWidth(point.x() + 1);
        return;
    }
    const bool pinned = (m_nMode & kOpen) && !(m_nMode & kAutoHide);
    // The cursor mirrors mousePressEvent: the arrow shows where a pinned bar ignores a press.
    if (OnRightBorder(point)) setCursor(Qt::SizeHorCursor);
    else if (pinned && !InPinSquare(point)) setCursor(Qt::ArrowCursor);
    else setCursor(qx::controls::CVelStock::GetVelCursor(qx::controls::VEL_CURSOR_DROPDOWN));
}

void CRtServiceBar::mouseReleaseEvent(QMouseEvent*)
{
    m_bSizing = false;
}

void CRtServiceBar::changeEvent(QEvent* event)
{
    // The tree's text colour is mixed from a system colour, so it has to be worked out again.
    if (event->type() == QEvent::PaletteChange) LoadSkin();
    CRtOutlineBar::changeEvent(event);
}

} // namespace qx::frame
