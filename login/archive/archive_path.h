#pragma once
// One path of the archive engine, taken apart: its folder, name and extension, whether it exists, and
// the folders it needs made.

#include "login/archive/file_record.h"

#include <string>

namespace qx::archive {

class ArchivePath {
public:
    explicit ArchivePath(std::string path) : path_(std::move(path)) {}
    // Where the input stage found the record's file.
    explicit ArchivePath(const FileRecord& record) : path_(record.fullPath) {}

    const std::string& Text() const { return path_; }
    // The path's status can be read; a folder given with its trailing "/" counts too.
    bool Exists() const;
    // Makes the folders of the file this path names, from the outermost; false when one cannot be made.
    bool EnsureFolders() const;
    // Up to and with the last "/" (empty without one).
    std::string FolderPart() const;
    // The name after the folder, without its extension.
    std::string NamePart() const;
    // From the name's last point on, with the point (empty without one).
    std::string Extension() const;

private:
    std::string path_;
};

} // namespace qx::archive
