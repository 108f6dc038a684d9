#include "platform/ado/own_sessions.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace qx::ado {

namespace {

struct OwnSession {
    PGconn* conn;
    std::string server;
    int process;
};

std::string serverOf(PGconn* conn)
{
    const char* host = PQhost(conn);
    const char* port = PQport(conn);
    return std::string(host ? host : "") + ":" + (port ? port : "");
}

struct OwnSessions {
    std::mutex lock;
    std::vector<OwnSession> open;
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
    std::erase_if(sessions.open, [conn](const OwnSession& session) { return session.conn == conn; });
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
    return processes;
}

} // namespace qx::ado
