/*
 * Checks how a requested path becomes an ordered list of places to read and a single place to
 * write. The tests set the user data, pack, dependency and collection roots through File, then ask
 * the resolve functions for routes and compare root and relative path. Installing an editor-run
 * layout redirects reads and writes to session folders and captures the pack root at that moment,
 * so roots must be set before it. The last test uses real files and links to check that a route
 * through a pack root yields no path outside it.
 */
#include "UserDataRootFixture.h"

#include "platform/routing/PreferenceFolder.h"
#include "platform/routing/ReadCandidates.h"
#include "platform/routing/SavePathMapping.h"
#include "platform/routing/UserDataRoot.h"

namespace {

// places reduces a list to what decides the order of lookup; flags and generations are checked
// separately where they matter.
class ReadCandidatesTest : public UserDataRootFixture {
public:
    // (root, relative) pairs of a candidate list.
    static std::vector<std::pair<std::string, std::string>> places(const std::vector<RoutedResourcePath>& list)
    {
        std::vector<std::pair<std::string, std::string>> result;
        for (const RoutedResourcePath& candidate : list)
            result.emplace_back(candidate.root, candidate.relative);
        return result;
    }
    using Places = std::vector<std::pair<std::string, std::string>>;
};

TEST(SavePathMappingTest, SlotZeroIsReserved)
{
    // Slot zero covers the folder save/rpg0 with its contents, and a picture named rpg0 at any
    // depth below save/shot, with or without an extension. Case, backslashes and outer slashes
    // make no difference.
    for (const char* path : {"save/rpg0", "SAVE/RPG0/game.ini", "save/shot/rpg0.png", "Save\\Shot\\RPG0.bmp",
                             "save/shot/old/rpg0.png", "/save/rpg0/", "save/shot/rpg0"})
        EXPECT_TRUE(isReservedSlotZeroPath(path)) << path;
    // The name has to match exactly, so rpg00 and rpg01 are ordinary names. Only one extension is
    // dropped: "rpg0.a.b" leaves "rpg0.a", which is not the reserved name.
    for (const char* path : {"save/rpg1/game.ini", "save/shot/rpg1.png", "save/shot/rpg01.png",
                             "save/rpg00/game.ini", "save/shot/.rpg0", "save/shot/", "ini/rpg0", "save/shot/rpg0.a.b"})
        EXPECT_FALSE(isReservedSlotZeroPath(path)) << path;
}

TEST(SavePathMappingTest, EditorRunSaveRelativePaths)
{
    // The leading save folder is removed because the result is relative to the session's own save
    // root; "save" alone therefore gives an empty path. A path outside save keeps its folders and
    // is only lower-cased.
    EXPECT_EQ(editorRunSaveRelativePath("Save\\Game\\Game.ini"), "game/game.ini");
    EXPECT_EQ(editorRunSaveRelativePath("save"), "");
    EXPECT_EQ(editorRunSaveRelativePath("INI/A.ini"), "ini/a.ini");
}

TEST_F(ReadCandidatesTest, SavePathsMapIntoThePacksSaveFolder)
{
    struct Case {
        const char* saveNamespace;
        const char* activePack;
        const char* collection;
        const char* path;
        const char* expected;
    };
    // The folder below save comes from the first of namespace, pack root and collection root that
    // is not empty, else it is "default". The namespace drops its space and punctuation, so "My
    // Game!" gives "mygame", while roots turn them into underscores: "/C/" gives "_c_".
    const Case cases[] = {
        {"My Game!", "", "", "Save\\Game\\Game.ini", "save/mygame/game/game.ini"},
        {"My Game!", "", "", "save", "save/mygame/"},
        {"", "/opt/g/assets/Pack.1/", "/c/", "save/a.ini", "save/_opt_g_assets_pack_1_/a.ini"},
        {"", "", "/C/", "save/a.ini", "save/_c_/a.ini"},
        {"", "", "", "save/a.ini", "save/default/a.ini"},
    };
    for (const Case& c : cases) {
        // All three are set for each case, empty ones too, because File keeps the values of the
        // case before.
        File::setSaveNamespace(c.saveNamespace);
        File::setActivePackRoot(c.activePack);
        File::setCollectionRoot(c.collection);
        EXPECT_EQ(mapSavePath(c.path), c.expected) << c.path;
    }
}

TEST_F(ReadCandidatesTest, OrdersWithoutALayout)
{
    ASSERT_TRUE(File::initUserDataRoot(at("u"), ""));
    File::setSaveNamespace("My Game!");
    File::setActivePackRoot(at("P"));
    File::setDependencyRoots({at("D1"), at("D2")});

    const std::vector<RoutedResourcePath> pack = resolveReadCandidates("Ini\\Npc\\A.ini");
    // The pack comes before its dependencies, which follow in the order they were given, so a file
    // in the pack hides one of the same name below D1 or D2.
    EXPECT_EQ(places(pack), (Places{{rootAt("P"), "ini/npc/a.ini"},
                                    {rootAt("D1"), "ini/npc/a.ini"},
                                    {rootAt("D2"), "ini/npc/a.ini"}}));
    for (const RoutedResourcePath& candidate : pack) {
        EXPECT_TRUE(candidate.lexicalRoute);
        EXPECT_FALSE(candidate.anchored);
        EXPECT_EQ(candidate.layoutState, File::EditorRunFileLayoutState::NotInstalled);
    }
    // Writes go to the pack alone, never to a dependency. The same path is a lexical route for
    // reading but not for writing.
    const RoutedResourcePath write = resolveWriteRoute("ini/npc/a.ini");
    EXPECT_EQ(write.root, rootAt("P"));
    EXPECT_EQ(write.relative, "ini/npc/a.ini");
    EXPECT_FALSE(write.lexicalRoute);

    // Save paths have one place, below the user data root, with no fallback to the pack or its
    // dependencies.
    EXPECT_EQ(places(resolveReadCandidates("Save\\Game\\Game.ini")), (Places{{rootAt("u"), "save/mygame/game/game.ini"}}));
    EXPECT_EQ(places(resolveReadCandidates("save")), (Places{{rootAt("u"), "save/mygame/"}}));
    EXPECT_EQ(resolveWriteRoute("save/game/game.ini").relative, "save/mygame/game/game.ini");

    for (const char* reserved : {"save/rpg0", "SAVE/RPG0/game.ini", "save/shot/rpg0.png"}) {
        EXPECT_TRUE(resolveReadCandidates(reserved).empty()) << reserved;
        // Starts from a value that does not fit a test without a layout, so a write to this output
        // would show.
        File::EditorRunFileLayoutState state = File::EditorRunFileLayoutState::Installed;
        EXPECT_TRUE(resolveWriteRoute(reserved, &state).root.empty()) << reserved;
        EXPECT_EQ(state, File::EditorRunFileLayoutState::Installed);  // outputs untouched
    }
    EXPECT_EQ(resolveReadCandidates("save/rpg1/game.ini").size(), 1u);
    EXPECT_FALSE(resolveWriteRoute("save/shot/rpg1.png").root.empty());
}

TEST_F(ReadCandidatesTest, WriteRootFallsBackToTheCollection)
{
    // The collection receives writes only while no pack root is set.
    File::setCollectionRoot(at("C"));
    EXPECT_EQ(resolveWriteRoute("A.ini").root, rootAt("C"));
    File::setActivePackRoot(at("P"));
    EXPECT_EQ(resolveWriteRoute("A.ini").root, rootAt("P"));
}

TEST_F(ReadCandidatesTest, OrdersUnderALayout)
{
    File::setActivePackRoot(at("P"));
    File::setDependencyRoots({at("D1"), at("D2")});
    ASSERT_TRUE(File::installEditorRunLayout(request));
    File::setActivePackRoot(at("Later"));  // after installation: not seen by layout reads
    // Only the generation is needed here, to compare with the one stored in the routes below.
    uint64_t generation = 0;
    snapshotEditorRunLayoutState(&generation);

    const std::vector<RoutedResourcePath> candidates = resolveReadCandidates("INI/npc/a.ini");
    // The session's overlay is asked first, so a file written during the run hides the pack's own.
    // The pack is still P, not Later.
    EXPECT_EQ(places(candidates), (Places{{rootAt("session/overlay"), "ini/npc/a.ini"},
                                          {rootAt("P"), "ini/npc/a.ini"},
                                          {rootAt("D1"), "ini/npc/a.ini"},
                                          {rootAt("D2"), "ini/npc/a.ini"}}));
    ASSERT_FALSE(candidates.empty());
    // The overlay route is anchored and the pack route lexical, so the two kinds stand side by
    // side in one list.
    EXPECT_TRUE(candidates[0].anchored);
    EXPECT_FALSE(candidates[0].lexicalRoute);
    EXPECT_EQ(candidates[0].layoutGeneration, generation);
    EXPECT_TRUE(candidates[1].lexicalRoute);

    // Under a layout the save folder name is dropped and no namespace folder is added:
    // "save/game/game.ini" is "game/game.ini" below session/save.
    EXPECT_EQ(places(resolveReadCandidates("save/game/game.ini")), (Places{{rootAt("session/save"), "game/game.ini"}}));
    EXPECT_EQ(places(resolveReadCandidates("save")), (Places{{rootAt("session/save"), ""}}));

    File::EditorRunFileLayoutState state{};
    uint64_t routeGeneration = 0;
    const RoutedResourcePath write = resolveWriteRoute("ini/a.ini", &state, &routeGeneration);
    // Writes go to the overlay, which leaves the pack's files as they are during a run.
    EXPECT_EQ(write.root, rootAt("session/overlay"));
    EXPECT_EQ(state, File::EditorRunFileLayoutState::Installed);
    EXPECT_EQ(routeGeneration, generation);
    EXPECT_EQ(resolveWriteRoute("Save/Game/X.ini").relative, "game/x.ini");
    EXPECT_TRUE(isRouteLayoutCurrent(write));
    File::resetEditorRunLayout();
    EXPECT_FALSE(isRouteLayoutCurrent(write));  // a route computed before the reset
}

TEST_F(ReadCandidatesTest, AnEmptyCapturedPackRootIsLeftOut)
{
    // No pack root is set before the installation, so the dependency must follow the overlay
    // directly, with no entry for an empty root between them.
    File::setDependencyRoots({at("D1")});
    ASSERT_TRUE(File::installEditorRunLayout(request));
    EXPECT_EQ(places(resolveReadCandidates("a.ini")),
              (Places{{rootAt("session/overlay"), "a.ini"}, {rootAt("D1"), "a.ini"}}));
}

TEST_F(ReadCandidatesTest, SharedApplicationCandidates)
{
    ASSERT_TRUE(File::initUserDataRoot(at("u"), ""));
    File::setCollectionRoot(at("C"));
    // The common configuration file has its own place among the saves, read before the
    // collection's copy. Other shared files, such as update/source.ini, are looked up in the
    // preference folder first.
    EXPECT_EQ(places(resolveSharedApplicationReadCandidates("Common\\Config\\CONFIG.INI")),
              (Places{{rootAt("u"), "save/config.ini"}, {rootAt("C"), "common/config/config.ini"}}));
    EXPECT_EQ(places(resolveSharedApplicationReadCandidates("update/source.ini")),
              (Places{{rootAt("prefs"), "update/source.ini"}, {rootAt("C"), "update/source.ini"}}));
    // Without a preference folder that candidate is left out, and only the collection remains.
    setPreferencePathProviderForTesting([] { return std::string(); });
    EXPECT_EQ(places(resolveSharedApplicationReadCandidates("update/source.ini")),
              (Places{{rootAt("C"), "update/source.ini"}}));

    ASSERT_TRUE(File::installEditorRunLayout(request));
    // A layout replaces both places with the session's application state; the collection is no
    // longer a fallback.
    EXPECT_EQ(places(resolveSharedApplicationReadCandidates("update/source.ini")),
              (Places{{rootAt("session/application-state"), "update/source.ini"}}));
    File::EditorRunFileLayoutState state{};
    uint64_t generation = 0;
    EXPECT_EQ(resolveSharedApplicationWriteRoute("log.txt", state, generation).root,
              rootAt("session/application-state"));
    EXPECT_EQ(state, File::EditorRunFileLayoutState::Installed);
}

TEST_F(ReadCandidatesTest, ReadsThroughAPackRootStayInsideIt)
{
    dir.writeFile("P/ini/a.ini", "inside");
    dir.writeFile("secret.ini", "outside");
    std::filesystem::create_directories(dir / "P/shared");
    dir.writeFile("P/shared/b.ini", "b");
    // Three links sit inside the pack: escape.ini leads to a file outside it, b.ini to a file
    // within it, and up to the folder that holds the pack.
    std::filesystem::create_symlink(dir / "secret.ini", dir / "P/ini/escape.ini");
    std::filesystem::create_symlink(dir / "P/shared/b.ini", dir / "P/ini/b.ini");
    std::filesystem::create_directory_symlink(dir.path(), dir / "P/up");
    File::setActivePackRoot(at("P"));

    // at(0) throws when the list is empty, so a missing candidate fails the test instead of
    // reading past the end.
    const auto fullPathOf = [](const char* path) { return candidateFullPath(resolveReadCandidates(path).at(0)); };
    EXPECT_EQ(fullPathOf("ini/a.ini"), at("P/ini/a.ini"));
    EXPECT_EQ(fullPathOf("ini/b.ini"), at("P/ini/b.ini"));  // a link within the pack
    // A file that does not exist still gets its path; only a target outside the root gives an
    // empty one.
    EXPECT_EQ(fullPathOf("ini/missing.ini"), at("P/ini/missing.ini"));
    EXPECT_EQ(fullPathOf("ini/escape.ini"), "");
    EXPECT_EQ(fullPathOf("up/secret.ini"), "");

    const RoutedResourcePath candidate = resolveReadCandidates("ini/a.ini").at(0);
    EXPECT_TRUE(candidateContainsPath(candidate, at("P/ini/a.ini")));
    // The path is written below P but its link leads to secret.ini, so comparing the text of the
    // paths would not be enough.
    EXPECT_FALSE(candidateContainsPath(candidate, at("P/ini/escape.ini")));
    EXPECT_FALSE(candidateContainsPath(candidate, at("P/up/secret.ini")));
    EXPECT_FALSE(candidateContainsPath(candidate, at("Q/a.ini")));
    // A default route has no root, so there is no path to build.
    EXPECT_EQ(candidateFullPath(RoutedResourcePath{}), "");
}

}  // namespace
