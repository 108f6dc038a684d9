#pragma once
// A file mapped into memory for reading, for the life of the object.

#include "controls/core/export.h"

#include <cstddef>
#include <filesystem>

namespace qx::controls {

class QV_EXPORT CFileMapping {
public:
    // A file that cannot be opened or mapped (an empty one among them) leaves the view null.
    explicit CFileMapping(const std::filesystem::path& file);
    virtual ~CFileMapping();
    CFileMapping(const CFileMapping&) = delete;
    CFileMapping& operator=(const CFileMapping&) = delete;

    const void* view() const { return view_; }
    std::size_t size() const { return size_; }

private:
    void* view_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace qx::controls
