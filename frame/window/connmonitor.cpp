#include "frame/window/connmonitor.h"

#include "frame/config/commandids.h"
#include "platform/ado/connection.h"
#include "platform/ado/connection_string.h"
#include "platform/ado/error.h"
#include "platform/base/profile.h"
#include "platform/ui/message.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace qx::frame {

namespace {
constexpr const char* kProbe = "SELECT current_database()";
}

// What a worker shares with the main thread: the stop signal and the report of its end.
struct CRtConnectionMonitor::Worker {
    std::string connectionString;
    Settings settings;
    QPointer<QWidget> notify;
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    bool finished = false;

    // Waits for the stop signal at most the time; true when it came.
    bool WaitForStop(std::chrono::milliseconds time)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, time, [&] { return stop; });
    }
    bool Stopped()
    {
        const std::lock_guard lock(mutex);
        return stop;
    }
    void ReportLost()
    {
        if (Stopped()) return;
        // The window is looked at on the main thread only.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [window = notify] {
                if (window) qx::ui::postMessage(window, WM_CONNECTION_LOST, 0, 0);
            },
            Qt::QueuedConnection);
    }
};

CRtConnectionMonitor::Settings CRtConnectionMonitor::ReadSettings(const qx::base::Profile& profile)
{
    Settings settings;
    settings.enabled = profile.readString(kKey, "", "T") != "N";
    settings.pollingInterval = std::chrono::seconds(profile.readInt(kKey, "Polling Interval", 20));
    settings.connectionTimeout = profile.readInt(kKey, "Connection Timeout", 5);
    settings.commandTimeout = profile.readInt(kKey, "Command Timeout", 5);
    return settings;
}

CRtConnectionMonitor::CRtConnectionMonitor(Settings settings) : m_settings(settings) {}

CRtConnectionMonitor::~CRtConnectionMonitor()
{
    Stop(true);
}

bool CRtConnectionMonitor::Running() const
{
    if (!m_pWorker) return false;
    const std::lock_guard lock(m_pWorker->mutex);
    return !m_pWorker->finished;
}

void CRtConnectionMonitor::Start(QWidget* notify, const std::string& connectionString)
{
    if (!m_settings.enabled) return;
    if (m_pWorker) {
        // The old worker ends at its next wait, or after its query's time-out at the latest.
        const auto limit = std::chrono::seconds(m_settings.commandTimeout + m_settings.connectionTimeout + 1);
        std::unique_lock lock(m_pWorker->mutex);
        m_pWorker->stop = true;
        m_pWorker->changed.notify_all();
        m_pWorker->changed.wait_for(lock, limit, [&] { return m_pWorker->finished; });
        lock.unlock();
        m_pWorker.reset();
    }
    auto worker = std::make_shared<Worker>();
    worker->connectionString = connectionString;
    worker->settings = m_settings;
    worker->notify = notify;
    m_pWorker = worker;
    std::thread(&CRtConnectionMonitor::Run, std::move(worker)).detach();
}

void CRtConnectionMonitor::Stop(bool signal)
{
    if (m_pWorker && signal) {
        const std::lock_guard lock(m_pWorker->mutex);
        m_pWorker->stop = true;
        m_pWorker->changed.notify_all();
    }
    m_pWorker.reset();
}

std::shared_ptr<qx::ado::Connection> CRtConnectionMonitor::OpenSession(const std::string& connectionString,
                                                                       const Settings& settings)
{
    auto target = qx::ado::ConnectionString::parse(connectionString);
    target.connectTimeout = settings.connectionTimeout;
    auto connection = qx::ado::Connection::create();
    connection->setConnectionTimeout(settings.connectionTimeout);
    connection->open(target.format());
    connection->setCommandTimeout(settings.commandTimeout);
    return connection;
}

void CRtConnectionMonitor::CheckReachable(const std::string& connectionString) const
{
    OpenSession(connectionString, m_settings)->executeNoRecords(kProbe);
}

void CRtConnectionMonitor::Run(std::shared_ptr<Worker> worker)
{
    const auto finish = [&] {
        const std::lock_guard lock(worker->mutex);
        worker->finished = true;
        worker->changed.notify_all();
    };
    std::shared_ptr<qx::ado::Connection> connection;
    try {
        connection = OpenSession(worker->connectionString, worker->settings);
    } catch (const std::exception&) {
        worker->ReportLost();
        finish();
        return;
    }
    for (;;) {
        try {
            connection->executeNoRecords(kProbe);
        } catch (const qx::ado::DbException& e) {
            // A query that merely took too long is no loss; it is tried again unless told to stop.
            if (e.errorClass() == qx::ado::ErrorClass::CommandTimeout && !worker->Stopped()) continue;
            worker->ReportLost();
            break;
        } catch (const std::exception&) {
            worker->ReportLost();
            break;
        }
        if (worker->WaitForStop(worker->settings.pollingInterval)) break;
    }
    connection.reset();
    finish();
}

} // namespace qx::frame
