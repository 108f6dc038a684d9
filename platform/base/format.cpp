#include "platform/base/format.h"

#include "platform/base/ascii.h"

#include <cstdio>
#include <locale.h>

namespace qx::base {

namespace {

// Switches the calling thread to the C locale for the duration of a conversion.
class CLocaleScope {
public:
    CLocaleScope() : previous_(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t cLocale()
    {
        static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return locale;
    }
    locale_t previous_;
};

} // namespace

std::string formatV(const char* pattern, std::va_list args)
{
    const CLocaleScope cLocale;
    std::va_list copy;
    va_copy(copy, args);
    char small[256];
    const int length = std::vsnprintf(small, sizeof small, pattern, copy);
    va_end(copy);
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < sizeof small) return std::string(small, static_cast<std::size_t>(length));
    std::string out(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(out.data(), out.size() + 1, pattern, args);
    return out;
}

std::string format(const char* pattern, ...)
{
    std::va_list args;
    va_start(args, pattern);
    std::string out = formatV(pattern, args);
    va_end(args);
    return out;
}

std::string inQuotes(std::string_view text)
{
    return "„" + std::string(text) + "”";
}

namespace {

struct Escape {
    char code;
    const char* text;
};
constexpr Escape escapes[] = {{'%', "%"}, {'n', "\n"}, {'r', "\r"}, {'t', "\t"},
                              {'.', "."}, {'!', "!"}, {' ', " "}};

const char* escapeText(char code)
{
    for (const auto& e : escapes)
        if (e.code == code) return e.text;
    return nullptr;
}

// A printf conversion written inside "!...!": flags, width, precision, length and one conversion letter.
struct Conversion {
    std::string flags; // everything before the length modifiers
    char letter = 's';
};

Conversion parseConversion(std::string_view written)
{
    Conversion c;
    if (written.empty()) return c;
    c.letter = written.back();
    std::string_view head = written.substr(0, written.size() - 1);
    while (!head.empty() && std::string_view("hlLqjzt").find(head.back()) != std::string_view::npos)
        head.remove_suffix(1);
    for (char ch : head)
        if (std::string_view("-+ #0123456789.").find(ch) != std::string_view::npos) c.flags += ch;
    return c;
}

std::string plainText(const MessageArg& arg)
{
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return std::to_string(v);
            else
                return format("%g", v);
        },
        arg.value());
}

std::string convert(const MessageArg& arg, const Conversion& c)
{
    const std::string_view integerLetters = "diouxXc";
    const std::string_view floatLetters = "eEfFgGaA";
    if (const auto* text = std::get_if<std::string>(&arg.value()); text && (c.letter == 's' || c.letter == 'S'))
        return format(("%" + c.flags + "s").c_str(), text->c_str());
    if (const auto* n = std::get_if<std::int64_t>(&arg.value()); n && integerLetters.find(c.letter) != std::string_view::npos) {
        if (c.letter == 'c') return std::string(1, static_cast<char>(*n));
        return format(("%" + c.flags + "ll" + c.letter).c_str(), static_cast<long long>(*n));
    }
    if (const auto* d = std::get_if<double>(&arg.value()); d && floatLetters.find(c.letter) != std::string_view::npos)
        return format(("%" + c.flags + c.letter).c_str(), *d);
    return plainText(arg);
}

} // namespace

std::string formatMessage(std::string_view text, std::span<const MessageArg> args)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '%' || i + 1 == text.size()) {
            out += c;
            ++i;
            continue;
        }
        const char code = text[i + 1];
        if (code == '0') break;
        if (const char* escaped = escapeText(code)) {
            out += escaped;
            i += 2;
            continue;
        }
        if (!qx::base::isAsciiDigit(code)) {
            out += c;
            ++i;
            continue;
        }
        std::size_t end = i + 2;
        if (end < text.size() && qx::base::isAsciiDigit(text[end])) ++end;
        const int number = std::stoi(std::string(text.substr(i + 1, end - i - 1)));
        Conversion conversion;
        if (end < text.size() && text[end] == '!') {
            const std::size_t close = text.find('!', end + 1);
            if (close != std::string_view::npos) {
                conversion = parseConversion(text.substr(end + 1, close - end - 1));
                end = close + 1;
            }
        }
        if (number <= static_cast<int>(args.size()))
            out += convert(args[static_cast<std::size_t>(number - 1)], conversion);
        else
            out += text.substr(i, end - i);
        i = end;
    }
    return out;
}

} // namespace qx::base
