#include "platform/ado/testing/test_database.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <random>
#include <stdexcept>

namespace qx::ado::testing {

namespace {

std::string superuserName()
{
    const passwd* entry = getpwuid(geteuid());
    return entry ? entry->pw_name : std::to_string(geteuid());
}

std::shared_ptr<Connection> maintenanceConnection()
{
    auto connection = Connection::create();
    connection->open("Data Source=(local);Initial Catalog=postgres;Trusted_Connection=Yes;");
    return connection;
}

} // namespace

ClusterLocation throwawayClusterLocation(const std::filesystem::path& root)
{
    ClusterLocation location;
    location.dataDir = root / "data";
    location.socketDir = root;
    location.runAs = geteuid() == 0 ? "postgres" : "";
    location.superuser = superuserName();
    location.durable = false;
    return location;
}

ClusterLocation testClusterLocation()
{
    const char* binaryDir = std::getenv("QX_BINARY_DIR");
    if (!binaryDir)
        throw std::runtime_error("QX_BINARY_DIR is not set: run the tests through ctest");
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016zx", std::hash<std::string>{}(binaryDir));
    return throwawayClusterLocation(std::filesystem::path("/tmp") / (std::string("qx-test-cluster-") + suffix));
}

void useTestCluster() { LocalServer::replaceCurrent(testClusterLocation()); }

void removeThrowawayCluster(const ClusterLocation& location)
{
    LocalServer(location).destroy();
    std::error_code ignored;
    std::filesystem::remove_all(location.socketDir, ignored); // the root: the data folder lies within
}

TestDatabase::TestDatabase()
{
    useTestCluster();
    static std::atomic<int> counter{0};
    std::random_device random;
    name_ = "qx_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
            std::to_string(random() % 100000);
    maintenanceConnection()->executeNoRecords("CREATE DATABASE " + name_);
}

TestDatabase::~TestDatabase()
{
    try {
        maintenanceConnection()->executeNoRecords("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const DbException&) {
        // the run's cluster goes away with its fixture anyway
    }
}

std::string TestDatabase::connectionString() const
{
    return "Provider=SQLOLEDB.1;Data Source=(local);Initial Catalog=" + name_ + ";Trusted_Connection=Yes;";
}

std::shared_ptr<Connection> TestDatabase::connect() const
{
    auto connection = Connection::create();
    connection->open(connectionString());
    return connection;
}

void TestDatabase::exec(const std::string& sql) const { connect()->executeNoRecords(sql); }

} // namespace qx::ado::testing
