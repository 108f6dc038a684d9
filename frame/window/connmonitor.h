#pragma once
// The connection monitor of the main window: after every connection a worker thread with a
// connection of its own runs a trivial query at an interval and tells the window by a posted message
// (0x80D3) when the database can no longer be reached. It never touches the application's own
// connection. Settings in the profile key "Connection Monitor": the unnamed value "N" switches it
// off; "Polling Interval", "Connection Timeout", "Command Timeout" in seconds (20, 5, 5).

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qx::ado {
class Connection;
}
namespace qx::base {
class Profile;
}

namespace qx::frame {

class CRtConnectionMonitor {
public:
    struct Settings {
        bool enabled = true;
        std::chrono::milliseconds pollingInterval{20000};
        int connectionTimeout = 5;
        int commandTimeout = 5;
    };
    static constexpr const char* kKey = "Connection Monitor";
    static Settings ReadSettings(const qx::base::Profile& profile);

    explicit CRtConnectionMonitor(Settings settings);
    // Tells a running worker to end, and awaits it and every worker forgotten before.
    ~CRtConnectionMonitor();
    CRtConnectionMonitor(const CRtConnectionMonitor&) = delete;
    CRtConnectionMonitor& operator=(const CRtConnectionMonitor&) = delete;

    // Nothing when switched off. Otherwise a worker still running is told to end and awaited (a probe
    // in progress hears the signal; opening a session is bounded by its time-out), then a new one
    // watches the connection the string opens.
    void Start(QWidget* notify, const std::string& connectionString);
    // With `signal` a running worker is told to end; in either case it is forgotten (and awaited
    // by the next Start when it has ended, else by the destructor).
    void Stop(bool signal);
    bool Running() const;
    const Settings& GetSettings() const { return m_settings; }
    // Whether a new session opened with the string, as a worker opens its own, answers the worker's
    // query now, waiting no longer than a worker does; throws the cause when it does not. Run on the
    // caller's thread.
    void CheckReachable(const std::string& connectionString) const;

private:
    struct Worker;
    struct Thread {
        std::shared_ptr<Worker> worker;
        std::thread thread;
    };
    static void Run(std::shared_ptr<Worker> worker);
    static std::shared_ptr<qx::ado::Connection> OpenSession(const std::string& connectionString,
                                                            const Settings& settings);
    // Waits for the worker's end.
    static void Join(Thread& thread);

    Settings m_settings;
    Thread m_current;
    // Workers forgotten by Stop, ending or ended.
    std::vector<Thread> m_ending;
};

} // namespace qx::frame
