#pragma once
// The programmable objects of a database that its users may add beside the tables: procedures,
// functions, views and triggers, outside the system schemas and the extensions, with the text that
// creates each again and what each refers to among them.

#include "platform/ado/connection.h"

#include <compare>
#include <string>
#include <vector>

namespace qx::dbsrv {

enum class ObjectKind {
    Procedure = 1,
    Function = 2,
    View = 3,
    Trigger = 4,
};

struct ObjectName {
    ObjectKind kind;
    // As the server names it: "schema.name" where the search path does not find it, a routine with
    // its argument types, a trigger followed by " ON " and its table.
    std::string name;

    auto operator<=>(const ObjectName&) const = default;
};

struct ProgrammableObject {
    ObjectName id;
    std::string definition;      // the statement that creates it
    std::string dropStatement;
    std::vector<ObjectName> uses; // the objects of this kind it needs (a view's functions, a trigger's function)
};

// The names alone, in order, for comparing what a script added.
std::vector<ObjectName> programmableObjectNames(ado::Connection& connection);
// Everything, in the order of the names.
std::vector<ProgrammableObject> programmableObjects(ado::Connection& connection);

} // namespace qx::dbsrv
