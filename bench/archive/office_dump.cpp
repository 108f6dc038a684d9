/*
 * Builds a plain SQL dump by running a real PostgreSQL server for the length of one call. A
 * cluster is started under /tmp, a database is created and filled through ado connections, and
 * pg_dump runs as a child process against the same server. Its output file is read into memory
 * before the cluster is removed, on success and on failure alike.
 */
#include "office_dump.h"

#include "bench/corpus/office_database.h"
#include "platform/ado/local_server.h"
#include "platform/ado/testing/test_database.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace qx::bench {

namespace {

namespace fs = std::filesystem;

// Waits for the child and throws unless it exits with 0, so death by a signal counts as failure
// too. posix_spawn does no PATH search: the first argument must be a path.
void Run(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 || ::waitpid(pid, &status, 0) != pid ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("failed: " + arguments[0]);
}

} // namespace

std::string GenerateOfficeDump(std::size_t bytes)
{
    const fs::path root = "/tmp/qx-bench-office-" + std::to_string(::getpid());
    ado::LocalServer server(ado::testing::throwawayClusterLocation(root));
    server.ensureRunning();
    // Must precede the opens below, which name the server only as (local).
    ado::LocalServer::replaceCurrent(server.location());
    std::string dump;
    try {
        auto admin = ado::Connection::create();
        admin->open("Data Source=(local);Initial Catalog=postgres;Trusted_Connection=Yes;");
        admin->executeNoRecords("CREATE DATABASE biuro");
        auto office = ado::Connection::create();
        office->open("Data Source=(local);Initial Catalog=biuro;Trusted_Connection=Yes;");
        office->setCommandTimeout(0);
        FillOfficeDatabase(*office, bytes);
        PGconn* conn = office->handle();
        const fs::path file = root / "biuro.sql";
        // pg_dump gets host, port and user from the live connection, since it can't resolve
        // (local).
        Run({"/usr/lib/postgresql/15/bin/pg_dump", "--no-password", "--file=" + file.string(),
             std::string("--dbname=host=") + PQhost(conn) + " port=" + PQport(conn) + " user=" + PQuser(conn) +
                 " dbname=biuro"});
        std::ifstream in(file, std::ios::binary);
        dump.assign(std::istreambuf_iterator<char>(in), {});
    } catch (...) {
        ado::testing::removeThrowawayCluster(server.location());
        throw;
    }
    ado::testing::removeThrowawayCluster(server.location());
    return dump;
}

} // namespace qx::bench
