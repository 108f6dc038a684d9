/*
 * Checks how reports are stored and read back, from two sides. RichReport fills a report whose own
 * image is loaded and written again, while VersionImage lays out images of chosen versions by
 * hand, so that a reader and writer sharing the same mistake are still caught. Block and Bytes
 * convert between strings and the blocks the report takes, which lets whole images be compared at
 * once. Further tests cover refused modes, failed allocation, a file on disk and damaged images,
 * and the last one covers new, copied and assigned reports.
 */
#include "image_bytes.h"
#include "platform/base/testing/failing_allocation.h"
#include "report/core/exeption.h"
#include "report/core/report.h"
#include "report_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <unistd.h>

using namespace qx::report;

namespace {

ReportBinaryBlock Block(const std::string& bytes)
{
    return ReportBinaryBlock{std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

// A string can hold zero bytes, so comparing two results compares the images in full.
std::string Bytes(const ReportBinaryBlock& block)
{
    return std::string(block.bytes.begin(), block.bytes.end());
}

// A report image of one version, written here field by field from the file layout: one table,
// one group, three cells (group ids 0, 0, 1), one tab stop and one module.
class VersionImage {
public:
    // marked: the cells carry the tab marks and logic word that loading leaves, so that saving
    // the loaded report gives these bytes back.
    VersionImage(int version, bool marked) : v(version), m_marked(marked) {}

    // Call it once for each object: m_cellIndex is not set back, so a second image would mark its
    // first cell as the end of a run.
    std::string Build()
    {
        ImageBytes image;
        // Below version 50 the head text tells the version, and 11 to 49 share "OV_RAPORT_004".
        // From 50 on the head is plain and the number is the first word of the globals.
        image.Str(v >= 50 ? "OV_RAPORT" : v == 9 ? "OV_RAPORT_001" : v == 10 ? "OV_RAPORT_002" : "OV_RAPORT_004")
            .Str("Plik");
        Section(image, v >= 50 ? "#GLOBALS#" : "#HEAD_V_1#", Globals());
        Section(image, "#PAGE#", Page());
        Section(image, "#DECLARATIONS#", ImageBytes().Int(1).Str("{declare table X}"));
        ImageBytes relations;
        relations.Int(1);
        Section(image, "#RELATIONS#", Database(relations, 67));
        Section(image, "#VARIABLES#", ImageBytes().Int(0));
        Section(image, "#GROUPS#", Group());
        ImageBytes cells;
        cells.Int(3);
        // Two cells of group 0 and one of group 1 give a run of two and a run of one, which covers
        // the first, last and single marks.
        for (int group : {0, 0, 1})
            Cell(cells, group, true);
        Section(image, "#CELLS#", cells);
        Section(image, "#RANGE#", ImageBytes().Strs({"r1", "r2", "r3", "r4"}));
        if (v >= 10) {
            ImageBytes styles;
            // A style is laid out like a cell but without the alias and the binary data, and it
            // gets its format texts from version 72 instead of 51.
            Cell(styles.Int(1), 7, false);
            Section(image, "#STYLES#", styles);
            Section(image, "#RASTERS#", ImageBytes().Ints({20, 20, 1}));
            // One tab stop follows the count. Its position 150 is loaded as 1500 from version 57
            // but as 150 from version 59.
            Section(image, "#TABS#", ImageBytes().Ints({1, 150, 2, 3, 4}));
        }
        if (v >= 52)
            Section(image, "#MODULES#", ImageBytes().Int(1).Strs({"Modu\xB3", "Sub Main"}), true); // ł in windows-1250
        return image.bytes;
    }

private:
    static void Section(ImageBytes& image, const char* name, const ImageBytes& payload, bool open = false)
    {
        // An open section states the length 0 although its payload follows, so a reader cannot
        // rely on the length to find its end.
        image.Str(name).Int(open ? 0 : static_cast<std::int32_t>(payload.size())).Raw(payload.bytes);
    }

    ImageBytes Globals()
    {
        // The numbers differ from one another, so a field skipped or read twice shifts the later
        // ones and shows: 11 has to arrive in globalWords[11]. Each condition below adds its
        // fields at the place where that version put them, so their order must not change.
        ImageBytes g;
        if (v >= 50)
            g.Ints({v, 1, 2, 3});
        g.Str("Opis").Ints({4, 5, 6, 7, 8, 9, 10, 11}).Str("start").Ints({12, 13, 14, 15}).Strs({"t1", "t2", "t3"});
        if (v >= 10)
            g.Strs({"t4", "t5"});
        if (v >= 57)
            g.Strs({"t6", "t7"});
        if (v >= 11)
            g.Int(1).Str("drv.so");
        if (v >= 51)
            g.Strs({"#,##0", " .", "LongDate", "-:"});
        if (v >= 54)
            g.Str("t10");
        if (v >= 60)
            g.Str("init");
        if (v >= 71)
            g.Ints({0, 17});
        // The second character is loaded as curCommaSymbol.
        if (v >= 78)
            g.Char('.').Char(';').Ints({3, 4});
        return g;
    }

    ImageBytes Page()
    {
        ImageBytes p;
        p.Ints({21000, 29700, 3, 1100, 1200, 1300, 1400, 9, 10, 11, 12, 13, 14, 15});
        if (v >= 55)
            p.Ints({16, 17});
        p.Ints({22, 24, 29, 30, 31, 32, 33, 34});
        if (v >= 68)
            p.Int(25).Float(2.5f);
        // Loaded as float3; images older than version 69 leave it at 100.
        if (v >= 69)
            p.Float(50.0f);
        if (v >= 76)
            p.Float(1.5f);
        if (v >= 79)
            p.Ints({18, 19, 20, 21});
        if (v >= 81)
            p.Int(23);
        return p;
    }

    // The section's count is already in the bytes passed in; the table's fields are added to that
    // copy and returned.
    ImageBytes Database(ImageBytes d, int flagsSince)
    {
        // The pair 0, 3 stores one sub-expression, which spans all three characters of "{k}".
        d.Strs({"SELECT 1", "X", ""}).Int(4).Str("{k}", {{0, 3}}).Str("e1");
        if (v >= 70)
            d.Str("e2");
        d.Strs({"e3", "e4", "{k}", "e5", "Double", "drv", "t14", "t15"}).Ints({16, -102});
        if (v >= flagsSince)
            d.Int(0x19);
        return d;
    }

    ImageBytes Group()
    {
        ImageBytes g;
        g.Int(1).Int(5).Str("Grupa").Int(0x20100).Strs({"{a}", "{b}", "g7"}).Int(2000);
        // Stored as word10 and optionFlags. Version 57 holds the same two numbers, yet loading it
        // gives 0 and 0x5.
        if (v >= 56)
            g.Ints({7, 0x35});
        g.Ints({3, 8}).Str("g12").Ints({13, 14});
        if (v >= 53)
            g.Strs({"s1", "s2"});
        return g;
    }

    void Cell(ImageBytes& c, int group, bool isCell)
    {
        // The first cell of group 0 opens its run and the next closes it; any other group stands
        // alone. Styles leave the counter untouched, so it counts real cells.
        const std::uint32_t marks = group == 0 ? (m_cellIndex == 0 ? 0x10000u : 0x20000u) : 0x30000u;
        if (isCell)
            ++m_cellIndex;
        // Unmarked cells carry the extra logic bits 0x600 and both run marks, so loading has
        // something to clear. The low 5 of the tab word must survive: the first cell goes from
        // 0x30005 to 0x10005.
        const std::int32_t logic = m_marked ? 8 : 0x608;
        const std::uint32_t tab = (m_marked ? marks : 0x30000u) | 5;
        c.Int(1).Str("pole").Ints({100, 200, 3000, 400, logic, static_cast<std::int32_t>(tab), 31, 32, 33, 34});
        // From version 65 each of the four sides has its own group of three numbers, starting with
        // the colours 0x11 to 0x14. Older images hold one colour and width, which loading gives to
        // side 1 while side 4 keeps the values of a new cell.
        if (v >= 65)
            c.Ints({1, 0xFF, 15, 0x11, 2, 3, 0x12, 1, 0, 0x13, 1, 0, 0x14, 1, 0});
        else
            c.Ints({0x11, 0xFF, 2, 3, 15});
        c.Str("Arial CE").Ints({10, 0, 0, 16, 1000, 0, 0, group, 1, 2, 3, 4, 5});
        if (v >= 10)
            c.Ints({9, 1, 2}).Str("S");
        if (isCell && v >= 12)
            c.Str("A");
        if (v >= (isCell ? 51 : 72))
            c.Strs({"Currency", " ,", "ShortDate", "/:"});
        // The length 3 comes first, then the special string, then exactly that many raw bytes; the
        // two must be changed together.
        if (isCell && v >= 75)
            c.Int(3).Str("sp").Raw("xyz");
        if (v >= 78)
            c.Char(' ').Char(',').Ints({2, 3, 1});
        if (v >= 80)
            c.Str("###");
    }

    int v;
    bool m_marked;
    int m_cellIndex = 0;
};

// A report with something in every stored member.
CReport RichReport()
{
    CReport r;
    // Every word is its index times 11, so word 17 is 187 and a word loaded into the wrong place
    // is noticed.
    for (int i = 1; i <= 17; ++i)
        if (i != 16)
            r.globalWords[i] = i * 11;
    for (int i : {1, 2, 3, 4, 5, 6, 7, 10})
        r.globalTexts[i] = ov_string(("tekst " + std::to_string(i)).c_str());
    r.defaultDriver = "drv.so";
    r.numberFormat = "#,##0.00";
    r.curGroupSymbol = '.';
    r.portrait = 0;
    r.initProgram = "{\r\ninit\r\n}";
    r.startScript = "Dim a";
    r.description = "Zestawienie płatności";
    r.page.float1 = 0.5f;
    r.page.word23 = 23;
    r.page.words29to34[5] = 34;
    r.declarations.Insert(ov_string("{declare table T () source S}"), -1);
    rDBInfo table;
    table.source = "SELECT * FROM x";
    table.key1 = "{a}{b}";
    // Splits the key at its braces into the two sub-expressions {a} and {b}, which the loaded
    // report must have as well.
    table.key1.RestoreExpressions('{', '}');
    table.flags = 0x80000001u;
    r.databases.Insert(table, -1);
    rVariable variable;
    variable.kind = 40;
    variable.name = "T";
    variable.database = table;
    variable.word1 = 1;
    r.variables.Insert(variable, -1);
    rGroup group;
    group.name = "Nagłówek";
    group.word10 = 10;
    group.optionFlags = 0xFF;
    group.script2 = "skrypt";
    r.groups.Insert(group, -1);
    for (int i = 0; i < 3; ++i) {
        // Integer division puts cells 0 and 1 in group 0 and cell 2 in group 1.
        CXTextCell cell(i / 2);
        cell.SetExpr(ov_string("pole {x} i {y}"));
        cell.expression.RestoreExpressions('{', '}');
        cell.SetAlias(ov_string(("k" + std::to_string(i)).c_str()));
        cell.SetFrameType(1, 1);
        cell.SetFrameColor(0x123456, 4);
        cell.SetReplaceString("***");
        r.cells.Insert(cell, -1);
    }
    // Holds a zero and a 255, so code that stops at a zero byte or treats bytes as signed would
    // damage it.
    const std::uint8_t picture[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 255};
    r.cells.Element(1).SetBinaryBuffer(picture, 10);
    r.cells.Element(1).SetSpecialString("obraz");
    // Must come after the last cell is inserted. Loading marks the runs itself, so without this
    // step the reloaded report would have other tab words than the original and the byte
    // comparisons would fail.
    r.MarkGroupRuns();
    CXTextCell style;
    style.SetStyleName("Styl");
    style.SetNumberFormat("Currency");
    r.styles.Insert(style, -1);
    r.raster = rRaster{{20, 20, 1}};
    r.tabs.Insert(rTab{1500, 1, 2, 3}, -1);
    r.moduleNames.Insert(ov_string("Main"), -1);
    r.moduleTexts.Insert(ov_string("Sub Main\r\nEnd Sub"), -1);
    r.range.strings[3] = "{koniec}";
    return r;
}

} // namespace

TEST(ReportFile, RoundTripKeepsEveryStoredMember)
{
    const CReport original = RichReport();
    const ReportBinaryBlock image = original.GetBinaryReport();
    CReport loaded;
    // In mode 1 the image comes from the block and the path is not needed. The result is the
    // number of bytes read, here the whole image.
    ASSERT_EQ(loaded.LoadReport(ov_string(), 1, &image), static_cast<int>(image.bytes.size()));
    EXPECT_EQ(Bytes(loaded.GetBinaryReport()), Bytes(image)); // the writer stores every member

    // Equal bytes show that reading and writing agree, but a member that neither of them handles
    // would go unnoticed. These checks compare loaded members with the values RichReport set.
    const CXTextCell& cell = loaded.cells.Element(1);
    ASSERT_EQ(cell.GetBinaryBufferSize(), 10);
    EXPECT_EQ(cell.GetBinaryBuffer()[9], 255);
    EXPECT_EQ(Text(cell.GetSpecialString()), "obraz");
    ASSERT_EQ(cell.expression.GetSubExprNo(), 2);
    EXPECT_EQ(Text(cell.expression.GetSubExpr(1)), "{y}");
    EXPECT_EQ(loaded.databases.Element(1).key1.GetSubExprNo(), 2);
    EXPECT_EQ(Text(loaded.description), "Zestawienie płatności");
    EXPECT_EQ(loaded.globalWords[17], 187);
    EXPECT_EQ(loaded.page.word23, 23);
    EXPECT_EQ(loaded.portrait, 0);
    EXPECT_EQ(Text(loaded.groups.Element(0).script2), "skrypt");
}

TEST(ReportFile, CurrentVersionFixtureBytes)
{
    // The marked image already has the tab marks and logic that loading leaves; with the unmarked
    // one the saved bytes would differ from the fixture.
    const std::string fixture = VersionImage(81, true).Build();
    const ReportBinaryBlock block = Block(fixture);
    CReport report;
    ASSERT_EQ(report.LoadReport(ov_string(), 1, &block), static_cast<int>(fixture.size()));
    // The single byte B3 in the image becomes UTF-8 in memory and has to turn back into B3 when
    // saved.
    EXPECT_EQ(Text(report.moduleNames.Element(0)), "Moduł");
    EXPECT_EQ(report.page.float3, 50.0f);
    EXPECT_EQ(report.curCommaSymbol, ';');
    EXPECT_EQ(Text(report.cells.Element(2).GetReplaceString()), "###");

    ReportBinaryBlock saved;
    // The description must be the "Plik" that the fixture has in its head. Saving to a block
    // answers 1, not the byte count that saving to disk gives.
    ASSERT_EQ(report.SaveReport(ov_string(), ov_string("Plik"), 1, 1, &saved), 1);
    EXPECT_EQ(Bytes(saved), fixture); // "#MODULES#" last, left with the length 0
}

TEST(ReportFile, VersionNineImage)
{
    const std::string fixture = VersionImage(9, false).Build();
    const ReportBinaryBlock block = Block(fixture);
    CReport report;
    // These values are set before loading to tell two outcomes apart: lists whose sections version
    // 9 lacks are kept, whereas globalWords[1], which it does not store either, is reset from 99
    // to 0.
    report.tabs.Insert(rTab{1, 2, 3, 4}, -1);
    report.moduleNames.Insert(ov_string("zostaje"), -1);
    report.globalWords[1] = 99;
    ASSERT_EQ(report.LoadReport(ov_string(), 1, &block), static_cast<int>(fixture.size()));

    EXPECT_EQ(report.globalWords[1], 0);
    EXPECT_EQ(report.globalWords[11], 11);
    EXPECT_EQ(Text(report.description), "Opis");
    // Members added by later versions get fixed values: the number format "0.00", float3 100,
    // database flags 0 and an empty alias.
    EXPECT_EQ(Text(report.numberFormat), "0.00");
    EXPECT_EQ(report.page.float3, 100.0f);
    EXPECT_EQ(report.page.word22, 22);
    EXPECT_EQ(report.databases.Element(1).flags, 0u);
    EXPECT_EQ(Text(report.databases.Element(1).expression3), "e3");
    EXPECT_EQ(report.tabs.Get(0).position, 1); // styles, raster, tabs and modules stay
    EXPECT_EQ(report.moduleNames.GetElementsNo(), 1);

    const CXTextCell& first = report.cells.Element(0);
    EXPECT_EQ(first.styleId, 0);
    EXPECT_EQ(first.privateMask, 0xFFFFFFFFu);
    EXPECT_EQ(first.frameType, 0);
    EXPECT_EQ(first.GetFrameColor(1), 0x11u);
    EXPECT_EQ(first.GetFrameWidth(1), 2);
    EXPECT_EQ(first.GetFrameColor(4), 0u); // the other sides keep a new cell's values
    EXPECT_EQ(first.GetFrameWidth(4), 1);
    EXPECT_EQ(first.logic, 8);             // 0x600 cleared
    EXPECT_EQ(first.tab, 0x10005u);        // old marks cleared, runs marked again
    EXPECT_EQ(report.cells.Element(1).tab, 0x20005u);
    EXPECT_EQ(report.cells.Element(2).tab, 0x30005u);
    EXPECT_TRUE(first.GetAlias().IsEmpty());
}

TEST(ReportFile, OlderVersionQuirks)
{
    struct Case {
        int version;
        std::uint32_t word10, options;
        std::int32_t tab;
        int modules;
    };
    // All three images are built from the same numbers: 7, 0x35 and tab position 150. Version 51
    // has no place for the first two, so both load as 0. Version 57 has them, but loads word10 as
    // 0, cuts 0x35 to 0x5 and multiplies the position by ten. Version 59 takes them as they stand.
    for (const Case& c : {Case{51, 0, 0, 0, 1}, Case{57, 0, 0x5, 1500, 1}, Case{59, 7, 0x35, 150, 1}}) {
        const ReportBinaryBlock block = Block(VersionImage(c.version, false).Build());
        CReport report;
        report.moduleNames.Insert(ov_string("przed"), -1);
        ASSERT_GT(report.LoadReport(ov_string(), 1, &block), 0) << c.version;
        EXPECT_EQ(report.groups.Element(0).word10, c.word10) << c.version;
        EXPECT_EQ(report.groups.Element(0).optionFlags, c.options) << c.version;
        if (c.version >= 57) {
            EXPECT_EQ(report.tabs.Get(0).position, c.tab) << c.version;
        }
        // Version 51 reads no modules: the list keeps what it had.
        EXPECT_EQ(Text(report.moduleNames.Element(0)), c.version < 52 ? "przed" : "Moduł") << c.version;
        EXPECT_EQ(Text(report.dateFormat), "LongDate") << c.version;
    }
}

TEST(ReportFile, ModesAndRefusals)
{
    CReport report = RichReport();
    const ReportBinaryBlock image = report.GetBinaryReport();
    // An unknown mode, a null block and an empty block each answer 0 without an exception.
    EXPECT_EQ(report.LoadReport(ov_string(), 2, &image), 0);
    EXPECT_EQ(report.LoadReport(ov_string(), 1, nullptr), 0);
    const ReportBinaryBlock empty;
    EXPECT_EQ(report.LoadReport(ov_string(), 1, &empty), 0);

    // A well-formed image with a foreign head text is not taken for a report, so it is refused
    // with 0 and not with the damage error.
    const ReportBinaryBlock stranger = Block(ImageBytes().Strs({"INNY", ""}).Str("#GLOBALS#").Int(0).bytes);
    EXPECT_EQ(report.LoadReport(ov_string(), 1, &stranger), 0);
    EXPECT_EQ(Bytes(report.GetBinaryReport()), Bytes(image)); // unchanged

    ReportBinaryBlock untouched{{1, 2, 3}};
    // With 0 as the fourth argument nothing is saved to the block, and its three bytes stay.
    EXPECT_EQ(report.SaveReport(ov_string(), ov_string(), 1, 0, &untouched), 0);
    EXPECT_EQ(untouched.bytes.size(), 3u);
    EXPECT_EQ(report.SaveReport(ov_string(), ov_string(), 3, 1, &untouched), 0);

    ReportBinaryBlock handedOut = report.GetBinaryReport();
    ASSERT_GT(handedOut.bytes.size(), 0u);
    CReport::FreeMem(&handedOut);
    // Checks the capacity and not the size, because clearing a vector empties it but may keep its
    // memory.
    EXPECT_EQ(handedOut.bytes.capacity(), 0u) << "the bytes are given back";
    CReport::FreeMem(nullptr);
}

// The block handed out gets the image's size first: when its bytes cannot be allocated the save
// gives 0, the size set and no bytes.
TEST(ReportFile, ABlockWhoseBytesCannotBeAllocatedKeepsTheSize)
{
    const CReport report = RichReport();
    const std::int64_t imageSize = report.GetBinaryReport().size;
    bool blockFailed = false;
    // Each turn lets one more allocation succeed before one fails, moving the failure through the
    // building of the image until it reaches the block's own bytes. Then the save answers 0 and
    // the loop ends.
    for (std::size_t skip = 0; !blockFailed; ++skip) {
        ReportBinaryBlock block{{1, 2, 3}};
        int saved = -1;
        bool failed = false;
        try {
            // Lives only inside the try block, so the checks further down can allocate as usual;
            // its answer has to be read before it goes out of scope.
            qx::base::testing::FailingAllocation failing(skip);
            saved = report.SaveReport(ov_string(), ov_string(), 1, 1, &block);
            failed = failing.Failed();
        } catch (const std::bad_alloc&) {
            continue; // the image itself could not be built
        }
        // Also keeps the loop finite: once the count exceeds the allocations of a save, nothing
        // fails and the test stops here.
        ASSERT_TRUE(failed) << "the save went through before the block's bytes failed, at " << skip;
        blockFailed = saved == 0;
        if (blockFailed) {
            EXPECT_EQ(block.size, imageSize);
            // The block started with three bytes, so an empty one shows that the old content was
            // dropped as well.
            EXPECT_TRUE(block.bytes.empty());
        }
    }
}

TEST(ReportFile, DiskRoundTrip)
{
    // The process number keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("scrivel-report-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const ov_string path((folder / "raport.rpt").string().c_str());
    const CReport original = RichReport();
    // Mode 0 writes to the path and answers the number of bytes, which loading the file must
    // answer too.
    const int written = original.SaveReport(path, ov_string("opis"), 0, 0, nullptr);
    ASSERT_GT(written, 0);
    CReport loaded;
    EXPECT_EQ(loaded.LoadReport(path, 0, nullptr), written);
    EXPECT_EQ(Bytes(loaded.GetBinaryReport()), Bytes(original.GetBinaryReport()));
    // A file that does not exist answers 0 and raises no error.
    EXPECT_EQ(loaded.LoadReport(ov_string((folder / "brak.rpt").string().c_str()), 0, nullptr), 0);
    std::filesystem::remove_all(folder);
}

// An image cut inside its head is no report (0). Cut anywhere after the head, the description cut
// short included, it either loads (a cut between sections leaves the later ones missing, as older
// versions have them) or gives the damaged-report error with its Polish text; never a silent 0. A
// byte changed anywhere either loads or gives that error. A refused load leaves the report as it was.
TEST(ReportFile, TruncatedAndCorruptedImages)
{
    const std::string image = Bytes(RichReport().GetBinaryReport());
    const CReport before = RichReport();
    const std::string beforeBytes = Bytes(before.GetBinaryReport());
    // Loads the bytes: true when the load reported damage.
    const auto damaged = [&](const std::string& bytes, int* answer = nullptr) {
        // Every call works on a fresh copy, so one damaged image cannot influence the next, and
        // the copy's bytes can be compared with the original's after a refusal.
        CReport report = before;
        const ReportBinaryBlock block = Block(bytes);
        try {
            const int loaded = report.LoadReport(ov_string(), 1, &block);
            // Written only when the load returns; after an error the caller still sees its own -1.
            if (answer)
                *answer = loaded;
            return false;
        } catch (const basic_exeption& e) {
            ov_string message;
            EXPECT_EQ(e.GetError(&message), ovErrDamagedReport);
            EXPECT_EQ(Text(message), "err 32:Uszkodzony plik raportu ");
            EXPECT_EQ(Bytes(report.GetBinaryReport()), beforeBytes);
            return true;
        }
    };
    // The head's stored size includes whatever Str writes besides the characters, so it is
    // measured and not counted by hand.
    const std::size_t headBytes = ImageBytes().Str("OV_RAPORT").size();
    for (std::size_t length = 0; length < image.size(); ++length) {
        int answer = -1;
        const bool refused = damaged(image.substr(0, length), &answer);
        // An accepted cut image must report exactly its shortened length, meaning that it was read
        // to the end.
        if (length >= headBytes)
            EXPECT_TRUE(refused || answer == static_cast<int>(length)) << "cut at " << length;
        else
            EXPECT_TRUE(!refused && answer == 0) << "cut at " << length;
    }
    // The head whole, the description's length cut short.
    EXPECT_TRUE(damaged(ImageBytes().Str("OV_RAPORT").Short(5).bytes));
    int corrupted = 0;
    for (std::size_t at = 0; at < image.size(); at += 3) {
        std::string changed = image;
        // Flips the top bit of every third byte. Either outcome is allowed for a single byte, as
        // it may lie in plain text or in a number; the lambda checks the error and the unchanged
        // report.
        changed[at] = static_cast<char>(changed[at] ^ 0x80);
        corrupted += damaged(changed) ? 1 : 0;
    }
    // At least one change must be reported as damage, or the loop would have tested nothing but
    // successful loads.
    EXPECT_GT(corrupted, 0);
}

TEST(ReportModel, NewReportAndCopies)
{
    const CReport report;
    EXPECT_EQ(report.page.width, 21000);
    EXPECT_EQ(report.page.height, 29700);
    EXPECT_EQ(report.page.topMargin, 1000);
    EXPECT_EQ(Text(report.numberFormat), "0.00");
    EXPECT_EQ(Text(report.dateFormat), "ShortDate");
    EXPECT_EQ(report.cells.GetElementsNo(), 0);
    EXPECT_EQ(report.databases.GetFirstIndex(), 1);
    EXPECT_EQ(report.variables.GetFirstIndex(), 1);
    EXPECT_EQ(report.globalWords[3], 0xFF0000);
    EXPECT_EQ(report.ReportOK(), 1);

    // Made for a file, nothing is loaded: a page of zeros and three empty tables.
    const CReport unloaded("raport.rpt", 7, nullptr);
    // The page equals a plain rPage, which is not all zeros: float3 is 100. A report made without
    // arguments starts with a page of 21000 by 29700.
    EXPECT_EQ(unloaded.page, rPage());
    EXPECT_EQ(unloaded.page.width, 0);
    EXPECT_EQ(unloaded.page.float3, 100.0f);
    EXPECT_EQ(Text(unloaded.numberFormat), "0.00");
    ASSERT_EQ(unloaded.databases.GetElementsNo(), 3);
    EXPECT_EQ(unloaded.databases.GetFirstIndex(), 1);
    EXPECT_TRUE(unloaded.databases.Element(3).source.IsEmpty());
    EXPECT_EQ(unloaded.databases.Element(3).tableNumber, 0);

    CReport original;
    for (int group : {0, 0, 1, 1, 1, 0}) {
        CXTextCell cell(group);
        // A new cell's logic is 8; the added 0x600 shows whether the cells were marked again,
        // since that clears it.
        cell.logic |= 0x600;
        original.cells.Insert(cell, -1);
    }
    // A copy takes the cells as they are; an assignment marks them again as loading does.
    const CReport copy(original);
    CReport assigned;
    assigned = original;
    // The groups 0, 0, 1, 1, 1, 0 form runs of two, three and one cells. The middle cell of the
    // second run has no mark, and the last cell is a run of its own although group 0 occurred
    // before, because a run needs neighbouring cells.
    const std::uint32_t expected[] = {0x10000, 0x20000, 0x10000, 0, 0x20000, 0x30000};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(copy.cells.Element(i).tab, original.cells.Element(i).tab) << i;
        EXPECT_EQ(copy.cells.Element(i).logic, 8 | 0x600) << i;
        EXPECT_EQ(assigned.cells.Element(i).tab, expected[i]) << i;
        EXPECT_EQ(assigned.cells.Element(i).logic, 8) << i;
    }
}
