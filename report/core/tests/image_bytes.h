#pragma once
// Builds report images byte by byte, independent of the code under test: little-endian numbers
// and strings as the report file lays them out (texts given here are windows-1250 bytes already).

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

class ImageBytes {
public:
    ImageBytes& Int(std::int32_t v) { return Le(static_cast<std::uint32_t>(v), 4); }
    ImageBytes& Short(std::int16_t v) { return Le(static_cast<std::uint16_t>(v), 2); }
    ImageBytes& Char(char c)
    {
        bytes += c;
        return *this;
    }
    ImageBytes& Float(float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return Le(bits, 4);
    }
    ImageBytes& Raw(const std::string& raw)
    {
        bytes += raw;
        return *this;
    }
    // A string: optional span block, then the count and the characters.
    ImageBytes& Str(const std::string& text, std::initializer_list<std::pair<int, int>> spans = {})
    {
        if (spans.size() > 0) {
            Int(-1234).Int(static_cast<std::int32_t>(spans.size()));
            for (const auto& [start, length] : spans)
                Int(start).Int(length);
            Int(-1234);
        }
        return Int(static_cast<std::int32_t>(text.size())).Raw(text);
    }
    // A string of the old format: a 16-bit count and the characters.
    ImageBytes& OldStr(const std::string& text)
    {
        return Short(static_cast<std::int16_t>(text.size())).Raw(text);
    }
    ImageBytes& Ints(std::initializer_list<std::int32_t> values)
    {
        for (std::int32_t v : values)
            Int(v);
        return *this;
    }
    ImageBytes& Strs(std::initializer_list<const char*> texts)
    {
        for (const char* t : texts)
            Str(t);
        return *this;
    }
    std::size_t size() const { return bytes.size(); }

    std::string bytes;

private:
    ImageBytes& Le(std::uint32_t v, int width)
    {
        for (int i = 0; i < width; ++i)
            bytes += static_cast<char>(v >> (8 * i));
        return *this;
    }
};
