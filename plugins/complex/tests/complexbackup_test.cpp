// The complex backup and restore on the test run's server, each database through the backup manager
// of the login plug-in: the office and three clients backed up and two restored under new names, a
// database that fails on the way, the office's failure not shifting the clients, stop and password;
// and the same through the COM object with its event sinks and its archive list.

#include "controls/testing/loggedwarnings.h"
#include "dbman/core/properties.h"
#include "interfaces/testing/backupmanstandin.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/error.h"
#include "platform/com/com_ptr.h"
#include "platform/com/connection_point.h"
#include "platform/com/error_info.h"
#include "platform/dbsrv/testing/server_fixture.h"
#include "plugins/complex/backup/complexbackup.h"
#include "plugins/complex/backup/databaserows.h"
#include "plugins/complex/com/cocomplexbackup.h"
#include "plugins/complex/tests/layoutreader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <thread>

namespace qx::complex {
namespace {

class RecordedEvents : public TaskEvents {
public:
    void PercentComplete(long percent) override
    {
        Fired();
        if (task_.empty() || task_ == "Tworzenie archiwum zbiorczego") {
            archivePercents.push_back(percent);
            return;
        }
        ++dumpPercents;
        if (onPercent) onPercent();
    }
    void PercentComplete2(long percent) override
    {
        Fired();
        overall.push_back(percent);
    }
    void ProcessStarted(const std::string& task) override
    {
        Fired();
        sequence.push_back("start " + task);
        task_ = task;
        if (onStarted) onStarted(task);
    }
    void ProcessCompleted(const std::string& description) override
    {
        Fired();
        sequence.push_back("end " + description);
        task_.clear();
    }

    // Events fired on another thread than the one that made the recorder.
    int foreign = 0;
    int dumpPercents = 0;
    std::vector<std::string> sequence;
    std::vector<long> overall;
    // Outside every database's step: those of the complex archive's writing.
    std::vector<long> archivePercents;
    std::function<void(const std::string&)> onStarted;
    // A database's progress, from inside its manager's call.
    std::function<void()> onPercent;

private:
    void Fired()
    {
        if (std::this_thread::get_id() != owner_) ++foreign;
    }

    std::thread::id owner_ = std::this_thread::get_id();
    // The step that runs, none between steps.
    std::string task_;
};

class RecordedLog : public OperationLog {
public:
    void Open(const std::string& operation) override { lines.push_back("open " + operation); }
    void AddRow(std::int32_t clientId, const std::string& status) override
    {
        lines.push_back(std::to_string(clientId) + " " + status);
    }
    void Close(bool succeeded) override { lines.push_back(succeeded ? "closed" : "failed"); }

    std::vector<std::string> lines;
};

std::string contents(const std::string& database)
{
    return dbsrv::testing::connectTo(database)
        ->execute("SELECT count(*) || ':' || md5(string_agg(k::text, ',' ORDER BY id)) FROM dane k")
        ->fields()[0]
        .value()
        .toText();
}

class ComplexBackups : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (std::size_t i = 0; i < databases_.size(); ++i)
            databases_[i].exec("CREATE TABLE dane (id integer PRIMARY KEY, nazwa text NOT NULL); "
                               "INSERT INTO dane SELECT n, 'Wiersz ' || n || ' bazy " + std::to_string(i) +
                               " zażółć' FROM generate_series(1, " + std::to_string(50 + 10 * i) + ") n");
        folder_ = fs::temp_directory_path() / dbsrv::testing::uniqueName("qx-complex");
        fs::create_directories(folder_ / "praca");
        fs::create_directories(folder_ / "archiwa");
    }
    void TearDown() override { fs::remove_all(folder_); }

    DatabaseRow row(std::size_t i) const
    {
        return {i == 0 ? -1 : std::int32_t(10 * i), "(local)", "", "", databases_[i].name(),
                i == 0 ? "Biuro rachunkowe" : "Klient " + std::to_string(i), true};
    }
    BackupRequest request(std::vector<DatabaseRow> rows, bool compress = true) const
    {
        BackupRequest r;
        r.databases = std::move(rows);
        r.workingFolder = (folder_ / "praca").string();
        r.archiveFolder = (folder_ / "archiwa").string();
        r.archiveName = "zbiorcze";
        r.compress = compress;
        r.password = "Hasło 1";
        return r;
    }
    std::string archive() const { return (folder_ / "archiwa" / "zbiorcze.car").string(); }
    RestoreTarget target(std::size_t i, const std::string& newName) const
    {
        DatabaseRow to = row(i);
        to.database = newName;
        return {i == 0 ? kOfficeGroupId : to.id, to};
    }
    // The names left in the working folder; none when the run cleaned up after itself. The lock of
    // the backup manager's folder goes with the manager, which this fixture keeps across runs.
    std::vector<std::string> leftInWorkingFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_ / "praca"))
            if (entry.path().extension() != ".w-uzyciu")
                names.push_back(entry.path().filename().string());
        return names;
    }

    std::array<ado::testing::TestDatabase, 4> databases_;
    fs::path folder_;
    RecordedEvents events_;
    RecordedLog log_;
    com::ComPtr<IDbBackupMan> manager_ = com::ComPtr<IDbBackupMan>::create(CLSID_CoDbBackupMan);
    ComplexBackupEngine engine_{manager_, events_, &log_};
};

TEST_F(ComplexBackups, OfficeAndThreeClientsBackedUpAndTwoRestoredUnderNewNamesRowForRow)
{
    for (bool compress : {true, false}) {
        SCOPED_TRACE(compress ? "compressed" : "plain dumps");
        BackupRequest r = request({row(0), row(1), row(2), row(3)}, compress);
        r.overwrite = true;
        const RunResult backup = engine_.Backup(r);
        ASSERT_EQ(backup.hr, S_OK) << backup.message;
        EXPECT_EQ(leftInWorkingFolder(), std::vector<std::string>{}) << "temporary files stay behind";

        const std::string copy1 = dbsrv::testing::uniqueName("kopia1"), copy3 = dbsrv::testing::uniqueName("kopia3");
        dbsrv::testing::DropAtEnd drop({copy1, copy3});
        RestoreRequest restore{archive(), "Hasło 1", (folder_ / "praca").string(), {target(3, copy3), target(1, copy1)}};
        const RunResult restored = engine_.Restore(restore);
        ASSERT_EQ(restored.hr, S_OK) << restored.message;
        EXPECT_EQ(contents(copy1), contents(databases_[1].name()));
        EXPECT_EQ(contents(copy3), contents(databases_[3].name()));
        EXPECT_NE(contents(copy1), contents(copy3));
        EXPECT_EQ(leftInWorkingFolder(), std::vector<std::string>{}) << "unpacked copies stay behind";
    }
    EXPECT_EQ(events_.overall.back(), 100);
}

// A name left empty gives an archive of its extension alone, which restores from that file.
TEST_F(ComplexBackups, AnArchiveWhoseNameWasLeftEmptyRestoresFromItsFile)
{
    BackupRequest r = request({row(0), row(1)});
    r.archiveName.clear();
    const RunResult backup = engine_.Backup(r);
    ASSERT_EQ(backup.hr, S_OK) << backup.message;
    const std::string file = (folder_ / "archiwa" / ".car").string();
    ASSERT_TRUE(fs::exists(file));
    const std::string copy = dbsrv::testing::uniqueName("kopia");
    dbsrv::testing::DropAtEnd drop({copy});
    const RunResult restored = engine_.Restore({file, "Hasło 1", (folder_ / "praca").string(), {target(1, copy)}});
    ASSERT_EQ(restored.hr, S_OK) << restored.message;
    EXPECT_EQ(contents(copy), contents(databases_[1].name()));
}

// Archives the program wrote in its earlier layouts (the fixtures, made by those versions from a
// client database with this fixture's first client's rows): one with a group table, and with a last
// group carrying the office identity one in parts and one of plain dumps; and one it writes now, in
// parts. Each restores the client.
TEST_F(ComplexBackups, ArchivesOfTheEarlierAndOfTheCurrentLayoutsRestore)
{
    const fs::path fixtures(QX_COMPLEX_FIXTURES);
    const struct {
        fs::path base;
        ArchiveLayout layout;
    } earlier[] = {{fixtures / "wczesniejsza" / "zbiorcze", ArchiveLayout::grouped},
                   {fixtures / "grupa-tozsamosci" / "czesci", ArchiveLayout::standard},
                   {fixtures / "grupa-tozsamosci" / "zwykle", ArchiveLayout::standard}};
    for (const auto& [base, layout] : earlier) {
        SCOPED_TRACE(base.string());
        const fs::path copied = folder_ / "archiwa" / base.filename();
        for (const auto& file : fs::directory_iterator(base.parent_path()))
            if (file.path().stem() == base.filename())
                fs::copy_file(file.path(), copied.string() + file.path().extension().string());
        const std::string car = copied.string() + ".car";
        const ArchiveHead head = readArchiveHead(car);
        EXPECT_EQ(head.layout, layout);
        ASSERT_EQ(head.list.size(), 1u);
        const std::string restored = dbsrv::testing::uniqueName("wczesniejsza");
        dbsrv::testing::DropAtEnd drop({restored});
        DatabaseRow client = row(1);
        client.id = head.list[0].id;
        client.database = restored;
        const RunResult result = engine_.Restore({car, "Hasło 1", (folder_ / "praca").string(), {{client.id, client}}});
        ASSERT_EQ(result.hr, S_OK) << result.message;
        EXPECT_EQ(contents(restored), contents(databases_[1].name()));
    }

    BackupRequest r = request({row(0), row(1)});
    r.overwrite = true;
    r.maxSectorsPerVolume = 4;
    ASSERT_EQ(engine_.Backup(r).hr, S_OK);
    EXPECT_EQ(readArchiveHead(archive()).layout, ArchiveLayout::standard);
    EXPECT_TRUE(fs::exists(partPath(folder_ / "archiwa" / "zbiorcze", 2)));
    const std::string fromCurrent = dbsrv::testing::uniqueName("biezaca");
    dbsrv::testing::DropAtEnd dropCurrent({fromCurrent});
    const RunResult restored =
        engine_.Restore({archive(), "Hasło 1", (folder_ / "praca").string(), {target(1, fromCurrent)}});
    ASSERT_EQ(restored.hr, S_OK) << restored.message;
    EXPECT_EQ(contents(fromCurrent), contents(databases_[1].name()));
    EXPECT_EQ(leftInWorkingFolder(), std::vector<std::string>{});
}

TEST_F(ComplexBackups, ADatabaseFailingInTheMiddleIsNamedAndTheOthersAreKept)
{
    DatabaseRow missing = row(2);
    missing.database = "nie_ma_takiej_bazy";
    const RunResult backup = engine_.Backup(request({row(0), row(1), missing, row(3)}));
    EXPECT_EQ(backup.hr, kSomeDatabasesFailed);
    // The whole run's progress is step × 50 / (R + 2); the failed database skips its second step.
    EXPECT_EQ(events_.overall, (std::vector<long>{8, 16, 25, 33, 41, 58, 66, 100}));
    ASSERT_EQ(backup.failed.size(), 1u);
    EXPECT_NE(backup.failed[0].find("Klient 2"), std::string::npos) << backup.failed[0];
    EXPECT_EQ(events_.sequence,
              (std::vector<std::string>{"start Archiwizacja podmiotu Biuro rachunkowe", "end OK",
                                        "start Archiwizacja podmiotu Klient 1", "end OK",
                                        "start Archiwizacja podmiotu Klient 2", "end Nieudane",
                                        "start Archiwizacja podmiotu Klient 3", "end OK",
                                        "start Tworzenie archiwum zbiorczego", "end OK"}));
    EXPECT_EQ(log_.lines, (std::vector<std::string>{"open Archiwizacja zbiorcza", "-1 OK", "10 OK",
                                                    "20 OPERACJA NIEUDANA", "30 OK", "closed"}))
        << "a run that went through its list keeps the OK of the databases that were done";
    EXPECT_EQ(events_.archivePercents, (std::vector<long>{25, 50, 100})) << "by the row of each database packed";
    const testing::LayoutRead read = testing::readByTheLayout(folder_ / "archiwa" / "zbiorcze");
    EXPECT_EQ(read.listIds(), (std::vector<std::int32_t>{10, 30}));

    const std::string copy = dbsrv::testing::uniqueName("kopia");
    dbsrv::testing::DropAtEnd drop({copy});
    const RunResult restored = engine_.Restore({archive(), "Hasło 1", (folder_ / "praca").string(),
                                                {target(2, dbsrv::testing::uniqueName("brak")), target(3, copy)}});
    EXPECT_EQ(restored.hr, kSomeDatabasesFailed);
    ASSERT_EQ(restored.failed.size(), 1u);
    EXPECT_NE(restored.failed[0].find("nie zawiera kopii"), std::string::npos);
    EXPECT_EQ(contents(copy), contents(databases_[3].name()));
}

// The stamp of the last backup as a database holds it: the user, and whether the date is of this run.
std::string stampOf(const std::string& database)
{
    return dbsrv::testing::connectTo(database)
        ->execute("SELECT coalesce(pdp_ArchUzytkOst, '-') || ' ' || coalesce(CASE WHEN pdp_ArchDataOst > now() - "
                  "interval '1 hour' THEN 'teraz' ELSE pdp_ArchDataOst::text END, '-') FROM pd_Parametr")
        ->fields()[0]
        .value()
        .toText();
}

// The exit question and periodic archiving read the stamp: every database the archive holds is
// stamped with the user, and so is its copy in the archive, which a restore brings back; one that
// could not be stamped is noted, and its OK stands; one that failed keeps the stamp it had.
TEST_F(ComplexBackups, EveryDatabaseBackedUpIsStampedWithTheUserAndSoIsItsCopy)
{
    for (std::size_t i : {0, 1, 2})
        databases_[i].exec("CREATE TABLE pd_Parametr (pdp_Id integer PRIMARY KEY, pdp_ArchDataOst timestamp, "
                           "pdp_ArchUzytkOst text); INSERT INTO pd_Parametr VALUES (1, '2020-01-02 03:04:05', 'jkowal')");
    DatabaseRow missing = row(2);
    missing.database = "nie_ma_takiej_bazy";
    BackupRequest r = request({row(0), row(1), missing, row(3)});
    r.stampUser = "anowak";
    const RunResult backup = engine_.Backup(r);
    EXPECT_EQ(backup.hr, kSomeDatabasesFailed) << backup.message;
    EXPECT_EQ(stampOf(databases_[0].name()), "anowak teraz");
    EXPECT_EQ(stampOf(databases_[1].name()), "anowak teraz");
    EXPECT_EQ(stampOf(databases_[2].name()), "jkowal 2020-01-02 03:04:05") << "the database that failed is not stamped";
    ASSERT_EQ(backup.notes.size(), 1u);
    EXPECT_NE(backup.notes[0].find("Klient 3"), std::string::npos) << backup.notes[0];
    EXPECT_EQ(log_.lines, (std::vector<std::string>{"open Archiwizacja zbiorcza", "-1 OK", "10 OK",
                                                    "20 OPERACJA NIEUDANA", "30 OK", "closed"}));

    const std::string copy = dbsrv::testing::uniqueName("kopia");
    dbsrv::testing::DropAtEnd drop({copy});
    const RunResult restored =
        engine_.Restore({archive(), "Hasło 1", (folder_ / "praca").string(), {target(1, copy)}});
    ASSERT_EQ(restored.hr, S_OK) << restored.message;
    EXPECT_EQ(stampOf(copy), "anowak teraz") << "the restored database reads the backup that made the archive";
}

// Copies that reach no archive leave each database with the stamp it had.
TEST_F(ComplexBackups, WithoutTheArchiveEveryDatabaseKeepsTheStampItHad)
{
    for (std::size_t i : {0, 1})
        databases_[i].exec("CREATE TABLE pd_Parametr (pdp_Id integer PRIMARY KEY, pdp_ArchDataOst timestamp, "
                           "pdp_ArchUzytkOst text); INSERT INTO pd_Parametr VALUES (1, NULL, NULL)");
    databases_[1].exec("UPDATE pd_Parametr SET pdp_ArchDataOst = '2020-01-02 03:04:05', pdp_ArchUzytkOst = 'jkowal'");
    BackupRequest r = request({row(0), row(1)});
    r.stampUser = "anowak";
    std::ofstream(folder_ / "plik") << "nie folder";
    r.archiveFolder = (folder_ / "plik" / "archiwa").string();
    const RunResult backup = engine_.Backup(r);
    EXPECT_TRUE(FAILED(backup.hr)) << backup.message;
    EXPECT_EQ(stampOf(databases_[0].name()), "- -");
    EXPECT_EQ(stampOf(databases_[1].name()), "jkowal 2020-01-02 03:04:05");
    EXPECT_TRUE(backup.notes.empty());
}

TEST_F(ComplexBackups, OfficeFailingFirstLeavesNoGroupToRestoreTheOfficeFrom)
{
    DatabaseRow office = row(0);
    office.database = "nie_ma_biura";
    const RunResult backup = engine_.Backup(request({office, row(1)}));
    EXPECT_EQ(backup.hr, kSomeDatabasesFailed);

    // The office's place must not be filled by the client's copy.
    const auto officeConnection = databases_[0].connect();
    const std::string before = contents(databases_[0].name());
    const std::string copy = dbsrv::testing::uniqueName("kopia");
    dbsrv::testing::DropAtEnd drop({copy});
    const RunResult restored = engine_.Restore(
        {archive(), "Hasło 1", (folder_ / "praca").string(), {target(0, databases_[0].name()), target(1, copy)}},
        officeConnection, databases_[0].name());
    EXPECT_EQ(restored.hr, kSomeDatabasesFailed);
    ASSERT_EQ(restored.failed.size(), 1u);
    EXPECT_NE(restored.failed[0].find("bazy danych biura"), std::string::npos) << restored.failed[0];
    EXPECT_EQ(contents(databases_[0].name()), before);
    EXPECT_EQ(contents(copy), contents(databases_[1].name()));
    EXPECT_EQ(officeConnection->defaultDatabase(), databases_[0].name());
}

// The office row of an archive: one made in another office (its copy names that office) never
// replaces the office database, and no user is asked: it stays, the chosen client is restored all the
// same, and the run names the office row as not done. An archive of this office restores as ever.
TEST_F(ComplexBackups, AnotherOfficesDatabaseNeverReplacesTheOffice)
{
    enum class Answer { Nobody, Yes };
    struct Case {
        const char* name;
        bool otherOffice;
        Answer answer;
        bool replaced;
    };
    const Case cases[] = {
        {"another office, no user", true, Answer::Nobody, false},
        {"another office, a user who would say Yes", true, Answer::Yes, false},
        {"this office, no user", false, Answer::Nobody, true},
    };
    // Another office's database is another database with other rows and an identity of its own,
    // which its copy carries as this office's copy carries this one's.
    DatabaseRow otherOffice = row(2);
    otherOffice.id = kOfficeGroupId;
    dbman::databaseIdentity(*databases_[2].connect(), databases_[2].name());
    const auto officeConnection = databases_[0].connect();
    dbman::databaseIdentity(*officeConnection, databases_[0].name());
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        BackupRequest r = request({c.otherOffice ? otherOffice : row(0), row(1)});
        r.overwrite = true;
        ASSERT_EQ(engine_.Backup(r).hr, S_OK);
        const std::string archived = contents(c.otherOffice ? databases_[2].name() : databases_[0].name());

        databases_[0].exec("INSERT INTO dane VALUES (" + std::to_string(1000 + k) + ", 'Zmiana biura')");
        const std::string before = contents(databases_[0].name());
        std::vector<std::string> asked;
        std::function<bool(const std::string&)> question;
        if (c.answer != Answer::Nobody)
            question = [&](const std::string& text) {
                asked.push_back(text);
                return c.answer == Answer::Yes;
            };
        RecordedLog log;
        ComplexBackupEngine engine(manager_, events_, &log, question);
        const std::string copy = dbsrv::testing::uniqueName("kopia");
        dbsrv::testing::DropAtEnd drop({copy});
        const RunResult restored = engine.Restore(
            {archive(), "Hasło 1", (folder_ / "praca").string(), {target(0, databases_[0].name()), target(1, copy)}},
            officeConnection, databases_[0].name());

        EXPECT_EQ(asked, std::vector<std::string>{});
        EXPECT_EQ(contents(copy), contents(databases_[1].name()));
        EXPECT_EQ(contents(databases_[0].name()), c.replaced ? archived : before);
        EXPECT_EQ(officeConnection->defaultDatabase(), databases_[0].name());
        if (c.replaced) {
            EXPECT_EQ(restored.hr, S_OK) << restored.message;
            continue;
        }
        EXPECT_EQ(restored.hr, kSomeDatabasesFailed);
        ASSERT_EQ(restored.failed.size(), 1u);
        EXPECT_NE(restored.failed[0].find("Biuro rachunkowe: archiwum pochodzi z innego biura"), std::string::npos)
            << restored.failed[0];
        EXPECT_EQ(log.lines, (std::vector<std::string>{"open Dearchiwizacja zbiorcza", "-1 OPERACJA NIEUDANA",
                                                       "10 OK", "closed"}));
    }
}

TEST_F(ComplexBackups, WrongPasswordRestoresNothing)
{
    ASSERT_EQ(engine_.Backup(request({row(0), row(1)})).hr, S_OK);
    const RunResult restored = engine_.Restore(
        {archive(), "hasło 1", (folder_ / "praca").string(), {target(1, dbsrv::testing::uniqueName("kopia"))}});
    EXPECT_EQ(restored.hr, E_ACCESSDENIED);
    EXPECT_EQ(log_.lines.back(), "failed");
}

// The archive's texts are in the Polish code page: a letter it lacks is written as '?', and the
// archive is made all the same.
TEST_F(ComplexBackups, AClientNameWithALetterOutsideTheCodePageIsWrittenWithAQuestionMark)
{
    DatabaseRow client = row(1);
    client.fullName = "Łódź 株式会社";
    BackupRequest r = request({row(0), client});
    r.overwrite = true;
    const RunResult backup = engine_.Backup(r);
    ASSERT_EQ(backup.hr, S_OK) << backup.message;
    const ArchiveHead head = readArchiveHead(archive());
    ASSERT_EQ(head.list.size(), 1u);
    EXPECT_EQ(head.list.front().fullName, "Łódź ????");
}

// The log's operation opens with the first database: a run that cannot make its temporary folder
// leaves no entry.
TEST_F(ComplexBackups, ABackupWithoutItsTemporaryFolderOpensNoLogEntry)
{
    BackupRequest r = request({row(0), row(1)});
    r.workingFolder = (folder_ / "plik").string();
    std::ofstream(r.workingFolder) << "nie folder";
    EXPECT_TRUE(FAILED(engine_.Backup(r).hr));
    EXPECT_EQ(std::count(log_.lines.begin(), log_.lines.end(), "open Archiwizacja zbiorcza"), 0);
}

// A restore's steps: one after the unpacking, one after each database's unpacking and one after its
// restore; each database's end is told after its steps.
TEST_F(ComplexBackups, ARestoreStepsAfterTheUnpackingAndAfterEachDatabasesTwoCalls)
{
    BackupRequest r = request({row(0), row(1)});
    r.overwrite = true;
    ASSERT_EQ(engine_.Backup(r).hr, S_OK);
    const std::string copy = dbsrv::testing::uniqueName("kroki");
    dbsrv::testing::DropAtEnd drop({copy});
    events_.overall.clear();
    events_.sequence.clear();
    const RunResult restored = engine_.Restore({archive(), "Hasło 1", (folder_ / "praca").string(), {target(1, copy)}});
    ASSERT_EQ(restored.hr, S_OK) << restored.message;
    EXPECT_EQ(events_.overall, (std::vector<long>{25, 75, 100, 100}));
    EXPECT_EQ(events_.sequence, (std::vector<std::string>{"start Dekompozycja archiwum zbiorczego", "end OK",
                                                          "start Dearchiwizacja podmiotu Klient 1", "end OK"}));
}

TEST_F(ComplexBackups, StopBetweenDatabasesKeepsNoArchiveAndNamesWhatWasNotDone)
{
    events_.onStarted = [this](const std::string& task) {
        if (task.find("Klient 2") != std::string::npos) engine_.Abort();
    };
    const RunResult backup = engine_.Backup(request({row(0), row(1), row(2), row(3)}));
    EXPECT_EQ(backup.hr, E_ABORT);
    EXPECT_FALSE(fs::exists(archive()));
    EXPECT_EQ(leftInWorkingFolder(), std::vector<std::string>{});
    EXPECT_EQ(backup.failed, (std::vector<std::string>{"Klient 3"}));
    EXPECT_EQ(log_.lines.back(), "failed");
}

// A stop is asked only while a manager's call runs, and then only "Tak" stops the run; between the
// calls nothing is asked and the run stops at its next step. A restore makes its manager's calls on
// the caller's thread, so its progress comes from inside the call.
TEST_F(ComplexBackups, AStopIsAskedOnlyWhileAManagersCallRunsAndOnlyYesStops)
{
    ASSERT_EQ(engine_.Backup(request({row(0), row(1), row(2)})).hr, S_OK);
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Tak" : "Nie");
        std::vector<std::string> asked;
        ComplexBackupEngine engine(manager_, events_, &log_, [&](const std::string& text) {
            asked.push_back(text);
            return yes;
        });
        std::optional<HRESULT> answer;
        bool inDatabase = false; // not the unpacking of the archive, which is no manager's call
        events_.onStarted = [&](const std::string& task) { inDatabase = task.find("Klient") != std::string::npos; };
        events_.onPercent = [&] {
            if (!answer && inDatabase)
                answer = engine.Abort();
        };
        const std::string copy1 = dbsrv::testing::uniqueName("kopia1"), copy2 = dbsrv::testing::uniqueName("kopia2");
        dbsrv::testing::DropAtEnd drop({copy1, copy2});
        const RunResult restored = engine.Restore(
            {archive(), "Hasło 1", (folder_ / "praca").string(), {target(1, copy1), target(2, copy2)}});
        events_.onPercent = nullptr;
        events_.onStarted = nullptr;
        ASSERT_TRUE(answer) << "no progress came from the manager's call";
        EXPECT_EQ(*answer, yes ? S_OK : S_FALSE);
        EXPECT_EQ(asked, std::vector<std::string>{"Czy na pewno przerwać dearchiwizację ?"});
        EXPECT_EQ(restored.hr, yes ? E_ABORT : S_OK) << restored.message;
        EXPECT_EQ(engine.Abort(), S_FALSE) << "no manager's call runs: nothing is asked, the manager stops nothing";
        EXPECT_EQ(asked.size(), 1u);
    }

    // Asked as a database's step starts, before its manager's calls: not a word; that database is
    // restored and the run stops before the next.
    std::vector<std::string> asked;
    ComplexBackupEngine engine(manager_, events_, &log_, [&](const std::string& text) {
        asked.push_back(text);
        return false;
    });
    std::optional<HRESULT> answer;
    events_.onStarted = [&](const std::string& task) {
        if (!answer && task.find("Klient 1") != std::string::npos)
            answer = engine.Abort();
    };
    const std::string copy1 = dbsrv::testing::uniqueName("kopia1"), copy2 = dbsrv::testing::uniqueName("kopia2");
    dbsrv::testing::DropAtEnd drop({copy1, copy2});
    const RunResult restored = engine.Restore(
        {archive(), "Hasło 1", (folder_ / "praca").string(), {target(1, copy1), target(2, copy2)}});
    events_.onStarted = nullptr;
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, S_FALSE);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(restored.hr, E_ABORT) << restored.message;
    EXPECT_EQ(contents(copy1), contents(databases_[1].name()));
    EXPECT_EQ(restored.failed, std::vector<std::string>{"Klient 2"});
}

// Dumped by several workers at once, the databases' progress still reaches the caller on its own thread.
TEST_F(ComplexBackups, EveryEventOfABackupByWorkersIsFiredOnTheCallersThread)
{
    engine_.SetWorkers(3);
    ASSERT_EQ(engine_.Backup(request({row(0), row(1), row(2), row(3)})).hr, S_OK);
    EXPECT_GT(events_.dumpPercents, 0);
    EXPECT_EQ(events_.foreign, 0);
}

TEST_F(ComplexBackups, ExistingArchiveIsNotReplacedUnaskedAndTheTemporaryFilesGoUnderTheWaitCursor)
{
    std::ofstream(archive()) << "stare";
    BackupRequest r = request({row(0)});
    EXPECT_EQ(engine_.Backup(r).hr, E_FAIL);
    r.overwrite = true;
    EXPECT_EQ(engine_.Backup(r).hr, S_OK);

    r.overwrite = false;
    std::vector<std::string> asked;
    engine_.SetOverwriteQuestion([&](const std::string& text) {
        asked.push_back(text);
        return true;
    });
    // Whether the cursor was shown, and what the working folder held at that moment.
    std::vector<std::pair<bool, std::vector<std::string>>> cursor;
    engine_.SetWaitCursor([&](bool shown) { cursor.emplace_back(shown, leftInWorkingFolder()); });
    EXPECT_EQ(engine_.Backup(r).hr, S_OK);
    EXPECT_EQ(asked, std::vector<std::string>{"Archiwum o podanej nazwie już istnieje.\nCzy nadpisać archiwum."});
    ASSERT_EQ(cursor.size(), 2u);
    EXPECT_TRUE(cursor[0].first);
    EXPECT_FALSE(cursor[0].second.empty()) << "shown before the removal";
    EXPECT_FALSE(cursor[1].first);
    EXPECT_TRUE(cursor[1].second.empty()) << "taken down after it";
}

TEST_F(ComplexBackups, APartNotBesideTheArchiveIsAskedForAndOtherwiseEndsTheRestore)
{
    BackupRequest r = request({row(0), row(1)});
    r.maxSectorsPerVolume = 1;
    ASSERT_EQ(engine_.Backup(r).hr, S_OK);
    const fs::path part = folder_ / "archiwa" / "zbiorcze.02";
    const fs::path moved = folder_ / "przeniesiona.02";
    ASSERT_TRUE(fs::exists(part));
    fs::rename(part, moved);

    const std::string copy = dbsrv::testing::uniqueName("kopia");
    dbsrv::testing::DropAtEnd drop({copy});
    const RestoreRequest restore{archive(), "Hasło 1", (folder_ / "praca").string(), {target(1, copy)}};
    const RunResult lost = engine_.Restore(restore);
    EXPECT_TRUE(FAILED(lost.hr));
    EXPECT_NE(lost.message.find(part.string()), std::string::npos) << lost.message;

    std::vector<fs::path> asked;
    engine_.SetPartLocator([&](const fs::path& missing) -> std::optional<fs::path> {
        asked.push_back(missing);
        return moved;
    });
    const RunResult found = engine_.Restore(restore);
    ASSERT_EQ(found.hr, S_OK) << found.message;
    EXPECT_EQ(asked, std::vector<fs::path>{part});
    EXPECT_EQ(contents(copy), contents(databases_[1].name()));
}

// A missing part ends the restore with E_FAIL. Without the first part nothing was unpacked: the run
// ends there, with no word on the unpacking and its folder left as it was made; a later part missing
// fails the unpacking and its folder goes.
TEST_F(ComplexBackups, AMissingPartEndsTheRestoreAndOnlyALaterOneFailsTheUnpacking)
{
    BackupRequest r = request({row(0), row(1)});
    r.maxSectorsPerVolume = 1;
    ASSERT_EQ(engine_.Backup(r).hr, S_OK);
    const struct {
        int part;
        bool unpackingFails;
    } cases[] = {{1, false}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        const fs::path part = partPath(folder_ / "archiwa" / "zbiorcze", c.part);
        const fs::path moved = folder_ / "odlozona";
        fs::rename(part, moved);
        events_.sequence.clear();
        const RestoreRequest restore{archive(), "Hasło 1", (folder_ / "praca").string(), {target(1, "nieodtworzona")}};
        const RunResult result = engine_.Restore(restore);
        fs::rename(moved, part);
        EXPECT_EQ(result.hr, E_FAIL) << result.message;
        EXPECT_NE(result.message.find(part.string()), std::string::npos) << result.message;
        std::vector<std::string> expected{"start Dekompozycja archiwum zbiorczego"};
        if (c.unpackingFails)
            expected.push_back("end Nieudane");
        EXPECT_EQ(events_.sequence, expected);
        EXPECT_EQ(leftInWorkingFolder().empty(), c.unpackingFails);
        for (const auto& entry : fs::directory_iterator(folder_ / "praca"))
            if (entry.path().extension() != ".w-uzyciu")
                fs::remove_all(entry.path());
    }
}

// A backup manager that restores nothing: it tells, or not, that the database stands, and answers
// as it is told.
class TellingManager : public interfaces::testing::BackupManStandIn {
public:
    TellingManager(fs::path folder, bool tellsInPlace, HRESULT result)
        : folder_(std::move(folder)), tellsInPlace_(tellsInPlace), result_(result)
    {
    }
    HRESULT GenerateTmpDir(const char*, com::Bstr* folder) override
    {
        fs::create_directories(folder_);
        *folder = folder_.string();
        return S_OK;
    }
    HRESULT Decompress(const char*, const char*) override { return S_OK; }
    HRESULT Restore(const char*, const char*, const char*, const char* database, const char*, long) override
    {
        if (tellsInPlace_)
            m_events.fire([&](IDbBackupManEvents* sink) {
                return com::ComPtr<IDbBackupManEvents>(sink).as<IDbBackupManEvents2>()->DatabaseInPlace(database);
            });
        return FAILED(result_) ? com::reportError(result_, "Nie można zakończyć dearchiwizacji.", IDbBackupMan::iid)
                               : result_;
    }

private:
    fs::path folder_;
    bool tellsInPlace_;
    HRESULT result_;
};

// What goes wrong after a database stood does not undo its restore: the database is done, and a row
// after its "OK" says what went wrong. A manager that does not tell when the database stands has it
// done by its answer. A database it replaced that cannot be dropped (a subscription keeps it, as
// nothing a user does could) stays, named, for a later restore to remove.
TEST_F(ComplexBackups, WhatFailsAfterADatabaseStoodIsLoggedAfterItsOkAndTheDatabaseIsDone)
{
    ASSERT_EQ(engine_.Backup(request({row(0), row(1)})).hr, S_OK);
    const struct {
        const char* what;
        bool tellsInPlace;
        HRESULT result;
        HRESULT run;
        std::vector<std::string> rows;
    } managers[] = {
        {"fails after the database stood", true, E_FAIL, S_OK, {"10 OK", "10 Nie można zakończyć dearchiwizacji."}},
        {"does not tell, succeeds", false, S_OK, S_OK, {"10 OK"}},
        {"does not tell, fails", false, E_FAIL, kSomeDatabasesFailed, {"10 OPERACJA NIEUDANA"}},
    };
    for (const auto& manager : managers) {
        SCOPED_TRACE(manager.what);
        RecordedLog log;
        const auto standIn = com::makeObject<TellingManager>(folder_ / "praca" / "atrapa", manager.tellsInPlace,
                                                             manager.result);
        ComplexBackupEngine engine(com::ComPtr<IDbBackupMan>(standIn.get()), events_, &log);
        const RunResult restored =
            engine.Restore({archive(), "Hasło 1", (folder_ / "praca").string(), {target(1, "nie_tworzona")}});
        EXPECT_EQ(restored.hr, manager.run) << restored.message;
        std::vector<std::string> expected{"open Dearchiwizacja zbiorcza"};
        expected.insert(expected.end(), manager.rows.begin(), manager.rows.end());
        expected.push_back("closed");
        EXPECT_EQ(log.lines, expected);
    }

    SCOPED_TRACE("the replaced database kept by a subscription");
    const std::string archived = contents(databases_[1].name());
    const std::string replaced = databases_[1].name() + "-zastapiona";
    const auto removeSubscription = [](const std::string& database) {
        try {
            dbsrv::testing::connectTo(database)->executeNoRecords(
                "ALTER SUBSCRIPTION trzyma_kopie SET (slot_name = NONE); DROP SUBSCRIPTION trzyma_kopie");
        } catch (const base::Error&) {
            // no such database, or no subscription in it
        }
    };
    dbsrv::testing::DropAtEnd drop({replaced});
    const std::shared_ptr<void> unsubscribe(nullptr, [&](void*) {
        removeSubscription(replaced);
        removeSubscription(databases_[1].name());
    });
    databases_[1].exec("UPDATE dane SET nazwa = 'zmienione' WHERE id = 1; CREATE SUBSCRIPTION trzyma_kopie "
                       "CONNECTION 'dbname=nie_ma_takiej' PUBLICATION p WITH (connect = false)");
    log_.lines.clear();
    events_.sequence.clear();

    const RunResult restored =
        engine_.Restore({archive(), "Hasło 1", (folder_ / "praca").string(), {target(1, databases_[1].name())}});
    EXPECT_EQ(restored.hr, S_OK) << restored.message;
    EXPECT_EQ(contents(databases_[1].name()), archived);
    EXPECT_EQ(events_.sequence, (std::vector<std::string>{"start Dekompozycja archiwum zbiorczego", "end OK",
                                                          "start Dearchiwizacja podmiotu Klient 1", "end OK"}));
    ASSERT_EQ(log_.lines.size(), 4u);
    EXPECT_EQ(log_.lines[1], "10 OK");
    EXPECT_EQ(log_.lines[2].rfind("10 Nie można usunąć bazy danych „" + replaced + "”, którą zastąpiła baza danych "
                                  "odtworzona z archiwum: ", 0), 0u) << log_.lines[2];
    EXPECT_TRUE(log_.lines[2].ends_with("\nZostanie usunięta przy następnej dearchiwizacji na tym serwerze."))
        << log_.lines[2];
    EXPECT_EQ(log_.lines[3], "closed");
}

// What a client of the COM object hears.
class RecordedSink : public com::Implements<IComplexTaskEvents> {
public:
    HRESULT Message(const char*) override { return S_OK; }
    HRESULT PercentComplete(long) override { return S_OK; }
    HRESULT PercentComplete2(long percent) override
    {
        overall.push_back(percent);
        return S_OK;
    }
    HRESULT ProcessStarted(const char* task) override
    {
        events.ProcessStarted(task);
        return S_OK;
    }
    HRESULT ProcessCompleted(const char* description) override
    {
        events.ProcessCompleted(description);
        return S_OK;
    }

    RecordedEvents events;
    std::vector<long> overall;
};

bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(ComplexBackups, TheComObjectStopsAtAnAbortFromAnotherThreadAndRestoresTheRowsMarkedInItsList)
{
    auto backup = com::makeObject<CoComplexBackup>();
    const auto databases = ado::wrapRecordset(databasesRecordset({row(0), row(1), row(2), row(3)}));
    const std::string praca = (folder_ / "praca").string(), archiwa = (folder_ / "archiwa").string();
    EXPECT_EQ(backup->Backup(databases.get(), praca.c_str(), archiwa.c_str(), "zbiorcze", TRUE, TRUE, 0, "Hasło 1"),
              S_FALSE)
        << "without the office there is nothing to run on";

    backup->InitDirect(nullptr, 0, "(local)", "", "", TRUE, databases_[0].name().c_str(), "Biuro rachunkowe");
    auto sink = com::makeObject<RecordedSink>();
    IComplexBackup* const source = backup.get();
    DWORD cookie = 0;
    ASSERT_EQ(com::advise(source, sink.get(), IComplexTaskEvents::iid, &cookie), S_OK);
    // The stop comes as the wizard's does: from the user's thread while the run goes on in its own.
    // Its answer is the manager's: S_FALSE when none of its calls runs at that moment.
    sink->events.onStarted = [&](const std::string& task) {
        if (task.find("Klient 2") != std::string::npos)
            std::thread([&] {
                const HRESULT hr = backup->Abort();
                EXPECT_TRUE(hr == S_OK || hr == S_FALSE) << hr;
            }).join();
    };
    EXPECT_EQ(backup->Backup(databases.get(), praca.c_str(), archiwa.c_str(), "zbiorcze", TRUE, TRUE, 0, "Hasło 1"),
              E_ABORT);
    EXPECT_FALSE(fs::exists(archive()));
    EXPECT_TRUE(contains(sink->events.sequence, "start Archiwizacja podmiotu Klient 2"));
    EXPECT_FALSE(contains(sink->events.sequence, "start Archiwizacja podmiotu Klient 3"));
    EXPECT_FALSE(contains(sink->events.sequence, "start Tworzenie archiwum zbiorczego"));

    // The next run on the same object starts afresh.
    sink->events = {};
    sink->overall.clear();
    ASSERT_EQ(backup->Backup(databases.get(), praca.c_str(), archiwa.c_str(), "zbiorcze", TRUE, TRUE, 0, "Hasło 1"),
              S_OK);
    EXPECT_EQ(sink->events.sequence.back(), "end OK");
    EXPECT_EQ(sink->overall.back(), 100);

    BOOL correct = TRUE;
    EXPECT_EQ(backup->CheckPassword(archive().c_str(), "hasło 1", &correct), S_OK);
    EXPECT_FALSE(correct);
    EXPECT_EQ(backup->CheckPassword(archive().c_str(), "Hasło 1", &correct), S_OK);
    EXPECT_TRUE(correct);
    EXPECT_EQ(backup->CheckPassword(archive().c_str(), "Hasło 1", nullptr), E_INVALIDARG);

    ASSERT_EQ(backup->LoadArchiveList(archive()), S_OK);
    const auto list = backup->GetDatabaseList();
    std::vector<std::string> rows;
    for (list->moveFirst(); !list->eof(); list->moveNext())
        rows.push_back(std::to_string(list->fields()["Id"].value().converted(VT_I4).get<VT_I4>()) + " " +
                       fieldText(*list, "PdmFullName") + (fieldBool(*list, "Restore") ? " +" : " -"));
    EXPECT_EQ(rows, (std::vector<std::string>{"-1 Biuro rachunkowe -", "10 Klient 1 -", "20 Klient 2 -",
                                              "30 Klient 3 -"}));

    const std::string copy = dbsrv::testing::uniqueName("kopia");
    dbsrv::testing::DropAtEnd drop({copy});
    list->moveFirst();
    list->moveNext();
    list->moveNext();
    list->fields()["Restore"].setValue(com::Variant(true));
    list->fields()["DbName"].setValue(com::Variant(copy));
    list->update();
    EXPECT_EQ(backup->Restore(praca.c_str(), archiwa.c_str(), "zbiorcze", "Hasło 1"), S_OK);
    EXPECT_EQ(contents(copy), contents(databases_[2].name()));
    EXPECT_EQ(sink->overall.back(), 100);
    com::unadvise(source, IComplexTaskEvents::iid, cookie);
}

// The password is checked against the head LoadArchiveList read last, and only another archive is read
// again, replacing the list; a file that cannot be read answers kArchiveFileError with its cause in
// the log, a damaged one E_FAIL, and neither leaves a head to check against.
TEST_F(ComplexBackups, ThePasswordIsCheckedAgainstTheHeadReadLastAndAnUnreadableArchiveIsLogged)
{
    BackupRequest r = request({row(0), row(1)});
    ASSERT_EQ(engine_.Backup(r).hr, S_OK);
    r.archiveName = "inne";
    r.password = "Inne hasło";
    ASSERT_EQ(engine_.Backup(r).hr, S_OK);
    const std::string other = (folder_ / "archiwa" / "inne.car").string();
    const std::string kept = (folder_ / "zachowane.car").string();
    fs::copy_file(archive(), kept);
    auto backup = com::makeObject<CoComplexBackup>();
    backup->InitDirect(nullptr, 0, "(local)", "", "", TRUE, databases_[0].name().c_str(), "Biuro rachunkowe");
    const auto marked = [&] {
        std::vector<bool> marks;
        const auto list = backup->GetDatabaseList();
        for (list->moveFirst(); !list->eof(); list->moveNext())
            marks.push_back(fieldBool(*list, "Restore"));
        return marks;
    };
    const auto check = [&](const std::string& path, const char* password) {
        BOOL correct = FALSE;
        const HRESULT hr = backup->CheckPassword(path.c_str(), password, &correct);
        return FAILED(hr) ? hr : correct ? S_OK : S_FALSE;
    };

    ASSERT_EQ(backup->LoadArchiveList(archive()), S_OK);
    backup->GetDatabaseList()->moveLast();
    backup->GetDatabaseList()->fields()["Restore"].setValue(com::Variant(true));
    fs::copy_file(other, archive(), fs::copy_options::overwrite_existing);
    EXPECT_EQ(check(archive(), "Hasło 1"), S_OK) << "the held head, not the file that took its place";
    EXPECT_EQ(check(archive(), "Inne hasło"), S_FALSE);
    EXPECT_EQ(marked(), (std::vector<bool>{false, true}));
    EXPECT_EQ(check(kept, "Hasło 1"), S_OK);
    EXPECT_EQ(marked(), (std::vector<bool>{false, false})) << "another archive's list";
    EXPECT_EQ(check(archive(), "Inne hasło"), S_OK);
    fs::remove(archive());
    EXPECT_EQ(backup->LoadArchiveList(archive()), kArchiveFileError);
    EXPECT_EQ(check(archive(), "Inne hasło"), kArchiveFileError) << "no head is held for a file not read";

    std::ofstream((folder_ / "uszkodzone.car").string()) << "to nie jest archiwum";
    const std::string missing = (folder_ / "brak.car").string();
    const struct {
        std::string path;
        HRESULT hr;
    } unsound[] = {{missing, kArchiveFileError}, {(folder_ / "uszkodzone.car").string(), E_FAIL}};
    for (const auto& c : unsound) {
        SCOPED_TRACE(c.path);
        controls::testing::LoggedWarnings warnings;
        const HRESULT loaded = backup->LoadArchiveList(c.path);
        const std::string cause = failureText(loaded);
        EXPECT_EQ(loaded, c.hr);
        EXPECT_NE(cause.find(c.path), std::string::npos) << cause;
        EXPECT_EQ(backup->GetDatabaseList()->recordCount(), 0);
        EXPECT_EQ(check(c.path, "Inne hasło"), c.hr);
        const bool logged = std::any_of(warnings.collected().begin(), warnings.collected().end(),
                                        [&](const std::string& text) { return text.find(c.path) != std::string::npos; });
        EXPECT_FALSE(logged) << "the dialog's check on OK speaks of it, the log does not";
    }
}

// Before any archive is loaded the restore dialog still gets a list to show: open, empty, with the
// eight fields; a closed one is replaced. A new list closes the one it replaces.
TEST(ComplexBackupList, ThereIsAlwaysAnOpenListAndANewOneClosesTheOld)
{
    auto backup = com::makeObject<CoComplexBackup>();
    const auto first = backup->GetDatabaseList();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->state(), ado::adStateOpen);
    EXPECT_EQ(first->recordCount(), 0);
    std::vector<std::string> names;
    for (long i = 0; i < first->fields().count(); ++i)
        names.push_back(first->fields()[i].name());
    EXPECT_EQ(names, (std::vector<std::string>{"Id", "Restore", "PdmFullName", "Server", "SQLUser", "SQLPass",
                                               "LoginSecure", "DbName"}));
    EXPECT_EQ(backup->GetDatabaseList(), first) << "the same list while it is open";

    backup->CreateDatabaseList();
    const auto second = backup->GetDatabaseList();
    EXPECT_NE(second, first);
    EXPECT_EQ(first->state(), ado::adStateClosed);

    second->close();
    backup->CreateDatabaseList();
    EXPECT_EQ(second->state(), ado::adStateClosed) << "a closed list is left as it is";
    const auto third = backup->GetDatabaseList();
    EXPECT_NE(third, second);
    EXPECT_EQ(third->state(), ado::adStateOpen);
}

// The archive the COM object writes, its office database first, is read by the layout alone: one
// group for the office and one for the client, nothing after them. Its office restores over this
// office unasked; another office's does not.
TEST_F(ComplexBackups, TheComObjectsArchiveIsTheLayoutsAndItsOfficeRestoresHereUnaskedButNotAnotherOffices)
{
    auto backup = com::makeObject<CoComplexBackup>();
    backup->InitDirect(nullptr, 0, "(local)", "", "", TRUE, databases_[0].name().c_str(), "Biuro rachunkowe");
    const auto databases = ado::wrapRecordset(databasesRecordset({row(0), row(1)}));
    const std::string praca = (folder_ / "praca").string(), archiwa = (folder_ / "archiwa").string();
    for (unsigned long sectors : {0ul, 3ul}) {
        ASSERT_EQ(backup->Backup(databases.get(), praca.c_str(), archiwa.c_str(), "zbiorcze", TRUE, TRUE, sectors,
                                 "Hasło 1"),
                  S_OK);
        try {
            const testing::LayoutRead read = testing::readByTheLayout(folder_ / "archiwa" / "zbiorcze");
            EXPECT_EQ(read.listIds(), std::vector<std::int32_t>{10});
            EXPECT_EQ(read.groups.size(), 2u);
        } catch (const std::exception& e) {
            ADD_FAILURE() << sectors << ": " << e.what();
        }
    }

    const std::string before = contents(databases_[0].name());
    databases_[0].exec("INSERT INTO dane VALUES (1000, 'Zmiana biura')");
    const auto restoreOffice = [&] {
        EXPECT_EQ(backup->LoadArchiveList(archive()), S_OK);
        const auto list = backup->GetDatabaseList();
        list->moveFirst();
        list->fields()["Restore"].setValue(com::Variant(true));
        list->update();
        return backup->Restore(praca.c_str(), archiwa.c_str(), "zbiorcze", "Hasło 1");
    };
    const HRESULT here = restoreOffice();
    EXPECT_EQ(here, S_OK) << failureText(here);
    EXPECT_EQ(contents(databases_[0].name()), before);

    DatabaseRow otherOffice = row(2);
    otherOffice.id = kOfficeGroupId;
    dbman::databaseIdentity(*databases_[2].connect(), databases_[2].name());
    BackupRequest r = request({otherOffice, row(1)});
    r.overwrite = true;
    ASSERT_EQ(engine_.Backup(r).hr, S_OK);
    const HRESULT other = restoreOffice();
    EXPECT_EQ(other, kSomeDatabasesFailed);
    EXPECT_NE(failureText(other).find("archiwum pochodzi z innego biura rachunkowego"), std::string::npos)
        << failureText(other);
    EXPECT_EQ(contents(databases_[0].name()), before);
}

} // namespace
} // namespace qx::complex
