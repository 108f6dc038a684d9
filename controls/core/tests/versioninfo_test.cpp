/*
 * Checks the comparison and splitting of version texts, the family tests for the running system,
 * and the records that describe the platform. The comparison is tested by a table of its edge
 * cases. The record test then relies on it, because the same version may be written with different
 * zeros in two places, so equal texts cannot be expected there.
 */
#include "controls/core/versioninfo.h"

#include <gtest/gtest.h>

using namespace qx::controls;

TEST(VersionStringCompare, ComparesNumbersPartByPart)
{
    struct Case {
        const char *a, *b;
        int parts, expected;
    };
    // Parts compare as numbers, so 1.10 is above 1.9 and 03 equals 3. Missing parts count as zero,
    // empty ones are skipped and letters after the digits are ignored. No more than four parts are
    // looked at even when nine are asked for, and a count of zero or less finds any two texts
    // equal.
    const Case cases[] = {
        {"1.92.03", "1.92.3", 3, 0},      {"1.10", "1.9", 2, 1},          {"1.2", "1.2.0.0", 4, 0},
        {"2.0", "10.0", 1, -1},           {"1.92.02", "1.92.03", 3, -1},  {"1.92.04", "1.92.03", 2, 0},
        {"1..92", "1.92", 2, 0},          {"1.9a", "1.9", 2, 0},          {"", "0.0", 2, 0},
        {"1.2.3.4.5", "1.2.3.4.6", 9, 0}, {"5.0", "1.0", 0, 0},           {"5.0", "1.0", -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionStringCompare(c.a, c.b, c.parts), c.expected) << c.a << " ? " << c.b << " / " << c.parts;
}

TEST(SplitVersionString, WritesThePartsUpToTheFirstMissingOne)
{
    // The nines mark places that were not written to.
    std::uint32_t parts[4] = {9, 9, 9, 9};
    EXPECT_EQ(SplitVersionString("1.92.3.1507", parts[0], parts[1], parts[2], parts[3]), S_OK);
    EXPECT_EQ(std::vector<std::uint32_t>(parts, parts + 4), (std::vector<std::uint32_t>{1, 92, 3, 1507}));

    std::uint32_t incomplete[4] = {9, 9, 9, 9};
    // The call fails for want of a fourth part, but the three it found are already stored and the
    // last place keeps its 9.
    EXPECT_EQ(SplitVersionString("2.5.7", incomplete[0], incomplete[1], incomplete[2], incomplete[3]), E_FAIL);
    EXPECT_EQ(std::vector<std::uint32_t>(incomplete, incomplete + 4), (std::vector<std::uint32_t>{2, 5, 7, 9}));
}

TEST(CWinEdicor, TheRunningSystemIsOfTheNewestFamily)
{
    EXPECT_EQ(CWinEdicor::GetWindowsVersion(), WV_VISTA);
    EXPECT_TRUE(CWinEdicor::IsNT(WV_VISTA));
    EXPECT_TRUE(CWinEdicor::Is9x(WV_ME));
    EXPECT_FALSE(CWinEdicor::Is9x(WV_NT4));
    EXPECT_FALSE(CWinEdicor::IsVISTA(WV_2003));
}

TEST(Edicor, ThePlatformsRecordsAgreeWithEachOther)
{
    EDICOR record;
    ASSERT_EQ(GetEdicorRecord(&record), S_OK);
    std::string fileVersion;
    ASSERT_EQ(GetEdicorVersion(fileVersion), S_OK);
    // Three parts are compared, which leaves out the fourth, the build; that one is checked
    // against GetEdicorBuild below.
    EXPECT_EQ(VersionStringCompare(record.versionText, fileVersion, 3), 0);

    std::uint32_t build = 0;
    EXPECT_EQ(GetEdicorBuild(build), S_OK);
    EXPECT_EQ(fileVersion, "1.92.3." + std::to_string(build));

    std::string name, lastFull;
    EXPECT_EQ(GetEdicorVersionName(name), S_OK);
    EXPECT_EQ(GetLastFullVersionName(lastFull), S_OK);
    // The name may go on after the last full version's name but has to begin with it.
    EXPECT_TRUE(name.starts_with(lastFull)) << name << " / " << lastFull;

    // A missing record and an unknown record number are told apart by their codes.
    EXPECT_EQ(GetEdicorRecord(nullptr), E_INVALIDARG);
    EXPECT_EQ(GetEdicorRecordEx(99, &record), E_FAIL);
}
