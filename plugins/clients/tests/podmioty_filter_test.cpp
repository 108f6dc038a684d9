// The client list's condition from its four choices and the user restriction, and what it selects
// on a small office database.

#include "client_test_support.h"

#include "plugins/clients/common/helpers.h"
#include "plugins/clients/views/podmioty.h"

#include <gtest/gtest.h>

namespace qx::entara::testing {
namespace {

// Checks the condition PodmiotyFilter builds in two ways: its exact text against a table of cases,
// then the clients it selects when run as a WHERE clause. The braces fill the filter by position:
// status, form of books or payroll, group, feature, user. The last test takes the filter from a
// dialog instead, to see how the user's rights set its user.
struct FilterCase {
    PodmiotyFilter filter;
    const char* where;
};

TEST(PodmiotyFilterTest, ConditionFromTheChoices)
{
    // kAnyId adds no term. kNoneId depends on its place: no group gives IS NULL, no feature gives
    // NOT IN, and no user lifts the restriction. The user term keeps its parentheses because its
    // OR is joined to other terms by AND.
    const FilterCase cases[] = {
        {{kAnyId, kAnyId, kAnyId, kAnyId, kNoneId}, ""},
        {{1, kAnyId, kAnyId, kAnyId, kNoneId}, "qkh_Aktywny"},
        {{0, kAnyId, kNoneId, kAnyId, kNoneId}, "NOT qkh_Aktywny AND qkh_IdGrupa IS NULL"},
        {{kAnyId, kAnyId, 4, kNoneId, kNoneId},
         "qkh_IdGrupa=4 AND qkh_Id NOT IN(SELECT DISTINCT qck_IdKontrahent FROM qkh_Cecha)"},
        {{kAnyId, ckSimpleBooks, kAnyId, 9, kNoneId},
         "qkh_Id IN(SELECT DISTINCT qck_IdKontrahent FROM qkh_Cecha WHERE qck_IdCecha=9) AND qkh_FormaKsieg IN (1,2)"},
        {{kAnyId, ckFullPayroll, kAnyId, kAnyId, 3},
         "qkh_FormaKdrPl=2 AND (qkh_IdUzytkownik=3 OR qkh_IdUzytkownik IS NULL)"},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(c.filter.Where(), c.where);
}

class PodmiotyListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.dictionaries();
        // B is inactive and has no group or feature, so it alone answers the kNoneId choices. A
        // has no user, B belongs to 20 and C to 21; A and C share feature 3.
        db.exec("INSERT INTO qpd_Uzytkownik (quz_Id, quz_Nazwisko, quz_Imie, quz_Identyfikator) VALUES "
                "(20, 'Nowak', 'Ewa', 'ewa'), (21, 'Kos', 'Jan', 'jan');"
                "INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_BazaPodmiotu, qkh_Aktywny, "
                "qkh_IdGrupa, qkh_IdUzytkownik, qkh_FormaKsieg, qkh_FormaKdrPl) VALUES "
                "(1, 'A', 'Apteka ''Pod Lipą''', 'A', true, 1, NULL, 1, 0),"
                "(2, 'B', 'Biuro 100%', 'B', false, NULL, 20, 3, 2),"
                "(3, 'C', 'Cukiernia', 'C', true, 2, 21, 0, 1);"
                "INSERT INTO qkh_Cecha VALUES (1, 1, 3), (2, 3, 3), (3, 3, 1)");
    }
    std::string names(const PodmiotyFilter& filter)
    {
        const std::string where = filter.Where();
        // An empty condition must leave out WHERE too, or the SQL would not parse. The ordered
        // aggregate keeps the result independent of row order.
        return db.scalar("SELECT string_agg(qkh_Nazwa, ',' ORDER BY qkh_Nazwa) FROM qkh__Kontrahent" +
                         (where.empty() ? std::string() : " WHERE " + where));
    }

    ClientDatabase db;
};

TEST_F(PodmiotyListTest, ChoicesSelectTheirClientsWithinTheUsersOwn)
{
    EXPECT_EQ(names({kAnyId, kAnyId, kAnyId, kAnyId, kNoneId}), "A,B,C");
    EXPECT_EQ(names({1, kAnyId, kAnyId, kAnyId, kNoneId}), "A,C");
    EXPECT_EQ(names({kAnyId, kAnyId, kNoneId, kAnyId, kNoneId}), "B");
    EXPECT_EQ(names({kAnyId, kAnyId, kAnyId, kNoneId, kNoneId}), "B");
    EXPECT_EQ(names({kAnyId, kAnyId, kAnyId, 3, kNoneId}), "A,C");
    EXPECT_EQ(names({kAnyId, ckFullLedger, kAnyId, kAnyId, kNoneId}), "B");
    EXPECT_EQ(names({kAnyId, ckSmallPayroll, kAnyId, kAnyId, kNoneId}), "C");
    // Ewa sees her client and nobody's, whatever she chooses.
    EXPECT_EQ(names({kAnyId, kAnyId, kAnyId, kAnyId, 20}), "A,B");
    // Feature 3 gives A and C; user 20 may see A and B, which leaves A.
    EXPECT_EQ(names({kAnyId, kAnyId, kAnyId, 3, 20}), "A");
}

TEST_F(PodmiotyListTest, UserWithoutTheRightIsRestrictedToHisClients)
{
    EXPECT_EQ(CPodmiotyFilterDlg(db.host.instance()).m_filter.user, kNoneId);
    db.host.denyRight(kRightAllClients);
    db.host.app.m_pInfo->m_nUserId = 21;
    // Built after the right and user id change, because its filter is read straight after
    // construction.
    CPodmiotyFilterDlg restricted(db.host.instance());
    EXPECT_EQ(restricted.m_filter.user, 21);
    EXPECT_EQ(names(restricted.m_filter), "A,C");
}

} // namespace
} // namespace qx::entara::testing
