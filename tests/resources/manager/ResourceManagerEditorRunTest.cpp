/*
 * Feeds prepareEditorRun() with catalog resolutions built by hand and checks the routing and the
 * active pack it sets up from them. One complete resolution serves as the model: the first test
 * follows it into the routing state, the second spoils it in one way at a time and expects nothing
 * to change, and the third leaves the pack out altogether. A successful call also marks the
 * manager as initialized, which rules out a second preparation or a normal start-up.
 */
#include "resources/ResourceManager.h"

#include "ManagerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Access = ResourceManagerTestAccess;
using Strings = std::vector<std::string>;

class ResourceManagerEditorRun : public TestSupport::ManagerTest {};

// The paths are uneven on purpose: some end in a slash, one contains "./", and the base pack
// appears twice. The active id and the profile id differ in case, which must still count as the
// same pack.
ResourceCatalogResolution packResolution()
{
    ResourceCatalogResolution r;
    r.collectionRoot = "/col";
    r.activeRoot = "/col/game";
    r.activeId = "Game";
    r.activeEntryKey = "pack.game";
    r.profile.id = "game";
    r.saveNamespace = "game-ns";
    r.commonRoot = "/col/common";
    r.preferLocalUi = false;
    r.roots = {{CatalogRootKind::ActivePack, "/col/game/", "Game"},
               {CatalogRootKind::ContentDependency, "/col/base", "Base"},
               {CatalogRootKind::Common, "/col/common", ""},
               {CatalogRootKind::ContentDependency, "/col/./base/", "Base"}};
    r.uiRoots = {"/col/base", "/col/game", "/col/ui"};
    return r;
}

TEST_F(ResourceManagerEditorRun, APackIsRoutedWhole)
{
    ASSERT_TRUE(manager->prepareEditorRun(packResolution()));
    const RoutingState state = File::snapshotRoutingState();
    EXPECT_EQ(state.collectionRoot, "/col/");
    EXPECT_EQ(state.activePackRoot, "/col/game/");
    // The common root becomes the UI root, in line with preferLocalUi being false. The UI roots
    // base, game and ui then turn into the further common roots base and ui: their order stays,
    // and the pack's own root is left out.
    EXPECT_EQ(state.uiRoot, "/col/common/");
    EXPECT_TRUE(state.uiFallbackRoots.empty());
    // "/col/base" and "/col/./base/" become the same path once normalized, so a single dependency
    // root remains.
    EXPECT_EQ(state.dependencyRoots, Strings{"/col/base/"});
    EXPECT_EQ(state.furtherCommonRoots, (Strings{"/col/base/", "/col/ui/"}));
    EXPECT_EQ(state.commonRoot, "/col/common/");
    EXPECT_FALSE(state.packFirst);
    EXPECT_EQ(state.saveNamespace, "game-ns");

    EXPECT_TRUE(manager->hasActivePack());
    EXPECT_EQ(manager->activeRoot(), "/col/game/");
    EXPECT_EQ(manager->writableCollectionRoot(), "/col/");
    EXPECT_EQ(manager->activeGameProfile().id, "game");
    EXPECT_TRUE(Access::initialized(*manager));
    // Prepared once; a later start-up changes nothing.
    EXPECT_FALSE(manager->prepareEditorRun(packResolution()));
    // The later start-up reports success but logs nothing, and the pack prepared before stays
    // active.
    EXPECT_EQ(logOf([&] { EXPECT_TRUE(manager->initialize("/elsewhere")); }), "");
    EXPECT_EQ(manager->activeRoot(), "/col/game/");
}

TEST_F(ResourceManagerEditorRun, InconsistentResolutionsChangeNothing)
{
    using Change = void (*)(ResourceCatalogResolution&);
    // Each change is applied to a fresh copy, so a refusal can be traced to that change. An id of
    // one space counts as missing, and the empty UI root is the last of three, so the whole list
    // has to be checked.
    const struct {
        const char* label;
        Change change;
    } cases[] = {
        {"resource only", [](ResourceCatalogResolution& r) { r.profile.resourceOnly = true; }},
        {"no collection", [](ResourceCatalogResolution& r) { r.collectionRoot.clear(); }},
        {"no id", [](ResourceCatalogResolution& r) { r.activeId.clear(); }},
        {"no namespace", [](ResourceCatalogResolution& r) { r.saveNamespace.clear(); }},
        {"profile without id", [](ResourceCatalogResolution& r) { r.profile.id = " "; }},
        {"other id", [](ResourceCatalogResolution& r) { r.activeId = "Other"; }},
        {"no roots", [](ResourceCatalogResolution& r) { r.roots.clear(); }},
        {"first root elsewhere", [](ResourceCatalogResolution& r) { r.roots[0].root = "/col/other"; }},
        {"first root not the pack", [](ResourceCatalogResolution& r) { r.roots[0].kind = 1; }},
        {"second active root", [](ResourceCatalogResolution& r) { r.roots[1].kind = 0; }},
        {"empty dependency", [](ResourceCatalogResolution& r) { r.roots[1].root.clear(); }},
        {"empty UI root", [](ResourceCatalogResolution& r) { r.uiRoots[2].clear(); }},
    };
    // A known namespace set beforehand reveals any routing that was applied before a bad field was
    // noticed.
    File::setSaveNamespace("before");
    for (const auto& k : cases) {
        ResourceCatalogResolution r = packResolution();
        k.change(r);
        EXPECT_FALSE(manager->prepareEditorRun(r)) << k.label;
        EXPECT_FALSE(Access::initialized(*manager)) << k.label;
        EXPECT_EQ(File::snapshotRoutingState().saveNamespace, "before") << k.label;
        EXPECT_EQ(File::snapshotRoutingState().activePackRoot, "") << k.label;
    }
}

TEST_F(ResourceManagerEditorRun, WithoutAPackSavesGoToTheEditorRunNamespace)
{
    ResourceCatalogResolution r;
    // Only the collection is given. Clearing just the active id was refused above because the rest
    // of the resolution still described a pack; here nothing does.
    r.collectionRoot = "/col";
    // This leftover root must be cleared by the call and not merely left alone.
    File::setDependencyRoots({"/stale/"});
    ASSERT_TRUE(manager->prepareEditorRun(r));
    const RoutingState state = File::snapshotRoutingState();
    EXPECT_EQ(state.collectionRoot, "/col/");
    EXPECT_EQ(state.activePackRoot, "");
    EXPECT_TRUE(state.dependencyRoots.empty());
    EXPECT_EQ(state.saveNamespace, "editor-run");
    EXPECT_FALSE(manager->hasActivePack());
    EXPECT_EQ(manager->activeGameProfile().id, GameProfile::builtInDefault("").id);
    EXPECT_TRUE(Access::initialized(*manager));
}

}  // namespace
