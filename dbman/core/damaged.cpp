/*
 * Reserves a name for a damaged company database, drops it on request and sweeps up those left
 * behind. The reservation and the sweep build their lock name with the same function, so a
 * database still being worked on can be told from an abandoned one. A database that stays is
 * reported as a sentence to the single drop's caller, as an entry to the sweep's.
 */
#include "dbman/core/damaged.h"

#include "dbman/core/properties.h"
#include "platform/base/format.h"
#include "platform/dbsrv/catalog.h"

namespace qx::dbman {

namespace {

constexpr std::string_view kDamagedCompanyName = " (uszkodzona)";

std::string damagedLockName(std::string_view database)
{
    return "uszkodzona:" + std::string(database);
}

bool isDamaged(const dbsrv::DatabaseEntry& entry)
{
    if (entry.comment == kDamagedComment)
        return true;
    // As earlier versions left it: the company's comment, its name marked.
    if (!entry.comment || !dbsrv::hasSuffixedName(entry.name, kDamagedSuffix))
        return false;
    // Both marks are needed here: a suffixed database name alone, or a company name alone, does
    // not make a database one to drop. A comment that is not a JSON object gives no properties, so
    // it answers false.
    const auto properties = DatabaseProperties::parse(entry.comment);
    const auto name = properties ? properties->text(kNameProperty) : std::nullopt;
    return name && name->ends_with(kDamagedCompanyName);
}

} // namespace

std::pair<std::string, dbsrv::ExclusiveLock> damagedName(const std::shared_ptr<ado::Connection>& server,
                                                          std::string_view database)
{
    return dbsrv::heldFreeName(server, database, kDamagedSuffix, damagedLockName);
}

std::optional<std::string> dropDamaged(ado::Connection& server, std::string_view damaged)
{
    const dbsrv::AbandonedDatabase left = dbsrv::dropUnlessInUse(server, std::string(damaged));
    if (left.inUse)
        return "Uszkodzonej bazy danych " + base::inQuotes(damaged) +
               " nie usunięto, ponieważ ktoś z niej korzysta; program usunie ją, gdy nikt nie będzie z niej korzystał.";
    if (!left.failure.empty())
        return "Nie można usunąć uszkodzonej bazy danych " + base::inQuotes(damaged) + ": " + left.failure +
               "\nProgram spróbuje usunąć ją ponownie; można ją też usunąć poleceniem DROP DATABASE na serwerze.";
    return std::nullopt;
}

std::vector<dbsrv::AbandonedDatabase> removeAbandonedDamaged(const std::shared_ptr<ado::Connection>& server)
{
    std::vector<dbsrv::AbandonedDatabase> found;
    // Databases for which dropAbandoned gives nothing do not appear in the result.
    for (const dbsrv::DatabaseEntry& entry : dbsrv::listDatabases(*server))
        if (isDamaged(entry))
            if (auto left = dbsrv::dropAbandoned(server, entry.name, damagedLockName(entry.name)))
                found.push_back(std::move(*left));
    return found;
}

} // namespace qx::dbman
