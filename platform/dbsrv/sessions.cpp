/*
 * Finds and ends the sessions on a database, and keeps advisory locks by which cooperating
 * programs mark a name as taken. The session functions read pg_stat_activity afresh at each call,
 * so their answer can be out of date as soon as it arrives. A lock belongs to the server session
 * that took it; ExclusiveLock shares ownership of that connection and gives the lock back when
 * destroyed. heldFreeName joins a free database name with its lock, and hasSuffixedName later
 * recognises names of that shape.
 */
#include "platform/dbsrv/sessions.h"

#include "platform/ado/own_sessions.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/query.h"

#include <algorithm>

namespace qx::dbsrv {

using detail::boolean;
using detail::query;
using detail::text;

namespace {

// The first key of the two-key advisory locks, so that they never meet another program's locks.
constexpr const char* kLockSpace = "1363166274"; // "QXDB"
constexpr const char* kTerminateWaitMilliseconds = "10000";
// Room for a suffix such as "-odtwarzana_12" behind a shortened name.
constexpr std::size_t kSuffixRoom = 16;

} // namespace

std::vector<Session> otherSessions(ado::Connection& connection, std::string_view database)
{
    // Client backends only: the server's own processes on the database are nobody else. Its
    // cleaner is ended by the server for a copy or a drop, and a query's helpers go with their client.
    const auto result = query(connection,
                              "SELECT pid, COALESCE(usename, ''), COALESCE(application_name, ''), "
                              "  COALESCE(client_hostname, host(client_addr), 'lokalnie') "
                              "FROM pg_stat_activity WHERE datname = $1::text AND pid <> pg_backend_pid() "
                              "  AND backend_type = 'client backend' "
                              "ORDER BY pid",
                              {std::string(database)});
    std::vector<Session> sessions;
    for (int row = 0; row < PQntuples(result.get()); ++row)
        sessions.push_back({std::stoi(text(result.get(), row, 0)), text(result.get(), row, 1),
                            text(result.get(), row, 2), text(result.get(), row, 3)});
    return sessions;
}

std::vector<Session> otherProcessesSessions(ado::Connection& connection, std::string_view database)
{
    auto sessions = otherSessions(connection, database);
    // otherSessions has left out only the session that asks; this process may hold further
    // connections, and those go here by their server process numbers.
    const std::vector<int> own = ado::ownServerProcesses(connection.handle());
    std::erase_if(sessions, [&](const Session& session) {
        return std::find(own.begin(), own.end(), session.processId) != own.end();
    });
    return sessions;
}

// The server waits up to ten seconds for each session, and the count takes in those whose call
// returned true. The asking session is left out, as it would otherwise end itself.
int terminateSessions(ado::Connection& connection, std::string_view database)
{
    const auto result = query(connection,
                              "SELECT count(*) FILTER (WHERE pg_terminate_backend(pid, $2::bigint)) "
                              "FROM pg_stat_activity WHERE datname = $1::text AND pid <> pg_backend_pid()",
                              {std::string(database), std::string(kTerminateWaitMilliseconds)});
    return std::stoi(text(result.get(), 0, 0));
}

// Reads the rights of current_user, the role in force now. A superuser counts as a member of every
// role, so signalSessions is true for one as well.
LoginRights loginRights(ado::Connection& connection)
{
    const auto result = query(connection, "SELECT rolsuper, rolcreatedb, pg_has_role('pg_signal_backend', 'MEMBER') "
                                          "FROM pg_roles WHERE rolname = current_user");
    return {boolean(result.get(), 0, 0), boolean(result.get(), 0, 1), boolean(result.get(), 0, 2)};
}

std::optional<ExclusiveLock> ExclusiveLock::tryTake(std::shared_ptr<ado::Connection> connection, std::string name)
{
    // The name is hashed to the second key, so two names with the same hash share one lock: the
    // second is then refused, never held twice by different sessions. The same session may take a
    // lock again, and each take needs its own release.
    const auto result = query(*connection, "SELECT pg_try_advisory_lock($1::integer, hashtext($2::text))",
                              {std::string(kLockSpace), name});
    if (!boolean(result.get(), 0, 0))
        return std::nullopt;
    return ExclusiveLock(std::move(connection), std::move(name));
}

ExclusiveLock::ExclusiveLock(std::shared_ptr<ado::Connection> connection, std::string name)
    : connection_(std::move(connection)), name_(std::move(name))
{
}

// Moving empties the other's connection, so its destructor returns early and the lock is released
// once.
ExclusiveLock::ExclusiveLock(ExclusiveLock&& other) noexcept
    : connection_(std::move(other.connection_)), name_(std::move(other.name_))
{
}

ExclusiveLock::~ExclusiveLock()
{
    if (!connection_ || connection_->state() != ado::adStateOpen)
        return;
    // An exception must not leave a destructor, above all while another one is unwinding the
    // stack.
    try {
        query(*connection_, "SELECT pg_advisory_unlock($1::integer, hashtext($2::text))",
              {std::string(kLockSpace), name_});
    } catch (const std::exception&) {
        // a session that is gone holds no lock
    }
}

bool lockHeld(ado::Connection& connection, std::string_view name)
{
    // The view covers the whole server, so a lock taken inside another database is found, and so
    // is one of the asking session. objsubid 2 marks a two-key lock. The casts to oid match how
    // the view shows negative keys: a hash of -1 appears as 4294967295.
    const auto result = query(connection,
                              "SELECT EXISTS (SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND granted "
                              "AND objsubid = 2 AND classid = $1::oid AND objid = hashtext($2::text)::oid)",
                              {std::string(kLockSpace), std::string(name)});
    return boolean(result.get(), 0, 0);
}

std::pair<std::string, ExclusiveLock> heldFreeName(const std::shared_ptr<ado::Connection>& connection,
                                                   std::string_view name, std::string_view suffix,
                                                   const std::function<std::string(std::string_view)>& lockName)
{
    // Only the name is shortened, so the suffix stays whole for hasSuffixedName. With 63 bytes
    // allowed, 47 are left for the name and 16 for the suffix and its number.
    const std::string stem = std::string(shortenedName(name, kMaxDatabaseNameBytes - kSuffixRoom)) + std::string(suffix);
    std::string candidate = stem;
    // For "baza" and "-odtwarzana" the candidates are "baza-odtwarzana", then "baza-odtwarzana_1",
    // "baza-odtwarzana_2" and so on, until one has neither a database nor a held lock; errors from
    // the server end the search too.
    for (int n = 1;; ++n) {
        if (!databaseExists(*connection, candidate))
            if (auto lock = ExclusiveLock::tryTake(connection, lockName(candidate)))
                return {candidate, std::move(*lock)};
        candidate = stem + "_" + std::to_string(n);
    }
}

bool hasSuffixedName(std::string_view database, std::string_view suffix)
{
    // The last occurrence counts, as the name itself may contain the suffix; a position of 0 means
    // no name stands before it. For "-tworzona", "baza-tworzona" and "baza-tworzona_12" match,
    // while "baza-tworzona_" and "baza-tworzona_1a" do not.
    const auto at = database.rfind(suffix);
    if (at == std::string_view::npos || at == 0)
        return false;
    const std::string_view rest = database.substr(at + suffix.size());
    return rest.empty() || (rest.size() > 1 && rest[0] == '_' &&
                            std::ranges::all_of(rest.substr(1), [](char c) { return c >= '0' && c <= '9'; }));
}

} // namespace qx::dbsrv
