/*
 * Turns a database's comment into a set of named texts and back. Reads go from the catalog through
 * parse; changes go through changeProperties, which reads the whole set, lets a callback alter it
 * and writes it back whole. A comment that does not parse stops a change before anything is
 * written, which protects comments made by others.
 */
#include "dbman/core/properties.h"

#include "platform/base/error.h"
#include "platform/base/format.h"
#include "platform/dbsrv/catalog.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QUuid>

namespace qx::dbman {

namespace {

QString key(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

// The server compares property names without case: the stored key that matches, or the name itself.
QString DatabaseProperties::storedKey(std::string_view name) const
{
    const QString wanted = key(name);
    // Finding the stored spelling first keeps one entry per property: setting "nazwa" where
    // "Nazwa" is stored replaces that value instead of adding a second key.
    for (auto at = values_.constBegin(); at != values_.constEnd(); ++at)
        if (at.key().compare(wanted, Qt::CaseInsensitive) == 0)
            return at.key();
    return wanted;
}

std::optional<DatabaseProperties> DatabaseProperties::parse(const std::optional<std::string>& comment)
{
    DatabaseProperties properties;
    // A missing comment and an unreadable one differ: the first gives an empty set that can be
    // filled, the second gives nothing. An empty string is not valid JSON and so counts as
    // unreadable, as does a JSON array.
    if (!comment)
        return properties;
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(QByteArray::fromStdString(*comment), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    properties.values_ = document.object();
    return properties;
}

bool DatabaseProperties::has(std::string_view name) const
{
    return values_.contains(storedKey(name));
}

std::optional<std::string> DatabaseProperties::text(std::string_view name) const
{
    const auto value = values_.value(storedKey(name));
    // A missing property comes back as Undefined, which is not a string either, so one test covers
    // both cases.
    if (!value.isString())
        return std::nullopt;
    return value.toString().toStdString();
}

QJsonValue DatabaseProperties::value(std::string_view name) const
{
    return values_.value(storedKey(name));
}

void DatabaseProperties::set(std::string_view name, std::string_view value)
{
    values_.insert(storedKey(name), key(value));
}

std::string DatabaseProperties::serialize() const
{
    return QJsonDocument(values_).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<DatabaseProperties> readProperties(ado::Connection& connection, std::string_view database)
{
    return DatabaseProperties::parse(dbsrv::databaseComment(connection, database));
}

void changeProperties(ado::Connection& connection, std::string_view database,
                      const std::function<void(DatabaseProperties&)>& change)
{
    auto properties = readProperties(connection, database);
    if (!properties)
        throw base::Error(E_FAIL, "Opis bazy danych " + base::inQuotes(database) +
                                      " nie pochodzi z programu; program go nie zmieni.");
    // The callback runs before the write, so one that throws leaves the comment as it was.
    // setPdmName relies on this to refuse a database without a name.
    change(*properties);
    dbsrv::setDatabaseComment(connection, database, properties->serialize());
}

void setPdmName(ado::Connection& connection, std::string_view database, std::string_view companyName)
{
    changeProperties(connection, database, [&](DatabaseProperties& properties) {
        if (!properties.has(kNameProperty))
            throw base::Error(E_FAIL, "Baza danych " + base::inQuotes(database) + " nie ma właściwości " +
                                          base::inQuotes(kNameProperty) + ".");
        properties.set(kNameProperty, companyName);
    });
}

std::string databaseIdentity(ado::Connection& connection, std::string_view database)
{
    // The usual case ends here with a read alone. An empty identity counts as none and is replaced
    // below.
    if (const auto properties = readProperties(connection, database))
        if (auto identity = properties->text(kIdentityProperty); identity && !identity->empty())
            return *identity;
    std::string identity;
    changeProperties(connection, database, [&](DatabaseProperties& properties) {
        // Another program may have made one since it was read.
        if (const auto kept = properties.text(kIdentityProperty); kept && !kept->empty()) {
            identity = *kept;
            // Returning leaves the set as read; changeProperties still writes it back, with the
            // same values.
            return;
        }
        identity = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        properties.set(kIdentityProperty, identity);
    });
    return identity;
}

} // namespace qx::dbman
