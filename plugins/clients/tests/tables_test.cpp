/*
 * Checks the fixed tables behind the clients' lists: the declaration types, looked up by row
 * index, and the image columns that show a client's state. The declaration tests go from plain
 * lookup to matching a client's kind flags and then to the last day a type is valid, each also
 * trying an index outside the table.
 */
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/tables.h"

#include <gtest/gtest.h>

#include <string>

namespace qx::entara {
namespace {

TEST(DeclarationTypes, RowsByIndex)
{
    EXPECT_EQ(declarationTypeName(0), "Deklaracja VAT-7/VAT-7K");
    EXPECT_EQ(declarationTypeCode(0), "VAT-7");
    EXPECT_EQ(declarationTypeName(24), "Personel");
    EXPECT_EQ(declarationTypeCode(24), "");
    // Rows run from 0 to 24, so these are the nearest indexes on either side.
    for (int outside : {-1, 25}) {
        EXPECT_EQ(declarationTypeName(outside), "");
        EXPECT_EQ(declarationTypeCode(outside), "");
        EXPECT_EQ(declarationType(outside), nullptr);
    }
}

TEST(DeclarationTypes, ClientsMatchRowsSharingAKind)
{
    // 18 is 16 + 2, two kind bits at once; a row applies when it shares at least one of them. Only
    // the CIT-2 rows share neither.
    const unsigned lumpSumFullPayroll = GetClientKindFlags(2, 2);
    ASSERT_EQ(lumpSumFullPayroll, 18u);
    for (int index = 0; index < kDeclarationTypeCount; ++index)
        EXPECT_EQ(declarationAppliesTo(index, lumpSumFullPayroll), declarationTypeCode(index) != "CIT-2")
            << declarationTypeName(index);

    // With neither form set, the "Personel" row alone still applies.
    const unsigned noForms = GetClientKindFlags(0, 0);
    for (int index = 0; index < kDeclarationTypeCount; ++index)
        EXPECT_EQ(declarationAppliesTo(index, noForms), declarationTypeName(index) == "Personel")
            << declarationTypeName(index);
    // 31 sets all five low bits, so only the index can be the reason for the refusal.
    EXPECT_FALSE(declarationAppliesTo(25, 31));
}

TEST(DeclarationTypes, ValidityEnd)
{
    EXPECT_TRUE(declarationValidFor(0, com::OleDateTime(2030, 1, 1)));
    // Row 3 ends with 2006: the last day of December still counts, the first of January no longer
    // does.
    EXPECT_TRUE(declarationValidFor(3, com::OleDateTime(2006, 12, 1)));
    EXPECT_TRUE(declarationValidFor(3, com::OleDateTime(2006, 12, 31)));
    EXPECT_FALSE(declarationValidFor(3, com::OleDateTime(2007, 1, 1)));
    EXPECT_FALSE(declarationValidFor(25, com::OleDateTime(2000, 1, 1)));
}

TEST(ClientStateColumns, ImagesNameTheirValuesOnePerLine)
{
    using enum ClientStateColumn;
    for (auto which : {activity, bookkeepingForm, payrollForm, linkStatus}) {
        const auto column = clientStateColumn(which, 5, 3);
        EXPECT_EQ(column.nColumnID, 5);
        EXPECT_EQ(column.nTableID, 3);
        EXPECT_EQ(column.nCellType, controls::vftImage);
        EXPECT_EQ(column.nWidth, 15);
        // As many value texts as values the image parameters list after "val=".
        const std::string params = column.szCellParams;
        // Both lists put one value on a line, so equal numbers of line breaks mean equal numbers
        // of values.
        const std::string values = params.substr(params.find("val="));
        const std::string texts = column.szValueText;
        EXPECT_EQ(std::count(values.begin(), values.end(), '\n'), std::count(texts.begin(), texts.end(), '\n'))
            << column.szField;
    }
}

} // namespace
} // namespace qx::entara
