/*
 * Shows a calendar with a week in each row and lets the user scroll it and select days by mouse or
 * keyboard. The page is fixed by m_dtStart, the date of the top left cell, and a cell's date is
 * counted from there. Painting and hit testing share ColumnLeft and RowTop, so they agree on where
 * cells lie. windowProc turns Qt events and window messages into handler calls; these move
 * m_dtStart or the caret, or change m_selection, and then invalidate what has to be redrawn.
 * PlannerSubclassProc must have run on the window first: it attaches the planner, its scroll bar
 * and the timer that repeats scrolling.
 */
#include "controls/views/planner.h"

#include "controls/core/themedsubclass.h"
#include "controls/views/infobtn.h"
#include "controls/views/plannercnt.h"
#include "controls/views/plannerseldlg.h"
#include "controls/views/stock.h"
#include "controls/views/subclassfind.h"
#include "controls/views/sysinfo.h"
#include "platform/com/locale.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/standardprocedure.h"
#include "platform/ui/timer.h"
#include "platform/ui/window.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>

#include <cmath>
#include <cstring>

namespace qx::controls {

namespace {

constexpr UINT kScrollTimer = 0;
// The middle of the bar's range 0 to 6; in OnVScroll's table the same index holds the step 0,
// which moves nothing.
constexpr int kScrollRest = 3;
constexpr int kFixedRowHeight = 18;

WPARAM mouseFlags(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    WPARAM flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

std::string romanMonth(int month)
{
    static constexpr const char* numerals[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};
    // A month outside 1 to 12 gives an empty string instead of reading past the table.
    return month >= 1 && month <= 12 ? numerals[month - 1] : std::string();
}

QFont rotatedNormal(QFont font)
{
    // Only the weight changes here; the turning itself is done by drawUpwards.
    font.setWeight(QFont::Normal);
    return font;
}

// Text whose baseline runs upwards (escapement 900), centred on x along the baseline, the top of
// its letters at the reference point, as the band texts are laid out.
void drawUpwards(QPainter& painter, QPoint reference, const QString& text)
{
    painter.save();
    painter.translate(reference);
    // After the turn the painter's x axis runs up the screen and its y axis to the right. Text 40
    // wide at (10, 100) thus spans y 120 up to 80, and the ascent pushes the baseline right so
    // that the letter tops stand at x 10.
    painter.rotate(-90);
    const QFontMetrics metrics(painter.font());
    painter.drawText(QPoint(-metrics.horizontalAdvance(text) / 2, metrics.ascent()), text);
    painter.restore();
}

} // namespace

// Drops the time of day, so 45000.75 and 45000.0 share the key 45000. A negative date wraps round
// through the 64-bit integer; getNextDay undoes this with its cast to a signed 32-bit value.
unsigned CSelection::DayKey(double date) { return static_cast<unsigned>(static_cast<std::int64_t>(std::trunc(date))); }

void CSelection::switchDay(double date)
{
    if (isDaySelected(date))
        deselectDay(date);
    else
        selectDay(date);
}

CSelection::POSITION CSelection::getFirstDay() const
{
    // An empty position means there is nothing to read, both for an empty selection here and after
    // the last day in getNextDay. Callers loop while the position holds a value.
    if (m_days.empty())
        return std::nullopt;
    return m_days.begin();
}

void CSelection::getNextDay(POSITION& position, unsigned& key) const
{
    // The position must hold a value on entry. It is advanced past the day just read and emptied
    // at the end, so no end iterator is ever handed back.
    key = **position;
    ++*position;
    if (*position == m_days.end())
        position.reset();
}

void CSelection::getNextDay(POSITION& position, CVelOleDateTime& day) const
{
    unsigned key = 0;
    getNextDay(position, key);
    day = CVelOleDateTime(static_cast<double>(static_cast<std::int32_t>(key)));
}

CVelPlanner::CVelPlanner()
{
    m_fontDay = CVelStock::GetFont(VEL_FONT_ARIAL16);
    // A font sized in points reports a pixel size of -1, so the unit in use is the one scaled: 16
    // pixels become 12.
    if (m_fontDay.pixelSize() > 0)
        m_fontDay.setPixelSize(m_fontDay.pixelSize() * 3 / 4);
    else
        m_fontDay.setPointSize(m_fontDay.pointSize() * 3 / 4);
    m_dtStart = CVelOleDateTime::GetCurrentDate();
    BackToMonday(m_dtStart);
    // The page start, caret, range anchor and drag end all begin on the same day, the first of the
    // current week, and that day is selected.
    m_dtCurrent = m_dtDragEnd = m_dtCaret = m_dtStart;
    m_selection.selectDay(m_dtStart.value());
}

CVelPlanner::~CVelPlanner()
{
    // Stops the timer that PlannerSubclassProc started, provided the window is still attached.
    if (window())
        qx::ui::killTimer(window(), kScrollTimer);
}

QWidget* CVelPlanner::CreateEx(DWORD exStyle, const char*, const char* windowName, DWORD style, const QRect& rect,
                               QWidget* parent, int id, void*)
{
    // The class name and the last parameter are ignored; the window class is fixed and the
    // vertical scroll style is added to whatever is asked for.
    QWidget* window = qx::ui::createWindow("vel_planner", windowName ? windowName : "", style | WS_VSCROLL, exStyle,
                                           rect, parent, id);
    if (window)
        PlannerSubclassProc(window, nullptr);
    return window;
}

void PlannerSubclassProc(QWidget* window, void*)
{
    // A window that already has a planner is left alone, which makes a second call harmless: no
    // second timer, bar or set of handlers.
    if (FindSubclass<CVelPlanner>(window))
        return;
    auto* planner = new CVelPlanner;
    planner->HookWindow(window);
    (new CInfoBtnImpl)->HookWindow(window);
    (new CVelBorderVSSubclass)->HookWindow(window);
    window->setFocusPolicy(Qt::StrongFocus);
    // Moves without a button pressed show the hand over the month band.
    window->setMouseTracking(true);
    // The bar springs back to its centre when let go; where it is held says how fast to move.
    auto* bar = new QScrollBar(Qt::Vertical, window);
    bar->setRange(0, 6);
    bar->setPageStep(1);
    bar->setValue(kScrollRest);
    bar->setFocusPolicy(Qt::NoFocus);
    // Packs the code into the low word and the position into the high word, the way OnMessage
    // takes them apart again.
    const auto send = [window](int code, int position) {
        qx::ui::sendMessage(window, WM_VSCROLL, MAKEWPARAM(static_cast<unsigned>(code), static_cast<unsigned>(position)));
    };
    // Qt emits this signal when the slider position is already adjusted but the value is not, so
    // the new position has to be read from sliderPosition. Actions with a negative code send
    // nothing.
    QObject::connect(bar, &QScrollBar::actionTriggered, bar, [bar, send](int action) {
        if (const int code = ScrollCodeOfAction(action); code >= 0)
            send(code, bar->sliderPosition());
    });
    // Setting the resting value emits this signal again, but the value then equals kScrollRest and
    // the recursion stops. During a drag the thumb is left where it is held.
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [bar](int value) {
        if (!bar->isSliderDown() && value != kScrollRest)
            bar->setValue(kScrollRest);
    });
    // Let go, the thumb reports where it was released, then springs back and the scroll ends.
    QObject::connect(bar, &QScrollBar::sliderReleased, bar, [bar, send] {
        // The position must be sent before setValue moves the thumb back. The end code then puts
        // m_nScrollState at rest; without it the timer would go on scrolling.
        send(SB_THUMBPOSITION, bar->sliderPosition());
        bar->setValue(kScrollRest);
        send(SB_ENDSCROLL, kScrollRest);
    });
    // PlaceScrollBar does nothing until m_scrollBar is set, so the pointer is stored first.
    planner->m_scrollBar = bar;
    planner->PlaceScrollBar();
    bar->show();
    // Ten times a second OnTimer repeats the step for the held thumb position.
    qx::ui::setTimer(window, kScrollTimer, 100);
}

void CVelPlanner::PlaceScrollBar()
{
    if (!m_scrollBar || !window())
        return;
    const int width = window()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QPoint frame = FrameSize();
    // The bar stands against the right edge inside the frame: in a window 300 wide with a frame of
    // 2 and a bar of 17 it starts at 300 - 2 - 17 = 281.
    m_scrollBar->setGeometry(window()->width() - frame.x() - width, frame.y(), width,
                             window()->height() - 2 * frame.y());
}

QPoint CVelPlanner::FrameSize() const
{
    if (!window())
        return {};
    // The thickness of one side. With both styles present the plain border decides and the client
    // edge is not added.
    if (GetStyle() & WS_BORDER)
        return {GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER)};
    if (GetExStyle() & WS_EX_CLIENTEDGE)
        return {GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE)};
    return {};
}

QPoint CVelPlanner::ToClient(QPointF point) const
{
    // Mouse points count from the widget's corner, cells from inside the frame. Painting makes the
    // opposite shift with its translate.
    return point.toPoint() - FrameSize();
}

QRect CVelPlanner::ClientRect() const
{
    if (!window())
        return {};
    const int bar = m_scrollBar ? m_scrollBar->width() : 0;
    const QPoint frame = FrameSize();
    // The frame is taken off both sides and the scroll bar off the width. A window too small for
    // them gives 0, not a negative size.
    return QRect(0, 0, std::max(0, window()->width() - 2 * frame.x() - bar),
                 std::max(0, window()->height() - 2 * frame.y()));
}

int CVelPlanner::ColumnLeft(unsigned k) const
{
    const int x0 = getSzerPaskaMiesiaca() + getSzerPaskaTygodni();
    // One pixel is held back so that the closing line, at k = 7, falls on the last client pixel.
    // With w = 703 the step is 100 and the spare 3: the first three columns are 101 wide, and k =
    // 7 gives x0 + 700 + 3.
    const int w = ClientRect().width() - x0 - 1;
    const int step = w / 7;
    const int spare = w % 7;
    return x0 + static_cast<int>(k) * step + std::min(static_cast<int>(k), spare);
}

int CVelPlanner::RowTop(unsigned r) const
{
    const int top = getWysPaskaDniTygodnia();
    // Fixed rows ignore the window height, so the last one may run past the bottom.
    if (m_eGridMode == SiatkaStalaWysokosc)
        return top + static_cast<int>(r) * kFixedRowHeight;
    // The height is shared among six rows, the first ones taking the spare pixels: 305 gives five
    // rows of 51 and one of 50. An r of 6 gives the bottom line.
    const int h = ClientRect().height() - top - 1;
    return top + static_cast<int>(r) * (h / 6) + std::min(static_cast<int>(r), h % 6);
}

QRect CVelPlanner::CellRect(unsigned col, unsigned row) const
{
    // The grid lines run along the column and row edges; one pixel less on each side leaves the
    // cell without them.
    return QRect(QPoint(ColumnLeft(col) + 1, RowTop(row) + 1), QPoint(ColumnLeft(col + 1) - 1, RowTop(row + 1) - 1));
}

bool CVelPlanner::CellFromPoint(QPoint point, unsigned& col, unsigned& row) const
{
    for (unsigned r = 0; r < m_nRows; ++r) {
        // The comparisons are strict, so a point on a grid line belongs to no cell. On false, col
        // and row keep the values the caller gave them.
        if (!(RowTop(r) < point.y() && point.y() < RowTop(r + 1)))
            continue;
        for (unsigned k = 0; k < m_nCols; ++k) {
            if (ColumnLeft(k) < point.x() && point.x() < ColumnLeft(k + 1)) {
                col = k;
                row = r;
                return true;
            }
        }
    }
    return false;
}

CVelPlanner::CalHitTestValue CVelPlanner::HitTest(QPoint point) const
{
    // Tested before the rows, so the month bar counts over the full height, also beside the day
    // names.
    if (m_bMonths && point.x() < m_nMonthBarWidth)
        return HitMonthBar;
    const int x0 = getSzerPaskaMiesiaca() + getSzerPaskaTygodni();
    if (point.x() < x0 || point.x() > ColumnLeft(7) || point.y() < RowTop(0))
        return HitNone;
    // The grid lines count as days here though CellFromPoint rejects them. A caller that needs a
    // cell must therefore check both.
    return point.y() <= RowTop(m_nRows) ? HitDays : HitNone;
}

CVelOleDateTime CVelPlanner::CellDate(unsigned col, unsigned row) const
{
    CVelOleDateTime date = m_dtStart;
    // Row 2, column 3 is 2 * 7 + 3 = 17 days after the page start.
    date.AddDays(static_cast<int>(7 * row + col));
    return date;
}

bool CVelPlanner::DateToCoords(double date, unsigned& col, unsigned& row) const
{
    // Earlier dates must leave here: division rounds towards zero, so three days before the start
    // would otherwise land in row 0 with a wrapped column.
    if (CVelOleDateTime(date) < m_dtStart)
        return false;
    const std::int64_t n = static_cast<std::int64_t>(std::trunc(date)) - static_cast<std::int64_t>(std::trunc(m_dtStart.value()));
    if (static_cast<std::uint64_t>(n / 7) >= m_nRows)
        return false;
    // The reverse of CellDate: 17 days after the start gives row 17 / 7 = 2 and column 17 % 7 = 3.
    row = static_cast<unsigned>(n / 7);
    col = static_cast<unsigned>(n % 7);
    return true;
}

bool CVelPlanner::IsCellVisible(double date) const
{
    unsigned col = 0;
    unsigned row = 0;
    return DateToCoords(date, col, row);
}

std::vector<bool> CVelPlanner::VisibleCellsSelStatus() const
{
    std::vector<bool> status(m_nRows * m_nCols);
    // The flags run row by row, so an index is also the number of days from m_dtStart.
    // InvalidateCells relies on this order.
    for (std::size_t i = 0; i < status.size(); ++i)
        status[i] = m_selection.isDaySelected(m_dtStart.value() + static_cast<double>(i));
    return status;
}

// Takes the state saved before a change and compares it with the present one. A cell is redrawn
// when it or one of its four neighbours changed, because PaintCell draws the selection outline
// according to the neighbours. The snapshot must come from the same page start, or the flags would
// stand for other dates.
void CVelPlanner::InvalidateCells(const std::vector<bool>& before)
{
    const std::vector<bool> now = VisibleCellsSelStatus();
    const std::size_t count = std::min(before.size(), now.size());
    const auto changed = [&](long col, long row) {
        // Signed coordinates let the neighbours of edge cells be -1 or past the end; those count
        // as unchanged.
        if (col < 0 || row < 0 || col >= static_cast<long>(m_nCols) || row >= static_cast<long>(m_nRows))
            return false;
        const std::size_t i = static_cast<std::size_t>(row) * m_nCols + static_cast<std::size_t>(col);
        return i < count && before[i] != now[i];
    };
    for (long row = 0; row < static_cast<long>(m_nRows); ++row)
        for (long col = 0; col < static_cast<long>(m_nCols); ++col)
            if (changed(col, row) || changed(col, row - 1) || changed(col, row + 1) || changed(col - 1, row) ||
                changed(col + 1, row))
                InvalidateCell(static_cast<unsigned>(col), static_cast<unsigned>(row));
}

void CVelPlanner::InvalidateCell(unsigned col, unsigned row)
{
    // The cell is in client coordinates while the update wants the widget's, hence the shift by
    // the frame.
    if (window())
        window()->update(CellRect(col, row).translated(FrameSize()));
}

void CVelPlanner::InvalidateCell(double date)
{
    unsigned col = 0;
    unsigned row = 0;
    // A date off the page has no cell, so nothing is redrawn.
    if (DateToCoords(date, col, row))
        InvalidateCell(col, row);
}

void CVelPlanner::InvalidateAll()
{
    if (window())
        window()->update();
}

void CVelPlanner::NotifySelectionChange()
{
    if (m_pHelper)
        m_pHelper->OnSelectionChange();
}

void CVelPlanner::UstawTrybSiatki(TrybSiatki mode)
{
    if (mode == m_eGridMode)
        return;
    m_eGridMode = mode;
    if (mode == SiatkaStalaWysokosc) {
        // The number of rows is not set for this mode; Paint works it out from the window height.
        m_nCellWidth = m_nCellHeight = kFixedRowHeight;
    } else {
        m_nCellWidth = 0;
        m_nCellHeight = 80;
        // Back to the six rows that RowTop divides the height into. Paint may have left another
        // count from the fixed mode.
        m_nRows = 6;
        m_nCols = 7;
    }
    InvalidateAll();
}

COLORREF CVelPlanner::GetDefNormalCellColor() { return ToColorRef(GetSysColor(COLOR_WINDOW)); }
COLORREF CVelPlanner::GetDefEmphCellColor()
{
    return BlendColor(ToColorRef(GetSysColor(COLOR_WINDOW)), ToColorRef(GetSysColor(COLOR_BTNFACE)), 80);
}
COLORREF CVelPlanner::GetDefHolidayColor() { return RGB(255, 0, 0); }
COLORREF CVelPlanner::GetDefNormalDayColor() { return ToColorRef(CVelStock::GetColor(VEL_COLOR_DAYTEXT)); }

COLORREF CVelPlanner::GetDefDayColor(const CVelOleDateTime& date)
{
    // Day 1 is Sunday, which gets the holiday colour. An invalid date gets the normal one.
    return date.isValid() && date.dayOfWeek() == 1 ? GetDefHolidayColor() : GetDefNormalDayColor();
}

COLORREF CVelPlanner::GetDefCellColor(const CVelOleDateTime& date)
{
    // Even months are plain and odd ones tinted, so neighbouring months differ, December and
    // January included. Invalid dates are tinted.
    return date.isValid() && date.month() % 2 == 0 ? GetDefNormalCellColor() : GetDefEmphCellColor();
}

COLORREF CVelPlanner::GetDayColor(const CVelOleDateTime& date) const
{
    // A helper, when set, decides the colour alone; the default is not mixed in.
    return m_pHelper ? m_pHelper->GetDayColor(date) : GetDefDayColor(date);
}

COLORREF CVelPlanner::GetCellColor(const CVelOleDateTime& date) const
{
    return m_pHelper ? m_pHelper->GetCellColor(date) : GetDefCellColor(date);
}

int CVelPlanner::FirstWeekOfYear()
{
    return com::userLocale().firstWeekOfYear;
}

int CVelPlanner::GetWeekNr(const CVelOleDateTime& date, int firstWeekRule)
{
    if (!date.isValid())
        return 0;
    CVelOleDateTime first(date.year(), 1, 1, 0, 0, 0);
    const int weekday = first.dayOfWeek(); // 1 Sunday .. 7 Saturday
    // The distance from 1 January to the first Monday: Sunday (1) gives 8 % 7 = 1, Monday (2)
    // gives 0 and Saturday (7) gives 2.
    const int daysToMonday = (9 - weekday) % 7;
    // Rule 1 starts counting at the first Monday. Rule 2 does so unless 1 January falls on Monday
    // to Thursday, where counting starts that day. Other values keep 1 January.
    if (firstWeekRule == 1)
        first.AddDays(daysToMonday);
    else if (firstWeekRule == 2 && !(weekday >= 2 && weekday <= 5))
        first.AddDays(daysToMonday);
    CVelOleDateTime day = date;
    // The time of day is dropped so that the comparison and the count use whole days.
    day.MakeDateOnly();
    // Days ahead of the first counted week get 0, which WeekLabel uses to tell whether a new
    // year's week has begun.
    if (day < first)
        return 0;
    const auto n = static_cast<std::int64_t>(std::lround((day - first).totalDays()));
    // A part week counts as a whole one, which suits Mondays: with 1 January on a Wednesday,
    // Monday the 6th is n = 5 and gives 0 + 1 + 1 = 2. When the first day is itself a Monday, n =
    // 7 gives 1 + 0 + 1 = 2.
    return static_cast<int>(n / 7 + (n % 7 != 0 ? 1 : 0) + 1);
}

std::string CVelPlanner::WeekLabel(const CVelOleDateTime& monday, int firstWeekRule)
{
    CVelOleDateTime sunday = monday;
    sunday.AddDays(6);
    const int week = GetWeekNr(monday, firstWeekRule);
    // A week that spans the new year shows both numbers if its Sunday is already in a counted
    // week. In a 365-day year starting on Wednesday, Monday 29 December has n = 362, so rule 0
    // gives 51 + 1 + 1 = 53 and the label "1/53". Under rule 1 the Sunday, 4 January, comes before
    // the first Monday, and the label is a plain "52".
    if (monday.year() != sunday.year() && GetWeekNr(sunday, firstWeekRule) > 0)
        return "1/" + std::to_string(week);
    return std::to_string(week);
}

void CVelPlanner::BackToMonday(CVelOleDateTime& date) const
{
    // An invalid date is left untouched and never enters the loop below.
    if (!date.isValid())
        return;
    // At most six steps back, and none when the date is already on the first day of the week. The
    // loop ends only if m_nFirstDayOfWeek is one of the weekday values 1 to 7.
    while (date.dayOfWeek() != m_nFirstDayOfWeek)
        date.AddDays(-1);
}

void CVelPlanner::MoveStart(int code)
{
    switch (code) {
    case PLM_WEEKBACK:
        // Whole weeks keep the weekday, so the page start needs no realignment, unlike the month
        // and year steps.
        m_dtStart.AddDays(-7);
        break;
    case PLM_WEEKFORWARD:
        m_dtStart.AddDays(7);
        break;
    case PLM_MONTHBACK:
    case PLM_MONTHFORWARD:
        m_dtStart.AddMonths(code == PLM_MONTHBACK ? -1 : 1);
        // A month's step can land on another weekday: Monday 5 May goes to Thursday 5 June and
        // then back to Monday 2 June.
        BackToMonday(m_dtStart);
        break;
    case PLM_YEARBACK:
    case PLM_YEARFORWARD:
        m_dtStart.AddYears(code == PLM_YEARBACK ? -1 : 1);
        BackToMonday(m_dtStart);
        break;
    case PLM_TODAY:
        // The one code here that moves the caret as well and tells the helper; the others only
        // turn the page.
        m_dtStart = m_dtCaret = CVelOleDateTime::GetCurrentDate();
        BackToMonday(m_dtStart);
        NotifySelectionChange();
        break;
    default:
        // The resting thumb's step 0 ends up here and leaves without a repaint.
        return;
    }
    InvalidateAll();
}

void CVelPlanner::SetCaretDate(double date)
{
    // The date becomes the whole selection, and its week becomes the top row, even if the date was
    // already in view.
    m_selection.deselectAll();
    m_selection.selectDay(date);
    m_dtCaret = m_dtStart = CVelOleDateTime(date);
    BackToMonday(m_dtStart);
    NotifySelectionChange();
    InvalidateAll();
}

void CVelPlanner::SetEnableMultiselection(bool enable)
{
    m_bMultiSelection = enable;
    // The selection is emptied whichever way the mode is switched.
    m_selection.deselectAll();
}

void CVelPlanner::SelectRange(const CVelOleDateTime& a, const CVelOleDateTime& b)
{
    // The old selection goes first, so an invalid end leaves nothing selected.
    m_selection.deselectAll();
    if (!a.isValid() || !b.isValid())
        return;
    // The ends may come in either order and both are included. The validity test in the loop stops
    // it should adding a day lead out of the date range.
    CVelOleDateTime day = std::min(a, b, [](const auto& x, const auto& y) { return x < y; });
    const CVelOleDateTime last = std::max(a, b, [](const auto& x, const auto& y) { return x < y; });
    for (; !(last < day) && day.isValid(); day.AddDays(1))
        m_selection.selectDay(day.value());
}

void CVelPlanner::MoveCaret(int days, bool shift)
{
    m_dtCaret.AddDays(days);
    const CVelOleDateTime startBefore = m_dtStart;
    // The page moves in whole weeks until it contains the caret, which keeps the first column on
    // the same weekday.
    while (m_dtCaret < m_dtStart)
        m_dtStart.AddDays(-7);
    for (;;) {
        CVelOleDateTime lastShown = m_dtStart;
        // The last date on the page: with six rows, 6 * 7 - 1 = 41 days after the start.
        lastShown.AddDays(static_cast<int>(m_nRows * 7 - 1));
        if (!(lastShown < m_dtCaret))
            break;
        m_dtStart.AddDays(7);
    }
    // Cells can be compared one by one only if the page did not move; otherwise everything is
    // redrawn. The snapshot has to be taken before the selection changes below.
    const bool startKept = m_dtStart == startBefore;
    std::vector<bool> before;
    if (startKept)
        before = VisibleCellsSelStatus();
    if (shift && m_bMultiSelection) {
        // With Shift the anchor m_dtCurrent stays put and the range follows the caret, growing or
        // shrinking. Without Shift the anchor moves along.
        SelectRange(m_dtCurrent, m_dtCaret);
    } else {
        m_dtCurrent = m_dtCaret;
        m_selection.deselectAll();
        m_selection.selectDay(m_dtCaret.value());
    }
    NotifySelectionChange();
    if (startKept)
        InvalidateCells(before);
    else
        InvalidateAll();
}

bool CVelPlanner::OnKeyDown(int virtualKey, bool shift)
{
    // Sideways keys move a day, up and down a week, and the page keys four weeks, whatever number
    // of rows is shown.
    static constexpr struct {
        int key;
        int days;
    } steps[] = {{VK_LEFT, -1}, {VK_RIGHT, 1}, {VK_UP, -7}, {VK_DOWN, 7}, {VK_PRIOR, -28}, {VK_NEXT, 28}};
    for (const auto& s : steps) {
        if (s.key == virtualKey) {
            MoveCaret(s.days, shift);
            return true;
        }
    }
    return false;
}

// Keeps a selection made with Ctrl in one unbroken run. With days 10 to 12 selected, 13 may join
// and 12 may leave, as exactly one neighbour is selected; 11 has two and would split the run, and
// 15 has none and would stand apart.
bool CVelPlanner::MayToggle(double day) const
{
    const int count = m_selection.getDayCount();
    const bool before = m_selection.isDaySelected(day - 1);
    const bool after = m_selection.isDaySelected(day + 1);
    if (count == 0)
        return true;
    // A single day may be removed itself or be joined by the day on either side.
    if (count == 1)
        return m_selection.isDaySelected(day) || before || after;
    return before != after;
}

void CVelPlanner::OnLButtonDown(WPARAM flags, QPoint point)
{
    if (window())
        window()->setFocus(Qt::MouseFocusReason);
    // Points outside the month bar go to DayClick, which drops those that hit no cell.
    if (HitTest(point) == HitMonthBar)
        MonthClick(point);
    else
        DayClick(flags, point);
}

void CVelPlanner::DayClick(WPARAM flags, QPoint point)
{
    unsigned col = 0;
    unsigned row = 0;
    if (!CellFromPoint(point, col, row))
        return;
    const CVelOleDateTime day = CellDate(col, row);
    // Taken before any branch touches the selection; InvalidateCells compares against it at the
    // end.
    const std::vector<bool> before = VisibleCellsSelStatus();
    if (flags & MK_CONTROL && m_bMultiSelection) {
        if (MayToggle(day.value())) {
            m_selection.switchDay(day.value());
            // The result of this click sets the direction of a following Ctrl drag: after adding a
            // day the drag adds, after removing one it removes.
            m_bDragSelects = m_selection.isDaySelected(day.value());
        }
    } else if (flags & MK_SHIFT && m_bMultiSelection) {
        // A Shift click is treated as a drag to this cell, so it selects from the anchor
        // m_dtCurrent. The button flag is added because OnMouseMove returns at once without it.
        OnMouseMove(flags | MK_LBUTTON, point);
    } else {
        m_dtCaret = day;
        // Read before the selection is emptied. A click on the only selected day clears it, while
        // any other click leaves just the clicked day.
        const bool onlyThis = m_selection.getDayCount() == 1 && m_selection.isDaySelected(day.value());
        m_selection.deselectAll();
        if (!onlyThis)
            m_selection.selectDay(day.value());
        // The clicked day becomes the anchor for later Shift clicks and drags, even when the click
        // cleared the selection.
        m_dtCurrent = m_dtDragEnd = day;
    }
    NotifySelectionChange();
    InvalidateCells(before);
}

void CVelPlanner::OnMouseMove(WPARAM flags, QPoint point)
{
    // Moves without the left button, and drags in single selection, change nothing.
    if (!(flags & MK_LBUTTON) || !m_bMultiSelection)
        return;
    const std::vector<bool> before = VisibleCellsSelStatus();
    unsigned col = 0;
    unsigned row = 0;
    const bool onCell = CellFromPoint(point, col, row);
    if (flags & MK_CONTROL && !(flags & MK_SHIFT)) {
        if (onCell) {
            const double day = CellDate(col, row).value();
            // A Ctrl drag obeys the same rule as a Ctrl click, so days that would break the run
            // are passed over.
            if (MayToggle(day)) {
                if (m_bDragSelects)
                    m_selection.selectDay(day);
                else
                    m_selection.deselectDay(day);
            }
        }
    } else if (onCell) {
        const CVelOleDateTime day = CellDate(col, row);
        // Many moves fall within one cell; the range is rebuilt only when the drag reaches another
        // day.
        if (!(day == m_dtDragEnd)) {
            m_dtDragEnd = day;
            SelectRange(m_dtCurrent, day);
        }
    }
    InvalidateCells(before);
}

void CVelPlanner::MonthClick(QPoint point)
{
    if (!m_bMultiSelection)
        return;
    for (unsigned r = 0; r < m_nRows; ++r) {
        if (RowTop(r) < point.y() && point.y() < RowTop(r + 1)) {
            // The month is that of the row's first day, the same one PaintMonthBar labels the row
            // with. A row starting on 28 April therefore selects April, although it also holds
            // days of May.
            const CVelOleDateTime monday = CellDate(0, r);
            const CVelOleDateTime first(monday.year(), monday.month(), 1, 0, 0, 0);
            const CVelOleDateTime last(monday.year(), monday.month(),
                                       CVelOleDateTime::GetLastDayOfMonth(monday.year(), monday.month()), 0, 0, 0);
            // The full month is selected, including days that are off the page.
            SelectRange(first, last);
            InvalidateAll();
            return;
        }
    }
}

void CVelPlanner::OnRButtonDown(WPARAM flags, QPoint point)
{
    unsigned col = 0;
    unsigned row = 0;
    // A right click on an unselected day acts as a left click first. On a selected day the
    // selection stays, so a context menu can apply to all of it.
    if (HitTest(point) == HitDays && CellFromPoint(point, col, row) && !m_selection.isDaySelected(CellDate(col, row).value()))
        OnLButtonDown(flags, point);
}

void CVelPlanner::OnLButtonDblClk(QPoint point)
{
    if (HitTest(point) == HitDays && m_pContainer)
        m_pContainer->DoDefaultAction();
}

void CVelPlanner::OnMouseWheel(int delta)
{
    // One wheel notch is 120: turning up by one gives -1, a week back, and -240 gives two weeks
    // forward. Anything under a full notch divides to 0 and is ignored.
    const int weeks = -(delta / 120);
    if (weeks == 0)
        return;
    m_dtStart.AddDays(7 * weeks);
    InvalidateAll();
}

void CVelPlanner::OnVScroll(int code, int position)
{
    // Indexed by thumb position: the further from the middle, the bigger the step. Position 2 is a
    // week back, 1 a month and 0 a year; 4 to 6 do the same forwards.
    static constexpr UINT thumbSteps[] = {PLM_YEARBACK, PLM_MONTHBACK, PLM_WEEKBACK, 0,
                                          PLM_WEEKFORWARD, PLM_MONTHFORWARD, PLM_YEARFORWARD};
    static constexpr struct {
        int code;
        UINT step;
    } steps[] = {{SB_LINEUP, PLM_WEEKBACK},    {SB_LINEDOWN, PLM_WEEKFORWARD}, {SB_PAGEUP, PLM_MONTHBACK},
                 {SB_PAGEDOWN, PLM_MONTHFORWARD}, {SB_TOP, PLM_YEARBACK},     {SB_BOTTOM, PLM_YEARFORWARD}};
    // Each code first puts the state at rest, so whatever is not a thumb position, the end code
    // included, stops the repeating.
    m_nScrollState = kScrollRest;
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
        if (position >= 0 && position <= 6) {
            // Remembered for OnTimer, which repeats this step as long as the thumb is held there.
            m_nScrollState = position;
            MoveStart(static_cast<int>(thumbSteps[position]));
        }
        return;
    }
    for (const auto& s : steps)
        if (s.code == code)
            MoveStart(static_cast<int>(s.step));
}

void CVelPlanner::OnTimer()
{
    // Replays the held position as if the thumb had just moved there, so position 6 goes on a year
    // per tick.
    if (m_nScrollState != kScrollRest)
        OnVScroll(SB_THUMBTRACK, m_nScrollState);
}

void CVelPlanner::ZmienZaznaczenie()
{
    const bool any = m_selection.getDayCount() > 0;
    // The dialog opens on the anchor and the drag end when something is selected, otherwise on the
    // caret for both dates.
    CVelPlannerSelectionDlg dialog(any ? m_dtCurrent : m_dtCaret, any ? m_dtDragEnd : m_dtCaret, nullptr);
    if (dialog.DoModal() != IDOK)
        return;
    CVelOleDateTime from;
    CVelOleDateTime to;
    dialog.GetFrom(from);
    dialog.GetTo(to);
    // Reached only after OK; any other answer leaves the selection as it was.
    ApplySelectionAction(m_selection, dialog.GetAction(), from, to);
    InvalidateAll();
}

bool CVelPlanner::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event)) {
        if (OnMessage(*m)) {
            m->handled = true;
            return true;
        }
        // Messages that OnMessage declines go on to the base class, WM_TIMER among them.
        return CSubclassWnd::windowProc(event);
    }
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter painter(window());
        const QPoint origin = FrameSize();
        // The clip is set in widget coordinates, before the shift, so drawing cannot touch the
        // frame. After the shift, (0, 0) is the client's corner, and the dirty rectangle is moved
        // to match.
        painter.setClipRect(QRect(origin, window()->size() - QSize(2 * origin.x(), 2 * origin.y())));
        painter.translate(origin);
        Paint(painter, static_cast<QPaintEvent*>(event)->rect().translated(-origin));
        return true;
    }
    case QEvent::Resize: {
        // The size asked of the window is its client size: the frame of its border style comes on
        // top of it.
        const QSize asked = static_cast<QResizeEvent*>(event)->size();
        const QPoint frame = FrameSize();
        // The stored size marks the resize made here. A request for 200 by 100 with a frame of 2
        // stores 204 by 104 and resizes; the event for that size matches and goes on to the
        // layout. Without the comparison the window would grow at each event.
        if (!frame.isNull() && asked != m_sizeWithFrame) {
            m_sizeWithFrame = asked + QSize(2 * frame.x(), 2 * frame.y());
            window()->resize(m_sizeWithFrame);
            return true;
        }
        PlaceScrollBar();
        InvalidateAll();
        return CSubclassWnd::windowProc(event);
    }
    case QEvent::EnabledChange: {
        const bool handled = CSubclassWnd::windowProc(event);
        InvalidateAll();
        return handled;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // True only for the six navigation keys that OnKeyDown knows.
        if (OnKeyDown(qx::ui::virtualKeyFromQt(key->key()), key->modifiers() & Qt::ShiftModifier))
            return true;
        // Keys the calendar does not use go on to the parent.
        event->ignore();
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const WPARAM flags = mouseFlags(mouse->modifiers(), mouse->buttons());
        if (mouse->button() == Qt::LeftButton)
            OnLButtonDown(flags, ToClient(mouse->position()));
        else if (mouse->button() == Qt::RightButton)
            OnRButtonDown(flags, ToClient(mouse->position()));
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            OnLButtonDblClk(ToClient(mouse->position()));
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint point = ToClient(mouse->position());
        // The hand appears only where a click does something: MonthClick ignores the bar in single
        // selection.
        if (m_bMultiSelection && HitTest(point) == HitMonthBar)
            window()->setCursor(CVelStock::GetVelCursor(VEL_CURSOR_DROPDOWN));
        else
            window()->unsetCursor();
        OnMouseMove(mouseFlags(mouse->modifiers(), mouse->buttons()), point);
        return true;
    }
    case QEvent::Wheel:
        OnMouseWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
        return true;
    case QEvent::ContextMenu:
        // The menu is left to the container; without one the event is still consumed.
        if (m_pContainer)
            m_pContainer->OnContextMenu(window(), static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    default:
        return CSubclassWnd::windowProc(event);
    }
}

bool CVelPlanner::OnMessage(qx::ui::MessageEvent& m)
{
    switch (m.message) {
    case PLM_WEEKBACK:
    case PLM_WEEKFORWARD:
    case PLM_MONTHBACK:
    case PLM_MONTHFORWARD:
    case PLM_YEARBACK:
    case PLM_YEARFORWARD:
    case PLM_TODAY:
        // These messages double as the step codes of MoveStart, so the number is passed on
        // unchanged.
        MoveStart(static_cast<int>(m.message));
        m.result = 0;
        return true;
    case PLM_ISMONTHBAR:
        m.result = m_bMonths;
        return true;
    case PLM_ISWEEKBAR:
        m.result = m_bWeekNumbers;
        return true;
    case PLM_ISDAYBAR:
        m.result = m_bDayNames;
        return true;
    case PLM_SHOWMONTHBAR:
    case PLM_HIDEMONTHBAR:
        m_bMonths = m.message == PLM_SHOWMONTHBAR;
        InvalidateAll();
        m.result = 0;
        return true;
    case PLM_SHOWWEEKBAR:
    case PLM_HIDEWEEKBAR:
        m_bWeekNumbers = m.message == PLM_SHOWWEEKBAR;
        InvalidateAll();
        m.result = 0;
        return true;
    case PLM_SHOWDAYBAR:
    case PLM_HIDEDAYBAR:
        m_bDayNames = m.message == PLM_SHOWDAYBAR;
        InvalidateAll();
        m.result = 0;
        return true;
    case PLM_GETSELECTION:
        // The address of the live selection, not a copy. Changes made through it bring no repaint
        // from here.
        m.result = qx::ui::toLParam(&m_selection);
        return true;
    case PLM_GETPLANNER:
        m.result = qx::ui::toLParam(this);
        return true;
    case WM_VSCROLL:
        OnVScroll(static_cast<int>(LOWORD(m.wParam)), static_cast<int>(HIWORD(m.wParam)));
        m.result = 0;
        return true;
    case WM_TIMER:
        if (m.wParam == kScrollTimer)
            OnTimer();
        // The message goes on to the base class even after the planner's own timer has been
        // served.
        return false;
    case WM_SIZE:
        InvalidateAll();
        m.result = 0;
        return true;
    case WM_SETTEXT: {
        const char* text = qx::ui::fromLParam<const char>(m.lParam);
        com::OleDateTime parsed;
        // Text that is missing or does not parse as a date answers 0 and leaves the caret and page
        // alone.
        if (!text || !parsed.parseDateTime(text, VAR_DATEVALUEONLY)) {
            m.result = 0;
            return true;
        }
        // The caret takes the exact date, while the page start goes back to the first day of its
        // week. The selection is not changed.
        m_dtCaret = m_dtStart = CVelOleDateTime(parsed);
        BackToMonday(m_dtStart);
        NotifySelectionChange();
        InvalidateAll();
        m.result = 1;
        return true;
    }
    case WM_GETTEXT: {
        const std::string text = m_dtCaret.format("%Y-%m-%d");
        const std::size_t size = m.wParam;
        char* buffer = qx::ui::fromLParam<char>(m.lParam);
        if (size > 0 && buffer) {
            // One byte is kept for the closing zero, so the ten characters of a date need a buffer
            // of 11; a smaller one gets a shortened text.
            const std::size_t n = std::min(text.size(), size - 1);
            std::memcpy(buffer, text.data(), n);
            buffer[n] = '\0';
        }
        m.result = static_cast<LRESULT>(std::min(text.size(), size));
        return true;
    }
    case WM_GETDLGCODE:
        // Tells a dialog that the control wants the arrow keys, which OnKeyDown uses to move the
        // caret.
        m.result = DLGC_WANTARROWS | DLGC_BUTTON;
        return true;
    case WM_SETFONT:
    case WM_GETFONT:
    case WM_COMMAND:
        m.result = 0;
        return true;
    default:
        return false;
    }
}

void CVelPlanner::Paint(QPainter& painter, const QRect& clip)
{
    if (!m_bFirstPaintDone && m_pHelper) {
        // The flag is set before the call, so a paint started from within OnFirstPaint does not
        // call it again.
        m_bFirstPaintDone = true;
        m_pHelper->OnFirstPaint();
    }
    if (m_eGridMode == SiatkaStalaWysokosc) {
        const int height = ClientRect().height() - getWysPaskaDniTygodnia();
        // A row that fits only in part is counted too: 100 pixels hold 5 rows of 18 with 10 left
        // over, which makes 6. This must come before the lines and bars, which run to m_nRows.
        m_nRows = static_cast<unsigned>(std::max(0, height / kFixedRowHeight + (height % kFixedRowHeight ? 1 : 0)));
    }
    painter.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
    // Seven columns need eight lines; the rows likewise need one more than their number.
    for (unsigned k = 0; k <= 7; ++k)
        painter.drawLine(ColumnLeft(k), RowTop(0), ColumnLeft(k), RowTop(m_nRows));
    for (unsigned r = 0; r <= m_nRows; ++r)
        painter.drawLine(ColumnLeft(0), RowTop(r), ColumnLeft(7), RowTop(r));
    if (m_bDayNames)
        PaintDayBar(painter);
    if (m_bWeekNumbers)
        PaintWeekBar(painter);
    if (m_bMonths)
        PaintMonthBar(painter, m_bDayNames || m_bWeekNumbers ? CVelStock::GetColor(VEL_COLOR_DAYTEXT) : QColor(Qt::black));
    // The lines and bars above are drawn in full at each paint; only the cells are limited to the
    // dirty area.
    if (clip.isEmpty())
        return;
    for (unsigned r = 0; r < m_nRows; ++r) {
        for (unsigned k = 0; k < m_nCols; ++k) {
            // The outer rectangle includes the grid lines, so a cell is also redrawn when just its
            // border is dirty.
            const QRect outer(QPoint(ColumnLeft(k), RowTop(r)), QPoint(ColumnLeft(k + 1), RowTop(r + 1)));
            if (!outer.intersects(clip))
                continue;
            const QRect inside = CellRect(k, r);
            if (inside.isEmpty())
                continue;
            painter.save();
            painter.setClipRect(inside);
            // The cell's corner becomes (0, 0), so PaintCell and the helper draw without knowing
            // its place. The clip keeps them off the grid lines.
            painter.translate(inside.topLeft());
            PaintCell(painter, QRect(0, 0, inside.width(), inside.height()), k, r);
            painter.restore();
        }
    }
}

void CVelPlanner::PaintCell(QPainter& painter, const QRect& cell, unsigned col, unsigned row)
{
    const CVelOleDateTime date = CellDate(col, row);
    const bool selected = m_selection.isDaySelected(date.value());
    if (selected) {
        // The helper chooses the colour of selected cells when there is one. They get a flat fill,
        // and the others a gradient from white down to the cell colour.
        const COLORREF colour = m_pHelper ? m_pHelper->GetSelectedCellColor(date)
                                          : BlendColor(ToColorRef(GetSysColor(COLOR_HIGHLIGHT)),
                                                       ToColorRef(GetSysColor(COLOR_WINDOW)), 70);
        painter.fillRect(cell, ToQColor(colour));
    } else {
        QLinearGradient gradient(cell.topLeft(), cell.bottomLeft());
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, ToQColor(GetCellColor(date)));
        painter.fillRect(cell, gradient);
    }
    // Called between the background and the day number, so the number stays readable on top of
    // what the helper draws.
    if (m_pHelper)
        m_pHelper->DrawCell(&painter, &cell, date);
    painter.setFont(m_fontDay);
    painter.setPen(ToQColor(GetDayColor(date)));
    painter.drawText(cell.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(date.day()));
    if (!selected)
        return;
    const auto isSelected = [&](long c, long r) {
        // Neighbours outside the grid count as not selected, which closes the outline at the page
        // edge. A range from Sunday to Monday thus gets a right edge on the Sunday cell, although
        // the days adjoin.
        if (c < 0 || r < 0 || c >= static_cast<long>(m_nCols) || r >= static_cast<long>(m_nRows))
            return false;
        return m_selection.isDaySelected(CellDate(static_cast<unsigned>(c), static_cast<unsigned>(r)).value());
    };
    const long c = col;
    const long r = row;
    const int right = cell.width() - 1;
    const int bottom = cell.height() - 1;
    painter.setPen(CVelStock::GetColorPen(VEL_COLOR_HIGHLIGHT));
    // A side is drawn only where the neighbour is not selected, so adjoining selected cells share
    // one outline.
    if (!isSelected(c, r - 1))
        painter.drawLine(0, 0, right, 0);
    if (!isSelected(c, r + 1))
        painter.drawLine(0, bottom, right, bottom);
    if (!isSelected(c - 1, r))
        painter.drawLine(0, 0, 0, bottom);
    if (!isSelected(c + 1, r))
        painter.drawLine(right, 0, right, bottom);
}

void CVelPlanner::PaintDayBar(QPainter& painter)
{
    const com::CalendarNames& names = com::userLocale().names;
    const int bottom = RowTop(0);
    painter.setFont(CVelStock::GetFont(VEL_FONT_LARGE));
    for (unsigned k = 0; k < 7; ++k) {
        // The first band starts at the month bar's edge and so covers the corner above the week
        // numbers as well.
        const int left = k == 0 ? getSzerPaskaMiesiaca() : ColumnLeft(k);
        const QRect band(QPoint(left, 0), QPoint(ColumnLeft(k + 1), bottom));
        painter.fillRect(band, GetSysColor(COLOR_WINDOW));
        painter.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(band);
        // The names follow the dates of the top row, so they stay right whichever weekday the page
        // starts with. Day 1, Sunday, is at index 0; an invalid date gives an empty name.
        const int weekday = CellDate(k, 0).dayOfWeek();
        const QString name = weekday >= 1 ? QString::fromUtf8(names.days[static_cast<std::size_t>(weekday - 1)].data(),
                                                              static_cast<int>(names.days[static_cast<std::size_t>(weekday - 1)].size()))
                                          : QString();
        painter.setPen(CVelStock::GetColor(VEL_COLOR_DAYTEXT));
        painter.drawText(band.adjusted(1, 0, -1, 0), Qt::AlignCenter | Qt::TextSingleLine, name);
    }
}

void CVelPlanner::PaintWeekBar(QPainter& painter)
{
    painter.setFont(rotatedNormal(CVelStock::GetFont(VEL_FONT_LARGE)));
    const QFontMetrics metrics(painter.font());
    const int left = getSzerPaskaMiesiaca();
    const int right = ColumnLeft(0);
    // The bar runs to the first column's left edge inclusive; the text's top stands half its height
    // left of the bar's middle and one more.
    const int x = (left + right + 1) / 2 - metrics.height() / 2 - 1;
    for (unsigned r = 0; r < m_nRows; ++r) {
        const QRect band(QPoint(left, RowTop(r)), QPoint(right, RowTop(r + 1)));
        painter.fillRect(band, GetSysColor(COLOR_WINDOW));
        painter.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(band);
        painter.save();
        // A label longer than its row is cut at the band and does not run into the next one.
        painter.setClipRect(band);
        painter.setPen(CVelStock::GetColor(VEL_COLOR_DAYTEXT));
        drawUpwards(painter, QPoint(x, band.center().y()),
                    QString::fromStdString(WeekLabel(CellDate(0, r), FirstWeekOfYear())));
        painter.restore();
    }
}

void CVelPlanner::PaintMonthBar(QPainter& painter, const QColor& text)
{
    painter.setFont(rotatedNormal(CVelStock::GetFont(VEL_FONT_ARIAL16)));
    const QFontMetrics metrics(painter.font());
    const com::CalendarNames& names = com::userLocale().names;
    int top = 0;
    for (unsigned r = 0; r < m_nRows; ++r) {
        const CVelOleDateTime monday = CellDate(0, r);
        // Rows are gathered until the next one starts in another month; the last row always closes
        // its segment. A week in which a new month begins still belongs to the old month, as its
        // first day decides.
        if (r + 1 < m_nRows && CellDate(0, r + 1).month() == monday.month())
            continue;
        const int bottom = RowTop(r + 1);
        const QRect segment(QPoint(0, top), QPoint(m_nMonthBarWidth, bottom));
        painter.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
        painter.setBrush(CVelStock::GetColorBrush(VEL_COLOR_BAR));
        painter.drawRect(segment);
        const int month = monday.month();
        std::vector<QString> labels;
        if (m_eGridMode == SiatkaStalaWysokosc) {
            labels.push_back(QString::fromStdString(romanMonth(month)));
        } else if (month >= 1) {
            const std::string_view name = names.months[static_cast<std::size_t>(month - 1)];
            const QString monthName = QString::fromUtf8(name.data(), static_cast<int>(name.size()));
            // The candidates run from longest to shortest, and the first that fits is drawn.
            labels.push_back(QStringLiteral("%1 %2").arg(monthName).arg(monday.year()));
            labels.push_back(monthName);
        }
        for (const QString& label : labels) {
            // The text runs upwards, so its length is held against the segment's height. With 100
            // pixels, a label of 120 is skipped and a name of 70 is drawn; if none fits, the
            // segment stays without text.
            if (metrics.horizontalAdvance(label) > bottom - top)
                continue;
            painter.save();
            painter.setClipRect(segment);
            painter.setPen(text);
            drawUpwards(painter, QPoint((m_nMonthBarWidth + 1) / 2 - metrics.height() / 2, (top + bottom) / 2), label);
            painter.restore();
            break;
        }
        // The next segment starts where this one ended. Rows skipped above leave top unchanged,
        // which is how a segment comes to span several weeks.
        top = bottom;
    }
}

} // namespace qx::controls
