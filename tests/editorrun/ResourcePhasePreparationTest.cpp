/*
 * Checks how prepareResourcePhase turns a loaded editor-run session into the roots that resources
 * come from. LoadedSession sets up a small pack collection in a temporary folder, load() writes a
 * session there and reads it back with the real loader, and a test may then change the session in
 * memory or the folders on disk before preparing the phase. Folders belonging to a good overlay
 * must exist before load(), because it records the overlay's identity and link count, and a later
 * difference is refused.
 */
#include "EditorRunSessionBuilder.h"
#include "Headless.h"
#include "editorrun/PreparedResourcePhase.h"
#include "resources/collection/ActiveEntryResolution.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using EditorRun::OverlayFileOrigin;
using EditorRun::PhaseStatus;
using EditorRun::PreparedResourcePhase;
using EditorRun::RootKind;
using EditorRun::RuntimeSession;
using EditorRun::SearchRootKind;
using EditorRun::TraceOverlayOrigin;
using TestSupport::EditorRunSessionBuilder;

constexpr const char* kSampleId = "veskara-sample";
constexpr const char* kDependencyId = "veskara-dep";
constexpr const char* kChanged = "Editor-run overlay root changed after the runtime session was anchored";
constexpr const char* kUnsafeOrigin = "Editor-run overlay origin is unsafe or duplicated";
constexpr const char* kNotRetained = "Editor-run overlay origin does not name a retained regular overlay file";

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
// which writeCatalog then notices because its marker is missing.
std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The manifests of the sample collection (all the catalog reads), with a
// dependency pack the sample pack now names and the collection's common root.
void writeCatalog(const fs::path& collection)
{
    const fs::path sample = TestSupport::sampleAssetsRoot();
    fs::create_directories(collection / "sample");
    fs::create_directories(collection / "dep");
    fs::copy(sample / "common", collection / "common", fs::copy_options::recursive);
    fs::copy_file(sample / "resources.ini", collection / "resources.ini");
    std::string profile = fileText(sample / "sample" / "game_profile.ini");
    // The new key goes in front of an existing one so that it lands in the same INI section;
    // appended at the end it could fall into another.
    const std::size_t at = profile.find("ResourceOnly=false");
    // ASSERT leaves only writeCatalog, so without the marker the constructor goes on with a
    // collection that has no profiles, and the test is marked as failed.
    ASSERT_NE(at, std::string::npos);
    profile.insert(at, std::string("DependencyId=") + kDependencyId + "\n");
    std::ofstream(collection / "sample" / "game_profile.ini", std::ios::binary) << profile;
    std::ofstream(collection / "dep" / "game_profile.ini", std::ios::binary)
        << "[Game]\nId=" << kDependencyId << "\nName=Dependency\n[Resource]\nResourceOnly=true\n";
}

// A session of the shared builder over the catalog above, loaded for real.
struct LoadedSession {
    // The descriptor is changed only in memory here; load() writes it out, so a test can still
    // edit it in between.
    LoadedSession()
    {
        builder.descriptor.assetsCollectionRoot = builder.dir / "assets";
        builder.descriptor.activeResourcePackId = kSampleId;
        builder.descriptor.target.npc = "npc/town.npc";
        writeCatalog(builder.dir / "assets");
        // Folders first: a new subfolder changes the overlay's link count.
        for (const char* folder : {"overlay/maps", "overlay/scripts", "overlay/folder.lua"})
            fs::create_directories(builder.at(folder));
    }

    // Writes the session with the descriptor as it stands now and loads it. Later edits to
    // builder.descriptor have no effect, while edits to the returned session reach
    // prepareResourcePhase without passing the loader's checks. The reference points into this
    // object, so the LoadedSession has to outlive it.
    RuntimeSession& load()
    {
        session = EditorRun::loadRuntimeSession(builder.write());
        EXPECT_FALSE(session.failed()) << session.failure.code << " " << session.failure.message;
        return session;
    }

    EditorRunSessionBuilder builder;
    RuntimeSession session;
};

// Compares the phase with a catalog resolution that the test makes separately. The ASSERTs leave
// only this helper; the one on the size keeps the loop from indexing past a shorter phase.roots.
void expectCatalogCopied(const PreparedResourcePhase& phase, const ResourceCatalogResolution& r)
{
    ASSERT_EQ(r.status, ResourceCatalogStatus::Ok) << r.failureMessage;
    EXPECT_EQ(phase.collectionRoot, r.collectionRoot);
    EXPECT_EQ(phase.activeRoot, r.activeRoot);
    EXPECT_EQ(phase.profile.id, r.profile.id);
    EXPECT_EQ(phase.profile.name, r.profile.name);
    EXPECT_EQ(phase.activeId, r.activeId);
    ASSERT_EQ(phase.roots.size(), r.roots.size());
    for (std::size_t i = 0; i < r.roots.size(); ++i) {
        EXPECT_EQ(phase.roots[i].kind, r.roots[i].kind);
        EXPECT_EQ(phase.roots[i].root, r.roots[i].root);
        EXPECT_EQ(phase.roots[i].id, r.roots[i].id);
    }
    EXPECT_EQ(phase.commonRoot, r.commonRoot);
    EXPECT_EQ(phase.uiRoots, r.uiRoots);
    EXPECT_EQ(phase.preferLocalUi, r.preferLocalUi);
    EXPECT_EQ(phase.saveNamespace, r.saveNamespace);
    EXPECT_EQ(phase.activeEntryKey, r.activeEntryKey);
}

TEST(ResourcePhasePreparation, ResolvesThePackByEntryKeyOrElseById)
{
    LoadedSession byId;
    const PreparedResourcePhase phase = EditorRun::prepareResourcePhase(byId.load());
    ASSERT_TRUE(phase.usable()) << phase.code << " " << phase.message;
    const fs::path collection = byId.builder.dir / "assets";
    expectCatalogCopied(phase, resolveCatalogEntryById(collection, kSampleId));
    EXPECT_EQ(phase.activeId, kSampleId);
    ASSERT_EQ(phase.roots.size(), 3U);  // sample, dependency, common
    // Also three, but not the same three as roots: overlay, sample and dependency, in that order.
    // The common root is held in phase.commonRoot and gets no search root here.
    ASSERT_EQ(phase.searchRoots.size(), 3U);
    EXPECT_EQ(phase.searchRoots[0].kind, SearchRootKind::Overlay);
    EXPECT_EQ(phase.searchRoots[0].rootPath, byId.builder.at("overlay"));
    EXPECT_TRUE(phase.searchRoots[0].anchor.isAnchored());
    EXPECT_EQ(phase.searchRoots[1].kind, SearchRootKind::ActivePack);
    EXPECT_EQ(phase.searchRoots[1].rootPath, collection / "sample");
    EXPECT_EQ(phase.searchRoots[2].kind, SearchRootKind::Dependency);
    EXPECT_EQ(phase.searchRoots[2].resourcePackId, kDependencyId);
    EXPECT_EQ(phase.sceneTarget, EditorRun::prepareTargetFiles(byId.session.descriptor.target));
    EXPECT_TRUE(phase.sceneTarget.npc);

    // The entry key wins over the id.
    LoadedSession byKey;
    // This id names no pack. Were it used, the sample pack would not become active, so the
    // kSampleId found below can only come from the entry key.
    byKey.builder.descriptor.activeResourcePackId = "no-such-pack";
    byKey.builder.descriptor.activeResourcePackEntryKey = "pack.sample";
    const PreparedResourcePhase keyed = EditorRun::prepareResourcePhase(byKey.load());
    ASSERT_TRUE(keyed.usable()) << keyed.code;
    expectCatalogCopied(keyed, resolveCatalogEntryByKey(byKey.builder.dir / "assets", "pack.sample"));
    EXPECT_EQ(keyed.activeId, kSampleId);
}

// An unresolved catalog is no refusal: the phase stays usable with the overlay as its single
// search root, and its ids and names are filled from the requested id.
TEST(ResourcePhasePreparation, GoesOnWithTheOverlayAloneWhenTheCatalogDoesNotResolve)
{
    for (const char* id : {"", "demo"}) {
        SCOPED_TRACE(id);
        LoadedSession loaded;
        RuntimeSession& session = loaded.load();
        session.descriptor.activeResourcePackId = id;
        session.descriptor.assetsCollectionRoot = loaded.builder.dir / "no-collection";
        const PreparedResourcePhase phase = EditorRun::prepareResourcePhase(session);

        // An empty id becomes EDITOR_RUN_EMPTY, while demo stays demo; the result serves as active
        // id, profile id and profile name alike.
        const std::string expected = *id ? id : "EDITOR_RUN_EMPTY";
        ASSERT_TRUE(phase.usable()) << phase.code;
        EXPECT_EQ(phase.activeId, expected);
        EXPECT_EQ(phase.profile.id, expected);
        EXPECT_EQ(phase.profile.name, expected);
        EXPECT_EQ(phase.saveNamespace, "editor-run");
        EXPECT_EQ(phase.collectionRoot, loaded.builder.dir / "no-collection");
        EXPECT_TRUE(phase.activeRoot.empty() && phase.roots.empty() && phase.commonRoot.empty());
        EXPECT_TRUE(phase.activeEntryKey.empty());
        ASSERT_EQ(phase.searchRoots.size(), 1U);
        EXPECT_EQ(phase.searchRoots[0].kind, SearchRootKind::Overlay);
    }

    LoadedSession relative;
    RuntimeSession& session = relative.load();
    // A relative root is taken from the current folder and cleaned by text: missing/.. cancels out
    // although no such folder need exist, and the single dot drops, which leaves
    // elsewhere/collection.
    session.descriptor.assetsCollectionRoot = "missing/../elsewhere/./collection";
    const PreparedResourcePhase phase = EditorRun::prepareResourcePhase(session);
    EXPECT_TRUE(phase.usable());
    EXPECT_EQ(phase.collectionRoot, (fs::current_path() / "elsewhere/collection").lexically_normal());
}

// Each row spoils a freshly loaded session in one way. A path that runs through a link gives
// OverlayUnavailable; a folder that is gone, replaced or has another link count than recorded
// gives OutputGenerationChanged.
TEST(ResourcePhasePreparation, RefusesAnOverlayThatIsNotTheLoadedFolder)
{
    struct Row {
        const char* what;
        std::function<void(LoadedSession&)> change;
        PhaseStatus status;
        const char* code;
        const char* message;
        // The expected path, from the session.
        std::function<fs::path(const LoadedSession&)> path;
        // Tells how far the preparation got. A refused link stops it before the target files and
        // search roots; a changed identity is reported after both, though before origins are
        // bound.
        bool searchRootsBuilt;
    };
    // The last row clears the link count of outputIdentities[2], which belongs to the
    // application-state folder and not to the overlay. One incomplete record is enough to refuse
    // the session, still under the field overlayRoot but with no path.
    const Row rows[] = {
        {"a link to a folder",
         [](LoadedSession& s) {
             fs::create_directories(s.builder.at("real"));
             s.session.descriptor.overlayRoot = s.builder.at("linked");
             fs::create_directory_symlink(s.builder.at("real"), s.builder.at("linked"));
         },
         PhaseStatus::OverlayUnavailable, "editor_run.isolation.overlay_unavailable",
         "Editor-run overlay root could not be retained as one stable native directory",
         [](const LoadedSession& s) { return s.builder.at("linked"); }, false},
        {"a path through a link",
         [](LoadedSession& s) {
             // The link points back to the session folder, so again/overlay reaches the very
             // folder that was loaded. It is refused all the same for the link in the middle, and
             // the reported path has its dot removed.
             fs::create_directory_symlink(s.builder.session, s.builder.at("again"));
             s.session.descriptor.overlayRoot = s.builder.at("again/./overlay");
         },
         PhaseStatus::OverlayUnavailable, "editor_run.isolation.overlay_unavailable",
         "Editor-run overlay root could not be retained as one stable native directory",
         [](const LoadedSession& s) { return s.builder.at("again/overlay"); }, false},
        {"removed after loading", [](LoadedSession& s) { fs::remove_all(s.builder.at("overlay")); },
         PhaseStatus::OutputGenerationChanged, "editor_run.isolation.output_generation_changed", kChanged,
         [](const LoadedSession& s) { return s.session.descriptor.overlayRoot; }, true},
        {"replaced by a folder of the same name",
         [](LoadedSession& s) {
             // Renaming keeps the first folder alive, so its inode number cannot pass to the new
             // one. The three subfolders are made again so that their number does not give the
             // change away; the identity has to.
             fs::rename(s.builder.at("overlay"), s.builder.at("old-overlay"));
             fs::create_directories(s.builder.at("overlay/maps"));
             fs::create_directories(s.builder.at("overlay/scripts"));
             fs::create_directories(s.builder.at("overlay/folder.lua"));
         },
         PhaseStatus::OutputGenerationChanged, "editor_run.isolation.output_generation_changed", kChanged,
         [](const LoadedSession& s) { return s.session.descriptor.overlayRoot; }, true},
        {"the same folder with one more subfolder (link count)",
         [](LoadedSession& s) { fs::create_directories(s.builder.at("overlay/new")); },
         PhaseStatus::OutputGenerationChanged, "editor_run.isolation.output_generation_changed", kChanged,
         [](const LoadedSession& s) { return s.session.descriptor.overlayRoot; }, true},
        {"a recorded identity with link count 0",
         [](LoadedSession& s) { s.session.outputIdentities[2].linkCount = 0; },
         PhaseStatus::OutputGenerationChanged, "editor_run.isolation.output_generation_changed",
         "Editor-run session did not publish complete private output identities",
         [](const LoadedSession&) { return fs::path(); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LoadedSession loaded;
        loaded.load();
        // LoadedSession makes no maps/a.txt, so this origin could not be bound. Getting the
        // overlay refusal instead of an origin mismatch shows that the folder is checked first.
        loaded.session.traceOverlayOrigins.push_back({"maps/a.txt", 0, std::nullopt, std::nullopt, {}});
        row.change(loaded);
        const PreparedResourcePhase phase = EditorRun::prepareResourcePhase(loaded.session);
        EXPECT_EQ(phase.status, row.status);
        EXPECT_EQ(phase.code, row.code);
        EXPECT_EQ(phase.message, row.message);
        EXPECT_EQ(phase.field, "overlayRoot");
        EXPECT_EQ(phase.valueText, "");
        EXPECT_EQ(phase.path, row.path(loaded));
        if (row.searchRootsBuilt) {
            EXPECT_TRUE(phase.sceneTarget.npc);
            for (const auto& root : phase.searchRoots)
                EXPECT_TRUE(root.overlayOrigins.empty());
        } else {
            // Nothing after the anchor ran, the catalog before it did.
            EXPECT_TRUE(phase.searchRoots.empty());
            EXPECT_EQ(phase.sceneTarget, EditorRun::PreparedSceneTarget{});
            EXPECT_EQ(phase.activeId, kSampleId);
        }
    }
}

TraceOverlayOrigin overlayOrigin(const char* path, std::optional<RootKind> kind = std::nullopt,
                          std::optional<std::string> packId = std::nullopt, std::uint64_t ordinal = 0)
{
    return TraceOverlayOrigin{path, ordinal, kind, std::move(packId), {}};
}

TEST(ResourcePhasePreparation, BindsEachOverlayOriginToARetainedFileAndItsRoutingRoot)
{
    const std::uint64_t unresolved = EditorRun::kUnresolvedRootOrdinal;
    // The second row shows the routing: roots are sample 0, dependency 1, common 2, so VESKARA-DEP
    // with recorded ordinal 7 is bound to ordinal 1 under the id veskara-dep. The recorded number
    // does not carry over, and the id matches without regard to case. An origin with no kind is
    // bound as Active with the unresolved ordinal.
    const struct {
        const char* what;
        // Paths are reported as written: Maps/A.txt finds maps/a.txt on disk yet is bound as
        // Maps/A.txt, and a backslash path that repeats an earlier one is quoted with its
        // backslash.
        std::vector<TraceOverlayOrigin> origins;
        const char* message;    // empty: usable
        const char* valueText;  // of a refusal
        std::vector<OverlayFileOrigin> bound;
    } cases[] = {
        {"none", {}, "", "", {}},
        {"a plain file, a dependency and an unknown kind",
         {overlayOrigin("maps/a.txt"), overlayOrigin("scripts/start.lua", RootKind::DependencyId, "VESKARA-DEP", 7)},
         "",
         "",
         {{"maps/a.txt", RootKind::Active, unresolved, std::nullopt},
          {"scripts/start.lua", RootKind::DependencyId, 1, kDependencyId}}},
        {"upper-case letters find the lower-case file", {overlayOrigin("Maps/A.txt")}, "", "",
         {{"Maps/A.txt", RootKind::Active, unresolved, std::nullopt}}},
        {"a repeated path", {overlayOrigin("maps/a.txt"), overlayOrigin("maps/a.txt")}, kUnsafeOrigin, "maps/a.txt", {}},
        {"a repeat through a backslash", {overlayOrigin("maps/a.txt"), overlayOrigin("maps\\a.txt")}, kUnsafeOrigin, "maps\\a.txt",
         {}},
        {"a climbing path", {overlayOrigin("maps/../maps/a.txt")}, kUnsafeOrigin, "maps/../maps/a.txt", {}},
        {"a folder", {overlayOrigin("folder.lua")}, kNotRetained, "folder.lua", {}},
        {"a missing file", {overlayOrigin("maps/missing.txt")}, kNotRetained, "maps/missing.txt", {}},
        {"a hard-linked file", {overlayOrigin("scripts/twice.lua")}, kNotRetained, "scripts/twice.lua", {}},
        {"a path through a link", {overlayOrigin("linked/a.txt")}, kNotRetained, "linked/a.txt", {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        LoadedSession loaded;
        EditorRunSessionBuilder& b = loaded.builder;
        b.writeText("overlay/maps/a.txt", "map");
        b.writeText("overlay/scripts/start.lua", "print(1)");
        b.writeText("overlay/scripts/twice.lua", "print(2)");
        // The second name lies outside the overlay, yet it raises the file's link count to 2, and
        // that is enough to refuse scripts/twice.lua as an origin.
        fs::create_hard_link(b.at("overlay/scripts/twice.lua"), b.dir / "twice.lua");
        fs::create_symlink(b.at("overlay/maps"), b.at("overlay/linked"));
        // Loading comes after the files and the link are in place, so the recorded overlay
        // identity already covers them and the folder check passes.
        RuntimeSession& session = loaded.load();
        session.traceOverlayOrigins = row.origins;

        const PreparedResourcePhase phase = EditorRun::prepareResourcePhase(session);
        ASSERT_FALSE(phase.searchRoots.empty());
        if (*row.message == '\0') {
            EXPECT_TRUE(phase.usable()) << phase.message;
            EXPECT_EQ(phase.searchRoots[0].overlayOrigins, row.bound);
            continue;
        }
        EXPECT_EQ(phase.status, PhaseStatus::OverlayOriginMismatch);
        EXPECT_EQ(phase.code, "editor_run.resource.overlay_origin_mismatch");
        EXPECT_EQ(phase.message, row.message);
        EXPECT_EQ(phase.field, "resourceRoutingContract.traceOverlayOrigins");
        EXPECT_EQ(phase.valueText, row.valueText);
        EXPECT_TRUE(phase.path.empty());
    }
}

// Counts the process's open descriptors to see who holds the overlay: a phase and its copy share
// one handle, and the last of them to go closes it.
TEST(ResourcePhasePreparation, KeepsTheOverlayOpenWhileAnyCopyLives)
{
    LoadedSession loaded;
    const RuntimeSession& session = loaded.load();
    const std::size_t before = TestSupport::openDescriptorCount();
    auto phase = std::make_unique<PreparedResourcePhase>(EditorRun::prepareResourcePhase(session));
    ASSERT_TRUE(phase->usable());
    EXPECT_EQ(TestSupport::openDescriptorCount(), before + 1);
    auto copy = std::make_unique<PreparedResourcePhase>(*phase);
    EXPECT_EQ(TestSupport::openDescriptorCount(), before + 1);
    phase.reset();
    EXPECT_EQ(TestSupport::openDescriptorCount(), before + 1);
    // NotFound is a real answer from the folder: the copy can still look inside after the first
    // phase is gone, and this test makes no maps/a.txt.
    EXPECT_EQ(copy->searchRoots[0].anchor.probe("maps/a.txt"), ReaderStatus::NotFound);
    copy.reset();
    EXPECT_EQ(TestSupport::openDescriptorCount(), before);
}

}  // namespace
