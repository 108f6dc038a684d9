#include "plugins/complex/archive/complexarchive.h"

#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/windows1250.h"
#include "platform/base/workfolder.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <memory>

namespace qx::complex {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
// Hidden beside the archive: the files of one being written.
constexpr std::string_view kStagingPrefix = ".qx-zapis-";
// Bounds a sound head never reaches; past them the file is damaged, not huge.
constexpr std::int32_t kMaxRows = 1'000'000;
constexpr std::int32_t kMaxText = 1 << 20;
constexpr std::int32_t kMaxFilesInGroup = 100;
// The fewest bytes a list row (id, five empty texts, login switch) and a group record take.
constexpr std::uint64_t kLeastRowBytes = 7 * 4;
constexpr std::uint64_t kLeastGroupBytes = 2 * 4;

base::Error damaged(const fs::path& file)
{
    return base::Error(E_FAIL, "Uszkodzony plik archiwum zbiorczego " + base::quotedPath(file) + ".");
}

base::Error aborted()
{
    return base::Error(E_ABORT, "Przerwano na życzenie użytkownika.");
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

class File {
public:
    File() = default;
    File(const fs::path& path, const char* mode) : path_(path), file_(open(path, mode))
    {
        if (!file_)
            throw base::systemError("Nie można otworzyć pliku " + base::quotedPath(path), errno);
    }

    bool isOpen() const { return file_ != nullptr; }
    const fs::path& path() const { return path_; }

    void write(const void* data, std::size_t size)
    {
        if (size != 0 && std::fwrite(data, 1, size, file_.get()) != size)
            throw base::systemError("Nie można zapisać pliku " + base::quotedPath(path_), errno);
    }
    std::size_t read(void* data, std::size_t size)
    {
        const std::size_t got = std::fread(data, 1, size, file_.get());
        if (got < size && std::ferror(file_.get()))
            throw base::systemError("Nie można odczytać pliku " + base::quotedPath(path_), errno);
        return got;
    }
    std::uint64_t position() const { return static_cast<std::uint64_t>(std::ftell(file_.get())); }
    std::uint64_t length() const
    {
        std::error_code error;
        const auto size = fs::file_size(path_, error);
        return error ? 0 : size;
    }
    // Flushes and closes; a full disk shows here at the latest.
    void close()
    {
        if (!file_) return;
        const bool flushed = std::fflush(file_.get()) == 0;
        const int error = errno;
        std::FILE* raw = file_.release();
        if (std::fclose(raw) != 0 || !flushed)
            throw base::systemError("Nie można zapisać pliku " + base::quotedPath(path_), flushed ? errno : error);
    }

private:
    // A file written holds office data: only the user may read it.
    static std::FILE* open(const fs::path& path, const char* mode)
    {
        if (mode[0] != 'w')
            return std::fopen(path.c_str(), mode);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, mode);
        if (fd >= 0 && !file) {
            const int error = errno;
            ::close(fd);
            errno = error;
        }
        return file;
    }

    fs::path path_;
    std::unique_ptr<std::FILE, FileCloser> file_;
};

template <class Int>
void putInt(std::string& out, Int value)
{
    for (std::size_t i = 0; i < sizeof(Int); ++i)
        out.push_back(static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF));
}

void putString(std::string& out, const std::string& utf8)
{
    const auto bytes = base::utf8ToWindows1250Exact(utf8);
    if (!bytes)
        throw base::Error(E_INVALIDARG, "Tekstu " + utf8 + " nie można zapisać w archiwum zbiorczym: zawiera znaki "
                                            "spoza polskiej strony kodowej.");
    putInt<std::int32_t>(out, static_cast<std::int32_t>(bytes->size()));
    out += *bytes;
}

std::string headBytes(const ArchiveHead& head)
{
    std::string out;
    putInt<std::int32_t>(out, static_cast<std::int32_t>(head.list.size()));
    for (const ListRow& row : head.list) {
        putInt<std::int32_t>(out, row.id);
        putString(out, row.server);
        putString(out, row.sqlUser);
        putString(out, {}); // the SQL password's place
        putString(out, row.database);
        putInt<std::int32_t>(out, row.loginSecure ? 1 : 0);
        putString(out, row.fullName);
    }
    putInt<std::int32_t>(out, head.compressed ? 1 : 0);
    putString(out, head.passwordVerifier);
    putString(out, head.officeIdentity);
    putInt<std::int32_t>(out, static_cast<std::int32_t>(head.groups.size()));
    for (const GroupRecord& group : head.groups) {
        putInt<std::int32_t>(out, group.databaseId);
        putInt<std::int32_t>(out, group.fileCount);
    }
    putInt<std::int32_t>(out, head.parts ? 1 : 0);
    return out;
}

// The entries' byte stream: the main file, or parts of `partSize` bytes opened as data comes.
class EntryOutput {
public:
    EntryOutput(File& main, const fs::path& base, std::uint64_t partSize)
        : main_(main), base_(base), partSize_(partSize)
    {
    }

    // An entry's length goes whole into one part; other bytes fill each part to its size.
    void write(const char* data, std::size_t size, bool whole)
    {
        if (partSize_ == 0) {
            main_.write(data, size);
            return;
        }
        if (!part_.isOpen() || (whole && room() < size))
            nextPart();
        while (size > 0) {
            if (room() == 0)
                nextPart();
            const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(room(), size));
            part_.write(data, chunk);
            written_ += chunk;
            data += chunk;
            size -= chunk;
        }
    }
    void close() { part_.close(); }
    int partsWritten() const { return partNumber_; }

private:
    std::uint64_t room() const { return partSize_ - written_; }
    void nextPart()
    {
        if (partNumber_ >= kMaxParts)
            throw base::Error(E_FAIL, "Archiwum zbiorcze nie mieści się w " + std::to_string(kMaxParts) +
                                          " częściach. Wybierz większy rozmiar części.");
        part_.close();
        part_ = File(partPath(base_, ++partNumber_), "wb");
        written_ = 0;
    }

    File& main_;
    fs::path base_;
    std::uint64_t partSize_;
    File part_;
    int partNumber_ = 0;
    std::uint64_t written_ = 0;
};

bool keepGoing(const ArchiveControl& control)
{
    return !control.keepGoing || control.keepGoing();
}

void report(const ArchiveControl& control, std::size_t done, std::size_t total)
{
    if (control.percent)
        control.percent(total == 0 ? 100 : static_cast<int>(done * 100 / total));
}

// The main file, then the parts in order; each read goes on into the next part when one ends.
class EntryInput {
public:
    EntryInput(File main, const fs::path& base, int partEnd, const ArchiveControl& control)
        : base_(base), partEnd_(partEnd), control_(control), current_(std::move(main))
    {
        // The parts open as data is read: an archive without entries has none.
        if (partEnd_ > 0)
            current_ = File();
    }

    void read(char* data, std::size_t size)
    {
        while (size > 0) {
            if (!current_.isOpen())
                nextPart();
            const std::size_t got = current_.read(data, size);
            data += got;
            size -= got;
            if (size > 0)
                nextPart();
        }
    }
    File& current() { return current_; }

private:
    void nextPart()
    {
        if (partEnd_ == 0 || nextPartNumber_ >= partEnd_)
            throw base::Error(E_FAIL, "Archiwum zbiorcze " + base::quotedPath(base_.string() + ".car") +
                                          " jest niekompletne: skończyło się przed końcem danych.");
        const fs::path expected = partPath(base_, nextPartNumber_++);
        std::error_code error;
        fs::path chosen = expected;
        if (!fs::exists(expected, error)) {
            const auto located = control_.locatePart ? control_.locatePart(expected) : std::nullopt;
            if (!located)
                throw base::Error(STG_E_FILENOTFOUND, "Nie można odnaleźć części archiwum zbiorczego " +
                                                          base::quotedPath(expected) + ".");
            chosen = *located;
        }
        current_ = File(chosen, "rb");
    }

    fs::path base_;
    int partEnd_;
    const ArchiveControl& control_;
    File current_;
    int nextPartNumber_ = 1;
};

class HeadReader {
public:
    HeadReader(File& file) : file_(file) {}

    template <class Int>
    Int integer()
    {
        unsigned char bytes[sizeof(Int)];
        if (file_.read(bytes, sizeof bytes) != sizeof bytes)
            throw damaged(file_.path());
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < sizeof(Int); ++i)
            value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
        return static_cast<Int>(value);
    }
    // A claimed number of items of at least `leastBytes` each: never more than the bytes that
    // remain can hold, so that a few hostile bytes cannot make room for a million rows.
    std::int32_t count(std::int32_t most, std::uint64_t leastBytes)
    {
        const auto value = integer<std::int32_t>();
        if (value < 0 || value > most || static_cast<std::uint64_t>(value) * leastBytes > remaining())
            throw damaged(file_.path());
        return value;
    }
    std::string text()
    {
        std::string bytes(static_cast<std::size_t>(count(kMaxText, 1)), '\0');
        if (file_.read(bytes.data(), bytes.size()) != bytes.size())
            throw damaged(file_.path());
        return base::windows1250ToUtf8(bytes);
    }

private:
    std::uint64_t remaining() const
    {
        const std::uint64_t length = file_.length(), position = file_.position();
        return length > position ? length - position : 0;
    }

    File& file_;
};

ArchiveHead readHead(File& file)
{
    HeadReader in(file);
    ArchiveHead head;
    head.list.resize(static_cast<std::size_t>(in.count(kMaxRows, kLeastRowBytes)));
    for (ListRow& row : head.list) {
        row.id = in.integer<std::int32_t>();
        row.server = in.text();
        row.sqlUser = in.text();
        in.text(); // a password some writer may have left here is never taken
        row.database = in.text();
        row.loginSecure = in.integer<std::int32_t>() != 0;
        row.fullName = in.text();
    }
    head.compressed = in.integer<std::int32_t>() != 0;
    head.passwordVerifier = in.text();
    head.officeIdentity = in.text();
    head.groups.resize(static_cast<std::size_t>(in.count(kMaxRows, kLeastGroupBytes)));
    for (GroupRecord& group : head.groups) {
        group.databaseId = in.integer<std::int32_t>();
        group.fileCount = in.count(kMaxFilesInGroup, 0); // its entries may lie in the parts
        if (group.fileCount == 0 || (!head.compressed && group.fileCount != 1))
            throw damaged(file.path());
    }
    head.parts = in.integer<std::int32_t>() != 0;
    return head;
}

fs::path carFile(const fs::path& base)
{
    return base.string() + ".car";
}

} // namespace

std::string entryNumber(int number)
{
    std::string digits = std::to_string(number);
    return digits.size() >= 4 ? digits : std::string(4 - digits.size(), '0') + digits;
}

fs::path partPath(const fs::path& base, int part)
{
    return base.string() + (part < 10 ? ".0" : ".") + std::to_string(part);
}

std::string entryExtension(bool compressed, int index)
{
    if (!compressed)
        return ".bak";
    if (index == 0)
        return ".iar";
    return (index < 10 ? ".i0" : ".i") + std::to_string(index);
}

void writeComplexArchive(const fs::path& base, const ArchiveHead& givenHead, const std::vector<EntryGroup>& groups,
                         std::uint32_t maxSectorsPerVolume, const ArchiveControl& control)
{
    ArchiveHead head = givenHead;
    head.parts = maxSectorsPerVolume > 0;
    head.groups.clear();
    for (const EntryGroup& group : groups)
        head.groups.push_back({group.databaseId, static_cast<std::int32_t>(group.files.size())});

    // Written beside its place and named only once whole: a run that is stopped or killed leaves
    // no archive under the name, and an older one there stays until the new one replaces it.
    const fs::path folder = base.parent_path();
    base::removeAbandonedWorkFolders(folder, kStagingPrefix);
    const base::WorkFolder staging(folder, kStagingPrefix);
    const fs::path staged = staging.path() / base.filename();
    File main(carFile(staged), "wb");
    const std::string bytes = headBytes(head);
    main.write(bytes.data(), bytes.size());
    EntryOutput output(main, staged, maxSectorsPerVolume * kSectorSize);
    std::vector<char> buffer(kChunk);
    for (std::size_t k = 0; k < groups.size(); ++k) {
        for (const fs::path& path : groups[k].files) {
            File input(path, "rb");
            std::string length;
            putInt<std::int64_t>(length, static_cast<std::int64_t>(input.length()));
            output.write(length.data(), length.size(), true);
            for (;;) {
                if (!keepGoing(control))
                    throw aborted();
                const std::size_t got = input.read(buffer.data(), buffer.size());
                output.write(buffer.data(), got, false);
                if (got < buffer.size())
                    break;
            }
        }
        report(control, k + 1, groups.size());
    }
    output.close();
    std::string end;
    putInt<std::int32_t>(end, head.parts ? output.partsWritten() + 1 : 1);
    main.write(end.data(), end.size());
    main.close();
    // The parts first: the head file is what a restore opens.
    std::vector<std::pair<fs::path, fs::path>> files;
    for (int part = 1; part <= output.partsWritten(); ++part)
        files.emplace_back(partPath(staged, part), partPath(base, part));
    files.emplace_back(carFile(staged), carFile(base));
    base::publishFiles(files, true);
}

ArchiveHead readArchiveHead(const fs::path& file)
{
    File input(file, "rb");
    return readHead(input);
}

std::vector<ExtractedGroup> extractComplexArchive(const fs::path& base, const fs::path& folder,
                                                  const ArchiveControl& control)
{
    std::vector<ExtractedGroup> extracted;
    std::vector<fs::path> created;
    try {
        File main(carFile(base), "rb");
        const ArchiveHead head = readHead(main);
        int partEnd = 0;
        if (head.parts) {
            partEnd = HeadReader(main).integer<std::int32_t>();
            if (partEnd < 1 || partEnd > kMaxParts + 1)
                throw damaged(main.path());
        }
        EntryInput input(std::move(main), base, partEnd, control);
        std::vector<char> buffer(kChunk);
        for (std::size_t k = 0; k < head.groups.size(); ++k) {
            ExtractedGroup group{head.groups[k].databaseId, {}};
            for (int index = 0; index < head.groups[k].fileCount; ++index) {
                char lengthBytes[8];
                input.read(lengthBytes, sizeof lengthBytes);
                std::uint64_t length = 0;
                for (int i = 0; i < 8; ++i)
                    length |= static_cast<std::uint64_t>(static_cast<unsigned char>(lengthBytes[i])) << (8 * i);
                if (length > (std::uint64_t{1} << 62))
                    throw damaged(input.current().path());
                const fs::path target =
                    folder / ("cbtf_" + entryNumber(static_cast<int>(k)) + entryExtension(head.compressed, index));
                group.files.push_back(target);
                created.push_back(target);
                File output(target, "wb");
                while (length > 0) {
                    if (!keepGoing(control))
                        throw aborted();
                    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(length, kChunk));
                    input.read(buffer.data(), chunk);
                    output.write(buffer.data(), chunk);
                    length -= chunk;
                }
                output.close();
            }
            extracted.push_back(std::move(group));
            report(control, k + 1, head.groups.size());
        }
        if (!head.parts && HeadReader(input.current()).integer<std::int32_t>() != 1)
            throw damaged(input.current().path());
    } catch (...) {
        std::error_code ignored;
        for (const fs::path& file : created)
            fs::remove(file, ignored);
        throw;
    }
    return extracted;
}

} // namespace qx::complex
