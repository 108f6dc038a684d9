#include "login/archive/file_enumeration.h"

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
        const auto codePoint = qx::base::decodeUtf8(text, pos);
        // A malformed byte stands for itself, so that such names still match themselves.
        result.push_back(codePoint ? qx::base::toUpper(*codePoint) : 0x110000 + static_cast<unsigned char>(text[pos - 1]));
    }
    return result;
}

bool Match(std::u32string_view pattern, std::u32string_view text)
{
    // Iterative matching with one remembered star: linear in practice, never exponential.
    std::size_t p = 0, t = 0, star = std::u32string_view::npos, resume = 0;
    while (t < text.size()) {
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
std::vector<Entry> ReadFolder(const std::string& folder)
{
    std::vector<Entry> entries;
    if (folder.empty())
        return entries;  // patterns are absolute; the current directory is never read
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        Entry e{std::string(name), {}};
        if (::lstat((folder + e.name).c_str(), &e.status) == 0)
            entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

} // namespace

bool WildcardMatch(std::string_view pattern, std::string_view text)
{
    if (pattern == kEveryName)
        return true;
    return Match(UpperCodePoints(pattern), UpperCodePoints(text));
}

void FileEnumeration::Enumerate(const std::string& pattern) { Walk(std::string(), pattern); }

void FileEnumeration::Walk(const std::string& base, std::string_view pattern)
{
    CheckStop();
    const std::size_t slash = pattern.find('/');
    if (slash == std::string_view::npos) {
        if (!HasWildcard(pattern)) {
            struct stat status {};
            const std::string path = base + std::string(pattern);
            if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
                Found(path, status);
            return;
        }
        for (const Entry& entry : ReadFolder(base))
            if (S_ISREG(entry.status.st_mode) && WildcardMatch(pattern, entry.name))
                Found(base + entry.name, entry.status);
        return;
    }
    const std::string_view component = pattern.substr(0, slash);
    const std::string_view rest = pattern.substr(slash + 1);
    if (component == "...") {
        Walk(base, rest);
        WalkEveryFolder(base, rest);
    } else if (HasWildcard(component)) {
        for (const Entry& entry : ReadFolder(base))
            if (S_ISDIR(entry.status.st_mode) && WildcardMatch(component, entry.name))
                Walk(base + entry.name + '/', rest);
    } else {
        Walk(base + std::string(component) + '/', rest);
    }
}

void FileEnumeration::WalkEveryFolder(const std::string& base, std::string_view pattern)
{
    CheckStop();
    for (const Entry& entry : ReadFolder(base)) {
        if (!S_ISDIR(entry.status.st_mode))
            continue;
        const std::string folder = base + entry.name + '/';
        Walk(folder, pattern);
        WalkEveryFolder(folder, pattern);
    }
}

} // namespace qx::archive
