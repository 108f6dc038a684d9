#include "platform/base/workfolder.h"

#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "platform/base/process.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx::base {

namespace fs = std::filesystem;

namespace {

// Beside each folder, held (flock) by the folder's process while it lives; the system frees it
// when the process ends, however it ends.
constexpr std::string_view kLockSuffix = ".w-uzyciu";
constexpr std::size_t kUniqueLength = 6; // the XXXXXX of mkostemps
constexpr int kAttempts = 10;
constexpr auto kLegacyAge = std::chrono::hours(24);

// Closes the descriptor at scope exit.
struct Closing {
    int fd;
    ~Closing()
    {
        if (fd >= 0) ::close(fd);
    }
};

void flushFolder(const fs::path& folder)
{
    const Closing dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0 || ::fsync(dir.fd) != 0)
        throw systemError("Nie można zapisać na dysk folderu " + quotedPath(folder), errno);
}

fs::path lockOf(const fs::path& folder)
{
    return folder.string() + std::string(kLockSuffix);
}

bool ownEntry(const fs::path& path, mode_t type)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type && info.st_uid == ::geteuid();
}

bool unchangedForADay(const fs::path& path)
{
    std::error_code error;
    const auto changed = fs::last_write_time(path, error);
    return !error && fs::file_time_type::clock::now() - changed > kLegacyAge;
}

// rename() that fails (EEXIST) rather than replace. File systems without such a rename (NFS) get a
// hard link, which fails the same way; those without links either (some shares) a look first.
int renameNoReplace(const fs::path& file, const fs::path& target)
{
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return -1;
    if (::link(file.c_str(), target.c_str()) == 0) {
        ::unlink(file.c_str());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return -1;
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(file.c_str(), target.c_str());
}

// The remembered places, one a line: "<prefix>\t<parent>".
constexpr const char* kPlacesFile = "miejsca-robocze";

using Place = std::pair<std::string, fs::path>; // prefix, parent

fs::path placesFile()
{
    return applicationFolder(XdgFolder::State) / kPlacesFile;
}

std::set<Place> readPlaces(const fs::path& file)
{
    std::set<Place> places;
    std::istringstream lines(readFileIfExists(file).value_or(""));
    for (std::string line; std::getline(lines, line);)
        if (const auto tab = line.find('\t'); tab != std::string::npos && tab > 0)
            places.emplace(line.substr(0, tab), line.substr(tab + 1));
    return places;
}

void writePlaces(const fs::path& file, const std::set<Place>& places)
{
    std::string text;
    for (const auto& [prefix, parent] : places)
        text += prefix + "\t" + parent.string() + "\n";
    writeFileAtomically(file, text);
}

// A place that cannot be remembered (a home nobody may write in) costs only its later sweep: the
// operation goes on, and its own kind still sweeps the place when it works there again.
void rememberPlace(const fs::path& parent, std::string_view prefix)
{
    try {
        const fs::path place = fs::absolute(parent);
        if (place.string().find('\n') != std::string::npos)
            return;
        const fs::path file = placesFile();
        const FileLock lock(file.string() + ".lock");
        std::set<Place> places = readPlaces(file);
        if (places.emplace(std::string(prefix), place).second)
            writePlaces(file, places);
    } catch (const std::exception&) {
        // see above
    }
}

bool anyWithPrefix(const fs::path& parent, std::string_view prefix)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(parent, error))
        if (entry.path().filename().string().starts_with(prefix))
            return true;
    return false;
}

// Files that are published together are listed first in their work folder with where each goes
// (file name and target, each ended by a NUL) and whether they replace what is there. Once the list
// stands they are the new whole: whatever stops the publishing, the whole goes on to its place
// (`finishPublishing`), and its folder is not removed before it has.
constexpr std::string_view kPublishing = "publikacja.lista";
constexpr std::string_view kPublishingHeader = "qx-publikacja 1\n";

struct Publishing {
    bool replace = false;
    std::vector<std::pair<std::string, fs::path>> files; // name in the work folder, target
};

std::string publishingText(const Publishing& publishing)
{
    std::string text(kPublishingHeader);
    text += publishing.replace ? "R\n" : "N\n";
    for (const auto& [name, target] : publishing.files) {
        text += name;
        text += '\0';
        text += target.string();
        text += '\0';
    }
    return text;
}

// The folder's list, nullopt when it has none. Throws Error for a list it cannot read.
std::optional<Publishing> readPublishing(const fs::path& folder)
{
    const fs::path file = folder / kPublishing;
    const auto text = readFileIfExists(file);
    if (!text)
        return std::nullopt;
    const auto unreadable = [&] { return Error(E_FAIL, "Nie można odczytać listy plików " + quotedPath(file) + "."); };
    const std::size_t start = kPublishingHeader.size() + 2;
    if (!text->starts_with(kPublishingHeader) || text->size() < start || (*text)[start - 1] != '\n')
        throw unreadable();
    const char mode = (*text)[start - 2];
    if (mode != 'R' && mode != 'N')
        throw unreadable();
    Publishing publishing;
    publishing.replace = mode == 'R';
    std::vector<std::string> fields;
    for (std::size_t at = start; at < text->size();) {
        const std::size_t end = text->find('\0', at);
        if (end == std::string::npos)
            throw unreadable();
        fields.push_back(text->substr(at, end - at));
        at = end + 1;
    }
    if (fields.empty() || fields.size() % 2 != 0)
        throw unreadable();
    for (std::size_t i = 0; i < fields.size(); i += 2) {
        if (fields[i].empty() || fields[i].find('/') != std::string::npos || fields[i] == "." || fields[i] == "..")
            throw unreadable();
        publishing.files.emplace_back(fields[i], fields[i + 1]);
    }
    return publishing;
}

bool existsInFolder(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The listed files still in the folder go to their places, the last one (the file a reader opens
// first) once the others have theirs; replacing, the older whole's last file goes first, so that
// no moment leaves it naming files of the new one. What is already in its place stays there, so that
// this may run again after any stop. `changed` becomes true once a name outside the folder changed.
// Throws Error, naming the target.
void movePublished(const fs::path& folder, const Publishing& publishing, bool& changed)
{
    const auto& [lastName, lastTarget] = publishing.files.back();
    if (publishing.replace && publishing.files.size() > 1 && existsInFolder(folder / lastName)) {
        if (::unlink(lastTarget.c_str()) == 0)
            changed = true;
        else if (errno != ENOENT)
            throw systemError("Nie można zastąpić pliku " + quotedPath(lastTarget), errno);
    }
    std::set<fs::path> targetFolders;
    for (const auto& [name, target] : publishing.files) {
        const fs::path file = folder / name;
        if (!existsInFolder(file))
            continue;
        if ((publishing.replace ? ::rename(file.c_str(), target.c_str()) : renameNoReplace(file, target)) != 0) {
            if (errno == EEXIST)
                throw Error(STG_E_ACCESSDENIED, "Plik " + quotedPath(target) + " już istnieje.");
            throw systemError("Nie można zapisać pliku " + quotedPath(target), errno);
        }
        changed = true;
        targetFolders.insert(target.parent_path().empty() ? "." : target.parent_path());
    }
    for (const fs::path& targetFolder : targetFolders)
        flushFolder(targetFolder);
}

// Publishes what a stopped process left listed in its folder into `swept`. Throws Error.
void finishPublishing(SweptFolder& swept)
{
    bool changed = false;
    const auto publishing = readPublishing(swept.folder);
    if (!publishing)
        return;
    swept.archive = publishing->files.back().second;
    movePublished(swept.folder, *publishing, changed);
    swept.completed = changed;
    swept.replaced = changed && publishing->replace;
}

// A listed file not yet in its place: the folder holds the only copy of a whole being published.
bool publishingUnfinished(const fs::path& folder)
{
    try {
        const auto publishing = readPublishing(folder);
        return publishing && std::ranges::any_of(publishing->files, [&](const auto& file) {
                   return existsInFolder(folder / file.first);
               });
    } catch (const Error&) {
        return true;
    }
}

} // namespace

WorkFolder::WorkFolder(const fs::path& parent, std::string_view prefix)
{
    // The lock is made before its folder: a process killed between the two leaves a lock alone,
    // which a sweep removes, never a folder without a lock, which no sweep could tell from one in
    // use. A lock that another process's sweep took first is that sweep's to remove: a new one is
    // made. The place is remembered first, so that a process killed at any later step leaves
    // something a sweep of the remembered places finds.
    rememberPlace(parent, prefix);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string pattern = (parent / prefix).string() + std::string(kUniqueLength, 'X') + std::string(kLockSuffix);
        const int lock = ::mkostemps(pattern.data(), static_cast<int>(kLockSuffix.size()), O_CLOEXEC);
        if (lock < 0)
            throw systemError("Nie można utworzyć pliku blokady w " + quotedPath(parent), errno);
        const fs::path folder = pattern.substr(0, pattern.size() - kLockSuffix.size());
        struct stat info {};
        if (::flock(lock, LOCK_EX | LOCK_NB) != 0 || ::fstat(lock, &info) != 0 || info.st_nlink == 0) {
            ::close(lock);
            continue;
        }
        if (::mkdir(folder.c_str(), 0700) != 0) {
            const int error = errno;
            ::unlink(pattern.c_str());
            ::close(lock);
            if (error == EEXIST)
                continue; // a folder of that name without its lock, which a sweep removes after a day
            throw systemError("Nie można utworzyć folderu roboczego w " + quotedPath(parent), error);
        }
        if (ownEntry(folder, S_IFDIR)) {
            path_ = folder;
            lock_ = lock;
            return;
        }
        ::unlink(pattern.c_str());
        ::close(lock);
    }
    throw Error(E_FAIL, "Nie można utworzyć folderu roboczego w " + quotedPath(parent) + ".");
}

WorkFolder::~WorkFolder()
{
    // Files that were on their way to their places when publishing them failed stay, with the lock
    // file left free, for the next sweep to finish.
    if (!keep_ && !publishingUnfinished(path_)) {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
        ::unlink(lockOf(path_).c_str());
    }
    ::close(lock_);
}

void flushToDisk(const fs::path& file, const fs::path& shownAs)
{
    const Closing written{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (written.fd < 0 || ::fsync(written.fd) != 0)
        throw systemError("Nie można zapisać na dysk pliku " + quotedPath(shownAs), errno);
}

void publishFile(const fs::path& file, const fs::path& target, bool replace)
{
    // The contents reach the disk before the name does.
    flushToDisk(file, target);
    if ((replace ? ::rename(file.c_str(), target.c_str()) : renameNoReplace(file, target)) != 0) {
        if (errno == EEXIST)
            throw Error(STG_E_ACCESSDENIED, "Plik " + quotedPath(target) + " już istnieje.");
        throw systemError("Nie można zapisać pliku " + quotedPath(target), errno);
    }
    flushFolder(target.parent_path().empty() ? "." : target.parent_path());
}

void publishFiles(const std::vector<std::pair<fs::path, fs::path>>& files, bool replace)
{
    if (files.size() <= 1) {
        for (const auto& [file, target] : files)
            publishFile(file, target, replace);
        return;
    }
    const fs::path folder = files.front().first.parent_path();
    Publishing publishing;
    publishing.replace = replace;
    for (const auto& [file, target] : files) {
        if (file.parent_path() != folder)
            throw Error(E_INVALIDARG, "Pliki " + quotedPath(files.front().first) + " i " + quotedPath(file) +
                                          " nie leżą w jednym folderze roboczym.");
        // The contents reach the disk before the list that makes them the new whole.
        flushToDisk(file, target);
        publishing.files.emplace_back(file.filename().string(), fs::absolute(target));
    }
    bool changed = false;
    try {
        writeFileAtomically(folder / kPublishing, publishingText(publishing));
        movePublished(folder, publishing, changed);
    } catch (const Error& e) {
        if (changed)
            throw Error(e.hr(), std::string(e.what()) + " Pozostałe nowe pliki czekają w folderze " +
                                    quotedPath(folder) + "; program przeniesie je na miejsce, gdy następnym razem "
                                    "będzie zapisywał w tym folderze.");
        // Nothing outside the folder changed: the older whole stands, and the new one goes with its folder.
        ::unlink((folder / kPublishing).c_str());
        throw;
    }
    ::unlink((folder / kPublishing).c_str());
}

std::vector<SweptFolder> removeAbandonedWorkFolders(const fs::path& parent, std::string_view prefix, bool lockless)
{
    std::vector<SweptFolder> swept;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(parent, error)) {
        const fs::path folder = entry.path();
        const std::string name = folder.filename().string();
        if (!name.starts_with(prefix))
            continue;
        if (name.size() == prefix.size() + kUniqueLength + kLockSuffix.size() && name.ends_with(kLockSuffix)) {
            // A lock whose folder went without it (its process killed in between).
            const fs::path owner = folder.string().substr(0, folder.string().size() - kLockSuffix.size());
            const Closing lock{::open(folder.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW)};
            if (!fs::exists(owner, error) && lock.fd >= 0 && ::flock(lock.fd, LOCK_EX | LOCK_NB) == 0)
                ::unlink(folder.c_str());
            continue;
        }
        if (name.size() != prefix.size() + kUniqueLength || !ownEntry(folder, S_IFDIR))
            continue;
        const fs::path lockFile = lockOf(folder);
        const Closing lock{::open(lockFile.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW)};
        const bool noLock = lock.fd < 0 && errno == ENOENT;
        // The lock stays taken while the folder goes, so that its process, had it lived, would never
        // find it half gone.
        if (lock.fd >= 0 ? ::flock(lock.fd, LOCK_EX | LOCK_NB) != 0 : !(noLock && lockless && unchangedForADay(folder)))
            continue;
        SweptFolder& outcome = swept.emplace_back();
        outcome.folder = folder;
        // A tool the ended process started may still be writing there (one of a version that did not
        // end its tools with it): it ends before anything there is moved or removed.
        try {
            endProcessesUsing(folder);
        } catch (const Error& e) {
            outcome.keptBecause = e.what();
            continue;
        }
        // Files its process was publishing go to their places first; until they can, the folder
        // holds the only copy of them and stays.
        try {
            finishPublishing(outcome);
        } catch (const Error& e) {
            outcome.keptBecause = e.what();
            outcome.publishingKept = true;
            continue;
        }
        std::error_code failed;
        fs::remove_all(folder, failed);
        if (failed) {
            outcome.keptBecause = systemError("Nie można usunąć folderu " + quotedPath(folder), failed.value()).what();
            continue;
        }
        if (lock.fd >= 0)
            ::unlink(lockFile.c_str());
    }
    return swept;
}

std::vector<SweptFolder> removeAbandonedWorkFoldersEverywhere()
{
    std::vector<SweptFolder> swept;
    const fs::path file = placesFile();
    const FileLock lock(file.string() + ".lock");
    std::set<Place> places = readPlaces(file);
    const std::size_t remembered = places.size();
    for (auto place = places.begin(); place != places.end();) {
        const auto& [prefix, parent] = *place;
        for (SweptFolder& folder : removeAbandonedWorkFolders(parent, prefix))
            swept.push_back(std::move(folder));
        place = anyWithPrefix(parent, prefix) ? std::next(place) : places.erase(place);
    }
    if (places.size() != remembered)
        writePlaces(file, places);
    return swept;
}

std::string sweepSentence(const SweptFolder& swept)
{
    const std::string folder = quotedPath(swept.folder);
    if (swept.publishingKept && swept.archive.empty())
        return "Folder roboczy " + folder + " przerwanej archiwizacji pozostaje: " + swept.keptBecause;
    if (swept.publishingKept)
        return "Folder roboczy " + folder + " przerwanej archiwizacji pozostaje, bo są w nim pliki archiwum " +
               quotedPath(swept.archive) + ", których nie można przenieść na ich miejsce: " + swept.keptBecause +
               " Program spróbuje ponownie przy następnym przeglądzie; można też przenieść je ręcznie.";
    std::string sentence;
    if (swept.completed)
        sentence = std::string(swept.replaced ? "Dokończono przerwane zastępowanie archiwum "
                                              : "Dokończono przerwany zapis archiwum ") +
                   quotedPath(swept.archive) + ": archiwum jest na swoim miejscu. ";
    if (!swept.keptBecause.empty())
        return sentence + "Folder roboczy " + folder + " przerwanej archiwizacji lub dearchiwizacji pozostaje: " +
               swept.keptBecause;
    return sentence + "Usunięto folder roboczy przerwanej archiwizacji lub dearchiwizacji " + folder + ".";
}

} // namespace qx::base
