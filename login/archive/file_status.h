#pragma once
// Status of files as records carry it, and the folders the engine reads from and writes into.

#include "login/archive/file_record.h"

#include <string>
#include <string_view>
#include <sys/stat.h>

namespace qx::archive {

// Size, times and attributes of a file as the stream stores them. The creation time is the birth
// time where the file system keeps one, else the modification time.
void ReadFileStatus(const std::string& path, const struct stat& status, FileRecord& record);

// Gives a restored file its modification and access times (none when the record's modification time
// is 0) and its read-only attribute. Linux keeps no settable creation time. Throws FileError.
void SetFileStatus(const std::string& path, const FileRecord& record);

// The folder with "/" at its end. An empty folder is refused (FileError EINVAL): nothing in the
// engine falls back to the current directory.
std::string EnsureTrailingSeparator(std::string_view folder, std::string_view role);

// Creates the folders of relativePath below target (which must exist) and returns the full path of
// the file. False when a part exists as something other than a folder, or is a symbolic link, so
// that nothing is ever written outside target.
bool CreateFoldersBelow(const std::string& target, const std::string& relativePath, std::string& fullPath);

} // namespace qx::archive
