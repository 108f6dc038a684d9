// Compiled into every test program: before any test runs, the process gets a home and XDG folders of
// its own in a fresh temporary folder, removed when the program ends, so that no test reads or
// writes the real user's settings, data, logs or crash reports. A test program started again by a
// test (a death test) inherits the folders of the first run and leaves them to it.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kMarker = "QX_TEST_HOME";

class IsolatedHome {
public:
    IsolatedHome()
    {
        if (std::getenv(kMarker))
            return;
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/qx-test-home-XXXXXX";
        if (!::mkdtemp(folder.data())) {
            std::perror("qx: no temporary home for the tests");
            std::exit(1);
        }
        root_ = folder;
        const struct {
            const char* variable;
            const char* name;
        } places[] = {{"HOME", "home"},           {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
                      {"XDG_STATE_HOME", "state"}, {"XDG_CACHE_HOME", "cache"},   {"XDG_RUNTIME_DIR", "runtime"}};
        for (const auto& place : places) {
            const std::string path = folder + "/" + place.name;
            ::mkdir(path.c_str(), 0700);
            ::setenv(place.variable, path.c_str(), 1);
        }
        ::setenv(kMarker, folder.c_str(), 1);
    }
    ~IsolatedHome()
    {
        std::error_code ignored;
        if (!root_.empty())
            std::filesystem::remove_all(root_, ignored);
    }
    IsolatedHome(const IsolatedHome&) = delete;
    IsolatedHome& operator=(const IsolatedHome&) = delete;

private:
    std::filesystem::path root_;
};

const IsolatedHome isolatedHome;

} // namespace
