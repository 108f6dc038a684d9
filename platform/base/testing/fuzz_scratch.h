#pragma once

// A fuzz target's folder of its own, in memory where the system offers /dev/shm (runs write files
// by the million), made with the given subfolders once and removed when the process ends.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <unistd.h>

namespace qx::base::testing {

class FuzzScratch {
public:
    FuzzScratch(const std::string& name, std::initializer_list<const char*> subfolders)
    {
        const std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        root_ = base / (name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        for (const char* subfolder : subfolders)
            std::filesystem::create_directories(root_ / subfolder);
    }
    ~FuzzScratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    FuzzScratch(const FuzzScratch&) = delete;
    FuzzScratch& operator=(const FuzzScratch&) = delete;

    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

} // namespace qx::base::testing
