/*
 * Carries the programmable objects that the scripts did not make across an upgrade, with the table
 * pd_ObiektUzytkownika as the link between its two halves. On the way out, the objects are sorted
 * so that dependents come first, stored with rising numbers in that order, then dropped. On the
 * way back, the rows are read by falling number, which turns the drop order into the order of
 * creation. Those the database lacks run one by one; a failure is written to its row and returned
 * to the caller.
 */
#include "dbman/objects/user_objects.h"

#include "dbman/core/statement.h"
#include "platform/ado/error.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/format.h"
#include "sql/schema.h"

#include <algorithm>
#include <map>
#include <set>

namespace qx::dbman {

namespace {

using dbsrv::ObjectName;
using dbsrv::ProgrammableObject;

// obu_Nr is the place in the drop order, and obu_Blad stays null until a restore fails. The
// primary key is what the ON CONFLICT of the later insert relies on.
constexpr const char* kKeptTable =
    "CREATE TABLE IF NOT EXISTS pd_ObiektUzytkownika ("
    "obu_Rodzaj integer NOT NULL, obu_Nazwa text NOT NULL, obu_Definicja text NOT NULL, obu_Nr integer NOT NULL, "
    "obu_Blad text, PRIMARY KEY (obu_Rodzaj, obu_Nazwa))";

struct KeptObject {
    ObjectName id;
    std::string definition;
    // Read before this run writes its own errors, so it tells an old failure from a new one.
    bool reportedBefore = false;
};

// The enum's number is stored in the database and cast back by keptObjects, so renumbering the
// kinds would misread rows already kept.
com::Variant kindValue(dbsrv::ObjectKind kind)
{
    return com::Variant(static_cast<std::int32_t>(kind));
}

// to_regclass gives null for an absent table where a plain query would raise an error and spoil
// the transaction. The name is in lower case because PostgreSQL folds the unquoted name in
// kKeptTable.
bool keptTableExists(ado::Connection& connection)
{
    return !runStatement(connection, "SELECT 1 WHERE to_regclass('pd_obiektuzytkownika') IS NOT NULL")->eof();
}

// In the order to make them again: each before those that need it.
std::vector<KeptObject> keptObjects(ado::Connection& connection)
{
    std::vector<KeptObject> kept;
    if (!keptTableExists(connection))
        return kept;
    const auto rows = runStatement(connection, "SELECT obu_Rodzaj, obu_Nazwa, obu_Definicja, obu_Blad IS NOT NULL "
                                               "FROM pd_ObiektUzytkownika ORDER BY obu_Nr DESC");
    for (; !rows->eof(); rows->moveNext()) {
        auto& fields = rows->fields();
        kept.push_back({{static_cast<dbsrv::ObjectKind>(fields[0].value().converted(VT_I4).get<VT_I4>()),
                         fields[1].value().toText()},
                        fields[2].value().toText(),
                        fields[3].value().converted(VT_BOOL).get<VT_BOOL>() != 0});
    }
    return kept;
}

// Keeps pointers into the vector it was built from, so that vector must outlive the walk and stay
// unchanged.
class DropWalk {
public:
    explicit DropWalk(const std::vector<ProgrammableObject>& objects)
    {
        for (const auto& object : objects) {
            byName_.emplace(object.id, &object);
            // Turns the edges round, from "uses" to "needed by". A used object outside the list
            // gets an entry too, but no visit reaches it, so the lookup in byName_ finds every
            // visited name.
            for (const auto& used : object.uses)
                neededBy_[used].push_back(object.id);
        }
    }

    // Depth first: whatever needs the object goes before it. An object met again on the path it
    // started closes a circle, which no order can drop or make again.
    void visit(const ObjectName& name)
    {
        if (done_.count(name))
            return;
        const auto onPath = std::find(path_.begin(), path_.end(), name);
        if (onPath != path_.end())
            throw base::Error(E_FAIL, circleText(onPath));
        path_.push_back(name);
        for (const auto& dependent : neededBy_[name])
            visit(dependent);
        // The name leaves the path only after all its dependents are in order_. If B uses A,
        // visiting A emits B, then A; a later visit to B returns at once.
        path_.pop_back();
        done_.insert(name);
        order_.push_back(*byName_.at(name));
    }

    // Empties the walk, so it is good for one call, after the last visit.
    std::vector<ProgrammableObject> order() { return std::move(order_); }

private:
    // For a path X, A, B that meets A again, the text is "A → B → A": X leads to the circle but is
    // not part of it.
    std::string circleText(std::vector<ObjectName>::const_iterator from) const
    {
        std::string circle;
        for (auto it = from; it != path_.end(); ++it)
            circle += it->name + " → ";
        circle += from->name;
        return "Obiekty bazy danych dodane przez użytkowników potrzebują się nawzajem w koło (" + circle +
               "); nie da się ich zachować przy aktualizacji. Należy je poprawić lub usunąć i spróbować ponownie.";
    }

    std::map<ObjectName, const ProgrammableObject*> byName_;
    std::map<ObjectName, std::vector<ObjectName>> neededBy_;
    std::vector<ObjectName> path_;
    std::set<ObjectName> done_;
    std::vector<ProgrammableObject> order_;
};

} // namespace

std::vector<ProgrammableObject> dropOrder(std::vector<ProgrammableObject> objects)
{
    DropWalk walk(objects);
    for (const auto& object : objects)
        walk.visit(object.id);
    return walk.order();
}

std::vector<ProgrammableObject> userObjectsOf(ado::Connection& connection)
{
    const auto ours = sql::scriptObjects(connection);
    std::vector<ProgrammableObject> users;
    for (auto& object : dbsrv::programmableObjects(connection))
        if (!ours.count(object.id))
            users.push_back(std::move(object));
    return users;
}

bool hasKeptUserObjects(ado::Connection& connection)
{
    return keptTableExists(connection) &&
           !runStatement(connection, "SELECT 1 FROM pd_ObiektUzytkownika LIMIT 1")->eof();
}

void keepAndDropUserObjects(ado::Connection& connection, CDbEvents& events)
{
    // A circle throws here, before the table is created or any row written.
    const auto order = dropOrder(userObjectsOf(connection));
    if (order.empty())
        return;
    connection.executeNoRecords(kKeptTable);
    // Each later in the order is made again before: a kept object dropped again moves to the end.
    for (const auto& object : order)
        runStatement(connection,
                     "INSERT INTO pd_ObiektUzytkownika (obu_Rodzaj, obu_Nazwa, obu_Definicja, obu_Nr) "
                     "SELECT ?, ?, ?, COALESCE(max(obu_Nr), 0) + 1 FROM pd_ObiektUzytkownika "
                     "ON CONFLICT (obu_Rodzaj, obu_Nazwa) DO UPDATE SET obu_Definicja = EXCLUDED.obu_Definicja, "
                     "obu_Nr = EXCLUDED.obu_Nr, obu_Blad = NULL",
                     {kindValue(object.id.kind), object.id.name, object.definition});
    // Drops start only once every definition is stored. Following the order lets each drop find
    // its dependents already gone.
    for (std::size_t n = 0; n < order.size(); ++n) {
        connection.executeNoRecords(order[n].dropStatement);
        events.percentComplete(static_cast<long>((n + 1) * 100 / order.size()));
    }
}

std::vector<MissingUserObject> RestoreUserObjects(ado::Connection& connection,
                                                  const std::filesystem::path& scriptFile, CDbEvents& events)
{
    // The binary search below needs this list sorted by the same ordering as ObjectName's.
    const auto present = dbsrv::programmableObjectNames(connection);
    std::vector<KeptObject> missing;
    for (auto& object : keptObjects(connection))
        if (!std::binary_search(present.begin(), present.end(), object.id)) // else the upgrade made it anew
            missing.push_back(std::move(object));
    // The "go" lines only part the definitions in the file; the restore itself never splits this
    // text.
    std::string script;
    for (const auto& object : missing)
        script += object.definition + "\ngo\n";
    base::writeFileAtomically(scriptFile, script);

    std::vector<MissingUserObject> failed;
    // Each definition runs whole: a name may hold anything, a line "go" too.
    for (std::size_t n = 0; n < missing.size(); ++n) {
        const auto& object = missing[n];
        // Nested in the caller's transaction, so one failed definition is undone alone and the
        // next can still run.
        connection.beginTrans();
        try {
            connection.executeNoRecords(object.definition);
            connection.commitTrans();
        } catch (const ado::DbException& e) {
            connection.rollbackTrans();
            failed.push_back({object.id.name,
                              "Nie można odtworzyć obiektu " + base::inQuotes(object.id.name) + " (skrypt " +
                                  base::quotedPath(scriptFile) + "): " + e.error().description,
                              object.reportedBefore});
            // Must follow the rollback, which would otherwise undo the mark as well.
            runStatement(connection, "UPDATE pd_ObiektUzytkownika SET obu_Blad = ? WHERE obu_Rodzaj = ? AND obu_Nazwa = ?",
                         {failed.back().why, kindValue(object.id.kind), object.id.name});
        }
        // Three objects report 33, 66 and 100. With none missing the loop never runs, so there is
        // no division by zero.
        events.percentComplete(static_cast<long>((n + 1) * 100 / missing.size()));
    }
    // Without the table, keptTableExists answers false, which both of its callers take as nothing
    // kept. IF EXISTS covers a run that had no table to begin with.
    if (failed.empty())
        connection.executeNoRecords("DROP TABLE IF EXISTS pd_ObiektUzytkownika");
    else
        runStatement(connection, "DELETE FROM pd_ObiektUzytkownika WHERE obu_Blad IS NULL");
    return failed;
}

} // namespace qx::dbman
