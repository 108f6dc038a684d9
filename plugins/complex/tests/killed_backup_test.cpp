// A complex backup killed in a process of its own once every database is dumped, and at random
// moments, each kill followed by the sweep of the next start: every database keeps the stamp of the
// last archive that really exists (the exit question reads the office's), the killed run's entry is
// marked interrupted unless its archive stands (then it reads as finished), and no row of it says
// "OK" for a database that no archive holds.

#include "framework/app/tests/test_support.h"
#include "login/backup/leftovers.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/testing/killed_worker.h"
#include "platform/dbsrv/testing/server_fixture.h"
#include "plugins/complex/tests/killedrunfolder.h"
#include "sql/schema.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>

namespace qx::complex {
namespace {

namespace fs = std::filesystem;

class KilledComplexBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string stamp =
            "UPDATE pd_Parametr SET pdp_ArchDataOst = '2020-01-02 03:04:05', pdp_ArchUzytkOst = 'jkowal'";
        office_.exec("INSERT INTO pd_Parametr (pdp_Id) VALUES (1) ON CONFLICT DO NOTHING; " + stamp);
        for (auto& client : clients_)
            client.exec("CREATE TABLE pd_Parametr (pdp_Id integer PRIMARY KEY, pdp_ArchDataOst timestamp, "
                        "pdp_ArchUzytkOst text); INSERT INTO pd_Parametr (pdp_Id) VALUES (1); " + stamp + "; "
                        "CREATE TABLE dane (id integer PRIMARY KEY, nazwa text NOT NULL); "
                        "INSERT INTO dane SELECT n, 'Wiersz ' || n || ' zażółć' FROM generate_series(1, 2000) n");
    }

    // `step` as the worker takes it.
    // `mode` "archiwizacja-gniazdo" names the server by its socket folder rather than "(local)".
    base::testing::WorkerRun backUp(const std::string& step, const std::function<bool()>& killWhen = {},
                                    const std::string& mode = "archiwizacja") const
    {
        std::vector<std::string> arguments{mode, step, office_.name(), (folder_ / "archiwa").string(),
                                           "zbiorcze", (folder_ / "praca").string()};
        for (const auto& client : clients_)
            arguments.push_back(client.name());
        return base::testing::runWorker("qx_complex_worker", arguments, killWhen);
    }
    // The date and user of the last archive as each database holds them.
    std::string stamps() const
    {
        std::string all;
        for (const std::string& database : {office_.name(), clients_[0].name(), clients_[1].name()})
            all += dbsrv::testing::connectTo(database)
                       ->execute("SELECT pdp_ArchDataOst::text || ' ' || pdp_ArchUzytkOst FROM pd_Parametr")
                       ->fields()[0]
                       .value()
                       .toText() + "; ";
        return all;
    }
    std::optional<fs::file_time_type> archiveWritten() const
    {
        std::error_code none;
        const fs::file_time_type written = fs::last_write_time(folder_ / "archiwa" / "zbiorcze.car", none);
        return none ? std::nullopt : std::optional(written);
    }
    std::string scalar(const std::string& sql) const
    {
        return office_.connect()->execute(sql)->fields()[0].value().toText();
    }
    long lastOperation() const { return std::stol(scalar("SELECT COALESCE(max(qrp_Id), 0) FROM qrp_Raport")); }
    // "<operation>: <client> <status>, …" of the complex backups after the one numbered `after`.
    std::string backups(long after) const
    {
        return scalar("SELECT COALESCE(string_agg(qrp_Operacja || ':' || COALESCE((SELECT string_agg(' ' || "
                      "qrs_IdKontrahent || ' ' || qrs_Opis, ',' ORDER BY qrs_Id) FROM qrp_RaportSzczegol WHERE "
                      "qrs_IdRaport = qrp_Id), ''), ' / ' ORDER BY qrp_Id), '') FROM qrp_Raport WHERE qrp_Id > " +
                      std::to_string(after) + " AND qrp_Operacja LIKE 'Archiwizacja zbiorcza%'");
    }
    // As the next start of the program does, once the killed program's sessions have ended.
    void Restart() const
    {
        std::string databases = "'" + office_.name() + "'";
        for (const auto& client : clients_)
            databases += ", '" + client.name() + "'";
        ASSERT_TRUE(dbsrv::testing::sessionsEnd("datname IN (" + databases + ")"));
        const auto office = office_.connect();
        for (const std::string& told : login::SweepLeftovers(office, office, 1).Told())
            EXPECT_EQ(told.find("Nie można"), std::string::npos) << told;
    }

    ado::testing::TestDatabase office_{app::testing::officeTemplateName(),
                                       [](ado::Connection& c) { sql::applyScripts(c, sql::officeScripts()); }};
    std::array<ado::testing::TestDatabase, 2> clients_;
    const testing::KilledRunFolder run_{"qx-zabijana-archiwizacja"};
    const fs::path& folder_ = run_.path();
};

// Every database dumped and stamped, its row "OK", the archive about to be written: the kill leaves
// the stamps of a run whose archive never came, which the next start puts back. An older archive
// under the name, its time from a file server whose clock runs ahead, is not taken for the run's.
TEST_F(KilledComplexBackup, KilledBeforeItsArchiveTheRunLeavesTheEarlierStampsAndItsRowsFailed)
{
    const fs::path older = folder_ / "archiwa" / "zbiorcze.car";
    fs::create_directories(older.parent_path());
    std::ofstream(older) << "starsze";
    fs::last_write_time(older, fs::file_time_type::clock::now() + std::chrono::hours(1));
    const auto olderWritten = archiveWritten();
    const std::string before = stamps();
    const auto killed = backUp("archiwum");
    ASSERT_TRUE(killed.killed) << killed.output;
    ASSERT_NE(stamps(), before) << "stamped before the dumps";
    ASSERT_EQ(backups(0), "Archiwizacja zbiorcza (w toku): -1 OK, 10 OK, 20 OK");
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(stamps(), before);
    EXPECT_EQ(archiveWritten(), olderWritten);
    EXPECT_EQ(backups(0), "Archiwizacja zbiorcza (przerwana): -1 OPERACJA NIEUDANA, 10 OPERACJA NIEUDANA, "
                          "20 OPERACJA NIEUDANA");
    EXPECT_NE(scalar("SELECT string_agg(qrs_Opis, ',') FROM qrp_RaportSzczegol JOIN qrp_Raport ON qrs_IdRaport = "
                     "qrp_Id WHERE qrp_Operacja = 'Usunięcie pozostałości przerwanych operacji'")
                  .find("Bazie danych „" + office_.name() + "” przywrócono datę ostatniej archiwizacji"),
              std::string::npos);

    const auto again = backUp("0");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(stamps(), before);
}

// The run names the server by the socket folder of its cluster, the next start logs in to "(local)":
// one server by two names, whose sweep puts the earlier stamps back and marks the entry interrupted.
TEST_F(KilledComplexBackup, ASweepAsLocalUndoesARunThatNamedTheServerByItsSocketFolder)
{
    const std::string before = stamps();
    const auto killed = backUp("archiwum", {}, "archiwizacja-gniazdo");
    ASSERT_TRUE(killed.killed) << killed.output;
    ASSERT_NE(stamps(), before) << "stamped before the dumps";
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(stamps(), before);
    EXPECT_EQ(backups(0), "Archiwizacja zbiorcza (przerwana): -1 OPERACJA NIEUDANA, 10 OPERACJA NIEUDANA, "
                          "20 OPERACJA NIEUDANA");
}

// Killed once its archive stands under its name, before its entry is closed: the sweep closes the
// entry as the run closes it and the stamps of the archive stay, even when the first sweep was
// another office's (it cannot close the entry) and the archive has gone from its name since.
TEST_F(KilledComplexBackup, KilledOnceItsArchiveStandsItsEntryIsClosedAsTheRunClosesIt)
{
    const ado::testing::TestDatabase otherOffice{
        app::testing::officeTemplateName(), [](ado::Connection& c) { sql::applyScripts(c, sql::officeScripts()); }};
    for (const bool otherOfficeFirst : {false, true}) {
        SCOPED_TRACE(otherOfficeFirst ? "another office's sweep first, the archive gone since" : "this office's sweep");
        const long after = lastOperation();
        const auto killed = backUp("archiwum-stoi");
        ASSERT_TRUE(killed.killed) << killed.output;
        ASSERT_TRUE(archiveWritten());
        ASSERT_EQ(backups(after), "Archiwizacja zbiorcza (w toku): -1 OK, 10 OK, 20 OK");
        const std::string archived = stamps();
        if (otherOfficeFirst) {
            ASSERT_TRUE(dbsrv::testing::sessionsEnd("datname = '" + office_.name() + "'"));
            const auto other = otherOffice.connect();
            for (const std::string& told : login::SweepLeftovers(other, other, 1).Told())
                EXPECT_EQ(told.find("Nie można"), std::string::npos) << told;
            fs::remove(folder_ / "archiwa" / "zbiorcze.car");
        }
        ASSERT_NO_FATAL_FAILURE(Restart());
        EXPECT_EQ(backups(after), "Archiwizacja zbiorcza: -1 OK, 10 OK, 20 OK");
        EXPECT_EQ(stamps(), archived);
    }
}

TEST_F(KilledComplexBackup, KilledAtRandomMomentsTheStampsNameTheLastArchiveThatExistsAndTheLogTellsNoSuccess)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point begun = Clock::now();
    const auto whole = backUp("0");
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    const auto length = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("ziarno " + std::to_string(seed));
    std::mt19937 random(seed);
    // Within the run's first four fifths, which a later run, reading what is cached, takes less time for.
    std::uniform_int_distribution<long> moment(0, length.count() * 4 / 5);
    int kills = 0, wrongStamps = 0, running = 0, falseOk = 0, wholeNotFinished = 0;
    // Twenty kills; a run that ends before its moment is looked at too, and another goes.
    for (int attempt = 1; kills < 20 && attempt <= 30; ++attempt) {
        const std::string before = stamps();
        const auto archived = archiveWritten();
        const long after = lastOperation();
        const std::chrono::milliseconds at(moment(random));
        SCOPED_TRACE("zabity po " + std::to_string(at.count()) + " ms z " + std::to_string(length.count()));
        const Clock::time_point start = Clock::now();
        const auto run = backUp("0", [&] { return Clock::now() - start >= at; });
        kills += run.killed;
        ASSERT_NO_FATAL_FAILURE(Restart());
        const bool newArchive = archiveWritten() != archived;
        const std::string now = stamps();
        if (newArchive ? now == before : now != before) {
            ++wrongStamps;
            ADD_FAILURE() << (newArchive ? "a new archive, the stamps of the one before: " : "no new archive, stamps ")
                          << before << " -> " << now << "\n" << run.output;
        }
        if (scalar("SELECT count(*) FROM qrp_Raport WHERE qrp_Operacja LIKE '%(w toku)'") != "0") {
            ++running;
            ADD_FAILURE() << "an entry still running after the sweep\n" << run.output;
        }
        const std::string ok = scalar("SELECT count(*) FROM qrp_Raport JOIN qrp_RaportSzczegol ON qrs_IdRaport = "
                                      "qrp_Id WHERE qrp_Id > " + std::to_string(after) + " AND qrp_Operacja LIKE "
                                      "'Archiwizacja zbiorcza%' AND qrs_Opis = 'OK'");
        if (!newArchive && ok != "0") {
            ++falseOk;
            ADD_FAILURE() << ok << " rows say OK, and no archive holds their databases\n" << run.output;
        }
        const std::string entry = scalar("SELECT COALESCE((SELECT qrp_Operacja FROM qrp_Raport WHERE qrp_Id > " +
                                         std::to_string(after) + " AND qrp_Operacja LIKE 'Archiwizacja zbiorcza%' "
                                         "ORDER BY qrp_Id DESC LIMIT 1), '')");
        if (newArchive && entry != "Archiwizacja zbiorcza") {
            ++wholeNotFinished;
            ADD_FAILURE() << "a new archive, its entry " << entry << "\n" << run.output;
        }
    }
    std::cout << "zabito " << kills << " razy; daty złe: " << wrongStamps << ", wpisy w toku: " << running
              << ", fałszywe OK: " << falseOk << ", całe archiwa z wpisem niezakończonym: " << wholeNotFinished
              << std::endl;
}

} // namespace
} // namespace qx::complex
