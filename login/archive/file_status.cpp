/*
 * Moves file status between the file system and FileRecord, and makes the folders that files are
 * written into. ReadFileStatus fills a record and SetFileStatus applies one to a restored file.
 * The functions share no state; SetFileStatus reports failure by throwing, the two folder makers
 * by returning false.
 */
#include "login/archive/file_status.h"

#include "login/archive/archive_messages.h"
#include "login/archive/vel_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx::archive {

void ReadFileStatus(const std::string& path, const struct stat& status, FileRecord& record)
{
    record.size = static_cast<std::uint64_t>(status.st_size);
    record.modified = status.st_mtim.tv_sec;
    record.accessed = status.st_atim.tv_sec;
    // Set first as the fallback: statx may succeed without supplying a birth time, which only
    // stx_mask tells.
    record.created = record.modified;
    struct statx extended {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &extended) == 0 &&
        (extended.stx_mask & STATX_BTIME))
        record.created = extended.stx_btime.tv_sec;
    // AttributesOf looks at the first character, so it needs the bare name; the path "./a/b" would
    // otherwise count as hidden.
    const auto slash = path.find_last_of('/');
    record.attributes = AttributesOf(std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1), status);
}

// A read-only file named ".x" gets 0x20 | 0x01 | 0x02 = 0x23.
std::uint8_t AttributesOf(std::string_view name, const struct stat& status)
{
    std::uint8_t attributes = S_ISDIR(status.st_mode) ? kAttributeDirectory : kAttributeArchive;
    if (!(status.st_mode & S_IWUSR))
        attributes |= kAttributeReadOnly;
    if (name.starts_with('.'))
        attributes |= kAttributeHidden;
    return attributes;
}

void SetFileStatus(const std::string& path, const FileRecord& record)
{
    if (record.modified != 0) {
        struct timespec times[2] = {};
        times[0].tv_sec = record.accessed;
        // An access time of 0 means none is recorded, and UTIME_OMIT leaves the file's own in
        // place.
        times[0].tv_nsec = record.accessed != 0 ? 0 : UTIME_OMIT;
        times[1].tv_sec = record.modified;
        if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
            throw FileError(errno, "Ustawienie czasów pliku " + path);
    }
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        throw FileError(errno, "Odczyt atrybutów pliku " + path);
    const bool readOnly = (record.attributes & kAttributeReadOnly) != 0;
    // Starts from the current mode so that only write bits change: read-only turns 0644 into 0444,
    // and its absence turns 0444 into 0644.
    const mode_t mode = readOnly ? status.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : status.st_mode | S_IWUSR;
    // st_mode also carries the file type, which the 07777 mask takes off for chmod.
    if (mode != status.st_mode && ::chmod(path.c_str(), mode & 07777) != 0)
        throw FileError(errno, "Ustawienie atrybutów pliku " + path);
}

std::string EnsureTrailingBackslash(std::string_view folder)
{
    if (folder.empty())
        return "./";
    std::string result(folder);
    if (result.back() != '/')
        result.push_back('/');
    return result;
}

bool CreateFolderPath(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return false;
    const std::string folder = path.substr(0, slash + 1);
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0)
        return S_ISDIR(status.st_mode);
    // Dropping the final '/' is what moves the recursion up one level; with it the same folder
    // would come back endlessly. For "/d/a/f" with only "/" present, "/d/" is made first, then
    // "/d/a/".
    if (folder == "/" || !CreateFolderPath(folder.substr(0, folder.size() - 1)))
        return false;
    // EEXIST means that another process or thread made the folder since the check above.
    return ::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

// The target must end in '/', as the parts are appended directly. "b/c.txt" below "/t/" checks or
// makes "/t/b", then yields "/t/b/c.txt".
bool CreateFoldersBelow(const std::string& target, const std::string& relativePath, std::string& fullPath)
{
    fullPath = target;
    std::size_t start = 0;
    for (std::size_t slash; (slash = relativePath.find('/', start)) != std::string::npos; start = slash + 1) {
        fullPath.append(relativePath, start, slash - start);
        struct stat status {};
        if (::lstat(fullPath.c_str(), &status) == 0) {
            if (!S_ISDIR(status.st_mode))
                return false;
        } else if (errno != ENOENT || (::mkdir(fullPath.c_str(), 0755) != 0 && errno != EEXIST)) {
            // On failure fullPath ends at the part that was refused.
            return false;
        }
        fullPath.push_back('/');
    }
    fullPath.append(relativePath, start);
    return true;
}

} // namespace qx::archive
