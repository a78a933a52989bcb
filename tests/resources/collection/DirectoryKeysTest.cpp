/*
 * Checks the text rules by which folders are compared: a directory key is a normalised path with
 * forward slashes and one closing slash, so equal folders give equal strings and a prefix test
 * stops at a folder border. Rebasing and absolute keys build on that form. The last test covers
 * the case folding, trimming and ordering helpers for names.
 */
#include "resources/collection/DirectoryKeys.h"
#include "resources/ResourceManager.h"
#include "resources/manager/ResourceManagerText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// For a\b\..\c the backslashes turn into slashes, b is cancelled by the step up and a slash is
// added, giving a/c/. Empty text stays empty and does not become the current folder.
TEST(DirectoryKeys, KeysAreNormalAndEndInOneSlash)
{
    const struct {
        const char* text;
        const char* key;
    } cases[] = {
        {"a\\b\\..\\c", "a/c/"}, {"/", "/"},       {".", "./"},          {"", ""},
        {"/x//y/./z/", "/x/y/z/"}, {"../up", "../up/"}, {"/..", "/"}, {"a/..", "./"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(directoryKey(k.text), k.key) << k.text;
        EXPECT_EQ(ResourceManager::directoryKey(k.text), k.key) << k.text;
    }
}

TEST(DirectoryKeys, RebaseMovesAPathBetweenCollections)
{
    const struct {
        const char* from;
        const char* to;
        const char* path;
        const char* result;
    } cases[] = {
        {"/data/assets/", "/home/u/packs/", "/data/assets/common", "/home/u/packs/common/"},
        {"/data/assets", "/home/u/packs", "/data/assets/a/../b/", "/home/u/packs/b/"},
        {"/data/assets/", "/home/u/packs/", "/data/assets/", "/home/u/packs/"},
        {"/data/assets/", "/home/u/packs/", "/other/common", ""},
        {"/data/assets/", "/home/u/packs/", "/data/assetsX/common", ""},
        {"/data/assets/", "/data/assets", "/data/assets/common", "/data/assets/common/"},
        {"/data/assets/", "", "/data/assets/common", "/data/assets/common/"},
        {"/data/assets/", "/home/u/", "", ""},
        {"", "/home/u/", "common", "/home/u/common/"},
        {"", "/home/u/", "/abs/common", ""},
    };
    // An empty result means the path is not below the old root. The closing slash keeps
    // /data/assetsX from matching /data/assets. With an empty target the path stays where it is.
    for (const auto& k : cases)
        EXPECT_EQ(rebaseDirectoryKey(k.from, k.to, k.path), k.result) << k.from << " " << k.to << " " << k.path;
}

TEST(DirectoryKeys, AbsoluteKeysTakeRelativeTextAgainstTheWorkingDirectory)
{
    // Starts with old text to prove that a failed call clears the output.
    std::string key = "stale";
    EXPECT_FALSE(absoluteDirectoryKey("", key));
    EXPECT_EQ(key, "");

    ASSERT_TRUE(absoluteDirectoryKey("/x/./y\\z", key));
    EXPECT_EQ(key, "/x/y/z/");

    ASSERT_TRUE(absoluteDirectoryKey("some/../assets", key));
    EXPECT_EQ(key, directoryKey((std::filesystem::current_path() / "assets").generic_string()));
}

TEST(ResourceManagerText, FoldingTrimmingAndOrders)
{
    EXPECT_EQ(asciiLowerCopy("AbZ\xC3\x84"), "abz\xC3\x84");
    // Trimming stops at the no-break space, so the plain space before it stays too.
    EXPECT_EQ(trimWhitespace(" \t\v\f\r\nkey \xC2\xA0\n"), "key \xC2\xA0");
    EXPECT_EQ(trimWhitespace(" \t "), "");

    EXPECT_TRUE(lessCaseInsensitive("ab", "AC"));
    EXPECT_TRUE(lessCaseInsensitive("AB", "abc"));
    EXPECT_FALSE(lessCaseInsensitive("B", "b"));

    // Names equal but for case fall back to byte order, which puts Ab before ab. std::sort may
    // reorder equal items, so without that second rule the result would not be fixed.
    std::vector<std::string> names = {"b", "B", "a", "Ab", "ab"};
    std::sort(names.begin(), names.end(), [](const std::string& x, const std::string& y) {
        return lessCaseInsensitiveThenExact(x, y);
    });
    EXPECT_EQ(names, (std::vector<std::string>{"a", "Ab", "ab", "B", "b"}));
}

}  // namespace
