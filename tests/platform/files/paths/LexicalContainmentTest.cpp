/*
 * Checks a containment test that works on path text, and a join that builds a path below a root.
 * Table rows feed both functions without planting any files. Relative texts depend on the
 * process's working directory, so those expectations are built from it at run time.
 */
#include "platform/files/paths/LexicalContainment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct ContainmentCase {
    std::string root;
    std::string candidate;
    bool inside;
};

TEST(LexicalContainmentTest, ComparesWholeElements)
{
    // Dots are collapsed before whole elements are compared: /a/b/c/../d becomes /a/b/d and is
    // inside, while /a/b/../c becomes /a/c and is not.
    const ContainmentCase cases[] = {
        {"/a/b/", "/a/b", true},
        {"/a/b", "/a/b/c/../d", true},
        {"/a/b", "/a/b/", true},
        {"/a/b", "/a/bc", false},
        {"/a/b", "/a", false},
        {"/a/b", "/a/b/../c", false},
        {"/a/./b//", "/a/b/x", true},
        {"/", "/anything", true},
        {"", "/a", false},
        {"/a", "", false},
        {"/a\xff", "/a\xff/b", false},
    };
    for (const ContainmentCase& c : cases)
        EXPECT_EQ(isInsideRootLexically(c.root, c.candidate), c.inside) << c.root << " vs " << c.candidate;
}

TEST(LexicalContainmentTest, RelativeTextsAreTakenFromTheWorkingDirectory)
{
    const std::string workingDirectory = std::filesystem::current_path().string();
    EXPECT_TRUE(isInsideRootLexically(workingDirectory, "x/y"));
    EXPECT_TRUE(isInsideRootLexically("x", workingDirectory + "/x/y"));
    EXPECT_FALSE(isInsideRootLexically(workingDirectory, "../elsewhere"));
}

TEST(LexicalContainmentTest, ResolveJoinsOnlyValidRelativePaths)
{
    const std::pair<std::string, std::string> cases[] = {
        {"x/y.ini", "/r/x/y.ini"},
        {"x//./y.ini", "/r/x/y.ini"},
        {"/x", ""},             // a leading separator passes the gate but not here
        {"x/../../y", ""},
        {"..", ""},
        {"a:b", ""},
        {"", ""},
        {"con", ""},
    };
    for (const auto& [relative, expected] : cases)
        EXPECT_EQ(resolveUnderRootLexically("/r/", relative), expected) << "relative: " << relative;
    // An empty result means refusal, so an empty root is not taken as the working directory.
    EXPECT_EQ(resolveUnderRootLexically("", "x"), "");
    // The root is normalised as well: /r/./s/../ shrinks to /r.
    EXPECT_EQ(resolveUnderRootLexically("/r/./s/../", "x"), "/r/x");
}

}  // namespace
