/*
 * Checks when the program's parameter recordsets are read from the database and when a kept one is
 * served again. The fixture fills an office database, connects the host to it and asks for rows
 * through the instance's GetParam. The tests then change the tables directly, which the program
 * cannot notice, and send a refresh or set a new connection to see which kinds are read anew.
 */
#include "framework/app/parametry.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace qx::app {
namespace {

using testing::OfficeDatabase;
using testing::TestHost;

// Class ids sent with RefreshAllServices. The first makes the company and the financial parameters
// stale, the second the categories.
constexpr GUID kCompanyChanged = qx::base::guid("{FFA85FAB-0647-49EE-969D-EF2E1AA6B60A}");
constexpr GUID kCategoryChanged = qx::base::guid("{FD63F49B-5356-428F-A371-BD90B1999B70}");

class ParametersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        office.database.exec(
            "CREATE TABLE dks_ParametrFinansowy (dpf_Id integer PRIMARY KEY, dpf_Wartosc integer);"
            "INSERT INTO dks_ParametrFinansowy VALUES (1, 10);"
            "CREATE TABLE sl_Kategoria (kat_Id integer PRIMARY KEY, kat_Nazwa citext);"
            "INSERT INTO sl_Kategoria VALUES (1, 'b'), (2, 'a');"
            "INSERT INTO pd_Uzytkownik (uz_Id, uz_Imie, uz_Nazwisko) VALUES (3, 'Anna', 'Nowak'), (4, 'Jan', 'Kos');"
            "INSERT INTO pd__Podmiot (pd_Id, pd_Nazwa) VALUES (1, 'Biuro');");
        host.app.m_pParametry = std::make_unique<CRtParametry>();
        host.app.m_pParametry->SetHost(host.app.Instance());
        host.app.m_pInfo->m_nUserId = 3;
        // Comes last, when the parameters object, its host and the user id are already in place
        // for the new connection.
        ASSERT_EQ(host.app.SetConnection(qx::ado::wrapConnection(office.connect()).get()), S_OK);
    }

    std::shared_ptr<qx::ado::Recordset> param(std::int32_t kind)
    {
        qx::com::ComPtr<IDispatch> rows;
        // An ASSERT would not compile here, since it returns without a value.
        EXPECT_EQ(host.app.Instance()->GetParam(kind, rows.put()), S_OK);
        return qx::ado::recordsetOf(rows.get());
    }
    std::string first(std::int32_t kind, const char* field) { return param(kind)->fields()[field].value().toText(); }

    // Declared before the host, so the host is destroyed first, while its database still exists.
    OfficeDatabase office;
    TestHost host;
};

TEST_F(ParametersTest, ReadOnceThenAgainOnlyWhenStale)
{
    // Held through the test, so a recordset read later could not reuse its address and pass for
    // the same one.
    const auto financial = param(kParamFinancial);
    EXPECT_EQ(financial->activeConnection(), nullptr) << "kept disconnected";
    office.database.exec("UPDATE dks_ParametrFinansowy SET dpf_Wartosc = 20");
    EXPECT_EQ(param(kParamFinancial), financial) << "the same recordset, not read again";
    EXPECT_EQ(first(kParamFinancial, "dpf_Wartosc"), "10");
    // The row with id 2 comes first because the rows are ordered by name. Once 'a' becomes 'c', a
    // fresh read must start with 'b'.
    EXPECT_EQ(first(kParamCategories, "kat_Nazwa"), "a");
    office.database.exec("UPDATE sl_Kategoria SET kat_Nazwa = 'c' WHERE kat_Id = 2");

    EXPECT_EQ(first(kParamCompany, "pd_Nazwa"), "Biuro");
    office.database.exec("UPDATE pd__Podmiot SET pd_Nazwa = 'Biuro „Żuraw”'");

    host.app.Instance()->RefreshAllServices(kCompanyChanged, 2, {});
    EXPECT_EQ(first(kParamFinancial, "dpf_Wartosc"), "20") << "the company's data changed";
    EXPECT_EQ(first(kParamCompany, "pd_Nazwa"), "Biuro „Żuraw”") << "the company itself changed";
    EXPECT_EQ(first(kParamCategories, "kat_Nazwa"), "a") << "categories do not depend on it";
    host.app.Instance()->RefreshAllServices(kCategoryChanged, 2, {});
    EXPECT_EQ(first(kParamCategories, "kat_Nazwa"), "b");
}

TEST_F(ParametersTest, ANewConnectionReadsTheNewUser)
{
    EXPECT_EQ(first(kParamUser, "uz_Nazwisko"), "Nowak");
    host.app.m_pInfo->m_nUserId = 4;
    ASSERT_EQ(host.app.SetConnection(qx::ado::wrapConnection(office.connect()).get()), S_OK);
    EXPECT_EQ(first(kParamUser, "uz_Nazwisko"), "Kos");
    const auto active = param(kParamActiveUsers);
    EXPECT_EQ(active->recordCount(), 2);
    EXPECT_EQ(active->fields()["uz_ImieNazwisko"].value().toText(), "Anna Nowak");
}

// The company without an address of its own is still the company.
TEST_F(ParametersTest, CompanyWithoutItsAddress)
{
    office.database.exec("INSERT INTO adr__Ewid (adr_Id, adr_IdObiektu, adr_TypAdresu, adr_Miejscowosc) "
                         "VALUES (1, 1, 2, 'Toruń')");
    const auto company = param(kParamCompany);
    // One row with an empty address: a missing match must not drop the company itself.
    ASSERT_EQ(company->recordCount(), 1);
    EXPECT_EQ(company->fields()["pd_Nazwa"].value().toText(), "Biuro");
    EXPECT_TRUE(company->fields()["adr_Miejscowosc"].value().isNull()) << "an address of another type is not it";
}

TEST_F(ParametersTest, UnknownKindsAndFailures)
{
    qx::com::ComPtr<IDispatch> rows;
    EXPECT_EQ(host.app.Instance()->GetParam(7, rows.put()), E_INVALIDARG);
    EXPECT_TRUE(FAILED(host.app.Instance()->GetParam(kParamContractor, rows.put()))) << "no such table here";
    // The kind packs two numbers: 65541 = 1 * 65536 + 5 gives type 1 and subtype 5.
    EXPECT_EQ(*parameterSql(65536 + 5, 0),
              "SELECT * FROM dok_Parametr WHERE dkp_Typ = 1 AND dkp_Podtyp = 5 LIMIT 1");
    EXPECT_FALSE(parameterSql(kParamDocumentLast + 1, 0));
}

} // namespace
} // namespace qx::app
