/*
 * Keeps the number being typed as text in m_strValue and turns each key code into an edit of that
 * text or a step of the calculation. ExecuteCommand picks the handler: digits, decimal point, sign
 * and backspace change the text directly, while operators, = and % push it to m_automat and take
 * the evaluated result back into it. The flags carry the state from one key to the next: whether a
 * number was entered, whether the next digit starts afresh, whether a separator is waiting for its
 * digit. FormatDisplay derives the shown text from m_strValue and leaves the stored value as it
 * is.
 */
#include "controls/cells/calculatorengine.h"

#include "controls/core/amountarithmetic.h"
#include "controls/core/localeinfo.h"

#include <algorithm>

namespace qx::controls {

namespace {

constexpr const char* errorText = "E";
// The minus is taken off before AddDigit compares against this, so a negative number may have as
// many integer digits as a positive one.
constexpr std::size_t maxIntegerCharacters = 12;

// Captions in UTF-8: division sign, multiplication sign and em dash.
const std::array<CalcButton, 21> keypad{{
    {CALC_BACKSPACE, "<-", 0, 0, 1, 1, false},
    {CALC_CLEARENTRY, "CE", 1, 0, 1, 1, false},
    {CALC_CLEAR, "C", 2, 0, 2, 1, false},
    {'%', "%", 0, 1, 1, 1, false},
    {'/', "\u00F7", 1, 1, 1, 1, false},
    {'*', "\u00D7", 2, 1, 1, 1, false},
    {'-', "\u2014", 3, 1, 1, 1, false},
    {'7', "7", 0, 2, 1, 1, true},
    {'8', "8", 1, 2, 1, 1, true},
    {'9', "9", 2, 2, 1, 1, true},
    {'+', "+", 3, 2, 1, 1, false},
    {'4', "4", 0, 3, 1, 1, true},
    {'5', "5", 1, 3, 1, 1, true},
    {'6', "6", 2, 3, 1, 1, true},
    {'=', "=", 3, 3, 1, 2, false},
    {'1', "1", 0, 4, 1, 1, true},
    {'2', "2", 1, 4, 1, 1, true},
    {'3', "3", 2, 4, 1, 1, true},
    {'0', "0", 0, 5, 2, 1, true},
    {'.', ".", 2, 5, 1, 1, true},
    {CALC_SIGN, "+/-", 3, 5, 1, 1, false},
}};

// Asked anew at each use, so the key caption, the typing and the backspace work with the same
// character.
char decimalCharacter() { return CLocaleInfo::GetCharDec(); }

} // namespace

const std::array<CalcButton, 21>& CalculatorKeypad() { return keypad; }

// The pointer leads into the static table, so the caller does not own it and it stays valid.
const CalcButton* FindCalcButton(int code)
{
    const auto it = std::find_if(keypad.begin(), keypad.end(), [code](const CalcButton& b) { return b.code == code; });
    return it == keypad.end() ? nullptr : &*it;
}

std::string CalcButtonCaption(const CalcButton& button)
{
    return button.code == '.' ? std::string(1, decimalCharacter()) : std::string(button.caption);
}

// The value text is not cut to the new number of decimals; they limit further typing and the
// rounding of the display.
void CalculatorEngine::SetSettings(int decimals, const std::string& suffix)
{
    m_nDecimals = std::clamp(decimals, 0, 4);
    m_strSuffix = suffix;
}

// The result tells whether the owner should hear of the key, not whether the text changed: a digit
// alters m_strValue and still returns none. A code that has no case and is no digit changes
// nothing.
CalculatorEngine::Effect CalculatorEngine::ExecuteCommand(int code)
{
    switch (code) {
    case '+':
    case '-':
    case '*':
    case '/':
        OperatorKey(static_cast<char>(code));
        return Effect::none;
    case '=':
        EqualsKey();
        return Effect::valueChanged;
    case '%':
        PercentKey();
        return Effect::valueChanged;
    case CALC_CLEARENTRY:
        ClearEntryKey();
        return Effect::valueChanged;
    case CALC_CLEAR:
        ClearKey();
        return Effect::valueChanged;
    case CALC_SIGN:
        ToggleSign();
        return Effect::none;
    case '.':
        AddDecimalPoint();
        return Effect::none;
    case CALC_BACKSPACE:
        Backspace();
        return Effect::none;
    default:
        if (code >= '0' && code <= '9')
            AddDigit(static_cast<char>(code));
        return Effect::none;
    }
}

// With 2 + 3 × 4 =, the × key pushes 3, evaluates 2 + 3 to 5, then pushes 5 and × as the start of
// the next step, so = works out 5 × 4. If no number was entered since the last operator, nothing
// is pushed and the earlier operator stands.
void CalculatorEngine::OperatorKey(char op)
{
    if (m_bNumberEntered) {
        m_automat.PushNumber(m_strValue);
        m_automat.Evaluate(m_strValue, 4);
        m_automat.PushNumber(m_strValue);
        m_automat.PushOperator(op);
    }
    m_bNumberEntered = false;
    // The result stays in m_strValue for the display until the next digit clears it.
    m_bNewNumber = true;
    m_bOperatorPending = true;
    m_bDecimalPending = false;
}

void CalculatorEngine::EqualsKey()
{
    m_automat.PushNumber(m_strValue);
    m_automat.Evaluate(m_strValue, 4);
    m_bOperatorPending = false;
    m_bDecimalPending = false;
}

void CalculatorEngine::PercentKey()
{
    // Evaluates twice: first with the percent operator on the stack, then with that result pushed
    // back as an ordinary operand.
    m_automat.PushNumber(m_strValue);
    m_automat.PushOperator('%');
    m_automat.Evaluate(m_strValue, 4);
    m_automat.PushNumber(m_strValue);
    m_automat.Evaluate(m_strValue, 4);
    m_bOperatorPending = false;
    m_bDecimalPending = false;
}

void CalculatorEngine::ClearEntryKey()
{
    // The typed number is not pushed first, as EqualsKey does, so it takes no part in this
    // evaluation.
    m_automat.Evaluate(m_strValue, 4);
    m_bOperatorPending = false;
    m_bDecimalPending = false;
}

void CalculatorEngine::ClearKey()
{
    m_automat.RemoveAll();
    m_strValue = "0";
    m_bOperatorPending = false;
    m_bDecimalPending = false;
}

void CalculatorEngine::AddDigit(char digit)
{
    m_bNumberEntered = true;
    if (m_bNewNumber) {
        m_bNewNumber = false;
        m_strValue.clear();
    }
    // The sign is set aside while the digits are edited and put back at the end, so the length
    // limit and the leading zero test see digits alone: "-0" followed by 7 becomes "-7".
    const bool negative = !m_strValue.empty() && m_strValue.front() == '-';
    if (negative)
        m_strValue.erase(0, 1);
    // An error shown is replaced by the next number typed; a sign put in front of it stays.
    if (m_strValue == errorText)
        m_strValue.clear();
    const char dec = decimalCharacter();
    if (m_bDecimalPending && m_nDecimals > 0) {
        // A zero alone in the only decimal place adds nothing; the separator stays pending.
        if (!(m_nDecimals == 1 && digit == '0')) {
            // Separator and digit go in together, so typing leaves no text ending in a bare
            // separator: after 1, 2 and the decimal key the text is still "12", and 5 then adds
            // both characters.
            m_strValue += dec;
            m_strValue += digit;
            m_bDecimalPending = false;
        }
    } else if (const auto point = m_strValue.find(dec); point != std::string::npos) {
        const int fraction = static_cast<int>(m_strValue.size() - point - 1);
        // A zero that would fill the last decimal place adds nothing to the value.
        if (fraction < m_nDecimals && !(digit == '0' && fraction + 1 == m_nDecimals))
            m_strValue += digit;
    } else {
        if (m_strValue.size() < maxIntegerCharacters)
            m_strValue += digit;
        // Typing 5 after "0" gives "05" for a moment; the leading zero is dropped here and "5"
        // remains.
        if (m_strValue.size() > 1 && m_strValue.front() == '0')
            m_strValue.erase(0, 1);
    }
    if (negative)
        m_strValue.insert(0, 1, '-');
}

void CalculatorEngine::AddDecimalPoint()
{
    // m_bNewNumber stays set, so the next digit clears this "0" before the separator and the digit
    // are added.
    if (m_bNewNumber) {
        m_strValue = "0";
        m_bDecimalPending = true;
        return;
    }
    if (m_strValue.find(decimalCharacter()) == std::string::npos)
        m_bDecimalPending = true;
}

void CalculatorEngine::ToggleSign()
{
    m_bNumberEntered = true;
    if (!m_strValue.empty() && m_strValue.front() == '-')
        m_strValue.erase(0, 1);
    else
        m_strValue.insert(0, 1, '-');
}

void CalculatorEngine::Backspace()
{
    m_bNumberEntered = true;
    const bool negative = !m_strValue.empty() && m_strValue.front() == '-';
    if (negative)
        m_strValue.erase(0, 1);
    // A separator left at the end goes with the digit behind it: "1.5" becomes "1", not "1.". When
    // the last digit goes, "0" takes its place and a minus is kept, so "-5" becomes "-0".
    if (!m_strValue.empty()) {
        m_strValue.pop_back();
        if (!m_strValue.empty() && m_strValue.back() == decimalCharacter())
            m_strValue.pop_back();
    }
    if (m_strValue.empty())
        m_strValue = "0";
    if (negative)
        m_strValue.insert(0, 1, '-');
    m_bDecimalPending = false;
}

bool CalculatorEngine::SetText(const std::string& text)
{
    if (text.empty()) {
        m_strValue = "0";
        return true;
    }
    if (text == "-") {
        m_strValue = "-0";
        return true;
    }
    // Checked before the assignment, so a refused text leaves the old value in place.
    if (!com::Currency::parse(text).isValid())
        return false;
    m_strValue = NormalizeValueText(text);
    return true;
}

std::string CalculatorEngine::NormalizeValueText(const std::string& text)
{
    // A locale sign of several characters matches no single character, so the text then passes
    // through unchanged.
    const std::string negative = CLocaleInfo::GetSymNeg();
    std::string value;
    for (char c : text)
        value += (negative.size() == 1 && c == negative[0]) ? '-' : c;
    return value;
}

bool CalculatorEngine::PasteText(const std::string& text)
{
    if (!com::Currency::parse(text).isValid())
        return false;
    m_strValue = text;
    return true;
}

std::string CalculatorEngine::FormatDisplay() const
{
    com::Currency value = com::Currency::parse(m_strValue);
    // A text that does not parse is shown as a default Currency, while m_strValue keeps it.
    if (!value.isValid())
        value = com::Currency();
    std::int64_t rounded = 0;
    // The amount is held in ten-thousandths, so four decimals need no rounding and the rounded
    // result is then ignored. If the rounding reports an error, the unrounded value is shown.
    if (VelRound64C(value.tenThousandths(), std::min(m_nDecimals, 3), rounded) == 0 && m_nDecimals < 4)
        value = com::Currency::fromTenThousandths(rounded);
    return CLocaleInfo::GetTheLocaleInfo().CurrencyToDispText(value, m_nDecimals, nullptr, 0) + m_strSuffix;
}

} // namespace qx::controls
