#pragma once
// Whole-file reads and crash-safe replacement of a file, with errors in Polish.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace qx::base {

// A path as Polish messages quote it: „/path”.
std::string quotedPath(const std::filesystem::path& path);

// The file's bytes, or nullopt when it does not exist; any other failure throws Error.
std::optional<std::string> readFileIfExists(const std::filesystem::path& file);

// Replaces the file so that a crash at any moment leaves either the old or the new content whole:
// a temporary file beside it is written, flushed to disk and renamed over it, then the folder is
// flushed. Missing parent folders are created (private to the user). Throws Error.
void writeFileAtomically(const std::filesystem::path& file, std::string_view content, mode_t mode = 0600);

// Creates the folder and its parents, private to the user where it creates them. Throws Error.
void createFolders(const std::filesystem::path& folder);

// An exclusive advisory lock held on a lock file for the object's lifetime, between processes
// and between objects of one process alike.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& lockFile);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

} // namespace qx::base
