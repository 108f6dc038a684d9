/*
 * Does the arithmetic of the calculator on amounts with four decimals. PushNumber and PushOperator
 * feed the stack and reduce it as they go, and Evaluate folds what is left into one number. For 2
 * + 3 * 4 = the stack goes from "2 + 3 *" to "2 + 12" when the 4 arrives and to 14 at the "=". An
 * invalid value is carried through each later step and ends as "E".
 */
#include "controls/cells/calcautomat.h"

#include "controls/core/amountarithmetic.h"

namespace qx::controls {

CVelToken::CVelToken(std::string_view text) : m_value(com::Currency::parse(text)) {}

void CVelToken::Apply(char op, const CVelToken& right)
{
    // Invalidity spreads from either operand, but an unknown operator leaves even an invalid value
    // as it was.
    if (!m_value.isValid() || !right.m_value.isValid()) {
        if (op == '+' || op == '-' || op == '*' || op == '/' || op == '%')
            m_value.setStatus(com::ValueStatus::invalid);
        return;
    }
    // Amounts are whole numbers of ten-thousandths: 1.5 is 15000.
    const std::int64_t a = m_value.tenThousandths();
    const std::int64_t b = right.m_value.tenThousandths();
    std::int64_t result = 0;
    switch (op) {
    case '+':
        m_value = m_value + right.m_value;
        return;
    case '-':
        m_value = m_value - right.m_value;
        return;
    case '*':
        if (VelMul64C(a, b, result, velRoundAddend) != 0) {
            m_value = com::Currency();
            m_value.setStatus(com::ValueStatus::invalid);
            return;
        }
        break;
    case '/':
    case '%':
        if (VelDiv64C(a, b, result, 0) != 0) {
            m_value = com::Currency();
            m_value.setStatus(com::ValueStatus::invalid);
            return;
        }
        break;
    default:
        return;
    }
    m_value = com::Currency::fromTenThousandths(result);
}

// On an empty stack the token keeps its content, which Evaluate relies on.
bool CVelCalcAutomat::Pop(CVelToken& token)
{
    if (m_tokens.empty())
        return false;
    token = m_tokens.back();
    m_tokens.pop_back();
    return true;
}

void CVelCalcAutomat::ReducePending(CVelToken x)
{
    CVelToken op;
    CVelToken left;
    if (Pop(op)) {
        // A number found under x stops the test before the second Pop, so only that token has to
        // go back.
        if (!op.IsNumber() && Pop(left)) {
            left.Apply(op.GetOperator(), x);
            x = left;
        } else {
            Push(op);
        }
    }
    Push(x);
}

void CVelCalcAutomat::PushNumber(std::string_view text)
{
    const CVelToken n(text);
    CVelToken top;
    if (!Pop(top)) {
        Push(n);
        return;
    }
    if (top.IsNumber()) {
        Push(n);
        return;
    }
    switch (top.GetOperator()) {
    case '*':
    case '/': {
        // An operator is only ever pushed above a number, since PushOperator ignores an empty
        // stack, so there is a left operand to take.
        CVelToken left;
        Pop(left);
        left.Apply(top.GetOperator(), n);
        Push(left);
        break;
    }
    case '+':
    case '-':
        Push(top);
        Push(n);
        break;
    default: // '=' or '%' left by two operators in a row: neither it nor the number stays
        break;
    }
}

void CVelCalcAutomat::PushOperator(char op)
{
    CVelToken top;
    if (!Pop(top))
        return;
    if (!top.IsNumber()) { // of two operators in a row the second replaces the first
        Push(CVelToken(op));
        return;
    }
    switch (op) {
    case '+':
    case '-':
        ReducePending(top);
        Push(CVelToken(op));
        break;
    case '=':
        ReducePending(top);
        break;
    case '%':
        // Only the number on top is divided: 200 + 10 % leaves "200 + 0.1", not a tenth of 200.
        top.Apply('/', CVelToken(std::string_view("100")));
        Push(top);
        break;
    default:
        Push(top);
        Push(CVelToken(op));
        break;
    }
}

void CVelCalcAutomat::Evaluate(std::string& text, int decimals)
{
    CVelToken result;
    // Trailing operators are dropped: "2 + 3 *" gives 5. The reset to 0 matters when the stack
    // runs out, as the operator would otherwise stay as the result.
    while (Pop(result) && !result.IsNumber())
        result = CVelToken();
    CVelToken op;
    CVelToken left;
    while (Pop(op)) {
        if (!Pop(left))
            break;
        left.Apply(op.GetOperator(), result);
        result = left;
    }
    if (!result.IsValid()) {
        text = "E";
    } else {
        com::Currency value = result.GetValue();
        std::int64_t rounded = 0;
        // Four decimals are all an amount has, so from 4 up there is nothing to round. Only the
        // text is rounded: 1 / 3 with two decimals is written as 0.33, while 0.3333 goes back on
        // the stack.
        if (decimals < 4 && VelRound64C(value.tenThousandths(), decimals, rounded) == 0)
            value = com::Currency::fromTenThousandths(rounded);
        text = value.format();
    }
    m_tokens.clear();
    Push(result);
}

} // namespace qx::controls
