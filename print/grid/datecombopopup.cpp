/*
 * Draws and drives a drop-down month calendar of 42 day cells above a year scroll bar. Keys,
 * clicks on cells and the bar change the selected day or the shown month; Fill() then derives the
 * cells' numbers and flags from those two dates, and painting reads only the cells. Selection and
 * view are separate, so browsing can leave the selected day out of sight, which the key handling
 * detects by a negative focus index. While open, an application-wide event filter holds back the
 * mouse from other windows. The owner learns of a choice or a cancel through one callback and then
 * reads the date.
 */
#include "print/grid/datecombopopup.h"

#include "controls/views/framedraw.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/window.h"

#include <QtCore/QLocale>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace qx::print {

using namespace controls;

namespace {

// The calendar's own area inside its one-pixel border.
constexpr int kBorder = 1;
// These positions count from inside the border, as do the cell and header rectangles; painting
// translates by kBorder and HitTest() subtracts it.
constexpr int kGridTop = 44;
// The first row's cells start at 44 + 1 = 45, so the weekday letters stand at 45 - 24 = 21.
constexpr int kHeaderLift = 24;
constexpr int kTitleRight = 119;
constexpr int kTitleTop = 4;

QDate ToDate(const DateFields::Ymd& date)
{
    return QDate(date.year, date.month, date.day);
}

} // namespace

// Order matters here: Layout() needs the final size and an existing year bar, and the bar's range
// needs the minimum and maximum dates. Without a clock the system date serves as today.
CVelDateComboPopup::CVelDateComboPopup(QWidget* owner, std::function<void()> selectedDay, DateFields::Clock today)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                         Qt::X11BypassWindowManagerHint),
      m_selectedDay(std::move(selectedDay)), m_today(std::move(today)), m_minimum(ToDate(DateFields::kMinimum)),
      m_maximum(ToDate(DateFields::kMaximum))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    QFont small = QApplication::font();
    small.setPointSize(8);
    small.setWeight(QFont::Normal);
    setFont(small);
    const QDate now = m_today ? ToDate(m_today()) : QDate::currentDate();
    m_selected = now;
    m_shown = QDate(now.year(), now.month(), 1);
    resize(kSide, kSide + GetSystemMetrics(SM_CYHSCROLL));
    m_yearBar = new QScrollBar(Qt::Horizontal, this);
    ui::setControlId(m_yearBar, idYearBar);
    m_yearBar->setFocusPolicy(Qt::NoFocus);
    m_yearBar->setRange(m_minimum.year(), m_maximum.year());
    m_yearBar->setPageStep(1);
    // actionTriggered comes from the user's actions on the bar, not from setValue(), so the code
    // can move the bar to the shown year without re-entering OnYearBar().
    connect(m_yearBar, &QScrollBar::actionTriggered, this, [this](int action) { OnYearBar(action); });
    Layout();
    Fill(m_selected);
}

CVelDateComboPopup::~CVelDateComboPopup()
{
    if (m_watching)
        qApp->removeEventFilter(this);
}

// With kSide 150 the area inside the border is 148 wide, so a cell is (148 - 4) / 7 = 20 wide and
// (148 - 46) / 6 = 17 high. The slack of 148 - 2 - 140 = 6 puts the grid's left edge at 3. Each
// cell's rectangle is one pixel smaller on every side than its slot, which leaves room for the
// edge drawn around today.
void CVelDateComboPopup::Layout()
{
    const int bar = GetSystemMetrics(SM_CYHSCROLL);
    const QRect client(0, 0, width() - 2 * kBorder, height() - 2 * kBorder);
    m_yearBar->setGeometry(kBorder, kBorder + client.height() - bar, client.width(), bar);
    m_cellWidth = (client.width() - 4) / 7;
    m_cellHeight = (client.height() - bar - 46) / 6;
    const int slack = client.width() - 2 - 7 * m_cellWidth;
    m_grid = QRect(slack / 2, kGridTop, 7 * m_cellWidth, 6 * m_cellHeight);
    for (int column = 0; column < 7; ++column) {
        for (int row = 0; row < 6; ++row)
            m_cells[static_cast<std::size_t>(column * 6 + row)].rect =
                QRect(m_grid.left() + column * m_cellWidth + 1, kGridTop + row * m_cellHeight + 1, m_cellWidth - 2,
                      m_cellHeight - 2);
        m_headers[static_cast<std::size_t>(column)] = Cell(column, 0).rect.translated(0, -kHeaderLift);
    }
}

// Days from Monday to the locale's first day of the week: 0 for Monday, 6 for Sunday.
int CVelDateComboPopup::FirstDayColumn() const
{
    return QLocale().firstDayOfWeek() - Qt::Monday;
}

QString CVelDateComboPopup::HeaderLetter(int column) const
{
    // In a week that starts on Sunday, column 0 gives (0 + 6) % 7 = 6, Sunday, and column 1 gives
    // 7 % 7 = 0, Monday.
    const int day = (column + FirstDayColumn()) % 7;
    return QLocale().dayName(Qt::Monday + day, QLocale::ShortFormat).left(1).toUpper();
}

// Builds the title from the locale's long pattern by blanking the day letters. The month name is
// put in quotes so that toString() copies it instead of reading its letters as format codes. A
// pattern such as "dddd, d MMMM yyyy" first yields a comma amid blanks before "May 2024"; the loop
// at the end strips these.
QString CVelDateComboPopup::Title() const
{
    const QLocale locale;
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    for (QChar& c : pattern)
        if (c == QLatin1Char('d') || c == QLatin1Char('D'))
            c = QLatin1Char(' ');
    // Without its day a month is named on its own (the nominative, not the genitive of a full date).
    pattern.replace(QStringLiteral("MMMM"), QLatin1Char('\'') + locale.standaloneMonthName(m_shown.month()) + QLatin1Char('\''));
    // The blanked day parts leave their separators behind (the comma after the weekday).
    QString title = locale.toString(m_shown, pattern);
    while (!title.isEmpty() && (title.front().isSpace() || title.front().isPunct()))
        title.remove(0, 1);
    return title;
}

bool CVelDateComboPopup::InRange(const QDate& date) const
{
    return date.isValid() && date >= m_minimum && date <= m_maximum;
}

bool CVelDateComboPopup::WithinYears(int year) const
{
    return year >= m_minimum.year() && year <= m_maximum.year();
}

QDate CVelDateComboPopup::CellDate(int index) const
{
    // Cells are numbered down the columns while days run along the rows: index 8 is column 1, row
    // 2, which is 2 * 7 + 1 = 15 days after the first cell.
    return m_gridStart.addDays(index % 6 * 7 + index / 6);
}

// Rebuilds every cell's day and flags from m_selected and the given month, so m_selected must be
// set beforehand. The hot cell is dropped until the mouse moves again, and m_focus stays -1 unless
// the selected day lies in this month.
void CVelDateComboPopup::Fill(const QDate& month)
{
    const QDate first(month.year(), month.month(), 1);
    // For a 1st on a Wednesday this gives (3 - 1 - 0 + 7) % 7 = 2 when weeks start on Monday and
    // (3 - 1 - 6 + 7) % 7 = 3 when they start on Sunday. Adding 7 keeps the remainder from going
    // negative.
    const int column = (first.dayOfWeek() - Qt::Monday - FirstDayColumn() + 7) % 7;
    // A month that starts on the first day of the week is preceded by a whole week.
    const int before = column == 0 ? 7 : column;
    m_gridStart = first.addDays(-before);
    m_focus = m_hot = -1;
    const QDate today = m_today ? ToDate(m_today()) : QDate::currentDate();
    for (int index = 0; index < 42; ++index) {
        const QDate date = CellDate(index);
        DayCell& cell = m_cells[static_cast<std::size_t>(index)];
        cell.day = date.day();
        cell.flags = 0;
        if (date.month() == first.month()) {
            cell.flags = cellShownMonth | (date == today ? cellToday : 0) | (date == m_selected ? cellSelected : 0);
            if (date == m_selected)
                m_focus = index;
        }
        if (!InRange(date))
            cell.flags |= cellOutOfRange;
    }
}

// Only stores the dates. The cells and the bar follow in showEvent(), which also saves the day a
// cancel returns to, so set the date before Show().
void CVelDateComboPopup::SetDate(int year, int month, int day)
{
    m_selected = QDate(year, month, day);
    m_shown = QDate(year, month, 1);
}

void CVelDateComboPopup::GetDate(int& year, int& month, int& day) const
{
    const bool valid = m_selected.isValid();
    year = valid ? m_selected.year() : -1;
    month = valid ? m_selected.month() : -1;
    day = valid ? m_selected.day() : -1;
}

// The filter is installed once, however often this is called while open. The focus widget is
// remembered so that eventFilter() can give the focus back after a press elsewhere.
void CVelDateComboPopup::Show()
{
    if (!m_watching) {
        qApp->installEventFilter(this);
        m_watching = true;
    }
    m_focusAtShow = QApplication::focusWidget();
    show();
}

void CVelDateComboPopup::Close()
{
    if (m_watching) {
        qApp->removeEventFilter(this);
        m_watching = false;
    }
    hide();
}

// Restores the selection but neither the shown month nor the cells. Callers run Close() first, so
// the stale cells are not on view and the owner is told when the calendar is already hidden.
void CVelDateComboPopup::Cancel()
{
    m_selected = m_saved;
    Notify();
}

void CVelDateComboPopup::Notify()
{
    if (m_selectedDay)
        m_selectedDay();
}

// Fill() reads m_selected, so it is set first. A day in a neighbouring month brings that month
// into view. The owner is not told here; that is left to the callers.
void CVelDateComboPopup::Select(const QDate& date)
{
    m_selected = date;
    if (date.year() != m_shown.year() || date.month() != m_shown.month())
        m_shown = QDate(date.year(), date.month(), 1);
    Fill(m_shown);
    m_yearBar->setValue(m_shown.year());
    update();
}

// Changes the view only, not the selected day. Testing the neighbour month's nearest day lets a
// month be shown when the limit falls inside it. After a step back m_shown is a month's last day,
// so code using it must rely on its year and month alone.
void CVelDateComboPopup::ShowAdjacentMonth(int step)
{
    const QDate first(m_shown.year(), m_shown.month(), 1);
    // Going back shows the month by its last day, going forward by its first.
    const QDate target = step < 0 ? first.addDays(-1) : first.addMonths(1);
    if (!InRange(target))
        return;
    m_shown = target;
    Fill(m_shown);
    m_yearBar->setValue(m_shown.year());
    update();
}

// The arrows step by month, while paging and dragging pick a year and keep the month. When this
// runs the slider position has already moved but value() has not, so the paging cases count from
// the old year.
void CVelDateComboPopup::OnYearBar(int action)
{
    int year = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: ShowAdjacentMonth(-1); break;
    case QAbstractSlider::SliderSingleStepAdd: ShowAdjacentMonth(1); break;
    case QAbstractSlider::SliderPageStepSub: year = m_yearBar->value() - 1; break;
    case QAbstractSlider::SliderPageStepAdd: year = m_yearBar->value() + 1; break;
    case QAbstractSlider::SliderMove: year = m_yearBar->sliderPosition(); break;
    default: break;
    }
    if (year != 0 && WithinYears(year)) {
        m_shown = QDate(year, m_shown.month(), 1);
        Fill(m_shown);
        update();
    }
    // The bar stands at the shown year whatever it was asked.
    m_yearBar->setSliderPosition(m_shown.year());
}

// A row outside the grid moves the selected day by a whole week instead: Up from row 0 selects the
// day 7 days earlier, and Select() switches the month. Days out of range leave everything as it
// was.
void CVelDateComboPopup::MoveFocus(int column, int row, int weekStep)
{
    if (row < 0 || row > 5) {
        const QDate target = m_selected.addDays(7 * weekStep);
        if (InRange(target))
            Select(target);
        return;
    }
    const int index = column * 6 + row;
    if (!(m_cells[static_cast<std::size_t>(index)].flags & cellOutOfRange))
        Select(CellDate(index));
}

// Cases that break tell the owner even if the day did not change, as at the end of the range;
// unhandled keys return without a word. Enter and Escape close before telling the owner.
void CVelDateComboPopup::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const int step = key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_PageUp ? -1 : 1;
    // Without a focus cell the month on view is another than the selected day's.
    const auto showSelectedMonth = [this] {
        m_shown = QDate(m_selected.year(), m_selected.month(), 1);
        Fill(m_shown);
        m_yearBar->setValue(m_shown.year());
        update();
    };
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Close();
        Notify();
        return;
    case Qt::Key_Escape:
        Close();
        Cancel();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int year = m_selected.year() + step;
        if (WithinYears(year)) {
            // A day missing in the target year is refused with a beep: from 29 February 2024, Page
            // Down stays put. Ctrl+Shift+Right below goes to 28 February 2025 instead.
            if (QDate::isValid(year, m_selected.month(), m_selected.day()))
                Select(QDate(year, m_selected.month(), m_selected.day()));
            else
                QApplication::beep();
        }
        break;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (ctrl && shift) {
            if (m_focus < 0)
                showSelectedMonth();
            const int year = m_shown.year() + step;
            if (WithinYears(year))
                Select(QDate(year, m_shown.month(),
                             std::min(m_selected.day(), DateFields::DaysInMonth(year, m_shown.month()))));
        } else if (ctrl) {
            // With the selected day out of view this only browses on by a month. Otherwise the day
            // itself moves, and addMonths() shortens it where needed, as from 31 March to the end
            // of February.
            if (m_focus < 0)
                ShowAdjacentMonth(step);
            else if (const QDate target = m_selected.addMonths(step); InRange(target))
                Select(target);
        } else if (m_focus < 0) {
            // The first plain Left or Right after browsing only brings the selected day back into
            // view. Up and Down bring it back and move it as well.
            showSelectedMonth();
            return;
        } else {
            // Stepping past either end of a week continues in the next row. Fill() puts 1 to 7
            // days before the 1st, so a month ends by cell 7 + 31 = 38 of 42, and a single day's
            // step from it stays on the grid.
            int column = m_focus / 6 + step, row = m_focus % 6;
            if (column < 0)
                column = 6, --row;
            else if (column > 6)
                column = 0, ++row;
            MoveFocus(column, row, step);
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (m_focus < 0)
            showSelectedMonth();
        MoveFocus(m_focus / 6, m_focus % 6 + step, step);
        break;
    default: return;
    }
    Notify();
}

void CVelDateComboPopup::SetHot(int index)
{
    if (index == m_hot)
        return;
    if (m_hot >= 0)
        m_cells[static_cast<std::size_t>(m_hot)].flags &= ~cellHot;
    m_hot = index;
    if (m_hot >= 0)
        m_cells[static_cast<std::size_t>(m_hot)].flags |= cellHot;
    update();
}

// The point (45, 80) becomes (44, 79) inside the border, so column (44 - 3) / 20 = 2, row (79 -
// 44) / 17 = 2, index 14.
int CVelDateComboPopup::HitTest(const QPoint& point) const
{
    const QPoint at = point - QPoint(kBorder, kBorder);
    if (!m_grid.contains(at))
        return -1;
    const int column = std::min((at.x() - m_grid.left()) / m_cellWidth, 6);
    const int row = std::min((at.y() - m_grid.top()) / m_cellHeight, 5);
    return column * 6 + row;
}

void CVelDateComboPopup::mouseMoveEvent(QMouseEvent* event)
{
    if (const int index = HitTest(event->position().toPoint()); index >= 0)
        SetHot(index);
}

void CVelDateComboPopup::mousePressEvent(QMouseEvent* event)
{
    // A press only highlights; the day is taken on release, from the cell then under the mouse.
    if (const int index = HitTest(event->position().toPoint()); index >= 0 && event->button() == Qt::LeftButton)
        SetHot(index);
}

void CVelDateComboPopup::mouseReleaseEvent(QMouseEvent* event)
{
    const int index = HitTest(event->position().toPoint());
    if (event->button() != Qt::LeftButton || index < 0 || m_cells[static_cast<std::size_t>(index)].flags & cellOutOfRange)
        return;
    Select(CellDate(index));
    SetHot(-1);
    // Unlike Enter and Escape, a click tells the owner while the calendar is still visible.
    Notify();
    Close();
}

void CVelDateComboPopup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Fill(m_shown);
    m_saved = m_selected;
    m_yearBar->setValue(m_shown.year());
}

void CVelDateComboPopup::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        Fill(m_selected);
        update();
    }
}

// Returning true stops delivery. Events other than the mouse's pass, so keys still reach the focus
// widget.
bool CVelDateComboPopup::TakeMouse(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        Close();
        Cancel();
        return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::Wheel:
        return true;
    default: return false;
    }
}

// Sees the events of the whole application, first at the native window and then at the widget. The
// calendar's own window, the calendar and its year bar get their mouse events; others do not.
bool CVelDateComboPopup::eventFilter(QObject* watched, QEvent* event)
{
    // Switching to another application counts as a cancel. The event itself is passed on.
    if (watched == qApp && event->type() == QEvent::ApplicationStateChange) {
        if (QGuiApplication::applicationState() != Qt::ApplicationActive && isVisible()) {
            Close();
            Cancel();
        }
        return false;
    }
    // The window system's mouse is taken at the windows, before a press could move the focus there.
    if (watched->isWindowType())
        return watched != windowHandle() && TakeMouse(event->type());
    if (!watched->isWidgetType())
        return false;
    const bool ours = watched == this || watched == m_yearBar;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        if (ours)
            return false;
        // A press sent to the widget itself has moved the focus already: it goes back.
        if (m_focusAtShow && QApplication::focusWidget() != m_focusAtShow)
            m_focusAtShow->setFocus(Qt::OtherFocusReason);
        return TakeMouse(event->type());
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::Wheel:
        // Other windows get no mouse while the calendar is open.
        return !ours;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // Asked first whether a shortcut may have them: they are the calendar's, as key presses.
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepting the override keeps a shortcut on Escape or Enter from firing, so the key
            // arrives as the KeyPress handled below.
            event->accept();
            return true;
        }
        Close();
        key == Qt::Key_Escape ? Cancel() : Notify();
        return true;
    }
    default: return false;
    }
}

// The whole window is filled with the frame colour and then covered inside the border, which
// leaves a one-pixel frame.
void CVelDateComboPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), GetSysColor(COLOR_WINDOWFRAME));
    painter.translate(kBorder, kBorder);
    const QRect client(0, 0, width() - 2 * kBorder, height() - 2 * kBorder);
    painter.fillRect(client, GetSysColor(COLOR_BTNFACE));
    painter.setPen(GetSysColor(COLOR_BTNTEXT));
    const int titleHeight = painter.fontMetrics().height();
    painter.drawText(QRect(0, kTitleTop, kTitleRight, titleHeight), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                     Title());
    for (int column = 0; column < 7; ++column)
        painter.drawText(m_headers[static_cast<std::size_t>(column)], Qt::AlignCenter | Qt::TextSingleLine,
                         HeaderLetter(column));
    const int headerBottom = m_headers[0].y() + m_headers[0].height();
    DrawEdge(painter, QRect(1, 1, client.width() - 2, headerBottom + 1), BDR_RAISEDINNER);
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 7; ++column)
            PaintCell(painter, Cell(column, row));
    DrawEdge(painter, client, BDR_RAISEDINNER);
}

void CVelDateComboPopup::PaintCell(QPainter& painter, const DayCell& cell) const
{
    const bool outOfRange = cell.flags & cellOutOfRange;
    const bool shownMonth = cell.flags & cellShownMonth;
    // Days beyond the limits are left blank in neighbouring months but drawn embossed in the shown
    // month.
    if (outOfRange && !shownMonth)
        return;
    const bool selected = cell.flags & cellSelected;
    painter.fillRect(cell.rect, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    if (cell.flags & cellHot && !outOfRange) {
        painter.setPen(QPen(GetSysColor(COLOR_BTNTEXT), 1, Qt::DotLine));
        // drawRect() with a one-pixel pen reaches one pixel past the rectangle's width and height,
        // hence the reduction.
        painter.drawRect(cell.rect.adjusted(0, 0, -1, -1));
    }
    if (cell.flags & cellToday)
        DrawEdge(painter, cell.rect.adjusted(-1, -1, 1, 1), BDR_SUNKENINNER);
    const QRect text = cell.rect.adjusted(2, 0, -2, 0);
    const int align = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
    const QString number = QString::number(cell.day);
    if (outOfRange) {
        // A light copy shifted by one pixel under the grey number gives the disabled look.
        painter.setPen(GetSysColor(COLOR_BTNHIGHLIGHT));
        painter.drawText(text.translated(1, 1), align, number);
        painter.setPen(GetSysColor(COLOR_GRAYTEXT));
    } else if (!shownMonth)
        painter.setPen(GetSysColor(COLOR_BTNHIGHLIGHT));
    else
        painter.setPen(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
    painter.drawText(text, align, number);
}

} // namespace qx::print
