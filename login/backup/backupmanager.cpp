#include "login/backup/backupmanager.h"

#include "login/archive/compression_job.h"
#include "login/archive/decompression_job.h"
#include "login/archive/archive_header.h"
#include "login/backup/backupjournal.h"
#include "login/backup/folders.h"
#include "login/backup/leftovers.h"
#include "platform/ado/command.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/format.h"
#include "platform/base/paths.h"
#include "platform/base/textcase.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/copy.h"
#include "platform/dbsrv/sessions.h"
#include "platform/ui/messagebox.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace qx::login {

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kPollInterval{555};
constexpr int kArchiveLevel = 7;
constexpr const char* kDumpExtension = ".bak";
constexpr const char* kVolumeExtension = ".iar";
constexpr const char* kPolishLocale = "pl-PL";
constexpr const char* kRestoredFolder = "odtwarzane";
const std::string kStopBackup = "Czy na pewno przerwać archiwizację ?";
const std::string kStopRestore = "Czy na pewno przerwać dearchiwizację ?";
// The message line while a backup or a restore runs, and while the leftovers of killed runs go first.
const std::string kBackupMessage = "Archiwizacja danych...";
const std::string kRestoreMessage = "Dearchiwizacja danych...";
const std::string kSweepMessage = "Usuwanie pozostałości przerwanych operacji...";
constexpr std::string_view kWorkingFolderPrefix = "qx-kopia-";
// Hidden beside the archives: the volumes of an archive being written.
constexpr std::string_view kArchiveStagingPrefix = ".qx-zapis-";

// The packing, its failure or stop raised with what ended it.
void compressOrThrow(const archive::ArchiveParams& params, const archive::ProgressCallback& progress,
                     archive::JobControl* control)
{
    std::optional<base::Error> failure;
    if (!archive::CompressArchive(params, progress, kPollInterval, control, &failure))
        throw *failure;
}

std::shared_ptr<ado::Connection> openServer(const ServerLogin& login)
{
    auto connection = ado::Connection::create();
    connection->setCommandTimeout(0);
    connection->open(ConnectionStringOf(login, "master"));
    return connection;
}

// Moves a file to a new name, copying across file systems, readable only by the user.
void moveFile(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (error == std::errc::cross_device_link) {
        error.clear();
        fs::copy_file(from, to, error);
        if (!error)
            fs::remove(from, error);
    }
    if (!error)
        fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, error);
    if (error)
        throw base::systemError("Nie można przenieść kopii bazy danych do " + base::quotedPath(to), error.value());
}

} // namespace

// The state of a long call for its duration; a new call starts without an earlier stop.
class DbBackupManager::StateScope {
public:
    StateScope(DbBackupManager& manager, State state) : manager_(manager)
    {
        manager_.stop_ = false;
        manager_.discardWork_ = false;
        manager_.state_ = state;
    }
    // A call the user aborted leaves nothing in the working folder, which may hold a whole dump: it
    // goes as the call ends, once nothing of the call writes in it any more.
    ~StateScope()
    {
        manager_.state_ = State::Idle;
        if (manager_.discardWork_.exchange(false))
            manager_.work_.reset();
    }
    StateScope(const StateScope&) = delete;
    StateScope& operator=(const StateScope&) = delete;

private:
    DbBackupManager& manager_;
};

// The stretch of a call in which it drives an archive job: only there may an Abort stop it.
class DbBackupManager::JobScope {
public:
    explicit JobScope(DbBackupManager& manager) : manager_(manager) { manager_.jobRunning_ = true; }
    ~JobScope() { manager_.jobRunning_ = false; }
    JobScope(const JobScope&) = delete;
    JobScope& operator=(const JobScope&) = delete;

private:
    DbBackupManager& manager_;
};

DbBackupManager::DbBackupManager(BackupEvents& events, BackupQuestion question)
    : events_(events), question_(std::move(question))
{
}

DbBackupManager::~DbBackupManager() = default;

void DbBackupManager::PutWorkingFolder(const std::string& folder)
{
    workingFolder_ = folder.ends_with('/') ? folder : folder + "/";
}

bool DbBackupManager::Confirm(const std::string& text, unsigned flags)
{
    return interactive_ && question_ && question_(text, flags) == IDYES;
}

void DbBackupManager::PutOfficeLog(std::shared_ptr<ado::Connection> office, long userId)
{
    office_ = std::move(office);
    logUserId_ = userId;
}

void DbBackupManager::Report(std::vector<std::string> removed)
{
    for (const std::string& sentence : RecordLeftovers(std::move(removed), office_, logUserId_).Told())
        events_.Message(sentence);
}

fs::path DbBackupManager::WorkingFolderParent() const
{
    if (workingFolder_.value_or("").empty())
        return base::temporaryFolder();
    // Named without the separator the folder is kept with.
    const fs::path folder(*workingFolder_);
    return folder.has_filename() ? folder : folder.parent_path();
}

void DbBackupManager::SweepLeftovers(const std::shared_ptr<ado::Connection>& server, const std::string& resumed)
{
    // The look through the server and the folders can take seconds before the bar moves.
    events_.Message(kSweepMessage);
    // Working folders of versions that took no lock go when a day old.
    std::vector<std::string> removed = RemoveAbandonedFolders(WorkingFolderParent(), kWorkingFolderPrefix, true);
    std::vector<std::string> everywhere = RemoveLeftovers(server);
    removed.insert(removed.end(), std::make_move_iterator(everywhere.begin()), std::make_move_iterator(everywhere.end()));
    Report(std::move(removed));
    events_.Message(resumed);
}

const fs::path& DbBackupManager::EnsureTemporaryFolder()
{
    if (work_)
        return work_->path();
    // Private to the user (0700): the dump holds the whole database.
    work_ = std::make_unique<base::WorkFolder>(WorkingFolderParent(), kWorkingFolderPrefix);
    return work_->path();
}

std::string DbBackupManager::GenerateTmpDir(const std::string& workingFolder)
{
    workingFolder_ = workingFolder;
    if (work_) {
        work_->Keep();
        earlier_.push_back(std::move(work_));
    }
    return EnsureTemporaryFolder().string() + "/";
}

void DbBackupManager::SetArchive(const std::string& path, const std::string& password)
{
    const fs::path archive(path);
    // The folder with a separator at its end: a path without one names the root.
    archiveFolder_ = archive.has_parent_path() ? archive.parent_path() : fs::path("/");
    archiveName_ = archive.stem().string();
    archiveExtension_ = archive.has_extension() ? archive.extension().string() : kDumpExtension;
    password_ = password;
}

fs::path DbBackupManager::DumpFile() const
{
    return TemporaryFolder() / (archiveName_ + kDumpExtension);
}

// ---- backup

void DbBackupManager::PrepareBackup(const std::string& archivePath, const std::string& password)
{
    SetArchive(archivePath, password);
    replaceConfirmed_ = false;
    // An archive whose replacement was killed takes its place first, so that it is asked about.
    Report(RemoveAbandonedFolders(archiveFolder_, kArchiveStagingPrefix));
    std::error_code ignored;
    const bool archiveExists = fs::exists(archiveFolder_ / (archiveName_ + kVolumeExtension), ignored) ||
                               fs::exists(archiveFolder_ / (archiveName_ + archiveExtension_), ignored);
    if (archiveExists && !overwrite_) {
        if (!Confirm("Archiwum o podanej nazwi już istnieje.\nCzy nadpisać archiwum.", MB_YESNO | MB_ICONQUESTION))
            throw base::Error(E_FAIL, "Archiwum " + base::quotedPath(archiveFolder_ / archiveName_) +
                                          " już istnieje, a nadpisywanie archiwów jest wyłączone.");
        replaceConfirmed_ = true;
    }
}

void DbBackupManager::RunBackup(const ServerLogin& login, const std::function<void(ado::Connection& server)>& work)
{
    events_.ProcessStarted();
    events_.Message(kBackupMessage);
    try {
        const auto server = openServer(login);
        SweepLeftovers(server, kBackupMessage);
        work(*server);
        events_.Message("Archiwizacja zakończona sukcesem");
    } catch (...) {
        events_.Message("Archiwizacja nie powiodła się!");
        events_.ProcessCompleted();
        throw;
    }
    events_.ProcessCompleted();
}

void DbBackupManager::Backup(const ServerLogin& login, const std::string& database, const std::string& archivePath,
                             const std::string& password)
{
    const StateScope running(*this, State::BackingUp);
    PrepareBackup(archivePath, password);
    RunBackup(login, [&](ado::Connection& server) {
        const fs::path dump = EnsureTemporaryFolder() / (archiveName_ + kDumpExtension);
        const dbsrv::ToolWatch watch = Watch();
        try {
            // The archive compresses better than the dump's own compression, and only once.
            dbsrv::dumpDatabase(server, database, dump, &watch, true);
        } catch (...) {
            std::error_code ignored;
            fs::remove(dump, ignored);
            throw;
        }
    });
}

// pg_dump's output read straight into the archive's input.
class DbBackupManager::DumpSource : public archive::FileStreamSource {
public:
    explicit DumpSource(dbsrv::DumpStream& dump) : dump_(dump) {}
    std::size_t Read(std::uint8_t* into, std::size_t count) override { return dump_.read(into, count); }

private:
    dbsrv::DumpStream& dump_;
};

void DbBackupManager::ThrowIfStopped() const
{
    if (!KeepGoing())
        throw base::Error(E_ABORT, archive::MessageText(archive::ArchiveMessage::Aborted));
}

void DbBackupManager::BackupArchive(const ServerLogin& login, const std::string& database,
                                    const std::string& archivePath, const std::string& password)
{
    const StateScope running(*this, State::BackingUp);
    PrepareBackup(archivePath, password);
    RunBackup(login, [&](ado::Connection& server) {
        dbsrv::DumpStream dump(server, database);
        DumpSource source(dump);
        const base::WorkFolder staging = ArchiveStaging();
        archive::ArchiveParams params = PackingParams(staging);
        params.compressFrom = &source;
        params.streamName = archiveName_ + kDumpExtension;
        params.streamSizeHint = dump.expectedSize();
        ThrowIfStopped();
        NamingTheArchive(staging, [&] {
            compressOrThrow(params, ProgressStopping(dump), &job_);
            PublishArchive(staging);
        });
    });
    events_.Message("Kompresja zakończona poprawnie");
}

archive::ArchiveParams DbBackupManager::ArchiveParamsFor(const fs::path& folder, const fs::path& volumes) const
{
    archive::ArchiveParams params;
    params.sourceFolder = folder.string();
    params.volumesFolder = volumes.string();
    params.archiveName = archiveName_;
    params.password = password_;
    return params;
}

archive::ArchiveParams DbBackupManager::PackingParams(const base::WorkFolder& staging) const
{
    archive::ArchiveParams params = ArchiveParamsFor(TemporaryFolder(), staging.path());
    params.level = kArchiveLevel;
    params.maxSectorsPerVolume = maxSectors_;
    return params;
}

base::WorkFolder DbBackupManager::ArchiveStaging() const
{
    // Beside the archives, so that publishing is a rename on one file system.
    return base::WorkFolder(archiveFolder_, kArchiveStagingPrefix);
}

void DbBackupManager::PublishArchive(const base::WorkFolder& staging) const
{
    std::vector<fs::path> volumes;
    for (const auto& entry : fs::directory_iterator(staging.path()))
        if (entry.path().stem() == archiveName_ && archive::IsVolumeExtension(entry.path().extension().string()))
            volumes.push_back(entry.path());
    // The first volume is what a restore looks for: it comes last, once the others stand.
    std::ranges::sort(volumes, {}, [](const fs::path& volume) {
        return std::pair(volume.extension() == kVolumeExtension, volume);
    });
    std::vector<std::pair<fs::path, fs::path>> files;
    for (const fs::path& volume : volumes)
        files.emplace_back(volume, archiveFolder_ / volume.filename());
    base::publishFiles(files, overwrite_ || replaceConfirmed_);
}

void DbBackupManager::Compress(bool compress)
{
    const StateScope running(*this, State::Compressing);
    // A packing may be stopped from its first message on; a plain copy never.
    std::optional<JobScope> packing;
    if (compress)
        packing.emplace(*this);
    events_.Message(compress ? "Kompresja..." : "Kopiowanie...");
    std::error_code ignored;
    if (archiveName_.empty() || !work_ || !fs::exists(DumpFile(), ignored))
        throw base::Error(E_INVALIDARG, "Nie ma kopii bazy danych do spakowania: archiwizacja nie została wykonana.");
    const bool replace = overwrite_ || replaceConfirmed_;
    const base::WorkFolder staging = ArchiveStaging();
    if (compress) {
        archive::ArchiveParams params = PackingParams(staging);
        params.patterns = {DumpFile().filename().string()};
        try {
            ThrowIfStopped();
            NamingTheArchive(staging, [&] {
                compressOrThrow(params, [this](int percent) { events_.PercentComplete(percent); }, &job_);
                PublishArchive(staging);
            });
        } catch (const base::Error& e) {
            // Whatever stopped the packing, its callers know it by one code; the cause stays in the text.
            throw base::Error(kCompressionFailed, e.what());
        }
        events_.Message("Kompresja zakończona poprawnie");
    } else {
        const fs::path name = archiveName_ + archiveExtension_;
        NamingTheArchive(staging, [&] {
            moveFile(DumpFile(), staging.path() / name);
            base::publishFile(staging.path() / name, archiveFolder_ / name, replace);
        });
        events_.Message("Kopiowanie zakończone poprawnie");
    }
}

void DbBackupManager::NamingTheArchive(const base::WorkFolder& staging, const std::function<void()>& writing) const
{
    try {
        writing();
    } catch (const base::Error& failure) {
        std::string text = failure.what();
        const std::string hidden = staging.path().string();
        const std::string shown = archiveFolder_.string();
        for (auto at = text.find(hidden); at != std::string::npos; at = text.find(hidden, at + shown.size()))
            text.replace(at, hidden.size(), shown);
        throw base::Error(failure.hr(), text);
    }
}

// ---- restore

// The archive's one file written into the working folder as the dump and, for a restore in one
// step, fed to the restore as it comes, the database comment being read from the file once the
// restore stands. A file that is not a dump stops before anything reaches the server. A failure to
// write names the archive and the folder the working folder was made in: the working folder goes
// with the failure, and it is that folder's disk that filled.
class DbBackupManager::DumpWriter : public archive::RestoredFileStream {
public:
    DumpWriter(fs::path file, std::string archive, fs::path workingParent, dbsrv::RestoreStream* restore)
        : file_(std::move(file)), archive_(std::move(archive)), workingParent_(std::move(workingParent)),
          restore_(restore)
    {
    }

    void BeginFile(const std::string&, std::uint64_t) override
    {
        if (++files_ > 1)
            Refuse();
        if (refused_)
            return;
        out_.open(file_, std::ios::binary | std::ios::trunc);
        if (!out_)
            throw NotWritten(errno);
    }

    void Write(std::span<const std::uint8_t> bytes) override
    {
        if (refused_)
            return;
        // Nothing reaches the server before the file shows itself a dump.
        if (head_.size() < kMagic.size()) {
            const std::size_t n = std::min(bytes.size(), kMagic.size() - head_.size());
            head_.append(reinterpret_cast<const char*>(bytes.data()), n);
            if (head_ != kMagic.substr(0, head_.size())) {
                Refuse();
                return;
            }
        }
        out_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out_)
            throw NotWritten(errno);
        // A tool that stopped reading has ended or failed; finishing it tells which.
        if (restore_ && restoring_)
            restoring_ = restore_->write(bytes);
    }

    void EndFile() override
    {
        if (refused_)
            return;
        if (head_.size() < kMagic.size()) {
            Refuse();
            return;
        }
        out_.close();
        if (!out_)
            throw NotWritten(errno);
    }

    // After the job: an archive of no file holds no dump either.
    void CheckWhole()
    {
        if (files_ != 1)
            Refuse();
    }

    // Unpacked without a restore fed: an archive that holds no single dump unpacks, and the restore
    // that follows fails with this.
    bool Refused() const { return refused_; }
    base::Error NotADump() const
    {
        return base::Error(E_FAIL, "Archiwum " + base::quotedPath(archive_) + " nie zawiera kopii bazy danych.");
    }

private:
    static constexpr std::string_view kMagic = "PGDMP";

    // A restore fed as the archive unpacks stops at once; unpacking alone notes it and writes no more.
    void Refuse()
    {
        if (restore_)
            throw NotADump();
        refused_ = true;
        out_.close();
    }

    base::Error NotWritten(int error) const
    {
        return base::systemError("Nie można rozpakować archiwum " + base::quotedPath(archive_) +
                                     " do folderu roboczego " + base::quotedPath(workingParent_),
                                 error);
    }

    const fs::path file_;
    const std::string archive_;
    const fs::path workingParent_;
    dbsrv::RestoreStream* restore_;
    std::ofstream out_;
    std::string head_;
    int files_ = 0;
    bool restoring_ = true;
    bool refused_ = false;
};


fs::path DbBackupManager::StartRestoreFrom(const std::string& archivePath, const std::string& password)
{
    SetArchive(archivePath, password);
    // An archive whose replacement was killed among its renames takes its place before it is read.
    Report(RemoveAbandonedFolders(archiveFolder_, kArchiveStagingPrefix));
    restoreFile_.clear();
    restoreRefusal_.reset();
    const fs::path target = EnsureTemporaryFolder() / kRestoredFolder;
    RemoveFolderTree(target);
    base::createFolders(target);
    return target;
}

void DbBackupManager::Decompress(const std::string& archivePath, const std::string& password)
{
    const StateScope running(*this, State::Decompressing);
    const fs::path target = StartRestoreFrom(archivePath, password);
    const fs::path dump = target / (archiveName_ + kDumpExtension);
    try {
        // Volumes in capitals are volumes too; a plain dump is copied, the user's file stays where it is.
        if (base::equalNoCase(archiveExtension_, kVolumeExtension)) {
            const JobScope unpacking(*this);
            DumpWriter writer(dump, archivePath, WorkingFolderParent(), nullptr);
            archive::ArchiveParams params = ArchiveParamsFor(target, archiveFolder_);
            params.restoreInto = &writer;
            archive::DecompressArchive(params, [this](int percent) { events_.PercentComplete(percent); },
                                       kPollInterval, &job_);
            writer.CheckWhole();
            if (writer.Refused())
                restoreRefusal_ = writer.NotADump();
        } else {
            std::error_code error;
            fs::copy_file(archivePath, dump, error);
            if (error)
                throw base::systemError("Nie można skopiować pliku " + base::quotedPath(archivePath) +
                                            " do folderu roboczego " + base::quotedPath(WorkingFolderParent()),
                                        error.value());
        }
    } catch (...) {
        std::error_code ignored;
        fs::remove(dump, ignored);
        throw;
    }
    restoreFile_ = dump;
}

dbsrv::ToolWatch DbBackupManager::Watch()
{
    return {[this](long percent) { events_.PercentComplete(percent); }, [this] { return KeepGoing(); }};
}

void DbBackupManager::Restore(const ServerLogin& login, const std::string& database)
{
    const StateScope running(*this, State::Restoring);
    std::optional<dbsrv::DumpContents> contents;
    const auto name = [&] {
        if (restoreFile_.empty())
            throw base::systemError("Nie można odczytać kopii bazy danych do odtworzenia, bo archiwum nie zostało "
                                    "rozpakowane",
                                    ENOENT);
        if (restoreRefusal_)
            throw *restoreRefusal_;
        // A file that is not a dump stops here, before any database changes.
        contents = dbsrv::readDumpContents(restoreFile_);
        return database.empty() ? contents->databaseName : database;
    };
    RestoreInto(login, name, [&](ado::Connection& server, const std::string& staging) {
        const dbsrv::ToolWatch watch = Watch();
        // A failure names the client's database, not the staging copy's.
        dbsrv::restoreDatabase(server, restoreFile_, staging, &watch, database.empty() ? contents->databaseName : database);
        return contents->comment;
    });
}

void DbBackupManager::RestoreArchive(const ServerLogin& login, const std::string& database,
                                     const std::string& archivePath, const std::string& password)
{
    if (database.empty() || !base::equalNoCase(fs::path(archivePath).extension().string(), kVolumeExtension)) {
        Decompress(archivePath, password);
        Restore(login, database);
        return;
    }
    const StateScope running(*this, State::Decompressing);
    const JobScope unpacking(*this);
    const fs::path target = StartRestoreFrom(archivePath, password);
    const fs::path dump = target / (archiveName_ + kDumpExtension);
    RestoreInto(login, [&] { return database; }, [&](ado::Connection& server, const std::string& staging) {
        dbsrv::RestoreStream restore(server, staging, database);
        DumpWriter tee(dump, archivePath, WorkingFolderParent(), &restore);
        archive::ArchiveParams params = ArchiveParamsFor(target, archiveFolder_);
        params.restoreInto = &tee;
        try {
            ThrowIfStopped();
            archive::DecompressArchive(params, ProgressStopping(restore), kPollInterval, &job_);
            tee.CheckWhole();
            state_ = State::Restoring;
            const dbsrv::ToolWatch watch = Watch();
            restore.finish(&watch);
        } catch (...) {
            restore.stop();
            std::error_code ignored;
            fs::remove(dump, ignored);
            throw;
        }
        restoreFile_ = dump;
        return dbsrv::readDumpContents(dump).comment;
    });
}

void DbBackupManager::RestoreInto(const ServerLogin& login, const std::function<std::string()>& nameOf,
                                  const FillDatabase& fill)
{
    events_.ProcessStarted();
    events_.Message(kRestoreMessage);
    std::shared_ptr<ado::Connection> server;
    std::string staging;
    try {
        server = openServer(login);
        const std::string name = nameOf();
        dbsrv::checkDatabaseName(name);
        SweepLeftovers(server, kRestoreMessage);
        const bool exists = dbsrv::databaseExists(*server, name);
        // Kept although overwrite is off: a database replaced without the user's word loses its data.
        // The user's No leaves the database as it was, as a stop does; unasked, it is a refusal.
        if (exists && !overwrite_ &&
            !Confirm("Baza danych " + base::inQuotes(name) + " już istnieje.\nCzy zastąpić ją bazą danych z archiwum?",
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2))
            throw base::Error(interactive_ && question_ ? E_ABORT : E_FAIL,
                              "Baza danych " + base::inQuotes(name) +
                                  " już istnieje; odtworzenie jej nie zastąpi bez zgody użytkownika.");

        // Into a database of its own first: the named one changes only once the restore stands.
        auto [stagingName, stagingLock] = dbsrv::heldFreeName(server, name, kRestoreStagingSuffix, RestoreLockName);
        staging = stagingName;
        dbsrv::createDatabase(*server, staging, {.templateName = "template0", .icuLocale = kPolishLocale});
        dbsrv::setDatabaseComment(*server, staging, kRestoreStagingComment);
        events_.Message("Dearchiwizacja danych...");
        const std::optional<std::string> comment = fill(*server, staging);

        events_.Message("Aktywacja bazy danych...");
        std::optional<std::pair<std::string, dbsrv::ExclusiveLock>> aside;
        if (exists) {
            dbsrv::terminateSessions(*server, name);
            aside.emplace(dbsrv::heldFreeName(server, name, kRestoreReplacedSuffix, RestoreLockName));
        }
        // One transaction: whenever the program is stopped, the name holds one whole database, and
        // the marks say which other one a later restore removes.
        server->beginTrans();
        try {
            if (aside) {
                dbsrv::renameDatabase(*server, name, aside->first);
                dbsrv::setDatabaseComment(*server, aside->first, kRestoreReplacedComment);
            }
            dbsrv::renameDatabase(*server, staging, name);
            dbsrv::setDatabaseComment(*server, name, comment);
            server->commitTrans();
        } catch (...) {
            server->rollbackTrans();
            throw;
        }
        staging.clear();
        events_.DatabaseInPlace(name);
        if (aside)
            DropReplaced(*server, aside->first);
        events_.Message("Dearchiwizacja zakończona sukcesem");
    } catch (...) {
        if (server && !staging.empty()) {
            try {
                // A stopped tool's session may linger for a moment.
                dbsrv::terminateSessions(*server, staging);
                dbsrv::dropDatabase(*server, staging);
            } catch (const std::exception&) {
                // the restore's own failure is the one to report
            }
        }
        events_.Message("Dearchiwizacja nie powiodła się!");
        events_.ProcessCompleted();
        throw;
    }
    events_.ProcessCompleted();
}

// The restore stands once the names changed: a replaced database that cannot be dropped fails
// nothing; it is told, and its mark has the next sweep remove it.
void DbBackupManager::DropReplaced(ado::Connection& server, const std::string& replaced)
{
    try {
        dbsrv::dropDatabase(server, replaced);
    } catch (const base::Error& e) {
        events_.ReplacedDatabaseKept("Nie można usunąć bazy danych " + base::inQuotes(replaced) +
                                     ", którą zastąpiła baza danych odtworzona z archiwum: " + e.what() +
                                     "\nZostanie usunięta przy następnej dearchiwizacji na tym serwerze.");
    }
}

// ---- abort and the stamp

HRESULT DbBackupManager::Abort(bool askCancel)
{
    const auto stopConfirmed = [this](bool backup) {
        return question_ && question_(backup ? kStopBackup : kStopRestore, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    };
    // Asked before anything is locked: the running call goes on meanwhile.
    switch (state_.load()) {
    case State::BackingUp:
    case State::Restoring:
        if (!stopConfirmed(state_.load() == State::BackingUp))
            return S_FALSE;
        break;
    case State::Compressing:
    case State::Decompressing:
        if (!jobRunning_ || job_.Completed())
            return S_FALSE;
        if (askCancel && !stopConfirmed(state_.load() == State::Compressing))
            return S_FALSE;
        break;
    case State::Idle:
        return S_FALSE;
    }
    const HRESULT stopped = Stop();
    if (stopped == S_OK)
        discardWork_ = true;
    return stopped;
}

HRESULT DbBackupManager::Stop()
{
    const State state = state_.load();
    if (state == State::Idle ||
        ((state == State::Compressing || state == State::Decompressing) && (!jobRunning_ || job_.Completed())))
        return S_FALSE;
    stop_ = true;
    // A dump or restore may be joined to a job of the archive.
    job_.Abort();
    return S_OK;
}

namespace {

std::shared_ptr<ado::Connection> openParameters(const ServerLogin& login, const std::string& database)
{
    auto connection = ado::Connection::create();
    connection->open(ConnectionStringOf(login, database));
    return connection;
}

// A statement on the database's parameters with its values bound.
std::shared_ptr<ado::Recordset> runOnParameters(const std::shared_ptr<ado::Connection>& connection, const char* sql,
                                                const std::vector<std::pair<ado::DataTypeEnum, com::Variant>>& values,
                                                long options)
{
    auto command = ado::Command::create();
    command->setActiveConnection(connection);
    command->setCommandText(sql);
    for (const auto& [type, value] : values)
        command->parameters().append(ado::Command::createParameter("", type, ado::adParamInput, 0, value));
    return command->execute(nullptr, options);
}

std::optional<std::string> textOrNothing(const com::Variant& value)
{
    return value.isNull() ? std::nullopt : std::optional(value.toText());
}

} // namespace

void DbBackupManager::UpdateBackupInfo(const ServerLogin& login, const std::string& database, const std::string& user)
{
    runOnParameters(openParameters(login, database),
                    "UPDATE pd_Parametr SET pdp_ArchDataOst = now(), pdp_ArchUzytkOst = ?",
                    {{ado::adVarChar, com::Variant(user)}}, ado::adExecuteNoRecords);
}

DbBackupManager::BackupStamp DbBackupManager::ReplaceBackupInfo(const ServerLogin& login, const std::string& database,
                                                                const std::string& user,
                                                                const std::filesystem::path& journal)
{
    const auto connection = openParameters(login, database);
    BackupStamp stamp{com::Variant::null(), com::Variant::null()};
    // Noted in the journal before it is committed: a run killed at any moment leaves the stamp it
    // replaced where the next sweep finds it.
    connection->beginTrans();
    try {
        // The row joined to itself reads as it was before the update.
        const auto earlier = runOnParameters(
            connection,
            "UPDATE pd_Parametr p SET pdp_ArchDataOst = now(), pdp_ArchUzytkOst = ? FROM pd_Parametr e "
            "WHERE e.pdp_Id = p.pdp_Id RETURNING e.pdp_ArchDataOst, e.pdp_ArchUzytkOst, "
            "CAST(e.pdp_ArchDataOst AS text), CAST(p.pdp_ArchDataOst AS text)",
            {{ado::adVarChar, com::Variant(user)}}, ado::adCmdText);
        if (earlier && !earlier->eof()) {
            stamp.date = earlier->fields()[0].value();
            stamp.user = earlier->fields()[1].value();
            if (!journal.empty())
                NoteStamp(journal, {login.server, database, textOrNothing(earlier->fields()[2].value()),
                                    textOrNothing(stamp.user), earlier->fields()[3].value().toText()});
        }
        connection->commitTrans();
    } catch (...) {
        connection->rollbackTrans();
        throw;
    }
    return stamp;
}

void DbBackupManager::PutBackupInfo(const ServerLogin& login, const std::string& database, const BackupStamp& stamp)
{
    runOnParameters(openParameters(login, database),
                    "UPDATE pd_Parametr SET pdp_ArchDataOst = ?, pdp_ArchUzytkOst = ?",
                    {{ado::adDBTimeStamp, stamp.date}, {ado::adVarChar, stamp.user}}, ado::adExecuteNoRecords);
}

} // namespace qx::login
