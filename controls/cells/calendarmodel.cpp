/*
 * Splits a calendar window into two header rows and 42 day cells, and moves the shown month and
 * the selection within an optional date range. The selection is an index into the grid, so
 * refilling the grid changes the selected day while the index stays. ChangeMonth and SetBound
 * therefore work in two steps: SetCalDate fills the grid and tests the day now under the index,
 * and when a bound stops it, SelectCellByDate moves the index to that bound. A null minimum or
 * maximum leaves its side open.
 */
#include "controls/cells/calendarmodel.h"

namespace qx::controls {

// ---- CalendarLayout

CalendarLayout CalendarLayout::ForSize(int width, int height)
{
    CalendarLayout l;
    l.client = QRect(0, 0, width, height);
    const int top = l.client.top();
    const int gridWidth = width;
    const int gridHeight = height - headerHeight;
    // Division drops the remainder: 200 × 215 gives cells of 28 × 27, as 200 / 7 = 28 and (215 -
    // 50) / 6 = 27, and a ContentSize of 196 × 212. A window lower than the header gets cell
    // height 0, not a negative one.
    l.cellWidth = gridWidth / 7;
    l.cellHeight = std::max(0, gridHeight / 6);
    l.days = QRect(l.client.left(), top + headerHeight, 7 * l.cellWidth, 6 * l.cellHeight);
    // The header rows reach one pixel past the grid, over its closing line.
    l.header = QRect(l.client.left(), top, 7 * l.cellWidth + 1, headerHeight / 2);
    l.weekDays = QRect(l.client.left(), top + headerHeight / 2, 7 * l.cellWidth + 1, headerHeight - headerHeight / 2);
    return l;
}

QRect CalendarLayout::CellRect(int index) const
{
    // Cells run row by row: index 16 is column 2 of row 2, both counted from 0.
    return QRect(days.left() + (index % 7) * cellWidth, days.top() + (index / 7) * cellHeight, cellWidth, cellHeight);
}

QSize CalendarLayout::ContentSize() const { return QSize(7 * cellWidth, 6 * cellHeight + headerHeight); }

QRect CalendarLayout::LeftNaviRect() const
{
    return QRect(header.left() + 5, (header.top() + header.height() - 12) / 2, 14, 12);
}

QRect CalendarLayout::RightNaviRect() const
{
    return QRect(header.left() + header.width() - 5 - 14, (header.top() + header.height() - 12) / 2, 14, 12);
}

// ---- CalendarModel

CalendarModel::CalendarModel(DateClock clock) : m_clock(std::move(clock))
{
    m_dtShown = Today();
    SetCellDates(m_dtShown);
}

bool CalendarModel::IsInRange(const com::OleDateTime& date) const
{
    if (m_dtMax.isValid() && date > m_dtMax)
        return false;
    if (m_dtMin.isValid() && date < m_dtMin)
        return false;
    return true;
}

void CalendarModel::SetCellDates(const com::OleDateTime& date)
{
    const com::OleDateTime first(date.year(), date.month(), 1);
    // Days of the month before shown in the first row: a month that begins on a Monday shows the
    // whole week before it. dayOfWeek counts from 1 Sunday.
    const int dow = first.dayOfWeek();
    // Sunday (1) gives 6 and Wednesday (4) gives 9 % 7 = 2. The result is 1 to 7, so cell 0 is
    // always in the month before, and 42 cells have room for 7 + 31 days.
    const int back = dow == 2 ? 7 : (dow + 5) % 7;
    for (int i = 0; i < CAL_CELLS; ++i)
        m_cells[i] = AddDays(first, i - back);
}

bool CalendarModel::SetCalDate(com::OleDateTime& date)
{
    if (!date.isValid())
        date = Today();
    SetCellDates(date);
    // The range test is on the day under the unchanged index, not on the date passed in, so the
    // grid must be filled first.
    const com::OleDateTime& cell = m_cells[m_nSelected];
    if (IsInRange(cell)) {
        m_dtShown = date;
        return true;
    }
    if (m_dtMin.isValid() && cell < m_dtMin)
        m_dtShown = m_dtMin;
    else if (m_dtMax.isValid() && cell > m_dtMax)
        m_dtShown = m_dtMax;
    SetCellDates(m_dtShown);
    date = m_dtShown;
    return false;
}

bool CalendarModel::SelectCellByDate(com::OleDateTime date)
{
    if (!date.isValid())
        date = Today();
    if (IsSameDate(m_cells[m_nSelected], date))
        return false;
    for (int i = 0; i < CAL_CELLS; ++i)
        if (IsSameDate(m_cells[i], date)) {
            m_nSelected = i;
            return true;
        }
    return false;
}

void CalendarModel::ChangeMonth(int delta)
{
    // On false, d has been overwritten with the bound, which is in the refilled grid and can be
    // selected.
    com::OleDateTime d = AddMonths(m_dtShown, delta);
    if (!SetCalDate(d))
        SelectCellByDate(d);
}

bool CalendarModel::SelectMonth(int month)
{
    const int shown = m_dtShown.month() - 1;
    if (month == shown)
        return false;
    ChangeMonth(month - shown);
    return true;
}

bool CalendarModel::GotoToday()
{
    com::OleDateTime today = Today();
    if (IsSameDate(SelectedDate(), today) || !IsInRange(today))
        return false;
    SetCalDate(today);
    SelectCellByDate(today);
    return true;
}

bool CalendarModel::ProcessKey(CalKey key)
{
    static constexpr int steps[] = {-1, 1, -7, 7};
    int i = m_nSelected + steps[static_cast<int>(key)];
    com::OleDateTime d = m_dtShown;
    bool monthChange = false;
    // Leaving the grid wraps by 42 cells into the neighbouring month's grid: up from cell 3 gives
    // -4, then 38, still column 3.
    if (i < 0) {
        d = AddMonths(d, -1);
        i += CAL_CELLS;
        monthChange = true;
    } else if (i >= CAL_CELLS) {
        d = AddMonths(d, 1);
        i -= CAL_CELLS;
        monthChange = true;
    }
    if (!(monthChange ? IsInRange(d) : IsInRange(m_cells[i])))
        return false;
    // Stored before SetCalDate, which tests the day under m_nSelected.
    m_nSelected = i;
    if (monthChange)
        SetCalDate(d);
    return true;
}

bool CalendarModel::SelectCell(int index)
{
    if (index < 0 || index >= CAL_CELLS || !IsInRange(m_cells[index]))
        return false;
    m_nSelected = index;
    return true;
}

void CalendarModel::ShowAndSelect(com::OleDateTime date)
{
    SetCalDate(date);
    SelectCellByDate(date);
}

void CalendarModel::SetBound(com::OleDateTime& bound, const com::OleDateTime& value)
{
    bound = value;
    // A copy, because SetCalDate writes to its argument. Running it again for the same month moves
    // a selected day that the new bound excludes onto that bound.
    com::OleDateTime shown = m_dtShown;
    if (!SetCalDate(shown))
        SelectCellByDate(shown);
}

bool CalendarModel::SetRange(const com::OleDateTime& minimum, const com::OleDateTime& maximum, unsigned flags)
{
    const bool withMin = flags & GDTR_MIN;
    const bool withMax = flags & GDTR_MAX;
    if (withMin && withMax) {
        if (!minimum.isValid() || !maximum.isValid() || !(maximum > minimum))
            return false;
        // A pair replaces both old bounds, so it was checked only against itself; a single bound
        // is checked against the other one stored.
        SetBound(m_dtMin, minimum);
        SetBound(m_dtMax, maximum);
        return true;
    }
    if (withMin) {
        if (!minimum.isValid() || (m_dtMax.isValid() && !(minimum < m_dtMax)))
            return false;
        SetBound(m_dtMin, minimum);
        return true;
    }
    if (withMax) {
        if (!maximum.isValid() || (m_dtMin.isValid() && !(maximum > m_dtMin)))
            return false;
        SetBound(m_dtMax, maximum);
        return true;
    }
    return false;
}

} // namespace qx::controls
