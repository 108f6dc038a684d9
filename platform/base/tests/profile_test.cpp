/*
 * Checks a settings store that keeps keys, named values and their types in one text file. Most
 * tests write through one Profile object and read through a new one, so that what is compared has
 * passed through the file. Others keep several objects open on the same file, spoil its text by
 * hand or kill a writing process, to show that an accepted file is whole and a damaged one is not
 * overwritten. The last test checks how a profile's name becomes a path in the configuration
 * folder.
 */
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/profile.h"
#include "platform/base/tempfile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace qx::base;

namespace {

// Each kind of damage below is reported with this one code; the message tells them apart by line.
constexpr HRESULT damagedProfile = HRESULT_FROM_WIN32(1009);

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
        char pattern[] = "/tmp/qx-profile-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // SetUp makes only the outer folder, so the first write through a Profile has to create the
    // inner one as well.
    std::filesystem::path file() const { return folder_ / "quillonqx" / "1.0.ini"; }
    // A missing file gives a text that no profile file has, so it cannot be taken for an empty
    // one.
    std::string fileText() const { return readFileIfExists(file()).value_or("<none>"); }
    void writeText(std::string_view text) const { writeFileAtomically(file(), text); }

    std::filesystem::path folder_;
};

using Bytes = std::vector<std::uint8_t>;

} // namespace

TEST_F(ProfileTest, ReadsBackWhatWasWrittenUnderNamesOfAnyCase)
{
    const Bytes clsid{0xB3, 0x8C, 0xA0, 0x51, 0x6A, 0x77, 0x94, 0x46, 0x8C, 0x36, 0x7C, 0xA8, 0x4B, 0x6D, 0x95, 0x3D};
    {
        // The writer's scope ends before the reader is made, so the values below can come only
        // from the file.
        Profile profile(file());
        profile.writeBinary("Lista\\00", "CLSID", clsid);
        profile.writeString("Lista\\00", "Nazwa", "Klienci");
        profile.writeInt("Lista\\00", "Aktywny", 1);
        profile.writeString("Okno główne", "Położenie", "10,20,640,480,1");
        profile.writeInt("Okno główne", "Left", -10000);
        profile.writeString("Connection Monitor", "", "N");
    }
    const Profile profile(file());
    EXPECT_EQ(profile.readBinary("LISTA\\00", "clsid"), clsid);
    EXPECT_EQ(profile.readString("lista\\00", "NAZWA"), "Klienci");
    EXPECT_EQ(profile.readInt("Lista\\00", "aktywny"), 1);
    // Folding case has to cover letters outside ASCII, in key names and in value names alike.
    EXPECT_EQ(profile.readString("OKNO GŁÓWNE", "POŁOŻENIE"), "10,20,640,480,1");
    EXPECT_EQ(profile.readInt("okno główne", "left"), -10000);
    EXPECT_EQ(profile.readString("connection monitor", "", "T"), "N");

    // A missing value or one of another type gives the fallback.
    EXPECT_EQ(profile.readString("Lista\\00", "Kontekst", "brak"), "brak");
    EXPECT_EQ(profile.readInt("Lista\\00", "Nazwa", 7), 7);
    EXPECT_EQ(profile.readString("Lista\\00", "Aktywny", "x"), "x");
    EXPECT_FALSE(profile.readBinary("Lista\\00", "Nazwa"));
    EXPECT_FALSE(profile.value("Brak\\klucza", "Nazwa"));

    // Only direct children are listed, sorted by name and not in the order of writing. "Lista" has
    // no value of its own and is there because of "Lista\00".
    EXPECT_EQ(profile.subkeyNames(""), (std::vector<std::string>{"Connection Monitor", "Lista", "Okno główne"}));
    // Values keep the order in which they were first written, which here is not the alphabetical
    // one.
    EXPECT_EQ(profile.valueNames("lista\\00"), (std::vector<std::string>{"CLSID", "Nazwa", "Aktywny"}));
}

TEST_F(ProfileTest, AWriteUnderAnotherCaseReplacesTheValueAndKeepsItsName)
{
    Profile profile(file());
    profile.writeBinary("Lista\\07", "CLSID", Bytes(16, 0xAB));
    profile.writeString("Lista\\07", "Nazwa", "Bazy");
    profile.writeBinary("lista\\07", "clsid", Bytes{}); // how a freed slot is marked
    const Profile reread(file());
    EXPECT_EQ(reread.valueNames("Lista\\07"), (std::vector<std::string>{"CLSID", "Nazwa"}));
    // An empty binary value is still a value: the read gives empty bytes, not the nothing that a
    // missing one gives.
    EXPECT_EQ(reread.readBinary("Lista\\07", "CLSID"), Bytes{});
    // The second write spelled the key in lower case, yet there is one subkey and not two.
    EXPECT_EQ(reread.subkeyNames("Lista"), std::vector<std::string>{"07"});
}

TEST_F(ProfileTest, KeepsAwkwardNamesAndValuesIntact)
{
    struct Case {
        std::string key, name, text;
    };
    // These hold characters that could be mistaken for the file's own syntax: quotes, backslashes,
    // brackets, equals signs, line ends and control characters. The zero character is added as a
    // separate one-character string, because a plain literal would be cut at it.
    const std::vector<Case> cases = {
        {"Podgląd\\Właściwości 001", "Tekst", "cudzysłów \" i ukośnik \\ oraz = ; [x]"},
        {"Klucz ] z nawiasem", "Wiele\nwierszy", "a\nb\r\nc\td"},
        {"Sterujące", "\"", std::string("\x01\x1f\x7f", 3) + std::string(1, '\0') + "koniec"},
        {"Puste", "pusty tekst", ""},
        {"Zażółć", "gęślą jaźń", "ZAŻÓŁĆ GĘŚLĄ JAŹŃ €"},
    };
    {
        Profile profile(file());
        for (const auto& c : cases) profile.writeString(c.key, c.name, c.text);
        // The two ends of the range. INT32_MIN has no positive counterpart in 32 bits, so handling
        // the sign apart from the digits could overflow.
        profile.writeInt("Liczby", "min", INT32_MIN);
        profile.writeInt("Liczby", "max", INT32_MAX);
        profile.writeBinary("Liczby", "pusty", Bytes{});
    }
    const Profile profile(file());
    for (const auto& c : cases) EXPECT_EQ(profile.readString(c.key, c.name, "<brak>"), c.text) << c.key;
    EXPECT_EQ(profile.readInt("Liczby", "min"), INT32_MIN);
    EXPECT_EQ(profile.readInt("Liczby", "max"), INT32_MAX);
    EXPECT_EQ(profile.readBinary("Liczby", "pusty"), Bytes{});
}

TEST_F(ProfileTest, DeletesValuesAndWholeKeys)
{
    Profile profile(file());
    profile.writeString("Pasek modułów", "Tryb", "1");
    profile.writeString("Pasek modułów", "Widoczny", "1");
    profile.writeString("Lista\\00", "Nazwa", "a");
    profile.writeString("Lista\\01", "Nazwa", "b");
    profile.writeString("Lista\\01\\Głębiej", "Nazwa", "c");

    // The result tells whether there was anything to delete, so the same call repeated under
    // another case gives false, as does one in a key that does not exist.
    EXPECT_TRUE(profile.deleteValue("PASEK MODUŁÓW", "tryb"));
    EXPECT_FALSE(profile.deleteValue("Pasek modułów", "Tryb"));
    EXPECT_FALSE(profile.deleteValue("Nie ma", "Tryb"));
    // Deleting a key takes its subkeys along; the deeper key is looked for again after the file is
    // reread.
    EXPECT_TRUE(profile.deleteKey("lista\\01"));
    EXPECT_FALSE(profile.deleteKey("Lista\\01"));
    // A path of separators alone names no key below the root, and it is refused with an error
    // instead of clearing the whole profile.
    EXPECT_THROW(profile.deleteKey("\\"), Error);

    const Profile reread(file());
    EXPECT_EQ(reread.valueNames("Pasek modułów"), std::vector<std::string>{"Widoczny"});
    EXPECT_EQ(reread.subkeyNames("Lista"), std::vector<std::string>{"00"});
    EXPECT_FALSE(reread.hasKey("Lista\\01\\Głębiej"));
    // The parent stays, as "00" is still under it.
    EXPECT_TRUE(reread.hasKey("Lista"));
}

TEST_F(ProfileTest, SeesAndKeepsWhatOtherWritersChanged)
{
    // Two objects on one file behave as two processes would.
    Profile first(file());
    // Opened before the first write, so what this object read at the start is out of date by the
    // time it writes.
    Profile second(file());
    first.writeString("Wspólny", "a", "1");
    second.writeString("Wspólny", "b", "2");
    first.writeString("Wspólny", "c", "3");
    // Had a write put back only what its own object knew, "a" or "b" would be lost here.
    EXPECT_EQ(second.valueNames("Wspólny"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(second.deleteValue("Wspólny", "a"));
    EXPECT_FALSE(first.value("Wspólny", "a"));
}

TEST_F(ProfileTest, ABatchWritesOnceOnCommitAndDropsItsChangesWithout)
{
    Profile profile(file());
    profile.writeString("Lista\\00", "Nazwa", "przed");
    {
        // Without a commit the end of this scope drops both changes, the one to an old value and
        // the one that made a new key.
        Profile::Batch batch(profile);
        profile.writeString("Lista\\00", "Nazwa", "porzucone");
        profile.writeString("Lista\\01", "Nazwa", "porzucone");
    }
    // Read through the same object: its view in memory has to go back too, not just the file stay
    // as it was.
    EXPECT_EQ(profile.readString("Lista\\00", "Nazwa"), "przed");
    EXPECT_FALSE(profile.hasKey("Lista\\01"));
    {
        Profile::Batch batch(profile);
        for (int i = 0; i < 15; ++i) profile.writeInt("Lista\\" + std::to_string(i), "Aktywny", i);
        // A separate object sees what is on the disk, where none of the batch may show before the
        // commit.
        EXPECT_EQ(Profile(file()).readString("Lista\\00", "Nazwa"), "przed"); // not written yet
        batch.commit();
    }
    EXPECT_EQ(Profile(file()).readInt("Lista\\14", "Aktywny"), 14);
}

TEST_F(ProfileTest, ADamagedFileIsReportedAndLeftAsItIs)
{
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"", 1},
        {"[Lista]\n\"Nazwa\"=\"a\"\n", 1},
        {"; qx profile 1\n\"Nazwa\"=\"bez klucza\"\n", 2},
        {"; qx profile 1\n[Lista]\n\"Nazwa\"=\"urwany tek", 3},
        {"; qx profile 1\n[Lista]\n\"Aktywny\"=dword:0000001\n", 3},
        {"; qx profile 1\n[Lista]\n\"CLSID\"=hex:b3,8c,zz\n", 3},
        {"; qx profile 1\n[Lista]\n\"Nazwa\"=\"a\"\nśmieci\n", 4},
        {"; qx profile 1\n[Lista\n", 2},
        {"; qx profile 1\n[Lista]\n\"Nazwa\"=\"zła \\q ucieczka\"\n", 3},
    };
    for (const auto& c : cases) {
        writeText(c.text);
        try {
            Profile profile(file());
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const Error& e) {
            EXPECT_EQ(e.hr(), damagedProfile) << c.text;
            // The message has to lead a person to the place, so it must hold both the file's path
            // and the line, as in "wiersz 3".
            EXPECT_NE(std::string(e.what()).find(file().string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("wiersz " + std::to_string(c.line)), std::string::npos) << e.what();
        }
    }

    // Damage that appears under an open profile stops writes instead of being overwritten.
    writeText("; qx profile 1\n[Lista]\n\"Nazwa\"=\"a\"\n");
    Profile profile(file());
    // The same text cut before its closing quote, as an interrupted write by another program might
    // leave it.
    const std::string damaged = "; qx profile 1\n[Lista]\n\"Nazwa\"=\"a";
    writeText(damaged);
    EXPECT_THROW(profile.writeString("Lista", "Nazwa", "b"), Error);
    EXPECT_THROW(profile.readString("Lista", "Nazwa"), Error);
    // Neither the failed write nor the failed read may change a byte.
    EXPECT_EQ(fileText(), damaged);
}

TEST_F(ProfileTest, AWriterKilledMidWriteLeavesAWholeFile)
{
    writeText("; qx profile 1\n");
    // Large values make each write last longer, which gives the kill a better chance of falling
    // inside one.
    const std::string bulk(100000, 'x');
    // The kill comes at a growing delay after the first write, from 0 in round 0 to 45 ms in round
    // 9, so the rounds stop the writer at different points.
    for (int round = 0; round < 10; ++round) {
        // The child says when its first write is whole, so a loaded machine cannot kill it before
        // it wrote anything; the kill then falls somewhere in the writes that follow.
        int firstWrite[2];
        ASSERT_EQ(::pipe(firstWrite), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(firstWrite[0]);
            Profile profile(file());
            // The loop has no end, only the kill stops it. Ten keys are used in turn, so the file
            // levels off at about a megabyte.
            for (int i = 0;; ++i) {
                profile.writeString("Klucz\\" + std::to_string(i % 10), "Dane", bulk + std::to_string(i));
                if (i == 0) {
                    [[maybe_unused]] const auto written = ::write(firstWrite[1], "w", 1);
                    ::close(firstWrite[1]);
                }
            }
        }
        ::close(firstWrite[1]);
        char signal = 0;
        // The parent has closed its own writing end by now, so a child that dies early makes this
        // read return 0 and the test fails instead of hanging.
        ASSERT_EQ(::read(firstWrite[0], &signal, 1), 1);
        ::close(firstWrite[0]);
        ::usleep(round * 5000);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const Profile profile(file()); // would throw on a torn file
        // How far the writer got is unknown, so only the long common beginning is compared and not
        // the number after it.
        for (const auto& key : profile.subkeyNames("Klucz"))
            EXPECT_TRUE(profile.readString("Klucz\\" + key, "Dane").starts_with(bulk));
    }
    // Without this check, the loops above would pass on empty lists.
    EXPECT_FALSE(Profile(file()).subkeyNames("Klucz").empty()) << "the writer never wrote";
    // The next write clears what killed writers left behind.
    Profile(file()).writeInt("Koniec", "x", 1);
    // Besides the profile only its lock may stay; any temporary file of a killed writer fails the
    // test.
    for (const auto& entry : std::filesystem::directory_iterator(file().parent_path())) {
        const auto name = entry.path().filename().string();
        EXPECT_TRUE(name == "1.0.ini" || name == "1.0.ini.lock") << name;
    }
}

TEST(ProfileFile, LivesInTheConfigurationFolderUnderItsNameInLowerCase)
{
    // Copied before the variable is changed, since the pointer from getenv need not stay valid
    // after setenv. A variable set to empty text is put back as unset.
    const std::string previous = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    char pattern[] = "/tmp/qx-config-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    ::setenv("XDG_CONFIG_HOME", pattern, 1);
    // The backslash in the name separates folders: the first part becomes a folder and the last
    // one the file, with .ini added.
    EXPECT_EQ(Profile::fileFor("QuillonQX\\1.0"), std::filesystem::path(pattern) / "velmora-qx/quillonqx/1.0.ini");
    EXPECT_EQ(Profile::fileFor("Entara\\1.0"), Profile::fileFor("ENTARA\\1.0"));
    // Empty names, steps to a parent folder and a slash inside a part are refused, so none of
    // these leads out of the configuration folder.
    for (const char* bad : {"", "\\", "..\\x", "a/b\\1.0", "QuillonQX\\..\\..\\x"}) EXPECT_THROW(Profile::fileFor(bad), Error) << bad;
    if (previous.empty())
        ::unsetenv("XDG_CONFIG_HOME");
    else
        ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    std::filesystem::remove_all(pattern);
}
