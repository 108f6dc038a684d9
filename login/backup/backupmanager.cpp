#include "login/backup/backupmanager.h"

#include "login/archive/compression_job.h"
#include "login/archive/decompression_job.h"
#include "login/backup/folders.h"
#include "platform/ado/command.h"
#include "platform/ado/connection.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/format.h"
#include "platform/base/paths.h"
#include "platform/base/textcase.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/copy.h"
#include "platform/dbsrv/sessions.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace qx::login {

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kPollInterval{555};
constexpr int kArchiveLevel = 7;
constexpr const char* kDumpExtension = ".bak";
constexpr const char* kVolumeExtension = ".iar";
constexpr const char* kPolishLocale = "pl-PL";
constexpr const char* kRestoredFolder = "odtwarzane";
// Room for a suffix such as "-odtwarzana_12" behind a shortened name.
constexpr std::size_t kSuffixRoom = 16;

std::shared_ptr<ado::Connection> openServer(const ServerLogin& login)
{
    auto connection = ado::Connection::create();
    connection->setCommandTimeout(0);
    connection->open(ConnectionStringOf(login, "master"));
    return connection;
}

// The longest start of the name of at most `bytes` bytes that ends between characters.
std::string cutAt(const std::string& name, std::size_t bytes)
{
    if (name.size() <= bytes)
        return name;
    while (bytes > 0 && (static_cast<unsigned char>(name[bytes]) & 0xC0) == 0x80)
        --bytes;
    return name.substr(0, bytes);
}

// A free database name made of `name` and `suffix`, within the server's 63 bytes.
std::string freeName(ado::Connection& server, const std::string& name, const std::string& suffix)
{
    const std::string stem = cutAt(name, dbsrv::kMaxDatabaseNameBytes - kSuffixRoom) + suffix;
    std::string candidate = stem;
    for (int n = 1; dbsrv::databaseExists(server, candidate); ++n)
        candidate = stem + "_" + std::to_string(n);
    return candidate;
}

// Moves a file, copying across file systems; the target is replaced only when allowed.
void moveFile(const fs::path& from, const fs::path& to, bool replace)
{
    std::error_code error;
    if (!replace && fs::exists(to, error))
        throw base::Error(STG_E_ACCESSDENIED, "Plik " + base::quotedPath(to) + " już istnieje.");
    fs::rename(from, to, error);
    if (error == std::errc::cross_device_link) {
        error.clear();
        fs::copy_file(from, to, replace ? fs::copy_options::overwrite_existing : fs::copy_options::none, error);
        if (!error)
            fs::remove(from, error);
    }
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
        manager_.state_ = state;
    }
    ~StateScope() { manager_.state_ = State::Idle; }
    StateScope(const StateScope&) = delete;
    StateScope& operator=(const StateScope&) = delete;

private:
    DbBackupManager& manager_;
};

DbBackupManager::DbBackupManager(BackupEvents& events, BackupQuestion question)
    : events_(events), question_(std::move(question))
{
}

DbBackupManager::~DbBackupManager()
{
    if (!temporary_.empty())
        RemoveFolderTree(temporary_);
}

void DbBackupManager::PutWorkingFolder(const std::string& folder)
{
    workingFolder_ = folder;
}

bool DbBackupManager::Confirm(const std::string& text)
{
    return interactive_ && question_ && question_(text);
}

const fs::path& DbBackupManager::EnsureTemporaryFolder()
{
    if (!temporary_.empty())
        return temporary_;
    const fs::path below = workingFolder_.empty() ? base::temporaryFolder() : fs::path(workingFolder_);
    std::string pattern = (below / "qx-kopia-XXXXXX").string();
    // Private to the user (0700): the dump holds the whole database.
    if (!::mkdtemp(pattern.data()))
        throw base::systemError("Nie można utworzyć folderu roboczego w " + base::quotedPath(below), errno);
    temporary_ = pattern;
    return temporary_;
}

fs::path DbBackupManager::GenerateTmpDir(const std::string& workingFolder)
{
    PutWorkingFolder(workingFolder);
    if (!temporary_.empty())
        RemoveFolderTree(temporary_);
    temporary_.clear();
    return EnsureTemporaryFolder();
}

void DbBackupManager::SetArchive(const std::string& path, const std::string& password)
{
    const fs::path archive(path);
    if (path.empty() || archive.parent_path().empty() || archive.filename().empty())
        throw base::Error(E_INVALIDARG, "Nie podano folderu i nazwy archiwum.");
    archiveFolder_ = archive.parent_path();
    archiveName_ = archive.stem().string();
    archiveExtension_ = archive.has_extension() ? archive.extension().string() : kDumpExtension;
    password_ = password;
}

fs::path DbBackupManager::DumpFile() const
{
    return temporary_ / (archiveName_ + kDumpExtension);
}

// ---- backup

void DbBackupManager::Backup(const ServerLogin& login, const std::string& database, const std::string& archivePath,
                             const std::string& password)
{
    const StateScope running(*this, State::BackingUp);
    SetArchive(archivePath, password);
    replaceConfirmed_ = false;
    std::error_code ignored;
    const bool archiveExists = fs::exists(archiveFolder_ / (archiveName_ + kVolumeExtension), ignored) ||
                               fs::exists(archiveFolder_ / (archiveName_ + archiveExtension_), ignored);
    if (archiveExists && !overwrite_) {
        if (!Confirm("Archiwum o podanej nazwi już istnieje.\nCzy nadpisać archiwum."))
            throw base::Error(E_FAIL, "Archiwum " + base::quotedPath(archiveFolder_ / archiveName_) +
                                          " już istnieje, a nadpisywanie archiwów jest wyłączone.");
        replaceConfirmed_ = true;
    }

    // Told now, not after a long dump.
    if (!fs::is_directory(archiveFolder_, ignored) || ::access(archiveFolder_.c_str(), W_OK) != 0)
        throw base::Error(STG_E_PATHNOTFOUND, "Folder archiwum " + base::quotedPath(archiveFolder_) +
                                                  " nie istnieje lub nie można w nim zapisywać.");

    events_.ProcessStarted();
    events_.Message("Archiwizacja danych...");
    try {
        const fs::path dump = EnsureTemporaryFolder() / (archiveName_ + kDumpExtension);
        const auto server = openServer(login);
        const dbsrv::ToolWatch watch{[this](long percent) { events_.PercentComplete(percent); },
                                     [this] { return KeepGoing(); }};
        try {
            // The archive compresses better than the dump's own compression, and only once.
            dbsrv::dumpDatabase(*server, database, dump, &watch, true);
        } catch (...) {
            fs::remove(dump, ignored);
            throw;
        }
        events_.Message("Archiwizacja zakończona sukcesem");
    } catch (...) {
        events_.Message("Archiwizacja nie powiodła się!");
        events_.ProcessCompleted();
        throw;
    }
    events_.ProcessCompleted();
}

void DbBackupManager::Compress(bool compress)
{
    const StateScope running(*this, State::Compressing);
    events_.Message(compress ? "Kompresja..." : "Kopiowanie...");
    std::error_code ignored;
    if (archiveName_.empty() || temporary_.empty() || !fs::exists(DumpFile(), ignored))
        throw base::Error(E_INVALIDARG, "Nie ma kopii bazy danych do spakowania: archiwizacja nie została wykonana.");
    const bool replace = overwrite_ || replaceConfirmed_;
    if (compress) {
        archive::ArchiveParams params;
        params.sourceFolder = temporary_.string();
        params.patterns = {DumpFile().filename().string()};
        params.volumesFolder = archiveFolder_.string();
        params.archiveName = archiveName_;
        if (!password_.empty())
            params.password = password_;
        params.level = kArchiveLevel;
        params.overwrite = replace;
        params.maxSectorsPerVolume = maxSectors_;
        if (!KeepGoing())
            throw base::Error(E_ABORT, archive::MessageText(archive::ArchiveMessage::Aborted));
        archive::CompressArchive(params, [this](int percent) { events_.PercentComplete(percent); }, kPollInterval,
                                 &job_);
        events_.Message("Kompresja zakończona poprawnie");
    } else {
        moveFile(DumpFile(), archiveFolder_ / (archiveName_ + archiveExtension_), replace);
        events_.Message("Kopiowanie zakończone poprawnie");
    }
}

// ---- restore

void DbBackupManager::Decompress(const std::string& archivePath, const std::string& password)
{
    const StateScope running(*this, State::Decompressing);
    SetArchive(archivePath, password);
    restoreFile_.clear();
    const fs::path target = EnsureTemporaryFolder() / kRestoredFolder;
    RemoveFolderTree(target);
    base::createFolders(target);
    // Volumes in capitals are volumes too; a plain dump is copied, the user's file stays where it is.
    if (base::equalNoCase(archiveExtension_, kVolumeExtension)) {
        archive::ArchiveParams params;
        params.sourceFolder = target.string();
        params.volumesFolder = archiveFolder_.string();
        params.archiveName = archiveName_;
        if (!password_.empty())
            params.password = password_;
        params.overwrite = true; // the folder is this object's own
        archive::DecompressArchive(params, [this](int percent) { events_.PercentComplete(percent); }, kPollInterval,
                                   &job_);
    } else {
        std::error_code error;
        fs::copy_file(archivePath, target / fs::path(archivePath).filename(), error);
        if (error)
            throw base::systemError("Nie można skopiować pliku " + base::quotedPath(archivePath), error.value());
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(target))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    if (files.size() != 1)
        throw base::Error(E_FAIL, "Archiwum " + base::quotedPath(archivePath) + " nie zawiera kopii bazy danych.");
    dbsrv::readDumpContents(files.front()); // a file that is not a dump stops here, before any database
    restoreFile_ = files.front();
}

void DbBackupManager::Restore(const ServerLogin& login, const std::string& database)
{
    const StateScope running(*this, State::Restoring);
    if (restoreFile_.empty())
        throw base::Error(E_INVALIDARG, "Nie rozpakowano archiwum do odtworzenia.");
    events_.ProcessStarted();
    events_.Message("Dearchiwizacja danych...");
    std::shared_ptr<ado::Connection> server;
    std::string staging;
    try {
        const auto contents = dbsrv::readDumpContents(restoreFile_);
        const std::string name = database.empty() ? contents.databaseName : database;
        dbsrv::checkDatabaseName(name);
        server = openServer(login);
        const bool exists = dbsrv::databaseExists(*server, name);
        if (exists && !overwrite_ &&
            !Confirm("Baza danych " + base::inQuotes(name) + " już istnieje.\nCzy zastąpić ją bazą danych z archiwum?"))
            throw base::Error(E_FAIL, "Baza danych " + base::inQuotes(name) +
                                          " już istnieje; odtworzenie jej nie zastąpi bez zgody użytkownika.");

        // Into a database of its own first: the named one changes only once the restore stands.
        staging = freeName(*server, name, "-odtwarzana");
        dbsrv::createDatabase(*server, staging, {.templateName = "template0", .icuLocale = kPolishLocale});
        events_.Message("Dearchiwizacja danych...");
        const dbsrv::ToolWatch watch{[this](long percent) { events_.PercentComplete(percent); },
                                     [this] { return KeepGoing(); }};
        dbsrv::restoreDatabase(*server, restoreFile_, staging, &watch);
        if (contents.comment)
            dbsrv::setDatabaseComment(*server, staging, contents.comment);

        events_.Message("Aktywacja bazy danych...");
        if (exists) {
            dbsrv::terminateSessions(*server, name);
            const std::string aside = freeName(*server, name, "-zastapiona");
            dbsrv::renameDatabase(*server, name, aside);
            try {
                dbsrv::renameDatabase(*server, staging, name);
            } catch (...) {
                dbsrv::renameDatabase(*server, aside, name);
                throw;
            }
            staging.clear();
            dbsrv::dropDatabase(*server, aside);
        } else {
            dbsrv::renameDatabase(*server, staging, name);
            staging.clear();
        }
        events_.Message("Dearchiwizacja zakończona sukcesem");
    } catch (...) {
        if (server && !staging.empty()) {
            try {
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

// ---- abort and the stamp

HRESULT DbBackupManager::Abort(bool askCancel)
{
    // Asked before anything is locked: the running call goes on meanwhile.
    switch (state_.load()) {
    case State::BackingUp:
        if (!question_ || !question_("Czy na pewno przerwać archiwizację ?"))
            return S_FALSE;
        break;
    case State::Restoring:
        if (!question_ || !question_("Czy na pewno przerwać dearchiwizację ?"))
            return S_FALSE;
        break;
    case State::Compressing:
    case State::Decompressing:
        if (job_.Completed())
            return S_FALSE;
        if (askCancel &&
            (!question_ || !question_(state_.load() == State::Compressing ? "Czy na pewno przerwać archiwizację ?"
                                                                          : "Czy na pewno przerwać dearchiwizację ?")))
            return S_FALSE;
        break;
    case State::Idle:
        return S_FALSE;
    }
    if (state_.load() == State::Idle)
        return S_FALSE;
    stop_ = true;
    if (state_.load() == State::Compressing || state_.load() == State::Decompressing)
        job_.Abort();
    return S_OK;
}

void DbBackupManager::UpdateBackupInfo(const ServerLogin& login, const std::string& database, const std::string& user)
{
    auto connection = ado::Connection::create();
    connection->open(ConnectionStringOf(login, database));
    auto command = ado::Command::create();
    command->setActiveConnection(connection);
    command->setCommandText("UPDATE pd_Parametr SET pdp_ArchDataOst = now(), pdp_ArchUzytkOst = ?");
    command->parameters().append(ado::Command::createParameter("", ado::adVarChar, ado::adParamInput, 0, user));
    command->execute(nullptr, ado::adExecuteNoRecords);
}

} // namespace qx::login
