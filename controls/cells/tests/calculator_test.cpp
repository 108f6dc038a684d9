// The calculator's expression stack and its keys, from the key sequences of its users: values are
// value texts in the Polish locale, two decimals unless a case says otherwise.

#include "controls/cells/calcautomat.h"
#include "controls/cells/calculatorengine.h"

#include <gtest/gtest.h>

using namespace qx::controls;

namespace {

std::string result(CVelCalcAutomat& automat, int decimals = 4)
{
    std::string text;
    automat.Evaluate(text, decimals);
    return text;
}

TEST(CalcAutomat, PrecedenceOfMultiplicationOverTheStack)
{
    CVelCalcAutomat a;
    a.PushNumber("2");
    a.PushOperator('+');
    a.PushNumber("3");
    a.PushOperator('*');
    a.PushNumber("4");
    EXPECT_EQ(a.Tokens().size(), 3u); // 2 + 12
    EXPECT_EQ(result(a), "14");
    ASSERT_EQ(a.Tokens().size(), 1u); // the result starts the next expression
}

TEST(CalcAutomat, EdgeCases)
{
    {
        CVelCalcAutomat a; // an operator before any number is dropped; an empty stack gives 0
        a.PushOperator('+');
        EXPECT_TRUE(a.IsEmpty());
        EXPECT_EQ(result(a), "0");
    }
    {
        CVelCalcAutomat a; // 8 - + keeps only +
        a.PushNumber("8");
        a.PushOperator('-');
        a.PushOperator('+');
        a.PushNumber("2");
        EXPECT_EQ(result(a), "10");
    }
    {
        CVelCalcAutomat a; // 50 % is 0,5 and leaves no operator
        a.PushNumber("50");
        a.PushOperator('%');
        ASSERT_EQ(a.Tokens().size(), 1u);
        EXPECT_EQ(result(a), "0,5");
    }
    {
        CVelCalcAutomat a; // 1 ÷ 0
        a.PushNumber("1");
        a.PushOperator('/');
        a.PushNumber("0");
        EXPECT_EQ(result(a), "E");
    }
    {
        CVelCalcAutomat a; // a product beyond the 64-bit range
        a.PushNumber("900000000000000");
        a.PushOperator('*');
        a.PushNumber("900000000000000");
        EXPECT_EQ(result(a), "E");
    }
    {
        CVelCalcAutomat a; // rounding only below four decimals
        a.PushNumber("1,23456");
        EXPECT_EQ(result(a, 4), "1,2346");
        a.PushNumber("1,235");
        EXPECT_EQ(result(a, 2), "1,24");
    }
}

// Of two operators in a row the second replaces the first, '=' and '%' too; a number that then
// arrives has no operator to join and is dropped with it.
TEST(CalcAutomat, AnOperatorReplacesTheOneBeforeIt)
{
    for (char second : {'=', '%'}) {
        CVelCalcAutomat a;
        a.PushNumber("8");
        a.PushOperator('+');
        a.PushOperator(second);
        ASSERT_EQ(a.Tokens().size(), 2u) << second;
        EXPECT_EQ(a.Tokens().back().GetOperator(), second);
        a.PushNumber("5");
        ASSERT_EQ(a.Tokens().size(), 1u) << second;
        EXPECT_EQ(result(a), "8") << second;
    }
}

// Keys as the keypad's command codes: digits, '.', operators, CE, C, +/- and <-.
std::string press(CalculatorEngine& calc, std::string_view keys)
{
    for (char k : keys) {
        switch (k) {
        case 'E': calc.ExecuteCommand(CALC_CLEARENTRY); break;
        case 'C': calc.ExecuteCommand(CALC_CLEAR); break;
        case 'S': calc.ExecuteCommand(CALC_SIGN); break;
        case '<': calc.ExecuteCommand(CALC_BACKSPACE); break;
        case ' ': break;
        default: calc.ExecuteCommand(k);
        }
    }
    return calc.Value();
}

TEST(Calculator, KeySequences)
{
    struct Case {
        const char* keys; // E = CE, C = C, S = +/-, < = backspace
        const char* value;
        const char* display;
    } cases[] = {
        {"2+3*4=", "20", "20,00"},
        {"10+50%", "10,5", "10,50"},
        {"5+*3=", "8", "8,00"},
        {"5=1", "51", "51,00"},           // a digit after = extends the result
        {"7E", "0", "0,00"},
        {"4+7E", "4", "4,00"},
        {"1.50", "1,5", "1,50"},           // the zero in the last place is not taken
        {"1.05", "1,05", "1,05"},
        {"1234567890123", "123456789012", "123 456 789 012,00"},
        {"5+.5", ",5", "0,50"},
        {"5S<", "-0", "0,00"},
        {"1.5<", "1", "1,00"},
        {"1/0=", "E", "0,00"},
        {"1/0=5", "5", "5,00"},            // the next number replaces the error
        {"1/0=S", "-E", "0,00"},           // the sign key acts on the error too
        {"1/0=SS", "E", "0,00"},
        {"1/0=S5", "-5", "-5,00"},         // ... and the sign stays for the number that replaces it
        {"1/0=S=", "E", "0,00"},
        {"12C", "0", "0,00"},
        {"3-5=", "-2", "-2,00"},
    };
    for (const Case& c : cases) {
        CalculatorEngine calc;
        EXPECT_EQ(press(calc, c.keys), c.value) << c.keys;
        EXPECT_EQ(calc.FormatDisplay(), c.display) << c.keys;
    }
}

TEST(Calculator, TheDecimalKeyReadsAsTheDisplaysDecimalCharacter)
{
    const CalcButton* decimal = FindCalcButton('.');
    ASSERT_NE(decimal, nullptr);
    EXPECT_EQ(CalcButtonCaption(*decimal), ",");
    EXPECT_EQ(CalcButtonCaption(*FindCalcButton('7')), "7");
    EXPECT_EQ(CalcButtonCaption(*FindCalcButton(CALC_SIGN)), "+/-");
}

TEST(Calculator, OperatorPendingAndNotifications)
{
    CalculatorEngine calc;
    press(calc, "3+4");
    EXPECT_TRUE(calc.OperatorPending());
    EXPECT_EQ(calc.ExecuteCommand('='), CalculatorEngine::Effect::valueChanged);
    EXPECT_FALSE(calc.OperatorPending());
    EXPECT_EQ(calc.Value(), "7");
    EXPECT_EQ(calc.ExecuteCommand('+'), CalculatorEngine::Effect::none);
    EXPECT_EQ(calc.ExecuteCommand(CALC_CLEARENTRY), CalculatorEngine::Effect::valueChanged);
    EXPECT_FALSE(calc.OperatorPending());
}

TEST(Calculator, TextSettingsAndPaste)
{
    CalculatorEngine calc;
    EXPECT_TRUE(calc.SetText("-"));
    EXPECT_EQ(calc.Value(), "-0");
    EXPECT_FALSE(calc.SetText("abc"));
    EXPECT_EQ(calc.Value(), "-0");
    EXPECT_TRUE(calc.SetText("1234,5000"));
    EXPECT_FALSE(calc.PasteText("12a"));
    EXPECT_EQ(calc.Value(), "1234,5000");

    // The suffix is appended as it comes: the amount field hands its bare symbol.
    calc.SetSettings(0, "zł");
    EXPECT_EQ(calc.FormatDisplay(), "1 235zł");
    calc.SetSettings(0, " zł");
    EXPECT_EQ(calc.FormatDisplay(), "1 235 zł");
    calc.SetSettings(3, "");
    EXPECT_EQ(calc.FormatDisplay(), "1 234,500");
    // One decimal: a zero alone in that place adds nothing and the separator stays pending.
    calc.SetSettings(1, "");
    calc.ExecuteCommand(CALC_CLEAR);
    EXPECT_EQ(press(calc, "2.05"), "2,5");
}

} // namespace
