// A client's archive and restore through the administration stand-in killed (SIGKILL) midway, in a
// process of its own, then run again: the company database keeps what it held, no archive stands
// half written under its name, and what the killed run left goes with the next run.

#include "login/backup/folders.h"
#include "platform/ado/connection_string.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/testing/killed_worker.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/testing/server_fixture.h"
#include "sim/companydb/companydb.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace qx::sim {
namespace {

namespace fs = std::filesystem;
using base::testing::WorkerRun;

class KilledArchives : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const fs::path& folder : {archives, root / "tmp"})
            fs::create_directories(folder);
        // The working folders of the runs go here, where the test can look.
        ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
        createCompanyDatabase(server.connectionString(), company);
        // Enough rows for the packing and the restore to take a moment to kill them in.
        exec("UPDATE pd_Firma SET fi_Nazwa = 'przed'; CREATE TABLE dane (id integer PRIMARY KEY, opis text); "
             "INSERT INTO dane SELECT n, md5(n::text) || ' zażółć ' || n FROM generate_series(1, 200000) n");
    }
    void TearDown() override
    {
        ::unsetenv("TMPDIR");
        dbsrv::testing::DropAtEnd drop({company, company + "-odtwarzana", company + "-zastapiona"});
        login::RemoveFolderTree(root);
    }

    WorkerRun run(const std::string& operation, const std::string& place, const std::function<bool()>& killWhen = {})
    {
        return base::testing::runWorker("qx_sim_admin_archive_worker", {operation, company, place}, killWhen);
    }
    std::string value(const std::string& sql)
    {
        return dbsrv::testing::connectTo(company)->execute(sql)->fields()[0L].value().toText();
    }
    void exec(const std::string& sql) { dbsrv::testing::connectTo(company)->executeNoRecords(sql); }
    std::string contents()
    {
        return value("SELECT fi_Nazwa || ' ' || (SELECT pdp_ArchDataOst IS NOT NULL FROM pd_Parametr) || ' ' || (SELECT count(*) || md5(string_agg(opis, ',' "
                     "ORDER BY id)) FROM dane) FROM pd_Firma");
    }
    // Also while a run writes in the folder.
    static std::vector<std::string> entries(const fs::path& folder)
    {
        std::vector<std::string> names;
        std::error_code error;
        for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); it.increment(error))
            names.push_back(it->path().filename().string());
        std::ranges::sort(names);
        return names;
    }
    bool databaseExists(const std::string& name)
    {
        return dbsrv::databaseExists(*dbsrv::testing::serverConnection(), name);
    }

    ado::testing::TestDatabase server;
    const std::string company = server.name() + "_zabijana";
    const fs::path root = fs::temp_directory_path() / ("qx-sim-zabijane-" + std::to_string(::getpid()));
    const fs::path archives = root / "archiwa";
};

TEST_F(KilledArchives, AnArchiveKilledWhileItIsWrittenLeavesNoneAndTheNextOneRemovesWhatItLeft)
{
    const std::string before = contents();
    // Killed as soon as the archive's volumes are begun beside their place.
    const WorkerRun killed = run("archive", archives.string(), [&] {
        const auto names = entries(archives);
        return std::ranges::any_of(names, [](const std::string& name) { return name.starts_with(".qx-zapis-"); });
    });
    ASSERT_TRUE(killed.killed) << killed.output;
    EXPECT_FALSE(fs::exists(archives / (company + ".iar"))) << "no archive under its name";
    EXPECT_EQ(contents(), before) << "the company database is untouched, and not stamped as archived";

    const WorkerRun again = run("archive", archives.string());
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_THAT(entries(archives), ::testing::Each(::testing::StartsWith(company + ".i")))
        << "the killed run's volumes are gone";
    EXPECT_THAT(entries(archives), ::testing::Contains(company + ".iar"));
    EXPECT_THAT(entries(root / "tmp"), ::testing::IsEmpty()) << "no working folder is left";
    EXPECT_NE(contents(), before) << "stamped once archived";
}

TEST_F(KilledArchives, ARestoreKilledWhileTheArchiveFlowsInLeavesTheDatabaseAsItWas)
{
    // The archive holds the database as it was before the archive's date was stamped in it.
    const std::string archived = contents();
    ASSERT_EQ(run("archive", archives.string()).exitCode, 0);
    exec("UPDATE pd_Firma SET fi_Nazwa = 'po archiwizacji'; DELETE FROM dane WHERE id > 100");
    const std::string committed = contents();
    const std::string staging = company + "-odtwarzana";

    const WorkerRun killed = run("restore", (archives / (company + ".iar")).string(),
                                 [&] { return databaseExists(staging); });
    ASSERT_TRUE(killed.killed) << killed.output;
    EXPECT_EQ(contents(), committed) << "the database holds what it held";
    // As after a restart: the killed program's sessions, its tools' too, have ended.
    ASSERT_TRUE(dbsrv::testing::sessionsEnd("datname = '" + staging + "'"));

    const WorkerRun again = run("restore", (archives / (company + ".iar")).string());
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(contents(), archived);
    EXPECT_FALSE(databaseExists(staging)) << "the half-restored database is gone";
    EXPECT_THAT(entries(root / "tmp"), ::testing::IsEmpty());
}

} // namespace
} // namespace qx::sim
