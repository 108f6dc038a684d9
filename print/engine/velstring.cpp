/*
 * Builds strings from numbers, wide text and string resources, and searches, strips, replaces and
 * formats them. One table of texts by number serves the whole process: RegisterStringResource
 * fills it and LoadStringResource reads it, for the constructors and for MsgFormatVel alike. A
 * text must be registered before it is asked for, because a string built from a number copies the
 * text at that moment and does not follow later changes.
 */
#include "print/engine/velstring.h"

#include "platform/base/format.h"
#include "platform/base/textcase.h"

#include <QtCore/QString>

#include <cstdint>
#include <map>
#include <optional>
#include <mutex>

namespace qx::print {

namespace {

// The lock guards texts; both functions that touch the map hold it for their whole run.
struct StringTable {
    std::mutex lock;
    std::map<unsigned int, std::string> texts;
};

StringTable& Strings()
{
    // Built on first use, so a registration made while other static objects are being initialised
    // already finds the table ready.
    static StringTable table;
    return table;
}

} // namespace

CVelString::CVelString(long value) : std::string(base::format("%ld", value)) {}
CVelString::CVelString(unsigned long value) : std::string(base::format("%lu", value)) {}
CVelString::CVelString(int value) : std::string(base::format("%d", value)) {}
CVelString::CVelString(short value) : std::string(base::format("%hd", value)) {}
CVelString::CVelString(unsigned short value) : std::string(base::format("%hu", value)) {}

CVelString::CVelString(unsigned int value, unsigned char mode)
{
    if (mode == 0)
        assign(base::format("%u", value));
    else if (mode == 1)
        assign(LoadStringResource(value));
}

namespace {

// Callers pass a resource number cast to a text pointer; no text lives at such a low address.
std::optional<unsigned int> ResourceNumber(const void* text)
{
    const auto value = reinterpret_cast<std::uintptr_t>(text);
    // Null is not resource 0: it means no text, and the constructors leave the string empty.
    // Numbers 1 to 65535 are looked up.
    if (value == 0 || value >= 65536)
        return std::nullopt;
    return static_cast<unsigned int>(value);
}

} // namespace

CVelString::CVelString(const char* text)
{
    if (const auto id = ResourceNumber(text))
        assign(LoadStringResource(*id));
    else if (text)
        assign(text);
}

CVelString::CVelString(const unsigned short* text)
{
    if (const auto id = ResourceNumber(text))
        assign(LoadStringResource(*id));
    else if (text)
        assign(QString::fromUtf16(reinterpret_cast<const char16_t*>(text)).toStdString());
}

int CVelString::FindNoCaseVel(char c) const
{
    // A zero character becomes an empty pattern, which is found at 0.
    return FindNoCaseVel(std::string_view(&c, c ? 1 : 0));
}

int CVelString::FindNoCaseVel(const char* text) const
{
    const CVelString pattern(text);
    return FindNoCaseVel(std::string_view(pattern));
}

int CVelString::FindNoCaseVel(std::string_view text) const
{
    // The index counts bytes, not letters: in "Łódź" the pattern "DŹ" is found at 4, after two
    // letters of two bytes each.
    const std::size_t at = base::toUpper(*this).find(base::toUpper(text));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

std::string CVelString::StripOfVel(std::string_view text, std::string_view set)
{
    // Whole characters: a Polish letter of the set never takes a byte of another letter with it.
    const auto characterLength = [](std::string_view s, std::size_t i) {
        // Starting at 1 guarantees progress even on a stray continuation byte, so the loops below
        // always end.
        std::size_t n = 1;
        // UTF-8 continuation bytes have the top bits 10. The letter ł is C5 82, and 82 masked with
        // C0 gives 80, so its length is 2. Comparing bytes alone would confuse it with ń, C5 84,
        // which shares the first byte.
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80)
            ++n;
        return n;
    };
    std::string result;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = characterLength(text, i);
        const std::string_view character = text.substr(i, n);
        bool inSet = false;
        for (std::size_t j = 0; j < set.size() && !inSet; j += characterLength(set, j))
            inSet = set.substr(j, characterLength(set, j)) == character;
        if (!inSet)
            result.append(character);
        i += n;
    }
    return result;
}

std::string CVelString::SubstVel(std::string_view text, std::string_view from, std::string_view to)
{
    // An empty pattern is found at every position without moving pos forward, so the loop below
    // would never end.
    if (from.empty())
        return std::string(text);
    std::string result;
    std::size_t pos = 0;
    // Replacing "aa" by "b" in "aaa" matches at 0 and continues from 2, which gives "ba".
    for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, pos)) {
        result.append(text.substr(pos, at - pos));
        result.append(to);
        pos = at + from.size();
    }
    result.append(text.substr(pos));
    return result;
}

void RegisterStringResource(unsigned int id, std::string text)
{
    StringTable& table = Strings();
    std::lock_guard guard(table.lock);
    // Registering a number again replaces its text.
    table.texts[id] = std::move(text);
}

// Returns a copy made while the lock is held, so the result stays valid when the entry is replaced
// later.
std::string LoadStringResource(unsigned int id)
{
    StringTable& table = Strings();
    std::lock_guard guard(table.lock);
    const auto found = table.texts.find(id);
    return found == table.texts.end() ? std::string() : found->second;
}

namespace {

// The format is a resource or the caller's own text, never text from outside.
std::string Formatted(const std::string& format, va_list args)
{
    // The number of an unregistered text ends here: the result is empty and the arguments are not
    // read.
    if (format.empty())
        return {};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return base::formatV(format.c_str(), args);
#pragma GCC diagnostic pop
}

} // namespace

std::string MsgFormatVel(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = Formatted(CVelString(format), args);
    va_end(args);
    return text;
}

// The compiler cannot check the arguments against a text found at run time, so the caller must
// pass exactly the types its conversions name.
std::string MsgFormatVel(unsigned int formatId, ...)
{
    va_list args;
    va_start(args, formatId);
    std::string text = Formatted(LoadStringResource(formatId), args);
    va_end(args);
    return text;
}

} // namespace qx::print
