// The backup manager on the test run's server: dump, archive, restore, their refusals and their abort.

#include "login/archive/archive_header.h"
#include "login/archive/compression_job.h"
#include "login/archive/volume_files.h"
#include "dbman/core/damaged.h"
#include "login/backup/backupmanager.h"
#include "login/backup/folders.h"
#include "login/backup/leftovers.h"
#include "login/com/codbbackupman.h"
#include "login_fixture.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/testing/file_size_limit.h"
#include "platform/base/error.h"
#include "platform/com/error_info.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/sessions.h"
#include "platform/dbsrv/testing/server_fixture.h"
#include "platform/ui/messagebox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <atomic>
#include <fstream>
#include <thread>

namespace qx::login {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Keeps what a manager reports and lets a test act in the middle of a job: the hooks run inside
// the manager's own call, on the thread that reports, so a hook can call Abort or release a lock
// at an exact point of the work.
class RecordedEvents : public BackupEvents {
public:
    void Message(const std::string& text) override
    {
        // Recorded before the hook runs, so the message is kept even when the hook stops the job
        // it came from.
        messages.push_back(text);
        if (onMessage)
            onMessage(text);
    }
    void PercentComplete(long percent) override
    {
        ++percents;
        if (onPercent)
            onPercent(percent);
    }
    void ProcessStarted() override { ++started; }
    void ProcessCompleted() override { ++completed; }

    std::vector<std::string> messages;
    std::atomic<int> percents{0};
    int started = 0, completed = 0;
    std::function<void(long)> onPercent;
    std::function<void(const std::string&)> onMessage;
};

// A folder of one test, removed at its end.
class Folder {
public:
    // The fixture holds two of these at once, so profileFile() has to give a different name on
    // each call; its extension is dropped to make a folder name.
    Folder() : path_(testing::profileFile().replace_extension()) { fs::create_directories(path_); }
    ~Folder() { RemoveFolderTree(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// S_OK stands for "nothing was thrown". Only base::Error is turned into a code; another kind of
// exception passes through and fails the test by itself.
HRESULT failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const base::Error& e) {
        return e.hr();
    }
    return S_OK;
}

// One byte inside the volume's data flipped, not overwritten: it may already hold any given value.
void damageByte(const fs::path& volume)
{
    // Opened for both reading and writing, which keeps the file's contents; with writing alone the
    // volume would be cut to nothing.
    std::fstream file(volume, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(2000);
    const char byte = static_cast<char>(file.get());
    // Reading moved the position on to 2001, and a file stream needs a seek between a read and a
    // write anyway.
    file.seekp(2000);
    // XOR with a mask that is not zero changes any byte: 0x00 becomes 0x55, and 0x55 becomes 0x00.
    // Writing a fixed value could leave the volume as it was.
    file.put(static_cast<char>(byte ^ 0x55));
}

// Gives an empty text when nothing was thrown, so a HasSubstr expectation on it also fails if the
// action unexpectedly succeeds.
std::string failureText(const std::function<void()>& action)
{
    try {
        action();
    } catch (const base::Error& e) {
        return e.what();
    }
    return {};
}

class Backups : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two thousand rows make the dump big enough to be split into small volumes and to hit the
        // low file size limits used below. Polish letters and typographic quotes check the
        // encoding, amounts such as 1.5 and 3000 the numeric column, and the doubled apostrophe is
        // SQL's escape: the stored comment reads O'Brien.
        source_.exec("CREATE TABLE klient (id integer PRIMARY KEY, nazwa citext NOT NULL, kwota numeric(19,4)); "
                     "INSERT INTO klient SELECT n, 'Klient „' || n || '” zażółć', n * 1.5 FROM generate_series(1, 2000) n; "
                     "COMMENT ON DATABASE \"" + source_.name() + "\" IS '{\"nazwa\":\"Firma O''Brien\"}'");
        manager_.PutWorkingFolder(work_.path().string());
    }

    // One checksum over every row of klient. The rows are joined in id order because a restore may
    // store them in another physical order, which would change the sum although the data is equal.
    static std::string contents(const std::string& database)
    {
        return dbsrv::testing::connectTo(database)
            ->execute("SELECT md5(string_agg(k::text, ',' ORDER BY id)) FROM klient k")
            ->fields()[0]
            .value()
            .toText();
    }

    // Gives a path inside this test's archive folder. Backups pass a bare name and the manager
    // adds the extension, .iar for a packed archive or .bak for a plain dump; the calls that read
    // an archive pass the full file name.
    std::string archive(const std::string& name) const { return (archives_.path() / name).string(); }

    // Runs `backup` on a thread while another session locks the table, so the dump waits for it, and
    // stops it there (by default as "Przerwij" does); gives what the backup answered.
    HRESULT abortedWhileTheDumpWaits(const std::function<void()>& backup,
                                     const std::function<HRESULT()>& stop = {})
    {
        const auto locker = source_.connect();
        locker->beginTrans();
        // The dump has to take a shared lock to read the table, and this mode conflicts even with
        // that one. The dump therefore cannot get past klient until the transaction ends, however
        // fast the machine is.
        locker->executeNoRecords("LOCK TABLE klient IN ACCESS EXCLUSIVE MODE");
        std::atomic<bool> waiting{false};
        // The first percent event shows that the backup is really under way. A stop sent earlier
        // could find nothing running and answer S_FALSE.
        events_.onPercent = [&](long) { waiting = true; };
        HRESULT result = S_OK;
        std::thread running([&] { result = failureOf(backup); });
        while (!waiting)
            std::this_thread::yield();
        EXPECT_EQ(stop ? stop() : manager_.Abort(false), S_OK);
        // Joined before the rollback: if the table were unlocked first, the dump could run to its
        // end before the stop took hold. The join also makes it sound to read result, which the
        // other thread wrote.
        running.join();
        locker->rollbackTrans();
        // The hook refers to the local variable waiting, so it must not outlive this method.
        events_.onPercent = nullptr;
        return result;
    }

    ServerLogin login_{"(local)", "", "", true};
    ado::testing::TestDatabase source_;
    // Declared before manager_ and so destroyed after it: the manager can still clear away its
    // working folder inside work_, and the events and answers it refers to are alive until it is
    // gone.
    Folder work_, archives_;
    RecordedEvents events_;
    std::vector<std::string> questions_;
    std::vector<unsigned> flags_;
    bool answer_ = true;
    // Stands in for the message box: it records the text and the button flags of each question and
    // answers as answer_ says at that moment, so a test can change the answer between two calls.
    DbBackupManager manager_{events_, [this](const std::string& text, unsigned flags) {
                                 flags_.push_back(flags);
                                 questions_.push_back(text);
                                 return answer_ ? IDYES : IDNO;
                             }};
};

TEST_F(Backups, ABackupRestoredUnderANewNameEqualsTheOriginalRowForRow)
{
    // Backup makes the dump in the working folder and Compress finishes the job by packing it into
    // the archive folder. The password is given to the first call and remembered for the second;
    // its space, quotes and Polish letter check that it survives the way.
    manager_.Backup(login_, source_.name(), archive("kopia"), "Hasło 'ż'");
    manager_.Compress(true);
    EXPECT_TRUE(fs::exists(archives_.path() / "kopia.iar"));
    // An assertion and not an expectation, because the next line reads three messages from the
    // start of the list.
    ASSERT_GE(events_.messages.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(events_.messages.begin(), events_.messages.begin() + 3),
              (std::vector<std::string>{"Archiwizacja danych...", "Usuwanie pozostałości przerwanych operacji...",
                                        "Archiwizacja danych..."}))
        << "the look for leftovers of killed runs is told while it runs";
    EXPECT_EQ(events_.messages.back(), "Kompresja zakończona poprawnie");

    const std::string copy = source_.name() + "_kopia";
    // Set up before the restore makes the database, so the copy is dropped even when an assertion
    // ends the test early. The other tests that restore under a new name do the same.
    dbsrv::testing::DropAtEnd drop({copy});
    DbBackupManager restorer(events_, {});
    restorer.Decompress(archive("kopia.iar"), "Hasło 'ż'");
    restorer.Restore(login_, copy);
    EXPECT_EQ(contents(copy), contents(source_.name()));
    EXPECT_EQ(dbsrv::databaseComment(*dbsrv::testing::serverConnection(), copy), R"({"nazwa":"Firma O'Brien"})")
        << "the database's own comment comes back with it";
    EXPECT_EQ(events_.messages.back(), "Dearchiwizacja zakończona sukcesem");

    // The working folder still exists after a successful Compress, as it goes only with a later
    // call or with the manager. That is why its permissions can be looked at here.
    const fs::path working = manager_.TemporaryFolder();
    struct stat st {};
    ASSERT_EQ(::stat(working.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the dump is the user's alone";
}

TEST_F(Backups, EveryArchiveAndDumpIsTheUsersAloneAndNothingElseIsLeftBesideIt)
{
    // Volumes this small force an archive of the fixture's table to run over into a second file,
    // razem.i01, so the permissions of the follow-on volumes are checked as well.
    manager_.PutMaxSectorsPerVolume(40);
    manager_.BackupArchive(login_, source_.name(), archive("razem"), "");
    manager_.Backup(login_, source_.name(), archive("osobno"), "");
    manager_.Compress(true);
    manager_.Backup(login_, source_.name(), archive("zwykla"), "");
    manager_.Compress(false);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(archives_.path())) {
        names.push_back(entry.path().filename().string());
        EXPECT_EQ(entry.status().permissions(), fs::perms::owner_read | fs::perms::owner_write) << entry.path();
    }
    EXPECT_THAT(names, ::testing::Contains("razem.i01")) << "more than one volume";
    EXPECT_THAT(names, ::testing::Contains("zwykla.bak"));
    // Archives are first written under a hidden name beside their final place; a name with a
    // leading dot would mean that such a piece stayed behind.
    EXPECT_THAT(names, ::testing::Each(::testing::Not(::testing::StartsWith("."))));
}

TEST_F(Backups, APlainDumpGoesBesideTheArchivesAndIsCopiedNotTakenWhenRestored)
{
    manager_.Backup(login_, source_.name(), archive("zwykla"), "");
    manager_.Compress(false);
    const fs::path plain = archives_.path() / "zwykla.bak";
    ASSERT_TRUE(fs::exists(plain));

    const std::string copy = source_.name() + "_zwykla";
    dbsrv::testing::DropAtEnd drop({copy});
    DbBackupManager restorer(events_, {});
    restorer.Decompress(plain.string(), "");
    // Looked at right after the unpacking: a plain dump has to be copied into the working folder,
    // because a moved file would be lost to the user with that folder.
    EXPECT_TRUE(fs::exists(plain)) << "the user's file stays";
    restorer.Restore(login_, copy);
    EXPECT_EQ(contents(copy), contents(source_.name()));
}

TEST_F(Backups, AnExistingArchiveIsReplacedOnlyWhenAllowed)
{
    manager_.Backup(login_, source_.name(), archive("raz"), "");
    manager_.Compress(true);
    const auto volume = archives_.path() / "raz.iar";
    // The time of the last write tells whether the file was touched: it has to stay equal through
    // the refusals and differ after the allowed replacement.
    const auto written = fs::last_write_time(volume);

    // With no question function and not interactive, this manager has nobody to ask, so an archive
    // already there is a refusal unless overwriting was allowed beforehand.
    DbBackupManager silent(events_, {});
    silent.PutWorkingFolder(work_.path().string());
    EXPECT_EQ(failureOf([&] { silent.Backup(login_, source_.name(), archive("raz"), ""); }), E_FAIL);
    EXPECT_EQ(fs::last_write_time(volume), written) << "the old archive is whole";

    manager_.SetInteractive(true);
    // A "No" ends with the same E_FAIL as the silent refusal. The refusal comes from Backup,
    // before Compress is reached, so the user does not wait for a dump that cannot be kept.
    answer_ = false;
    EXPECT_EQ(failureOf([&] { manager_.Backup(login_, source_.name(), archive("raz"), ""); }), E_FAIL);
    EXPECT_THAT(questions_, ::testing::ElementsAre("Archiwum o podanej nazwi już istnieje.\nCzy nadpisać archiwum."));
    EXPECT_THAT(flags_, ::testing::ElementsAre(MB_YESNO | MB_ICONQUESTION)) << "Yes is the default";
    answer_ = true;
    manager_.Backup(login_, source_.name(), archive("raz"), "");
    manager_.Compress(true);
    EXPECT_NE(fs::last_write_time(volume), written);

    // Leave given beforehand takes the place of the question. The two calls carry no expectation
    // of their own: a refusal would throw and fail the test.
    silent.PutOverwrite(true);
    silent.Backup(login_, source_.name(), archive("raz"), "");
    silent.Compress(true);
}

TEST_F(Backups, ARestoreReplacesAnExistingDatabaseOnlyWhenAllowedAndOnlyWhenItSucceeds)
{
    manager_.Backup(login_, source_.name(), archive("baza"), "tajne");
    manager_.Compress(true);
    ado::testing::TestDatabase existing;
    existing.exec("CREATE TABLE klient (id integer PRIMARY KEY, nazwa citext, kwota numeric(19,4)); "
                  "INSERT INTO klient VALUES (1, 'inna', 1)");
    const std::string before = contents(existing.name());

    DbBackupManager restorer(events_, {});
    // Unpacking succeeds, since it does not touch the database; the refusal comes from Restore,
    // which finds the name taken and has no leave to replace it.
    restorer.Decompress(archive("baza.iar"), "tajne");
    EXPECT_EQ(failureOf([&] { restorer.Restore(login_, existing.name()); }), E_FAIL);
    EXPECT_EQ(contents(existing.name()), before);

    // The password differs from the right one only in its first letter's case, so this also shows
    // that the comparison is case-sensitive.
    EXPECT_EQ(failureOf([&] { restorer.Decompress(archive("baza.iar"), "Tajne"); }), E_ACCESSDENIED)
        << "a wrong password";
    EXPECT_EQ(contents(existing.name()), before);

    fs::path volume = archives_.path() / "baza.iar";
    damageByte(volume);
    EXPECT_TRUE(FAILED(failureOf([&] { restorer.Decompress(volume.string(), "tajne"); }))) << "a damaged volume";
    EXPECT_EQ(contents(existing.name()), before);

    // A second archive is needed because the volume of the first was damaged above. With leave
    // given, the same manager, which has gone through three failures, now replaces the database.
    manager_.Backup(login_, source_.name(), archive("baza2"), "");
    manager_.Compress(true);
    restorer.PutOverwrite(true);
    restorer.Decompress(archive("baza2.iar"), "");
    restorer.Restore(login_, existing.name());
    EXPECT_EQ(contents(existing.name()), contents(source_.name()));
}

// Tables, rows, indexes, constraints and the comment: what a restore must bring back unchanged.
std::string wholeDatabase(const std::string& database)
{
    // In SQL a null operand makes the whole concatenation null, and only the comment is guarded by
    // COALESCE. The database therefore needs at least one row in klient and one index and one
    // constraint in the schema public; the table's primary key supplies the last two.
    return dbsrv::testing::connectTo(database)
               ->execute("SELECT (SELECT md5(string_agg(k::text, ',' ORDER BY id)) FROM klient k) || "
                         "(SELECT string_agg(indexdef, ';' ORDER BY indexname) FROM pg_indexes WHERE schemaname = 'public') || "
                         "(SELECT string_agg(pg_get_constraintdef(oid), ';' ORDER BY conname) FROM pg_constraint "
                         "WHERE connamespace = 'public'::regnamespace) || "
                         "COALESCE(shobj_description((SELECT oid FROM pg_database WHERE datname = current_database()), "
                         "'pg_database'), '')")
               ->fields()[0]
               .value()
               .toText();
}

// A restore builds the database under a staging name first, so for "abc" this looks for
// "abc-odtwarzana". After a success as after a failure that name has to be free again.
bool stagingLeft(const std::string& name)
{
    return dbsrv::databaseExists(*dbsrv::testing::serverConnection(), name + "-odtwarzana");
}

// Packed while dumped and unpacked while restored, each way read back by the other's two-step road.
TEST_F(Backups, ADatabaseBackedUpAndRestoredInOneStepEqualsTheOriginal)
{
    // Adds an index and a check beside the primary key, so that wholeDatabase compares more than
    // the restore of the bare table would show. The amounts run from 1.5 upwards, so the check
    // holds for the rows already there.
    source_.exec("CREATE INDEX klient_nazwa ON klient (nazwa); ALTER TABLE klient ADD CHECK (kwota >= 0)");
    manager_.PutMaxSectorsPerVolume(40);
    manager_.BackupArchive(login_, source_.name(), archive("razem"), "Hasło 'ż'");
    EXPECT_TRUE(fs::exists(archives_.path() / "razem.i01")) << "more than one volume";
    EXPECT_EQ(events_.messages.back(), "Kompresja zakończona poprawnie");
    manager_.Backup(login_, source_.name(), archive("osobno"), "");
    manager_.Compress(true);

    const std::string copy = source_.name() + "_razem", twoSteps = source_.name() + "_osobno";
    dbsrv::testing::DropAtEnd drop({copy, twoSteps});
    DbBackupManager restorer(events_, {});
    restorer.PutWorkingFolder(work_.path().string());
    // The archive packed during the dump is unpacked in two steps, and the one packed in two steps
    // is restored in one. A format error made alike by the writing and the reading half of one
    // road would show here.
    restorer.Decompress(archive("razem.iar"), "Hasło 'ż'");
    restorer.Restore(login_, twoSteps);
    EXPECT_EQ(wholeDatabase(twoSteps), wholeDatabase(source_.name()));
    restorer.RestoreArchive(login_, copy, archive("osobno.iar"), "");
    EXPECT_EQ(wholeDatabase(copy), wholeDatabase(source_.name()));
    EXPECT_EQ(events_.messages.back(), "Dearchiwizacja zakończona sukcesem");
    EXPECT_FALSE(stagingLeft(copy));
}

// Without a password an archive is marked as given the empty one, by either road; the restore
// dialog's check then takes it without a password.
TEST_F(Backups, AnArchiveWithoutAPasswordIsMarkedAsGivenTheEmptyOne)
{
    manager_.BackupArchive(login_, source_.name(), archive("razem"), "");
    manager_.Backup(login_, source_.name(), archive("osobno"), "");
    manager_.Compress(true);
    for (const std::string name : {"razem.iar", "osobno.iar"}) {
        // Zero-filled before the read, so a file shorter than a sector cannot leave chance bytes
        // in the header under examination.
        std::array<std::uint8_t, 512> sector{};
        std::ifstream(archive(name), std::ios::binary).read(reinterpret_cast<char*>(sector.data()), sector.size());
        EXPECT_TRUE(archive::ArchiveHeader::FromSector(sector).HasPassword()) << name;
        // nullopt means that the first volume gives no reason to refuse the empty password,
        // although the header says that a password was set.
        EXPECT_EQ(archive::FirstVolumeRefusal(archive(name), ""), std::nullopt) << name;
    }
}

// Each refusal leaves the database of that name as it was and no half-restored one beside it.
TEST_F(Backups, ARestoreInOneStepThatFailsLeavesTheExistingDatabaseUntouched)
{
    manager_.Backup(login_, source_.name(), archive("baza"), "tajne");
    manager_.Compress(true);
    const auto damaged = archives_.path() / "uszkodzona.iar";
    // The damage is done to a copy, so the cases that need a whole archive still have one.
    fs::copy_file(archives_.path() / "baza.iar", damaged);
    damageByte(damaged);
    ado::testing::TestDatabase existing;
    existing.exec("CREATE TABLE klient (id integer PRIMARY KEY, nazwa citext, kwota numeric(19,4)); "
                  "INSERT INTO klient VALUES (1, 'inna', 1)");
    const std::string before = contents(existing.name());

    struct Case {
        const char* what;
        fs::path archive;
        const char* password;
        bool overwrite;
        HRESULT expected;
    };
    // Each row has one thing wrong and the rest right, so the code can come from that cause alone.
    // Only the first row withholds the leave to overwrite; without it in the others they could end
    // in E_FAIL before their own fault was reached.
    const Case cases[] = {
        {"an existing database without leave", archives_.path() / "baza.iar", "tajne", false, E_FAIL},
        {"a wrong password", archives_.path() / "baza.iar", "Tajne", true, E_ACCESSDENIED},
        {"a damaged volume", damaged, "tajne", true, STG_E_READFAULT},
        {"a missing archive", archives_.path() / "brak.iar", "", true, STG_E_FILENOTFOUND},
    };
    for (const Case& c : cases) {
        // A new manager for each case, so no unpacked dump, password or leave from the row before
        // can influence the result.
        DbBackupManager restorer(events_, {});
        restorer.PutWorkingFolder(work_.path().string());
        restorer.PutOverwrite(c.overwrite);
        EXPECT_EQ(failureOf([&] { restorer.RestoreArchive(login_, existing.name(), c.archive.string(), c.password); }),
                  c.expected)
            << c.what;
        EXPECT_EQ(contents(existing.name()), before) << c.what;
        EXPECT_FALSE(stagingLeft(existing.name())) << c.what;
    }
}

TEST_F(Backups, AnArchiveOfAnotherFileIsNotRestoredInOneStep)
{
    const auto other = work_.path() / "inne";
    fs::create_directories(other);
    // The archive is made by the compression job directly, without a backup. It is a valid archive
    // with a correct header, so the refusal has to come from what is inside it.
    std::ofstream(other / "notatka.txt") << "To nie jest kopia bazy danych.";
    archive::ArchiveParams params;
    params.sourceFolder = other.string();
    params.patterns = {"notatka.txt"};
    params.volumesFolder = archives_.path().string();
    params.archiveName = "notatka";
    EXPECT_EQ(archive::CompressArchive(params), 1);
    DbBackupManager restorer(events_, {});
    restorer.PutWorkingFolder(work_.path().string());
    const std::string name = source_.name() + "_notatka";
    // The text is compared here and not the code, since it is the text that tells the user what
    // the archive lacks.
    EXPECT_THAT(failureText([&] { restorer.RestoreArchive(login_, name, archive("notatka.iar"), ""); }),
                HasSubstr("nie zawiera kopii bazy danych"));
    EXPECT_FALSE(dbsrv::databaseExists(*dbsrv::testing::serverConnection(), name));
    EXPECT_FALSE(stagingLeft(name));
}

TEST_F(Backups, CancelDuringARestoreInOneStepLeavesNoDatabase)
{
    manager_.Backup(login_, source_.name(), archive("przerwana"), "");
    manager_.Compress(true);
    // Stopped once the new database exists, just before the archive flows into it.
    class AbortingEvents : public RecordedEvents {
    public:
        DbBackupManager* manager = nullptr;
        int restoring = 0;
        void Message(const std::string& text) override
        {
            // The message comes twice in a one-step restore, and the count takes it to the second:
            // at 1 nothing happens, at 2 the restore is stopped. Other messages do not raise the
            // count, because the comparison comes first. Abort is called from within the restore's
            // own callback.
            if (text == "Dearchiwizacja danych..." && ++restoring == 2) {
                EXPECT_EQ(manager->Abort(true), S_OK);
            }
        }
    };
    AbortingEvents events;
    std::vector<std::string> asked;
    DbBackupManager restorer(events, [&](const std::string& text, unsigned) {
        asked.push_back(text);
        return IDYES;
    });
    // Filled in afterwards because each needs the other: the manager takes the events in its
    // constructor, and the events can only then learn which manager to stop.
    events.manager = &restorer;
    restorer.PutWorkingFolder(work_.path().string());
    const std::string name = source_.name() + "_przerwana";
    EXPECT_EQ(failureOf([&] { restorer.RestoreArchive(login_, name, archive("przerwana.iar"), ""); }), E_ABORT);
    EXPECT_THAT(asked, ::testing::ElementsAre("Czy na pewno przerwać dearchiwizację ?"));
    EXPECT_FALSE(dbsrv::databaseExists(*dbsrv::testing::serverConnection(), name));
    EXPECT_FALSE(stagingLeft(name));
}

// A file or an archive that holds no single dump unpacks; the restore that follows fails on it, says
// so, and makes no database.
TEST_F(Backups, WhatHoldsNoSingleDumpUnpacksAndIsNotRestored)
{
    const auto other = work_.path() / "inne";
    fs::create_directories(other);
    std::ofstream(other / "notatka.txt") << "To nie jest kopia bazy danych.";
    std::ofstream(other / "druga.txt") << "Druga.";
    archive::ArchiveParams params;
    params.sourceFolder = other.string();
    // The pattern takes in both text files, so the archive holds two entries, while a backup's
    // archive holds one dump.
    params.patterns = {"*.txt"};
    params.volumesFolder = archives_.path().string();
    params.archiveName = "notatki";
    EXPECT_EQ(archive::CompressArchive(params), 1);
    const struct {
        fs::path unpacked;
        const char* why;
    } cases[] = {
        {other / "notatka.txt", "nie jest kopią bazy danych"},
        {archives_.path() / "notatki.iar", "nie zawiera kopii bazy danych"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unpacked.string());
        DbBackupManager restorer(events_, {});
        restorer.PutWorkingFolder(work_.path().string());
        // The unpacking does not judge the contents and succeeds in both cases; the check belongs
        // to Restore, whose text differs by what was unpacked.
        EXPECT_EQ(failureOf([&] { restorer.Decompress(c.unpacked.string(), ""); }), S_OK);
        // Cleared so that the last message checked below can only come from the restore.
        events_.messages.clear();
        const std::string name = source_.name() + "_notatka";
        EXPECT_THAT(failureText([&] { restorer.Restore(login_, name); }), HasSubstr(c.why));
        EXPECT_EQ(events_.messages.back(), "Dearchiwizacja nie powiodła się!");
        EXPECT_FALSE(dbsrv::databaseExists(*dbsrv::testing::serverConnection(), name));
    }
}

// Through the interface a restore needs a working folder, asked for first, and every name; then,
// with nothing unpacked, it fails on the missing dump.
TEST_F(Backups, ARestoreThroughTheInterfaceNeedsAWorkingFolderAndEveryName)
{
    const auto manager = com::makeObject<CoDbBackupMan>();
    EXPECT_EQ(manager->Restore("(local)", nullptr, nullptr, "nic", "Firma", 1), E_FAIL);
    // The server is missing too, yet the answer is still E_FAIL and not E_INVALIDARG: this shows
    // that the working folder is looked at before the arguments.
    EXPECT_EQ(manager->Restore(nullptr, nullptr, nullptr, "nic", "Firma", 1), E_FAIL);
    ASSERT_EQ(manager->PutWorkingFolder(work_.path().string().c_str()), S_OK);
    EXPECT_EQ(manager->Restore("(local)", nullptr, nullptr, "nic", nullptr, 1), E_INVALIDARG);
    // The user and password may be null here, as the system's log-in is used; the call gets past
    // the arguments and stops where the dump should be, with the system's "no such file".
    EXPECT_EQ(manager->Restore("(local)", nullptr, nullptr, "nic", "Firma", 1), base::hresultFromErrno(ENOENT));
    EXPECT_FALSE(com::takeErrorInfo()) << "the code alone, no error information";
}

// Without a working folder nothing is backed up or unpacked: the calls refuse before anything
// happens.
TEST_F(Backups, ABackupAndAnUnpackingThroughTheInterfaceNeedAWorkingFolder)
{
    {
        const auto manager = com::makeObject<CoDbBackupMan>();
        const std::string path = archive("bez_folderu");
        // The refusals differ by direction: backing up without a working folder answers E_FAIL,
        // unpacking E_INVALIDARG. The second call has null for every name and still gets E_FAIL,
        // so here as well the folder is checked first.
        EXPECT_EQ(manager->Backup("(local)", nullptr, nullptr, source_.name().c_str(), "Firma", 1, path.c_str(), ""),
                  E_FAIL);
        EXPECT_EQ(manager->Backup(nullptr, nullptr, nullptr, nullptr, nullptr, 1, nullptr, nullptr), E_FAIL);
        EXPECT_EQ(manager->BackupArchive("(local)", nullptr, nullptr, source_.name().c_str(), "Firma", 1, path.c_str(), ""),
                  E_FAIL);
        EXPECT_EQ(manager->Decompress((path + ".iar").c_str(), ""), E_INVALIDARG);
        EXPECT_EQ(manager->RestoreArchive((path + ".iar").c_str(), "", "(local)", nullptr, nullptr, "nic", "Firma", 1),
                  E_INVALIDARG);
        // Both folders are looked at, so neither a started archive nor a dump or a temporary
        // folder was made before the refusals.
        EXPECT_TRUE(fs::is_empty(archives_.path()));
        EXPECT_TRUE(fs::is_empty(work_.path()));
    }
}

TEST_F(Backups, CancelDuringTheDumpLeavesNoDumpAndNoArchive)
{
    EXPECT_EQ(abortedWhileTheDumpWaits([&] { manager_.Backup(login_, source_.name(), archive("przerwana"), ""); }),
              E_ABORT);
    // The helper calls Abort(false), which during a compression asks nothing. During a dump the
    // question comes even so.
    EXPECT_THAT(questions_, ::testing::ElementsAre("Czy na pewno przerwać archiwizację ?")) << "always asked";
    EXPECT_THAT(flags_, ::testing::ElementsAre(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)) << "No is the default";
    EXPECT_EQ(events_.messages.back(), "Archiwizacja nie powiodła się!");
    EXPECT_TRUE(manager_.TemporaryFolder().empty());
    EXPECT_TRUE(fs::is_empty(work_.path())) << "the working folder went; the folder it was made in stays";
    // The stopped dump went with its folder, so there is nothing left to pack and the call is
    // refused instead of making an empty archive.
    EXPECT_EQ(failureOf([&] { manager_.Compress(true); }), E_INVALIDARG);
    EXPECT_TRUE(fs::is_empty(archives_.path()));
    EXPECT_EQ(manager_.Abort(false), S_FALSE) << "nothing runs";
}

// The stop of a caller that asked the user itself: no second question.
TEST_F(Backups, StopEndsTheDumpWithoutAQuestion)
{
    // The second argument replaces the helper's Abort with Stop; the rest of the scene, the locked
    // table and the wait for the first percent, is the same as for an abort with a question.
    EXPECT_EQ(abortedWhileTheDumpWaits([&] { manager_.BackupArchive(login_, source_.name(), archive("przerwana"), ""); },
                                       [&] { return manager_.Stop(); }),
              E_ABORT);
    EXPECT_THAT(questions_, ::testing::IsEmpty());
    EXPECT_TRUE(fs::is_empty(archives_.path()));
    EXPECT_EQ(manager_.Stop(), S_FALSE) << "nothing runs";
}

TEST_F(Backups, CancelDuringADumpPackedAsItIsMadeLeavesNoArchive)
{
    // In this road the volumes are being written while the dump still runs, so the stop has to
    // clear away a started archive and not just the dump.
    EXPECT_EQ(
        abortedWhileTheDumpWaits([&] { manager_.BackupArchive(login_, source_.name(), archive("przerwana"), ""); }),
        E_ABORT);
    EXPECT_EQ(events_.messages.back(), "Archiwizacja nie powiodła się!");
    EXPECT_TRUE(fs::is_empty(archives_.path()));
}

TEST_F(Backups, CancelDuringCompressionLeavesNoArchive)
{
    manager_.Backup(login_, source_.name(), archive("pakowana"), "");
    events_.onPercent = nullptr;
    class AbortingEvents : public RecordedEvents {
    public:
        DbBackupManager* manager = nullptr;
        void Message(const std::string& text) override
        {
            // Passed on to the base so that the messages are kept; the last expectation searches
            // them for a success that must not have been told.
            RecordedEvents::Message(text);
            if (text == "Kompresja...") {
                EXPECT_EQ(manager->Abort(false), S_OK) << "not asked when the caller says so";
            }
        }
    };
    AbortingEvents events;
    DbBackupManager packer(events, {});
    events.manager = &packer;
    packer.PutWorkingFolder(work_.path().string());
    packer.Backup(login_, source_.name(), archive("pakowana"), "");
    // The path is noted while the folder exists. After the failure the manager's own folder is
    // gone, and the check below needs to know where it was.
    const fs::path dump = packer.TemporaryFolder() / "pakowana.bak";
    ASSERT_TRUE(fs::exists(dump));
    // An aborted packing is told by the compression's own code, unlike an aborted dump or restore,
    // which answers E_ABORT.
    EXPECT_EQ(failureOf([&] { packer.Compress(true); }), kCompressionFailed);
    EXPECT_FALSE(fs::exists(archives_.path() / "pakowana.iar"));
    EXPECT_FALSE(fs::exists(dump.parent_path())) << "the working folder went with the whole dump";
    EXPECT_TRUE(fs::exists(work_.path())) << "the folder it was made in stays";
    EXPECT_THAT(events.messages, ::testing::Not(::testing::Contains("Kompresja zakończona poprawnie")));
}

// A plain copy runs no archive job: "Przerwij" during it stops nothing, asks nothing and says so.
TEST_F(Backups, AbortDuringAPlainCopyStopsNothing)
{
    manager_.Backup(login_, source_.name(), archive("kopia"), "");
    std::vector<HRESULT> aborts;
    events_.onMessage = [&](const std::string& text) {
        if (text == "Kopiowanie...") {
            // The answers are collected and compared after the copy. The comparison with exactly
            // two elements thereby also shows that the message came once and that the hook ran at
            // all.
            aborts.push_back(manager_.Abort(true));
            aborts.push_back(manager_.Stop());
        }
    };
    manager_.Compress(false);
    // The hook refers to the local list of answers and is taken off as soon as the copy is over.
    events_.onMessage = nullptr;
    EXPECT_THAT(aborts, ::testing::ElementsAre(S_FALSE, S_FALSE));
    EXPECT_THAT(questions_, ::testing::IsEmpty());
    EXPECT_EQ(events_.messages.back(), "Kopiowanie zakończone poprawnie");
    EXPECT_TRUE(fs::exists(archives_.path() / "kopia.bak"));
    EXPECT_FALSE(manager_.TemporaryFolder().empty()) << "the working folder stays for the next call";
}

// A packing that fails answers the compression's own code; its text still says why.
TEST_F(Backups, ACompressionThatFailsAnswersItsCodeWithItsCause)
{
    manager_.Backup(login_, source_.name(), archive("pelna"), "");
    std::string text;
    HRESULT code = S_OK;
    {
        // No file may grow beyond 4000 bytes while this object lives, which gives the effect of a
        // full disk. The dump was made before, so only the packing meets the limit, and the block
        // ends it before the expectations run.
        const base::testing::FileSizeLimit full(4000);
        try {
            manager_.Compress(true);
        } catch (const base::Error& e) {
            code = e.hr();
            text = e.what();
        }
    }
    EXPECT_EQ(code, kCompressionFailed);
    // The name is cut after ".i" so that it fits the first volume, pelna.iar, as well as a
    // numbered one such as pelna.i01.
    EXPECT_THAT(text, HasSubstr(archive("pelna.i")));
    EXPECT_NE(events_.messages.back(), "Kompresja zakończona poprawnie");
    EXPECT_TRUE(fs::is_empty(archives_.path()));
}

TEST_F(Backups, AnArchiveFolderThatCannotTakeTheVolumesIsNamed)
{
    // An ordinary file stands where the archive's folder would have to be, so no folder can be
    // made there and no volume written, whatever rights the user has.
    const auto blocked = archives_.path() / "plik";
    std::ofstream(blocked) << "x";
    const std::string archive = (blocked / "kopia").string();
    manager_.Backup(login_, source_.name(), archive, "");
    // Packing, plain copying and the one-step backup each have to name the place that cannot be
    // used; the size checked at the end shows that none of them wrote over the file.
    for (const bool compress : {true, false})
        EXPECT_THAT(failureText([&] { manager_.Compress(compress); }), HasSubstr("plik")) << compress;
    EXPECT_THAT(failureText([&] { manager_.BackupArchive(login_, source_.name(), archive, ""); }), HasSubstr("plik"));
    EXPECT_EQ(fs::file_size(blocked), 1u);
}

// What runs left on the server, their lock free and nobody on it, goes with a single backup as with
// a single restore, each said: a restore's staging database, a copy an upgrade cut short, a database
// a failed upgrade set aside.
TEST_F(Backups, ASingleBackupAndRestoreRemoveWhatRunsLeftOnTheServerAndSaySo)
{
    const auto server = dbsrv::testing::serverConnection();
    // The locks belong to a second session, so that they stand for another program's run and the
    // sweep cannot take them until they are released below.
    const auto holder = dbsrv::testing::serverConnection();
    const std::string restored = source_.name() + "_odtworzona";
    dbsrv::testing::DropAtEnd dropRestored({restored});
    // The order counts: the backup's pass writes kopia.iar, which the restore's pass then reads.
    for (const bool backup : {true, false}) {
        SCOPED_TRACE(backup ? "backup" : "restore");
        const std::string base = dbsrv::testing::uniqueName("Pozostawiona");
        // Each call gives a free name together with the lock that guards it. The three databases
        // are then created under these locks, so that no sweep takes one while it is still being
        // made.
        auto copy = dbsrv::heldFreeName(holder, base + "-kopia", "-tworzona",
                                        [](std::string_view name) { return "kopiowanie:" + std::string(name); });
        auto staging = dbsrv::heldFreeName(holder, base, kRestoreStagingSuffix, RestoreLockName);
        auto damaged = dbman::damagedName(holder, base);
        const dbsrv::testing::DropAtEnd drop({copy.first, staging.first, damaged.first});
        dbsrv::createDatabase(*server, copy.first);
        dbsrv::createDatabase(*server, staging.first);
        dbsrv::setDatabaseComment(*server, staging.first, kRestoreStagingComment);
        dbsrv::createDatabase(*server, damaged.first);
        dbsrv::setDatabaseComment(*server, damaged.first, dbman::kDamagedComment);
        // Programs beside this one sweep the server too: the runs' locks go only as this one sets to work.
        std::optional<dbsrv::ExclusiveLock> held[] = {std::move(copy.second), std::move(staging.second),
                                                      std::move(damaged.second)};
        // The first message comes when the manager has set to work, and only then do the three
        // databases look abandoned. Later messages reset locks that are already empty, which does
        // nothing.
        events_.onMessage = [&](const std::string&) {
            for (auto& lock : held)
                lock.reset();
        };
        events_.messages.clear();
        if (backup)
            manager_.BackupArchive(login_, source_.name(), archive("kopia"), "");
        else
            manager_.RestoreArchive(login_, restored, archive("kopia.iar"), "");
        // The hook refers to this pass's locks, which end with the loop's body.
        events_.onMessage = nullptr;
        // Every upgrade beside this program sweeps copies cut short too: the copy is gone, whoever took it.
        EXPECT_FALSE(dbsrv::databaseExists(*server, copy.first));
        const struct {
            const std::string& name;
            const char* byRun;
        } leftovers[] = {{staging.first, "przerwaną dearchiwizację"}, {damaged.first, "nieudaną aktualizację podmiotu"}};
        for (const auto& left : leftovers) {
            EXPECT_FALSE(dbsrv::databaseExists(*server, left.name)) << left.name;
            EXPECT_THAT(events_.messages, ::testing::Contains("Usunięto bazę danych „" + left.name +
                                                              "” pozostawioną przez " + left.byRun + "."));
        }
    }
    // The restore did its own work beside the clearing up: the database it made holds the source's
    // rows.
    EXPECT_EQ(contents(restored), contents(source_.name()));
}

// The volume that does not fit is named where the user chose the archive, not in the hidden folder
// it is written in first, and nothing of it stays.
TEST_F(Backups, ADiskThatFillsNamesTheArchiveTheUserChoseAndLeavesNothing)
{
    // Runs once with the setting at 0 and once with 40 sectors a volume, since the file that fails
    // may be a single large one or one of many small ones.
    for (const std::uint32_t sectors : {0u, 40u}) {
        SCOPED_TRACE(sectors);
        manager_.PutMaxSectorsPerVolume(sectors);
        std::string text;
        {
            const base::testing::FileSizeLimit full(4000);
            text = failureText([&] { manager_.BackupArchive(login_, source_.name(), archive("pelny"), ""); });
        }
        EXPECT_THAT(text, HasSubstr(archive("pelny.i"))) << "the archive the user chose is named";
        // The hidden name is where the volumes are really written, so a system error passed on
        // unchanged would show it; the user knows only the name chosen.
        EXPECT_THAT(text, ::testing::Not(HasSubstr(".qx-zapis-")));
        EXPECT_TRUE(fs::is_empty(archives_.path()));
    }
}

// The working folder's disk fills while the archive is unpacked into it, in one step or in two:
// the failure names the archive chosen and the folder whose disk filled, not the file that goes with
// the working folder, and leaves no database.
TEST_F(Backups, AWorkingFolderThatFillsDuringARestoreNamesTheArchiveAndTheFolder)
{
    manager_.Backup(login_, source_.name(), archive("dobra"), "");
    manager_.Compress(true);
    // The same dump is finished twice, first as an archive and then as a plain copy, because
    // Compress leaves the working folder in place after a success. That gives both kinds of file
    // for the loop below.
    manager_.Compress(false);
    for (const char* chosen : {"dobra.iar", "dobra.bak"})
        for (const bool oneStep : {true, false}) {
            SCOPED_TRACE(std::string(chosen) + (oneStep ? ", in one step" : ", in two steps"));
            const std::string name = source_.name() + "_pelny";
            DbBackupManager restorer(events_, {});
            restorer.PutWorkingFolder(work_.path().string());
            std::string text;
            {
                // The limit covers both calls of the two-step road, so the test need not fix which
                // of them fails; what matters is the text that reaches the user.
                const base::testing::FileSizeLimit full(4000);
                text = failureText([&] {
                    if (oneStep) {
                        restorer.RestoreArchive(login_, name, archive(chosen), "");
                    } else {
                        restorer.Decompress(archive(chosen), "");
                        restorer.Restore(login_, name);
                    }
                });
            }
            EXPECT_THAT(text, HasSubstr("„" + archive(chosen) + "”"));
            EXPECT_THAT(text, HasSubstr("folderu roboczego „" + work_.path().string() + "”"));
            if (std::string_view(chosen).ends_with(".iar")) {
                EXPECT_THAT(text, HasSubstr("plik przekracza dopuszczalny rozmiar"));
            }
            // The temporary folder's name is looked for and must be missing: that folder is gone
            // by the time the user reads the message.
            EXPECT_THAT(text, ::testing::Not(HasSubstr("qx-kopia-")));
            EXPECT_FALSE(dbsrv::databaseExists(*dbsrv::testing::serverConnection(), name));
            EXPECT_FALSE(stagingLeft(name));
        }
}

TEST_F(Backups, TheLastBackupIsStampedInTheDatabase)
{
    testing::CompanyDatabase company;
    DbBackupManager::UpdateBackupInfo(login_, company.name(), "Nowak Anna");
    EXPECT_EQ(company.scalar("SELECT pdp_ArchUzytkOst FROM pd_Parametr"), "Nowak Anna");
    // The query gives "tak" for a stamp less than an hour old and null otherwise, so a missing or
    // old date fails the comparison without the exact time being known.
    EXPECT_EQ(company.scalar("SELECT CASE WHEN pdp_ArchDataOst > now() - interval '1 hour' THEN 'tak' END FROM pd_Parametr"), "tak");

    // Through the interface the login and its password are given even under the system's log-in.
    const auto manager = com::makeObject<CoDbBackupMan>();
    // The order carries the proof: the two refused calls must leave the earlier name standing, and
    // only the last, with empty but present texts, replaces it. A null is refused where an empty
    // text is accepted.
    const struct {
        const char* sqlUser;
        const char* sqlPassword;
        HRESULT expected;
        const char* stamped;
    } calls[] = {
        {nullptr, "", E_INVALIDARG, "Nowak Anna"},
        {"", nullptr, E_INVALIDARG, "Nowak Anna"},
        {"", "", S_OK, "Kowalski Jan"},
    };
    for (const auto& call : calls) {
        EXPECT_EQ(manager->UpdateBackupInfo("(local)", call.sqlUser, call.sqlPassword, company.name().c_str(), 1,
                                            "Kowalski Jan"),
                  call.expected);
        EXPECT_EQ(company.scalar("SELECT pdp_ArchUzytkOst FROM pd_Parametr"), call.stamped);
    }
}

// A database a failed upgrade set aside, as this version marks it or as earlier ones named it, goes
// once nobody is on it, and the sweep says what it did; a company database that only ends alike stays.
TEST(Leftovers, ADamagedDatabaseGoesOnceNobodyIsOnItInEitherFormAndTheSweepSaysSo)
{
    const auto server = dbsrv::testing::serverConnection();
    const std::string base = dbsrv::testing::uniqueName("Firma");
    // A session's advisory locks are its own again: each name is held by a session of its own.
    auto marked = dbman::damagedName(dbsrv::testing::serverConnection(), base);
    auto earlier = dbman::damagedName(dbsrv::testing::serverConnection(), base);
    const std::string company = base + "_2-uszkodzona";
    const dbsrv::testing::DropAtEnd drop({marked.first, earlier.first, company});
    // The second comment names the company with "(uszkodzona)" in brackets, the form earlier
    // versions used; the third has the same word without brackets, so it belongs to a real company
    // and must stay. The second literal needs its own delimiter, as a bracket followed by a quote
    // inside it would end a plain raw string.
    const struct {
        const std::string& name;
        const char* comment;
    } databases[] = {{marked.first, dbman::kDamagedComment},
                     {earlier.first, R"j({"velqvpdm":"true","nazwa":"Firma (uszkodzona)","dbver":"1.0"})j"},
                     {company, R"({"velqvpdm":"true","nazwa":"Firma uszkodzona","dbver":"1.0"})"}};
    for (const auto& database : databases) {
        dbsrv::createDatabase(*server, database.name);
        dbsrv::setDatabaseComment(*server, database.name, database.comment);
    }
    // This session keeps the marked database in use through both sweeps, which is the one reason
    // it may not be dropped.
    const auto onIt = dbsrv::testing::connectTo(marked.first);
    // Held until now against the sweeps of the programs beside this one.
    std::optional<dbsrv::ExclusiveLock> held[] = {std::move(marked.second), std::move(earlier.second)};
    for (auto& lock : held)
        lock.reset();

    // The three databases each get a different treatment: the used one is named and kept, the
    // unused one dropped and reported, and the company's neither touched nor mentioned.
    const std::vector<std::string> said = RemoveAbandonedDatabases(server);
    EXPECT_THAT(said, ::testing::Contains("Baza danych „" + marked.first +
                                          "” pozostała po nieudanej aktualizacji podmiotu, lecz ktoś z niej korzysta; "
                                          "zostanie usunięta, gdy nikt nie będzie z niej korzystał."));
    EXPECT_THAT(said, ::testing::Contains("Usunięto bazę danych „" + earlier.first +
                                          "” pozostawioną przez nieudaną aktualizację podmiotu."));
    EXPECT_THAT(said, ::testing::Each(::testing::Not(HasSubstr(company))));
    EXPECT_TRUE(dbsrv::databaseExists(*server, marked.first));
    EXPECT_FALSE(dbsrv::databaseExists(*server, earlier.first));
    EXPECT_TRUE(dbsrv::databaseExists(*server, company));
    // The first sweep has already told about the used database, so the second must keep quiet
    // about it and still leave it in place.
    EXPECT_THAT(RemoveAbandonedDatabases(server), ::testing::Each(::testing::Not(HasSubstr(marked.first))))
        << "the next sweeps of the day leave the database that is still used unnamed";
    EXPECT_TRUE(dbsrv::databaseExists(*server, marked.first));
}

// The working folder is kept with a separator at its end, an empty one as the separator alone; the
// archive path is taken apart as given, a path without a folder naming the root.
TEST(BackupFolders, TheFoldersKeepTheirSeparatorAndAnArchiveWithoutFolderIsInTheRoot)
{
    RecordedEvents events;
    DbBackupManager manager(events, {});
    // A separator is added only where it is missing, so "/var/kopie" and "/var/kopie/" end alike
    // and never with two. The empty folder becomes "/", that is, the root and not the current
    // directory.
    for (const auto& [given, kept] : {std::pair{"/var/kopie", "/var/kopie/"}, std::pair{"/var/kopie/", "/var/kopie/"},
                                      std::pair{"", "/"}}) {
        manager.PutWorkingFolder(given);
        EXPECT_EQ(manager.WorkingFolder(), kept) << given;
    }
    manager.SetArchive("kopia.iar", "");
    EXPECT_EQ(manager.ArchiveFolder(), fs::path("/"));
    // An empty path is accepted: the folder is again the root, the name stays empty, and the
    // extension falls back to ".bak".
    manager.SetArchive("", "");
    EXPECT_EQ(manager.ArchiveFolder(), fs::path("/"));
    EXPECT_EQ(manager.ArchiveName(), "");
    EXPECT_EQ(manager.ArchiveExtension(), ".bak");
}

TEST(BackupFolders, EachCallMakesANewWorkingFolderAndTheManagerTakesOnlyTheLastAway)
{
    RecordedEvents events;
    fs::path first, second;
    {
        DbBackupManager manager(events, {});
        const std::string made = manager.GenerateTmpDir("");
        EXPECT_TRUE(made.ends_with('/')) << "the folder is given with its separator";
        // The path ends with a separator, so its last part is empty and parent_path() removes just
        // that: "/a/b/" gives "/a/b", the folder itself.
        first = fs::path(made).parent_path();
        std::ofstream(first / "kopia.bak") << "x";
        // A second call makes another folder and the manager forgets the first, which keeps its
        // file. Whoever asks for a new folder has to see to the earlier one.
        second = fs::path(manager.GenerateTmpDir("")).parent_path();
        EXPECT_NE(first, second);
        EXPECT_TRUE(fs::exists(first / "kopia.bak"));
        std::ofstream(second / "plik") << "x";
        fs::create_directories(second / "zagnieżdżony");
        // The nested folder loses its write permission, and the manager's destructor, which runs
        // at the end of this block, still has to take the whole tree away.
        fs::permissions(second / "zagnieżdżony", fs::perms::owner_read | fs::perms::owner_exec);
    }
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(fs::exists(first / "kopia.bak")) << "the earlier folder is no longer the manager's";
    EXPECT_TRUE(RemoveFolderTree(first));
    // This marker lies beside the folder and not in it, so removing the tree does not reach it. If
    // there is none, the call does nothing.
    fs::remove(first.string() + ".w-uzyciu");
    EXPECT_FALSE(RemoveFolderTree(second)) << "a folder that is not there cannot be removed";
    // The two answer differently for a missing folder: removing it fails, while emptying it
    // succeeds, because there is nothing left in it.
    EXPECT_TRUE(EmptyFolderTree(second));
}

} // namespace
} // namespace qx::login
