// The client picker: active clients only, within what the user may see, and the pick's full name.

#include "client_test_support.h"

#include "plugins/clients/views/podmiotlookup.h"

#include <QtCore/QTimer>

#include <gtest/gtest.h>

namespace qx::entara::testing {
namespace {

class PodmiotLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.exec("INSERT INTO qpd_Uzytkownik (quz_Id, quz_Nazwisko, quz_Identyfikator) VALUES (30, 'Kos', 'kos'), "
                "(31, 'Lis', 'lis');"
                "INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_BazaPodmiotu, qkh_Aktywny, "
                "qkh_IdUzytkownik) VALUES (1, 'a', 'Apteka', 'A1', true, NULL), (2, 'b', 'Biuro', 'A2', true, 30),"
                "(3, 'c', 'Cukiernia', 'A3', true, 31), (4, 'd', 'Drukarnia', 'A4', false, NULL)");
    }
    // The names the picker lists.
    std::string listed()
    {
        auto lookup = com::makeObject<CCoPodmiotLookup>();
        lookup->Select(db.host.instance(), com::Variant());
        CPodmiotLookupDlg dialog(lookup.get(), nullptr);
        const auto rows = dialog.ListRows();
        std::string names;
        for (; !rows->eof(); rows->moveNext())
            names += rows->fields()[1L].value().toText() + "|";
        return names;
    }

    ClientDatabase db;
};

TEST_F(PodmiotLookupTest, ListsTheActiveClientsTheUserMaySee)
{
    EXPECT_EQ(listed(), "Apteka|Biuro|Cukiernia|");
    db.host.denyRight(kRightAllClients);
    db.host.app.m_pInfo->m_nUserId = 30;
    EXPECT_EQ(listed(), "Apteka|Biuro|");
}

TEST_F(PodmiotLookupTest, PickCarriesTheClientsFullName)
{
    auto lookup = com::makeObject<CCoPodmiotLookup>();
    ASSERT_EQ(lookup->Select(db.host.instance(), com::Variant()), S_OK);
    CPodmiotLookupDlg dialog(lookup.get(), nullptr);
    const auto rows = dialog.ListRows();
    rows->moveNext();
    ASSERT_TRUE(lookup->AddPickedRow(*rows));
    const auto result = lookup->Result();
    result->moveFirst();
    EXPECT_EQ(result->fields()["ID"].value().converted(VT_I4).get<VT_I4>(), 2);
    EXPECT_EQ(result->fields()["qkh_NazwaPelna"].value().toText(), "Biuro");
}

} // namespace
} // namespace qx::entara::testing
