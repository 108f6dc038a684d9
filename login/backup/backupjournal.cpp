/*
 * Records on disk what a backup run has changed, and lets a later sweep settle what a killed run
 * left. A BackupJournal creates and locks its file, writes the head line and adds the number of
 * the log entry; NoteStamp appends replaced stamps through a descriptor of its own.
 * UndoKilledBackups reads the journals whose lock it can take, and undo chooses by archiveStands
 * between closing the entry and putting the stamps back. Whatever undo could not settle stays in
 * the Journal struct and is rewritten to the file; a journal with nothing left is removed.
 */
#include "login/backup/backupjournal.h"

#include "login/backup/leftovers.h"
#include "platform/ado/command.h"
#include "platform/ado/connection_string.h"
#include "platform/base/error.h"
#include "platform/base/format.h"
#include "platform/base/paths.h"
#include "platform/com/com_error.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cerrno>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx::login {

namespace fs = std::filesystem;

namespace {

// Shared by the constructor, which names files with it, and the sweep, which skips every other
// name in the folder; the two must stay the same.
constexpr std::string_view kPrefix = "qx-archiwizacja-";
constexpr int kAttempts = 100;

// The line's keys.
constexpr const char* kArchive = "archiwum";
// Ticks of the clock behind fs::file_time_type, so that archiveStands can compare them with
// last_write_time directly.
constexpr const char* kBegun = "poczatek";
constexpr const char* kFound = "zastane";
// Not part of a new head: undo adds it once the archive was seen to stand.
constexpr const char* kStood = "stalo";
// Stands in both the head and the stamp lines, so it cannot tell one kind of line from the other.
constexpr const char* kServer = "serwer";
constexpr const char* kOffice = "biuro";
constexpr const char* kOperation = "operacja";
constexpr const char* kDatabase = "baza";
constexpr const char* kEarlierDate = "poprzednia_data";
constexpr const char* kEarlierUser = "poprzedni_uzytkownik";
constexpr const char* kDate = "data";

fs::path journalsFolder()
{
    return base::applicationFolder(base::XdgFolder::State) / "archiwizacje";
}

// Nothing becomes JSON null and an empty text stays an empty text, so a stamp that was NULL goes
// back as NULL and not as "".
QJsonValue optionalText(const std::optional<std::string>& text)
{
    return text ? QJsonValue(QString::fromStdString(*text)) : QJsonValue(QJsonValue::Null);
}

std::optional<std::string> optionalText(const QJsonValue& value)
{
    return value.isString() ? std::optional(value.toString().toStdString()) : std::nullopt;
}

// A missing key, or a value that is not a string, reads as an empty text.
std::string text(const QJsonObject& line, const char* key)
{
    return line.value(key).toString().toStdString();
}

// Appends the line and flushes it to the disk before the caller goes on.
void writeLine(int file, const fs::path& path, const QJsonObject& line)
{
    // Compact JSON holds no raw line break, as those inside strings are escaped; the one added
    // here is therefore the only one, and readJournal can split the file at line ends.
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    // A write that took only part of the line counts as a failure, since the rest of it would be
    // missing from the journal.
    if (::write(file, bytes.constData(), static_cast<std::size_t>(bytes.size())) != bytes.size() || ::fsync(file) != 0)
        throw base::systemError("Nie można zapisać dziennika archiwizacji " + base::quotedPath(path), errno);
}

// Takes no lock, as the run itself holds it. An flock belongs to the open file it was taken
// through, so closing this second descriptor does not release the run's lock.
void appendLine(const fs::path& path, const QJsonObject& line)
{
    const int file = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (file < 0)
        throw base::systemError("Nie można otworzyć dziennika archiwizacji " + base::quotedPath(path), errno);
    try {
        writeLine(file, path, line);
    } catch (...) {
        ::close(file);
        throw;
    }
    ::close(file);
}

// A journal as a killed run left it; a line cut short by the kill records nothing that was committed.
struct Journal {
    QJsonObject head;
    // 0 when no entry was noted or when it has been settled.
    long operation = 0;
    std::vector<QJsonObject> stamps;
};

// Tells the lines apart by a key that only one kind has: the archive for the head, the operation
// for the log entry, the database for a stamp. Should a head or an operation come twice, the later
// one counts.
Journal readJournal(int file)
{
    Journal journal;
    std::string content;
    char buffer[4096];
    // Reads at the length gathered so far, which leaves the descriptor's own offset where it was.
    for (ssize_t got; (got = ::pread(file, buffer, sizeof buffer, static_cast<off_t>(content.size()))) > 0;)
        content.append(buffer, static_cast<std::size_t>(got));
    std::istringstream lines(content);
    for (std::string line; std::getline(lines, line);) {
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line));
        if (!document.isObject())
            continue;
        const QJsonObject object = document.object();
        if (object.contains(kArchive))
            journal.head = object;
        else if (object.contains(kOperation))
            journal.operation = object.value(kOperation).toInteger();
        else if (object.contains(kDatabase))
            journal.stamps.push_back(object);
    }
    return journal;
}

// What is left to do, written over the journal.
void rewriteJournal(int file, const fs::path& path, const Journal& journal)
{
    // Emptied first, because what is left may be shorter than what stood there and old lines would
    // otherwise remain behind it.
    if (::ftruncate(file, 0) != 0)
        throw base::systemError("Nie można zapisać dziennika archiwizacji " + base::quotedPath(path), errno);
    ::lseek(file, 0, SEEK_SET);
    writeLine(file, path, journal.head);
    if (journal.operation > 0)
        writeLine(file, path, {{kOperation, static_cast<qint64>(journal.operation)}});
    for (const QJsonObject& stamp : journal.stamps)
        writeLine(file, path, stamp);
}

// Which file stands under the archive's name (null: none). A run publishes its archive whole by a
// rename, so the name gets another file with the run's archive; the time alone would not tell, as the
// times of a file on a share are the file server's clock.
QJsonValue fileUnder(const fs::path& archive)
{
    struct stat info {};
    if (::stat(archive.c_str(), &info) != 0)
        return QJsonValue(QJsonValue::Null);
    // Device, inode and modification time in one text, such as "2049:77:1700000000.5" for 5 ns
    // past the second. It is only compared for equality, so the nanoseconds need no padding.
    return QString::number(info.st_dev) + ':' + QString::number(info.st_ino) + ':' +
           QString::number(info.st_mtim.tv_sec) + '.' + QString::number(info.st_mtim.tv_nsec);
}

// Published whole after the run began, in place of what the run found: it is the run's. Once a sweep
// saw it, later ones take it so, whatever stands under the name by then.
bool archiveStands(const QJsonObject& head)
{
    // Without the mark, an archive moved or deleted between two sweeps would have the second one
    // undo stamps that were true.
    if (head.value(kStood).toBool())
        return true;
    const fs::path archive(text(head, kArchive));
    const QJsonValue now = fileUnder(archive);
    std::error_code none;
    const fs::file_time_type written = fs::last_write_time(archive, none);
    // All must hold: a file is there, it is not the one found at the start, and it was written no
    // earlier than the start. With a start at tick 5000 and nothing found, a file of tick 5200 is
    // the run's, while one of tick 4000, put under the name later, is not.
    return !now.isNull() && now != head.value(kFound) && !none &&
           written.time_since_epoch().count() >= head.value(kBegun).toInteger();
}

// A connection to `database` with the log-in of `server`.
std::shared_ptr<ado::Connection> openOnServer(const ado::Connection& server, const std::string& database)
{
    // The stamp lies in the backed-up database itself, so each one needs a connection with its own
    // catalog; the rest of the connection string is taken over.
    ado::ConnectionString target = ado::ConnectionString::parse(server.connectionString());
    target.catalog = database;
    auto connection = ado::Connection::create();
    connection->open(target.format());
    return connection;
}

// The earlier stamp back where the run's still stands; whether it was.
bool putBack(const ado::Connection& server, const QJsonObject& stamp)
{
    const auto connection = openOnServer(server, text(stamp, kDatabase));
    auto command = ado::Command::create();
    command->setActiveConnection(connection);
    // The condition guards a newer stamp: if the run replaced A with B and another backup has
    // since written C, no row matches B and C stays. The dates travel as texts the server gave and
    // are cast back there.
    command->setCommandText("UPDATE pd_Parametr SET pdp_ArchDataOst = CAST(? AS timestamp), pdp_ArchUzytkOst = ? "
                            "WHERE pdp_ArchDataOst = CAST(? AS timestamp)");
    const auto value = [](const std::optional<std::string>& given) {
        return given ? com::Variant(*given) : com::Variant::null();
    };
    // In the order of the question marks: the earlier date, the earlier user, then the run's own
    // date for the condition.
    for (const com::Variant& given : {value(optionalText(stamp.value(kEarlierDate))),
                                      value(optionalText(stamp.value(kEarlierUser))), com::Variant(text(stamp, kDate))})
        command->parameters().append(ado::Command::createParameter("", ado::adVarChar, ado::adParamInput, 0, given));
    long changed = 0;
    command->execute(&changed, ado::adExecuteNoRecords);
    return changed > 0;
}

// The rows of the killed run's entry: none of its databases reached an archive.
HRESULT failRows(const std::shared_ptr<ado::Connection>& office, long operation)
{
    com::ComPtr<IRaport> log;
    const HRESULT hr = OfficeLog(office, log);
    return FAILED(hr) ? hr : log->UstawStatusy(operation, kOperationFailedStatus);
}

// False without an office connection. Both the server and the database must match, since an
// operation number means something only in the log it came from.
bool isOffice(const QJsonObject& head, const std::shared_ptr<ado::Connection>& office)
{
    return office &&
           ado::namesSameServer(text(head, kServer), ado::ConnectionString::parse(office->connectionString()).dataSource) &&
           text(head, kOffice) == office->defaultDatabase();
}

// The entry closed as its run closes it once the archive stands.
HRESULT closeEntry(const std::shared_ptr<ado::Connection>& office, long operation)
{
    com::ComPtr<IRaport> log;
    HRESULT hr = OfficeLog(office, log);
    if (FAILED(hr))
        return hr;
    // Closing needs IRaport2; where the log does not offer it, the result of asking for it is
    // returned as the failure.
    const auto running = log.tryAs<IRaport2>(&hr);
    return running ? running->DokonczOperacje(operation) : hr;
}

// The run's entry in the log of `office`, when it is that office's, set as `settle` sets it; the
// journal keeps it when that fails.
void settleEntry(Journal& journal, const std::shared_ptr<ado::Connection>& office,
                 HRESULT (*settle)(const std::shared_ptr<ado::Connection>&, long), const char* failure,
                 std::vector<std::string>& sentences)
{
    // An entry of another office is left untouched without a sentence, and its number keeps the
    // journal for a sweep run with that office.
    if (journal.operation <= 0 || !isOffice(journal.head, office))
        return;
    if (const HRESULT hr = settle(office, journal.operation); FAILED(hr))
        sentences.push_back(failure + com::errorText(hr));
    else
        journal.operation = 0;
}

// Undoes what the journal's run did that its archive does not make true; the journal keeps the rest.
void undo(Journal& journal, const std::shared_ptr<ado::Connection>& server,
          const std::shared_ptr<ado::Connection>& office, std::vector<std::string>& sentences)
{
    if (archiveStands(journal.head)) {
        // Marked before the entry is settled: if closing fails, the journal is rewritten with the
        // mark and later sweeps need not look at the archive again.
        journal.head.insert(kStood, true);
        // The archive exists, so the stamps tell the truth and nothing is to be put back.
        journal.stamps.clear();
        settleEntry(journal, office, closeEntry,
                    "Nie można zamknąć w dzienniku operacji wpisu przerwanej archiwizacji zbiorczej, której "
                    "archiwum powstało: ",
                    sentences);
        return;
    }
    const std::string serverName = server ? ado::ConnectionString::parse(server->connectionString()).dataSource : "";
    std::vector<QJsonObject> left;
    for (const QJsonObject& stamp : journal.stamps) {
        const std::string database = base::inQuotes(text(stamp, kDatabase));
        // Stamps of another server wait for a sweep connected to it; without a connection all of
        // them wait.
        if (!server || !ado::namesSameServer(text(stamp, kServer), serverName)) {
            left.push_back(stamp);
            continue;
        }
        // Three outcomes: a stamp put back is told and dropped, one that a newer stamp has
        // replaced is dropped silently, and one that failed is told and kept for the next sweep.
        try {
            if (putBack(*server, stamp))
                sentences.push_back("Bazie danych " + database + " przywrócono datę ostatniej archiwizacji sprzed "
                                    "przerwanej archiwizacji zbiorczej, której archiwum nie powstało.");
        } catch (const base::Error& e) {
            sentences.push_back("Nie można przywrócić bazie danych " + database + " daty ostatniej archiwizacji "
                                "sprzed przerwanej archiwizacji zbiorczej: " + e.what());
            left.push_back(stamp);
        }
    }
    journal.stamps = std::move(left);
    // Done whatever became of the stamps, as the log entry is settled on its own.
    settleEntry(journal, office, failRows,
                "Nie można oznaczyć w dzienniku operacji baz danych przerwanej archiwizacji zbiorczej jako "
                "niezarchiwizowanych: ",
                sentences);
}

} // namespace

BackupJournal::BackupJournal(const fs::path& archive, const std::string& server, const std::string& office)
{
    const fs::path folder = journalsFolder();
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw base::systemError("Nie można utworzyć folderu " + base::quotedPath(folder), error.value());
    // Locked once made; a sweep that took the lock first found it empty and removed it: a new one.
    for (int attempt = 0; attempt < kAttempts && lock_ < 0; ++attempt) {
        std::string pattern = (folder / kPrefix).string() + "XXXXXX";
        // Close-on-exec matters for the lock: a tool started by the run would otherwise inherit
        // the descriptor and keep the journal locked after the run was killed.
        const int file = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (file < 0)
            throw base::systemError("Nie można utworzyć dziennika archiwizacji w " + base::quotedPath(folder), errno);
        struct stat info {};
        // A link count of 0 means the name was removed between creation and locking. Such a file
        // would take lines that no sweep could ever find.
        if (::flock(file, LOCK_EX | LOCK_NB) != 0 || ::fstat(file, &info) != 0 || info.st_nlink == 0) {
            ::close(file);
            continue;
        }
        path_ = pattern;
        lock_ = file;
    }
    if (lock_ < 0)
        throw base::Error(E_FAIL, "Nie można utworzyć dziennika archiwizacji w " + base::quotedPath(folder) + ".");
    // The destructor does not run for a constructor that throws, so the file and the lock are
    // cleaned up here. What stands under the archive's name has to be noted now, before the run
    // publishes anything there.
    try {
        writeLine(lock_, path_,
                  {{kArchive, QString::fromStdString(archive.string())},
                   {kBegun, static_cast<qint64>(fs::file_time_type::clock::now().time_since_epoch().count())},
                   {kFound, fileUnder(archive)},
                   {kServer, QString::fromStdString(server)},
                   {kOffice, QString::fromStdString(office)}});
    } catch (...) {
        ::unlink(path_.c_str());
        ::close(lock_);
        throw;
    }
}

// The name goes before the lock does. Closed first, the journal would for a moment look like a
// killed run's, and a sweep could undo the stamps of a run that ended well.
BackupJournal::~BackupJournal()
{
    ::unlink(path_.c_str());
    ::close(lock_);
}

// Writes at this descriptor's own offset, just after the head, so it has to come before the first
// NoteStamp, whose lines are appended through another descriptor.
void BackupJournal::NoteOperation(long operation)
{
    writeLine(lock_, path_, {{kOperation, static_cast<qint64>(operation)}});
}

void NoteStamp(const fs::path& journal, const ReplacedStamp& stamp)
{
    appendLine(journal, {{kServer, QString::fromStdString(stamp.server)},
                         {kDatabase, QString::fromStdString(stamp.database)},
                         {kEarlierDate, optionalText(stamp.earlierDate)},
                         {kEarlierUser, optionalText(stamp.earlierUser)},
                         {kDate, QString::fromStdString(stamp.date)}});
}

std::vector<std::string> UndoKilledBackups(const std::shared_ptr<ado::Connection>& server,
                                           const std::shared_ptr<ado::Connection>& office)
{
    std::vector<std::string> sentences;
    std::error_code error;
    // A folder that does not exist yet gives an empty walk, not an exception: there is nothing to
    // settle.
    for (const auto& entry : fs::directory_iterator(journalsFolder(), error)) {
        const fs::path path = entry.path();
        if (!path.filename().string().starts_with(kPrefix))
            continue;
        const int file = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        // The tests run in this order so that a descriptor that failed to open is never locked or
        // examined. The lock taken here is held until the close at the end, which keeps other
        // sweeps off the same journal.
        struct stat info {};
        // Held: its run goes on. Unlinked: another sweep has done with it.
        if (file < 0 || ::flock(file, LOCK_EX | LOCK_NB) != 0 || ::fstat(file, &info) != 0 || info.st_nlink == 0) {
            if (file >= 0)
                ::close(file);
            continue;
        }
        try {
            Journal journal = readJournal(file);
            // A run killed before its head was written leaves an empty file; there is nothing to
            // undo, and it is removed below.
            if (!journal.head.isEmpty())
                undo(journal, server, office, sentences);
            // Removed while still locked, so a sweep that already has the file open sees a link
            // count of 0 once it gets the lock, and skips it.
            if (journal.stamps.empty() && journal.operation == 0)
                ::unlink(path.c_str());
            else
                rewriteJournal(file, path, journal);
        } catch (const base::Error& e) {
            // One journal that fails does not end the sweep; its failure becomes a sentence and
            // the walk goes on.
            sentences.push_back("Nie można dokończyć dziennika przerwanej archiwizacji zbiorczej " +
                                base::quotedPath(path) + ": " + e.what());
        }
        ::close(file);
    }
    return sentences;
}

} // namespace qx::login
