#pragma once
// The month calendar without its window: the 42 days of the grid (6 weeks from a Monday), the
// month on show, the selected cell and the range a choice must stay in, with the navigation rules
// of the mouse, the keys and the menus. A month change keeps the selection's place in the grid
// unless a range bound holds the month.

#include "controls/cells/datesteps.h"
#include "controls/core/export.h"

#include <QtCore/QRect>

#include <array>

namespace qx::controls {

constexpr int CAL_CELLS = 42;

// Flags of a range record: which bound it carries.
constexpr unsigned GDTR_MIN = 1;
constexpr unsigned GDTR_MAX = 2;

enum CalHitTestValue {
    CAL_HIT_NONE = 0,
    CAL_HIT_DAYS = 1,
    CAL_HIT_LEFTNAVI = 2,
    CAL_HIT_RIGHTNAVI = 3,
    CAL_HIT_HEADER = 4,
    CAL_HIT_WEEKDAYS = 5,
    CAL_HIT_MONTH = 6,
    CAL_HIT_YEAR = 7,
};

enum class CalKey { left, right, up, down };

// Where the parts of the calendar lie for a size of the window (margins 0, header 50 pixels).
struct QV_EXPORT CalendarLayout {
    static constexpr int headerHeight = 50;
    QRect client;
    QRect header;   // the title band
    QRect weekDays; // the row of weekday names
    QRect days;     // the grid, whole cells only
    int cellWidth = 0;
    int cellHeight = 0;

    static CalendarLayout ForSize(int width, int height);
    QRect CellRect(int index) const;
    // The size the content wants: whole cells under the two header rows.
    QSize ContentSize() const;
    QRect LeftNaviRect() const;
    QRect RightNaviRect() const;
};

class QV_EXPORT CalendarModel {
public:
    explicit CalendarModel(DateClock clock = CurrentDate);

    // Today as the model's clock tells it.
    com::OleDateTime Today() const { return m_clock(); }

    const com::OleDateTime& CellDate(int index) const { return m_cells[index]; }
    const com::OleDateTime& Shown() const { return m_dtShown; }
    int SelectedIndex() const { return m_nSelected; }
    const com::OleDateTime& SelectedDate() const { return m_cells[m_nSelected]; }
    const com::OleDateTime& Minimum() const { return m_dtMin; }
    const com::OleDateTime& Maximum() const { return m_dtMax; }

    bool IsInRange(const com::OleDateTime& date) const;
    // Fills the grid for the month of the date (today for an invalid one); the selection keeps its
    // place. False when the range held the month: the date then becomes the bound shown.
    bool SetCalDate(com::OleDateTime& date);
    // Selects the first cell holding the day (today for an invalid date); true when the selection
    // moved.
    bool SelectCellByDate(com::OleDateTime date);
    // The month moved by delta; a bound that holds it is selected.
    void ChangeMonth(int delta);
    // A month of the menu (0 January); false when it is the month on show.
    bool SelectMonth(int month);
    // False when today is selected already or out of range.
    bool GotoToday();
    // An arrow key; false when the target day is out of range (nothing changes).
    bool ProcessKey(CalKey key);
    // Selects a cell picked with the mouse; false when its day is out of range.
    bool SelectCell(int index);
    // The date of a MCM_SETCURSEL or WM_SETTEXT: shown and selected.
    void ShowAndSelect(com::OleDateTime date);

    // A range request; false (nothing changes) unless every bound it carries is a date and the
    // minimum stays strictly before the maximum. A bound once set can only be replaced.
    bool SetRange(const com::OleDateTime& minimum, const com::OleDateTime& maximum, unsigned flags);

private:
    void SetCellDates(const com::OleDateTime& date);
    void SetBound(com::OleDateTime& bound, const com::OleDateTime& value);

    DateClock m_clock;
    std::array<com::OleDateTime, CAL_CELLS> m_cells;
    int m_nSelected = 0;
    com::OleDateTime m_dtShown;
    com::OleDateTime m_dtMin = com::OleDateTime::null();
    com::OleDateTime m_dtMax = com::OleDateTime::null();
};

} // namespace qx::controls
