#include "dbman/objects/user_objects.h"

#include "platform/base/error.h"
#include "platform/ado/error.h"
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

class DropWalk {
public:
    explicit DropWalk(const std::vector<ProgrammableObject>& objects)
    {
        for (const auto& object : objects) {
            byName_.emplace(object.id, &object);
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
        path_.pop_back();
        done_.insert(name);
        order_.push_back(*byName_.at(name));
    }

    std::vector<ProgrammableObject> order() { return std::move(order_); }

private:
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

void UserObjects::saveAndDrop(ado::Connection& connection, DbEvents& events)
{
    auto order = dropOrder(userObjectsOf(connection));
    for (std::size_t n = 0; n < order.size(); ++n) {
        connection.executeNoRecords(order[n].dropStatement);
        events.percentComplete(static_cast<long>((n + 1) * 100 / order.size()));
    }
    if (saving_) {
        saved_ = std::move(order);
        saving_ = false;
    }
}

void UserObjects::restore(ado::Connection& connection, const std::filesystem::path& scriptFile, DbEvents& events) const
{
    const auto present = dbsrv::programmableObjectNames(connection);
    std::vector<const ProgrammableObject*> missing;
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        if (!std::binary_search(present.begin(), present.end(), it->id)) // else the upgrade made it anew
            missing.push_back(&*it);
    std::string script;
    for (const auto* object : missing)
        script += object->definition + "\ngo\n";
    std::filesystem::create_directories(scriptFile.parent_path());
    base::writeFileAtomically(scriptFile, script);
    // Each definition runs whole: a name may hold anything, a line "go" too.
    for (std::size_t n = 0; n < missing.size(); ++n) {
        try {
            connection.executeNoRecords(missing[n]->definition);
        } catch (const ado::DbException& e) {
            ado::Error error = e.error();
            error.description = "Nie można odtworzyć obiektu " + base::inQuotes(missing[n]->id.name) + " (skrypt " +
                                base::quotedPath(scriptFile) + "): " + error.description;
            throw ado::DbException(std::move(error));
        }
        events.percentComplete(static_cast<long>((n + 1) * 100 / missing.size()));
    }
}

} // namespace qx::dbman
