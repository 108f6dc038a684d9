#include "frame/window/connmonitor.h"

#include "frame/config/commandids.h"
#include "platform/ado/connection.h"
#include "platform/ado/connection_string.h"
#include "platform/ado/error.h"
#include "platform/base/profile.h"
#include "platform/ui/message.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace qx::frame {

namespace {

constexpr const char* kProbe = "SELECT current_database()";
using Clock = std::chrono::steady_clock;

// How long the probe waits for an answer: the server's own time-out and the connection time-out
// together. A server that stays silent longer does not answer at all (stopped, or behind a network
// that drops everything): even its time-out would have answered by then.
std::chrono::milliseconds SilenceLimit(const CRtConnectionMonitor::Settings& settings)
{
    return std::chrono::seconds(std::max(settings.commandTimeout, 0) + std::max(settings.connectionTimeout, 2));
}

[[noreturn]] void RaiseLost(PGconn* conn)
{
    throw qx::ado::DbException(qx::ado::classifyServerError("", PQerrorMessage(conn), false));
}

// Runs the probe; true when it was answered, false when `stop` (a descriptor, -1 for none) became
// readable first. Raises the server's error, ConnectionLost, or ServerUnreachable after the silence limit.
bool Probe(qx::ado::Connection& connection, const CRtConnectionMonitor::Settings& settings, int stop)
{
    PGconn* conn = connection.handle();
    if (!PQsendQuery(conn, kProbe)) RaiseLost(conn);
    const auto deadline = Clock::now() + SilenceLimit(settings);
    std::optional<qx::ado::Error> failure;
    for (;;) {
        while (PQisBusy(conn)) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                throw qx::ado::DbException(qx::ado::makeError(
                    qx::ado::ErrorClass::ServerUnreachable,
                    "Serwer nie odpowiedział w ciągu " + std::to_string(SilenceLimit(settings).count() / 1000) + " s."));
            pollfd waits[2] = {{PQsocket(conn), POLLIN, 0}, {stop, POLLIN, 0}};
            const int ready = ::poll(waits, stop >= 0 ? 2 : 1, static_cast<int>(left.count()));
            if (ready < 0) {
                if (errno == EINTR) continue;
                throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
            }
            if (stop >= 0 && waits[1].revents) return false;
            if (waits[0].revents && !PQconsumeInput(conn)) RaiseLost(conn);
        }
        const qx::ado::PgResultPtr result(PQgetResult(conn));
        if (!result) break;
        const ExecStatusType status = PQresultStatus(result.get());
        if (!failure && status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
            const char* message = PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY);
            failure = qx::ado::classifyServerError(state ? state : "", message ? message : PQerrorMessage(conn), false);
        }
    }
    if (failure) throw qx::ado::DbException(std::move(*failure));
    if (PQstatus(conn) != CONNECTION_OK) RaiseLost(conn);
    return true;
}

} // namespace

// What a worker shares with the main thread: the stop signal and the report of its end.
struct CRtConnectionMonitor::Worker {
    std::string connectionString;
    Settings settings;
    QPointer<QWidget> notify;
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    bool finished = false;
    // The stop signal as a descriptor too, so that a probe waiting for the server hears it.
    int wake[2] = {-1, -1};

    Worker()
    {
        if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
            throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    }
    ~Worker()
    {
        ::close(wake[0]);
        ::close(wake[1]);
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Signal()
    {
        const std::lock_guard lock(mutex);
        if (stop) return;
        stop = true;
        const char byte = 1;
        // A full pipe already wakes the worker; nothing else can fail on a pipe both ends of which are open.
        [[maybe_unused]] const auto written = ::write(wake[1], &byte, 1);
    }
    // Waits for the stop signal at most the time; true when it came.
    bool WaitForStop(std::chrono::milliseconds time)
    {
        const auto deadline = Clock::now() + time;
        for (;;) {
            if (Stopped()) return true;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd wait{wake[0], POLLIN, 0};
            ::poll(&wait, 1, static_cast<int>(left.count()));
        }
    }
    bool Stopped()
    {
        const std::lock_guard lock(mutex);
        return stop;
    }
    // Waits at most until the deadline for the worker's end; true when it has ended.
    bool WaitForEnd(Clock::time_point deadline)
    {
        std::unique_lock lock(mutex);
        return changed.wait_until(lock, deadline, [&] { return finished; });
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
    // A forgotten worker still tears its session down, on the process's own lists and libpq's state:
    // the program's exit would destroy them under it.
    Stop(true);
    for (Thread& thread : m_ending) {
        thread.worker->Signal();
        Join(thread);
    }
}

bool CRtConnectionMonitor::Running() const
{
    if (!m_current.worker) return false;
    const std::lock_guard lock(m_current.worker->mutex);
    return !m_current.worker->finished;
}

void CRtConnectionMonitor::Start(QWidget* notify, const std::string& connectionString)
{
    if (!m_settings.enabled) return;
    if (m_current.worker) {
        m_current.worker->Signal();
        Join(m_current);
        m_current = {};
    }
    std::erase_if(m_ending, [](Thread& thread) {
        if (!thread.worker->WaitForEnd(Clock::now())) return false;
        thread.thread.join();
        return true;
    });
    auto worker = std::make_shared<Worker>();
    worker->connectionString = connectionString;
    worker->settings = m_settings;
    worker->notify = notify;
    m_current.worker = worker;
    m_current.thread = std::thread(&CRtConnectionMonitor::Run, std::move(worker));
}

void CRtConnectionMonitor::Stop(bool signal)
{
    if (!m_current.worker) return;
    if (signal) m_current.worker->Signal();
    m_ending.push_back(std::move(m_current));
    m_current = {};
}

void CRtConnectionMonitor::Join(Thread& thread)
{
    // Every wait of a worker is bounded by its time-outs, and what it touches must outlive it.
    thread.thread.join();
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
    Probe(*OpenSession(connectionString, m_settings), m_settings, -1);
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
            if (!Probe(*connection, worker->settings, worker->wake[0])) break;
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
