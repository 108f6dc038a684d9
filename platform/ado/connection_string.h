#pragma once
// The system's connection strings ("Provider=SQLOLEDB.1;Data Source=…;Initial Catalog=…;User ID=…;
// Password=…;" and the "Trusted_Connection=Yes" form), read into what a PostgreSQL log-in needs.
// The password never leaves this descriptor as text: the string handed back to callers carries an
// opaque in-process handle instead, which opens the same log-in again.

#include <optional>
#include <string>
#include <string_view>

namespace qx::ado {

struct ConnectionString {
    std::string provider;
    std::string dataSource;  // "(local)", "", the computer's name, host[:port] or a socket folder
    std::string catalog;     // empty: the server's default database
    std::string userId;
    std::string password;    // kept here only; see format()
    bool trusted = false;    // the operating-system user, no password
    std::string workstation; // "Workstation ID", kept for the callers that read it back
    std::string applicationName;
    std::optional<long> connectTimeout;

    // Throws DbException(BadConnectionString) naming the first unknown key or malformed pair.
    static ConnectionString parse(std::string_view text);

    // "(local)", ".", empty and this computer's own name (what the log-in makes of "(local)") all
    // mean the local server, reached through its socket with the operating-system user's log-in.
    bool namesLocalServer() const;

    // The string as the connection shows it: the password replaced by its handle.
    std::string format() const;
    // The same with the password masked, for logs and messages.
    std::string formatForDisplay() const;
};

// Whether a server name is the local server: a name namesLocalServer() takes, or the socket folder of
// the cluster "(local)" resolves to (the same server, reached with the log-in given rather than the
// operating-system user's). "localhost" is not: it is reached over TCP, where the local cluster never
// listens.
bool isLocalServer(std::string_view server);
// Whether two server names reach one server: both the local server, or one name but for letter case
// (a socket folder is a path, compared exactly).
bool namesSameServer(std::string_view one, std::string_view other);

} // namespace qx::ado
