/*
 * Holds the connection the database objects work on, reads and writes the properties of its
 * current database, and keeps a report file for one writer at a time. Property calls go through
 * connection(), which throws until takeConnection has supplied one. WriteLog does nothing until
 * OpenLog succeeds, so operations can report without checking whether a log is open.
 */
#include "dbman/core/dbmanager.h"

#include "dbman/core/properties.h"
#include "platform/ado/connection_string.h"
#include "platform/ado/error.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/privatefiles.h"
#include "platform/base/format.h"
#include "platform/base/paths.h"
#include "platform/dbsrv/catalog.h"

#include <cctype>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qx::dbman {

namespace {

constexpr std::size_t kMaxDbNameCharacters = 50;

bool isAsciiLetterOrDigit(unsigned char c)
{
    // The range test keeps isalnum, which depends on the locale, from accepting bytes above ASCII.
    return c < 0x80 && std::isalnum(c);
}

} // namespace

std::string MakeDbName(std::string_view companyName)
{
    std::string name;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < companyName.size(); ++at) {
        const auto c = static_cast<unsigned char>(companyName[at]);
        // In UTF-8 the bytes after a character's first have the form 10xxxxxx. Skipping them makes
        // a two-byte "ł" one "_" instead of two.
        if ((c & 0xC0) == 0x80)
            continue; // the rest of a character already replaced
        name += isAsciiLetterOrDigit(c) ? static_cast<char>(c) : '_';
        ++characters;
    }
    if (!name.empty() && std::isdigit(static_cast<unsigned char>(name.front()))) {
        name.insert(name.begin(), '_');
        ++characters;
    }
    // By now the name is pure ASCII, so resize counts characters as well as bytes. The "_" put in
    // front counts too: 50 characters beginning with a digit become 51, and the last one is cut.
    if (characters > kMaxDbNameCharacters)
        name.resize(kMaxDbNameCharacters);
    return name;
}

std::shared_ptr<ado::Connection> openSibling(const ado::Connection& connection, std::string_view database)
{
    auto target = ado::ConnectionString::parse(connection.connectionString());
    // Only the catalog changes; the rest of the parsed connection string is carried over.
    target.catalog = std::string(database);
    auto sibling = ado::Connection::create();
    sibling->open(target.format());
    return sibling;
}

bool databaseExistsOn(const std::string& server, const std::string& sqlUser, const std::string& sqlPassword,
                      const std::string& database, bool loginSecure)
{
    try {
        return dbsrv::databaseExists(*openServer(server, sqlUser, sqlPassword, loginSecure), database);
    } catch (const ado::DbException&) {
        return false;
    }
}

std::string fileNameOf(std::string_view database)
{
    std::string name;
    for (const char c : database)
        name += c == '/' || c == '\0' ? '_' : c;
    // An empty name becomes "_" and ".." becomes "_..", so the result is never a hidden file or a
    // step to the parent folder.
    if (name.empty() || name.front() == '.')
        name.insert(name.begin(), '_');
    return name;
}

CDbManager::CDbManager(CDbEvents& events) : events_(events) {}

void CDbManager::takeConnection(std::shared_ptr<ado::Connection> connection)
{
    connection_ = std::move(connection);
}

ado::Connection& CDbManager::connection() const
{
    if (!connection_)
        throw base::Error(E_INVALIDARG, {});
    return *connection_;
}

std::optional<std::string> CDbManager::pdmName() const
{
    const auto name = GetExtendedProperty(kNameProperty);
    return name.isString() ? std::optional(name.toString().toStdString()) : std::nullopt;
}

void CDbManager::SetPdmName(std::string_view database, std::string_view companyName) const
{
    dbman::setPdmName(connection(), database, companyName);
}

std::string CDbManager::GetDbVersion() const
{
    const auto version = GetExtendedProperty(kDbVersionProperty);
    return version.isString() ? version.toString().toStdString() : std::string();
}

QJsonValue CDbManager::GetExtendedProperty(std::string_view name) const
{
    auto& conn = connection();
    const auto properties = readProperties(conn, conn.defaultDatabase());
    return properties ? properties->value(name) : QJsonValue(QJsonValue::Undefined);
}

bool CDbManager::SetExtendedProperty(std::string_view name, std::string_view value) const
{
    // A failure leaves as an exception from changeProperties; the result is true whenever the call
    // returns.
    auto& conn = connection();
    changeProperties(conn, conn.defaultDatabase(), [&](DatabaseProperties& properties) { properties.set(name, value); });
    return true;
}

void CDbManager::SetVersions(std::string_view programVersion, std::string_view dbVersion)
{
    try {
        // The two properties are written one after the other, each with its own read and write of
        // the comment.
        SetExtendedProperty(kProgramVersionProperty, programVersion);
        SetExtendedProperty(kDbVersionProperty, dbVersion);
        WriteLog("Wartość wersji została zmodyfikowana\n");
    } catch (const base::Error& e) {
        WriteLog(base::format("Błąd modyfikacji wartości wersji: %x: %s\n", static_cast<unsigned>(e.hr()), e.what()));
    }
}

CDbManager::~CDbManager()
{
    // The lock's plain descriptor has no destructor of its own, so it must be closed here.
    closeLog();
}

std::filesystem::path CDbManager::GetLogFolder() const
{
    return logFolder_.empty() ? base::applicationFolder(base::XdgFolder::State) / "Log" : logFolder_;
}

bool CDbManager::OpenLog(std::string_view name)
{
    // Closing first matters even for the same name: flock treats a second open of the file as
    // another holder, so this object would be refused by its own earlier lock.
    closeLog();
    try {
        const auto folder = GetLogFolder();
        if (!EnsureFolder(folder))
            return false;
        const auto path = folder / (fileNameOf(name) + ".txt");
        // The file has to exist before the open below, which does not pass O_CREAT.
        base::makePrivateFile(path);
        // No other writer while this object keeps the log open.
        logLock_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        // LOCK_NB refuses at once instead of waiting, so a second writer gets false. The lock goes
        // with the descriptor, and O_CLOEXEC keeps started programs from inheriting it and holding
        // it longer.
        if (logLock_ < 0 || ::flock(logLock_, LOCK_EX | LOCK_NB) != 0) {
            closeLog();
            return false;
        }
        log_.open(path, std::ios::app);
        if (!log_) {
            closeLog();
            return false;
        }
        logPath_ = path;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CDbManager::EnsureFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    // create_directory makes a single level and reports an error when the parent is missing. It
    // runs first so that a missing parent ends the call before createPrivateFolders.
    std::filesystem::create_directory(folder, error);
    if (error)
        return false;
    try {
        // Reports name the office's databases and objects: only the user reads them.
        base::createPrivateFolders(folder);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void CDbManager::WriteLog(std::string_view text)
{
    if (!log_.is_open())
        return;
    log_ << text;
    // Flushing after every text hands it to the system at once, so the report survives if the
    // program ends abruptly.
    log_.flush();
}

// The stream closes before the lock's descriptor, so the last text is written before another
// writer can take the file. It also cleans up after a half-finished OpenLog, and resetting the
// descriptor to -1 makes repeated calls harmless.
void CDbManager::closeLog()
{
    if (log_.is_open())
        log_.close();
    if (logLock_ >= 0)
        ::close(logLock_);
    logLock_ = -1;
    logPath_.clear();
}

std::filesystem::path CDbManager::GetLogPath() const
{
    return logPath_;
}

} // namespace qx::dbman
