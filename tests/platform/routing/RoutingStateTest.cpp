/*
 * Checks how root folders are stored and in which order they are searched for a resource path.
 * Setters bring roots to a normal form and drop duplicates, and readers take a snapshot that later
 * setter calls do not change. rootsForResourcePath uses a state passed to it as it stands; without
 * one it works on the current process-wide state and falls back to the collection root and then to
 * the default. Tests with their own RoutingStore are independent, while those using the File
 * functions share state and must reset it.
 */
#include "platform/routing/DefaultCollectionRoot.h"
#include "platform/routing/ResourceKey.h"
#include "platform/routing/RoutingState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Roots = std::vector<std::string>;

TEST(ResourceKeyTest, NormalForms)
{
    // A root gets forward slashes and one closing slash, but keeps its case and its dot segments.
    // Empty stays empty and does not become "/", since an empty root means that none is set.
    EXPECT_EQ(normalizeRootPath("C:\\games\\assets"), "C:/games/assets/");
    EXPECT_EQ(normalizeRootPath("a/./b"), "a/./b/");
    EXPECT_EQ(normalizeRootPath("a/"), "a/");
    EXPECT_EQ(normalizeRootPath(""), "");

    // Keys lose all leading separators, not just one as in the path gate, and are lower-cased in
    // ASCII.
    EXPECT_EQ(normalizeResourceKey("//Save/Game.ini"), "save/game.ini");
    EXPECT_EQ(normalizeResourceKey("//Save\\Game.ini"), "save/game.ini");
    EXPECT_EQ(normalizeResourceKey("\\/A//B\xc3\x84"), "a//b\xc3\x84");  // inner separators stay
    EXPECT_EQ(normalizeResourceKey("///"), "");

    EXPECT_EQ(joinRootPath("r\\s", "\\X\\Y.ini"), "r/s/x/y.ini");

    // The whole first segment has to be save: "saves/x" merely shares the prefix and "x/save" has
    // it in the wrong place.
    for (const char* path : {"save", "Save/x", "/save/x", "SAVE\\rpg1\\a.dat"})
        EXPECT_TRUE(isSavePath(path)) << path;
    for (const char* path : {"saves/x", "sav", "x/save", ""})
        EXPECT_FALSE(isSavePath(path)) << path;
}

TEST(RoutingStoreTest, StartsWithInitialValues)
{
    // The snapshot is a value of its own, so it outlives the temporary store it came from.
    const RoutingState state = RoutingStore().snapshot();
    EXPECT_TRUE(state.collectionRoot.empty());
    EXPECT_TRUE(state.dependencyRoots.empty());
    EXPECT_FALSE(state.commonConfigured);
    EXPECT_TRUE(state.packFirst);
}

TEST(RoutingStoreTest, SettersStoreNormalForms)
{
    RoutingStore store;
    store.setCollectionRoot("C:\\games\\assets");
    store.setActivePackRoot("packs\\p");
    store.setSaveNamespace("My Pack\\x");
    RoutingState state = store.snapshot();
    EXPECT_EQ(state.collectionRoot, "C:/games/assets/");
    EXPECT_EQ(state.activePackRoot, "packs/p/");
    EXPECT_EQ(state.saveNamespace, "My Pack\\x");  // stored unchanged

    store.setCollectionRoot("");
    EXPECT_EQ(store.snapshot().collectionRoot, "");
}

TEST(RoutingStoreTest, UiRootsSkipDuplicatesAndTheUiRoot)
{
    RoutingStore store;
    store.setUiRoot("ui");
    // Entries are compared after normalising: "f1\\" becomes "f1/" and is dropped as a repeat,
    // "ui" equals the UI root, and the empty entry names no folder.
    store.setUiFallbackRoots({"ui", "", "f1", "f1\\", "f2"});
    EXPECT_EQ(store.snapshot().uiFallbackRoots, (Roots{"f1/", "f2/"}));

    // Changing the UI root discards the fallback list, so the UI root has to be set before its
    // fallbacks.
    store.setUiRoot("other");
    EXPECT_TRUE(store.snapshot().uiFallbackRoots.empty());
}

TEST(RoutingStoreTest, DependencyRootsSkipTheActivePack)
{
    RoutingStore store;
    // The pack root is set first so that the dependency list has something to be compared with:
    // "\\packs\\p" normalises to "/packs/p/" and drops out.
    store.setActivePackRoot("/packs/p/");
    store.setDependencyRoots({"\\packs\\p", "/packs/d1", "", "/packs/d1/", "/packs/d2"});
    EXPECT_EQ(store.snapshot().dependencyRoots, (Roots{"/packs/d1/", "/packs/d2/"}));
}

TEST(RoutingStoreTest, CommonRootIsEmptiedWhenAlreadySearched)
{
    RoutingStore store;
    store.setActivePackRoot("P");
    // P is dropped from the further roots as the active pack and the second F as a repeat, which
    // leaves "F/". The common root "P/" would be searched already, so it is emptied.
    store.setCommonRoots({"F", "P", "F/"}, false, "P\\");
    RoutingState state = store.snapshot();
    EXPECT_EQ(state.furtherCommonRoots, (Roots{"F/"}));
    EXPECT_EQ(state.commonRoot, "");
    EXPECT_TRUE(state.commonConfigured);
    EXPECT_FALSE(state.packFirst);

    // A common root that repeats a further root is emptied as well, not just one that repeats the
    // pack.
    store.setCommonRoots({"F"}, true, "F");
    EXPECT_EQ(store.snapshot().commonRoot, "");
    store.setCommonRoots({"F"}, true, "K");
    EXPECT_EQ(store.snapshot().commonRoot, "K/");

    // Reset pattern: everything empty, yet common roots stay configured.
    store.setActivePackRoot("");
    store.setCommonRoots({}, true, "");
    state = store.snapshot();
    EXPECT_TRUE(state.commonConfigured);
    EXPECT_TRUE(state.furtherCommonRoots.empty());
    EXPECT_EQ(state.commonRoot, "");
}

TEST(RoutingStoreTest, SearchOrderOfRoots)
{
    RoutingStore store;
    store.setActivePackRoot("P/");
    // The collection root shows up in none of the expected lists: once a pack is set, the
    // collection is not searched.
    store.setCollectionRoot("C/");
    store.setDependencyRoots({"D1/", "D2/"});
    RoutingState before = store.snapshot();
    // Before common roots are configured a UI path searches like any other.
    EXPECT_EQ(rootsForResourcePath("ini/ui/x.ini", &before), (Roots{"P/", "D1/", "D2/"}));

    store.setCommonRoots({"F/"}, true, "K/");
    // Both snapshots come from one store. The first keeps its order although the next call
    // reverses it, which lets the table below use the two side by side.
    const RoutingState packFirst = store.snapshot();
    store.setCommonRoots({"F/"}, false, "K/");
    const RoutingState commonFirst = store.snapshot();

    struct Case {
        const char* path;
        const RoutingState* state;
        Roots roots;
    };
    // A UI path has ui as its whole second segment after ini, asf, sound, image, mpc or bmp;
    // "ini/uix/a" and "x/ini/ui/a" do not qualify. UI paths search the pack, the further common
    // roots and the common root, and leave the dependencies out. packFirst swaps just the first
    // two groups.
    const Case cases[] = {
        {"ini/npc/a.ini", &packFirst, {"P/", "D1/", "D2/"}},
        {"ini/ui/x.ini", &packFirst, {"P/", "F/", "K/"}},
        {"ini/ui/x.ini", &commonFirst, {"F/", "P/", "K/"}},
        {"ASF\\UI\\Btn.asf", &packFirst, {"P/", "F/", "K/"}},
        {"/asf/ui/btn.asf", &packFirst, {"P/", "F/", "K/"}},
        {"ini/ui", &packFirst, {"P/", "F/", "K/"}},
        {"sound/ui/a.wav", &packFirst, {"P/", "F/", "K/"}},
        {"image/ui/a.png", &commonFirst, {"F/", "P/", "K/"}},
        {"mpc/ui/a.mpc", &packFirst, {"P/", "F/", "K/"}},
        {"bmp/ui/a.bmp", &packFirst, {"P/", "F/", "K/"}},
        {"ini/uix/a", &packFirst, {"P/", "D1/", "D2/"}},
        {"ini/u", &packFirst, {"P/", "D1/", "D2/"}},
        {"x/ini/ui/a", &packFirst, {"P/", "D1/", "D2/"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rootsForResourcePath(c.path, c.state), c.roots) << c.path;
}

TEST(RoutingStoreTest, CapturedStateWithoutPackHasNoFallback)
{
    RoutingStore store;
    store.setCollectionRoot("C/");
    store.setDependencyRoots({"D1/"});
    const RoutingState state = store.snapshot();
    // With a captured state the collection root "C/" is not put in place of the missing pack,
    // unlike in a search on the current state.
    EXPECT_EQ(rootsForResourcePath("a.ini", &state), (Roots{"D1/"}));

    // A dependency that equals the primary root is not searched twice.
    RoutingState handMade;
    // Filling the fields directly bypasses the setter that would have filtered "P/", so this shows
    // that the search skips the repeat by itself.
    handMade.activePackRoot = "P/";
    handMade.dependencyRoots = {"P/", "D/"};
    EXPECT_EQ(rootsForResourcePath("a.ini", &handMade), (Roots{"P/", "D/"}));
}

// The process-wide state is shared with other tests: each test here puts it
// back to the reset pattern when it ends.
class ProcessRoutingTest : public ::testing::Test {
protected:
    // googletest runs this even when an assertion has ended the test body early, so the roots of
    // one test do not leak into the next.
    void TearDown() override
    {
        File::setActivePackRoot("");
        File::setCollectionRoot("");
        File::setUiRoot("");
        File::setDependencyRoots({});
        // This leaves commonConfigured true, whereas a new store starts with false, so tests on
        // the process-wide state cannot count on the initial value.
        File::setCommonRoots({}, true, "");
        File::setSaveNamespace("");
    }
};

TEST_F(ProcessRoutingTest, FreshSnapshotFallsBackToCollectionAndDefault)
{
    // Holds just while no pack or collection root is set, and so depends on earlier tests having
    // cleaned up.
    EXPECT_EQ(rootsForResourcePath("a.ini"), (Roots{File::getDefaultCollectionRoot()}));
    EXPECT_EQ(currentCollectionRoot(), File::getDefaultCollectionRoot());

    File::setCollectionRoot("C");
    EXPECT_EQ(rootsForResourcePath("a.ini"), (Roots{"C/"}));
    EXPECT_EQ(currentCollectionRoot(), "C/");

    File::setActivePackRoot("P");
    File::setSaveNamespace("ns");
    // The pack replaces the collection in the search, although "C/" stays stored, as the getter
    // below shows.
    EXPECT_EQ(rootsForResourcePath("a.ini"), (Roots{"P/"}));
    EXPECT_EQ(File::getCollectionRoot(), "C/");
    EXPECT_EQ(File::getActivePackRoot(), "P/");
    EXPECT_EQ(File::getSaveNamespace(), "ns");
}

TEST_F(ProcessRoutingTest, ReadersSeeWholeUpdatesWhileSettersRun)
{
    // Each setter call is applied whole: a reader never sees the further
    // roots of one call with the common root or order of another.
    std::atomic<bool> stop{false};
    std::thread writer([&stop] {
        // Even and odd rounds differ in the number of roots, in the order and in the common root,
        // so a mixture of two calls gives a list outside the allowed sets.
        for (int i = 0; i < 3000; ++i) {
            if (i % 2 == 0)
                File::setCommonRoots({"A1", "A2"}, true, "KA");
            else
                File::setCommonRoots({"B1"}, false, "KB");
            File::setDependencyRoots(i % 2 == 0 ? Roots{"D1", "D2", "D3"} : Roots{"E1"});
        }
        stop = true;
    });
    File::setActivePackRoot("P");
    // These are the two whole results: "B1/" stands before "P/" because that call passes false for
    // packFirst. A list such as B1, P, KA would mean a torn read.
    const std::set<Roots> allowed = {{"P/", "A1/", "A2/", "KA/"}, {"B1/", "P/", "KB/"}};
    // Dependencies are set by a separate call, so they are checked apart from the common roots.
    // "P/" alone is legal while the writer has not yet set any.
    const std::set<Roots> allowedDependencies = {{"P/"}, {"P/", "D1/", "D2/", "D3/"}, {"P/", "E1/"}};
    int reads = 0;
    // The minimum of 100 reads keeps the test meaningful when the writer finishes before the
    // reader gets going.
    while (!stop || reads < 100) {
        const Roots ui = rootsForResourcePath("ini/ui/a.ini");
        // "P/" alone is what a reader sees before the writer's first call has configured common
        // roots.
        if (ui != Roots{"P/"}) {
            ASSERT_TRUE(allowed.count(ui)) << ::testing::PrintToString(ui);
        }
        ASSERT_TRUE(allowedDependencies.count(rootsForResourcePath("ini/a.ini")));
        ++reads;
    }
    // The writer refers to the local stop flag, so it has to end before that flag goes out of
    // scope.
    writer.join();
}

TEST(DefaultCollectionRootTest, FirstExistingCandidateWins)
{
    struct Case {
        std::string executableFolder;
        std::set<std::string> directories;
        std::string expected;
    };
    // The candidate relative to the working folder wins over those beside the executable. It is
    // also the answer when no folder exists, and an empty executable folder leaves just this one.
    // A missing closing slash on the executable folder is added before joining.
    const Case cases[] = {
        {"/opt/g/bin/", {"/opt/g/bin/../assets/"}, "/opt/g/bin/../assets/"},
        {"/opt/g/bin", {"/opt/g/bin/../assets/"}, "/opt/g/bin/../assets/"},
        {"/opt/g/bin/", {"../../assets/", "/opt/g/bin/../assets/"}, "../../assets/"},
        {"/opt/g/bin/", {"/opt/g/bin/assets/", "/opt/g/bin/../../../assets/"}, "/opt/g/bin/assets/"},
        {"/opt/g/bin/", {"/opt/g/bin/../../../assets/"}, "/opt/g/bin/../../../assets/"},
        {"/opt/g/bin/", {}, "../../assets/"},
        {"", {"/opt/g/bin/assets/"}, "../../assets/"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> asked;
        // The lambda replaces the file system, so results do not depend on the machine, and it
        // records the order of the questions.
        const std::string root = chooseDefaultCollectionRoot(c.executableFolder, [&](const std::string& path) {
            asked.push_back(path);
            return c.directories.count(path) > 0;
        });
        EXPECT_EQ(root, c.expected) << c.executableFolder;
        EXPECT_EQ(asked.front(), "../../assets/");
    }
}

TEST(DefaultCollectionRootTest, ComputedOnceAndNeverEmpty)
{
    const std::string first = File::getDefaultCollectionRoot();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first.back(), '/');
    EXPECT_EQ(File::getDefaultCollectionRoot(), first);
    // The folder is absolute and ends in a slash, so a relative name can be appended directly.
    const std::string folder = runningExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_EQ(folder.back(), '/');
}

}  // namespace
