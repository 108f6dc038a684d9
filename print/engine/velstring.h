#pragma once
// Text helpers of the print engine: a string built from any integer, search without regard to
// case (Polish letters included), removal of a set of characters, replacement of every occurrence,
// doubled quotes, and printf formatting from a literal format or from a compiled-in string table.

#include "print/engine/pressan_export.h"

#include <cstdarg>
#include <string>
#include <string_view>

namespace qx::print {

class PRESSAN_EXPORT CVelString : public std::string {
public:
    CVelString() = default;
    CVelString(const std::string& text) : std::string(text) {}
    // A value below 65536 in place of the address is the number of a string resource.
    CVelString(const char* text);
    CVelString(const unsigned char* text) : std::string(text ? reinterpret_cast<const char*>(text) : "") {}
    // Wide text in the program's narrow encoding (UTF-8); below 65536 a string resource, as above.
    CVelString(const unsigned short* text);
    // Exactly n bytes, zero bytes included.
    CVelString(const char* text, int n) : std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0) {}
    CVelString(char c, int n) : std::string(n > 0 ? static_cast<std::size_t>(n) : 0, c) {}
    explicit CVelString(long value);
    explicit CVelString(unsigned long value);
    explicit CVelString(int value);
    explicit CVelString(short value);
    explicit CVelString(unsigned short value);
    // Mode 0: the number; mode 1: the string resource of that number; any other mode: empty.
    CVelString(unsigned int value, unsigned char mode);
    virtual ~CVelString() = default;

    // Byte index of the first occurrence ignoring case, or -1; an empty pattern is found at 0.
    int FindNoCaseVel(char c) const;
    int FindNoCaseVel(std::string_view text) const;
    // The pattern made as by the text constructor: a null text is empty (found at 0), a number
    // below 65536 names a string resource.
    int FindNoCaseVel(const char* text) const;
    std::string StripOfVel(std::string_view set) const { return StripOfVel(*this, set); }
    static std::string StripOfVel(std::string_view text, std::string_view set);
    // Left to right, without overlaps; the replacement is never searched again. An empty `from`
    // leaves the text as it is.
    std::string SubstVel(std::string_view from, std::string_view to) const { return SubstVel(*this, from, to); }
    static std::string SubstVel(std::string_view text, std::string_view from, std::string_view to);
    // A null replacement inserts nothing.
    std::string SubstVel(std::string_view from, const char* to) const { return SubstVel(*this, from, to); }
    static std::string SubstVel(std::string_view text, std::string_view from, const char* to)
    {
        return SubstVel(text, from, std::string_view(to ? to : ""));
    }
    std::string DoubleQuoteVel() const { return DoubleQuoteVel(*this); }
    static std::string DoubleQuoteVel(std::string_view text) { return SubstVel(text, "\"", "\"\""); }
};

// The process's string table: compiled-in texts by number. Missing numbers give an empty text.
PRESSAN_EXPORT void RegisterStringResource(unsigned int id, std::string text);
PRESSAN_EXPORT std::string LoadStringResource(unsigned int id);

// The format made as by the text constructor: a number below 65536 names a string resource.
PRESSAN_EXPORT std::string MsgFormatVel(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The format is a compiled-in resource, never text from outside.
PRESSAN_EXPORT std::string MsgFormatVel(unsigned int formatId, ...);

} // namespace qx::print
