// Type-ahead search of clients: a typed apostrophe matches itself and a typed wildcard stays one, inactive
// clients never show, and a user without the right sees his clients and nobody's.

#include "client_test_support.h"

#include "plugins/clients/common/helpers.h"
#include "plugins/clients/views/podmiotinstynkt.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qx::entara::testing {
namespace {

class InstynktTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three active names start with "abc" in differing case and differ in owner: nobody, user
        // 30 and user 31. "Abecadło" would match "ab" but is inactive. The doubled apostrophes are
        // SQL escapes for single ones.
        db.exec("INSERT INTO qpd_Uzytkownik (quz_Id, quz_Nazwisko, quz_Identyfikator) VALUES (30, 'Kos', 'kos'), "
                "(31, 'Lis', 'lis');"
                "INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_BazaPodmiotu, qkh_Aktywny, "
                "qkh_IdUzytkownik) VALUES "
                "(1, 'a', 'Abc ''Pod Lipą''', 'A1', true, NULL),"
                "(2, 'b', 'ABC 100% zysku', 'A2', true, 30),"
                "(3, 'c', 'Abc_d', 'A3', true, 31),"
                "(4, 'd', 'Abecadło', 'A4', false, NULL),"
                "(5, 'e', 'Łąka', 'A5', true, NULL)");
    }
    // Each call uses a fresh search object and keeps its order: Init with the host's data factory,
    // then Find, then GetRecordset for the rows. A failed Find gives "błąd", which no case
    // expects.
    std::string find(const char* text, long maxRows = 10)
    {
        auto search = com::makeObject<CCoPodmiotInstynkt>();
        EXPECT_EQ(search->Init(db.host.factory(), com::Variant()), S_OK);
        if (search->Find(text, maxRows) != S_OK)
            return "błąd";
        com::ComPtr<IDispatch> rows;
        search->GetRecordset(rows.put());
        const auto found = ado::recordsetOf(rows.get());
        // The collation's order of punctuation is the server's business: the names in byte order.
        std::vector<std::string> names;
        for (; !found->eof(); found->moveNext())
            names.push_back(found->fields()[1L].value().toText());
        // In byte order capitals precede small letters and a space precedes an underscore, hence
        // "ABC 100% zysku", "Abc 'Pod Lipą'", "Abc_d".
        std::sort(names.begin(), names.end());
        std::string joined;
        for (const std::string& name : names)
            joined += name + "|";
        return joined;
    }

    ClientDatabase db;
};

// The search answers the list, type-ahead and error-information interfaces, not its own default one.
TEST(InstynktInterfaces, TheDefaultInterfaceIsNotAnswered)
{
    auto search = com::makeObject<CCoPodmiotInstynkt>();
    const std::pair<IID, HRESULT> cases[] = {
        {IFlgList::iid, S_OK}, {IFlgInstynkt::iid, S_OK}, {ISupportErrorInfo::iid, S_OK},
        {IPodmiotInstynkt::iid, E_NOINTERFACE}};
    for (const auto& [iid, expected] : cases) {
        com::ComPtr<IUnknown> answer;
        EXPECT_EQ(search->QueryInterface(iid, answer.putVoid()), expected) << base::formatGuid(iid);
    }
}

TEST_F(InstynktTest, TypedTextIsMatchedAtTheStart)
{
    // The text is a case-insensitive prefix pattern, also beyond ASCII: "łą" finds "Łąka". In
    // "Abc%zy" the percent spans " 100% ", and the underscore in "Abc_" accepts the space as well
    // as itself. A trailing backslash finds nothing and raises no error.
    const std::pair<const char*, const char*> cases[] = {
        {"ab", "ABC 100% zysku|Abc 'Pod Lipą'|Abc_d|"},
        {"Abc '", "Abc 'Pod Lipą'|"},
        {"ABC 100%", "ABC 100% zysku|"},
        {"Abc%zy", "ABC 100% zysku|"},
        {"Abc_", "ABC 100% zysku|Abc 'Pod Lipą'|Abc_d|"},
        {"A_c", "ABC 100% zysku|Abc 'Pod Lipą'|Abc_d|"},
        {"Abc\\", ""},
        {"łą", "Łąka|"},
        {"'; DROP TABLE qkh__Kontrahent; --", ""},
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(find(typed), expected) << typed;
    // Three names match "ab". Only the number is checked, since which two come back depends on the
    // server's ordering.
    const std::string two = find("ab", 2);
    EXPECT_EQ(std::count(two.begin(), two.end(), '|'), 2) << "at most the rows asked for";
    // All five rows are still there after the typed DROP TABLE.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qkh__Kontrahent"), "5");
}

TEST_F(InstynktTest, UserWithoutTheRightFindsHisClientsAndNobodys)
{
    // Right and user must be set before find(), which creates and initialises the search. User 30
    // gets his own client 2 and the unassigned client 1, while client 3 of user 31 stays hidden.
    db.host.denyRight(kRightAllClients);
    db.host.app.m_pInfo->m_nUserId = 30;
    EXPECT_EQ(find("ab"), "ABC 100% zysku|Abc 'Pod Lipą'|");
}

} // namespace
} // namespace qx::entara::testing
