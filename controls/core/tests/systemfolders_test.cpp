#include "controls/core/systemfolders.h"

#include "platform/base/paths.h"
#include "platform/com/com_error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>

using namespace qx::controls;

namespace {

// A private home and cache for one test; the environment is restored afterwards.
class PrivateHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (qx::base::temporaryFolder() / "qx-home-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        set("HOME", home_.c_str());
        set("XDG_CACHE_HOME", nullptr);
        set("XDG_CONFIG_HOME", nullptr);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        std::filesystem::remove_all(home_);
    }
    void set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }

    std::filesystem::path home_;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace

TEST_F(PrivateHome, TempPathIsTheProgramsCacheFolder)
{
    const std::string path = VelGetTempPath();
    EXPECT_EQ(path, (home_ / ".cache/velmora-qx/").string());
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(PrivateHome, ShellFoldersByTheirNumbers)
{
    std::string path = "unchanged";
    // 1 tells that a path was written.
    EXPECT_EQ(VelGetSpecialFolderLocation(path, CSIDL_PERSONAL), 1);
    EXPECT_EQ(path, home_.string()) << "no desktop settings: the home folder";
    EXPECT_EQ(VelGetSpecialFolderLocation(path, CSIDL_APPDATA), 1);
    EXPECT_EQ(path, (home_ / ".config").string());

    path = "unchanged";
    EXPECT_EQ(VelGetSpecialFolderLocation(path, 0x0024), E_INVALIDARG); // the Windows folder
    EXPECT_EQ(path, "unchanged");
}

TEST_F(PrivateHome, AnUnreadableDesktopSettingLeavesItsCause)
{
    const auto settings = home_ / ".config/user-dirs.dirs";
    std::filesystem::create_directories(settings);
    std::string path = "unchanged";
    EXPECT_EQ(VelGetSpecialFolderLocation(path, CSIDL_PERSONAL), HRESULT_FROM_WIN32(267));
    EXPECT_EQ(path, "unchanged");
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
    EXPECT_EQ(name.size(), 38u + 4u);
    EXPECT_TRUE(name.starts_with('{') && name.ends_with("}.xml")) << name;
}
