#pragma once
// A company database that an upgrade damaged and replaced by its safety copy. It goes aside under a
// name of its own ("<db>-uszkodzona"), held by a lock of the session that puts the copy back and
// marked in its comment in the transaction that renames it, so that no list takes it for a company
// database; that session drops it once the copy stands, unless someone is on it then. One left over
// (the session killed, someone on it, a drop refused) goes with the next sweep of what runs left,
// once nobody is on it. Earlier versions left it with the company's comment and " (uszkodzona)"
// after the company name; the sweep knows those too.

#include "platform/ado/connection.h"
#include "platform/dbsrv/copy.h"
#include "platform/dbsrv/sessions.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qx::dbman {

inline constexpr std::string_view kDamagedSuffix = "-uszkodzona";
inline constexpr const char* kDamagedComment =
    "Velmora QX: baza uszkodzona przez nieudaną aktualizację, zastąpiona kopią zapasową";

// A free name for the database's damaged one, with the lock that keeps it the caller's.
std::pair<std::string, dbsrv::ExclusiveLock> damagedName(const std::shared_ptr<ado::Connection>& server,
                                                          std::string_view database);
// Drops the damaged database unless someone is on it: nobody's work is cut off. Why it stays, in a
// sentence; nothing when it went.
std::optional<std::string> dropDamaged(ado::Connection& server, std::string_view damaged);
// Drops the damaged databases no upgrade is working with and nobody is on, and names them with those
// that stay: a session on one (`inUse`) or a refused drop (`failure`).
std::vector<dbsrv::AbandonedDatabase> removeAbandonedDamaged(const std::shared_ptr<ado::Connection>& server);

} // namespace qx::dbman
