/*
 * Checks the rules for names, versions and properties that need no server: how a company name
 * becomes a database name, how versions compare, which scripts a version covers, which comments
 * count as properties and how a report's file name is made. Most cases are tables or literals, so
 * a new rule is best pinned by adding a row.
 */
#include "dbman/core/dbmanager.h"
#include "dbman/core/properties.h"
#include "dbman/core/schema_versions.h"

#include <gtest/gtest.h>

namespace qx::dbman {
namespace {

TEST(MakeDbName, KeepsAsciiLettersAndDigitsAndNothingElse)
{
    // A letter outside ASCII becomes one underscore, not one per byte: "Łódź" gives "__d_". A
    // leading digit gets an underscore in front, and the limit of 50 characters counts it, so "1"
    // and sixty "b" end as "_1" with 48 of them.
    const struct {
        std::string company;
        std::string database;
    } cases[] = {
        {"", ""},
        {"Firma A.B", "Firma_A_B"},
        {"123", "_123"},
        {"Łódź Sp. z o.o.", "__d__Sp__z_o_o_"},
        {"Biuro \"Kowalski\"; DROP", "Biuro__Kowalski___DROP"},
        {std::string(60, 'a'), std::string(50, 'a')},
        {"1" + std::string(60, 'b'), "_1" + std::string(48, 'b')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeDbName(c.company), c.database) << c.company;
}

TEST(CompareVersions, ComparesPartByPartAsNumbers)
{
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"1.10", "1.9", 1}, {"1.9", "1.10", -1}, {"1.0", "1", 0}, {"2.0.1", "2.0.1", 0},
        {"1.0", "", 1},     {"", "", 0},         {"10", "9.99", 1},
    };
    for (const auto& c : cases) {
        const int result = compareVersions(c.a, c.b);
        // Reduces the result to -1, 0 or 1, because the sign is what the table fixes, not the size
        // of the number.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(VersionedSchema, AVersionHasRunEveryScriptUpToItsLast)
{
    // The newest version names no last script, which means it takes in the whole list.
    const VersionedSchema schema({{"001_a.sql", ""}, {"002_b.sql", ""}, {"003_c.sql", ""}},
                                 {{"1.0.0", "1.0", "001_a.sql"}, {"1.1.0", "1.2", "002_b.sql"}, {"2.0.0", "2.0", ""}});
    auto names = [&](std::size_t version) {
        std::vector<std::string> result;
        for (const auto& script : schema.scriptsThrough(version))
            result.push_back(script.name);
        return result;
    };
    EXPECT_EQ(names(0), std::vector<std::string>{"001_a.sql"});
    EXPECT_EQ(names(1), (std::vector<std::string>{"001_a.sql", "002_b.sql"}));
    EXPECT_EQ(names(2).size(), 3u) << "the newest version holds every script, those added later too";
    // The look-up goes by the database version and compares it as numbers: "1.2.0" equals the
    // "1.2" of the second record. "1.1" finds nothing, although that record's program version is
    // 1.1.0.
    EXPECT_EQ(schema.indexOf("1.2.0"), 1u);
    EXPECT_EQ(schema.indexOf("1.1"), std::nullopt);
    EXPECT_EQ(officeSchema().newest().dbVersion, programVersion().dbVersion);
}

TEST(DatabaseProperties, OnlyAJsonObjectIsOurs)
{
    EXPECT_TRUE(DatabaseProperties::parse(std::nullopt)) << "no comment: nothing set yet";
    for (const char* foreign : {"Baza księgowa", "[1, 2]", "{\"nazwa\": ", "\"tekst\""})
        EXPECT_FALSE(DatabaseProperties::parse(std::string(foreign))) << foreign;

    auto properties = DatabaseProperties::parse(std::string(R"({"nazwa": 7, "dbver": "1.0"})"));
    ASSERT_TRUE(properties);
    EXPECT_TRUE(properties->has("nazwa"));
    // A value of the wrong type is present for has() but gives no text, so callers must not take
    // has() as a promise of text().
    EXPECT_EQ(properties->text("nazwa"), std::nullopt) << "a number is no company name";
    properties->set("nazwa", "O'Brien \"i\" syn — Łódź");
    const auto again = DatabaseProperties::parse(properties->serialize());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text("nazwa"), "O'Brien \"i\" syn — Łódź");
    EXPECT_EQ(again->text("dbver"), "1.0");
}

TEST(FileNameOf, NoNameLeavesTheFolder)
{
    // Slashes turn into underscores and a name that starts with a dot gets one in front, so the
    // result is a single plain file name.
    EXPECT_EQ(fileNameOf("../../etc/passwd"), "_.._.._etc_passwd");
    EXPECT_EQ(fileNameOf(".."), "_..");
    EXPECT_EQ(fileNameOf("Biuro Łódź"), "Biuro Łódź");
}

} // namespace
} // namespace qx::dbman
