// The calculator window with keys and the mouse: as a control in a dialog and as a drop-down.

#include "controls/cells/calculator.h"
#include "controls/cells/tests/cellstesting.h"
#include "platform/ui/standardprocedure.h"

#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

using namespace qx::controls;
using namespace qx::controls::testing;

namespace {

std::string valueOf(QWidget* calc)
{
    char buffer[64] = {};
    qx::ui::sendMessage(calc, WM_GETTEXT, sizeof buffer, qx::ui::toLParam(buffer));
    return buffer;
}

CVelCalculator* calculatorOf(QWidget* window) { return FindSubclass<CVelCalculator>(window); }

TEST(CalculatorWindow, KeysAndMouseOfAControl)
{
    Host host;
    QWidget* calc = host.create("vel_calculator", "12", WS_BORDER, 300, QRect(10, 10, 10, 10));
    ASSERT_NE(calculatorOf(calc), nullptr);
    EXPECT_EQ(valueOf(calc), "12");
    EXPECT_EQ(calc->size(), calculatorOf(calc)->ContentSize() + QSize(2, 2)); // sized to its keypad

    calc->setFocus();
    QTest::keyClicks(calc, "2+3*4");
    QTest::keyClick(calc, Qt::Key_Return);
    EXPECT_EQ(valueOf(calc), "20");
    ASSERT_FALSE(host.log.notices.empty());
    EXPECT_EQ(host.log.notices.back().code, CLCN_VALUECHANGED);
    EXPECT_EQ(host.log.notices.back().id, 300);
    EXPECT_EQ(host.log.notices.back().text, "20");

    // A click on "C" clears; pressing "7" and releasing outside it types nothing.
    const CVelCalculator* c = calculatorOf(calc);
    QTest::mouseClick(calc, Qt::LeftButton, {}, c->ButtonRect(2).center() + QPoint(1, 1));
    EXPECT_EQ(valueOf(calc), "0");
    QTest::mousePress(calc, Qt::LeftButton, {}, c->ButtonRect(7).center() + QPoint(1, 1));
    QTest::mouseRelease(calc, Qt::LeftButton, {}, c->ButtonRect(20).center() + QPoint(1, 1));
    EXPECT_EQ(valueOf(calc), "0");

    EXPECT_EQ(qx::ui::sendMessage(calc, WM_SETTEXT, 0, qx::ui::toLParam("abc")), 0);
    EXPECT_EQ(qx::ui::sendMessage(calc, WM_SETTEXT, 0, qx::ui::toLParam("-")), 1);
    EXPECT_EQ(valueOf(calc), "-0");
}

// In a dialog a click on "=" with nothing pending evaluates nothing; Esc while a key is held with
// the mouse ends the press there, and the key's command runs as the pointer is over it.
TEST(CalculatorWindow, AControlsEqualsKeyAndEscDuringAPress)
{
    Host host;
    QWidget* calc = host.create("vel_calculator", "5", WS_BORDER, 301, QRect(10, 10, 10, 10));
    const CVelCalculator* c = calculatorOf(calc);
    calc->setFocus();
    const auto centreOf = [c](int code) { return c->ButtonRect(c->FindButton(code)).center() + QPoint(1, 1); };
    host.log.notices.clear();
    QTest::mouseClick(calc, Qt::LeftButton, {}, centreOf('='));
    EXPECT_TRUE(host.log.notices.empty()) << "\"=\" was not run";

    QTest::mouseClick(calc, Qt::LeftButton, {}, centreOf(CALC_CLEAR));
    QTest::mousePress(calc, Qt::LeftButton, {}, centreOf('7'));
    QTest::keyPress(calc, Qt::Key_Escape);
    QTest::mouseRelease(calc, Qt::LeftButton, {}, centreOf('8'));
    EXPECT_EQ(valueOf(calc), "7") << "the key under the pointer when Esc ended the press";
}

// The keypad: 21 keys under the display in cells of 16 by 12 layout units, "=" two cells high;
// a key is found by its command, and a key typed stands for the key of its character.
TEST(CalculatorWindow, TheKeypadAndItsKeys)
{
    Host host;
    QWidget* calc = host.create("vel_calculator", "0", 0, 300, QRect(10, 10, 10, 10));
    const CVelCalculator* c = calculatorOf(calc);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ButtonCount(), 21);
    EXPECT_EQ(c->FindButton('='), 14);
    EXPECT_EQ(c->FindButton(CALC_CLEAR), 2);
    EXPECT_EQ(c->FindButton('x'), -1);
    EXPECT_NEAR(c->ButtonRect(14).bottom(), c->ButtonRect(17).bottom(), 1) << "= is two rows high";
    EXPECT_NEAR(c->ButtonRect(18).right(), c->ButtonRect(16).right(), 1) << "0 is two columns wide";
    EXPECT_NEAR(c->ContentSize().width(), c->ButtonRect(20).right() + 2, 1) << "64 units and a pixel";
    EXPECT_NEAR(c->ContentSize().height(), c->ButtonRect(20).bottom() + 2, 1) << "86 units and a pixel";

    const struct {
        const char* text;
        char character;
    } keys[] = {{"7", '7'}, {"t", 't'}, {"", 0}, {"\xc4\x85", 0}};
    for (const auto& k : keys) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString::fromUtf8(k.text));
        EXPECT_EQ(CVelCalculator::KeyToChar(&key), k.character) << k.text;
    }
}

// Counts the paintings of a window as they happen.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* window) { window->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

// Shift's first press and its release repaint the keypad at once; a held Shift's repeats do not.
TEST(CalculatorWindow, ShiftDownAndUpRepaintAtOnce)
{
    Host host;
    QWidget* calc = host.create("vel_calculator", "12", WS_BORDER, 300, QRect(10, 10, 10, 10));
    calc->setFocus();
    QCoreApplication::processEvents();
    PaintCounter counter(calc);
    const struct {
        QEvent::Type type;
        bool repeat;
        int paints;
    } steps[] = {{QEvent::KeyPress, false, 1}, {QEvent::KeyPress, true, 1}, {QEvent::KeyRelease, false, 2}};
    for (const auto& step : steps) {
        QKeyEvent shift(step.type, Qt::Key_Shift, Qt::ShiftModifier, QString(), step.repeat);
        QCoreApplication::sendEvent(calc, &shift);
        EXPECT_EQ(counter.paints, step.paints) << step.type << " repeat " << step.repeat;
    }
    EXPECT_EQ(valueOf(calc), "12");
}

TEST(CalculatorWindow, DropDownClosesWithTheResultOrCancels)
{
    Host host;
    QWidget* calc = qx::ui::createWindow("vel_calculator", "", WS_CHILD | WS_BORDER, WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                                         QRect(), &host.window, 1);
    calc->ensurePolished();
    ASSERT_TRUE(calculatorOf(calc)->IsDropDown());
    calc->move(host.window.mapToGlobal(QPoint(20, 20)));
    calc->show();
    ASSERT_EQ(QApplication::activePopupWidget(), calc);

    QTest::keyClicks(calc, "3+4");
    QTest::keyClick(calc, Qt::Key_Return); // the first Enter computes
    EXPECT_TRUE(calc->isVisible());
    EXPECT_EQ(valueOf(calc), "7");
    host.log.clear();
    QTest::keyClick(calc, Qt::Key_Return); // the second closes with the value
    EXPECT_FALSE(calc->isVisible());
    ASSERT_EQ(host.log.codes(WM_NOTIFY), std::vector<UINT>{CLCN_CLOSEUP});
    EXPECT_EQ(host.log.notices.back().text, "7");

    // A press outside hides it with a cancel and does not reach the window under it.
    calc->show();
    host.log.clear();
    QWidget* under = host.create("Button", "OK", 0, 2, QRect(300, 250, 60, 24));
    // Through the window system, as a real press travels, so the pop-up sees it first.
    QTest::mouseClick(host.window.windowHandle(), Qt::LeftButton, {}, under->geometry().center());
    EXPECT_FALSE(calc->isVisible());
    EXPECT_EQ(host.log.codes(WM_NOTIFY), std::vector<UINT>{CLCN_CANCEL});
    EXPECT_EQ(host.log.codes(WM_COMMAND), std::vector<UINT>{});
}

} // namespace
