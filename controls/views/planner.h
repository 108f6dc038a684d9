#pragma once
// The planner calendar ("vel_planner"): six weeks as a grid of days, Monday first, with the
// weekday names above, week numbers and month names in bands on the left and a spring-loaded
// scroll bar on the right whose thumb, held off centre, keeps moving the weeks. The user moves a
// caret over the days and selects one day, a run of days, a whole month or (with Ctrl) days one by
// one at the ends of a run; the owner colours the days and draws into them through a helper.

#include "controls/core/subclasswnd.h"
#include "controls/views/scrollcodes.h"
#include "controls/views/sysinfo.h"
#include "controls/views/veldatetime.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QFont>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QPainter;
class QScrollBar;

namespace qx::controls {

class CBasePlannerCnt;

constexpr WPARAM MK_LBUTTON = 0x0001, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008;

constexpr UINT PLM_WEEKBACK = 0x8037;
constexpr UINT PLM_WEEKFORWARD = 0x8038;
constexpr UINT PLM_MONTHBACK = 0x8039;
constexpr UINT PLM_MONTHFORWARD = 0x803A;
constexpr UINT PLM_YEARBACK = 0x803B;
constexpr UINT PLM_YEARFORWARD = 0x803C;
constexpr UINT PLM_TODAY = 0x803D;
constexpr UINT PLM_ISMONTHBAR = 0x8041;
constexpr UINT PLM_ISWEEKBAR = 0x8042;
constexpr UINT PLM_ISBUTTONBAR = 0x8043;
constexpr UINT PLM_ISDAYBAR = 0x8044;
constexpr UINT PLM_SHOWMONTHBAR = 0x8045;
constexpr UINT PLM_SHOWWEEKBAR = 0x8046;
constexpr UINT PLM_SHOWDAYBAR = 0x8048;
constexpr UINT PLM_HIDEMONTHBAR = 0x8049;
constexpr UINT PLM_HIDEWEEKBAR = 0x804A;
constexpr UINT PLM_HIDEDAYBAR = 0x804C;
constexpr UINT PLM_GETSELECTION = 0x804D;
constexpr UINT PLM_GETPLANNER = 0x804E;

// The selected days, by day number (the day count truncated toward zero).
class QV_EXPORT CSelection {
public:
    using POSITION = std::optional<std::set<unsigned>::const_iterator>;

    static unsigned DayKey(double date);
    void selectDay(double date) { m_days.insert(DayKey(date)); }
    void deselectDay(double date) { m_days.erase(DayKey(date)); }
    void switchDay(double date);
    bool isDaySelected(double date) const { return m_days.count(DayKey(date)) != 0; }
    void deselectAll() { m_days.clear(); }
    int getDayCount() const { return static_cast<int>(m_days.size()); }
    int selectedDaysCount() const { return getDayCount(); }
    // Null (nullopt) when nothing is selected; getNextDay gives null after the last day.
    POSITION getFirstDay() const;
    void getNextDay(POSITION& position, CVelOleDateTime& day) const;
    void getNextDay(POSITION& position, unsigned& key) const;

private:
    std::set<unsigned> m_days;
};

// The owner's drawing and notification hooks; the calendar only calls them.
class CFlgPlannerViewHelper {
public:
    virtual ~CFlgPlannerViewHelper() = default;
    // After the cell's background, before its day number; the cell's own coordinates.
    virtual void DrawCell(QPainter* painter, const QRect* cell, const CVelOleDateTime& date) = 0;
    virtual COLORREF GetCellColor(const CVelOleDateTime& date) = 0;
    virtual COLORREF GetSelectedCellColor(const CVelOleDateTime& date) = 0;
    virtual COLORREF GetDayColor(const CVelOleDateTime& date) = 0;
    virtual void OnSelectionChange() = 0;
    virtual void OnFirstPaint() = 0;
};

class QV_EXPORT CVelPlanner : public CSubclassWnd {
public:
    enum TrybSiatki : int { SiatkaSzescTygodni = 0, SiatkaStalaWysokosc = 1 };
    enum CalHitTestValue : int { HitNone = 0, HitDays = 1, HitMonthBar = 2 };

    CVelPlanner();
    ~CVelPlanner() override;

    // Creates a "vel_planner" window (with its scroll bar) and returns it; the calendar object is
    // attached at once and answers PLM_GETPLANNER.
    static QWidget* CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                             const QRect& rect, QWidget* parent, int id, void* param = nullptr);

    void SetContainer(CBasePlannerCnt* container) { m_pContainer = container; }
    void SetHelper(CFlgPlannerViewHelper* helper) { m_pHelper = helper; }
    CSelection* GetSelection() { return &m_selection; }
    void GetCurrentDate(CVelOleDateTime& date) const { date = m_dtCurrent; }
    double GetCaretDate() const { return m_dtCaret.value(); }
    const CVelOleDateTime& StartDate() const { return m_dtStart; }
    const CVelOleDateTime& DragEnd() const { return m_dtDragEnd; }
    int ScrollState() const { return m_nScrollState; }

    void SetCaretDate(double date);
    void SetEnableMultiselection(bool enable);
    // Lets the user replace the selection by a range of dates typed in.
    void ZmienZaznaczenie();
    bool DateToCoords(double date, unsigned& col, unsigned& row) const;
    bool IsCellVisible(double date) const;
    std::vector<bool> VisibleCellsSelStatus() const;
    void InvalidateCells(const std::vector<bool>& before);
    void InvalidateCell(unsigned col, unsigned row);
    void UstawTrybSiatki(TrybSiatki mode);

    int getWysPaskaDniTygodnia() const { return m_bDayNames ? m_nDayBarHeight : 0; }
    int getSzerPaskaTygodni() const { return m_bWeekNumbers ? m_nWeekBarWidth : 0; }
    int getSzerPaskaMiesiaca() const { return m_bMonths ? m_nMonthBarWidth : 0; }

    static COLORREF GetDefNormalCellColor();
    static COLORREF GetDefEmphCellColor();
    static COLORREF GetDefHolidayColor();
    static COLORREF GetDefNormalDayColor();
    static COLORREF GetDefDayColor(const CVelOleDateTime& date);
    static COLORREF GetDefCellColor(const CVelOleDateTime& date);
    COLORREF GetDayColor(const CVelOleDateTime& date) const;
    COLORREF GetCellColor(const CVelOleDateTime& date) const;

    // The user locale's rule for week 1 (com::Locale::firstWeekOfYear).
    static int FirstWeekOfYear();
    // Week number of the date under a first-week rule (0: 1 January starts week 1; 1: the first
    // Monday; 2: the first week with four days of the year); 0 before week 1.
    static int GetWeekNr(const CVelOleDateTime& date, int firstWeekRule);
    // The week-number band's label of the week starting on the Monday.
    static std::string WeekLabel(const CVelOleDateTime& monday, int firstWeekRule);

    // Layout in client coordinates: inside the frame that WS_BORDER or WS_EX_CLIENTEDGE gives the
    // window, left of the scroll bar. The window is as much larger than the size asked of it as
    // the frame needs, so the size asked is the client area's.
    QRect ClientRect() const;
    QPoint FrameSize() const;
    int ColumnLeft(unsigned k) const;
    int RowTop(unsigned r) const;
    QRect CellRect(unsigned col, unsigned row) const;
    bool CellFromPoint(QPoint point, unsigned& col, unsigned& row) const;
    CalHitTestValue HitTest(QPoint point) const;
    unsigned Rows() const { return m_nRows; }

    bool windowProc(QEvent* event) override;
    void Paint(QPainter& painter, const QRect& clip);

    // Input as the window gets it; flags are MK_ bits.
    bool OnKeyDown(int virtualKey, bool shift);
    void OnLButtonDown(WPARAM flags, QPoint point);
    void OnMouseMove(WPARAM flags, QPoint point);
    void OnRButtonDown(WPARAM flags, QPoint point);
    void OnLButtonDblClk(QPoint point);
    void OnMouseWheel(int delta);
    void OnVScroll(int code, int position);
    void OnTimer();

protected:
    // The cell of the date, when it is shown.
    void InvalidateCell(double date);

private:
    friend void PlannerSubclassProc(QWidget* window, void* createStruct);

    bool OnMessage(qx::ui::MessageEvent& m);
    void MoveStart(int code);
    void BackToMonday(CVelOleDateTime& date) const;
    void MoveCaret(int days, bool shift);
    void SelectRange(const CVelOleDateTime& a, const CVelOleDateTime& b);
    void DayClick(WPARAM flags, QPoint point);
    void MonthClick(QPoint point);
    bool MayToggle(double day) const;
    CVelOleDateTime CellDate(unsigned col, unsigned row) const;
    void InvalidateAll();
    void NotifySelectionChange();
    void PaintCell(QPainter& painter, const QRect& inside, unsigned col, unsigned row);
    void PaintDayBar(QPainter& painter);
    void PaintWeekBar(QPainter& painter);
    // The labels take the text colour the bars before them left (black when none set one).
    void PaintMonthBar(QPainter& painter, const QColor& text);
    void PlaceScrollBar();
    QPoint ToClient(QPointF point) const;

    CBasePlannerCnt* m_pContainer = nullptr;
    bool m_bWeekNumbers = true;
    bool m_bMonths = true;
    bool m_bDayNames = true;
    QFont m_fontDay;
    CSelection m_selection;
    unsigned m_nRows = 6;
    unsigned m_nCols = 7;
    int m_nCellWidth = 0;
    int m_nCellHeight = 80;
    int m_nFirstDayOfWeek = 2;
    TrybSiatki m_eGridMode = SiatkaSzescTygodni;
    CVelOleDateTime m_dtStart;
    CVelOleDateTime m_dtCurrent;
    CVelOleDateTime m_dtDragEnd;
    CVelOleDateTime m_dtCaret;
    int m_nWeekBarWidth = 15;
    int m_nMonthBarWidth = 30;
    int m_nDayBarHeight = 20;
    bool m_bMultiSelection = true;
    bool m_bFirstPaintDone = false;
    bool m_bDragSelects = true;
    int m_nScrollState = 3;
    CFlgPlannerViewHelper* m_pHelper = nullptr;
    QPointer<QScrollBar> m_scrollBar;
    // The size the window took with its frame, so that the resize it makes is not grown again.
    QSize m_sizeWithFrame;
};

QV_EXPORT void PlannerSubclassProc(QWidget* window, void* createStruct);

} // namespace qx::controls
