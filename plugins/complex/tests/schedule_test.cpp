// The scheduled backup: the parameter file both ways, the databases a run takes from the office, the
// crontab tasks against a crontab of the test's own, and the task's dialog with its log-in.

#include "framework/app/tests/test_support.h"
#include "interfaces/office.h"
#include "login/archive/scrambler.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/identifier.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/dbsrv/testing/server_fixture.h"
#include "controls/grid/choicecnt.h"
#include "controls/testing/loggedwarnings.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"
#include "plugins/complex/backup/databaserows.h"
#include "plugins/complex/com/cotaskmanager.h"
#include "plugins/complex/dialogs/accountdlg.h"
#include "plugins/complex/dialogs/taskdlg.h"
#include "plugins/complex/schedule/crontasks.h"
#include "plugins/complex/schedule/taskparameters.h"
#include "plugins/complex/testing/windowclasses.h"
#include "sql/schema.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

#include <fstream>

namespace qx::complex {
namespace {

namespace fs = std::filesystem;

// Flattens each row into one line of text, so whole lists compare in one expectation and a
// mismatch prints readably. The order is id, server, user, password, database, full name and the
// kind of log-in: client 5 of the office below reads "5|(local)|||alfa|Alfa|win", its empty user
// and password leaving the bars side by side.
std::vector<std::string> describe(const std::vector<DatabaseRow>& rows)
{
    std::vector<std::string> lines;
    for (const DatabaseRow& r : rows)
        lines.push_back(std::to_string(r.id) + "|" + r.server + "|" + r.sqlUser + "|" + r.sqlPassword + "|" +
                        r.database + "|" + r.fullName + "|" + (r.loginSecure ? "win" : "sql"));
    return lines;
}

// A task whose values hold what the file format itself uses: semicolons in the server, password,
// folder and names, a backslash at the end of one name, a line break inside another. Tests that
// need a plain or broken task change a fresh copy, so values changed here reach nearly all the
// parameter tests, which also search the file for "Hasło", "tajne" and "księgowa".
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
    // Only the owner may read or write the file, since it carries the office's log-in; the mask
    // leaves the permission bits and drops the file type that stat reports with them.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const std::string bytes = *base::readFileIfExists(file);
    // The raw bytes show neither password nor the user name, because the whole text is encoded.
    // The decoded text is searched again below for the two passwords only: the user name may stand
    // there in plain.
    for (const char* secret : {"Hasło", "tajne", "księgowa"})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
    // The first four bytes are the length of the encoded text, so decoding starts after them.
    const std::string text = archive::DecodeStoredText(bytes.substr(4));
    EXPECT_EQ(text.find("tajne"), std::string::npos) << "client passwords are looked up at run time";
    EXPECT_EQ(text.find("Hasło"), std::string::npos) << "the office password is kept scrambled";

    const TaskParameters read = readTaskParameters(file);
    // The comparison includes the password, so the office's scrambled password must come back
    // exactly, with its semicolon and backslash.
    EXPECT_EQ(describe({read.office}), describe({p.office}));
    EXPECT_EQ(read.workingFolder, p.workingFolder);
    EXPECT_EQ(read.archiveFolder, p.archiveFolder);
    EXPECT_EQ(read.compress, p.compress);
    EXPECT_EQ(read.allDatabases, false);
    EXPECT_EQ(read.overwrite, p.overwrite);
    EXPECT_EQ(read.userId, 7);
    // The clients come back in their order and with all their fields except the passwords, which
    // the file does not carry; the expectation therefore empties them instead of skipping the
    // comparison.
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
    // With no clients the list still names the office, and that line must not come back as a
    // client.
    EXPECT_TRUE(readTaskParameters(file).clients.empty());

    p = sample();
    // The two clients of the sample are still in the task when it is written. That none of them is
    // read back shows that the all-databases form ignores them.
    p.allDatabases = true;
    writeTaskParameters(file, p);
    const TaskParameters read = readTaskParameters(file);
    EXPECT_TRUE(read.allDatabases);
    EXPECT_TRUE(read.clients.empty()) << "the clients are the office's at the time of the run";
    EXPECT_EQ(read.office.fullName, p.office.fullName);
}

// A file whose list names no database (one another writer made): the list form reads with the office's
// log-in from its connection line and no database, the all-databases form, which needs the office's own
// line, is refused.
TEST(TaskParameters, AListThatNamesNoDatabaseReadsButAllDatabasesNeedTheOfficesLine)
{
    const fs::path file = taskParametersPath("bez baz");
    // The file is put together by hand here, with no earlier writeTaskParameters, so the test
    // makes the folder itself.
    base::createFolders(file.parent_path());
    const DatabaseRow office = sample().office;
    for (const char* all : {"0", "1"}) {
        SCOPED_TRACE(all);
        // One value to a line: the connection line, the working folder, the archive folder, then
        // four numbers, of which the second is the all-databases flag under test and the last the
        // user's id, read back as 7 below. The text ends there, with no database line at all.
        const std::string stored = archive::EncodeStoredText(storedConnectionString(office) +
                                                             "\n/tmp/praca\n/mnt/archiwa\n1\n" + all + "\n0\n7\n");
        // The length goes in front as four bytes, lowest first: an encoded text of 300 bytes,
        // 0x12C, would start with 2C 01 00 00. A wrong length would have the file refused as
        // damaged and hide what this test is about.
        std::string bytes;
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((stored.size() >> (8 * i)) & 0xFF));
        base::writeFileAtomically(file, bytes + stored, 0600);
        if (std::string(all) == "1") {
            EXPECT_THROW(readTaskParameters(file), base::Error);
            continue;
        }
        TaskParameters read = readTaskParameters(file);
        EXPECT_FALSE(read.officeListed);
        EXPECT_TRUE(read.clients.empty());
        // The connection line holds the server, the log-in and the database but not the office's
        // full name, so that one field is expected empty.
        DatabaseRow login = office;
        login.fullName.clear();
        EXPECT_EQ(describe({read.office}), describe({login}));
        EXPECT_EQ(read.workingFolder, "/tmp/praca");
        EXPECT_EQ(read.userId, 7);
        // Reading and writing back must not invent an office line: a task that gained one would
        // pass for a file that lists its office.
        writeTaskParameters(file, read);
        EXPECT_FALSE(readTaskParameters(file).officeListed) << "written back as it was read";
    }
}

// A line break goes into a client's name escaped; where the file has no room for one (the folders,
// the office's connection line) the task is refused and the file left as it was.
TEST(TaskParameters, LineBreaksTheFileCannotHoldAreRefusedAndNothingIsWritten)
{
    const fs::path file = taskParametersPath("wiersze");
    writeTaskParameters(file, sample());
    // The bytes of a good file, kept to show that a refused write neither empties nor partly
    // replaces what was there.
    const std::string before = *base::readFileIfExists(file);
    const std::function<void(TaskParameters&)> breaks[] = {
        [](TaskParameters& p) { p.workingFolder += "\nx"; },
        [](TaskParameters& p) { p.archiveFolder += "\nx"; },
        [](TaskParameters& p) { p.office.database += "\nx"; },
        [](TaskParameters& p) { p.office.server += "\nx"; },
    };
    for (const auto& addBreak : breaks) {
        // Each round starts from a fresh sample, so exactly one field has a line break and the
        // refusal can only come from that field. The sample's own break, in the name of client 5,
        // is one the file can hold, as the first write shows.
        TaskParameters p = sample();
        addBreak(p);
        EXPECT_THROW(writeTaskParameters(file, p), base::Error);
        EXPECT_EQ(*base::readFileIfExists(file), before);
    }
}

// The office's line goes before a list of clients; a database line needs six separators, its last
// field running to the line's end; an empty line ends the list.
TEST(TaskParameters, DatabaseLinesAsTheFileGivesThem)
{
    const fs::path file = taskParametersPath("wiersze baz");
    TaskParameters p = sample();
    // The flag counts only for an empty list. Clients are given here, so the office's line is
    // written all the same and the flag reads back as true.
    p.officeListed = false;
    writeTaskParameters(file, p);
    TaskParameters read = readTaskParameters(file);
    EXPECT_TRUE(read.officeListed);
    std::vector<DatabaseRow> listed = p.clients;
    for (DatabaseRow& row : listed)
        row.sqlPassword.clear();
    EXPECT_EQ(describe(read.clients), describe(listed));

    // Everything up to and including the office's own line, so that each case adds only client
    // lines. The office's line has the id -1 and the same order of fields as a client's: id,
    // server, user, password, kind of log-in, database, full name.
    const std::string head = storedConnectionString(p.office) + "\n/tmp/praca\n/mnt/archiwa\n1\n0\n0\n7\n" +
                             "-1;(local);;;-1;biuro;Biuro;\n";
    // The first line has exactly six separators and its name runs to the end of the line. In the
    // second case client 4 stands after an empty line and is not read. In the third, the name ends
    // at its own separator and "dalej" is dropped. The last has five separators, so no name, and
    // the whole file is refused rather than the line skipped.
    const struct {
        const char* lines;
        std::vector<std::int32_t> ids; // empty: refused
    } cases[] = {
        {"3;(local);;;-1;alfa;Alfa\n", {3}},
        {"3;(local);;;-1;alfa;Alfa;\n\n4;(local);;;-1;beta;Beta;\n", {3}},
        {"3;(local);;;-1;alfa;Alfa;dalej;\n", {3}},
        {"3;(local);;;-1;alfa\n", {}},
    };
    base::createFolders(file.parent_path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        const std::string stored = archive::EncodeStoredText(head + c.lines);
        std::string bytes;
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((stored.size() >> (8 * i)) & 0xFF));
        base::writeFileAtomically(file, bytes + stored, 0600);
        if (c.ids.empty()) {
            EXPECT_THROW(readTaskParameters(file), base::Error);
            continue;
        }
        read = readTaskParameters(file);
        std::vector<std::int32_t> ids;
        for (const DatabaseRow& row : read.clients)
            ids.push_back(row.id);
        EXPECT_EQ(ids, c.ids);
        // Holds for each accepted case: the name is "Alfa" with no separator after it, with one,
        // or with more text behind it.
        EXPECT_EQ(read.clients.front().fullName, "Alfa");
    }
}

// Each case breaks the frame of the file in its own way, and reading must answer with an error
// that carries E_FAIL, not with a half-filled task.
TEST(TaskParameters, DamagedFilesAreRefused)
{
    const fs::path file = taskParametersPath("uszkodzona");
    writeTaskParameters(file, sample());
    const std::string bytes = *base::readFileIfExists(file);
    // In turn: an empty file, one too short even for the four bytes of length, one that ends a
    // byte before its stated length, and a length of 5 in front of a text of two lines. The last
    // prefix needs its explicit size of 4, since a plain literal would end at its first zero byte.
    const std::string cases[] = {"", bytes.substr(0, 3), bytes.substr(0, bytes.size() - 1),
                                 std::string("\x05\0\0\0", 4) + archive::EncodeStoredText("a\nb\n")};
    for (const std::string& damaged : cases) {
        base::writeFileAtomically(file, damaged);
        // A plain EXPECT_THROW would not do here, as the code inside the error is checked too;
        // ADD_FAILURE catches a read that succeeds and tells which case by its size.
        try {
            readTaskParameters(file);
            ADD_FAILURE() << "read " << damaged.size() << " bytes";
        } catch (const base::Error& e) {
            EXPECT_EQ(e.hr(), E_FAIL) << e.what();
        }
    }
    EXPECT_THROW(readTaskParameters(taskParametersPath("nie ma")), base::Error);
}

// An office database with three clients that differ in what a run can do with them. Client 3 logs
// in by name with a stored password, client 5 by the system's log-in, and client 6 has no
// database, so it must not turn up in a run.
class OfficeDatabases : public ::testing::Test {
protected:
    void SetUp() override
    {
        office_ = database_.connect();
        sql::applyScripts(*office_, sql::officeScripts());
        // The password is stored encoded, as the office keeps it, so the tests see it in clear
        // only if the code under test decodes it. The doubled apostrophe is SQL's way to write the
        // name O'Brien.
        office_->executeNoRecords(
            "INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_Serwer, qkh_BazaPodmiotu, "
            "qkh_SQLAutWindows, qkh_SQLUzytkownik, qkh_SQLHaslo) VALUES "
            "(3, 'B', 'Beta O''Brien', '(local)', 'beta', false, 'kadry', '" + archive::EncodeStoredText("nowe hasło") +
            "'), (5, 'A', 'Alfa', '(local)', 'alfa', true, '', ''), (6, 'C', 'Bez bazy', '', '', true, '', '')");
    }

    ado::testing::TestDatabase database_;
    // Declared after database_, so the connection is released before the database object is
    // destroyed.
    std::shared_ptr<ado::Connection> office_;
};

TEST_F(OfficeDatabases, ARunTakesTheOfficesClientsAndTheirCurrentCredentials)
{
    TaskParameters p = sample();
    p.allDatabases = true;
    // The office comes first as the task gives it, then the clients, Alfa (5) before Beta (3) in
    // spite of their ids. Client 6 is left out for want of a database, and the sample's own client
    // list plays no part.
    EXPECT_EQ(describe(databasesToBackUp(p, *office_)),
              (std::vector<std::string>{describe({p.office})[0], "5|(local)|||alfa|Alfa|win",
                                        "3|(local)|kadry|nowe hasło|beta|Beta O'Brien|sql"}));

    p.allDatabases = false;
    // The task's row for client 3 claims the system's log-in, yet the run gets the name and
    // password the office holds now. Client 99, unknown to the office, stays as the task wrote it
    // instead of vanishing, so the run can report it as failed.
    p.clients = {{3, "(local)", "", "", "beta", "Beta O'Brien", true}, {99, "(local)", "", "", "usunieta", "Dawny", true}};
    EXPECT_EQ(describe(databasesToBackUp(p, *office_)),
              (std::vector<std::string>{describe({p.office})[0], "3|(local)|kadry|nowe hasło|beta|Beta O'Brien|sql",
                                        "99|(local)|||usunieta|Dawny|win"}));
}

// The task manager writes the file from a recordset of databases and reads it back into one that holds
// what a run backs up: the named clients (or, with all databases, every client the office knows), each
// with the credentials the office keeps now. What cannot be written or read answers S_FALSE with its
// cause and leaves the outputs; a missing output E_INVALIDARG.
TEST_F(OfficeDatabases, TheTaskManagerWritesAndReadsTheFileThroughADatabaseList)
{
    const auto manager = com::makeObject<CoComplexBackupTaskManager>();
    const DatabaseRow office{kOfficeGroupId, "(local)", "", "", database_.name(), "Biuro", true};
    const std::string connection = storedConnectionString(office);
    const fs::path file = taskParametersPath("przez menedżera");
    // The row carries an outdated password. A reader that trusted the caller's row would give back
    // "stare" where the office now says "nowe hasło".
    const DatabaseRow beta{3, "(local)", "kadry", "stare", "beta", "Beta O'Brien", false};
    // Only the all-databases flag and the list vary; compression 1, overwriting 0 and user 7 are
    // fixed and are checked on reading. The wrapped recordset is a temporary that lives until the
    // end of the whole call expression, so its raw pointer stays valid during the call.
    const auto save = [&](long all, const std::vector<DatabaseRow>& rows) {
        return manager->SaveParameters(file.c_str(), connection.c_str(), "/tmp/praca", "/mnt/archiwa", 1, all, 0,
                                       ado::wrapRecordset(databasesRecordset(rows)).get(), 7);
    };
    // The numbers start at -5, and the texts in the reader below at "-", values that no successful
    // call here gives. An output that still has its start value was therefore not touched.
    struct Read {
        HRESULT hr = E_FAIL;
        std::string cause, connection, folders;
        long compress = -5, overwrite = -5, user = -5;
        std::vector<std::string> rows;
    };
    const auto read = [&] {
        Read r;
        com::Bstr text("-"), working("-"), archive("-");
        com::ComPtr<IDispatch> list;
        r.hr = manager->ReadParameters(file.c_str(), &text, &working, &archive, &r.compress, &r.overwrite, list.put(),
                                       &r.user);
        r.cause = r.hr == S_OK ? "" : failureText(r.hr);
        r.connection = text.str();
        r.folders = working.str() + " " + archive.str();
        // A failed read leaves the list null, and the rows then stay empty.
        if (list)
            r.rows = describe(databaseRows(*ado::recordsetOf(list.get())));
        return r;
    };
    const std::string officeRow = describe({office})[0];
    const std::string betaNow = "3|(local)|kadry|nowe hasło|beta|Beta O'Brien|sql";

    ASSERT_EQ(save(0, {office, beta}), S_OK);
    Read r = read();
    ASSERT_EQ(r.hr, S_OK) << r.cause;
    EXPECT_EQ(r.connection, connection);
    EXPECT_EQ(r.folders, "/tmp/praca /mnt/archiwa");
    EXPECT_EQ(std::vector<long>({r.compress, r.overwrite, r.user}), std::vector<long>({1, 0, 7}));
    EXPECT_EQ(r.rows, (std::vector<std::string>{officeRow, betaNow}));

    ASSERT_EQ(save(1, {office, beta}), S_OK);
    // Only client 3 was in the saved list, but client 5 comes back as well: with the flag set, the
    // reader asks the office for its clients and takes just the office from the file.
    EXPECT_EQ(read().rows, (std::vector<std::string>{officeRow, "5|(local)|||alfa|Alfa|win", betaNow}));

    // A list that names no database: the list form reads so, the all-databases form not at all.
    ASSERT_EQ(save(0, {}), S_OK);
    r = read();
    EXPECT_EQ(r.hr, S_OK) << r.cause;
    EXPECT_TRUE(r.rows.empty());
    EXPECT_EQ(r.connection, connection);
    // Saving this combination succeeds; it is reading that refuses it, because the list of all
    // clients needs the office's own line to start from.
    ASSERT_EQ(save(1, {}), S_OK);
    r = read();
    EXPECT_EQ(r.hr, S_FALSE);
    EXPECT_NE(r.cause.find(file.string()), std::string::npos) << r.cause;
    // The start values joined: "-" for the connection, then "-" and "-" with a space between for
    // the two folders. The failed read has overwritten none of them.
    EXPECT_EQ(r.connection + r.folders, "-- -");
    EXPECT_TRUE(r.rows.empty());

    // A missing list is not an empty one: the empty recordset above was saved, while a null is
    // refused and the cause names the list of databases.
    EXPECT_EQ(manager->SaveParameters(file.c_str(), connection.c_str(), "", "", 0, 0, 0, nullptr, 7), S_FALSE);
    EXPECT_NE(failureText(S_FALSE).find("listy baz danych"), std::string::npos);
    com::Bstr text, working, archive;
    long value = 0;
    com::ComPtr<IDispatch> list;
    // Just the last output, the user's id, is missing, and that alone is enough for E_INVALIDARG,
    // although the file itself is there.
    EXPECT_EQ(manager->ReadParameters(file.c_str(), &text, &working, &archive, &value, &value, list.put(), nullptr),
              E_INVALIDARG);
    fs::remove(file);
    EXPECT_EQ(read().hr, S_FALSE);
}

// The password is given out only when client, server and user name all agree with the office's
// record. The name of the database does not count, so a copy restored under another name still
// opens, and server and user compare without regard to case. Any other mismatch gives an empty
// password, not an error.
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
    // Pasted unescaped into a connection string, this name would add a second "Initial Catalog"
    // and could open the database postgres. The query at the end asks the server itself which
    // database was opened.
    const std::string name = dbsrv::testing::uniqueName("biuro;Initial Catalog=postgres");
    // Set up before the database is created, so it is in place whatever fails afterwards. The
    // connection is declared later and thus released first, which matters because PostgreSQL does
    // not drop a database that still has sessions.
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
        // The process number keeps test processes that run at the same time from sharing one
        // folder and one table.
        folder_ = fs::temp_directory_path() / ("qx-cron-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "archiwa");
        fs::create_directories(folder_ / "praca");
        table_ = folder_ / "tabela";
        program_ = folder_ / "crontab";
        // A small shell script that answers like crontab: "-l" prints the table, or complains and
        // exits with 1 while there is none, and "-" replaces the table with its standard input.
        // The stream is a temporary, so the script is written and closed at the end of this
        // statement, before it is made executable.
        std::ofstream(program_) << "#!/bin/sh\n"
                                   "case \"$1\" in\n"
                                   "  -l) [ -f '" << table_.string() << "' ] || { echo 'no crontab for test' >&2; exit 1; }\n"
                                   "      cat '" << table_.string() << "' ;;\n"
                                   "  -) cat > '" << table_.string() << "' ;;\n"
                                   "esac\n";
        fs::permissions(program_, fs::perms::owner_all);
    }
    void TearDown() override
    {
        fs::remove_all(folder_);
        // The tasks' files, which the task dialog names after its task.
        fs::remove_all(taskParametersPath("Nocna").parent_path());
    }

    // The whole crontab as text. It may be called only once a table has been written: before that
    // the file is missing and there is no value to dereference.
    std::string table() const { return *base::readFileIfExists(table_); }

    fs::path folder_, table_, program_;
};

TEST_F(CronTasks, AddFindEditDisableAndDeleteByNameKeepingOtherLines)
{
    // With no table file yet, the script exits with 1, and that must read as an empty list of
    // tasks, not as an error.
    CronTable cron(program_);
    EXPECT_TRUE(cron.Tasks().empty()) << "no crontab yet";
    base::writeFileAtomically(table_, "MAILTO=ktos\n30 2 * * * /usr/bin/inne\n");

    // The name has both characters that need care in a crontab: an apostrophe, which would end the
    // shell's quoting, and a percent sign, which cron turns into a line break unless it is
    // escaped.
    const fs::path parameters = folder_ / "zadanie O'Brien 100%.cti";
    // The file has to exist, since Delete removes it along with the task and reports a file it
    // could not remove.
    std::ofstream(parameters) << "x";
    CronTask task{"Archiwizacja zbiorcza programu Quillon QX", "/opt/qx/bin/rozadoruvevo", parameters, {}, true,
                  "Zadanie zbiorczej archiwizacji programu Quillon QX", "Quillon QX"};
    cron.Add(task);
    // Names are compared without regard to case. The equality also covers the comment and the
    // creator, so these must survive the way through the crontab line.
    EXPECT_EQ(cron.Find("ARCHIWIZACJA ZBIORCZA programu quillon qx"), task);
    EXPECT_THROW(cron.Add(task), base::Error) << "a second task of one name";
    // The apostrophe becomes '\'' (close the quotes, an escaped apostrophe, open them again) and
    // the percent sign \%, so "O'Brien 100%.cti" is written as "O'\''Brien 100\%.cti".
    EXPECT_NE(table().find("'/opt/qx/bin/rozadoruvevo' -fp '" + folder_.string() + "/zadanie O'\\''Brien 100\\%.cti'"),
              std::string::npos)
        << table();

    task.schedule.hour = 22;
    task.schedule.minute = 5;
    // A disabled task must stay in the table with all its settings, since Find has to give it back
    // below; dropping its line would lose it.
    task.enabled = false;
    cron.Edit(task);
    EXPECT_EQ(cron.Find(task.name), task);
    EXPECT_EQ(cron.Tasks().size(), 1u);

    // The user's own job runs /usr/bin/inne, but it is not one of these tasks and cannot be
    // deleted as one.
    EXPECT_THROW(cron.Delete("inne"), base::Error);
    cron.Delete(task.name);
    EXPECT_FALSE(fs::exists(parameters)) << "the parameter file goes with its task";
    EXPECT_FALSE(cron.Find(task.name));
    // The user's own lines are back byte for byte after adding, editing and deleting, with no
    // blank line or marker left behind.
    EXPECT_EQ(table(), "MAILTO=ktos\n30 2 * * * /usr/bin/inne\n");
    EXPECT_THROW(cron.Edit(task), base::Error);
}

TEST_F(CronTasks, ForeignAndMalformedLinesAreNotTasks)
{
    // In turn: a foreign command that merely ends in the marker, a marker with no command, an
    // extra word after the parameter file, and an hour with a letter behind its digits. Taking any
    // of them for a task would let an edit or a deletion rewrite a line that belongs to the user.
    for (const char* line : {"0 16 * * * /bin/rm -rf / # qx-zadanie: x", "# qx-zadanie: x",
                             "0 16 * * * 'a' -fp 'b' extra # qx-zadanie: x", "0 99x * * * 'a' -fp 'b' # qx-zadanie: x"})
        EXPECT_FALSE(parseCronLine(line)) << line;
    // A line break in the name would split the crontab line in two, and the rest of the name would
    // stand as a line of its own. A slash is refused as well.
    EXPECT_THROW(cronLine({"zła\nnazwa", "/a", "/b", {}}), base::Error);
    EXPECT_THROW(cronLine({"a/b", "/a", "/b", {}}), base::Error);
    // Odd names that must still come through unchanged: an empty one, one of 300 characters, and
    // one with a tab, a carriage return, a control byte and a percent sign. The literal is split
    // after \x01 because the "d" that follows would otherwise be read as part of the hexadecimal
    // escape.
    for (const std::string name : {std::string(), std::string(300, 'z'), std::string("a\tb\rc\x01" "d%e")}) {
        const auto back = parseCronLine(cronLine({name, "/a", "/b", {}, true, {}, {}}));
        ASSERT_TRUE(back) << name.size();
        EXPECT_EQ(back->name, name) << "any name cron can carry is a task's name";
    }
    EXPECT_THROW(cronLine({"x", "/a", "/b", {CronSchedule::Kind::daily, 24, 0}}), base::Error);
}

// Each kind of schedule goes into cron's own fields and comes back from them; what cron cannot run
// is refused, and a line whose fields are not one of the kinds is not a task of ours.
TEST(CronSchedules, EachKindWritesItsCronFieldsAndReadsBack)
{
    using Kind = CronSchedule::Kind;
    // A schedule is kind, hour, minute, days of the week, day of the month. The days are bits from
    // Monday (bit 0) to Sunday (bit 6), while cron counts from Sunday as 0. So 0b0010001, bits 0
    // and 4, becomes "1,5", and 0b1100000, bits 5 and 6, becomes "0,6" in rising order. Cron wants
    // the minute first, so 21 and 30 give "30 21".
    const struct {
        CronSchedule schedule;
        const char* fields;
        const char* description;
    } cases[] = {
        {{}, "0 16 * * *", "Zadanie będzie uruchamiane codziennie o 16:00."},
        {{Kind::weekly, 21, 30, 0b0010001, 1}, "30 21 * * 1,5", "Zadanie będzie uruchamiane co tydzień (poniedziałek, piątek) o 21:30."},
        {{Kind::weekly, 7, 5, 0b1100000, 1}, "5 7 * * 0,6", "Zadanie będzie uruchamiane co tydzień (sobota, niedziela) o 07:05."},
        {{Kind::monthly, 3, 0, 0, 31}, "0 3 31 * *",
         "Zadanie będzie uruchamiane co miesiąc, dnia 31, o 03:00. W miesiącach, które nie mają tego dnia, nie zostanie uruchomione."},
        {{Kind::monthly, 0, 59, 0, 1}, "59 0 1 * *", "Zadanie będzie uruchamiane co miesiąc, dnia 1, o 00:59."},
    };
    for (const auto& c : cases) {
        const CronTask task{"Nocna", "/opt/qx/bin/rozadoruvevo", "/tmp/n.cti", c.schedule, true, {}, {}};
        const std::string line = cronLine(task);
        // The prefix pins the five time fields and the quoted runner at the start of the line; the
        // parse that follows checks that the whole line leads back to the same task.
        EXPECT_TRUE(line.starts_with(std::string(c.fields) + " '/opt/qx/bin/rozadoruvevo' -fp ")) << line;
        EXPECT_EQ(parseCronLine(line), task) << line;
        EXPECT_EQ(describeSchedule(c.schedule), c.description);
    }
    // Sunday is 0 or 7 to cron.
    const auto sunday = parseCronLine("0 16 * * 7 'a' -fp 'b' # qx-zadanie: x");
    ASSERT_TRUE(sunday);
    // Sunday is written as 0 but must also be understood as 7; both stand for bit 6.
    EXPECT_EQ(sunday->schedule.weekDays, 0b1000000u);

    // A weekly run without a day, days 0 and 32 of a month, and minute 60. The same schedules must
    // give a text for the user and be refused when a line is to be written, so that skipping the
    // first check cannot bring a bad line into the crontab.
    for (const CronSchedule& wrong : {CronSchedule{Kind::weekly, 16, 0, 0, 1}, CronSchedule{Kind::monthly, 16, 0, 0, 0},
                                      CronSchedule{Kind::monthly, 16, 0, 0, 32}, CronSchedule{Kind::daily, 16, 60}}) {
        EXPECT_FALSE(scheduleProblem(wrong).empty());
        EXPECT_THROW(cronLine({"x", "/a", "/b", wrong}), base::Error);
    }
    // In turn: a fixed month, a day of the month together with a day of the week, weekday 8, an
    // empty item in a list, day 0 and a step in the minutes. Cron itself would accept some of
    // these, but a schedule here cannot express them, and reading them loosely would change the
    // run at the next edit.
    for (const char* foreign : {"0 16 * 1 * 'a' -fp 'b' # qx-zadanie: x", "0 16 1 * 1 'a' -fp 'b' # qx-zadanie: x",
                                "0 16 * * 8 'a' -fp 'b' # qx-zadanie: x", "0 16 * * 1,,2 'a' -fp 'b' # qx-zadanie: x",
                                "0 16 0 * * 'a' -fp 'b' # qx-zadanie: x", "*/5 16 * * * 'a' -fp 'b' # qx-zadanie: x"})
        EXPECT_FALSE(parseCronLine(foreign)) << foreign;
}

TEST_F(CronTasks, TaskManagerLeavesANewTasksFileAndStateToItsPageAndAnswersByResultCodes)
{
    auto manager = com::makeObject<CoComplexBackupTaskManager>();
    // Must come before any call that touches tasks, so that the manager works on the test's script
    // and not on the user's crontab.
    manager->SetCronTable(CronTable(program_));
    const char* name = "Archiwizacja zbiorcza programu Quillon QX";
    EXPECT_EQ(manager->FindTask(name), S_FALSE);
    EXPECT_EQ(manager->AddTask(name), S_OK);
    EXPECT_TRUE(FAILED(manager->AddTask("ARCHIWIZACJA ZBIORCZA PROGRAMU QUILLON QX"))) << "one task per name";
    EXPECT_EQ(manager->FindTask("archiwizacja zbiorcza programu quillon qx"), S_OK);
    // Read through a second table object, so what is checked has really gone through the crontab
    // and is not something the manager remembers.
    const auto task = CronTable(program_).Find(name);
    ASSERT_TRUE(task);
    EXPECT_TRUE(task->enabled) << "no flag is set";
    EXPECT_TRUE(task->parameters.empty()) << "the task's page names the file";
    EXPECT_EQ(task->runner.filename(), "rozadoruvevo");
    EXPECT_EQ(task->comment, "Zadanie zbiorczej archiwizacji programu Quillon QX");
    EXPECT_EQ(task->creator, "Quillon QX");
    // Changes only the hour; comparing whole tasks afterwards shows that the comment and the
    // creator, which the schedule does not touch, are written back with it.
    CronTask edited = *task;
    edited.schedule.hour = 3;
    CronTable(program_).Edit(edited);
    EXPECT_EQ(CronTable(program_).Find(name), edited) << "an edit keeps what the task is and what made it";
    // The null manager is checked before the name is looked up: the task exists, and still the
    // answer is E_INVALIDARG.
    EXPECT_EQ(manager->EditTask(nullptr, nullptr, name), E_INVALIDARG);
    EXPECT_EQ(manager->EditTask(static_cast<IComplexBackupTaskManager*>(manager.get()), nullptr, "Inne zadanie"),
              kTaskNotFound);
    // A task whose settings were never confirmed has no parameter file: the task goes, and the
    // deletion says the file could not be removed.
    EXPECT_EQ(manager->DeleteTask(name), E_UNEXPECTED);
    EXPECT_EQ(manager->FindTask(name), S_FALSE);
    // The second deletion finds no task, which tells the two failures apart: E_UNEXPECTED above
    // came with the task removed, this one means there was none.
    EXPECT_EQ(manager->DeleteTask(name), kTaskNotFound) << "no such task";
}

// A missing program is an error that mentions cron, unlike a missing table, which the program
// itself reports and which counts as no tasks.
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

// Answers every message box with OK and keeps its text.
class MessageAnswerer {
public:
    MessageAnswerer()
    {
        // A modal box runs its own event loop, in which timers still fire, so polling can answer a
        // box while the code that opened it is waiting. The timer is a member, so the connection
        // goes with the object that the lambda points to.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The active modal window is often the dialog under test itself; the cast then gives
            // null and the tick does nothing.
            if (!box)
                return;
            // The text is kept before the click, which closes the box. A box without an OK button
            // would stay open and be recorded again at each tick.
            texts.push_back(box->text().toStdString());
            icons.push_back(box->icon());
            for (auto* button : box->findChildren<QPushButton*>())
                if (ui::controlId(button) == IDOK)
                    button->click();
        });
        m_timer.start(10);
    }
    std::vector<std::string> texts;
    std::vector<QMessageBox::Icon> icons;

private:
    QTimer m_timer;
};

// Types into a control by its id, as the tests below address the task dialog: 1277 is the archive
// folder, 1256 the working folder, 1216 the account and 1290 the time of the run.
void setText(QWidget& dialog, int id, const std::string& text)
{
    ui::setWindowText(ui::findDescendant(&dialog, id), text);
}

// A dialog that a refusal keeps open ends after a while, so that the test fails rather than waits.
void endLateIfStillOpen(controls::CFlgDialog& dialog)
{
    // The dialog is the timer's context object, so a dialog destroyed earlier takes the pending
    // call with it. IDABORT is an answer none of the tests expects, which turns a hang into a
    // failed comparison after 20 seconds.
    QTimer::singleShot(20000, &dialog, [&dialog] { dialog.EndDialog(IDABORT); });
}

// An office database with two clients, and the login's session on it that the task dialog lists them from.
struct OfficeWithClients {
    // Stands before the session, whose connection is therefore released before the database object
    // is destroyed.
    ado::testing::TestDatabase database;
    WizardSession session;
    OfficeWithClients()
    {
        session.connection = database.connect();
        sql::applyScripts(*session.connection, sql::officeScripts());
        session.connection->executeNoRecords(
            "INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_Serwer, qkh_BazaPodmiotu, "
            "qkh_SQLAutWindows) VALUES (3, 'A', 'Alfa', '(local)', 'alfa', true), (4, 'B', 'Beta', '(local)', 'beta', true)");
    }
};

// The task dialog's world: the program's host, its window classes and an office whose session logs
// in as `user` (the peer log-in when empty).
struct TaskDialogWorld {
    explicit TaskDialogWorld(const std::string& user)
    {
        testing::registerWindowClasses();
        office.session.instance = host.app.Instance();
        // The last field chooses the kind of log-in: an empty user means the system's own, any
        // other a database log-in, for which the task needs a password.
        office.session.office = {kOfficeGroupId, "(local)", user, "", office.database.name(), "Biuro", user.empty()};
    }
    // Declared before the office, so the application host exists when the office is set up and
    // outlasts it.
    app::testing::TestHost host;
    OfficeWithClients office;
};

TEST_F(CronTasks, TaskDialogChecksItsLoginKeepsItsPasswordOnlyScrambledAndReopensWithItsChoice)
{
    app::testing::TestHost host;
    testing::registerWindowClasses();
    OfficeWithClients office;
    ado::testing::TestDatabase& database = office.database;
    WizardSession& session = office.session;
    session.instance = host.app.Instance();
    // The user of the host program; the saved task has to name this 7.
    host.app.m_pInfo->m_nUserId = 7;
    // The session has a working password of its own. The task must take over the session's user
    // name but not this password, which is searched for in the file at the end.
    session.office = {kOfficeGroupId, "(local)", "ksiegowa", "sesyjne", database.name(), "Biuro", false};
    CronTable cron(program_);
    const fs::path parameters = taskParametersPath("Nocna");
    cron.Add({"Nocna", "/opt/qx/bin/rozadoruvevo", parameters, {}, true});
    const auto manager = com::makeObject<CoComplexBackupTaskManager>();

    // Each answer is an account and its password; none left is the user giving up.
    std::vector<std::pair<std::string, std::string>> answers;
    // Records what the dialog does: the account with which each password question opens, and each
    // log-in that is put to the check.
    std::vector<std::string> offered, tried;
    // Replaces the password question and the log-in check, so no second dialog opens and no server
    // is asked. The queue of answers lets one test play a wrong password, a right one and a user
    // who gives up.
    const auto prepare = [&](CTaskDlg& dialog) {
        dialog.m_askAccount = [&](std::string& account, std::string& password) {
            offered.push_back(account);
            if (answers.empty())
                return false;
            // The answer is copied out before its entry is erased; the next question then gets the
            // next one.
            std::tie(account, password) = answers.front();
            answers.erase(answers.begin());
            return true;
        };
        dialog.m_checkLogin = [&](const DatabaseRow& login) {
            tried.push_back(login.sqlUser + "|" + login.sqlPassword + "|" + login.database);
            // An empty text means the log-in was accepted, any other text is the reason for the
            // refusal.
            return login.sqlPassword == "dobre" ? std::string() : std::string("odmowa logowania");
        };
    };

    // A new task: a refused log-in keeps the dialog open; a password dialog given up does not stop
    // the task, which is saved with the session's login and no password.
    MessageAnswerer messages;
    CTaskDlg dialog(*manager, cron, *cron.Find("Nocna"), session, nullptr);
    endLateIfStillOpen(dialog);
    prepare(dialog);
    std::string shownAccount;
    bool pendingAtStart = false, writtenAfterRefusal = true;
    // Runs when the dialog's modal loop starts handling events, so the controls are there and
    // DoModal below has not returned yet.
    QTimer::singleShot(0, &dialog, [&] {
        shownAccount = ui::windowText(ui::findDescendant(&dialog, 1216));
        pendingAtStart = dialog.AccountPending();
        setText(dialog, 1277, (folder_ / "archiwa").string());
        setText(dialog, 1256, (folder_ / "praca").string());
        qobject_cast<QAbstractButton*>(ui::findDescendant(&dialog, 1288))->click(); // chosen databases
        // Only client 4 is ticked; the office's row is part of the choice without it, as the last
        // dialog of this test shows.
        dialog.Selection()->Check({4});
        answers = {{"kopie", "złe"}};
        // The first OK gets the wrong password: a message, nothing written, the dialog still open.
        // The queue is then empty, so at the second OK the question counts as given up and the
        // task is saved without a password.
        dialog.HandleOK();
        writtenAfterRefusal = fs::exists(parameters);
        dialog.HandleOK(); // the password dialog given up
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shownAccount, "ksiegowa");
    EXPECT_TRUE(pendingAtStart) << "a new task of a database login needs its password";
    EXPECT_FALSE(writtenAfterRefusal);
    // The second question offers the session's account again, not the refused "kopie": a refused
    // log-in leaves no trace in the dialog.
    EXPECT_EQ(offered, (std::vector<std::string>{"ksiegowa", "ksiegowa"}));
    // Then, with no cron daemon running, its warning.
    ASSERT_GE(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "Nie można pobrać informacji o koncie!");
    EXPECT_EQ(messages.icons[0], QMessageBox::Critical);
    TaskParameters saved = readTaskParameters(parameters);
    EXPECT_EQ(saved.office.sqlUser, "ksiegowa");
    // The empty password is what the next dialog on this task recognises as still to be asked for.
    EXPECT_EQ(saved.office.sqlPassword, "");
    EXPECT_EQ(saved.userId, 7) << "the program user of the host";

    // Opened again, the task whose password was never given asks for it on OK.
    offered.clear();
    CTaskDlg asking(*manager, cron, *cron.Find("Nocna"), session, nullptr);
    endLateIfStillOpen(asking);
    prepare(asking);
    QTimer::singleShot(0, &asking, [&] {
        pendingAtStart = asking.AccountPending();
        answers = {{"kopie", "dobre"}};
        asking.HandleOK();
    });
    EXPECT_EQ(asking.DoModal(), IDOK);
    EXPECT_TRUE(pendingAtStart);
    EXPECT_EQ(offered, std::vector<std::string>{"ksiegowa"});
    // Covers both dialogs: one check for each answer, and none for the question given up in
    // between. Each is made against the office's own database.
    EXPECT_EQ(tried, (std::vector<std::string>{"kopie|złe|" + database.name(), "kopie|dobre|" + database.name()}));
    saved = readTaskParameters(parameters);
    EXPECT_EQ(saved.office.sqlUser, "kopie");
    EXPECT_EQ(saved.office.sqlPassword, "dobre");
    const std::string bytes = *base::readFileIfExists(parameters);
    EXPECT_EQ(bytes.find("dobre"), std::string::npos);
    EXPECT_EQ(bytes.find("sesyjne"), std::string::npos) << "the session's password is never copied into the task";

    // Opened again, the task keeps its log-in and its choice, and asks for nothing.
    offered.clear();
    // Starts as the opposite of what is expected, so the check fails if the code in the dialog
    // does not run.
    bool allAgain = true;
    std::vector<std::int32_t> chosenAgain;
    CTaskDlg again(*manager, cron, *cron.Find("Nocna"), session, nullptr);
    prepare(again);
    QTimer::singleShot(0, &again, [&] {
        shownAccount = ui::windowText(ui::findDescendant(&again, 1216));
        allAgain = qobject_cast<QAbstractButton*>(ui::findDescendant(&again, 1288))->isChecked();
        std::string error;
        for (const DatabaseRow& row : again.Selection()->Collect(error))
            chosenAgain.push_back(row.id);
        again.HandleOK();
    });
    EXPECT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(shownAccount, "kopie");
    EXPECT_TRUE(offered.empty());
    EXPECT_FALSE(allAgain);
    // The choice survives the file: the office first, then client 4, while client 3 stays
    // unticked.
    EXPECT_EQ(chosenAgain, (std::vector<std::int32_t>{kOfficeGroupId, 4})) << "the office row and the chosen client";
}

// OK asks for the archive folder, then the working folder, then the account's password, then the
// choice of databases, each in a message of its own that keeps the dialog open.
TEST_F(CronTasks, TaskDialogRefusesFoldersBeforeTheAccountAndTheAccountBeforeTheChoice)
{
    TaskDialogWorld world("ksiegowa");
    OfficeWithClients& office = world.office;
    CronTable cron(program_);
    const fs::path parameters = taskParametersPath("Nocna");
    // As the task manager adds it: active, its file not named yet.
    cron.Add({"Nocna", "/opt/qx/bin/rozadoruvevo", {}, {}, true});

    MessageAnswerer messages;
    auto manager = com::makeObject<CoComplexBackupTaskManager>();
    manager->SetCronTable(CronTable(program_));
    CTaskDlg dialog(*manager, cron, *cron.Find("Nocna"), office.session, nullptr);
    endLateIfStillOpen(dialog);
    int asked = 0;
    // Counts the question and gives it up each time, so the task goes on without a password and
    // the order of the checks can be followed.
    dialog.m_askAccount = [&](std::string&, std::string&) { return ++asked, false; };
    struct Step {
        std::size_t messages;
        int asked;
    };
    std::vector<Step> steps;
    const auto ok = [&] {
        dialog.HandleOK();
        // Keeps the running totals after each OK, so that the check that stopped it can be told
        // from which number rose.
        steps.push_back({messages.texts.size(), asked});
    };
    QTimer::singleShot(0, &dialog, [&] {
        ok();
        setText(dialog, 1277, (folder_ / "archiwa").string());
        ok();
        setText(dialog, 1256, (folder_ / "praca").string());
        qobject_cast<QAbstractButton*>(ui::findDescendant(&dialog, 1288))->click(); // chosen: the office row
        // Takes out the office's row, id -1, which would otherwise count as a chosen database and
        // let the third OK through.
        dialog.Selection()->Grid()->RemoveId(-1, 0);
        ok();
        dialog.Selection()->Check({4});
        ok();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The task, confirmed active: without a cron daemon the last OK warns that it will not run.
    std::vector<std::string> expected{"Musisz wybrać folder archiwum.", "Musisz wybrać folder roboczy.",
                                      "Musisz wybrać przynajmniej jeden podmiot z listy"};
    if (!cronDaemonRunning())
        expected.push_back(cronDaemonMissingMessage());
    EXPECT_EQ(messages.texts, expected);
    EXPECT_EQ(messages.icons, std::vector<QMessageBox::Icon>(expected.size(), QMessageBox::Warning));
    ASSERT_EQ(steps.size(), 4u);
    // The first two OKs stop at the folders, before the account is asked for. The third asks once
    // and then stops at the empty choice; the fourth asks again, since giving up settles nothing,
    // and saves.
    const int askedAt[] = {0, 0, 1, 2};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // The first three OKs add one message each: 1, 2, 3. The fourth adds the warning about
        // cron only where no daemon runs, so its total is 3 or 4 and is taken from the expected
        // list.
        EXPECT_EQ(steps[i].messages, i < 3 ? i + 1 : expected.size()) << "OK " << i;
        EXPECT_EQ(steps[i].asked, askedAt[i]) << "OK " << i;
    }
    // Client 4 alone: the office's row was removed from the choice and is not counted among the
    // clients in any case.
    EXPECT_EQ(readTaskParameters(parameters).clients.size(), 1u);
}

// A clients list that cannot be read leaves the page with what it has, without a word and
// without a log line; the folders read from the task still come.
TEST_F(CronTasks, TaskDialogWithAnUnreadableClientsListShowsWhatItHas)
{
    TaskDialogWorld world("ksiegowa");
    // Renaming the table makes the query for clients fail while the connection itself stays good.
    world.office.database.exec("ALTER TABLE qkh__Kontrahent RENAME TO qkh__Stary");
    CronTable cron(program_);
    cron.Add({"Nocna", "/opt/qx/bin/rozadoruvevo", taskParametersPath("Nocna"), {}, false});
    auto manager = com::makeObject<CoComplexBackupTaskManager>();
    manager->SetCronTable(CronTable(program_));
    const controls::testing::LoggedWarnings warnings;
    CTaskDlg dialog(*manager, cron, *cron.Find("Nocna"), world.office.session, nullptr);
    endLateIfStillOpen(dialog);
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.isVisible());
        dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(controls::testing::LoggedWarnings::own(), std::vector<std::string>{});
}

// A list of databases that cannot be read and a task that cannot be saved end silently: the page opens
// with what it has, OK keeps it open, and neither the user nor the error log hears of it.
TEST_F(CronTasks, TaskDialogFailuresEndSilently)
{
    TaskDialogWorld world("");
    const struct {
        const char* name;
        const char* task;
        bool listReadable;
    } cases[] = {{"the list cannot be read", "Nocna", false}, {"the task cannot be saved", "Dzienna", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one database, so the second has to undo the rename of the first. With
        // IF EXISTS it also works when the table was never renamed.
        world.office.database.exec(c.listReadable ? "ALTER TABLE IF EXISTS qkh_Przeniesiona RENAME TO qkh__Kontrahent"
                                                  : "ALTER TABLE qkh__Kontrahent RENAME TO qkh_Przeniesiona");
        CronTable cron(program_);
        // A folder where the task's file would go: it cannot be written.
        if (c.listReadable)
            fs::create_directories(taskParametersPath(c.task));
        cron.Add({c.task, "/opt/qx/bin/rozadoruvevo", {}, {}, false});
        MessageAnswerer messages;
        auto manager = com::makeObject<CoComplexBackupTaskManager>();
        manager->SetCronTable(CronTable(program_));
        CTaskDlg dialog(*manager, cron, *cron.Find(c.task), world.office.session, nullptr);
        endLateIfStillOpen(dialog);
        const controls::testing::LoggedWarnings warnings;
        bool stayed = false;
        QTimer::singleShot(0, &dialog, [&] {
            // Only the second case presses OK. The first just opens and closes, which is why
            // "stayed" is expected to equal listReadable.
            if (c.listReadable) {
                setText(dialog, 1277, (folder_ / "archiwa").string());
                setText(dialog, 1256, (folder_ / "praca").string());
                dialog.HandleOK();
                stayed = dialog.isVisible();
            }
            dialog.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(stayed, c.listReadable) << "OK keeps the dialog open";
        EXPECT_EQ(messages.texts, std::vector<std::string>{});
        EXPECT_EQ(warnings.own(), std::vector<std::string>{});
        // Clears away the folder that blocked the file, which would otherwise stand in the way of
        // a later task of that name.
        fs::remove_all(taskParametersPath(c.task));
    }
}

// "Zadanie aktywne" shows the task's own state, also before its settings were ever confirmed; OK
// saves nothing without the program user of the host.
TEST_F(CronTasks, TaskDialogShowsTheTasksStateAndSavesOnlyWithTheProgramUser)
{
    TaskDialogWorld world("");
    for (const bool withUser : {false, true}) {
        SCOPED_TRACE(withUser);
        CronTable cron(program_);
        cron.Add({"Nocna", "/opt/qx/bin/rozadoruvevo", {}, {}, false});
        auto manager = com::makeObject<CoComplexBackupTaskManager>();
        manager->SetCronTable(CronTable(program_));
        // A copy, so that taking away the instance in the first round does not reach the second.
        WizardSession session = world.office.session;
        if (!withUser)
            session.instance = nullptr;
        MessageAnswerer messages;
        CTaskDlg dialog(*manager, cron, *cron.Find("Nocna"), session, nullptr);
        endLateIfStillOpen(dialog);
        bool active = true, stayed = false;
        QTimer::singleShot(0, &dialog, [&] {
            active = qobject_cast<QAbstractButton*>(ui::findDescendant(&dialog, 1047))->isChecked();
            setText(dialog, 1277, (folder_ / "archiwa").string());
            setText(dialog, 1256, (folder_ / "praca").string());
            dialog.HandleOK();
            stayed = dialog.isVisible();
            // Closes the dialog of the round in which OK was refused. The result of DoModal is not
            // checked, as the two rounds end differently.
            dialog.EndDialog(IDCANCEL);
        });
        dialog.DoModal();
        EXPECT_FALSE(active);
        EXPECT_EQ(stayed, !withUser);
        EXPECT_EQ(fs::exists(taskParametersPath("Nocna")), withUser);
        try {
            // Frees the name for the next round. In the round without a user no file was written,
            // so the deletion removes the task and then reports the missing file; any other code
            // would mean something else went wrong.
            cron.Delete("Nocna");
        } catch (const base::Error& e) {
            EXPECT_EQ(e.hr(), E_UNEXPECTED) << "the task goes without its file";
        }
    }
}

// Ctrl+Tab and Ctrl+Page Down step to the next page, Ctrl+Shift+Tab and Ctrl+Page Up back, round
// from either end.
TEST_F(CronTasks, TaskDialogPagesStepWithCtrlTabAndCtrlPageKeys)
{
    TaskDialogWorld world("");
    OfficeWithClients& office = world.office;
    CronTable cron(program_);
    cron.Add({"Nocna", "/opt/qx/bin/rozadoruvevo", taskParametersPath("Nocna"), {}, false, {}, {}});
    auto manager = com::makeObject<CoComplexBackupTaskManager>();
    manager->SetCronTable(CronTable(program_));
    CTaskDlg dialog(*manager, cron, *cron.Find("Nocna"), office.session, nullptr);
    std::vector<int> shown;
    QTimer::singleShot(0, &dialog, [&] {
        // Shift with Tab reaches a Qt program as Key_Backtab, so the step back is sent as that key
        // and not as Key_Tab.
        const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
            {Qt::Key_Tab, Qt::ControlModifier},
            {Qt::Key_PageDown, Qt::ControlModifier},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
            {Qt::Key_PageUp, Qt::ControlModifier}};
        for (const auto& [key, modifiers] : keys) {
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, key, modifiers);
            // The list of schedule kinds is on the second of two pages, so 1 means that page is
            // showing. From the first page, Ctrl+Tab gives 1, Ctrl+Page Down goes round to 0,
            // Ctrl+Shift+Tab goes round backwards to 1, and Ctrl+Page Up gives 0.
            shown.push_back(ui::findDescendant(&dialog, 1292)->isVisible() ? 1 : 0);
        }
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(shown, (std::vector<int>{1, 0, 1, 0}));
}

// The schedule page: a new task shows the daily 16:00 run; folders that are not there, and a weekly
// run without days, are refused and nothing is written; the chosen days and time go into the crontab
// and come back.
TEST_F(CronTasks, TaskDialogSchedulePageWritesTheRunIntoTheCrontabAndShowsItAgain)
{
    app::testing::TestHost host;
    testing::registerWindowClasses();
    OfficeWithClients office;
    WizardSession& session = office.session;
    session.instance = host.app.Instance();
    session.office = {kOfficeGroupId, "(local)", "", "", office.database.name(), "Biuro", true};
    CronTable cron(program_);
    auto manager = com::makeObject<CoComplexBackupTaskManager>();
    manager->SetCronTable(CronTable(program_));
    // Added through the manager and not by hand, so the dialog meets a new task exactly as the
    // program makes one.
    ASSERT_EQ(manager->AddTask("Nocna"), S_OK);
    const std::string added = table();

    const auto kinds = [](CTaskDlg& dialog) { return qobject_cast<QComboBox*>(ui::findDescendant(&dialog, 1292)); };
    // The seven day buttons have consecutive ids from 1293, Monday at index 0 to Sunday at index
    // 6, in the order of the bits in a schedule.
    const auto day = [](CTaskDlg& dialog, int index) {
        return qobject_cast<QAbstractButton*>(ui::findDescendant(&dialog, 1293 + index));
    };
    MessageAnswerer messages; // the warning when no cron daemon runs
    CTaskDlg dialog(*manager, cron, *cron.Find("Nocna"), session, nullptr);
    dialog.m_checkLogin = [](const DatabaseRow&) { return std::string(); };
    std::string shownKind, shownTime, summary;
    bool daysEnabled = true, refusedOnSchedulePage = false;
    std::string tableAfterRefusal;
    bool archiveFolderFocused = false, offeredActive = false;
    QTimer::singleShot(0, &dialog, [&] {
        offeredActive = qobject_cast<QAbstractButton*>(ui::findDescendant(&dialog, 1047))->isChecked();
        shownKind = kinds(dialog)->currentText().toStdString();
        shownTime = ui::windowText(ui::findDescendant(&dialog, 1290));
        daysEnabled = day(dialog, 0)->isEnabled();
        archiveFolderFocused = dialog.focusWidget() == ui::findDescendant(&dialog, 1277);
        setText(dialog, 1277, (folder_ / "archiwa").string());
        setText(dialog, 1256, (folder_ / "praca").string());
        kinds(dialog)->setCurrentIndex(1); // weekly, no day yet
        dialog.HandleOK();
        // The refusal must also bring up the page with the fault: OK was pressed on the first
        // page, and now the schedule's list shows and the archive folder is hidden.
        refusedOnSchedulePage = dialog.isVisible() && dialog.HasErrors() &&
                                ui::findDescendant(&dialog, 1292)->isVisible() &&
                                !ui::findDescendant(&dialog, 1277)->isVisible();
        tableAfterRefusal = table();
        day(dialog, 1)->click(); // Tuesday
        day(dialog, 6)->click(); // Sunday
        setText(dialog, 1290, "5:45");
        // Read before OK, so the sentence must follow the controls as they change; "5:45" as typed
        // already reads 05:45 there.
        summary = ui::windowText(ui::findDescendant(&dialog, 1301));
        // Folders not there yet are the run's to meet: the task is saved with them.
        setText(dialog, 1277, (folder_ / "brak").string());
        setText(dialog, 1256, (folder_ / "brak").string());
        dialog.HandleOK();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shownKind, "Codziennie");
    EXPECT_EQ(shownTime, "16:00");
    EXPECT_FALSE(daysEnabled) << "days of the week belong to the weekly run";
    EXPECT_TRUE(archiveFolderFocused) << "the dialog opens in the archive folder";
    EXPECT_TRUE(refusedOnSchedulePage);
    EXPECT_EQ(tableAfterRefusal, added);
    EXPECT_EQ(summary, "Zadanie będzie uruchamiane co tydzień (wtorek, niedziela) o 05:45.");
    // Tuesday is 2 to cron and Sunday 0, so ticking Tuesday first still gives "0,2"; 5:45 becomes
    // minute 45, hour 5.
    EXPECT_NE(table().find("45 5 * * 0,2 '"), std::string::npos) << table();
    // Inactive only until its settings are confirmed: the new task's dialog offers it active.
    EXPECT_TRUE(offeredActive);
    EXPECT_TRUE(cron.Find("Nocna")->enabled);

    // A new dialog on the task read from the crontab, so the days and the time shown can come only
    // from the line just written.
    CTaskDlg again(*manager, cron, *cron.Find("Nocna"), session, nullptr);
    std::vector<bool> days;
    QTimer::singleShot(0, &again, [&] {
        shownKind = kinds(again)->currentText().toStdString();
        shownTime = ui::windowText(ui::findDescendant(&again, 1290));
        for (int i = 0; i < kDaysInWeek; ++i)
            days.push_back(day(again, i)->isChecked());
        again.HandleOK();
    });
    EXPECT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(shownKind, "Co tydzień");
    EXPECT_EQ(shownTime, "05:45");
    EXPECT_EQ(days, (std::vector<bool>{false, true, false, false, false, false, true}));
}

// "Ustaw hasło" asks for the password of the account typed in the edit and says nothing of a log-in
// refused: only OK does. The page is of a fixed size and has its note under the account.
TEST_F(CronTasks, TaskDialogSetPasswordTakesTheTypedAccountAndSaysNothingOfARefusal)
{
    TaskDialogWorld world("ksiegowa");
    CronTable cron(program_);
    cron.Add({"Nocna", "/opt/qx/bin/rozadoruvevo", taskParametersPath("Nocna"), {}, false});
    const auto manager = com::makeObject<CoComplexBackupTaskManager>();
    MessageAnswerer messages;
    CTaskDlg dialog(*manager, cron, *cron.Find("Nocna"), world.office.session, nullptr);
    endLateIfStillOpen(dialog);
    std::vector<std::string> offered;
    std::string password = "złe";
    // The password is captured by reference: the same button first brings a refused log-in and,
    // after the variable changes, an accepted one.
    dialog.m_askAccount = [&](std::string& account, std::string& given) {
        offered.push_back(account);
        given = password;
        return true;
    };
    dialog.m_checkLogin = [](const DatabaseRow& login) {
        return login.sqlPassword == "dobre" ? std::string() : std::string("odmowa logowania");
    };
    // Each variable starts as the opposite of what is expected, so a step that never ran cannot
    // pass.
    bool editable = false, pendingAfterRefusal = false, pendingAfterTaken = true, note = false;
    std::size_t messagesAfterRefusal = 1;
    std::string shown;
    DWORD style = WS_THICKFRAME;
    QTimer::singleShot(0, &dialog, [&] {
        style = ui::windowStyle(&dialog);
        note = ui::findDescendant(&dialog, 1287) != nullptr;
        auto* account = qobject_cast<QLineEdit*>(ui::findDescendant(&dialog, 1216));
        editable = account && !account->isReadOnly();
        setText(dialog, 1216, "kopie");
        auto* set = qobject_cast<QAbstractButton*>(ui::findDescendant(&dialog, 1053));
        set->click();
        // Lets whatever the click has posted run before the messages are counted, so a late
        // message box would not be missed.
        QApplication::processEvents();
        pendingAfterRefusal = dialog.AccountPending();
        messagesAfterRefusal = messages.texts.size();
        password = "dobre";
        set->click();
        pendingAfterTaken = dialog.AccountPending();
        shown = ui::windowText(ui::findDescendant(&dialog, 1216));
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_TRUE(editable);
    EXPECT_TRUE(note);
    EXPECT_EQ(style & WS_THICKFRAME, 0u);
    EXPECT_EQ(offered, (std::vector<std::string>{"kopie", "kopie"}));
    EXPECT_EQ(messagesAfterRefusal, 0u);
    EXPECT_TRUE(pendingAfterRefusal);
    EXPECT_FALSE(pendingAfterTaken);
    EXPECT_EQ(shown, "kopie");
    // The accepted log-in is held by the dialog as soon as the button is used, with no OK pressed.
    EXPECT_EQ(dialog.Login().sqlUser, "kopie");
}

// The account dialog has no band; it opens with the keyboard on its first field, the account.
TEST_F(CronTasks, AccountDialogOpensOnTheAccountWithoutABand)
{
    app::testing::TestHost host;
    testing::registerWindowClasses();
    CUstawHasloDlg dialog("kopie", nullptr);
    bool band = true;
    int focused = 0;
    QTimer::singleShot(0, &dialog, [&] {
        band = ui::findDescendant(&dialog, 7012) != nullptr;
        dialog.activateWindow();
        // Until the window is active the application has no focus widget. If it does not become
        // active in time, the id stays 0 and the comparison fails.
        if (QTest::qWaitForWindowActive(&dialog) && QApplication::focusWidget())
            focused = ui::controlId(QApplication::focusWidget());
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_FALSE(band);
    EXPECT_EQ(focused, 1216);
}

TEST_F(CronTasks, AccountDialogKeepsAskingWhileTheTwoPasswordsDiffer)
{
    app::testing::TestHost host;
    testing::registerWindowClasses();
    MessageAnswerer messages;
    CUstawHasloDlg dialog("kopie", nullptr);
    bool openAfterMismatch = false;
    QTimer::singleShot(0, &dialog, [&] {
        setText(dialog, 1217, "Hasło1");
        // Differs from the first password only in the case of one letter, so a comparison that
        // ignores case would let it through.
        setText(dialog, 1010, "hasło1");
        dialog.HandleOK();
        openAfterMismatch = dialog.isVisible();
        // Only the repetition is typed again; the refusal must have left the first password in its
        // field for the second OK to succeed.
        setText(dialog, 1010, "Hasło1");
        dialog.HandleOK();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(openAfterMismatch);
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Hasła nie pasują do siebie! Spróbuj ponownie."});
    EXPECT_EQ(dialog.Account(), "kopie");
    EXPECT_EQ(dialog.Password(), "Hasło1");
}

// F1 in the account dialog asks the window that opened it for its help.
TEST_F(CronTasks, AccountDialogLeavesItsHelpToTheWindowThatAsks)
{
    app::testing::TestHost host;
    testing::registerWindowClasses();
    // A parent window that counts the help requests it gets and answers 1. It is declared before
    // the dialog and so outlives it.
    struct Asking : ui::WindowT<QWidget> {
        Asking()
        {
            onMessage(controls::WM_COMMANDHELP, [this](WPARAM, LPARAM) -> LRESULT {
                ++asked;
                return 1;
            });
        }
        int asked = 0;
    } parent;
    CUstawHasloDlg dialog("kopie", &parent);
    QTimer::singleShot(0, &dialog, [&] {
        dialog.activateWindow();
        if (QTest::qWaitForWindowActive(&dialog))
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_F1);
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    // Exactly one request: F1 must reach the parent, and must not be passed on twice on its way up
    // from the focused field.
    EXPECT_EQ(parent.asked, 1);
}

} // namespace
} // namespace qx::complex
