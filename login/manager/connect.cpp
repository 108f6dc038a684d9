// Reaching the server: the server step and its list, the connect loop, the server's state, the
// login's own connection and the checks of the server's version and of a company database's state.

#include "login/manager/exclusivelock.h"
#include "login/manager/loginengine.h"
#include "login/manager/results.h"
#include "login/manager/serverlogin.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/connection_string.h"
#include "platform/ado/error.h"
#include "platform/ado/local_server.h"
#include "platform/ado/recordset.h"
#include "platform/base/error.h"
#include "platform/base/format.h"
#include "platform/base/machine.h"
#include "platform/base/textcase.h"
#include "platform/com/com_error.h"
#include "platform/dbsrv/catalog.h"

#include <libpq-fe.h>

#include <algorithm>
#include <vector>

namespace qx::login {

namespace {

// The oldest server the program's databases work on (ICU locales of databases came with 15).
constexpr long kOldestServerVersion = 150000;

std::string formatted(const char* pattern, const std::string& first)
{
    return base::format(pattern, first.c_str());
}

std::string formatted(const char* pattern, const std::string& first, const std::string& second)
{
    return base::format(pattern, first.c_str(), second.c_str());
}

bool namesLocalServer(const std::string& server)
{
    ado::ConnectionString target;
    target.dataSource = server;
    return target.namesLocalServer();
}

// The result of a failed step of the connection: 916 when the server refused the login the
// database, else the failure's code.
long failureOf(const std::exception& failure)
{
    if (const auto* db = dynamic_cast<const ado::DbException*>(&failure))
        return db->error().nativeError == kNoAccessToDatabase ? kNoAccessToDatabase : db->hr();
    if (const auto* error = dynamic_cast<const base::Error*>(&failure))
        return error->hr();
    return E_FAIL;
}

std::string causeOf(const std::exception& failure)
{
    return failure.what();
}

// The server's own words in a failure's cause: what follows the severity of its message (libpq
// puts the socket or host and the program's sentence before it); the whole cause without one.
std::string serverReason(const std::string& cause)
{
    constexpr std::string_view severity = "FATAL:";
    const std::size_t at = cause.rfind(severity);
    if (at == std::string::npos) return cause;
    const std::size_t from = cause.find_first_not_of(' ', at + severity.size());
    return from == std::string::npos ? cause : cause.substr(from);
}

} // namespace

// ---- the server step

bool CLoginEngine::LoadServerList(bool interactive)
{
    interactive_ = interactive;
    if (serverList_)
        return true;
    const auto wait = WaitCursor();
    Status("Pobieranie listy serwerów");
    com::ComPtr<IDispatch> found;
    com::check(srvManager_ ? srvManager_->GetServers(found.put()) : E_POINTER);
    // The servers the program knows, then the one the user chose last time.
    std::vector<std::string> names;
    const auto add = [&](const std::string& name) {
        if (!name.empty() && std::none_of(names.begin(), names.end(),
                                          [&](const std::string& known) { return base::equalNoCase(known, name); }))
            names.push_back(name);
    };
    if (const auto servers = ado::recordsetOf(found.get()); servers && servers->recordCount() > 0) {
        for (servers->moveFirst(); !servers->eof(); servers->moveNext())
            add(servers->fields()[0].value().toText());
    }
    add(settings_.ReadLastUsed(kLastServer));
    auto list = ado::Recordset::create();
    list->fields().append("Name", ado::adVarChar, 128, ado::adFldUpdatable);
    list->setLockType(ado::adLockBatchOptimistic);
    list->open();
    for (const auto& name : names) {
        list->addNew();
        list->fields()["Name"].setValue(name);
        list->update();
    }
    if (!names.empty())
        list->moveFirst();
    serverList_ = std::move(list);
    return true;
}

void CLoginEngine::ShowLoginHeader(const std::string& server, const std::string& company)
{
    if (WizardShown())
        wizard_->ShowLoginHeader(server, company, state_.versionName + " (" + state_.programVersion + ")");
}

long CLoginEngine::SelectServerStep(bool withCredentials)
{
    if (!state_.server.empty() && !withCredentials)
        return 1;
    if (!WizardShown())
        return 0;
    auto& values = wizard_->values;
    values.server = state_.server;
    values.sqlLogin = state_.sqlLogin;
    values.sqlPassword = state_.sqlPassword;
    values.windowsAuth = state_.windowsAuth;
    try {
        if (LoadServerList(true))
            values.serverList = serverList_;
    } catch (const std::exception&) {
        // the user can still type a server's name
    }
    while (WizardShown()) {
        const StepEnd end = withCredentials ? wizard_->SelectServerEx() : wizard_->SelectServer();
        if (end != StepEnd::Next)
            return 0;
        RememberLastUsed(kLastServer, values.server);
        RememberLastUsed(kLastSqlLogin, values.sqlLogin);
        RememberLastUsed(kLastWindowsAuth, values.windowsAuth ? "1" : "0");
        state_.reopen = state_.server != values.server;
        state_.server = values.server;
        state_.sqlLogin = values.sqlLogin;
        state_.sqlPassword = values.sqlPassword;
        state_.windowsAuth = values.windowsAuth;
        if (state_.server.empty()) {
            if (!ShowError("Należy podać nazwę serwera!", ""))
                return 0;
            continue;
        }
        ShowLoginHeader(state_.server, "");
        return 1;
    }
    return 0;
}

// ---- connecting to the server

long CLoginEngine::ConnectStep()
{
    if (WizardShown())
        wizard_->ShowCompanyLabel(state_.serverOnly == 0);
    if (state_.serverOnly == 1 || state_.askServer) {
        state_.sqlPassword.clear();
        if (SelectServerStep(true) == 0)
            return kGaveUp;
    } else if (SelectServerStep(false) == 0) {
        return kGaveUp;
    }
    for (;;) {
        Status(formatted("Łączenie się z serwerem '%s'...", state_.server));
        long result = OpenConnection("master");
        if (result >= 0 && result != kNoAccessToDatabase) {
            Status("Połączenie otwarte");
            return result;
        }
        Status("Połączenie nie udało się...");
        if (result == kLoginRefused) {
            const std::string detail =
                state_.windowsAuth
                    ? formatted("Użytkownik systemu nie ma uprawnień na serwerze '%s'.\n"
                                "Skontaktuj się z administratorem serwera.",
                                state_.server)
                    : formatted("Podano nieprawidłowe hasło lub użytkownik '%s' nie ma uprawnień na serwerze '%s'.\n"
                                "Podaj inne parametry i spróbuj ponownie.",
                                state_.sqlLogin, state_.server);
            if (!ShowError("Odmowa dostępu.", detail))
                return kGaveUp;
        } else {
            ServerState(true);
            Status(formatted("Ponowne łączenie się z serwerem '%s'...", state_.server));
            result = OpenConnection("master");
            if (result >= 0 && result != kNoAccessToDatabase)
                return result;
            Status("Połączenie nie udało się...");
            const std::string heading = formatted("Nie można uzyskać połączenia z serwerem '%s'.", state_.server);
            // The possible causes the page lists may miss the real one (a server with too many
            // connections): the whole cause goes to the log, the server's words to the page where
            // it has room for them.
            LogError(heading, static_cast<HRESULT>(result), lastFailure_);
            if (!ShowError(heading,
                           formatted("Możliwe przyczyny:\n  - serwer nie istnieje,\n  - nie ma połączenia sieciowego,\n"
                                     "  - serwer jest zatrzymany,\n  - użytkownik '%s' nie ma uprawnień na serwerze.\n"
                                     "Podaj inne parametry i spróbuj ponownie.",
                                     state_.sqlLogin),
                           serverReason(lastFailure_)))
                return kGaveUp;
        }
        if (SelectServerStep(true) == 0)
            return kGaveUp;
    }
}

HRESULT CLoginEngine::ServerState(bool interactive)
{
    interactive_ = interactive;
    const auto wait = WaitCursor();
    Status("Sprawdzanie stanu serwera...");
    std::string text;
    HRESULT result = S_OK;
    try {
        if (namesLocalServer(state_.server)) {
            // The local server is the user's own: it can be started.
            const ado::LocalServer local(ado::LocalServer::current());
            if (local.isRunning()) {
                text = "Serwer jest uruchomiony";
            } else {
                text = "Serwer jest zatrzymany";
                local.ensureRunning();
            }
        } else {
            std::string host = state_.server;
            std::string port = "5432";
            if (!host.empty() && host.front() != '/') {
                if (const auto colon = host.rfind(':'); colon != std::string::npos) {
                    port = host.substr(colon + 1);
                    host.resize(colon);
                }
            }
            const char* keys[] = {"host", "port", "connect_timeout", nullptr};
            const char* values[] = {host.c_str(), port.c_str(), "5", nullptr};
            switch (PQpingParams(keys, values, 0)) {
            case PQPING_OK:
                text = "Serwer jest uruchomiony";
                break;
            case PQPING_REJECT: // starting up or shutting down
                break;
            case PQPING_NO_RESPONSE:
                text = "Serwer jest zatrzymany";
                break;
            default:
                text = "Stan serwera nieznany";
                break;
            }
        }
    } catch (const std::exception& e) {
        text = "Stan serwera nieznany";
        result = static_cast<HRESULT>(failureOf(e));
        // The step shows only the state; why it is unknown (a busy local server, say) goes to the log.
        LogError("Nie można sprawdzić stanu serwera.", result, causeOf(e));
    }
    Status(text);
    return result;
}

std::string CLoginEngine::ConnectionString(const std::string& catalog) const
{
    return ConnectionStringOf({state_.server, state_.sqlLogin, state_.sqlPassword, state_.windowsAuth}, catalog);
}

long CLoginEngine::OpenConnection(const std::string& catalog)
{
    const auto wait = WaitCursor();
    if (state_.server.empty())
        return E_FAIL;
    // Host names compare without case; a socket folder is a path and keeps its case.
    if (state_.server.front() != '/') {
        state_.server = base::toUpper(state_.server);
        for (std::size_t at; (at = state_.server.find("(LOCAL)")) != std::string::npos;)
            state_.server.replace(at, 7, base::toUpper(base::computerName()));
    }
    if (catalog.empty())
        return E_FAIL;
    // On the local server the operating-system user logs in: the login is the system's, and every
    // later log-in of the session (the upgrade's, the backup's, the programs started) is too.
    if (namesLocalServer(state_.server))
        state_.windowsAuth = true;
    lastFailure_.clear();
    try {
        if (!connection_)
            connection_ = ado::Connection::create();
        // A connection whose session the server ended (a restart, a lost network) still looks open
        // until used: it is opened anew instead of failing every later login.
        if (connection_->state() == ado::adStateOpen && (state_.reopen || ConnectionBroken()))
            connection_->close();
        if (connection_->state() == ado::adStateClosed) {
            connection_->setConnectionTimeout(settings_.ConnectionTimeout());
            connection_->setCommandTimeout(settings_.CommandTimeout());
            connection_->open(ConnectionString(catalog));
            state_.reopen = false;
        } else if (connection_->defaultDatabase() != (catalog == "master" ? "postgres" : catalog)) {
            if (!dbsrv::databaseExists(*connection_, catalog == "master" ? "postgres" : catalog))
                return E_FAIL;
            dbsrv::useDatabase(*connection_, catalog);
        }
        if (catalog != "master") {
            // Taken and let go at once: it only tells whether another program holds the database.
            const CDbExclusiveLock probe(connection_, catalog);
        }
        return kGoOn;
    } catch (const std::exception& e) {
        lastFailure_ = causeOf(e);
        return failureOf(e);
    }
}

long CLoginEngine::ConnectMaster()
{
    const long result = OpenConnection("master");
    if (result >= 0 || result == kLoginRefused)
        return result;
    ServerState(false);
    return OpenConnection("master");
}

// ---- checks of the server and of a company database

HRESULT CLoginEngine::ServerVersionCheck()
{
    std::string version;
    long number = 0;
    if (connection_ && connection_->state() == ado::adStateOpen) {
        const PGconn* conn = connection_->handle();
        number = PQserverVersion(conn);
        if (const char* text = PQparameterStatus(conn, "server_version"))
            version = text;
    }
    if (number <= 0 || version.empty()) {
        const std::string text = formatted("Wersja serwera '%s' jest nieprawidłowa.", state_.server);
        Status(text);
        if (interactive_)
            ShowError(text, "Nieprawidłowa wersja serwera");
        return kServerVersionRefused;
    }
    if (number < kOldestServerVersion) {
        const std::string text = formatted("Wersja serwera '%s' to PostgreSQL %s.\n\n"
                                           "Wymagana jest wersja PostgreSQL 15 lub nowsza.",
                                           state_.server, version);
        Status(text);
        if (interactive_)
            ShowError(text, "Nieprawidłowa wersja serwera");
        return kServerVersionRefused;
    }
    return S_OK;
}

bool CLoginEngine::DatabaseMissing()
{
    return !dbsrv::databaseExists(*connection_, state_.dbName);
}

long CLoginEngine::CheckDatabaseState(bool interactive)
{
    interactive_ = interactive;
    try {
        if (!connection_ || connection_->state() != ado::adStateOpen)
            throw base::Error(E_FAIL, "Brak połączenia z serwerem.");
        const auto databases = dbsrv::listDatabases(*connection_);
        const auto found = std::find_if(databases.begin(), databases.end(),
                                        [&](const dbsrv::DatabaseEntry& d) { return d.name == state_.dbName; });
        if (found == databases.end()) {
            // A database the server does not know has no files to take over here.
            Status("Baza danych nie istnieje na serwerze", 900);
            return E_FAIL;
        }
        if (found->online) {
            Status("Baza danych istnieje na serwerze");
            return kGoOn;
        }
        Status("Przywracanie bazy ONLINE...");
        try {
            dbsrv::setOnline(*connection_, state_.dbName, true);
        } catch (const std::exception& e) {
            Status("Przywracanie bazy ONLINE nie powiodło się");
            return failureOf(e);
        }
        Status("Przywracanie bazy ONLINE zakończone");
        return kGoOn;
    } catch (const std::exception& e) {
        Status("Baza danych nie została przyłączona.");
        return failureOf(e);
    }
}

} // namespace qx::login
