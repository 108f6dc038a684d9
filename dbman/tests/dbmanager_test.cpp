#include "dbman/core/dbmanager.h"
#include "dbman/core/properties.h"
#include "fixture.h"
#include "platform/base/files.h"
#include "platform/dbsrv/catalog.h"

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
    dbsrv::setDatabaseComment(*server, name, R"({"velqvpdm":"true","nazwa":"Firma A","dbver":1.5})");
    dbsrv::setDatabaseComment(*server, other, "obcy opis");
    dbsrv::useDatabase(*server, name);

    RecordingEvents events;
    CDbManager manager(events);
    manager.takeConnection(server);
    TempFolder logs;
    manager.setLogFolder(logs.path() / "Log");
    ASSERT_TRUE(manager.OpenLog(name));

    EXPECT_EQ(manager.GetExtendedProperty("nazwa").toString().toStdString(), "Firma A");
    EXPECT_TRUE(manager.GetExtendedProperty("BETA").isUndefined());
    EXPECT_EQ(manager.GetDbVersion(), "") << "a version that is not a text";

    EXPECT_TRUE(manager.SetExtendedProperty("BETA", "1"));
    manager.SetVersions("1.2.0", "1.2");
    const auto properties = readProperties(*server, name);
    EXPECT_EQ(properties->text("BETA"), "1");
    EXPECT_EQ(properties->text("wer"), "1.2.0");
    EXPECT_EQ(manager.GetDbVersion(), "1.2");
    EXPECT_EQ(properties->text("nazwa"), "Firma A") << "the others stay";

    dbsrv::useDatabase(*server, other);
    EXPECT_TRUE(manager.GetExtendedProperty("dbver").isUndefined());
    manager.SetVersions("1.2.0", "1.2"); // returns: the report alone is told
    EXPECT_EQ(dbsrv::databaseComment(*server, other), "obcy opis");
    manager.closeLog();

    const auto report = base::readFileIfExists(logs.path() / "Log" / (name + ".txt"));
    ASSERT_TRUE(report);
    EXPECT_EQ(*report, "Wartość wersji została zmodyfikowana\nBłąd modyfikacji wartości wersji: 80004005: Opis bazy "
                       "danych „" + other + "” nie pochodzi z programu; program go nie zmieni.\n");
}

TEST(DbManager, EnsureFolderMakesAMissingFolderAndAReportOpenedTwiceGrows)
{
    RecordingEvents events;
    CDbManager manager(events);
    TempFolder folder;
    base::writeFileAtomically(folder.path() / "plik", "x");
    EXPECT_FALSE(CDbManager::EnsureFolder(folder.path() / "plik" / "Log"));
    EXPECT_TRUE(CDbManager::EnsureFolder(folder.path() / "Log"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "Log"));
    EXPECT_TRUE(CDbManager::EnsureFolder(folder.path() / "Log")) << "one that is there";

    manager.setLogFolder(folder.path() / "plik" / "Log");
    EXPECT_FALSE(manager.OpenLog("a"));
    manager.WriteLog("nic\n");

    manager.setLogFolder(folder.path() / "Log");
    ASSERT_TRUE(manager.OpenLog("a"));
    manager.WriteLog("raz\n");
    ASSERT_TRUE(manager.OpenLog("a"));
    manager.WriteLog("dwa\n");
    manager.closeLog();
    EXPECT_EQ(base::readFileIfExists(folder.path() / "Log" / "a.txt"), "raz\ndwa\n");
}

} // namespace
} // namespace qx::dbman
