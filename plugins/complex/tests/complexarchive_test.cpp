// The complex archive: its byte layout read back by a reader of the layout alone, parts cut by the
// format's rule up to part 99, the office without a copy or with a copy of empty files, random
// archives read by both readers, archives of earlier versions, a list read from the head alone,
// archives that are cut short, damaged or missing a part, and a writer killed at any moment.

#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/testing/file_size_limit.h"
#include "plugins/complex/archive/complexarchive.h"
#include "plugins/complex/archive/passwordverifier.h"
#include "plugins/complex/com/cocomplexbackup.h"
#include "plugins/complex/tests/layoutreader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <functional>
#include <map>
#include <random>

// Every change of a name in a folder (a rename, a link, a removal) passes here; a process that sets
// `nameChangesBeforeKill` to n is killed right after its n-th, so that a loop over n stops a run in
// every state it passes through on the disk (between two changes the names stay as they are).
namespace {
std::atomic<int> nameChangesBeforeKill{0};

template <class Function>
Function realFunction(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

int afterNameChange(int result)
{
    if (result == 0 && nameChangesBeforeKill.load() > 0 && --nameChangesBeforeKill == 0)
        ::raise(SIGKILL);
    return result;
}
} // namespace

extern "C" {
int rename(const char* from, const char* to) noexcept
{
    static const auto real = realFunction<int (*)(const char*, const char*)>("rename");
    return afterNameChange(real(from, to));
}
int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept
{
    static const auto real = realFunction<int (*)(int, const char*, int, const char*)>("renameat");
    return afterNameChange(real(fromFolder, from, toFolder, to));
}
int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    static const auto real = realFunction<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return afterNameChange(real(fromFolder, from, toFolder, to, flags));
}
int link(const char* from, const char* to) noexcept
{
    static const auto real = realFunction<int (*)(const char*, const char*)>("link");
    return afterNameChange(real(from, to));
}
int unlink(const char* name) noexcept
{
    static const auto real = realFunction<int (*)(const char*)>("unlink");
    return afterNameChange(real(name));
}
int unlinkat(int folder, const char* name, int flags) noexcept
{
    static const auto real = realFunction<int (*)(int, const char*, int)>("unlinkat");
    return afterNameChange(real(folder, name, flags));
}
int remove(const char* name) noexcept
{
    static const auto real = realFunction<int (*)(const char*)>("remove");
    return afterNameChange(real(name));
}
int rmdir(const char* name) noexcept
{
    static const auto real = realFunction<int (*)(const char*)>("rmdir");
    return afterNameChange(real(name));
}
}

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

using testing::LayoutRead;
using testing::readByTheLayout;

// An archive of the office and clients 101, 102, …: one group of files per size list.
struct Written {
    ArchiveHead head;
    std::vector<EntryGroup> groups;
    std::vector<std::vector<std::string>> contents;
};

Written writeArchive(const Folder& folder, const fs::path& base, bool compressed,
                     const std::vector<std::vector<std::size_t>>& sizes, std::uint32_t sectors)
{
    Written w;
    w.head.compressed = compressed;
    for (std::size_t g = 0; g < sizes.size(); ++g) {
        auto& group = w.groups.emplace_back(EntryGroup{g == 0 ? kOfficeGroupId : std::int32_t(100 + g), {}});
        auto& bytes = w.contents.emplace_back();
        if (g > 0) w.head.list.push_back({group.databaseId, "(local)", "", "klient_" + std::to_string(g), "Firma", true});
        for (std::size_t f = 0; f < sizes[g].size(); ++f) {
            bytes.push_back(pattern(sizes[g][f], unsigned(g * 10 + f)));
            group.files.push_back(folder / ("in/" + std::to_string(g) + "_" + std::to_string(f)));
            writeAll(group.files.back(), bytes.back());
        }
    }
    writeComplexArchive(base, w.head, w.groups, sectors);
    return w;
}

struct BoundaryCase {
    const char* name;
    std::uint32_t sectors;
    bool compressed;
    std::vector<std::vector<std::size_t>> sizes; // per group, the sizes of its files
    std::vector<std::size_t> partSizes;          // as the format's writer cuts them
};

class PartBoundaries : public ::testing::TestWithParam<BoundaryCase> {};

const BoundaryCase kBoundaryCases[] = {
    {"no_parts", 0, false, {{1000}, {0}, {513}}, {}},
    // A chunk that reaches the end of a 512-byte part ends it; the next part opens at once and, its
    // whole room within one chunk, is full before anything is written into it.
    {"entry_ends_at_part_end", 1, false, {{504}, {504}, {1}}, {512, 0, 512, 0, 9}},
    // The last chunk of the first entry ends 521 bytes short of the part's end: the part stays open,
    // the second entry ends 3 bytes short, and the third one's length grows the part past its size,
    // which then takes everything.
    {"length_overruns_the_part", 4, false, {{1519}, {510}, {3000}}, {5053}},
    {"entry_spans_parts", 2, true, {{5000, 100}, {1024, 1024}}, {1024, 1024, 1024, 1024, 912, 1024, 1024, 124}},
    {"input_ends_inside_the_last_chunk", 3, false, {{1527}, {1528}, {1529}}, {1535, 1536, 1536, 1}},
    {"empty_files_only", 1, true, {{0, 0}, {0, 0}}, {8, 8, 8, 8}},
};

TEST_P(PartBoundaries, PartsAreCutAsTheFormatCutsThemAndReadBackByteForByte)
{
    const BoundaryCase& c = GetParam();
    Folder folder;
    const fs::path base = folder / "zbiorcze";
    const Written w = writeArchive(folder, base, c.compressed, c.sizes, c.sectors);

    const LayoutRead read = readByTheLayout(base);
    EXPECT_EQ(read.partSizes, c.partSizes);
    EXPECT_EQ(read.endValue, c.sectors ? int(c.partSizes.size()) + 1 : 1);
    EXPECT_EQ(read.groups, w.contents);
    EXPECT_EQ(readArchiveHead(base.string() + ".car").layout, ArchiveLayout::standard);

    const ExtractedArchive extracted = extractComplexArchive(base, folder / "out");
    EXPECT_EQ(extracted.layout, ArchiveLayout::standard);
    ASSERT_EQ(extracted.groups.size(), w.groups.size());
    for (std::size_t g = 0; g < w.groups.size(); ++g) {
        const auto& got = extracted.groups[g];
        EXPECT_EQ(got.databaseId, w.groups[g].databaseId);
        ASSERT_EQ(got.files.size(), w.contents[g].size());
        for (std::size_t f = 0; f < w.contents[g].size(); ++f) {
            EXPECT_EQ(got.files[f].filename().string(), "cbtf_" + entryNumber(int(g)) + entryExtension(c.compressed, int(f)));
            EXPECT_EQ(readAll(got.files[f]), w.contents[g][f]) << "group " << g << " file " << f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ComplexArchive, PartBoundaries, ::testing::ValuesIn(kBoundaryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Random archives, most of packed copies and cut into parts of a few sectors: the office and up to
// six clients, any of which may have failed, their files of sizes about the parts' own and on the
// chunks' edges. The reader of the layout and the program's reader both give every database's
// files back in its place.
TEST(ComplexArchive, RandomArchivesAreReadByTheLayoutAndByTheProgram)
{
    std::mt19937 random(55);
    const auto below = [&](std::uint32_t bound) { return static_cast<std::uint32_t>(random() % bound); };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Folder folder;
        const bool compressed = below(4) != 0;
        const std::uint32_t sectors = below(5) == 0 ? 0 : 1 + below(6);
        const std::size_t room = sectors ? sectors * 512 : 2048;
        ArchiveHead head;
        head.compressed = compressed;
        std::vector<EntryGroup> databases;
        std::vector<std::vector<std::string>> groups;
        const std::size_t rows = below(8);
        for (std::size_t k = 0; k < rows; ++k) {
            const std::int32_t id = k == 0 ? kOfficeGroupId : std::int32_t(100 + k);
            EntryGroup& database = databases.emplace_back(EntryGroup{id, {}});
            std::vector<std::string> contents;
            if (below(4) != 0) {
                for (int f = 0; f < (compressed ? 2 : 1); ++f) {
                    const std::size_t edges[] = {0, 1, 504, 511, 512, 513, room - 8, room, room + 1};
                    const std::size_t size = below(3) == 0 ? edges[below(9)] : below(std::uint32_t(3 * room));
                    contents.push_back(pattern(size, unsigned(round * 100 + k * 10 + std::size_t(f))));
                    database.files.push_back(folder / ("in/" + std::to_string(k) + "_" + std::to_string(f)));
                    writeAll(database.files.back(), contents.back());
                }
                if (k > 0)
                    head.list.push_back({id, "(local)", "", "baza_" + std::to_string(k), "Klient", true});
            }
            if (!contents.empty() || k == 0)
                groups.push_back(std::move(contents));
        }
        // An office without a copy keeps its place, empty, before the clients; alone it leaves none.
        if (!groups.empty() && groups[0].empty())
            groups[0].assign(compressed ? 2 : 1, "");
        if (head.list.empty() && !databases.empty() && databases[0].files.empty())
            groups.clear();
        const fs::path base = folder / "losowe";
        writeComplexArchive(base, head, databases, sectors);

        try {
            const LayoutRead read = readByTheLayout(base);
            EXPECT_EQ(read.groups, groups);
            EXPECT_EQ(read.list.size(), head.list.size());
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the layout's reader: " << e.what();
        }
        const ExtractedArchive extracted = extractComplexArchive(base, folder / "out");
        ASSERT_EQ(extracted.groups.size(), groups.size());
        for (std::size_t g = 0; g < groups.size(); ++g) {
            EXPECT_EQ(extracted.groups[g].databaseId, g == 0 ? kOfficeGroupId : head.list[g - 1].id);
            ASSERT_EQ(extracted.groups[g].files.size(), groups[g].size());
            for (std::size_t f = 0; f < groups[g].size(); ++f)
                EXPECT_EQ(readAll(extracted.groups[g].files[f]), groups[g][f]) << "group " << g << " file " << f;
        }
    }
}

TEST(ComplexArchive, NoDatabasesGiveAHeadAloneOrOneEmptyPart)
{
    for (std::uint32_t sectors : {0u, 4u}) {
        Folder folder;
        const fs::path base = folder / "pusty";
        writeComplexArchive(base, {}, {}, sectors);
        // N 0, switch 0, empty password, parts switch, end value.
        const std::string expected = std::string(12, '\0') + (sectors ? std::string("\1\0\0\0\2\0\0\0", 8)
                                                                      : std::string("\0\0\0\0\1\0\0\0", 8));
        EXPECT_EQ(readAll(base.string() + ".car"), expected) << sectors;
        EXPECT_EQ(fs::exists(partPath(base, 1)), sectors > 0);
        if (sectors) {
            EXPECT_EQ(fs::file_size(partPath(base, 1)), 0u);
        }
        EXPECT_TRUE(extractComplexArchive(base, folder / "out").groups.empty());
    }
}

TEST(ComplexArchive, DataBeyondTheNinetyNinthPartGoesOnIntoIt)
{
    Folder folder;
    const fs::path base = folder / "99";
    const Written w = writeArchive(folder, base, false, {{99 * 512 + 1000}}, 1);
    const LayoutRead read = readByTheLayout(base);
    ASSERT_EQ(read.partSizes.size(), 99u);
    EXPECT_EQ(read.partSizes[97], 512u);
    EXPECT_EQ(read.partSizes[98], 1520u);
    EXPECT_EQ(read.endValue, 100);
    EXPECT_FALSE(fs::exists(base.string() + ".100"));
    EXPECT_EQ(readAll(extractComplexArchive(base, folder / "out").groups[0].files[0]), w.contents[0][0]);
}

// The head as the format lays it out byte for byte: the list rows without their password, the
// switch, the password's place holding the verifier, the parts switch; the groups of the office and
// the clients and nothing after them.
TEST(ComplexArchive, HeadIsTheFormatsAndNothingFollowsTheDatabasesGroups)
{
    Folder folder;
    ArchiveHead head;
    head.list = {{7, "serwer", "księgowa", "firma_źdźbło", "Zakład „Łąka” sp. z o.o.", false},
                 {9, "(local)", "", "pusta", "", true}};
    head.compressed = true;
    head.passwordVerifier = makePasswordVerifier("Tajne hasło");
    head.officeIdentity = "0f6d1c2e-5b7a-4d4e-9a51-3c8e2f1b7d90";
    std::vector<EntryGroup> groups;
    for (std::int32_t id : {kOfficeGroupId, 7, 9}) {
        auto& group = groups.emplace_back(EntryGroup{id, {}});
        for (const char* extension : {".iar", ".i01"}) {
            group.files.push_back(folder / ("in/" + std::to_string(id) + extension));
            writeAll(group.files.back(), std::to_string(id) + extension);
        }
    }
    writeComplexArchive(folder / "glowa", head, groups, 0);

    const std::string bytes = readAll(folder / "glowa.car");
    testing::LayoutBytes in(bytes);
    EXPECT_EQ(in.int32(), 2);
    EXPECT_EQ(in.int32(), 7);
    EXPECT_EQ(in.text(), "serwer");
    EXPECT_EQ(in.text(), "ksi\xeag" "owa") << "windows-1250";
    EXPECT_EQ(in.text(), "") << "no password in the list";
    EXPECT_EQ(in.text(), "firma_\x9f" "d\x9f" "b\xb3o");
    EXPECT_EQ(in.int32(), 0);
    EXPECT_EQ(in.text(), "Zak\xb3" "ad \x84\xa3\xb9ka\x94 sp. z o.o.");
    EXPECT_EQ(in.int32(), 9);
    EXPECT_EQ(bytes.find("Tajne"), std::string::npos);
    EXPECT_EQ(bytes.find(head.officeIdentity), std::string::npos) << "the head's identity is never written";

    const LayoutRead read = readByTheLayout(folder / "glowa");
    EXPECT_EQ(read.password, head.passwordVerifier);
    EXPECT_EQ(read.endValue, 1);
    EXPECT_EQ(read.groups, (std::vector<std::vector<std::string>>{
                               {"-1.iar", "-1.i01"}, {"7.iar", "7.i01"}, {"9.iar", "9.i01"}}));

    const ArchiveHead back = readArchiveHead(folder / "glowa.car");
    EXPECT_EQ(back.list, head.list);
    EXPECT_TRUE(back.compressed);
    EXPECT_TRUE(passwordMatches(back.passwordVerifier, "Tajne hasło"));
    EXPECT_FALSE(passwordMatches(back.passwordVerifier, "tajne hasło"));
    const ExtractedArchive extracted = extractComplexArchive(folder / "glowa", folder / "out");
    EXPECT_EQ(extracted.officeIdentity, "");
    ASSERT_EQ(extracted.groups.size(), 3u);
    EXPECT_EQ(extracted.groups[2].databaseId, 9);
    EXPECT_EQ(readAll(extracted.groups[2].files[1]), "9.i01");
}

// The office's backup failed: its group stays, empty, so client 5 keeps its place; unpacked, the
// office's group holds empty files, in which the restore finds no copy. A writer that left the
// office's group out (the list then has as many rows as there are groups) is read by the same
// positions; with every backup failed there is no group at all.
TEST(ComplexArchive, AnOfficeWithoutACopyShiftsNoClient)
{
    Folder folder;
    ArchiveHead head;
    head.list = {{5, "(local)", "", "piata", "Piąta", true}};
    const fs::path file = folder / "in/5.bak";
    writeAll(file, "kopia 5");
    writeComplexArchive(folder / "bez_biura", head, {{kOfficeGroupId, {}}, {5, {file}}}, 0);
    EXPECT_EQ(readByTheLayout(folder / "bez_biura").groups,
              (std::vector<std::vector<std::string>>{{""}, {"kopia 5"}}));
    ExtractedArchive extracted = extractComplexArchive(folder / "bez_biura", folder / "out");
    ASSERT_EQ(extracted.groups.size(), 2u);
    EXPECT_EQ(extracted.groups[0].databaseId, kOfficeGroupId);
    EXPECT_EQ(readAll(extracted.groups[0].files[0]), "") << "the restore finds no copy in it";
    EXPECT_EQ(extracted.groups[1].databaseId, 5);
    EXPECT_EQ(readAll(extracted.groups[1].files[0]), "kopia 5");
    EXPECT_TRUE(extracted.officeIdentity.empty());

    // All failed: an empty list and no entries at all.
    writeComplexArchive(folder / "nic", {}, {{kOfficeGroupId, {}}, {5, {}}}, 0);
    EXPECT_TRUE(readByTheLayout(folder / "nic").groups.empty());

    // N 1, row {5, "", "", "tajne", "piata", 1, ""}, switch 0, password "abc", no parts, one entry, end 1.
    std::string bytes = std::string("\1\0\0\0\5\0\0\0", 8) + std::string(8, '\0') + std::string("\5\0\0\0tajne", 9) +
                        std::string("\5\0\0\0piata\1\0\0\0\0\0\0\0", 17) + std::string(4, '\0') +
                        std::string("\3\0\0\0abc", 7) + std::string(4, '\0') + std::string("\7\0\0\0\0\0\0\0", 8) +
                        "kopia 5" + std::string("\1\0\0\0", 4);
    writeAll(folder / "obce.car", bytes);
    const ArchiveHead foreign = readArchiveHead(folder / "obce.car");
    EXPECT_EQ(foreign.layout, ArchiveLayout::standard);
    EXPECT_EQ(foreign.passwordVerifier, "abc");
    EXPECT_EQ(foreign.list, (std::vector<ListRow>{{5, "", "", "piata", "", true}})) << "its password is not taken";
    extracted = extractComplexArchive(folder / "obce", folder / "out");
    ASSERT_EQ(extracted.groups.size(), 1u);
    EXPECT_EQ(extracted.groups[0].databaseId, 5);
    EXPECT_EQ(readAll(extracted.groups[0].files[0]), "kopia 5");
}

TEST(ComplexArchive, GroupsThatDoNotFitTheLayoutAreRefusedLeavingNothing)
{
    Folder folder;
    const fs::path file = folder / "in/x";
    writeAll(file, "x");
    ArchiveHead head;
    head.compressed = true;
    head.list = {{3, "(local)", "", "trzy", "", true}};
    const std::vector<std::vector<EntryGroup>> wrong = {
        {{kOfficeGroupId, {file, file}}, {3, {file, file, file}}}, // a third volume has no place
        {{kOfficeGroupId, {file, file}}},                          // a listed client without a group
        {{kOfficeGroupId, {file, file}}, {3, {}}},                 // a listed client whose backup failed
        {{kOfficeGroupId, {file, file}}, {4, {file, file}}},       // the group of another client
    };
    for (const auto& groups : wrong) {
        EXPECT_THROW(writeComplexArchive(folder / "zle", head, groups, 0), base::Error);
        EXPECT_FALSE(fs::exists(folder / "zle.car"));
    }
}

// Archives the program wrote in its earlier layouts (the fixtures were made by those versions): one
// with a group table, and two with a last group carrying the office identity, one of packed copies in
// parts and one of plain dumps. Each gives its head, the office's and the client's groups and the
// identity it carries.
TEST(ComplexArchive, ArchivesOfEarlierVersionsAreRead)
{
    const fs::path fixtures(QX_COMPLEX_FIXTURES);
    const struct {
        fs::path base;
        ArchiveLayout layout;
        bool compressed;
        const char* identity; // nullptr: the one in the head
    } earlier[] = {
        {fixtures / "wczesniejsza" / "zbiorcze", ArchiveLayout::grouped, true, nullptr},
        {fixtures / "grupa-tozsamosci" / "czesci", ArchiveLayout::standard, true, "0f6d1c2e-5b7a-4d4e-9a51-3c8e2f1b7d90"},
        {fixtures / "grupa-tozsamosci" / "zwykle", ArchiveLayout::standard, false, "0f6d1c2e-5b7a-4d4e-9a51-3c8e2f1b7d90"},
    };
    for (const auto& c : earlier) {
        SCOPED_TRACE(c.base.string());
        const ArchiveHead head = readArchiveHead(c.base.string() + ".car");
        EXPECT_EQ(head.layout, c.layout);
        EXPECT_EQ(head.compressed, c.compressed);
        ASSERT_EQ(head.list.size(), 1u);
        EXPECT_EQ(head.list[0].fullName, "Klient „Łąka”");
        EXPECT_TRUE(passwordMatches(head.passwordVerifier, "Hasło 1"));
        Folder folder;
        const ExtractedArchive extracted = extractComplexArchive(c.base, folder / "out");
        EXPECT_EQ(extracted.layout, c.layout);
        EXPECT_EQ(extracted.officeIdentity, c.identity ? std::string(c.identity) : head.officeIdentity);
        EXPECT_FALSE(extracted.officeIdentity.empty());
        ASSERT_EQ(extracted.groups.size(), 2u);
        EXPECT_EQ(extracted.groups[0].databaseId, kOfficeGroupId);
        EXPECT_EQ(extracted.groups[1].databaseId, head.list[0].id);
        for (const auto& group : extracted.groups)
            EXPECT_EQ(group.files.size(), c.compressed ? 2u : 1u);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder / "out"), fs::directory_iterator()),
                  c.compressed ? 4 : 2)
            << "the identity's group is no database";
    }
}

// A head that parses as neither layout is reported as damaged, naming the layout it follows the
// furthest; a sound head over damaged entries fails the unpacking, naming its layout.
TEST(ComplexArchive, DamageNamesTheLayoutItComesNearer)
{
    Folder folder;
    writeArchive(folder, folder / "nowe", false, {{100}}, 0);
    std::string bytes = readAll(folder / "nowe.car");
    bytes[bytes.size() - 4] = 2; // the end value
    writeAll(folder / "nowe.car", bytes);
    writeAll(folder / "nowa_glowa.car", bytes.substr(0, 14)); // into the parts switch

    const fs::path old = fs::path(QX_COMPLEX_FIXTURES) / "wczesniejsza" / "zbiorcze.car";
    const std::string oldBytes = readAll(old);
    writeAll(folder / "stare.car", oldBytes.substr(0, oldBytes.size() - 100));
    const std::string identity = readArchiveHead(old).officeIdentity;
    const std::size_t table = oldBytes.find(identity) + identity.size();
    writeAll(folder / "stara_glowa.car", oldBytes.substr(0, table + 6)); // into the group table

    const struct {
        const char* file;
        bool headSound;
        const char* named;
    } cases[] = {{"nowe", true, "Jako archiwum zbiorcze"},
                 {"nowa_glowa", false, "Jako archiwum zbiorcze"},
                 {"stare", true, "Jako archiwum z wcześniejszej wersji"},
                 {"stara_glowa", false, "Jako archiwum z wcześniejszej wersji"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            readArchiveHead(folder / (std::string(c.file) + ".car"));
            extractComplexArchive(folder / c.file, folder / "out");
            ADD_FAILURE();
        } catch (const base::Error& e) {
            EXPECT_EQ(e.hr(), E_FAIL);
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("nie odpowiada ani") == std::string::npos, c.headSound) << e.what();
        }
    }
}

// The list and the password come from the head alone: a sound head over damaged entries is listed,
// and only the restore refuses it.
TEST(ComplexArchive, TheListIsReadFromTheHeadAloneAndTheDamagedEntriesOnlyFailTheRestore)
{
    Folder folder;
    ArchiveHead head;
    head.list = {{3, "(local)", "", "trzy", "Trzeci", true}, {4, "(local)", "", "cztery", "Czwarty", true}};
    std::vector<EntryGroup> groups;
    for (std::int32_t id : {kOfficeGroupId, 3, 4}) {
        groups.push_back({id, {folder / ("in/" + std::to_string(id) + ".bak")}});
        writeAll(groups.back().files[0], pattern(300, unsigned(id + 2)));
    }
    writeComplexArchive(folder / "a", head, groups, 0);
    const std::string sound = readAll(folder / "a.car");
    // The entries begin after the head: three of an 8-byte length and 300 bytes, then the end value.
    const std::size_t entries = sound.size() - 4 - 3 * 308;
    std::string negative = sound;
    negative[entries + 7] = '\x80';
    std::string wrongEnd = sound;
    wrongEnd[sound.size() - 4] = 2;
    const std::pair<const char*, std::string> damaged[] = {
        {"an entry's length cut off", sound.substr(0, entries + 3)},
        {"a negative length", negative},
        {"a wrong end value", wrongEnd},
    };
    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        writeAll(folder / "a.car", bytes);
        try {
            const ArchiveHead read = readArchiveHead(folder / "a.car");
            EXPECT_EQ(read.list, head.list);
        } catch (const base::Error& e) {
            ADD_FAILURE() << e.what();
        }
        auto backup = com::makeObject<CoComplexBackup>();
        ASSERT_EQ(backup->LoadArchiveList((folder / "a.car").string()), S_OK);
        const auto list = backup->GetDatabaseList();
        std::vector<std::string> names;
        for (list->moveFirst(); !list->eof(); list->moveNext())
            names.push_back(list->fields()["DbName"].value().toText());
        EXPECT_EQ(names, (std::vector<std::string>{"", "trzy", "cztery"}));

        try {
            extractComplexArchive(folder / "a", folder / "out");
            ADD_FAILURE() << "restored";
        } catch (const base::Error& e) {
            EXPECT_EQ(e.hr(), E_FAIL) << e.what();
        }
        EXPECT_TRUE(fs::is_empty(folder / "out"));
    }
}

// An office copy of empty files is still the office's copy: it is unpacked in its place and left
// to the restore to judge, not taken for a backup that failed.
TEST(ComplexArchive, AnOfficeCopyOfEmptyFilesIsUnpackedLikeAnyOther)
{
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "plain dumps");
        Folder folder;
        ArchiveHead head;
        head.compressed = compressed;
        head.list = {{5, "(local)", "", "piata", "Piąta", true}};
        std::vector<EntryGroup> groups{{kOfficeGroupId, {}}, {5, {}}};
        for (int i = 0; i < (compressed ? 2 : 1); ++i) {
            groups[0].files.push_back(folder / ("in/biuro" + entryExtension(compressed, i)));
            writeAll(groups[0].files.back(), "");
            groups[1].files.push_back(folder / ("in/5" + entryExtension(compressed, i)));
            writeAll(groups[1].files.back(), "kopia 5");
        }
        writeComplexArchive(folder / "puste_biuro", head, groups, 0);
        const ExtractedArchive extracted = extractComplexArchive(folder / "puste_biuro", folder / "out");
        ASSERT_EQ(extracted.groups.size(), 2u);
        EXPECT_EQ(extracted.groups[0].databaseId, kOfficeGroupId);
        ASSERT_EQ(extracted.groups[0].files.size(), groups[0].files.size());
        for (const fs::path& file : extracted.groups[0].files)
            EXPECT_EQ(readAll(file), "") << file;
        EXPECT_EQ(extracted.groups[1].databaseId, 5);
    }
}

TEST(ComplexArchive, ATargetDiskThatFillsFailsTheWritingAndLeavesNothing)
{
    for (std::uint32_t sectors : {0u, 400u}) {
        Folder folder;
        const fs::path input = folder / "in/baza.bak";
        writeAll(input, pattern(300000, 3));
        const fs::path base = folder / "out/zbiorcze";
        HRESULT hr = S_OK;
        std::string message;
        {
            const base::testing::FileSizeLimit full(100000);
            try {
                writeComplexArchive(base, {}, {{kOfficeGroupId, {input}}}, sectors);
            } catch (const base::Error& e) {
                hr = e.hr();
                message = e.what();
            }
        }
        EXPECT_TRUE(FAILED(hr)) << sectors;
        const std::string named = sectors ? partPath(base, 1).string() : base.string() + ".car";
        EXPECT_NE(message.find(named), std::string::npos) << message << ": the archive the user chose is named";
        EXPECT_EQ(message.find(".qx-zapis-"), std::string::npos) << message;
        EXPECT_TRUE(fs::is_empty(folder / "out")) << sectors << ": what was written stays behind";
    }
}

TEST(ComplexArchive, TheFilesAreTheUsersAloneAndARewriteReplacesTheOlderArchiveWholeOrNotAtAll)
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
    ASSERT_GT(written.size(), 2u) << "the head and its parts";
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

    // Rewritten whole with fewer parts, it is read to its own end: the older parts beyond it are not its.
    writeAll(input, pattern(1000, 6));
    writeComplexArchive(base, {}, {{kOfficeGroupId, {input}}}, 400);
    const LayoutRead rewritten = readByTheLayout(base);
    EXPECT_EQ(rewritten.partSizes.size(), 1u);
    EXPECT_EQ(rewritten.groups, (std::vector<std::vector<std::string>>{{pattern(1000, 6)}}));
}

// A writer killed at any moment, in a process of its own: the older archive under the name stays
// whole until the new one replaces it whole, and a new archive in parts has its head under its name
// only when whole. What a killed writer leaves aside goes with the next writing.
TEST(ComplexArchive, AWriterKilledAtAnyMomentLeavesTheOlderArchiveOrTheNewOneWhole)
{
    Folder folder;
    fs::create_directories(folder / "out/archiwa");
    const auto databases = [&](const std::string& name, std::size_t size) {
        std::vector<EntryGroup> groups;
        ArchiveHead head;
        for (std::int32_t id : {kOfficeGroupId, 3, 4}) {
            groups.push_back({id, {folder / ("in/" + name + std::to_string(id))}});
            writeAll(groups.back().files[0], pattern(size, unsigned(size + std::size_t(id + 2))));
            if (id > 0)
                head.list.push_back({id, "(local)", "", "baza_" + std::to_string(id), name, true});
        }
        return std::pair{head, groups};
    };
    const auto [olderHead, older] = databases("starsze", 20000);
    const auto [newerHead, newer] = databases("nowsze", 3'000'000);
    const fs::path replaced = folder / "out/archiwa/zbiorcze";
    const fs::path parted = folder / "out/archiwa/w_czesciach";
    const auto writeBoth = [&] {
        writeComplexArchive(replaced, newerHead, newer, 0);
        writeComplexArchive(parted, newerHead, newer, 2000);
    };
    writeComplexArchive(replaced, olderHead, older, 0);
    const auto olderGroups = readByTheLayout(replaced).groups;
    auto started = std::chrono::steady_clock::now();
    writeBoth();
    const auto whole = std::chrono::steady_clock::now() - started;
    const auto newerGroups = readByTheLayout(replaced).groups;
    ASSERT_EQ(readByTheLayout(parted).groups, newerGroups);

    std::mt19937 random(17);
    int olderKept = 0, newerWhole = 0;
    for (int kill = 0; kill < 12; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        writeComplexArchive(replaced, olderHead, older, 0);
        for (int part = 1; part <= kMaxParts; ++part)
            fs::remove(partPath(parted, part));
        fs::remove(parted.string() + ".car");
        const auto wait = whole * (random() % 1100) / 1000;
        const pid_t child = ::fork();
        if (child == 0) {
            try {
                writeBoth();
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        std::this_thread::sleep_for(wait);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        const auto groups = readByTheLayout(replaced).groups;
        EXPECT_TRUE(groups == olderGroups || groups == newerGroups);
        olderKept += groups == olderGroups;
        // Its parts get their names before its head: without the head there is no archive.
        if (fs::exists(parted.string() + ".car")) {
            EXPECT_EQ(readByTheLayout(parted).groups, newerGroups);
            ++newerWhole;
        }
    }
    std::printf("killed writers: older archive kept %d times, new one in parts whole %d times of 12\n", olderKept,
                newerWhole);
    writeBoth();
    for (const auto& entry : fs::directory_iterator(folder / "out/archiwa"))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".qx-zapis-")) << entry.path();
}

// A replacement killed at each change of a name on its way, in every pairing of an archive in parts
// and one in a single file: right after the kill the chosen name holds the older archive whole or the
// new one whole, or nothing while the new one waits whole aside. The program's next reading of the
// archive (as its next writing) finishes that one and says so, also when the reading is itself
// killed at any of its steps, and leaves nothing aside; no kill ends with neither archive.
TEST(ComplexArchive, AReplacementKilledAtAnyStepLeavesTheOlderOrTheNewArchiveWhole)
{
    const struct {
        const char* name;
        std::uint32_t olderSectors, newerSectors;
        std::size_t newerSize;
    } cases[] = {
        {"parts over more parts", 1, 1, 1500},
        {"parts over fewer parts", 1, 2, 500},
        {"one file over parts", 1, 0, 500},
        {"parts over one file", 0, 1, 500},
        {"one file over one file", 0, 0, 500},
    };
    enum Found { older, newer, neither };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        const fs::path archives = folder / "out";
        const fs::path base = archives / "zbiorcze";
        const auto databases = [&](const std::string& name, std::size_t size) {
            std::pair<ArchiveHead, std::vector<EntryGroup>> made;
            for (std::int32_t id : {kOfficeGroupId, 3, 4}) {
                made.second.push_back({id, {folder / ("in/" + name + std::to_string(id))}});
                writeAll(made.second.back().files[0], pattern(size, unsigned(size + std::size_t(id + 2))));
                if (id > 0)
                    made.first.list.push_back({id, "(local)", "", "baza_" + std::to_string(id), name, true});
            }
            return made;
        };
        const auto [olderHead, olderGroups] = databases("starsze", 700);
        const auto [newerHead, newerGroups] = databases("nowsze", c.newerSize);
        const auto writeOlder = [&] {
            fs::remove_all(archives);
            fs::create_directories(archives);
            writeComplexArchive(base, olderHead, olderGroups, c.olderSectors);
        };
        writeOlder();
        const auto olderRead = readByTheLayout(base).groups;
        writeComplexArchive(base, newerHead, newerGroups, c.newerSectors);
        const auto newerRead = readByTheLayout(base).groups;
        ASSERT_NE(olderRead, newerRead);
        const auto found = [&] {
            try {
                const auto groups = readByTheLayout(base).groups;
                return groups == olderRead ? older : groups == newerRead ? newer : neither;
            } catch (const std::exception&) {
                return neither;
            }
        };
        // True when the child ran to its end, false when it was killed.
        const auto runKilledAt = [](int nameChange, const std::function<void()>& work) {
            const pid_t child = ::fork();
            if (child == 0) {
                nameChangesBeforeKill = nameChange;
                try {
                    work();
                } catch (...) {
                    ::_exit(1);
                }
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
            return WIFEXITED(status);
        };
        const auto writeNewer = [&] { writeComplexArchive(base, newerHead, newerGroups, c.newerSectors); };
        // The program's next look at the archive: a restore's or a listing's reading of its head.
        const auto nextReading = [&] { readArchiveHead(base.string() + ".car"); };
        const auto nothingAside = [&] {
            for (const auto& entry : fs::directory_iterator(archives))
                if (entry.path().filename().string().starts_with(".qx-zapis-"))
                    return false;
            return true;
        };

        std::map<Found, int> afterKill, afterReading;
        int kills = 0, readingsKilled = 0;
        for (int step = 1;; ++step) {
            writeOlder();
            if (runKilledAt(step, writeNewer)) {
                EXPECT_EQ(found(), newer);
                break;
            }
            ++kills;
            const Found left = found();
            ++afterKill[left];
            if (left == neither) {
                // The reading that finishes it killed at each of its own steps, and the next one after.
                for (int readingStep = 1;; ++readingStep) {
                    writeOlder();
                    runKilledAt(step, writeNewer);
                    if (runKilledAt(readingStep, nextReading))
                        break;
                    ++readingsKilled;
                    nextReading();
                    EXPECT_NE(found(), neither) << "kill " << step << ", reading killed at " << readingStep;
                    EXPECT_TRUE(nothingAside());
                }
                writeOlder();
                runKilledAt(step, writeNewer);
            }
            // The reading says what it finished, naming the archive.
            std::vector<std::string> told;
            ArchiveControl telling;
            telling.notice = [&](const std::string& text) { told.push_back(text); };
            readArchiveHead(base.string() + ".car", telling);
            if (left == neither) {
                ASSERT_EQ(told.size(), 1u) << "kill at name change " << step;
                EXPECT_TRUE(told[0].starts_with("Dokończono przerwane zastępowanie archiwum " +
                                                base::quotedPath(base.string() + ".car") + ": archiwum jest na "
                                                "swoim miejscu."))
                    << told[0];
            }
            const Found read = found();
            ++afterReading[read];
            EXPECT_NE(read, neither) << "kill at name change " << step;
            EXPECT_TRUE(nothingAside()) << "kill at name change " << step;
        }
        std::printf("%s: %d kills; right after them older %d, new %d, neither %d; after the next reading older %d, "
                    "new %d, neither %d; %d readings killed while finishing\n",
                    c.name, kills, afterKill[older], afterKill[newer], afterKill[neither], afterReading[older],
                    afterReading[newer], afterReading[neither], readingsKilled);
    }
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
            if (g > 0)
                head_.list.push_back({g, "(local)", "", "baza_" + std::to_string(g), "", true});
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
    ArchiveHead head_;
};

TEST_F(DamagedArchives, CutShortMainFileFailsAndLeavesNoFiles)
{
    const fs::path base = folder_ / "a";
    writeComplexArchive(base, head_, groups_, 0);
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
    writeComplexArchive(base, head_, groups_, 1);
    const fs::path moved = folder_ / "in/przeniesiona.02";
    fs::rename(partPath(base, 2), moved);
    EXPECT_EQ(extractFailure(base), E_FAIL);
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
    writeComplexArchive(base, head_, groups_, 1);
    const int last = int(readByTheLayout(base).partSizes.size());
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
         empty + int32Bytes(1) + empty + int32Bytes(1) + "x" + int32Bytes(1'000'000) + "xyz"},
    };
    EXPECT_EXIT(
        {
            const fs::path folder = fs::temp_directory_path() / ("qx-car-head-" + std::to_string(::getpid()));
            fs::create_directories(folder);
            std::ifstream statm("/proc/self/statm");
            rlim_t pages = 0;
            statm >> pages;
            const rlim_t limit = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{4} << 20);
            rlimit space;
            space.rlim_cur = space.rlim_max = limit;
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
        writeComplexArchive(folder_ / "d", head_, groups_, 0, stop);
        FAIL();
    } catch (const base::Error& e) {
        EXPECT_EQ(e.hr(), E_ABORT);
    }
    EXPECT_FALSE(fs::exists(folder_ / "d.car"));

    writeComplexArchive(folder_ / "d", head_, groups_, 0);
    EXPECT_EQ(extractFailure(folder_ / "d", stop), E_ABORT);
    EXPECT_TRUE(outputEmpty());
}

} // namespace
} // namespace qx::complex
