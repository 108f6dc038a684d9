#include "platform/ado/local_server.h"
#include "platform/ado/connection.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace qx::ado {
namespace {

namespace fs = std::filesystem;

// A cluster of its own, apart from the test run's, to watch its whole life.
class LocalServerLife : public ::testing::Test {
protected:
    void SetUp() override
    {
        location_ = LocalServer::userLocation();
        const fs::path root = fs::path("/tmp") / ("qx-local-server-test-" + std::to_string(getpid()));
        location_.dataDir = root / "cluster";
        location_.socketDir = root / "socket";
        location_.durable = false;
        location_.runAs = geteuid() == 0 ? "postgres" : "";
    }
    void TearDown() override
    {
        LocalServer(location_).destroy();
        fs::remove_all(location_.dataDir.parent_path());
    }

    static std::string postmasterPid(const ClusterLocation& location)
    {
        std::ifstream in(location.dataDir / "postmaster.pid");
        std::string pid;
        std::getline(in, pid);
        return pid;
    }

    ClusterLocation location_;
};

TEST_F(LocalServerLife, CreatedOnDemandReusedWhileRunningStoppedOnRequest)
{
    const LocalServer server(location_);
    EXPECT_FALSE(server.isRunning());
    server.ensureRunning();
    ASSERT_TRUE(server.isRunning());
    const std::string firstPid = postmasterPid(location_);
    server.ensureRunning();
    EXPECT_EQ(postmasterPid(location_), firstPid);

    struct stat socketFolder {};
    ASSERT_EQ(stat(location_.socketDir.c_str(), &socketFolder), 0);
    EXPECT_EQ(socketFolder.st_mode & 0777, 0700u);

    // "(local)" reaches it, with the ICU Polish locale and the citext type in every new database.
    const ClusterLocation previous = LocalServer::current();
    LocalServer::replaceCurrent(location_);
    {
        auto connection = Connection::create();
        connection->open("Provider=SQLOLEDB.1;Data Source=(local);Initial Catalog=master;Trusted_Connection=Yes;");
        connection->executeNoRecords("CREATE DATABASE fresh");
        connection->executeNoRecords("use [fresh]");
        const auto result = connection->run(
            "SELECT datlocprovider::text || ':' || daticulocale || ':' || pg_encoding_to_char(encoding) || ':' || "
            "(SELECT count(*) FROM pg_extension WHERE extname = 'citext') FROM pg_database "
            "WHERE datname = current_database()",
            {}, false);
        EXPECT_STREQ(PQgetvalue(result.get(), 0, 0), "i:pl-PL:UTF8:1");
    }
    LocalServer::replaceCurrent(previous);

    server.stop();
    EXPECT_FALSE(server.isRunning());
    server.ensureRunning();
    EXPECT_TRUE(server.isRunning());
}

TEST_F(LocalServerLife, RefusesASocketFolderOfAnotherUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs a second user to own the folder";
    location_.runAs.clear(); // the server would run as root, who does not own the planted folder
    fs::create_directories(location_.socketDir);
    ASSERT_EQ(chown(location_.socketDir.c_str(), 65534, 65534), 0);
    try {
        LocalServer(location_).ensureRunning();
        ADD_FAILURE() << "started with a foreign socket folder";
    } catch (const DbException& e) {
        EXPECT_EQ(e.errorClass(), ErrorClass::ServerUnreachable);
    }
}

} // namespace
} // namespace qx::ado
