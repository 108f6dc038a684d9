// The date and time picker: its format message, its text in and out, and the keys a user steps a
// time with.
#include "platform/ui/datetimepicker.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qx::ui;

namespace {

constexpr int IDC_TIME = 1269;
constexpr int IDC_AFTER = 1270;

TEST(DateTimePicker, FormatsInThePickersLettersBecomeQts)
{
    // The rows show what has to change: "yyy" grows to "yyyy", "tt" becomes "AP", and a bare
    // letter that is no field, the x, is put in quotes. Text already quoted passes unchanged, a
    // doubled quote inside it included.
    const struct {
        const char* picker;
        const char* qt;
    } cases[] = {
        {"HH:mm", "HH:mm"},
        {"dd.MM.yyyy", "dd.MM.yyyy"},
        {"dddd, d MMMM yyy", "dddd, d MMMM yyyy"},
        {"hh:mm tt", "hh:mm AP"},
        {"'godz.' H", "'godz.' H"},
        {"HH 'o''clock'", "HH 'o''clock'"},
        {"HH'h'mm", "HH'h'mm"},
        {"HHxmm", "HH'x'mm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qtDateTimeFormat(c.picker).toStdString(), c.qt) << c.picker;
}

// A dialog's time field in the format "HH:mm", with a field after it for the keyboard to go to.
class TimePicker : public testing::Test {
protected:
    void SetUp() override
    {
        picker = createWindow("SysDateTimePick32", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT, 0,
                              QRect(10, 10, 80, 22), &window, IDC_TIME);
        after = createWindow("Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, QRect(10, 40, 80, 22), &window, IDC_AFTER);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // picker without checking it again.
        ASSERT_NE(picker, nullptr);
        // The format comes before the text, because the text is accepted or refused by it.
        EXPECT_EQ(sendMessage(picker, DTM_SETFORMAT, 0, toLParam("HH:mm")), 1);
        EXPECT_EQ(sendMessage(picker, WM_SETTEXT, 0, toLParam("09:30")), 1);
    }
    std::string text() const
    {
        char buffer[32] = {};
        const LRESULT copied = sendMessage(picker, WM_GETTEXT, sizeof buffer, toLParam(buffer));
        // The two lengths agree as long as the text fits into 31 bytes and the terminator, which
        // "HH:mm" does by far.
        EXPECT_EQ(copied, sendMessage(picker, WM_GETTEXTLENGTH));
        return std::string(buffer, std::size_t(copied));
    }
    // The picker with the keyboard, come to by Tab: its first field chosen.
    void focus()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        picker->setFocus(Qt::TabFocusReason);
    }

    // Parent of both controls, which it deletes with itself; the pointers below do not own them.
    QWidget window;
    QWidget* picker = nullptr;
    QWidget* after = nullptr;
};

TEST_F(TimePicker, ShowsTheTimeItIsGivenInItsFormatAndKeepsItForAnotherText)
{
    EXPECT_EQ(windowClass(picker), "SysDateTimePick32");
    EXPECT_EQ(text(), "09:30");
    // An hour out of range, a part too many, a word and an empty text: each is refused with 0 and
    // leaves the time as it was.
    for (const char* wrong : {"25:10", "9:30:15", "dziewiąta", ""}) {
        EXPECT_EQ(sendMessage(picker, WM_SETTEXT, 0, toLParam(wrong)), 0) << wrong;
        EXPECT_EQ(text(), "09:30") << wrong;
    }
    EXPECT_EQ(sendMessage(picker, WM_SETTEXT, 0, toLParam("23:05")), 1);
    EXPECT_EQ(text(), "23:05");
}

TEST_F(TimePicker, UpAndDownStepTheFieldLeftAndRightChooseItAndEachFieldGoesRound)
{
    // A field goes round without a carry: a minute up from 09:59 gives 09:00, not 10:00. The
    // choice of field does not go round: Left on the hours stays there, so Up gives 10:30, and a
    // second Right stays on the minutes, so Up gives 09:31.
    const struct {
        const char* start;
        std::vector<Qt::Key> keys;
        const char* shown;
    } cases[] = {
        {"09:30", {Qt::Key_Up}, "10:30"},
        {"09:30", {Qt::Key_Down, Qt::Key_Down}, "07:30"},
        {"23:30", {Qt::Key_Up}, "00:30"},
        {"00:30", {Qt::Key_Down}, "23:30"},
        {"09:30", {Qt::Key_Right, Qt::Key_Up}, "09:31"},
        {"09:59", {Qt::Key_Right, Qt::Key_Up}, "09:00"},
        {"09:00", {Qt::Key_Right, Qt::Key_Down}, "09:59"},
        {"09:30", {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up}, "10:30"},
        {"09:30", {Qt::Key_Left, Qt::Key_Up}, "10:30"},
        {"09:30", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Up}, "09:31"},
    };
    focus();
    for (const auto& c : cases) {
        // Text and focus are set anew so that a case starts on the hours, whichever field the one
        // before ended on.
        sendMessage(picker, WM_SETTEXT, 0, toLParam(c.start));
        picker->setFocus(Qt::TabFocusReason);
        for (Qt::Key key : c.keys)
            QTest::keyClick(picker, key);
        EXPECT_EQ(text(), c.shown) << c.start << " after " << c.keys.size() << " keys";
    }
}

TEST_F(TimePicker, DigitsTypedFillTheFieldsAndTabGoesOnToTheNextControl)
{
    focus();
    // The second digit completes the hours and the third goes to the minutes with no key between
    // them.
    QTest::keyClicks(picker, "0745");
    EXPECT_EQ(text(), "07:45");
    QTest::keyClick(picker, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
}

TEST_F(TimePicker, AnUnfinishedTimeStaysAsTypedWhenTheKeyboardLeaves)
{
    focus();
    // Moves to the minutes, which the two Backspaces then empty; the hours and the colon stay.
    QTest::keyClick(picker, Qt::Key_Right);
    QTest::keyClick(picker, Qt::Key_Backspace);
    QTest::keyClick(picker, Qt::Key_Backspace);
    EXPECT_EQ(text(), "09:");
    after->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(text(), "09:") << "the former time is not put back behind the user's back";
    // A half-typed time does not stop a new text from being accepted.
    EXPECT_EQ(sendMessage(picker, WM_SETTEXT, 0, toLParam("10:15")), 1);
    EXPECT_EQ(text(), "10:15");
}

} // namespace
