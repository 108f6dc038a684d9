/*
 * Tests folder lookup, temporary file names and registry-style reads against a throwaway home
 * directory. The fixture points HOME at a new folder and clears the XDG variables before a test
 * body runs, so the expected paths can be derived from home_ alone. Tests that need another
 * setting change it through set() before they call the function under test. The test of
 * CreateTempFileName uses no fixture, since it looks only at the name it gets back.
 */
#include "controls/core/systemfolders.h"

#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "platform/base/profile.h"
#include "platform/com/com_error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>

using namespace qx::controls;

namespace {

// A private home, data and cache for one test; the environment is restored afterwards.
class PrivateHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (qx::base::temporaryFolder() / "qx-home-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and
        // pattern holds the real folder name only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        set("HOME", home_.c_str());
        set("XDG_CACHE_HOME", nullptr);
        set("XDG_CONFIG_HOME", nullptr);
        set("XDG_DATA_HOME", nullptr);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        // The folder goes with all that the test wrote below it. If SetUp stopped early, home_ is
        // empty and there is nothing to remove.
        std::filesystem::remove_all(home_);
    }
    // A null value removes the variable instead of setting it to an empty text.
    void set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        // The old value is copied into a string before the variable changes, because the pointer
        // from getenv may no longer be valid after setenv or unsetenv.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }

    std::filesystem::path home_;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace

TEST_F(PrivateHome, TempPathIsTheMakersFolderInTheCommonDataFolder)
{
    const std::string path = VelGetTempPath();
    // With XDG_DATA_HOME unset the data folder is .local/share below HOME. The result ends with a
    // slash, so a file name can be appended directly.
    EXPECT_EQ(path, (home_ / ".local/share/Velmora/").string());
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(VelGetTempPath(), path) << "an existing folder is fine";
}

// A folder that cannot be made is told by the empty result, not thrown.
TEST_F(PrivateHome, TempPathThatCannotBeMadeIsEmpty)
{
    const std::filesystem::path blocker = home_ / "plik";
    // A plain file stands where the data folder should be, so no folder can be created below it.
    qx::base::writeFileAtomically(blocker, "x");
    set("XDG_DATA_HOME", blocker.c_str());
    EXPECT_EQ(VelGetTempPath(), "");
}

TEST_F(PrivateHome, ShellFoldersByTheirNumbers)
{
    std::string path = "unchanged";
    // 1 tells that a path was written.
    EXPECT_EQ(VelGetSpecialFolderLocation(path, CSIDL_PERSONAL), 1);
    EXPECT_EQ(path, home_.string()) << "no desktop settings: the home folder";
    EXPECT_EQ(VelGetSpecialFolderLocation(path, CSIDL_APPDATA), 1);
    // XDG_CONFIG_HOME is unset, so the settings folder falls back to .config below HOME.
    EXPECT_EQ(path, (home_ / ".config").string());

    path = "unchanged";
    // A folder number that is not supported is answered with an error code, and the caller's
    // string must stay as it was.
    EXPECT_EQ(VelGetSpecialFolderLocation(path, 0x0024), E_INVALIDARG); // the Windows folder
    EXPECT_EQ(path, "unchanged");
}

TEST_F(PrivateHome, AnUnreadableDesktopSettingLeavesItsCause)
{
    const auto settings = home_ / ".config/user-dirs.dirs";
    // A directory is made under the very name of the settings file: the path exists but cannot be
    // read as a file. This differs from a missing file, which quietly gives the home folder in the
    // test above.
    std::filesystem::create_directories(settings);
    std::string path = "unchanged";
    EXPECT_EQ(VelGetSpecialFolderLocation(path, CSIDL_PERSONAL), HRESULT_FROM_WIN32(267));
    EXPECT_EQ(path, "unchanged");
    // The failing call leaves its error information behind. It is taken here and wrapped in a
    // ComError only to read the description, which must name the path at fault.
    const std::string cause = qx::com::ComError(E_FAIL, qx::com::takeErrorInfo()).description();
    EXPECT_NE(cause.find(settings.string()), std::string::npos) << cause;
}

TEST(CreateTempFileName, NamesANewGuidInTheTemporaryFolder)
{
    const std::filesystem::path first = CreateTempFileName(".xml");
    const std::filesystem::path second = CreateTempFileName(".xml");
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), qx::base::temporaryFolder());
    const std::string name = first.filename().string();
    // A GUID has 36 characters and its two braces make 38; the extension .xml adds 4.
    EXPECT_EQ(name.size(), 38u + 4u);
    EXPECT_TRUE(name.starts_with('{') && name.ends_with("}.xml")) << name;
}

// Registry values read from the profile store, by type; a buffer too small is refused and told the
// size it needs.
TEST_F(PrivateHome, RegistryValuesOfEveryTypeAndTheNetKeys)
{
    EXPECT_FALSE(VelJestDotNet("v2.0.50727"));
    EXPECT_FALSE(IsNETFramework11Installed());
    {
        auto setup = qx::base::Profile::named("SOFTWARE\\Microsoft\\NET Framework Setup");
        setup.writeInt("NDP\\v2.0.50727", "Install", 1);
        // The key of this version exists but its Install value is 0, so the test tells a present
        // key from an installed version.
        setup.writeInt("NDP\\v1.1.4322", "Install", 0);
        setup.writeString("NDP\\v1.1.4322", "Version", "1.1.4322.573");
        setup.writeBinary("NDP\\v1.1.4322", "Bity", std::vector<std::uint8_t>{7, 8});
        // The policy value is an empty text: it is enough that it is there.
        qx::base::Profile::named("SOFTWARE\\Microsoft\\.NETFramework").writeString("policy\\v2.0", "50727", "");
    }
    EXPECT_TRUE(VelJestDotNet("v2.0.50727"));
    EXPECT_FALSE(VelJestDotNet("v1.1.4322")) << "installed only at 1";
    EXPECT_TRUE(IsNETFramework11Installed()) << "the 2.0 policy key is enough";

    struct Case {
        const char* name;
        std::uint32_t bufferSize;
        bool read;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"Version", 64, true, {'1', '.', '1', '.', '4', '3', '2', '2', '.', '5', '7', '3', 0}},
        {"Install", 4, true, {0, 0, 0, 0}},
        {"Bity", 2, true, {7, 8}},
        {"Bity", 1, false, {}},
        {"Brak", 64, false, {}},
    };
    for (const Case& c : cases) {
        // The buffer starts filled with 0xFF, so the zeros expected for Install and at the end of
        // Version can only come from the call.
        std::vector<std::uint8_t> buffer(c.bufferSize, 0xFF);
        // size goes in as the room available and comes back as the number of bytes written, which
        // sets how much of the buffer is compared.
        std::uint32_t size = c.bufferSize;
        EXPECT_EQ(VelGetRegStrVal("SOFTWARE\\Microsoft\\NET Framework Setup", "NDP\\v1.1.4322", c.name, buffer.data(),
                                  size),
                  c.read)
            << c.name;
        if (c.read) {
            EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + size), c.bytes) << c.name;
        }
    }
    std::string path;
    // The path is filled in even though the answer is false, so the result alone does not tell
    // whether path was changed.
    EXPECT_FALSE(VelGetDotNetPath("v2.0.50727", path));
    EXPECT_EQ(path, "/usr/lib/Microsoft.NET/Framework/v2.0.50727/");
}
