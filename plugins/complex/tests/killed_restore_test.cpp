// A complex restore killed after it had replaced two client databases, in a process of its own: the
// two stand restored, the third as it was, nothing half restored stays, and the operation log holds
// the run with the rows of the two; the next run marks it interrupted and removes what it left.

#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/testing/killed_worker.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/testing/server_fixture.h"
#include "platform/ado/com_objects.h"
#include "plugins/complex/backup/databaserows.h"
#include "plugins/complex/com/cocomplexbackup.h"
#include "sql/schema.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace qx::complex {
namespace {

namespace fs = std::filesystem;

class KilledComplexRestore : public ::testing::Test {
protected:
    void SetUp() override
    {
        sql::applyScripts(*office_.connect(), sql::officeScripts());
        for (std::size_t i = 0; i < clients_.size(); ++i)
            clients_[i].exec("CREATE TABLE dane (id integer PRIMARY KEY, nazwa text NOT NULL); "
                             "INSERT INTO dane SELECT n, 'Wiersz ' || n || ' zażółć' FROM generate_series(1, 2000) n");
        folder_ = fs::temp_directory_path() / dbsrv::testing::uniqueName("qx-zabijana-dearchiwizacja");
        fs::create_directories(folder_ / "praca");
        fs::create_directories(folder_ / "archiwa");
        // The places the runs work in are remembered apart from other programs' runs.
        ::setenv("XDG_STATE_HOME", (folder_ / "stan").c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("XDG_STATE_HOME");
        fs::remove_all(folder_);
    }

    std::string contents(std::size_t client) const
    {
        return dbsrv::testing::connectTo(clients_[client].name())
            ->execute("SELECT count(*) || ':' || md5(string_agg(nazwa, ',' ORDER BY id)) FROM dane")
            ->fields()[0]
            .value()
            .toText();
    }
    // "<operation>: <client> <status>, …" of every operation, oldest first.
    std::string operations() const
    {
        return office_.connect()
            ->execute("SELECT COALESCE(string_agg(qrp_Operacja || ':' || COALESCE((SELECT string_agg(' ' || qrs_IdKontrahent || "
                      "' ' || qrs_Opis, ',' ORDER BY qrs_Id) FROM qrp_RaportSzczegol WHERE qrs_IdRaport = qrp_Id), ''), "
                      "' / ' ORDER BY qrp_Id), '') FROM qrp_Raport")
            ->fields()[0]
            .value()
            .toText();
    }
    base::testing::WorkerRun restore(int killAt, bool withOffice = false) const
    {
        return base::testing::runWorker("qx_complex_worker",
                                        {office_.name(), (folder_ / "archiwa").string(), "zbiorcze",
                                         (folder_ / "praca").string(), std::to_string(killAt),
                                         withOffice ? "biuro" : ""});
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

    void BackUpAndChange(std::array<std::string, 3>& archived);

    ado::testing::TestDatabase office_;
    std::array<ado::testing::TestDatabase, 3> clients_;
    fs::path folder_;
};


// The archive of the office and its three clients, the clients changed since; what the archive holds.
void KilledComplexRestore::BackUpAndChange(std::array<std::string, 3>& archived)
{
    std::vector<DatabaseRow> rows{{-1, "(local)", "", "", office_.name(), "Biuro rachunkowe", true}};
    for (std::size_t i = 0; i < clients_.size(); ++i)
        rows.push_back({std::int32_t(10 * (i + 1)), "(local)", "", "", clients_[i].name(),
                        "Klient " + std::to_string(i + 1), true});
    {
        auto backup = com::makeObject<CoComplexBackup>();
        backup->InitDirect(nullptr, 0, "(local)", "", "", TRUE, office_.name().c_str(), "Biuro rachunkowe");
        const auto databases = ado::wrapRecordset(databasesRecordset(rows));
        ASSERT_EQ(backup->Backup(databases.get(), (folder_ / "praca").c_str(), (folder_ / "archiwa").c_str(),
                                 "zbiorcze", TRUE, TRUE, 0, "Hasło 1"),
                  S_OK);
    }
    for (std::size_t i = 0; i < clients_.size(); ++i) {
        archived[i] = contents(i);
        clients_[i].exec("UPDATE dane SET nazwa = 'zmienione po archiwizacji' WHERE id = 1");
    }
}

TEST_F(KilledComplexRestore, TheLogHoldsTheRunUpToTheKillAndTheNextRunMarksItInterrupted)
{
    std::array<std::string, 3> archived;
    ASSERT_NO_FATAL_FAILURE(BackUpAndChange(archived));
    const std::string changed = contents(2);

    const auto killed = restore(3);
    ASSERT_TRUE(killed.killed) << killed.output;
    EXPECT_EQ(contents(0), archived[0]) << "restored before the kill";
    EXPECT_EQ(contents(1), archived[1]);
    EXPECT_EQ(contents(2), changed) << "not begun: as it was";
    EXPECT_EQ(operations(), "Dearchiwizacja zbiorcza (w toku): 10 OK, 20 OK");
    const std::vector<std::string> left = residue();
    // As after a restart: the killed program's sessions have ended.
    ASSERT_TRUE(dbsrv::testing::sessionsEnd("datname = '" + office_.name() + "'"));

    const auto again = restore(0);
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
    const auto killed = restore(4, true);
    ASSERT_TRUE(killed.killed) << killed.output;
    EXPECT_EQ(contents(1), archived[1]);
    EXPECT_EQ(operations(), "Dearchiwizacja zbiorcza (w toku): -1 OK, 10 OK, 20 OK");
    EXPECT_TRUE(leftoverDatabases().empty());
}

} // namespace
} // namespace qx::complex
