#pragma once
// Tokens of the report script: names, numbers (with a decimal point, an exponent or as 0x hex),
// unquoted dates (2024.01.31), strings in double quotes ("" for a quote inside), operators, and
// line ends, which separate statements as ';' does. A quote starts a comment to the line's end.

#include "report/core/ov_variant.h"

#include <string>
#include <string_view>
#include <vector>

namespace qx::report::script {

enum class TokenKind { name, literal, op, separator, end };

struct Token {
    TokenKind kind = TokenKind::end;
    std::string text;  // the name or operator as written
    ov_variant value;  // a literal's value
    int line = 1;      // 1-based, within the text given to Tokenize
    int column = 1;
};

// Throws basic_exeption (21, unexpected lexeme) with the place for a character the language lacks
// or a string without its closing quote.
std::vector<Token> Tokenize(std::string_view source);

// "'x' (wiersz 2, kolumna 5)": a token and its place, for error comments.
std::string Place(const Token& token);

} // namespace qx::report::script
