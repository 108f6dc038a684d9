/*
 * Drives the planner calendar, its container and its range dialog through real windows, with dates
 * mostly in May 2006, whose first day is a Monday. PlannerFixture builds a planner of known client
 * size and turns dates into points, so that clicks, drags, keys and window messages can be
 * followed by checks of the start date and the selected days. The container tests put a recording
 * main window in place to see which commands leave the calendar. The painting tests grab the
 * window and sample pixels chosen to miss the text. Most tests begin with SetCaretDate, which also
 * selects the day and brings its week into view.
 */
#include "controls/tests/controlstesting.h"
#include "controls/views/planner.h"
#include "controls/views/plannercnt.h"
#include "controls/views/plannerseldlg.h"
#include "controls/views/stock.h"
#include "controls/views/sysinfo.h"
#include "controls/core/windowhelpers.h"
#include "platform/com/com_error.h"
#include "platform/com/stream.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/application.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"

#include <QtCore/QDate>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include <gtest/gtest.h>

using namespace qx::controls;
using namespace qx::ui;

namespace {

using qx::controls::testing::kChild;

// Midnight of the day, so that value() is a whole number of days.
CVelOleDateTime day(int y, int m, int d) { return CVelOleDateTime(y, m, d, 0, 0, 0); }

// A planner on a parent window, its client area set to the given size.
struct PlannerFixture {
    // parent owns the planner window and is destroyed with the fixture; window and planner are
    // only borrowed pointers.
    QWidget parent;
    QWidget* window = nullptr;
    CVelPlanner* planner = nullptr;

    // The default is 326 by 201. Across: seven columns of 40, one closing grid line and 45 for the
    // month band and week numbers. Down: six rows of 30, the closing line and 20 for the weekday
    // names. It divides evenly, so no column or row gets a spare pixel.
    explicit PlannerFixture(int clientWidth = 7 * 40 + 1 + 45, int clientHeight = 6 * 30 + 1 + 20)
    {
        window = CVelPlanner::CreateEx(0, nullptr, "", kChild, QRect(0, 0, 300, 200), &parent, 100);
        // The planner object is reached by message through its window, as CreateEx returns just
        // the window.
        planner = fromLParam<CVelPlanner>(sendMessage(window, PLM_GETPLANNER));
        resizeClient(clientWidth, clientHeight);
        parent.resize(clientWidth + 40, clientHeight + 40);
        parent.show();
    }
    void resizeClient(int width, int height)
    {
        // The scroll bar takes its width out of the window, so it is added back to make the client
        // area exactly as wide as asked.
        const int bar = window->width() - planner->ClientRect().width();
        window->resize(width + bar, height);
    }
    QPoint at(const CVelOleDateTime& date) const
    {
        unsigned col = 0;
        unsigned row = 0;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. The date must be in one of the shown weeks for the point to mean anything.
        EXPECT_TRUE(planner->DateToCoords(date.value(), col, row));
        return planner->CellRect(col, row).center();
    }
    // Looks at May 2006 alone: a selected day of another month does not appear in the result.
    std::vector<int> selectedMayDays() const
    {
        std::vector<int> days;
        for (int d = 1; d <= 31; ++d)
            if (planner->GetSelection()->isDaySelected(day(2006, 5, d).value()))
                days.push_back(d);
        return days;
    }
};

std::vector<int> range(int first, int last)
{
    // Both ends are included; last before first gives an empty list.
    std::vector<int> days;
    for (int d = first; d <= last; ++d)
        days.push_back(d);
    return days;
}

// Records the commands that reach the main window.
class CommandAndSenderSink : public QWidget {
public:
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    bool event(QEvent* event) override
    {
        // asMessage yields null for an ordinary Qt event, which then goes to QWidget. A command is
        // marked handled and stops here.
        if (auto* m = asMessage(event); m && m->message == WM_COMMAND) {
            commands.emplace_back(m->wParam, m->lParam);
            m->handled = true;
            return true;
        }
        return QWidget::event(event);
    }
};

struct MainWindowScope {
    CommandAndSenderSink sink;
    // Read before the constructor body installs the sink. The destructor body puts it back while
    // sink still exists, so the application never holds a pointer to a destroyed main window.
    QWidget* previous = Application::instance()->mainWindow();
    MainWindowScope() { Application::instance()->setMainWindow(&sink); }
    ~MainWindowScope() { Application::instance()->setMainWindow(previous); }
};

} // namespace

TEST(CVelPlanner, ColumnsShareTheSparePixelsFromTheLeft)
{
    PlannerFixture f(7 * 10 + 1 + 45, 6 * 10 + 1 + 20);
    for (unsigned k = 0; k <= 7; ++k)
        EXPECT_EQ(f.planner->ColumnLeft(k), 45 + static_cast<int>(k) * 10);
    f.resizeClient(7 * 10 + 1 + 45 + 3, 6 * 10 + 1 + 20);
    // Three spare pixels go one each to the first three columns: these are 11 wide and start at
    // 45, 56 and 67, and from 78 on the columns are 10 wide again.
    const int expected[] = {45, 56, 67, 78, 88, 98, 108, 118};
    for (unsigned k = 0; k <= 7; ++k)
        EXPECT_EQ(f.planner->ColumnLeft(k), expected[k]);
    EXPECT_EQ(f.planner->RowTop(0), 20);
    // Index 6 is one past the last row and gives the closing line: 20 + 6 * 10.
    EXPECT_EQ(f.planner->RowTop(6), 80);

    // Values outside the grid, so that the checks of 1 below can pass only if the call wrote both.
    unsigned col = 9;
    unsigned row = 9;
    EXPECT_FALSE(f.planner->CellFromPoint(QPoint(56, 35), col, row)) << "a grid line is in no cell";
    // Column 1 has its line at x = 56 and its first pixel at 57; y = 35 lies between the lines at
    // 30 and 40, in row 1.
    EXPECT_TRUE(f.planner->CellFromPoint(QPoint(57, 35), col, row));
    EXPECT_EQ(col, 1u);
    EXPECT_EQ(row, 1u);
    // The month band takes the first 30 of the 45 pixels on the left and the week numbers the
    // other 15.
    EXPECT_EQ(f.planner->HitTest(QPoint(10, 50)), CVelPlanner::HitMonthBar);
    EXPECT_EQ(f.planner->HitTest(QPoint(35, 50)), CVelPlanner::HitNone) << "the week-number band";
    EXPECT_EQ(f.planner->HitTest(QPoint(60, 10)), CVelPlanner::HitNone) << "the weekday names";
    EXPECT_EQ(f.planner->HitTest(QPoint(60, 50)), CVelPlanner::HitDays);

    sendMessage(f.window, PLM_HIDEMONTHBAR);
    EXPECT_EQ(sendMessage(f.window, PLM_ISMONTHBAR), 0);
    EXPECT_EQ(f.planner->ColumnLeft(0), 15) << "the week numbers move to the left edge";
    EXPECT_EQ(sendMessage(f.window, PLM_ISBUTTONBAR), 0) << "there is no buttons bar";
}

TEST(CVelPlanner, WeekNumbersFollowTheFourDayRule)
{
    const int rule = CVelPlanner::FirstWeekOfYear();
    EXPECT_EQ(rule, 2) << "the Polish locale counts week 1 as the first week with four days";
    // 3 January 2000 is a Monday, so steps of seven days visit each Monday up to the end of 2030,
    // and Qt's ISO week number serves as the reference.
    for (QDate monday(2000, 1, 3); monday.year() <= 2030; monday = monday.addDays(7)) {
        const int iso = monday.weekNumber();
        // Such a Monday already belongs to week 1 of the next year for ISO, while GetWeekNr counts
        // within the date's own year. These weeks are left to the label checks below.
        const bool lateDecember = monday.month() == 12 && iso == 1;
        if (lateDecember)
            continue;
        EXPECT_EQ(CVelPlanner::GetWeekNr(day(monday.year(), monday.month(), monday.day()), rule), iso)
            << monday.toString(Qt::ISODate).toStdString();
    }
    // The week has four days in 2015, Thursday to Sunday, so it is week 1 of 2015 and week 53 of
    // 2014, and the label shows both. The next case has three days in the new year and stays 53.
    EXPECT_EQ(CVelPlanner::WeekLabel(day(2014, 12, 29), rule), "1/53") << "1 January 2015 is a Thursday";
    EXPECT_EQ(CVelPlanner::WeekLabel(day(2009, 12, 28), rule), "53") << "1 January 2010 is a Friday";
    EXPECT_EQ(CVelPlanner::WeekLabel(day(2010, 1, 4), rule), "1");
    // A Saturday before the first week with four days: it gets 0, not the last number of the year
    // before.
    EXPECT_EQ(CVelPlanner::GetWeekNr(day(2010, 1, 2), rule), 0);
    EXPECT_EQ(CVelPlanner::GetWeekNr(day(2010, 1, 4), 0), 2) << "week 1 from 1 January, a Friday";
    EXPECT_EQ(CVelPlanner::GetWeekNr(day(2010, 1, 4), 1), 1) << "week 1 from the first Monday";
}

// The size asked of a planner with a border is the size of its client area: the border comes on top.
TEST(CVelPlanner, ABorderGrowsTheWindowAroundTheAskedClientSize)
{
    struct Case {
        DWORD style;
        DWORD exStyle;
        // Thickness of the border on one side, so a window grows by twice this in each direction.
        int frame;
    };
    for (const Case c : {Case{0, 0, 0}, Case{WS_BORDER, 0, 1}, Case{0, WS_EX_CLIENTEDGE, 2}}) {
        QWidget parent;
        parent.resize(400, 300);
        QWidget* window = CVelPlanner::CreateEx(c.exStyle, nullptr, "", kChild | c.style, QRect(10, 10, 300, 200), &parent, 1);
        auto* planner = fromLParam<CVelPlanner>(sendMessage(window, PLM_GETPLANNER));
        parent.show();
        // With the client edge, 2 pixels a side, a window asked to be 300 by 200 becomes 304 by
        // 204.
        EXPECT_EQ(window->size(), QSize(300 + 2 * c.frame, 200 + 2 * c.frame)) << "frame " << c.frame;
        const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // The scroll bar, unlike the border, is taken from the asked width. Client coordinates
        // start at (0, 0) inside the border.
        EXPECT_EQ(planner->ClientRect(), QRect(0, 0, 300 - bar, 200)) << "frame " << c.frame;
        // A later resize is read in the same way, as the size without the border.
        window->resize(250, 150);
        EXPECT_EQ(window->size(), QSize(250 + 2 * c.frame, 150 + 2 * c.frame)) << "resized, frame " << c.frame;
    }
}

TEST(CVelPlanner, TheHandShowsOverTheMonthBandOnHoverWhileMonthsCanBeSelected)
{
    PlannerFixture f;
    const QCursor hand = CVelStock::GetVelCursor(VEL_CURSOR_DROPDOWN);
    const auto hover = [&](QPoint client) {
        QMouseEvent move(QEvent::MouseMove, QPointF(client), f.window->mapToGlobal(QPointF(client)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f.window, &move);
        // A widget with no cursor of its own reports its parent's, so the attribute is checked as
        // well as the shape.
        return f.window->testAttribute(Qt::WA_SetCursor) && f.window->cursor().shape() == hand.shape();
    };
    f.planner->SetCaretDate(day(2006, 5, 3).value());
    // x = 5 lies in the month band; only the height is taken from the row of 15 May.
    const QPoint band(5, f.at(day(2006, 5, 15)).y());
    EXPECT_TRUE(hover(band)) << "no button is held";
    EXPECT_FALSE(hover(f.at(day(2006, 5, 10))));
    // With multiple selection off a month cannot be selected, so the band no longer offers the
    // hand.
    f.planner->SetEnableMultiselection(false);
    EXPECT_FALSE(hover(band));
}

TEST(CVelPlanner, DefaultColoursMarkSundaysAndAlternateMonths)
{
    // 7 May 2006 is a Sunday and 6 May a Saturday; only the Sunday is red.
    EXPECT_EQ(CVelPlanner::GetDefDayColor(day(2006, 5, 7)), RGB(255, 0, 0));
    EXPECT_NE(CVelPlanner::GetDefDayColor(day(2006, 5, 6)), RGB(255, 0, 0));
    // Even months have the normal cell colour and odd months the shaded one.
    EXPECT_EQ(CVelPlanner::GetDefCellColor(day(2006, 2, 1)), CVelPlanner::GetDefNormalCellColor());
    EXPECT_EQ(CVelPlanner::GetDefCellColor(day(2006, 1, 31)), CVelPlanner::GetDefEmphCellColor());
}

TEST(CVelPlanner, ClicksSelectToggleAndDrag)
{
    PlannerFixture f;
    f.planner->SetCaretDate(day(2006, 5, 3).value());
    EXPECT_TRUE(f.planner->StartDate() == day(2006, 5, 1));
    unsigned col = 0;
    unsigned row = 0;
    ASSERT_TRUE(f.planner->DateToCoords(day(2006, 5, 10).value(), col, row));
    // 10 May is a Wednesday in the second week shown: column 2 and row 1, both counted from 0 with
    // Monday first.
    EXPECT_EQ(std::make_pair(col, row), std::make_pair(2u, 1u));
    // Six weeks from 1 May end on 11 June, so 12 June is the first day below the view.
    EXPECT_FALSE(f.planner->IsCellVisible(day(2006, 6, 12).value()));

    // SetCaretDate has already selected 3 May, which makes this first click a deselection.
    f.planner->OnLButtonDown(0, f.at(day(2006, 5, 3)));
    EXPECT_TRUE(f.selectedMayDays().empty()) << "clicking the only selected day deselects it";
    // This click selects the day again and makes it the fixed end of the drag that follows.
    f.planner->OnLButtonDown(0, f.at(day(2006, 5, 3)));
    EXPECT_EQ(f.selectedMayDays(), std::vector<int>{3});

    // Dragging from 3 May to 12 May and back to 8 May.
    f.planner->OnMouseMove(MK_LBUTTON, f.at(day(2006, 5, 12)));
    EXPECT_EQ(f.selectedMayDays(), range(3, 12));
    // Going back shrinks the range: 9 to 12 May were selected by the drag and are let go again.
    f.planner->OnMouseMove(MK_LBUTTON, f.at(day(2006, 5, 8)));
    EXPECT_EQ(f.selectedMayDays(), range(3, 8));

    // Ctrl toggles only at the ends of a run.
    const struct {
        int clicked;
        std::vector<int> after;
    } toggles[] = {{7, range(3, 7)}, {6, {3, 4, 5}}, {5, range(3, 6)}, {10, range(3, 6)}, {4, range(3, 6)}};
    // Each case starts from 3 to 6 May. A click on 7 lengthens the run and one on 6 shortens it. A
    // click on 4 or 5 would split it and one on 10 would start a second run, so these change
    // nothing.
    for (const auto& t : toggles) {
        f.planner->GetSelection()->deselectAll();
        for (int d = 3; d <= 6; ++d)
            f.planner->GetSelection()->selectDay(day(2006, 5, d).value());
        f.planner->OnLButtonDown(MK_CONTROL, f.at(day(2006, 5, t.clicked)));
        EXPECT_EQ(f.selectedMayDays(), t.after) << "Ctrl+click on " << t.clicked << " May";
    }

    // A right click selects an unselected day first, and keeps a range it falls in.
    f.planner->OnRButtonDown(0, f.at(day(2006, 5, 5)));
    // The last toggle left 3 to 6 May selected. 5 May falls inside, so the right click keeps the
    // whole range.
    EXPECT_EQ(f.selectedMayDays(), range(3, 6));
    f.planner->OnRButtonDown(0, f.at(day(2006, 5, 16)));
    EXPECT_EQ(f.selectedMayDays(), std::vector<int>{16});

    // The month band selects the month of the row's Monday.
    f.planner->OnLButtonDown(0, QPoint(5, f.at(day(2006, 5, 15)).y()));
    // 15 May is itself the Monday of its row, so all of May is selected, and the view does not
    // move.
    EXPECT_EQ(f.selectedMayDays(), range(1, 31));
    EXPECT_TRUE(f.planner->StartDate() == day(2006, 5, 1));
}

TEST(CVelPlanner, SingleSelectionTurnsModifiersIntoPlainClicks)
{
    PlannerFixture f;
    f.planner->SetCaretDate(day(2006, 5, 3).value());
    f.planner->SetEnableMultiselection(false);
    // Turning multiple selection off also drops the day SetCaretDate selected, so the click below
    // selects 3 May instead of toggling it off.
    EXPECT_TRUE(f.selectedMayDays().empty());
    f.planner->OnLButtonDown(0, f.at(day(2006, 5, 3)));
    f.planner->OnLButtonDown(MK_CONTROL, f.at(day(2006, 5, 4)));
    EXPECT_EQ(f.selectedMayDays(), std::vector<int>{4});
    f.planner->OnLButtonDown(MK_SHIFT, f.at(day(2006, 5, 9)));
    EXPECT_EQ(f.selectedMayDays(), std::vector<int>{9});
    // A drag does not extend the selection in this mode, and the month band below is ignored as
    // well.
    f.planner->OnMouseMove(MK_LBUTTON, f.at(day(2006, 5, 12)));
    EXPECT_EQ(f.selectedMayDays(), std::vector<int>{9});
    f.planner->OnLButtonDown(0, QPoint(5, f.at(day(2006, 5, 15)).y()));
    EXPECT_EQ(f.selectedMayDays(), std::vector<int>{9});
}

TEST(CVelPlanner, KeysMoveTheCaretAndTheView)
{
    PlannerFixture f;
    f.planner->SetCaretDate(day(2006, 5, 3).value());
    // 4 May is clicked first because 3 May is already selected and a click on it alone would
    // deselect it.
    QTest::mouseClick(f.window, Qt::LeftButton, Qt::NoModifier, f.at(day(2006, 5, 4)));
    QTest::mouseClick(f.window, Qt::LeftButton, Qt::NoModifier, f.at(day(2006, 5, 3)));
    EXPECT_EQ(f.selectedMayDays(), std::vector<int>{3});
    QTest::keyClick(f.window, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(f.window, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(f.selectedMayDays(), range(3, 5));
    CVelOleDateTime current;
    f.planner->GetCurrentDate(current);
    // Shift moved the far end to 5 May; the current date stays at the start of the range.
    EXPECT_TRUE(current == day(2006, 5, 3));
    // Without Shift the caret goes on from the far end, 5 May, to 6 May, which becomes both the
    // selection and the current date.
    QTest::keyClick(f.window, Qt::Key_Right);
    EXPECT_EQ(f.selectedMayDays(), std::vector<int>{6});
    f.planner->GetCurrentDate(current);
    EXPECT_TRUE(current == day(2006, 5, 6));

    // From the last row Page Down scrolls four weeks, leaving the caret in the last row.
    f.planner->SetCaretDate(day(2006, 6, 7).value());
    // Five weeks after 7 June is 12 July. Its Monday, 10 July, heads the sixth row of a view
    // starting on 5 June, so the caret is now in the last row.
    for (int i = 0; i < 5; ++i)
        f.planner->OnKeyDown(VK_DOWN, false);
    EXPECT_TRUE(f.planner->StartDate() == day(2006, 6, 5));
    f.planner->OnKeyDown(VK_NEXT, false);
    // Four weeks, not six, so two of the weeks shown before stay in view.
    EXPECT_TRUE(f.planner->StartDate() == day(2006, 7, 3));
    EXPECT_EQ(CVelOleDateTime(f.planner->GetCaretDate()).day(), 9) << "12 July + 28 days = 9 August";
}

TEST(CVelPlanner, ScrollBarWheelAndMessagesMoveTheWeeks)
{
    PlannerFixture f;
    f.planner->SetCaretDate(day(2006, 5, 3).value());
    // The thumb rests at 3. At 5 it moves by a month: 1 May becomes 1 June, a Thursday, and the
    // view starts on the Monday before it.
    f.planner->OnVScroll(SB_THUMBTRACK, 5);
    EXPECT_TRUE(f.planner->StartDate() == day(2006, 5, 29)) << "1 June back to its Monday";
    sendMessage(f.window, WM_TIMER, 0); // the scroll timer is timer 0
    // While the thumb is held the timer repeats the step: 29 May and a month is 29 June, whose
    // Monday is 26 June.
    EXPECT_TRUE(f.planner->StartDate() == day(2006, 6, 26));
    f.planner->OnVScroll(SB_ENDSCROLL, 3);
    f.planner->OnTimer();
    EXPECT_TRUE(f.planner->StartDate() == day(2006, 6, 26)) << "a released thumb stops";
    f.planner->OnVScroll(SB_LINEUP, 0);
    EXPECT_TRUE(f.planner->StartDate() == day(2006, 6, 19));

    // Half a notch of the wheel, 120 being a whole one, moves nothing.
    f.planner->OnMouseWheel(60);
    EXPECT_TRUE(f.planner->StartDate() == day(2006, 6, 19));
    f.planner->OnMouseWheel(-240);
    // Two notches down are two weeks, from 19 June to 3 July. The earlier half notch is not kept:
    // it would have left -180, one whole notch.
    EXPECT_TRUE(f.planner->StartDate() == day(2006, 7, 3));
    sendMessage(f.window, PLM_YEARBACK);
    // 3 July 2005 is a Sunday, so the view goes back to Monday 27 June.
    EXPECT_TRUE(f.planner->StartDate() == day(2005, 6, 27));

    // The window's text is a date: setting it moves the view to that week and returns 1, and
    // reading it gives the date back.
    EXPECT_EQ(sendMessage(f.window, WM_SETTEXT, 0, toLParam("2006-05-10")), 1);
    EXPECT_TRUE(f.planner->StartDate() == day(2006, 5, 8));
    char text[32] = {};
    EXPECT_EQ(sendMessage(f.window, WM_GETTEXT, sizeof text, toLParam(text)), 10);
    EXPECT_STREQ(text, "2006-05-10");
    char shortText[5] = {};
    // A buffer of five bytes gets four characters and the closing zero, and the returned count is
    // then the buffer's size, 5. The full read above returns 10, the length without the zero.
    EXPECT_EQ(sendMessage(f.window, WM_GETTEXT, sizeof shortText, toLParam(shortText)), 5);
    EXPECT_STREQ(shortText, "2006");
    // Text that is no date is refused with 0 and the view stays where it was.
    EXPECT_EQ(sendMessage(f.window, WM_SETTEXT, 0, toLParam("nie data")), 0);
    EXPECT_TRUE(f.planner->StartDate() == day(2006, 5, 8));
    // Tells a dialog to leave the arrow keys to the calendar instead of moving the focus with
    // them.
    EXPECT_EQ(sendMessage(f.window, WM_GETDLGCODE), static_cast<LRESULT>(DLGC_WANTARROWS | DLGC_BUTTON));
}

// The thumb let go off the centre steps once more by where it was released, then rests again.
TEST(CVelPlanner, TheThumbReleasedStepsByItsPosition)
{
    PlannerFixture f;
    f.planner->SetCaretDate(day(2006, 5, 3).value());
    auto* bar = f.window->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(f.planner->StartDate() == day(2006, 5, 1));
    // The slider has to be marked as held first, so that the new position counts as dragging by
    // the user.
    bar->setSliderDown(true);
    bar->setSliderPosition(4); // a week forward while held
    bar->setSliderDown(false); // and one more as it is let go
    EXPECT_TRUE(f.planner->StartDate() == day(2006, 5, 15));
    // Back at the centre, from which the next drag can go either way.
    EXPECT_EQ(bar->value(), 3);
}

TEST(CVelPlanner, SelectionActionsOfTheRangeDialog)
{
    CSelection selection;
    selection.selectDay(day(2006, 5, 1).value());
    ApplySelectionAction(selection, PSA_ADD, day(2006, 5, 3), day(2006, 5, 5));
    // 1, 3, 4 and 5 May.
    EXPECT_EQ(selection.getDayCount(), 4);
    // The removed range may cover days that are not selected: only 4 and 5 May go, leaving 1 and
    // 3.
    ApplySelectionAction(selection, PSA_REMOVE, day(2006, 5, 4), day(2006, 5, 9));
    EXPECT_EQ(selection.getDayCount(), 2);
    ApplySelectionAction(selection, PSA_REPLACE, day(2006, 5, 9), day(2006, 5, 7));
    // Replacing clears first, so the old days are gone even though the backward range adds none.
    EXPECT_EQ(selection.getDayCount(), 0) << "a backward range selects nothing";
    ApplySelectionAction(selection, PSA_REPLACE, day(2006, 5, 7), day(2006, 5, 9));
    EXPECT_EQ(selection.getDayCount(), 3);
    ApplySelectionAction(selection, PSA_NONE, day(2006, 5, 1), day(2006, 5, 2));
    EXPECT_EQ(selection.getDayCount(), 3);
}

namespace {

// Stands in for the user at the context menu: nothing pops up, the entries are noted and answer is
// returned as the chosen command.
class ScriptedPlannerCnt : public CBasePlannerCnt {
public:
    UINT answer = 0;
    // Grows with each menu tracked and is not cleared between calls. A separator is noted as "-".
    std::vector<std::string> shown;

protected:
    UINT TrackMenu(QMenu& menu, QPoint) override
    {
        for (QAction* action : menu.actions())
            shown.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        return answer;
    }
};

} // namespace

TEST(CBasePlannerCnt, SelectionComesOutAsSortedPeriods)
{
    QWidget dialog;
    CBasePlannerCnt container;
    ASSERT_TRUE(container.Create(&dialog, QRect(0, 0, 400, 250), 200));
    ASSERT_NE(container.Planner(), nullptr);
    // The calendar fills the container.
    EXPECT_EQ(container.PlannerWindow()->geometry(), QRect(0, 0, 400, 250));
    CSelection* selection = container.Planner()->GetSelection();
    selection->deselectAll();
    // Selected out of order to show that the periods come out sorted, with 10, 11 and 12 May
    // joined into one.
    for (int d : {20, 12, 10, 11})
        selection->selectDay(day(2006, 5, d).value());
    CVelOleDateTimePeriodList periods;
    ASSERT_TRUE(container.GetSelection(periods));
    ASSERT_EQ(periods.GetCount(), 2);
    EXPECT_TRUE(*periods.begin() == CVelOleDateTimePeriod(day(2006, 5, 10), day(2006, 5, 12)));
    EXPECT_TRUE(*std::next(periods.begin()) == CVelOleDateTimePeriod(day(2006, 5, 20), day(2006, 5, 20)));

    selection->deselectAll();
    CVelOleDateTime single;
    // With nothing selected the two overloads differ: the one for a single date fails, while the
    // one for periods succeeds with one period starting at the caret date.
    EXPECT_FALSE(container.GetSelection(single));
    ASSERT_TRUE(container.GetSelection(periods));
    ASSERT_EQ(periods.GetCount(), 1);
    EXPECT_EQ(periods.GetFirstPeriod()->m_start.value(), container.Planner()->GetCaretDate());
}

TEST(CBasePlannerCnt, PlaceholderKeysAndDefaultAction)
{
    MainWindowScope main;
    QWidget dialog;
    QWidget* placeholder = createWindow("Static", "", kChild, 0, QRect(5, 5, 300, 200), &dialog, 300);
    CBasePlannerCnt container;
    ASSERT_EQ(container.Init(placeholder), S_OK);
    // The container has taken over the placeholder's id, so code that looks up item 300 now finds
    // the calendar, at the same place.
    EXPECT_EQ(dialogItem(&dialog, 300), container.GetHwnd());
    EXPECT_EQ(container.GetHwnd()->geometry(), QRect(5, 5, 300, 200));
    dialog.show();

    QTest::keyClick(container.PlannerWindow(), Qt::Key_F3);
    QTest::keyClick(container.PlannerWindow(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(container.PlannerWindow(), Qt::Key_Return);
    // Three keys, two commands.
    ASSERT_EQ(main.sink.commands.size(), 2u);
    // A command caused by a key looks like a control's notification: the control id 300 in the low
    // word, the command in the high word and the container's window in lParam.
    EXPECT_EQ(main.sink.commands[0].first, MAKEWPARAM(300, ID_FLG_POKAZ));
    EXPECT_EQ(main.sink.commands[0].second, toLParam(container.GetHwnd()));
    EXPECT_EQ(main.sink.commands[1].first, MAKEWPARAM(300, ID_FLG_POPRAW));

    main.sink.commands.clear();
    container.SetDaultAction(0x3500);
    container.DoDefaultAction();
    // The default action is posted, not sent, so it reaches the sink when the queue is emptied.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(main.sink.commands.size(), 1u);
    EXPECT_EQ(main.sink.commands[0].first, 0x3500u) << "posted as the command itself";
}

// The calendar takes its placeholder's place in the order of Tab.
TEST(CBasePlannerCnt, TakesThePlaceholdersPlaceInTheTabOrder)
{
    qx::ui::Dialog dialog;
    dialog.setGeometry(0, 0, 400, 300);
    QWidget* before = createWindow("Edit", "", kChild | WS_TABSTOP, 0, QRect(5, 5, 100, 24), &dialog, 301);
    // Stands between the two edit fields in creation order. The calendar's window is created later
    // than all three, so without taking this place it would come after the last field.
    QWidget* placeholder = createWindow("Static", "", kChild, 0, QRect(5, 35, 300, 200), &dialog, 302);
    QWidget* after = createWindow("Edit", "", kChild | WS_TABSTOP, 0, QRect(5, 240, 100, 24), &dialog, 303);
    CBasePlannerCnt container;
    ASSERT_EQ(container.Init(placeholder), S_OK);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // Keyboard focus needs an active window, so the test waits for it before pressing Tab.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), container.PlannerWindow());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
}

TEST(CBasePlannerCnt, ContextMenuCarriesTheOwnersCommands)
{
    MainWindowScope main;
    // Registers a builder under an id in place of a loaded menu: one pop-up holding a command of
    // the owner and one that the container carries out itself.
    RegisterMenuResource(0x7A01, [](QMenu* menu) {
        QMenu* popup = appendPopup(menu, "planer");
        appendCommand(popup, 16510, "Dodaj wizytę");
        appendCommand(popup, ID_PASEK_DNI_TYGODNIA, "Pasek dni tygodnia");
    });
    QWidget dialog;
    ScriptedPlannerCnt container;
    ASSERT_TRUE(container.Create(&dialog, QRect(0, 0, 400, 250), 200));

    // No menu id, so there is nothing to offer.
    container.SetViewAppendMenu(0, 0, 0);
    container.OnContextMenu(container.PlannerWindow(), QPoint());
    EXPECT_TRUE(container.shown.empty()) << "an empty menu is not shown";

    container.SetViewAppendMenu(0x7A01, 0, 16510);
    container.answer = ID_PASEK_DNI_TYGODNIA;
    container.OnContextMenu(container.PlannerWindow(), QPoint());
    // The entries of the registered pop-up come without the pop-up itself, with a separator after
    // them.
    EXPECT_EQ(container.shown, (std::vector<std::string>{"Dodaj wizytę", "Pasek dni tygodnia", "-"}));
    // The bar was shown, so choosing its item hides it, and the empty sink below shows that the
    // main window hears nothing of it.
    EXPECT_EQ(container.SendMessageToControl(PLM_ISDAYBAR), 0) << "the container's own command";
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(main.sink.commands.empty());

    // The container does not carry out 16510 itself, so it posts it to the main window as a plain
    // command.
    container.answer = 16510;
    container.OnContextMenu(container.PlannerWindow(), QPoint());
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(main.sink.commands.size(), 1u);
    EXPECT_EQ(main.sink.commands[0].first, 16510u);
}

// CreateEx makes a grid container's window whatever class is named; the week-number item's update
// handler, which no command of the container reaches, checks the item by the calendar's bar.
TEST(CBasePlannerCnt, CreateExAndTheWeekBarItem)
{
    // Makes the handler callable from the test, which has to call it directly.
    struct Container : CBasePlannerCnt {
        using CBasePlannerCnt::OnUpdateMenuItemPasekNumerowTyg;
    };
    QWidget dialog;
    Container container;
    ASSERT_TRUE(container.CreateEx(WS_EX_CLIENTEDGE, "Static", "Kalendarz", WS_CHILD | WS_VISIBLE,
                                   QRect(0, 0, 400, 250), &dialog, 201, nullptr));
    // "Static" was asked for above and is not used. The control-parent and tab-stop styles checked
    // next were not asked for either; the container adds them.
    EXPECT_EQ(windowClass(container.GetHwnd()), "vel_gridcnt");
    EXPECT_EQ(windowExStyle(container.GetHwnd()) & (WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT),
              WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT);
    EXPECT_TRUE(windowStyle(container.GetHwnd()) & WS_TABSTOP);
    ASSERT_NE(container.Planner(), nullptr);

    QAction item(QStringLiteral("Numery tygodni"));
    setCommandId(&item, ID_PASEK_NUMEROW_TYG);
    // Starts disabled so that the check below shows the handler enabling it.
    item.setEnabled(false);
    // Both states are tried on the same item, so the handler must also clear a check mark it set
    // before.
    for (const bool shown : {true, false}) {
        container.SendMessageToControl(shown ? PLM_SHOWWEEKBAR : PLM_HIDEWEEKBAR);
        ActionUpdate update(&item);
        container.OnUpdateMenuItemPasekNumerowTyg(update);
        EXPECT_TRUE(item.isEnabled());
        EXPECT_EQ(item.isChecked(), shown);
    }
}

TEST(CBasePlannerCnt, BarStateStream)
{
    QWidget dialog;
    CBasePlannerCnt container;
    ASSERT_TRUE(container.Create(&dialog, QRect(0, 0, 400, 250), 200));
    auto stream = qx::com::createMemoryStream();
    container.ZapiszStan(stream.get());
    // Four 32-bit numbers, lowest byte first: 1, 1, 1, 0. By the loads below, the first three
    // belong to the weekday, month and week-number bars.
    EXPECT_EQ(qx::com::streamBytes(stream.get()),
              (std::vector<std::uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));

    const std::uint8_t hidden[] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The temporary stream lives to the end of the statement, so the raw pointer is good for the
    // whole call.
    container.WczytajStan(qx::com::createMemoryStream(hidden).get(), 1);
    EXPECT_EQ(container.SendMessageToControl(PLM_ISDAYBAR), 0);
    EXPECT_EQ(container.SendMessageToControl(PLM_ISMONTHBAR), 1);
    EXPECT_EQ(container.SendMessageToControl(PLM_ISWEEKBAR), 0);

    // Six bytes: one whole number and half of the next. The half holds zeros, so finding 1 below
    // shows that it was not used.
    const std::uint8_t truncated[] = {1, 0, 0, 0, 0, 0};
    container.WczytajStan(qx::com::createMemoryStream(truncated).get(), 1);
    EXPECT_EQ(container.SavedBars()[0], 1) << "a whole first value is read";
    EXPECT_EQ(container.SavedBars()[1], 1) << "a value cut short keeps the last state";
    // The value that was read is applied to the calendar as well as stored: the weekday bar,
    // hidden by the load before, is back.
    EXPECT_EQ(container.SendMessageToControl(PLM_ISDAYBAR), 1);

    // A stream that takes nothing loses the state; the caller hears no error.
    QTemporaryDir folder;
    const std::filesystem::path file = folder.filePath("stan.bin").toStdString();
    { std::ofstream(file) << ""; }
    qx::com::ComPtr<IStream> readOnly;
    // Opened for reading alone, so each write to it fails.
    ASSERT_EQ(qx::com::createFileStream(file, STGM_READ, readOnly.put()), S_OK);
    EXPECT_NO_THROW(container.ZapiszStan(readOnly.get()));
    // A missing stream, unlike a failing write, is reported to the caller, in saving and in
    // loading.
    EXPECT_THROW(container.ZapiszStan(nullptr), qx::com::ComError);
    EXPECT_THROW(container.WczytajStan(nullptr, 1), qx::com::ComError);
}

namespace {

// Colours of its own for every slot, a mark drawn into each cell, and the calls counted.
class MarkingHelper : public CFlgPlannerViewHelper {
public:
    // The three colours are far apart, so a sampled pixel tells which step of the painting left it
    // there.
    static constexpr COLORREF kCell = RGB(0, 128, 0);
    static constexpr COLORREF kSelected = RGB(0, 0, 160);
    static constexpr COLORREF kMark = RGB(200, 100, 0);
    int firstPaints = 0;
    int drawnCells = 0;

    void DrawCell(QPainter* painter, const QRect* cell, const CVelOleDateTime&) override
    {
        ++drawnCells;
        // A square of 2 by 2 pixels near the bottom right corner, covering right - 3 and right - 2
        // across and the same distances from the bottom. It is small enough to leave the rest of
        // the cell for other checks.
        painter->fillRect(QRect(cell->right() - 3, cell->bottom() - 3, 2, 2), ToQColor(kMark));
    }
    COLORREF GetCellColor(const CVelOleDateTime&) override { return kCell; }
    COLORREF GetSelectedCellColor(const CVelOleDateTime&) override { return kSelected; }
    COLORREF GetDayColor(const CVelOleDateTime&) override { return RGB(0, 0, 0); }
    void OnSelectionChange() override {}
    void OnFirstPaint() override { ++firstPaints; }
};

bool hasRedPixel(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.red() > 200 && c.green() < 80 && c.blue() < 80)
                return true;
    return false;
}

} // namespace

TEST(CVelPlanner, PaintsSelectionGradientsLinesAndRedSundays)
{
    PlannerFixture f;
    f.planner->SetCaretDate(day(2006, 5, 3).value()); // a run of 3 to 4 May below
    f.planner->GetSelection()->selectDay(day(2006, 5, 4).value());
    const QImage image = f.window->grab().toImage();
    const auto inside = [&](const CVelOleDateTime& date) {
        unsigned col = 0;
        unsigned row = 0;
        EXPECT_TRUE(f.planner->DateToCoords(date.value(), col, row));
        return f.planner->CellRect(col, row);
    };
    // 30 parts highlight to 70 parts window colour: channels of 0 and 255 give 178.
    const QColor selected = ToQColor(BlendColor(ToColorRef(GetSysColor(COLOR_HIGHLIGHT)), ToColorRef(GetSysColor(COLOR_WINDOW)), 70));
    const QRect third = inside(day(2006, 5, 3));
    // Near the bottom right corner, inside the outline and away from the day's number.
    EXPECT_EQ(image.pixelColor(third.right() - 2, third.bottom() - 2), selected);
    EXPECT_EQ(image.pixel(third.center().x(), third.top()), CVelStock::GetColor(VEL_COLOR_HIGHLIGHT).rgb()) << "the run's top outline";
    EXPECT_EQ(image.pixelColor(third.right(), third.center().y()), selected) << "no outline between 3 and 4 May";
    // The run ends with 4 May, so the outline closes on the right side of that cell, in the same
    // row.
    EXPECT_EQ(image.pixel(inside(day(2006, 5, 4)).right(), third.center().y()), CVelStock::GetColor(VEL_COLOR_HIGHLIGHT).rgb());

    const QRect june = inside(day(2006, 6, 1)); // an even month: white down to the window colour
    // The shading runs down the cell, so its top row shows the first colour and its bottom row the
    // last.
    EXPECT_EQ(image.pixelColor(june.right() - 1, june.top()), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(june.right() - 1, june.bottom()), ToQColor(CVelPlanner::GetDefNormalCellColor()));
    const QRect may = inside(day(2006, 5, 10)); // an odd month ends in the shaded colour
    EXPECT_EQ(image.pixelColor(may.right() - 1, may.bottom()), ToQColor(CVelPlanner::GetDefEmphCellColor()));
    // 10 May is in column 2, so the line at the left of column 3 is the one on its right.
    EXPECT_EQ(image.pixel(f.planner->ColumnLeft(3), may.center().y()), CVelStock::GetColor(VEL_COLOR_SHADOW).rgb())
        << "a grid line";

    EXPECT_TRUE(hasRedPixel(image, inside(day(2006, 5, 7)))) << "a Sunday's number is red";
    EXPECT_FALSE(hasRedPixel(image, inside(day(2006, 5, 6)))) << "a Saturday's is not";
}

// The month labels take the text colour the weekday or week-number bar left; without either, black.
TEST(CVelPlanner, MonthLabelsInTheColourTheBarsBeforeThemLeft)
{
    const QPalette before = QApplication::palette();
    QPalette palette = before;
    // Two clear colours for two palette entries, so the ink of the labels tells which of them was
    // in use.
    palette.setColor(QPalette::Active, QPalette::ButtonText, QColor(0, 160, 0));
    palette.setColor(QPalette::Active, QPalette::Text, QColor(0, 0, 255));
    QApplication::setPalette(palette);
    // The stock has to take the new palette before the planner is painted.
    CVelStock::ReloadStock();
    const auto labelInks = [](PlannerFixture& f) {
        const QImage image = f.window->grab().toImage();
        bool green = false;
        bool blue = false;
        bool black = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < f.planner->getSzerPaskaMiesiaca(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Strict limits leave out the mixed pixels at the edges of letters.
                green = green || (c.green() > 120 && c.red() < 60 && c.blue() < 60);
                blue = blue || (c.blue() > 200 && c.red() < 60 && c.green() < 60);
                black = black || (c.red() < 40 && c.green() < 40 && c.blue() < 40);
            }
        return std::tuple(green, blue, black);
    };
    {
        // The inner scope ends the fixture before the palette is put back.
        PlannerFixture f;
        EXPECT_EQ(labelInks(f), std::tuple(true, false, false)) << "entry 11 after the weekday bar";
        sendMessage(f.window, PLM_HIDEDAYBAR);
        sendMessage(f.window, PLM_HIDEWEEKBAR);
        // The same planner is painted again with both bars hidden, so neither leaves a colour
        // behind.
        EXPECT_EQ(labelInks(f), std::tuple(false, false, true)) << "no bar set a colour";
    }
    // The palette and the stock are shared with the other tests and must not keep these colours.
    QApplication::setPalette(before);
    CVelStock::ReloadStock();
}

TEST(CVelPlanner, TheHelperColoursAndDrawsTheCellsAndHearsOfTheFirstPaintOnce)
{
    PlannerFixture f;
    f.planner->SetCaretDate(day(2006, 5, 3).value());
    MarkingHelper helper;
    // The helper has to be in place before the first painting, which is the one it is told about;
    // the grab below supplies it.
    f.planner->SetHelper(&helper);
    const QImage image = f.window->grab().toImage();
    EXPECT_EQ(helper.firstPaints, 1);
    // Seven days in each of six weeks.
    EXPECT_EQ(helper.drawnCells, 42);

    unsigned col = 0;
    unsigned row = 0;
    ASSERT_TRUE(f.planner->DateToCoords(day(2006, 5, 3).value(), col, row));
    const QRect selected = f.planner->CellRect(col, row);
    // Six pixels above the bottom: below the number and clear of the helper's mark.
    EXPECT_EQ(image.pixelColor(selected.center().x(), selected.bottom() - 6), ToQColor(MarkingHelper::kSelected));
    EXPECT_EQ(image.pixelColor(selected.right() - 2, selected.bottom() - 2), ToQColor(MarkingHelper::kMark))
        << "the helper draws in the cell's own coordinates";
    const QRect other = f.planner->CellRect(col, row + 1);
    // The day a week later is not selected. Its shading ends in the helper's colour, so the bottom
    // row shows it unmixed.
    EXPECT_EQ(image.pixelColor(other.center().x(), other.bottom()), ToQColor(MarkingHelper::kCell));

    f.window->grab();
    // Both a whole repaint and one after a single cell was invalidated must leave the count alone.
    f.planner->InvalidateCell(col, row);
    f.window->grab();
    EXPECT_EQ(helper.firstPaints, 1) << "later paints do not call it again";
}

TEST(CVelPlannerSelectionDlg, ChangesTheSelectionByTheTypedRange)
{
    PlannerFixture f;
    f.planner->SetCaretDate(day(2006, 5, 3).value());
    // 3 May is selected by SetCaretDate, so one click takes it off and the next puts it back as
    // the start of the drag to 5 May.
    f.planner->OnLButtonDown(0, f.at(day(2006, 5, 3)));
    f.planner->OnLButtonDown(0, f.at(day(2006, 5, 3)));
    f.planner->OnMouseMove(MK_LBUTTON, f.at(day(2006, 5, 5)));
    ASSERT_EQ(f.selectedMayDays(), range(3, 5));

    const auto run = [&](std::function<void(CFlgDialog&)> act) {
        // ZmienZaznaczenie does not return while the dialog is open. The action is therefore
        // queued first and runs inside the dialog's own event loop.
        QTimer::singleShot(0, [act] {
            auto* dialog = dynamic_cast<CFlgDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
            // A key the dialog did not take leaves it open: cancel it so that the check below fails.
            QTimer::singleShot(0, dialog, [dialog] {
                // The dialog is the context of this timer, so if it is destroyed earlier the call
                // is dropped and the pointer is not used.
                if (dialog->isVisible())
                    static_cast<QDialog*>(dialog)->reject();
            });
        });
        f.planner->ZmienZaznaczenie();
    };
    const auto setText = [](CFlgDialog& d, UINT id, const char* text) {
        // Goes through the window message, so the field takes the text as it would from any other
        // sender.
        sendMessage(d.item(id), WM_SETTEXT, 0, toLParam(text));
    };

    run([&](CFlgDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Modyfikacja zaznaczenia");
        EXPECT_EQ(windowExStyle(&d), WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOPARENTNOTIFY);
        EXPECT_EQ(d.windowFlags() & Qt::WindowType_Mask, Qt::Tool) << "a tool window";
        EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint) << "always on top";
        EXPECT_EQ(windowStyle(d.item(CVelPlannerSelectionDlg::IDC_PANEL)) & 0x1F, SS_WHITERECT);
        // The add and remove buttons exist but are hidden, which leaves replacing as the way to
        // confirm.
        EXPECT_FALSE(d.item(CVelPlannerSelectionDlg::IDC_ADD)->isVisible());
        EXPECT_FALSE(d.item(CVelPlannerSelectionDlg::IDC_REMOVE)->isVisible());
        EXPECT_EQ(windowText(d.item(CVelPlannerSelectionDlg::IDC_FROM)), day(2006, 5, 3).format("%d-%m-%Y"))
            << "the range runs from the current date";
        EXPECT_EQ(windowText(d.item(CVelPlannerSelectionDlg::IDC_TO)), day(2006, 5, 5).format("%d-%m-%Y"))
            << "to the end of the drag";
        // A different date is typed before cancelling, to show that it is dropped. The field shows
        // the day first but also takes a date with the year first, as the later runs rely on.
        setText(d, CVelPlannerSelectionDlg::IDC_FROM, "2006-05-20");
        static_cast<QPushButton*>(d.item(IDCANCEL))->click();
    });
    EXPECT_EQ(f.selectedMayDays(), range(3, 5)) << "cancel changes nothing";

    run([&](CFlgDialog& d) {
        setText(d, CVelPlannerSelectionDlg::IDC_FROM, "2006-05-20");
        setText(d, CVelPlannerSelectionDlg::IDC_TO, "2006-05-22");
        static_cast<QPushButton*>(d.item(CVelPlannerSelectionDlg::IDC_REPLACE))->click();
    });
    EXPECT_EQ(f.selectedMayDays(), range(20, 22));

    run([&](CFlgDialog& d) {
        setText(d, CVelPlannerSelectionDlg::IDC_FROM, "2006-05-11");
        setText(d, CVelPlannerSelectionDlg::IDC_TO, "2006-05-12");
        // If the key were not taken, the queued cancel would close the dialog and the selection
        // would still be 20 to 22 May.
        QTest::keyClick(d.item(CVelPlannerSelectionDlg::IDC_TO), Qt::Key_Return);
    });
    EXPECT_EQ(f.selectedMayDays(), range(11, 12)) << "Enter in a date field replaces too";

    run([&](CFlgDialog& d) {
        setText(d, CVelPlannerSelectionDlg::IDC_FROM, "2006-05-14");
        setText(d, CVelPlannerSelectionDlg::IDC_TO, "2006-05-15");
        QWidget* cancel = d.item(IDCANCEL);
        // The focus is on the button that would cancel, the hardest place for Enter to mean
        // replace.
        cancel->setFocus();
        QTest::keyClick(cancel, Qt::Key_Return, Qt::ShiftModifier);
    });
    EXPECT_EQ(f.selectedMayDays(), range(14, 15)) << "Enter, also with Shift and on the cancel button, replaces";
}

// Records the rectangles the window is asked to repaint.
struct PaintRecorder : QObject {
    // Sums up the regions of all paint events until it is reset.
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // Lets the event go on, so the window still paints itself.
        return false;
    }
};

TEST(CVelPlanner, InvalidatingADateRepaintsItsCellOnlyWhenItIsShown)
{
    // Exists only to give access to the overload that takes a date. The name still refers to the
    // base class's member, so the pointer taken below can be called on a plain CVelPlanner; the
    // pointer's type picks that overload from the one taking column and row.
    struct Planner : CVelPlanner {
        using CVelPlanner::InvalidateCell;
    };
    PlannerFixture f;
    f.planner->SetCaretDate(day(2006, 5, 10).value());
    // Lets the first full paint pass before recording starts, or it would hide which cell was
    // asked for.
    QApplication::processEvents();
    PaintRecorder recorder;
    f.window->installEventFilter(&recorder);
    void (CVelPlanner::*invalidate)(double) = &Planner::InvalidateCell;

    (f.planner->*invalidate)(day(2006, 5, 17).value() + 0.75);
    // The date passed was 17 May at 18:00, the 0.75 being three quarters of a day: the time must
    // not move it to another cell.
    QApplication::processEvents();
    unsigned col = 0;
    unsigned row = 0;
    ASSERT_TRUE(f.planner->DateToCoords(day(2006, 5, 17).value(), col, row));
    // CellRect is in client coordinates and paint regions are in window coordinates, so the border
    // is added.
    EXPECT_EQ(recorder.painted, QRegion(f.planner->CellRect(col, row).translated(f.planner->FrameSize())));

    recorder.painted = QRegion();
    (f.planner->*invalidate)(day(2006, 5, 7).value()); // the Sunday before the first shown Monday
    (f.planner->*invalidate)(day(2006, 6, 19).value()); // the Monday after the sixth row
    // The view runs from Monday 8 May to Sunday 18 June, so 7 May and 19 June are the nearest days
    // outside it and neither may cause a repaint.
    QApplication::processEvents();
    EXPECT_TRUE(recorder.painted.isEmpty());
}
