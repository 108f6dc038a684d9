/*
 * Drives the property and report side of the database manager against a live server and real
 * folders. The manager is handed a shared connection, and its reads and writes follow whatever
 * database that connection is in, so a test steers it by switching the connection. Properties live
 * as JSON in the database's comment, and what happens to the versions is told in a report file
 * that must be opened first and closed before it is read. RecordingEvents stands in for the user
 * interface, and databases and folders are dropped when their guards go out of scope.
 */
#include "dbman/core/dbmanager.h"
#include "dbman/core/properties.h"
#include "dbman/objects/validator.h"
#include "fixture.h"
#include "platform/base/files.h"
#include "platform/dbsrv/catalog.h"

#include <QtCore/QScopeGuard>

#include <cstdlib>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qx::dbman {
namespace {

using namespace testing;
using ::testing::HasSubstr;

TEST(DbManager, ReadsAndWritesThePropertiesOfTheCurrentDatabaseAndReportsAVersionItCannotWrite)
{
    auto server = serverConnection();
    const std::string name = uniqueName("Firma");
    const std::string other = uniqueName("Obca");
    DropAtEnd drop({name, other});
    dbsrv::createDatabase(*server, name);
    dbsrv::createDatabase(*server, other);
    // The dbver here is the JSON number 1.5, not a text, so GetDbVersion must answer with an empty
    // text rather than "1.5".
    dbsrv::setDatabaseComment(*server, name, R"({"velqvpdm":"true","nazwa":"Firma A","dbver":1.5})");
    dbsrv::setDatabaseComment(*server, other, "obcy opis");
    dbsrv::useDatabase(*server, name);

    RecordingEvents events;
    CDbManager manager(events);
    manager.takeConnection(server);
    TempFolder logs;
    manager.setLogFolder(logs.path() / "Log");
    // The report has to be open before SetVersions, because both its success and its failure are
    // checked through the lines written here.
    ASSERT_TRUE(manager.OpenLog(name));

    EXPECT_EQ(manager.GetExtendedProperty("nazwa").toString().toStdString(), "Firma A");
    EXPECT_TRUE(manager.GetExtendedProperty("BETA").isUndefined());
    EXPECT_EQ(manager.GetDbVersion(), "") << "a version that is not a text";

    EXPECT_TRUE(manager.SetExtendedProperty("BETA", "1"));
    // The first argument lands under "wer" and the second is what GetDbVersion reads back;
    // swapping them would store 1.2 as the program's version.
    manager.SetVersions("1.2.0", "1.2");
    const auto properties = readProperties(*server, name);
    EXPECT_EQ(properties->text("BETA"), "1");
    EXPECT_EQ(properties->text("wer"), "1.2.0");
    EXPECT_EQ(manager.GetDbVersion(), "1.2");
    EXPECT_EQ(properties->text("nazwa"), "Firma A") << "the others stay";

    // The manager shares this connection, so the switch alone points its next calls at the foreign
    // database. Its comment is plain text, so no property can be read from it and none may be
    // written over it.
    dbsrv::useDatabase(*server, other);
    EXPECT_TRUE(manager.GetExtendedProperty("dbver").isUndefined());
    manager.SetVersions("1.2.0", "1.2"); // returns: the report alone is told
    EXPECT_EQ(dbsrv::databaseComment(*server, other), "obcy opis");
    manager.closeLog();

    const auto report = base::readFileIfExists(logs.path() / "Log" / (name + ".txt"));
    ASSERT_TRUE(report);
    // One line for each SetVersions call: the first succeeded, the second failed with E_FAIL,
    // printed as 80004005. Setting BETA leaves no line of its own.
    EXPECT_EQ(*report, "Wartość wersji została zmodyfikowana\nBłąd modyfikacji wartości wersji: 80004005: Opis bazy "
                       "danych „" + other + "” nie pochodzi z programu; program go nie zmieni.\n");
}

// Property names and the marker's value compare without case, as the server compares them: a name
// set again keeps the one property.
TEST(DbManager, PropertyNamesAndTheMarkerCompareWithoutCase)
{
    auto properties = DatabaseProperties::parse(std::string(R"({"VelQvPdm":"TRUE","NAZWA":"Firma A"})"));
    ASSERT_TRUE(properties);
    EXPECT_TRUE(properties->has("velqvpdm"));
    EXPECT_EQ(properties->text("nazwa"), "Firma A");
    properties->set("Nazwa", "Firma B");
    // Setting "Nazwa" replaces the value but keeps the first spelling of the key, "NAZWA", and
    // does not add a second entry.
    EXPECT_EQ(properties->serialize(), R"({"NAZWA":"Firma B","VelQvPdm":"TRUE"})");

    auto server = serverConnection();
    const std::string name = uniqueName("Wielkie");
    DropAtEnd drop({name});
    dbsrv::createDatabase(*server, name);
    dbsrv::setDatabaseComment(*server, name, R"({"VELQVPDM":"True","nazwa":"Firma A"})");
    RecordingEvents events;
    CDbValidator validator(events);
    validator.takeConnection(server);
    EXPECT_TRUE(validator.isVelPdm(name, "velqvpdm"));
}

TEST(DbManager, EnsureFolderMakesAMissingFolderAndAReportOpenedTwiceGrows)
{
    RecordingEvents events;
    CDbManager manager(events);
    TempFolder folder;
    base::writeFileAtomically(folder.path() / "plik", "x");
    // One level only: a folder whose parent is missing, or is a file, is not made.
    for (const auto& unmade : {folder.path() / "plik" / "Log", folder.path() / "brak" / "Log"}) {
        EXPECT_FALSE(CDbManager::EnsureFolder(unmade)) << unmade;
        manager.setLogFolder(unmade);
        EXPECT_FALSE(manager.OpenLog("a")) << unmade;
        // The log could not be opened, so this write has nowhere to go; it must return quietly,
        // since an exception would fail the test.
        manager.WriteLog("nic\n");
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "brak"));
    EXPECT_TRUE(CDbManager::EnsureFolder(folder.path() / "Log"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "Log"));
    EXPECT_TRUE(CDbManager::EnsureFolder(folder.path() / "Log")) << "one that is there";

    manager.setLogFolder(folder.path() / "Log");
    ASSERT_TRUE(manager.OpenLog("a"));
    manager.WriteLog("raz\n");
    // While one object keeps the log open it is its alone.
    CDbManager other(events);
    other.setLogFolder(folder.path() / "Log");
    // The refusal must come from the open log of the first manager, as the folder exists and the
    // name is the same.
    EXPECT_FALSE(other.OpenLog("a"));
    // Opening again through the object that already holds the log succeeds and appends: "raz"
    // written before it is still there in front of "dwa".
    ASSERT_TRUE(manager.OpenLog("a"));
    manager.WriteLog("dwa\n");
    manager.closeLog();
    EXPECT_EQ(base::readFileIfExists(folder.path() / "Log" / "a.txt"), "raz\ndwa\n");

    // A first run: the program's state folder is not there yet, and its report folder is made.
    const std::string stateBefore = std::getenv("XDG_STATE_HOME");
    // Runs on every way out of the test, a failed ASSERT included, so later tests in this process
    // get their own state folder back.
    const auto restore = qScopeGuard([&] { ::setenv("XDG_STATE_HOME", stateBefore.c_str(), 1); });
    ::setenv("XDG_STATE_HOME", (folder.path() / "nowy" / "stan").c_str(), 1);
    // No setLogFolder here, so the manager falls back on the folder it derives from the changed
    // variable.
    CDbManager firstRun(events);
    ASSERT_TRUE(firstRun.OpenLog("a"));
    EXPECT_TRUE(std::filesystem::exists(firstRun.GetLogPath()));
    // Three steps up strip the file name, the report folder and the program's folder, which leaves
    // the state folder itself.
    EXPECT_EQ(firstRun.GetLogPath().parent_path().parent_path().parent_path(), folder.path() / "nowy" / "stan");
}

} // namespace
} // namespace qx::dbman
