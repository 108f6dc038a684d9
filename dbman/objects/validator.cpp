#include "dbman/objects/validator.h"

#include "dbman/core/damaged.h"
#include "dbman/core/properties.h"
#include "platform/base/error.h"
#include "platform/base/format.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/copy.h"
#include "platform/dbsrv/sessions.h"

#include <QtCore/QString>

namespace qx::dbman {

namespace {

constexpr std::string_view kMarkerValue = "true";
// Room for "_" and a number of up to four digits after a shortened name.
constexpr std::size_t kSuffixRoom = 5;

} // namespace

CDbValidator::CDbValidator(CDbEvents& events, const VersionedSchema& schema) : CDbManager(events), schema_(schema) {}

bool CDbValidator::isVelPdm(std::string_view database, std::string_view markerName) const
{
    const auto properties = readProperties(connection(), database);
    const auto marker = properties ? properties->text(markerName) : std::nullopt;
    // The server compares the value without case.
    return marker && QString::fromStdString(*marker).compare(QString::fromUtf8(kMarkerValue.data(), kMarkerValue.size()),
                                                             Qt::CaseInsensitive) == 0;
}

std::string CDbValidator::validate(std::string_view database, std::string_view markerName)
{
    if (!isVelPdm(database, markerName))
        throw base::Error(E_FAIL, {});
    auto name = ReadPdmName(database);
    // An older structure keeps them for the upgrade, which makes them again after its steps.
    if (hasKeptUserObjects(connection()) && structureIsNewest(connection()))
        finishUserObjects(database);
    return name;
}

std::string CDbValidator::ReadPdmName(std::string_view database)
{
    dbsrv::useDatabase(connection(), database);
    auto name = pdmName();
    if (!name)
        throw base::Error(E_FAIL, {});
    return *name;
}

UpgradeState CDbValidator::upgradeState(std::string_view programDbVersion) const
{
    auto& conn = connection();
    const auto properties = readProperties(conn, conn.defaultDatabase());
    UpgradeState state;
    state.beta = properties && properties->has(kBetaProperty);
    state.dbVersion = properties ? properties->text(kDbVersionProperty).value_or("") : "";
    state.comparison = compareVersions(programDbVersion, state.dbVersion);
    if (const auto version = schema_.indexOf(programDbVersion)) {
        const auto done = sql::recordedScripts(conn);
        for (const auto& script : schema_.scriptsThrough(*version))
            state.scriptsMissing = state.scriptsMissing || !done.count(script.name);
    }
    return state;
}

bool CDbValidator::structureIsNewest(ado::Connection& connection) const
{
    const auto version = schema_.indexOf(GetDbVersion());
    return version && stepsFrom(*version, connection).empty();
}

std::string CDbValidator::GetBackupFailedText()
{
    return "Nie udało się wykonać kopii bazy danych przed wykonaniem konwersji. \n\n"
           "Aby wykonać konwersję bazy danych należy posiadać uprawnienia administratora\n"
           "serwera bazy danych PostgreSQL \n\n"
           "Czy wykonać konwersję bazy danych bez kopii zapasowej (nie zalecamy takiego działania)?";
}

std::string CDbValidator::MakeUniqueDbName(std::string_view base) const
{
    auto& conn = connection();
    if (!dbsrv::databaseExists(conn, base) && base.size() <= dbsrv::kMaxDatabaseNameBytes)
        return std::string(base);
    const std::string stem(dbsrv::shortenedName(base, dbsrv::kMaxDatabaseNameBytes - kSuffixRoom));
    for (long n = 1;; ++n) {
        std::string candidate = stem + "_" + std::to_string(n);
        if (!dbsrv::databaseExists(conn, candidate))
            return candidate;
    }
}

void CDbValidator::CopyDatabase(std::string_view source, std::string_view target, std::string_view companyNameOfCopy)
{
    auto& conn = connection();
    dbsrv::useDatabase(conn, "master");
    events_.percentComplete(20);
    try {
        // The copy takes the source's description, with its own company name when it is the program's.
        std::optional<std::string> comment = dbsrv::databaseComment(conn, source);
        if (auto properties = readProperties(conn, source); properties && comment) {
            properties->set(kNameProperty, companyNameOfCopy);
            comment = properties->serialize();
        }
        events_.percentComplete(40);
        dbsrv::copyDatabase(conn, source, target, comment);
        events_.percentComplete(60);
        events_.percentComplete(80);
    } catch (...) {
        // A move back that fails is the failure to report, in place of the copy's.
        dbsrv::useDatabase(conn, source);
        throw;
    }
    dbsrv::useDatabase(conn, source);
    events_.percentComplete(100);
}

void CDbValidator::KillSessions(std::string_view target, std::string_view toEmpty)
{
    auto& conn = connection();
    const std::string before = conn.defaultDatabase();
    dbsrv::useDatabase(conn, "master");
    const bool fromServersOwn = conn.defaultDatabase() == before;
    dbsrv::terminateSessions(conn, toEmpty);
    if (fromServersOwn)
        dbsrv::useDatabase(conn, target);
}

void CDbValidator::DropDatabase(std::string_view database)
{
    auto& conn = connection();
    const long timeout = conn.commandTimeout();
    conn.setCommandTimeout(0);
    try {
        dbsrv::useDatabase(conn, "master");
        dbsrv::dropDatabase(conn, database);
    } catch (...) {
        conn.setCommandTimeout(timeout);
        throw;
    }
    conn.setCommandTimeout(timeout);
}

std::optional<std::string> CDbValidator::RestoreFromCopy(std::string_view copy, std::string_view database)
{
    auto& conn = connection();
    const auto properties = readProperties(conn, database);
    const auto companyName = properties ? properties->text(kNameProperty) : std::nullopt;
    if (!companyName)
        throw base::Error(E_FAIL, "Podmiot " + base::inQuotes(database) + " nie ma nazwy.");
    KillSessions(copy, database);
    // The swap renames from the server's own database, where a drop would run.
    dbsrv::useDatabase(conn, "master");
    // The swap reports the steps of a copy back: each name that changes hands is a step of it.
    events_.percentComplete(20);
    std::optional<std::string> left;
    {
        // Held until it is dropped, so that no sweep takes it meanwhile.
        const auto [aside, held] = damagedName(conn.shared_from_this(), database);
        // The swap and the names go together: cut short anywhere, the database stays as it was, and
        // the damaged one never passes for a company database.
        conn.beginTrans();
        try {
            dbsrv::renameDatabase(conn, database, aside);
            events_.percentComplete(40);
            dbsrv::setDatabaseComment(conn, aside, kDamagedComment);
            events_.percentComplete(60);
            dbsrv::renameDatabase(conn, copy, database);
            events_.percentComplete(80);
            SetPdmName(database, *companyName);
            conn.commitTrans();
        } catch (...) {
            try {
                conn.rollbackTrans();
            } catch (const std::exception&) {
                // a lost session has rolled back already
            }
            throw;
        }
        // The copy stands in the database's place, as the copy back ends.
        events_.percentComplete(100);
        left = dropDamaged(conn, aside);
    }
    try {
        KillSessions(database, copy);
    } catch (const std::exception&) {
        // the copy stands in the database's place all the same: the restore is done
    }
    return left;
}

} // namespace qx::dbman
