/*
 * Lists servers and company databases as recordsets built in memory, without a connection of their
 * own. velDatabases answers from list_ or has build make the list; build reports the progress and
 * the failure, while fill reads the server's catalog once and picks the databases by the
 * properties kept in their comments. Callers share the one recordset in list_, so moving its
 * current row or changing its sort shows for each of them.
 */
#include "dbman/objects/srvmanager.h"

#include "dbman/core/properties.h"
#include "platform/base/error.h"
#include "platform/base/format.h"
#include "platform/dbsrv/catalog.h"

namespace qx::dbman {

namespace {

constexpr long kTextSize = 128;
constexpr long kNullable = ado::adFldUpdatable | ado::adFldIsNullable;

// ADO takes new fields and a cursor location just while the recordset is closed, so both are set
// before open. The extended columns exist only when asked for, and fill must be given the same
// flag.
std::shared_ptr<ado::Recordset> emptyList(bool extended)
{
    auto list = ado::Recordset::create();
    auto& fields = list->fields();
    fields.append("Id", ado::adInteger, 4, ado::adFldUpdatable);
    fields.append("Name", ado::adVarChar, kTextSize, ado::adFldUpdatable);
    fields.append("FullName", ado::adVarChar, kTextSize, ado::adFldUpdatable);
    if (extended) {
        fields.append("DbVer", ado::adVarChar, kTextSize, ado::adFldUpdatable);
        fields.append("Status", ado::adVarChar, kTextSize, ado::adFldUpdatable);
        fields.append("IsAutoClose", ado::adVarChar, kTextSize, kNullable);
        fields.append("ReadOnly", ado::adVarChar, kTextSize, kNullable);
    }
    list->setCursorLocation(ado::adUseClient);
    list->setCursorType(ado::adOpenStatic);
    list->setLockType(ado::adLockBatchOptimistic);
    list->open();
    return list;
}

} // namespace

std::shared_ptr<ado::Recordset> SrvManager::servers()
{
    auto list = ado::Recordset::create();
    list->fields().append("Name", ado::adVarChar, kTextSize, ado::adFldUpdatable);
    list->setLockType(ado::adLockBatchOptimistic);
    list->open();
    list->addNew();
    list->fields()["Name"].setValue(std::string("(local)"));
    list->update();
    list->moveFirst();
    return list;
}

std::shared_ptr<ado::Recordset> SrvManager::velDatabases(ado::Connection& connection, std::string_view type,
                                                         std::string_view value, bool extended, bool refresh)
{
    // The old list goes before the new one is read, and list_ is set again only when build
    // returns: after a failed refresh there is no list, and the next call reads the server again
    // even without refresh.
    if (refresh)
        list_.reset();
    if (!list_)
        list_ = build(connection, type, value, extended);
    return list_;
}

std::shared_ptr<ado::Recordset> SrvManager::build(ado::Connection& connection, std::string_view type,
                                                  std::string_view value, bool extended)
{
    events_.message("Trwa pobieranie listy podmiotów...");
    try {
        return fill(connection, type, value, extended);
    } catch (const std::exception& e) {
        events_.message("Nie znaleziono podmiotów");
        // Whatever HRESULT the cause carried becomes E_FAIL; its text alone goes on, which is
        // empty for a server without databases.
        throw base::Error(E_FAIL, e.what());
    }
}

std::shared_ptr<ado::Recordset> SrvManager::fill(ado::Connection& connection, std::string_view type,
                                                 std::string_view value, bool extended)
{
    const auto databases = dbsrv::listDatabases(connection);
    // A server without a database to look at is a failure; one without company databases is not,
    // so that the login can offer to make the first.
    if (databases.empty())
        throw base::Error(E_FAIL, {});
    auto list = emptyList(extended);
    events_.processStarted();
    // Counts the databases listed, not those looked at, so the Ids run from 1 without gaps. They
    // are given before the sort: Zeta then Alpha on the server get 1 and 2, and the sorted list
    // shows Alpha with 2 first.
    long id = 0;
    for (std::size_t n = 0; n < databases.size(); ++n) {
        const auto& database = databases[n];
        const auto properties = DatabaseProperties::parse(database.comment);
        // The properties are tested before they are read, since a database may have none. A
        // missing marker compares unequal to every value, even to an empty one.
        if (database.online && properties && properties->text(type) == value) {
            list->addNew();
            auto& fields = list->fields();
            fields["Id"].setValue(static_cast<std::int32_t>(++id));
            fields["Name"].setValue(database.name);
            fields["FullName"].setValue(properties->text(kNameProperty).value_or(database.name));
            if (extended) {
                fields["DbVer"].setValue(properties->text(kDbVersionProperty).value_or("n/a"));
                // A constant is enough, as the condition above lets only online databases through.
                fields["Status"].setValue(std::string("ONLINE"));
                fields["IsAutoClose"].setValue(std::string("0"));
                // Null stands for a database that can be written, which is why the column is
                // nullable.
                fields["ReadOnly"].setValue(database.readOnly ? com::Variant("READ_ONLY") : com::Variant::null());
            }
            list->update();
        }
        // Measured over all databases, listed or not: the third of 8 gives 300 / 8 = 37.
        events_.percentComplete(static_cast<long>((n + 1) * 100 / databases.size()));
    }
    events_.processCompleted();
    list->setSort("FullName asc");
    // An empty recordset has no first row to move to, and an empty list is a valid answer here.
    if (id > 0)
        list->moveFirst();
    events_.message(base::format("Znaleziono podmiotów: %ld", id));
    return list;
}

} // namespace qx::dbman
