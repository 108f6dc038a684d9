// Which files a path pattern finds: wildcards, the mask of every name, and ".../" for every depth.

#include "archive_fixture.h"

#include "login/archive/file_enumeration.h"

#include <gtest/gtest.h>

#include <vector>

namespace qx::archive {
namespace {

TEST(WildcardMatch, StarsQuestionMarksAndTheMaskOfEveryName)
{
    // Only the exact mask "*.*" stands for every name, even an empty one or one without a dot.
    // "?*.*" and "*.*.*" still need their dots, and "*." needs a dot at the end. Letters match in
    // either case, and "?" takes exactly one character.
    const struct {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"*.*", "README", true},   {"*.*", "raport.txt", true}, {"*.*", ".profile", true},
        {"*.*", "", true},         {"*.txt", "README", false},  {"*.", "README", false},
        {"a*b", "AB", true},       {"a*b", "axxb", true},       {"a*b", "aXb", true},
        {"a?", "a", false},        {"a?", "ab", true},          {"*.TXT", "Łódź.txt", true},
        {"?*.*", "README", false}, {"*.*.*", "README", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
}

class Collector : public FileEnumeration {
public:
    explicit Collector(std::string base) : base_(std::move(base)) {}
    std::vector<std::string> found;

private:
    // Cuts the base folder off, so the expected lists do not depend on where the fixture lives.
    // Each path must begin with base_; substr would throw for a shorter one.
    void Found(const std::string& path, const struct stat&) override { found.push_back(path.substr(base_.size())); }
    std::string base_;
};

TEST(FileEnumeration, TheMaskOfEveryNameFindsFilesWithAndWithoutAnExtensionAtEveryDepth)
{
    const testing::ArchiveFolder folder;
    const std::string base = folder.Source();
    for (const char* name : {"README", "a.txt", "sub/Makefile", "sub/deep/x.y", "sub/deep/noext"})
        testing::WriteFile(base + name, {1, 2, 3});
    const struct {
        const char* pattern;
        std::vector<std::string> found;
    } cases[] = {
        {".../*.*", {"README", "a.txt", "sub/Makefile", "sub/deep/noext", "sub/deep/x.y"}},
        {"*.*", {"README", "a.txt"}},
        {"sub/*/*.*", {"sub/deep/noext", "sub/deep/x.y"}},
        {".../*.txt", {"a.txt"}},
        {".../*.", {}},
    };
    for (const auto& c : cases) {
        Collector collector(base);
        collector.Enumerate(base + c.pattern);
        EXPECT_EQ(collector.found, c.found) << c.pattern;
    }
}

} // namespace
} // namespace qx::archive
