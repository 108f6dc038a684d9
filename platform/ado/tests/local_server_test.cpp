#include "platform/ado/local_server.h"
#include "platform/ado/connection.h"
#include "platform/ado/testing/silent_socket.h"
#include "platform/ado/testing/test_database.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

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

    // The cluster's folder and the tools' logs are the user's alone; under root the server's user
    // may only pass through the folder that holds them.
    const auto mode = [](const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 0777;
    };
    const fs::path holding = location_.dataDir.parent_path();
    EXPECT_EQ(mode(location_.socketDir), 0700u);
    EXPECT_EQ(mode(holding), geteuid() == 0 ? 0711u : 0700u);
    EXPECT_EQ(mode(holding / "initdb.log"), 0600u);
    EXPECT_EQ(mode(holding / "pg_ctl.log"), 0600u);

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
    // A database that is gone fails with its cause, and the server is left as it runs.
    try {
        Connection::create()->open("Data Source=(local);Initial Catalog=nie_ma_takiej;Trusted_Connection=Yes;");
        ADD_FAILURE() << "a database that is gone opened";
    } catch (const DbException& e) {
        EXPECT_EQ(e.errorClass(), ErrorClass::DatabaseNotAccessible);
        EXPECT_NE(std::string(e.what()).find("nie_ma_takiej"), std::string::npos) << e.what();
    }
    EXPECT_EQ(postmasterPid(location_), firstPid);
    // A connection that finds nobody there starts the server.
    server.stop();
    EXPECT_FALSE(server.isRunning());
    Connection::create()->open("Data Source=(local);Initial Catalog=master;Trusted_Connection=Yes;");
    EXPECT_TRUE(server.isRunning());
    EXPECT_NE(postmasterPid(location_), firstPid);
    LocalServer::replaceCurrent(previous);
}

TEST_F(LocalServerLife, TheServersLogTurnsOverBySizeAndAgeAndItsOldestFilesGo)
{
    const LocalServer server(location_);
    server.ensureRunning();
    const ClusterLocation previous = LocalServer::current();
    LocalServer::replaceCurrent(location_);
    std::string settings;
    {
        auto connection = Connection::create();
        connection->open("Data Source=(local);Initial Catalog=master;Trusted_Connection=Yes;");
        const auto result = connection->run(
            "SELECT current_setting('logging_collector') || ' ' || current_setting('log_rotation_size') || ' ' || "
            "current_setting('log_rotation_age') || ' ' || pg_current_logfile()",
            {}, false);
        settings = PQgetvalue(result.get(), 0, 0);
    }
    LocalServer::replaceCurrent(previous);
    ASSERT_TRUE(settings.starts_with("on 10MB 1d log/serwer-")) << settings;
    const fs::path logs = location_.dataDir / "log";
    const fs::path current = location_.dataDir / settings.substr(settings.find("log/"));
    struct stat info {};
    ASSERT_EQ(stat(current.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "it names the user's databases";

    // Older files, one of them unchanged for three weeks, and a file that is not the server's.
    for (int n = 0; n < 10; ++n)
        std::ofstream(logs / ("serwer-2001-01-01_0000" + std::to_string(10 + n) + ".log")) << "stary\n";
    const fs::path aged = logs / "serwer-2002-01-01_000000.log";
    std::ofstream(aged) << "stary\n";
    fs::last_write_time(aged, fs::file_time_type::clock::now() - std::chrono::days(21));
    std::ofstream(logs / "notatki.txt") << "moje\n";
    server.removeOldServerLogs();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(logs))
        left.push_back(entry.path().filename().string());
    std::ranges::sort(left);
    std::vector<std::string> expected{"notatki.txt"};
    for (int n = 4; n < 10; ++n)
        expected.push_back("serwer-2001-01-01_0000" + std::to_string(10 + n) + ".log");
    expected.push_back(current.filename().string());
    std::ranges::sort(expected);
    EXPECT_EQ(left, expected) << "the newest eight stay, none older than two weeks, the one in use always";
}

std::string failureText(const LocalServer& server)
{
    try {
        server.ensureRunning();
    } catch (const DbException& e) {
        EXPECT_EQ(e.errorClass(), ErrorClass::ServerUnreachable);
        return e.what();
    }
    ADD_FAILURE() << "the server started";
    return {};
}

TEST(LocalServerPlace, TheSocketFolderIsTheClustersWhateverTheSession)
{
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = old ? old : "";
    setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    const ClusterLocation desktop = LocalServer::userLocation();
    unsetenv("XDG_RUNTIME_DIR");
    const ClusterLocation terminal = LocalServer::userLocation();
    if (old)
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    EXPECT_EQ(desktop.socketDir, terminal.socketDir);
    EXPECT_EQ(desktop.dataDir, terminal.dataDir);
    EXPECT_NE(desktop.socketDir.string().find("velmora-qx"), std::string::npos);
    EXPECT_FALSE(desktop.socketDir.string().starts_with("/tmp"));
}

// A server whose socket vanished, or that a start looks for in another folder than the one its
// cluster was made with, is stopped by its pid file and started where it can be reached. (A new
// server starts only once the old one has gone: a live one keeps the cluster locked.)
TEST_F(LocalServerLife, AServerThatCannotBeReachedIsNeverLeftBehind)
{
    LocalServer(location_).ensureRunning();
    const std::string first = postmasterPid(location_);
    fs::remove(location_.socketFile());
    EXPECT_FALSE(LocalServer(location_).isRunning());
    LocalServer(location_).ensureRunning();
    EXPECT_TRUE(LocalServer(location_).isRunning());
    EXPECT_NE(postmasterPid(location_), first);

    const std::string second = postmasterPid(location_);
    ClusterLocation moved = location_;
    moved.socketDir = location_.dataDir.parent_path() / "elsewhere";
    LocalServer(moved).ensureRunning();
    EXPECT_TRUE(LocalServer(moved).isRunning());
    EXPECT_NE(postmasterPid(location_), second);
    LocalServer(moved).stop();
    LocalServer(moved).ensureRunning(); // the configuration now names the new folder
    EXPECT_TRUE(LocalServer(moved).isRunning());
    LocalServer(moved).stop();
}

// A server that takes connections on its socket and does not answer them is busy, not gone: a
// connection fails with the time-out, a start is refused with the cause, and nothing starts a server
// (nor stops one as an orphan) in its place, which would end its sessions. Once nobody listens (the
// socket's file left behind, as by a crash), the start goes ahead.
TEST_F(LocalServerLife, AServerThatTakesConnectionsWithoutAnsweringIsLeftAlone)
{
    fs::create_directories(location_.socketDir);
    testing::SilentSocket silent(location_);
    struct Resolved {
        const ClusterLocation previous = LocalServer::current();
        explicit Resolved(const ClusterLocation& location) { LocalServer::replaceCurrent(location); }
        ~Resolved() { LocalServer::replaceCurrent(previous); }
    } local(location_);

    auto connection = Connection::create();
    connection->setConnectionTimeout(2);
    try {
        connection->open("Data Source=(local);Initial Catalog=postgres;Trusted_Connection=Yes;");
        ADD_FAILURE() << "connected through a socket that never answers";
    } catch (const DbException& e) {
        EXPECT_EQ(e.errorClass(), ErrorClass::ServerUnreachable) << e.what();
        EXPECT_EQ(e.error().sqlState, kLoginTimeoutState) << e.what();
    }
    const std::string text = failureText(LocalServer(location_));
    EXPECT_NE(text.find("nie odpowiada (jest zajęty"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(location_.dataDir)) << "a cluster was made in the busy server's place";

    silent.end();
    ASSERT_TRUE(fs::exists(location_.socketFile()));
    LocalServer(location_).ensureRunning();
    EXPECT_TRUE(LocalServer(location_).isRunning());
}

// The system takes a socket path of at most 107 bytes: a longer one is refused with its length before
// a cluster is made that could never be reached.
TEST_F(LocalServerLife, ASocketPathTooLongIsRefusedBeforeAnyClusterIsMade)
{
    ClusterLocation deep = location_;
    deep.socketDir = location_.dataDir.parent_path() / std::string(110, 'g');
    const std::string text = failureText(LocalServer(deep));
    EXPECT_NE(text.find("klaster musi leżeć w krótszej ścieżce"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(deep.dataDir)) << "a cluster was made first";
}

// An interrupted run leaves the pid file of a server that is gone; its number may be free or taken
// by another program since. The next run's cluster is cleared all the same, and nobody signalled.
TEST_F(LocalServerLife, APidFileLeftBehindIsClearedWithoutASignal)
{
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const pid_t stranger = fork();
    ASSERT_GE(stranger, 0);
    if (stranger == 0) {
        pause();
        _exit(0);
    }
    for (const pid_t pid : {gone, stranger}) {
        fs::create_directories(location_.dataDir);
        std::ofstream(location_.dataDir / "postmaster.pid") << pid << "\n" << location_.dataDir.string() << "\n";
        EXPECT_NO_THROW(testing::removeThrowawayCluster(location_)) << pid;
        EXPECT_FALSE(fs::exists(location_.dataDir)) << pid;
    }
    EXPECT_EQ(waitpid(stranger, nullptr, WNOHANG), 0) << "the program under the old number got no signal";
    kill(stranger, SIGKILL);
    waitpid(stranger, nullptr, 0);
}

TEST_F(LocalServerLife, AFailedStartSaysWhyInPolishAndNamesTheLogWithTheCause)
{
    LocalServer(location_).ensureRunning();
    LocalServer(location_).stop();
    std::ofstream(location_.dataDir / "postgresql.conf", std::ios::app) << "shared_buffers = dużo\n";
    const std::string text = failureText(LocalServer(location_));
    EXPECT_NE(text.find("Serwer nie wystartował.\nPrzyczyna techniczna: "), std::string::npos) << text;
    EXPECT_NE(text.find("shared_buffers"), std::string::npos) << text;
    EXPECT_NE(text.find("Szczegóły w pliku „" + (location_.dataDir / "server.log").string() + "”."), std::string::npos)
        << text;
}

TEST_F(LocalServerLife, AFolderThatCannotBeMadeIsAPolishSentence)
{
    fs::create_directories(location_.dataDir.parent_path());
    std::ofstream(location_.dataDir.parent_path() / "plik") << "x";
    ClusterLocation blocked = location_;
    blocked.dataDir = location_.dataDir.parent_path() / "plik" / "dane" / "cluster";
    const std::string text = failureText(LocalServer(blocked));
    EXPECT_NE(text.find("Nie można utworzyć folderu „" + blocked.dataDir.parent_path().string() + "”"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("filesystem error"), std::string::npos) << text;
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
