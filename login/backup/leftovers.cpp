/*
 * Clears away what interrupted runs left on disk and on the server, and tells it in Polish
 * sentences that also go into the office's operation log. SweepLeftovers drives the whole:
 * RemoveLeftovers takes work folders and then databases, UndoKilledBackups adds its sentences,
 * RecordLeftovers logs the list, and the killed runs' operations are marked last. A base::Error in
 * one stage becomes a sentence and the next stage still runs, while failures of the log are kept
 * as HRESULTs for Told to put into words. A null server leaves out the database sweep, a null
 * office the logging and marking.
 */
#include "login/backup/leftovers.h"

#include "dbman/core/damaged.h"
#include "interfaces/office.h"
#include "login/backup/backupjournal.h"
#include "platform/ado/com_objects.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/format.h"
#include "platform/base/workfolder.h"
#include "platform/com/com_error.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/copy.h"
#include "platform/dbsrv/sessions.h"

#include <chrono>
#include <map>
#include <mutex>

namespace qx::login {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> folderSentences(const std::vector<base::SweptFolder>& swept)
{
    std::vector<std::string> sentences;
    for (const base::SweptFolder& folder : swept)
        sentences.push_back(base::sweepSentence(folder));
    return sentences;
}

// The run that left the database, as "pozostawioną przez <byRun>" and "pozostała po <afterRun>" say it.
struct RunKind {
    const char* byRun;
    const char* afterRun;
};
// The same words stand in two cases, accusative after "przez" and locative after "po"; a new kind
// needs both.
constexpr RunKind kRestore{"przerwaną dearchiwizację", "przerwanej dearchiwizacji"};
constexpr RunKind kCopy{"przerwane kopiowanie podmiotu", "przerwanym kopiowaniu podmiotu"};
constexpr RunKind kFailedUpgrade{"nieudaną aktualizację podmiotu", "nieudanej aktualizacji podmiotu"};

std::string databaseSentence(const dbsrv::AbandonedDatabase& left, const RunKind& run)
{
    // inUse is looked at before failure, so a database someone works in is told as waiting. After
    // that, an empty failure means it was dropped.
    const std::string name = base::inQuotes(left.name);
    if (left.inUse)
        return "Baza danych " + name + " pozostała po " + run.afterRun +
               ", lecz ktoś z niej korzysta; zostanie usunięta, gdy nikt nie będzie z niej korzystał.";
    if (left.failure.empty())
        return "Usunięto bazę danych " + name + " pozostawioną przez " + run.byRun + ".";
    return "Baza danych " + name + " pozostała po " + run.afterRun + " i nie można jej usunąć: " + left.failure +
           "\nMożna ją usunąć poleceniem DROP DATABASE na serwerze.";
}

// A database someone stays on is found again by every sweep: it is named once a day in a run of the
// program, so that the operation log does not fill with the same sentence.
bool namedTodayAlready(const std::string& database)
{
    // Both are static, so the names are shared by all sweeps of the process and forgotten when it
    // ends; the lock guards the map between threads.
    static std::mutex lock;
    static std::map<std::string, std::chrono::steady_clock::time_point> named;
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard guard(lock);
    const auto [at, first] = named.try_emplace(database, now);
    // The day runs from the last naming, not from midnight: named at hour 0, a database is silent
    // at hour 5, which leaves the time alone, and is named again at hour 24, which resets it.
    if (first || now - at->second >= std::chrono::hours(24)) {
        at->second = now;
        return false;
    }
    return true;
}

void addDatabaseSentence(std::vector<std::string>& sentences, const dbsrv::AbandonedDatabase& left, const RunKind& run)
{
    // namedTodayAlready also notes the naming, so it is asked only for a database in use; removals
    // and failures are told each time.
    if (left.inUse && namedTodayAlready(left.name))
        return;
    sentences.push_back(databaseSentence(left, run));
}

void append(std::vector<std::string>& to, std::vector<std::string> more)
{
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

} // namespace

// The sweep passes the found database's own name: "Firma-odtwarzana" gives
// "odtwarzanie:Firma-odtwarzana". A restore has to hold its lock under the same name for the sweep
// to see that it is running.
std::string RestoreLockName(std::string_view database)
{
    return "odtwarzanie:" + std::string(database);
}

std::vector<std::string> RemoveAbandonedFolders(const fs::path& folder, std::string_view prefix, bool lockless)
{
    return folderSentences(base::removeAbandonedWorkFolders(folder, prefix, lockless));
}

std::vector<std::string> RemoveAbandonedDatabases(const std::shared_ptr<ado::Connection>& server)
{
    std::vector<std::string> sentences;
    for (const dbsrv::DatabaseEntry& entry : dbsrv::listDatabases(*server)) {
        // The comment alone decides here, compared whole. A database with the suffix but some
        // other comment is neither marked nor unmarked, and is left alone.
        const bool marked = entry.comment == kRestoreStagingComment || entry.comment == kRestoreReplacedComment;
        // Made, but stopped before its mark: only when nobody works in it (a version without the
        // marks may be restoring into it).
        const bool unmarked = !entry.comment && dbsrv::hasSuffixedName(entry.name, kRestoreStagingSuffix);
        if (!marked && !unmarked)
            continue;
        // The lock lives to the end of this pass, so it is held through the drop. For a marked
        // database getting it is enough; an unmarked one must also be free of other sessions.
        const auto lock = dbsrv::takeAbandoned(server, entry.name, RestoreLockName(entry.name));
        if (!lock || (unmarked && !dbsrv::otherSessions(*server, entry.name).empty()))
            continue;
        dbsrv::AbandonedDatabase left{entry.name, false, {}};
        try {
            // A tool of the killed restore may still be at work in it.
            dbsrv::terminateSessions(*server, entry.name);
            dbsrv::dropDatabase(*server, entry.name);
        } catch (const std::exception& e) {
            left.failure = e.what();
        }
        sentences.push_back(databaseSentence(left, kRestore));
    }
    // These two may report a database in use, so they go through the once-a-day check; the loop
    // above sets inUse to false and needs none.
    for (const auto& copy : dbsrv::removeAbandonedCopies(server))
        addDatabaseSentence(sentences, copy, kCopy);
    for (const auto& damaged : dbman::removeAbandonedDamaged(server))
        addDatabaseSentence(sentences, damaged, kFailedUpgrade);
    return sentences;
}

std::vector<std::string> RemoveLeftovers(const std::shared_ptr<ado::Connection>& server)
{
    std::vector<std::string> sentences;
    try {
        sentences = folderSentences(base::removeAbandonedWorkFoldersEverywhere());
    } catch (const base::Error& e) {
        sentences.push_back(std::string("Nie można przejrzeć folderów roboczych przerwanych operacji: ") + e.what());
    }
    if (server) {
        try {
            append(sentences, RemoveAbandonedDatabases(server));
        } catch (const base::Error& e) {
            sentences.push_back(std::string("Nie można przejrzeć baz danych przerwanych operacji: ") + e.what());
        }
    }
    return sentences;
}

HRESULT OfficeLog(const std::shared_ptr<ado::Connection>& office, com::ComPtr<IRaport>& log)
{
    const HRESULT hr = log.createInstance(CLSID_CoRaport);
    if (FAILED(hr))
        return hr;
    const com::ComPtr<IDispatch> connection(ado::wrapConnection(office));
    return log->put_Connection(connection.get());
}

HRESULT LogLeftovers(const std::vector<std::string>& removed, const std::shared_ptr<ado::Connection>& office,
                     long userId)
{
    if (removed.empty() || !office)
        return S_OK;
    com::ComPtr<IRaport> log;
    HRESULT hr = OfficeLog(office, log);
    if (FAILED(hr))
        return hr;
    log->put_IdUzytkownik(userId);
    long operation = 0;
    // NowaOperacja fills in the number that ties each detail row to this operation. The first row
    // refused ends the writing with its HRESULT.
    if (FAILED(hr = log->NowaOperacja(kLeftoversOperation, "", &operation)))
        return hr;
    for (const std::string& sentence : removed)
        if (FAILED(hr = log->DodajSzczegol(operation, kOfficeDatabaseClient, sentence.c_str())))
            return hr;
    return S_OK;
}

std::vector<std::string> SweptLeftovers::Told() const
{
    std::vector<std::string> told = removed;
    if (FAILED(logged))
        told.push_back("Nie można zapisać w dzienniku operacji biura, co usunięto z pozostałości przerwanych "
                       "operacji: " + com::errorText(logged));
    if (FAILED(marked))
        told.push_back("Nie można oznaczyć w dzienniku operacji biura operacji przerwanych: " +
                       com::errorText(marked));
    return told;
}

SweptLeftovers RecordLeftovers(std::vector<std::string> removed, const std::shared_ptr<ado::Connection>& office,
                               long userId)
{
    // Logged in a statement of its own: inside the braces below, the move would come first and
    // leave the log an empty list. marked keeps its default S_OK.
    const HRESULT logged = LogLeftovers(removed, office, userId);
    return {std::move(removed), logged};
}

SweptLeftovers SweepLeftovers(const std::shared_ptr<ado::Connection>& server,
                              const std::shared_ptr<ado::Connection>& office, long userId)
{
    std::vector<std::string> removed = RemoveLeftovers(server);
    // After the work folders: an archive a kill left on its way to its name stands now, and so do the
    // stamps of its run.
    try {
        append(removed, UndoKilledBackups(server, office));
    } catch (const base::Error& e) {
        removed.push_back(std::string("Nie można przejrzeć dzienników przerwanych archiwizacji zbiorczych: ") +
                          e.what());
    }
    SweptLeftovers swept = RecordLeftovers(std::move(removed), office, userId);
    // At once, not only when the next run opens an operation.
    com::ComPtr<IRaport> log;
    // A log is opened anew, as LogLeftovers opens none when there was nothing to record, and the
    // marking is due even then. tryAs is given marked too, so that the answer to the query for
    // IRaport2 is kept for Told.
    if (office && SUCCEEDED(swept.marked = OfficeLog(office, log)))
        if (const auto running = log.tryAs<IRaport2>(&swept.marked))
            swept.marked = running->OznaczPrzerwane();
    return swept;
}

} // namespace qx::login
