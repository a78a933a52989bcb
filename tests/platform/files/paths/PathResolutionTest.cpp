/*
 * Checks how paths are joined to a root and resolved on disk, and how a directory is proved to be
 * the one seen earlier. The tests plant links that stay inside a root, lead out of it or dangle,
 * then expect a path or a refusal, which the resolving functions report as empty text. Component
 * comparison and ASCII lower-casing are tested without planted files. The directory test depends
 * on order, as it records an identity first and then swaps the directory under the same name.
 */
#include "files/AnchorFixture.h"

#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/paths/PathResolution.h"

namespace {

namespace fs = std::filesystem;
using PathResolutionTest = AnchorFixture;

TEST_F(PathResolutionTest, ResolvesInsideTheRootOnly)
{
    makeFolder("data/save");
    makeFolder("outside");
    makeLink("../outside", "data/escape");  // a folder inside that leads out
    makeLink("save", "data/alias");         // one that stays inside
    // A dangling link: a file created through it would land outside.
    makeLink("../outside/planted.ini", "data/planted.ini");
    const std::string root = at("data");
    struct Case {
        std::string relative;
        std::string expected;  // below the root; "-" = refused
    };
    // Backslashes count as separators and letters are lowered, so Planted.ini meets the link
    // planted.ini. A path is refused once its dots climb above the root: a/b/../../../x goes two
    // down and three up.
    const Case cases[] = {
        {"Save\\Game\\..\\A.INI", "/save/a.ini"},
        {"save/x/", "/save/x/"},
        {"//Save//./b.ini", "/save/b.ini"},
        {"", "/"},
        {"..", "-"},
        {"../../etc/passwd", "-"},
        {"save/../../data2/x", "-"},
        {"escape/x.ini", "-"},
        {"Escape\\sub\\x.ini", "-"},
        {"escape", "-"},
        {"alias/x.ini", "/alias/x.ini"},
        {"Planted.ini", "-"},
        {"a/b/../../../x", "-"},
    };
    for (const Case& c : cases) {
        const std::string expected = c.expected == "-" ? "" : root + c.expected;
        EXPECT_EQ(resolveUnderRoot(root, c.relative), expected) << c.relative;
        // A separator at the end of the root must not be doubled in the result.
        EXPECT_EQ(resolveUnderRoot(root + "/", c.relative), expected) << c.relative;
    }
    EXPECT_EQ(resolveUnderRoot("", "a"), "");
}

TEST_F(PathResolutionTest, InsideRootFollowsLinks)
{
    makeFolder("root/in");
    makeFolder("outside");
    makeLink("../outside", "root/out");
    makeLink("../outside/file", "root/fileLink");
    const std::string root = at("root");
    EXPECT_TRUE(isInsideRoot(root, root));
    EXPECT_TRUE(isInsideRoot(root + "/", at("root/in/new/deeper")));
    EXPECT_FALSE(isInsideRoot(root, at("root/out/x")));
    EXPECT_FALSE(isInsideRoot(root, at("root/fileLink")));  // dangling, pointing out
    // The link is followed even though its target is missing, so names below it count as outside
    // too.
    EXPECT_FALSE(isInsideRoot(root, at("root/fileLink/below")));
    EXPECT_FALSE(isInsideRoot(root, at("rootx")));
    EXPECT_FALSE(isInsideRoot(root, ""));
    EXPECT_FALSE(isInsideRoot("", root));
    EXPECT_FALSE(isInsideRoot(root, root + "/\xff"));
}

TEST(PathComparisonTest, ComparesComponents)
{
    struct Case {
        const char* outer;
        const char* inner;
        bool within;
        bool same;
    };
    // Components are compared as they stand. An empty outer path has none that could differ, so /a
    // lies within it, while a/b and /a/b already differ at the root.
    const Case cases[] = {
        {"/a/b", "/a/bc", false, false},
        {"/a/b", "/a/b/c", true, false},
        {"/a/b", "/a/b", true, true},
        {"/a/b/", "/a/b", false, false},  // a trailing separator is one more (empty) component
        {"/a/b", "/a/b/", true, false},
        {"/a/b/c", "/a/b", false, false},
        {"a/b", "/a/b", false, false},
        {"", "/a", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isPathWithin(c.outer, c.inner), c.within) << c.outer << " / " << c.inner;
        EXPECT_EQ(isSamePath(c.outer, c.inner), c.same) << c.outer << " / " << c.inner;
    }
}

TEST_F(PathResolutionTest, VerifyDirectoryPathNoticesReplacement)
{
    makeFolder("root/d");
    makeFolder("other");
    const fs::path canonicalRoot = fs::canonical(dir / "root");
    const fs::path canonicalDirectory = fs::canonical(dir / "root/d");
    FileIdentity identity;
    // The identity is recorded while the original directory is in place; the later checks measure
    // the replacements against it.
    ASSERT_TRUE(directoryIdentityOfPath(at("root/d"), identity));

    EXPECT_TRUE(verifyDirectoryPath(at("root/d"), canonicalDirectory, identity, canonicalRoot));
    EXPECT_TRUE(verifyDirectoryPath(at("root/./d/"), canonicalDirectory, identity, canonicalRoot));
    // This call and the two after it each spoil one argument, the root, the canonical path or the
    // identity, to show that a single mismatch is enough to fail.
    EXPECT_FALSE(verifyDirectoryPath(at("root/d"), canonicalDirectory, identity, fs::canonical(dir / "other")));
    EXPECT_FALSE(verifyDirectoryPath(at("root/d"), canonicalRoot, identity, canonicalRoot));
    EXPECT_FALSE(verifyDirectoryPath(at("root/d"), canonicalDirectory, FileIdentity{}, canonicalRoot));

    // Renaming keeps the directory itself, so its identity still matches and the link in the path
    // is what must cause the refusal.
    fs::rename(dir / "root/d", dir / "moved");
    makeLink("../moved", "root/d");  // same directory, now behind a link
    EXPECT_FALSE(verifyDirectoryPath(at("root/d"), canonicalDirectory, identity, canonicalRoot));
    fs::remove(dir / "root/d");
    // The old directory still exists as moved, so the new one cannot be given the same inode
    // number.
    makeFolder("root/d");  // same name, different directory
    EXPECT_FALSE(verifyDirectoryPath(at("root/d"), canonicalDirectory, identity, canonicalRoot));
}

TEST_F(PathResolutionTest, CanonicalDirectoryOnlyWithoutLinks)
{
    makeFolder("a/b");
    makeFile("file");
    makeLink("a", "link");
    // The real path is taken first because the temporary folder may itself be reached through a
    // link, which would be refused.
    const std::string real = fs::canonical(dir / "a/b").string();

    // Both outputs start filled, so a success must replace them rather than append to them.
    std::string text = "stale";
    fs::path path = "stale";
    ASSERT_TRUE(resolveCanonicalDirectory(real + "/", text, path));
    EXPECT_EQ(text, real + "/");
    EXPECT_EQ(path, fs::path(real));
    ASSERT_TRUE(resolveCanonicalDirectory(real + "//./", text, path));
    EXPECT_EQ(text, real + "/");
    ASSERT_TRUE(resolveCanonicalDirectory("/", text, path));
    EXPECT_EQ(text, "/");

    // The explicit length 2 keeps the null byte in the string; passed as a C string, the path
    // would end at it and name the real folder.
    for (const std::string& bad : {at("link/b"), at("link"), at("file"), at("missing"), std::string("relative/dir"),
                                   std::string(), real + std::string("\0x", 2), real + "/\xff"}) {
        EXPECT_FALSE(resolveCanonicalDirectory(bad, text, path)) << bad;
        EXPECT_TRUE(text.empty());
        EXPECT_TRUE(path.empty());
    }
}

TEST(ToLowerAsciiTest, OnlyAsciiLettersChange)
{
    // The characters @ (0x40) and [ (0x5B) sit directly before A and after Z, so they catch a
    // range that is off by one.
    EXPECT_EQ(toLowerAscii("ABC xyz \xc3\x84[@]Z"), "abc xyz \xc3\x84[@]z");
}

}  // namespace
