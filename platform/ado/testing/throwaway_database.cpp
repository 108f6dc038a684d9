/*
 * Creates the database over a connection to "postgres", its name quoted to keep its case.
 */
#include "platform/ado/testing/throwaway_database.h"

namespace qx::ado::testing {

ThrowawayDatabase::ThrowawayDatabase(const std::string& name) : cluster_(name), name_(name)
{
    cluster_.connect("postgres")->executeNoRecords("CREATE DATABASE \"" + name_ + "\"");
}

} // namespace qx::ado::testing
