#include "files/AnchorFixture.h"

#include "platform/files/paths/CaseInsensitiveLookup.h"
#include "platform/files/paths/DirectoryCache.h"
#include "platform/routing/RoutingState.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using CaseInsensitiveLookupTest = AnchorFixture;

// Opens and closes a directory cache scope around a block.
struct CacheScope {
    CacheScope() { File::beginDirectoryCacheScope(); }
    ~CacheScope() { File::endDirectoryCacheScope(); }
};

// Restores the working folder when the test ends.
struct WorkingFolder {
    explicit WorkingFolder(const std::filesystem::path& folder) : saved(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(saved); }
    std::filesystem::path saved;
};

TEST_F(CaseInsensitiveLookupTest, ResolvesEachComponentAsOnDisk)
{
    makeFile("p/ASF/hero.asf");
    makeFile("p/a.ini");
    makeFile("p/x");
    makeFile("q/hero.asf");
    makeFile("q/HERO.asf");
    struct Case {
        std::string asked;
        std::string expected;  // empty: nothing found
    };
    const Case cases[] = {
        {"p/asf/Hero.ASF", "p/ASF/hero.asf"},
        {"P/Asf/HERO.asf", "p/ASF/hero.asf"},
        {"p/./X", "p/x"},             // resolved paths come back lexically normal
        {"p/./x", "p/./x"},           // an existing path comes back unchanged
        {"p/ASF/../A.INI", "p/a.ini"},
        {"q/Hero.asf", ""},           // two entries match: ambiguous
        {"p/a.ini/x", ""},            // a file where a folder is needed
        {"p/missing.ini", ""},
    };
    for (const Case& c : cases) {
        const std::string expected = c.expected.empty() ? "" : at(c.expected);
        EXPECT_EQ(resolveCaseInsensitivePath(at(c.asked)), expected) << c.asked;
        CacheScope scope;
        EXPECT_EQ(resolveCaseInsensitivePath(at(c.asked)), expected) << c.asked << " (cached)";
    }
    EXPECT_EQ(resolveCaseInsensitivePath(""), "");
    EXPECT_EQ(resolveCaseInsensitivePath(at("p/\xff.ini")), "");  // not UTF-8
}

TEST_F(CaseInsensitiveLookupTest, RelativePathsStartAtTheWorkingFolder)
{
    makeFile("assets/pack/a.ini");
    const WorkingFolder inside(dir.path());
    EXPECT_EQ(resolveCaseInsensitivePath("Assets/Pack/A.ini"), "assets/pack/a.ini");
}

TEST_F(CaseInsensitiveLookupTest, ListingsStayFixedInsideAScopeAndNestedScopesShareThem)
{
    makeFile("d/first.ini");
    File::beginDirectoryCacheScope();
    EXPECT_EQ(resolveCaseInsensitivePath(at("d/FIRST.ini")), at("d/first.ini"));  // lists d

    makeFile("d/later.ini");
    EXPECT_EQ(resolveCaseInsensitivePath(at("d/LATER.ini")), "");           // stale listing
    EXPECT_EQ(resolveCaseInsensitivePath(at("d/later.ini")), at("d/later.ini"));  // exact name still found

    File::beginDirectoryCacheScope();
    File::endDirectoryCacheScope();  // inner end keeps the listings
    EXPECT_EQ(resolveCaseInsensitivePath(at("d/LATER.ini")), "");
    File::endDirectoryCacheScope();  // outer end forgets them
    EXPECT_EQ(resolveCaseInsensitivePath(at("d/LATER.ini")), at("d/later.ini"));

    File::endDirectoryCacheScope();  // unpaired: must not switch caching on
    EXPECT_FALSE(isDirectoryCacheScopeOpen());
}

TEST_F(CaseInsensitiveLookupTest, ARoutingChangeForgetsOnlyTheCallingThreadsListings)
{
    makeFile("d/first.ini");
    const std::string late = at("d/LATE.ini");
    CacheScope scope;
    EXPECT_EQ(resolveCaseInsensitivePath(at("d/FIRST.ini")), at("d/first.ini"));

    // The worker lists the same folder inside its own scope before the file exists.
    std::string workerBefore = "unset";
    std::string workerAfter = "unset";
    std::mutex step;
    std::condition_variable changed;
    int phase = 0;
    std::thread worker([&] {
        CacheScope workerScope;
        workerBefore = resolveCaseInsensitivePath(late);
        std::unique_lock lock(step);
        phase = 1;
        changed.notify_all();
        changed.wait(lock, [&] { return phase == 2; });
        workerAfter = resolveCaseInsensitivePath(late);
    });
    {
        std::unique_lock lock(step);
        changed.wait(lock, [&] { return phase == 1; });
    }
    makeFile("d/late.ini");
    EXPECT_EQ(resolveCaseInsensitivePath(late), "");  // this thread's listing is stale too
    File::setSaveNamespace("x");                      // no routing root: the cache stays
    EXPECT_EQ(resolveCaseInsensitivePath(late), "");
    File::setUiRoot(at("ui"));
    EXPECT_EQ(resolveCaseInsensitivePath(late), at("d/late.ini"));
    {
        std::lock_guard lock(step);
        phase = 2;
    }
    changed.notify_all();
    worker.join();
    EXPECT_EQ(workerBefore, "");
    EXPECT_EQ(workerAfter, "");  // the worker keeps its listing until its scope ends
}

TEST_F(CaseInsensitiveLookupTest, FindsEntryNamesThroughADescriptor)
{
    makeFile("Hero.ASF");
    makeFile("twin.ini");
    makeFile("TWIN.ini");
    for (const bool cached : {false, true}) {
        if (cached)
            File::beginDirectoryCacheScope();
        EXPECT_EQ(findEntryNameIgnoringCase(anchor, "hero.asf"), "Hero.ASF");
        EXPECT_EQ(findEntryNameIgnoringCase(anchor, "Twin.INI"), "");  // ambiguous
        EXPECT_EQ(findEntryNameIgnoringCase(anchor, "none"), "");
        EXPECT_EQ(findEntryNameIgnoringCase(-1, "hero.asf"), "");
        if (cached)
            File::endDirectoryCacheScope();
    }

    // Inside a scope the descriptor's identity names the listing; without
    // one (a regular file's descriptor) nothing is found.
    const int file = ::open(at("Hero.ASF").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    CacheScope scope;
    EXPECT_EQ(findEntryNameIgnoringCase(file, "hero.asf"), "");
    ::close(file);
    EXPECT_EQ(findEntryNameIgnoringCase(anchor, "HERO.asf"), "Hero.ASF");
    makeFile("later.txt");
    EXPECT_EQ(findEntryNameIgnoringCase(anchor, "LATER.txt"), "");
}

TEST_F(CaseInsensitiveLookupTest, OpensDirectoryChains)
{
    makeFolder("Maps/Town");
    int start = ::dup(anchor);
    int out = -1;
    std::vector<std::string> opened;
    ASSERT_TRUE(openDirectoryChain(start, {"maps", "TOWN", "unused"}, 2, false, true, out, &opened));
    EXPECT_EQ(start, -1);  // taken over
    EXPECT_EQ(opened, (std::vector<std::string>{"Maps", "Town"}));
    closeSlot(out);

    // Exact names only without the case-insensitive flag, and always when creating.
    start = ::dup(anchor);
    EXPECT_FALSE(openDirectoryChain(start, {"maps"}, 1, false, false, out));
    EXPECT_EQ(out, -1);
    start = ::dup(anchor);
    ASSERT_TRUE(openDirectoryChain(start, {"maps", "new"}, 2, true, true, out, &opened));
    closeSlot(out);
    EXPECT_EQ(opened, (std::vector<std::string>{"maps", "new"}));
    EXPECT_EQ(modeOf("maps/new"), 0700u);
    EXPECT_TRUE(exists("Maps/Town"));

    // A count of 0 hands back the start; a count beyond the list leaves the start alone.
    start = ::dup(anchor);
    const int startDescriptor = start;
    ASSERT_TRUE(openDirectoryChain(start, {}, 0, false, true, out));
    EXPECT_EQ(out, startDescriptor);
    closeSlot(out);
    start = ::dup(anchor);
    EXPECT_FALSE(openDirectoryChain(start, {"a"}, 2, false, true, out));
    EXPECT_GE(start, 0);
    closeSlot(start);

    makeLink("Maps", "linked");
    start = ::dup(anchor);
    EXPECT_FALSE(openDirectoryChain(start, {"linked"}, 1, false, true, out));
}

TEST(RouteSegmentsTest, SplitsAndRefuses)
{
    using List = std::vector<std::string>;
    EXPECT_EQ(splitRouteSegments("save/game/"), (List{"save", "game"}));
    EXPECT_EQ(splitRouteSegments("a"), (List{"a"}));
    for (const char* refused : {"", "/", "/a", "a//b", "a/./b", "save/../x", "a/..", "a//"})
        EXPECT_TRUE(splitRouteSegments(refused).empty()) << refused;
}

TEST(RouteSegmentsTest, CompareKeys)
{
    EXPECT_EQ(nameCompareKey("Save\\Game.INI"), "save/game.ini");
    EXPECT_TRUE(containsNameIgnoringCase("A\\B", {"x", "a/b"}));
    EXPECT_FALSE(containsNameIgnoringCase("a", {}));
    EXPECT_FALSE(containsNameIgnoringCase("\xc3\x84", {"\xc3\xa4"}));  // only ASCII folds
}

}  // namespace
