#include "print/engine/reporttools.h"
#include "print/engine/velrpreport.h"
#include "report/runtime/page_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace qx::print;
using namespace qx::report;

namespace {

class ReportFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("qx-hdr-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "pod");
    }
    void TearDown() override
    {
        std::filesystem::permissions(folder / "c.hdr", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(folder);
    }

    // A report whose group "Strona druga" (or another name) holds one cell printing `text`.
    void Write(const std::filesystem::path& file, const char* text, const char* group = "Strona druga")
    {
        CReport report;
        rGroup g;
        g.name = group;
        report.groups.Insert(g, -1);
        CXTextCell cell(0);
        cell.SetExpr(text);
        report.cells.Insert(cell, -1);
        ASSERT_GT(report.SaveReport(ov_string(file.c_str()), "opis", 0, 1, nullptr), 0);
    }
    std::string SecondPage(const std::filesystem::path& file)
    {
        CVelRpReport report;
        EXPECT_EQ(report.LoadReport(ov_string(file.c_str())), 1) << file;
        return std::string(report.GetReport().cells.Element(0).GetExpr().View());
    }

    std::filesystem::path folder;
    std::error_code ignored;
};

TEST_F(ReportFolder, PairsInNameOrderReceiveTheSecondPage)
{
    Write(folder / "b.hdr", "B");
    Write(folder / "a.hdr", "A");
    Write(folder / "d.HDR", "D");
    Write(folder / "c.hdr", "C");
    Write(folder / "e.hdr", "E");
    Write(folder / "pod" / "x.hdr", "X");
    Write(folder / "pod" / "y.hdr", "Y", "Inna grupa");
    std::filesystem::permissions(folder / "c.hdr", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);

    ReportUpdateResult result = VelRpUpdateReports(folder, false);
    EXPECT_EQ(result.found, 5);
    EXPECT_EQ(result.updated, 2);
    EXPECT_EQ(SecondPage(folder / "a.hdr"), "B");
    EXPECT_EQ(SecondPage(folder / "b.hdr"), "B");
    EXPECT_EQ(SecondPage(folder / "c.hdr"), "D") << "a read-only target is made writable to be written";
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors[0].find("e.hdr"), std::string::npos) << "the odd file is told, not paired again";

    result = VelRpUpdateReports(folder, true);
    EXPECT_EQ(result.found, 7);
    EXPECT_EQ(result.updated, 2);
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_NE(result.errors[1].find("y.hdr"), std::string::npos) << result.errors[1];
    EXPECT_EQ(SecondPage(folder / "pod" / "x.hdr"), "X") << "a pair without the group is not written";

    EXPECT_EQ(VelRpUpdateReports(folder / "brak", true).errors.size(), 1u);
}

// A link back up the tree is a folder already done, not a way round and round.
TEST_F(ReportFolder, ALinkLoopIsWalkedOnce)
{
    Write(folder / "a.hdr", "A");
    Write(folder / "b.hdr", "B");
    std::filesystem::create_directory_symlink(folder, folder / "pod" / "wstecz");
    const ReportUpdateResult result = VelRpUpdateReports(folder, true);
    EXPECT_EQ(result.found, 2);
    EXPECT_EQ(result.updated, 1);
    EXPECT_TRUE(result.errors.empty());
}

TEST(LinePitch, SnapHeights)
{
    const struct {
        int height, snapped;
    } cases[] = {{195, 200}, {205, 200}, {409, 400}, {410, 410}, {300, 300}, {5, 10}, {0, 0}, {1004, 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(SnapHeight(c.height, 200), c.snapped) << c.height;
    EXPECT_EQ(SnapHeight(195, 0), 195) << "no pitch, no endless loop";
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
    cell.SetPos(0, 450, 1000, 190);
    cell.SetFontSize(12);
    definition.cells.Insert(cell, -1);
    for (const std::int32_t top : {20000, 10000}) {
        CXTextCell onPage(CReport::kSpecialGroupIds);
        onPage.SetPos(0, top, 1000, 190);
        onPage.SetYTab(0x500);
        definition.cells.Insert(onPage, -1);
    }

    EXPECT_EQ(ChangeLPIToNewValue(&report, 0), 0);
    EXPECT_EQ(definition.raster.words[1], 20);
    EXPECT_EQ(ChangeLPIToNewValue(&report, 400), 1);
    EXPECT_EQ(definition.cells.Element(0).GetTop(), 800);
    EXPECT_EQ(definition.cells.Element(0).GetHeight(), 400);
    EXPECT_EQ(definition.cells.Element(0).GetFontSize(), 24);
    EXPECT_EQ(definition.raster.words[1], 40);
    EXPECT_EQ(definition.groups.Element(0).height, 800u);
    EXPECT_EQ(definition.groups.Element(1).height, 800u) << "page groups keep their heights";
    EXPECT_EQ(definition.cells.Element(1).GetTop(), 20000) << "in the lower half of the page";
    EXPECT_EQ(definition.cells.Element(2).GetTop(), 20000) << "10000 re-expressed in lines";

    definition.raster.words[1] = 20;
    EXPECT_EQ(ChangeLPIToNewValue(&report, 423), 1);
    EXPECT_EQ(definition.raster.words[1], 42);
}

} // namespace
