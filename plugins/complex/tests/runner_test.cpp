// The backup runner as a scheduled task starts it: no display, a parameter file, and a run that ends
// with an exit code, a line in its own log and the rows of the office's operation log.

#include "login/backup/leftovers.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "platform/base/process.h"
#include "platform/base/utf8.h"
#include "platform/dbsrv/testing/server_fixture.h"
#include "plugins/complex/archive/complexarchive.h"
#include "plugins/complex/schedule/taskparameters.h"
#include "sql/schema.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <signal.h>
#include <sys/wait.h>
#include <optional>

namespace qx::complex {
namespace {

namespace fs = std::filesystem;

// An environment variable set (or removed) for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class BackupRunner : public ::testing::Test {
protected:
    void SetUp() override
    {
        office_ = officeDatabase_.connect();
        sql::applyScripts(*office_, sql::officeScripts());
        client_.exec("CREATE TABLE dane (id integer PRIMARY KEY); INSERT INTO dane VALUES (1), (2)");
        // The server by its socket folder: the runner is a process of its own, for which "(local)"
        // is the user's own server, not the test run's.
        server_ = ado::testing::testClusterLocation().socketDir.string();
        office_->executeNoRecords(
            "INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_Serwer, qkh_BazaPodmiotu, "
            "qkh_SQLAutWindows, qkh_SQLUzytkownik, qkh_SQLHaslo) VALUES (3, 'K', 'Klient „Łąka”', '" + server_ +
            "', '" + client_.name() + "', true, '', '')");
        folder_ = fs::temp_directory_path() / ("qx-runner-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "praca");
        fs::create_directories(folder_ / "archiwa");
    }
    void TearDown() override { fs::remove_all(folder_); }

    TaskParameters parameters(bool allDatabases, std::vector<DatabaseRow> clients) const
    {
        TaskParameters p;
        p.office = {kOfficeGroupId, server_, "", "", officeDatabase_.name(), "Biuro rachunkowe", true};
        p.workingFolder = (folder_ / "praca").string();
        p.archiveFolder = (folder_ / "archiwa").string();
        p.allDatabases = allDatabases;
        p.clients = std::move(clients);
        return p;
    }

    // Runs the runner as cron would: no display and no platform for windows.
    int run(const std::vector<std::string>& arguments) const
    {
        const ScopedVariable state("XDG_STATE_HOME", (folder_ / "stan").c_str());
        const ScopedVariable display("DISPLAY", nullptr);
        const ScopedVariable wayland("WAYLAND_DISPLAY", nullptr);
        const ScopedVariable platform("QT_QPA_PLATFORM", nullptr);
        return base::Process::start(base::executableFolder() / "rozadoruvevo", arguments).wait();
    }
    std::string runnerLog() const
    {
        return base::readFileIfExists(folder_ / "stan" / "velmora-qx" / "Rozadoruvevo.log").value_or("");
    }
    std::string operationRows() const
    {
        return office_
            ->execute("SELECT coalesce(string_agg(qrs_IdKontrahent || ' ' || qrs_Opis, ', ' ORDER BY qrs_Id), '') "
                      "FROM qrp_RaportSzczegol JOIN qrp_Raport ON qrp_Id = qrs_IdRaport "
                      "WHERE qrp_Operacja = 'Archiwizacja zbiorcza'")
            ->fields()[0]
            .value()
            .toText();
    }
    // The office's log entries, oldest first: "<operation>:<client> <status>,…".
    std::string entries() const
    {
        return office_
            ->execute("SELECT COALESCE(string_agg(qrp_Operacja || ':' || COALESCE((SELECT string_agg(qrs_IdKontrahent "
                      "|| ' ' || qrs_Opis, ',' ORDER BY qrs_Id) FROM qrp_RaportSzczegol WHERE qrs_IdRaport = qrp_Id), "
                      "''), ' / ' ORDER BY qrp_Id), '') FROM qrp_Raport")
            ->fields()[0]
            .value()
            .toText();
    }
    fs::path archive() const { return folder_ / "archiwa" / "VelQuillonQX.car"; }
    // The databases the archive gives back, unpacked aside and removed again.
    std::size_t databasesIn(const fs::path& car) const
    {
        const fs::path out = folder_ / "sprawdzenie";
        fs::create_directories(out);
        const std::size_t count = extractComplexArchive(fs::path(car).replace_extension(), out).groups.size();
        fs::remove_all(out);
        return count;
    }

    // Starts the runner as run() does and kills it (SIGKILL) once `killWhen` holds; false when the
    // run ended first.
    bool runKilled(const std::vector<std::string>& arguments, const std::function<bool()>& killWhen) const
    {
        const ScopedVariable state("XDG_STATE_HOME", (folder_ / "stan").c_str());
        const ScopedVariable display("DISPLAY", nullptr);
        const ScopedVariable platform("QT_QPA_PLATFORM", nullptr);
        base::Process runner = base::Process::start(base::executableFolder() / "rozadoruvevo", arguments);
        for (;;) {
            siginfo_t info{};
            // Ended (not reaped, so that its number stays its own until it is killed)?
            if (::waitid(P_PID, static_cast<id_t>(runner.pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == runner.pid()) {
                runner.wait();
                return false;
            }
            if (killWhen()) {
                ::kill(runner.pid(), SIGKILL);
                runner.wait();
                return true;
            }
        }
    }

    // The office's and the client's database stamped with an earlier backup; `officeToo` runs in the
    // office's as well.
    static constexpr const char* kEarlierStamp =
        "UPDATE pd_Parametr SET pdp_ArchDataOst = '2020-01-02 03:04:05', pdp_ArchUzytkOst = 'jkowal'";
    void StampEarlier(const std::string& officeToo) const
    {
        officeDatabase_.exec(std::string("INSERT INTO pd_Parametr (pdp_Id) VALUES (1); ") + kEarlierStamp + "; " +
                             officeToo);
        client_.exec(std::string("CREATE TABLE pd_Parametr (pdp_Id integer PRIMARY KEY, pdp_ArchDataOst timestamp, "
                                 "pdp_ArchUzytkOst text); INSERT INTO pd_Parametr (pdp_Id) VALUES (1); ") +
                     kEarlierStamp);
    }
    // The date and user of the last backup as the office's and the client's database hold them.
    std::string stamps() const
    {
        std::string both;
        for (const auto& database : {office_, client_.connect()})
            both += database->execute("SELECT pdp_ArchDataOst::text || ' ' || pdp_ArchUzytkOst FROM pd_Parametr")
                        ->fields()[0]
                        .value()
                        .toText() + "; ";
        return both;
    }
    // The sweep of the next start, its journals in the state folder `state`.
    void Sweep(const fs::path& state) const
    {
        const ScopedVariable variable("XDG_STATE_HOME", state.c_str());
        const auto sweeping = openDatabase(parameters(false, {}).office);
        for (const std::string& told : login::SweepLeftovers(sweeping, sweeping, kNoLogUser).Told())
            EXPECT_EQ(told.find("Nie można"), std::string::npos) << told;
    }

    ado::testing::TestDatabase officeDatabase_;
    ado::testing::TestDatabase client_;
    std::shared_ptr<ado::Connection> office_;
    std::string server_;
    fs::path folder_;
};

TEST_F(BackupRunner, RunsItsTaskHeadlessAndSaysByItsExitCodeHowTheRunEnded)
{
    EXPECT_EQ(run({}), 0) << "no parameter file, nothing to do";
    EXPECT_EQ(runnerLog(), "");

    const fs::path missing = folder_ / "nie ma.cti";
    EXPECT_EQ(run({"-fp", missing.string()}), 1);
    EXPECT_NE(runnerLog().find(missing.string()), std::string::npos) << runnerLog();
    // A name that is no UTF-8 reaches the log as readable text.
    EXPECT_EQ(run({"-fp", (folder_ / "nie ma\xFF\xC5.cti").string()}), 1);
    EXPECT_TRUE(base::isValidUtf8(runnerLog()));
    EXPECT_NE(runnerLog().find("nie ma\\xFF\\xC5.cti"), std::string::npos) << runnerLog();

    // A list that names no database gives the run no office database to start from.
    const fs::path none = folder_ / "bez baz.cti";
    TaskParameters nothing = parameters(false, {});
    nothing.officeListed = false;
    writeTaskParameters(none, nothing);
    EXPECT_EQ(run({"-fp", none.string()}), 1);
    EXPECT_NE(runnerLog().find("nie wymienia bazy danych biura"), std::string::npos) << runnerLog();

    // A client the office no longer knows, whose database is gone, fails; the others are backed up.
    const fs::path file = folder_ / "zadanie.cti";
    writeTaskParameters(file, parameters(false, {{3, server_, "", "", client_.name(), "Klient „Łąka”", true},
                                                 {99, server_, "", "", "nie_ma_takiej_bazy", "Dawny klient", true}}));
    EXPECT_EQ(run({"-FP", file.string()}), 2) << runnerLog();
    ASSERT_TRUE(fs::exists(archive()));
    std::vector<std::int32_t> listed;
    for (const ListRow& row : readArchiveHead(archive()).list)
        listed.push_back(row.id);
    EXPECT_EQ(listed, std::vector<std::int32_t>{3});
    EXPECT_EQ(operationRows(), "-1 OK, 3 OK, 99 OPERACJA NIEUDANA");

    // Every client the office knows at the time of the run; the office's stamp of the last backup
    // names the task's user.
    office_->executeNoRecords("INSERT INTO pd_Parametr (pdp_Id) VALUES (1); INSERT INTO qpd_Uzytkownik "
                              "(quz_Id, quz_Nazwisko, quz_Identyfikator) VALUES (7, 'Nowak', 'anowak')");
    TaskParameters all = parameters(true, {});
    all.userId = 7;
    writeTaskParameters(file, all);
    EXPECT_EQ(run({"/fp", file.string()}), 0) << runnerLog();
    EXPECT_EQ(office_->execute("SELECT pdp_ArchUzytkOst::text || (pdp_ArchDataOst IS NOT NULL)::text FROM pd_Parametr")
                  ->fields()[0]
                  .value()
                  .toText(),
              "anowaktrue");
    EXPECT_EQ(readArchiveHead(archive()).list.size(), 1u);
    EXPECT_TRUE(fs::is_empty(folder_ / "praca")) << "the single archives stay behind";

    // A working or archive folder that does not exist ends the run, and the log names it.
    for (const bool working : {true, false}) {
        const fs::path missing = folder_ / "brak" / (working ? "praca" : "archiwa");
        const fs::path task = folder_ / "brak.cti";
        TaskParameters p = parameters(false, {});
        (working ? p.workingFolder : p.archiveFolder) = missing.string();
        writeTaskParameters(task, p);
        EXPECT_EQ(run({"-fp", task.string()}), 1) << runnerLog();
        EXPECT_NE(runnerLog().find(missing.string()), std::string::npos) << runnerLog();
    }
}

// Whether the folder holds an entry whose name starts so, at any depth.
bool holds(const fs::path& folder, const std::string& start)
{
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->path().filename().string().starts_with(start))
            return true;
    return false;
}

TEST_F(BackupRunner, ARunKilledAtAnyStepLeavesNoHalfArchiveAndItsLeftoversGoWithTheNextRun)
{
    // Enough data for the client's archive to take a moment to pack and to copy.
    client_.exec("CREATE TABLE wiersze AS SELECT n, md5(n::text) || md5((n * 7)::text) AS t "
                 "FROM generate_series(1, 150000) n");
    const fs::path file = folder_ / "zadanie.cti";
    writeTaskParameters(file, parameters(false, {{3, server_, "", "", client_.name(), "Klient „Łąka”", true}}));
    const fs::path working = folder_ / "praca";
    const fs::path archives = folder_ / "archiwa";

    struct KillPoint {
        const char* what;
        bool dumpWaits; // the client's table locked, so that its dump waits
        std::function<bool()> killWhen;
    };
    std::chrono::steady_clock::time_point seen{};
    const KillPoint points[] = {
        {"the client's dump waiting", true,
         [&] {
             // A moment after the single archives' folder is made: the office is done, the client waits.
             if (!holds(working, "archiwa"))
                 return false;
             if (seen == decltype(seen){})
                 seen = std::chrono::steady_clock::now();
             return std::chrono::steady_clock::now() - seen > std::chrono::milliseconds(500);
         }},
        {"packing a database's archive", false, [&] { return holds(working, ".qx-zapis-"); }},
        {"writing the complex archive", false, [&] { return holds(archives, ".qx-zapis-"); }},
    };
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.what);
        seen = {};
        const auto locker = client_.connect();
        if (point.dumpWaits) {
            locker->beginTrans();
            locker->executeNoRecords("LOCK TABLE dane IN ACCESS EXCLUSIVE MODE");
        }
        const bool killed = runKilled({"-fp", file.string()}, point.killWhen);
        if (point.dumpWaits)
            locker->rollbackTrans();
        // The copying of the last step may end before the kill lands: then the archive is whole.
        EXPECT_TRUE(killed || !point.dumpWaits);
        if (fs::exists(archive())) {
            EXPECT_EQ(databasesIn(archive()), 2u) << "an archive under its name is whole";
        }

        ASSERT_EQ(run({"-fp", file.string()}), 0) << runnerLog();
        EXPECT_EQ(databasesIn(archive()), 2u);
        EXPECT_TRUE(fs::is_empty(working)) << "the killed run's working folder is gone";
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(archives))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"VelQuillonQX.car"}) << "nothing half written beside it";
        fs::remove(archive());
    }
}

// A run killed once it has stamped its databases and before its archive stands, held at each such
// step by a lock, then the sweep of the next start: no database keeps the stamp of an archive that is
// not there, so the exit question asks again, and no row of the killed run says "OK".
TEST_F(BackupRunner, KilledBeforeItsArchiveStandsTheRunLeavesNoDatabaseStampedAfterTheNextSweep)
{
    StampEarlier("CREATE TABLE blokada (id integer)");
    const fs::path file = folder_ / "zadanie.cti";
    writeTaskParameters(file, parameters(false, {{3, server_, "", "", client_.name(), "Klient „Łąka”", true}}));
    const std::string office = officeDatabase_.name(), client = client_.name();
    const std::string before = stamps();
    const auto server = dbsrv::testing::serverConnection();
    const auto waits = [&](const std::string& database) {
        return server->execute("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND datname = '" +
                               database + "'")->fields()[0].value().toText() != "0";
    };
    // A table of the database locked in the test's own transaction, until the lock is reset.
    std::shared_ptr<ado::Connection> officeLock, clientLock;
    const auto lock = [](std::shared_ptr<ado::Connection> connection, const std::string& sql) {
        connection->beginTrans();
        connection->executeNoRecords(sql);
        return connection;
    };
    const auto officeDone = [&] { return entries().find(":-1 OK") != std::string::npos; };

    struct KillPoint {
        const char* what;
        bool officeWaits; // the office's dump waits for a lock
        std::function<bool()> killWhen;
    };
    const KillPoint points[] = {
        {"the office stamped, its dump waiting", true, [&] { return waits(office); }},
        {"the office's row OK, the client stamped, its dump waiting", false,
         [&] { return waits(client) && officeDone(); }},
        {"every database dumped, the last row waiting to be written", false,
         [&] {
             if (clientLock && waits(client) && officeDone()) {
                 officeLock =
                     lock(dbsrv::testing::connectTo(office), "LOCK TABLE qrp_RaportSzczegol IN EXCLUSIVE MODE");
                 clientLock.reset();
             }
             return !clientLock && waits(office);
         }},
    };
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.what);
        if (point.officeWaits)
            officeLock = lock(dbsrv::testing::connectTo(office), "LOCK TABLE blokada IN ACCESS EXCLUSIVE MODE");
        else
            clientLock = lock(client_.connect(), "LOCK TABLE dane IN ACCESS EXCLUSIVE MODE");
        ASSERT_TRUE(runKilled({"-fp", file.string()}, point.killWhen));
        officeLock.reset();
        clientLock.reset();
        EXPECT_NE(stamps(), before) << "killed before it stamped";
        EXPECT_FALSE(fs::exists(archive()));

        // As the next start does, once the killed run's sessions and the dump it started have ended.
        const std::string own = office_->execute("SELECT pg_backend_pid()")->fields()[0].value().toText();
        ASSERT_TRUE(dbsrv::testing::sessionsEnd("datname IN ('" + office + "', '" + client + "') AND pid <> " + own));
        Sweep(folder_ / "stan");
        EXPECT_EQ(stamps(), before);
        EXPECT_EQ(office_
                      ->execute("SELECT count(*) FROM qrp_RaportSzczegol JOIN qrp_Raport ON qrp_Id = qrs_IdRaport "
                                "WHERE qrp_Operacja LIKE 'Archiwizacja zbiorcza%' AND qrs_Opis = 'OK'")
                      ->fields()[0]
                      .value()
                      .toText(),
                  "0")
            << entries();
        EXPECT_EQ(office_
                      ->execute("SELECT count(*) FROM qrp_Raport WHERE qrp_Operacja LIKE 'Archiwizacja zbiorcza%' "
                                "AND qrp_Operacja NOT LIKE '% (przerwana)'")
                      ->fields()[0]
                      .value()
                      .toText(),
                  "0")
            << "an entry of a killed run reads as finished: " << entries();
    }
}

// A run killed once its archive stands under its name, its entry not yet closed (the close held by a
// trigger), then the sweep of the next start, on its own or after another start that kept no journal
// of the run and marked the entry interrupted: the entry reads as the run closes it, its rows as the
// run wrote them, and the stamps of the archive stay.
TEST_F(BackupRunner, KilledOnceItsArchiveStandsTheRunsEntryIsClosedAsTheRunClosesItAndItsStampsStay)
{
    StampEarlier("CREATE FUNCTION wstrzymaj() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN PERFORM "
                 "pg_advisory_xact_lock(9201); RETURN NEW; END'; CREATE TRIGGER wstrzymaj BEFORE UPDATE ON "
                 "qrp_Raport FOR EACH ROW EXECUTE FUNCTION wstrzymaj()");
    const fs::path file = folder_ / "zadanie.cti";
    writeTaskParameters(file, parameters(false, {{3, server_, "", "", client_.name(), "Klient „Łąka”", true},
                                                 {99, server_, "", "", "nie_ma_takiej_bazy", "Dawny klient", true}}));
    const std::string office = officeDatabase_.name(), client = client_.name();
    const auto server = dbsrv::testing::serverConnection();
    const auto backupEntries = [&] {
        return office_
            ->execute("SELECT string_agg(qrp_Operacja, ' / ' ORDER BY qrp_Id) FROM qrp_Raport "
                      "WHERE qrp_Operacja LIKE 'Archiwizacja zbiorcza%'")
            ->fields()[0]
            .value()
            .toText();
    };

    for (const bool markedByAnotherStart : {false, true}) {
        SCOPED_TRACE(markedByAnotherStart ? "marked interrupted by another start first" : "the sweep alone");
        office_->executeNoRecords(std::string("DELETE FROM qrp_Raport; ") + kEarlierStamp);
        client_.exec(kEarlierStamp);
        fs::remove(archive());
        const auto hold = dbsrv::testing::connectTo(office);
        hold->beginTrans();
        hold->executeNoRecords("SELECT pg_advisory_xact_lock(9201)");
        const std::string waiting = "FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND datname = '" + office + "'";
        ASSERT_TRUE(runKilled({"-fp", file.string()}, [&] {
            return server->execute("SELECT count(*) " + waiting)->fields()[0].value().toText() != "0";
        }));
        // The server would finish the held close of the killed run once let go.
        server->executeNoRecords("SELECT pg_terminate_backend(pid, 10000) " + waiting);
        hold->rollbackTrans();
        ASSERT_TRUE(fs::exists(archive()));
        ASSERT_EQ(backupEntries(), "Archiwizacja zbiorcza (w toku)");
        const std::string archived = stamps();
        ASSERT_EQ(archived.find("jkowal"), std::string::npos) << archived;

        const std::string own = office_->execute("SELECT pg_backend_pid()")->fields()[0].value().toText();
        const std::string held = hold->execute("SELECT pg_backend_pid()")->fields()[0].value().toText();
        ASSERT_TRUE(dbsrv::testing::sessionsEnd("datname IN ('" + office + "', '" + client + "') AND pid NOT IN (" +
                                                own + ", " + held + ")"));
        if (markedByAnotherStart) {
            Sweep(folder_ / "inny stan");
            ASSERT_EQ(backupEntries(), "Archiwizacja zbiorcza (przerwana)");
        }
        Sweep(folder_ / "stan");
        EXPECT_EQ(backupEntries(), "Archiwizacja zbiorcza");
        EXPECT_EQ(operationRows(), "-1 OK, 3 OK, 99 OPERACJA NIEUDANA");
        EXPECT_EQ(stamps(), archived);
    }
}

// The next run works in other folders: it removes all the same what the killed one left, says so in
// its log and the office's, and the killed run's operation is marked interrupted.
TEST_F(BackupRunner, WhatAKilledRunLeftGoesWithTheNextRunElsewhereAndBothLogsSaySo)
{
    const fs::path file = folder_ / "zadanie.cti";
    writeTaskParameters(file, parameters(false, {{3, server_, "", "", client_.name(), "Klient „Łąka”", true}}));
    const auto locker = client_.connect();
    locker->beginTrans();
    locker->executeNoRecords("LOCK TABLE dane IN ACCESS EXCLUSIVE MODE");
    // The office done, the client's dump waiting.
    const bool killed = runKilled({"-fp", file.string()}, [&] {
        return entries().find(":-1 OK") != std::string::npos;
    });
    locker->rollbackTrans();
    ASSERT_TRUE(killed);
    EXPECT_EQ(entries(), "Archiwizacja zbiorcza (w toku):-1 OK");
    ASSERT_TRUE(holds(folder_ / "praca", "qx-kopia-"));

    TaskParameters elsewhere = parameters(false, {{3, server_, "", "", client_.name(), "Klient „Łąka”", true}});
    elsewhere.workingFolder = (folder_ / "praca2").string();
    elsewhere.archiveFolder = (folder_ / "archiwa2").string();
    fs::create_directories(elsewhere.workingFolder);
    fs::create_directories(elsewhere.archiveFolder);
    writeTaskParameters(file, elsewhere);
    ASSERT_EQ(run({"-fp", file.string()}), 0) << runnerLog();
    EXPECT_TRUE(fs::is_empty(folder_ / "praca")) << "the killed run's working folder is gone";
    const std::string removed = "Usunięto folder roboczy przerwanej archiwizacji lub dearchiwizacji „" +
                                (folder_ / "praca" / "qx-kopia-").string();
    EXPECT_NE(runnerLog().find(removed), std::string::npos) << runnerLog();
    const std::string logged = entries();
    EXPECT_TRUE(logged.starts_with("Archiwizacja zbiorcza (przerwana):-1 OPERACJA NIEUDANA / "
                                   "Usunięcie pozostałości przerwanych operacji:-1 " + removed))
        << logged;
    EXPECT_TRUE(logged.ends_with(" / Archiwizacja zbiorcza:-1 OK,3 OK")) << logged;
}

} // namespace
} // namespace qx::complex
