#pragma once
// The properties a company database of this program carries in its comment, as a small JSON
// object of texts: the program's marker, the company name ("nazwa"), the program version that last
// made or upgraded it ("wer"), its structure version ("dbver") and "BETA" for one a pre-release
// program made, and "uuid" for the identity of an office database, made on its first need so that an
// archive can tell which office it comes from, and "archiwizacja" for the log entry of the complex
// backup that dumps an office database. Any connection to the server reads them from the catalog.

#include "platform/ado/connection.h"

#include <QtCore/QJsonObject>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qx::dbman {

inline constexpr std::string_view kNameProperty = "nazwa";
inline constexpr std::string_view kProgramVersionProperty = "wer";
inline constexpr std::string_view kDbVersionProperty = "dbver";
inline constexpr std::string_view kBetaProperty = "BETA";
inline constexpr std::string_view kIdentityProperty = "uuid";
// Of an office database: the operation-log key of the complex backup that is dumping it, so that its
// copy names the backup whose entry it holds still running ("" when that backup keeps no log).
inline constexpr std::string_view kBackupOperationProperty = "archiwizacja";

class DatabaseProperties {
public:
    // Nothing for a comment that is not a JSON object: the database is not this program's, and its
    // comment is someone else's. No comment at all gives an empty set.
    static std::optional<DatabaseProperties> parse(const std::optional<std::string>& comment);

    // Names are compared without case, as the server compares them.
    bool has(std::string_view name) const;
    // Nothing when the property is missing or is not a text.
    std::optional<std::string> text(std::string_view name) const;
    // Undefined when the property is missing.
    QJsonValue value(std::string_view name) const;
    void set(std::string_view name, std::string_view value);
    std::string serialize() const;

private:
    QString storedKey(std::string_view name) const;

    QJsonObject values_;
};

// The properties of a database of the connection's server (nothing when its comment is not ours).
std::optional<DatabaseProperties> readProperties(ado::Connection& connection, std::string_view database);
// Changes the properties; a comment that is not ours is never overwritten (qx::base::Error E_FAIL).
void changeProperties(ado::Connection& connection, std::string_view database,
                      const std::function<void(DatabaseProperties&)>& change);
// Sets the company name of a database that has one already; one without it is refused as the
// server refuses to update a property that does not exist (qx::base::Error E_FAIL), nothing written.
void setPdmName(ado::Connection& connection, std::string_view database, std::string_view companyName);
// The database's identity: the one it keeps, else a random one made now and kept. Throws
// qx::base::Error (E_FAIL for a database whose comment is not ours).
std::string databaseIdentity(ado::Connection& connection, std::string_view database);

} // namespace qx::dbman
