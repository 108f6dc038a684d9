#pragma once
// Finding the files to archive by path patterns: '*' and '?' in any part, and ".../" for any depth of
// folders below. Names compare without regard to case, as the stored names of the archive did.

#include "login/archive/file_record.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace qx::archive {

// The mask of every name: a name without an extension matches it too, as the system's masks mean it.
inline constexpr std::string_view kEveryName = "*.*";

// '*' matches any run of characters, also an empty one; '?' one character, not the end of the text.
// "*.*" matches every text.
bool WildcardMatch(std::string_view pattern, std::string_view text);

class FileEnumeration {
public:
    // Calls Found for every regular file that matches; symbolic links are not followed. Entries of a
    // folder come in name order. A file is reported when its attributes are exactly normal or only
    // bits of fileMask; a folder is entered when its attributes are only bits of folderMask. A
    // pattern without a folder is looked up in the current folder.
    void Enumerate(const std::string& pattern, std::uint8_t fileMask = kEveryAttribute,
                   std::uint8_t folderMask = kEveryAttribute);

    // The masks of the running enumeration: the file mask without the directory bit, the folder mask
    // with it.
    std::uint8_t FileMask() const { return fileMask_; }
    std::uint8_t FolderMask() const { return folderMask_; }

protected:
    ~FileEnumeration() = default;
    virtual void Found(const std::string& path, const struct stat& status) = 0;
    // Called before each folder is read; throws to end the enumeration early.
    virtual void CheckStop() {}

private:
    void Walk(const std::string& base, std::string_view pattern);
    void WalkEveryFolder(const std::string& base, std::string_view pattern);
    bool FileTaken(std::string_view name, const struct stat& status) const;
    bool FolderEntered(std::string_view name, const struct stat& status) const;

    std::uint8_t fileMask_ = kEveryAttribute & ~kAttributeDirectory;
    std::uint8_t folderMask_ = kEveryAttribute;
};

} // namespace qx::archive
