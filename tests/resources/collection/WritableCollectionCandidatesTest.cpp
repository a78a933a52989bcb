/*
 * Checks how the folders of the writable collection become candidates for the resource catalogue.
 * The naming test covers the stable key made from a folder path; the others run
 * enumerateWritableCandidates on a manager whose two collection roots are set directly, and
 * compare the candidates and the log text. The shared enumerate helper also checks on each
 * candidate that its key matches its root path.
 */
#include "resources/collection/WritableCollectionCandidates.h"

#include "ResourceManagerTestAccess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Access = ResourceManagerTestAccess;
using Strings = std::vector<std::string>;
using TestSupport::TempDir;

TEST(WritableCollectionCandidates, StableKeysFromFolderNameAndCaseFoldedHash)
{
    // The two paths differ only in letter case: the hash at the end is the same, while the name in
    // the middle keeps its case.
    EXPECT_EQ(writableCandidateStableKey("/home/user/packs/mygame/"), "application:mygame:root:cc571886");
    EXPECT_EQ(writableCandidateStableKey("/Home/User/Packs/MyGame/"), "application:MyGame:root:cc571886");

    // Dots and colons become underscores, while spaces and percent signs are dropped, so "Demo
    // Pack.old" gives "DemoPack_old". If nothing remains, as with "%%", the name falls back to
    // "entry". Non-ASCII bytes are kept, and separators at the end do not count as an empty name.
    const struct {
        const char* key;
        const char* name;
    } names[] = {
        {"/p/Demo Pack.old/", "DemoPack_old"},
        {"/p/a.b:c/", "a_b_c"},
        {"/p/%%/", "entry"},
        {"\\p\\win\\\\", "win"},
        {"bare", "bare"},
        {"/p/\xE5\x8C\x85-x_1/", "\xE5\x8C\x85-x_1"},
        {"", "entry"},
    };
    for (const auto& n : names)
        EXPECT_EQ(writableCandidateName(n.key), n.name) << n.key;
}

struct Enumeration {
    Strings roots;
    Strings keys;
    std::string log;
};

// Runs one enumeration on a new manager and returns the roots, keys and log in the order they were
// produced.
Enumeration enumerate(const std::string& collection, const std::string& writable)
{
    auto m = Access::make();
    Access::collectionRoot(*m) = collection;
    Access::writableCollectionRoot(*m) = writable;
    ResourceCatalogRequest request{"/ignored", {}};
    // Capturing covers just the enumeration, so the log can be compared as a whole, even with an
    // empty one.
    testing::internal::CaptureStderr();
    m->enumerateWritableCandidates(request);
    Enumeration result;
    result.log = testing::internal::GetCapturedStderr();
    for (const SupplementalRootCandidate& c : request.supplementalCandidates) {
        EXPECT_EQ(c.sourceKind, "application-resource");
        EXPECT_TRUE(c.replacesPrimary);
        EXPECT_EQ(c.stableKey, writableCandidateStableKey(c.rootPath.generic_string()));
        result.roots.push_back(c.rootPath.generic_string());
        result.keys.push_back(c.stableKey);
    }
    return result;
}

TEST(WritableCollectionCandidates, PackFoldersInSortedOrderWithTheirFilters)
{
    TempDir assets;
    TempDir temp;
    const std::string root = temp.path().generic_string() + "/";
    // "b" and "B" must be two folders, so this needs a file system that respects letter case.
    for (const char* folder : {"b", "B", "a", ".cache"})
        temp.writeFile(std::string(folder) + "/game_profile.ini", "[Game]\nId=x\n");
    fs::create_directories(temp / "no-manifest");
    temp.writeFile("loose-file", "x");
    fs::create_directory_symlink(temp / "a", temp / "linked-pack");
    // Only the manifest is a link here, the folder itself is real, and that is accepted. A linked
    // folder such as "linked-pack" is not.
    fs::create_directories(temp / "linked-manifest");
    fs::create_symlink(temp / "a/game_profile.ini", temp / "linked-manifest/game_profile.ini");

    const Enumeration e = enumerate(assets.path().generic_string(), root);
    // Sorted without regard to case, with "B" before "b" as the tie-break; plain byte order would
    // put "B" before "a". The hidden ".cache" is left out although it has a manifest.
    EXPECT_EQ(e.roots, (Strings{root + "a/", root + "B/", root + "b/", root + "linked-manifest/"}));
    EXPECT_NE(e.log.find("ResourceManager: enumerated 4 resource candidate(s) under " + root + "\n"),
              std::string::npos)
        << e.log;
}

TEST(WritableCollectionCandidates, NothingForTheAssetsCollectionOrAMissingRoot)
{
    TempDir temp;
    temp.writeFile("a/game_profile.ini", "[Game]\nId=x\n");
    const std::string root = temp.path().generic_string();

    // The folder does contain a valid pack, so an empty result comes from the roots alone. The
    // first row spells the same folder with an extra "/./", which must still be recognised as the
    // same collection.
    const struct {
        const char* label;
        std::string collection;
        std::string writable;
    } cases[] = {
        {"same collection", root + "/", root + "/./"},
        {"no writable collection", root, ""},
        {"missing root", root, root + "/missing/"},
    };
    for (const auto& k : cases) {
        const Enumeration e = enumerate(k.collection, k.writable);
        EXPECT_TRUE(e.roots.empty()) << k.label;
        EXPECT_EQ(e.log, "") << k.label;
    }

    // A root that exists but cannot be listed is one log line.
    temp.writeFile("plain-file", "x");
    const Enumeration file = enumerate("/elsewhere/", root + "/plain-file");
    EXPECT_TRUE(file.roots.empty());
    EXPECT_NE(file.log.find("ResourceManager: resource directory " + root +
                            "/plain-file exists but could not be iterated: "),
              std::string::npos)
        << file.log;
}

TEST(WritableCollectionCandidates, AtMost1024FoldersAreOffered)
{
    TempDir temp;
    const std::string root = temp.path().generic_string() + "/";
    for (int i = 0; i < 1030; ++i) {
        char name[16];
        // The first folder made is p1029 and the last p0000, so keeping the first 1024 found on
        // disk would not give the expected ends.
        std::snprintf(name, sizeof name, "p%04d", 1029 - i);  // created out of order
        temp.writeFile(std::string(name) + "/game_profile.ini", "[Game]\nId=x\n");
    }
    const Enumeration e = enumerate("/elsewhere/", root);
    ASSERT_EQ(e.roots.size(), 1024u);
    EXPECT_EQ(e.roots.front(), root + "p0000/");
    // 1030 - 1024 = 6 folders are dropped, p1024 to p1029. The limit therefore has to be applied
    // after sorting.
    EXPECT_EQ(e.roots.back(), root + "p1023/");
    EXPECT_NE(e.log.find("ResourceManager: resource candidate limit reached under " + root +
                         "; keeping the first 1024 of 1030 sorted directories\n"),
              std::string::npos)
        << e.log;
    EXPECT_NE(e.log.find("enumerated 1024 resource candidate(s)"), std::string::npos);
}

}  // namespace
