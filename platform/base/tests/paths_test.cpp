/*
 * Checks where the program finds its folders: the XDG folders, the desktop's user folders, its own
 * executable and temporary files. Tests that depend on environment variables change them through
 * an Environment object, whose destructor puts the old values back even when an assertion ends the
 * test early. The folders follow the environment as it is at the call, so a variable must be set
 * before the function under test is asked.
 */
#include "platform/base/paths.h"
#include "platform/base/files.h"
#include "platform/base/tempfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

using namespace qx::base;

namespace {

// Sets environment variables for one test and restores them afterwards.
class Environment {
public:
    void set(const char* name, const char* value)
    {
        // Only the first call for a name saves the old value; a second would save the test's own
        // and restore that instead.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // Copied, because setenv may invalidate what getenv returned. nullopt means the
            // variable was not set, which differs from an empty value.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~Environment()
    {
        // Each name is already in saved_, so set() adds nothing to the map while the loop walks
        // it.
        for (const auto& [name, value] : saved_) set(name.c_str(), value ? value->c_str() : nullptr);
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

} // namespace

TEST(Paths, XdgFoldersFollowTheEnvironmentWithTheStandardFallbacks)
{
    struct Case {
        XdgFolder kind;
        const char* variable;
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {XdgFolder::Data, "XDG_DATA_HOME", nullptr, "/home/test/.local/share"},
        {XdgFolder::Config, "XDG_CONFIG_HOME", nullptr, "/home/test/.config"},
        {XdgFolder::Cache, "XDG_CACHE_HOME", nullptr, "/home/test/.cache"},
        {XdgFolder::State, "XDG_STATE_HOME", nullptr, "/home/test/.local/state"},
        {XdgFolder::Config, "XDG_CONFIG_HOME", "/srv/konfiguracja", "/srv/konfiguracja"},
        {XdgFolder::Cache, "XDG_CACHE_HOME", "wzgledna/sciezka", "/home/test/.cache"}, // relative: ignored
        {XdgFolder::State, "XDG_STATE_HOME", "", "/home/test/.local/state"},
    };
    Environment environment;
    environment.set("HOME", "/home/test");
    // Some variables appear more than once; each case overwrites the one it names, and no case
    // relies on an earlier one.
    for (const auto& c : cases) {
        environment.set(c.variable, c.value);
        EXPECT_EQ(xdgFolder(c.kind), c.expected) << c.variable << "=" << (c.value ? c.value : "(unset)");
    }
}

// Every test program runs in a home of its own: nothing a test writes reaches the real user's.
TEST(Paths, TestsRunInATemporaryHomeOfTheirOwn)
{
    const char* root = std::getenv("QX_TEST_HOME");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(std::string(root).starts_with(temporaryFolder().string())) << root;
    EXPECT_EQ(homeFolder(), std::filesystem::path(root) / "home");
    for (const XdgFolder kind : {XdgFolder::Data, XdgFolder::Config, XdgFolder::Cache, XdgFolder::State})
        EXPECT_TRUE(xdgFolder(kind).string().starts_with(root)) << xdgFolder(kind);
    EXPECT_TRUE(std::string(std::getenv("XDG_RUNTIME_DIR")).starts_with(root));
}

TEST(Paths, ApplicationFolderIsCreatedBelowTheXdgFolder)
{
    Environment environment;
    char pattern[] = "/tmp/qx-xdg-XXXXXX";
    // mkdtemp writes the final name into pattern itself, so it serves as the folder's path from
    // here on.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    environment.set("XDG_DATA_HOME", pattern);
    const auto folder = applicationFolder(XdgFolder::Data);
    EXPECT_EQ(folder, std::filesystem::path(pattern) / applicationFolderName);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // The user's alone, also when an older version left it open to others.
    const auto mode = [&] { return std::filesystem::status(folder).permissions(); };
    EXPECT_EQ(mode(), std::filesystem::perms::owner_all);
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    // Called for its effect: the folder exists now, with 0755, and must be brought back to 0700.
    applicationFolder(XdgFolder::Data);
    EXPECT_EQ(mode(), std::filesystem::perms::owner_all);
    std::filesystem::remove_all(pattern);
}

TEST(Paths, KnowsTheProgramsOwnFile)
{
    EXPECT_EQ(executablePath().filename(), "qx_base_tests");
    EXPECT_EQ(executableFolder(), executablePath().parent_path());
    EXPECT_TRUE(executableFolder().is_absolute());
}

TEST(TempFile, IsUniqueAndGoesAwayUnlessKept)
{
    std::filesystem::path removed, kept;
    {
        TempFile first(".xml");
        TempFile second(".xml");
        EXPECT_NE(first.path(), second.path());
        EXPECT_EQ(first.path().extension(), ".xml");
        EXPECT_TRUE(std::filesystem::exists(first.path()));
        EXPECT_EQ(first.path().parent_path(), temporaryFolder());
        removed = first.path();
        kept = second.path();
        second.keep();
        // Declared last, so destroyed first: it unlinks the file, and first, left with an empty
        // path, then does nothing.
        TempFile moved(std::move(first)); // the file goes once, with its last owner
    }
    EXPECT_FALSE(std::filesystem::exists(removed));
    EXPECT_TRUE(std::filesystem::exists(kept));
    std::filesystem::remove(kept);
}

TEST(Paths, UserFoldersComeFromTheDesktopsSettingsElseHome)
{
    std::string pattern = (temporaryFolder() / "qx-user-dirs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path config = pattern;
    // Four kinds of line: below $HOME, absolute, $HOME alone, and a relative path, which is not
    // accepted and gives the home folder. Videos has no line and gives it too.
    writeFileAtomically(config / "user-dirs.dirs",
                        "# written by xdg-user-dirs-update\n"
                        "XDG_DESKTOP_DIR=\"$HOME/Pulpit\"\n"
                        "XDG_DOCUMENTS_DIR=\"/srv/dokumenty\"\n"
                        "XDG_MUSIC_DIR=\"$HOME\"\n"
                        "XDG_PICTURES_DIR=\"wzgledna\"\n");
    Environment environment;
    environment.set("HOME", "/home/test");
    environment.set("XDG_CONFIG_HOME", config.c_str());
    EXPECT_EQ(userFolder(UserFolder::Desktop), "/home/test/Pulpit");
    EXPECT_EQ(userFolder(UserFolder::Documents), "/srv/dokumenty");
    EXPECT_EQ(userFolder(UserFolder::Music), "/home/test");
    EXPECT_EQ(userFolder(UserFolder::Pictures), "/home/test");
    EXPECT_EQ(userFolder(UserFolder::Videos), "/home/test");
    std::filesystem::remove_all(config);

    // XDG_CONFIG_HOME still names the removed folder; /srv/dokumenty here would mean that an
    // earlier answer was kept.
    EXPECT_EQ(userFolder(UserFolder::Documents), "/home/test") << "without the settings file";
}
