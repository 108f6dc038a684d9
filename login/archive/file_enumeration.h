#pragma once
// Finding the files to archive by path patterns: '*' and '?' in any part, and ".../" for any depth of
// folders below. Names compare without regard to case, as the stored names of the archive did.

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
    // folder come in name order.
    void Enumerate(const std::string& pattern);

protected:
    ~FileEnumeration() = default;
    virtual void Found(const std::string& path, const struct stat& status) = 0;
    // Called before each folder is read; throws to end the enumeration early.
    virtual void CheckStop() {}

private:
    void Walk(const std::string& base, std::string_view pattern);
    void WalkEveryFolder(const std::string& base, std::string_view pattern);
};

} // namespace qx::archive
