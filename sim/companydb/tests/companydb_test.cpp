// The stand-in company database: created on a server once, its scripts run once.
#include "sim/companydb/companydb.h"

#include "platform/ado/connection_string.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"

#include <gtest/gtest.h>

namespace qx::sim {
namespace {

TEST(CompanyDatabase, IsCreatedOnceAndHoldsTheDictionaries)
{
    ado::testing::TestDatabase server;
    // A second database on the test server, so it has to be dropped by hand at the end.
    const std::string name = server.name() + "_firma";
    ASSERT_TRUE(createCompanyDatabase(server.connectionString(), name));
    EXPECT_FALSE(createCompanyDatabase(server.connectionString(), name)) << "an existing database is brought up to date";

    auto descriptor = ado::ConnectionString::parse(server.connectionString());
    descriptor.catalog = name;
    auto company = ado::Connection::create();
    company->open(descriptor.format());
    // Equal counts after two calls show that the second call recorded no script again.
    EXPECT_EQ(qx::sql::recordedScripts(*company).size(), companyScripts().size());
    EXPECT_EQ(company->execute("SELECT wl_Symbol FROM sl_Waluta WHERE wl_Id = 1")->fields()[0L].value().toText(), "PLN");
    // PostgreSQL refuses to drop a database that still has sessions, so this connection is closed
    // before the DROP.
    company->close();
    server.exec("DROP DATABASE " + name);
}

} // namespace
} // namespace qx::sim
