#pragma once
// Sessions of a server and who may end them, and the exclusive hold of a database that programs
// agree on: a session advisory lock named after the database, taken inside that database.

#include "platform/ado/connection.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qx::dbsrv {

struct Session {
    int processId = 0;
    std::string user;
    std::string application;
    std::string client; // the client's host name or address; "lokalnie" over the server's socket
};

// The clients' sessions on the database other than the connection's own; the server's own processes
// working there are none of them.
std::vector<Session> otherSessions(ado::Connection& connection, std::string_view database);
// The same without any session this process holds on the server: other programs' sessions alone.
std::vector<Session> otherProcessesSessions(ado::Connection& connection, std::string_view database);

// Ends every other session on the database, waiting until they are gone; how many there were.
// Throws the server's refusal when the login may not end one of them (it needs to be the other
// session's role or a member of pg_signal_backend).
int terminateSessions(ado::Connection& connection, std::string_view database);

struct LoginRights {
    bool superuser = false;
    bool createDatabases = false;
    bool signalSessions = false; // may end other roles' sessions
};
LoginRights loginRights(ado::Connection& connection);

class ExclusiveLock {
public:
    // Takes the lock of `name` for the connection's session without waiting; nothing when another
    // session holds it. Throws the server's error.
    static std::optional<ExclusiveLock> tryTake(std::shared_ptr<ado::Connection> connection, std::string name);

    ExclusiveLock(ExclusiveLock&& other) noexcept;
    ExclusiveLock& operator=(ExclusiveLock&&) = delete;
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    // Releases the lock; a lost connection has released it already.
    ~ExclusiveLock();

private:
    ExclusiveLock(std::shared_ptr<ado::Connection> connection, std::string name);

    std::shared_ptr<ado::Connection> connection_;
    std::string name_;
};

// Whether a session of the server, on whichever database, holds the lock of `name`.
bool lockHeld(ado::Connection& connection, std::string_view name);

// A database name of `name` and `suffix` (then "_1", "_2", …), `name` shortened to keep it within the
// server's 63 bytes, that no database has and whose lock (named by `lockName` after the candidate) no
// session holds; the lock comes with it, taken for the connection's session.
std::pair<std::string, ExclusiveLock> heldFreeName(const std::shared_ptr<ado::Connection>& connection,
                                                   std::string_view name, std::string_view suffix,
                                                   const std::function<std::string(std::string_view)>& lockName);
// Whether the name is one heldFreeName gives for `suffix`: "<name><suffix>" or "<name><suffix>_<n>".
bool hasSuffixedName(std::string_view database, std::string_view suffix);

} // namespace qx::dbsrv
