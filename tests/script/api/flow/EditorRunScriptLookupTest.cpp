// The script lookup of an editor run: candidates through every search root
// before the next candidate, unsafe candidates and read failures that end
// it, the traced source's origin by root, and the scene's entry script.
#include "EditorRunRootsFixture.h"

#include "actors/objects/Object.h"
#include "npc/core/NPC.h"
#include "platform/editorrun/Sha256.h"
#include "script/api/ScriptLookup.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>
#include <lua.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using EditorRun::RootKind;
using EditorRun::ScriptStartEvent;
using EditorRun::SourceLayer;

// A file of a root; no bytes: a folder stands where the file would be.
struct LookupRootFile {
    // Name of a folder under the fixture's folder. It must be one of the roots the test has just
    // set up, such as "overlay", "first" or "second".
    const char* root;
    // Virtual path below the root, with forward slashes.
    const char* path;
    std::optional<std::string> bytes;
};

// Builds small sets of search roots on disk and reads back which scripts the trace says were
// started. The world, the event writer and the root folders outlive a single table row, so each
// looping test resets what the previous row could have left: folders, recorded events and the Lua
// globals it checks.
class EditorRunScriptLookupTest : public ScriptTest::EditorRunRootsTest {
protected:
    // Empty roots "overlay", "first" and "second", in this order.
    void resetRoots()
    {
        // The folders go before the roots are built again, so a file placed for one row cannot be
        // found by the next.
        for (const char* name : {"overlay", "first", "second"})
            std::filesystem::remove_all(folder / name);
        // The order is the search order and also fixes the indexes used below: roots()[0] is the
        // overlay, roots()[1] is "first" and roots()[2] is "second".
        useRoots({overlayRoot(), formalRoot("first", 0, "game"),
                  formalRoot("second", 1, "dep", RootKind::DependencyId)});
    }
    // Puts the files of one row into the current roots, so resetRoots has to run first.
    void place(const std::vector<LookupRootFile>& files) const
    {
        // A row without bytes gets a folder at the path, which a read reports as an error and not
        // as a missing file. An empty string would still be a real, empty file.
        for (const LookupRootFile& file : files) {
            if (file.bytes)
                writeRootFile(file.root, file.path, *file.bytes);
            else
                blockRootFile(file.root, file.path);
        }
    }
    // Virtual paths of the recorded script starts, in the order they were written. The caller
    // clears the writer's events first, otherwise starts of earlier rows are included.
    std::vector<std::string> startedPaths() const
    {
        std::vector<std::string> paths;
        for (const ScriptStartEvent& start : writer.eventsOf<ScriptStartEvent>())
            paths.push_back(start.virtualPath);
        return paths;
    }
};

// The candidates for "x.lua" are the map's folder, then goods, then common. Each is looked for in
// every root before the next one is tried, so the kind of folder outweighs the position of the
// root.
TEST_F(EditorRunScriptLookupTest, EachRootLayoutRunsTheRightFileOrEndsTheLookup)
{
    // One arrangement of files together with everything the lookup must leave behind: result, Lua
    // global, log and trace.
    struct Layout {
        const char* title;
        std::vector<LookupRootFile> files;
        // Becomes the map part of the first candidate: "m1" gives script/map/m1/x.lua.
        std::string mapName;
        // 0 when the found script ran to its end, -1 for a refused path, a failed read, a missing
        // script or a script that failed.
        std::int32_t status;
        const char* ran;                 // the value of `ran` afterwards, "" for none
        std::vector<std::string> lines;  // each appears in the log once, in this order
        // A script that is found counts as started even if it then fails to load or run. A lookup
        // that ends earlier leaves this empty.
        std::vector<std::string> started;
    };
    // In the first row script/map/m1/x.lua is missing from the overlay and "first" but present in
    // "second", so it runs and the goods file in "first" is not reached. With the map name ".."
    // the first candidate is already refused, and the goods file that exists is not used as a
    // fallback. The failing script sets `ran` before its error, which shows that it was really
    // executed, while the one with the syntax error leaves `ran` unset.
    const Layout layouts[] = {
        {"a map file in the second root beats a goods file in the first",
         {{"first", "script/goods/x.lua", "ran = 'goods'"}, {"second", "script/map/m1/x.lua", "ran = 'map'"}},
         "m1",
         0,
         "map",
         {"run script: script/map/m1/x.lua\n"},
         {"script/map/m1/x.lua"}},
        {"goods in the last root beat common in the overlay",
         {{"overlay", "script/common/x.lua", "ran = 'common'"}, {"second", "script/goods/x.lua", "ran = 'goods'"}},
         "m1",
         0,
         "goods",
         {"run script: script/goods/x.lua\n"},
         {"script/goods/x.lua"}},
        {"the overlay hides the formal file of the same path",
         {{"overlay", "script/common/x.lua", "ran = 'overlay'"}, {"first", "script/common/x.lua", "ran = 'first'"}},
         "m1",
         0,
         "overlay",
         {"run script: script/common/x.lua\n"},
         {"script/common/x.lua"}},
        {"an empty map name is no candidate",
         {{"first", "script/common/x.lua", "ran = 'common'"}},
         "",
         0,
         "common",
         {"run script: script/common/x.lua\n"},
         {"script/common/x.lua"}},
        {"an unsafe candidate ends the lookup although a later one exists",
         {{"first", "script/goods/x.lua", "ran = 'goods'"}},
         "..",
         -1,
         "",
         {"ScriptAPI: unsafe editor-run script path script\\map\\..\\x.lua\n"},
         {}},
        {"a root that cannot read the file ends the lookup",
         {{"first", "script/map/m1/x.lua", std::nullopt}, {"second", "script/goods/x.lua", "ran = 'goods'"}},
         "m1",
         -1,
         "",
         {"ScriptAPI: exact-root script read failed status=5 path=script/map/m1/x.lua\n",
          "ScriptAPI: editor-run script read failed script/map/m1/x.lua status=5\n"},
         {}},
        {"no root holds any candidate",
         {{"first", "script/map/m2/x.lua", "ran = 'other map'"}},
         "m1",
         -1,
         "",
         {"script: x.lua not found in editor-run roots\n"},
         {}},
        {"a found script that fails gives -1",
         {{"first", "script/common/x.lua", "ran = 'failing' error('stop')"}},
         "m1",
         -1,
         "failing",
         {"run script: script/common/x.lua\n", "Lua runtime error: "},
         {"script/common/x.lua"}},
        {"a found script that does not load gives -1",
         {{"first", "script/common/x.lua", "ran = = 1"}},
         "m1",
         -1,
         "",
         {"run script: script/common/x.lua\n", "Lua load error: "},
         {"script/common/x.lua"}},
    };
    // All rows share one world and one Lua state.
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.title);
        resetRoots();
        place(layout.files);
        // startedPaths reads all events still held, so the starts of the row before have to go.
        writer.events.clear();
        world->game().global()->mapName = layout.mapName;
        // Without this, a row whose script does not run would still see the value the row before
        // left.
        world->run("ran = nil");

        // The callback's return value becomes the status, and what is logged meanwhile becomes the
        // log.
        const Lookup lookup =
            capture([&] { return ScriptLookup::runScriptForCurrentMap(world->game(), "x.lua"); });
        EXPECT_EQ(lookup.status, layout.status) << lookup.log;
        // An unset global reads as "", which is how the table writes that nothing ran.
        EXPECT_EQ(world->globalString("ran").value_or(""), layout.ran);
        // Where the search for the next line begins. It moves to the start of each line found, so
        // a later line that stands earlier in the log is missed and reported as out of order.
        std::size_t from = 0;
        for (const std::string& line : layout.lines) {
            EXPECT_EQ(countOf(lookup.log, line), 1u) << line << " in\n" << lookup.log;
            const std::size_t at = lookup.log.find(line, from);
            EXPECT_NE(at, std::string::npos) << line << " out of order in\n" << lookup.log;
            // After a miss the old position is kept, so the remaining lines are still checked
            // against the last one found.
            from = at == std::string::npos ? from : at;
        }
        // Only a lookup that tried every candidate says so.
        const bool notFound = layout.lines.back().find("not found in editor-run roots") != std::string::npos;
        // Rows that end at an unsafe path or a failed read must not claim that the script was not
        // found.
        EXPECT_EQ(countOf(lookup.log, "not found in editor-run roots"), notFound ? 1u : 0u) << lookup.log;
        EXPECT_EQ(startedPaths(), layout.started);
    }
}

// The same script is put into one root at a time, so differences in the recorded origin come from
// the root or from the overlay's list of origins.
TEST_F(EditorRunScriptLookupTest, TheTracedSourceCarriesItsRootsOriginAndTheGivenParent)
{
    // One place for the file and the origin its start event must carry.
    struct Origin {
        const char* title;
        const char* root;  // where the file is
        // What the overlay knows about where its files came from. It stays empty for the rows
        // whose file lies in a formal root.
        std::vector<EditorRun::OverlayFileOrigin> overlayOrigins;
        RootKind kind;
        // The number given to the root when it was built, not its position in the list: "second"
        // stands at index 2 with ordinal 3, and "third" at index 3 with ordinal 2.
        std::uint64_t ordinal;
        std::optional<std::string> packId;
        SourceLayer layer;
    };
    // The ordinal recorded for an overlay file that has no entry in the overlay's list.
    constexpr std::uint64_t kUnlisted = EditorRun::kUnresolvedRootOrdinal;
    // The listed overlay file comes second in its list, so taking the first entry would give
    // Common and 5 instead of DependencyId and 3. Entries match by exact path:
    // "script/Common/x.lua" does not describe "script/common/x.lua", and that file is recorded as
    // unlisted, with kind Active and no pack id.
    const Origin origins[] = {
        {"the active pack", "first", {}, RootKind::Active, 0, "game", SourceLayer::Formal},
        {"a dependency", "second", {}, RootKind::DependencyId, 3, "dep", SourceLayer::Formal},
        {"a formal root without a pack id", "third", {}, RootKind::Active, 2, std::nullopt, SourceLayer::Formal},
        {"an overlay file listed by its exact path",
         "overlay",
         {{"script/common/other.lua", RootKind::Common, 5, std::nullopt},
          {"script/common/x.lua", RootKind::DependencyId, 3, "dep"}},
         RootKind::DependencyId,
         3,
         "dep",
         SourceLayer::Overlay},
        {"an unlisted overlay file",
         "overlay",
         {{"script/common/other.lua", RootKind::DependencyId, 3, "dep"}},
         RootKind::Active,
         kUnlisted,
         std::nullopt,
         SourceLayer::Overlay},
        {"an overlay file listed in another letter case",
         "overlay",
         {{"script/Common/x.lua", RootKind::DependencyId, 3, "dep"}},
         RootKind::Active,
         kUnlisted,
         std::nullopt,
         SourceLayer::Overlay},
    };
    // Kept in a variable because the expected digest is computed from the same bytes that are
    // written.
    const std::string bytes = "ran = 1";
    for (const Origin& origin : origins) {
        SCOPED_TRACE(origin.title);
        // This test has a fourth root that resetRoots does not know, so it clears and builds the
        // roots itself.
        for (const char* name : {"overlay", "first", "second", "third"})
            std::filesystem::remove_all(folder / name);
        // The overlay is built anew for each row because its origins are part of the row.
        useRoots({overlayRoot(origin.overlayOrigins), formalRoot("first", 0, "game"),
                  formalRoot("second", 3, "dep", RootKind::DependencyId), formalRoot("third", 2, std::nullopt)});
        writeRootFile(origin.root, "script/common/x.lua", bytes);
        writer.events.clear();

        // The map name is empty, so the file in common is reached without a map candidate. The 7
        // is the parent execution id expected in the event below.
        const Lookup lookup =
            capture([&] { return ScriptLookup::runScript(world->game(), "x.lua", "", 7, true); });
        EXPECT_EQ(lookup.status, 0) << lookup.log;
        const auto starts = writer.eventsOf<ScriptStartEvent>();
        // Stops here if the count is wrong, since the checks below read starts[0].
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].virtualPath, "script/common/x.lua");
        // The event's digest must be that of the bytes in the root, which ties the trace to the
        // exact content that ran.
        EXPECT_EQ(starts[0].contentSha256, EditorRun::sha256Hex(bytes.data(), bytes.size()));
        EXPECT_EQ(starts[0].rootKind, origin.kind);
        EXPECT_EQ(starts[0].rootOrdinal, origin.ordinal);
        // A missing pack id is recorded as not present with an empty value, so both parts are
        // compared.
        EXPECT_EQ(starts[0].resourcePackId.present, origin.packId.has_value());
        EXPECT_EQ(starts[0].resourcePackId.value, origin.packId.value_or(""));
        EXPECT_EQ(starts[0].sourceLayer, origin.layer);
        EXPECT_TRUE(starts[0].parentExecutionId.present);
        EXPECT_EQ(starts[0].parentExecutionId.value, 7u) << "the queued request's parent";
    }
}

// Calls the steps of the lookup one by one, without running a script: path normalization, the read
// through all roots, the read from one root, and the preparation of a source for the trace.
TEST_F(EditorRunScriptLookupTest, ReadsAndSourcePreparationStandOnTheirOwn)
{
    resetRoots();
    // The file lies in the last root, so finding it shows that roots without it are passed over.
    writeRootFile("second", "script/a.lua", "a");
    // The overlay is searched first, so the blocked path fails there.
    blockRootFile("overlay", "script/blocked.lua");
    EXPECT_EQ(ScriptLookup::normalizeEditorRunScriptPath("script\\map\\m1\\x.lua"), "script/map/m1/x.lua");
    // Refused are an empty path, a step up at the start or in the middle, a path from the file
    // system's root, one with a drive letter, and one with an empty segment.
    for (const char* refused : {"", "../x.lua", "script/../x.lua", "/script/x.lua", "c:x.lua", "script//x.lua"})
        EXPECT_EQ(ScriptLookup::normalizeEditorRunScriptPath(refused), std::nullopt) << refused;

    ScriptLookup::ExactRootRead found = ScriptLookup::readFromEditorRunRoots(roots(), "script/a.lua", "script");
    EXPECT_EQ(found.status, ReaderStatus::Ok);
    // Compared by address: the result points at the element of the list of roots, not at a copy.
    EXPECT_EQ(found.root, &roots()[2]);
    EXPECT_EQ(found.bytes, std::vector<std::uint8_t>{'a'});
    const ScriptLookup::ExactRootRead missing = ScriptLookup::readFromEditorRunRoots(roots(), "script/b.lua", "map");
    EXPECT_EQ(missing.status, ReaderStatus::NotFound);
    EXPECT_EQ(missing.root, nullptr);
    // With no roots at all nothing can fail, so the answer is the same as for a missing file.
    EXPECT_EQ(ScriptLookup::readFromEditorRunRoots({}, "script/a.lua", "map").status, ReaderStatus::NotFound);
    // The status is an enumeration, but capture works with callbacks that return a number, hence
    // the cast.
    const Lookup blocked = capture([&] {
        return static_cast<std::int32_t>(
            ScriptLookup::readFromEditorRunRoots(roots(), "script/blocked.lua", "map").status);
    });
    EXPECT_EQ(blocked.status, static_cast<std::int32_t>(ReaderStatus::NotRegularFile));
    // The word passed as the last argument, here "map", is the one the log line uses for the kind
    // of file.
    EXPECT_EQ(blocked.log, "ScriptAPI: exact-root map read failed status=5 path=script/blocked.lua\n");

    // A root without its folder, and an overlay that was never anchored,
    // fail rather than count as missing.
    EditorRun::SearchRoot gone = formalRoot("gone", 0, "game");
    // The root is built first and loses its folder afterwards, so the read meets a known root that
    // is no longer there.
    std::filesystem::remove_all(folder / "gone");
    EXPECT_EQ(ScriptLookup::readExactRootFile(gone, "script/a.lua", "script").status, ReaderStatus::Unavailable);
    EditorRun::SearchRoot unanchored;
    // This folder does hold script/a.lua, so a path alone is not enough to make the root readable.
    unanchored.rootPath = folder / "second";
    EXPECT_EQ(ScriptLookup::readExactRootFile(unanchored, "script/a.lua", "script").status,
              ReaderStatus::Unavailable);

    ScriptTraceOrigin source;
    // A leftover digest is put in to see that the preparation clears it and does not pass it on
    // with the new bytes.
    source.contentSha256 = "stale";
    // The path comes with a backslash and must be stored in its normalized form.
    ASSERT_TRUE(ScriptLookup::prepareTracedSource(roots()[2], "script\\a.lua", found, source));
    EXPECT_EQ(source.virtualPath, "script/a.lua");
    EXPECT_EQ(source.bytes, std::vector<std::uint8_t>{'a'});
    EXPECT_TRUE(source.contentSha256.empty()) << "the traced run writes the digest";
    // The path is fine here, so the refusal comes from the failed read.
    ScriptLookup::ExactRootRead failed;
    failed.status = ReaderStatus::Failed;
    EXPECT_FALSE(ScriptLookup::prepareTracedSource(roots()[2], "script/a.lua", failed, source));
    // The opposite case: the read counts as successful, and the path that climbs out is what gets
    // refused.
    ScriptLookup::ExactRootRead read;
    read.status = ReaderStatus::Ok;
    EXPECT_FALSE(ScriptLookup::prepareTracedSource(roots()[2], "../a.lua", read, source));
}

// The scene's entry script "script/entry.lua".
TEST_F(EditorRunScriptLookupTest, TheEntryScriptRunsFromTheRootsOrFromItsRoot)
{
    // One call for the entry script and its expected outcome.
    struct Entry {
        const char* title;
        std::vector<LookupRootFile> files;
        int rootIndex;  // -1: the first root that holds it
        // False passes a null world. That is accepted when there is nothing to run, and is an
        // error once a script was found.
        bool withWorld;
        // 0 for success, including the empty script, 1 when the script could not be read or had no
        // world to run in, 2 when it ran and failed.
        std::int32_t status;
        const char* message;
        const char* ran;
        const char* line;  // in the log, "" for none
    };
    // The blocked file in "first" ends the search although "second" holds a readable one. With
    // root index 2 the copies in the overlay or in "first" are ignored. In the last row the
    // message is plain "stop", without the position that Lua's error function puts in front of a
    // string.
    const Entry entries[] = {
        {"the first root that holds it",
         {{"second", "script/entry.lua", "ran = 'second'"}},
         -1,
         true,
         0,
         "",
         "second",
         ""},
        {"absent from every root: an empty script",
         {{"second", "script/other.lua", "ran = 'other'"}},
         -1,
         true,
         0,
         "",
         "",
         "ScriptAPI: editor-run entry script is missing; using an empty script script/entry.lua\n"},
        {"absent from every root without a world",
         {},
         -1,
         false,
         0,
         "",
         "",
         "ScriptAPI: editor-run entry script is missing; using an empty script script/entry.lua\n"},
        {"present but unreadable",
         {{"first", "script/entry.lua", std::nullopt}, {"second", "script/entry.lua", "ran = 'second'"}},
         -1,
         true,
         1,
         "Editor-run entry script could not be read",
         "",
         "ScriptAPI: exact-root script read failed status=5 path=script/entry.lua\n"},
        {"without a world", {{"second", "script/entry.lua", "ran = 'second'"}}, -1, false, 1,
         "Editor-run script runtime is unavailable", "", ""},
        {"from the given root although an earlier one holds it",
         {{"overlay", "script/entry.lua", "ran = 'overlay'"}, {"second", "script/entry.lua", "ran = 'second'"}},
         2,
         true,
         0,
         "",
         "second",
         ""},
        {"absent from the given root", {{"first", "script/entry.lua", "ran = 'first'"}}, 2, true, 1,
         "Editor-run entry script could not be read", "", ""},
        {"from the given root without a world", {{"second", "script/entry.lua", "ran = 'second'"}}, 2, false, 1,
         "Editor-run script runtime is unavailable", "", ""},
        {"a run that fails is the run's result",
         {{"first", "script/entry.lua", "\nerror('stop')"}},
         -1,
         true,
         2,
         "stop",
         "",
         "Lua runtime error: "},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.title);
        resetRoots();
        place(entry.files);
        writer.events.clear();
        world->run("ran = nil");

        // Null stands for a run without a world.
        LiveWorld* live = entry.withWorld ? &world->game() : nullptr;
        // Declared outside the callback because capture hands back just the number, and the
        // message is checked too.
        ScriptRunResult result;
        const Lookup run = capture([&] {
            // A negative index searches all roots, any other index reads from that one root.
            result = entry.rootIndex < 0
                         ? ScriptLookup::runEditorRunEntryScriptFromRoots(live, roots(), "script/entry.lua")
                         : ScriptLookup::runEditorRunEntryScript(live, roots()[entry.rootIndex], "script/entry.lua");
            return result.status;
        });
        EXPECT_EQ(result.status, entry.status) << run.log;
        EXPECT_EQ(result.message, entry.message);
        EXPECT_EQ(world->globalString("ran").value_or(""), entry.ran);
        // Rows with an empty line make no claim about the log.
        if (*entry.line)
            EXPECT_EQ(countOf(run.log, entry.line), 1u) << run.log;
        // Status 0 with nothing in `ran` is the empty script, which records no start. Status 2
        // means that the script started and then failed, and status 1 that it did not get that
        // far.
        const bool ran = entry.status == 0 ? *entry.ran != '\0' : entry.status == 2;
        const auto starts = writer.eventsOf<ScriptStartEvent>();
        ASSERT_EQ(starts.size(), ran ? 1u : 0u);
        if (ran) {
            EXPECT_EQ(starts[0].virtualPath, "script/entry.lua");
            // The entry script is not started by another script, so it has no parent execution.
            EXPECT_FALSE(starts[0].parentExecutionId.present);
        }
    }
}

// The mark must be gone before a script can ask for it, and also when the lookup finds nothing to
// run.
TEST_F(EditorRunScriptLookupTest, HoverMarksAreClearedBeforeTheLookupAndTheEntryScript)
{
    auto npc = std::make_shared<NPC>();
    world->world.npcs->add(npc);
    resetRoots();
    writeRootFile("first", "script/common/look.lua", "seen = hovered()");
    // Lets the script report the mark as it is at the moment the script runs, which a check after
    // the run could not tell.
    world->command("hovered", [&](lua_State* state) {
        lua_pushboolean(state, npc->isHovered);
        return 1;
    });
    // A script found through the map lookup, one that no root holds, and the entry script, which
    // takes its own way in.
    const std::function<std::int32_t()> runs[] = {
        [&] { return ScriptLookup::runScriptForCurrentMap(world->game(), "look.lua"); },
        [&] { return ScriptLookup::runScriptForCurrentMap(world->game(), "missing.lua"); },
        [&] {
            return ScriptLookup::runEditorRunEntryScriptFromRoots(&world->game(), roots(), "script/common/look.lua")
                .status;
        },
    };
    for (const auto& run : runs) {
        world->run("seen = nil");
        // Set again for each run, since the run before has cleared it.
        npc->isHovered = true;
        capture(run);
        EXPECT_FALSE(npc->isHovered);
    }
    // Each pass resets `seen`, so this is the value left by the last one, the entry script. A
    // boolean shows that the script really ran.
    EXPECT_EQ(world->globalType("seen"), "boolean");
    world->run("assert(seen == false, 'the script ran under a hover mark')");
}

}  // namespace
