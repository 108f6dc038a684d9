#pragma once
// The month calendar the date combo drops down, drawn cell by cell over a year scroll bar. It
// never takes the focus: the combo keeps it and hands its keys on. While shown it watches the
// application's mouse and keys: a click anywhere else cancels and is not delivered, Escape
// cancels, Enter takes the day.

#include "print/grid/datefields.h"

#include <QtCore/QDate>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <array>
#include <functional>

class QPainter;
class QScrollBar;

namespace qx::print {

class MIRREL_EXPORT CVelDateComboPopup : public QWidget {
public:
    enum CellFlag { cellToday = 0x02, cellSelected = 0x04, cellShownMonth = 0x08, cellHot = 0x10, cellOutOfRange = 0x20 };
    struct DayCell {
        QRect rect;
        int day = 0;
        int flags = 0;
    };
    static constexpr int idYearBar = 101;
    static constexpr int kSide = 150;

    // selectedDay tells the owner that the selected day changed or was taken.
    CVelDateComboPopup(QWidget* owner, std::function<void()> selectedDay, DateFields::Clock today = {});
    ~CVelDateComboPopup() override;

    void SetDate(int year, int month, int day);
    // -1 each when no valid day is selected.
    void GetDate(int& year, int& month, int& day) const;
    void Show();
    void Close();
    // Back to the day selected when the calendar was shown; the owner is told.
    void Cancel();
    // A key the combo hands on while the calendar is shown.
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);

    const DayCell& Cell(int column, int row) const { return m_cells[static_cast<std::size_t>(column * 6 + row)]; }
    QDate ShownMonth() const { return m_shown; }
    // The title: the locale's long date with its day left out.
    QString Title() const;
    // The first letter of the weekday heading a column, the locale's first day of the week first.
    QString HeaderLetter(int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    // The 42 cells for the month of the given day.
    void Fill(const QDate& month);
    QDate CellDate(int index) const;
    int FirstDayColumn() const;
    bool InRange(const QDate& date) const;
    bool WithinYears(int year) const;
    // The cell under a point of the window, -1 off the grid.
    int HitTest(const QPoint& point) const;
    void SetHot(int index);
    void Select(const QDate& date);
    void Notify();
    void ShowAdjacentMonth(int step);
    void OnYearBar(int action);
    // The focus moved to the cell at (column, row) of the grid or out of it by a week.
    void MoveFocus(int column, int row, int weekStep);
    void PaintCell(QPainter& painter, const DayCell& cell) const;
    // A mouse event for another window while shown: a press closes and cancels; none is delivered.
    bool TakeMouse(QEvent::Type type);

    std::function<void()> m_selectedDay;
    DateFields::Clock m_today;
    QDate m_selected, m_shown, m_saved, m_minimum, m_maximum;
    // The day in the grid's first cell.
    QDate m_gridStart;
    std::array<DayCell, 42> m_cells{};
    std::array<QRect, 7> m_headers{};
    QRect m_grid;
    int m_cellWidth = 0, m_cellHeight = 0;
    // Cell indexes (column × 6 + row); the focus cell is the selected day's when its month is shown.
    int m_focus = -1, m_hot = -1;
    QScrollBar* m_yearBar = nullptr;
    bool m_watching = false;
    QPointer<QWidget> m_focusAtShow;
    bool m_settingBar = false;
};

} // namespace qx::print
