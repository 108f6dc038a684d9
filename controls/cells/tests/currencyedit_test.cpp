// The amount field as the user types into it: Polish locale, two decimals, no symbol unless set.

#include "controls/cells/calculator.h"
#include "controls/cells/currencyedit.h"
#include "controls/cells/tests/cellstesting.h"
#include "controls/views/sysinfo.h"
#include "controls/views/tooltip.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

using namespace qx::controls;
using namespace qx::controls::testing;

namespace {

struct AmountField {
    Host host;
    QWidget* edit;
    explicit AmountField(const char* text, DWORD style = WS_BORDER) : edit(host.create("vel_curredit", text, style, 400))
    {
        edit->setFocus();
    }
};

TEST(CurrencyEdit, ShowsTheAmountAndGivesItsCopyForm)
{
    AmountField f("1234,5");
    EXPECT_EQ(shown(f.edit), "1 234,50");
    EXPECT_EQ(textOf(f.edit), "1234,5000");
    qx::ui::sendMessage(f.edit, WM_VEL_SETTINGS, 2, qx::ui::toLParam("zł"));
    EXPECT_EQ(shown(f.edit), "1 234,50 zł");
    EXPECT_EQ(textOf(f.edit), "1234,5000");

    // A text that is no amount is refused: the value stays and everything is selected.
    EXPECT_EQ(qx::ui::sendMessage(f.edit, WM_SETTEXT, 0, qx::ui::toLParam("12a")), 0);
    EXPECT_EQ(textOf(f.edit), "1234,5000");
    EXPECT_EQ(static_cast<QLineEdit*>(f.edit)->selectedText().toStdString(), "1 234,50 zł");
}

TEST(CurrencyEdit, TypingGoesIntoTheValue)
{
    AmountField f("0");
    QTest::keyClick(f.edit, Qt::Key_7); // the caret stands before the point
    EXPECT_EQ(shown(f.edit), "7,00");
    EXPECT_TRUE(static_cast<QLineEdit*>(f.edit)->isModified());
    QTest::keyClick(f.edit, Qt::Key_Comma);
    QTest::keyClicks(f.edit, "57");
    EXPECT_EQ(shown(f.edit), "7,57");
    QTest::keyClick(f.edit, Qt::Key_A); // not a digit: nothing
    EXPECT_EQ(textOf(f.edit), "7,5700");

    AmountField m("0");
    QTest::keyClick(m.edit, Qt::Key_Minus);
    EXPECT_EQ(shown(m.edit), "-0,00");
    EXPECT_EQ(textOf(m.edit), "-0,0000");
    m.host.window.setFocus(); // the minus on a zero value goes with the focus
    EXPECT_EQ(textOf(m.edit), "0,0000");
}

// A click into a zero amount leaves the caret before its zero (the text stands at the right);
// the zero is only a placeholder, so the amount typed is the amount shown.
TEST(CurrencyEdit, AmountTypedAfterAClickIntoAZeroAmount)
{
    AmountField f("0");
    auto* line = static_cast<QLineEdit*>(f.edit);
    QPoint beforeTheZero(1, line->height() / 2);
    while (beforeTheZero.x() < line->width() && line->cursorPositionAt(beforeTheZero) != 0)
        beforeTheZero.rx() += 1;
    line->end(false);
    QTest::mouseClick(f.edit, Qt::LeftButton, {}, beforeTheZero);
    ASSERT_EQ(line->cursorPosition(), 0);
    QTest::keyClicks(f.edit, "150");
    EXPECT_EQ(shown(f.edit), "150,00");
}

TEST(CurrencyEdit, ButtonDropsTheCalculatorDown)
{
    AmountField f("10");
    QTest::keyClick(f.edit, Qt::Key_F4);
    QWidget* calc = FindSubclass<CVelCurrencyEdit>(f.edit)->Calculator();
    ASSERT_NE(calc, nullptr);
    ASSERT_TRUE(calc->isVisible());
    QTest::keyClicks(calc, "+5");
    QTest::keyClick(calc, Qt::Key_Return);
    QTest::keyClick(calc, Qt::Key_Return);
    EXPECT_FALSE(calc->isVisible());
    EXPECT_EQ(shown(f.edit), "15,00");

    QTest::keyClick(f.edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(calc->isVisible());
    QTest::keyClick(calc, Qt::Key_Escape); // cancelled: the field keeps its value
    EXPECT_FALSE(calc->isVisible());
    EXPECT_EQ(shown(f.edit), "15,00");
}

// The calculator opens as the button goes down; the button's tip stays only while the field can be
// edited, renewed as the field is disabled, enabled and made read-only.
TEST(CurrencyEdit, TheButtonOpensOnThePressAndItsTipFollowsTheField)
{
    AmountField f("1");
    const CVelDropBtnSub* button = FindSubclass<CVelDropBtnSub>(f.edit);
    ASSERT_NE(button, nullptr);
    const QPoint on = button->ButtonRect().center();
    QTest::mousePress(f.edit, Qt::LeftButton, {}, on);
    auto* amount = FindSubclass<CVelCurrencyEdit>(f.edit);
    ASSERT_NE(amount->Calculator(), nullptr);
    EXPECT_TRUE(amount->Calculator()->isVisible()) << "open before the release";
    QTest::mouseRelease(f.edit, Qt::LeftButton, {}, on);
    EXPECT_TRUE(amount->Calculator()->isVisible());
    amount->DropDownCalc(false);

    EXPECT_TRUE(CVelTooltip::HasTool(f.edit, button->GetCode()));
    f.edit->setEnabled(false);
    EXPECT_FALSE(CVelTooltip::HasTool(f.edit, button->GetCode()));
    f.edit->setEnabled(true);
    EXPECT_TRUE(CVelTooltip::HasTool(f.edit, button->GetCode()));
    qx::ui::sendMessage(f.edit, EM_SETREADONLY, 1);
    EXPECT_FALSE(CVelTooltip::HasTool(f.edit, button->GetCode()));
    QTest::mouseClick(f.edit, Qt::LeftButton, {}, on);
    EXPECT_FALSE(amount->Calculator()->isVisible()) << "a read-only field opens nothing";
}

TEST(CurrencyEdit, StyleBitSwitchesTheButtonOff)
{
    AmountField f("1", WS_BORDER | ES_VELNOBUTTON);
    EXPECT_EQ(static_cast<QLineEdit*>(f.edit)->textMargins().right(), 0);
    QTest::keyClick(f.edit, Qt::Key_F4);
    QTest::keyClick(f.edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    AmountField with("1");
    EXPECT_EQ(static_cast<QLineEdit*>(with.edit)->textMargins().right(), GetSystemMetrics(SM_CXVSCROLL))
        << "the button's strip is as wide as a scroll bar";
}

} // namespace
