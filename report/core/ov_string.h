#pragma once
// The text type of the report engine: UTF-8 text whose characters are shared between copies, with
// a table of marked sub-expressions (spans) that the report script evaluates separately. Positions
// and lengths are bytes; windows-1250 exists only where a report file stores the text.

#include "report/core/scrivel_export.h"

#include <compare>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace qx::report {

// A marked sub-expression: its first byte and its length in bytes.
struct expr_span {
    std::int32_t start = 0;
    std::int32_t length = 0;
    bool operator==(const expr_span&) const = default;
};

// Character data shared by the strings that hold it; strings change it only while they hold it alone.
struct SCRIVEL_EXPORT string_data {
    // The characters, NUL-terminated, in the record's own allocation, right after it: a string
    // costs one allocation. Their room is fixed when the record is made.
    struct Text {
        char* chars = nullptr;
        char* get() const { return chars; }
        char& operator[](std::size_t i) const { return chars[i]; }
    } text;
    std::uint32_t capacity = 0;   // bytes for text, terminator included
    std::int32_t refs = 0;
    std::vector<expr_span> spans; // committed spans, then the pending one
    std::int32_t spanCount = 0;

    // A record with room for `capacity` bytes, all zero.
    static string_data* New(std::size_t capacity);
    static void operator delete(void* record) { ::operator delete(record); }

    string_data(const string_data&) = delete;
    string_data& operator=(const string_data&) = delete;

    // Connect returns the count before it; Disconnect the count after it, deleting the record at 0.
    std::int32_t Connect();
    std::int32_t Disconnect();

private:
    string_data() = default;
};

class SCRIVEL_EXPORT ov_string {
public:
    ov_string() = default;
    // Copies, moves and ends are inline: cells carry ten strings each, copied and moved by the thousand.
    ov_string(const ov_string& other) noexcept : m_data(other.m_data)
    {
        if (m_data)
            m_data->Connect();
    }
    ov_string(ov_string&& other) noexcept : m_data(other.m_data) { other.m_data = nullptr; }
    ov_string(const char* text);
    explicit ov_string(std::string_view text);
    ov_string(char c, int n);
    explicit ov_string(int value);
    explicit ov_string(long value);
    explicit ov_string(unsigned value);
    explicit ov_string(unsigned long value);
    ~ov_string()
    {
        if (m_data)
            Release();
    }

    ov_string& operator=(const ov_string& other);
    ov_string& operator=(ov_string&& other) noexcept;
    ov_string& operator=(const char* text);
    ov_string& operator=(char c);
    ov_string& operator=(unsigned char c);
    ov_string& operator=(int value);
    ov_string& operator=(long value);
    ov_string& operator=(unsigned value);
    ov_string& operator=(unsigned long value);
    ov_string& operator=(float value);

    // Sharing
    void Connect(string_data* data);
    void Disconnect(string_data* data);
    void Swap(ov_string& other) noexcept;
    string_data* GetData() const { return m_data; }
    // A writable buffer for at most n bytes and the terminator; the text ends at the first NUL.
    char* Create(int n, char unused = 0);
    void SetLen(unsigned n);

    // Reading
    int Len() const;
    int IsEmpty() const { return Len() == 0; }
    operator const char*() const { return m_data ? m_data->text.get() : nullptr; }
    std::string_view View() const;
    // Writing through the reference first gives this string data of its own.
    char& operator[](int i);
    char operator[](int i) const;
    char GetUChar(int i) const;
    int Find(char c, int from = 0) const;
    int HasSubStr(const char* what) const;
    int InStr(const ov_string& what) const;

    // New strings
    ov_string SubStr(int start, int count) const;
    ov_string Trim() const;
    ov_string LTrim() const;
    ov_string RTrim() const;
    ov_string operator+(const ov_string& other) const;
    ov_string operator+(const char* text) const;
    ov_string operator+(char c) const;
    ov_string operator+(unsigned char value) const;
    ov_string operator+(int value) const;
    ov_string operator+(unsigned value) const;
    ov_string operator+(long value) const;
    ov_string operator+(unsigned long value) const;
    ov_string operator+(float value) const;

    // Changing in place
    ov_string& operator+=(const ov_string& other);
    ov_string& operator+=(const char* text);
    ov_string& operator+=(char c);
    void Replace(const ov_string& what, const ov_string& with);

    // Spans
    int StartSubExpr(int start = -1, int unused = -1);
    int EndSubExpr(int end = -1, int unused = -1);
    int SetSubExpr(const ov_string& s);
    int SetSubExprInfo(int i, int start, int length);
    int GetSubExprInfo(int i, int& start, int& length) const;
    int GetSubExprNo() const { return m_data ? m_data->spanCount : 0; }
    ov_string GetSubExpr(int i) const;
    void ResetExpressions();
    static int GetSubStr(const ov_string& src, ov_string& out, int& pos, char open, char close);
    int RestoreExpressions(char open, char close);

    // The highest span index SetSubExprInfo accepts; beyond it the call is refused.
    static constexpr int kMaxSpanIndex = 1 << 16;

    // 0 from the library's loading on; no string operation reads it.
    static int m_nInitValue;

protected:
    // A new record with an empty text for n characters; with connect not 0 this string holds it in
    // place of its data. A record not held belongs to the caller.
    string_data* CreateStringData(int n, int connect);
    // 0 when `at` begins with `what`, -1 otherwise.
    static int HasString(const char* at, const char* what);

private:
    static string_data* NewData(std::size_t n);
    void Hold(string_data* data);
    void Release() noexcept;
    void Take(std::string_view text);
    void Detach();
    string_data& EnsureSpanTable();
    void Append(std::string_view text, const ov_string* shareable);
    ov_string Joined(std::string_view text) const;

    string_data* m_data = nullptr;
};

// Comparisons of the texts by string_compare: an empty string equals a null pointer.
SCRIVEL_EXPORT bool operator==(const ov_string& a, const ov_string& b);
SCRIVEL_EXPORT bool operator==(const ov_string& a, const char* b);
SCRIVEL_EXPORT std::strong_ordering operator<=>(const ov_string& a, const ov_string& b);
SCRIVEL_EXPORT std::strong_ordering operator<=>(const ov_string& a, const char* b);

SCRIVEL_EXPORT int string_len(const char* text);
SCRIVEL_EXPORT int string_compare(const char* a, const char* b);
SCRIVEL_EXPORT int string_type(const char* text);
SCRIVEL_EXPORT bool IsLessEq(const ov_string& a, const ov_string& b);
SCRIVEL_EXPORT ov_string UCase(const ov_string& s);
SCRIVEL_EXPORT ov_string LCase(const ov_string& s);

} // namespace qx::report
