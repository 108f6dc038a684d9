#include "platform/ado/testing/test_database.h"

#include "platform/ado/identifier.h"
#include "platform/ado/recordset.h"
#include "platform/base/machine.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>
#include <fstream>
#include <iterator>

namespace qx::ado::testing {

namespace {

std::string superuserName() { return base::systemUserName(geteuid()); }

std::shared_ptr<Connection> maintenanceConnection()
{
    auto connection = Connection::create();
    connection->open("Data Source=(local);Initial Catalog=postgres;Trusted_Connection=Yes;");
    return connection;
}

// Copying the template's files costs a fraction of logging every block of it (the default), and the
// test cluster keeps nothing durable anyway.
constexpr const char* kCopyByFiles = " STRATEGY FILE_COPY";

std::string uniqueDatabaseName()
{
    static std::atomic<int> counter{0};
    std::random_device random;
    return "qx_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
           std::to_string(random() % 100000);
}

bool databaseExists(Connection& server, const std::string& name)
{
    return !server.execute("SELECT 1 FROM pg_database WHERE datname = '" + name + "'")->eof();
}

// Made under a name of its own and renamed when complete, so that a process killed while filling
// it leaves no half-made template behind the real name. The advisory lock makes the test programs
// that start together wait for the one that makes it.
void ensureTemplate(Connection& server, const std::string& name, const std::function<void(Connection&)>& fill)
{
    server.executeNoRecords("SELECT pg_advisory_lock(hashtext('" + name + "'))");
    if (!databaseExists(server, name)) {
        const std::string partial = name + "_part";
        server.executeNoRecords("DROP DATABASE IF EXISTS " + quotedIdentifier(partial) + " WITH (FORCE)");
        server.executeNoRecords("CREATE DATABASE " + quotedIdentifier(partial));
        {
            auto connection = Connection::create();
            connection->open("Data Source=(local);Initial Catalog=" + partial + ";Trusted_Connection=Yes;");
            fill(*connection);
            connection->close();
        }
        server.executeNoRecords("ALTER DATABASE " + quotedIdentifier(partial) + " RENAME TO " + quotedIdentifier(name));
        // Marked, so that the lists of a server's databases leave it out as they leave out template1.
        server.executeNoRecords("ALTER DATABASE " + quotedIdentifier(name) + " IS_TEMPLATE true");
    }
    server.executeNoRecords("SELECT pg_advisory_unlock(hashtext('" + name + "'))");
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

std::string serverLogThrough(const std::string& marker)
{
    useTestCluster();
    try {
        maintenanceConnection()->run("SELECT $1::integer", {{0, marker}}, false);
    } catch (const DbException&) {
        // the marker, as meant: the server logs the text it could not take
    }
    const std::filesystem::path data = testClusterLocation().dataDir;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        std::string text;
        std::vector<std::filesystem::path> files{data / "server.log"};
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(data / "log", ignored))
            files.push_back(entry.path());
        // Named by the time they were begun: read in the order written.
        std::sort(files.begin() + 1, files.end());
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (text.find(marker) != std::string::npos)
            return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    throw std::runtime_error("the server's log never showed " + marker);
}

void dropTestDatabase(Connection& server, const std::string& name)
{
    const std::vector<BoundValue> database{{0, name}};
    const std::string others = "FROM pg_stat_activity WHERE datname = $1::text AND pid <> pg_backend_pid()";
    server.run("SELECT pg_terminate_backend(pid) " + others, database, false);
    // Bounded: a session still ending after that the drop waits for itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::string_view(PQgetvalue(server.run("SELECT count(*) " + others, database, false).get(), 0, 0)) != "0" &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.executeNoRecords("DROP DATABASE IF EXISTS " + quotedIdentifier(name) + " WITH (FORCE)");
}

void removeThrowawayCluster(const ClusterLocation& location)
{
    LocalServer(location).destroy();
    std::error_code ignored;
    std::filesystem::remove_all(location.socketDir, ignored); // the root: the data folder lies within
}

TestDatabase::TestDatabase()
{
    useTestCluster();
    name_ = uniqueDatabaseName();
    maintenanceConnection()->executeNoRecords("CREATE DATABASE " + name_ + kCopyByFiles);
}

TestDatabase::TestDatabase(const std::string& templateName, const std::function<void(Connection&)>& fill)
{
    useTestCluster();
    name_ = uniqueDatabaseName();
    const auto server = maintenanceConnection();
    ensureTemplate(*server, templateName, fill);
    server->executeNoRecords("CREATE DATABASE " + name_ + " TEMPLATE " + quotedIdentifier(templateName) + kCopyByFiles);
}

TestDatabase::~TestDatabase()
{
    try {
        dropTestDatabase(*maintenanceConnection(), name_);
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
