// The communes: the type-ahead search (codes, word starts after a blank or a hyphen, Polish letters
// in any case, typed wildcards taken literally, the row limit) and a commune's description by key.

#include "dellora_test_support.h"

#include "platform/ado/com_objects.h"

#include <gtest/gtest.h>

namespace qx::dellora::testing {
namespace {

using qx::com::Variant;

class CommuneTest : public ::testing::Test {
protected:
    // The codes the search finds, in its order.
    std::string find(const char* text, long rows = 20)
    {
        auto search = qx::com::makeObject<CCoQvGminaInstynkt>();
        EXPECT_EQ(search->Init(db.factory(), Variant()), S_OK);
        EXPECT_EQ(search->Find(text, rows), S_OK);
        qx::com::ComPtr<IDispatch> handle;
        EXPECT_EQ(search->GetRecordset(handle.put()), S_OK);
        const auto found = qx::ado::recordsetOf(handle.get());
        std::string codes;
        for (; !found->eof(); found->moveNext())
            codes += found->fields()["qgm_Descr"].value().toText().substr(0, 7) + " ";
        return codes;
    }
    OfficeFixture db;
};

TEST_F(CommuneTest, TypeAheadFindsCodesAndWordStarts)
{
    struct Case {
        const char* text;
        long rows;
        const char* codes;
    };
    const Case cases[] = {
        {"1217", 20, "1217011 1217022 1217032 1217042 1217052 "},
        {"12", 3, "1206012 1206022 1206032 "},
        {"łÓDŹ", 20, "1061011 "},
        {"Połu", 20, "1465078 "},                              // after the hyphen of Praga-Południe
        {"huta", 20, "1261039 "},                              // after the blank of Kraków-Nowa Huta
        {"tatrz", 20, "1217011 1217022 1217032 1217042 1217052 "}, // the district
        {"eszów", 20, ""},                                     // inside a word only
        {"%", 20, ""},
        {"_", 20, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(find(c.text, c.rows), c.codes) << c.text;
}

TEST_F(CommuneTest, DescriptionByKeyNamesCodeNameDistrictAndKind)
{
    auto commune = qx::com::makeObject<CCoQvSlGmina>();
    struct Case {
        std::int32_t key;
        const char* text;
    };
    const Case cases[] = {
        {101, "1206114 - Skawina, pow. krakowski (gm. m-w miasto)"},
        {72, "1465078 - Praga-Południe, pow. Warszawa (dzielnica)"},
        {18, "1261011 - Kraków, pow. Kraków (miasto powiat.)"},
        {9999, ""},
    };
    for (const Case& c : cases) {
        qx::com::Bstr text;
        EXPECT_EQ(commune->GetObjectText(Variant(c.key), db.factory(), &text), S_OK);
        EXPECT_EQ(text.str(), c.text);
    }
    EXPECT_EQ(CommuneDescription("1217011", "Zakopane", "tatrzański", CommuneTypeText(4)),
              "1217011 - Zakopane, pow. tatrzański (gm. miejska)");
}

} // namespace
} // namespace qx::dellora::testing
