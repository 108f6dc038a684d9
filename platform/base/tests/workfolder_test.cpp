// The private working folders of long operations, what a killed process leaves of them, files that
// get their names only whole, and secrets handed to a child without a file on a disk.

#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/privatefiles.h"
#include "platform/base/paths.h"
#include "platform/base/process.h"
#include "platform/base/secretfile.h"
#include "platform/base/testing/living_process.h"
#include "platform/base/workfolder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <csignal>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>

using namespace qx::base;
namespace fs = std::filesystem;

namespace {

// Gives the permission bits with the file type masked off. lstat looks at the path itself, so a
// link would show its own mode and not its target's. If the call fails, the zeroed structure gives
// 0 besides the failed expectation.
mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Gives each test an empty folder of its own and removes it with whatever the test left there.
// Sweeps are pointed at this folder, so they do not meet the work folders of other programs or
// tests.
class Scratch : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (temporaryFolder() / "qx-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(root_))
            found.push_back(entry.path().filename().string());
        // A directory is read in no particular order, so the names are sorted to be comparable
        // with a fixed list. Hidden names and lock files are among them.
        std::ranges::sort(found);
        return found;
    }

    fs::path root_;
};

// A work folder made by a process that is then killed, as a backup killed in its middle leaves one.
std::vector<fs::path> removedIn(const std::vector<SweptFolder>& swept)
{
    std::vector<fs::path> removed;
    // An empty reason means that the sweep removed the folder; a folder it kept says why.
    for (const SweptFolder& folder : swept)
        if (folder.keptBecause.empty())
            removed.push_back(folder.folder);
    return removed;
}

// SIGKILL runs no destructors, so the work folder, the file in it and the lock beside it all stay
// on the disk. Only the child knows the name that was made, so it sends the path through a pipe
// before it dies. The parent also reaps it, so the process is surely gone when this returns.
fs::path folderOfAKilledProcess(const fs::path& parent, std::string_view prefix)
{
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const WorkFolder folder(parent, prefix);
        std::ofstream(folder.path() / "kopia.bak") << "dane";
        const std::string path = folder.path().string();
        (void)!::write(ends[1], path.data(), path.size());
        ::raise(SIGKILL);
    }
    ::close(ends[1]);
    char path[4096] = {};
    // With the parent's writing end closed, a child that failed before sending makes this read end
    // with 0, and the path returned is empty.
    const ssize_t n = ::read(ends[0], path, sizeof path - 1);
    ::close(ends[0]);
    ::waitpid(child, nullptr, 0);
    return std::string(path, n > 0 ? static_cast<std::size_t>(n) : 0);
}

} // namespace

TEST_F(Scratch, AWorkFolderIsPrivateAndGoesWithItsLockWhenItsObjectGoes)
{
    fs::path made;
    {
        const WorkFolder folder(root_, "qx-kopia-");
        made = folder.path();
        EXPECT_EQ(made.parent_path(), root_);
        EXPECT_EQ(modeOf(made), 0700u);
        // The lock therefore has to lie beside the folder and not in it.
        EXPECT_TRUE(fs::is_empty(made)) << "the folder holds only the operation's files";
        std::ofstream(made / "kopia.bak") << "dane";
    }
    // Neither the folder nor its lock may be left, though a file was still in the folder.
    EXPECT_TRUE(names().empty());
}

TEST_F(Scratch, ASweepRemovesOnlyTheFoldersOfProcessesThatEnded)
{
    const fs::path killed = folderOfAKilledProcess(root_, "qx-kopia-");
    ASSERT_TRUE(fs::is_directory(killed));
    // Has the same prefix as the killed one's folder, and only the lock held by this live process
    // tells them apart.
    const WorkFolder running(root_, "qx-kopia-");
    // The user's own folders, a folder of another kind, and one a version without locks left.
    fs::create_directories(root_ / "qx-kopia-moje zapiski");
    // Lacks the closing dash of the prefix, so it is not one of the program's names.
    fs::create_directories(root_ / "qx-kopia");
    const WorkFolder other(root_, ".qx-zapis-");
    // Named as the program names its folders, but with no lock beside it to tell whether its owner
    // still runs.
    const fs::path lockless = root_ / "qx-kopia-abc123";
    fs::create_directories(lockless);

    // Exactly one folder goes. The lockless one stays as well, since without the third argument
    // the sweep leaves such folders alone.
    EXPECT_EQ(removedIn(removeAbandonedWorkFolders(root_, "qx-kopia-")), std::vector<fs::path>{killed});
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_FALSE(fs::exists(killed.string() + ".w-uzyciu")) << "its lock goes with it";
    EXPECT_TRUE(fs::exists(running.path())) << "a running operation's folder is never touched";
    EXPECT_TRUE(fs::exists(other.path()));

    EXPECT_TRUE(removeAbandonedWorkFolders(root_, "qx-kopia-", true).empty()) << "a lockless folder of today stays";
    // With no lock, age has to decide. 25 hours puts the folder past a day, so the call that has
    // just kept it now removes it.
    fs::last_write_time(lockless, fs::file_time_type::clock::now() - std::chrono::hours(25));
    EXPECT_EQ(removedIn(removeAbandonedWorkFolders(root_, "qx-kopia-", true)), std::vector<fs::path>{lockless});
    EXPECT_TRUE(fs::exists(root_ / "qx-kopia-moje zapiski"));
    EXPECT_TRUE(fs::exists(root_ / "qx-kopia"));
}

// A run killed while its tool wrote into its folder, then the sweep of the next start: the tool of a
// version that did not end its tools with it is ended by the sweep before the folder goes, and this
// version's tool has ended with its run. A run that lives keeps its folder and its tool.
TEST_F(Scratch, ASweepEndsWhatAKilledRunLeftWritingInItsFolderBeforeRemovingIt)
{
    struct Case {
        const char* what;
        bool olderVersion;
        bool runKilled;
    };
    // The older version's tool is started through Process, which lets it outlive its run, and this
    // version's through StreamProcess, which ends it with the run. The third case sweeps once
    // while the run still lives and then goes on like the first.
    for (const auto& [what, olderVersion, runKilled] : {Case{"a tool of an older version", true, true},
                                                        Case{"this version's tool", false, true},
                                                        Case{"the tool of a run that lives", true, false}}) {
        SCOPED_TRACE(what);
        int told[2];
        ASSERT_EQ(::pipe(told), 0);
        const pid_t run = ::fork();
        if (run == 0) {
            // A failure in the child has to end in _exit; otherwise the child would return into
            // the test framework and run the remaining tests a second time.
            try {
                const WorkFolder folder(root_, "qx-kopia-");
                // Ended with a newline because the tool's process number follows as a second line
                // through the same pipe.
                const std::string path = folder.path().string() + "\n";
                (void)!::write(told[1], path.data(), path.size());
                // The shell writes its own number to descriptor 3, where the passed file is found,
                // closes it, and then writes to the file without end. The "sh" after the script
                // becomes $0, which makes the folder $1.
                const std::vector<std::string> dump{
                    "-c", "echo $$ >&3; exec 3>&-; while :; do echo dane; done > \"$1/kopia.bak\"", "sh",
                    folder.path().string()};
                // Kept until the run is killed.
                std::optional<Process> older;
                // Both objects are declared outside the branches so that the one started lives on
                // after them; destroying it there could end or wait for the tool too early.
                std::optional<StreamProcess> current;
                if (olderVersion)
                    older.emplace(Process::start("/bin/sh", dump, {.passedFile = told[1]}));
                else
                    current.emplace("/bin/sh", dump, StreamProcess::Stream::FromChild, told[1]);
                ::close(told[1]);
                // Until it is killed.
                for (;;)
                    ::pause();
            } catch (...) {
                ::_exit(1);
            }
        }
        ::close(told[1]);
        // The lines are read in the order they were sent, the folder from the run and then the
        // number from its tool.
        const fs::path folder = qx::base::testing::lineFrom(told[0]);
        const std::string number = qx::base::testing::lineFrom(told[0]);
        ::close(told[0]);
        // No number means the tool never ran, so the run is ended and reaped here and the next
        // case can still be tried.
        if (number.empty()) {
            ::kill(run, SIGKILL);
            ::waitpid(run, nullptr, 0);
            ADD_FAILURE() << "the dump did not start";
            continue;
        }
        const pid_t dump = std::stoi(number);
        // Watching has to begin before the run is killed, as this version's tool may be gone at
        // once after that.
        const qx::base::testing::Watched watched(dump);
        // The sweep is worth testing only when the tool is really writing, so this waits for the
        // first bytes. Existence is asked first because file_size throws for a missing file.
        while (!fs::exists(folder / "kopia.bak") || fs::file_size(folder / "kopia.bak") == 0)
            ::sched_yield();
        if (!runKilled) {
            // The lock is still held by the run, so the sweep must touch neither the folder nor
            // the process writing in it.
            EXPECT_TRUE(removeAbandonedWorkFolders(root_, "qx-kopia-").empty()) << "its lock is taken";
            EXPECT_TRUE(qx::base::testing::livesOn(dump));
            EXPECT_TRUE(fs::exists(folder / "kopia.bak"));
        }
        ::kill(run, SIGKILL);
        ::waitpid(run, nullptr, 0);
        // The run is dead and reaped by now in every case, so only its tool can still be using the
        // folder.
        if (olderVersion) {
            EXPECT_TRUE(qx::base::testing::livesOn(dump)) << "the killed run's dump still writes";
        }

        // The same call that found nothing to do for a living run now has to take the folder.
        EXPECT_EQ(removedIn(removeAbandonedWorkFolders(root_, "qx-kopia-")), std::vector<fs::path>{folder});
        // The sweep waited for the older dump; this version's one may be ending on its own still.
        if (olderVersion)
            EXPECT_FALSE(qx::base::testing::livesOn(dump));
        else
            EXPECT_TRUE(watched.ends());
        EXPECT_FALSE(fs::exists(folder));
        ::kill(dump, SIGKILL);
    }
}

// A run killed in a folder that no later run of its kind works in is found all the same: the places
// of work folders are remembered from before the folders are made.
TEST_F(Scratch, ASweepOfEveryPlaceRemovesWhatKilledRunsLeftWhereverTheyWorked)
{
    const char* const oldState = std::getenv("XDG_STATE_HOME");
    // Copied because the pointer from getenv need not stay valid after setenv; later oldState is
    // only asked whether it was null. The state folder is moved under the test's own so that the
    // list of places starts empty and the user's list is not touched.
    const std::string keptState = oldState ? oldState : "";
    ::setenv("XDG_STATE_HOME", (root_ / "stan").c_str(), 1);
    for (const char* place : {"archiwa", "praca", "inne"})
        fs::create_directories(root_ / place);
    // The forked child inherits the changed environment, so the place it works in is entered in
    // this test's list.
    const fs::path archive = folderOfAKilledProcess(root_ / "archiwa", ".qx-zapis-");
    const fs::path work = folderOfAKilledProcess(root_ / "praca", "qx-kopia-");
    // A run killed between its lock and its folder leaves the lock alone: it goes, and is no folder.
    const fs::path loneLock = root_ / "archiwa" / ".qx-zapis-abc123.w-uzyciu";
    // The braces create an empty file through a temporary. With parentheses this would declare a
    // new variable called loneLock and touch no file.
    std::ofstream{loneLock};
    std::vector<fs::path> left;
    {
        const WorkFolder running(root_ / "inne", "qx-kopia-");
        fs::create_directories(root_ / "praca" / "qx-kopia-moje zapiski");
        // No folder or prefix is passed, so only the remembered places can lead the sweep to what
        // was left.
        left = removedIn(removeAbandonedWorkFoldersEverywhere());
        // Which place is visited first does not matter, so the result is sorted: "archiwa" comes
        // before "praca".
        std::ranges::sort(left);
        EXPECT_EQ(left, (std::vector<fs::path>{archive, work}));
        EXPECT_FALSE(fs::exists(loneLock));
        EXPECT_TRUE(fs::exists(running.path()));
        EXPECT_TRUE(fs::exists(root_ / "praca" / "qx-kopia-moje zapiski"));
        // Each line holds a prefix, a tab and a folder. "inne" stays for the running operation and
        // "praca" because a folder beginning with the prefix is still in it, while "archiwa" lost
        // both its work folder and its lone lock.
        const auto places = readFileIfExists(root_ / "stan" / "velmora-qx" / "miejsca-robocze");
        ASSERT_TRUE(places);
        EXPECT_EQ(*places, "qx-kopia-\t" + (root_ / "inne").string() + "\nqx-kopia-\t" + (root_ / "praca").string() +
                               "\n")
            << "a place with nothing left of the program's is forgotten";
    }
    fs::remove_all(root_ / "praca" / "qx-kopia-moje zapiski");
    EXPECT_TRUE(removeAbandonedWorkFoldersEverywhere().empty());
    // The running folder went with its scope and the user's folder was removed above, so the last
    // two places are dropped. The file is expected to be there and empty; a missing one would give
    // no value.
    EXPECT_EQ(readFileIfExists(root_ / "stan" / "velmora-qx" / "miejsca-robocze"), "");
    if (oldState)
        ::setenv("XDG_STATE_HOME", keptState.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
}

TEST_F(Scratch, AFileGetsItsNameWholeAndReplacesAnotherOnlyWhenAllowed)
{
    const WorkFolder staging(root_, ".qx-zapis-");
    const fs::path target = root_ / "kopia.iar";
    std::ofstream(target) << "stare";
    std::ofstream(staging.path() / "kopia.iar") << "nowe";
    // A refusal must leave both files whole: the old target is read just below, and the staged
    // file is published by the second call.
    try {
        publishFile(staging.path() / "kopia.iar", target, false);
        ADD_FAILURE() << "replaced without leave";
    } catch (const Error& e) {
        EXPECT_EQ(e.hr(), STG_E_ACCESSDENIED);
    }
    EXPECT_EQ(readFileIfExists(target), "stare");
    publishFile(staging.path() / "kopia.iar", target, true);
    EXPECT_EQ(readFileIfExists(target), "nowe");
}

// A whole that cannot be published whole (a file of it missing) changes nothing: the older one stays.
// One whose publishing fails once the older head is gone (a part's name taken by a folder) keeps the
// rest in its work folder, says so, and the next sweep publishes it once it can, never removing it
// before.
TEST_F(Scratch, AWholeThatFailsHalfwayIsFinishedByTheNextSweepAndNeverLost)
{
    std::ofstream(root_ / "kopia.i01") << "stara część";
    std::ofstream(root_ / "kopia.iar") << "stara głowa";
    // Stages the first part and the head but not the second part, which the first try lists all
    // the same and the second try adds on its own.
    const auto stage = [](const WorkFolder& staging) {
        std::ofstream(staging.path() / "kopia.i01") << "nowa część";
        std::ofstream(staging.path() / "kopia.iar") << "nowa głowa";
    };
    {
        const WorkFolder staging(root_, ".qx-zapis-");
        stage(staging);
        // The missing file is second in the list, yet the first one must not have replaced its
        // older namesake either. So the whole list has to be checked before anything is moved.
        EXPECT_THROW(publishFiles({{staging.path() / "kopia.i01", root_ / "kopia.i01"},
                                   {staging.path() / "kopia.i02", root_ / "kopia.i02"},
                                   {staging.path() / "kopia.iar", root_ / "kopia.iar"}},
                                  true),
                     Error);
    }
    EXPECT_EQ(readFileIfExists(root_ / "kopia.i01"), "stara część");
    EXPECT_EQ(readFileIfExists(root_ / "kopia.iar"), "stara głowa");
    // Nothing was waiting to be finished, so this work folder went with its object, and its lock
    // too.
    EXPECT_EQ(names(), (std::vector<std::string>{"kopia.i01", "kopia.iar"}));

    // A file cannot be renamed over a folder, and this folder holds another one, so a plain remove
    // would not clear the way either.
    fs::create_directories(root_ / "kopia.i02" / "zajęte");
    fs::path waiting;
    {
        const WorkFolder staging(root_, ".qx-zapis-");
        stage(staging);
        // Now every listed file exists, so the check of the list passes and the failure comes only
        // while the files are being put in place.
        std::ofstream(staging.path() / "kopia.i02") << "nowa druga część";
        // Kept outside the scope, because the folder is looked into after its WorkFolder object is
        // gone.
        waiting = staging.path();
        try {
            publishFiles({{staging.path() / "kopia.i01", root_ / "kopia.i01"},
                          {staging.path() / "kopia.i02", root_ / "kopia.i02"},
                          {staging.path() / "kopia.iar", root_ / "kopia.iar"}},
                         true);
            ADD_FAILURE() << "published over a folder";
        } catch (const Error& e) {
            const std::string message = e.what();
            // The message must name both the place that was taken and the folder where the new
            // files wait.
            EXPECT_NE(message.find(quotedPath(root_ / "kopia.i02")), std::string::npos) << message;
            EXPECT_NE(message.find(quotedPath(waiting)), std::string::npos) << message << ": where the rest waits";
        }
    }
    EXPECT_FALSE(fs::exists(root_ / "kopia.iar")) << "the older head would name the new part";
    // The object's destructor normally removes the folder, but here it holds the only copy of the
    // new head.
    EXPECT_EQ(readFileIfExists(waiting / "kopia.iar"), "nowa głowa") << "kept when its publishing failed";
    // Two sweeps show that a failed attempt uses nothing up: the second finds the same folder,
    // keeps it and reports it again.
    for (int sweep = 0; sweep < 2; ++sweep) {
        const auto kept = removeAbandonedWorkFolders(root_, ".qx-zapis-");
        ASSERT_EQ(kept.size(), 1u) << "every sweep tells of the folder it keeps";
        EXPECT_TRUE(kept[0].publishingKept);
        const std::string sentence = sweepSentence(kept[0]);
        // The report has to name where the files wait, which archive they belong to and what
        // stands in the way.
        for (const fs::path& named : {waiting, root_ / "kopia.iar", root_ / "kopia.i02"})
            EXPECT_NE(sentence.find(quotedPath(named)), std::string::npos) << sentence << ": names " << named;
    }
    EXPECT_TRUE(fs::exists(waiting / "kopia.iar"));

    // With the obstacle gone the sweep can finish, though the process that began the publishing
    // gives it no arguments again: the work folder has to hold what is needed.
    fs::remove_all(root_ / "kopia.i02");
    const auto finished = removeAbandonedWorkFolders(root_, ".qx-zapis-");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(removedIn(finished), std::vector<fs::path>{waiting});
    // Both flags are needed for the sentence below, which speaks of finishing and of replacing an
    // older archive.
    EXPECT_TRUE(finished[0].completed && finished[0].replaced);
    EXPECT_EQ(sweepSentence(finished[0]), "Dokończono przerwane zastępowanie archiwum " +
                                              quotedPath(root_ / "kopia.iar") +
                                              ": archiwum jest na swoim miejscu. Usunięto folder roboczy przerwanej "
                                              "archiwizacji lub dearchiwizacji " + quotedPath(waiting) + ".");
    EXPECT_EQ(readFileIfExists(root_ / "kopia.i01"), "nowa część");
    EXPECT_EQ(readFileIfExists(root_ / "kopia.i02"), "nowa druga część");
    EXPECT_EQ(readFileIfExists(root_ / "kopia.iar"), "nowa głowa");
    // The exact list shows that the work folder, its lock and anything written to remember the
    // unfinished publishing are gone.
    EXPECT_EQ(names(), (std::vector<std::string>{"kopia.i01", "kopia.i02", "kopia.iar"}));
}

// A killed run's listed whole whose place cannot take it stays, and each sweep says where and why.
TEST_F(Scratch, ASweepTellsWhyItKeepsAWholeItCannotPlace)
{
    // replace is what the list in the work folder says about overwriting; targetExists and
    // readOnly set up the place it points to.
    struct Case {
        const char* name;
        fs::path targetFolder;
        bool replace;
        bool targetExists;
        bool readOnly;
    };
    std::vector<Case> cases{
        {"target folder gone", root_ / "usunięty", true, false, false},
        {"target there, not replacing", root_ / "jest", false, true, false},
    };
    if (::geteuid() != 0) // the superuser writes in a read-only folder all the same
        cases.push_back({"target folder read-only", root_ / "tylko-do-odczytu", true, false, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The killed process published nothing; the test puts the files and the list into its
        // folder by hand, so each case can choose its own target.
        const fs::path folder = folderOfAKilledProcess(root_, ".qx-zapis-");
        const fs::path target = c.targetFolder / "klienci.car";
        // In the first case the target folder is meant to be missing, so it alone is not made.
        if (c.targetFolder != root_ / "usunięty")
            fs::create_directories(c.targetFolder);
        if (c.targetExists)
            std::ofstream(target) << "inne";
        std::ofstream(folder / "klienci.01") << "część";
        std::ofstream(folder / "klienci.car") << "głowa";
        // The list begins with a heading line and a line with R for replacing or N for not. Pairs
        // of a staged name and its full target follow, the head last. Each text ends with a zero
        // character, which no path can contain, so spaces and line ends in names do no harm.
        std::string list = std::string("qx-publikacja 1\n") + (c.replace ? "R\n" : "N\n");
        for (const auto& [name, to] : {std::pair{"klienci.01", c.targetFolder / "klienci.01"}, {"klienci.car", target}})
            list += std::string(name) + '\0' + to.string() + '\0';
        writeFileAtomically(folder / "publikacja.lista", list);
        // Taken away last, because the files above could not be set up in a folder without the
        // right to write.
        if (c.readOnly)
            fs::permissions(c.targetFolder, fs::perms::owner_read | fs::perms::owner_exec);

        const auto swept = removeAbandonedWorkFolders(root_, ".qx-zapis-");
        ASSERT_EQ(swept.size(), 1u);
        EXPECT_TRUE(swept[0].publishingKept);
        // The reason must not be empty, as an empty one is how a removed folder is told from a
        // kept one.
        EXPECT_FALSE(swept[0].keptBecause.empty());
        const std::string sentence = sweepSentence(swept[0]);
        EXPECT_NE(sentence.find(quotedPath(folder)), std::string::npos) << sentence;
        EXPECT_NE(sentence.find(quotedPath(target)), std::string::npos) << sentence;
        EXPECT_EQ(readFileIfExists(folder / "klienci.car"), "głowa") << "the only copy stays";
        // The right to write is given back so that no later step of the test is hindered by this
        // folder.
        if (c.readOnly)
            fs::permissions(c.targetFolder, fs::perms::owner_all);
        // A kept folder would be found again by the next case's sweep and make its count 2 instead
        // of 1. The lock lies outside the folder, so it is removed separately.
        fs::remove_all(folder);
        fs::remove(folder.string() + ".w-uzyciu");
    }
}

TEST_F(Scratch, FoldersAndFilesAreMadeOrNarrowedToTheUserAlone)
{
    const fs::path old = root_ / "velmora-qx";
    fs::create_directories(old);
    // Set explicitly, since the rights a new folder gets depend on the process's umask.
    fs::permissions(old, fs::perms(0755));
    std::ofstream(old / "pg_ctl.log") << "wpis";
    fs::permissions(old / "pg_ctl.log", fs::perms(0644));

    // The first call is given a folder that does not exist yet and the second one that does, with
    // wider rights; both must end at 0700.
    createPrivateFolders(old / "Log");
    createPrivateFolders(old);
    makePrivateFile(old / "pg_ctl.log");
    // Unlike the log before it this file does not exist, so the call has to create it.
    makePrivateFile(old / "Log" / "baza.txt");
    EXPECT_EQ(modeOf(old), 0700u);
    EXPECT_EQ(modeOf(old / "Log"), 0700u);
    EXPECT_EQ(modeOf(old / "pg_ctl.log"), 0600u);
    EXPECT_EQ(modeOf(old / "Log" / "baza.txt"), 0600u);
    EXPECT_EQ(readFileIfExists(old / "pg_ctl.log"), "wpis") << "narrowed, not emptied";
}

TEST(SecretFile, AChildReadsTheSecretAsAFileOnlyTheUserMayReadThatNoFolderHolds)
{
    const SecretFile secret("*:*:*:*:tajne: hasło\n");
    // The link under /proc shows what a descriptor refers to, and for a file made with
    // memfd_create it begins with "/memfd:".
    EXPECT_TRUE(fs::read_symlink("/proc/self/fd/" + std::to_string(secret.descriptor())).string().starts_with("/memfd:"))
        << "an anonymous file, on no disk";
    ProcessOptions options;
    options.passedFile = secret.descriptor();
    // The path comes right after the script, so the shell sees it as $0. With -L stat describes
    // the file behind the path should that be a link, so 600 is the mode of the secret itself.
    const std::vector<std::string> reading{"-c", "stat -L -c '%a %F' \"$0\"; cat \"$0\"", SecretFile::childPath()};
    const auto result = runProcess("/bin/sh", reading, options);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output, "600 regular file\n*:*:*:*:tajne: hasło\n");
    // This shell is started without passedFile and lists its own open descriptors, where an
    // inherited secret would show by its name.
    const std::vector<std::string> listing{"-c", "ls -l /proc/$$/fd"};
    EXPECT_EQ(runProcess("/bin/sh", listing).output.find("qx-secret"), std::string::npos)
        << "a child not given it does not inherit it";
}
