// The connection monitor against a server of its own that stops and starts again: the window hears
// of the loss once, and a monitor started when the server is back watches it quietly. Behind a relay
// that stops passing the monitor's probe on, as a stopped server or a silent network does: the probe
// does not wait for ever, and the monitor's end does not wait for the server at all.

#include "frame/config/commandids.h"
#include "frame/window/connmonitor.h"
#include "platform/ado/connection.h"
#include "platform/ado/local_server.h"
#include "platform/ui/windowbase.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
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

// A socket in front of a server that passes everything on both ways, until told to hold: from then
// on what the clients send goes nowhere, as to a server that has stopped.
class HoldingRelay {
public:
    // Listens in `server`'s place with the socket folder `folder`.
    HoldingRelay(const ClusterLocation& server, const fs::path& folder) : server_(server), front_(server)
    {
        front_.socketDir = folder;
        fs::create_directories(folder);
        const sockaddr_un name = qx::ado::socketAddressOf(front_);
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&name), sizeof name) != 0 ||
            ::listen(listener_, 8) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0)
            throw std::runtime_error("no relay at " + front_.socketFile().string() + ": " + std::strerror(errno));
        thread_ = std::thread([this] { Run(); });
    }
    ~HoldingRelay()
    {
        const char byte = 1;
        if (::write(wake_[1], &byte, 1) == 1) thread_.join();
        else thread_.detach();
        for (const Pair& pair : pairs_) {
            ::close(pair.client);
            ::close(pair.server);
        }
        ::close(listener_);
        ::close(wake_[0]);
        ::close(wake_[1]);
        std::error_code ignored;
        fs::remove(front_.socketFile(), ignored);
    }
    HoldingRelay(const HoldingRelay&) = delete;
    HoldingRelay& operator=(const HoldingRelay&) = delete;

    const ClusterLocation& Front() const { return front_; }
    void Hold() { holding_ = true; }
    // Bytes the clients sent since the hold.
    std::size_t Held() const { return held_; }
    // Clients whose end of their connection is still open.
    int OpenClients()
    {
        const std::lock_guard lock(mutex_);
        int open = 0;
        for (const Pair& pair : pairs_) {
            pollfd end{pair.client, POLLRDHUP, 0};
            if (::poll(&end, 1, 0) == 0) ++open;
        }
        return open;
    }

private:
    struct Pair {
        int client;
        int server;
    };

    void Run()
    {
        char buffer[8192];
        for (;;) {
            std::vector<pollfd> waits{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
            for (const Pair& pair : pairs_) {
                waits.push_back({pair.client, POLLIN, 0});
                waits.push_back({pair.server, POLLIN, 0});
            }
            if (::poll(waits.data(), waits.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (waits[0].revents) return;
            if (waits[1].revents) Accept();
            std::vector<std::size_t> ended;
            for (std::size_t i = 0; i + 2 < waits.size(); i += 2) {
                const Pair pair = pairs_[i / 2];
                bool open = true;
                if (waits[i + 2].revents) {
                    const ssize_t n = ::read(pair.client, buffer, sizeof buffer);
                    if (n <= 0) open = false;
                    else if (holding_) held_ += static_cast<std::size_t>(n);
                    else open = WriteAll(pair.server, buffer, n);
                }
                if (open && waits[i + 3].revents) {
                    const ssize_t n = ::read(pair.server, buffer, sizeof buffer);
                    open = n > 0 && WriteAll(pair.client, buffer, n);
                }
                if (!open) ended.push_back(i / 2);
            }
            const std::lock_guard lock(mutex_);
            for (auto it = ended.rbegin(); it != ended.rend(); ++it) {
                ::close(pairs_[*it].client);
                ::close(pairs_[*it].server);
                pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(*it));
            }
        }
    }
    void Accept()
    {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        const sockaddr_un name = qx::ado::socketAddressOf(server_);
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&name), sizeof name) != 0) {
            ::close(client);
            if (server >= 0) ::close(server);
            return;
        }
        const std::lock_guard lock(mutex_);
        pairs_.push_back({client, server});
    }
    static bool WriteAll(int fd, const char* data, ssize_t size)
    {
        while (size > 0) {
            const ssize_t n = ::write(fd, data, static_cast<std::size_t>(size));
            if (n <= 0) return false;
            data += n;
            size -= n;
        }
        return true;
    }

    ClusterLocation server_;
    ClusterLocation front_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::mutex mutex_;
    std::vector<Pair> pairs_;
    std::atomic<bool> holding_{false};
    std::atomic<std::size_t> held_{0};
    std::thread thread_;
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

class ConnectionMonitor : public ::testing::Test {
protected:
    int argc_ = 1;
    char name_[12] = "frame_tests";
    char* argv_[2] = {name_, nullptr};
    QApplication application_{argc_, argv_};
    OwnServer own_;
};

TEST_F(ConnectionMonitor, TellsOfAServerThatWentAndWatchesItAgainWhenItIsBack)
{
    LossWindow window;
    CRtConnectionMonitor monitor({.pollingInterval = std::chrono::milliseconds(20),
                                  .connectionTimeout = 2,
                                  .commandTimeout = 2});

    monitor.Start(&window, kMaster);
    ASSERT_TRUE(QTest::qWaitFor([&] { return own_.Watched(); }, kWaitMs));
    EXPECT_EQ(window.losses, 0);

    own_.server().stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.losses == 1; }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !monitor.Running(); }, kWaitMs)) << "the worker ends with its report";

    own_.server().ensureRunning();
    monitor.Start(&window, kMaster);
    ASSERT_TRUE(QTest::qWaitFor([&] { return own_.Watched(); }, kWaitMs));
    EXPECT_EQ(window.losses, 1);
    EXPECT_TRUE(monitor.Running());
    monitor.Stop(true);
}

// The monitor's server stops answering (its probe is held): the probe gives up once even the
// server's own time-out would have answered, and the window hears of the loss; a monitor that ends
// meanwhile ends at once, its session closed, whatever its time-outs.
TEST_F(ConnectionMonitor, AHeldProbeNeitherWaitsForEverNorHoldsUpTheMonitorsEnd)
{
    const struct {
        const char* name;
        int timeouts; // seconds, connection and command alike
        bool ends;    // the monitor ends while its probe is held
    } cases[] = {{"silent server", 1, false}, {"end while held", 60, true}};
    for (const auto& c : cases) {
        HoldingRelay relay(own_.server().location(), own_.server().location().socketDir.parent_path() / "relay");
        LocalServer::replaceCurrent(relay.Front());
        LossWindow window;
        std::optional<CRtConnectionMonitor> monitor;
        monitor.emplace(CRtConnectionMonitor::Settings{.pollingInterval = std::chrono::milliseconds(20),
                                                       .connectionTimeout = c.timeouts,
                                                       .commandTimeout = c.timeouts});
        monitor->Start(&window, kMaster);
        ASSERT_TRUE(QTest::qWaitFor([&] { return own_.Watched(); }, kWaitMs)) << c.name;
        relay.Hold();
        ASSERT_TRUE(QTest::qWaitFor([&] { return relay.Held() > 0; }, kWaitMs)) << c.name;
        if (c.ends) {
            const auto started = std::chrono::steady_clock::now();
            monitor.reset();
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(c.timeouts)) << c.name;
            EXPECT_EQ(relay.OpenClients(), 0) << c.name << ": the worker still holds its session";
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return window.losses == 1; }, kWaitMs)) << c.name;
            EXPECT_TRUE(QTest::qWaitFor([&] { return !monitor->Running(); }, kWaitMs)) << c.name;
        }
        monitor.reset();
        LocalServer::replaceCurrent(own_.server().location());
        // The next case looks for its own monitor's session.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !own_.Watched(); }, kWaitMs)) << c.name;
    }
}

} // namespace
} // namespace qx::frame
