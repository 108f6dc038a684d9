#include "plugins/complex/backup/complexbackup.h"

#include "dbman/core/properties.h"
#include "login/archive/decompression_job.h"
#include "platform/ado/identifier.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/processors.h"
#include "platform/com/bstr.h"
#include "platform/com/com_error.h"
#include "platform/com/connection_point.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "platform/dbsrv/copy.h"
#include "plugins/complex/archive/passwordverifier.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <thread>

namespace qx::complex {

namespace {

// The manager's progress within a step, passed on while one of its calls runs, and what a restore
// tells of its database.
class ManagerSink : public com::Implements<IDbBackupManEvents, IDbBackupManEvents2> {
public:
    ManagerSink(TaskEvents& events, const RestoreWatch* restore) : events_(events), restore_(restore) {}
    HRESULT Message(const char*) override { return E_NOTIMPL; }
    HRESULT PercentComplete(long percent) override
    {
        events_.PercentComplete(percent);
        return S_OK;
    }
    HRESULT PercentComplete2(long) override { return E_NOTIMPL; }
    HRESULT ProcessStarted() override { return E_NOTIMPL; }
    HRESULT ProcessCompleted() override { return E_NOTIMPL; }
    HRESULT DatabaseInPlace(const char*) override
    {
        if (!restore_)
            return E_NOTIMPL;
        restore_->inPlace();
        return S_OK;
    }
    HRESULT ReplacedDatabaseKept(const char* text) override
    {
        if (!restore_)
            return E_NOTIMPL;
        restore_->replacedKept(text ? text : "");
        return S_OK;
    }

private:
    TaskEvents& events_;
    const RestoreWatch* restore_;
};

// One manager call of the engine, counted while it runs.
class ManagerCall {
public:
    explicit ManagerCall(std::atomic<int>& calls) : calls_(calls) { ++calls_; }
    ~ManagerCall() { --calls_; }
    ManagerCall(const ManagerCall&) = delete;
    ManagerCall& operator=(const ManagerCall&) = delete;

private:
    std::atomic<int>& calls_;
};

// Connected for the life of one manager call.
class Advised {
public:
    Advised(IDbBackupMan* manager, TaskEvents& events, const RestoreWatch* restore = nullptr)
        : manager_(manager), sink_(com::makeObject<ManagerSink>(events, restore))
    {
        if (FAILED(com::advise(manager_, sink_->identity(), IDbBackupManEvents::iid, &cookie_)))
            cookie_ = 0;
    }
    ~Advised()
    {
        if (cookie_ != 0)
            com::unadvise(manager_, IDbBackupManEvents::iid, cookie_);
    }
    Advised(const Advised&) = delete;
    Advised& operator=(const Advised&) = delete;

private:
    IDbBackupMan* manager_;
    com::ComPtr<com::ComObject<ManagerSink>> sink_;
    DWORD cookie_ = 0;
};

std::string nameOf(const DatabaseRow& row)
{
    return row.fullName.empty() ? row.database : row.fullName;
}

void removeTree(const fs::path& folder)
{
    std::error_code ignored;
    if (!folder.empty())
        fs::remove_all(folder, ignored);
}

fs::path carFile(const std::string& folder, const std::string& name)
{
    return fs::path(folder) / (name + ".car");
}

// The volumes of one single-database archive beside `path` (".iar", ".i01", … as long as they go on).
std::vector<fs::path> volumesOf(const fs::path& path, bool compressed)
{
    std::vector<fs::path> files;
    std::error_code ignored;
    for (int index = 0;; ++index) {
        fs::path file = path;
        file.replace_extension(entryExtension(compressed, index));
        if (!fs::exists(file, ignored))
            break;
        files.push_back(std::move(file));
        if (!compressed)
            break;
    }
    return files;
}

RunResult partialResult(std::vector<std::string> failed, const std::string& what)
{
    RunResult result;
    if (failed.empty()) {
        result.message = what + " zakończona powodzeniem.";
        return result;
    }
    result.hr = kSomeDatabasesFailed;
    result.message = what + " nie objęła wszystkich baz danych. Nie wykonano jej dla:";
    for (const std::string& name : failed)
        result.message += "\n- " + name;
    result.failed = std::move(failed);
    return result;
}

RunResult stoppedResult(const base::Error& e, std::vector<std::string> notDone)
{
    RunResult result;
    result.hr = e.hr();
    result.message = e.what();
    if (!notDone.empty()) {
        result.message += "\nNie wykonano dla:";
        for (const std::string& name : notDone)
            result.message += "\n- " + name;
    }
    result.failed = std::move(notDone);
    return result;
}

// The office connection back on the office database; a failure there is the run's too.
void ReturnToOffice(ado::Connection& office, const std::string& database, RunResult& result)
{
    try {
        office.executeNoRecords("use " + ado::quotedIdentifier(database));
    } catch (const base::Error& e) {
        if (SUCCEEDED(result.hr))
            result.hr = e.hr();
        result.message += "\n" + std::string(e.what());
    }
}

// The progress of one database's dump on a worker, handed to the run, which fires it on its own thread.
class WorkerProgress : public TaskEvents {
public:
    explicit WorkerProgress(std::function<void(long)> percent) : percent_(std::move(percent)) {}
    void PercentComplete(long percent) override { percent_(percent); }
    void PercentComplete2(long) override {}
    void ProcessStarted(const std::string&) override {}
    void ProcessCompleted(const std::string&) override {}

private:
    std::function<void(long)> percent_;
};

constexpr const char* kBackupStopped = "Archiwizację przerwał użytkownik.";
constexpr const char* kEntryNotCarried =
    "Wpis archiwizacji, z której odtworzono bazę danych biura, może w jej dzienniku operacji wyglądać na "
    "przerwany: ";

// The stamp of the last backup (date and user in the database's parameters, which the exit question
// and periodic archiving read) goes in before the database is dumped, so that the copy carries it and
// a database restored from the archive reads the backup that made the archive. When the copy does not
// reach the archive, the stamp the database held before is put back: by the run, or, should the run
// be killed, by the next sweep from the run's journal. Failures become notes of the run.
class BackupStamp {
public:
    BackupStamp() = default;
    BackupStamp(IDbBackupMan& manager, const DatabaseRow& row, const std::string& user, const std::string& journal,
                std::vector<std::string>& notes)
        : row_(&row)
    {
        const auto stamper = com::ComPtr<IDbBackupMan>(&manager).tryAs<IDbBackupMan2>();
        const HRESULT hr = stamper ? stamper->ReplaceBackupInfo(row.server.c_str(), row.sqlUser.c_str(),
                                                                row.sqlPassword.c_str(), row.database.c_str(),
                                                                row.loginSecure, user.c_str(),
                                                                journal.empty() ? nullptr : journal.c_str(), &date_,
                                                                &user_)
                                   : E_NOINTERFACE;
        made_ = SUCCEEDED(hr);
        if (!made_)
            notes.push_back("Nie zapisano daty archiwizacji w bazie danych " + nameOf(row) + ": " + failureText(hr));
    }

    void PutBack(IDbBackupMan& manager, std::vector<std::string>& notes)
    {
        if (!made_)
            return;
        made_ = false;
        const HRESULT hr = com::ComPtr<IDbBackupMan>(&manager).as<IDbBackupMan2>()->PutBackupInfo(
            row_->server.c_str(), row_->sqlUser.c_str(), row_->sqlPassword.c_str(), row_->database.c_str(),
            row_->loginSecure, date_, user_);
        if (FAILED(hr))
            notes.push_back("Nie przywrócono poprzedniej daty archiwizacji w bazie danych " + nameOf(*row_) +
                            ", choć jej kopia nie trafiła do archiwum: " + failureText(hr));
    }

private:
    const DatabaseRow* row_ = nullptr;
    com::Variant date_;
    com::Variant user_;
    bool made_ = false;
};

// The properties of the office database whose copy the group holds: a dump keeps the database's
// comment, and with it the properties. A packed copy is unpacked into `folder` for it, and the group
// then holds the dump, so that it is not unpacked twice. Empty when the copy carries none.
dbman::DatabaseProperties propertiesOfCopy(ExtractedGroup& group, const std::string& password, const fs::path& folder,
                                           const archive::ProgressCallback& progress, archive::JobControl& control)
{
    fs::path dump = group.files.front();
    if (dump.extension() == entryExtension(true, 0)) {
        base::createFolders(folder);
        archive::ArchiveParams params;
        params.sourceFolder = folder.string();
        params.volumesFolder = dump.parent_path().string();
        params.archiveName = dump.stem().string();
        params.password = password;
        params.overwrite = true;
        archive::DecompressArchive(params, progress, std::chrono::milliseconds(200), &control);
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(entry.path());
        if (files.size() != 1)
            throw base::Error(E_FAIL, "Archiwum " + base::quotedPath(group.files.front()) +
                                          " nie zawiera kopii bazy danych.");
        dump = files.front();
        group.files = {dump};
    }
    return dbman::DatabaseProperties::parse(dbsrv::readDumpContents(dump).comment).value_or(dbman::DatabaseProperties());
}

} // namespace

// One database's dump as a worker left it.
struct ComplexBackupEngine::Dumped {
    bool ready = false;
    std::string error;
    std::vector<fs::path> files;
    BackupStamp stamp;
    std::vector<std::string> notes;
};

// Dumps the request's databases on worker threads, each worker with a backup manager of its own,
// and hands the results over in the list's order. Workers take the databases in order; after a stop
// they skip what they have not begun. Every event reaches the run's events on the thread that waits:
// the progress of the database it waits for is handed over and fired there, in the order it came.
class ComplexBackupEngine::Workers {
public:
    Workers(ComplexBackupEngine& engine, const BackupRequest& request, fs::path singles, TaskEvents& events,
            std::vector<std::string>& notes)
        : engine_(engine), request_(request), singles_(std::move(singles)), events_(events), notes_(notes),
          results_(request.databases.size())
    {
        const std::size_t count =
            std::min<std::size_t>(static_cast<std::size_t>(engine.workers_), std::max<std::size_t>(1, results_.size()));
        std::vector<com::ComPtr<IDbBackupMan>> managers{engine.manager_};
        for (std::size_t i = 1; i < count; ++i) {
            auto manager = com::ComPtr<IDbBackupMan>::create(CLSID_CoDbBackupMan);
            com::check(manager->PutWorkingFolder(request.workingFolder.c_str()));
            com::check(manager->PutOverwrite(1));
            managers.push_back(manager);
            const std::lock_guard lock(engine.managersLock_);
            engine.managers_.push_back(std::move(manager));
        }
        for (auto& manager : managers)
            threads_.emplace_back([this, manager] { Work(*manager); });
    }
    ~Workers()
    {
        // A run that ends before taking every result stops the dumps still going.
        stopping_ = true;
        if (waited_ < results_.size())
            engine_.StopManagers();
        for (std::thread& thread : threads_)
            thread.join();
        // Copies the run never took reach no archive.
        for (std::size_t index = waited_; index < results_.size(); ++index) {
            Dumped& left = results_[index];
            left.stamp.PutBack(*engine_.manager_, left.notes);
            notes_.insert(notes_.end(), left.notes.begin(), left.notes.end());
        }
        const std::lock_guard lock(engine_.managersLock_);
        engine_.managers_.clear();
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // The dump of the database at `index`, firing its progress meanwhile.
    Dumped Wait(std::size_t index)
    {
        std::unique_lock lock(lock_);
        awaited_ = index;
        for (;;) {
            done_.wait(lock, [&] { return results_[index].ready || !percents_.empty(); });
            if (percents_.empty())
                break;
            const std::vector<long> percents = std::exchange(percents_, {});
            lock.unlock();
            for (const long percent : percents)
                events_.PercentComplete(percent);
            lock.lock();
        }
        ++waited_;
        return std::move(results_[index]);
    }

private:
    void Work(IDbBackupMan& manager)
    {
        for (std::size_t index; (index = next_++) < results_.size();) {
            Dumped dumped;
            if (stopping_ || !engine_.KeepGoing()) {
                dumped.error = kBackupStopped;
            } else {
                const fs::path single = singles_ / ("cbtf_" + entryNumber(static_cast<int>(index)) +
                                                    entryExtension(request_.compress, 0));
                WorkerProgress progress([this, index](long percent) { Progress(index, percent); });
                const DatabaseRow& row = request_.databases[index];
                // A stamp that fails matters only for a database that is backed up.
                std::vector<std::string> stampNotes;
                dumped.stamp = BackupStamp(manager, row, request_.stampUser, request_.journal, stampNotes);
                if (engine_.BackupDatabase(manager, progress, row, single.string(), request_.password,
                                           request_.compress, dumped.error)) {
                    dumped.files = volumesOf(single, request_.compress);
                    // The complex archive holds a database as the ".iar" and ".i01" pair, or one ".bak".
                    if (dumped.files.size() != (request_.compress ? 2u : 1u))
                        dumped.error = "Menedżer kopii zostawił " + std::to_string(dumped.files.size()) +
                                       " plików archiwum " + base::quotedPath(single) + " zamiast " +
                                       (request_.compress ? "dwóch (.iar i .i01)." : "jednego.");
                }
                if (dumped.error.empty())
                    dumped.notes = std::move(stampNotes);
                else
                    dumped.stamp.PutBack(manager, dumped.notes);
            }
            {
                const std::lock_guard lock(lock_);
                dumped.ready = true;
                results_[index] = std::move(dumped);
            }
            done_.notify_all();
        }
    }

    // A database's progress counts only while the run waits for it.
    void Progress(std::size_t index, long percent)
    {
        {
            const std::lock_guard lock(lock_);
            if (index != awaited_)
                return;
            percents_.push_back(percent);
        }
        done_.notify_all();
    }

    ComplexBackupEngine& engine_;
    const BackupRequest& request_;
    const fs::path singles_;
    TaskEvents& events_;
    std::vector<std::string>& notes_;
    std::mutex lock_;
    std::condition_variable done_;
    std::vector<Dumped> results_;
    std::size_t awaited_ = std::numeric_limits<std::size_t>::max();
    std::vector<long> percents_;
    std::atomic<std::size_t> next_{0};
    std::size_t waited_ = 0;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};

int ComplexBackupEngine::DefaultWorkers()
{
    // A dump keeps about two processors busy: the server's process and pg_dump, then the archive's coder.
    // Alone it leaves them idle while pg_dump starts and while the archive's last piece is coded, so
    // even two processors take a second dump.
    return std::clamp(static_cast<int>(base::usableProcessors()) / 2, 2, 8);
}

std::string failureText(HRESULT hr)
{
    return com::ComError(hr, com::takeErrorInfo()).description();
}

ComplexBackupEngine::ComplexBackupEngine(com::ComPtr<IDbBackupMan> manager, TaskEvents& events, OperationLog* log,
                                         std::function<bool(const std::string&)> question)
    : manager_(std::move(manager)), events_(events), log_(log), question_(std::move(question))
{
}

// What runs, for the question of Abort.
class ComplexBackupEngine::RunningScope {
public:
    RunningScope(ComplexBackupEngine& engine, Running running) : engine_(engine) { engine_.running_ = running; }
    ~RunningScope() { engine_.running_ = Running::Nothing; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    ComplexBackupEngine& engine_;
};

HRESULT ComplexBackupEngine::Abort()
{
    // Between the managers' calls nothing is asked: the run stops at its next check, and the manager,
    // with no call to stop, says so.
    if (managerCalls_.load() == 0) {
        abort_ = true;
        officeCopy_.Abort();
        return manager_ ? S_FALSE : S_OK;
    }
    const Running running = running_.load();
    if (question_ && !question_(running == Running::Restore ? "Czy na pewno przerwać dearchiwizację ?"
                                                             : "Czy na pewno przerwać archiwizację ?"))
        return S_FALSE;
    abort_ = true;
    officeCopy_.Abort();
    StopManagers();
    return S_OK;
}

void ComplexBackupEngine::StopManagers()
{
    const auto stop = [](const com::ComPtr<IDbBackupMan>& manager) {
        if (const auto quiet = manager.tryAs<IDbBackupMan2>())
            quiet->Stop();
        else
            manager->Abort(0);
    };
    if (manager_)
        stop(manager_);
    const std::lock_guard lock(managersLock_);
    for (const auto& manager : managers_)
        stop(manager);
}

ArchiveControl ComplexBackupEngine::Control()
{
    ArchiveControl control;
    control.percent = [this](int percent) { events_.PercentComplete(percent); };
    control.keepGoing = [this] { return KeepGoing(); };
    control.locatePart = locatePart_;
    // Under the office's row of the run's operation.
    control.notice = [this](const std::string& text) {
        if (log_)
            log_->AddRow(kOfficeDatabaseClient, text);
    };
    return control;
}

void ComplexBackupEngine::RemoveTemporaryFiles(const fs::path& folder)
{
    if (waitCursor_)
        waitCursor_(true);
    removeTree(folder);
    if (waitCursor_)
        waitCursor_(false);
}

void ComplexBackupEngine::Step(TaskEvents& events, int total)
{
    events.PercentComplete2(std::min(100, step_ * 100 / std::max(total, 1)));
    ++step_;
}

bool ComplexBackupEngine::BackupDatabase(IDbBackupMan& manager, TaskEvents& events, const DatabaseRow& row,
                                         const std::string& archivePath, const std::string& password, bool compress,
                                         std::string& error)
{
    const ManagerCall call(managerCalls_);
    HRESULT hr;
    // Packed while it is dumped where the manager can.
    const auto joined = compress ? com::ComPtr<IDbBackupMan>(&manager).tryAs<IDbBackupMan2>() : nullptr;
    if (joined) {
        const Advised advised(&manager, events);
        hr = joined->BackupArchive(row.server.c_str(), row.sqlUser.c_str(), row.sqlPassword.c_str(),
                                   row.database.c_str(), row.fullName.c_str(), row.loginSecure, archivePath.c_str(),
                                   password.c_str());
    } else {
        {
            const Advised advised(&manager, events);
            hr = manager.Backup(row.server.c_str(), row.sqlUser.c_str(), row.sqlPassword.c_str(),
                                row.database.c_str(), row.fullName.c_str(), row.loginSecure, archivePath.c_str(),
                                password.c_str());
        }
        if (SUCCEEDED(hr)) {
            const Advised advised(&manager, events);
            hr = manager.Compress(compress);
        }
    }
    if (FAILED(hr))
        error = failureText(hr);
    return SUCCEEDED(hr);
}

RunResult ComplexBackupEngine::Backup(const BackupRequest& request)
{
    const RunningScope running(*this, Running::Backup);
    abort_ = false;
    step_ = 1;
    const fs::path base = fs::path(request.archiveFolder) / request.archiveName;
    const fs::path car = carFile(request.archiveFolder, request.archiveName);
    std::error_code ignored;
    if (!request.overwrite && fs::exists(car, ignored) &&
        !(overwriteQuestion_ && overwriteQuestion_("Archiwum o podanej nazwie już istnieje.\nCzy nadpisać archiwum.")))
        return RunResult::Ended(E_FAIL, "Archiwum " + base::quotedPath(car) +
                                            " już istnieje, a nadpisywanie archiwów jest wyłączone.");

    fs::path temporary;
    std::vector<std::string> failed;
    std::vector<std::string> notes;
    std::vector<BackupStamp> stamped;
    std::size_t next = 0;
    try {
        com::check(manager_->PutWorkingFolder(request.workingFolder.c_str()), manager_.get(), IDbBackupMan::iid);
        com::check(manager_->PutOverwrite(1), manager_.get(), IDbBackupMan::iid);
        com::Bstr folder;
        com::check(manager_->GenerateTmpDir(request.workingFolder.c_str(), &folder), manager_.get(), IDbBackupMan::iid);
        temporary = folder.str();
        const fs::path singles = temporary / "archiwa";
        base::createFolders(singles);
        // The log's operation opens with the first database, before the office's copy is made,
        // which names it.
        if (log_)
            log_->Open("Archiwizacja zbiorcza");
        if (request.beforeOfficeDump)
            request.beforeOfficeDump();

        // Two steps a database out of R + 2 halves: the whole run is step × 50 / (R + 2).
        const int total = static_cast<int>(request.databases.size()) * 2 + 4;
        ArchiveHead head;
        head.compressed = request.compress;
        head.passwordVerifier = makePasswordVerifier(request.password);
        std::vector<EntryGroup> databases;
        {
            Workers workers(*this, request, singles, events_, notes);
            for (; next < request.databases.size(); ++next) {
                if (!KeepGoing())
                    throw base::Error(E_ABORT, kBackupStopped);
                const DatabaseRow& row = request.databases[next];
                const bool office = next == 0;
                events_.ProcessStarted("Archiwizacja podmiotu " + nameOf(row));
                Dumped dumped = workers.Wait(next);
                notes.insert(notes.end(), dumped.notes.begin(), dumped.notes.end());
                Step(events_, total);
                databases.push_back({office ? kOfficeGroupId : row.id, {}});
                if (!dumped.error.empty()) {
                    ++step_; // a database that failed has no packing step to show
                    events_.ProcessCompleted(kStepFailed);
                    if (log_)
                        log_->AddRow(row.id, kOperationFailedStatus);
                    failed.push_back(nameOf(row) + ": " + dumped.error);
                    continue;
                }
                Step(events_, total);
                events_.ProcessCompleted(kStepOk);
                if (log_)
                    log_->AddRow(row.id, kStatusOk);
                databases.back().files = std::move(dumped.files);
                stamped.push_back(std::move(dumped.stamp));
                if (!office)
                    head.list.push_back({row.id, row.server, row.sqlUser, row.database, row.fullName, row.loginSecure});
            }
        }
        if (!KeepGoing())
            throw base::Error(E_ABORT, kBackupStopped);

        ArchiveControl control = Control();
        control.begun = [this] { events_.ProcessStarted("Tworzenie archiwum zbiorczego"); };
        try {
            writeComplexArchive(base, head, databases, request.maxSectorsPerVolume, control);
        } catch (...) {
            events_.ProcessCompleted(kStepFailed);
            throw;
        }
        events_.ProcessCompleted(kStepOk);
        events_.PercentComplete2(100);
    } catch (const base::Error& e) {
        RemoveTemporaryFiles(temporary);
        if (log_)
            log_->Close(false);
        for (BackupStamp& stamp : stamped)
            stamp.PutBack(*manager_, notes);
        std::vector<std::string> notDone;
        for (std::size_t i = next; i < request.databases.size(); ++i)
            notDone.push_back(nameOf(request.databases[i]));
        RunResult result = stoppedResult(e, std::move(notDone));
        result.notes = std::move(notes);
        return result;
    }
    RemoveTemporaryFiles(temporary);
    if (log_)
        log_->Close(true);
    RunResult result = partialResult(std::move(failed), "Archiwizacja zbiorcza");
    result.notes = std::move(notes);
    return result;
}

std::string ComplexBackupEngine::OfficeRefusal(ExtractedArchive& archive, const std::string& password,
                                               const fs::path& folder, ado::Connection& office,
                                               const std::string& officeDatabase, std::optional<long>& backupEntry)
{
    const auto group = std::find_if(archive.groups.begin(), archive.groups.end(),
                                    [](const ExtractedGroup& g) { return g.databaseId == kOfficeGroupId; });
    if (group == archive.groups.end())
        return {};
    // Archives of earlier versions name their office; any other's office is named by its copy.
    std::string identity = archive.officeIdentity;
    if (identity.empty()) {
        try {
            const auto properties = propertiesOfCopy(
                *group, password, folder, [this](int percent) { events_.PercentComplete(percent); }, officeCopy_);
            identity = properties.text(dbman::kIdentityProperty).value_or("");
            const std::string entry = properties.text(dbman::kBackupOperationProperty).value_or("");
            if (!entry.empty() && std::all_of(entry.begin(), entry.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                entry.size() < 10)
                backupEntry = std::stol(entry);
        } catch (const base::Error& e) {
            return "nie można odczytać kopii bazy danych biura: " + std::string(e.what());
        }
    }
    // Another office's database never replaces this one; a copy that carries no identity counts as
    // another office's.
    if (identity == dbman::databaseIdentity(office, officeDatabase))
        return {};
    return "archiwum pochodzi z innego biura rachunkowego; bazy danych biura nie zastąpiono";
}

bool ComplexBackupEngine::RestoreDatabase(const RestoreTarget& row, const ExtractedGroup& group,
                                          const std::string& password, const RestoreWatch& watch, int total,
                                          std::string& error)
{
    const DatabaseRow& target = row.target;
    const ManagerCall call(managerCalls_);
    HRESULT hr;
    // The restore proper ends as the database stands: its step is told then, before the manager drops
    // the copy it replaced; a manager that does not tell has it told once its call is over.
    int steps = 2;
    const RestoreWatch stands{[&] {
                                  for (; steps > 0; --steps)
                                      Step(events_, total);
                                  watch.inPlace();
                              },
                              watch.replacedKept};
    // Unpacked and restored at once where the manager can.
    if (const auto joined = manager_.tryAs<IDbBackupMan2>()) {
        const Advised advised(manager_.get(), events_, &stands);
        hr = joined->RestoreArchive(group.files.front().c_str(), password.c_str(), target.server.c_str(),
                                    target.sqlUser.c_str(), target.sqlPassword.c_str(), target.database.c_str(),
                                    target.fullName.c_str(), target.loginSecure);
    } else {
        {
            const Advised advised(manager_.get(), events_);
            hr = manager_->Decompress(group.files.front().c_str(), password.c_str());
        }
        Step(events_, total);
        --steps;
        if (FAILED(hr)) {
            ++step_;
            steps = 0;
        } else {
            const Advised advised(manager_.get(), events_, &stands);
            hr = manager_->Restore(target.server.c_str(), target.sqlUser.c_str(), target.sqlPassword.c_str(),
                                   target.database.c_str(), target.fullName.c_str(), target.loginSecure);
        }
    }
    for (; steps > 0; --steps)
        Step(events_, total);
    if (FAILED(hr))
        error = failureText(hr);
    return SUCCEEDED(hr);
}

void ComplexBackupEngine::Record(const RestoreTarget& row, bool done)
{
    if (log_)
        log_->AddRow(row.target.id, done ? kStatusOk : kOperationFailedStatus);
}

bool ComplexBackupEngine::RestoreAndRecord(const RestoreTarget& row, const ExtractedGroup& group,
                                           const std::string& password, int total, std::string& error)
{
    const bool office = row.groupId == kOfficeGroupId;
    bool placed = false;
    // Recorded the moment the database stands, before the manager drops the one it replaced: a run
    // killed meanwhile leaves its row.
    const RestoreWatch watch{[&] {
                                 placed = true;
                                 if (office)
                                     PutBackupEntry();
                                 if (office && log_)
                                     log_->OfficeDatabaseReplaced();
                                 Record(row, true);
                                 events_.ProcessCompleted(kStepOk);
                             },
                             [&](const std::string& text) {
                                 if (log_)
                                     log_->AddRow(row.target.id, text);
                             }};
    const bool restored = RestoreDatabase(row, group, password, watch, total, error);
    if (placed) {
        // What failed after the database stood concerns only the tidying up.
        if (!error.empty() && log_)
            log_->AddRow(row.target.id, error);
        return true;
    }
    if (office && restored)
        PutBackupEntry();
    if (office && log_)
        log_->OfficeDatabaseReplaced();
    // A manager that does not tell when the database stands has it recorded once the call is over.
    if (restored) {
        Record(row, true);
        events_.ProcessCompleted(kStepOk);
    }
    return restored;
}

void ComplexBackupEngine::PutBackupEntry()
{
    if (!entryKept_)
        return;
    entryKept_ = false;
    try {
        carrier_->Put();
    } catch (const base::Error& e) {
        restoreNotes_.push_back(kEntryNotCarried + std::string(e.what()));
    }
}

RunResult ComplexBackupEngine::Restore(const RestoreRequest& request, const std::shared_ptr<ado::Connection>& office,
                                       const std::string& officeDatabase)
{
    const RunningScope running(*this, Running::Restore);
    abort_ = false;
    step_ = 1;
    entryKept_ = false;
    restoreNotes_.clear();
    std::vector<std::string> failed;
    fs::path temporary;
    bool onMaster = false;
    bool keepTemporary = false;
    std::size_t next = 0;
    if (log_)
        log_->Open("Dearchiwizacja zbiorcza");
    try {
        const ArchiveHead head = readArchiveHead(request.archiveFile, Control());
        if (!passwordMatches(head.passwordVerifier, request.password))
            throw base::Error(E_ACCESSDENIED, "Podane hasło nie jest hasłem tego archiwum zbiorczego.");
        bool restoresOffice =
            std::any_of(request.databases.begin(), request.databases.end(),
                        [](const RestoreTarget& row) { return row.groupId == kOfficeGroupId; });
        if (restoresOffice && !office)
            throw base::Error(E_POINTER, "Odtworzenie bazy danych biura wymaga połączenia z nią.");
        // Every restore leaves the office database while it runs, the office's own or not.
        if (office) {
            office->executeNoRecords("use master");
            onMaster = true;
        }

        com::check(manager_->PutOverwrite(1), manager_.get(), IDbBackupMan::iid);
        com::Bstr folder;
        com::check(manager_->GenerateTmpDir(request.workingFolder.c_str(), &folder), manager_.get(), IDbBackupMan::iid);
        temporary = folder.str();
        const fs::path unpacked = temporary / "zbiorcze";
        base::createFolders(unpacked);

        const int total = static_cast<int>(request.databases.size()) * 2 + 2;
        events_.ProcessStarted("Dekompozycja archiwum zbiorczego");
        fs::path base = request.archiveFile;
        base.replace_filename(archiveNameOf(base));
        ExtractedArchive extracted;
        try {
            extracted = extractComplexArchive(base, unpacked, Control());
        } catch (const FirstPartMissing&) {
            // Nothing was unpacked: the run ends at once, its folder as it was made.
            keepTemporary = true;
            throw;
        } catch (...) {
            events_.ProcessCompleted(kStepFailed);
            throw;
        }
        Step(events_, total);
        ++step_;
        events_.ProcessCompleted(kStepOk);
        std::string officeRefused;
        std::optional<long> backupEntry;
        if (restoresOffice) {
            officeRefused =
                OfficeRefusal(extracted, request.password, temporary / "biuro", *office, officeDatabase, backupEntry);
            restoresOffice = officeRefused.empty();
        }
        if (restoresOffice) {
            if (backupEntry && carrier_) {
                try {
                    entryKept_ = carrier_->Keep(*backupEntry);
                } catch (const base::Error& e) {
                    restoreNotes_.push_back(kEntryNotCarried + std::string(e.what()));
                }
            }
        }
        const std::vector<ExtractedGroup>& groups = extracted.groups;
        for (; next < request.databases.size(); ++next) {
            if (!KeepGoing())
                throw base::Error(E_ABORT, "Dearchiwizację przerwał użytkownik.");
            const RestoreTarget& row = request.databases[next];
            const bool officeRow = row.groupId == kOfficeGroupId;
            events_.ProcessStarted("Dearchiwizacja podmiotu " + nameOf(row.target));
            const auto group = std::find_if(groups.begin(), groups.end(),
                                            [&](const ExtractedGroup& g) { return g.databaseId == row.groupId; });
            std::string error;
            bool unpacked = false;
            if (officeRow && !officeRefused.empty()) {
                error = officeRefused;
            } else if (group == groups.end()) {
                error = officeRow ? "archiwum nie zawiera kopii bazy danych biura"
                                  : "archiwum nie zawiera kopii tej bazy danych";
            } else {
                if (RestoreAndRecord(row, *group, request.password, total, error))
                    continue;
                unpacked = true;
            }
            // A database that was not unpacked or restored has its two steps all the same.
            if (!unpacked) {
                Step(events_, total);
                Step(events_, total);
            }
            Record(row, false);
            events_.ProcessCompleted(kStepFailed);
            failed.push_back(nameOf(row.target) + ": " + error);
        }
        events_.PercentComplete2(100);
    } catch (const base::Error& e) {
        std::vector<std::string> notDone;
        for (std::size_t i = next; i < request.databases.size(); ++i)
            notDone.push_back(nameOf(request.databases[i].target));
        RunResult result = stoppedResult(e, std::move(notDone));
        result.notes = std::move(restoreNotes_);
        if (onMaster)
            ReturnToOffice(*office, officeDatabase, result);
        if (!keepTemporary)
            RemoveTemporaryFiles(temporary);
        if (log_)
            log_->Close(false);
        return result;
    }
    // The unpacked copies are whole databases: they do not stay behind.
    RemoveTemporaryFiles(temporary);
    RunResult result = partialResult(std::move(failed), "Dearchiwizacja zbiorcza");
    result.notes = std::move(restoreNotes_);
    if (onMaster)
        ReturnToOffice(*office, officeDatabase, result);
    if (log_)
        log_->Close(SUCCEEDED(result.hr) || result.hr == kSomeDatabasesFailed);
    return result;
}

} // namespace qx::complex
