/*
 * Resolves a '/'-separated path pattern into files by recursion: Walk takes off one component per
 * call, extends the path found so far and hands each accepted file to Found. Enumerate must set
 * both masks first, as FileTaken and FolderEntered read them throughout the walk. ReadFolder
 * returns a finished, sorted list, so no folder stays open while the recursion goes deeper.
 */
#include "login/archive/file_enumeration.h"

#include "login/archive/file_status.h"

#include "platform/base/textcase.h"
#include "platform/base/utf8.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <vector>

namespace qx::archive {

namespace {

std::u32string UpperCodePoints(std::string_view text)
{
    std::u32string result;
    for (std::size_t pos = 0; pos < text.size();) {
        // The fallback reads text[pos - 1], so it relies on decodeUtf8 moving pos past the bad
        // byte. Byte 0xFF becomes 0x1100FF, above the last Unicode code point 0x10FFFF, so it
        // can't equal a real character.
        const auto codePoint = qx::base::decodeUtf8(text, pos);
        // A malformed byte stands for itself, so that such names still match themselves.
        result.push_back(codePoint ? qx::base::toUpper(*codePoint) : 0x110000 + static_cast<unsigned char>(text[pos - 1]));
    }
    return result;
}

// On a mismatch the last star takes one more character and matching resumes behind it. With "A*C"
// and "ABCC" the star first takes "B", then "BC", and the final C fits. Both texts must already be
// upper-cased.
bool Match(std::u32string_view pattern, std::u32string_view text)
{
    // Iterative matching with one remembered star: linear in practice, never exponential.
    std::size_t p = 0, t = 0, star = std::u32string_view::npos, resume = 0;
    while (t < text.size()) {
        // Tested before the literal comparison, or a '*' in the text would use up the pattern's
        // star as an ordinary character.
        if (p < pattern.size() && pattern[p] == U'*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (star != std::u32string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over match the empty run, so "AB*" accepts "AB".
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

struct Entry {
    std::string name;
    struct stat status;
};

// The folder's entries in name order, without "." and "..", with their own (not followed) status.
// The empty folder is the current one.
std::vector<Entry> ReadFolder(const std::string& folder)
{
    std::vector<Entry> entries;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    // A folder that can't be opened counts as empty, and the walk goes on with its neighbours.
    if (!dir)
        return entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        Entry e{std::string(name), {}};
        // The name is appended directly, so a non-empty folder must end in '/'. An entry gone
        // since readdir is dropped.
        if (::lstat((folder + e.name).c_str(), &e.status) == 0)
            entries.push_back(std::move(e));
    }
    // Byte order, so "B" comes before "a"; readdir itself promises no order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

} // namespace

bool WildcardMatch(std::string_view pattern, std::string_view text)
{
    // Matched literally, "*.*" would demand a dot and miss "README".
    if (pattern == kEveryName)
        return true;
    return Match(UpperCodePoints(pattern), UpperCodePoints(text));
}

void FileEnumeration::Enumerate(const std::string& pattern, std::uint8_t fileMask, std::uint8_t folderMask)
{
    CheckStop();
    fileMask_ = fileMask & ~kAttributeDirectory;
    // AttributesOf gives each folder the directory bit, so without it here none would be entered.
    // A folderMask of 0x01 becomes 0x11: a read-only folder (0x11) passes, a hidden one (0x12)
    // doesn't.
    folderMask_ = folderMask | kAttributeDirectory;
    Walk(std::string(), pattern);
}

bool FileEnumeration::FileTaken(std::string_view name, const struct stat& status) const
{
    if (!S_ISREG(status.st_mode))
        return false;
    const std::uint8_t attributes = AttributesOf(name, status);
    return attributes == kAttributeNormal || (attributes & ~fileMask_) == 0;
}

bool FileEnumeration::FolderEntered(std::string_view name, const struct stat& status) const
{
    return S_ISDIR(status.st_mode) && (AttributesOf(name, status) & ~folderMask_) == 0;
}

// The base is empty or ends in '/', so names can be appended as they are.
void FileEnumeration::Walk(const std::string& base, std::string_view pattern)
{
    CheckStop();
    const std::size_t slash = pattern.find('/');
    if (slash == std::string_view::npos) {
        // A plain name needs one lstat instead of reading the folder. An empty last part, as in
        // "a/", names the folder itself and finds nothing.
        if (!HasWildcard(pattern)) {
            struct stat status {};
            const std::string path = base + std::string(pattern);
            if (::lstat(path.c_str(), &status) == 0 && FileTaken(pattern, status))
                Found(path, status);
            return;
        }
        for (const Entry& entry : ReadFolder(base))
            if (FileTaken(entry.name, entry.status) && WildcardMatch(pattern, entry.name))
                Found(base + entry.name, entry.status);
        return;
    }
    const std::string_view component = pattern.substr(0, slash);
    const std::string_view rest = pattern.substr(slash + 1);
    // Tested first, since "..." has no wildcard and would pass for a folder name. It also stands
    // for no folder at all: ".../x" tries x in the base before going deeper.
    if (component == "...") {
        Walk(base, rest);
        WalkEveryFolder(base, rest);
    } else if (HasWildcard(component)) {
        for (const Entry& entry : ReadFolder(base))
            if (FolderEntered(entry.name, entry.status) && WildcardMatch(component, entry.name))
                Walk(base + entry.name + '/', rest);
    } else {
        // A missing folder shows up later, as a failed lstat or an empty list. The leading '/' of
        // an absolute pattern gives an empty component here and so the base "/".
        Walk(base + std::string(component) + '/', rest);
    }
}

// Applies the pattern to each folder below the base but not to the base, which Walk has already
// handled. Links have no directory status here, so they can't lead the recursion in circles.
void FileEnumeration::WalkEveryFolder(const std::string& base, std::string_view pattern)
{
    CheckStop();
    for (const Entry& entry : ReadFolder(base)) {
        if (!FolderEntered(entry.name, entry.status))
            continue;
        const std::string folder = base + entry.name + '/';
        Walk(folder, pattern);
        WalkEveryFolder(folder, pattern);
    }
}

} // namespace qx::archive
