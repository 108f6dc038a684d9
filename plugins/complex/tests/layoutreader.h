#pragma once
// A complex archive read by its layout alone, written apart from the program's reader as any other
// reader of the format would read it. The main file: int32 N, N list rows {int32 Id, str Server,
// str SQL user, str SQL password, str Database, int32 Windows authentication, str Full name}, int32
// compression switch, str password, int32 parts switch; then without parts the entries and the end
// value 1 in the last four bytes, with parts the part-end value and nothing after it, the entries
// running through the parts 1 … part-end − 1, a read going on into the next part when one is used up.
// An entry is an int64 length and its bytes; a group is two entries (compressed) or one; group 0 is
// the office's and group k list row k's, so there is one group more than the list has rows (or, for
// an empty list, none at all). Anything else throws std::runtime_error.

#include "plugins/complex/archive/complexarchive.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace qx::complex::testing {

struct LayoutRead {
    struct Row {
        std::int32_t id = 0;
        std::string server, sqlUser, sqlPassword, database;
        std::int32_t windowsAuthentication = 0;
        std::string fullName;
    };
    std::vector<Row> list;
    bool compressed = false;
    std::string password;
    // With parts: each part's size.
    std::vector<std::size_t> partSizes;
    std::int32_t endValue = 0;
    std::vector<std::vector<std::string>> groups;

    std::vector<std::int32_t> listIds() const
    {
        std::vector<std::int32_t> ids;
        for (const Row& row : list)
            ids.push_back(row.id);
        return ids;
    }
};

class LayoutBytes {
public:
    explicit LayoutBytes(std::string bytes) : bytes_(std::move(bytes)) {}

    std::size_t left() const { return bytes_.size() - at_; }
    std::string take(std::uint64_t size)
    {
        if (size > left())
            throw std::runtime_error("the file ends at byte " + std::to_string(bytes_.size()) + ", " +
                                     std::to_string(size) + " bytes are wanted at " + std::to_string(at_));
        std::string taken = bytes_.substr(at_, size);
        at_ += size;
        return taken;
    }
    std::int64_t number(int size)
    {
        const std::string bytes = take(static_cast<std::uint64_t>(size));
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= std::uint64_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
        return size == 4 ? std::int32_t(std::uint32_t(value)) : std::int64_t(value);
    }
    std::int32_t int32() { return static_cast<std::int32_t>(number(4)); }
    std::string text()
    {
        const std::int32_t size = int32();
        if (size < 0)
            throw std::runtime_error("a negative string length");
        return take(static_cast<std::uint64_t>(size));
    }

private:
    std::string bytes_;
    std::size_t at_ = 0;
};

inline std::string fileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("no file " + file.string());
    return {std::istreambuf_iterator<char>(in), {}};
}

inline LayoutRead readByTheLayout(const fs::path& base)
{
    LayoutBytes main(fileBytes(base.string() + ".car"));
    LayoutRead read;
    const std::int32_t rows = main.int32();
    if (rows < 0)
        throw std::runtime_error("a negative list count");
    for (std::int32_t i = 0; i < rows; ++i)
        read.list.push_back({main.int32(), main.text(), main.text(), main.text(), main.text(), main.int32(), main.text()});
    read.compressed = main.int32() != 0;
    read.password = main.text();
    const std::int32_t parts = main.int32();
    std::string entries;
    if (parts == 1) {
        read.endValue = main.int32();
        if (main.left() != 0)
            throw std::runtime_error("bytes after the part-end value");
        for (int part = 1; part < read.endValue; ++part) {
            const std::string bytes = fileBytes(partPath(base, part));
            read.partSizes.push_back(bytes.size());
            entries += bytes;
        }
    } else if (parts == 0) {
        if (main.left() < 4)
            throw std::runtime_error("no end value");
        entries = main.take(main.left() - 4);
        read.endValue = main.int32();
        if (read.endValue != 1)
            throw std::runtime_error("end value " + std::to_string(read.endValue));
    } else {
        throw std::runtime_error("parts switch " + std::to_string(parts));
    }
    LayoutBytes stream(std::move(entries));
    while (stream.left() > 0) {
        auto& group = read.groups.emplace_back();
        for (int i = 0; i < (read.compressed ? 2 : 1); ++i) {
            const std::int64_t length = stream.number(8);
            if (length < 0)
                throw std::runtime_error("a negative entry length");
            group.push_back(stream.take(static_cast<std::uint64_t>(length)));
        }
    }
    if (read.groups.size() != read.list.size() + 1 && !(read.list.empty() && read.groups.empty()))
        throw std::runtime_error(std::to_string(read.groups.size()) + " entry groups for " +
                                 std::to_string(read.list.size()) + " list rows");
    return read;
}

} // namespace qx::complex::testing
