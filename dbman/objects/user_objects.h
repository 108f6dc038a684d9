#pragma once
// The procedures, functions, views and triggers that the office or someone else added to a company
// database (everything programmable that the scripts did not make). An upgrade drops them before each
// step, since the scripts may change what they refer to, and makes the missing ones again after the
// last step, each before the objects that need it. Their definitions wait in the database itself
// (pd_ObiektUzytkownika), written in the very transaction that drops them, so that an upgrade cut
// short at any moment leaves every dropped object's definition for the next run to make it again.

#include "dbman/core/events.h"
#include "platform/ado/connection.h"
#include "platform/dbsrv/objects.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qx::dbman {

// Keeps the definition of every user object of the connection's current database and drops them, in
// the caller's transaction. Throws qx::base::Error naming the objects of a circle of needs, before
// anything is dropped.
void keepAndDropUserObjects(ado::Connection& connection, CDbEvents& events);

// A kept object that could not be made again.
struct MissingUserObject {
    std::string name;
    std::string why;            // the server's words, with the object and the script named
    bool reportedBefore = false; // an earlier run said so already
};

// In the caller's transaction: writes the kept definitions of the objects the database lacks into the
// script file first (for the record, and for a person should they not come back), makes each again
// in a savepoint of its own, each before those that need it, and forgets the definitions of the
// objects the database has afterwards. The rest stay kept, marked as reported; they are answered.
std::vector<MissingUserObject> RestoreUserObjects(ado::Connection& connection,
                                                  const std::filesystem::path& scriptFile, CDbEvents& events);

// Whether definitions wait to be made again.
bool hasKeptUserObjects(ado::Connection& connection);

// The programmable objects of the connection's current database that scripts did not make.
std::vector<dbsrv::ProgrammableObject> userObjectsOf(ado::Connection& connection);

// The user objects in the order to drop them: each after everything that needs it. Throws
// qx::base::Error for a circle of needs.
std::vector<dbsrv::ProgrammableObject> dropOrder(std::vector<dbsrv::ProgrammableObject> objects);

} // namespace qx::dbman
