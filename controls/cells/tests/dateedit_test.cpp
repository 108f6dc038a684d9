// The date field and the month calendar as windows: keys, the mouse, the owner's messages.

#include "controls/cells/calendar.h"
#include "controls/cells/dateedit.h"
#include "controls/cells/tests/cellstesting.h"
#include "controls/core/calendarutils.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPalette>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>

#include <gtest/gtest.h>

using namespace qx::controls;
using namespace qx::controls::testing;
using qx::com::OleDateTime;

namespace {

TEST(DateEdit, TypingStepsAndTheProgramsText)
{
    Host host;
    QWidget* edit = host.create("vel_dateedit", "15.04.2024", WS_BORDER, 500);
    edit->setFocus();
    EXPECT_EQ(shown(edit), "15-04-2024");
    EXPECT_EQ(static_cast<QLineEdit*>(edit)->selectedText().toStdString(), "15");
    QTest::keyClicks(edit, "31");
    EXPECT_EQ(shown(edit), "30-04-2024");
    EXPECT_EQ(static_cast<QLineEdit*>(edit)->selectedText().toStdString(), "04"); // on to the month
    QTest::keyClick(edit, Qt::Key_Up); // the month's last day stays its last day
    EXPECT_EQ(textOf(edit), "31.05.2024");

    // The display the keys refreshed is the date set last: the program's first date is another one.
    EXPECT_EQ(qx::ui::sendMessage(edit, WM_SETTEXT, 0, qx::ui::toLParam("2024-04-15")), 1);
    EXPECT_EQ(shown(edit), "15-04-2024");
    EXPECT_EQ(qx::ui::sendMessage(edit, WM_SETTEXT, 0, qx::ui::toLParam("2024-04-15")), 0); // the same date
    EXPECT_EQ(qx::ui::sendMessage(edit, WM_SETTEXT, 0, qx::ui::toLParam("nie data")), 0);
    EXPECT_EQ(qx::ui::sendMessage(edit, WM_SETTEXT, 0, qx::ui::toLParam("2023-12-15")), 1);

    DTSETRANGE range;
    range.stMin = SYSTEMTIME{2024, 1, 0, 1};
    range.dwFlags = 1;
    EXPECT_EQ(qx::ui::sendMessage(edit, WM_VEL_SETRANGE, 0, qx::ui::toLParam(&range)), 1);
    EXPECT_EQ(shown(edit), "01-01-2024");

    QTest::keyPress(edit, Qt::Key_NumLock);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyRelease(edit, Qt::Key_NumLock);
    EXPECT_EQ(textOf(edit), "01.01.2024") << "Delete with Num Lock held down keeps the date";
    QTest::keyClick(edit, Qt::Key_Delete); // empty: the format shows as a prompt
    EXPECT_EQ(shown(edit), "");
    EXPECT_EQ(textOf(edit), "");
}

// A date typed whole, with the separators between its parts: a part that completed itself has
// already moved on, so a separator after it only confirms the move. Right (">") always moves on.
TEST(DateEdit, ADateTypedWithSeparatorsBetweenItsParts)
{
    struct Case {
        const char* keys;
        const char* expected;
    } cases[] = {
        {"20-04-2006", "20-04-2006"}, {"20.04.2006", "20-04-2006"}, {"20/04/2006", "20-04-2006"},
        {"20>2006", "20-04-2006"}, {"5-4-2006", "05-04-2006"},   {"1-4-2006", "01-04-2006"},
        {"1>>2006", "01-04-2006"},    {">5", "15-05-2024"},          {"20--2006", "20-04-2006"},
    };
    for (const Case& c : cases) {
        Host host;
        QWidget* edit = host.create("vel_dateedit", "15.04.2024", WS_BORDER, 502);
        edit->setFocus();
        for (const char* key = c.keys; *key; ++key) {
            if (*key == '>')
                QTest::keyClick(edit, Qt::Key_Right);
            else
                QTest::keyClicks(edit, QString(QChar(*key)));
        }
        EXPECT_EQ(shown(edit), c.expected) << c.keys;
    }
}

// A field with a date hides its caret when it takes the focus and after a click: the selected part
// shows where typing goes. An empty field keeps the caret it comes with.
TEST(DateEdit, TheCaretHidesBehindADate)
{
    Host host;
    host.window.show();
    QWidget* dated = host.create("vel_dateedit", "15.04.2024", WS_BORDER, 505);
    QWidget* empty = host.create("vel_dateedit", "", WS_BORDER, 506, QRect(10, 40, 120, 24));
    const auto caretWidth = [](QWidget* edit) { return edit->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, edit); };
    empty->setFocus();
    EXPECT_TRUE(FindSubclass<CVelDateEdit>(empty)->IsCaretShown());
    EXPECT_GT(caretWidth(empty), 0);
    dated->setFocus();
    EXPECT_FALSE(FindSubclass<CVelDateEdit>(dated)->IsCaretShown());
    EXPECT_EQ(caretWidth(dated), 0);
    // The line edit lays its caret out as its style says: a paint later its caret is one pixel
    // narrower than the empty field's.
    empty->grab();
    dated->grab();
    const auto caretRect = [](QWidget* edit) { return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect(); };
    EXPECT_EQ(caretRect(dated).width() + caretWidth(empty), caretRect(empty).width());
    QTest::mouseClick(dated, Qt::LeftButton, {}, QPoint(5, dated->height() / 2));
    EXPECT_EQ(caretWidth(dated), 0);
}

TEST(DateEdit, PeriodFormTakesMonthAndYear)
{
    Host host;
    QWidget* edit = host.create("vel_dateedit", "2024-03-15", WS_BORDER, 501);
    VEL_DATEPARTS parts{4, "mm-rrrr"};
    qx::ui::sendMessage(edit, WM_VEL_SETPARTS, 0, qx::ui::toLParam(&parts));
    EXPECT_EQ(shown(edit), "03-2024");
}

TEST(DateEdit, TheFocusedPromptIsNotDrawnAsASelection)
{
    Host host;
    host.window.show();
    QWidget* edit = host.create("vel_dateedit", "", WS_BORDER, 504);
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    const QImage image = edit->grab().toImage();
    const QColor highlight = edit->palette().color(QPalette::Highlight);
    int highlighted = 0;
    const QRect inside = image.rect().adjusted(3, 3, -3, -3); // the focus frame aside
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            highlighted += image.pixelColor(x, y) == highlight;
    EXPECT_EQ(highlighted, 0) << "the prompt is drawn opaque on the field's background";
}

TEST(DateEdit, CalendarDropsDownAndBringsTheDayBack)
{
    Host host;
    QWidget* edit = host.create("vel_dateedit", "2024-04-15", WS_BORDER, 502);
    QFont large = edit->font();
    large.setPixelSize(20);
    edit->setFont(large);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F4);
    QWidget* calendar = FindSubclass<CVelDateEdit>(edit)->Calendar();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(calendar->isVisible());
    // Asked for 220 × 175 whatever the font: whole cells of 31 × 20; a day's name that does not
    // fit its column is shortened by the calendar.
    EXPECT_EQ(calendar->size(), QSize(219, 172));
    EXPECT_EQ(textOf(calendar), "2024-04-15");
    QTest::keyClick(calendar, Qt::Key_Right);
    QTest::keyClick(calendar, Qt::Key_Return);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(shown(edit), "16-04-2024");
}

// In a drop-down's size the weekday row holds the short names, each whole in its column.
TEST(Calendar, TheShortDayNamesFitTheDropDownsColumns)
{
    Host host;
    QWidget* cal = host.create("vel_calendar", "2021-08-10", WS_BORDER, 602, QRect(10, 10, 220, 175));
    const CVelCalendar* c = FindSubclass<CVelCalendar>(cal);
    const QFontMetrics metrics(cal->font());
    for (int day = 0; day < 7; ++day) {
        const QString name = QString::fromStdString(CCalendarUtils::GetDayName(day, false));
        EXPECT_LE(metrics.horizontalAdvance(name), c->Layout().cellWidth) << name.toStdString();
    }
}

// A disabled calendar fills its cells with the button face but keeps the numbers' colours.
TEST(Calendar, ADisabledCalendarKeepsTheColoursOfItsNumbers)
{
    Host host;
    QWidget* cal = host.create("vel_calendar", "2021-08-10", WS_BORDER, 601, QRect(10, 10, 220, 175));
    QPalette palette = cal->palette();
    const QColor greyed(0, 255, 0);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, greyed);
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, greyed);
    cal->setPalette(palette);
    cal->setEnabled(false);
    const QImage image = cal->grab().toImage();
    int greyedPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            greyedPixels += c.green() > 150 && c.red() < 100 && c.blue() < 100;
        }
    EXPECT_EQ(greyedPixels, 0);
    // The navigation images have no disabled form: black triangles behind light grey chevrons.
    cal->setEnabled(true);
    const QImage enabled = cal->grab().toImage();
    const CVelCalendar* c = FindSubclass<CVelCalendar>(cal);
    for (const QRect& navi : {c->Layout().LeftNaviRect(), c->Layout().RightNaviRect()}) {
        const QRect r = navi.translated(c->ClientOrigin());
        for (const QImage* look : {&enabled, &image}) {
            int black = 0, lightGrey = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    black += look->pixelColor(x, y) == QColor(Qt::black);
                    lightGrey += look->pixelColor(x, y) == QColor(192, 192, 192);
                }
            EXPECT_GT(black, 20);
            EXPECT_GT(lightGrey, 4);
        }
    }
}

TEST(Calendar, NotificationsOfKeysAndClicks)
{
    Host host;
    QWidget* cal = host.create("vel_calendar", "2021-08-10", WS_BORDER, 600, QRect(10, 10, 220, 175));
    cal->setFocus();
    EXPECT_EQ(textOf(cal, 5), "2021");
    QTest::keyClick(cal, Qt::Key_PageDown);
    EXPECT_EQ(host.log.codes(WM_NOTIFY), (std::vector<UINT>{MCN_SELECT, MCN_SELCHANGE}));
    EXPECT_EQ(textOf(cal), "2021-09-14"); // the same place in September's grid

    host.log.clear();
    const CVelCalendar* c = FindSubclass<CVelCalendar>(cal);
    const QPoint day = c->Cell(0).m_rcCell.center() + c->ClientOrigin();
    QTest::mouseClick(cal, Qt::LeftButton, {}, day);
    EXPECT_EQ(host.log.codes(WM_NOTIFY), (std::vector<UINT>{MCN_SELECT, MCN_SELCHANGE, NM_CLICK}));
    EXPECT_EQ(textOf(cal), "2021-08-30"); // a day of the month before, selected without turning

    // Paste of a text that is no date changes nothing; Ctrl+X is no key of the calendar; cut
    // copies the date and keeps it.
    QGuiApplication::clipboard()->setText("jutro");
    qx::ui::sendMessage(cal, WM_PASTE);
    EXPECT_EQ(textOf(cal), "2021-08-30");
    QTest::keyClick(cal, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "jutro");
    qx::ui::sendMessage(cal, WM_CUT);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "2021-08-30");
    EXPECT_EQ(textOf(cal), "2021-08-30");
    EXPECT_EQ(qx::ui::sendMessage(cal, MCM_GETCURSEL, 0, 0), 0);
}

TEST(Calendar, DropDownClosesOnAPressOutsideOrARightClickOnADay)
{
    Host host;
    QWidget* cal = qx::ui::createWindow("vel_calendar", "2024-03-07", WS_CHILD | WS_BORDER,
                                        WS_EX_TOOLWINDOW | WS_EX_TOPMOST, QRect(0, 0, 220, 175), &host.window, 1);
    cal->ensurePolished();
    cal->move(host.window.mapToGlobal(QPoint(10, 10)));
    cal->show();
    QTest::mouseClick(host.window.windowHandle(), Qt::LeftButton, {}, QPoint(380, 280));
    EXPECT_FALSE(cal->isVisible());
    EXPECT_EQ(host.log.codes(WM_NOTIFY), std::vector<UINT>{CALN_CANCEL});

    cal->show();
    host.log.clear();
    const CVelCalendar* c = FindSubclass<CVelCalendar>(cal);
    QTest::mouseClick(cal, Qt::RightButton, {}, c->Cell(20).m_rcCell.center() + c->ClientOrigin());
    EXPECT_FALSE(cal->isVisible());
    EXPECT_EQ(host.log.codes(WM_NOTIFY), (std::vector<UINT>{MCN_SELECT, MCN_SELCHANGE, CALN_CLOSEUP, NM_CLICK}));
}

TEST(Calendar, ADropDownClosesOnTheReleaseOfEnterEscOrTabButNotOfF4)
{
    Host host;
    QWidget* cal = qx::ui::createWindow("vel_calendar", "2024-03-07", WS_CHILD | WS_BORDER,
                                        WS_EX_TOOLWINDOW | WS_EX_TOPMOST, QRect(0, 0, 220, 175), &host.window, 1);
    cal->ensurePolished();
    const struct {
        Qt::Key key;
        std::vector<UINT> notices;
    } cases[] = {
        {Qt::Key_Return, {CALN_CLOSEUP}}, {Qt::Key_Escape, {CALN_CANCEL}}, {Qt::Key_Tab, {CALN_CANCEL}}, {Qt::Key_F4, {}}};
    for (const auto& c : cases) {
        cal->show();
        host.log.clear();
        QTest::keyRelease(cal, c.key); // its press went to the window that had the keys before
        EXPECT_EQ(cal->isVisible(), c.notices.empty()) << c.key;
        EXPECT_EQ(host.log.codes(WM_NOTIFY), c.notices) << c.key;
    }
    cal->hide();
}

TEST(DateEdit, TabClosesTheCalendarAndTheFocusStaysInTheField)
{
    Host host;
    QWidget* edit = host.create("vel_dateedit", "2024-04-15", WS_BORDER, 502);
    QWidget* next = host.create("Edit", "", WS_BORDER | WS_TABSTOP, 503, QRect(10, 40, 160, 24));
    host.window.show();
    host.window.activateWindow();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F4);
    QWidget* calendar = FindSubclass<CVelDateEdit>(edit)->Calendar();
    ASSERT_TRUE(calendar && calendar->isVisible());
    QTest::keyClick(calendar, Qt::Key_Tab);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_NE(QApplication::focusWidget(), next);
}

} // namespace
