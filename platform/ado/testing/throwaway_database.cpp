#include "platform/ado/testing/throwaway_database.h"

#include "platform/ado/testing/test_database.h"

#include <unistd.h>

#include <filesystem>

namespace qx::ado::testing {

ThrowawayDatabase::ThrowawayDatabase(const std::string& name)
    : server_(throwawayClusterLocation("/tmp/qx-" + name + "-" + std::to_string(getpid()))), name_(name)
{
    server_.ensureRunning();
    LocalServer::replaceCurrent(server_.location());
    auto admin = Connection::create();
    admin->open("Data Source=(local);Initial Catalog=postgres;Trusted_Connection=Yes;");
    admin->executeNoRecords("CREATE DATABASE \"" + name_ + "\"");
}

ThrowawayDatabase::~ThrowawayDatabase()
{
    server_.destroy();
    std::error_code ignored;
    std::filesystem::remove_all(server_.location().socketDir, ignored);
}

std::shared_ptr<Connection> ThrowawayDatabase::connect() const
{
    auto connection = Connection::create();
    connection->open("Data Source=(local);Initial Catalog=" + name_ + ";Trusted_Connection=Yes;");
    return connection;
}

} // namespace qx::ado::testing
