#include "plugins/complex/archive/complexarchive.h"

#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/windows1250.h"
#include "platform/base/workfolder.h"

#include <algorithm>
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
// The format's writer copies in chunks of this size; where a part ends depends on it.
constexpr std::uint64_t kWriterChunk = 512;
constexpr std::int32_t kMaxFilesInGroup = 100;
// A list row holds at least an id, five string counts and the authentication switch.
constexpr std::uint64_t kMinListRow = 7 * 4;
// Leads the office identity's entry in archives of earlier versions; a database's archive never
// begins so.
constexpr std::string_view kIdentityMark = "Quillon QX: identyfikator biura\n";
constexpr std::uint64_t kMaxIdentityEntry = 4096;

base::Error damaged(const fs::path& file)
{
    return base::Error(E_FAIL, "Uszkodzony plik archiwum zbiorczego " + base::quotedPath(file) + ".");
}

ArchiveFileError fileError(const std::string& what, int errnoValue)
{
    const base::Error error = base::systemError(what, errnoValue);
    return ArchiveFileError(error.hr(), error.what());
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
    // `shownAs` names the file in messages: a file written aside is told by the name it is to get.
    File(const fs::path& path, const char* mode, const fs::path& shownAs = {})
        : path_(path), shown_(shownAs.empty() ? path : shownAs), file_(open(path, mode))
    {
        if (!file_)
            throw fileError("Nie można otworzyć pliku " + base::quotedPath(shown_), errno);
    }

    bool isOpen() const { return file_ != nullptr; }
    const fs::path& path() const { return path_; }

    void write(const void* data, std::size_t size)
    {
        if (size != 0 && std::fwrite(data, 1, size, file_.get()) != size)
            throw fileError("Nie można zapisać pliku " + base::quotedPath(shown_), errno);
    }
    std::size_t read(void* data, std::size_t size)
    {
        const std::size_t got = std::fread(data, 1, size, file_.get());
        if (got < size && std::ferror(file_.get()))
            throw fileError("Nie można odczytać pliku " + base::quotedPath(shown_), errno);
        return got;
    }
    std::uint64_t position() const { return static_cast<std::uint64_t>(::ftello(file_.get())); }
    void seek(std::uint64_t position)
    {
        if (::fseeko(file_.get(), static_cast<off_t>(position), SEEK_SET) != 0)
            throw fileError("Nie można odczytać pliku " + base::quotedPath(shown_), errno);
    }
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
            throw fileError("Nie można zapisać pliku " + base::quotedPath(shown_), flushed ? errno : error);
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
    fs::path shown_;
    std::unique_ptr<std::FILE, FileCloser> file_;
};

template <class Int>
void putInt(std::string& out, Int value)
{
    for (std::size_t i = 0; i < sizeof(Int); ++i)
        out.push_back(static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF));
}

// A letter the Polish code page lacks is written as '?'.
void putString(std::string& out, const std::string& utf8)
{
    const std::string bytes = base::utf8ToWindows1250(utf8);
    putInt<std::int32_t>(out, static_cast<std::int32_t>(bytes.size()));
    out += bytes;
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
    putInt<std::int32_t>(out, head.parts ? 1 : 0);
    return out;
}

int filesPerGroup(bool compressed)
{
    return compressed ? 2 : 1;
}

// The entries' byte stream: the main file, or parts of `partSize` bytes cut by the format's rule.
class EntryOutput {
public:
    // The parts are written as `base`'s and named in messages as `shownBase`'s.
    EntryOutput(File& main, const fs::path& base, const fs::path& shownBase, std::uint64_t partSize)
        : main_(main), base_(base), shownBase_(shownBase), partSize_(partSize)
    {
        if (partSize_ > 0)
            nextPart();
    }

    void beginEntry(std::uint64_t length)
    {
        if (full_)
            nextPart();
        std::string bytes;
        putInt<std::int64_t>(bytes, static_cast<std::int64_t>(length));
        put(bytes.data(), bytes.size());
    }
    // Copies the input to its end. A chunk that reaches the end of the part ends the part, even when
    // the input ends inside it; the chunks between are whole writer chunks.
    // `read` fills a buffer and gives the bytes it put there, fewer only at the input's end.
    template <class Read>
    void copy(Read read, std::vector<char>& buffer, const ArchiveControl& control)
    {
        for (;;) {
            if (control.keepGoing && !control.keepGoing())
                throw aborted();
            if (full_)
                nextPart();
            std::size_t chunk = buffer.size();
            if (partSize_ > 0 && written_ < partSize_) {
                const std::uint64_t room = partSize_ - written_;
                if (room <= kWriterChunk) {
                    chunk = static_cast<std::size_t>(room);
                    full_ = true;
                } else {
                    // Whole writer chunks that leave the part open.
                    chunk = static_cast<std::size_t>(
                        std::min<std::uint64_t>(buffer.size(), (room - 1) / kWriterChunk * kWriterChunk));
                }
            }
            const std::size_t got = read(buffer.data(), chunk);
            put(buffer.data(), got);
            if (got < chunk)
                return;
        }
    }
    void close() { part_.close(); }
    // What the main file ends with: 1 without parts, else the number of the last part + 1.
    int endValue() const { return nextPartNumber_; }

private:
    void put(const char* data, std::size_t size)
    {
        (partSize_ > 0 ? part_ : main_).write(data, size);
        written_ += size;
    }
    void nextPart()
    {
        // The last part takes what does not fit.
        if (nextPartNumber_ > kMaxParts)
            return;
        part_.close();
        part_ = File(partPath(base_, nextPartNumber_), "wb", partPath(shownBase_, nextPartNumber_));
        ++nextPartNumber_;
        written_ = 0;
        full_ = false;
    }

    File& main_;
    fs::path base_;
    fs::path shownBase_;
    std::uint64_t partSize_;
    File part_;
    int nextPartNumber_ = 1;
    std::uint64_t written_ = 0;
    bool full_ = false;
};

bool keepGoing(const ArchiveControl& control)
{
    return !control.keepGoing || control.keepGoing();
}

void report(const ArchiveControl& control, std::uint64_t done, std::uint64_t total)
{
    if (control.percent)
        control.percent(total == 0 ? 100 : static_cast<int>(std::min<std::uint64_t>(done, total) * 100 / total));
}

// Where and why a main file stopped parsing as one layout.
struct NotThisLayout {
    std::uint64_t at = 0;
    std::string why;
};

// Reads a main file's head, every count bounded by the bytes that remain.
class HeadReader {
public:
    explicit HeadReader(File& file) : file_(file), length_(file.length()) {}

    std::uint64_t remaining() const
    {
        const std::uint64_t at = file_.position();
        return at < length_ ? length_ - at : 0;
    }
    std::uint64_t position() const { return file_.position(); }
    [[noreturn]] void fail(const std::string& why) const { throw NotThisLayout{file_.position(), why}; }

    template <class Int>
    Int integer()
    {
        unsigned char bytes[sizeof(Int)];
        if (file_.read(bytes, sizeof bytes) != sizeof bytes)
            fail("plik się urywa");
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < sizeof(Int); ++i)
            value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
        return static_cast<Int>(value);
    }
    // A count of items of at least `itemBytes` bytes each that the rest of the file can hold.
    std::int32_t count(std::uint64_t itemBytes, const char* what)
    {
        const auto value = integer<std::int32_t>();
        if (value < 0 || static_cast<std::uint64_t>(value) * itemBytes > remaining())
            fail(std::string("niemożliwa liczba ") + what + " (" + std::to_string(value) + ")");
        return value;
    }
    std::string text()
    {
        std::string bytes(static_cast<std::size_t>(count(1, "znaków tekstu")), '\0');
        if (file_.read(bytes.data(), bytes.size()) != bytes.size())
            fail("plik się urywa");
        return base::windows1250ToUtf8(bytes);
    }
    // Steps over one entry of the main file.
    void skipEntry()
    {
        const auto length = integer<std::int64_t>();
        if (length < 0 || static_cast<std::uint64_t>(length) > remaining())
            fail("wpis dłuższy niż reszta pliku");
        file_.seek(file_.position() + static_cast<std::uint64_t>(length));
    }
    void switchZeroOrOne(bool& value, const char* what)
    {
        const auto raw = integer<std::int32_t>();
        if (raw != 0 && raw != 1)
            fail(std::string("niemożliwy ") + what + " (" + std::to_string(raw) + ")");
        value = raw == 1;
    }
    // Without parts: the end value 1 closes the file.
    void endValue()
    {
        if (remaining() != 4 || integer<std::int32_t>() != 1)
            fail("brak wartości końcowej 1 na końcu pliku");
    }

private:
    File& file_;
    std::uint64_t length_;
};

// A main file's head, and where its entries begin and (without parts) end.
struct ParsedMain {
    ArchiveHead head;
    std::uint64_t entriesStart = 0;
    std::uint64_t entriesEnd = 0;
    bool entriesWalked = false;
    // Without parts 0; else the part-end value.
    int partEnd = 0;
};

void readList(HeadReader& in, ArchiveHead& head)
{
    const std::int32_t rows = in.count(kMinListRow, "wierszy listy");
    head.list.reserve(static_cast<std::size_t>(rows));
    for (std::int32_t i = 0; i < rows; ++i) {
        ListRow& row = head.list.emplace_back();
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
}

void readPartEnd(HeadReader& in, ParsedMain& parsed)
{
    parsed.partEnd = in.integer<std::int32_t>();
    if (parsed.partEnd < 1 || parsed.partEnd > kMaxParts + 1)
        in.fail("niemożliwa liczba części (" + std::to_string(parsed.partEnd) + ")");
    if (in.remaining() != 0)
        in.fail("dane za liczbą części");
}

// This layout's head after the verifier: the parts switch, with parts the part-end value alone.
void standardHead(HeadReader& in, ParsedMain& parsed)
{
    parsed.head.layout = ArchiveLayout::standard;
    in.switchZeroOrOne(parsed.head.parts, "przełącznik części");
    parsed.entriesStart = in.position();
    if (parsed.head.parts)
        readPartEnd(in, parsed);
}

// The earlier versions' head after the verifier: the office identity, the group table, the parts
// switch, with parts the part-end value alone.
void groupedHead(HeadReader& in, ParsedMain& parsed)
{
    ArchiveHead& head = parsed.head;
    head.layout = ArchiveLayout::grouped;
    head.officeIdentity = in.text();
    const std::int32_t groups = in.count(8, "grup");
    head.groups.reserve(static_cast<std::size_t>(groups));
    for (std::int32_t i = 0; i < groups; ++i) {
        GroupRecord& group = head.groups.emplace_back();
        group.databaseId = in.integer<std::int32_t>();
        group.fileCount = in.integer<std::int32_t>();
        if (group.fileCount < 1 || group.fileCount > kMaxFilesInGroup || (!head.compressed && group.fileCount != 1))
            in.fail("niemożliwa liczba plików grupy (" + std::to_string(group.fileCount) + ")");
    }
    in.switchZeroOrOne(head.parts, "przełącznik części");
    parsed.entriesStart = in.position();
    if (head.parts)
        readPartEnd(in, parsed);
}

// Steps over the entries of a main file without parts, up to its end value.
void walkEntries(HeadReader& in, ParsedMain& parsed)
{
    if (parsed.head.parts)
        return;
    std::uint64_t entries = 0;
    if (parsed.head.layout == ArchiveLayout::grouped) {
        for (const GroupRecord& group : parsed.head.groups)
            entries += static_cast<std::uint64_t>(group.fileCount);
        for (std::uint64_t i = 0; i < entries; ++i)
            in.skipEntry();
    } else {
        for (; in.remaining() > 4; ++entries)
            in.skipEntry();
        if (entries % static_cast<std::uint64_t>(filesPerGroup(parsed.head.compressed)) != 0)
            in.fail("liczba wpisów nie tworzy pełnych grup");
    }
    parsed.entriesEnd = in.position();
    in.endValue();
    parsed.entriesWalked = true;
}

const char* layoutName(ArchiveLayout layout)
{
    return layout == ArchiveLayout::standard ? "Jako archiwum zbiorcze" : "Jako archiwum z wcześniejszej wersji";
}

// The head of a main file: what follows the verifier is the parts switch (0 or 1) in this layout and
// the office identity's length in the earlier one. An empty identity reads as a 0 too; beside this
// layout's head the earlier one then counts only as a whole archive (group table, entries and end
// value), so that damaged entries of this layout never fail its head. When neither head fits, the
// error names the layout it follows the furthest.
ParsedMain parseHead(File& file)
{
    HeadReader in(file);
    ParsedMain common;
    NotThisLayout standard, grouped;
    try {
        readList(in, common.head);
    } catch (const NotThisLayout& failed) {
        standard = grouped = failed;
    }
    const std::uint64_t verifierEnd = file.position();
    const auto tryHead = [&](void (*read)(HeadReader&, ParsedMain&), bool whole, NotThisLayout& failure)
        -> std::optional<ParsedMain> {
        if (!failure.why.empty())
            return std::nullopt;
        file.seek(verifierEnd);
        ParsedMain parsed = common;
        try {
            read(in, parsed);
            if (whole)
                walkEntries(in, parsed);
            return parsed;
        } catch (const NotThisLayout& failed) {
            failure = failed;
            return std::nullopt;
        }
    };
    const auto asStandard = tryHead(standardHead, false, standard);
    // Beside this layout's head, the earlier one counts only as a whole archive.
    if (auto asGrouped = tryHead(groupedHead, asStandard.has_value(), grouped))
        return std::move(*asGrouped);
    if (asStandard)
        return *asStandard;
    const bool nearerStandard = standard.at >= grouped.at;
    const NotThisLayout& nearer = nearerStandard ? standard : grouped;
    throw base::Error(E_FAIL, "Uszkodzony plik archiwum zbiorczego " + base::quotedPath(file.path()) +
                                  ": nie odpowiada ani układowi archiwum zbiorczego, ani układowi "
                                  "z wcześniejszych wersji programu. " +
                                  layoutName(nearerStandard ? ArchiveLayout::standard : ArchiveLayout::grouped) +
                                  " odczytuje się do bajtu " + std::to_string(nearer.at) + ": " + nearer.why + ".");
}

// The main file parsed whole: its head, then without parts its entries up to the end value.
ParsedMain parseMain(File& file)
{
    ParsedMain parsed = parseHead(file);
    if (parsed.head.parts || parsed.entriesWalked)
        return parsed;
    HeadReader in(file);
    file.seek(parsed.entriesStart);
    try {
        walkEntries(in, parsed);
    } catch (const NotThisLayout& failed) {
        throw base::Error(E_FAIL, "Uszkodzony plik archiwum zbiorczego " + base::quotedPath(file.path()) + ". " +
                                      layoutName(parsed.head.layout) + " odczytuje się do bajtu " +
                                      std::to_string(failed.at) + ": " + failed.why + ".");
    }
    return parsed;
}

// The entries from the main file or from the parts in order; a read goes on into the next part
// whenever one is used up, whether or not the writer filled it.
class EntryInput {
public:
    EntryInput(File main, const ParsedMain& parsed, const fs::path& base, const ArchiveControl& control)
        : base_(base), partEnd_(parsed.partEnd), mainEnd_(parsed.entriesEnd), control_(control)
    {
        if (partEnd_ == 0) {
            current_ = std::move(main);
            current_.seek(parsed.entriesStart);
        } else {
            nextPart();
        }
    }

    // No data is left: the main file's entries are used up, or every part is.
    bool atEnd()
    {
        if (partEnd_ == 0)
            return current_.position() >= mainEnd_;
        while (!current_.isOpen() || current_.position() >= current_.length()) {
            if (nextPartNumber_ >= partEnd_)
                return true;
            nextPart();
        }
        return false;
    }
    void read(char* data, std::size_t size)
    {
        while (size > 0) {
            if (partEnd_ == 0 && current_.position() + size > mainEnd_)
                throw incomplete();
            if (!current_.isOpen())
                nextPart();
            const std::size_t got = current_.read(data, size);
            data += got;
            size -= got;
            if (size > 0)
                nextPart();
        }
    }
    // Where the reading stands in the file it reads now, and that file's length.
    std::uint64_t position() const { return current_.isOpen() ? current_.position() : 0; }
    std::uint64_t length() const { return current_.isOpen() ? current_.length() : 0; }
    const fs::path& currentPath() const { return current_.path(); }

private:
    base::Error incomplete() const
    {
        return base::Error(E_FAIL, "Archiwum zbiorcze " + base::quotedPath(base_.string() + ".car") +
                                       " jest niekompletne: skończyło się przed końcem danych.");
    }
    void nextPart()
    {
        const bool first = nextPartNumber_ == 1;
        if (partEnd_ == 0 || nextPartNumber_ >= partEnd_) {
            if (first)
                throw FirstPartMissing(E_FAIL, incomplete().what());
            throw incomplete();
        }
        const fs::path expected = partPath(base_, nextPartNumber_++);
        std::error_code error;
        fs::path chosen = expected;
        if (!fs::exists(expected, error)) {
            const auto located = control_.locatePart ? control_.locatePart(expected) : std::nullopt;
            const std::string missing = "Nie można odnaleźć części archiwum zbiorczego " + base::quotedPath(expected) + ".";
            if (!located && first)
                throw FirstPartMissing(E_FAIL, missing);
            if (!located)
                throw base::Error(E_FAIL, missing);
            chosen = *located;
        }
        try {
            current_ = File(chosen, "rb");
        } catch (const base::Error& e) {
            if (first)
                throw FirstPartMissing(E_FAIL, e.what());
            throw;
        }
    }

    fs::path base_;
    int partEnd_;
    std::uint64_t mainEnd_;
    const ArchiveControl& control_;
    File current_;
    int nextPartNumber_ = 1;
};

fs::path carFile(const fs::path& base)
{
    return base.string() + ".car";
}

// A replacement killed among its renames left the new archive whole in its hidden folder, the
// older head gone: it takes its place before the archive is read or written again. What it
// completed, removed or had to keep is told to the control's notice.
void finishInterruptedReplacements(const fs::path& archiveFile, const ArchiveControl& control)
{
    const fs::path folder = archiveFile.parent_path();
    for (const base::SweptFolder& swept :
         base::removeAbandonedWorkFolders(folder.empty() ? fs::path(".") : folder, kStagingPrefix))
        if (control.notice)
            control.notice(base::sweepSentence(swept));
}

class Unpacker {
public:
    Unpacker(EntryInput& input, const fs::path& folder, bool compressed, const ArchiveControl& control)
        : input_(input), folder_(folder), compressed_(compressed), control_(control), buffer_(kChunk)
    {
    }
    ~Unpacker()
    {
        if (!kept_)
            Remove(created_);
    }

    std::vector<fs::path> Group(int number, int files)
    {
        std::vector<fs::path> group;
        for (int index = 0; index < files; ++index) {
            char lengthBytes[8];
            input_.read(lengthBytes, sizeof lengthBytes);
            std::uint64_t length = 0;
            for (int i = 0; i < 8; ++i)
                length |= static_cast<std::uint64_t>(static_cast<unsigned char>(lengthBytes[i])) << (8 * i);
            if (length > (std::uint64_t{1} << 62))
                throw damaged(input_.currentPath());
            const fs::path target = folder_ / ("cbtf_" + entryNumber(number) + entryExtension(compressed_, index));
            group.push_back(target);
            created_.push_back(target);
            File output(target, "wb");
            while (length > 0) {
                if (!keepGoing(control_))
                    throw aborted();
                const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(length, kChunk));
                input_.read(buffer_.data(), chunk);
                output.write(buffer_.data(), chunk);
                length -= chunk;
            }
            output.close();
        }
        report(control_, input_.position(), input_.length());
        return group;
    }
    static void Remove(const std::vector<fs::path>& files)
    {
        std::error_code ignored;
        for (const fs::path& file : files)
            fs::remove(file, ignored);
    }
    void Keep() { kept_ = true; }

private:
    EntryInput& input_;
    fs::path folder_;
    bool compressed_;
    const ArchiveControl& control_;
    std::vector<char> buffer_;
    std::vector<fs::path> created_;
    bool kept_ = false;
};

// The office identity when the group is the one earlier versions ended an archive with, else nullopt.
std::optional<std::string> identityIn(const std::vector<fs::path>& group)
{
    std::error_code error;
    const auto size = fs::file_size(group.front(), error);
    if (error || size > kMaxIdentityEntry)
        return std::nullopt;
    for (std::size_t i = 1; i < group.size(); ++i)
        if (fs::file_size(group[i], error) != 0 || error)
            return std::nullopt;
    const auto text = base::readFileIfExists(group.front());
    if (!text || !text->starts_with(kIdentityMark))
        return std::nullopt;
    return text->substr(kIdentityMark.size());
}

ExtractedArchive unpackStandard(const ParsedMain& parsed, EntryInput& input, Unpacker& unpacker)
{
    const ArchiveHead& head = parsed.head;
    std::vector<std::vector<fs::path>> groups;
    while (!input.atEnd())
        groups.push_back(unpacker.Group(static_cast<int>(groups.size()), filesPerGroup(head.compressed)));

    ExtractedArchive archive;
    archive.layout = ArchiveLayout::standard;
    const std::size_t rows = head.list.size();
    if (groups.size() == rows + 2) {
        if (auto identity = identityIn(groups.back())) {
            archive.officeIdentity = std::move(*identity);
            Unpacker::Remove(groups.back());
            groups.pop_back();
        }
    }
    // A writer whose office backup failed may leave out the office's group: then the groups are the
    // list's rows alone.
    const bool withOffice = groups.size() == rows + 1;
    if (!withOffice && groups.size() != rows)
        throw base::Error(E_FAIL, "Uszkodzony plik archiwum zbiorczego " + base::quotedPath(input.currentPath()) +
                                      ": zawiera " + std::to_string(groups.size()) + " kopii baz danych przy " +
                                      std::to_string(rows) + " podmiotach na liście.");
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const std::size_t row = withOffice ? k : k + 1;
        archive.groups.push_back({row == 0 ? kOfficeGroupId : head.list[row - 1].id, std::move(groups[k])});
    }
    return archive;
}

ExtractedArchive unpackGrouped(const ParsedMain& parsed, EntryInput& input, Unpacker& unpacker)
{
    const ArchiveHead& head = parsed.head;
    ExtractedArchive archive;
    archive.layout = ArchiveLayout::grouped;
    archive.officeIdentity = head.officeIdentity;
    for (std::size_t k = 0; k < head.groups.size(); ++k)
        archive.groups.push_back(
            {head.groups[k].databaseId, unpacker.Group(static_cast<int>(k), head.groups[k].fileCount)});
    if (!input.atEnd())
        throw damaged(input.currentPath());
    return archive;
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

void writeComplexArchive(const fs::path& base, const ArchiveHead& givenHead, const std::vector<EntryGroup>& databases,
                         std::uint32_t maxSectorsPerVolume, const ArchiveControl& control)
{
    ArchiveHead head = givenHead;
    head.parts = maxSectorsPerVolume > 0;
    const int perGroup = filesPerGroup(head.compressed);
    // After the office's group one per list row in its order: position is all a reader has.
    std::vector<std::int32_t> packed, listed;
    for (std::size_t k = 1; k < databases.size(); ++k)
        if (!databases[k].files.empty())
            packed.push_back(databases[k].databaseId);
    for (const ListRow& row : head.list)
        listed.push_back(row.id);
    if (packed != listed)
        throw base::Error(E_INVALIDARG, "Kopie baz danych nie odpowiadają liście podmiotów archiwum zbiorczego.");
    for (const EntryGroup& database : databases) {
        const std::size_t files = database.files.size();
        if (files != static_cast<std::size_t>(perGroup) && files != 0)
            throw base::Error(E_INVALIDARG, "Kopia bazy danych nr " + std::to_string(database.databaseId) + " ma " +
                                                std::to_string(files) + " plików, a archiwum zbiorcze mieści " +
                                                std::to_string(perGroup) + " na bazę danych.");
    }

    // Written beside its place and named only once whole: a run that is stopped or killed leaves
    // no archive under the name, and an older one there stays until the new one replaces it. What
    // fails is told by the name the user chose.
    const fs::path folder = base.parent_path();
    finishInterruptedReplacements(base, control);
    const base::WorkFolder staging(folder, kStagingPrefix);
    const fs::path staged = staging.path() / base.filename();
    File main(carFile(staged), "wb", carFile(base));
    if (control.begun)
        control.begun();
    const std::string bytes = headBytes(head);
    main.write(bytes.data(), bytes.size());
    // 64-bit: a part size of 2^32 sectors is not cut to 32 bits.
    EntryOutput output(main, staged, base, std::uint64_t{maxSectorsPerVolume} * kSectorSize);
    std::vector<char> buffer(kChunk);
    // An office without a copy keeps its place before the clients' groups, its entries empty.
    const bool officePlace = !databases.empty() && databases[0].files.empty() && !head.list.empty();
    for (std::size_t k = 0; k < databases.size(); ++k) {
        if (databases[k].files.empty()) {
            for (int i = 0; k == 0 && officePlace && i < perGroup; ++i) {
                output.beginEntry(0);
                output.copy([](char*, std::size_t) { return std::size_t{0}; }, buffer, control);
            }
            continue;
        }
        for (const fs::path& path : databases[k].files) {
            File input(path, "rb");
            output.beginEntry(input.length());
            output.copy([&](char* to, std::size_t size) { return input.read(to, size); }, buffer, control);
        }
        report(control, k + 1, databases.size());
    }
    output.close();
    std::string end;
    putInt<std::int32_t>(end, output.endValue());
    main.write(end.data(), end.size());
    main.close();
    // The parts first: the head file is what a restore opens.
    std::vector<std::pair<fs::path, fs::path>> files;
    for (int part = 1; part < output.endValue(); ++part)
        files.emplace_back(partPath(staged, part), partPath(base, part));
    files.emplace_back(carFile(staged), carFile(base));
    base::publishFiles(files, true);
}

ArchiveHead readArchiveHead(const fs::path& file, const ArchiveControl& control)
{
    finishInterruptedReplacements(file, control);
    File input(file, "rb");
    return parseHead(input).head;
}

ExtractedArchive extractComplexArchive(const fs::path& base, const fs::path& folder, const ArchiveControl& control)
{
    finishInterruptedReplacements(base, control);
    File main(carFile(base), "rb");
    const ParsedMain parsed = parseMain(main);
    EntryInput input(std::move(main), parsed, base, control);
    Unpacker unpacker(input, folder, parsed.head.compressed, control);
    ExtractedArchive archive = parsed.head.layout == ArchiveLayout::standard
                                   ? unpackStandard(parsed, input, unpacker)
                                   : unpackGrouped(parsed, input, unpacker);
    unpacker.Keep();
    return archive;
}

std::string archiveNameOf(const fs::path& file)
{
    const std::string name = file.filename().string();
    return name.substr(0, name.rfind('.'));
}

} // namespace qx::complex
