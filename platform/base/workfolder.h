#pragma once
// The private folder of one running operation (dumps, archives being written), held by a lock for
// as long as the operation runs, so that a later run can tell the folder of a process that was
// killed from one in use and remove it. Files made in it reach their final names whole or not at all.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qx::base {

class WorkFolder {
public:
    // Makes "<prefix>XXXXXX" in `parent`, readable only by the user, and takes its lock. Throws Error.
    WorkFolder(const std::filesystem::path& parent, std::string_view prefix);
    // Removes the folder with all it holds, unless it holds files whose publishing (publishFiles)
    // failed halfway: those stay, the lock left free, for the next sweep to publish.
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    // The lock is a file beside the folder, "<folder>.w-uzyciu", so that the folder holds only
    // the operation's own files.
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder is no longer this object's: it stays on disk, with its lock file, when the object goes.
    void Keep() { keep_ = true; }

private:
    std::filesystem::path path_;
    int lock_;
    bool keep_ = false;
};

// Gives a finished file its final name: renamed on one file system, flushed with its folder, so that
// a crash leaves either no file or the whole one under `target`. An existing target is replaced only
// with `replace`, else Error (STG_E_ACCESSDENIED). Throws Error.
void publishFile(const std::filesystem::path& file, const std::filesystem::path& target, bool replace);
// Publishes the files (file, target) of one whole, such as an archive's volumes, all lying in one work
// folder, the last being the one a reader opens first: it gets its name once the others have theirs.
// Replacing, the older whole's last file goes first, so that no moment leaves it naming files of the
// new one. As several names cannot change at once, the files are first listed in their folder with
// their targets: from then on, a process killed (or a publishing failed) before every file has its
// name leaves the rest in the folder, which the next sweep of its kind publishes before it removes
// the folder. So a stop at any moment leaves the older whole under the names, or the new one, or the
// new one on its way, never neither. Throws Error, naming the targets; one thrown once the older whole
// is gone says where the rest waits.
void publishFiles(const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& files, bool replace);

// What a sweep did with one abandoned work folder.
struct SweptFolder {
    std::filesystem::path folder;
    // The file a reader opens first of the whole the folder's process was publishing, if it was.
    std::filesystem::path archive;
    // The sweep gave that whole (some of) its names; `replaced`: in place of an older one.
    bool completed = false;
    bool replaced = false;
    // Why the folder stays; empty when it was removed. `publishingKept`: its files cannot get
    // their names (a target gone, read-only, or there when not replacing).
    std::string keptBecause;
    bool publishingKept = false;
};

// Removes the work folders "<prefix>XXXXXX" in `parent` whose process has ended (their lock is
// free), and tells what became of each: the files such a process was publishing (publishFiles) get
// their names first, and a folder whose files cannot get them stays, with the cause. With
// `lockless`, one without a lock (versions before the lock took none) goes too once it has not
// changed for a day. Nothing else in `parent` is touched.
std::vector<SweptFolder> removeAbandonedWorkFolders(const std::filesystem::path& parent, std::string_view prefix,
                                                    bool lockless = false);

// Every work folder's place (its parent and prefix) is remembered, in the user's state folder, once
// its lock is taken: this sweeps every remembered place and forgets the places where none is left.
// So a run killed in a folder the user never works in again leaves nothing there for long.
std::vector<SweptFolder> removeAbandonedWorkFoldersEverywhere();

// The user's sentence for what the sweep did with `swept`: what was removed or completed, naming
// the archive, or what stays and why.
std::string sweepSentence(const SweptFolder& swept);

} // namespace qx::base
