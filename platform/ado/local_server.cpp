#include "platform/ado/local_server.h"

#include "platform/ado/error.h"
#include "platform/ado/pg_handles.h"

#include <libpq-fe.h>

#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/machine.h"
#include "platform/base/privatefiles.h"
#include "platform/base/paths.h"
#include "platform/base/process.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <vector>

namespace qx::ado {

namespace fs = std::filesystem;

namespace {

constexpr const char* kServerBinDir = "/usr/lib/postgresql/15/bin";
constexpr const char* kRootRunAs = "postgres";

[[noreturn]] void serverFailure(const std::string& what)
{
    fail(ErrorClass::ServerUnreachable, "Lokalny serwer: " + what);
}

using Account = base::SystemAccount;

// The system user the server runs as, when this process is root and is to hand the server over.
std::optional<Account> accountOf(const std::string& name)
{
    if (name.empty() || geteuid() != 0)
        return std::nullopt;
    const auto account = base::systemAccount(name);
    if (!account)
        serverFailure("brak użytkownika systemowego \"" + name + "\".");
    return account;
}

// The last lines of a log, where a tool or the server writes why it failed.
std::string logTail(const fs::path& log)
{
    constexpr std::size_t kLines = 3;
    const auto text = base::readFileIfExists(log);
    if (!text)
        return {};
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text->size()) {
        const std::size_t end = std::min(text->find('\n', start), text->size());
        if (end > start)
            lines.emplace_back(text->substr(start, end - start));
        start = end + 1;
    }
    std::string tail;
    for (std::size_t i = lines.size() > kLines ? lines.size() - kLines : 0; i < lines.size(); ++i)
        tail += (tail.empty() ? "" : "\n") + lines[i];
    return tail;
}

// The Polish sentence, then the technical cause from the log that holds it, and where that log is.
[[noreturn]] void toolFailure(const std::string& failure, const fs::path& causeLog)
{
    const std::string cause = logTail(causeLog);
    serverFailure(failure + (cause.empty() ? "" : "\nPrzyczyna techniczna: " + cause) + "\nSzczegóły w pliku " +
                  base::quotedPath(causeLog) + ".");
}

// The tools' logs name the user's folders and databases: only the user reads them.
void appendToLog(const fs::path& log, const std::string& text)
{
    try {
        base::makePrivateFile(log);
    } catch (const base::Error& e) {
        serverFailure(e.what());
    }
    std::ofstream(log, std::ios::app) << text;
}

// Runs one of the server's tools, as `account` when given (setpriv drops root for it), without the
// caller's PG* variables and with messages in English for the log; its output goes to `logPath`. A
// failure names `causeLog`, where the tool (or the server it started) wrote why.
void runTool(const std::string& tool, const std::vector<std::string>& toolArgs, const std::optional<Account>& account,
             const fs::path& logPath, const std::string& failure, const fs::path& causeLog)
{
    std::vector<std::string> args;
    if (account) {
        args = {"--reuid=" + std::to_string(account->uid), "--regid=" + std::to_string(account->gid),
                "--init-groups", "--", "/usr/bin/env"};
    }
    for (const char* variable : {"PGDATA", "PGHOST", "PGPORT", "PGUSER", "PGDATABASE", "PGPASSWORD", "LANG"})
        args.insert(args.end(), {"-u", variable});
    args.push_back("LC_ALL=C.UTF-8");
    args.push_back(std::string(kServerBinDir) + "/" + tool);
    args.insert(args.end(), toolArgs.begin(), toolArgs.end());
    base::ProcessResult result;
    try {
        result = base::runProcess(account ? "/usr/bin/setpriv" : "/usr/bin/env", args);
    } catch (const base::Error& e) {
        serverFailure(failure + "\nPrzyczyna techniczna: " + e.what());
    }
    appendToLog(logPath, result.output + result.errors);
    if (result.exitCode != 0)
        toolFailure(failure, causeLog);
}

// The folder that holds the cluster and the tools' logs. The user's alone; under root, whose server
// runs as another user, that user may pass through it to the cluster's folder inside, but not list it.
void makeHoldingFolder(const fs::path& path, const std::optional<Account>& account)
{
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error)
        serverFailure(base::describeErrno("Nie można utworzyć folderu " + base::quotedPath(path), error.value()));
    const mode_t mode = account ? 0711 : 0700;
    const bool made = ::mkdir(path.c_str(), mode) == 0;
    if (!made && errno != EEXIST)
        serverFailure(base::describeErrno("Nie można utworzyć folderu " + base::quotedPath(path), errno));
    // A folder made here gets the mode whatever the umask; of existing ones only the program's own
    // (an older version left it open), never one the caller chose.
    struct stat info {};
    if ((!made && path.filename() != base::applicationFolderName) || ::lstat(path.c_str(), &info) != 0 ||
        !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return;
    if ((info.st_mode & 07777) != mode && ::chmod(path.c_str(), mode) != 0)
        serverFailure(base::describeErrno("nie można ustawić praw folderu " + base::quotedPath(path), errno));
}

// A folder only its owner may enter. One that exists must already be the owner's and not a link,
// so that nobody can put a socket or files in our way.
void makePrivateFolder(const fs::path& path, const std::optional<Account>& account)
{
    const uid_t owner = account ? account->uid : geteuid();
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        serverFailure(base::describeErrno("nie można utworzyć folderu " + base::quotedPath(path), errno));
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        serverFailure(base::quotedPath(path) + " nie jest folderem.");
    if (account && info.st_uid != owner && ::chown(path.c_str(), account->uid, account->gid) != 0)
        serverFailure("nie można przekazać folderu " + base::quotedPath(path) + ".");
    if (::lstat(path.c_str(), &info) != 0 || info.st_uid != owner)
        serverFailure("folder " + base::quotedPath(path) + " należy do innego użytkownika.");
    ::chmod(path.c_str(), 0700);
}

void writeServerFile(const fs::path& path, const std::string& text, const std::optional<Account>& account)
{
    try {
        base::writeFileAtomically(path, text);
    } catch (const base::Error& e) {
        serverFailure(e.what());
    }
    if (account && ::chown(path.c_str(), account->uid, account->gid) != 0)
        serverFailure("nie można przekazać pliku " + base::quotedPath(path) + ".");
}

std::string confQuoted(const std::string& value)
{
    std::string out = "'";
    for (char c : value) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out + "'";
}

// The server's own log: a new file every day and every 10 MB, in "log" among the cluster's files,
// named by the time it was begun; the program removes the oldest (removeOldServerLogs).
constexpr const char* kServerLogFolder = "log";
constexpr std::string_view kServerLogPrefix = "serwer-";
constexpr std::string_view kServerLogSuffix = ".log";
constexpr std::size_t kKeptServerLogs = 8;
constexpr auto kServerLogAge = std::chrono::days(14);

// What the program wants of the configuration, written at every start, so that a cluster made by an
// earlier version (or when the socket lay elsewhere) follows.
std::vector<std::string> wantedSettings(const ClusterLocation& location)
{
    return {"unix_socket_directories = " + confQuoted(location.socketDir.string()),
            "logging_collector = on",
            "log_directory = '" + std::string(kServerLogFolder) + "'",
            "log_filename = '" + std::string(kServerLogPrefix) + "%Y-%m-%d_%H%M%S" + std::string(kServerLogSuffix) + "'",
            "log_rotation_age = '1d'",
            "log_rotation_size = '10MB'",
            "log_file_mode = 0600"};
}

// "name = value" → "name".
std::string_view settingName(std::string_view line)
{
    return line.substr(0, line.find_first_of(" =\t"));
}

// The socket's folder made private, and the wanted settings in place of any earlier lines of theirs.
void applySettings(const ClusterLocation& location, const std::optional<Account>& account)
{
    makePrivateFolder(location.socketDir, account);
    const fs::path conf = location.dataDir / "postgresql.conf";
    const auto text = base::readFileIfExists(conf);
    if (!text)
        serverFailure("brak pliku " + base::quotedPath(conf) + ".");
    const std::vector<std::string> wanted = wantedSettings(location);
    std::string kept;
    std::string tail;
    std::size_t start = 0;
    while (start < text->size()) {
        const std::size_t end = std::min(text->find('\n', start), text->size());
        const std::string line = text->substr(start, end - start);
        const bool ours = std::ranges::any_of(wanted, [&](const std::string& setting) {
            return settingName(line) == settingName(setting);
        });
        (ours ? tail : kept) += line + "\n";
        start = end + 1;
    }
    std::string wantedTail;
    for (const std::string& setting : wanted)
        wantedTail += setting + "\n";
    if (tail != wantedTail || !text->ends_with(wantedTail))
        writeServerFile(conf, kept + wantedTail, account);
}

// The newest of the logs the server writes why it stopped into: its start's, or its own once running.
fs::path newestServerLog(const fs::path& dataDir)
{
    fs::path newest = dataDir / "server.log";
    std::error_code error;
    auto newestTime = fs::last_write_time(newest, error);
    if (error)
        newestTime = fs::file_time_type::min();
    for (const auto& entry : fs::directory_iterator(dataDir / kServerLogFolder, error)) {
        std::error_code ignored;
        const auto time = fs::last_write_time(entry.path(), ignored);
        if (!ignored && time > newestTime) {
            newest = entry.path();
            newestTime = time;
        }
    }
    return newest;
}

std::mutex currentMutex;
std::optional<ClusterLocation> replacedLocation;

} // namespace

sockaddr_un socketAddressOf(const ClusterLocation& location)
{
    const std::string socketFile = location.socketFile().string();
    sockaddr_un address{};
    if (socketFile.size() >= sizeof address.sun_path)
        serverFailure("ścieżka gniazda serwera " + base::quotedPath(socketFile) + " ma " +
                      std::to_string(socketFile.size()) + " znaków, a system przyjmuje najwyżej " +
                      std::to_string(sizeof address.sun_path - 1) + "; klaster musi leżeć w krótszej ścieżce.");
    address.sun_family = AF_UNIX;
    socketFile.copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
}

LocalServer::LocalServer(ClusterLocation location) : location_(std::move(location)) {}

ClusterLocation LocalServer::userLocation()
{
    ClusterLocation location;
    location.superuser = base::systemUserName(geteuid());
    if (geteuid() == 0) {
        location.dataDir = fs::path("/var/lib") / base::applicationFolderName / "postgresql";
        location.socketDir = fs::path("/run") / base::applicationFolderName;
        location.runAs = kRootRunAs;
        return location;
    }
    // The socket's folder is the cluster's own, beside its files: the same for every session of the
    // user, whatever its environment, and out of reach of other users (no shared /tmp name).
    const fs::path folder = base::xdgFolder(base::XdgFolder::Data) / base::applicationFolderName;
    location.dataDir = folder / "postgresql";
    location.socketDir = folder / "socket";
    return location;
}

ClusterLocation LocalServer::current()
{
    std::lock_guard lock(currentMutex);
    return replacedLocation ? *replacedLocation : userLocation();
}

void LocalServer::replaceCurrent(ClusterLocation location)
{
    std::lock_guard lock(currentMutex);
    replacedLocation = std::move(location);
}

int LocalServer::ping() const
{
    const std::string port = std::to_string(location_.port);
    const char* keys[] = {"host", "port", "dbname", "connect_timeout", nullptr};
    const char* values[] = {location_.socketDir.c_str(), port.c_str(), "postgres", "5", nullptr};
    return PQpingParams(keys, values, 0);
}

bool LocalServer::isRunning() const { return ping() == PQPING_OK; }

void LocalServer::ensureRunning() const
{
    if (isRunning())
        return;
    makeHoldingFolder(location_.dataDir.parent_path(), accountOf(location_.runAs));
    const base::FileLock lock(location_.dataDir.parent_path() / (location_.dataDir.filename().string() + ".lock"));
    if (isRunning())
        return;
    // A server that takes connections and does not answer them is busy, not gone: starting another,
    // or stopping it as an orphan, would end its sessions.
    if (socketTakesConnections())
        serverFailure("działa, ale nie odpowiada (jest zajęty albo jeszcze się uruchamia). Spróbuj ponownie za "
                      "chwilę.");
    const bool fresh = !fs::exists(location_.dataDir / "PG_VERSION");
    if (fresh)
        create();
    else
        stopUnreachable();
    start();
    if (fresh)
        prepareTemplate();
}

bool LocalServer::socketTakesConnections() const
{
    const sockaddr_un address = socketAddressOf(location_);
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0)
        serverFailure(base::describeErrno("nie można sprawdzić gniazda serwera", errno));
    // A server that is gone leaves no socket (ENOENT) or one nobody listens on (ECONNREFUSED); a full
    // backlog (EAGAIN) is somebody listening. The server drops a connection that sends nothing.
    const bool taken =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 || errno == EAGAIN;
    ::close(probe);
    return taken;
}

std::optional<pid_t> LocalServer::runningServer() const
{
    std::ifstream file(location_.dataDir / "postmaster.pid");
    long pid = 0;
    if (!(file >> pid) || pid <= 0)
        return std::nullopt;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return std::nullopt;
    // A pid file outlives a crash, and its number may since belong to another program: only a
    // process working in this cluster's folder is its server.
    std::error_code error;
    const fs::path folder = fs::read_symlink(fs::path("/proc") / std::to_string(pid) / "cwd", error);
    if (error || !fs::equivalent(folder, location_.dataDir, error))
        return std::nullopt;
    return static_cast<pid_t>(pid);
}

void LocalServer::stopUnreachable() const
{
    // A server that answers at all (starting up, say) is reachable; only a silent one is an orphan.
    if (runningServer() && ping() == PQPING_NO_RESPONSE)
        stop();
}

void LocalServer::create() const
{
    const auto account = accountOf(location_.runAs);
    makePrivateFolder(location_.dataDir, account);
    makePrivateFolder(location_.socketDir, account);
    const fs::path log = location_.dataDir.parent_path() / "initdb.log";
    std::vector<std::string> args{"--pgdata=" + location_.dataDir.string(),
                                  "--username=" + location_.superuser,
                                  "--encoding=UTF8",
                                  "--locale-provider=icu",
                                  "--icu-locale=pl-PL",
                                  "--locale=C.UTF-8",
                                  "--auth-local=peer",
                                  "--auth-host=reject"};
    if (!location_.durable)
        args.emplace_back("--no-sync");
    runTool("initdb", args, account, log, "Nie można utworzyć klastra.", log);

    // The user's own role by the peer check; every other role (the system's SQL log-ins) by password.
    writeServerFile(location_.dataDir / "pg_hba.conf",
                    "local all " + location_.superuser + " peer\nlocal all all scram-sha-256\n", account);
    std::string settings = "\nlisten_addresses = ''\nunix_socket_permissions = 0700\nport = " +
                           std::to_string(location_.port) + "\n";
    if (!location_.durable)
        settings += "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n";
    const auto conf = base::readFileIfExists(location_.dataDir / "postgresql.conf");
    writeServerFile(location_.dataDir / "postgresql.conf", conf.value_or("") + settings, account);
}

void LocalServer::start() const
{
    const auto account = accountOf(location_.runAs);
    applySettings(location_, account);
    removeOldServerLogs();
    const fs::path log = location_.dataDir / "server.log";
    try {
        runTool("pg_ctl",
                {"--pgdata=" + location_.dataDir.string(), "--log=" + log.string(), "--wait", "--timeout=120", "start"},
                account, location_.dataDir.parent_path() / "pg_ctl.log", "Serwer nie wystartował.", log);
    } catch (const DbException&) {
        // Once its log collector runs, the server says why it stopped in a log of its own.
        if (newestServerLog(location_.dataDir) == log)
            throw;
        toolFailure("Serwer nie wystartował.", newestServerLog(location_.dataDir));
    }
    if (!isRunning())
        toolFailure("Serwer wystartował, ale nie odpowiada.", newestServerLog(location_.dataDir));
}

void LocalServer::prepareTemplate() const
{
    const std::string port = std::to_string(location_.port);
    for (const char* database : {"template1", "postgres"}) {
        const char* keys[] = {"host", "port", "dbname", "user", nullptr};
        const char* values[] = {location_.socketDir.c_str(), port.c_str(), database, location_.superuser.c_str(),
                                nullptr};
        std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdbParams(keys, values, 0), &PQfinish);
        if (PQstatus(conn.get()) != CONNECTION_OK)
            serverFailure(std::string("nie można przygotować bazy wzorcowej: ") + PQerrorMessage(conn.get()));
        dropNotices(conn.get());
        std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn.get(), "CREATE EXTENSION IF NOT EXISTS citext"),
                                                             &PQclear);
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            serverFailure(std::string("nie można zainstalować typu citext: ") +
                          PQresultErrorMessage(result.get()));
    }
}

void LocalServer::stop() const
{
    const fs::path pidFile = location_.dataDir / "postmaster.pid";
    if (!fs::exists(pidFile))
        return;
    // A pid file that outlived its server (a run that was killed) names nobody to stop, and its
    // number may since be another program's: it is cleared, never signalled.
    if (!runningServer()) {
        std::error_code error;
        if (!fs::remove(pidFile, error) && error)
            serverFailure(base::describeErrno("nie można usunąć pliku " + base::quotedPath(pidFile), error.value()));
        return;
    }
    const auto account = accountOf(location_.runAs);
    const fs::path log = location_.dataDir.parent_path() / "pg_ctl.log";
    runTool("pg_ctl", {"--pgdata=" + location_.dataDir.string(), "--mode=fast", "--wait", "--timeout=60", "stop"}, account,
            log, "Nie można zatrzymać serwera.", log);
}

void LocalServer::removeOldServerLogs() const
{
    std::vector<fs::path> logs;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(location_.dataDir / kServerLogFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(kServerLogPrefix) && name.ends_with(kServerLogSuffix) && entry.is_regular_file(error))
            logs.push_back(entry.path());
    }
    // Their names begin with the time they were begun: the newest last, which the server writes in.
    std::ranges::sort(logs);
    const auto now = fs::file_time_type::clock::now();
    for (std::size_t i = 0; i + 1 < logs.size(); ++i) {
        std::error_code ignored;
        const auto written = fs::last_write_time(logs[i], ignored);
        if (i + kKeptServerLogs < logs.size() || (!ignored && now - written > kServerLogAge))
            fs::remove(logs[i], ignored);
    }
}

void LocalServer::destroy() const
{
    if (fs::exists(location_.dataDir))
        stop();
    std::error_code ignored;
    fs::remove_all(location_.dataDir, ignored);
}

} // namespace qx::ado
