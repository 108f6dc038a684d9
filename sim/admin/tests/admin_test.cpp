// The administration stand-in's archive and restore of a company database, through the backup
// manager's dialogs answered as a user answers them: where the archive goes, which archive comes
// back, and what a cancel or a failure leaves.

#include "sim/admin/admin.h"

#include "archive_support.h"
#include "login/backup/folders.h"
#include "login/com/codbbackupman.h"
#include "platform/ado/connection_string.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/class_registry.h"
#include "sim/companydb/companydb.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qx::sim {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using testing::ArchiveCommand;
using testing::runThroughAdmin;
using Answers = login::testing::ArchiveDialogAnswers;

// Gives each test its own company database and two archive folders, and registers the backup
// manager and the administration object, which the tests create by class id.
class AdminArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const fs::path& folder : {first, second})
            fs::create_directories(folder);
        createCompanyDatabase(server.connectionString(), company);
        // Spaces, Polish letters and typographic quotes in the name let a later comparison show
        // that text survives the way into an archive and back.
        exec("UPDATE pd_Firma SET fi_Nazwa = 'Młyn „Pod Lipą”'");
    }
    void TearDown() override
    {
        // FORCE ends sessions still connected to the database, which would otherwise make the drop
        // fail.
        server.exec("DROP DATABASE IF EXISTS " + company + " WITH (FORCE)");
        login::RemoveFolderTree(root);
    }
    // A new connection for each statement: the fixture keeps no session of its own open across an
    // archive or a restore, and after a restore it reads the database that is there now.
    std::shared_ptr<ado::Connection> connect()
    {
        auto descriptor = ado::ConnectionString::parse(server.connectionString());
        descriptor.catalog = company;
        auto connection = ado::Connection::create();
        connection->open(descriptor.format());
        return connection;
    }
    void exec(const std::string& sql) { connect()->executeNoRecords(sql); }
    std::string value(const std::string& sql) { return connect()->execute(sql)->fields()[0L].value().toText(); }
    std::string name() { return value("SELECT fi_Nazwa FROM pd_Firma"); }
    // The stamp of the last archive and the date the administration object hands to the office.
    bool stamped()
    {
        // The stamp is read twice, through the object's get_DataArchiwum and straight from
        // pd_Parametr. The user looked for is the one runThroughAdmin passes to Archiwizuj.
        com::ComPtr<entara::IFirmaQX> opened;
        const auto admin = com::ComPtr<entara::IAdminQX>::create(entara::CLSID_AdminQX);
        admin->put_Serwer("(local)");
        admin->put_AutWindows(1);
        com::ComPtr<entara::IFirmyQX> companies;
        EXPECT_EQ(admin->get_Firmy(companies.put()), S_OK);
        EXPECT_EQ(companies->Otworz(company.c_str(), opened.put()), S_OK);
        com::Variant date;
        EXPECT_EQ(opened->get_DataArchiwum(&date), S_OK);
        const bool stampedByTheUser =
            value("SELECT count(*) FROM pd_Parametr WHERE pdp_ArchDataOst IS NOT NULL AND pdp_ArchUzytkOst = 'Ewa Żak'") ==
            "1";
        // Both readings must agree, so the returned value speaks for the table and for the
        // interface, also when the test expects no stamp.
        EXPECT_EQ(stampedByTheUser, !date.isNull() && !date.isEmpty());
        return stampedByTheUser;
    }
    static std::vector<std::string> entries(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // A directory iterator promises no order; sorting lets the tests compare whole lists.
        std::ranges::sort(names);
        return names;
    }
    fs::path archiveIn(const fs::path& folder) const { return folder / (company + ".iar"); }

    // Declared before company, whose name is built from the server's. Members are initialised in
    // this order, as are root and the two folders under it.
    ado::testing::TestDatabase server;
    const std::string company = server.name() + "_arch";
    // The process id keeps test programs running side by side out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("qx-sim-archiwa-" + std::to_string(::getpid()));
    const fs::path first = root / "pierwszy", second = root / "drugi";
    com::ClassRegistration backups = com::registerClass<login::CoDbBackupMan>();
    com::ClassRegistration administration = com::registerClass<CAdminQX>();
};

TEST_F(AdminArchive, TheArchiveGoesWhereTheUserChoosesAndThatFolderIsOfferedNextTime)
{
    const auto made = runThroughAdmin(ArchiveCommand::Archive, company, Answers::Folder(first.string()));
    ASSERT_EQ(made.result, S_OK) << made.failure;
    EXPECT_THAT(entries(first), Each(StartsWith(company + ".i"))) << "the archive's volumes alone, under its name";
    // Needed beside the check above, since Each also holds for an empty folder.
    EXPECT_THAT(entries(first), Contains(company + ".iar"));
    EXPECT_TRUE(stamped());

    // The second archive of the same name asks before it replaces the first.
    const auto again = runThroughAdmin(ArchiveCommand::Archive, company, Answers{});
    // These answers name no folder, so the one offered stands and the new archive meets the old
    // one there, which is what brings up the question.
    ASSERT_EQ(again.result, S_OK) << again.failure;
    EXPECT_THAT(again.shownFolders, ElementsAre(first.string()));
    ASSERT_EQ(again.questions.size(), 1u);
    EXPECT_THAT(again.questions[0], HasSubstr("już istnieje"));
    EXPECT_THAT(entries(first), Each(StartsWith(company + ".i")));
}

TEST_F(AdminArchive, ACancelledOrFailedArchiveLeavesNothingAndAFailureSaysWhy)
{
    // The false makes the user cancel the dialog after a folder has been filled in; nothing may be
    // written or stamped by then.
    const auto cancelled =
        runThroughAdmin(ArchiveCommand::Archive, company, Answers::Folder(first.string(), false));
    EXPECT_EQ(cancelled.result, S_FALSE);
    EXPECT_TRUE(fs::is_empty(first));
    EXPECT_FALSE(stamped());

    // A folder under a file: no archive can be written there, whoever runs the test.
    std::ofstream(root / "plik.txt") << "nie folder";
    const fs::path notAFolder = root / "plik.txt" / "archiwa";
    const auto failed = runThroughAdmin(ArchiveCommand::Archive, company, Answers::Folder(notAFolder.string()));
    // A cancel and a failed archive give the same S_FALSE, so the result alone does not tell them
    // apart; the tip does.
    EXPECT_EQ(failed.result, S_FALSE) << "the sheet stays open to be changed or closed";
    ASSERT_EQ(failed.tips.size(), 1u);
    EXPECT_THAT(failed.tips[0], HasSubstr("Podmiot nie został zarchiwizowany\n"));
    EXPECT_THAT(failed.tips[0], HasSubstr("„" + notAFolder.string() + "”")) << "the folder is named";
    EXPECT_FALSE(stamped());
    // The text file and the two folders are what the test made itself, so a stray file or folder
    // left by the failed attempt would show here.
    EXPECT_THAT(entries(root), ElementsAre("drugi", "pierwszy", "plik.txt"));
}

TEST_F(AdminArchive, ARestoreTakesTheChosenArchiveOnlyOnceTheUserAgreed)
{
    // Three names mark three states: the first folder's archive holds the Młyn name, the second's
    // holds druga, and the live database says trzecia. From here on name() tells which of them the
    // data came from.
    ASSERT_EQ(runThroughAdmin(ArchiveCommand::Archive, company, Answers::Folder(first.string())).result, S_OK);
    exec("UPDATE pd_Firma SET fi_Nazwa = 'druga'");
    ASSERT_EQ(runThroughAdmin(ArchiveCommand::Archive, company, Answers::Folder(second.string())).result, S_OK);
    exec("UPDATE pd_Firma SET fi_Nazwa = 'trzecia'");

    const Answers older = Answers::File(archiveIn(first).string());
    const auto declined = runThroughAdmin(ArchiveCommand::Restore, company, Answers::File(archiveIn(first).string(), false));
    EXPECT_EQ(declined.result, S_FALSE) << "given up, not failed: no failure in the office's log";
    EXPECT_THAT(declined.tips, IsEmpty()) << "the user's own No is not told back";
    EXPECT_THAT(declined.questions, ElementsAre("Baza danych „" + company + "” już istnieje.\nCzy zastąpić ją bazą danych z archiwum?"))
        << "asked once, by the manager";
    EXPECT_EQ(name(), "trzecia") << "nothing replaced without the user's consent";

    const auto restored = runThroughAdmin(ArchiveCommand::Restore, company, older);
    ASSERT_EQ(restored.result, S_OK) << restored.failure;
    EXPECT_EQ(restored.questions.size(), 1u);
    // The name shown is that of the company about to be replaced, read while the live database
    // still says trzecia.
    EXPECT_THAT(restored.progressCompanies, ElementsAre("trzecia")) << "the company, not its database";
    EXPECT_EQ(name(), "Młyn „Pod Lipą”") << "the archive chosen, not the newest";

    // Without a choice the newest archive of the database where the backups went is offered.
    const auto offered = runThroughAdmin(ArchiveCommand::Restore, company, Answers{});
    ASSERT_EQ(offered.result, S_OK) << offered.failure;
    // The second folder got the later archive, so that file is offered although the restore just
    // before used the one in the first. The name druga then shows that it was also the one
    // restored.
    EXPECT_THAT(offered.offeredFiles, ElementsAre(archiveIn(second).string()));
    EXPECT_EQ(name(), "druga");
}

} // namespace
} // namespace qx::sim
