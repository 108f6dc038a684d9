#pragma once
// The folder of a test of killed complex runs: "praca" to work in and "archiwa" for the archives, and
// the state folder in which the runs remember the places they work in, apart from other programs'.

#include "platform/dbsrv/testing/server_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qx::complex::testing {

class KilledRunFolder {
public:
    explicit KilledRunFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / dbsrv::testing::uniqueName(name))
    {
        std::filesystem::create_directories(path_ / "praca");
        std::filesystem::create_directories(path_ / "archiwa");
        ::setenv("XDG_STATE_HOME", (path_ / "stan").c_str(), 1);
    }
    ~KilledRunFolder()
    {
        ::unsetenv("XDG_STATE_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    KilledRunFolder(const KilledRunFolder&) = delete;
    KilledRunFolder& operator=(const KilledRunFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace qx::complex::testing
