#pragma once
// What every database object of the plug-in shares: the caller's connection it works on (borrowed:
// its current database changes under the caller during a call), the names of company databases,
// the company name and versions kept in a database's properties, and the report file of an upgrade.

#include "dbman/core/events.h"
#include "platform/ado/connection.h"
#include "platform/dbsrv/server.h"

#include <QtCore/QJsonValue>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qx::dbman {

// The database name of a company: ASCII letters and digits stay, each other character (a space, a
// full stop, a Polish letter) becomes "_", a name that begins with a digit gets "_" in front, and
// the name ends after 50 characters. The same company name always gives the same database name.
std::string MakeDbName(std::string_view companyName);

// The log-in of `connection` on another database of its server: the same server and credentials.
std::shared_ptr<ado::Connection> openSibling(const ado::Connection& connection, std::string_view database);

using dbsrv::openServer;

// Whether the database exists on the server, asked with the given log-in; false when the server
// cannot be asked (unreachable, the log-in refused).
bool databaseExistsOn(const std::string& server, const std::string& sqlUser, const std::string& sqlPassword,
                      const std::string& database, bool loginSecure);

class CDbManager {
public:
    explicit CDbManager(CDbEvents& events);
    virtual ~CDbManager();
    CDbManager(const CDbManager&) = delete;
    CDbManager& operator=(const CDbManager&) = delete;

    // The caller's connection, kept until the next call replaces it.
    void takeConnection(std::shared_ptr<ado::Connection> connection);
    bool hasConnection() const { return connection_ != nullptr; }
    // Throws qx::base::Error (E_INVALIDARG) without one.
    ado::Connection& connection() const;

    // The company name kept in the connection's current database; nothing when it has none.
    std::optional<std::string> pdmName() const;
    // Sets the company name of a database of the connection's server.
    void SetPdmName(std::string_view database, std::string_view companyName) const;
    // The structure version of the connection's current database; empty when it has none.
    std::string GetDbVersion() const;

    // A property of the connection's current database; undefined when it has none (or its comment
    // is not ours). Throws the database's error.
    QJsonValue GetExtendedProperty(std::string_view name) const;
    // Adds the property to the connection's current database or changes it. Throws the database's
    // error, and qx::base::Error (E_FAIL) for a comment that is not ours.
    bool SetExtendedProperty(std::string_view name, std::string_view value) const;
    // Sets "wer" and "dbver" of the connection's current database and tells the report how it went;
    // a failure goes no further than the report.
    void SetVersions(std::string_view programVersion, std::string_view dbVersion);

    // Where reports are written: the program's state folder, "Log", unless set otherwise.
    void setLogFolder(std::filesystem::path folder) { logFolder_ = std::move(folder); }
    std::filesystem::path GetLogFolder() const;
    // Opens "<log folder>/<name>.txt" for appending; false when it cannot.
    bool OpenLog(std::string_view name);
    // Makes the folder when it is missing (only the user may read it), not the folders above it;
    // false when it cannot.
    static bool EnsureFolder(const std::filesystem::path& folder);
    void WriteLog(std::string_view text);
    void closeLog();
    // The open report's path; empty when none is open.
    std::filesystem::path GetLogPath() const;

protected:
    CDbEvents& events_;
    std::shared_ptr<ado::Connection> connection_;

private:
    std::filesystem::path logFolder_;
    std::ofstream log_;
    // Held while the log is open: the file is this object's alone.
    int logLock_ = -1;
    std::filesystem::path logPath_;
};

// A name for a file of the folder made from a database name: no separators, no hidden files.
std::string fileNameOf(std::string_view database);

} // namespace qx::dbman
