// The scheduled backup: the parameter file both ways, the databases a run takes from the office, and
// the crontab tasks against a crontab of the test's own.

#include "login/archive/scrambler.h"
#include "platform/ado/identifier.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/dbsrv/testing/server_fixture.h"
#include "plugins/complex/com/cotaskmanager.h"
#include "plugins/complex/schedule/crontasks.h"
#include "plugins/complex/schedule/taskparameters.h"
#include "sql/schema.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace qx::complex {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> describe(const std::vector<DatabaseRow>& rows)
{
    std::vector<std::string> lines;
    for (const DatabaseRow& r : rows)
        lines.push_back(std::to_string(r.id) + "|" + r.server + "|" + r.sqlUser + "|" + r.sqlPassword + "|" +
                        r.database + "|" + r.fullName + "|" + (r.loginSecure ? "win" : "sql"));
    return lines;
}

TaskParameters sample()
{
    TaskParameters p;
    p.office = {kOfficeGroupId, "serwer;1", "księgowa", "Hasło;\\x", "biuro", "Biuro „Łąka”", false};
    p.workingFolder = "/tmp/praca; robocza";
    p.archiveFolder = "/mnt/archiwa";
    p.compress = true;
    p.overwrite = false;
    p.userId = 7;
    p.clients = {{3, "(local)", "", "tajne", "firma_o'brien", "O'Brien; Syn i S-ka\\", true},
                 {5, "inny\\serwer", "kadry", "", "druga", "Druga\nlinia", false}};
    return p;
}

TEST(TaskParameters, ListFormRoundTripsWithSeparatorsInValuesAndNoClearSecrets)
{
    const fs::path file = taskParametersPath("Archiwizacja zbiorcza");
    const TaskParameters p = sample();
    writeTaskParameters(file, p);

    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const std::string bytes = *base::readFileIfExists(file);
    for (const char* secret : {"Hasło", "tajne", "księgowa"})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
    const std::string text = archive::DecodeStoredText(bytes.substr(4));
    EXPECT_EQ(text.find("tajne"), std::string::npos) << "client passwords are looked up at run time";
    EXPECT_EQ(text.find("Hasło"), std::string::npos) << "the office password is kept scrambled";

    const TaskParameters read = readTaskParameters(file);
    EXPECT_EQ(describe({read.office}), describe({p.office}));
    EXPECT_EQ(read.workingFolder, p.workingFolder);
    EXPECT_EQ(read.archiveFolder, p.archiveFolder);
    EXPECT_EQ(read.compress, p.compress);
    EXPECT_EQ(read.allDatabases, false);
    EXPECT_EQ(read.overwrite, p.overwrite);
    EXPECT_EQ(read.userId, 7);
    std::vector<DatabaseRow> expected = p.clients;
    for (DatabaseRow& row : expected)
        row.sqlPassword.clear();
    EXPECT_EQ(describe(read.clients), describe(expected));
}

TEST(TaskParameters, EmptyListAndAllDatabasesForms)
{
    const fs::path file = taskParametersPath("pusta");
    TaskParameters p = sample();
    p.clients.clear();
    writeTaskParameters(file, p);
    EXPECT_TRUE(readTaskParameters(file).clients.empty());

    p = sample();
    p.allDatabases = true;
    writeTaskParameters(file, p);
    const TaskParameters read = readTaskParameters(file);
    EXPECT_TRUE(read.allDatabases);
    EXPECT_TRUE(read.clients.empty()) << "the clients are the office's at the time of the run";
    EXPECT_EQ(read.office.fullName, p.office.fullName);
}

TEST(TaskParameters, DamagedFilesAreRefused)
{
    const fs::path file = taskParametersPath("uszkodzona");
    writeTaskParameters(file, sample());
    const std::string bytes = *base::readFileIfExists(file);
    const std::string cases[] = {"", bytes.substr(0, 3), bytes.substr(0, bytes.size() - 1),
                                 std::string("\x05\0\0\0", 4) + archive::EncodeStoredText("a\nb\n")};
    for (const std::string& damaged : cases) {
        base::writeFileAtomically(file, damaged);
        try {
            readTaskParameters(file);
            ADD_FAILURE() << "read " << damaged.size() << " bytes";
        } catch (const base::Error& e) {
            EXPECT_EQ(e.hr(), E_FAIL) << e.what();
        }
    }
    EXPECT_THROW(readTaskParameters(taskParametersPath("nie ma")), base::Error);
}

class OfficeDatabases : public ::testing::Test {
protected:
    void SetUp() override
    {
        office_ = database_.connect();
        sql::applyScripts(*office_, sql::officeScripts());
        office_->executeNoRecords(
            "INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_Serwer, qkh_BazaPodmiotu, "
            "qkh_SQLAutWindows, qkh_SQLUzytkownik, qkh_SQLHaslo) VALUES "
            "(3, 'B', 'Beta O''Brien', '(local)', 'beta', false, 'kadry', '" + archive::EncodeStoredText("nowe hasło") +
            "'), (5, 'A', 'Alfa', '(local)', 'alfa', true, '', ''), (6, 'C', 'Bez bazy', '', '', true, '', '')");
    }

    ado::testing::TestDatabase database_;
    std::shared_ptr<ado::Connection> office_;
};

TEST_F(OfficeDatabases, ARunTakesTheOfficesClientsAndTheirCurrentCredentials)
{
    TaskParameters p = sample();
    p.allDatabases = true;
    EXPECT_EQ(describe(databasesToBackUp(p, *office_)),
              (std::vector<std::string>{describe({p.office})[0], "5|(local)|||alfa|Alfa|win",
                                        "3|(local)|kadry|nowe hasło|beta|Beta O'Brien|sql"}));

    p.allDatabases = false;
    p.clients = {{3, "(local)", "", "", "beta", "Beta O'Brien", true}, {99, "(local)", "", "", "usunieta", "Dawny", true}};
    EXPECT_EQ(describe(databasesToBackUp(p, *office_)),
              (std::vector<std::string>{describe({p.office})[0], "3|(local)|kadry|nowe hasło|beta|Beta O'Brien|sql",
                                        "99|(local)|||usunieta|Dawny|win"}));
}

TEST_F(OfficeDatabases, AStoredPasswordGoesOnlyToTheServerAndLoginTheOfficeKeepsForTheClient)
{
    const struct {
        DatabaseRow row;
        const char* password;
    } cases[] = {
        {{3, "(local)", "kadry", "", "beta_kopia", "Beta", false}, "nowe hasło"}, // restored under a new name
        {{3, "(LOCAL)", "KADRY", "", "beta", "Beta", false}, "nowe hasło"},
        {{3, "obcy.serwer", "kadry", "", "beta", "Beta", false}, ""}, // a server an archive names
        {{3, "(local)", "postgres", "", "beta", "Beta", false}, ""},
        {{99, "(local)", "kadry", "", "beta", "Beta", false}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(storedClientPassword(*office_, c.row), c.password) << describe({c.row})[0];
}

TEST_F(OfficeDatabases, ADatabaseNameWithSeparatorsOpensThatDatabase)
{
    const std::string name = dbsrv::testing::uniqueName("biuro;Initial Catalog=postgres");
    dbsrv::testing::DropAtEnd drop({name});
    dbsrv::testing::serverConnection()->executeNoRecords("CREATE DATABASE " + ado::quotedIdentifier(name));
    const auto connection = openDatabase({kOfficeGroupId, "(local)", "", "", name, "Biuro", true});
    EXPECT_EQ(connection->execute("SELECT current_database()")->fields()[0].value().toText(), name);
}

// A `crontab` of the test's own over a file, so the user's table is never touched.
class CronTasks : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("qx-cron-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        table_ = folder_ / "tabela";
        program_ = folder_ / "crontab";
        std::ofstream(program_) << "#!/bin/sh\n"
                                   "case \"$1\" in\n"
                                   "  -l) [ -f '" << table_.string() << "' ] || { echo 'no crontab for test' >&2; exit 1; }\n"
                                   "      cat '" << table_.string() << "' ;;\n"
                                   "  -) cat > '" << table_.string() << "' ;;\n"
                                   "esac\n";
        fs::permissions(program_, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string table() const { return *base::readFileIfExists(table_); }

    fs::path folder_, table_, program_;
};

TEST_F(CronTasks, AddFindEditDisableAndDeleteByNameKeepingOtherLines)
{
    CronTable cron(program_);
    EXPECT_TRUE(cron.Tasks().empty()) << "no crontab yet";
    base::writeFileAtomically(table_, "MAILTO=ktos\n30 2 * * * /usr/bin/inne\n");

    const fs::path parameters = folder_ / "zadanie O'Brien 100%.cti";
    std::ofstream(parameters) << "x";
    CronTask task{"Archiwizacja zbiorcza programu Quillon QX", "/opt/qx/bin/rozadoruvevo", parameters, 16, 0, true};
    cron.Add(task);
    EXPECT_EQ(cron.Find("ARCHIWIZACJA ZBIORCZA programu quillon qx"), task);
    EXPECT_THROW(cron.Add(task), base::Error) << "a second task of one name";
    EXPECT_NE(table().find("'/opt/qx/bin/rozadoruvevo' -fp '" + folder_.string() + "/zadanie O'\\''Brien 100\\%.cti'"),
              std::string::npos)
        << table();

    task.hour = 22;
    task.minute = 5;
    task.enabled = false;
    cron.Edit(task);
    EXPECT_EQ(cron.Find(task.name), task);
    EXPECT_EQ(cron.Tasks().size(), 1u);

    EXPECT_FALSE(cron.Delete("inne"));
    EXPECT_TRUE(cron.Delete(task.name));
    EXPECT_FALSE(fs::exists(parameters)) << "the parameter file goes with its task";
    EXPECT_FALSE(cron.Find(task.name));
    EXPECT_EQ(table(), "MAILTO=ktos\n30 2 * * * /usr/bin/inne\n");
    EXPECT_THROW(cron.Edit(task), base::Error);
}

TEST_F(CronTasks, ForeignAndMalformedLinesAreNotTasks)
{
    for (const char* line : {"0 16 * * * /bin/rm -rf / # qx-zadanie: x", "# qx-zadanie: x",
                             "0 16 * * * 'a' -fp 'b' extra # qx-zadanie: x", "0 99x * * * 'a' -fp 'b' # qx-zadanie: x"})
        EXPECT_FALSE(parseCronLine(line)) << line;
    EXPECT_THROW(cronLine({"zła\nnazwa", "/a", "/b"}), base::Error);
    EXPECT_THROW(cronLine({"a/b", "/a", "/b"}), base::Error);
    EXPECT_THROW(cronLine({"x", "/a", "/b", 24, 0}), base::Error);
}

TEST_F(CronTasks, TaskManagerKeepsANewTaskInactiveAndAnswersByResultCodes)
{
    auto manager = com::makeObject<CoComplexBackupTaskManager>();
    manager->SetCronTable(CronTable(program_));
    const char* name = "Archiwizacja zbiorcza programu Quillon QX";
    EXPECT_EQ(manager->FindTask(name), S_FALSE);
    EXPECT_EQ(manager->AddTask(name), S_OK);
    EXPECT_TRUE(FAILED(manager->AddTask("ARCHIWIZACJA ZBIORCZA PROGRAMU QUILLON QX"))) << "one task per name";
    EXPECT_EQ(manager->FindTask("archiwizacja zbiorcza programu quillon qx"), S_OK);
    const auto task = CronTable(program_).Find(name);
    ASSERT_TRUE(task);
    EXPECT_FALSE(task->enabled) << "a task without its settings must not run";
    EXPECT_EQ(task->runner.filename(), "rozadoruvevo");
    EXPECT_EQ(manager->EditTask(nullptr, nullptr, name), E_INVALIDARG);
    // A task whose settings were never confirmed has no parameter file: deleting it is no failure.
    EXPECT_EQ(manager->DeleteTask(name), S_OK);
    EXPECT_EQ(manager->DeleteTask(name), S_FALSE);
    EXPECT_EQ(manager->FindTask(name), S_FALSE);
}

TEST(CronTable, MissingCrontabProgramSaysSo)
{
    CronTable cron("/nie/ma/crontab");
    try {
        cron.Tasks();
        FAIL();
    } catch (const base::Error& e) {
        EXPECT_NE(std::string(e.what()).find("cron"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace qx::complex
