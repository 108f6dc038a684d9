#include "platform/ado/local_server.h"

#include "platform/ado/error.h"

#include <libpq-fe.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <vector>

extern char** environ;

namespace qx::ado {

namespace fs = std::filesystem;

namespace {

constexpr const char* kServerBinDir = "/usr/lib/postgresql/15/bin";
constexpr const char* kAppFolder = "velmora-qx";
constexpr const char* kRootRunAs = "postgres";

[[noreturn]] void serverFailure(const std::string& what)
{
    fail(ErrorClass::ServerUnreachable, "Lokalny serwer: " + what);
}

std::string userName(uid_t uid)
{
    const passwd* entry = getpwuid(uid);
    return entry ? entry->pw_name : std::to_string(uid);
}

struct Account {
    uid_t uid;
    gid_t gid;
    std::string name;
};

std::optional<Account> accountOf(const std::string& name)
{
    if (name.empty() || geteuid() != 0)
        return std::nullopt;
    const passwd* entry = getpwnam(name.c_str());
    if (!entry)
        serverFailure("brak użytkownika systemowego \"" + name + "\".");
    return Account{entry->pw_uid, entry->pw_gid, entry->pw_name};
}

// The environment of the server's tools: no PG* variables of the caller, messages in English for
// the log whatever the user's locale.
std::vector<std::string> toolEnvironment()
{
    std::vector<std::string> out;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view item(*entry);
        if (item.starts_with("PG") || item.starts_with("LC_") || item.starts_with("LANG="))
            continue;
        out.emplace_back(item);
    }
    out.emplace_back("LC_ALL=C.UTF-8");
    return out;
}

// Runs one of the server's tools, as `account` when given, its output appended to `logPath`.
int runTool(const std::vector<std::string>& args, const std::optional<Account>& account, const fs::path& logPath)
{
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = toolEnvironment();
    std::vector<char*> envp;
    for (auto& item : envStrings)
        envp.push_back(item.data());
    envp.push_back(nullptr);

    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log < 0)
        serverFailure("nie można otworzyć dziennika " + logPath.string() + ": " + std::strerror(errno));
    if (account && fchown(log, account->uid, account->gid) != 0)
        serverFailure("nie można przekazać dziennika " + logPath.string() + ".");

    const pid_t child = fork();
    if (child < 0) {
        ::close(log);
        serverFailure(std::string("nie można uruchomić procesu: ") + std::strerror(errno));
    }
    if (child == 0) {
        const int devNull = ::open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        if (account && (setgid(account->gid) != 0 || initgroups(account->name.c_str(), account->gid) != 0 ||
                        setuid(account->uid) != 0))
            _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    ::close(log);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// A folder only its owner may enter. One that exists must already be the owner's and not a link,
// so that nobody can put a socket or files in our way.
void makePrivateFolder(const fs::path& path, const std::optional<Account>& account)
{
    const uid_t owner = account ? account->uid : geteuid();
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        serverFailure("nie można utworzyć folderu " + path.string() + ": " + std::strerror(errno));
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        serverFailure(path.string() + " nie jest folderem.");
    if (account && info.st_uid != owner && ::chown(path.c_str(), account->uid, account->gid) != 0)
        serverFailure("nie można przekazać folderu " + path.string() + ".");
    if (::lstat(path.c_str(), &info) != 0 || info.st_uid != owner)
        serverFailure("folder " + path.string() + " należy do innego użytkownika.");
    ::chmod(path.c_str(), 0700);
}

void writeOwnedFile(const fs::path& path, const std::string& text, bool append, const std::optional<Account>& account)
{
    {
        std::ofstream out(path, append ? std::ios::app : std::ios::trunc);
        out << text;
        if (!out)
            serverFailure("nie można zapisać " + path.string() + ".");
    }
    if (account && ::chown(path.c_str(), account->uid, account->gid) != 0)
        serverFailure("nie można przekazać pliku " + path.string() + ".");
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

// Holds the cluster's lock file while it is created or started, against other processes doing so.
class StartLock {
public:
    explicit StartLock(const fs::path& path)
    {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0 || flock(fd_, LOCK_EX) != 0)
            serverFailure("nie można zablokować " + path.string() + ": " + std::strerror(errno));
    }
    ~StartLock()
    {
        flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;

private:
    int fd_ = -1;
};

fs::path xdgFolder(const char* variable, const char* fallbackUnderHome)
{
    if (const char* value = std::getenv(variable); value && *value == '/')
        return value;
    const char* home = std::getenv("HOME");
    const passwd* entry = getpwuid(geteuid());
    return fs::path(home && *home ? home : (entry ? entry->pw_dir : "/tmp")) / fallbackUnderHome;
}

std::mutex currentMutex;
std::optional<ClusterLocation> replacedLocation;

} // namespace

LocalServer::LocalServer(ClusterLocation location) : location_(std::move(location)) {}

ClusterLocation LocalServer::userLocation()
{
    ClusterLocation location;
    location.superuser = userName(geteuid());
    if (geteuid() == 0) {
        location.dataDir = fs::path("/var/lib") / kAppFolder / "postgresql";
        location.socketDir = fs::path("/run") / kAppFolder;
        location.runAs = kRootRunAs;
        return location;
    }
    location.dataDir = xdgFolder("XDG_DATA_HOME", ".local/share") / kAppFolder / "postgresql";
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        location.socketDir = fs::path(runtime) / kAppFolder;
    else
        location.socketDir = fs::path("/tmp") / (std::string(kAppFolder) + "-" + std::to_string(geteuid()));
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

bool LocalServer::isRunning() const
{
    const std::string port = std::to_string(location_.port);
    const char* keys[] = {"host", "port", "dbname", "connect_timeout", nullptr};
    const char* values[] = {location_.socketDir.c_str(), port.c_str(), "postgres", "5", nullptr};
    return PQpingParams(keys, values, 0) == PQPING_OK;
}

void LocalServer::ensureRunning() const
{
    if (isRunning())
        return;
    const auto account = accountOf(location_.runAs);
    fs::create_directories(location_.dataDir.parent_path());
    StartLock lock(location_.dataDir.parent_path() / (location_.dataDir.filename().string() + ".lock"));
    if (isRunning())
        return;
    const bool fresh = !fs::exists(location_.dataDir / "PG_VERSION");
    if (fresh)
        create();
    start();
    if (fresh)
        prepareTemplate();
}

void LocalServer::create() const
{
    const auto account = accountOf(location_.runAs);
    makePrivateFolder(location_.dataDir, account);
    makePrivateFolder(location_.socketDir, account);
    const fs::path log = location_.dataDir.parent_path() / "initdb.log";
    std::vector<std::string> args{std::string(kServerBinDir) + "/initdb",
                                  "--pgdata=" + location_.dataDir.string(),
                                  "--username=" + location_.superuser,
                                  "--encoding=UTF8",
                                  "--locale-provider=icu",
                                  "--icu-locale=pl-PL",
                                  "--locale=C.UTF-8",
                                  "--auth-local=peer",
                                  "--auth-host=reject"};
    if (!location_.durable)
        args.emplace_back("--no-sync");
    if (runTool(args, account, log) != 0)
        serverFailure("nie można utworzyć klastra, szczegóły w " + log.string() + ".");

    // The user's own role by the peer check; every other role (the system's SQL log-ins) by password.
    writeOwnedFile(location_.dataDir / "pg_hba.conf",
                   "local all " + location_.superuser + " peer\nlocal all all scram-sha-256\n", false, account);
    std::string settings = "\nlisten_addresses = ''\nunix_socket_directories = " +
                           confQuoted(location_.socketDir.string()) +
                           "\nunix_socket_permissions = 0700\nport = " + std::to_string(location_.port) + "\n";
    if (!location_.durable)
        settings += "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n";
    writeOwnedFile(location_.dataDir / "postgresql.conf", settings, true, account);
}

void LocalServer::start() const
{
    const auto account = accountOf(location_.runAs);
    makePrivateFolder(location_.socketDir, account);
    const fs::path log = location_.dataDir / "server.log";
    const std::vector<std::string> args{std::string(kServerBinDir) + "/pg_ctl", "--pgdata=" + location_.dataDir.string(),
                                        "--log=" + log.string(), "--wait", "--timeout=120", "start"};
    if (runTool(args, account, location_.dataDir.parent_path() / "pg_ctl.log") != 0 || !isRunning())
        serverFailure("serwer nie wystartował, szczegóły w " + log.string() + ".");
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
        std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn.get(), "CREATE EXTENSION IF NOT EXISTS citext"),
                                                             &PQclear);
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            serverFailure(std::string("nie można zainstalować typu citext: ") +
                          PQresultErrorMessage(result.get()));
    }
}

void LocalServer::stop() const
{
    if (!fs::exists(location_.dataDir / "postmaster.pid"))
        return;
    const auto account = accountOf(location_.runAs);
    const std::vector<std::string> args{std::string(kServerBinDir) + "/pg_ctl", "--pgdata=" + location_.dataDir.string(),
                                        "--mode=fast", "--wait", "--timeout=60", "stop"};
    if (runTool(args, account, location_.dataDir.parent_path() / "pg_ctl.log") != 0)
        serverFailure("nie można zatrzymać serwera, szczegóły w " + (location_.dataDir / "server.log").string() + ".");
}

void LocalServer::destroy() const
{
    if (fs::exists(location_.dataDir))
        stop();
    std::error_code ignored;
    fs::remove_all(location_.dataDir, ignored);
}

} // namespace qx::ado
