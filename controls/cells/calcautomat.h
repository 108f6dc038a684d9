#pragma once
// The calculator's expression: a stack of number and operator tokens. Multiplication and division
// are applied as soon as their right operand arrives, addition and subtraction when the next
// operator or the result is asked for, so the stack never holds more than "a + b *".

#include "controls/core/export.h"
#include "platform/com/currency.h"

#include <string>
#include <string_view>
#include <vector>

namespace qx::controls {

class QV_EXPORT CVelToken {
public:
    enum Kind { number = 0, operation = 1 };

    // A number 0.
    CVelToken() = default;
    // An operator token ('+', '-', '*', '/', '%', '=').
    explicit CVelToken(char op) : m_nKind(operation), m_cOperator(op) {}
    // A number read as an amount in the user's locale; text that is no amount gives an invalid one.
    explicit CVelToken(std::string_view text);

    Kind GetKind() const { return m_nKind; }
    bool IsNumber() const { return m_nKind == number; }
    char GetOperator() const { return m_cOperator; }
    const com::Currency& GetValue() const { return m_value; }
    bool IsValid() const { return m_value.isValid(); }

    // this = this op right. A product or quotient that overflows, a division by zero and an
    // invalid operand leave this invalid; other operators change nothing.
    void Apply(char op, const CVelToken& right);

private:
    Kind m_nKind = number;
    char m_cOperator = 0;
    com::Currency m_value;
};

class QV_EXPORT CVelCalcAutomat {
public:
    // A number typed or shown: replaces a number on top, completes a pending * or /, or follows + -;
    // on any other operator it is dropped.
    void PushNumber(std::string_view text);
    // An operator. Two in a row: the second replaces the first. On a number: + - = reduce what is
    // pending (= pushes no operator), % divides the number by 100, * / wait for their right operand.
    void PushOperator(char op);
    // Reduces the whole stack, leaves the result as its only token and writes it: "E" when it is
    // invalid, else the amount in the user's locale, rounded when decimals < 4.
    void Evaluate(std::string& text, int decimals);
    void RemoveAll() { m_tokens.clear(); }

    bool IsEmpty() const { return m_tokens.empty(); }
    const std::vector<CVelToken>& Tokens() const { return m_tokens; }

private:
    bool Pop(CVelToken& token);
    void Push(const CVelToken& token) { m_tokens.push_back(token); }
    // Reduces "a op x" below the number x, if any, and pushes the result.
    void ReducePending(CVelToken x);

    std::vector<CVelToken> m_tokens; // back is the top
};

} // namespace qx::controls
