/*
 * Brings a company database to the program's structure version. updateDb checks whether an upgrade
 * is needed and possible, makes a safety copy and calls runSteps, which works over its own
 * connection and commits each version step separately. A step keeps the definitions of the user's
 * objects and drops them before its scripts run; recreateUserObjects brings them back after the
 * last step. When a step fails the copy replaces the database, or, without a copy, the committed
 * steps stay and the objects are restored onto them. finishUserObjects completes a run that ended
 * before its objects were back.
 */
#include "dbman/core/properties.h"
#include "dbman/core/results.h"
#include "dbman/core/script_file.h"
#include "dbman/objects/server_checks.h"
#include "dbman/objects/validator.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/format.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/copy.h"
#include "platform/dbsrv/sessions.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace qx::dbman {

namespace {

// Names new copies and also recognises unfinished ones in removeAbandonedCopies, so after a change
// of the suffix that look-up passes over copies with the former one.
constexpr const char* kCopySuffix = "-kopia";

constexpr const char* kSecondQuestion =
    "Czy jesteś pewien, że chcesz wykonać konwersję bazy danych bez sporządzania\n"
    "zapasowej kopii danych? Zdecydowanie nie zalecamy takiego działania!";

std::string today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// Decides whether missing objects count as a failure: those an earlier run already reported do
// not, and an empty list gives false.
bool anyNew(const std::vector<MissingUserObject>& missing)
{
    return std::any_of(missing.begin(), missing.end(), [](const auto& object) { return !object.reportedBefore; });
}

std::string missingText(const std::vector<MissingUserObject>& missing, const std::filesystem::path& script)
{
    std::string text = "Nie udało się odzyskać obiektów uzytkownika.\n";
    for (const auto& object : missing)
        text += object.why + "\n";
    return text + "Ich definicje są w pliku " + base::quotedPath(script) + " i w tabeli pd_ObiektUzytkownika podmiotu.\n";
}

} // namespace

// Takes and gives indexes into the schema's versions. With 5 versions, 2 gives {3, 4}; 4, the
// newest, gives {4} if one of its scripts is not recorded in the database and an empty list if all
// are.
std::vector<std::size_t> CDbValidator::stepsFrom(std::size_t version, ado::Connection& connection) const
{
    std::vector<std::size_t> steps;
    for (std::size_t next = version + 1; next < schema_.versions().size(); ++next)
        steps.push_back(next);
    if (steps.empty()) {
        // The newest structure with scripts added since: they run as a step of their own.
        const auto done = sql::recordedScripts(connection);
        for (const auto& script : schema_.scriptsThrough(version))
            if (!done.count(script.name))
                return {version};
    }
    return steps;
}

std::filesystem::path CDbValidator::userObjectsScript(std::string_view database) const
{
    // The path depends on the database name alone, so a later run finds and reports the same file.
    return GetLogFolder() / (fileNameOf(database) + ".sql");
}

// Works in a transaction of its own. With undoOnNewFailure an object missing for the first time
// throws, with the causes of all missing ones, and leaves the transaction open: runSteps rolls it
// back in its handler. Otherwise whatever came back is committed and the missing objects are
// returned for the caller to report.
std::vector<MissingUserObject> CDbValidator::recreateUserObjects(ado::Connection& work, std::string_view database,
                                                                bool undoOnNewFailure)
{
    events_.message("Odtwarzanie obiektów użytkownika...");
    work.beginTrans();
    const auto missing = RestoreUserObjects(work, userObjectsScript(database), events_);
    if (undoOnNewFailure && anyNew(missing)) {
        std::string why;
        for (const auto& object : missing)
            why += object.why + "\n";
        throw base::Error(E_FAIL, why); // the caller's transaction goes back, and the definitions stay kept
    }
    work.commitTrans();
    if (missing.empty()) {
        WriteLog("Odtworzono obiekty użytkownika\n");
        events_.message("Odtworzono obiekty użytkownika");
    }
    return missing;
}

void CDbValidator::finishUserObjects(std::string_view database)
{
    // With nothing kept there is nothing to finish, and no log is opened.
    if (!hasKeptUserObjects(connection()))
        return;
    const auto work = openSibling(connection(), database);
    OpenLog(database);
    WriteLog("\n" + std::string(72, '=') + "\n");
    WriteLog("Odtwarzanie obiektów użytkownika po przerwanej aktualizacji podmiotu: " + std::string(database) +
             " dnia: " + today() + "\n");
    std::vector<MissingUserObject> missing;
    try {
        // No undo here: the structure is already the newest and no copy belongs to this run, so
        // the objects that do come back are committed.
        missing = recreateUserObjects(*work, database, false);
    } catch (const std::exception& e) {
        WriteLog(std::string("Nie udało się odtworzyć obiektów użytkownika: ") + e.what() + "\n");
        closeLog();
        throw;
    }
    std::string text;
    if (!missing.empty()) {
        text = missingText(missing, userObjectsScript(database));
        WriteLog(text);
        events_.message(text);
    }
    closeLog();
    // Thrown after the log is closed, and just for newly missing objects; updateDb turns it into
    // its error text and result. Objects reported earlier are named again in the log and the
    // message, but the call succeeds.
    if (anyNew(missing))
        throw base::Error(E_FAIL, text);
}

void CDbValidator::reportAbandonedCopies(std::string_view database)
{
    try {
        removeAbandonedCopies(database);
    } catch (const base::Error& e) {
        // The upgrade goes on: it makes a copy of its own whatever others left.
        events_.message(std::string("Nie można przejrzeć kopii pozostawionych przez przerwane aktualizacje: ") +
                        e.what());
    }
}

void CDbValidator::removeAbandonedCopies(std::string_view database)
{
    auto& conn = connection();
    for (const auto& left : dbsrv::removeAbandonedCopies(conn.shared_from_this()))
        events_.message(left.failure.empty()
                            ? "Usunięto bazę danych " + base::inQuotes(left.name) +
                                  " pozostawioną przez przerwane kopiowanie podmiotu."
                            : "Baza danych " + base::inQuotes(left.name) +
                                  " pozostała po przerwanym kopiowaniu podmiotu i nie można jej usunąć: " + left.failure +
                                  "\nMożna ją usunąć poleceniem DROP DATABASE na serwerze.");
    // Earlier versions named a copy before it was whole: one without its company's description was
    // cut short. It is only named, since nothing tells it from a database the user named so.
    const std::string copyName = std::string(database) + kCopySuffix;
    // For a database Firma this names Firma-kopia, and longer names that start so and pass
    // hasSuffixedName. That test is given the suffix alone, so the comparison of the beginning
    // keeps out the copies of other databases. Nothing is dropped in this loop.
    for (const auto& entry : dbsrv::listDatabases(conn))
        if (!entry.comment && (entry.name == copyName ||
                               (entry.name.starts_with(copyName) && dbsrv::hasSuffixedName(entry.name, kCopySuffix))))
            events_.message("Baza danych " + base::inQuotes(entry.name) +
                            " nie ma opisu podmiotu: to zapewne kopia niedokończona przez przerwaną aktualizację. "
                            "Można ją usunąć poleceniem DROP DATABASE na serwerze.");
}

// Refusals come before the copy and the first step, each with its own result code. A base::Error
// thrown by the checks gives its text and HRESULT to the caller instead of leaving the method.
HRESULT CDbValidator::updateDb(const UpgradeRequest& request, std::string& errorText)
{
    std::size_t from = 0;
    std::string oldVersion;
    try {
        auto& conn = connection();
        const auto state = upgradeState(request.dbVersion);
        // Equal versions are not enough: with scripts missing the upgrade goes on, and stepsFrom
        // then gives the current version as the one step.
        if (state.comparison == 0 && !state.scriptsMissing) {
            finishUserObjects(request.dbName); // of a run cut short after its last step
            return S_OK;
        }
        const auto known = schema_.indexOf(state.dbVersion);
        // A negative comparison means a database newer than the program. An older one whose
        // version the schema does not list is refused too, as there is no index to start the steps
        // from.
        if (state.comparison < 0 || !known) {
            errorText = "Program nie zna wersji struktury podmiotu " + base::inQuotes(state.dbVersion) +
                        "; nie można jej zaktualizować.";
            return state.comparison < 0 ? kDatabaseNewer : E_FAIL;
        }
        from = *known;
        oldVersion = state.dbVersion;
        // CheckServerLogin answers yes or no without a cause, so this refusal carries its code and
        // no text.
        if (!CheckServerLogin(request.server, request.sqlUser, request.sqlPassword, request.loginSecure))
            return kServerCheckFailed;
        // GetOtherHosts also gives a text when its look-up fails, so kDatabaseInUse covers that
        // case too and errorText then holds the cause.
        if (auto hosts = GetOtherHosts(conn, request.dbName); !hosts.empty()) {
            errorText = std::move(hosts);
            return kDatabaseInUse;
        }
        dropOrder(userObjectsOf(conn)); // a circle among them is refused before anything happens
    } catch (const base::Error& e) {
        errorText = e.what();
        return e.hr();
    }

    events_.processStarted();
    reportAbandonedCopies(request.dbName);
    events_.message("Tworzenie kopii zapasowej podmiotu...");
    // An empty name means there is no copy, and runSteps chooses its way back from a failure by
    // it.
    std::string copy;
    try {
        copy = MakeUniqueDbName(request.dbName + kCopySuffix);
        // Named as a copy from the moment it exists: a run cut short leaves no second original.
        CopyDatabase(request.dbName, copy, request.companyName + " (kopia z wersji " + oldVersion + ")");
    } catch (const std::exception& e) {
        // The name may already be set when CopyDatabase fails; left in place, it would make
        // runSteps restore from a copy that was not completed.
        copy.clear();
        errorText = e.what();
        // Going on without a copy takes two yes answers, the second asked only after the first. On
        // a refusal errorText keeps the reason the copy failed; on consent it is cleared below, so
        // that a successful upgrade returns no error text.
        if (events_.messageBox(GetBackupFailedText(), kYesNoDefaultNo) != kIdYes ||
            events_.messageBox(kSecondQuestion, kYesNoDefaultNo) != kIdYes) {
            events_.processCompleted();
            return kUpgradeCancelled;
        }
        errorText.clear();
    }
    events_.processCompleted();
    return runSteps(request, from, oldVersion, copy, errorText);
}

// The index from is the database's present version in the schema, and copy is the safety copy's
// name or empty. Returns kUpgradeFailed for an exception in the steps, after trying to undo or
// repair, and E_FAIL when the structure was upgraded without a copy but some user objects were
// newly lost.
HRESULT CDbValidator::runSteps(const UpgradeRequest& request, std::size_t from, const std::string& oldVersion,
                              const std::string& copy, std::string& errorText)
{
    OpenLog(request.dbName);
    WriteLog("\n" + std::string(72, '=') + "\n");
    WriteLog("Aktualizacja podmiotu: " + request.dbName + " z wersji: " + oldVersion + " do wersji: " +
             request.dbVersion + " dnia: " + today() + "\n");
    // Declared outside the try so that the handler can roll back and close it; it is still null
    // there when opening it was what failed.
    std::shared_ptr<ado::Connection> work;
    try {
        work = openSibling(connection(), request.dbName);
        work->setCommandTimeout(0);
        events_.message("Przygotowywanie podmiotu do aktualizacji...");
        EventsProgress percent(&events_);
        for (const std::size_t step : stepsFrom(from, *work)) {
            const auto& target = schema_.versions()[step];
            events_.processStarted();
            work->beginTrans();
            const auto done = sql::scriptsRun(*work);
            // Part of the step's transaction, so a script that fails afterwards brings the dropped
            // objects back with the rollback.
            keepAndDropUserObjects(*work, events_);
            events_.processCompleted();

            events_.processStarted();
            events_.message("Aktualizowanie podmiotu...");
            // The list holds the scripts of earlier versions too, and the recorded ones are
            // skipped: of A, B and C with A and B recorded, C alone runs. The record is read anew
            // in each step, so it includes what the steps before have run.
            for (const auto& script : schema_.scriptsThrough(step)) {
                if (done.count(script.name))
                    continue;
                // Logged before the script runs, so after a failing script the last name in the
                // log is the one that failed.
                WriteLog("Zastosowano do podmiotu skrypt: " + script.name + "\n");
                sql::runAndRecord(*work, script, &percent);
            }
            work->commitTrans();
            // The scripts a step ran are kept with it: a version left behind here makes the next
            // upgrade write it again without running them twice.
            WriteLog("Modyfikacja wartości wersji: " + target.dbVersion + "\n");
            SetVersions(target.programVersion, target.dbVersion);
            events_.processCompleted();
        }
        // Runs with the steps committed and the user objects still away; an exception from it
        // fails the upgrade just as one from a step does.
        if (request.afterSteps)
            request.afterSteps();

        // With a copy, an object that does not come back undoes the upgrade; without one the
        // structure stays and the object's definition stays kept.
        const auto missing = recreateUserObjects(*work, request.dbName, !copy.empty());
        if (!missing.empty()) {
            const std::string text = "Aktualizacja struktury podmiotu zakończona sukcesem.\n " +
                                     missingText(missing, userObjectsScript(request.dbName));
            WriteLog(text);
            events_.message(text);
            closeLog();
            // New losses get here only without a copy, since with one recreateUserObjects has
            // thrown and the handler below restores the database.
            if (anyNew(missing)) {
                errorText = text;
                return E_FAIL;
            }
            return S_OK; // those still missing were reported by an earlier run
        }
        events_.message("Aktualizacja struktury podmiotu zakończona sukcesem");
        closeLog();
        return S_OK;
    } catch (const std::exception& e) {
        // An exception other than base::Error has no HRESULT and counts as E_FAIL. The value goes
        // into the log; the caller gets kUpgradeFailed either way.
        const HRESULT hr = dynamic_cast<const base::Error*>(&e) ? static_cast<const base::Error&>(e).hr() : E_FAIL;
        // The level is zero when the failure fell outside a transaction, for example in
        // SetVersions or afterSteps, and there is nothing to roll back.
        if (work && work->state() == ado::adStateOpen && work->transactionLevel() > 0) {
            try {
                work->rollbackTrans();
            } catch (const std::exception&) {
                // The session ends below anyway, and with it the transaction; the report names the error
                // the rollback followed.
                WriteLog(base::format("Błąd w trakcie aktualizacji: %x: %s\n", static_cast<unsigned>(hr), e.what()));
            }
        }
        // Ends this session before the restore, as PostgreSQL neither drops nor renames a database
        // that is in use.
        work.reset();
        events_.message("Aktualizacja podmiotu nie powiodła się!");
        errorText = "Aktualizacja podmiotu nie powiodła się!\n" + std::string(e.what()) + "\n";
        errorText += "Raport z aktualizacji utworzono w: " + GetLogPath().string() + "\n";
        WriteLog(base::format("Aktualizacja podmiotu nie powiodła się: %x: %s\n", static_cast<unsigned>(hr), e.what()));
        // The rollback undid just the open transaction. If the third step fails, the first two are
        // already committed, and only the copy can take them back.
        if (!copy.empty()) {
            events_.processStarted();
            events_.message("Przywracanie podmiotu...");
            std::string outcome = "Przywrócenie podmiotu powiodło się.";
            // A restore that fails does not replace the upgrade's own error: its cause is added to
            // errorText and the log.
            try {
                // The damaged database that stays is told with the outcome.
                if (const auto left = RestoreFromCopy(copy, request.dbName))
                    outcome += "\n" + *left;
            } catch (const std::exception& restoreFailure) {
                outcome = "Przywrócenie podmiotu nie udało się.";
                WriteLog(std::string(restoreFailure.what()) + "\n");
                errorText += std::string(restoreFailure.what()) + "\n";
            }
            events_.message(outcome);
            errorText += outcome;
            WriteLog(outcome + "\n");
            events_.processCompleted();
        } else {
            // Without a copy the steps that did commit stay, and the user objects they dropped come back.
            try {
                // The earlier connection is closed by now, so a new one is opened. Definitions are
                // still kept if a committed step dropped objects; without any, no restoring is
                // tried. With no copy to return to, what comes back is committed even if some
                // objects are missing.
                work = openSibling(connection(), request.dbName);
                const auto missing = hasKeptUserObjects(*work) ? recreateUserObjects(*work, request.dbName, false)
                                                               : std::vector<MissingUserObject>{};
                if (!missing.empty()) {
                    const std::string text = missingText(missing, userObjectsScript(request.dbName));
                    WriteLog(text);
                    errorText += text;
                }
            } catch (const std::exception& restoreFailure) {
                const std::string text = std::string("Nie udało się odzyskać obiektów użytkownika: ") + restoreFailure.what();
                WriteLog(text + "\n");
                errorText += text + "\n";
            }
        }
        // Both branches arrive here, whether their repair worked or not; the result is the same,
        // and errorText tells how it ended.
        closeLog();
        return kUpgradeFailed;
    }
}

} // namespace qx::dbman
