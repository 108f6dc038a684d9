/*
 * Keeps a report image in a growing byte buffer with one position shared by reading and writing.
 * Put and Get move the bytes, and the operators add little-endian numbers and length-prefixed
 * windows-1250 strings. Writers call BeginSection, stream values and call EndSection, which fills
 * in the length; readers call FindSection, or FindSectionBas for the old lettered layout, and then
 * stream values out. A read that does not fit gives zeros and marks the file damaged, and that
 * mark stays, so callers can read on and check IsDamaged afterwards.
 */
#include "report/core/memfile.h"

#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1250.h"
#include "report/core/decimal_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <fstream>
#include <memory>

#include <sys/stat.h>

namespace qx::report {

const ov_string COVMemFile::m_aDefaultHead("OrvanneReport");
// Taken from m_aDefaultHead, so it must stay defined after it: statics in one source file are
// initialized in order of definition.
const int COVMemFile::m_nHeadLen = COVMemFile::m_aDefaultHead.Len();

namespace {

constexpr std::int64_t kDefaultStep = 4096;
// The format counts bytes in 32-bit lengths; a larger file cannot be one of ours.
constexpr std::int64_t kMaxFileSize = std::numeric_limits<std::int32_t>::max();

std::uint32_t LoadLE(const std::uint8_t* bytes, int width)
{
    std::uint32_t value = 0;
    // Starts from the last byte, the highest one: 34 12 with width 2 gives 0x1234.
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

mode_t ProcessUmask()
{
    // Read from /proc because umask() can return the mask only by setting a new one, which other
    // threads creating files would see.
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "Umask:") {
            std::string octal;
            status >> octal;
            return static_cast<mode_t>(std::stoul(octal, nullptr, 8));
        }
        // Drops the rest of the line, so that the next word read is again a key.
        status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    // The usual mask, for when the status file cannot be read or has no such line; a new file then
    // gets 0644.
    return 022;
}

// A report written over an existing file keeps that file's mode, as writing into the file would; a new
// one gets the mode a newly created file gets under the umask.
mode_t ReportFileMode(const std::string& path)
{
    struct stat existing {};
    // The mask 07777 keeps the permission bits and drops the file type that st_mode also holds.
    if (::stat(path.c_str(), &existing) == 0)
        return existing.st_mode & 07777;
    return 0666 & ~ProcessUmask();
}

void StoreLE(std::uint8_t* bytes, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Characters of the file text before a byte offset of the UTF-8 text: each code point, and each
// malformed byte, is one windows-1250 character. Offsets outside the text move by whole bytes.
std::int64_t CharactersBefore(std::string_view text, std::int64_t byteOffset)
{
    if (byteOffset <= 0)
        return byteOffset;
    std::int64_t characters = 0;
    std::size_t pos = 0;
    // Decoding moves pos by a whole character, so an offset inside one counts that character in
    // full. In "zł", which takes 3 bytes, offset 3 gives 2 characters.
    while (pos < text.size() && static_cast<std::int64_t>(pos) < byteOffset) {
        base::decodeUtf8(text, pos);
        ++characters;
    }
    // Bytes past the end count one each: offset 5 in "zł" gives 2 + 2 = 4, and BytesBefore turns 4
    // back into 5.
    return characters + std::max<std::int64_t>(0, byteOffset - static_cast<std::int64_t>(text.size()));
}

// Byte offset in the UTF-8 text of a character offset of the file text.
std::int64_t BytesBefore(std::string_view text, std::int64_t characterOffset)
{
    if (characterOffset <= 0)
        return characterOffset;
    std::int64_t characters = 0;
    std::size_t pos = 0;
    while (pos < text.size() && characters < characterOffset) {
        base::decodeUtf8(text, pos);
        ++characters;
    }
    return static_cast<std::int64_t>(pos) + (characterOffset - characters);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

COVMemFile::COVMemFile() : COVMemFile(ov_string(), ov_string("OVF"), kDefaultStep) {}

COVMemFile::COVMemFile(const ov_string& fileName, const ov_string& head, std::int64_t growthStep)
    : m_fileName(fileName), m_head(head), m_step(growthStep > 0 ? growthStep : kDefaultStep)
{
    // Resize divides by m_step, so the step must be positive and set by now; a zero or negative
    // one has been replaced by the default.
    Resize(m_step);
}

void COVMemFile::SetRealloc(std::int64_t step)
{
    if (step > 0)
        m_step = step;
}

void COVMemFile::SetPosition(std::int64_t position)
{
    // The position cannot be set beyond the data, so a gap of unwritten bytes cannot arise this
    // way.
    m_position = std::clamp<std::int64_t>(position, 0, m_size);
}

std::uint32_t COVMemFile::SetState(std::uint32_t state)
{
    const std::uint32_t old = m_state;
    m_state = state;
    return old;
}

int COVMemFile::SetStateFlag(std::uint32_t flag, int on)
{
    const int was = IsStateFlagOn(flag);
    m_state = on ? (m_state | flag) : (m_state & ~flag);
    return was;
}

void COVMemFile::MarkDamaged(const std::string& why)
{
    // The first damage is kept, since later failures are often just its consequences.
    if (IsDamaged())
        return;
    m_state |= kDamaged;
    m_damage = why + " (bajt " + detail::DecimalText(m_position) + " z " + detail::DecimalText(m_size) + ")";
}

// --- primitives ---

std::int64_t COVMemFile::Resize(std::int64_t newSize)
{
    if (newSize > GetCapacity()) {
        // Rounds up to a whole number of steps: 5000 bytes with a step of 4096 give 8192. The
        // buffer never shrinks here, and m_size is left to the caller.
        const std::int64_t capacity = (newSize + m_step - 1) / m_step * m_step;
        m_buffer.resize(static_cast<std::size_t>(capacity));
    }
    return GetCapacity();
}

void COVMemFile::Put(const void* data, std::int64_t count)
{
    if (count <= 0)
        return;
    if (m_position + count > GetCapacity())
        Resize(std::max(m_size, m_position) + count);
    std::memcpy(m_buffer.data() + m_position, data, static_cast<std::size_t>(count));
    m_position += count;
    // Overwriting earlier bytes leaves the size alone, which EndSection relies on when it goes
    // back to fill in a length.
    m_size = std::max(m_size, m_position);
}

bool COVMemFile::Get(void* data, std::int64_t count)
{
    if (count <= 0)
        return true;
    // A value is read whole or not at all; on failure the position stays where it was.
    if (!(m_state & (kSectionMissing | kDamaged)) && count <= Remaining()) {
        std::memcpy(data, m_buffer.data() + m_position, static_cast<std::size_t>(count));
        m_position += count;
        return true;
    }
    // Zeros give the caller a defined value. In a missing section that is the normal outcome, so
    // no damage is recorded then.
    std::memset(data, 0, static_cast<std::size_t>(count));
    if (!(m_state & kSectionMissing))
        MarkDamaged("dane kończą się przed końcem wartości");
    return false;
}

// --- whole files and blocks ---

ov_string COVMemFile::GetHead()
{
    const std::int64_t saved = m_position;
    const std::uint32_t savedState = m_state;
    // Reads under kSectionMissing would give zeros, so the flag is lifted while the head is read.
    m_state &= ~kSectionMissing;
    m_position = 0;
    *this >> m_head >> m_description;
    m_position = saved;
    // The old flags come back, but damage found while reading the head is kept.
    m_state = savedState | (m_state & kDamaged);
    return m_head.IsEmpty() ? m_aDefaultHead : m_head;
}

void COVMemFile::GetHead(char* buffer, int count) const
{
    // Copies the raw first bytes and fills with zeros past the end of the data. No terminator is
    // added when the data is at least count bytes long.
    for (int i = 0; i < count; ++i)
        buffer[i] = i < m_size ? static_cast<char>(m_buffer[i]) : 0;
}

std::int64_t COVMemFile::Read(const ov_string& fileName)
{
    // Emptied first, so a failed read leaves no data from an earlier one.
    m_size = 0;
    FilePtr file(std::fopen(std::string(fileName.View()).c_str(), "rb"));
    if (!file)
        return 0;
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return 0;
    const long length = std::ftell(file.get());
    // A failed ftell returns -1 and is caught with the empty file here; the upper limit is checked
    // before memory is reserved.
    if (length <= 0 || length > kMaxFileSize || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return 0;
    Resize(length);
    // The size is what fread delivered, so a short read does not expose unread bytes as data.
    m_size = static_cast<std::int64_t>(std::fread(m_buffer.data(), 1, static_cast<std::size_t>(length), file.get()));
    return m_size;
}

std::int64_t COVMemFile::Write(const ov_string& fileName, int mustExist)
{
    const std::string path(fileName.IsEmpty() ? m_fileName.View() : fileName.View());
    if (path.empty())
        return 0;
    // Mode "r+b" fails for a file that is absent or not writable and does not truncate it; the
    // handle closes at once.
    if (mustExist && !FilePtr(std::fopen(path.c_str(), "r+b")))
        return 0;
    // A report file goes only into a folder that exists.
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code error;
    // A bare file name has no parent and goes to the current folder. The error argument keeps
    // is_directory from throwing.
    if (!parent.empty() && !std::filesystem::is_directory(parent, error))
        return 0;
    try {
        // The file mode is worked out before the call starts, while the file being replaced is
        // still in place.
        base::writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(m_buffer.data()),
                                                         static_cast<std::size_t>(m_size)),
                                  ReportFileMode(path));
    } catch (const base::Error&) {
        return 0;
    }
    return m_size;
}

std::int64_t COVMemFile::SetMem(const void* data, std::int64_t count)
{
    if (!data || count <= 0) {
        m_size = 0;
        return 0;
    }
    Resize(count);
    // The bytes are copied, so the caller may free its block afterwards.
    std::memcpy(m_buffer.data(), data, static_cast<std::size_t>(count));
    m_size = count;
    return count;
}

int COVMemFile::Read(void* data, int count)
{
    // The result of Get is not passed on: 1 comes back even after a failed read, which shows as
    // zeroed data and in IsDamaged.
    Get(data, count);
    return 1;
}

int COVMemFile::Write(const void* data, int count)
{
    Put(data, count);
    return 1;
}

int COVMemFile::Clear()
{
    // The buffer keeps its capacity, and the file name and head text stay as they are.
    m_position = m_size = m_sectionStart = 0;
    m_sectionName = "";
    m_state = 0;
    m_damage.clear();
    return 1;
}

// --- numbers ---

COVMemFile& COVMemFile::operator<<(std::int32_t value)
{
    return *this << static_cast<std::uint32_t>(value);
}

COVMemFile& COVMemFile::operator<<(std::uint32_t value)
{
    std::uint8_t bytes[4];
    StoreLE(bytes, value, 4);
    Put(bytes, 4);
    return *this;
}

COVMemFile& COVMemFile::operator<<(std::int16_t value)
{
    std::uint8_t bytes[2];
    StoreLE(bytes, static_cast<std::uint16_t>(value), 2);
    Put(bytes, 2);
    return *this;
}

COVMemFile& COVMemFile::operator<<(float value)
{
    std::uint32_t bits;
    // Copies the bit pattern, so the value, including nan and negative zero, is stored without
    // conversion.
    std::memcpy(&bits, &value, 4);
    return *this << bits;
}

COVMemFile& COVMemFile::operator<<(double value)
{
    std::uint64_t bits;
    // The low half goes first, which makes the eight bytes little-endian as a whole: 1.0 is stored
    // as 00 00 00 00 00 00 F0 3F.
    std::memcpy(&bits, &value, 8);
    *this << static_cast<std::uint32_t>(bits) << static_cast<std::uint32_t>(bits >> 32);
    return *this;
}

COVMemFile& COVMemFile::operator<<(char value)
{
    Put(&value, 1);
    return *this;
}

COVMemFile& COVMemFile::operator>>(std::int32_t& value)
{
    std::uint32_t bits;
    *this >> bits;
    value = static_cast<std::int32_t>(bits);
    return *this;
}

COVMemFile& COVMemFile::operator>>(std::uint32_t& value)
{
    std::uint8_t bytes[4];
    Get(bytes, 4);
    value = LoadLE(bytes, 4);
    return *this;
}

COVMemFile& COVMemFile::operator>>(std::int16_t& value)
{
    std::uint8_t bytes[2];
    Get(bytes, 2);
    value = static_cast<std::int16_t>(LoadLE(bytes, 2));
    return *this;
}

COVMemFile& COVMemFile::operator>>(float& value)
{
    std::uint32_t bits;
    *this >> bits;
    std::memcpy(&value, &bits, 4);
    return *this;
}

COVMemFile& COVMemFile::operator>>(double& value)
{
    std::uint32_t low, high;
    *this >> low >> high;
    const std::uint64_t bits = (static_cast<std::uint64_t>(high) << 32) | low;
    std::memcpy(&value, &bits, 8);
    return *this;
}

COVMemFile& COVMemFile::operator>>(char& value)
{
    Get(&value, 1);
    return *this;
}

std::int32_t COVMemFile::ReadCount(std::int64_t minBytes)
{
    std::int32_t count = 0;
    *this >> count;
    // Each element takes at least minBytes, so with 40 bytes left and minBytes 8 a count above 5
    // cannot be true. This stops a bad count before the caller reserves memory for it. The
    // division avoids the overflow a multiplication could bring.
    if (count < 0 || count > Remaining() / std::max<std::int64_t>(minBytes, 1)) {
        MarkDamaged("liczba elementów " + detail::DecimalText(count) + " nie mieści się w danych");
        return 0;
    }
    return count;
}

std::int32_t COVMemFile::ReadOldCount(std::int64_t minBytes, bool absolute)
{
    std::int16_t stored = 0;
    *this >> stored;
    // With absolute set, -3 is read as 3. Widening before the minus lets -32768 become 32768,
    // which 16 bits cannot hold.
    const std::int32_t count = absolute && stored < 0 ? -static_cast<std::int32_t>(stored) : stored;
    if (count < 0 || count > Remaining() / std::max<std::int64_t>(minBytes, 1)) {
        MarkDamaged("liczba elementów " + detail::DecimalText(count) + " nie mieści się w danych");
        return 0;
    }
    return count;
}

// --- strings ---

COVMemFile& COVMemFile::operator<<(const ov_string& s)
{
    const std::string_view text = s.View();
    // A string with expression spans starts with a marker, the span count, a start and length for
    // each span and the marker again; the plain length and text follow. The marker stands where a
    // length would, so it must never equal a real one.
    if (s.GetSubExprNo() > 0) {
        *this << kSpanMarker << static_cast<std::int32_t>(s.GetSubExprNo());
        for (int i = 0; i < s.GetSubExprNo(); ++i) {
            int start = 0, length = 0;
            s.GetSubExprInfo(i, start, length);
            // Spans in memory count UTF-8 bytes, while the file counts its one-byte characters. In
            // "ł{ł}" the span at byte 2, length 4, is stored as start 1, length 3.
            const std::int64_t first = CharactersBefore(text, start);
            const std::int64_t end = CharactersBefore(text, static_cast<std::int64_t>(start) + length);
            *this << static_cast<std::int32_t>(first) << static_cast<std::int32_t>(end - first);
        }
        *this << kSpanMarker;
    }
    // The stored length must be that of the converted bytes, not of the UTF-8 text.
    const std::string bytes = base::utf8ToWindows1250(text);
    *this << static_cast<std::int32_t>(bytes.size());
    Put(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return *this;
}

COVMemFile& COVMemFile::operator>>(ov_string& s)
{
    ReadStringChecked(s);
    return *this;
}

bool COVMemFile::ReadStringChecked(ov_string& s)
{
    // Cleared first, so a failed read leaves an empty string. In a missing section the length
    // reads as 0, and the result is an empty string and true.
    s = ov_string();
    std::int32_t count = 0;
    *this >> count;
    std::vector<expr_span> spans;
    if (count == kSpanMarker) {
        // Each span is two 32-bit numbers, hence 8 bytes at the least.
        const std::int32_t spanCount = ReadCount(8);
        spans.resize(static_cast<std::size_t>(spanCount));
        for (expr_span& span : spans)
            *this >> span.start >> span.length;
        std::int32_t closing = 0;
        *this >> closing;
        if (closing != kSpanMarker)
            MarkDamaged("blok wyrażeń tekstu nie jest zamknięty");
        *this >> count;
    }
    if (count < 0 || count > Remaining()) {
        MarkDamaged("długość tekstu " + detail::DecimalText(count) + " wykracza poza dane");
        return false;
    }
    // Catches damage in the span block even when the length that followed looks possible.
    if (IsDamaged())
        return false;
    ReadText(s, count);
    const std::string_view text = s.View();
    for (std::size_t i = 0; i < spans.size(); ++i) {
        // Turned back into byte offsets once the text is in place, because the conversion has to
        // walk its characters.
        const std::int64_t start = BytesBefore(text, spans[i].start);
        const std::int64_t end = BytesBefore(text, static_cast<std::int64_t>(spans[i].start) + spans[i].length);
        s.SetSubExprInfo(static_cast<int>(i), static_cast<int>(start), static_cast<int>(end - start));
    }
    return true;
}

void COVMemFile::ReadText(ov_string& s, std::int64_t count)
{
    // ReadOldString arrives here with an unchecked 16-bit count, which may be negative.
    if (count < 0 || count > Remaining()) {
        MarkDamaged("długość tekstu " + detail::DecimalText(count) + " wykracza poza dane");
        s = ov_string();
        return;
    }
    std::string bytes(static_cast<std::size_t>(count), '\0');
    Get(bytes.data(), count);
    s = ov_string(std::string_view(base::windows1250ToUtf8(bytes)));
}

void COVMemFile::ReadOldString(ov_string& s)
{
    std::int16_t count = 0;
    *this >> count;
    ReadText(s, count);
}

// --- sections ---

int COVMemFile::BeginSection(const ov_string& name, int)
{
    // Sections do not nest: one still open gets its length before the next begins.
    EndSection();
    // The head and description are written once, when writing starts at the beginning of the
    // buffer.
    if (m_position == 0)
        *this << m_head << m_description;
    // Remembered before the name is written, since EndSection returns here. The 0 after the name
    // holds the place of the length.
    m_sectionStart = m_position;
    m_sectionName = name;
    *this << name << std::int32_t{0};
    m_state |= kSectionOpen;
    return 0;
}

std::int32_t COVMemFile::EndSection()
{
    if (!(m_state & kSectionOpen))
        return 0;
    m_state &= ~kSectionOpen;
    const std::int64_t end = m_position;
    m_position = m_sectionStart;
    // Reading the name back takes the position to the length field and confirms that this is the
    // section that was opened.
    ov_string name;
    *this >> name;
    if (name != m_sectionName)
        return 0;
    // The 4 bytes of the length field are not counted: with the field at 100 and the end at 150,
    // the length is 46.
    const auto length = static_cast<std::int32_t>(end - m_position - 4);
    *this << length;
    m_position = end;
    return length;
}

bool COVMemFile::ProbeString(ov_string& s)
{
    // A trial read: on failure position, flags and damage text are put back, so the caller decides
    // whether it was damage. On success the position is past the string.
    const std::int64_t position = m_position;
    const std::uint32_t state = m_state;
    const std::string damage = m_damage;
    if (ReadStringChecked(s))
        return true;
    m_position = position;
    m_state = state;
    m_damage = damage;
    return false;
}

std::int32_t COVMemFile::FindSection(const ov_string& name)
{
    m_state &= ~kSectionMissing;
    if (IsDamaged())
        return 0;
    // Sections read in the order they were written are found where the last one ended.
    ov_string found;
    if (ProbeString(found) && found == name && Remaining() >= 4) {
        std::int32_t length = 0;
        *this >> length;
        return length;
    }
    // The quick try may have moved past some other name, so the walk starts again from the
    // beginning.
    m_position = 0;
    *this >> found >> found; // head and description
    bool named = !IsDamaged() && ProbeString(found);
    // Running out of names exactly at the end means the section is absent; leftover bytes that
    // form no name are damage.
    if (!named && m_position < m_size)
        MarkDamaged("nazwa sekcji wykracza poza dane");
    while (named && m_position < m_size && found != name) {
        std::int32_t length = 0;
        *this >> length;
        // Checked before the skip, so the position cannot leave the data or move backwards.
        if (length < 0 || length > Remaining()) {
            MarkDamaged("długość sekcji " + detail::DecimalText(length) + " wykracza poza dane");
            named = false;
        } else if (length == 0) {
            named = false; // a section never closed ends the walk
        } else {
            m_position += length;
            named = ProbeString(found);
            if (!named && m_position < m_size)
                MarkDamaged("nazwa sekcji wykracza poza dane");
        }
    }
    if (named && m_position < m_size && found == name) {
        std::int32_t length = 0;
        *this >> length;
        return length;
    }
    // From here on reads give zeros without counting as damage, until the next search clears the
    // flag. The flag tells a missing section from one whose length is 0.
    m_state |= kSectionMissing;
    return 0;
}

std::int32_t COVMemFile::FindSectionBas(char letter)
{
    m_state &= ~kSectionMissing;
    if (IsDamaged())
        return 0;
    // Quick path for sections read in the order they were written: the wanted letter is already at
    // the position. Positions inside the head do not count, as a byte there could match by chance.
    if (m_position >= kOldHeadSize && m_position < m_size && static_cast<char>(m_buffer[m_position]) == letter) {
        ++m_position;
        std::int16_t length = 0;
        *this >> length;
        return length;
    }
    // A file shorter than the head starts the walk at its end, so the loop does not run.
    m_position = std::min(kOldHeadSize, m_size);
    while (m_position < m_size) {
        const char found = static_cast<char>(m_buffer[m_position++]);
        // A letter with nothing after it ends the walk without being marked as damage.
        if (m_position >= m_size)
            break;
        std::int16_t length = 0;
        *this >> length;
        if (found == letter)
            return length;
        if (length < 0 || length > Remaining()) {
            MarkDamaged("długość sekcji " + detail::DecimalText(length) + " wykracza poza dane");
            break;
        }
        // Goes to the next letter: for "opis" with its letter at p, the length is at p + 1, the
        // payload at p + 3 and the next letter at p + 7.
        m_position += length;
    }
    m_state |= kSectionMissing;
    return 0;
}

} // namespace qx::report
