#include "platform/ado/local_server.h"

#include "platform/ado/error.h"

#include <libpq-fe.h>

#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "platform/base/process.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

std::string userName(uid_t uid)
{
    const passwd* entry = getpwuid(uid);
    return entry ? entry->pw_name : std::to_string(uid);
}

struct Account {
    uid_t uid;
    gid_t gid;
};

// The system user the server runs as, when this process is root and is to hand the server over.
std::optional<Account> accountOf(const std::string& name)
{
    if (name.empty() || geteuid() != 0)
        return std::nullopt;
    const passwd* entry = getpwnam(name.c_str());
    if (!entry)
        serverFailure("brak użytkownika systemowego \"" + name + "\".");
    return Account{entry->pw_uid, entry->pw_gid};
}

// Runs one of the server's tools, as `account` when given (setpriv drops root for it), without the
// caller's PG* variables and with messages in English for the log; its output goes to `logPath`.
void runTool(const std::string& tool, const std::vector<std::string>& toolArgs, const std::optional<Account>& account,
             const fs::path& logPath, const std::string& failure)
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
        serverFailure(failure + " " + e.what());
    }
    std::ofstream(logPath, std::ios::app) << result.output << result.errors;
    if (result.exitCode != 0)
        serverFailure(failure + " Szczegóły w " + logPath.string() + ".");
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

std::mutex currentMutex;
std::optional<ClusterLocation> replacedLocation;

} // namespace

LocalServer::LocalServer(ClusterLocation location) : location_(std::move(location)) {}

ClusterLocation LocalServer::userLocation()
{
    ClusterLocation location;
    location.superuser = userName(geteuid());
    if (geteuid() == 0) {
        location.dataDir = fs::path("/var/lib") / base::applicationFolderName / "postgresql";
        location.socketDir = fs::path("/run") / base::applicationFolderName;
        location.runAs = kRootRunAs;
        return location;
    }
    location.dataDir = base::xdgFolder(base::XdgFolder::Data) / base::applicationFolderName / "postgresql";
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        location.socketDir = fs::path(runtime) / base::applicationFolderName;
    else
        location.socketDir = fs::path("/tmp") / (std::string(base::applicationFolderName) + "-" + std::to_string(geteuid()));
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
    fs::create_directories(location_.dataDir.parent_path());
    const base::FileLock lock(location_.dataDir.parent_path() / (location_.dataDir.filename().string() + ".lock"));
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
    runTool("initdb", args, account, log, "Nie można utworzyć klastra.");

    // The user's own role by the peer check; every other role (the system's SQL log-ins) by password.
    writeServerFile(location_.dataDir / "pg_hba.conf",
                    "local all " + location_.superuser + " peer\nlocal all all scram-sha-256\n", account);
    std::string settings = "\nlisten_addresses = ''\nunix_socket_directories = " +
                           confQuoted(location_.socketDir.string()) +
                           "\nunix_socket_permissions = 0700\nport = " + std::to_string(location_.port) + "\n";
    if (!location_.durable)
        settings += "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n";
    const auto conf = base::readFileIfExists(location_.dataDir / "postgresql.conf");
    writeServerFile(location_.dataDir / "postgresql.conf", conf.value_or("") + settings, account);
}

void LocalServer::start() const
{
    const auto account = accountOf(location_.runAs);
    makePrivateFolder(location_.socketDir, account);
    const fs::path log = location_.dataDir / "server.log";
    runTool("pg_ctl", {"--pgdata=" + location_.dataDir.string(), "--log=" + log.string(), "--wait", "--timeout=120", "start"},
            account, location_.dataDir.parent_path() / "pg_ctl.log", "Serwer nie wystartował.");
    if (!isRunning())
        serverFailure("serwer nie odpowiada, szczegóły w " + log.string() + ".");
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
    runTool("pg_ctl", {"--pgdata=" + location_.dataDir.string(), "--mode=fast", "--wait", "--timeout=60", "stop"}, account,
            location_.dataDir.parent_path() / "pg_ctl.log", "Nie można zatrzymać serwera.");
}

void LocalServer::destroy() const
{
    if (fs::exists(location_.dataDir))
        stop();
    std::error_code ignored;
    fs::remove_all(location_.dataDir, ignored);
}

} // namespace qx::ado
