/*
 * Checks the memory file that carries a report: typed reads and writes at one shared position,
 * named and one-letter sections, damaged input and copies on disk. Expected bytes come from
 * ImageBytes, which builds them without the class under test, so a matching mistake in writing and
 * reading cannot hide. Holding wraps given bytes for reading, and Contents takes out the whole
 * image for comparison. A search comes before reading a section's payload, since it places the
 * position there.
 */
#include "image_bytes.h"
#include "report/core/memfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace qx::report;

namespace {

// The length comes from the file size, so the zero bytes inside numbers do not cut the text short.
std::string Contents(const COVMemFile& file)
{
    return std::string(reinterpret_cast<const char*>(file.GetMem()), static_cast<std::size_t>(file.GetFileSize()));
}

COVMemFile Holding(const std::string& bytes)
{
    // SetMem leaves the position alone, so reads from this fresh file start at its first byte.
    COVMemFile file;
    file.SetMem(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return file;
}

// The sections of the layout example: "#GLOBALS#" with 4 bytes, "#PAGE#" with 2, an open third.
COVMemFile ThreeSections()
{
    COVMemFile file(ov_string(), ov_string("H"), 4096);
    file.SetDescription("D");
    // Beginning a section closes the one before and fills in its length, which is why no
    // EndSection call stands between them; the third one stays open with length 0.
    file.BeginSection("#GLOBALS#");
    file << std::int32_t{77};
    file.BeginSection("#PAGE#");
    file << std::int16_t{5};
    file.BeginSection("#DECLARATIONS#");
    return file;
}

} // namespace

TEST(MemFile, StringsWithSpansAndPolishText)
{
    COVMemFile file;
    ov_string s("abcdef");
    s.SetSubExprInfo(0, 0, 3);
    s.SetSubExprInfo(1, 5, 2);
    file << s << ov_string();
    // Two spans are framed by -1234 on both sides, then come the count 6 and the letters. The span
    // (5, 2) runs one past the text and is still written as given. The empty string is a bare
    // count of 0.
    EXPECT_EQ(Contents(file), ImageBytes().Ints({-1234, 2, 0, 3, 5, 2, -1234, 6}).Raw("abcdef").Int(0).bytes);

    // Positions in memory count UTF-8 bytes; in the file windows-1250 characters.
    COVMemFile polish;
    ov_string text("ąb{ć}");
    text.RestoreExpressions('{', '}');
    polish << text;
    // In memory ą takes two bytes, so "{ć}" starts at 3 and is 4 bytes long; in the file it is (2,
    // 3). The literal is split because b would otherwise be read as a further hex digit of \xB9.
    const std::string expected = ImageBytes().Str("\xB9" "b{\xE6}", {{2, 3}}).bytes;
    EXPECT_EQ(Contents(polish), expected);

    polish.SetPosition(0);
    ov_string back;
    polish >> back;
    EXPECT_EQ(back, text);
    int start = 0, length = 0;
    ASSERT_EQ(back.GetSubExprNo(), 1);
    back.GetSubExprInfo(0, start, length);
    EXPECT_EQ(std::string(back.View().substr(start, length)), "{ć}");
    EXPECT_FALSE(polish.IsDamaged());
}

TEST(MemFile, GrowsInWholeSteps)
{
    COVMemFile file(ov_string(), ov_string("H"), 4096);
    const std::string block(5000, 'x');
    EXPECT_EQ(file.Write(block.data(), 5000), 1);
    // 5000 bytes need two steps of 4096.
    EXPECT_EQ(file.GetCapacity(), 8192);
    std::string back(5000, ' ');
    file.SetPosition(0);
    EXPECT_EQ(file.Read(back.data(), 5000), 1);
    EXPECT_EQ(back, block);
    COVMemFile small(ov_string(), ov_string("H"), 4096);
    small.SetMem("0123456789", 10);
    EXPECT_EQ(small.GetCapacity(), 4096);
    EXPECT_EQ(small.Flush(), 10);
}

TEST(MemFile, SectionLayout)
{
    COVMemFile file = ThreeSections();
    const std::string expected = ImageBytes()
                                     .Strs({"H", "D", "#GLOBALS#"}).Int(4).Int(77)
                                     .Str("#PAGE#").Int(2).Short(5)
                                     .Str("#DECLARATIONS#").Int(0)
                                     .bytes;
    EXPECT_EQ(Contents(file), expected);
    EXPECT_EQ(file.EndSection(), 0); // the open section has no payload
    EXPECT_EQ(file.EndSection(), 0); // nothing open any more
}

TEST(MemFile, FindingSections)
{
    const std::string image = Contents(ThreeSections());
    COVMemFile inOrder = Holding(image);
    std::int32_t value = 0;
    std::int16_t page = 0;
    // The search returns the payload length and leaves the position on the payload, so the value
    // can be read at once.
    EXPECT_EQ(inOrder.FindSection("#GLOBALS#"), 4);
    inOrder >> value;
    EXPECT_EQ(inOrder.FindSection("#PAGE#"), 2);
    inOrder >> page;
    EXPECT_EQ(value, 77);
    EXPECT_EQ(page, 5);
    EXPECT_EQ(inOrder.FindSection("#DECLARATIONS#"), 0);

    COVMemFile backwards = Holding(image);
    backwards.FindSection("#PAGE#");
    backwards >> page;
    EXPECT_EQ(page, 5);
    // The section lies before the current position, so a search that only went forward would miss
    // it.
    EXPECT_EQ(backwards.FindSection("#GLOBALS#"), 4);

    COVMemFile missing = Holding(image);
    EXPECT_EQ(missing.FindSection("#TABS#"), 0);
    EXPECT_TRUE(missing.IsStateFlagOn(COVMemFile::kSectionMissing));
    ov_string text("x");
    missing >> value >> text;
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(missing.IsDamaged());
    EXPECT_EQ(missing.FindSection("#PAGE#"), 2); // the next search clears the flag
}

TEST(MemFile, HeadOfTheData)
{
    COVMemFile empty = Holding(ImageBytes().Strs({"", "opis"}).bytes);
    EXPECT_EQ(empty.GetHead(), "OrvanneReport");
    EXPECT_EQ(empty.GetDescription(), "opis");
    COVMemFile named = Holding(ImageBytes().Strs({"OV_RAPORT", ""}).bytes);
    EXPECT_EQ(named.GetHead(), "OV_RAPORT");
    char head[4];
    // The raw head starts with the string's little-endian count, and OV_RAPORT has 9 letters.
    named.GetHead(head, 4);
    EXPECT_EQ(head[0], 9);
}

// A file's description and type answer without reading: the position and the state stay.
TEST(MemFile, DescriptionAndTypeOfAFileAnswerWithoutReading)
{
    COVMemFile file = ThreeSections();
    const std::int64_t position = file.GetPosition();
    EXPECT_EQ(file.ReadFileDescription("raport.rpt"), "###");
    EXPECT_EQ(file.ReadFileType("raport.rpt"), 0);
    EXPECT_EQ(file.GetPosition(), position);
    EXPECT_EQ(file.GetState(), COVMemFile::kSectionOpen);
}

// Damaged data gives zeros and a mark, never a read past the end or a huge allocation.
TEST(MemFile, DamagedData)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"count past the end", ImageBytes().Int(1000).Raw("ab").bytes},
        {"negative count", ImageBytes().Int(-5).bytes},
        {"span block not closed", ImageBytes().Ints({-1234, 1, 0, 1, 99, 1}).Raw("a").bytes},
        {"span count past the end", ImageBytes().Ints({-1234, 0x7fffffff}).bytes},
        {"truncated count", std::string("\x01\x00", 2)},
    };
    for (const Case& c : cases) {
        COVMemFile file = Holding(c.bytes);
        // A non-empty start value shows that a failed read empties the string instead of leaving
        // it.
        ov_string s("kept?");
        file >> s;
        EXPECT_TRUE(s.IsEmpty()) << c.name;
        EXPECT_TRUE(file.IsDamaged()) << c.name;
        EXPECT_FALSE(file.GetDamage().empty()) << c.name;
    }

    // A section length that points outside the data ends the walk as damage.
    COVMemFile bad = Holding(ImageBytes().Strs({"H", ""}).Str("#A#").Int(999).bytes);
    EXPECT_EQ(bad.FindSection("#B#"), 0);
    EXPECT_TRUE(bad.IsDamaged());
    // The length field of #A# ends at byte 20, so a step of -20 would return to byte 0 and the
    // walk would go round for ever.
    COVMemFile negative = Holding(ImageBytes().Strs({"H", ""}).Str("#A#").Int(-20).Str("#B#").Int(0).bytes);
    EXPECT_EQ(negative.FindSection("#B#"), 0);
    EXPECT_TRUE(negative.IsDamaged());
}

TEST(MemFile, OneLetterSections)
{
    std::string head(16, '\0');
    // One-letter sections follow a head of 16 bytes; each is a letter, a 16-bit length and the
    // payload.
    head.replace(0, 3, "DDR");
    const std::string image = ImageBytes().Raw(head)
                                  .Char('T').Short(2).Raw("ab")
                                  .Char('D').Short(1).Raw("x")
                                  .bytes;
    COVMemFile file = Holding(image);
    EXPECT_EQ(file.FindSectionBas('D'), 1); // not the 'D' of the head
    char c = 0;
    file >> c;
    EXPECT_EQ(c, 'x');
    EXPECT_EQ(file.FindSectionBas('T'), 2);
    EXPECT_EQ(file.FindSectionBas('Q'), 0);
    EXPECT_TRUE(file.IsStateFlagOn(COVMemFile::kSectionMissing));

    // A length of -3 would undo exactly the letter and the 16-bit count just read, so the walk
    // would meet the same T again without end.
    COVMemFile looping = Holding(ImageBytes().Raw(std::string(16, '\0')).Char('T').Short(-3).bytes);
    EXPECT_EQ(looping.FindSectionBas('X'), 0);
    EXPECT_TRUE(looping.IsDamaged());
}

TEST(MemFile, DiskFiles)
{
    // The process id keeps test runs at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("scrivel-memfile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "r.rpt").string();
    COVMemFile file = ThreeSections();
    EXPECT_EQ(file.Write(ov_string(path.c_str()), 1), 0); // must exist, does not
    // An argument of 0 creates the file, which the later write with 1 relies on.
    EXPECT_EQ(file.Write(ov_string(path.c_str()), 0), file.GetFileSize());
    COVMemFile back;
    EXPECT_EQ(back.Read(ov_string(path.c_str())), file.GetFileSize());
    EXPECT_EQ(Contents(back), Contents(file));
    EXPECT_EQ(back.Read(ov_string((folder / "none").string().c_str())), 0);
    EXPECT_EQ(file.Write(ov_string((folder / "no" / "such" / "dir" / "x").string().c_str()), 1), 0);

    // Written over, a report keeps the mode its owner gave it (a group-writable shared report stays so).
    ::chmod(path.c_str(), 0660);
    ASSERT_EQ(file.Write(ov_string(path.c_str()), 1), file.GetFileSize());
    struct stat written {};
    ASSERT_EQ(::stat(path.c_str(), &written), 0);
    // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky.
    EXPECT_EQ(written.st_mode & 07777, 0660u);
    std::filesystem::remove_all(folder);
}

// New data, from memory or from disk, leaves the position where it was; reads past the new end give
// zeros and the next write goes on from there.
TEST(MemFile, NewDataLeavesThePositionWhereItWas)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("scrivel-memfile-pos-" + std::to_string(::getpid()) + ".rpt");
    COVMemFile small = Holding("0123456789");
    ASSERT_EQ(small.Write(ov_string(path.string().c_str()), 0), 10);

    COVMemFile file = Holding(std::string(100, 'x'));
    // Position 50 lies inside the old 100 bytes but beyond the new 10.
    file.SetPosition(50);
    file.SetMem("abcdefghij", 10);
    EXPECT_EQ(file.GetPosition(), 50);
    std::int32_t value = -1;
    file >> value;
    EXPECT_EQ(value, 0);
    EXPECT_EQ(file.GetPosition(), 50) << "a read past the end does not move";

    COVMemFile fromDisk = Holding(std::string(100, 'x'));
    fromDisk.SetPosition(60);
    EXPECT_EQ(fromDisk.Read(ov_string(path.string().c_str())), 10);
    EXPECT_EQ(fromDisk.GetPosition(), 60);
    std::filesystem::remove(path);
}
