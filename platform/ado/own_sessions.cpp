/*
 * Keeps one register for the whole process of its libpq connections, each with the server it goes
 * to and the server process behind it. Noting adds an entry, forgetting moves it to a list of
 * closed ones with the time, and the query collects the processes of both lists for one server.
 * One mutex guards both lists.
 */
#include "platform/ado/own_sessions.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>

namespace qx::ado {

namespace {

using Clock = std::chrono::steady_clock;

struct OwnSession {
    PGconn* conn;
    std::string server;
    int process;
};

struct ClosedSession {
    std::string server;
    int process;
    Clock::time_point closed;
};

// Long enough for any server process to see its client gone; short enough that the server cannot
// have given the number to another session meanwhile.
constexpr auto kClosedRemembered = std::chrono::minutes(1);
constexpr std::size_t kClosedKept = 256;

std::string serverOf(PGconn* conn)
{
    const char* host = PQhost(conn);
    const char* port = PQport(conn);
    return std::string(host ? host : "") + ":" + (port ? port : "");
}

struct OwnSessions {
    std::mutex lock;
    std::vector<OwnSession> open;
    std::deque<ClosedSession> closed; // oldest first

    // Call with the lock held. Entries stand oldest first, so the loop stops at the first one to
    // keep: of 258, two go whatever their age, then those over a minute old.
    void dropStale(Clock::time_point now)
    {
        while (!closed.empty() && (closed.size() > kClosedKept || now - closed.front().closed > kClosedRemembered))
            closed.pop_front();
    }
};

OwnSessions& ownSessions()
{
    static OwnSessions sessions;
    return sessions;
}

} // namespace

void noteOwnSession(PGconn* conn)
{
    if (!conn || PQstatus(conn) != CONNECTION_OK)
        return;
    auto& sessions = ownSessions();
    const std::lock_guard guard(sessions.lock);
    sessions.open.push_back({conn, serverOf(conn), PQbackendPID(conn)});
}

void forgetOwnSession(PGconn* conn)
{
    auto& sessions = ownSessions();
    const std::lock_guard guard(sessions.lock);
    const auto now = Clock::now();
    // The entry is copied to the closed list before it is erased; a connection never noted matches
    // nothing.
    std::erase_if(sessions.open, [&](const OwnSession& session) {
        if (session.conn != conn) return false;
        sessions.closed.push_back({session.server, session.process, now});
        return true;
    });
    sessions.dropStale(now);
}

std::vector<int> ownServerProcesses(PGconn* conn)
{
    const std::string server = serverOf(conn);
    auto& sessions = ownSessions();
    const std::lock_guard guard(sessions.lock);
    std::vector<int> processes;
    for (const OwnSession& session : sessions.open)
        if (session.server == server)
            processes.push_back(session.process);
    // Needed here too: when no connection was closed lately, nothing else has dropped the old
    // entries.
    sessions.dropStale(Clock::now());
    for (const ClosedSession& session : sessions.closed)
        if (session.server == server)
            processes.push_back(session.process);
    return processes;
}

} // namespace qx::ado
