/*
 * Turns the text of a report script into a tree of functions and statements by recursive descent.
 * The text is split into tokens first, and one cursor then moves over them: a statement is chosen
 * by its leading word, and expressions fall through one function per precedence level. Each
 * parsing function leaves the cursor on the first token it does not take, and its caller decides
 * whether that token may stand there. Blocks stop at any closing word, and the construct that
 * opened the block checks that the word is its own. The first error throws; there is no recovery.
 */
#include "report/runtime/script_ast.h"

#include "platform/base/textcase.h"
#include "report/core/exeption.h"

namespace qx::report::script {

namespace {

// A literal does not match, so the string "end" in quotes cannot close a block. Case is ignored:
// ENDIF and EndIf both match endif.
bool Is(const Token& token, std::string_view word)
{
    return (token.kind == TokenKind::name || token.kind == TokenKind::op) && base::equalNoCase(token.text, word);
}

// The token list does not change after construction, so references returned by Peek stay valid
// while m_pos moves.
class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    // Functions are collected apart from the statements and are recognised at the top level only.
    // Inside a block the word function is reserved and starts no statement, so it ends as an
    // unexpected lexeme.
    Program Run()
    {
        Program program;
        for (;;) {
            SkipSeparators();
            if (Peek().kind == TokenKind::end)
                break;
            if (Is(Peek(), "function")) {
                program.functions.push_back(ParseFunction());
                // A function ends with its own closing words, so no separator is required after
                // it.
                continue;
            }
            program.statements.push_back(ParseStatement());
            // A stray closing word such as endif passes this check, but the next ParseStatement
            // finds no statement for it and ParsePrimary rejects it as reserved.
            EndOfStatement();
        }
        return program;
    }

private:
    // An index past the list gives the last token: with 5 tokens and m_pos 4, Peek(1) still reads
    // index 4. Run stops only on an end token, so the list must finish with one.
    const Token& Peek(int ahead = 0) const
    {
        const std::size_t i = std::min(m_pos + static_cast<std::size_t>(ahead), m_tokens.size() - 1);
        return m_tokens[i];
    }
    // Returns a copy, which callers keep as the place of a node. m_pos may run past the last
    // index, and Peek clamps it in the same way.
    Token Next() { return m_tokens[std::min(m_pos++, m_tokens.size() - 1)]; }
    bool Accept(std::string_view word)
    {
        if (!Is(Peek(), word))
            return false;
        ++m_pos;
        return true;
    }
    // With an expected word the comment reads like "'endif' zamiast 'x' (wiersz 2, kolumna 5)";
    // without one it is the place alone.
    [[noreturn]] static void Fail(unsigned code, const Token& at, std::string_view expected = {})
    {
        std::string comment = Place(at);
        if (!expected.empty())
            comment = "'" + std::string(expected) + "' zamiast " + comment;
        throw_basic_exeption(code, ov_string(std::string_view(comment)));
    }
    void Expect(std::string_view word)
    {
        if (!Accept(word))
            Fail(ovErrExpectedLexeme, Peek(), word);
    }
    void SkipSeparators()
    {
        while (Peek().kind == TokenKind::separator)
            ++m_pos;
    }
    // A statement ends at a separator, at the end, or where a block's closing word follows.
    void EndOfStatement()
    {
        // Only looks and takes nothing: a separator is left to SkipSeparators and a closing word
        // to whoever opened the block. This is what allows "if a then b = 1 endif" on one line.
        if (Peek().kind == TokenKind::separator || Peek().kind == TokenKind::end || AtBlockEnd())
            return;
        Fail(ovErrUnexpectedLexeme, Peek());
    }
    bool AtBlockEnd() const
    {
        // Closing words of every construct, whichever one is open. A word left out of this list
        // would be parsed as the start of a statement and fail there. The entry end covers the
        // two-word forms "end if" and "end function".
        static constexpr std::string_view kEnds[] = {"endif", "else", "elseif", "end", "next", "wend",
                                                     "endfunction"};
        for (std::string_view word : kEnds)
            if (Is(Peek(), word))
                return true;
        return false;
    }

    std::string Name()
    {
        if (Peek().kind != TokenKind::name)
            Fail(ovErrExpectedLexeme, Peek(), "nazwa");
        return Next().text;
    }

    // The caller has already seen the word function, so Next takes it unchecked. The name is kept
    // as written for display and in lower case as the key; parameters are kept in lower case only.
    std::shared_ptr<Function> ParseFunction()
    {
        auto function = std::make_shared<Function>();
        function->at = Next();
        function->name = Name();
        function->key = base::toLower(function->name);
        // The parentheses may be missing or empty. Accept(")") takes the end of an empty list, so
        // the loop runs only when at least one name must follow.
        if (Accept("(") && !Accept(")")) {
            do
                function->parameters.push_back(base::toLower(Name()));
            while (Accept(","));
            Expect(")");
        }
        // A return type is read and dropped; it leaves no trace in the tree.
        if (Accept("as"))
            Name();
        function->body = ParseBlock();
        // The block may have stopped at a foreign word. An endif here fails with 'end' as the
        // expected lexeme.
        if (!Accept("endfunction")) {
            Expect("end");
            Expect("function");
        }
        return function;
    }

    // The closing word stays unread for the caller. The end of the text also ends the block
    // without an error, and the caller's check for its own closing word then reports what is
    // absent.
    Block ParseBlock()
    {
        Block block;
        for (;;) {
            SkipSeparators();
            if (Peek().kind == TokenKind::end || AtBlockEnd())
                return block;
            block.push_back(ParseStatement());
            EndOfStatement();
        }
    }

    void ExpectEnd(std::string_view joined, std::string_view second)
    {
        if (Accept(joined))
            return;
        // Both words are checked before either is taken, so on failure the error points at the
        // first unread token and names the joined form.
        if (Is(Peek(), "end") && Is(Peek(1), second)) {
            m_pos += 2;
            return;
        }
        Fail(ovErrExpectedLexeme, Peek(), joined);
    }

    StatementPtr ParseStatement()
    {
        const Token& first = Peek();
        auto statement = std::make_unique<Statement>();
        statement->at = first;
        if (Accept("dim")) {
            statement->kind = StatementKind::dim;
            // "dim a(10), b as long" gives two declarations, the first with a bound and the second
            // with a type. The bound is a single expression and stands before as.
            do {
                Declaration declaration;
                declaration.at = Peek();
                declaration.name = Name();
                declaration.key = base::toLower(declaration.name);
                if (Accept("(")) {
                    declaration.bound = ParseExpression();
                    Expect(")");
                }
                if (Accept("as"))
                    declaration.type = Name();
                statement->declarations.push_back(std::move(declaration));
            } while (Accept(","));
            return statement;
        }
        if (Accept("if")) {
            statement->kind = StatementKind::conditional;
            // Condition i belongs to block i, and an else adds one block without a condition. So
            // if, elseif and else together give 2 conditions and 3 blocks, and a reader tells an
            // else by blocks being one longer.
            statement->conditions.push_back(ParseExpression());
            Expect("then");
            statement->blocks.push_back(ParseBlock());
            while (Accept("elseif")) {
                statement->conditions.push_back(ParseExpression());
                Expect("then");
                statement->blocks.push_back(ParseBlock());
            }
            // "else if" in two words puts a nested if into the else block, and that if needs a
            // closing of its own.
            if (Accept("else"))
                statement->blocks.push_back(ParseBlock());
            ExpectEnd("endif", "if");
            return statement;
        }
        if (Accept("for")) {
            statement->kind = StatementKind::forLoop;
            // Only the bare name is read here. ParseExpression would take "i = 1" as a comparison
            // and swallow the '=' expected next.
            statement->target = NameExpression();
            Expect("=");
            statement->value = ParseExpression();
            Expect("to");
            statement->limit = ParseExpression();
            if (Accept("step"))
                statement->step = ParseExpression();
            statement->blocks.push_back(ParseBlock());
            Expect("next");
            // The name after next is optional and not kept. A name on the following line is behind
            // a separator and so belongs to the next statement.
            if (Peek().kind == TokenKind::name)
                Next();
            return statement;
        }
        if (Accept("while")) {
            statement->kind = StatementKind::whileLoop;
            // The condition of a while loop is held in limit, the field that holds the upper bound
            // of a for loop.
            statement->limit = ParseExpression();
            statement->blocks.push_back(ParseBlock());
            Expect("wend");
            return statement;
        }
        if (Accept("return")) {
            statement->kind = StatementKind::returnValue;
            // A bare return leaves value unset. Without this test the separator would reach
            // ParseExpression and fail as unexpected.
            if (Peek().kind != TokenKind::separator && Peek().kind != TokenKind::end && !AtBlockEnd())
                statement->value = ParseExpression();
            return statement;
        }
        // A name or an element followed by '=' is an assignment; '=' inside an expression compares.
        if (first.kind == TokenKind::name && !IsReserved(first)) {
            // A trial read: for "total(1) + 2" ParsePrimary takes total(1), finds '+' instead of
            // '=', and the cursor goes back so that ParseExpression reads the whole from total
            // again.
            const std::size_t start = m_pos;
            ExpressionPtr target = ParsePrimary();
            // Only the first '=' assigns: "x = y = 2" stores the result of comparing y with 2. A
            // member such as t.f is no target, so "t.f = 1" is read as a comparison.
            if (Is(Peek(), "=") && (target->kind == ExpressionKind::name || target->kind == ExpressionKind::call)) {
                Next();
                statement->kind = StatementKind::assignment;
                statement->target = std::move(target);
                statement->value = ParseExpression();
                return statement;
            }
            m_pos = start;
        }
        ExpressionPtr expression = ParseExpression();
        statement->kind = StatementKind::expression;
        statement->value = std::move(expression);
        return statement;
    }

    ExpressionPtr NameExpression()
    {
        auto expression = std::make_unique<Expression>();
        expression->kind = ExpressionKind::name;
        expression->at = Peek();
        expression->name = Name();
        expression->key = base::toLower(expression->name);
        return expression;
    }

    // The left operand is always operands[0] and the right one operands[1].
    static ExpressionPtr MakeBinary(const Token& at, std::string op, ExpressionPtr left, ExpressionPtr right)
    {
        auto expression = std::make_unique<Expression>();
        expression->kind = ExpressionKind::binary;
        expression->at = at;
        expression->name = std::move(op);
        expression->operands.push_back(std::move(left));
        expression->operands.push_back(std::move(right));
        return expression;
    }

    // Levels from the loosest: or, and, not, comparison, &, + -, * / \ mod, unary -.
    ExpressionPtr ParseExpression() { return ParseOr(); }

    // The loop makes operators of one level group to the left, and the other binary levels do the
    // same: "a - b - c" becomes (a - b) - c. In "a or b and c" ParseAnd takes "b and c" before the
    // or node is built. The operator is stored in lower case whatever the spelling.
    ExpressionPtr ParseOr()
    {
        ExpressionPtr left = ParseAnd();
        while (Is(Peek(), "or")) {
            const Token at = Next();
            left = MakeBinary(at, "or", std::move(left), ParseAnd());
        }
        return left;
    }

    ExpressionPtr ParseAnd()
    {
        ExpressionPtr left = ParseNot();
        while (Is(Peek(), "and")) {
            const Token at = Next();
            left = MakeBinary(at, "and", std::move(left), ParseNot());
        }
        return left;
    }

    // The operand is a whole comparison, so "not a = b" means not (a = b). The call to itself
    // allows "not not a".
    ExpressionPtr ParseNot()
    {
        if (Is(Peek(), "not")) {
            auto expression = std::make_unique<Expression>();
            expression->kind = ExpressionKind::unary;
            expression->at = Next();
            expression->name = "not";
            expression->operands.push_back(ParseNot());
            return expression;
        }
        return ParseComparison();
    }

    // A '=' that reaches this level compares. After a match the list is tried again from its start
    // on the new token, so "a < b = c" compares the result of "a < b" with c.
    ExpressionPtr ParseComparison()
    {
        ExpressionPtr left = ParseConcatenation();
        static constexpr std::string_view kComparisons[] = {"=", "<>", "<", ">", "<=", ">="};
        for (;;) {
            bool found = false;
            for (std::string_view op : kComparisons)
                if (Peek().kind == TokenKind::op && Peek().text == op) {
                    const Token at = Next();
                    left = MakeBinary(at, std::string(op), std::move(left), ParseConcatenation());
                    found = true;
                    break;
                }
            if (!found)
                return left;
        }
    }

    // Joining is looser than adding: in "x" & 1 + 2 the sum is built first and then joined.
    ExpressionPtr ParseConcatenation()
    {
        ExpressionPtr left = ParseAdditive();
        while (Peek().kind == TokenKind::op && Peek().text == "&") {
            const Token at = Next();
            left = MakeBinary(at, "&", std::move(left), ParseAdditive());
        }
        return left;
    }

    ExpressionPtr ParseAdditive()
    {
        ExpressionPtr left = ParseMultiplicative();
        while (Peek().kind == TokenKind::op && (Peek().text == "+" || Peek().text == "-")) {
            const Token at = Next();
            left = MakeBinary(at, at.text, std::move(left), ParseMultiplicative());
        }
        return left;
    }

    ExpressionPtr ParseMultiplicative()
    {
        ExpressionPtr left = ParseUnary();
        while ((Peek().kind == TokenKind::op && (Peek().text == "*" || Peek().text == "/" || Peek().text == "\\")) ||
               Is(Peek(), "mod")) {
            const Token at = Next();
            left = MakeBinary(at, Is(at, "mod") ? "mod" : at.text, std::move(left), ParseUnary());
        }
        return left;
    }

    // A sign binds tighter than the binary operators: "-a * b" is (-a) * b. Since operands of '*'
    // are read here too, "2 * -3" needs no parentheses.
    ExpressionPtr ParseUnary()
    {
        if (Peek().kind == TokenKind::op && (Peek().text == "-" || Peek().text == "+")) {
            auto expression = std::make_unique<Expression>();
            expression->kind = ExpressionKind::unary;
            expression->at = Next();
            expression->name = expression->at.text;
            expression->operands.push_back(ParseUnary());
            return expression;
        }
        return ParsePrimary();
    }

    ExpressionPtr ParsePrimary()
    {
        const Token at = Peek();
        auto expression = std::make_unique<Expression>();
        expression->at = at;
        if (at.kind == TokenKind::literal) {
            Next();
            expression->kind = ExpressionKind::literal;
            expression->value = at.value;
            return expression;
        }
        if (Accept("(")) {
            // Parentheses get no node of their own; the shape of the inner tree keeps the
            // grouping.
            ExpressionPtr inner = ParseExpression();
            Expect(")");
            return inner;
        }
        if (Is(at, "true") || Is(at, "false")) {
            Next();
            expression->kind = ExpressionKind::literal;
            // Truth values are the whole numbers -1 and 0, the same ones ToLong gives for the
            // words true and false.
            expression->value = Is(at, "true") ? -1L : 0L;
            return expression;
        }
        // An unfinished expression ends up here: for "a +" at a line's end the error carries the
        // place of the separator.
        if (at.kind != TokenKind::name || IsReserved(at))
            Fail(ovErrUnexpectedLexeme, at);
        Next();
        // One field is read after a name. In "a.b.c" the second point is left to the caller, which
        // has no use for it and fails.
        if (Accept(".")) {
            expression->kind = ExpressionKind::member;
            expression->name = at.text;
            expression->key = base::toLower(at.text);
            expression->field = Name();
            return expression;
        }
        expression->name = at.text;
        expression->key = base::toLower(at.text);
        // A function call and an array element look alike in the text, so both become call nodes;
        // the parser does not tell them apart.
        if (Accept("(")) {
            expression->kind = ExpressionKind::call;
            if (!Accept(")")) {
                do
                    expression->operands.push_back(ParseExpression());
                while (Accept(","));
                Expect(")");
            }
            return expression;
        }
        expression->kind = ExpressionKind::name;
        return expression;
    }

    // The words true and false are not listed, because ParsePrimary turns them into literals
    // before it asks this.
    static bool IsReserved(const Token& token)
    {
        static constexpr std::string_view kReserved[] = {
            "dim", "as", "if", "then", "else", "elseif", "endif", "end", "and", "or", "not", "mod", "for", "to",
            "step", "next", "while", "wend", "return", "function", "endfunction",
        };
        for (std::string_view word : kReserved)
            if (Is(token, word))
                return true;
        return false;
    }

    std::vector<Token> m_tokens;
    std::size_t m_pos = 0;
};

} // namespace

// The whole text is tokenized before parsing starts, so a bad character near the end is reported
// ahead of a syntax error above it.
Program Parse(std::string_view source)
{
    return Parser(Tokenize(source)).Run();
}

} // namespace qx::report::script
