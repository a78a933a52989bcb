// The object commands through real Lua calls: objects from list files of a
// temporary save folder and object files of a temporary pack, found by name
// or as the object whose script runs.
#include "api/media/MediaCommandFixture.h"
#include "LoadStepsFixture.h"

#include "WavWriter.h"

#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "engine/sprites/IMPImage.h"
#include "loading/WorldLoading.h"
#include "npc/core/NPC.h"
#include "platform/config/Config.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/files/writing/AtomicReplace.h"
#include "platform/ini/INIReader.h"
#include "player/core/NextAction.h"
#include "player/core/Player.h"
#include "world/map/Map.h"
#include "world/occupancy/MapOccupancyIndex.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace ObjectCommandsTest {
namespace {

using Names = std::vector<std::string>;

// One object of a list: its name, kind, tile and scripts.
struct ListedObject {
    std::string name;
    std::int32_t kind = 0;
    TileCoord tile;
    std::string script;
    std::string rightScript;
    // Added to the section unchanged, so it has to bring its own line ends. Without the last one
    // the next section's heading would run into it.
    std::string extra;  // more "Key=value\r\n" lines
};

// Builds the text of an object list: a head with the count, then one section for each object,
// numbered from zero in the order given. That order matters to the tests, which fetch objects by
// index and expect the first match by name.
std::string objectListText(const std::vector<ListedObject>& objects)
{
    std::string text = "[Head]\r\nCount=" + std::to_string(objects.size()) + "\r\n";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        char section[32];
        // Pads the number to three digits, so index 0 gives "[OBJ000]" and index 12 gives
        // "[OBJ012]".
        std::snprintf(section, sizeof section, "[OBJ%03zu]\r\n", i);
        const ListedObject& object = objects[i];
        text += section;
        text += "ObjName=" + object.name + "\r\nKind=" + std::to_string(object.kind) + "\r\nDir=0\r\n";
        text += "MapX=" + std::to_string(object.tile.x) + "\r\nMapY=" + std::to_string(object.tile.y) + "\r\n";
        // A script key is left out when the script is empty, so an object can have only a left
        // script, only a right one, both or neither.
        if (!object.script.empty())
            text += "ScriptFile=" + object.script + "\r\n";
        if (!object.rightScript.empty())
            text += "ScriptFileRight=" + object.rightScript + "\r\n";
        text += object.extra;
    }
    return text;
}

class ObjectCommandsTest : public LoadStepsTest::LoadStepsTest {
protected:
    static void SetUpTestSuite()
    {
        // The sound kinds load their sound only with a mixer.
        ScriptTest::MemoryMix::install();
        LoadStepsTest::LoadStepsTest::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        // Taken down in the reverse order of the set-up: the shared world goes first, while the
        // mixer it was started with is still there.
        LoadStepsTest::LoadStepsTest::TearDownTestSuite();
        ScriptTest::MemoryMix::forget();
    }

    void SetUp() override
    {
        LoadStepsTest::LoadStepsTest::SetUp();
        // The object file that the adding tests use. Its ObjName is Crate and not box, so a check
        // on the name shows that the file's content was read.
        writePack("ini/obj/box.ini", "[Init]\r\nObjName=Crate\r\nKind=1\r\nScriptFile=crate.lua\r\n");
        writePack("script/common/record.lua", "assign(\"ran\", getvar(\"ran\") + 1)\r\n");
    }

    // Takes a path relative to the pack folder, so tests name files the way the pack lays them
    // out, such as "ini/obj/box.ini".
    void writePack(std::string_view relative, std::string_view bytes) const
    {
        dir.writeFile("assets/pack/" + std::string(relative), bytes);
    }
    // The list becomes the live object list (and its name the current one).
    void loadObjects(const std::vector<ListedObject>& objects)
    {
        // Goes through the real file and loader, so the objects get their tiles, offsets and
        // occupancy entries as in a game. A failed ASSERT ends only this helper; the calling test
        // continues.
        writeSave("scene.obj", objectListText(objects));
        ASSERT_TRUE(loading().loadObject("scene.obj"));
    }
    // Position in the live list, counted from zero. at() throws on an index outside the list,
    // which fails the test instead of reading past the end.
    std::shared_ptr<Object> object(std::size_t index) { return objects().objects().at(index); }
    std::shared_ptr<Object> named(const std::string& name) { return objects().findObjectByName(name); }
    // Asks the map's occupancy index and not the object list. Comparing the two shows whether a
    // command that moves or removes an object kept both in step.
    std::int32_t objectsOn(TileCoord tile) { return game().map()->occupancy().countObjectsAt(tile); }
    std::int32_t variable(const std::string& name) { return game().variableList()->getInt(name); }
    Player& player() { return *game().player(); }

    // Runs the chunk, which must succeed.
    TestSupport::ScriptRun run(const std::string& chunk)
    {
        // A command that refuses its arguments must still let the script end normally, so status 0
        // is expected even in tests where nothing should happen. The outcome is returned for
        // checks on its log or variables.
        TestSupport::ScriptRun outcome = world->run(chunk);
        EXPECT_EQ(outcome.status, 0) << chunk << "\n" << outcome.log;
        return outcome;
    }
    // Runs `script` of the common folder as the object's script.
    void runAsObjectScript(const std::shared_ptr<Object>& target, const std::string& script, const std::string& body)
    {
        // The script file has to exist before it is started. Tests look at its effects right after
        // this call, with no further step to let it run.
        writePack("script/common/" + script, body);
        game().runObjectScript(target, script, false);
    }
    std::string saveFile(const std::string& name) const
    {
        return (dir.path() / "save" / kSaveNamespace / "game" / name).string();
    }
    INIReader savedList(const std::string& name) const
    {
        // A file that can't be opened reads as empty text, so a missing list shows up as default
        // values in the checks.
        std::ifstream in(saveFile(name), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return INIReader::fromText(text.c_str());
    }
};

// ---- Names ----

TEST_F(ObjectCommandsTest, NamesFindTheFirstObjectExactlyAndDeleteEveryOne)
{
    // Two objects share a name to tell commands that take the first match from those that take
    // all. The first also has an offset, so a move that reset it would be noticed.
    loadObjects({{"Chest", 1, {2, 3}, "", "", "OffX=7\r\nOffY=9\r\n"}, {"Chest", 1, {4, 4}}, {"Well", 0, {8, 8}}});
    // Three calls in one chunk: a known name, no argument and an unknown name. The last two give
    // the coordinates 0 and 0 instead of an error.
    run("x, y = getobjpos(\"Chest\") nx, ny = getobjpos() ux, uy = getobjpos(\"Nobody\")");
    EXPECT_EQ(world->globalInteger("x"), 2);
    EXPECT_EQ(world->globalInteger("y"), 3);
    for (const char* zero : {"nx", "ny", "ux", "uy"})
        EXPECT_EQ(world->globalInteger(zero), 0) << zero;

    const PointF offset = object(0)->offset();
    run("setobjpos(\"Chest\", 5, 6)");
    EXPECT_EQ(object(0)->tile(), (TileCoord{5, 6}));
    EXPECT_EQ(object(0)->offset().x, offset.x) << "the offset stays";
    EXPECT_EQ(object(0)->offset().y, offset.y);
    EXPECT_EQ(object(1)->tile(), (TileCoord{4, 4})) << "only the first moves";
    // The index must give up the old tile and take the new one. An entry left at (2, 3) would keep
    // that tile counted as occupied.
    EXPECT_EQ(objectsOn({2, 3}), 0);
    EXPECT_EQ(objectsOn({5, 6}), 1);

    // Letter case counts.
    run("setobjpos(\"chest\", 9, 9) delobj(\"chest\") deleteobj(\"CHEST\")");
    EXPECT_EQ(objects().objects().size(), 3u);
    EXPECT_EQ(object(0)->tile(), (TileCoord{5, 6}));

    // Deleting takes every object of the name, unlike moving: both chests go, at (5, 6) and at (4,
    // 4), and only the well is left of three.
    run("delobj(\"Chest\")");
    EXPECT_EQ(objectNames(), Names{"Well"});
    EXPECT_EQ(objectsOn({5, 6}), 0) << "off the occupancy index too";
    EXPECT_EQ(objectsOn({4, 4}), 0);
    run("delobj()");
    EXPECT_EQ(objectNames(), Names{"Well"}) << "no argument, nothing removed";
}

// ---- The current object ----

TEST_F(ObjectCommandsTest, AnObjectScriptActsOnItsOwnObject)
{
    loadObjects({{"Box", 1, {3, 3}}, {"Well", 0, {8, 8}}});
    const std::shared_ptr<Object> box = named("Box");
    // Two numbers without a name mean the object whose script runs. No arguments set its offset to
    // zero, and three arguments name another object first, as the calls below show.
    runAsObjectScript(box, "offset.lua", "setobjofs(3, 4)\r\n");
    EXPECT_EQ(box->offset().x, 3.0f);
    EXPECT_EQ(box->offset().y, 4.0f);
    runAsObjectScript(box, "zero.lua", "setobjoffset()\r\n");
    EXPECT_EQ(box->offset().x, 0.0f);
    EXPECT_EQ(box->offset().y, 0.0f);
    runAsObjectScript(box, "named.lua", "setobjofs(\"Well\", 5, 6)\r\n");
    EXPECT_EQ(named("Well")->offset().x, 5.0f);
    runAsObjectScript(box, "open.lua", "openbox()\r\n");
    EXPECT_EQ(box->State, ObjectState::Opening);
    // An empty name also stands for the object itself, here the box in column 3.
    runAsObjectScript(box, "where.lua", "x, y = getobjpos(\"\")\r\n");
    EXPECT_EQ(world->globalInteger("x"), 3);

    // The script goes on after its object is gone.
    runAsObjectScript(box, "remove.lua", "delcurobj()\r\nassign(\"after\", 1)\r\n");
    EXPECT_EQ(objectNames(), Names{"Well"});
    EXPECT_EQ(objectsOn({3, 3}), 0);
    EXPECT_EQ(variable("after"), 1);
}

TEST_F(ObjectCommandsTest, WithoutACurrentObjectTheCurrentObjectFormsDoNothing)
{
    // The offset (2, 2) differs both from the (3, 4) that the scripts pass and from the zero that
    // a call without arguments would set, so either effect would show.
    loadObjects({{"Box", 1, {3, 3}, "", "", "OffX=2\r\nOffY=2\r\n"}});
    const std::shared_ptr<Object> box = named("Box");
    // Another kind of script: a character's.
    const auto npc = addNpc("talker", 0, {6, 6});
    writePack("script/common/talk.lua", "delcurobj() deletecurrentobj() setobjofs(3, 4) setobjofs() openbox() "
                                        "openobj() closebox()\r\n");
    // A character's script has a script target of its own, but that is no object. The same forms
    // are then tried from a plain chunk, which has no target of either kind.
    game().runNpcScript(npc, "talk.lua", false);
    run("delcurobj() setobjofs(3, 4) openbox()");
    EXPECT_EQ(objectNames(), Names{"Box"});
    EXPECT_EQ(box->offset().x, 2.0f);
    EXPECT_EQ(box->State, ObjectState::Idle);
}

// ---- Adding ----

TEST_F(ObjectCommandsTest, AddedObjectsTakeThePlayersTileAndDirectionForNegativeValues)
{
    // The tile and direction 5 are unlike the defaults, so values taken from the player can be
    // told from zeros.
    player().placeOnTile({{7, 9}, {}, {}, false}, 1);
    player().direction = 5;
    // Both coordinates are negative and become the player's (7, 9). The direction isn't given,
    // which means 0 and not the player's 5; only an explicit -1, as in the next call, takes the 5.
    run("addobj(\"box.ini\", -1, -1)");
    ASSERT_EQ(objects().objects().size(), 1u);
    EXPECT_EQ(object(0)->tile(), (TileCoord{7, 9}));
    EXPECT_EQ(object(0)->direction, 0) << "three arguments face 0";
    EXPECT_EQ(object(0)->ObjName, "Crate");
    EXPECT_EQ(objectsOn({7, 9}), 1);

    run("addobj(\"box.ini\", 5, 6, -1)");
    ASSERT_EQ(objects().objects().size(), 2u);
    EXPECT_EQ(object(1)->tile(), (TileCoord{5, 6}));
    EXPECT_EQ(object(1)->direction, 5);
    // One call with a direction and one without, both on tile (1, 2). They bring the count from
    // two to four, so a tile that is already taken doesn't stop an object from being added.
    run("addobj(\"box.ini\", 1, 2, 3) addobj(\"box.ini\", 1, 2)");
    EXPECT_EQ(object(2)->direction, 3);
    EXPECT_EQ(objects().objects().size(), 4u);
    run("addobj(\"box.ini\", 1)");
    EXPECT_EQ(objects().objects().size(), 4u) << "fewer than three arguments add nothing";
}

TEST_F(ObjectCommandsTest, ObjectsThatCannotBeAddedAreLogged)
{
    // This file exists one folder above the object files. The name "../box.ini" is therefore
    // refused for leaving the folder, not because nothing is there.
    writePack("ini/box.ini", "[Init]\r\nObjName=Outside\r\n");
    struct Case {
        const char* chunk;
        const char* logged;
    };
    for (const Case& c : {Case{"addobj(\"missing.ini\", 1, 1)", "ObjectManager: object ini missing or too large"},
                          Case{"addobj(\"../box.ini\", 1, 1)", "ObjectManager: object ini missing or too large"}}) {
        const auto outcome = run(c.chunk);
        EXPECT_TRUE(objects().objects().empty()) << c.chunk;
        EXPECT_NE(outcome.log.find(c.logged), std::string::npos) << c.chunk << "\n" << outcome.log;
    }
    // Fills the list up to its limit through the manager, with each object on (1, 1). The extra
    // one asks for (2, 2), so the tile of the last object tells whether it got in.
    for (std::size_t i = 0; i < ObjectManager::kMaxObjects; ++i)
        ASSERT_TRUE(objects().addObjectFromFile("box.ini", 1, 1, 0, {}));
    // A full list refuses without a word, as the manager always does.
    run("addobj(\"box.ini\", 2, 2)");
    EXPECT_EQ(objects().objects().size(), ObjectManager::kMaxObjects);
    EXPECT_EQ(objects().objects().back()->tile(), (TileCoord{1, 1}));
}

// ---- Kind, script and boxes ----

TEST_F(ObjectCommandsTest, KindAndScriptChangeTheLiveObject)
{
    // Writes a real sound file into the pack, since the check below needs a sound that can be
    // loaded. The lambda only turns the bytes of the generated file into the string that writeFile
    // takes.
    dir.writeFile("assets/pack/sound/hum.wav", [] {
        const std::vector<std::uint8_t> wav =
            TestSupport::makeWav(ScriptTest::kMediaMixRate, 2, std::vector<std::int16_t>(2000, 100));
        return std::string(wav.begin(), wav.end());
    }());
    // The sound file is named in the list, but kind 0 doesn't load it. The pointer stays null
    // until the kind becomes a sound kind and is null again when it changes back.
    loadObjects({{"Hum", 0, {3, 3}, "", "", "WavFile=hum.wav\r\n"}});
    const std::shared_ptr<Object> hum = named("Hum");
    EXPECT_EQ(hum->sound, nullptr);
    run("setobjkind(\"Hum\", 3)");
    EXPECT_EQ(hum->Kind, ObjectKind::LoopingSound);
    EXPECT_NE(hum->sound, nullptr) << "the sound kind loaded its sound";
    run("setobjkind(\"Hum\", 0)");
    EXPECT_EQ(hum->sound, nullptr);
    // Without a kind the command changes nothing. The same goes for the script command below,
    // which keeps "hum.lua" when called with the name alone.
    run("setobjkind(\"Hum\")");
    EXPECT_EQ(hum->Kind, 0);

    run("setobjscript(\"Hum\", \"hum.lua\")");
    EXPECT_EQ(hum->ScriptFile, "hum.lua");
    run("setobjscript(\"Hum\")");
    EXPECT_EQ(hum->ScriptFile, "hum.lua");
}

TEST_F(ObjectCommandsTest, OnlyBoxesOpenAndCloseAndComeToRest)
{
    loadObjects({{"Box", 1, {3, 3}}, {"Door", 5, {4, 4}}});
    const std::shared_ptr<Object> box = named("Box");
    const std::shared_ptr<Object> door = named("Door");
    // An image of one direction with four frames of 100 each, which makes the length of 400
    // checked below. Both objects share it, so the door stays idle because of its kind and not for
    // lack of frames.
    auto image = std::make_shared<IMPImage>();
    image->directions = 1;
    image->interval = 100;
    image->frames.resize(4);
    box->image = image;
    door->image = image;

    // Each row holds the calls, the state they start and the frame the box rests on afterwards.
    // Opening ends on the last frame, 3, and closing on the first, 0. The rows build on each
    // other: the box closes from open and then opens again.
    for (const auto& [chunk, state, frame] : {std::tuple{"openbox(\"Box\") openbox(\"Door\")", ObjectState::Opening, 3},
                                              std::tuple{"closebox(\"Box\") closebox(\"Door\")", ObjectState::Closing, 0},
                                              std::tuple{"openobj(\"Box\")", ObjectState::Opening, 3}}) {
        SCOPED_TRACE(chunk);
        run(chunk);
        EXPECT_EQ(box->State, state);
        // The clock starts anew with each state. In the later rounds a time left over from the
        // previous movement would end the new one too early.
        EXPECT_EQ(box->ActionTime, 0u);
        EXPECT_EQ(box->stateLength(), 400u) << "the image's duration";
        EXPECT_EQ(door->State, ObjectState::Idle);
        // The object's own clock: just before and after the image's duration.
        box->ActionTime = 399;
        box->update();
        EXPECT_EQ(box->State, state);
        box->ActionTime = 401;
        box->update();
        EXPECT_EQ(box->State, ObjectState::Idle);
        EXPECT_EQ(box->Frame, frame);
    }
}

// ---- Running object scripts ----

TEST_F(ObjectCommandsTest, ObjectScriptsRunAfterTheCallingScriptWithTheirObject)
{
    // One object with only a left script, one with only a right script and one with both. Together
    // they cover the choice of script, including what happens when the wanted one is missing.
    loadObjects({{"Left", 1, {3, 3}, "left.lua"},
                 {"Right", 1, {4, 4}, "", "right.lua"},
                 {"Both", 1, {5, 5}, "left.lua", "right.lua"}});
    // Besides counting, the left script copies "caller" into "seen". Since the caller sets that
    // variable as its last step, "seen" is 1 only if this script began after the caller had
    // finished. Its offset marks the object it ran for.
    writePack("script/common/left.lua", "assign(\"left\", getvar(\"left\") + 1) assign(\"seen\", getvar(\"caller\"))\r\n"
                                        "setobjofs(1, 1)\r\n");
    writePack("script/common/right.lua", "assign(\"right\", getvar(\"right\") + 1)\r\nsetobjofs(2, 2)\r\n");
    const auto npc = addNpc("caller", 0, {6, 6});
    struct Case {
        const char* call;
        std::int32_t left, right;
        const char* moved;  // the object whose script ran, by its offset
    };
    // Without a second argument the left script is taken, or the right one if there is no left. An
    // explicit 0 asks for the left only, so "Right" runs nothing, while 1 asks for the right. An
    // unknown name runs nothing.
    for (const Case& c : {Case{"runobjscript(\"Left\")", 1, 0, "Left"},
                          Case{"runobjscript(\"Right\")", 0, 1, "Right"},
                          Case{"runobjscript(\"Right\", 0)", 0, 0, nullptr},
                          Case{"runobjscript(\"Both\")", 1, 0, "Both"},
                          Case{"runobjscript(\"Both\", 1)", 0, 1, "Both"},
                          Case{"runobjrightscript(\"Both\")", 0, 1, "Both"},
                          // Without a right-hand script the left one runs.
                          Case{"runobjrightscript(\"Left\")", 1, 0, "Left"},
                          Case{"runobjscript(\"Nobody\")", 0, 0, nullptr}}) {
        SCOPED_TRACE(c.call);
        // Offsets and counters keep their values between cases, so both are reset here. Otherwise
        // an object moved in an earlier case would seem to have run its script again.
        for (const auto& listed : objects().objects())
            listed->setPixelOffset(0, 0);
        for (const char* name : {"left", "right", "seen", "caller"})
            game().variableList()->setInt(name, 0);
        writePack("script/common/caller.lua", std::string(c.call) + "\r\nassign(\"caller\", 1)\r\n");
        game().runNpcScript(npc, "caller.lua", false);
        // The caller has ended by now, yet both counters are still zero: the command only files a
        // request. The next call is what runs the requested scripts.
        EXPECT_EQ(variable("left") + variable("right"), 0) << "nothing ran while the caller ran";
        game().drainScriptRequests();
        EXPECT_EQ(variable("left"), c.left);
        EXPECT_EQ(variable("right"), c.right);
        // Only the left script writes "seen", so the order can be checked just in the cases where
        // that one ran.
        if (c.left != 0) {
            EXPECT_EQ(variable("seen"), 1) << "the object script started after the caller ended";
        }
        // Each object is checked, so a script run for the wrong one is noticed. When no object
        // should move, the null name makes the right side false before ObjName is compared with
        // it, and all offsets must be zero.
        for (const auto& listed : objects().objects())
            EXPECT_EQ(listed->offset().x != 0.0f, c.moved && listed->ObjName == c.moved) << listed->ObjName;
    }
}

// ---- Saving the list ----

TEST_F(ObjectCommandsTest, SavedListNamesAreCheckedAndBecomeCurrent)
{
    loadObjects({{"Box", 1, {3, 3}}});
    // The name of the character list in use. Saving objects as "town.NPC" is refused because the
    // two differ only in letter case, which some file systems don't tell apart.
    state().npcListFile = "Town.npc";
    struct Case {
        std::string call;
        std::string logged;  // empty: nothing logged
        std::string written;  // empty: nothing written
    };
    // Reserved names, names with either kind of slash and the character list's name are refused;
    // only the last row is saved. The backslash is escaped twice, once for C++ and once for Lua,
    // so the command gets a\b with a single one, as the log shows.
    const Case cases[] = {
        {"saveobj(\"game.ini\")", "ScriptAPI: refusing unsafe or reserved object save file game.ini", ""},
        {"saveobj(\"a/b\")", "ScriptAPI: refusing unsafe or reserved object save file a/b", ""},
        {"saveobj(\"a\\\\b\")", "ScriptAPI: refusing unsafe or reserved object save file a\\b", ""},
        {"saveobj(\"player2.ini\")", "ScriptAPI: refusing unsafe or reserved object save file player2.ini", ""},
        {"saveobj(\"town.NPC\")", "ScriptAPI: refusing colliding object save file town.NPC", ""},
        {"saveobj(\"kept.obj\")", "", "kept.obj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Remembered before each call, because a refused save must leave the current list name as
        // it was.
        const std::string before = state().objectListFile;
        const auto outcome = run(c.call);
        if (c.logged.empty())
            EXPECT_EQ(outcome.log.find("ScriptAPI: refusing"), std::string::npos) << outcome.log;
        else
            EXPECT_NE(outcome.log.find(c.logged), std::string::npos) << outcome.log;
        if (c.written.empty()) {
            EXPECT_EQ(state().objectListFile, before);
        } else {
            EXPECT_EQ(state().objectListFile, c.written);
            const INIReader saved = savedList(c.written);
            EXPECT_EQ(saved.getString("OBJ000", "ObjName", ""), "Box");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(saveFile("game.ini")));
    EXPECT_FALSE(std::filesystem::exists(saveFile("player2.ini")));

    // Without a name: the current one.
    run("addobj(\"box.ini\", 1, 1) saveobj()");
    EXPECT_EQ(savedList("kept.obj").getString("OBJ001", "ObjName", ""), "Crate");
}

// ---- Loading ----

TEST_F(ObjectCommandsTest, LoadedListsFollowTheAsyncSettingAndBecomeCurrent)
{
    // The setting is global to the program, so its value is kept here and put back after both
    // rounds for the tests that follow.
    const bool asyncBefore = Config::settings().loadAsync;
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "async" : "sync");
        Config::settings().loadAsync = async;
        // Gives each round the same start, with the box in the live list and "scene.obj" as its
        // name. The second round would otherwise begin with the first one's result.
        loadObjects({{"Box", 1, {3, 3}}});
        writeSave("yard.obj", objectListText({{"Barrel", 0, {4, 4}}, {"Crate", 1, {5, 5}}}));
        int screens = 0;
        // Counts how often the loading title is shown. The hook refers to a variable of this round
        // and is therefore removed before the round ends.
        WorldLoading::setLoadingTitleHookForTesting([&] { ++screens; });

        run("loadobj(\"yard.obj\")");
        EXPECT_EQ(state().objectListFile, "yard.obj");
        EXPECT_EQ(named("Box"), nullptr);
        ASSERT_NE(named("Crate"), nullptr);
        EXPECT_NE(named("Barrel"), nullptr);
        EXPECT_EQ(screens > 0, async) << "only the asynchronous load shows the loading screen";

        // The misspelt alias; a missing list keeps the live one and its name.
        run("lodaobj(\"nowhere.obj\") after = 1");
        EXPECT_EQ(world->globalInteger("after"), 1);
        EXPECT_EQ(state().objectListFile, "yard.obj");
        EXPECT_NE(named("Crate"), nullptr);
        WorldLoading::setLoadingTitleHookForTesting({});
    }
    Config::settings().loadAsync = asyncBefore;
}

TEST_F(ObjectCommandsTest, SavingWithoutAnyNameDoesNothingAndAFailedWriteKeepsTheName)
{
    // With neither an argument nor a current name there is nothing to save to. The command then
    // stays silent, unlike a refused name, which is logged.
    state().objectListFile.clear();
    const auto quiet = run("saveobj()");
    EXPECT_EQ(quiet.log.find("ScriptAPI"), std::string::npos) << quiet.log;
    EXPECT_TRUE(state().objectListFile.empty());

    state().objectListFile = "old.obj";
    // Makes the replace step of the save fail although the name itself is acceptable. The hook is
    // removed right after the call, before the checks.
    setAtomicReplaceHookForTesting([] { return false; });
    const auto failed = run("saveobj(\"new.obj\")");
    setAtomicReplaceHookForTesting({});
    EXPECT_NE(failed.log.find("ScriptAPI: object save failed new.obj"), std::string::npos) << failed.log;
    // The name changes only after a successful write. Otherwise a later save without a name would
    // go to a file that was never written.
    EXPECT_EQ(state().objectListFile, "old.obj");
}

// ---- The nearest object, bodies ----

TEST_F(ObjectCommandsTest, TheNearestObjectWithinTheStepsIsApproached)
{
    player().placeOnTile({{10, 20}, {}, {}, false}, 1);
    // Here lies on the player's own tile, and Far is six rows below in the same column. As two
    // rows make one step down a column, Far is three steps away.
    loadObjects({{"Far", 1, {10, 26}, "far.lua"}, {"Here", 1, {10, 20}, "", "right.lua"}});
    struct Case {
        const char* call;
        std::int64_t answer;
        const char* target;
    };
    // Two steps down the column are four rows.
    for (const Case& c : {Case{"r = interactnearestobj()", 1, "Here"},
                          Case{"r = interactnearestobject(1)", 1, "Here"},
                          Case{"r = interactnearestobj(0, 0, -5)", 1, "Here"}}) {
        SCOPED_TRACE(c.call);
        // Cleared before each call, so an action left by the case before can't pass for a new one.
        player().nextAction.reset();
        run(c.call);
        EXPECT_EQ(world->globalInteger("r"), c.answer);
        // The test must stop here if no action was set, because the next check dereferences it.
        ASSERT_NE(player().nextAction, nullptr);
        EXPECT_EQ(player().nextAction->target.lock(), named(c.target));
    }
    run("delobj(\"Here\")");
    player().nextAction.reset();
    // Now only Far is left, three steps away. The default reach of two steps and the reach of -5
    // both miss it and answer 0, while a reach of 3 finds it. The misses come first, so the action
    // checked below is from the last call.
    run("a = interactnearestobj() b = interactnearestobj(0, 0, -5) c = interactnearestobj(0, 0, 3)");
    EXPECT_EQ(world->globalInteger("a"), 0) << "the far object is out of two steps";
    EXPECT_EQ(world->globalInteger("b"), 0);
    EXPECT_EQ(world->globalInteger("c"), 1);
    ASSERT_NE(player().nextAction, nullptr);
    EXPECT_EQ(player().nextAction->target.lock(), named("Far"));
}

TEST_F(ObjectCommandsTest, ClearBodyRemovesOnlyBodies)
{
    // Two objects of kind 2 with a box between them. The kind decides and not the name, and the
    // second body must go even though the list shrinks while it is being cleared.
    loadObjects({{"Body", 2, {3, 3}}, {"Box", 1, {4, 4}}, {"Corpse", 2, {5, 5}}});
    run("clearbody()");
    EXPECT_EQ(objectNames(), Names{"Box"});
    EXPECT_EQ(objectsOn({3, 3}), 0);
}

}  // namespace
}  // namespace ObjectCommandsTest
