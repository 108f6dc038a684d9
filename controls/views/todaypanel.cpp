/*
 * Lays out, paints and scrolls a tree of collapsible sections in content coordinates, which don't
 * move with scrolling. CTodayWnd holds a root column without caption or window and passes layout,
 * painting, hit testing and window placing down the tree from it. A layout first computes the
 * rectangles, then sets the scroll bars, and last moves the hosted windows to their rectangles
 * less the scroll offset. A title click changes a column's state and window before a new layout
 * reads them. Scrolling leaves the rectangles alone and just places the windows and paints again.
 */
#include "controls/views/todaypanel.h"

#include "controls/core/drawing.h"
#include "controls/views/scrollcodes.h"
#include "controls/views/stock.h"
#include "platform/ui/window.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>

namespace qx::controls {

namespace {

// Side of the title's picture. Drawn from 16 pixels above the client area, its 15 rows end just
// above the separator in the band's last row.
constexpr int kToggle = 15;

// r and b lie one past the last pixel: edges(0, 0, 10, 5) is 10 wide and its QRect::right() is 9.
// Crossed edges give a size of 0, as when a column under 4 pixels wide loses its margins.
QRect edges(int l, int t, int r, int b)
{
    return QRect(l, t, std::max(0, r - l), std::max(0, b - t));
}

// The expand toggle as a silhouette: a right-pointing triangle when collapsed, a down one when open.
void drawToggle(QPainter& p, QPoint at, bool expanded, const QColor& ink)
{
    const QPolygon shape = expanded ? QPolygon({at + QPoint(3, 5), at + QPoint(11, 5), at + QPoint(7, 10)})
                                    : QPolygon({at + QPoint(5, 3), at + QPoint(10, 7), at + QPoint(5, 11)});
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(shape);
    p.restore();
}

QColor panelText()
{
    return GetSysColor(COLOR_BTNSHADOW);
}

QColor panelBackground()
{
    return GetSysColor(COLOR_WINDOW);
}

} // namespace

// ---- CTodayColumn

CTodayColumn::CTodayColumn()
{
    CommonInit();
}

// A null caption becomes an empty one, which means no title band. The count is at least one, since
// GetSubItemsHeight divides by it.
CTodayColumn::CTodayColumn(const char* caption, ITodayWindow* window, unsigned columns, int reserved,
                           const QPixmap& bitmap, COLORREF captionColour, std::optional<QFont> font, bool expanded)
    : m_nReserved(reserved),
      m_nColumns(std::max(1u, columns)),
      m_pWindow(window),
      m_strCaption(caption ? caption : ""),
      m_bExpanded(expanded),
      m_clrCaption(captionColour),
      m_font(std::move(font)),
      m_bitmap(bitmap)
{
    CommonInit();
}

// Frees the sub-columns; the hosted window is held by a plain pointer and is not deleted here.
CTodayColumn::~CTodayColumn() = default;

QFont CTodayColumn::DefaultFont()
{
    return CVelStock::GetFont(VEL_FONT_BOLD);
}

void CTodayColumn::CommonInit()
{
    m_rcWindow = m_rcClient = m_rcSubItems = m_rcColumn = QRect();
}

void CTodayColumn::Add(CTodayColumn* sub)
{
    m_arrSubs.emplace_back(sub);
}

// May run again, as Toggle does on expanding: a column that has its window keeps it, and one that
// began collapsed gets its window at the first expansion.
void CTodayColumn::Create(CTodayWnd* panel)
{
    m_pTodayWnd = panel;
    if (m_bExpanded && m_pWindow && !m_pWindow->GetHWND() && panel && m_pWindow->Create(panel->HostWindow())) {
        QWidget* window = m_pWindow->GetHWND();
        qx::ui::setControlId(window, static_cast<int>(panel->GetNextCtrlID()));
        window->setVisible(m_bVisible);
    }
    if (m_pWindow) {
        QWidget* window = m_pWindow->GetHWND();
        // Measured once the window exists; GetMinWidth takes the column's own width from here.
        m_rcWindow = window ? window->rect() : QRect();
    }
    for (auto& sub : m_arrSubs)
        sub->Create(panel);
}

// Without a caption the client area starts at the column's top, so IsCursorOnTitle finds no band
// to hit.
int CTodayColumn::GetTitleHeight() const
{
    return m_strCaption.empty() ? 0 : GetSystemMetrics(SM_CYCAPTION);
}

int CTodayColumn::GetClientHeight() const
{
    return CalcClientHeight();
}

// A hidden or missing window takes no room, so Toggle has to show the window before the panel lays
// out again, or the section would open with no client area.
int CTodayColumn::CalcClientHeight() const
{
    QWidget* window = m_pWindow ? m_pWindow->GetHWND() : nullptr;
    return IsVisible(window) ? window->height() : 0;
}

DWORD CTodayColumn::GetStyle(QWidget* window)
{
    return window ? qx::ui::windowStyle(window) : 0;
}

// False for a null window, which CalcClientHeight and SetWindowPos rely on before they use the
// pointer.
bool CTodayColumn::IsVisible(QWidget* window)
{
    return (GetStyle(window) & WS_VISIBLE) != 0;
}

// Stretches rect down over the column, so siblings given the same rect in turn stack up. With rect
// from 0 to 300 and its bottom at 40, a title of 20 and a window 100 high without subs, the client
// area is 2 to 298 by 60 to 160, and both the column and rect end at 160.
void CTodayColumn::RecalcLayout(QWidget* panel, QRect& rect)
{
    m_rcColumn = m_rcClient = m_rcSubItems = rect;
    // A hidden column leaves rect as it came, so the next sibling takes its place.
    if (!m_bVisible) {
        m_rcColumn.setHeight(0);
        m_rcClient.setHeight(0);
        m_rcSubItems.setHeight(0);
        return;
    }
    const int y0 = bottomOf(rect);
    m_rcColumn = m_rcClient = m_rcSubItems = edges(rect.x(), y0, rightOf(rect), y0);
    if (rect.width() == 0)
        return;
    const int clientTop = y0 + GetTitleHeight();
    m_rcClient = edges(rect.x() + 2, clientTop, rightOf(rect) - 2, clientTop);
    if (m_bExpanded) {
        const int clientBottom = clientTop + GetClientHeight();
        m_rcClient = edges(m_rcClient.x(), clientTop, rightOf(m_rcClient), clientBottom);
        // Still flat: GetSubItemsHeight needs the sides and the top to place the sub-columns, and
        // its result then gives the bottom.
        m_rcSubItems = edges(rect.x(), clientBottom, rightOf(rect), clientBottom);
        const int subs = GetSubItemsHeight(panel, m_rcSubItems);
        m_rcSubItems = edges(rect.x(), clientBottom, rightOf(rect), clientBottom + subs);
        m_rcColumn = edges(rect.x(), y0, rightOf(rect), bottomOf(m_rcSubItems));
    } else {
        m_rcSubItems = edges(rect.x(), clientTop, rightOf(rect), clientTop);
        m_rcColumn = edges(rect.x(), y0, rightOf(rect), clientTop);
    }
    rect = edges(rect.x(), rect.y(), rightOf(rect), bottomOf(m_rcColumn));
}

// Balances the sub-columns in two passes: they are stacked in one column's width to learn their
// heights, then each is moved to its final spot. The target height is the total divided by n; for
// heights 60, 40 and 100 in two columns it is 100, so the first two share the left column and the
// third fills the right.
int CTodayColumn::GetSubItemsHeight(QWidget* panel, const QRect& area)
{
    if (m_arrSubs.empty())
        return 0;
    const unsigned n = m_nColumns;
    const int L = area.x();
    const int R = rightOf(area);
    const int T = area.y();
    // Two pixels per column are set aside. From 0 to 306 with three columns, w is 300 / 3 = 100
    // and the pitch 306 / 3 = 102, so the columns start at 2, 104 and 206 and the last ends at
    // 306.
    const int w = static_cast<int>(static_cast<unsigned>(std::max(0, R - 2 * static_cast<int>(n) - L)) / n);
    QRect running = edges(L, T, L + w, T);
    for (auto& sub : m_arrSubs)
        sub->RecalcLayout(panel, running);
    const int total = bottomOf(running) - T;
    const int target = static_cast<int>(static_cast<unsigned>(std::max(0, total)) / n);
    const int pitch = static_cast<int>(static_cast<unsigned>(std::max(0, R - L)) / n);
    int x = L + 2;
    unsigned column = 0;
    int y = T;
    int deepest = T;
    // Once n columns are closed, what remains stacks in a further column to their right.
    const auto newColumn = [&] {
        x += pitch;
        ++column;
        y = T;
    };
    for (auto& sub : m_arrSubs) {
        const int h = sub->ColumnRect().height();
        const int end = T + target;
        // An item crossing the target moves on if more of it lies beyond the line than before it.
        // With the line at 100 and y at 70, a height of 80 leaves 30 before and 50 beyond, so it
        // moves; a height of 50 leaves 30 and 20, so it stays. An item at the column's top stays
        // whatever its height.
        if (y + h > end && y > T && column < n && end - y < (y + h) - end)
            newColumn();
        sub->MoveTo(x, y);
        const int bottom = bottomOf(sub->ColumnRect());
        if (bottom >= end && column < n) {
            deepest = std::max(deepest, bottom);
            newColumn();
        } else {
            y = bottom;
        }
    }
    return deepest - T;
}

// For two columns and a widest item of 200 this is 2 * 202 = 404, from which GetSubItemsHeight
// gets back (404 - 4) / 2 = 200. Hidden and collapsed sub-columns count as well.
int CTodayColumn::GetMinWidth() const
{
    const int w = m_rcWindow.width();
    if (m_arrSubs.empty())
        return w;
    int widest = w;
    for (const auto& sub : m_arrSubs)
        widest = std::max(widest, sub->GetMinWidth());
    return static_cast<int>(m_nColumns) * (widest + 2);
}

// Moves the rectangles of the whole branch but not the hosted windows, which follow at the next
// SetWindowPos.
void CTodayColumn::Offset(int dx, int dy)
{
    for (auto& sub : m_arrSubs)
        sub->Offset(dx, dy);
    m_rcColumn.translate(dx, dy);
    m_rcClient.translate(dx, dy);
    m_rcSubItems.translate(dx, dy);
}

void CTodayColumn::MoveTo(int x, int y)
{
    Offset(x - m_rcColumn.x(), y - m_rcColumn.y());
}

// A window keeps its height, since the client area was made from it, and takes the column's width
// less the margins.
void CTodayColumn::SetWindowPos(QWidget* panel, int hpos, int vpos)
{
    for (auto& sub : m_arrSubs)
        sub->SetWindowPos(panel, hpos, vpos);
    QWidget* window = m_pWindow ? m_pWindow->GetHWND() : nullptr;
    if (IsVisible(window) && m_rcClient.height() > 0)
        window->setGeometry(m_rcClient.translated(-hpos, -vpos));
}

bool CTodayColumn::Toggle(bool expand)
{
    if (expand) {
        m_bExpanded = !m_bExpanded;
        // A section that began collapsed has no window yet; it has to exist before the code below
        // can show it.
        if (m_bExpanded)
            Create(m_pTodayWnd);
    } else {
        m_bVisible = !m_bVisible;
    }
    if (QWidget* window = m_pWindow ? m_pWindow->GetHWND() : nullptr) {
        window->setVisible(m_bVisible && m_bExpanded);
        if (window->isVisible())
            window->update();
    }
    for (auto& sub : m_arrSubs)
        sub->Toggle(false);
    return true;
}

// Sub-columns are asked first, so the innermost title wins. A title with neither window nor
// sub-columns has nothing to fold and isn't reported.
CTodayColumn* CTodayColumn::IsCursorOnTitle(QPoint point, QWidget* panel)
{
    for (auto& sub : m_arrSubs)
        if (CTodayColumn* hit = sub->IsCursorOnTitle(point, panel))
            return hit;
    const bool inBand = point.x() >= m_rcColumn.x() && point.x() < rightOf(m_rcColumn) && point.y() >= m_rcColumn.y() &&
                        point.y() < m_rcClient.y();
    if (!inBand)
        return nullptr;
    if (m_pWindow)
        return m_bVisible ? this : nullptr;
    return !m_arrSubs.empty() && m_bVisible ? this : nullptr;
}

// Paints from the inside out: remaining is the part not painted yet, and each area is clipped to
// it and then taken out, so the fill of an outer area can't cover an inner one.
void CTodayColumn::Draw(QPainter& p, QWidget* panel, QRegion& remaining)
{
    if (!m_bVisible)
        return;
    // The hosted window covers the client area, so the fills leave it out.
    if (!m_rcClient.isEmpty())
        remaining -= QRegion(m_rcClient);
    if (!m_arrSubs.empty()) {
        for (auto& sub : m_arrSubs)
            sub->Draw(p, panel, remaining);
        p.save();
        p.setClipRegion(remaining & QRegion(m_rcSubItems));
        p.fillRect(m_rcSubItems, panelBackground());
        p.restore();
        remaining -= QRegion(m_rcSubItems);
    }
    if (m_strCaption.empty()) {
        p.save();
        p.setClipRegion(remaining & QRegion(m_rcColumn));
        p.fillRect(m_rcColumn, panelBackground());
        p.restore();
        remaining -= QRegion(m_rcColumn);
        return;
    }
    const QFont font = m_font ? *m_font : p.font();
    const QColor ink = m_clrCaption == CLR_DEFAULT ? panelText() : ToQColor(m_clrCaption);
    const QFontMetrics metrics(font);
    const int textHeight = metrics.boundingRect(QStringLiteral("Qq")).height();
    p.save();
    p.setClipRegion(remaining & QRegion(m_rcColumn));
    p.fillRect(m_rcColumn, panelBackground());
    p.setFont(font);
    p.setPen(ink);
    const int x = m_rcColumn.x() + (m_bitmap.isNull() ? 0 : 18);
    // The text's top lies textHeight + 2 above the client area, and drawText wants the baseline,
    // hence the ascent.
    p.drawText(x, m_rcClient.y() - textHeight - 2 + metrics.ascent(), QString::fromStdString(m_strCaption));
    if (!m_bitmap.isNull())
        DrawTransparent(p, m_bitmap, m_rcColumn.x(), m_rcClient.y() - 16, kToggle, kToggle, 0, 0);
    if (m_pWindow || !m_arrSubs.empty())
        drawToggle(p, QPoint(rightOf(m_rcColumn) - 16, m_rcClient.y() - 16), m_bExpanded, ink);
    p.fillRect(QRect(m_rcColumn.x(), m_rcClient.y() - 1, m_rcColumn.width(), 1), ink);
    p.restore();
    remaining -= QRegion(m_rcColumn);
}

// ---- CTodayWnd

int CTodayWnd::ScrollPosition(int code, int old, int maximum, int page, int track)
{
    // One past the last full page: 301 for a content of 500 and a page of 200.
    const int last = maximum - page + 1;
    // A step of 0, from a page under 10 pixels, still moves by one. Near the end it jumps to last:
    // with a content of 500 and a page of 200, a line of 20 takes 260 to 280, but from 280 it
    // gives 300, which is over 299, and so 301.
    const auto forward = [&](int step) {
        int position = old + step;
        if (position == old)
            ++position;
        return position > maximum - page - 1 ? last : position;
    };
    const auto back = [&](int step) {
        int position = old - step;
        if (position == old)
            --position;
        return std::max(0, position);
    };
    switch (code) {
    case SB_LINEUP: return back(page / 10);
    case SB_LINEDOWN: return forward(page / 10);
    case SB_PAGEUP: return back(page);
    case SB_PAGEDOWN: return forward(page);
    case SB_THUMBTRACK: return track;
    case SB_TOP: return 0;
    case SB_BOTTOM: return last;
    default: return old;
    }
}

// Every way of scrolling (the bar, the wheel, the keys) goes through the panel's own steps.
void CTodayWnd::FollowBar(QScrollBar* bar)
{
    // Qt emits actionTriggered after moving the slider position by its own step but before making
    // it the value, so setting it here replaces that step. A negative code leaves Qt's step in
    // force.
    connect(bar, &QAbstractSlider::actionTriggered, this, [bar](int action) {
        const int code = ScrollCodeOfAction(action);
        if (code < 0)
            return;
        // The bar's range ends at the content less the page and one more: the content is that plus the page less one.
        const int content = bar->maximum() + bar->pageStep() - 1;
        // For a content of 500 and a page of 200 the bar's maximum is 301, and 301 + 200 - 1 gives
        // the 500 back.
        bar->setSliderPosition(ScrollPosition(code, bar->value(), content, bar->pageStep(), bar->sliderPosition()));
    });
}

CTodayWnd::CTodayWnd(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FollowBar(horizontalScrollBar());
    FollowBar(verticalScrollBar());
    // Without tracking, moves with no button pressed wouldn't arrive and the cursor wouldn't
    // change over a title.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // Filters the whole application, since a key pressed in a hosted control goes to that control
    // first.
    QCoreApplication::instance()->installEventFilter(this);
}

CTodayWnd::~CTodayWnd() = default;

void CTodayWnd::Add(CTodayColumn* section)
{
    m_root.Add(section);
}

bool CTodayWnd::event(QEvent* event)
{
    // The panel's window comes into being when it is first polished: the hosted windows of the
    // expanded sections are made with it.
    if (event->type() == QEvent::Polish)
        m_root.Create(this);
    return QAbstractScrollArea::event(event);
}

QPoint CTodayWnd::ContentPoint(QPoint point) const
{
    return point + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// Settles bars and layout together, as each bar takes room from the other direction. With 300 by
// 200 to fill, bars of 16, a minimum width of 290 and a content height of 500, the first pass
// needs no horizontal bar; the vertical one leaves 284, so a horizontal bar comes too, the height
// drops to 184 and the layout stays 290 wide.
void CTodayWnd::RecalcLayout()
{
    // Switching the bars resizes the viewport, which leads through resizeEvent back here; the flag
    // stops that inner call.
    if (m_bInLayout)
        return;
    m_bInLayout = true;
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const QSize area = maximumViewportSize();
    int W = area.width();
    int H = area.height();
    const int M = m_root.GetMinWidth();
    bool horizontal = W < M;
    if (horizontal)
        H -= bar;
    int layoutWidth = horizontal ? M : W;
    QRect rect(0, 0, layoutWidth, 0);
    m_root.RecalcLayout(this, rect);
    int C = rect.y() + rect.height();
    const bool vertical = H < C;
    if (vertical) {
        W -= bar;
        if (!horizontal) {
            horizontal = W < M;
            if (horizontal)
                H -= bar;
            layoutWidth = horizontal ? M : W;
        }
        // The first pass stretched rect, so the second starts from a flat one.
        rect = QRect(0, 0, layoutWidth, 0);
        m_root.RecalcLayout(this, rect);
        C = rect.y() + rect.height();
    }
    // A bar's range is 0 to the content with a page of the client: its last position lies one past
    // the last full page, where only the layout's own placing stops short of it.
    const auto setBar = [](QScrollBar* scrollBar, bool needed, int content, int page) {
        int position = std::max(0, scrollBar->value());
        if (needed) {
            // Keeps the old place where the new range allows. A bar at 301 for a content of 500
            // and a page of 200 comes back to 300.
            position = position >= content - page ? content - page : position;
            scrollBar->setRange(0, std::max(0, content - page + 1));
            scrollBar->setPageStep(page);
            scrollBar->setSingleStep(std::max(1, page / 10));
            scrollBar->setValue(std::max(0, position));
        } else {
            scrollBar->setRange(0, 0);
            scrollBar->setValue(0);
        }
    };
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setBar(horizontalScrollBar(), horizontal, M, W);
    setBar(verticalScrollBar(), vertical, C, H);
    // The bars call scrollContentsBy only when a value changes, so the windows are placed here in
    // any case.
    m_root.SetWindowPos(this, horizontalScrollBar()->value(), verticalScrollBar()->value());
    m_bInLayout = false;
    viewport()->update();
}

// remaining starts as the visible part of the content; what the columns leave of it gets the
// background last, as the viewport doesn't fill itself.
void CTodayWnd::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    p.translate(-scroll);
    QRegion remaining(QRect(scroll, viewport()->size()));
    m_root.Draw(p, this, remaining);
    p.setClipRegion(remaining);
    p.fillRect(QRect(scroll, viewport()->size()), panelBackground());
}

void CTodayWnd::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    RecalcLayout();
}

// The deltas aren't needed: the windows are placed from the bars' values, so no error adds up over
// many steps.
void CTodayWnd::scrollContentsBy(int, int)
{
    m_root.SetWindowPos(this, horizontalScrollBar()->value(), verticalScrollBar()->value());
    viewport()->update();
}

void CTodayWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        if (CTodayColumn* column = m_root.IsCursorOnTitle(ContentPoint(event->position().toPoint()), this))
            if (column->Toggle(true))
                RecalcLayout();
    QAbstractScrollArea::mousePressEvent(event);
}

void CTodayWnd::mouseMoveEvent(QMouseEvent* event)
{
    viewport()->setCursor(m_root.IsCursorOnTitle(ContentPoint(event->position().toPoint()), this)
                              ? CVelStock::GetVelCursor(VEL_CURSOR_DROPDOWN)
                              : QCursor(Qt::ArrowCursor));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CTodayWnd::wheelEvent(QWheelEvent* event)
{
    // One line per message, whatever the delta.
    QScrollBar* bar = verticalScrollBar();
    // triggerAction rather than setValue, so that the handler set in FollowBar decides the step.
    bar->triggerAction(event->angleDelta().y() < 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
    // Then the default handling: the wheel goes on to the parent.
    event->ignore();
}

// Events outside the panel and its child widgets pass through, and the widget test has to come
// before the cast.
bool CTodayWnd::eventFilter(QObject* watched, QEvent* event)
{
    // The arrows, Home and End scroll the panel even from a control of a hosted dialog.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        (watched != this && !isAncestorOf(static_cast<QWidget*>(watched))))
        return false;
    struct KeyAction {
        int key;
        bool vertical;
        QAbstractSlider::SliderAction action;
    };
    static constexpr KeyAction actions[] = {
        {Qt::Key_End, true, QAbstractSlider::SliderToMaximum},     {Qt::Key_Home, true, QAbstractSlider::SliderToMinimum},
        {Qt::Key_Left, false, QAbstractSlider::SliderSingleStepSub}, {Qt::Key_Up, true, QAbstractSlider::SliderSingleStepSub},
        {Qt::Key_Right, false, QAbstractSlider::SliderSingleStepAdd}, {Qt::Key_Down, true, QAbstractSlider::SliderSingleStepAdd},
    };
    const int key = static_cast<QKeyEvent*>(event)->key();
    for (const KeyAction& a : actions)
        if (a.key == key) {
            (a.vertical ? verticalScrollBar() : horizontalScrollBar())->triggerAction(a.action);
            // The key stops here, so a focused control inside the panel doesn't get it.
            return true;
        }
    return false;
}

// Passes the focus to the first window in the viewport; without one the panel keeps it.
void CTodayWnd::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    const auto children = qx::ui::childWindows(viewport());
    if (!children.empty())
        children.front()->setFocus();
}

} // namespace qx::controls
