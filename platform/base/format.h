#pragma once
// printf-style formatting into std::string, and the message-insert syntax of message texts.
// Numbers are written in the C locale ('.' as the decimal point) whatever locale the process runs in;
// Polish number text comes from the locale-aware value types.

#include <cstdarg>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace qx::base {

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string formatV(const char* pattern, std::va_list args) __attribute__((format(printf, 1, 0)));

// A name or value inside a Polish message, in Polish quotation marks: „text”.
std::string inQuotes(std::string_view text);

// One insert of a message text: text or a number.
class MessageArg {
public:
    MessageArg(std::string_view text) : value_(std::string(text)) {}
    MessageArg(const char* text) : value_(std::string(text ? text : "")) {}
    MessageArg(const std::string& text) : value_(text) {}
    template <typename Int>
        requires std::is_integral_v<Int>
    MessageArg(Int number) : value_(static_cast<std::int64_t>(number))
    {
    }
    MessageArg(double number) : value_(number) {}

    const std::variant<std::string, std::int64_t, double>& value() const { return value_; }

private:
    std::variant<std::string, std::int64_t, double> value_;
};

// Fills a message text: %1..%99 insert an argument, optionally with a printf conversion as in
// "%1!ls!", "%2!d!" or "%3!08X!"; %% gives '%', %n a line break, %r a carriage return, %t a tab,
// "%." '.', "%!" '!', "% " a space, and %0 ends the text. An insert without its argument stays as
// written; a conversion that does not fit the argument's kind writes the argument in its plain form.
std::string formatMessage(std::string_view text, std::span<const MessageArg> args);
inline std::string formatMessage(std::string_view text, std::initializer_list<MessageArg> args)
{
    return formatMessage(text, std::span<const MessageArg>(args.begin(), args.size()));
}

} // namespace qx::base
