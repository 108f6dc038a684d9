/*
 * Turns the text of a report script into a flat list of tokens, each with its text, its place and,
 * for a literal, its value. One pass over the source picks the kind of token from the next
 * character and lets a helper consume the rest. The helpers share one position and the start of
 * the current line, so a token is recorded, or an error thrown, before the position moves past it.
 * Text that fits no rule ends the run with an exception, and no partial list is returned.
 */
#include "report/runtime/script_lexer.h"

#include "report/core/exeption.h"

#include <cctype>
#include <cstdlib>
#include <limits>

namespace qx::report::script {

namespace {

// Bytes from 0x80 up count as letters, so names may hold accented characters. The casts are needed
// because std::isalpha is undefined for a negative char.
bool IsNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || (static_cast<unsigned char>(c) & 0x80);
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// A whole number that fits 32 bits stays an integer; anything else is a number of four decimals,
// or a whole number when it is too large for four decimals.
ov_variant NumberValue(std::string_view text, bool whole)
{
    ov_variant value;
    if (whole) {
        const long long n = std::strtoll(std::string(text).c_str(), nullptr, 10);
        // 2147483647 stays an integer; 2147483648 goes on to the double below. Digits too many for
        // strtoll come back as its maximum, so they fail this range too.
        if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max() &&
            text.size() < 12) {
            value = static_cast<long>(n);
            return value;
        }
    }
    const double d = std::strtod(std::string(text).c_str(), nullptr);
    const std::size_t point = text.find('.');
    const bool exponent = text.find_first_of("eE") != std::string_view::npos;
    if (point != std::string_view::npos && !exponent) {
        // Decimal text is exact: 12.5000 is 125000 ten-thousandths, never a rounded double.
        const std::string_view decimals = text.substr(point + 1);
        // 14 digits before the point and 4 after make 18, which always fit a signed 64-bit
        // integer. Longer texts go through the double.
        if (decimals.size() <= 4 && point <= 14) {
            std::string digits(text.substr(0, point));
            digits += decimals;
            // Padding fixes the scale: "12.5" joins to "125" and becomes "125000"; ".5" becomes
            // "5000".
            digits.append(4 - decimals.size(), '0');
            value = ov_number(static_cast<std::int64_t>(std::strtoll(digits.c_str(), nullptr, 10)), ov_number::kDefaultFactor,
                              ov_number::kDefaultDigits);
            return value;
        }
    }
    // With four decimals 9e14 is stored as 9e18, just under the 64-bit limit of about 9.22e18.
    if (d > -9e14 && d < 9e14)
        value = ov_number(d, ov_number::kDefaultFactor, ov_number::kDefaultDigits);
    else
        value = ov_number(d, 1, 0);
    return value;
}

// Good for one run, since Run moves the token list out. The source must outlive that run, but the
// tokens keep their own copies of the text.
class Lexer {
public:
    explicit Lexer(std::string_view source) : m_source(source) {}

    std::vector<Token> Run()
    {
        while (m_pos < m_source.size()) {
            const char c = m_source[m_pos];
            if (c == '\n') {
                // Pushed before the line count changes, so the token belongs to the line it ends.
                Push(TokenKind::separator, "\n");
                Advance(1);
                ++m_line;
                m_lineStart = m_pos;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                Advance(1);
            } else if (c == '\'') {
                // Stops at the newline without consuming it, so a commented line still yields its
                // separator.
                while (m_pos < m_source.size() && m_source[m_pos] != '\n')
                    Advance(1);
            } else if (c == ';' || c == ':') {
                Push(TokenKind::separator, std::string(1, c));
                Advance(1);
            } else if (c == '"') {
                String();
            } else if (IsDigit(c) || (c == '.' && m_pos + 1 < m_source.size() && IsDigit(m_source[m_pos + 1]))) {
                // A point starts a number only when a digit follows; otherwise it is an operator,
                // which keeps table.field as three tokens.
                Number();
            } else if (IsNameStart(c)) {
                std::size_t end = m_pos;
                while (end < m_source.size() && IsNameChar(m_source[end]))
                    ++end;
                Push(TokenKind::name, std::string(m_source.substr(m_pos, end - m_pos)));
                Advance(end - m_pos);
            } else {
                Operator();
            }
        }
        // Closes every list, even that of an empty script, and gives errors at the end of the text
        // a place.
        Push(TokenKind::end, "");
        return std::move(m_tokens);
    }

private:
    void Advance(std::size_t n) { m_pos += n; }

    // Takes the place from the current position, with columns counted in bytes from 1. The
    // returned reference holds only until the next Push.
    Token& Push(TokenKind kind, std::string text)
    {
        Token token;
        token.kind = kind;
        token.text = std::move(text);
        token.line = m_line;
        token.column = static_cast<int>(m_pos - m_lineStart) + 1;
        m_tokens.push_back(std::move(token));
        return m_tokens.back();
    }

    // Reports the current position, so callers must fail before advancing. The token is built only
    // for Place and never joins the list.
    [[noreturn]] void Fail(std::string_view what)
    {
        Token token;
        token.kind = TokenKind::op;
        token.text = std::string(what);
        token.line = m_line;
        token.column = static_cast<int>(m_pos - m_lineStart) + 1;
        throw_basic_exeption(ovErrUnexpectedLexeme, ov_string(std::string_view(Place(token))));
    }

    // A doubled quote stands for one: "a""b" has the value a"b, while the token's text keeps the
    // quotes as written. A string may run over several lines.
    void String()
    {
        std::string text;
        std::size_t i = m_pos + 1;
        for (;;) {
            if (i >= m_source.size())
                Fail(m_source.substr(m_pos, std::min<std::size_t>(20, m_source.size() - m_pos)));
            if (m_source[i] == '"') {
                if (i + 1 < m_source.size() && m_source[i + 1] == '"') {
                    text += '"';
                    i += 2;
                    continue;
                }
                break;
            }
            text += m_source[i++];
        }
        Token& token = Push(TokenKind::literal, std::string(m_source.substr(m_pos, i + 1 - m_pos)));
        token.value = ov_string(std::string_view(text));
        // Lines inside the string are counted only after Push, so the token keeps the place of its
        // opening quote.
        for (std::size_t j = m_pos; j < i; ++j)
            if (m_source[j] == '\n') {
                ++m_line;
                m_lineStart = j + 1;
            }
        m_pos = i + 1;
    }

    std::size_t Digits(std::size_t i) const
    {
        while (i < m_source.size() && IsDigit(m_source[i]))
            ++i;
        return i;
    }

    void Number()
    {
        const std::size_t start = m_pos;
        if (m_source.substr(start, 2) == "0x" || m_source.substr(start, 2) == "0X") {
            std::size_t end = start + 2;
            while (end < m_source.size() && std::isxdigit(static_cast<unsigned char>(m_source[end])))
                ++end;
            if (end == start + 2)
                Fail(m_source.substr(start, 2));
            Token& token = Push(TokenKind::literal, std::string(m_source.substr(start, end - start)));
            token.value = static_cast<long>(std::strtoll(token.text.c_str() + 2, nullptr, 16));
            Advance(end - start);
            return;
        }
        // The date is tried before the fraction, or 2024.3.15 would split into 2024.3 and .15. A
        // day of three digits is no date: 1.2.345 gives 1.2 and .345.
        std::size_t end = Digits(start);
        // year.month.day: three runs of digits joined by points, the last two of one or two digits
        if (end < m_source.size() && m_source[end] == '.') {
            const std::size_t monthEnd = Digits(end + 1);
            if (monthEnd < m_source.size() && m_source[monthEnd] == '.' && monthEnd > end + 1 && monthEnd - end <= 3) {
                const std::size_t dayEnd = Digits(monthEnd + 1);
                if (dayEnd > monthEnd + 1 && dayEnd - monthEnd <= 3 && (dayEnd >= m_source.size() || !IsNameChar(m_source[dayEnd]))) {
                    const std::string text(m_source.substr(start, dayEnd - start));
                    // atoi stops at each point, so one text serves all three parts: in 2024.3.15
                    // they start at offsets 0, 5 and 7.
                    const int year = std::atoi(text.c_str());
                    const int month = std::atoi(text.c_str() + (end - start) + 1);
                    const int day = std::atoi(text.c_str() + (monthEnd - start) + 1);
                    Token& token = Push(TokenKind::literal, text);
                    token.value = ov_date(year, month, day, 0, 0);
                    Advance(dayEnd - start);
                    return;
                }
            }
        }
        bool whole = true;
        if (end < m_source.size() && m_source[end] == '.') {
            whole = false;
            end = Digits(end + 1);
        }
        if (end < m_source.size() && (m_source[end] == 'e' || m_source[end] == 'E')) {
            std::size_t exponent = end + 1;
            if (exponent < m_source.size() && (m_source[exponent] == '+' || m_source[exponent] == '-'))
                ++exponent;
            // Without digits the e is not consumed, so "2e" fails at the name check below.
            if (exponent < m_source.size() && IsDigit(m_source[exponent])) {
                whole = false;
                end = Digits(exponent);
            }
        }
        // A number may not run into a name: "12ab" fails, quoting "12a", instead of giving two
        // tokens.
        if (end < m_source.size() && IsNameStart(m_source[end]))
            Fail(m_source.substr(start, end + 1 - start));
        Token& token = Push(TokenKind::literal, std::string(m_source.substr(start, end - start)));
        token.value = NumberValue(token.text, whole);
        Advance(end - start);
    }

    void Operator()
    {
        // Pairs are tried first, or "<=" would come out as "<" and "=".
        static constexpr std::string_view kTwoCharacter[] = {"<=", ">=", "<>"};
        for (std::string_view op : kTwoCharacter)
            if (m_source.substr(m_pos, 2) == op) {
                Push(TokenKind::op, std::string(op));
                Advance(2);
                return;
            }
        static constexpr std::string_view kOneCharacter = "+-*/&=<>(),.\\";
        const char c = m_source[m_pos];
        if (kOneCharacter.find(c) == std::string_view::npos)
            Fail(std::string_view(&m_source[m_pos], 1));
        Push(TokenKind::op, std::string(1, c));
        Advance(1);
    }

    std::string_view m_source;
    std::size_t m_pos = 0;
    std::size_t m_lineStart = 0;
    int m_line = 1;
    std::vector<Token> m_tokens;
};

} // namespace

std::vector<Token> Tokenize(std::string_view source)
{
    return Lexer(source).Run();
}

// Gives, for example, 'x' (wiersz 2, kolumna 5). The end token has no text and a newline would
// break the message, so both are named in words.
std::string Place(const Token& token)
{
    const std::string text = token.kind == TokenKind::end ? "koniec tekstu" : token.text == "\n" ? "koniec wiersza" : token.text;
    return "'" + text + "' (wiersz " + std::to_string(token.line) + ", kolumna " + std::to_string(token.column) + ")";
}

} // namespace qx::report::script
