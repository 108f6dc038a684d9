#pragma once
// "vel_calendar": one month as 6 × 7 day cells under a title band (month, year and the buttons
// to the months before and after) and a row of weekday names, Monday first. The owner reads and
// sets the selection and range with the month-calendar messages and hears of choices by
// notifications; as a drop-down of a date field it closes on a choice, Enter, Esc, Tab, F4 or a
// press outside it.

#include "controls/cells/calendarmodel.h"
#include "controls/cells/copypaste.h"
#include "controls/cells/dateprotocol.h"
#include "controls/core/subclasswnd.h"

#include <QtCore/QPointer>
#include <QtGui/QPixmap>

#include <array>
#include <memory>

class QKeyEvent;
class QMenu;
class QMouseEvent;
class QPainter;

namespace qx::controls {

class CVelCalendar;

// One day cell: where it stands, which day it shows and whether it is the selected one; it paints
// itself with the calendar's focus, drop-down and enabled state.
class QV_EXPORT CPTCalCell {
public:
    explicit CPTCalCell(const CVelCalendar* calendar);
    virtual ~CPTCalCell() = default;

    void SetIndex(int index) { m_nIndex = index; }
    void SetDates(const com::OleDateTime& day, const com::OleDateTime& month);
    void SetCellRect(const QRect& rect) { m_rcCell = rect; }
    bool HitTest(const QPoint& point) const { return m_rcCell.contains(point); }
    // Paints when the cell meets the clip rectangle.
    virtual void Draw(QPainter& painter, const QRect& clip);
    virtual void DrawBackground(QPainter& painter);
    virtual void DrawDay(QPainter& painter);

    int m_nIndex = 0;
    bool m_bSelected = false;
    QRect m_rcCell;
    com::OleDateTime m_dtDay;
    com::OleDateTime m_dtMonth;

private:
    bool ShowsFocus() const;
    bool InShownMonth() const;
    const CVelCalendar* m_pCalendar;
};

class QV_EXPORT CVelCalendar : public CSubclassWnd, public CCopyPasteImpl<CVelCalendar> {
public:
    explicit CVelCalendar(DateClock clock = CurrentDate);
    ~CVelCalendar() override;

    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;

    std::string GetCopyText() override;
    void PasteText(const std::string& text) override;
    void OnClear() override {}

    bool IsDropDown() const { return m_bDropDown; }
    const CalendarModel& Model() const { return m_model; }
    const CalendarLayout& Layout() const { return m_layout; }
    CalHitTestValue HitTest(QPoint clientPoint) const;
    // Client coordinates of the window's point (inside the border).
    QPoint ClientOrigin() const;
    const CPTCalCell& Cell(int index) const { return *m_cells[index]; }

private:
    bool OnMessage(qx::ui::MessageEvent& message);
    void SetupRectangles(int width, int height);
    void ResizeToContent();
    void SyncCells();
    void OnPaint(const QRect& clip);
    void DrawNaviBtns(QPainter& painter);
    void OnMousePress(QMouseEvent* mouse, bool rightAsLeft);
    void OnMouseRelease(QMouseEvent* mouse);
    bool OnKey(QKeyEvent* key);
    void OnContextMenu(QPoint screenPoint);
    void NotifyChangedDate(UINT code);
    void Notify(UINT code);
    void AfterMonthChange(bool select);
    void CloseUp(UINT code);
    void RedrawAll();

    CalendarModel m_model;
    std::array<std::unique_ptr<CPTCalCell>, CAL_CELLS> m_cells;
    CalendarLayout m_layout;
    int m_nPressedCell = -1;
    bool m_bDropDown = false;
    QPointer<QMenu> m_hContextMenu;
    UINT m_nContextDefault = 0;
    QRect m_rcMonth;
    QRect m_rcYear;
    bool m_bHandCursor = false;
    std::array<QPixmap, 2> m_imgNavi; // previous and next month
};

QV_EXPORT void CalendarSubclassProc(QWidget* window, void* createStruct);

} // namespace qx::controls
