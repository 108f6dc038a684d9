// Backups and restores killed (SIGKILL) at chosen steps, in a process of their own, then run again:
// nothing the office committed is lost, no archive stands half written under its name, no password
// file is left, and what the killed run left goes with the next run, which says so.

#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/testing/killed_worker.h"
#include "platform/base/testing/living_process.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/testing/server_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace qx::login {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using base::testing::WorkerRun;

// Whether a folder below `folder` (itself included) holds an entry whose name passes `test`.
bool anyBelow(const fs::path& folder, const std::function<bool(const std::string&)>& test)
{
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (test(it->path().filename().string()))
            return true;
    return false;
}

std::vector<std::string> entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

class KilledBackups : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Enough rows for the dump and the packing to take a moment to kill them in.
        source_.exec("CREATE TABLE klient (id integer PRIMARY KEY, nazwa text NOT NULL); "
                     "INSERT INTO klient SELECT n, md5(n::text) || ' Klient zażółć ' || n FROM generate_series(1, 150000) n");
        // A log-in with a password, which the tools get without a file.
        role_ = source_.name() + "_kopia";
        source_.exec("CREATE ROLE \"" + role_ + "\" LOGIN SUPERUSER PASSWORD 'tajne hasło'");
        for (const fs::path& folder : {root_, root_ / "praca", root_ / "archiwa", root_ / "tmp"})
            fs::create_directories(folder);
        ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
        // The places the runs work in are remembered apart from other programs' runs.
        ::setenv("XDG_STATE_HOME", (root_ / "stan").c_str(), 1);
    }

    void TearDown() override
    {
        ::unsetenv("TMPDIR");
        ::unsetenv("XDG_STATE_HOME");
        fs::remove_all(root_);
        // The restores made databases the role owns.
        const auto server = dbsrv::testing::serverConnection();
        server->executeNoRecords("REASSIGN OWNED BY \"" + role_ + "\" TO CURRENT_USER");
        server->executeNoRecords("DROP ROLE \"" + role_ + "\"");
    }

    WorkerRun run(const std::string& operation, const std::string& database, const std::string& step = {},
                  int nth = 1, const std::function<bool()>& killWhen = {}, const fs::path& archive = {}) const
    {
        return base::testing::runWorker("qx_backup_worker",
                                        {operation, ado::testing::testClusterLocation().socketDir.string(), role_,
                                         "tajne hasło", database, (archive.empty() ? this->archive() : archive).string(),
                                         (root_ / "praca").string(), step, std::to_string(nth)},
                                        killWhen);
    }

    fs::path archive() const { return root_ / "archiwa" / "kopia.iar"; }

    // The archive's work folder itself, not its lock alone: the lock is made first, and a run killed
    // before the folder leaves nothing but that lock, which the next sweep drops without a word.
    static bool stagingIn(const fs::path& folder)
    {
        std::error_code error;
        for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
             it.increment(error))
            if (it->path().filename().string().starts_with(".qx-zapis-") && it->is_directory(error))
                return true;
        return false;
    }

    // No password file anywhere the program writes.
    void expectNoPasswordFile() const
    {
        EXPECT_FALSE(anyBelow(root_, [](const std::string& name) { return name.ends_with(".pgpass"); }));
    }

    static std::string contents(const std::string& database)
    {
        return dbsrv::testing::connectTo(database)
            ->execute("SELECT count(*) || ' ' || md5(string_agg(nazwa, ',' ORDER BY id)) FROM klient")
            ->fields()[0]
            .value()
            .toText();
    }

    ado::testing::TestDatabase source_;
    std::string role_;
    fs::path root_ = fs::temp_directory_path() / ("qx-zabijane-" + std::to_string(::getpid()));
};

TEST_F(KilledBackups, ABackupKilledAtAnyStepLeavesNoArchiveAndItsLeftoversGoWithTheNextRun)
{
    const fs::path archives = root_ / "archiwa";
    const auto archiveBegun = [&] { return stagingIn(archives); };
    // The dump's file made in the working folder: the dump has it open.
    const auto dumpBegun = [&] {
        return anyBelow(root_ / "praca", [](const std::string& name) { return name.ends_with(".bak"); });
    };
    struct KillPoint {
        const char* what;
        const char* operation;
        const char* step; // without one, killed once `begun` holds
        bool dumpWaits;   // the table locked, so that the dump waits while it is killed
        std::function<bool()> begun;
    };
    const KillPoint points[] = {
        {"dumped and packed at once, the dump waiting", "backup", "", true, archiveBegun},
        {"dumping into the working folder, the dump waiting", "backup-then-pack", "", true, dumpBegun},
        {"the whole dump made, not packed yet", "backup-then-pack", "Archiwizacja zakończona sukcesem", false, {}},
        {"packing the dump", "backup-then-pack", "", false, archiveBegun},
    };
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.what);
        const auto locker = source_.connect();
        if (point.dumpWaits) {
            locker->beginTrans();
            locker->executeNoRecords("LOCK TABLE klient IN ACCESS EXCLUSIVE MODE");
        }
        const WorkerRun killed = run(point.operation, source_.name(), point.step, 1, point.begun);
        // Nothing it started goes on: a dump would write on into the folder the next run removes.
        std::vector<pid_t> working = base::processesUsing(root_ / "praca");
        std::erase_if(working, [](pid_t pid) { return base::testing::Watched(pid).ends(); });
        EXPECT_THAT(working, ::testing::IsEmpty());
        if (point.dumpWaits)
            locker->rollbackTrans();
        ASSERT_TRUE(killed.killed) << killed.output;
        EXPECT_FALSE(fs::exists(archive())) << "no archive under its name";
        expectNoPasswordFile();

        const WorkerRun again = run(point.operation, source_.name());
        ASSERT_EQ(again.exitCode, 0) << again.output;
        EXPECT_THAT(again.output, HasSubstr("KOMUNIKAT Usunięto folder roboczy przerwanej archiwizacji"));
        EXPECT_THAT(entries(archives), ::testing::Contains("kopia.iar"));
        EXPECT_THAT(entries(archives), ::testing::Each(::testing::StartsWith("kopia.i")))
            << "nothing beside the archive's volumes";
        EXPECT_TRUE(fs::is_empty(root_ / "praca")) << "no working folder left";
        expectNoPasswordFile();
        for (const std::string& name : entries(archives))
            fs::remove(archives / name);
    }
}

// The user never backs up into that folder again: the next backup anywhere removes what the killed
// one left there, and says so.
TEST_F(KilledBackups, WhatAKilledBackupLeftBesideItsArchiveGoesWithTheNextBackupElsewhere)
{
    const fs::path archives = root_ / "archiwa";
    const WorkerRun killed = run("backup", source_.name(), "", 1, [&] { return stagingIn(archives); });
    ASSERT_TRUE(killed.killed) << killed.output;
    ASSERT_TRUE(stagingIn(archives));

    fs::create_directories(root_ / "inne");
    const WorkerRun elsewhere = run("backup", source_.name(), "", 1, {}, root_ / "inne" / "kopia.iar");
    ASSERT_EQ(elsewhere.exitCode, 0) << elsewhere.output;
    EXPECT_THAT(elsewhere.output, HasSubstr("KOMUNIKAT Usunięto folder roboczy przerwanej archiwizacji lub "
                                            "dearchiwizacji „" + (archives / ".qx-zapis-").string()));
    EXPECT_TRUE(fs::is_empty(archives)) << "nothing of the killed backup stays beside its archive";
    EXPECT_TRUE(fs::exists(root_ / "inne" / "kopia.iar"));
    EXPECT_TRUE(fs::is_empty(root_ / "praca"));
}

TEST_F(KilledBackups, ARestoreKilledAtAnyStepLeavesTheDatabaseAsItWasAndItsLeftoversGoWithTheNextRun)
{
    ASSERT_EQ(run("backup", source_.name()).exitCode, 0);
    ado::testing::TestDatabase target;
    target.exec("CREATE TABLE klient (id integer PRIMARY KEY, nazwa text NOT NULL); "
                "INSERT INTO klient VALUES (1, 'zapisane przed odtworzeniem')");
    const std::string committed = contents(target.name());
    const auto server = dbsrv::testing::serverConnection();
    const auto leftovers = [&] {
        std::vector<std::string> names;
        for (const auto& entry : dbsrv::listDatabases(*server))
            if (entry.name.starts_with(target.name() + "-"))
                names.push_back(entry.name);
        return names;
    };

    struct KillPoint {
        const char* what;
        const char* step;
        int nth;
    };
    const KillPoint points[] = {
        // The restore's message comes once as it starts, again after the sweep of leftovers, and a
        // third time once the new database is made.
        {"the new database made, before the archive flows in", "Dearchiwizacja danych...", 3},
        {"the archive flowing into the new database", "procent", 1},
        {"the new database whole, before it takes the name", "Aktywacja bazy danych...", 1},
    };
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.what);
        const WorkerRun killed = run("restore", target.name(), point.step, point.nth);
        ASSERT_TRUE(killed.killed) << killed.output;
        EXPECT_EQ(contents(target.name()), committed) << "the database holds what it held";
        EXPECT_THAT(leftovers(), ::testing::ElementsAre(target.name() + "-odtwarzana"));
        expectNoPasswordFile();
        // As after a restart: the killed program's sessions, its tools' too, have ended.
        ASSERT_TRUE(dbsrv::testing::sessionsEnd("usename = '" + role_ + "'"));

        // The next restore removes the half-restored database and the folder, and says so.
        const WorkerRun again = run("restore", target.name());
        ASSERT_EQ(again.exitCode, 0) << again.output;
        EXPECT_THAT(again.output, HasSubstr("KOMUNIKAT Usunięto bazę danych „" + target.name() +
                                            "-odtwarzana” pozostawioną przez przerwaną dearchiwizację."));
        EXPECT_THAT(again.output, HasSubstr("KOMUNIKAT Usunięto folder roboczy"));
        EXPECT_EQ(contents(target.name()), contents(source_.name()));
        EXPECT_THAT(leftovers(), ::testing::IsEmpty());
        EXPECT_TRUE(fs::is_empty(root_ / "praca"));

        // Back to the committed state for the next kill.
        target.exec("TRUNCATE klient; INSERT INTO klient VALUES (1, 'zapisane przed odtworzeniem')");
    }
}

} // namespace
} // namespace qx::login
