/*
 * Recognises the two session statements without a general SQL parser. The text is trimmed, its
 * leading keywords are taken off a string_view one at a time, and what remains has to be exactly
 * one operand. Text that does not fit to its last character yields nothing instead of an error. A
 * parsed lock wait goes back out through lockTimeoutSql.
 */
#include "platform/ado/session_statement.h"

#include <cctype>
#include <charconv>

namespace qx::ado {

namespace {

std::string_view trimmedStatement(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    // Semicolons and white space may be mixed at the end, so "use x ; ;" becomes "use x"; a
    // leading semicolon stays and keeps the statement from matching.
    while (!text.empty() && (std::isspace(static_cast<unsigned char>(text.back())) || text.back() == ';'))
        text.remove_suffix(1);
    return text;
}

// Consumes `word` (ASCII, any case) followed by white space or the end.
bool takeWord(std::string_view& text, std::string_view word)
{
    if (text.size() < word.size())
        return false;
    // Only the text is folded, so `word` must be given in lower case.
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i])
            return false;
    // Keeps "used" from matching "use"; "use[db]" is refused as well, because white space must
    // follow the word.
    if (text.size() > word.size() && !std::isspace(static_cast<unsigned char>(text[word.size()])))
        return false;
    text = trimmedStatement(text.substr(word.size()));
    return true;
}

// [name], "name" or a bare name; the whole remaining text.
std::optional<std::string> databaseName(std::string_view text)
{
    if (text.size() >= 2 && ((text.front() == '[' && text.back() == ']') || (text.front() == '"' && text.back() == '"'))) {
        const char close = text.back();
        std::string name;
        for (std::size_t i = 1; i + 1 < text.size(); ++i) {
            name += text[i];
            // A closing character inside the name must be doubled: "[a]]b]" gives a]b, while
            // "[a]b]" gives nothing. The size test keeps the final delimiter from counting as the
            // second of a pair, as in "[a]]".
            if (text[i] == close) {
                if (i + 2 >= text.size() || text[i + 1] != close)
                    return std::nullopt;
                ++i;
            }
        }
        return name.empty() ? std::nullopt : std::optional(name);
    }
    for (char c : text)
        if (std::isspace(static_cast<unsigned char>(c)) || c == '[' || c == ']' || c == '"' || c == '\'')
            return std::nullopt;
    return text.empty() ? std::nullopt : std::optional(std::string(text));
}

} // namespace

std::optional<SessionStatement> parseSessionStatement(std::string_view sql)
{
    std::string_view text = trimmedStatement(sql);
    if (takeWord(text, "use")) {
        if (auto name = databaseName(text))
            return UseDatabase{std::move(*name)};
        return std::nullopt;
    }
    std::string_view rest = text;
    if (takeWord(rest, "set") && takeWord(rest, "lock_timeout")) {
        long value = 0;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        // Trailing text such as "5000 ms", a missing number or one too large for long all yield
        // nothing.
        if (ec != std::errc() || end != rest.data() + rest.size())
            return std::nullopt;
        return LockTimeout{value < 0 ? -1 : value};
    }
    return std::nullopt;
}

std::string lockTimeoutSql(const LockTimeout& timeout)
{
    // The two dialects differ at the ends of the range: -1 becomes 0, 0 becomes 1, and 5000 stays
    // 5000.
    const long milliseconds = timeout.milliseconds < 0 ? 0 : (timeout.milliseconds == 0 ? 1 : timeout.milliseconds);
    return "SET lock_timeout = " + std::to_string(milliseconds);
}

} // namespace qx::ado
