// The script lookup: which copy of a script runs for a map (the map's own,
// the goods one, the common one), what the log says on the way, what counts
// as missing, the run statuses handed back, and the hover marks cleared
// before every lookup.
#include "ScriptPackFixture.h"

#include "actors/objects/Object.h"
#include "npc/core/NPC.h"
#include "script/api/ScriptLookup.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Checks how a script name is turned into a file and run. The tests write files into a pack, call
// ScriptLookup inside capture, and compare the returned status with the log text from the same
// call. The scripts report through Lua globals such as `ran`, which shows which copy was executed.
// Status 0 means a script ran to its end, 2 that it failed while running, 3 that it did not load,
// and -1 that no usable copy was found. One world serves all cases of a test, so the table test
// resets the pack and `ran` before each layout.
class ScriptLookupTest : public ScriptTest::ScriptPackTest {};

// One pack layout and what the lookup of "x.lua" does in it.
struct LayoutCase {
    const char* title;
    std::vector<std::pair<std::string, std::string>> files;  // pack path -> bytes
    // Becomes the folder under script/map; an empty name leaves that part of the logged path
    // empty, hence the doubled backslash in that case.
    std::string mapName;
    // Here either 0, when one of the copies ran, or -1, when all three places were tried without
    // success.
    std::int32_t status;
    const char* ran;                 // the value of `ran` afterwards, "" for none
    std::vector<std::string> lines;  // lines that appear in this order
};

std::vector<LayoutCase> layoutCases()
{
    // The Lua text before the padding is 14 bytes long and ends by opening a comment, so the x
    // characters never reach the parser as code. Subtracting 14 makes the whole file exactly one
    // byte larger than the cap.
    const std::string tooLarge = "ran = 'map' --" + std::string(ScriptLookup::kMaxScriptFileBytes + 1 - 14, 'x');
    // The same text at exactly the cap: 14 bytes plus the cap less 14. Together with the file
    // above it pins the limit as inclusive.
    const std::string atTheCap = "ran = 'map' --" + std::string(ScriptLookup::kMaxScriptFileBytes - 14, 'x');
    const std::pair<std::string, std::string> common = {"script/common/x.lua", "ran = 'common'"};
    return {
        {"the map copy wins over the common one",
         {{"script/map/m1/x.lua", "ran = 'map'"}, {"script/goods/x.lua", "ran = 'goods'"}, common},
         "m1",
         0,
         "map",
         {"run script: script\\map\\m1\\x.lua\n"}},
        {"only the common copy",
         {common},
         "m1",
         0,
         "common",
         {"script: script\\map\\m1\\x.lua not found\n", "script: script\\goods\\x.lua not found\n",
          "run script: script\\common\\x.lua\n"}},
        {"the goods copy before the common one",
         {{"script/goods/x.lua", "ran = 'goods'"}, common},
         "m1",
         0,
         "goods",
         {"script: script\\map\\m1\\x.lua not found\n", "run script: script\\goods\\x.lua\n"}},
        {"a 0-byte map copy counts as missing",
         {{"script/map/m1/x.lua", ""}, common},
         "m1",
         0,
         "common",
         {"script: script\\map\\m1\\x.lua not found\n", "script: script\\goods\\x.lua not found\n",
          "run script: script\\common\\x.lua\n"}},
        {"an empty map name goes on to goods and common",
         {common},
         "",
         0,
         "common",
         {"script: script\\map\\\\x.lua not found\n", "script: script\\goods\\x.lua not found\n",
          "run script: script\\common\\x.lua\n"}},
        {"nothing found",
         {{"script/map/m2/x.lua", "ran = 'other map'"}},
         "m1",
         -1,
         "",
         {"script: script\\map\\m1\\x.lua not found\n", "script: script\\goods\\x.lua not found\n",
          "script: script\\common\\x.lua not found\n"}},
        {"a file above 16 MiB counts as missing",
         {{"script/map/m1/x.lua", tooLarge}, common},
         "m1",
         0,
         "common",
         {"script: script\\map\\m1\\x.lua not found\n", "script: script\\goods\\x.lua not found\n",
          "run script: script\\common\\x.lua\n"}},
        {"a file of exactly 16 MiB runs",
         {{"script/map/m1/x.lua", atTheCap}, common},
         "m1",
         0,
         "map",
         {"run script: script\\map\\m1\\x.lua\n"}},
    };
}

TEST_F(ScriptLookupTest, EachPackLayoutRunsTheRightCopy)
{
    for (const LayoutCase& layout : layoutCases()) {
        SCOPED_TRACE(layout.title);
        resetPack();
        for (const auto& [path, bytes] : layout.files)
            writePackFile(path, bytes);
        world->game().global()->mapName = layout.mapName;
        // The global outlives a layout. Without this, the case in which nothing is found would
        // still see the value left by the layout before it.
        world->run("ran = nil");

        const Lookup lookup = capture([&] { return ScriptLookup::runScriptForCurrentMap(world->game(), "x.lua"); });
        EXPECT_EQ(lookup.status, layout.status) << lookup.log;
        // A global that was never set reads as no value, which is turned into the empty string the
        // table uses for "none".
        EXPECT_EQ(world->globalString("ran").value_or(""), layout.ran);
        EXPECT_TRUE(linesInOrder(lookup.log, layout.lines)) << lookup.log;
        // Counting catches extra misses that the ordered search above would let through. Each
        // expected line is a miss except the closing "run script" line, so three lines with status
        // 0 mean two misses, while three lines with status -1 mean three.
        const std::size_t notFound = countOf(lookup.log, " not found\n");
        EXPECT_EQ(notFound, layout.lines.size() - (layout.status == -1 ? 0 : 1)) << lookup.log;
    }
}

TEST_F(ScriptLookupTest, AnotherMapsFolderAndTheRunStatuses)
{
    writePackFile("script/map/m2/x.lua", "ran = 'm2'");
    writePackFile("script/common/broken.lua", "error('stop here')");
    writePackFile("script/common/syntax.lua", "ran = = 1");
    // The current map differs from the only folder holding x.lua, so the next call can succeed
    // only by using the map name it is given.
    world->game().global()->mapName = "m1";

    const Lookup other = capture([&] { return ScriptLookup::runScriptForMap(world->game(), "x.lua", "m2"); });
    EXPECT_EQ(other.status, 0);
    EXPECT_EQ(world->globalString("ran"), "m2");
    EXPECT_TRUE(linesInOrder(other.log, {"run script: script\\map\\m2\\x.lua\n"})) << other.log;

    // The script exists only in the common folder, so the run error comes from a copy reached
    // after the map and goods folders.
    const Lookup runtime = capture([&] { return ScriptLookup::runScriptForCurrentMap(world->game(), "broken.lua"); });
    EXPECT_EQ(runtime.status, 2);
    EXPECT_EQ(countOf(runtime.log, "Lua runtime error: "), 1u) << runtime.log;

    // The second equals sign stops the file from loading, so none of it runs; this gives a
    // different status and log line from an error raised during the run.
    const Lookup syntax = capture([&] { return ScriptLookup::runScript(world->game(), "syntax.lua", "m1", 0, false); });
    EXPECT_EQ(syntax.status, 3);
    EXPECT_EQ(countOf(syntax.log, "Lua load error: "), 1u) << syntax.log;
}

TEST_F(ScriptLookupTest, HoverMarksAreClearedBeforeEveryLookup)
{
    auto npc = std::make_shared<NPC>();
    world->world.npcs->add(npc);
    auto object = std::make_shared<Object>();
    objects().list(object);
    writePackFile("script/common/look.lua", "seen = hovered()");
    // Lets the script itself read both marks, which tells clearing before the run from clearing
    // after it.
    world->command("hovered", [&](lua_State* state) {
        lua_pushboolean(state, npc->isHovered || object->hovered);
        return 1;
    });

    // One name is found and the other is not: the marks must go even when no script runs.
    for (const char* name : {"look.lua", "missing.lua"}) {
        SCOPED_TRACE(name);
        npc->isHovered = true;
        object->hovered = true;
        capture([&] { return ScriptLookup::runScriptForCurrentMap(world->game(), name); });
        EXPECT_FALSE(npc->isHovered);
        EXPECT_FALSE(object->hovered);
    }
    // Set by look.lua in the first pass and untouched by the second, where nothing runs. The type
    // shows that the script was executed at all; the assertion below then checks the value it saw.
    EXPECT_EQ(world->globalType("seen"), "boolean");
    world->run("assert(seen == false, 'the script ran under a hover mark')");
}

}  // namespace
