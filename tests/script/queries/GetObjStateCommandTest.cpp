// GetObjState as scripts call it: which object answers, every key on
// objects of each kind, and the calls that store nothing.
#include "SavedRouting.h"
#include "ScriptWorld.h"
#include "TempDir.h"

#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "game/GameManager.h"
#include "platform/routing/RoutingState.h"
#include "script/queries/ObjectStateQuery.h"
#include "world/global/Global.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Lists the objects a test makes, as a loaded object list would.
class ListingObjectManager : public ObjectManager {
public:
    // The order of these calls matters when two objects share a name: the one held first answers.
    void hold(const std::shared_ptr<Object>& object) { listObject(object); }
};

class GetObjStateCommandTest : public TestSupport::ScriptWorldTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        options.adjust = [](GameManager::ChildFactories& factories) {
            // objects() casts to this type without a check, so the factory and the cast have to
            // change together.
            factories.objectManager = [] { return std::make_shared<ListingObjectManager>(); };
        };
        return options;
    }
    // The base SetUp comes first because the world must exist before its global state is written.
    // The routing is captured before the pack root moves to the temporary folder; in the other
    // order TearDown would restore the temporary folder.
    void SetUp() override
    {
        TestSupport::ScriptWorldTest::SetUp();
        saved_ = SavedRouting();
        File::setActivePackRoot(pack_.path().string());
        world->game().global()->mapName = "m1";
    }
    void TearDown() override
    {
        // The pack root is process-wide state, so it has to be put back or later tests would look
        // for their files in this test's folder.
        saved_.restore();
        TestSupport::ScriptWorldTest::TearDown();
    }

    VariableList& variables() { return *world->game().variableList(); }
    ListingObjectManager& objects() { return static_cast<ListingObjectManager&>(*world->game().objectManager()); }

    // A listed object of that name and kind.
    std::shared_ptr<Object> add(const std::string& name, std::int32_t kind)
    {
        // The caller gets the same object that the list holds, so fields set after add() are seen
        // by the next query.
        auto object = std::make_shared<Object>();
        object->ObjName = name;
        object->Kind = kind;
        objects().hold(object);
        return object;
    }
    // Runs the chunk, which must succeed and log nothing, and answers `v`.
    std::int32_t stored(const std::string& chunk)
    {
        // A value that no case expects, so that a call which stores nothing can be told from one
        // which stores 0.
        variables().setInt("v", -777);
        const auto run = world->run(chunk);
        EXPECT_EQ(run.status, 0) << chunk;
        EXPECT_TRUE(run.log.empty()) << chunk << ": " << run.log;
        return variables().getInt("v");
    }
    std::int32_t ask(const std::string& name, const std::string& key)
    {
        // Name and key are pasted into single-quoted Lua strings, so Lua resolves escapes such as
        // \n and neither may contain a quote.
        return stored("getobjstate('" + name + "', '" + key + "', 'v')");
    }
    void script(const std::string& name, const std::string& lua) { pack_.writeFile("script/common/" + name, lua); }

private:
    TestSupport::TempDir pack_;
    SavedRouting saved_;
};

TEST_F(GetObjStateCommandTest, TheKeySetIsTheFullTable)
{
    // Spellings are compared as they stand, "regininworldbeginposition" included, because scripts
    // pass these exact strings.
    const std::set<std::string_view> expected = {
        "exists", "filename", "hasfilename", "isremoved", "kind", "type", "objecttype", "hasobjfilemovie",
        "hasobjectfilemovie", "hasobjanimationresource", "hasobjectanimationresource", "objanimationloaded",
        "objectanimationloaded", "isobjanimationplaying", "isobjectanimationplaying", "hasobjresourceimage",
        "hasobjectresourceimage", "hasobjresourceshade", "hasobjectresourceshade", "hasobjresourcesound",
        "hasobjectresourcesound", "objresourceimageloaded", "objectresourceimageloaded", "objresourceshadeloaded",
        "objectresourceshadeloaded", "dir", "direction", "damage", "damageinterval", "trapdamageinterval",
        "trapdamagecycle", "lasttrapdamagecycle", "frame", "height", "lum", "mapx", "mapy", "regioninworld",
        "regininworldbeginposition", "regioninworldx", "regininworldbeginpositionx", "regioninworldy",
        "regininworldbeginpositiony", "offx", "offsetx", "offy", "offsety", "state", "nowaction", "action",
        "caninteractdirectly", "scriptfilejusttouch", "timerscriptinterval", "timerscriptelapsed",
        "millisecondstoremove", "isobstacle", "isdrop", "isautoplay", "isinteractive", "hasinteractscript",
        "hasinteractscriptright", "hasanyinteractscript", "hasprimaryinteractscript", "haseffectiveinteractscript",
        "canselectforinteraction", "shoulduserightscriptforprimaryinteraction", "primaryusesrightscript",
        "fallbackrightscript", "istrap", "isbody", "isbox", "isdoor", "selecting", "isselected",
    };
    // Checks the list above itself: a name typed twice would vanish in the set and leave fewer
    // than 74.
    ASSERT_EQ(expected.size(), 74u);
    const std::vector<std::string_view> keys = objectStateKeys();
    EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()), expected);
    // The set comparison hides a key that sits on two rows, since duplicates collapse; only the
    // raw size shows it.
    EXPECT_EQ(keys.size(), expected.size()) << "a key sits on two rows";
}

TEST_F(GetObjStateCommandTest, EveryRowOnObjectsOfEachKind)
{
    // Kind 6 carries distinct values in every field.
    auto trap = add("Snare", 6);
    trap->ObjFile = "snare.ini";
    trap->ObjFileMovie = "snare-movie.ini";
    trap->animationName = "snare-anim";
    trap->imageName = "snare.asf";
    trap->shadeName = "snare-shade.asf";
    trap->soundName = "snare.wav";
    trap->Type = 3;
    trap->direction = 4;
    trap->Damage = 25;
    trap->Frame = 6;
    trap->Height = 7;
    trap->Lum = 8;
    trap->tileX = 11;
    trap->tileY = 12;
    // Offsets are rounded to the nearest integer, not cut off: 2.5 answers 3 and -3.4 answers -3.
    trap->offsetX = 2.5f;
    trap->offsetY = -3.4f;
    trap->State = 2;
    trap->CanInteractDirectly = 13;
    trap->ScriptFileJustTouch = 1;
    trap->ScriptFile = "snare.lua";
    // Only the low 32 bits reach the script variable, so 0x1'0000'0010 answers 0x10 and the
    // removal time 0x2'0000'0011 below answers 0x11.
    trap->TimerScriptInterval = 0x1'0000'0010ull;
    trap->timerElapsed = 15;
    trap->MillisecondsToRemove = 0x2'0000'0011ull;
    // The current cycle is worked out from the clock: (5000 - 3300) / 500 = 3.4, cut to 3. The
    // last cycle is set to 2 so that a query mixing up the two would show.
    trap->trapCycleLength = 500;
    trap->lastTrapCycle = 2;
    trap->elementTime = 5000;
    trap->trapCycleStart = 3300;
    trap->hovered = true;

    struct Case {
        const char* key;
        std::int32_t value;
    };
    // The "has..." resource keys answer 1 from the names set above, while the "...loaded" keys
    // answer 0 because no resource was loaded. The last three rows show that a key is trimmed and
    // lower-cased but keeps its inner spaces, and that an unknown key answers 0.
    const Case trapCases[] = {
        {"exists", 1}, {"filename", 1}, {"hasfilename", 1}, {"isremoved", 0}, {"kind", 6}, {"type", 3},
        {"objecttype", 3}, {"hasobjfilemovie", 1}, {"hasobjectfilemovie", 1}, {"hasobjanimationresource", 1},
        {"hasobjectanimationresource", 1}, {"objanimationloaded", 0}, {"objectanimationloaded", 0},
        {"isobjanimationplaying", 0}, {"isobjectanimationplaying", 0}, {"hasobjresourceimage", 1},
        {"hasobjectresourceimage", 1}, {"hasobjresourceshade", 1}, {"hasobjectresourceshade", 1},
        {"hasobjresourcesound", 1}, {"hasobjectresourcesound", 1}, {"objresourceimageloaded", 0},
        {"objectresourceimageloaded", 0}, {"objresourceshadeloaded", 0}, {"objectresourceshadeloaded", 0},
        {"dir", 4}, {"direction", 4}, {"damage", 25}, {"damageinterval", 500}, {"trapdamageinterval", 500},
        {"trapdamagecycle", 3}, {"lasttrapdamagecycle", 2}, {"frame", 6}, {"height", 7}, {"lum", 8},
        {"mapx", 11}, {"mapy", 12}, {"regioninworld", 1}, {"regininworldbeginposition", 1},
        {"regioninworldx", 11}, {"regininworldbeginpositionx", 11}, {"regioninworldy", 12},
        {"regininworldbeginpositiony", 12}, {"offx", 3}, {"offsetx", 3}, {"offy", -3}, {"offsety", -3},
        {"state", 2}, {"nowaction", 2}, {"action", 2}, {"caninteractdirectly", 13}, {"scriptfilejusttouch", 1},
        {"timerscriptinterval", 0x10}, {"timerscriptelapsed", 15}, {"millisecondstoremove", 0x11},
        {"isobstacle", 0}, {"isdrop", 0}, {"isautoplay", 1}, {"isinteractive", 1}, {"hasinteractscript", 1},
        {"hasinteractscriptright", 0}, {"hasanyinteractscript", 1}, {"hasprimaryinteractscript", 1},
        {"haseffectiveinteractscript", 1}, {"canselectforinteraction", 0},
        {"shoulduserightscriptforprimaryinteraction", 0}, {"primaryusesrightscript", 0},
        {"fallbackrightscript", 0}, {"istrap", 1}, {"isbody", 0}, {"isbox", 0}, {"isdoor", 0},
        {"selecting", 1}, {"isselected", 1},
        {" TrapDamageCycle\\n", 3}, {"trap damage cycle", 0}, {"nosuchkey", 0},
    };
    for (const Case& c : trapCases)
        EXPECT_EQ(ask("Snare", c.key), c.value) << c.key;

    // The kind flags over the other kinds; a drop whose animation plays.
    add("Rock", 0);
    // The chest has State 1 but no animation, and the coin below has both. Only the coin counts as
    // playing, so the state alone is not enough.
    add("Chest", 1)->State = 1;
    add("Corpse", 2);
    add("Gate", 5);
    auto drop = add("Coin", 7);
    drop->State = 1;
    drop->animation = std::make_shared<IMPImage>();
    struct KindCase {
        const char* name;
        std::int32_t kind, obstacle, drop, autoplay, box, body, door, trap, playing;
    };
    // Kinds 0, 1 and 5 are obstacles, and kinds 0, 6 and 7 play by themselves. The last column
    // depends on the state and animation given above, not on the kind.
    const KindCase kinds[] = {
        {"Rock", 0, 1, 0, 1, 0, 0, 0, 0, 0},   {"Chest", 1, 1, 0, 0, 1, 0, 0, 0, 0},
        {"Corpse", 2, 0, 0, 0, 0, 1, 0, 0, 0}, {"Gate", 5, 1, 0, 0, 0, 0, 1, 0, 0},
        {"Snare", 6, 0, 0, 1, 0, 0, 0, 1, 0},  {"Coin", 7, 0, 1, 1, 0, 0, 0, 0, 1},
    };
    for (const KindCase& k : kinds) {
        // Names the object in a failure, as the expectations below carry no message of their own.
        SCOPED_TRACE(k.name);
        EXPECT_EQ(ask(k.name, "kind"), k.kind);
        EXPECT_EQ(ask(k.name, "isobstacle"), k.obstacle);
        EXPECT_EQ(ask(k.name, "isdrop"), k.drop);
        EXPECT_EQ(ask(k.name, "isautoplay"), k.autoplay);
        EXPECT_EQ(ask(k.name, "isbox"), k.box);
        EXPECT_EQ(ask(k.name, "isbody"), k.body);
        EXPECT_EQ(ask(k.name, "isdoor"), k.door);
        EXPECT_EQ(ask(k.name, "istrap"), k.trap);
        EXPECT_EQ(ask(k.name, "isobjanimationplaying"), k.playing);
        EXPECT_EQ(ask(k.name, "regioninworld"), 1);
    }
    EXPECT_EQ(ask("Rock", "filename"), 0) << "no ObjFile";
}

TEST_F(GetObjStateCommandTest, TrapCycleRoundingAndScripts)
{
    auto trap = add("Snare", 6);
    // No cycle length has been set yet, and that case answers -1 instead of dividing by it. Once
    // the length is 500, 1700 / 500 = 3.4 gives cycle 3.
    trap->elementTime = 1700;
    trap->trapCycleStart = 0;
    EXPECT_EQ(ask("Snare", "trapdamagecycle"), -1) << "no cycle length";
    trap->trapCycleLength = 500;
    EXPECT_EQ(ask("Snare", "trapdamagecycle"), 3);
    // The clock is now 7300 short of the start. The answer is held at 0, neither a negative cycle
    // nor a huge one from an unsigned difference.
    trap->trapCycleStart = 9000;
    EXPECT_EQ(ask("Snare", "trapdamagecycle"), 0) << "the clock behind the start";
    EXPECT_EQ(ask("Snare", "lasttrapdamagecycle"), -1);

    // Halves round away from zero: -1.5 gives -2 and 0.5 gives 1, where rounding to even would
    // give 0. A value too large for the variable, such as 1e20, saturates at 2147483647.
    const std::pair<float, std::int32_t> offsets[] = {{-1.5f, -2}, {1.5f, 2}, {-1.4f, -1}, {0.5f, 1}, {1e20f, 2147483647}};
    for (const auto& [offset, rounded] : offsets) {
        trap->offsetX = offset;
        EXPECT_EQ(ask("Snare", "offx"), rounded) << offset;
    }

    // With only the right-hand script set, that script also serves the primary interaction:
    // "hasinteractscript" is 0, yet "hasprimaryinteractscript" and "primaryusesrightscript" are 1.
    auto lever = add("Lever", 5);
    lever->ScriptFileRight = "lever.lua";
    EXPECT_EQ(ask("Lever", "hasinteractscript"), 0);
    EXPECT_EQ(ask("Lever", "hasinteractscriptright"), 1);
    EXPECT_EQ(ask("Lever", "hasanyinteractscript"), 1);
    EXPECT_EQ(ask("Lever", "primaryusesrightscript"), 1);
    EXPECT_EQ(ask("Lever", "hasprimaryinteractscript"), 1);
    EXPECT_EQ(ask("Lever", "canselectforinteraction"), lever->isInteractive() ? 1 : 0);

    // The low 32 bits are 0x8000'0000, which reads as -2147483648. Clamping the large value would
    // give 2147483647 instead.
    lever->MillisecondsToRemove = 0xFFFF'FFFF'8000'0000ull;
    EXPECT_EQ(ask("Lever", "millisecondstoremove"), static_cast<std::int32_t>(0x8000'0000u));
}

TEST_F(GetObjStateCommandTest, WhichObjectAnswers)
{
    // The two twins differ in kind, so the stored kind tells which of them answered.
    auto first = add("Twin", 1);
    add("Twin", 5);
    EXPECT_EQ(ask("Twin", "kind"), 1) << "the first of the list";
    EXPECT_EQ(ask("twin", "kind"), 0) << "names compare byte for byte";
    // Names are not trimmed, unlike keys, so "Twin " finds nobody. An object that is not found
    // counts as removed and answers 1, while the other keys tried here answer 0.
    EXPECT_EQ(ask("Twin ", "isremoved"), 1);

    // Outside object scripts the empty name finds none.
    EXPECT_EQ(ask("", "exists"), 0);
    EXPECT_EQ(ask("", "isremoved"), 1);
    EXPECT_EQ(ask("", "kind"), 0);
    EXPECT_EQ(ask("", "regioninworld"), 0);
    EXPECT_EQ(ask("Nobody", "isremoved"), 1);
    EXPECT_EQ(ask("Nobody", "regioninworld"), 0);

    // Inside its own script the empty name is the object; removed, it
    // answers from its last state.
    auto statue = add("Statue", 2);
    statue->ScriptFile = "statue.lua";
    statue->Lum = 42;
    // Gives the script a way to remove its own object halfway through. The local statue pointer
    // keeps the object alive after it leaves the list. The returned 0 tells Lua that the function
    // pushes no results.
    world->command("dropstatue", [&](lua_State*) {
        objects().removeObject(statue);
        return 0;
    });
    // Each query writes its own variable because all of them run in one script and are read only
    // afterwards. The three after dropstatue() repeat the empty name on the removed object, and
    // the last one looks it up by name.
    script("statue.lua",
           "getobjstate('', 'kind', 'k') getobjstate('', 'exists', 'e') getobjstate('', 'isremoved', 'r') "
           "dropstatue() "
           "getobjstate('', 'lum', 'l') getobjstate('', 'exists', 'e2') getobjstate('', 'isremoved', 'r2') "
           "getobjstate('Statue', 'exists', 'n2')");
    // Presets each variable, so that an expected 0 must have been written by the script.
    for (const char* v : {"k", "e", "r", "l", "e2", "r2", "n2"})
        variables().setInt(v, -777);
    world->game().runObjectScript(statue, "", false);
    EXPECT_EQ(variables().getInt("k"), 2);
    EXPECT_EQ(variables().getInt("e"), 1);
    EXPECT_EQ(variables().getInt("r"), 0);
    EXPECT_EQ(variables().getInt("l"), 42);
    // Existence follows the list while the fields follow the object: after the removal "exists" is
    // 0 and "isremoved" is 1, yet "lum" still gave 42.
    EXPECT_EQ(variables().getInt("e2"), 0);
    EXPECT_EQ(variables().getInt("r2"), 1);
    EXPECT_EQ(variables().getInt("n2"), 0) << "by name it is gone";
    EXPECT_EQ(first->Kind, 1);
}

TEST_F(GetObjStateCommandTest, CallsThatStoreNothing)
{
    add("Rock", 0);
    // Without a variable name, or with an empty one, the preset stays. GetPlayerState differs
    // here, as it does store under the empty name.
    EXPECT_EQ(stored("getobjstate('Rock', 'kind')"), -777);
    EXPECT_EQ(stored("getobjstate('Rock', 'exists', '')"), -777);
    // A fourth argument is ignored.
    EXPECT_EQ(stored("getobjstate('Rock', 'exists', 'v', 'extra')"), 1);
}

}  // namespace
