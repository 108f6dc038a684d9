/*
 * Keeps characters in counted records shared between strings, and arranges changes around that
 * sharing. A change either fills a new record and installs it through Hold, or edits the old one
 * while no other string holds it, which Detach ensures by copying. Spans live in the record, so
 * Detach and Append carry them along, while Take starts with none. They are built in order:
 * StartSubExpr, appended text, EndSubExpr. A string without a record reads as empty. The functions
 * at the end compare texts, classify them and change their case.
 */
#include "report/core/ov_string.h"

#include "report/core/decimal_text.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>

namespace qx::report {

std::int32_t string_data::Connect()
{
    return refs++;
}

std::int32_t string_data::Disconnect()
{
    // The result is kept in a local because the record, and the count in it, is gone once the
    // delete has run.
    const std::int32_t left = --refs;
    if (left == 0)
        delete this;
    return left;
}

// --- data management ---

int ov_string::m_nInitValue = 0;

// With connect 0 the record comes back with a count of 0. It must be connected before it is
// disconnected: a count going from 0 to -1 misses the test for 0, and the record stays allocated.
string_data* ov_string::CreateStringData(int n, int connect)
{
    string_data* data = NewData(static_cast<std::size_t>(std::max(n, 0)));
    if (connect)
        Hold(data);
    return data;
}

int ov_string::HasString(const char* at, const char* what)
{
    if (!at || !what)
        return -1;
    for (; *what; ++at, ++what)
        if (*at != *what)
            return -1;
    return 0;
}

string_data* string_data::New(std::size_t capacity)
{
    // One block carries the record and its characters. That is why string_data has its own
    // operator delete without a size: freeing must not assume the size of the bare record.
    void* record = ::operator new(sizeof(string_data) + capacity);
    auto* data = new (record) string_data;
    data->text.chars = static_cast<char*>(record) + sizeof(string_data);
    std::memset(data->text.chars, 0, capacity);
    data->capacity = static_cast<std::uint32_t>(capacity);
    return data;
}

string_data* ov_string::NewData(std::size_t n)
{
    return string_data::New(n + 1); // zeroed: the text starts empty
}

void ov_string::Hold(string_data* data)
{
    // The new record is connected before the old one is released. If both are the same record with
    // a count of 1, the count goes 1, 2, 1; the other order would delete the record and keep a
    // pointer to it.
    if (data)
        data->Connect();
    Release();
    m_data = data;
}

void ov_string::Release() noexcept
{
    if (m_data)
        m_data->Disconnect();
    m_data = nullptr;
}

// The text is copied before Hold lets go of the old record, so it may be a view into this string's
// own characters. The new record has no spans. A NUL inside the text ends it for later readers,
// because lengths run to the first NUL.
void ov_string::Take(std::string_view text)
{
    string_data* data = NewData(text.size());
    if (!text.empty())
        std::memcpy(data->text.get(), text.data(), text.size());
    Hold(data);
}

// Gives the string a record of its own before a write. Spans are copied with the text, the pending
// one included, but spare room is not: the copy is sized to the text and its terminator.
void ov_string::Detach()
{
    if (!m_data || m_data->refs <= 1)
        return;
    const std::string_view text = View();
    string_data* copy = NewData(text.size());
    std::memcpy(copy->text.get(), text.data(), text.size());
    copy->spans = m_data->spans;
    copy->spanCount = m_data->spanCount;
    Hold(copy);
}

string_data& ov_string::EnsureSpanTable()
{
    if (!m_data)
        Hold(NewData(0));
    else
        Detach();
    return *m_data;
}

// --- construction ---

ov_string::ov_string(const char* text)
{
    // A null pointer leaves the string without a record, while an empty text gives it one. Len is
    // 0 for both, but GetData, HasSubStr and InStr tell them apart.
    if (text)
        Take(text);
}

ov_string::ov_string(std::string_view text)
{
    Take(text);
}

ov_string::ov_string(char c, int n)
{
    string_data* data = NewData(std::max(n, 0));
    if (c != 0)
        std::memset(data->text.get(), c, std::max(n, 0));
    Hold(data);
}

ov_string::ov_string(int value) : ov_string(static_cast<long>(value)) {}

ov_string::ov_string(long value)
{
    Take(detail::DecimalText(value));
}

ov_string::ov_string(unsigned value) : ov_string(static_cast<unsigned long>(value)) {}

ov_string::ov_string(unsigned long value)
{
    Take(detail::UnsignedText(value));
}

ov_string& ov_string::operator=(const ov_string& other)
{
    if (m_data != other.m_data)
        Hold(other.m_data);
    return *this;
}

ov_string& ov_string::operator=(ov_string&& other) noexcept
{
    // Without this test, moving a string onto itself would release its record and leave it empty.
    if (this != &other) {
        Release();
        m_data = other.m_data;
        other.m_data = nullptr;
    }
    return *this;
}

ov_string& ov_string::operator=(const char* text)
{
    if (!text) {
        Release();
        return *this;
    }
    // The text may live in the data being released.
    const std::string copy(text);
    Take(copy);
    return *this;
}

ov_string& ov_string::operator=(char c)
{
    const char text[2] = {c, 0};
    Take(text[0] ? std::string_view(text, 1) : std::string_view());
    return *this;
}

ov_string& ov_string::operator=(unsigned char c)
{
    return *this = static_cast<char>(c);
}

ov_string& ov_string::operator=(int value)
{
    Take(detail::DecimalText(value));
    return *this;
}

ov_string& ov_string::operator=(long value)
{
    Take(detail::DecimalText(value));
    return *this;
}

ov_string& ov_string::operator=(unsigned value)
{
    Take(detail::UnsignedText(value));
    return *this;
}

ov_string& ov_string::operator=(unsigned long value)
{
    Take(detail::UnsignedText(value));
    return *this;
}

ov_string& ov_string::operator=(float value)
{
    Take(detail::FixedText(value, 6));
    return *this;
}

void ov_string::Connect(string_data* data)
{
    Hold(data);
}

void ov_string::Disconnect(string_data* data)
{
    if (!data)
        Release();
}

void ov_string::Swap(ov_string& other) noexcept
{
    std::swap(m_data, other.m_data);
}

// The old text is dropped, not carried into the buffer. The pointer is good until this string
// takes another record, and a copy made meanwhile shares the buffer and sees what is written to
// it.
char* ov_string::Create(int n, char)
{
    Hold(NewData(std::max(n, 0)));
    return m_data->text.get();
}

// With 5, "abcdefg" becomes "abcde" and "abc" gains two blanks. The cut counts bytes, so it can
// fall inside a multi-byte UTF-8 character. Spans are lost, as Take makes a new record.
void ov_string::SetLen(unsigned n)
{
    std::string text(View().substr(0, n));
    text.resize(n, ' ');
    Take(text);
}

// --- reading ---

int ov_string::Len() const
{
    return m_data ? static_cast<int>(std::strlen(m_data->text.get())) : 0;
}

std::string_view ov_string::View() const
{
    return m_data ? std::string_view(m_data->text.get()) : std::string_view();
}

char& ov_string::operator[](int i)
{
    Detach();
    return m_data->text[i];
}

char ov_string::operator[](int i) const
{
    return m_data->text[i];
}

char ov_string::GetUChar(int i) const
{
    const char c = (*this)[i];
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

int ov_string::Find(char c, int from) const
{
    const std::string_view text = View();
    const std::size_t at = text.find(c, static_cast<std::size_t>(std::max(from, 0)));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int ov_string::HasSubStr(const char* what) const
{
    if (!m_data)
        return 0;
    return View().find(what ? what : "") != std::string_view::npos ? 1 : 0;
}

int ov_string::InStr(const ov_string& what) const
{
    if (!m_data)
        return -1;
    const std::size_t at = View().find(what.View());
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// --- new strings ---

ov_string ov_string::SubStr(int start, int count) const
{
    const int length = Len();
    if (length == 0)
        return {};
    // A negative start moves to 0 without shortening the count: SubStr(-2, 3) of "abcdef" gives
    // "abc".
    start = std::max(start, 0);
    if (start >= length)
        return {};
    count = std::min(count, length - start);
    if (count <= 0)
        return {};
    // The whole text is returned by sharing the record, spans included; a shorter piece gets a new
    // record without spans.
    if (start == 0 && count == length)
        return *this;
    return ov_string(View().substr(start, count));
}

namespace {
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
} // namespace

ov_string ov_string::Trim() const
{
    return LTrim().RTrim();
}

ov_string ov_string::LTrim() const
{
    const std::string_view text = View();
    int first = 0;
    while (first < static_cast<int>(text.size()) && IsBlank(text[first]))
        ++first;
    return SubStr(first, static_cast<int>(text.size()) - first);
}

ov_string ov_string::RTrim() const
{
    const std::string_view text = View();
    int end = static_cast<int>(text.size());
    while (end > 0 && IsBlank(text[end - 1]))
        --end;
    return SubStr(0, end);
}

ov_string ov_string::Joined(std::string_view text) const
{
    if (Len() == 0)
        return ov_string(text);
    if (text.empty())
        return *this;
    std::string both(View());
    both += text;
    return ov_string(std::string_view(both));
}

ov_string ov_string::operator+(const ov_string& other) const
{
    if (Len() != 0 && other.Len() == 0)
        return *this;
    return Joined(other.View());
}

ov_string ov_string::operator+(const char* text) const
{
    return Joined(text ? std::string_view(text) : std::string_view());
}

ov_string ov_string::operator+(char c) const
{
    return Joined(c ? std::string_view(&c, 1) : std::string_view());
}

// Adds the value as a number: 65 added to "x" gives "x65", while the char overload with 'A' gives
// "xA".
ov_string ov_string::operator+(unsigned char value) const
{
    return Joined(detail::UnsignedText(value));
}

ov_string ov_string::operator+(int value) const
{
    return Joined(detail::DecimalText(value));
}

ov_string ov_string::operator+(unsigned value) const
{
    return Joined(detail::UnsignedText(value));
}

ov_string ov_string::operator+(long value) const
{
    return Joined(detail::DecimalText(value));
}

ov_string ov_string::operator+(unsigned long value) const
{
    return Joined(detail::UnsignedText(value));
}

ov_string ov_string::operator+(float value) const
{
    return Joined(detail::FixedText(value, 6));
}

// --- appending ---

void ov_string::Append(std::string_view text, const ov_string* shareable)
{
    if (text.empty())
        return;
    // A span table ties even an empty text to its record. SetSubExpr on an empty string depends on
    // this: taking over another record here would lose the span just started.
    const bool hasSpanTable = m_data && !m_data->spans.empty();
    if (Len() == 0 && !hasSpanTable) {
        if (shareable)
            Hold(shareable->m_data);
        else
            Take(text);
        return;
    }
    const std::size_t oldLength = static_cast<std::size_t>(Len());
    const std::size_t newLength = oldLength + text.size();
    // Writing in place needs sole ownership and room for the terminator. "abc" made by Take has a
    // capacity of 4, so one more byte makes newLength 4 and needs a new record; a larger buffer
    // from Create can take it here.
    if (m_data->refs == 1 && m_data->capacity > newLength) {
        std::memcpy(m_data->text.get() + oldLength, text.data(), text.size());
        m_data->text[newLength] = 0;
        return;
    }
    string_data* grown = NewData(newLength);
    std::memcpy(grown->text.get(), m_data->text.get(), oldLength);
    std::memcpy(grown->text.get() + oldLength, text.data(), text.size());
    grown->spans = m_data->spans;
    grown->spanCount = m_data->spanCount;
    Hold(grown);
}

ov_string& ov_string::operator+=(const ov_string& other)
{
    if (&other == this) {
        const ov_string copy(std::string(View()).c_str());
        Append(copy.View(), nullptr);
    } else {
        Append(other.View(), &other);
    }
    return *this;
}

ov_string& ov_string::operator+=(const char* text)
{
    if (text) {
        const std::string copy(text); // the text may live in this string's data
        Append(copy, nullptr);
    }
    return *this;
}

ov_string& ov_string::operator+=(char c)
{
    Append(c ? std::string_view(&c, 1) : std::string_view(), nullptr);
    return *this;
}

void ov_string::Replace(const ov_string& what, const ov_string& with)
{
    const std::string_view pattern = what.View();
    // An empty pattern would match without moving i forward, and the loop would not end.
    if (pattern.empty())
        return;
    const std::string_view text = View();
    std::string result;
    for (std::size_t i = 0; i < text.size();) {
        // A match is passed over whole and the replacement is not searched again: replacing "aa"
        // by "b" in "aaa" gives "ba".
        if (text.substr(i, pattern.size()) == pattern) {
            result += with.View();
            i += pattern.size();
        } else {
            result += text[i++];
        }
    }
    if (m_data)
        Take(result);
}

// --- spans ---

int ov_string::StartSubExpr(int start, int)
{
    string_data& data = EnsureSpanTable();
    // The pending span sits at index spanCount, just behind the committed ones, and is not counted
    // until EndSubExpr. Starting again before that overwrites its start.
    const int index = data.spanCount;
    if (static_cast<int>(data.spans.size()) <= index)
        data.spans.resize(index + 1);
    data.spans[index].start = start == -1 ? Len() : start;
    return index;
}

int ov_string::EndSubExpr(int end, int)
{
    if (!m_data || static_cast<int>(m_data->spans.size()) <= m_data->spanCount)
        return GetSubExprNo(); // no pending span
    Detach();
    expr_span& pending = m_data->spans[m_data->spanCount];
    // end is the position after the last byte. If the text was "ab" at the start and "xyz" has
    // been appended since, the span starts at 2 and gets the length 5 - 2 = 3.
    pending.length = (end == -1 ? Len() : end) - pending.start;
    return ++m_data->spanCount;
}

int ov_string::SetSubExpr(const ov_string& s)
{
    const ov_string piece(s); // s may be this string
    StartSubExpr(-1, -1);
    *this += piece;
    return EndSubExpr(-1, -1);
}

int ov_string::SetSubExprInfo(int i, int start, int length)
{
    if (i > kMaxSpanIndex)
        return 0;
    string_data& data = EnsureSpanTable();
    if (i < 0)
        return 0;
    // Entries skipped over stay at start 0 and length 0, and count as committed once spanCount
    // passes them.
    if (static_cast<int>(data.spans.size()) <= i)
        data.spans.resize(i + 1);
    data.spans[i] = {start, length};
    data.spanCount = std::max(data.spanCount, i + 1);
    return 1;
}

int ov_string::GetSubExprInfo(int i, int& start, int& length) const
{
    if (i < 0 || i >= GetSubExprNo())
        return 0;
    start = m_data->spans[i].start;
    length = m_data->spans[i].length;
    return 1;
}

ov_string ov_string::GetSubExpr(int i) const
{
    // Without spans the whole text counts as the expression, whatever i is.
    if (GetSubExprNo() == 0)
        return *this;
    if (i < 0 || i >= GetSubExprNo())
        return {};
    return SubStr(m_data->spans[i].start, m_data->spans[i].length);
}

void ov_string::ResetExpressions()
{
    if (!m_data || (m_data->spans.empty() && m_data->spanCount == 0))
        return;
    Detach();
    m_data->spans.clear();
    m_data->spans.shrink_to_fit();
    m_data->spanCount = 0;
}

// Cuts the next piece from open to close, both included, and moves pos behind it. In "a[b]c" with
// pos 0 and square brackets, out is "[b]" and pos becomes 4. A missing close takes the rest of the
// text and sets pos to length + 1; a missing open gives an empty piece.
int ov_string::GetSubStr(const ov_string& src, ov_string& out, int& pos, char open, char close)
{
    const std::string_view text = src.View();
    const int length = static_cast<int>(text.size());
    const auto findFrom = [&](char c, int from) {
        const std::size_t at = from < length ? text.find(c, from) : std::string_view::npos;
        return at == std::string_view::npos ? length : static_cast<int>(at);
    };
    pos = findFrom(open, pos);
    const int begin = pos;
    pos = findFrom(close, pos) + 1;
    out = src.SubStr(begin, pos - begin);
    return 1;
}

int ov_string::RestoreExpressions(char open, char close)
{
    if (!m_data)
        return 0;
    ResetExpressions();
    const std::string_view text = View();
    if (text.find(open) == std::string_view::npos)
        return 0;
    // This copy keeps the record alive, so the view in text stays valid when Detach below gives
    // the string a new one.
    const ov_string source(*this);
    const int length = static_cast<int>(text.size());
    std::vector<expr_span> found;
    // Text left over after the last piece adds a span of length 0 at the end: "a[b]c" gives {1, 3}
    // and {5, 0}, while "a[b]" gives {1, 3} alone.
    for (int pos = 0; pos < length;) {
        const std::size_t at = text.find(open, pos);
        const int start = at == std::string_view::npos ? length : static_cast<int>(at);
        ov_string piece;
        GetSubStr(source, piece, pos, open, close);
        found.push_back({start, piece.Len()});
    }
    Detach();
    m_data->spans = std::move(found);
    m_data->spanCount = static_cast<std::int32_t>(m_data->spans.size());
    return 1;
}

// --- comparison ---

bool operator==(const ov_string& a, const ov_string& b)
{
    return string_compare(a, b) == 0;
}

bool operator==(const ov_string& a, const char* b)
{
    return string_compare(a, b) == 0;
}

std::strong_ordering operator<=>(const ov_string& a, const ov_string& b)
{
    return string_compare(a, b) <=> 0;
}

std::strong_ordering operator<=>(const ov_string& a, const char* b)
{
    return string_compare(a, b) <=> 0;
}

// --- free functions ---

int string_len(const char* text)
{
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

int string_compare(const char* a, const char* b)
{
    const bool aEmpty = !a || !*a;
    const bool bEmpty = !b || !*b;
    if (aEmpty || bEmpty)
        return aEmpty && bEmpty ? 0 : (aEmpty ? -1 : 1);
    const int result = std::strcmp(a, b); // compares as unsigned characters
    // Brings the result to -1, 0 or 1, so that callers can reverse it by negation.
    return (result > 0) - (result < 0);
}

namespace {

// Leading characters that string_type passes over: controls, blanks and every byte above 127.
const char* SkipTypeLead(const char* text)
{
    while (*text && (static_cast<signed char>(*text) < 0 || *text <= 32))
        ++text;
    return text;
}

// Leading characters that IsLessEq passes over: controls and every byte above 127, not blanks.
const char* SkipControls(const char* text)
{
    while (*text && static_cast<signed char>(*text) < 32)
        ++text;
    return text;
}

std::int32_t LeadingInteger(const char* text)
{
    text = SkipTypeLead(text);
    std::int64_t value = 0;
    // Clamping at each step keeps value * 10 within 64 bits however many digits follow.
    for (; *text >= '0' && *text <= '9'; ++text)
        value = std::min<std::int64_t>(value * 10 + (*text - '0'), INT32_MAX);
    return static_cast<std::int32_t>(value);
}

// The bit that marks a digits-only result of string_type: 113 & 16 is 16, while 97 & 16 and 33 &
// 16 are 0.
constexpr int kPlainInteger = 16;

} // namespace

// Gives 113 for digits alone, 97 for digits with a point, 33 as soon as something else occurs and
// 0 for a null pointer. A minus sign is something else, so "-5" gives 33. A text with nothing
// after the skipped lead gives 113.
int string_type(const char* text)
{
    if (!text)
        return 0;
    text = SkipTypeLead(text);
    bool point = false;
    for (; *text; ++text) {
        if (*text == '.')
            point = true;
        else if (*text < '0' || *text > '9')
            return 33;
    }
    return point ? 97 : 113;
}

bool IsLessEq(const ov_string& a, const ov_string& b)
{
    if (a.Len() == 0)
        return true;
    if (b.Len() == 0)
        return false;
    const char* first = SkipControls(a);
    const char* second = SkipControls(b);
    // Digit strings compare as numbers, so "9" comes before "10", which byte order would reverse.
    // A leading 0 on either side turns this off and the bytes decide.
    if ((string_type(a) & kPlainInteger) && (string_type(b) & kPlainInteger) && *first != '0' &&
        *second != '0')
        return LeadingInteger(a) <= LeadingInteger(b);
    // Signed bytes put non-ASCII letters before ASCII ones. Just the common length is compared, so
    // a text and its own beginning count as less or equal in both directions.
    const int n = std::min(a.Len(), b.Len());
    for (int i = 0; i < n; ++i) {
        const auto x = static_cast<signed char>(a[i]);
        const auto y = static_cast<signed char>(b[i]);
        if (x != y)
            return x < y;
    }
    return true;
}

namespace {

// The Polish letters that change case, as Unicode code points: lower-case, capital.
constexpr std::pair<char16_t, char16_t> kPolishPairs[] = {
    {u'ą', u'Ą'}, {u'ć', u'Ć'}, {u'ę', u'Ę'}, {u'ł', u'Ł'}, {u'ń', u'Ń'},
    {u'ó', u'Ó'}, {u'ś', u'Ś'}, {u'ź', u'Ź'}, {u'ż', u'Ż'},
};

// Every Polish letter is two bytes in UTF-8, so a case change keeps the byte length.
ov_string ChangeCase(const ov_string& s, bool toUpper)
{
    if (!s.GetData())
        return {};
    std::string text(s.View());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (toUpper ? (c >= 'a' && c <= 'z') : (c >= 'A' && c <= 'Z')) {
            text[i] = static_cast<char>(toUpper ? c - 'a' + 'A' : c - 'A' + 'a');
            continue;
        }
        if ((c & 0xE0) != 0xC0 || i + 1 >= text.size())
            continue;
        const auto next = static_cast<unsigned char>(text[i + 1]);
        // Decodes the pair: the bytes C4 85 give (4 << 6) | 5 = 0x105, and the capital 0x104 is
        // written back as C4 84.
        const char16_t code = static_cast<char16_t>(((c & 0x1F) << 6) | (next & 0x3F));
        for (const auto& [lower, upper] : kPolishPairs) {
            if (code != (toUpper ? lower : upper))
                continue;
            const char16_t changed = toUpper ? upper : lower;
            text[i] = static_cast<char>(0xC0 | (changed >> 6));
            text[i + 1] = static_cast<char>(0x80 | (changed & 0x3F));
        }
        ++i;
    }
    return ov_string(std::string_view(text));
}

} // namespace

ov_string UCase(const ov_string& s)
{
    return ChangeCase(s, true);
}

ov_string LCase(const ov_string& s)
{
    return ChangeCase(s, false);
}

} // namespace qx::report
