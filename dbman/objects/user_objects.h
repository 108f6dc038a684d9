#pragma once
// The procedures, functions, views and triggers that the office or someone else added to a company
// database (everything programmable that the scripts did not make). An upgrade drops them before its
// steps, since the scripts may change what they refer to, and makes the missing ones again after
// the last step, each before the objects that need it.

#include "dbman/core/events.h"
#include "platform/ado/connection.h"
#include "platform/dbsrv/objects.h"

#include <filesystem>
#include <vector>

namespace qx::dbman {

class UserObjects {
public:
    // Drops every user object of the connection's current database, those that need another before
    // it; the first call keeps their definitions. Throws qx::base::Error naming the objects of a
    // circle of needs, before anything is dropped.
    void saveAndDrop(ado::Connection& connection, DbEvents& events);

    // Makes again the saved objects the database lacks now, each before those that need it, and keeps
    // their definitions in the file, for the record. Throws qx::ado::DbException naming the object.
    void restore(ado::Connection& connection, const std::filesystem::path& scriptFile, DbEvents& events) const;

    // In the order they were dropped: each after every object that needs it.
    const std::vector<dbsrv::ProgrammableObject>& saved() const { return saved_; }

private:
    bool saving_ = true;
    std::vector<dbsrv::ProgrammableObject> saved_;
};

// The programmable objects of the connection's current database that scripts did not make.
std::vector<dbsrv::ProgrammableObject> userObjectsOf(ado::Connection& connection);

// The user objects in the order to drop them: each after everything that needs it. Throws
// qx::base::Error for a circle of needs.
std::vector<dbsrv::ProgrammableObject> dropOrder(std::vector<dbsrv::ProgrammableObject> objects);

} // namespace qx::dbman
