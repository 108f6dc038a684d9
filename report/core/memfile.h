#pragma once
// The container in which report definitions travel: a growable byte buffer with a position, a head
// string and a description string at its start, then named sections, each with a 32-bit length.
//
// Layout. Numbers are little-endian and unpadded: char 1 byte, short 2, int, long, float 4,
// double 8. A string is an optional span block (the long -1234, the span count, per span its start
// and length in characters, -1234 again), then the long character count and the windows-1250
// characters without terminator. A section is its name string, the long payload length, the
// payload. In memory strings are UTF-8; span positions are converted between the two.
//
// Reading never passes the end of the data. A read past the end, or a count, length or span block
// that the data contradicts, yields zeros (empty strings) and marks the file damaged; a reader
// checks IsDamaged() once it is done.

#include "report/core/ov_string.h"
#include "report/core/scrivel_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qx::report {

class SCRIVEL_EXPORT COVMemFile {
public:
    static constexpr std::uint32_t kSectionOpen = 0x10000;
    static constexpr std::uint32_t kSectionMissing = 0x20000;
    static constexpr std::uint32_t kDamaged = 0x40000;
    static constexpr std::int32_t kSpanMarker = -1234;
    // Where an old-format image's one-letter sections begin.
    static constexpr std::int64_t kOldHeadSize = 16;

    static const ov_string m_aDefaultHead; // "OrvanneReport"
    static const int m_nHeadLen;

    COVMemFile();
    COVMemFile(const ov_string& fileName, const ov_string& head, std::int64_t growthStep);

    void SetFileName(const ov_string& name) { m_fileName = name; }
    ov_string GetFileName() const { return m_fileName; }
    void SetHead(const ov_string& head) { m_head = head; }
    void SetDescription(const ov_string& description) { m_description = description; }
    ov_string GetDescription() const { return m_description; }
    // Reads the head and description stored at the start; the default head when the stored one is empty.
    ov_string GetHead();
    // The first count bytes of the data; zeros past its end.
    void GetHead(char* buffer, int count) const;
    std::int64_t GetFileSize() const { return m_size; }
    const std::uint8_t* GetMem() const { return m_buffer.data(); }
    std::int64_t GetCapacity() const { return static_cast<std::int64_t>(m_buffer.size()); }
    void SetRealloc(std::int64_t step);
    std::int64_t GetRealloc() const { return m_step; }
    std::int64_t GetPosition() const { return m_position; }
    void SetPosition(std::int64_t position);
    std::uint32_t SetState(std::uint32_t state);
    std::uint32_t GetState() const { return m_state; }
    int SetStateFlag(std::uint32_t flag, int on);
    int IsStateFlagOn(std::uint32_t flag) const { return (m_state & flag) ? 1 : 0; }
    bool IsDamaged() const { return IsStateFlagOn(kDamaged); }
    // Where and why the data was found damaged, for the error shown to the user.
    const std::string& GetDamage() const { return m_damage; }

    // Whole files: Read gives the size read (0 when the file cannot be read), Write the bytes
    // written (0 when it cannot be created, or with mustExist when it does not exist). The byte
    // forms read and write at the position and give 1; a file name goes to Write as an ov_string,
    // since a bare char pointer is taken for data.
    std::int64_t Read(const ov_string& fileName);
    std::int64_t Write(const ov_string& fileName, int mustExist);
    std::int64_t SetMem(const void* data, std::int64_t count);
    void GetMem(void* data, std::int64_t count) { Get(data, count); }
    int Read(void* data, int count);
    int Write(const void* data, int count);
    int Clear();
    std::int64_t Flush() const { return m_size; }
    // A file's description and type are not kept apart from its data: both answer without reading.
    ov_string ReadFileDescription(const ov_string&) const { return ov_string("###"); }
    int ReadFileType(const ov_string&) const { return 0; }

    COVMemFile& operator<<(const ov_string& s);
    COVMemFile& operator<<(std::int32_t value);
    COVMemFile& operator<<(std::uint32_t value);
    COVMemFile& operator<<(std::int16_t value);
    COVMemFile& operator<<(float value);
    COVMemFile& operator<<(double value);
    COVMemFile& operator<<(char value);
    COVMemFile& operator>>(ov_string& s);
    COVMemFile& operator>>(std::int32_t& value);
    COVMemFile& operator>>(std::uint32_t& value);
    COVMemFile& operator>>(std::int16_t& value);
    COVMemFile& operator>>(float& value);
    COVMemFile& operator>>(double& value);
    COVMemFile& operator>>(char& value);
    // A string of the old format: a 16-bit character count and the characters.
    void ReadOldString(ov_string& s);
    // count windows-1250 characters as UTF-8 text.
    void ReadText(ov_string& s, std::int64_t count);
    // A count of records that each take at least minBytes: a negative count, or one that the
    // remaining data cannot hold, marks the file damaged and gives 0.
    std::int32_t ReadCount(std::int64_t minBytes);
    std::int32_t ReadOldCount(std::int64_t minBytes, bool absolute = false);

    int BeginSection(const ov_string& name, int unused = 0);
    std::int32_t EndSection();
    std::int32_t FindSection(const ov_string& name);
    std::int32_t FindSectionBas(char letter);

protected:
    void Put(const void* data, std::int64_t count);
    // Zeros, position unchanged, when the bytes are not there or a search failed.
    bool Get(void* data, std::int64_t count);
    std::int64_t Resize(std::int64_t newSize);

private:
    void MarkDamaged(const std::string& why);
    std::int64_t Remaining() const { return m_size - m_position; }
    bool ReadStringChecked(ov_string& s);
    // A string read without marking damage: false, and the position kept, when it is not there.
    bool ProbeString(ov_string& s);

    ov_string m_fileName;
    ov_string m_head;
    ov_string m_description;
    std::vector<std::uint8_t> m_buffer; // its size is the capacity
    std::int64_t m_size = 0;
    std::int64_t m_step = 4096;
    std::int64_t m_position = 0;
    std::int64_t m_sectionStart = 0;
    ov_string m_sectionName;
    std::uint32_t m_state = 0;
    std::string m_damage;
};

} // namespace qx::report
