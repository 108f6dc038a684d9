// The client's company data copied from its company database through the administration stand-in,
// and the stand-in's list of a server's company databases.

#include "client_test_support.h"

#include "platform/com/class_registry.h"
#include "sim/admin/admin.h"
#include "sim/companydb/companydb.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qx::entara::testing {
namespace {

using com::Bstr;
using com::ComPtr;
using com::Variant;

// The registration lets the code under test create the administration object by its class id for
// as long as the fixture lives. TearDown runs before the members are destroyed, so db can still
// drop the company database there.
class SynchronizacjaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The full name is left empty on purpose: the first test expects the short name in its
        // place.
        company = db.companyDatabase(
            "firma", "UPDATE pd_Firma SET fi_Nazwa = 'Młyn', fi_NazwaPelna = '', fi_NIP = '526-025-02-75', "
                     "fi_Miejscowosc = 'Łódź', fi_Kod = '90-001', fi_EMail = 'biuro@mlyn.pl', fi_FormaKsieg = 3, "
                     "fi_FormaKdrPl = 2");
    }
    // FORCE ends sessions still open on the company database, which would otherwise make
    // PostgreSQL refuse the drop.
    void TearDown() override { db.exec("DROP DATABASE IF EXISTS " + company + " WITH (FORCE)"); }

    ClientDatabase db;
    std::string company;
    com::ClassRegistration admin = com::registerClass<sim::CAdminQX>();
};

TEST_F(SynchronizacjaTest, CompanyDataFillTheWorkingRowOnly)
{
    // The client's row leads to the company database by its server and database name, and Windows
    // authentication spares it a user name.
    db.exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_Serwer, qkh_BazaPodmiotu, "
            "qkh_SQLAutWindows) VALUES (1, 'Stara', 'Stara nazwa', '(local)', '" + company + "', true)");
    auto client = com::makeObject<ScriptedPodmiot>();
    ASSERT_EQ(client->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
    ASSERT_EQ(client->Synchronizuj(), S_OK);
    auto& fields = client->ClientRow()->fields();
    EXPECT_EQ(fields["qkh_Nazwa"].value().toText(), "Młyn");
    EXPECT_EQ(fields["qkh_NazwaPelna"].value().toText(), "Młyn") << "an empty full name takes the short one";
    EXPECT_EQ(fields["qkh_Kod"].value().toText(), "90-001");
    // The UPDATE in SetUp names no country, yet the client's row is expected to have one.
    EXPECT_EQ(fields["qkh_Panstwo"].value().toText(), "Polska");
    EXPECT_EQ(fields["qkh_FormaKsieg"].value().converted(VT_I4).get<VT_I4>(), 3);
    EXPECT_EQ(fields["qkh_FormaKdrPl"].value().converted(VT_I4).get<VT_I4>(), 2);
    // Read from the table, not from the client's row: Synchronizuj changed only the row in memory.
    EXPECT_EQ(db.scalar("SELECT qkh_Nazwa FROM qkh__Kontrahent"), "Stara") << "nothing stored before a save";
}

TEST_F(SynchronizacjaTest, DatabaseThatIsGoneOrRefusesTheLoginCopiesNothing)
{
    // Two ways to fail: client 1 names a database that does not exist, client 2 an existing one
    // with an SQL login, "nikt", that the server refuses.
    db.exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_Serwer, qkh_BazaPodmiotu, qkh_SQLAutWindows, "
            "qkh_SQLUzytkownik) VALUES (1, 'Stara', '(local)', 'nie_ma_takiej', true, ''), "
            "(2, 'Druga', '(local)', '" + company + "', false, 'nikt')");
    for (std::int32_t id : {1, 2}) {
        auto client = com::makeObject<ScriptedPodmiot>();
        ASSERT_EQ(client->Load(db.host.factory(), Variant(id)), S_OK);
        EXPECT_TRUE(FAILED(client->Synchronizuj())) << id;
        // The error information is fetched right after the failed call, before another COM call
        // can replace it.
        const auto info = com::takeErrorInfo();
        ASSERT_TRUE(info) << id;
        Bstr description;
        info->GetDescription(&description);
        // An empty description may come as a null pointer, from which a std::string must not be
        // built.
        EXPECT_NE(std::string(description.c_str() ? description.c_str() : "").find("Nie można"), std::string::npos);
        EXPECT_NE(client->ClientRow()->fields()["qkh_Nazwa"].value().toText(), "Młyn");
    }
}

TEST_F(SynchronizacjaTest, ServerListsOnlyMarkedCompanyDatabases)
{
    // Server and authentication are set before the list is asked for, as they say where and how to
    // look.
    auto object = ComPtr<IAdminQX>::create(CLSID_AdminQX);
    object->put_Serwer("(local)");
    object->put_AutWindows(1);
    ComPtr<IListaFirmQX> list;
    ASSERT_EQ(object->get_ListaFirm(list.put()), S_OK);
    long count = 0;
    list->get_Count(&count);
    // Other tests of the run may hold company databases on the cluster too.
    std::vector<std::string> names;
    // Items are numbered from 1 to count inclusive. One that cannot be fetched is skipped, since a
    // database of another test may vanish in the meantime.
    for (long i = 1; i <= count; ++i) {
        ComPtr<IFirmaQX> item;
        if (list->get_Item(i, item.put()) != S_OK)
            continue;
        Bstr name;
        item->get_NazwaBazy(&name);
        names.push_back(name.c_str());
    }
    // The office's own database lives on the same cluster but is no company database, so it must
    // stay out of the list.
    EXPECT_NE(std::find(names.begin(), names.end(), company), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), db.office.database.name()), names.end());
    ComPtr<IFirmaQX> first;
    // One past the last item, so 4 for a list of three, is refused with an error code.
    EXPECT_EQ(list->get_Item(count + 1, first.put()), E_INVALIDARG);
}

} // namespace
} // namespace qx::entara::testing
