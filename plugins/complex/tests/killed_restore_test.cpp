// A complex restore killed in a process of its own, after it had replaced two client databases, as a
// database takes its place, while the database it replaced is dropped, and at random moments: every
// database stands restored with its row in the operation log, or as it was without one; nothing half
// restored stays; the next run marks the killed one interrupted and removes what it left.

#include "framework/app/tests/test_support.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/testing/killed_worker.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/testing/server_fixture.h"
#include "platform/ado/com_objects.h"
#include "plugins/complex/backup/databaserows.h"
#include "plugins/complex/com/cocomplexbackup.h"
#include "plugins/complex/tests/killedrunfolder.h"
#include "sql/schema.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

namespace qx::complex {
namespace {

namespace fs = std::filesystem;

class KilledComplexRestore : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (std::size_t i = 0; i < clients_.size(); ++i)
            clients_[i].exec("CREATE TABLE dane (id integer PRIMARY KEY, nazwa text NOT NULL); "
                             "INSERT INTO dane SELECT n, 'Wiersz ' || n || ' zażółć' FROM generate_series(1, 2000) n");
    }

    std::string contents(std::size_t client) const
    {
        return dbsrv::testing::connectTo(clients_[client].name())
            ->execute("SELECT count(*) || ':' || md5(string_agg(nazwa, ',' ORDER BY id)) FROM dane")
            ->fields()[0]
            .value()
            .toText();
    }
    // "<operation>: <client> <status>, …" of every operation after the one numbered `after`, oldest first.
    std::string operations(long after = 0) const
    {
        return office_.connect()
            ->execute("SELECT COALESCE(string_agg(qrp_Operacja || ':' || COALESCE((SELECT string_agg(' ' || qrs_IdKontrahent || "
                      "' ' || qrs_Opis, ',' ORDER BY qrs_Id) FROM qrp_RaportSzczegol WHERE qrs_IdRaport = qrp_Id), ''), "
                      "' / ' ORDER BY qrp_Id), '') FROM qrp_Raport WHERE qrp_Id > " + std::to_string(after))
            ->fields()[0]
            .value()
            .toText();
    }
    long lastOperation() const
    {
        return std::stol(
            office_.connect()->execute("SELECT COALESCE(max(qrp_Id), 0) FROM qrp_Raport")->fields()[0].value().toText());
    }
    // The client's "OK" in a restore's operation after the one numbered `after`.
    bool restoredInLog(long after, std::int32_t client) const
    {
        return office_.connect()
                   ->execute("SELECT count(*) FROM qrp_Raport JOIN qrp_RaportSzczegol ON qrs_IdRaport = qrp_Id "
                             "WHERE qrp_Id > " + std::to_string(after) + " AND qrp_Operacja LIKE 'Dearchiwizacja zbiorcza%' "
                             "AND qrs_IdKontrahent = " + std::to_string(client) + " AND qrs_Opis = 'OK'")
                   ->fields()[0]
                   .value()
                   .toText() != "0";
    }
    // `step` as the worker takes it.
    base::testing::WorkerRun restore(const std::string& step, bool withOffice = false,
                                     const std::function<bool()>& killWhen = {}) const
    {
        return base::testing::runWorker("qx_complex_worker",
                                        {office_.name(), (folder_ / "archiwa").string(), "zbiorcze",
                                         (folder_ / "praca").string(), step, withOffice ? "biuro" : ""},
                                        killWhen);
    }
    // The statements the killed run had sent are done: the server finishes a statement it was given
    // (a commit, a drop) after the program is gone, and then ends the session.
    void Settle() const
    {
        // A statement sent just before the kill reaches its session.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::string databases = "'postgres', '" + office_.name() + "'";
        for (const auto& client : clients_)
            databases += ", '" + client.name() + "', '" + client.name() + "-odtwarzana', '" + client.name() + "-zastapiona'";
        const std::string working =
            dbsrv::testing::serverConnection()
                ->execute("SELECT COALESCE(string_agg(pid::text, ','), '') FROM pg_stat_activity WHERE pid <> "
                          "pg_backend_pid() AND state <> 'idle' AND datname IN (" + databases + ")")
                ->fields()[0]
                .value()
                .toText();
        if (!working.empty()) {
            ASSERT_TRUE(dbsrv::testing::sessionsEnd("pid IN (" + working + ") AND state <> 'idle'"));
        }
    }
    bool replacedCopyStands(std::size_t client) const
    {
        return dbsrv::databaseExists(*dbsrv::testing::serverConnection(), clients_[client].name() + "-zastapiona");
    }
    // Each client changed since the archive; what it holds then.
    std::array<std::string, 3> Change(const std::string& how)
    {
        std::array<std::string, 3> changed;
        for (std::size_t i = 0; i < clients_.size(); ++i) {
            clients_[i].exec("UPDATE dane SET nazwa = '" + how + "' WHERE id = 1");
            changed[i] = contents(i);
        }
        return changed;
    }
    std::vector<std::string> leftoverDatabases() const
    {
        std::vector<std::string> names;
        for (const auto& entry : dbsrv::listDatabases(*dbsrv::testing::serverConnection()))
            for (const auto& client : clients_)
                if (entry.name.starts_with(client.name() + "-"))
                    names.push_back(entry.name);
        return names;
    }

    // What a killed run may leave: the work folders and hidden archive folders, and the databases of
    // the restore's making.
    std::vector<std::string> residue() const
    {
        std::vector<std::string> names = leftoverDatabases();
        for (const fs::path& folder : {folder_ / "praca", folder_ / "archiwa"})
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.is_directory())
                    names.push_back(entry.path().filename().string());
        return names;
    }

    // The archive of the office and the first `clients` clients, those changed since; what the
    // archive holds of each. `logged`: the backup writes its operation into the office's log.
    void BackUpAndChange(std::array<std::string, 3>& archived, std::size_t clients = 3, bool logged = false);
    // "<operation>: <client> <status>, …" of the complex backups in the office's log.
    std::string backups() const
    {
        return office_.connect()
            ->execute("SELECT COALESCE(string_agg(qrp_Operacja || ':' || COALESCE((SELECT string_agg(' ' || "
                      "qrs_IdKontrahent || ' ' || qrs_Opis, ',' ORDER BY qrs_Id) FROM qrp_RaportSzczegol WHERE "
                      "qrs_IdRaport = qrp_Id), ''), ' / ' ORDER BY qrp_Id), '') FROM qrp_Raport "
                      "WHERE qrp_Operacja LIKE 'Archiwizacja zbiorcza%'")
            ->fields()[0]
            .value()
            .toText();
    }

    // A copy of the run's template of the office schema: cheaper than its scripts.
    ado::testing::TestDatabase office_{app::testing::officeTemplateName(),
                                       [](ado::Connection& c) { sql::applyScripts(c, sql::officeScripts()); }};
    std::array<ado::testing::TestDatabase, 3> clients_;
    const testing::KilledRunFolder run_{"qx-zabijana-dearchiwizacja"};
    const fs::path& folder_ = run_.path();
};

void KilledComplexRestore::BackUpAndChange(std::array<std::string, 3>& archived, std::size_t clients, bool logged)
{
    std::vector<DatabaseRow> rows{{-1, "(local)", "", "", office_.name(), "Biuro rachunkowe", true}};
    for (std::size_t i = 0; i < clients; ++i)
        rows.push_back({std::int32_t(10 * (i + 1)), "(local)", "", "", clients_[i].name(),
                        "Klient " + std::to_string(i + 1), true});
    {
        auto backup = com::makeObject<CoComplexBackup>();
        backup->InitDirect(nullptr, logged ? 1 : 0, "(local)", "", "", TRUE, office_.name().c_str(), "Biuro rachunkowe");
        backup->EnableReport(logged);
        const auto databases = ado::wrapRecordset(databasesRecordset(rows));
        ASSERT_EQ(backup->Backup(databases.get(), (folder_ / "praca").c_str(), (folder_ / "archiwa").c_str(),
                                 "zbiorcze", TRUE, TRUE, 0, "Hasło 1"),
                  S_OK);
    }
    for (std::size_t i = 0; i < clients; ++i) {
        archived[i] = contents(i);
        clients_[i].exec("UPDATE dane SET nazwa = 'zmienione po archiwizacji' WHERE id = 1");
    }
}

TEST_F(KilledComplexRestore, TheLogHoldsTheRunUpToTheKillAndTheNextRunMarksItInterrupted)
{
    std::array<std::string, 3> archived;
    ASSERT_NO_FATAL_FAILURE(BackUpAndChange(archived));
    const std::string changed = contents(2);

    const auto killed = restore("3");
    ASSERT_TRUE(killed.killed) << killed.output;
    EXPECT_EQ(contents(0), archived[0]) << "restored before the kill";
    EXPECT_EQ(contents(1), archived[1]);
    EXPECT_EQ(contents(2), changed) << "not begun: as it was";
    EXPECT_EQ(operations(), "Dearchiwizacja zbiorcza (w toku): 10 OK, 20 OK");
    const std::vector<std::string> left = residue();
    // As after a restart: the killed program's sessions have ended.
    ASSERT_TRUE(dbsrv::testing::sessionsEnd("datname = '" + office_.name() + "'"));

    const auto again = restore("0");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(contents(2), archived[2]);
    // What the killed run left goes before the next run, named in its messages and the log.
    ASSERT_EQ(left.size(), 1u) << "the restore's work folder";
    const std::string removed = "Usunięto folder roboczy przerwanej archiwizacji lub dearchiwizacji „" +
                                (folder_ / "praca" / left[0]).string() + "”.";
    EXPECT_NE(again.output.find("KOMUNIKAT " + removed + "\n"), std::string::npos) << again.output;
    EXPECT_EQ(operations(), "Dearchiwizacja zbiorcza (przerwana): 10 OK, 20 OK / "
                            "Usunięcie pozostałości przerwanych operacji: -1 " + removed + " / "
                            "Dearchiwizacja zbiorcza: 10 OK, 20 OK, 30 OK");
    EXPECT_TRUE(residue().empty());
}

// The office database restored first replaces the database the log is written in: the run goes on
// writing into the one that stands, from its first row.
TEST_F(KilledComplexRestore, TheOfficeRestoredUnderTheRunTakesTheRunsOperation)
{
    std::array<std::string, 3> archived;
    ASSERT_NO_FATAL_FAILURE(BackUpAndChange(archived));
    const auto killed = restore("4", true);
    ASSERT_TRUE(killed.killed) << killed.output;
    EXPECT_EQ(contents(1), archived[1]);
    EXPECT_EQ(operations(), "Dearchiwizacja zbiorcza (w toku): -1 OK, 10 OK, 20 OK");
    EXPECT_TRUE(leftoverDatabases().empty());
}

// The office was dumped while the backup's own entry was running: restored from that archive, the
// office shows the backup as it ended, with its rows, from the moment it stands, whether the restore
// is killed then or goes to its end.
TEST_F(KilledComplexRestore, TheRestoredOfficeShowsTheBackupThatMadeTheArchiveAsItEnded)
{
    std::array<std::string, 3> archived;
    ASSERT_NO_FATAL_FAILURE(BackUpAndChange(archived, 2, true));
    const std::string ended = "Archiwizacja zbiorcza: -1 OK, 10 OK, 20 OK";
    ASSERT_EQ(backups(), ended);
    for (const char* step : {"1-stoi", "0"}) {
        SCOPED_TRACE(step);
        const auto run = restore(step, true);
        if (std::string(step) == "0") {
            ASSERT_EQ(run.exitCode, 0) << run.output;
        } else {
            ASSERT_TRUE(run.killed) << run.output;
            ASSERT_TRUE(dbsrv::testing::sessionsEnd("datname = '" + office_.name() + "'"));
        }
        EXPECT_EQ(backups(), ended);
    }
}

// Killed once its second database stands:// Killed once its second database stands: before the database that one replaced is dropped, then
// (run again) while it is dropped, the drop held by a session on it. The second database keeps its
// row each time; the copy left the first time goes with the next run, which says so.
TEST_F(KilledComplexRestore, ADatabaseThatStandsKeepsItsRowWhenTheRunIsKilledBeforeOrDuringTheDropOfItsOldCopy)
{
    std::array<std::string, 3> archived;
    ASSERT_NO_FATAL_FAILURE(BackUpAndChange(archived));
    const std::string replaced = clients_[1].name() + "-zastapiona";
    const std::string removed = "Usunięto bazę danych „" + replaced + "” pozostawioną przez przerwaną dearchiwizację.";
    const auto watcher = dbsrv::testing::serverConnection();
    // The drop waits for the session on the copy (not the sweep's drop of an earlier copy).
    const auto dropping = [&] {
        return watcher
                   ->execute("SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND query LIKE "
                             "'DROP DATABASE %" + replaced + "%' AND EXISTS (SELECT FROM pg_stat_activity "
                             "WHERE datname = '" + replaced + "')")
                   ->fields()[0]
                   .value()
                   .toText() != "0";
    };
    const struct {
        const char* what;
        const char* step;
        bool copyStays;
    } points[] = {{"in place, its old copy not dropped yet", "2-stoi", true},
                  {"its old copy being dropped", "2-usuwana", false}};
    bool copyLeft = false;
    for (const auto& point : points) {
        SCOPED_TRACE(point.what);
        const std::array<std::string, 3> changed = Change(std::string("zmienione: ") + point.what);
        const long before = lastOperation();
        const auto killed = restore(point.step, false, point.copyStays ? std::function<bool()>() : dropping);
        ASSERT_TRUE(killed.killed) << killed.output;
        ASSERT_NO_FATAL_FAILURE(Settle());
        EXPECT_EQ(contents(0), archived[0]);
        EXPECT_EQ(contents(1), archived[1]);
        EXPECT_EQ(contents(2), changed[2]);
        EXPECT_THAT(operations(before), ::testing::EndsWith("Dearchiwizacja zbiorcza (w toku): 10 OK, 20 OK"));
        // The server finishes a drop it began once the session on the copy has gone with the program.
        EXPECT_EQ(replacedCopyStands(1), point.copyStays);
        // What the run before left goes first, named in the run's messages and in the log.
        EXPECT_EQ(killed.output.find("KOMUNIKAT " + removed + "\n") != std::string::npos, copyLeft) << killed.output;
        EXPECT_EQ(operations(before).find("-1 " + removed) != std::string::npos, copyLeft) << operations(before);
        copyLeft = point.copyStays;
    }
    const auto again = restore("0");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    for (std::size_t i = 0; i < clients_.size(); ++i)
        EXPECT_EQ(contents(i), archived[i]);
    EXPECT_TRUE(residue().empty());
}

// Ten kills at random moments of whole runs of two clients' restores (two keep the runs short):
// after each, every client's database is as it was and the killed run's operation has no "OK" for
// it, or it stands restored with that "OK". The one moment between a database taking its name and
// its row being written, which a kill very seldom finds, leaves the database it replaced beside it
// for the next run to remove and name.
TEST_F(KilledComplexRestore, KilledAtRandomMomentsEveryDatabaseIsAsItWasOrRestoredWithItsRow)
{
    constexpr std::size_t archivedClients = 2;
    std::array<std::string, 3> archived;
    ASSERT_NO_FATAL_FAILURE(BackUpAndChange(archived, archivedClients));
    using Clock = std::chrono::steady_clock;
    const Clock::time_point begun = Clock::now();
    const auto whole = restore("0");
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    const auto length = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("ziarno " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> moment(0, length.count());
    for (int kill = 1; kill <= 10; ++kill) {
        const std::array<std::string, 3> changed = Change("zmienione przed zabiciem " + std::to_string(kill));
        const long before = lastOperation();
        const std::chrono::milliseconds at(moment(random));
        SCOPED_TRACE("zabity po " + std::to_string(at.count()) + " ms z " + std::to_string(length.count()));
        const Clock::time_point start = Clock::now();
        const auto run = restore("0", false, [&] { return Clock::now() - start >= at; });
        ASSERT_NO_FATAL_FAILURE(Settle());
        for (std::size_t i = 0; i < archivedClients; ++i) {
            SCOPED_TRACE(clients_[i].name());
            const std::int32_t id = std::int32_t(10 * (i + 1));
            const std::string now = contents(i);
            if (now == changed[i]) {
                EXPECT_FALSE(restoredInLog(before, id)) << run.output;
            } else {
                EXPECT_EQ(now, archived[i]);
                EXPECT_TRUE(restoredInLog(before, id) || replacedCopyStands(i)) << run.output;
            }
        }
    }
    ASSERT_TRUE(dbsrv::testing::sessionsEnd("datname = '" + office_.name() + "'"));
    const auto again = restore("0");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    for (std::size_t i = 0; i < archivedClients; ++i)
        EXPECT_EQ(contents(i), archived[i]);
    EXPECT_TRUE(residue().empty());
}

} // namespace
} // namespace qx::complex
