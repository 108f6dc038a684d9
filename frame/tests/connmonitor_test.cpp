// The connection monitor against a server of its own that stops and starts again: the window hears
// of the loss once, and a monitor started when the server is back watches it quietly.

#include "frame/config/commandids.h"
#include "frame/window/connmonitor.h"
#include "platform/ado/connection.h"
#include "platform/ado/local_server.h"
#include "platform/ui/windowbase.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace qx::frame {
namespace {

namespace fs = std::filesystem;
using qx::ado::ClusterLocation;
using qx::ado::LocalServer;

constexpr const char* kMaster = "Provider=SQLOLEDB.1;Data Source=(local);Initial Catalog=master;Trusted_Connection=Yes;";
constexpr int kWaitMs = 30000;

// A throw-away cluster that "(local)" stands for while this lives.
class OwnServer {
public:
    OwnServer() : previous_(LocalServer::current())
    {
        ClusterLocation location = LocalServer::userLocation();
        const fs::path root = fs::path("/tmp") / ("qx-monitor-test-" + std::to_string(::getpid()));
        location.dataDir = root / "cluster";
        location.socketDir = root / "socket";
        location.durable = false;
        location.runAs = ::geteuid() == 0 ? "postgres" : "";
        server_.emplace(location);
        server_->ensureRunning();
        LocalServer::replaceCurrent(location);
    }
    ~OwnServer()
    {
        LocalServer::replaceCurrent(previous_);
        server_->destroy();
        std::error_code ignored;
        fs::remove_all(server_->location().dataDir.parent_path(), ignored);
    }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    const LocalServer& server() const { return *server_; }

    // Whether a session other than the asking one runs the monitor's query.
    bool Watched() const
    {
        auto connection = qx::ado::Connection::create();
        connection->open(kMaster);
        const auto result = connection->run("SELECT count(*) FROM pg_stat_activity WHERE pid <> pg_backend_pid() "
                                            "AND query = 'SELECT current_database()'",
                                            {}, false);
        return std::string(PQgetvalue(result.get(), 0, 0)) != "0";
    }

private:
    ClusterLocation previous_;
    std::optional<LocalServer> server_;
};

class LossWindow : public qx::ui::WindowT<QWidget> {
public:
    LossWindow()
    {
        onMessage(WM_CONNECTION_LOST, [this](WPARAM, LPARAM) {
            ++losses;
            return LRESULT(0);
        });
    }
    int losses = 0;
};

TEST(ConnectionMonitor, TellsOfAServerThatWentAndWatchesItAgainWhenItIsBack)
{
    int argc = 1;
    char name[] = "frame_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    OwnServer own;
    LossWindow window;
    CRtConnectionMonitor monitor({.pollingInterval = std::chrono::milliseconds(20),
                                  .connectionTimeout = 2,
                                  .commandTimeout = 2});

    monitor.Start(&window, kMaster);
    ASSERT_TRUE(QTest::qWaitFor([&] { return own.Watched(); }, kWaitMs));
    EXPECT_EQ(window.losses, 0);

    own.server().stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.losses == 1; }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !monitor.Running(); }, kWaitMs)) << "the worker ends with its report";

    own.server().ensureRunning();
    monitor.Start(&window, kMaster);
    ASSERT_TRUE(QTest::qWaitFor([&] { return own.Watched(); }, kWaitMs));
    EXPECT_EQ(window.losses, 1);
    EXPECT_TRUE(monitor.Running());
    monitor.Stop(true);
}

} // namespace
} // namespace qx::frame
