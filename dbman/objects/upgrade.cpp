#include "dbman/core/properties.h"
#include "dbman/core/results.h"
#include "dbman/objects/server_checks.h"
#include "dbman/objects/validator.h"
#include "platform/base/error.h"
#include "platform/base/format.h"
#include "platform/dbsrv/catalog.h"

#include <chrono>
#include <ctime>

namespace qx::dbman {

namespace {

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

class Percent : public sql::ScriptProgress {
public:
    explicit Percent(DbEvents& events) : events_(events) {}
    void scriptProgress(long percent) override { events_.percentComplete(percent); }

private:
    DbEvents& events_;
};

// A failure of the user objects after the structure was brought up to date.
class UserObjectsLost : public base::Error {
public:
    using base::Error::Error;
};

} // namespace

std::vector<std::size_t> DbValidator::stepsFrom(std::size_t version, ado::Connection& connection) const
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

HRESULT DbValidator::updateDb(const UpgradeRequest& request, std::string& errorText)
{
    std::size_t from = 0;
    try {
        auto& conn = connection();
        const auto state = upgradeState(request.dbVersion);
        if (state.comparison == 0 && !state.scriptsMissing)
            return S_OK;
        if (state.beta)
            return kBetaDatabase;
        const auto known = schema_.indexOf(state.dbVersion);
        if (state.comparison < 0 || !known) {
            errorText = "Program nie zna wersji struktury podmiotu " + base::inQuotes(state.dbVersion) +
                        "; nie można jej zaktualizować.";
            return state.comparison < 0 ? kDatabaseNewer : E_FAIL;
        }
        from = *known;
        if (!checkServerLogin(request.server, request.sqlUser, request.sqlPassword, request.loginSecure))
            return kServerCheckFailed;
        if (auto hosts = otherHosts(conn, request.dbName); !hosts.empty()) {
            errorText = std::move(hosts);
            return kDatabaseInUse;
        }
        dropOrder(userObjectsOf(conn)); // a circle among them is refused before anything happens
    } catch (const base::Error& e) {
        errorText = e.what();
        return e.hr();
    }

    events_.processStarted();
    events_.message("Tworzenie kopii zapasowej podmiotu...");
    std::string copy;
    try {
        copy = makeUniqueDbName(request.dbName + "-kopia");
        copyDatabase(request.dbName, copy);
    } catch (const std::exception& e) {
        copy.clear();
        errorText = e.what();
        if (events_.messageBox(backupFailedText(), kYesNoDefaultNo) != kIdYes ||
            events_.messageBox(kSecondQuestion, kYesNoDefaultNo) != kIdYes) {
            events_.processCompleted();
            return kUpgradeCancelled;
        }
        errorText.clear();
    }
    events_.processCompleted();
    return runSteps(request, from, copy, errorText);
}

HRESULT DbValidator::runSteps(const UpgradeRequest& request, std::size_t from, const std::string& copy,
                              std::string& errorText)
{
    const std::string oldVersion = dbVersion();
    openLog(request.dbName);
    writeLog("\n" + std::string(72, '=') + "\n");
    writeLog("Aktualizacja podmiotu: " + request.dbName + " z wersji: " + oldVersion + " do wersji: " +
             request.dbVersion + " dnia: " + today() + "\n");
    std::shared_ptr<ado::Connection> work;
    UserObjects userObjects;
    std::size_t stepsCommitted = 0;
    try {
        work = openSibling(connection(), request.dbName);
        work->setCommandTimeout(0);
        events_.message("Przygotowywanie podmiotu do aktualizacji...");
        Percent percent(events_);
        for (const std::size_t step : stepsFrom(from, *work)) {
            const auto& target = schema_.versions()[step];
            events_.processStarted();
            work->beginTrans();
            const auto done = sql::scriptsRun(*work);
            userObjects.saveAndDrop(*work, events_);
            events_.processCompleted();

            events_.processStarted();
            events_.message("Aktualizowanie podmiotu...");
            for (const auto& script : schema_.scriptsThrough(step)) {
                if (done.count(script.name))
                    continue;
                writeLog("Zastosowano do podmiotu skrypt: " + script.name + "\n");
                sql::runAndRecord(*work, script, &percent);
            }
            writeLog("Modyfikacja wartości wersji: " + target.dbVersion + "\n");
            changeProperties(*work, request.dbName, [&](DatabaseProperties& properties) {
                properties.set(kProgramVersionProperty, target.programVersion);
                properties.set(kDbVersionProperty, target.dbVersion);
            });
            work->commitTrans();
            ++stepsCommitted;
            writeLog("Wartość wersji została zmodyfikowana\n");
            events_.processCompleted();
        }
        if (!copy.empty()) {
            try {
                setPdmName(copy, request.companyName + " (kopia z wersji " + oldVersion + ")");
            } catch (const std::exception& e) {
                writeLog(std::string("Kopia zachowała nazwę podmiotu: ") + e.what() + "\n");
            }
        }

        events_.message("Odtwarzanie obiektów użytkownika...");
        try {
            work->beginTrans();
            userObjects.restore(*work, logFolder() / (fileNameOf(request.dbName) + ".sql"), events_);
            work->commitTrans();
        } catch (const base::Error& e) {
            throw UserObjectsLost(e.hr(), e.what());
        }
        writeLog("Odtworzono obiekty użytkownika\n");
        events_.message("Odtworzono obiekty użytkownika");
        events_.message("Aktualizacja struktury podmiotu zakończona sukcesem");
        closeLog();
        return S_OK;
    } catch (const std::exception& e) {
        const HRESULT hr = dynamic_cast<const base::Error*>(&e) ? static_cast<const base::Error&>(e).hr() : E_FAIL;
        if (work && work->state() == ado::adStateOpen && work->transactionLevel() > 0) {
            try {
                work->rollbackTrans();
            } catch (const std::exception&) {
                // the session ends below anyway, and with it the transaction
            }
        }
        work.reset();
        if (dynamic_cast<const UserObjectsLost*>(&e) && copy.empty()) {
            // Without a copy the upgraded structure stays; the objects' definitions wait in the script.
            const std::string text = "Aktualizacja struktury podmiotu zakończona sukcesem.\n Nie udało się odzyskać "
                                     "obiektów uzytkownika.\n";
            writeLog(text);
            events_.message(text);
            errorText = text + e.what();
            closeLog();
            return hr;
        }
        events_.message("Aktualizacja podmiotu nie powiodła się!");
        errorText = "Aktualizacja podmiotu nie powiodła się!\n" + std::string(e.what()) + "\n";
        if (!logPath().empty())
            errorText += "Raport z aktualizacji utworzono w: " + logPath().string() + "\n";
        writeLog(base::format("Aktualizacja podmiotu nie powiodła się: %x: %s\n", static_cast<unsigned>(hr), e.what()));
        if (!copy.empty()) {
            events_.processStarted();
            events_.message("Przywracanie podmiotu...");
            std::string outcome = "Przywrócenie podmiotu powiodło się.";
            try {
                restoreFromCopy(copy, request.dbName);
            } catch (const std::exception& restoreFailure) {
                outcome = "Przywrócenie podmiotu nie udało się.";
                writeLog(std::string(restoreFailure.what()) + "\n");
                errorText += std::string(restoreFailure.what()) + "\n";
            }
            events_.message(outcome);
            errorText += outcome;
            writeLog(outcome + "\n");
            events_.processCompleted();
        } else if (stepsCommitted > 0 && !userObjects.saved().empty()) {
            // Without a copy the steps that did commit stay, and the user objects they dropped with them.
            try {
                work = openSibling(connection(), request.dbName);
                work->beginTrans();
                userObjects.restore(*work, logFolder() / (fileNameOf(request.dbName) + ".sql"), events_);
                work->commitTrans();
                writeLog("Odtworzono obiekty użytkownika\n");
                events_.message("Odtworzono obiekty użytkownika");
            } catch (const std::exception& restoreFailure) {
                const std::string text = std::string("Nie udało się odzyskać obiektów użytkownika: ") + restoreFailure.what();
                writeLog(text + "\n");
                errorText += text + "\n";
            }
        }
        closeLog();
        return kUpgradeFailed;
    }
}

} // namespace qx::dbman
