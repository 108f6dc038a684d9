#pragma once
// The parsed form of report scripts: expressions and statements, each knowing the place in its
// text that an error names. The interpreter runs them; nothing here evaluates.

#include "report/core/ov_variant.h"
#include "report/runtime/script_lexer.h"

#include <memory>
#include <string>
#include <vector>

namespace qx::report::script {

struct Expression;
struct Statement;
using ExpressionPtr = std::unique_ptr<Expression>;
using StatementPtr = std::unique_ptr<Statement>;
using Block = std::vector<StatementPtr>;

enum class ExpressionKind { literal, name, member, call, unary, binary };

struct Expression {
    ExpressionKind kind;
    Token at;                          // where it starts, for error texts
    ov_variant value;                  // literal
    std::string name;                  // name, call, member (the table), operator
    std::string key;                   // the name in lower case: names compare without case
    std::string field;                 // member
    std::vector<ExpressionPtr> operands; // call arguments, unary and binary operands
};

enum class StatementKind { expression, assignment, dim, conditional, forLoop, whileLoop, returnValue };

struct Declaration {
    std::string name;
    std::string key;
    std::string type;      // as written after As; empty for none
    ExpressionPtr bound;   // the upper bound of an array, or none
    Token at;
};

struct Statement {
    StatementKind kind;
    Token at;
    ExpressionPtr target;                 // assignment: a name or a call (array element); loop variable
    ExpressionPtr value;                  // expression, assignment value, return value, loop start
    ExpressionPtr limit;                  // for: upper limit; while: condition
    ExpressionPtr step;                   // for
    std::vector<Declaration> declarations;
    std::vector<ExpressionPtr> conditions; // if / elseif conditions
    std::vector<Block> blocks;            // their blocks, then the else block; a loop's body
};

struct Function {
    std::string name;
    std::string key;
    std::vector<std::string> parameters; // their keys
    Block body;
    Token at;
};

// A module or a program section: functions, and the statements outside them in order.
struct Program {
    std::vector<std::shared_ptr<Function>> functions;
    Block statements;
};

// Parses a whole script. Throws basic_exeption with the engine's codes (20 expected lexeme,
// 21 unexpected lexeme) and the place.
Program Parse(std::string_view source);

} // namespace qx::report::script
