/*
 * Shows one month as a grid of day cells and lets the user pick a date with mouse, keyboard or
 * menu, either as a control in a window or as a drop-down. m_model holds the dates and m_layout
 * the rectangles; the cells keep copies of both, which SyncCells must refresh after a change and
 * before the next paint. User input changes the model, then redraws, then notifies the owner, in
 * that order. Menu choices come back as WM_COMMAND, so they take the same path as commands sent
 * from outside. Layout and hit testing use client coordinates, which ClientOrigin separates from
 * widget coordinates by the border.
 */
#include "controls/cells/calendar.h"

#include "controls/core/calendarutils.h"
#include "controls/core/themedsubclass.h"
#include "controls/core/windowhelpers.h"
#include "controls/views/infobtn.h"
#include "controls/views/stock.h"
#include "controls/views/tooltip.h"
#include "platform/ui/application.h"
#include "platform/ui/menu.h"
#include "platform/ui/standardprocedure.h"
#include "platform/ui/window.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyleOptionFocusRect>

namespace qx::controls {

namespace {

// The month menu uses twelve ids from here on, one for each month counted from 0: 30002 reaches
// SelectMonth as 2.
constexpr UINT firstMonthCommand = 30000;
constexpr UINT gotoTodayCommand = 3;

// A date that is not valid gives an empty text, which copying, WM_GETTEXT and WM_GETTEXTLENGTH all
// pass on.
std::string calendarIsoDate(const com::OleDateTime& date) { return date.isValid() ? date.format("%Y-%m-%d") : std::string(); }

} // namespace

// ---- CPTCalCell

CPTCalCell::CPTCalCell(const CVelCalendar* calendar)
    : m_dtDay(CurrentDate()), m_dtMonth(m_dtDay), m_pCalendar(calendar)
{
}

// The second date is the month on show, the same for the whole grid; InShownMonth compares the
// cell's own day with it.
void CPTCalCell::SetDates(const com::OleDateTime& day, const com::OleDateTime& month)
{
    m_dtDay = day;
    m_dtMonth = month;
}

// A drop-down counts as focused even when the keyboard focus is elsewhere, so its selected day is
// drawn highlighted.
bool CPTCalCell::ShowsFocus() const
{
    const QWidget* w = m_pCalendar->GetHwnd();
    return (w && w->hasFocus()) || m_pCalendar->IsDropDown();
}

bool CPTCalCell::InShownMonth() const
{
    // Only the month numbers are compared; a date that is not valid counts as month -1.
    return m_dtDay.month() == m_dtMonth.month();
}

// The clip must be in client coordinates, as the cell rectangle is; OnPaint converts it. The
// background comes first because it would cover the number.
void CPTCalCell::Draw(QPainter& painter, const QRect& clip)
{
    if (!clip.intersects(m_rcCell))
        return;
    DrawBackground(painter);
    DrawDay(painter);
}

// The order of the tests decides the fill: disabled wins over selected, and selected with focus
// wins over the month the day belongs to. A selected cell without focus keeps its month's fill and
// gets a second frame instead.
void CPTCalCell::DrawBackground(QPainter& p)
{
    const QWidget* w = m_pCalendar->GetHwnd();
    const bool disabled = !w->isEnabled();
    p.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
    if (disabled)
        p.setBrush(CVelStock::GetColor(VEL_COLOR_BTNFACE));
    else if (m_bSelected && ShowsFocus())
        p.setBrush(CVelStock::GetColorBrush(VEL_COLOR_HIGHLIGHT));
    else if (InShownMonth())
        p.setBrush(CVelStock::GetColorBrush(VEL_COLOR_WINDOW));
    else
        p.setBrush(CVelStock::GetColorBrush(VEL_COLOR_LIGHT));
    // Every cell but those of the last column and row draws one pixel beyond itself, where the
    // grid line it shares with its neighbour lies.
    const bool lastColumn = (m_nIndex + 1) % 7 == 0;
    // Cells are numbered row by row, seven to a row, so index 35 begins the sixth row.
    const bool lastRow = m_nIndex >= 35;
    const QRect r(m_rcCell.left(), m_rcCell.top(), m_rcCell.width() - (lastColumn ? 1 : 0),
                  m_rcCell.height() - (lastRow ? 1 : 0));
    // drawRect with a one pixel pen covers one pixel more than the width given: a cell 20 wide
    // reaches onto the neighbour's first pixel, while in the last column it is drawn with 19 and
    // ends inside its own area.
    p.drawRect(r);
    if (disabled || !m_bSelected)
        return;
    const QRect inner = r.adjusted(1, 1, -1, -1);
    if (!ShowsFocus()) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(inner);
    } else {
        QStyleOptionFocusRect focus;
        focus.initFrom(w);
        // Widened by one pixel because the style takes the rectangle as the exact area, without
        // the extra pixel drawRect adds; both marks so cover the same ground.
        focus.rect = inner.adjusted(0, 0, 1, 1);
        focus.backgroundColor = CVelStock::GetColor(VEL_COLOR_HIGHLIGHT);
        w->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, w);
    }
}

void CPTCalCell::DrawDay(QPainter& p)
{
    // The active colours whatever the calendar's state: a disabled one keeps its numbers' colours.
    const QPalette& palette = m_pCalendar->GetHwnd()->palette();
    // Tested in order, so a selected day loses the red, and a day with day-of-week number 1 is red
    // even outside the shown month.
    QColor text;
    if (m_bSelected && ShowsFocus())
        text = palette.color(QPalette::Active, QPalette::HighlightedText);
    else if (m_bSelected)
        text = palette.color(QPalette::Active, QPalette::ButtonText);
    else if (m_dtDay.dayOfWeek() == 1)
        text = CVelStock::GetColor(VEL_COLOR_RED);
    else if (InShownMonth())
        text = palette.color(QPalette::Active, QPalette::ButtonText);
    else
        text = CVelStock::GetColor(VEL_COLOR_LABELTEXT);
    p.setPen(text);
    p.drawText(m_rcCell.adjusted(3, 3, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               QString::number(m_dtDay.day()));
}

// ---- CVelCalendar

CVelCalendar::CVelCalendar(DateClock clock) : CSubclassWnd(true), m_model(std::move(clock))
{
    // Each cell points back to this calendar, which owns it, so the pointer holds for the cell's
    // whole life.
    for (int i = 0; i < CAL_CELLS; ++i) {
        m_cells[i] = std::make_unique<CPTCalCell>(this);
        m_cells[i]->SetIndex(i);
    }
    // Holds until the first SyncCells, which sets the selection of each cell from the model.
    m_cells[0]->m_bSelected = true;
}

CVelCalendar::~CVelCalendar() = default;

// The width of the frame on each side: 1 for a border, else 2 for a client edge. Subtract it from
// a widget position to get a layout position, add it for the way back. The border is tested first
// and wins when both styles are set.
QPoint CVelCalendar::ClientOrigin() const
{
    const QWidget* w = GetHwnd();
    if (qx::ui::windowStyle(w) & WS_BORDER)
        return QPoint(1, 1);
    if (qx::ui::windowExStyle(w) & WS_EX_CLIENTEDGE)
        return QPoint(2, 2);
    return QPoint(0, 0);
}

bool CVelCalendar::HookWindow(QWidget* window)
{
    // A null window goes to the base class and no further, since all the steps below need a
    // window.
    const bool result = CSubclassWnd::HookWindow(window);
    if (!window)
        return result;
    const DWORD exStyle = qx::ui::windowExStyle(window);
    // Both extended styles together mark a drop-down; a tool window that is not topmost stays an
    // ordinary calendar.
    m_bDropDown = (exStyle & WS_EX_TOOLWINDOW) && (exStyle & WS_EX_TOPMOST);
    // The frame styles must be settled before SetupRectangles and ResizeToContent, which both ask
    // ClientOrigin for the frame's width.
    if (qx::ui::windowStyle(window) & WS_BORDER)
        qx::ui::setWindowExStyle(window, exStyle & ~WS_EX_CLIENTEDGE);
    if (m_bDropDown)
        MakeDropDownWindow(window);
    window->setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is down, and the cursor would not
    // change over the arrows.
    window->setMouseTracking(true);
    window->setAutoFillBackground(false);
    // The layout is fitted to the size the window was given, then the window is fitted to the
    // layout, so this order matters.
    SetupRectangles(window->width(), window->height());
    ResizeToContent();
    com::OleDateTime date;
    // The window's title serves as the first date; when it does not parse, the calendar opens on
    // today.
    if (!date.parseDateTime(window->windowTitle().toStdString(), VAR_DATEVALUEONLY))
        date = m_model.Today();
    m_model.ShowAndSelect(date);
    SyncCells();
    return result;
}

// Fits the layout to the given size and moves what depends on it, the cells and the two tooltips.
void CVelCalendar::SetupRectangles(int width, int height)
{
    m_layout = CalendarLayout::ForSize(width, height);
    SyncCells();
    QWidget* w = GetHwnd();
    // The old tools are removed first, because each call adds the two arrows again at their new
    // places.
    CVelTooltip::DelTool(w);
    const QPoint origin = ClientOrigin();
    CVelTooltip::AddTool(w, m_layout.LeftNaviRect().translated(origin), 0, "Poprzedni miesiąc");
    CVelTooltip::AddTool(w, m_layout.RightNaviRect().translated(origin), 1, "Następny miesiąc");
}

void CVelCalendar::ResizeToContent()
{
    const QPoint origin = ClientOrigin();
    // The frame counts on both sides: with a border of 1, a content of 210 by 150 makes a window
    // of 212 by 152. A changed size brings a Resize event, which runs this again; the round ends
    // once the size stays the same, as Qt then sends no further event.
    GetHwnd()->setFixedSize(m_layout.ContentSize() + QSize(2 * origin.x(), 2 * origin.y()));
}

// Copies rectangles, dates and selection into the cells. At most one cell matches the selected
// index, so the former selection is cleared in the same pass.
void CVelCalendar::SyncCells()
{
    for (int i = 0; i < CAL_CELLS; ++i) {
        CPTCalCell& cell = *m_cells[i];
        cell.SetCellRect(m_layout.CellRect(i));
        cell.SetDates(m_model.CellDate(i), m_model.Shown());
        cell.m_bSelected = i == m_model.SelectedIndex();
    }
}

// The cells are refreshed before the repaint is requested, since OnPaint draws from them and not
// from the model.
void CVelCalendar::RedrawAll()
{
    SyncCells();
    GetHwnd()->update();
}

// Takes a client position. The month and year names lie inside the header, so they must be tested
// before it. Their rectangles are set while painting; until the first paint a point on them counts
// as header.
CalHitTestValue CVelCalendar::HitTest(QPoint p) const
{
    if (m_layout.days.contains(p))
        return CAL_HIT_DAYS;
    if (m_layout.LeftNaviRect().contains(p))
        return CAL_HIT_LEFTNAVI;
    if (m_layout.RightNaviRect().contains(p))
        return CAL_HIT_RIGHTNAVI;
    if (m_rcMonth.contains(p))
        return CAL_HIT_MONTH;
    if (m_rcYear.contains(p))
        return CAL_HIT_YEAR;
    if (m_layout.header.contains(p))
        return CAL_HIT_HEADER;
    if (m_layout.weekDays.contains(p))
        return CAL_HIT_WEEKDAYS;
    return CAL_HIT_NONE;
}

std::string CVelCalendar::GetCopyText() { return calendarIsoDate(m_model.SelectedDate()); }

void CVelCalendar::PasteText(const std::string& text)
{
    // Sent as a message so that pasted text is parsed as any other text set from outside; a text
    // that is no date leaves the selection alone. The pointer need only hold during the call.
    qx::ui::sendMessage(GetHwnd(), WM_SETTEXT, 0, qx::ui::toLParam(text.c_str()));
}

// Messages are offered to OnMessage first and fall to the base class when it declines. Among the
// Qt events, focus, enabling and size changes go to the base first, and the calendar then adjusts
// itself to the new state.
bool CVelCalendar::windowProc(QEvent* event)
{
    if (auto* message = qx::ui::asMessage(event)) {
        if (OnMessage(*message))
            return true;
        return CSubclassWnd::windowProc(event);
    }
    QWidget* w = GetHwnd();
    switch (event->type()) {
    case QEvent::Paint:
        OnPaint(static_cast<QPaintEvent*>(event)->rect());
        return true;
    // The colours of the cells depend on focus and on the enabled state, so each of these changes
    // needs a repaint.
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::EnabledChange: {
        const bool handled = CSubclassWnd::windowProc(event);
        w->update();
        return handled;
    }
    case QEvent::Resize: {
        const bool handled = CSubclassWnd::windowProc(event);
        SetupRectangles(w->width(), w->height());
        ResizeToContent();
        return handled;
    }
    // CloseUp hides the window before it notifies, so a close that follows it finds the window
    // hidden and sends no second notice.
    case QEvent::Close:
        if (m_bDropDown && w->isVisible())
            Notify(CALN_CANCEL);
        break;
    // Qt delivers the second of two quick presses as a double click; handled as a press, it lets
    // fast clicking on an arrow change the month each time.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        OnMousePress(static_cast<QMouseEvent*>(event), false);
        return true;
    case QEvent::MouseButtonRelease:
        OnMouseRelease(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseMove: {
        const CalHitTestValue hit =
            HitTest(static_cast<QMouseEvent*>(event)->position().toPoint() - ClientOrigin());
        const bool hand = hit == CAL_HIT_LEFTNAVI || hit == CAL_HIT_RIGHTNAVI;
        // The last state is remembered so the cursor is touched only when the pointer enters or
        // leaves an arrow.
        if (hand != m_bHandCursor) {
            m_bHandCursor = hand;
            hand ? w->setCursor(CVelStock::GetVelCursor(VEL_CURSOR_DROPDOWN)) : w->unsetCursor();
        }
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (OnKey(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::ContextMenu:
        OnContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    default:
        break;
    }
    return CSubclassWnd::windowProc(event);
}

// Returns false only for a message that is neither listed here nor a clipboard message. A listed
// one counts as handled even when it fails; the failure shows in the result.
bool CVelCalendar::OnMessage(qx::ui::MessageEvent& m)
{
    switch (m.message) {
    case WM_SETTEXT: {
        com::OleDateTime date;
        if (!date.parseDateTime(m.lParam ? qx::ui::fromLParam<const char>(m.lParam) : "", VAR_DATEVALUEONLY)) {
            m.result = 0;
            break;
        }
        // A date set from outside, here or by MCM_SETCURSEL, is redrawn but not notified; the
        // notices are for the user's choices and for commands.
        m_model.ShowAndSelect(DayOf(date));
        RedrawAll();
        m.result = 1;
        break;
    }
    case WM_GETTEXT:
        m.result = static_cast<LRESULT>(
            qx::ui::copyTextToBuffer(calendarIsoDate(m_model.SelectedDate()), qx::ui::fromLParam<char>(m.lParam), m.wParam));
        break;
    case WM_GETTEXTLENGTH:
        // Answered, so that copying is not cut to the length of the name given at creation.
        m.result = static_cast<LRESULT>(calendarIsoDate(m_model.SelectedDate()).size());
        break;
    case MCM_GETCURSEL: {
        auto* time = qx::ui::fromLParam<SYSTEMTIME>(m.lParam);
        // The result is 0 both for a missing record and for a date that cannot be converted.
        m.result = time && DateToSystemTime(m_model.SelectedDate(), *time) ? 1 : 0;
        break;
    }
    case MCM_SETCURSEL: {
        const auto* time = qx::ui::fromLParam<const SYSTEMTIME>(m.lParam);
        if (!time) {
            m.result = 0;
            break;
        }
        m_model.ShowAndSelect(DateFromSystemTime(*time)); // no date: today
        RedrawAll();
        m.result = 1;
        break;
    }
    case WM_VEL_SETCONTEXTMENU:
        // The menu is kept for later: OnContextMenu shows it over the days and marks the command
        // given in lParam as its default.
        m_hContextMenu = reinterpret_cast<QMenu*>(m.wParam);
        m_nContextDefault = static_cast<UINT>(m.lParam);
        m.result = 0;
        break;
    case WM_VEL_SETRANGE: {
        const auto* range = qx::ui::fromLParam<const DTSETRANGE>(m.lParam);
        // A missing record gives 0 without reaching the model. The flags are handed on for the
        // model to apply, and the redraw follows whatever the result.
        m.result = range && m_model.SetRange(com::OleDateTime(range->stMin.wYear, range->stMin.wMonth, range->stMin.wDay),
                                             com::OleDateTime(range->stMax.wYear, range->stMax.wMonth, range->stMax.wDay),
                                             range->dwFlags)
                       ? 1
                       : 0;
        RedrawAll();
        break;
    }
    case WM_VEL_GETRANGE: {
        auto* range = qx::ui::fromLParam<DTSETRANGE>(m.lParam);
        if (!range) {
            m.result = 0;
            break;
        }
        // The caller's flags choose which ends are filled in; an end not asked for keeps what the
        // record held.
        if (range->dwFlags & GDTR_MIN)
            DateToSystemTime(m_model.Minimum(), range->stMin);
        if (range->dwFlags & GDTR_MAX)
            DateToSystemTime(m_model.Maximum(), range->stMax);
        m.result = 1;
        break;
    }
    case WM_COMMAND: {
        const UINT id = LOWORD(m.wParam);
        if (id >= firstMonthCommand && id < firstMonthCommand + 12) {
            // When the model reports no change, neither a redraw nor a notice follows.
            if (m_model.SelectMonth(static_cast<int>(id - firstMonthCommand))) {
                RedrawAll();
                NotifyChangedDate(MCN_SELCHANGE);
            }
        } else if (id == gotoTodayCommand) {
            if (m_model.GotoToday()) {
                RedrawAll();
                NotifyChangedDate(MCN_SELCHANGE);
            }
        }
        m.result = 0;
        break;
    }
    default:
        if (!OnClipboardMessage(m.message))
            return false;
        m.result = 0;
        break;
    }
    m.handled = true;
    return true;
}

// Draws the frame, the header, the weekday names and the cells, and on the way records where the
// month and year names lie for HitTest. The clip serves to skip cells; the other parts are drawn
// at each call.
void CVelCalendar::OnPaint(const QRect& clip)
{
    QWidget* w = GetHwnd();
    QPainter p(w);
    const QPoint origin = ClientOrigin();
    if (origin.x() > 0) {
        p.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
        p.setBrush(Qt::NoBrush);
        p.drawRect(w->rect().adjusted(0, 0, -1, -1));
    }
    p.translate(origin);
    const QRect client(QPoint(0, 0), w->size() - QSize(2 * origin.x(), 2 * origin.y()));
    // The day grid is left out of this fill because each cell paints its own background.
    const QRegion outside = QRegion(client) - QRegion(m_layout.days);
    p.setClipRegion(outside);
    p.fillRect(client, CVelStock::GetColorBrush(VEL_COLOR_WINDOW));
    // The clip must be lifted again, or the cells drawn at the end would be cut away.
    p.setClipping(false);
    const bool enabled = w->isEnabled();
    p.fillRect(m_layout.header, enabled ? CVelStock::GetColor(VEL_COLOR_CELLBKGND) : CVelStock::GetColor(VEL_COLOR_BTNFACE));
    p.fillRect(m_layout.weekDays, enabled ? CVelStock::GetColor(VEL_COLOR_GRIDBKGND) : CVelStock::GetColor(VEL_COLOR_BTNFACE));
    DrawNaviBtns(p);

    p.setFont(w->font());
    const QFontMetrics metrics = p.fontMetrics();
    const QString month = QString::fromStdString(CCalendarUtils::GetMonthName(m_model.Shown().month() - 1));
    const QString year = QString::number(m_model.Shown().year());
    const QString title = month + QLatin1Char(' ') + year;
    p.setPen(CVelStock::GetColor(VEL_COLOR_TEXT));
    p.drawText(m_layout.header, Qt::AlignCenter | Qt::TextSingleLine, title);
    // The title is centred, so the month begins where the title begins and the year ends where it
    // ends. In a header from 0 to 200 with a title 80 wide, a month of 50 and a year of 25, the
    // month starts at 60 and the year at 140 - 25 = 115.
    const int width = metrics.horizontalAdvance(title);
    const int height = metrics.height();
    const int top = (m_layout.header.bottom() + 1 - height) / 2;
    const int right = m_layout.header.left() + m_layout.header.width();
    m_rcMonth = QRect((right - width) / 2, top, metrics.horizontalAdvance(month), height);
    const int yearWidth = metrics.horizontalAdvance(year);
    m_rcYear = QRect((right + width) / 2 - yearWidth, top, yearWidth, height);

    int longest = 0;
    for (int day = 0; day < 7; ++day)
        longest = std::max(longest, metrics.horizontalAdvance(QString::fromStdString(CCalendarUtils::GetDayName(day, true))));
    // One choice for all seven columns, so full and short names do not mix. In a cell 60 wide the
    // longest full name may measure 54 at most; a name too wide even so is elided below.
    const bool full = longest + 5 < m_layout.cellWidth;
    p.setPen(CVelStock::GetColor(VEL_COLOR_DAYTEXT));
    for (int day = 0; day < 7; ++day) {
        const QRect column(m_layout.days.left() + day * m_layout.cellWidth, m_layout.weekDays.top(), m_layout.cellWidth,
                           m_layout.weekDays.height());
        const QString name = QString::fromStdString(CCalendarUtils::GetDayName(day, full));
        p.drawText(column, Qt::AlignCenter | Qt::TextSingleLine, metrics.elidedText(name, Qt::ElideRight, column.width()));
    }
    // The event's clip is in widget coordinates, while the cells lie in client coordinates behind
    // the frame.
    const QRect cellClip = clip.translated(-origin);
    for (const auto& cell : m_cells)
        cell->Draw(p, cellClip);
}

namespace {

// The navigation images, 14 × 12 on a transparent ground: a black triangle pointing to the month
// before behind two light grey chevrons; the next month's is its mirror.
std::array<QPixmap, 2> NaviImages()
{
    QImage left(14, 12, QImage::Format_ARGB32);
    left.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixmaps are made from it.
        QPainter p(&left);
        const QPoint triangle[] = {{1, 6}, {9, 1}, {9, 11}};
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawPolygon(triangle, 3);
        p.setPen(QColor(192, 192, 192));
        // Each chevron has its tip at x and opens to the right: for 6 it runs from (8, 3) over (6,
        // 6) to (8, 9).
        for (int x : {6, 10}) {
            const QPoint chevron[] = {{x + 2, 3}, {x, 6}, {x + 2, 9}};
            p.drawPolyline(chevron, 3);
        }
    }
    return {QPixmap::fromImage(left), QPixmap::fromImage(left.mirrored(true, false))};
}

} // namespace

void CVelCalendar::DrawNaviBtns(QPainter& p)
{
    // Made at the first paint and kept, so later paints just copy the pixmaps.
    if (m_imgNavi[0].isNull())
        m_imgNavi = NaviImages();
    p.drawPixmap(m_layout.LeftNaviRect().topLeft(), m_imgNavi[0]);
    p.drawPixmap(m_layout.RightNaviRect().topLeft(), m_imgNavi[1]);
}

// Reports the selected day as a range of one day, start and end being equal. The record lives on
// the stack, so the owner must copy what it wants to keep. Without an owner nothing is sent.
void CVelCalendar::NotifyChangedDate(UINT code)
{
    QWidget* owner = GetOwner();
    if (!owner)
        return;
    NMSELCHANGE record;
    DateToSystemTime(m_model.SelectedDate(), record.stSelStart);
    record.stSelEnd = record.stSelStart;
    NotifyWnd(GetHwnd(), owner, code, &record.nmhdr);
}

void CVelCalendar::Notify(UINT code)
{
    if (QWidget* owner = GetOwner())
        NotifyWnd(GetHwnd(), owner, code);
}

// Hides first, so the owner finds the drop-down already gone when the notice reaches it.
void CVelCalendar::CloseUp(UINT code)
{
    GetHwnd()->hide();
    Notify(code);
}

// Serves moves by a day as well as by a month. The paging and arrow keys ask for MCN_SELECT too,
// sent before MCN_SELCHANGE; the navigation arrows and the Home key send the latter alone.
void CVelCalendar::AfterMonthChange(bool select)
{
    RedrawAll();
    if (select)
        NotifyChangedDate(MCN_SELECT);
    NotifyChangedDate(MCN_SELCHANGE);
}

// A press on a day only remembers the cell; the choice is made on release. The other areas act at
// once. A right press on the days calls this again with rightAsLeft set, which lets it pass the
// button tests.
void CVelCalendar::OnMousePress(QMouseEvent* mouse, bool rightAsLeft)
{
    QWidget* w = GetHwnd();
    const QPoint pos = mouse->position().toPoint();
    // A press outside the drop-down cancels it, and nothing else is done with that press.
    if (m_bDropDown && !w->rect().contains(pos)) {
        CloseUp(CALN_CANCEL);
        return;
    }
    const QPoint client = pos - ClientOrigin();
    const CalHitTestValue hit = HitTest(client);
    // A right press on the day grid stands for a left one.
    if (mouse->button() == Qt::RightButton && !rightAsLeft) {
        if (hit == CAL_HIT_DAYS)
            OnMousePress(mouse, true);
        return;
    }
    if (mouse->button() != Qt::LeftButton && !rightAsLeft)
        return;
    w->setFocus(Qt::MouseFocusReason);
    // Cleared at each accepted press, so a release cannot choose a cell left over from an earlier
    // one.
    m_nPressedCell = -1;
    switch (hit) {
    case CAL_HIT_LEFTNAVI:
    case CAL_HIT_RIGHTNAVI:
        m_model.ChangeMonth(hit == CAL_HIT_LEFTNAVI ? -1 : 1);
        AfterMonthChange(false);
        break;
    case CAL_HIT_DAYS:
        for (int i = 0; i < CAL_CELLS; ++i)
            if (m_cells[i]->HitTest(client)) {
                m_nPressedCell = i;
                break;
            }
        break;
    case CAL_HIT_MONTH: {
        QMenu months(w);
        for (int i = 0; i < 12; ++i)
            qx::ui::appendCommand(&months, firstMonthCommand + i, CCalendarUtils::GetMonthName(i));
        // exec waits until the menu closes and gives null when it is dismissed, in which case no
        // command is sent.
        if (QAction* chosen = months.exec(mouse->globalPosition().toPoint()))
            qx::ui::sendMessage(w, WM_COMMAND, MAKEWPARAM(qx::ui::commandId(chosen), 0), 0);
        break;
    }
    default:
        break;
    }
}

// Chooses a day when the button comes up over the cell it went down on; dragging off the cell
// first drops the choice. A right release counts over the day grid alone, to match the press.
void CVelCalendar::OnMouseRelease(QMouseEvent* mouse)
{
    const QPoint client = mouse->position().toPoint() - ClientOrigin();
    const bool right = mouse->button() == Qt::RightButton;
    if (right && HitTest(client) != CAL_HIT_DAYS)
        return;
    if (mouse->button() != Qt::LeftButton && !right)
        return;
    // Taken and cleared before the owner is notified, so the press is already finished if a notice
    // leads to further input.
    const int pressed = m_nPressedCell;
    m_nPressedCell = -1;
    // When the model refuses the cell, no date notice is sent and a drop-down stays open.
    if (pressed >= 0 && m_cells[pressed]->HitTest(client) && m_model.SelectCell(pressed)) {
        RedrawAll();
        NotifyChangedDate(MCN_SELECT);
        NotifyChangedDate(MCN_SELCHANGE);
        if (m_bDropDown)
            CloseUp(CALN_CLOSEUP);
    }
    // Sent for each release that passed the button tests, whether or not a day was chosen, and
    // after the drop-down has closed.
    Notify(NM_CLICK);
}

// Returns true when the key is used up; other keys go on to the base class. The closing keys are
// tested first and only for a drop-down, so a calendar in a dialog leaves Tab, Enter and Esc to
// others.
bool CVelCalendar::OnKey(QKeyEvent* key)
{
    const bool down = key->type() == QEvent::KeyPress;
    const int k = key->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    // F4 closes on its press only; the others close on a release too, when the press went elsewhere.
    const bool closing = k == Qt::Key_Escape || k == Qt::Key_Tab || k == Qt::Key_Backtab || enter ||
                         (down && k == Qt::Key_F4);
    if (m_bDropDown && closing) {
        // Enter reports the drop-down as closed with the selection standing; the remaining closing
        // keys report a cancel.
        CloseUp(enter ? CALN_CLOSEUP : CALN_CANCEL);
        return true;
    }
    if (!down)
        return false;
    switch (k) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        m_model.ChangeMonth(k == Qt::Key_PageUp ? -1 : 1);
        AfterMonthChange(true);
        return true;
    case Qt::Key_Home:
        if (m_model.GotoToday())
            AfterMonthChange(false);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        static const std::pair<int, CalKey> keys[] = {
            {Qt::Key_Left, CalKey::left}, {Qt::Key_Right, CalKey::right}, {Qt::Key_Up, CalKey::up}, {Qt::Key_Down, CalKey::down}};
        // An arrow key counts as handled even when the model does not move, so it is not passed on
        // to the base class.
        for (const auto& [qtKey, calKey] : keys)
            if (qtKey == k && m_model.ProcessKey(calKey))
                AfterMonthChange(true);
        return true;
    }
    default:
        break;
    }
    // Copy and paste only: Ctrl+X is not one of the calendar's keys.
    if (const UINT clip = ClipboardMessageOfKey(key, false); clip && clip != WM_CUT) {
        OnClipboardMessage(clip);
        return true;
    }
    return false;
}

// Offers one of two menus: over the days the one set from outside, whose command goes to the main
// window, and over the header the calendar's own, whose command comes back to this window. The
// month and year names are not part of the header for HitTest, so neither menu opens there.
void CVelCalendar::OnContextMenu(QPoint screenPoint)
{
    QWidget* w = GetHwnd();
    const CalHitTestValue hit = HitTest(w->mapFromGlobal(screenPoint) - ClientOrigin());
    if (hit == CAL_HIT_DAYS && m_hContextMenu) {
        // The default is looked up each time the menu opens, so it follows the actions the menu
        // holds then.
        for (QAction* action : m_hContextMenu->actions())
            if (qx::ui::commandId(action) == m_nContextDefault)
                m_hContextMenu->setDefaultAction(action);
        QAction* chosen = m_hContextMenu->exec(screenPoint);
        // Without an application object or a main window the menu still opens, but the chosen
        // command goes nowhere.
        QWidget* main = qx::ui::Application::instance() ? qx::ui::Application::instance()->mainWindow() : nullptr;
        if (chosen && main)
            qx::ui::sendMessage(main, WM_COMMAND, MAKEWPARAM(qx::ui::commandId(chosen), 0), 0);
    } else if (hit == CAL_HIT_HEADER) {
        QMenu today(w);
        qx::ui::appendCommand(&today, gotoTodayCommand, "Przejdź do dnia &dzisiejszego\tHome");
        if (QAction* chosen = today.exec(screenPoint))
            qx::ui::sendMessage(w, WM_COMMAND, MAKEWPARAM(qx::ui::commandId(chosen), 0), 0);
    }
}

// Puts three separate objects on the same window, the calendar first. None of the pointers is kept
// here, and the second argument is not used.
void CalendarSubclassProc(QWidget* window, void*)
{
    (new CVelCalendar)->HookWindow(window);
    (new CInfoBtnImpl)->HookWindow(window);
    (new CVelBorderVSSubclass)->HookWindow(window);
}

} // namespace qx::controls
