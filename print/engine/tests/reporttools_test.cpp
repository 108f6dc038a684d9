/*
 * Checks the tools that alter finished reports: one copies a page group between report files in a
 * folder, the others fit cell heights and positions to a line pitch. The folder tests write small
 * reports, remember their bytes, run the tool, and load the files again to see whose text they
 * hold and whether they were rewritten. The pitch tests work on definitions in memory, where
 * raster.words[1] holds the step and 0 means that there is no pitch.
 */
#include "print/engine/reporttools.h"
#include "controls/testing/loggedwarnings.h"
#include "print/engine/velrpreport.h"
#include "platform/base/files.h"
#include "report/runtime/page_settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>

using namespace qx::print;
using namespace qx::report;

namespace {

// Gives each test an empty folder with a subfolder "pod". The name depends on the process alone,
// so TearDown has to clear the folder before the next test in the same process uses it.
class ReportFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("qx-hdr-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "pod");
    }
    void TearDown() override
    {
        // Entries get the owner's rights back first, so that nothing a test made read-only hinders
        // the removal. The iterator doesn't follow links to folders, which also keeps it finite
        // when a test has made a loop.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                         ignored);
        std::filesystem::remove_all(folder);
    }

    // A report with the description "opis" whose group "Strona druga" (or another name) holds one
    // cell printing `text`.
    void Write(const std::filesystem::path& file, const char* text, const char* group = "Strona druga")
    {
        CReport report;
        rGroup g;
        g.name = group;
        report.groups.Insert(g, -1);
        CXTextCell cell(0);
        cell.SetExpr(text);
        report.cells.Insert(cell, -1);
        // A failed assertion leaves only this helper, not the test that called it, and the file's
        // bytes are then not remembered.
        ASSERT_GT(report.SaveReport(ov_string(file.c_str()), "opis", 0, 1, nullptr), 0);
        written[file] = qx::base::readFileIfExists(file).value_or("");
    }
    // The text of the file's first cell, and "+" when the tool wrote the file: "B+" for a file
    // written with B's second page.
    std::string Shown(const std::filesystem::path& file)
    {
        CVelRpReport report;
        if (report.LoadReport(ov_string(file.c_str())) != 1)
            return "<nie wczytano>";
        // Compares bytes, not content, so a file counts as changed even when the tool wrote the
        // same cell text back. A file not made by Write has no entry and would show as changed.
        const bool changed = qx::base::readFileIfExists(file).value_or("") != written[file];
        return std::string(report.GetReport().cells.Element(0).GetExpr().View()) + (changed ? "+" : "");
    }
    bool ReadOnly(const std::filesystem::path& file)
    {
        return (std::filesystem::status(file).permissions() & std::filesystem::perms::owner_write) ==
               std::filesystem::perms::none;
    }
    void MakeReadOnly(const std::filesystem::path& file)
    {
        std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    }

    std::filesystem::path folder;
    std::error_code ignored;
    std::map<std::filesystem::path, std::string> written;
};

// Files in name order pair up: the first of each pair gets the second's "Strona druga" and is
// written; an odd last file takes the one before it again.
TEST_F(ReportFolder, PairsReceiveTheSecondPage)
{
    const struct {
        // The counter found counts the places in pairs, not the files: a, b, c form the pairs a-b
        // and c-b, which makes 4. A single file counts as 2 but has no other to take from, so
        // nothing is written.
        std::vector<const char*> names;
        int found, updated;
        std::vector<const char*> shown;
    } cases[] = {
        {{"a", "b", "c", "d"}, 4, 2, {"B+", "B", "D+", "D"}},
        {{"a", "b", "c"}, 4, 2, {"B+", "B", "B+"}},
        {{"a"}, 2, 0, {"A"}},
        {{}, 0, 0, {}},
    };
    for (const auto& c : cases) {
        // Starts each case from an empty folder; files of the case before would join the pairs and
        // alter both counters.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const char* name : c.names) {
            std::string text(name);
            // The cell text is the upper-case file name, so a.hdr holds "A" and showing "B+" can
            // only mean that it received b's page.
            text[0] = static_cast<char>(std::toupper(text[0]));
            Write(folder / (std::string(name) + ".hdr"), text.c_str());
        }
        // Both start at -1, a value no count can have, so a 0 in the result was really set by the
        // call.
        int updated = -1, found = -1;
        // The folder is given with a closing slash here and without one in the other tests; both
        // forms are accepted.
        EXPECT_EQ(VelRpUpdateReports(folder.string() + "/", 0, &updated, &found), 1);
        EXPECT_EQ(found, c.found) << c.names.size();
        EXPECT_EQ(updated, c.updated) << c.names.size();
        for (std::size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(Shown(folder / (std::string(c.names[i]) + ".hdr")), c.shown[i]) << c.names.size() << " " << c.names[i];
    }
}

// A missing group goes to the copy as it is: the target is still checked and written. A file that
// cannot be read skips its pair without a word (nor a log line); every file visited is left
// writable, also when skipped.
TEST_F(ReportFolder, MissingGroupsAndUnreadableFiles)
{
    Write(folder / "a.hdr", "A");
    Write(folder / "b.hdr", "B", "Inna grupa");
    Write(folder / "pod" / "x.hdr", "X");
    base::writeFileAtomically(folder / "pod" / "y.hdr", "to nie jest raport");
    for (const char* file : {"a.hdr", "b.hdr", "pod/x.hdr", "pod/y.hdr"})
        MakeReadOnly(folder / file);

    int updated = -1, found = -1;
    const qx::controls::testing::LoggedWarnings logged;
    EXPECT_EQ(VelRpUpdateReports(folder.string(), 1, &updated, &found), 1);
    // The second argument is 1 and the two files in "pod" are counted too. Pairs stay within their
    // folder: a with b, and x with y.
    EXPECT_EQ(found, 4);
    EXPECT_EQ(updated, 1);
    EXPECT_EQ(Shown(folder / "a.hdr"), "A+") << "written though the source has no second page";
    EXPECT_EQ(Shown(folder / "pod" / "x.hdr"), "X") << "its source could not be read";
    for (const char* file : {"a.hdr", "b.hdr", "pod/x.hdr", "pod/y.hdr"})
        EXPECT_FALSE(ReadOnly(folder / file)) << file;

    // Both counters may be null when the caller doesn't want them. A folder that doesn't exist is
    // no error either: the answer is still 1, with both counters set to 0.
    EXPECT_EQ(VelRpUpdateReports(folder.string(), 1, nullptr, nullptr), 1);
    EXPECT_EQ(VelRpUpdateReports((folder / "brak").string(), 1, &updated, &found), 1);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(updated, 0);
    EXPECT_EQ(qx::controls::testing::LoggedWarnings::own(), std::vector<std::string>{});
}

// A link back up the tree is a folder already done, not a way round and round.
TEST_F(ReportFolder, ALinkLoopIsWalkedOnce)
{
    Write(folder / "a.hdr", "A");
    Write(folder / "b.hdr", "B");
    // The link leads from "pod" back to the top folder. Were it followed again, a.hdr and b.hdr
    // would be counted more than once and found would exceed 2.
    std::filesystem::create_directory_symlink(folder, folder / "pod" / "wstecz");
    int updated = -1, found = -1;
    VelRpUpdateReports(folder.string(), 1, &updated, &found);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(updated, 1);
}

TEST(LinePitch, SnapHeights)
{
    const struct {
        // With a step of 20 the heights settle on multiples of 200 when they are less than 10
        // away: 205 and 409 drop to 200 and 400, and 195 rises to 200. 410 is 10 away and stays. A
        // height of 5 becomes 10, not 0, so a cell that had some height keeps some.
        int height, snapped;
    } cases[] = {{195, 200}, {205, 200}, {409, 400}, {410, 410}, {300, 300}, {5, 10}, {0, 0}, {1004, 1000}};
    // The second round has no step, and then all heights must come back unchanged.
    for (const int step : {20, 0}) {
        CVelRpReport report;
        CReport& definition = report.GetReport();
        definition.raster.words[1] = step;
        for (const auto& c : cases) {
            CXTextCell cell(0);
            cell.SetPos(0, 0, 1000, c.height);
            definition.cells.Insert(cell, -1);
        }
        CheckSnapToGrid(&report);
        for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
            EXPECT_EQ(definition.cells.Element(i).GetHeight(), step ? cases[i].snapped : cases[i].height)
                << step << " " << cases[i].height;
    }
}

TEST(LinePitch, ChangeToANewPitch)
{
    CVelRpReport report;
    CReport& definition = report.GetReport();
    definition.raster.words[1] = 20;
    rGroup body;
    body.height = 400;
    definition.groups.Insert(body, -1);
    rGroup page;
    page.id = CReport::kSpecialGroupIds;
    page.height = 800;
    definition.groups.Insert(page, -1);
    CXTextCell cell(0);
    // At the old pitch of 200 the top of 450 is 2.25 lines and the height of 190 nearly one. At
    // 400 they become 2 and 1 whole lines, so 800 and 400, and the font doubles from 12 to 24.
    cell.SetPos(0, 450, 1000, 190);
    cell.SetFontSize(12);
    definition.cells.Insert(cell, -1);
    for (const std::int32_t top : {20000, 10000}) {
        CXTextCell onPage(CReport::kSpecialGroupIds);
        onPage.SetPos(0, top, 1000, 190);
        onPage.SetYTab(0x500);
        definition.cells.Insert(onPage, -1);
    }

    CVelRpReport withoutPitch;
    withoutPitch.GetReport().cells.Insert(cell, -1);
    EXPECT_EQ(ChangeLPIToNewValue(&withoutPitch, 400), 1);
    EXPECT_EQ(withoutPitch.GetReport().cells.Element(0).GetTop(), 450) << "nothing to move without a pitch";
    EXPECT_EQ(ChangeLPIToNewValue(&report, 400), 1);
    EXPECT_EQ(definition.cells.Element(0).GetTop(), 800);
    EXPECT_EQ(definition.cells.Element(0).GetHeight(), 400);
    EXPECT_EQ(definition.cells.Element(0).GetFontSize(), 24);
    EXPECT_EQ(definition.raster.words[1], 40);
    EXPECT_EQ(definition.groups.Element(0).height, 800u);
    EXPECT_EQ(definition.groups.Element(1).height, 800u) << "page groups keep their heights";
    EXPECT_EQ(definition.cells.Element(1).GetTop(), 20000) << "in the lower half of the page";
    // 10000 is 50 lines of 200, and 50 lines of 400 make 20000. The other cell was at 20000 from
    // the start and keeps its place, so both end at the same top.
    EXPECT_EQ(definition.cells.Element(2).GetTop(), 20000) << "10000 re-expressed in lines";

    // Puts the old step back, so the second change starts from a pitch of 200 again.
    definition.raster.words[1] = 20;
    EXPECT_EQ(ChangeLPIToNewValue(&report, 423), 1);
    // The step is a tenth of the pitch in whole numbers, so 423 gives 42 and the remainder is
    // lost.
    EXPECT_EQ(definition.raster.words[1], 42);
}

} // namespace
