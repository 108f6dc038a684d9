// The complex archive: byte layout read back by a reader of the test's own, part boundaries, the
// 99-part limit, and archives that are cut short, damaged or missing a part.

#include "platform/base/error.h"
#include "plugins/complex/archive/complexarchive.h"
#include "plugins/complex/archive/passwordverifier.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

namespace qx::complex {
namespace {

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string pattern(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

class Folder {
public:
    Folder() : path_(fs::temp_directory_path() / ("qx-car-" + std::to_string(::getpid()) + "-" + std::to_string(next_++)))
    {
        fs::create_directories(path_ / "in");
        fs::create_directories(path_ / "out");
    }
    ~Folder() { fs::remove_all(path_); }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    static inline int next_ = 0;
    fs::path path_;
};

// Reads what the header comment of complexarchive.h describes, from the bytes alone: the head, then
// the entries from the main file or from the parts joined in order.
struct ByteReader {
    std::string bytes;
    std::size_t at = 0;

    std::uint64_t number(int size)
    {
        if (at + size > bytes.size()) throw std::runtime_error("short");
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= std::uint64_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        at += size;
        return value;
    }
    std::int32_t int32() { return static_cast<std::int32_t>(number(4)); }
    std::string text()
    {
        const auto size = static_cast<std::size_t>(int32());
        std::string value = bytes.substr(at, size);
        at += size;
        return value;
    }
};

struct IndependentRead {
    std::vector<std::int32_t> listIds;
    std::vector<std::string> passwords;
    std::string officeIdentity;
    std::vector<std::pair<std::int32_t, std::vector<std::string>>> groups;
    int parts = 0;
};

IndependentRead readIndependently(const fs::path& base, std::uint64_t partSize)
{
    ByteReader main{readAll(base.string() + ".car")};
    IndependentRead result;
    const auto rows = main.int32();
    for (int i = 0; i < rows; ++i) {
        result.listIds.push_back(main.int32());
        main.text();
        main.text();
        result.passwords.push_back(main.text());
        main.text();
        main.int32();
        main.text();
    }
    main.int32(); // compression switch
    main.text();  // verifier
    result.officeIdentity = main.text();
    std::vector<std::pair<std::int32_t, int>> records(static_cast<std::size_t>(main.int32()));
    for (auto& [id, files] : records) {
        id = main.int32();
        files = main.int32();
    }
    ByteReader entries;
    std::vector<std::size_t> partEnds;
    if (main.int32() == 1) {
        const int partEnd = main.int32();
        EXPECT_EQ(main.at, main.bytes.size());
        result.parts = partEnd - 1;
        for (int part = 1; part < partEnd; ++part) {
            const std::string bytes = readAll(partPath(base, part));
            EXPECT_LE(bytes.size(), partSize) << "part " << part;
            entries.bytes += bytes;
            partEnds.push_back(entries.bytes.size());
        }
    } else {
        entries.bytes = main.bytes.substr(main.at, main.bytes.size() - main.at - 4);
        EXPECT_EQ(ByteReader{main.bytes.substr(main.bytes.size() - 4)}.int32(), 1);
    }
    for (const auto& [id, files] : records) {
        auto& group = result.groups.emplace_back(id, std::vector<std::string>{});
        for (int i = 0; i < files; ++i) {
            const std::size_t lengthAt = entries.at;
            for (std::size_t end : partEnds)
                EXPECT_FALSE(lengthAt < end && end < lengthAt + 8) << "an entry's length split at " << end;
            const auto length = static_cast<std::size_t>(entries.number(8));
            group.second.push_back(entries.bytes.substr(entries.at, length));
            entries.at += length;
        }
    }
    EXPECT_EQ(entries.at, entries.bytes.size());
    return result;
}

struct BoundaryCase {
    const char* name;
    std::uint32_t sectors;
    bool compressed;
    std::vector<std::vector<std::size_t>> sizes; // per group, the sizes of its files
};

class PartBoundaries : public ::testing::TestWithParam<BoundaryCase> {};

// 504 + 8 fills a 512-byte part exactly; 497 + 8 leaves 7 bytes, too few for the next length.
const BoundaryCase kBoundaryCases[] = {
    {"no_parts", 0, false, {{1000}, {0}, {513}}},
    {"entry_ends_at_part_end", 1, false, {{504}, {504}, {1}}},
    {"room_below_eight_bytes", 1, false, {{497}, {10}, {497}}},
    {"room_exactly_eight_bytes", 1, false, {{496}, {0}, {3000}}},
    {"entry_spans_parts", 2, true, {{5000, 100}, {1024, 1024, 7}}},
    {"empty_files_only", 1, true, {{0, 0}, {0}}},
    {"one_byte_short_of_part", 3, false, {{1527}, {1528}, {1529}}},
};

TEST_P(PartBoundaries, WrittenEntriesReadBackByteForByte)
{
    const BoundaryCase& c = GetParam();
    Folder folder;
    std::vector<EntryGroup> groups;
    std::vector<std::vector<std::string>> contents;
    ArchiveHead head;
    head.compressed = c.compressed;
    head.officeIdentity = "biuro-" + std::string(c.name);
    for (std::size_t g = 0; g < c.sizes.size(); ++g) {
        auto& group = groups.emplace_back(EntryGroup{g == 0 ? kOfficeGroupId : std::int32_t(100 + g), {}});
        auto& bytes = contents.emplace_back();
        if (g > 0) head.list.push_back({group.databaseId, "(local)", "", "klient_" + std::to_string(g), "Firma", true});
        for (std::size_t f = 0; f < c.sizes[g].size(); ++f) {
            bytes.push_back(pattern(c.sizes[g][f], unsigned(g * 10 + f)));
            group.files.push_back(folder / ("in/" + std::to_string(g) + "_" + std::to_string(f)));
            writeAll(group.files.back(), bytes.back());
        }
    }
    const fs::path base = folder / "zbiorcze";
    writeComplexArchive(base, head, groups, c.sectors);

    const IndependentRead read = readIndependently(base, c.sectors * kSectorSize);
    EXPECT_EQ(read.officeIdentity, head.officeIdentity);
    EXPECT_EQ(readArchiveHead(base.string() + ".car").officeIdentity, head.officeIdentity);
    ASSERT_EQ(read.groups.size(), groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        EXPECT_EQ(read.groups[g].first, groups[g].databaseId);
        EXPECT_EQ(read.groups[g].second, contents[g]) << "group " << g;
    }

    const auto extracted = extractComplexArchive(base, folder / "out");
    ASSERT_EQ(extracted.size(), groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        EXPECT_EQ(extracted[g].databaseId, groups[g].databaseId);
        ASSERT_EQ(extracted[g].files.size(), contents[g].size());
        for (std::size_t f = 0; f < contents[g].size(); ++f) {
            EXPECT_EQ(extracted[g].files[f].filename().string(),
                      "cbtf_" + entryNumber(int(g)) + entryExtension(c.compressed, int(f)));
            EXPECT_EQ(readAll(extracted[g].files[f]), contents[g][f]) << "group " << g << " file " << f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ComplexArchive, PartBoundaries, ::testing::ValuesIn(kBoundaryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ComplexArchive, EmptyListWritesAHeadAloneWithOrWithoutParts)
{
    for (std::uint32_t sectors : {0u, 4u}) {
        Folder folder;
        const fs::path base = folder / "pusty";
        writeComplexArchive(base, {}, {}, sectors);
        EXPECT_FALSE(fs::exists(partPath(base, 1))) << "no data, no part";
        EXPECT_TRUE(extractComplexArchive(base, folder / "out").empty());
        const IndependentRead read = readIndependently(base, sectors * kSectorSize);
        EXPECT_EQ(read.parts, 0);
    }
}

TEST(ComplexArchive, NinetyNinePartsAreTheMostAndAHundredthIsRefusedLeavingNothing)
{
    Folder folder;
    // One 512-byte part holds a length and 504 bytes.
    const fs::path fits = folder / "in/fits";
    writeAll(fits, pattern(99 * 512 - 8, 1));
    writeComplexArchive(folder / "99", {}, {{kOfficeGroupId, {fits}}}, 1);
    EXPECT_EQ(readIndependently(folder / "99", 512).parts, 99);
    EXPECT_EQ(readAll(extractComplexArchive(folder / "99", folder / "out")[0].files[0]), readAll(fits));

    const fs::path tooBig = folder / "in/too-big";
    writeAll(tooBig, pattern(99 * 512 - 7, 2));
    try {
        writeComplexArchive(folder / "100", {}, {{kOfficeGroupId, {tooBig}}}, 1);
        FAIL() << "a hundredth part was written";
    } catch (const base::Error& e) {
        EXPECT_EQ(e.hr(), E_FAIL);
        EXPECT_NE(std::string(e.what()).find("99 częściach"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(folder / "100.car"));
    EXPECT_FALSE(fs::exists(partPath(folder / "100", 1)));
    EXPECT_FALSE(fs::exists(partPath(folder / "100", 99)));
}

// A disk that fills is a file that may grow no further: the process's file size limit stands for it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*handler_)(int);
};

TEST(ComplexArchive, ATargetDiskThatFillsFailsTheWritingAndLeavesNothing)
{
    for (std::uint32_t sectors : {0u, 400u}) {
        Folder folder;
        const fs::path input = folder / "in/baza.bak";
        writeAll(input, pattern(300000, 3));
        const fs::path base = folder / "out/zbiorcze";
        HRESULT hr = S_OK;
        {
            const FileSizeLimit full(100000);
            try {
                writeComplexArchive(base, {}, {{kOfficeGroupId, {input}}}, sectors);
            } catch (const base::Error& e) {
                hr = e.hr();
            }
        }
        EXPECT_TRUE(FAILED(hr)) << sectors;
        EXPECT_TRUE(fs::is_empty(folder / "out")) << sectors << ": what was written stays behind";
    }
}

TEST(ComplexArchive, TheFilesAreTheUsersAloneAndARewriteThatFailsKeepsTheOlderArchive)
{
    Folder folder;
    const fs::path input = folder / "in/baza.bak";
    writeAll(input, pattern(300000, 5));
    const fs::path base = folder / "out/zbiorcze";
    writeComplexArchive(base, {}, {{kOfficeGroupId, {input}}}, 400);
    std::vector<std::pair<std::string, std::string>> written;
    for (const auto& entry : fs::directory_iterator(folder / "out")) {
        EXPECT_EQ(entry.status().permissions(), fs::perms::owner_read | fs::perms::owner_write) << entry.path();
        written.emplace_back(entry.path().filename().string(), readAll(entry.path()));
    }
    ASSERT_GT(written.size(), 1u) << "the head and its parts";
    std::ranges::sort(written);

    ArchiveControl stop;
    int pieces = 0;
    stop.keepGoing = [&] { return ++pieces < 3; };
    EXPECT_THROW(writeComplexArchive(base, {}, {{kOfficeGroupId, {input}}}, 400, stop), base::Error);
    std::vector<std::pair<std::string, std::string>> after;
    for (const auto& entry : fs::directory_iterator(folder / "out"))
        after.emplace_back(entry.path().filename().string(), readAll(entry.path()));
    std::ranges::sort(after);
    EXPECT_EQ(after, written) << "the older archive is whole and nothing half written lies beside it";
}

TEST(ComplexArchive, EntryNumbersAndPartNames)
{
    const std::pair<int, const char*> numbers[] = {{0, "0000"}, {9, "0009"},   {10, "0010"},   {99, "0099"},
                                                   {100, "0100"}, {999, "0999"}, {1000, "1000"}, {12345, "12345"}};
    for (const auto& [number, text] : numbers)
        EXPECT_EQ(entryNumber(number), text);
    EXPECT_EQ(partPath("/a/b", 1).string(), "/a/b.01");
    EXPECT_EQ(partPath("/a/b", 10).string(), "/a/b.10");
    EXPECT_EQ(partPath("/a/b", 99).string(), "/a/b.99");
    EXPECT_EQ(entryExtension(true, 0), ".iar");
    EXPECT_EQ(entryExtension(true, 1), ".i01");
    EXPECT_EQ(entryExtension(true, 12), ".i12");
    EXPECT_EQ(entryExtension(false, 0), ".bak");
}

TEST(ComplexArchive, HeadKeepsPolishNamesTheOfficeAndNoPassword)
{
    Folder folder;
    ArchiveHead head;
    head.list = {{7, "serwer", "księgowa", "firma_źdźbło", "Zakład „Łąka” sp. z o.o.", false},
                 {9, "(local)", "", "pusta", "", true}};
    head.compressed = true;
    head.passwordVerifier = makePasswordVerifier("Tajne hasło");
    head.officeIdentity = "0f6d1c2e-5b7a-4d4e-9a51-3c8e2f1b7d90";
    const fs::path file = folder / "in/x";
    writeAll(file, "abc");
    writeComplexArchive(folder / "glowa", head, {{7, {file}}}, 0);

    const ArchiveHead read = readArchiveHead(folder / "glowa.car");
    EXPECT_EQ(read.list, head.list);
    EXPECT_TRUE(read.compressed);
    EXPECT_EQ(read.officeIdentity, head.officeIdentity);
    EXPECT_EQ(read.groups, (std::vector<GroupRecord>{{7, 1}}));
    EXPECT_TRUE(passwordMatches(read.passwordVerifier, "Tajne hasło"));
    EXPECT_FALSE(passwordMatches(read.passwordVerifier, "tajne hasło"));
    EXPECT_FALSE(passwordMatches(read.passwordVerifier, ""));
    EXPECT_EQ(readAll(folder / "glowa.car").find("Tajne"), std::string::npos);
    const IndependentRead independent = readIndependently(folder / "glowa", 0);
    EXPECT_EQ(independent.passwords, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(independent.officeIdentity, head.officeIdentity) << "written after the verifier";
}

TEST(ComplexArchive, PasswordVerifier)
{
    EXPECT_TRUE(passwordMatches("", ""));
    EXPECT_FALSE(passwordMatches("", "x"));
    const std::string verifier = makePasswordVerifier("x");
    EXPECT_NE(verifier, makePasswordVerifier("x")) << "salted";
    EXPECT_TRUE(passwordMatches(verifier, "x"));
    for (const char* broken : {"x", "pbkdf2-sha256$0$00$00", "pbkdf2-sha256$1$zz$00", "md5$1$00$00"})
        EXPECT_FALSE(passwordMatches(broken, "x")) << broken;
}

class DamagedArchives : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int g = 0; g < 3; ++g) {
            const fs::path file = folder_ / ("in/" + std::to_string(g));
            writeAll(file, pattern(700, unsigned(g)));
            groups_.push_back({g == 0 ? kOfficeGroupId : g, {file}});
        }
    }
    HRESULT extractFailure(const fs::path& base, const ArchiveControl& control = {})
    {
        try {
            extractComplexArchive(base, folder_ / "out", control);
        } catch (const base::Error& e) {
            return e.hr();
        }
        return S_OK;
    }
    bool outputEmpty() const { return fs::is_empty(folder_ / "out"); }

    Folder folder_;
    std::vector<EntryGroup> groups_;
};

TEST_F(DamagedArchives, CutShortMainFileFailsAndLeavesNoFiles)
{
    const fs::path base = folder_ / "a";
    writeComplexArchive(base, {}, groups_, 0);
    const std::string bytes = readAll(base.string() + ".car");
    for (std::size_t cut : {std::size_t(2), bytes.size() / 2, bytes.size() - 1}) {
        writeAll(base.string() + ".car", bytes.substr(0, cut));
        EXPECT_EQ(extractFailure(base), E_FAIL) << cut;
        EXPECT_TRUE(outputEmpty()) << cut;
    }
}

TEST_F(DamagedArchives, MissingPartIsAskedForAndOtherwiseFails)
{
    const fs::path base = folder_ / "b";
    writeComplexArchive(base, {}, groups_, 1);
    const fs::path moved = folder_ / "in/przeniesiona.02";
    fs::rename(partPath(base, 2), moved);
    EXPECT_EQ(extractFailure(base), STG_E_FILENOTFOUND);
    EXPECT_TRUE(outputEmpty());

    std::vector<fs::path> askedFor;
    ArchiveControl control;
    control.locatePart = [&](const fs::path& missing) -> std::optional<fs::path> {
        askedFor.push_back(missing);
        return moved;
    };
    EXPECT_EQ(extractFailure(base, control), S_OK);
    EXPECT_EQ(askedFor, std::vector<fs::path>{partPath(base, 2)});
}

TEST_F(DamagedArchives, ShortPartAndImpossibleCountsFail)
{
    const fs::path base = folder_ / "c";
    writeComplexArchive(base, {}, groups_, 1);
    const int last = readIndependently(base, 512).parts;
    writeAll(partPath(base, last), readAll(partPath(base, last)).substr(0, 10));
    EXPECT_EQ(extractFailure(base), E_FAIL);

    writeAll(base.string() + ".car", std::string("\xff\xff\xff\xff", 4));
    EXPECT_EQ(extractFailure(base), E_FAIL) << "a negative list count";
}

std::string int32Bytes(std::int32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i));
    return bytes;
}

// Heads that claim more than their bytes hold: each is damaged, and none gets room for its claim
// first. The reading runs in a child whose address space has 4 MB to spare: a million list rows
// (or groups) made before reading would not fit.
TEST(ComplexArchiveHead, ClaimedCountsAreBoundedByTheBytesThatRemain)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string empty = int32Bytes(0);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a million rows in five bytes", int32Bytes(1'000'000) + "x"},
        {"a million groups in three bytes",
         empty + int32Bytes(1) + empty + empty + int32Bytes(1'000'000) + "xyz"},
    };
    EXPECT_EXIT(
        {
            const fs::path folder = fs::temp_directory_path() / ("qx-car-head-" + std::to_string(::getpid()));
            fs::create_directories(folder);
            std::ifstream statm("/proc/self/statm");
            rlim_t pages = 0;
            statm >> pages;
            const rlim_t limit = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{4} << 20);
            const rlimit space{limit, limit};
            ::setrlimit(RLIMIT_AS, &space);
            int wrong = 0;
            for (const auto& c : cases) {
                writeAll(folder / "wrogi.car", c.bytes);
                try {
                    readArchiveHead(folder / "wrogi.car");
                    std::fprintf(stderr, "%s: read\n", c.what);
                    ++wrong;
                } catch (const base::Error& e) {
                    if (e.hr() != E_FAIL) {
                        std::fprintf(stderr, "%s: %s\n", c.what, e.what());
                        ++wrong;
                    }
                } catch (const std::bad_alloc&) {
                    std::fprintf(stderr, "%s: no memory\n", c.what);
                    ++wrong;
                }
            }
            fs::remove_all(folder);
            std::exit(wrong);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(DamagedArchives, AbortStopsWritingAndReading)
{
    ArchiveControl stop;
    stop.keepGoing = [] { return false; };
    try {
        writeComplexArchive(folder_ / "d", {}, groups_, 0, stop);
        FAIL();
    } catch (const base::Error& e) {
        EXPECT_EQ(e.hr(), E_ABORT);
    }
    EXPECT_FALSE(fs::exists(folder_ / "d.car"));

    writeComplexArchive(folder_ / "d", {}, groups_, 0);
    EXPECT_EQ(extractFailure(folder_ / "d", stop), E_ABORT);
    EXPECT_TRUE(outputEmpty());
}

} // namespace
} // namespace qx::complex
