/*
 * Checks the resource manager in two ways: through the process-wide instance, and through separate
 * managers whose private state is filled in directly, so lookups run on hand-made entries with no
 * collection scanned. The shared state is the instance itself and the file routing that
 * applyUiRouting writes, and both outlive a single test. The check for an empty instance therefore
 * holds only while nothing earlier in the process has initialized it.
 */
#include "platform/routing/RoutingState.h"
#include "resources/ResourceManager.h"

#include "ResourceManagerTestAccess.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using Access = ResourceManagerTestAccess;

ResourceEntry entry(const std::string& id, const std::string& root, int32_t catalogIndex,
                    const std::string& entryKey = "", const std::string& selectionKey = "")
{
    ResourceEntry e;
    e.profile.id = id;
    e.rootPath = root;
    e.catalogIndex = catalogIndex;
    e.entryKey = entryKey;
    e.selectionKey = selectionKey;
    return e;
}

TEST(ResourceManager, OneInstanceForConcurrentFirstCallsStartingEmpty)
{
    // Each thread writes its own slot, so the vector needs no lock. The slots are read only after
    // every join.
    std::vector<ResourceManager*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &ResourceManager::instance(); });
    for (std::thread& t : threads)
        t.join();
    for (ResourceManager* m : seen)
        EXPECT_EQ(m, seen.front());

    const ResourceManager& m = *seen.front();
    EXPECT_TRUE(m.entries().empty());
    EXPECT_TRUE(m.diagnostics().empty());
    EXPECT_EQ(m.writableCollectionRoot(), "");
    EXPECT_EQ(m.activeRoot(), "");
    EXPECT_EQ(m.updateSourceUrl() + m.resourceCatalogUrl() + m.applicationCatalogUrl(), "");
    EXPECT_FALSE(m.hasActivePack());
    EXPECT_TRUE(m.needsSelection());
}

TEST(ResourceManager, ActiveGameProfileIsTheBuiltInDefaultUntilAPackIsActive)
{
    auto m = Access::make();
    const GameProfile& first = m->activeGameProfile();
    // Addresses are compared because the default is one object shared by all managers, not a copy
    // per call or per manager.
    EXPECT_EQ(&first, &m->activeGameProfile());
    EXPECT_EQ(&first, &ResourceManager::instance().activeGameProfile());
    EXPECT_EQ(first.id, GameProfile::builtInDefault("").id);
    EXPECT_EQ(first.startupVideos, GameProfile::builtInDefault("").startupVideos);

    Access::activeProfile(*m).id = "Active";
    Access::hasActive(*m) = true;
    EXPECT_EQ(m->activeGameProfile().id, "Active");
    // The flag alone decides. The profile still holds the id "Active" here, yet the shared default
    // is returned again.
    Access::hasActive(*m) = false;
    EXPECT_EQ(&m->activeGameProfile(), &first);
}

TEST(ResourceManager, LookupsByKeyIdAndRoot)
{
    auto m = Access::make();
    Access::entries(*m) = {
        entry("Hero", "/c/hero/", 5, "pack.hero", ""),
        entry("other", "/c/other/", 1, "pack.other", "my.choice"),
        entry("HERO", "/c/hero2/", 2, "pack.hero2", "pack.hero2"),
    };

    EXPECT_EQ(m->indexOfEntryKey(" \tPACK.HERO\n"), 0);  // entry key when no selection key
    EXPECT_EQ(m->indexOfEntryKey("My.Choice"), 1);
    EXPECT_EQ(m->indexOfEntryKey("pack.other"), -1);  // the selection key decides
    // A key that is blank after trimming matches nothing, not even entry 0 with its empty
    // selection key.
    EXPECT_EQ(m->indexOfEntryKey("   "), -1);

    // The lowest catalog index wins whatever the order in the list.
    EXPECT_EQ(m->indexOfId("hero"), 2);
    // The 2 takes the entry at index 2 out of the search, leaving index 0 despite its higher
    // catalog index 5.
    EXPECT_EQ(m->indexOfId("hero", 2), 0);
    // Ids ignore case but, unlike entry keys, are not trimmed.
    EXPECT_EQ(m->indexOfId(" hero"), -1);
    EXPECT_EQ(m->indexOfId(""), -1);

    // Paths are normalized before comparing: "." segments, backslashes, doubled separators and a
    // missing final slash make no difference, but letter case does.
    EXPECT_EQ(m->indexOfRoot("/c/./hero2"), 2);
    EXPECT_EQ(m->indexOfRoot("\\c\\other\\\\"), 1);
    EXPECT_EQ(m->indexOfRoot("/c/Hero/"), -1);
}

TEST(ResourceManager, EntryTextsForTheSelectionScene)
{
    ResourceEntry e = entry("", "/c/pack/", 0);
    EXPECT_EQ(e.idOrRootPath(), "/c/pack/");
    EXPECT_EQ(e.displayName(), "/c/pack/");
    e.profile.id = "Pack";
    EXPECT_EQ(e.idOrRootPath(), "Pack");
    EXPECT_EQ(e.displayName(), "Pack");
    e.profile.name = "A Pack";
    EXPECT_EQ(e.displayName(), "A Pack");

    // Only the exact text 原版 stands without the prefix. The trailing space in the last case makes
    // it an ordinary author name.
    const struct {
        const char* author;
        const char* line;
    } authors[] = {{"", ""}, {"原版", "原版"}, {"Someone", "作者：Someone"}, {"原版 ", "作者：原版 "}};
    for (const auto& a : authors) {
        e.profile.author = a.author;
        EXPECT_EQ(e.authorLine(), a.line) << a.author;
    }

    EXPECT_TRUE(e.isPlayable());
    e.profile.resourceOnly = true;
    EXPECT_FALSE(e.isPlayable());
}

TEST(ResourceManager, UiRoutingPrefersTheWritableCommonRoot)
{
    const struct {
        const char* common;
        const char* writableCommon;
        const char* uiRoot;
        std::vector<std::string> fallbacks;
    } cases[] = {
        {"/assets/common/", "/home/u/packs/common/", "/home/u/packs/common/", {"/assets/common/"}},
        {"/assets/common/", "", "/assets/common/", {}},
        {"", "", "", {}},
    };
    for (const auto& k : cases) {
        auto m = Access::make();
        Access::commonRoot(*m) = k.common;
        Access::writableCommonRoot(*m) = k.writableCommon;
        // A leftover fallback is planted so that each case shows the list being replaced, even by
        // an empty one.
        File::setUiFallbackRoots({"/stale/"});
        m->applyUiRouting();
        const RoutingState state = File::snapshotRoutingState();
        EXPECT_EQ(state.uiRoot, k.uiRoot) << k.common;
        EXPECT_EQ(state.uiFallbackRoots, k.fallbacks) << k.common;
    }
    File::setUiRoot("");
}

}  // namespace
