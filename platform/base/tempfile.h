#pragma once
// A new, uniquely named file that is removed when the object goes, unless it is kept.

#include "platform/base/paths.h"

#include <filesystem>
#include <string_view>

namespace qx::base {

class TempFile {
public:
    // Creates an empty file, readable only by the user, named "qx-XXXXXX<suffix>" in the folder.
    // Throws Error.
    explicit TempFile(std::string_view suffix = {}, const std::filesystem::path& folder = temporaryFolder());
    ~TempFile();
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The file outlives the object.
    void keep() { kept_ = true; }

private:
    void remove() noexcept;

    std::filesystem::path path_;
    bool kept_ = false;
};

} // namespace qx::base
