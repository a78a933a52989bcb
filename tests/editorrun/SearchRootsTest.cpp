/*
 * Checks how the list of search roots is built from the overlay and the routing roots, and how the
 * origin of an overlay file is traced back to one of those routing roots. The overlay comes first,
 * followed by the active pack and its dependencies in routing order. Ordinals refer to positions
 * in the routing list, not in the search root list, so both halves of the tests depend on the
 * order in which the routing vectors are written. The last test covers the path form in which
 * roots are written.
 */
#include "editorrun/SearchRoot.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using EditorRun::FormalRootOrigin;
using EditorRun::kUnresolvedRootOrdinal;
using EditorRun::OverlayFileOrigin;
using EditorRun::RootKind;
using EditorRun::SearchRoot;
using EditorRun::SearchRootKind;
using EditorRun::TraceOverlayOrigin;

ResourceCatalogRoot routingRoot(std::uint32_t kind, const char* root, const char* id)
{
    return ResourceCatalogRoot{kind, root, id};
}

// The overlay must be in the list before the formal roots are appended, because appending puts
// them behind what is already there. The checks below rely on it being at index 0.
std::vector<SearchRoot> overlayAnd(const RootedResourceReader& anchor, const std::vector<ResourceCatalogRoot>& routing)
{
    std::vector<SearchRoot> roots{EditorRun::overlaySearchRoot("/overlay", anchor)};
    EditorRun::appendFormalSearchRoots(roots, routing);
    return roots;
}

TEST(SearchRoots, OverlayFirstThenActivePackAndDependenciesWithoutCommonRoots)
{
    const TestSupport::TempDir folder;
    // The reader is opened on a real folder, while the overlay root is given the path "/overlay".
    // The two are independent, so the test can check the path text and the anchor separately.
    const RootedResourceReader anchor = RootedResourceReader::open(folder.path()).reader;
    ASSERT_TRUE(anchor.isAnchored());
    // The common root sits between the two dependencies on purpose. Leaving it out of the search
    // roots must not move dep-b from ordinal 3 to 2.
    const std::vector<ResourceCatalogRoot> routing = {
        routingRoot(CatalogRootKind::ActivePack, "/packs/game", "game"),
        routingRoot(CatalogRootKind::ContentDependency, "/packs/dep-a", "dep-a"),
        routingRoot(CatalogRootKind::Common, "/common", ""),
        routingRoot(CatalogRootKind::ContentDependency, "/packs/dep-b", ""),
    };
    const std::vector<SearchRoot> roots = overlayAnd(anchor, routing);

    // One overlay plus three of the four routing roots. This has to stop the test on failure,
    // since the lines below index into the vector.
    ASSERT_EQ(roots.size(), 4U);
    EXPECT_EQ(roots[0].kind, SearchRootKind::Overlay);
    EXPECT_EQ(roots[0].rootPath, "/overlay");
    EXPECT_EQ(roots[0].resourcePackId, "");
    // The same inode shows that the root is anchored at the folder that was opened, not at its
    // path text.
    EXPECT_EQ(roots[0].anchor.rootIdentity().inode, anchor.rootIdentity().inode);
    EXPECT_FALSE(roots[0].formalOrigin);
    EXPECT_TRUE(roots[0].overlayOrigins.empty());

    const struct {
        SearchRootKind kind;
        const char* path;
        const char* id;
        FormalRootOrigin origin;
    } formal[] = {
        {SearchRootKind::ActivePack, "/packs/game", "game", {RootKind::Active, 0, "game"}},
        {SearchRootKind::Dependency, "/packs/dep-a", "dep-a", {RootKind::DependencyId, 1, "dep-a"}},
        // The left-out common root still counts for the ordinal.
        {SearchRootKind::Dependency, "/packs/dep-b", "", {RootKind::DependencyId, 3, std::nullopt}},
    };
    for (std::size_t i = 0; i < std::size(formal); ++i) {
        SCOPED_TRACE(formal[i].path);
        // Skips the overlay, so formal[0] is compared with roots[1].
        const SearchRoot& root = roots[i + 1];
        EXPECT_EQ(root.kind, formal[i].kind);
        EXPECT_EQ(root.rootPath, formal[i].path);
        EXPECT_EQ(root.resourcePackId, formal[i].id);
        EXPECT_FALSE(root.anchor.isAnchored());
        EXPECT_EQ(root.formalOrigin, formal[i].origin);
        EXPECT_TRUE(root.overlayOrigins.empty());
    }

    // Without a formal pack the overlay stands alone.
    EXPECT_EQ(overlayAnd(anchor, {}).size(), 1U);
}

TraceOverlayOrigin contractOrigin(std::optional<RootKind> kind, std::optional<std::string> packId,
                                  const char* rootPath)
{
    TraceOverlayOrigin result;
    result.virtualPath = "scripts/Start.lua";
    // Beyond the last index of either routing list below, so an expected ordinal such as 1 or 4
    // can only have come from the search itself.
    result.rootOrdinal = 5;  // never consulted
    result.rootKind = kind;
    result.resourcePackId = std::move(packId);
    result.rootPath = rootPath;
    return result;
}

// Each kind is matched in its own way. A dependency goes by its id without regard to letter case
// and must match exactly one root; a common root goes by its normalized path; the active pack
// needs both id and path to agree. A resolved origin takes its id from the routing root, so "Dep1"
// comes back as "dep1".
TEST(SearchRoots, ResolvesOverlayOriginsToOneRoutingRoot)
{
    // The ids "dep" and "DEP" differ only in letter case, so asking for "dep" finds two roots and
    // stays unresolved. The common root is at index 4, which "/c/x/../common" reaches once it is
    // normalized.
    const std::vector<ResourceCatalogRoot> routing = {
        routingRoot(CatalogRootKind::ActivePack, "/packs/game", "game"),
        routingRoot(CatalogRootKind::ContentDependency, "/packs/dep1", "dep1"),
        routingRoot(CatalogRootKind::ContentDependency, "/packs/dep-lower", "dep"),
        routingRoot(CatalogRootKind::ContentDependency, "/packs/dep-upper", "DEP"),
        routingRoot(CatalogRootKind::Common, "/c/common", ""),
    };
    const std::vector<ResourceCatalogRoot> anonymousActive = {routingRoot(CatalogRootKind::ActivePack, "/packs/x", "")};
    // The shared answer when no single root fits. It has the active kind and no id even if the
    // origin asked for a dependency or a common root.
    const OverlayFileOrigin unresolved{"scripts/Start.lua", RootKind::Active, kUnresolvedRootOrdinal, std::nullopt};
    const struct {
        const char* what;
        TraceOverlayOrigin origin;
        // A reference, so both routing vectors must be declared before the table and live as long
        // as it does.
        const std::vector<ResourceCatalogRoot>& routing;
        OverlayFileOrigin expected;
    } cases[] = {
        {"dependency id in other letter case", contractOrigin(RootKind::DependencyId, "Dep1", ""), routing,
         {"scripts/Start.lua", RootKind::DependencyId, 1, "dep1"}},
        {"two dependencies with the id", contractOrigin(RootKind::DependencyId, "dep", ""), routing, unresolved},
        {"dependency without an id", contractOrigin(RootKind::DependencyId, std::nullopt, "/packs/dep1"), routing, unresolved},
        {"common by path", contractOrigin(RootKind::Common, std::nullopt, "/c/x/../common"), routing,
         {"scripts/Start.lua", RootKind::Common, 4, std::nullopt}},
        {"common by another path", contractOrigin(RootKind::Common, std::nullopt, "/c/other"), routing, unresolved},
        {"active with id and path", contractOrigin(RootKind::Active, "GAME", "/packs/game/"), routing,
         {"scripts/Start.lua", RootKind::Active, 0, "game"}},
        {"active without an id, root with one", contractOrigin(RootKind::Active, std::nullopt, "/packs/game"), routing,
         unresolved},
        {"active without ids on either side", contractOrigin(RootKind::Active, std::nullopt, "/packs/x"), anonymousActive,
         {"scripts/Start.lua", RootKind::Active, 0, std::nullopt}},
        {"active with another path", contractOrigin(RootKind::Active, "game", "/packs/other"), routing, unresolved},
        {"no root kind", contractOrigin(std::nullopt, "game", "/packs/game"), routing, unresolved},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(EditorRun::resolveOverlayOrigin(row.origin, row.routing), row.expected);
    }
}

// A trailing slash is dropped unless the slash is the whole path, and an empty text stays empty
// instead of becoming a dot.
TEST(SearchRoots, WritesNormalGenericPaths)
{
    EXPECT_EQ(EditorRun::normalizedGenericPathString("/c/x/../common/"), "/c/common");
    EXPECT_EQ(EditorRun::normalizedGenericPathString("//c/./d"), "/c/d");
    EXPECT_EQ(EditorRun::normalizedGenericPathString("/"), "/");
    EXPECT_EQ(EditorRun::normalizedGenericPathString(""), "");
}

}  // namespace
