#pragma once
// Whether a database is one of this program's company databases, its company name, whether its
// structure must be brought up to the program's, and the upgrade itself with its safety copy.

#include "dbman/core/dbmanager.h"
#include "dbman/core/schema_versions.h"
#include "dbman/objects/user_objects.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qx::dbman {

struct UpgradeState {
    bool beta = false;
    std::string dbVersion;
    int comparison = 0;        // the program's version against the database's
    bool scriptsMissing = false; // scripts of the program's version the database has not run
};

struct UpgradeRequest {
    std::string server;
    std::string sqlUser;
    std::string sqlPassword;
    bool loginSecure = false;
    std::string dbName;
    std::string companyName;
    std::string dbVersion; // the structure version the program works with
    // Work a product hooks on an upgrade once its steps are done; what it throws fails the upgrade.
    std::function<void()> afterSteps = {};
};

class CDbValidator : public CDbManager {
public:
    explicit CDbValidator(CDbEvents& events, const VersionedSchema& schema = officeSchema());

    // Whether the database of the connection's server carries the marker with the value "true".
    bool isVelPdm(std::string_view database, std::string_view markerName) const;
    // Moves the connection to the database and answers its company name. A database of the newest
    // structure gets back the user objects an upgrade cut short left kept. Throws qx::base::Error
    // (E_FAIL) for a database that is not the program's or has no name, and for kept user objects
    // that could not be made again, naming them and their script, once.
    std::string validate(std::string_view database, std::string_view markerName);
    // Moves the connection to the database and answers its company name; E_FAIL when it has none.
    std::string ReadPdmName(std::string_view database);
    // Of the connection's current database, against the program's structure version.
    UpgradeState upgradeState(std::string_view programDbVersion) const;

    // Brings the connection's current database up to the newest structure, with a safety copy that
    // is put back when a step fails. The HRESULT of the outcome; `errorText` gets the text of a failure.
    HRESULT updateDb(const UpgradeRequest& request, std::string& errorText);

    // The question asked when the safety copy cannot be made.
    static std::string GetBackupFailedText();

    // The safety copy's operations.
    // The first free name of `base`, `base_1`, `base_2`, ..., kept within the server's 63 bytes.
    std::string MakeUniqueDbName(std::string_view base) const;
    // Copies the database under a new name, the copy bearing its own company name from the moment it
    // exists; the connection leaves the database for the copy and comes back to it after. Reports 20,
    // 40, 60, 80 and 100 per cent.
    void CopyDatabase(std::string_view source, std::string_view target, std::string_view companyNameOfCopy);
    // Ends every other session on `toEmpty`. The connection ends on the server's own database, or on
    // `target` when it was on the server's own at the start.
    void KillSessions(std::string_view target, std::string_view toEmpty);
    // Drops the database from the server's own, with no time limit meanwhile; the connection's limit
    // is back as it was, also after a failure.
    void DropDatabase(std::string_view database);
    // Puts the copy back under the database's own name, keeping the company name of the database; the
    // copy is used up and the connection ends on the restored database when it can enter it. The
    // damaged database is set aside, never lost, until the copy stands in its place, then dropped
    // unless someone is on it: why it stays, when it does.
    std::optional<std::string> RestoreFromCopy(std::string_view copy, std::string_view database);

private:
    // Drops the copies that upgrades cut short left on the server, and names them; names too a copy
    // of the database that an earlier version left without its description. A failure to look is
    // named and the upgrade goes on.
    void reportAbandonedCopies(std::string_view database);
    void removeAbandonedCopies(std::string_view database);
    HRESULT runSteps(const UpgradeRequest& request, std::size_t from, const std::string& oldVersion,
                     const std::string& copy, std::string& errorText);
    std::vector<std::size_t> stepsFrom(std::size_t version, ado::Connection& connection) const;
    bool structureIsNewest(ado::Connection& connection) const;

    // "<log folder>/<database>.sql": the definitions of the user objects being made again.
    std::filesystem::path userObjectsScript(std::string_view database) const;
    // Makes the kept user objects again in a transaction of `work`, saying so in the report and the
    // events when all came back. With `undoOnNewFailure` an object not reported before that does not
    // come back is thrown (qx::base::Error), the transaction left for the caller to roll back.
    // The objects still missing otherwise.
    std::vector<MissingUserObject> recreateUserObjects(ado::Connection& work, std::string_view database,
                                                       bool undoOnNewFailure);
    // Makes again the user objects that an upgrade cut short after its steps left kept, with a report
    // of its own. Throws qx::base::Error naming those that could not be made and were not reported before.
    void finishUserObjects(std::string_view database);

    const VersionedSchema& schema_;
};

} // namespace qx::dbman
