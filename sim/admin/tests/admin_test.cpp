// The administration stand-in's archive and restore of a company database, through the backup
// manager, into and out of the stand-in's own archive folder.

#include "sim/admin/admin.h"

#include "login/com/codbbackupman.h"
#include "platform/ado/connection_string.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/class_registry.h"
#include "sim/companydb/companydb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace qx::sim {
namespace {

using com::ComPtr;
using entara::IFirmaQX;
using entara::IFirmyQX;

class AdminArchive : public testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("QX_SIM_ARCHIVES", folder.string().c_str(), 1);
        createCompanyDatabase(server.connectionString(), company);
        exec("UPDATE pd_Firma SET fi_Nazwa = 'Młyn „Pod Lipą”'");
        admin = ComPtr<entara::IAdminQX>::create(entara::CLSID_AdminQX);
        ASSERT_TRUE(admin);
        admin->put_Serwer("(local)");
        admin->put_AutWindows(1);
        ASSERT_EQ(admin->get_Firmy(companies.put()), S_OK);
    }
    void TearDown() override
    {
        server.exec("DROP DATABASE IF EXISTS " + company + " WITH (FORCE)");
        std::filesystem::remove_all(folder);
        ::unsetenv("QX_SIM_ARCHIVES");
    }
    std::shared_ptr<ado::Connection> connect()
    {
        auto descriptor = ado::ConnectionString::parse(server.connectionString());
        descriptor.catalog = company;
        auto connection = ado::Connection::create();
        connection->open(descriptor.format());
        return connection;
    }
    void exec(const std::string& sql) { connect()->executeNoRecords(sql); }
    static std::string lastError()
    {
        com::Bstr text;
        if (const auto info = com::takeErrorInfo())
            info->GetDescription(&text);
        return text.c_str() ? text.c_str() : "";
    }
    std::string value(const std::string& sql) { return connect()->execute(sql)->fields()[0L].value().toText(); }

    ado::testing::TestDatabase server;
    const std::string company = server.name() + "_arch";
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qx-sim-archives-" + std::to_string(::getpid()));
    com::ClassRegistration backups = com::registerClass<login::CoDbBackupMan>();
    com::ClassRegistration administration = com::registerClass<CAdminQX>();
    ComPtr<entara::IAdminQX> admin;
    ComPtr<IFirmyQX> companies;
};

TEST_F(AdminArchive, ArchiveThenRestoreBringsBackTheCompanyAsArchived)
{
    ComPtr<IFirmaQX> opened;
    ASSERT_EQ(companies->Otworz(company.c_str(), opened.put()), S_OK);
    ASSERT_EQ(opened->Archiwizuj("Ewa Żak"), S_OK) << lastError();
    EXPECT_EQ(value("SELECT count(*) FROM pd_Firma WHERE fi_DataArchiwum IS NOT NULL"), "1");
    std::size_t archives = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        archives += entry.path().extension() == ".iar";
    EXPECT_EQ(archives, 1u);

    exec("UPDATE pd_Firma SET fi_Nazwa = 'zmieniona'");
    ASSERT_EQ(companies->Otworz(company.c_str(), opened.put()), S_OK);
    ASSERT_EQ(companies->Odtworz(company.c_str()), S_OK) << lastError();
    EXPECT_EQ(value("SELECT fi_Nazwa FROM pd_Firma"), "Młyn „Pod Lipą”");
}

TEST_F(AdminArchive, RestoreWithoutAnArchiveSaysSoAndKeepsTheDatabase)
{
    EXPECT_EQ(companies->Odtworz(company.c_str()), E_FAIL);
    EXPECT_NE(lastError().find("brak archiwum"), std::string::npos);
    EXPECT_EQ(value("SELECT fi_Nazwa FROM pd_Firma"), "Młyn „Pod Lipą”");
    // A name that would climb out of the archive folder finds nothing there either.
    EXPECT_EQ(companies->Odtworz("../../etc"), E_FAIL);
}

} // namespace
} // namespace qx::sim
