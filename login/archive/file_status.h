#pragma once
// Status of files as records carry it, and the folders the engine reads from and writes into.

#include "login/archive/file_record.h"

#include <string>
#include <string_view>
#include <sys/stat.h>

namespace qx::archive {

// The attribute bits of an entry named `name`: a folder is a directory, a file is marked for the
// archive; both are read-only without the owner's write right and hidden when the name begins with a
// dot.
std::uint8_t AttributesOf(std::string_view name, const struct stat& status);

// Size, times and attributes of a file as the stream stores them. The creation time is the birth
// time where the file system keeps one, else the modification time.
void ReadFileStatus(const std::string& path, const struct stat& status, FileRecord& record);

// Gives a restored file its modification and access times (none when the record's modification time
// is 0) and its read-only attribute. Linux keeps no settable creation time. Throws FileError.
void SetFileStatus(const std::string& path, const FileRecord& record);

// The folder with the separator at its end ("/" here, where a drive letter has no colon to keep); the
// empty folder is the current one, "./".
std::string EnsureTrailingBackslash(std::string_view folder);

// Makes the folder that holds `path` (the part up to its last "/"), with its parents from the
// outermost; true when it exists afterwards. A path without a folder part has none to make: false.
bool CreateFolderPath(const std::string& path);

// Creates the folders of relativePath below target (which must exist) and returns the full path of
// the file. False when a part exists as something other than a folder, or is a symbolic link, so
// that nothing is ever written outside target.
bool CreateFoldersBelow(const std::string& target, const std::string& relativePath, std::string& fullPath);

} // namespace qx::archive
