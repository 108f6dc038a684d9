/*
 * Settings are held as a tree in memory that mirrors one file and is reloaded when the file's
 * stamp differs from the one last loaded. Reads take the mutex, refresh the tree and copy out what
 * they need. Writes take the mutex and then the file lock, refresh, apply the change and save only
 * if something changed. A batch holds both locks for its whole life, suspends refreshing and
 * leaves the saving to its commit, so until then the tree may be ahead of the file.
 */
#include "platform/base/profile.h"

#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "platform/base/textcase.h"

#include <cerrno>
#include <utility>
#include <sys/stat.h>

namespace qx::base {

std::filesystem::path Profile::fileFor(std::string_view profileName)
{
    // Empty parts are already dropped by the split, so a name made of backslashes alone counts as
    // empty too.
    const auto parts = splitKeyPath(profileName);
    if (parts.empty()) throw Error(E_INVALIDARG, "Pusta nazwa profilu ustawień");
    std::filesystem::path file = applicationFolder(XdgFolder::Config);
    for (const auto& part : parts) {
        // Each part becomes a folder or file name, so one that would climb out of the
        // configuration folder or add a level of its own is refused.
        if (part == "." || part == ".." || part.find('/') != std::string::npos)
            throw Error(E_INVALIDARG, "Nieprawidłowa nazwa profilu ustawień: " + std::string(profileName));
        file /= toLower(part);
    }
    // Appended rather than set as the extension, which would cut "1.0" down to "1.ini"; this way
    // it becomes "1.0.ini".
    file += ".ini";
    return file;
}

Profile::Profile(std::filesystem::path file) : file_(std::move(file))
{
    refresh();
}

Profile::~Profile() = default;

Profile::FileStamp Profile::stamp() const
{
    struct stat st {};
    if (::stat(file_.c_str(), &st) != 0) {
        // Only a missing file yields the empty stamp; another failure must not look like an empty
        // profile, which a later save would write over the real one.
        if (errno == ENOENT) return {};
        throw systemError("Nie można odczytać pliku ustawień " + quotedPath(file_), errno);
    }
    return {true, st.st_dev, st.st_ino, st.st_size,
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// Every write renames a new file into place, so a changed stamp means someone wrote the profile.
void Profile::refresh() const
{
    // During a batch root_ holds changes that are not in the file yet, and a reload would lose
    // them.
    if (batch_) return;
    // The stamp is taken before the reading. If the file is replaced in between, the older stamp
    // is remembered and the next refresh reads again. When parsing throws, root_ and loaded_ stay
    // as they were, so the next call meets the same error and change() never gets as far as
    // saving.
    const FileStamp current = stamp();
    if (current == loaded_) return;
    const auto text = readFileIfExists(file_);
    root_ = text ? readProfileText(*text, file_) : ProfileKey{};
    loaded_ = text ? current : FileStamp{};
}

namespace {

// The key at the path below root, or null; const or not as root is.
template <typename Key>
Key* findKeyIn(Key& root, std::string_view key)
{
    // A path without parts returns root itself. Nothing is created on the way, unlike in
    // createKey.
    Key* node = &root;
    for (const auto& part : splitKeyPath(key))
        if (!(node = node->findSubkey(part))) return nullptr;
    return node;
}

// A writer killed between creating its temporary file and the rename leaves that file behind. Under
// the writers' lock no temporary file is in use, so whatever matches is such a leftover.
void removeAbandonedTemporaries(const std::filesystem::path& file)
{
    const std::string prefix = file.filename().string() + ".";
    constexpr std::size_t randomPart = 6; // the XXXXXX of mkostemp
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        // For "1.0.ini" the prefix has 8 characters, so only names of 14 match; the lock file
        // "1.0.ini.lock" has 12 and stays.
        if (name.size() == prefix.size() + randomPart && name.starts_with(prefix))
            std::filesystem::remove(entry.path(), ec);
    }
}

ProfileKey& createKey(ProfileKey& root, std::string_view key)
{
    ProfileKey* node = &root;
    for (const auto& part : splitKeyPath(key)) node = &node->subkey(part);
    return *node;
}

} // namespace

const ProfileKey* Profile::findKey(std::string_view key) const
{
    // root_ is mutable and so not const even here; as_const makes the template yield a pointer to
    // const.
    return findKeyIn(std::as_const(root_), key);
}

// The caller holds the mutex and the file lock. Taking the new stamp at the end keeps the next
// refresh from rereading what was just written.
void Profile::save()
{
    removeAbandonedTemporaries(file_);
    writeFileAtomically(file_, writeProfileText(root_));
    loaded_ = stamp();
}

// Applies one change under the writers' lock to the newest content of the file, and writes it
// unless a batch collects the changes.
template <typename Change>
bool Profile::change(Change&& apply)
{
    // The mutex is recursive, so the thread that opened a batch gets through here while other
    // threads wait for the batch to end. The batch already holds the file lock, hence the return
    // before it is taken.
    const std::lock_guard guard(mutex_);
    if (batch_) return apply(root_);
    const FileLock lock(file_.string() + ".lock");
    refresh();
    const bool changed = apply(root_);
    if (changed) save();
    return changed;
}

std::optional<ProfileValue> Profile::value(std::string_view key, std::string_view name) const
{
    const std::lock_guard guard(mutex_);
    refresh();
    const ProfileKey* node = findKey(key);
    const ProfileValue* found = node ? node->findValue(name) : nullptr;
    if (!found) return std::nullopt;
    // A copy, because the node may be gone after the next refresh, once the mutex is released.
    return *found;
}

std::string Profile::readString(std::string_view key, std::string_view name, std::string_view fallback) const
{
    const auto found = value(key, name);
    const auto* text = found ? std::get_if<std::string>(&*found) : nullptr;
    return text ? *text : std::string(fallback);
}

std::int32_t Profile::readInt(std::string_view key, std::string_view name, std::int32_t fallback) const
{
    const auto found = value(key, name);
    const auto* number = found ? std::get_if<std::int32_t>(&*found) : nullptr;
    return number ? *number : fallback;
}

std::optional<std::vector<std::uint8_t>> Profile::readBinary(std::string_view key, std::string_view name) const
{
    auto found = value(key, name);
    auto* bytes = found ? std::get_if<std::vector<std::uint8_t>>(&*found) : nullptr;
    if (!bytes) return std::nullopt;
    // The bytes belong to the local copy made by value(), so they can be moved out without
    // touching the tree.
    return std::move(*bytes);
}

void Profile::writeString(std::string_view key, std::string_view name, std::string_view value)
{
    // setValue reports false for an equal value, so writing what is already there leaves the file
    // alone.
    change([&](ProfileKey& root) { return createKey(root, key).setValue(name, std::string(value)); });
}

void Profile::writeInt(std::string_view key, std::string_view name, std::int32_t value)
{
    change([&](ProfileKey& root) { return createKey(root, key).setValue(name, value); });
}

void Profile::writeBinary(std::string_view key, std::string_view name, std::span<const std::uint8_t> value)
{
    change([&](ProfileKey& root) {
        return createKey(root, key).setValue(name, std::vector<std::uint8_t>(value.begin(), value.end()));
    });
}

bool Profile::deleteValue(std::string_view key, std::string_view name)
{
    return change([&](ProfileKey& root) {
        // Looked up without creating, so deleting from an unknown key adds nothing. The key itself
        // stays, even when its last value goes.
        ProfileKey* node = findKeyIn(root, key);
        return node && node->eraseValue(name);
    });
}

bool Profile::deleteKey(std::string_view key)
{
    // "A\\B" splits into the parent "A" and the last part "B"; a lone "A" has the root as its
    // parent. An empty path or a trailing backslash leaves no last part and throws, so the root
    // cannot be named.
    const std::size_t cut = key.find_last_of('\\');
    const std::string_view parentPath = cut == std::string_view::npos ? std::string_view() : key.substr(0, cut);
    const auto last = splitKeyPath(cut == std::string_view::npos ? key : key.substr(cut + 1));
    if (last.empty()) throw Error(E_INVALIDARG, "Nieprawidłowa nazwa klucza do usunięcia: " + std::string(key));
    return change([&](ProfileKey& root) {
        ProfileKey* parent = findKeyIn(root, parentPath);
        return parent && parent->eraseSubkey(last.front());
    });
}

bool Profile::hasKey(std::string_view key) const
{
    const std::lock_guard guard(mutex_);
    refresh();
    return findKey(key) != nullptr;
}

std::vector<std::string> Profile::subkeyNames(std::string_view key) const
{
    const std::lock_guard guard(mutex_);
    refresh();
    std::vector<std::string> names;
    // An unknown key gives an empty list, just like a key without subkeys; hasKey tells them
    // apart.
    if (const ProfileKey* node = findKey(key))
        for (const auto& sub : node->subkeys) names.push_back(sub.name);
    return names;
}

std::vector<std::string> Profile::valueNames(std::string_view key) const
{
    const std::lock_guard guard(mutex_);
    refresh();
    std::vector<std::string> names;
    if (const ProfileKey* node = findKey(key))
        for (const auto& entry : node->values) names.push_back(entry.first);
    return names;
}

Profile::Batch::Batch(Profile& profile) : profile_(profile), guard_(profile.mutex_)
{
    // Only the same thread can get here with a batch open, as the recursive mutex holds back the
    // others. The check comes before the file lock is taken a second time.
    if (profile_.batch_) throw Error(E_UNEXPECTED, "Profil ustawień ma już otwartą paczkę zmian");
    lock_ = std::make_unique<FileLock>(profile_.file_.string() + ".lock");
    // The refresh must precede setting batch_, which would turn it into a no-op. The copy taken
    // next is what a dropped batch returns to.
    profile_.refresh();
    before_ = profile_.root_;
    profile_.batch_ = this;
}

Profile::Batch::~Batch()
{
    // The body runs before the members are destroyed, so the tree is restored while both locks are
    // still held.
    if (!done_) profile_.root_ = std::move(before_);
    profile_.batch_ = nullptr;
}

void Profile::Batch::commit()
{
    if (done_) return;
    profile_.batch_ = nullptr;
    try {
        profile_.save();
    } catch (...) {
        // After a failed save the batch is open again: commit() can be retried, and a batch that
        // ends instead still drops its changes.
        profile_.batch_ = this;
        throw;
    }
    done_ = true;
}

} // namespace qx::base
