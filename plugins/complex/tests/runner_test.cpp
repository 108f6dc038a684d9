// The backup runner as a scheduled task starts it: no display, a parameter file, and a run that ends
// with an exit code, a line in its own log and the rows of the office's operation log.

#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "platform/base/process.h"
#include "plugins/complex/archive/complexarchive.h"
#include "plugins/complex/schedule/taskparameters.h"
#include "sql/schema.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
    fs::path archive() const { return folder_ / "archiwa" / "VelQuillonQX.car"; }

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

    // Every client the office knows at the time of the run.
    writeTaskParameters(file, parameters(true, {}));
    EXPECT_EQ(run({"/fp", file.string()}), 0) << runnerLog();
    EXPECT_EQ(readArchiveHead(archive()).list.size(), 1u);
    EXPECT_TRUE(fs::is_empty(folder_ / "praca")) << "the single archives stay behind";
}

} // namespace
} // namespace qx::complex
