// The amount field's value under typing, from the edit sequences of its users: Polish locale, two
// decimals, no symbol unless a case sets one. Caret positions are in the text form "-1234.5000".

#include "controls/cells/amounteditmodel.h"

#include <gtest/gtest.h>

using namespace qx::controls;

namespace {

AmountEditModel withText(const std::string& text, int decimals = 2, const std::string& symbol = {})
{
    AmountEditModel m;
    m.SetSettings(decimals, symbol);
    EXPECT_TRUE(m.SetText(text)) << text;
    return m;
}

TextSel caret(int position) { return {position, position}; }

TEST(AmountEditModel, TextForms)
{
    AmountEditModel m = withText("1234,5");
    EXPECT_EQ(m.DisplayForm(), "1 234,50");
    EXPECT_EQ(m.CopyForm(), "1234,5000");
    EXPECT_EQ(m.TextForm(), "1234.5000");

    AmountEditModel z = withText("1234,5", 2, "zł");
    EXPECT_EQ(z.DisplayForm(), "1 234,50 zł");
    EXPECT_EQ(z.CopyForm(), "1234,5000");

    // The value is rounded to the field's decimals when set.
    EXPECT_EQ(withText("2,345").CopyForm(), "2,3500");
    EXPECT_EQ(withText("").CopyForm(), "0,0000");

    AmountEditModel refused = withText("12");
    EXPECT_FALSE(refused.SetText("12x"));
    EXPECT_EQ(refused.CopyForm(), "12,0000");
}

// Display and text positions keep the caret between the same two digits.
TEST(AmountEditModel, SelectionMapping)
{
    AmountEditModel m = withText("-1234,5", 2, "zł"); // "-1 234,50 zł" / "-1234.5000"
    struct {
        int display, text;
    } pairs[] = {{0, 0}, {1, 1}, {3, 2}, {6, 5}, {7, 6}, {9, 8}};
    for (const auto& p : pairs) {
        EXPECT_EQ(m.DispToText(p.display), p.text) << p.display;
        EXPECT_EQ(m.TextToDisp(p.text), p.display) << p.text;
    }
    EXPECT_EQ(m.DispToText(12), 8); // the end of the display is after the shown decimals
    EXPECT_EQ(m.TextToDisp(10), 9);

    AmountEditModel whole = withText("1234", 0); // "1 234": the point has no separator
    EXPECT_EQ(whole.TextToDisp(whole.PointPosition()), 5);
    EXPECT_EQ(whole.DispToText(5), 4);
}

TEST(AmountEditModel, TypingDigits)
{
    AmountEditModel m = withText("0");
    auto r = m.InsertDigit('7', caret(m.PointPosition()));
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(m.DisplayForm(), "7,00");
    EXPECT_EQ(r.caret, m.PointPosition()); // still before the point

    AmountEditModel d = withText("0"); // after the comma key the caret stands at the decimals
    r = d.InsertDigit('5', caret(2));
    r = d.InsertDigit('7', caret(r.caret));
    EXPECT_EQ(d.DisplayForm(), "0,57");
    r = d.InsertDigit('1', caret(r.caret));
    EXPECT_TRUE(r.beep);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(d.DisplayForm(), "0,57");

    AmountEditModel end = withText("5");
    EXPECT_TRUE(end.InsertDigit('1', caret(6)).beep); // at the very end of "5.0000"

    AmountEditModel all = withText("1234,5"); // everything selected, then a digit
    all.InsertDigit('7', {0, 9});
    EXPECT_EQ(all.DisplayForm(), "7,00");

    // More than twelve integer digits are refused silently.
    AmountEditModel big = withText("123456789012");
    EXPECT_FALSE(big.InsertDigit('3', caret(0)).changed);
    EXPECT_EQ(big.CopyForm(), "123456789012,0000");
}

// Digits typed anywhere into the zero of a zero amount replace it and go on before the point.
TEST(AmountEditModel, TypingOverAZeroAmount)
{
    struct Case {
        const char* text;
        int caret;
        const char* expected;
    } cases[] = {{"0", 0, "150,00"}, {"0", 1, "150,00"}, {"-", 0, "-150,00"}, {"-", 1, "-150,00"}, {"-", 2, "-150,00"}};
    for (const Case& c : cases) {
        AmountEditModel m = withText(c.text);
        AmountEditModel::Result r{false, false, c.caret};
        for (const char digit : {'1', '5', '0'})
            r = m.InsertDigit(digit, caret(r.caret));
        EXPECT_EQ(m.DisplayForm(), c.expected) << c.text << " at " << c.caret;
        EXPECT_EQ(r.caret, m.PointPosition()) << c.text << " at " << c.caret;
    }
}

// Digits typed with the caret in front of the minus go in after it, in the order typed.
TEST(AmountEditModel, TypingInFrontOfTheMinus)
{
    AmountEditModel m = withText("-12");
    AmountEditModel::Result r{false, false, 0};
    for (const char digit : {'5', '6'})
        r = m.InsertDigit(digit, caret(r.caret));
    EXPECT_EQ(m.DisplayForm(), "-5 612,00");
    EXPECT_EQ(r.caret, 3);
}

TEST(AmountEditModel, MinusKey)
{
    AmountEditModel z = withText("0");
    auto r = z.SwitchSign(caret(1));
    EXPECT_EQ(z.DisplayForm(), "-0,00");
    EXPECT_EQ(z.CopyForm(), "-0,0000");
    EXPECT_EQ(r.caret, 2);
    z.ForgetMinus(); // the focus left
    EXPECT_EQ(z.CopyForm(), "0,0000");

    AmountEditModel n = withText("12");
    n.SwitchSign(caret(2));
    EXPECT_EQ(n.DisplayForm(), "-12,00");
    n.SwitchSign(caret(3));
    EXPECT_EQ(n.DisplayForm(), "12,00");

    AmountEditModel typed = withText("-");
    EXPECT_EQ(typed.DisplayForm(), "-0,00");
}

TEST(AmountEditModel, Deleting)
{
    AmountEditModel m = withText("12"); // Backspace right after the point
    auto r = m.DeleteBack(caret(3));
    EXPECT_EQ(m.DisplayForm(), "1,00");
    EXPECT_EQ(r.caret, 1);

    AmountEditModel minus = withText("-5"); // the only integer digit of a negative value
    r = minus.DeleteBack(caret(2));
    EXPECT_EQ(minus.CopyForm(), "0,0000");
    EXPECT_EQ(r.caret, 1);

    AmountEditModel dec = withText("1,25"); // Backspace in the decimals
    dec.DeleteBack(caret(3));
    EXPECT_EQ(dec.CopyForm(), "1,5000");

    AmountEditModel fwd = withText("5,25"); // Delete of the only integer digit
    r = fwd.DeleteForward(caret(0));
    EXPECT_EQ(fwd.CopyForm(), "0,2500");
    EXPECT_EQ(r.caret, 1);

    AmountEditModel point = withText("1,25"); // Delete at the point skips it
    point.DeleteForward(caret(1));
    EXPECT_EQ(point.CopyForm(), "1,5000");

    AmountEditModel across = withText("123,45"); // "123.4500": select "23.4"
    across.DeleteForward({1, 5});
    EXPECT_EQ(across.CopyForm(), "1,5000");

    AmountEditModel nothing = withText("7");
    EXPECT_FALSE(nothing.DeleteBack(caret(0)).changed);
}

} // namespace
