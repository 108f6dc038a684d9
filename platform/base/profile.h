#pragma once
// The profile store that stands in for the registry: one file per profile (see profiletree.h for its
// format), keys as backslash-separated paths, string, 32-bit and binary values, names compared without
// case. Every change is written at once and atomically, under a lock that orders writers of every
// process; a change made elsewhere is seen by the next read. A damaged file is reported, never
// overwritten. All operations throw Error on failure.

#include "platform/base/profiletree.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace qx::base {

class FileLock;

class Profile {
public:
    // The file of a profile named as its registry key below the maker's ("QuillonQX\\1.0"): in the
    // application's configuration folder, its parts as folders, in lower case, with ".ini".
    static std::filesystem::path fileFor(std::string_view profileName);
    static Profile named(std::string_view profileName) { return Profile(fileFor(profileName)); }

    // Reads the file when it exists; a missing file is an empty profile.
    explicit Profile(std::filesystem::path file);
    ~Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // The value as stored, or nullopt. An empty value name is the key's unnamed value.
    std::optional<ProfileValue> value(std::string_view key, std::string_view name) const;
    // Typed reads: the fallback when the value is missing or of another type.
    std::string readString(std::string_view key, std::string_view name, std::string_view fallback = {}) const;
    std::int32_t readInt(std::string_view key, std::string_view name, std::int32_t fallback = 0) const;
    std::optional<std::vector<std::uint8_t>> readBinary(std::string_view key, std::string_view name) const;

    // A write creates the key and its parents; a value of the same name in another case is replaced
    // and keeps its stored name, whatever its type was.
    void writeString(std::string_view key, std::string_view name, std::string_view value);
    void writeInt(std::string_view key, std::string_view name, std::int32_t value);
    void writeBinary(std::string_view key, std::string_view name, std::span<const std::uint8_t> value);

    // False when there was nothing to delete. A key goes with its subkeys; the root cannot go.
    bool deleteValue(std::string_view key, std::string_view name);
    bool deleteKey(std::string_view key);

    bool hasKey(std::string_view key) const;
    // Names as stored; subkeys in no-case order, values in order of creation.
    std::vector<std::string> subkeyNames(std::string_view key) const;
    std::vector<std::string> valueNames(std::string_view key) const;

    // Many changes in one write: while the batch lives the profile is locked for other writers and
    // changes stay in memory; commit() writes them, a batch that ends without it drops them.
    class Batch {
    public:
        explicit Batch(Profile& profile);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void commit();

    private:
        Profile& profile_;
        std::unique_lock<std::recursive_mutex> guard_;
        std::unique_ptr<FileLock> lock_;
        ProfileKey before_;
        bool done_ = false;
    };

private:
    struct FileStamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::int64_t modified = 0;
        bool operator==(const FileStamp&) const = default;
    };

    FileStamp stamp() const;
    void refresh() const;
    const ProfileKey* findKey(std::string_view key) const;
    template <typename Change>
    bool change(Change&& apply);
    void save();

    std::filesystem::path file_;
    mutable std::recursive_mutex mutex_;
    mutable ProfileKey root_;
    mutable FileStamp loaded_;
    Batch* batch_ = nullptr;
};

} // namespace qx::base
