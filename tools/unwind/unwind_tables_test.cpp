// Every program and library the build links must let the C++ unwinder find the frame description of
// each of its functions. Some linkers list the zero-length description GCC writes for an empty cold
// partition in .eh_frame_hdr's search table beside the real one that starts at the same address; when
// the empty one sorts last the unwinder finds no description for that function, and an exception
// thrown through it aborts the program in _Unwind_Resume instead of reaching its catch.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// DWARF pointer encodings (DW_EH_PE_*) that the ELF x86-64 toolchains write.
constexpr uint8_t kPcRelative = 0x10;
constexpr uint8_t kDataRelative = 0x30;

struct Section {
    uint64_t address = 0;
    uint64_t offset = 0;  // in the file
    std::string bytes;
};

template <typename T>
T readAt(std::string_view bytes, uint64_t at)
{
    if (at > bytes.size() || bytes.size() - at < sizeof(T))
        throw std::runtime_error("read past the end of a section");
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    return value;
}

uint64_t readUleb(std::string_view bytes, uint64_t& at)
{
    uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = readAt<uint8_t>(bytes, at++);
        value |= uint64_t(byte & 0x7f) << shift;
        if (byte < 0x80)
            return value;
    }
}

// Reads a pointer of the given encoding at `at` of a section loaded at `address`; advances `at`.
uint64_t readPointer(const Section& section, uint64_t& at, uint8_t encoding, uint64_t dataBase = 0)
{
    const uint64_t place = section.address + at;
    int64_t value = 0;
    switch (encoding & 0x0f) {
    case 0x00: value = int64_t(readAt<uint64_t>(section.bytes, at)); at += 8; break;
    case 0x02: value = readAt<uint16_t>(section.bytes, at); at += 2; break;
    case 0x03: value = readAt<uint32_t>(section.bytes, at); at += 4; break;
    case 0x04: value = int64_t(readAt<uint64_t>(section.bytes, at)); at += 8; break;
    case 0x0a: value = readAt<int16_t>(section.bytes, at); at += 2; break;
    case 0x0b: value = readAt<int32_t>(section.bytes, at); at += 4; break;
    case 0x0c: value = readAt<int64_t>(section.bytes, at); at += 8; break;
    default: throw std::runtime_error("unknown pointer encoding " + std::to_string(encoding));
    }
    switch (encoding & 0x70) {
    case 0: return uint64_t(value);
    case kPcRelative: return place + uint64_t(value);
    case kDataRelative: return dataBase + uint64_t(value);
    default: throw std::runtime_error("unknown pointer application " + std::to_string(encoding));
    }
}

// The unwinder's view of one ELF file: its frame descriptions and the sorted search table over them.
class UnwindTables {
public:
    struct Range {
        uint64_t begin = 0;
        uint64_t size = 0;
    };

    // Reads `size` bytes of a file from `offset`.
    using Reader = std::function<std::string(uint64_t offset, uint64_t size)>;

    // Nothing when the file has no search table (not a linked ELF program or library).
    static std::optional<UnwindTables> read(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return read([&](uint64_t offset, uint64_t size) {
            std::string bytes(size, '\0');
            file.clear();
            file.seekg(std::streamoff(offset));
            if (!file.read(bytes.data(), std::streamsize(size)))
                throw std::runtime_error("cannot read " + path.string());
            return bytes;
        });
    }
    static std::optional<UnwindTables> read(const Reader& loaded)
    {
        std::string header;
        try {
            header = loaded(0, 64);
        } catch (const std::runtime_error&) {
            return std::nullopt;  // shorter than an ELF header
        }
        if (header.compare(0, 4, "\x7f" "ELF") != 0 || header[4] != 2)
            return std::nullopt;
        std::optional<Section> frames = section(loaded, header, ".eh_frame");
        std::optional<Section> search = section(loaded, header, ".eh_frame_hdr");
        if (!frames || !search)
            return std::nullopt;
        return UnwindTables(std::move(*frames), std::move(*search));
    }

    // The named section of the ELF file whose header is `header`: its address, file offset and bytes.
    static std::optional<Section> section(const Reader& loaded, const std::string& header, std::string_view wanted)
    {
        const auto sectionsAt = readAt<uint64_t>(header, 0x28);
        const auto entrySize = readAt<uint16_t>(header, 0x3a);
        const auto count = readAt<uint16_t>(header, 0x3c);
        const auto namesIndex = readAt<uint16_t>(header, 0x3e);
        const std::string headers = loaded(sectionsAt, uint64_t(entrySize) * count);
        auto field = [&](int index, uint64_t at) { return readAt<uint64_t>(headers, uint64_t(index) * entrySize + at); };
        const std::string names = loaded(field(namesIndex, 0x18), field(namesIndex, 0x20));
        for (int index = 0; index < count; ++index) {
            const std::string_view name(names.c_str() + readAt<uint32_t>(headers, uint64_t(index) * entrySize));
            if (name == wanted)
                return Section{field(index, 0x10), field(index, 0x18), loaded(field(index, 0x18), field(index, 0x20))};
        }
        return std::nullopt;
    }

    // The descriptions whose first or last byte of code the unwinder cannot find.
    std::vector<Range> hiddenCode() const
    {
        std::vector<Range> hidden;
        for (const Range& range : descriptions()) {
            if (!lookup(range.begin) || !lookup(range.begin + range.size - 1))
                hidden.push_back(range);
        }
        return hidden;
    }

    // Every description in .eh_frame that covers code.
    std::vector<Range> descriptions() const
    {
        std::vector<Range> ranges;
        for (uint64_t at = 0; at + 4 <= frames_.bytes.size();) {
            const auto length = readAt<uint32_t>(frames_.bytes, at);
            if (length == 0)
                break;
            if (length == 0xffffffff)
                throw std::runtime_error("64-bit .eh_frame records are not expected");
            if (readAt<uint32_t>(frames_.bytes, at + 4) != 0) {
                const Range range = description(frames_.address + at);
                if (range.size > 0)
                    ranges.push_back(range);
            }
            at += 4 + uint64_t(length);
        }
        return ranges;
    }

    // What libgcc's search of .eh_frame_hdr (unwind-dw2-fde-dip.c) finds for `pc`: the last table
    // entry at or below it, if that entry's description covers it.
    std::optional<Range> lookup(uint64_t pc) const
    {
        if (table_.empty() || pc < table_.front().begin)
            return std::nullopt;
        size_t mid = table_.size() - 1;
        if (pc < table_[mid].begin) {
            size_t low = 0, high = mid;
            while (low < high) {
                mid = (low + high) / 2;
                if (pc < table_[mid].begin)
                    high = mid;
                else if (pc >= table_[mid + 1].begin)
                    low = mid + 1;
                else
                    break;
            }
        }
        const Range range = description(table_[mid].description);
        if (pc < range.begin + range.size)
            return range;
        return std::nullopt;
    }

private:
    struct Entry {
        uint64_t begin;
        uint64_t description;
    };

    UnwindTables(Section frames, Section search)
        : frames_(std::move(frames))
        , search_(std::move(search))
    {
        uint64_t at = 0;
        const auto version = readAt<uint8_t>(search_.bytes, at++);
        const auto frameEncoding = readAt<uint8_t>(search_.bytes, at++);
        const auto countEncoding = readAt<uint8_t>(search_.bytes, at++);
        const auto tableEncoding = readAt<uint8_t>(search_.bytes, at++);
        if (version != 1)
            throw std::runtime_error(".eh_frame_hdr version " + std::to_string(version));
        readPointer(search_, at, frameEncoding);
        const uint64_t count = readPointer(search_, at, countEncoding);
        for (uint64_t index = 0; index < count; ++index) {
            const uint64_t begin = readPointer(search_, at, tableEncoding, search_.address);
            const uint64_t description = readPointer(search_, at, tableEncoding, search_.address);
            table_.push_back({begin, description});
        }
    }

    // The code range of the description (FDE) at `address` in .eh_frame.
    Range description(uint64_t address) const
    {
        uint64_t at = address - frames_.address;
        const uint64_t commonAt = at + 4 - readAt<uint32_t>(frames_.bytes, at + 4);
        at += 8;
        const uint8_t encoding = pointerEncoding(commonAt);
        Range range;
        range.begin = readPointer(frames_, at, encoding);
        range.size = readPointer(frames_, at, encoding & 0x0f);
        return range;
    }

    // The pointer encoding ('R' augmentation) of the common information entry (CIE) at `at`.
    uint8_t pointerEncoding(uint64_t at) const
    {
        at += 8;
        const auto version = readAt<uint8_t>(frames_.bytes, at++);
        const std::string augmentation(frames_.bytes.c_str() + at);
        at += augmentation.size() + 1;
        if (version == 4)
            at += 2;
        readUleb(frames_.bytes, at); // code alignment
        readUleb(frames_.bytes, at); // data alignment (signed, only skipped)
        if (version == 1)
            ++at;
        else
            readUleb(frames_.bytes, at);
        if (augmentation.empty() || augmentation[0] != 'z')
            return 0;
        readUleb(frames_.bytes, at);
        for (const char letter : augmentation.substr(1)) {
            if (letter == 'R')
                return readAt<uint8_t>(frames_.bytes, at);
            if (letter == 'L')
                ++at;
            else if (letter == 'P') {
                const auto personalityEncoding = readAt<uint8_t>(frames_.bytes, at++);
                readPointer(frames_, at, personalityEncoding);
            }
        }
        return 0;
    }

    Section frames_;
    Section search_;
    std::vector<Entry> table_;
};

// Programs, libraries and plug-ins the build links: executable or shared files outside CMakeFiles.
std::vector<fs::path> linkedFiles(const fs::path& binaryDir)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(binaryDir, fs::directory_options::skip_permission_denied);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().filename() == "CMakeFiles") {
            it.disable_recursion_pending();
            continue;
        }
        // Tests running beside this one make and remove files of their own; one gone already is skipped.
        const fs::file_status status = it->status(error);
        if (error || !fs::is_regular_file(status))
            continue;
        const bool executable = (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
        if (executable || it->path().extension() == ".so")
            files.push_back(it->path());
    }
    return files;
}

TEST(UnwindTables, TheUnwinderFindsEveryFunctionOfEveryLinkedFile)
{
    const char* binaryDir = std::getenv("QX_BINARY_DIR");
    ASSERT_NE(binaryDir, nullptr) << "run the tests through ctest";
    int checked = 0;
    for (const fs::path& path : linkedFiles(binaryDir)) {
        const auto tables = UnwindTables::read(path);
        if (!tables)
            continue;
        ++checked;
        for (const auto& range : tables->hiddenCode()) {
            ADD_FAILURE() << path.string() << ": the unwinder finds no description for the " << range.size
                          << " bytes of code at 0x" << std::hex << range.begin;
        }
    }
    EXPECT_GT(checked, 0) << "no linked program found under " << binaryDir;
}

// The check itself: this program with one entry of its search table led to the description before
// it, as a shadowing entry leads the unwinder, must show that function's code as hidden.
TEST(UnwindTables, AFunctionWhoseEntryLeadsElsewhereIsHidden)
{
    std::ifstream file("/proc/self/exe", std::ios::binary);
    std::string image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const UnwindTables::Reader fromImage = [&](uint64_t offset, uint64_t size) {
        if (offset > image.size() || image.size() - offset < size)
            throw std::runtime_error("read past the end of the file");
        return image.substr(offset, size);
    };
    const auto intact = UnwindTables::read(fromImage);
    ASSERT_TRUE(intact);
    ASSERT_TRUE(intact->hiddenCode().empty());

    const std::optional<Section> search = UnwindTables::section(fromImage, image.substr(0, 64), ".eh_frame_hdr");
    ASSERT_TRUE(search);
    // The table as linkers write it: 4-byte entries relative to the section (DW_EH_PE_datarel |
    // DW_EH_PE_sdata4), after the version, three encodings and two 4-byte pointers.
    ASSERT_EQ(uint8_t(search->bytes[1]) & 0x0f, 0x0b);
    ASSERT_EQ(uint8_t(search->bytes[2]), 0x03);
    ASSERT_EQ(uint8_t(search->bytes[3]), 0x3b);
    const uint64_t table = search->offset + 12;
    const uint64_t count = readAt<uint32_t>(search->bytes, 8);
    ASSERT_GT(count, 2u);
    const uint64_t middle = count / 2;
    const uint64_t entry = table + middle * 8;
    const auto begin = uint64_t(search->address + readAt<int32_t>(image, entry));
    image.replace(entry + 4, 4, image.substr(entry - 4, 4));  // the description of the entry before

    const auto patched = UnwindTables::read(fromImage);
    ASSERT_TRUE(patched);
    const std::vector<UnwindTables::Range> hidden = patched->hiddenCode();
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].begin, begin);
}

} // namespace
