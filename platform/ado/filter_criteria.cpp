/*
 * Turns the text of a filter or a search into comparisons that can be evaluated. A
 * recursive-descent parser reads OR over AND over single clauses or parenthesized groups, building
 * a tree of nodes; the tree is then flattened into a list of alternatives, each a list of
 * comparisons that must hold together. The parser refuses an OR group inside an AND, which is why
 * flattening never has to multiply groups out. A search takes the same clause syntax but just one
 * clause, without the tree. Errors leave through one function that quotes the text around the
 * current position.
 */
#include "platform/ado/filter_criteria.h"

#include "platform/ado/criteria_quote.h"
#include "platform/ado/error.h"
#include "platform/base/ascii.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace qx::ado {

namespace {

struct OperatorName {
    std::string_view text;
    CompareOp op;
};

// Longest first, so that "<=" is not read as "<".
constexpr std::array kOperators{
    OperatorName{"<=", CompareOp::LessEqual}, OperatorName{">=", CompareOp::GreaterEqual},
    OperatorName{"<>", CompareOp::NotEqual},  OperatorName{"=", CompareOp::Equal},
    OperatorName{"<", CompareOp::Less},       OperatorName{">", CompareOp::Greater},
};

// The cast matters: isspace is undefined for the negative values that a plain char may hold in
// non-ASCII text.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// One to `most` digits at `pos`.
std::optional<int> digitsAt(std::string_view text, std::size_t& pos, std::size_t most)
{
    // A longer run of digits fails instead of being split: "12345" with `most` 4 gives no value.
    // pos may have moved even then, so callers give up on the whole text after a failure.
    const std::size_t start = pos;
    int value = 0;
    while (pos < text.size() && pos - start < most && qx::base::isAsciiDigit(text[pos]))
        value = value * 10 + (text[pos++] - '0');
    if (pos == start || (pos < text.size() && qx::base::isAsciiDigit(text[pos])))
        return std::nullopt;
    return value;
}

// On a mismatch pos stays where it was, so this also serves to test for an optional part, such as
// the seconds of a time.
bool take(std::string_view text, std::size_t& pos, char wanted)
{
    if (pos >= text.size() || text[pos] != wanted)
        return false;
    ++pos;
    return true;
}

bool isWordChar(char c)
{
    // Bytes from 0x80 up count as letters, so a UTF-8 letter in a field name is never cut in the
    // middle.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// Far beyond any criteria a program builds; far below what the stack holds.
constexpr int kMaxNesting = 100;

// One node of the parse: a clause, or a group of nodes joined by one connective.
struct Node {
    // A clause node uses `clause` and leaves `parts` empty; the other two kinds use `parts`, with
    // at least two entries.
    enum class Kind { Clause, And, Or } kind = Kind::Clause;
    Comparison clause;
    std::vector<Node> parts;
    bool parenthesized = false;
};

// Holds a view of the text, which must outlive the parser; the results own their strings. pos_
// never passes the end of the text, and the subtractions and substr calls below rely on that.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    Node parseAll()
    {
        Node node = parseOr();
        skipSpaces();
        // parseOr stops at the first thing it cannot continue with, so leftover text is an error
        // here: in "a=1) OR b=2" the stray parenthesis is what remains.
        if (pos_ < text_.size())
            fault(text_[pos_] == ')' ? "nawias zamykający bez otwierającego" : "nieoczekiwany tekst");
        return node;
    }

    // No parentheses or connectives are accepted: "a=1 AND b=2" fails at the AND.
    Comparison parseOneClause()
    {
        Comparison clause = parseComparison();
        skipSpaces();
        if (pos_ < text_.size())
            fault("wyszukiwanie przyjmuje jeden warunek");
        return clause;
    }

private:
    [[noreturn]] void fault(const std::string& what) const
    {
        // pos_ counts from 0, the message from 1. A fault found after a value has been read
        // therefore points just past that value.
        fail(ErrorClass::BadCriteria,
             quotedCriteria(text_, pos_) + ": " + what + " (znak " + std::to_string(pos_ + 1) + ").");
    }

    void skipSpaces()
    {
        while (pos_ < text_.size() && isSpace(text_[pos_]))
            ++pos_;
    }

    // A keyword (AND, OR, LIKE, NULL) in any case, not followed by a letter of a longer word.
    bool takeKeyword(std::string_view word)
    {
        // Spaces stay skipped even when the word is not found, which is harmless as every next
        // step skips them too.
        skipSpaces();
        if (text_.size() - pos_ < word.size())
            return false;
        // `word` must be given in capitals, since only the text's letters are raised.
        for (std::size_t i = 0; i < word.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(text_[pos_ + i])) != word[i])
                return false;
        // Keeps "ORDER" from being read as OR followed by "DER".
        if (pos_ + word.size() < text_.size() && isWordChar(text_[pos_ + word.size()]))
            return false;
        pos_ += word.size();
        return true;
    }

    // OR binds loosest: "a=1 OR b=2 AND c=3" becomes an Or node of the clause a and an And node of
    // b and c. A lone operand is returned as it is, without a group around it.
    Node parseOr()
    {
        Node first = parseAnd();
        if (!takeKeyword("OR"))
            return first;
        Node node{Node::Kind::Or, {}, {std::move(first)}};
        do
            node.parts.push_back(parseAnd());
        while (takeKeyword("OR"));
        return node;
    }

    Node parseAnd()
    {
        Node first = parsePrimary();
        if (!takeKeyword("AND"))
            return first;
        Node node{Node::Kind::And, {}, {std::move(first)}};
        do
            node.parts.push_back(parsePrimary());
        while (takeKeyword("AND"));
        // Only parentheses can bring an Or node here, as in "a=1 AND (b=2 OR c=3)". Refusing it
        // keeps each AND group a plain list of clauses, which andGroup() depends on.
        for (const auto& part : node.parts)
            if (part.kind == Node::Kind::Or)
                fault("grupy połączonej przez OR nie można łączyć przez AND");
        return node;
    }

    Node parsePrimary()
    {
        skipSpaces();
        if (pos_ < text_.size() && text_[pos_] == '(') {
            // Each level is a few frames of this parser and of the walks over its tree: a bound keeps
            // any text from exhausting the stack.
            if (++depth_ > kMaxNesting)
                fault("za dużo zagnieżdżonych nawiasów (najwyżej " + std::to_string(kMaxNesting) + ")");
            ++pos_;
            Node inner = parseOr();
            // depth_ counts the parentheses open now, not all those seen: "(a=1) OR (b=2)" never
            // goes above 1. A fault skips the decrement, but it also ends the parse.
            --depth_;
            skipSpaces();
            if (pos_ >= text_.size() || text_[pos_] != ')')
                fault("brak nawiasu zamykającego");
            ++pos_;
            inner.parenthesized = true;
            return inner;
        }
        Node node;
        node.clause = parseComparison();
        return node;
    }

    std::string parseFieldName()
    {
        skipSpaces();
        if (pos_ >= text_.size())
            fault("brak nazwy pola");
        // In brackets everything up to the first ] is the name, spaces included. Without them the
        // name ends at the first character that is neither a word character nor a dot.
        if (text_[pos_] == '[') {
            const std::size_t close = text_.find(']', pos_ + 1);
            if (close == std::string_view::npos)
                fault("brak nawiasu ] po nazwie pola");
            std::string name(text_.substr(pos_ + 1, close - pos_ - 1));
            if (name.empty())
                fault("pusta nazwa pola");
            pos_ = close + 1;
            return name;
        }
        const std::size_t start = pos_;
        while (pos_ < text_.size() && (isWordChar(text_[pos_]) || text_[pos_] == '.'))
            ++pos_;
        if (pos_ == start)
            fault("brak nazwy pola");
        return std::string(text_.substr(start, pos_ - start));
    }

    CompareOp parseOperator()
    {
        skipSpaces();
        if (takeKeyword("LIKE"))
            return CompareOp::Like;
        // At the end of the text substr gives an empty view, which matches no operator, so the
        // loop needs no check of its own.
        for (const auto& entry : kOperators) {
            if (text_.substr(pos_, entry.text.size()) == entry.text) {
                pos_ += entry.text.size();
                return entry.op;
            }
        }
        fault("brak operatora porównania");
    }

    // Expects pos_ on the opening sign and leaves it after the closing one. Only the apostrophe
    // can be doubled to stand for itself: 'it''s' gives it's, while a # always closes.
    std::string delimited(char close, const char* missing)
    {
        std::string value;
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size())
                fault(missing);
            if (text_[pos_] == close && close == '\'' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                value += '\'';
                pos_ += 2;
            } else if (text_[pos_] == close) {
                ++pos_;
                return value;
            } else {
                value += text_[pos_++];
            }
        }
    }

    CriteriaValue parseValue()
    {
        skipSpaces();
        if (pos_ >= text_.size())
            fault("brak wartości");
        if (text_[pos_] == '\'')
            return {CriteriaValue::Kind::Text, delimited('\'', "niezamknięty apostrof")};
        if (text_[pos_] == '#') {
            std::string between = delimited('#', "niezamknięty znak #");
            // Text between # signs that does not scan as a date is no error: it is compared as
            // text. A date keeps its written form beside its parts.
            if (const auto date = scanCriteriaDate(between))
                return {CriteriaValue::Kind::Date, std::move(between), *date};
            return {CriteriaValue::Kind::Text, std::move(between)};
        }
        if (takeKeyword("NULL"))
            return {CriteriaValue::Kind::Null, {}};
        return {CriteriaValue::Kind::Number, parseNumber()};
    }

    // [sign] [$] digits [. digits] [E [sign] digits], or the sign after the dollar; the dollar is
    // dropped, the rest kept as written.
    std::string parseNumber()
    {
        std::string number;
        const auto takeSign = [&] {
            // number.empty() allows one sign in all: "-$5" and "$-5" both give "-5", while in
            // "-$-5" the second sign is left over and no digit is found.
            if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+') && number.empty())
                number += text_[pos_++];
        };
        takeSign();
        if (pos_ < text_.size() && text_[pos_] == '$') {
            ++pos_;
            takeSign();
        }
        bool anyDigit = false;
        while (pos_ < text_.size() && (qx::base::isAsciiDigit(text_[pos_]) || text_[pos_] == '.')) {
            anyDigit = anyDigit || qx::base::isAsciiDigit(text_[pos_]);
            number += text_[pos_++];
        }
        if (anyDigit && pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            // The exponent is taken only when a digit follows. In "1e+" the e stays unread, and
            // the check below then refuses it as a letter stuck to the number.
            std::size_t end = pos_ + 1;
            if (end < text_.size() && (text_[end] == '-' || text_[end] == '+'))
                ++end;
            if (end < text_.size() && qx::base::isAsciiDigit(text_[end])) {
                while (end < text_.size() && qx::base::isAsciiDigit(text_[end]))
                    ++end;
                number += text_.substr(pos_, end - pos_);
                pos_ = end;
            }
        }
        if (!anyDigit || (pos_ < text_.size() && isWordChar(text_[pos_])))
            fault("wartość musi być liczbą, tekstem w apostrofach lub datą między znakami #");
        return number;
    }

    // Strips the wildcards from the pattern and records their places as a shape: "ab" is Whole,
    // "ab*" Prefix, "*ab*" Contains, and "*" or "**" Any. "*ab" and "a*b" are refused.
    void shapeLike(Comparison& clause)
    {
        if (clause.value.kind != CriteriaValue::Kind::Text)
            fault("LIKE wymaga tekstu w apostrofach");
        std::string& pattern = clause.value.text;
        const auto wild = [](char c) { return c == '*' || c == '%'; };
        const bool leading = !pattern.empty() && wild(pattern.front());
        // Removed before the end is looked at, so that a lone "*" is not counted at both ends.
        if (leading)
            pattern.erase(0, 1);
        const bool trailing = !pattern.empty() && wild(pattern.back());
        if (trailing)
            pattern.pop_back();
        for (char c : pattern)
            if (wild(c))
                fault("symbol wieloznaczny dozwolony tylko na końcu wzorca albo na obu jego końcach");
        if (leading && pattern.empty())
            clause.like = LikeShape::Any;
        else if (leading && !trailing)
            fault("symbol wieloznaczny na początku wzorca wymaga drugiego na jego końcu");
        else if (leading)
            clause.like = LikeShape::Contains;
        else if (trailing)
            clause.like = LikeShape::Prefix;
        else
            clause.like = LikeShape::Whole;
    }

    Comparison parseComparison()
    {
        Comparison clause;
        clause.field = parseFieldName();
        clause.op = parseOperator();
        clause.value = parseValue();
        // LIKE with NULL is refused in shapeLike(), which wants text; the other branch covers the
        // ordering operators.
        if (clause.op == CompareOp::Like)
            shapeLike(clause);
        else if (clause.value.kind == CriteriaValue::Kind::Null && clause.op != CompareOp::Equal &&
                 clause.op != CompareOp::NotEqual)
            fault("NULL można porównać tylko przez = lub <>");
        return clause;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

// Must not be given an Or node or a tree holding one, as it would join the alternatives as if by
// AND. Nested And groups melt into one list: "a=1 AND (b=2 AND c=3)" gives a, b, c.
std::vector<Comparison> andGroup(const Node& node)
{
    if (node.kind == Node::Kind::Clause)
        return {node.clause};
    std::vector<Comparison> group;
    for (const auto& part : node.parts) {
        auto inner = andGroup(part);
        group.insert(group.end(), inner.begin(), inner.end());
    }
    return group;
}

void collectOr(const Node& node, Criteria& out)
{
    // Or nodes inside Or nodes are opened too, so "a=1 OR (b=2 OR (c=3 AND d=4))" gives three
    // alternatives: a, b, and c with d.
    if (node.kind == Node::Kind::Or) {
        for (const auto& part : node.parts)
            collectOr(part, out);
        return;
    }
    out.anyOf.push_back(andGroup(node));
}

} // namespace

// Accepts year-month-day with dashes or month/day/year with slashes, then optionally a time. Only
// the form is checked, not whether a month or hour is in range.
std::optional<DateParts> scanCriteriaDate(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    std::size_t pos = 0;
    const auto first = digitsAt(text, pos, 4);
    if (!first || pos >= text.size() || (text[pos] != '-' && text[pos] != '/'))
        return std::nullopt;
    const char separator = text[pos++];
    const auto second = digitsAt(text, pos, 2);
    if (!second || !take(text, pos, separator))
        return std::nullopt;
    const auto third = digitsAt(text, pos, separator == '-' ? 2 : 4);
    if (!third)
        return std::nullopt;
    // The parts run from year to second whatever the written order: "2024-3-14" and "3/14/2024"
    // both start 2024, 3, 14.
    DateParts parts = separator == '-' ? DateParts{*first, *second, *third} : DateParts{*third, *first, *second};
    if (pos < text.size()) {
        // Exactly one space or T may stand before the time, and hour and minute must both follow
        // it; the seconds may be left out.
        if (text[pos] != ' ' && text[pos] != 'T')
            return std::nullopt;
        ++pos;
        const auto hour = digitsAt(text, pos, 2);
        const bool colon = take(text, pos, ':');
        const auto minute = digitsAt(text, pos, 2);
        if (!hour || !colon || !minute)
            return std::nullopt;
        parts[3] = *hour;
        parts[4] = *minute;
        if (take(text, pos, ':')) {
            const auto second = digitsAt(text, pos, 2);
            if (!second)
                return std::nullopt;
            parts[5] = *second;
        }
    }
    // Anything left over, such as a fraction of a second, makes the whole text no date.
    if (pos != text.size())
        return std::nullopt;
    return parts;
}

std::string quotedCriteria(std::string_view text, std::size_t at)
{
    constexpr std::size_t kMostQuotedBytes = 80;
    if (text.size() <= kMostQuotedBytes)
        return "„" + std::string(text) + "”";
    const auto continues = [&](std::size_t i) { return i < text.size() && (text[i] & 0xC0) == 0x80; };
    // Centres the window on `at` but keeps it inside the text. With 200 bytes, `at` 100 quotes
    // bytes 60 to 139, `at` 10 starts at 0, and `at` 190 starts at 120 rather than 150. The length
    // check above keeps the subtraction from wrapping.
    std::size_t begin = std::min(at > kMostQuotedBytes / 2 ? at - kMostQuotedBytes / 2 : 0,
                                 text.size() - kMostQuotedBytes);
    std::size_t end = begin + kMostQuotedBytes;
    // Both ends move inward to the start of a UTF-8 character, so the quote may be a few bytes
    // shorter but holds no half character.
    while (continues(begin) && begin < end)
        ++begin;
    while (continues(end) && end > begin)
        --end;
    return std::string(begin > 0 ? "„…" : "„") + std::string(text.substr(begin, end - begin)) +
           (end < text.size() ? "…”" : "”");
}

// Empty or blank text is not an empty filter here: it fails for want of a field name.
Criteria parseCriteria(std::string_view text)
{
    Criteria criteria;
    collectOr(Parser(text).parseAll(), criteria);
    return criteria;
}

Comparison parseSingleComparison(std::string_view text) { return Parser(text).parseOneClause(); }

} // namespace qx::ado
