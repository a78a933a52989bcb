// The character movement and action commands through real Lua calls, with
// the real element loop offscreen and the stepped clock of the test world.
#include "NpcCommandFixture.h"
#include "api/player/PlayerCommandFixture.h"
#include "GroundMapFiles.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "loading/WorldLoading.h"
#include "magic/manager/MagicManager.h"
#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/map/MapData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace NpcCommandTest {
namespace {

using PlayerCommandTest::dressWithSprites;
using PlayerCommandTest::tilesAway;

// Moves, places and turns characters from Lua while the element loop runs, and checks where they
// end, how many frames the chunk took and what happened to the input switch. One fixture uses a
// guard with sprites that really walks, and a frame hook notes the input switch as the walk goes
// on. A second fixture adds an actor that writes down each request instead of carrying it out,
// which suits tables of action numbers and profiles. The profile fields in the global state must
// be set before a chunk runs, since they decide how the same command behaves.
constexpr TileCoord kGuardTile{20, 40};

class NpcMotionTest : public NpcCommandTest {
protected:
    void SetUp() override
    {
        NpcCommandTest::SetUp();
        // Both characters get sprites before any test moves them.
        dressWithSprites(player());
        guard = addNpc("Guard", 0, kGuardTile);
        dressWithSprites(*guard);
        // Neither the default nor the player's direction, so a test can tell whether a command
        // turned the guard.
        guard->direction = 5;
        // Notes the input switch on each frame. A blocking command puts the switch back before the
        // chunk ends, so its state in between can be seen only this way.
        world->everyFrame([this](int) { inputSeen.push_back(state().canInput); });
    }
    void wall(TileCoord tile)
    {
        // The tile table is indexed by row first, so y comes before x.
        game().map()->mapData()->tiles[tile.y][tile.x].barrier = PlayerCommandTest::kWallBarrier;
    }
    bool inputWasOffThroughout() const
    {
        // A walk that took no frames leaves the record empty. That counts as a failure here,
        // because none_of alone would answer true for it.
        return !inputSeen.empty() && std::none_of(inputSeen.begin(), inputSeen.end(), [](bool on) { return on; });
    }
    static std::string call(const std::string& command, const std::string& args)
    {
        return command + "(" + args + ")";
    }
    static std::string tileArgs(TileCoord tile) { return std::to_string(tile.x) + ", " + std::to_string(tile.y); }

    std::shared_ptr<NPC> guard;
    std::vector<bool> inputSeen;
};

// ---- Blocking walks ----

struct BlockingForm {
    const char* command;
    // The arguments after the name toward the target.
    std::string (*args)(TileCoord from, TileCoord to);
    std::int32_t kind;
};

// The first three forms pass the target tile. npcgotodir passes direction 3 and 4 steps instead,
// the same figures from which the test below works out its target, so the two places must be
// changed together.
const BlockingForm kBlockingForms[] = {
    {"npcgoto", [](TileCoord, TileCoord to) { return std::to_string(to.x) + ", " + std::to_string(to.y); },
     NPCActionKind::Walk},
    {"npcwalkto", [](TileCoord, TileCoord to) { return std::to_string(to.x) + ", " + std::to_string(to.y); },
     NPCActionKind::Walk},
    {"npcrunto", [](TileCoord, TileCoord to) { return std::to_string(to.x) + ", " + std::to_string(to.y); },
     NPCActionKind::Run},
    {"npcgotodir", [](TileCoord, TileCoord) { return std::string("3, 4"); }, NPCActionKind::Walk},
};

// A blocking command suspends the chunk until the walk is over, so the tile, the direction and the
// input switch can be read as soon as the run returns.
TEST_F(NpcMotionTest, BlockingMovesArriveFacingTheTargetWithInputOffMeanwhile)
{
    for (const BlockingForm& form : kBlockingForms)
        for (const bool before : {true, false}) {
            SCOPED_TRACE(std::string(form.command) + (before ? " input on" : " input off"));
            // Each round starts from the same tile, as the round before left the guard at the
            // target.
            guard->placeOnTile({kGuardTile, {}, {}, false}, 1);
            guard->direction = 0;
            // Drops the samples of the round before, which would otherwise mix with this walk's.
            inputSeen.clear();
            state().canInput = before;
            const TileCoord target = tilesAway(kGuardTile, 3, 4);
            const auto move = run(call(form.command, "'Guard', " + form.args(kGuardTile, target)) + " after = 1");
            EXPECT_EQ(guard->tile(), target);
            EXPECT_GT(move.frames, 0);
            EXPECT_TRUE(inputWasOffThroughout());
            // The switch returns to what it was before, not simply to on. A chunk that starts with
            // input off must end with input off.
            EXPECT_EQ(state().canInput, before);
            EXPECT_EQ(guard->direction, directionBetweenTiles(kGuardTile, target));
            EXPECT_EQ(world->globalInteger("after"), 1);
        }
}

TEST_F(NpcMotionTest, TheOwnTileNegativeCoordinatesAndZeroStepsMoveNothing)
{
    state().canInput = true;
    const std::string own = tileArgs(kGuardTile);
    // Each chunk gives the move nothing to do: the tile already stood on, two negative
    // coordinates, zero or fewer steps, or no character to move. A call that starts with a number
    // has no name, and outside a character's script no target takes its place.
    for (const std::string& chunk :
         {call("npcgoto", "'Guard', " + own), call("npcgoto", "'Guard', -1, -1"), call("npcrunto", "'Guard', -5, -1"),
          call("npcgotodir", "'Guard', 3, 0"), call("npcgotodir", "'Guard', 3, -2"), call("npcrunto", "'', 3, 4"),
          call("npcrunto", "3, 4"), call("npcgoto", "3, 4"), call("npcgoto", "'Nobody', 3, 4")}) {
        SCOPED_TRACE(chunk);
        const auto move = run(chunk);
        // Zero frames means the chunk never waited, so a useless move costs the script no time.
        EXPECT_EQ(move.frames, 0);
        EXPECT_EQ(guard->tile(), kGuardTile);
        EXPECT_EQ(guard->direction, 5);
        EXPECT_TRUE(state().canInput);
    }
    // A negative x or y keeps that coordinate of the character's own tile.
    const TileCoord sameRow{kGuardTile.x + 2, kGuardTile.y};
    run(call("npcgoto", "'Guard', " + std::to_string(sameRow.x) + ", -1"));
    EXPECT_EQ(guard->tile(), sameRow);
    // Direction -1 walks along the current direction.
    guard->direction = 4;
    run(call("npcgotodir", "'Guard', -1, 2"));
    EXPECT_EQ(guard->tile(), tilesAway(sameRow, 4, 2));
}

TEST_F(NpcMotionTest, AWalledOffMoveGivesUpAfterTwoSecondsAndTheScriptGoesOn)
{
    // Blocks all eight neighbours, so no first step is possible and the walk can end only by
    // giving up.
    for (std::int32_t direction = 0; direction < 8; ++direction)
        wall(neighborTile(kGuardTile, direction));
    state().canInput = true;
    // The clock is read before the run, because the limit is measured in game time and not in
    // frames.
    const std::uint64_t begun = game().time();
    const auto move = run(call("npcgoto", "'Guard', " + tileArgs(tilesAway(kGuardTile, 4, 5))) + " after = 1");
    EXPECT_GE(game().time() - begun, 2000u);
    EXPECT_EQ(guard->tile(), kGuardTile);
    EXPECT_NE(move.log.find("Script movement blocked: Guard (20,40) -> "), std::string::npos) << move.log;
    // Giving up is no Lua error. The chunk goes on after the command just as it does after an
    // arrival.
    EXPECT_EQ(world->globalInteger("after"), 1);
    EXPECT_TRUE(state().canInput);
}

TEST_F(NpcMotionTest, MapChangesAndQuitsHandTheInputSwitchBack)
{
    // Loading the map needs all three files: the map itself, its tile set and the entry that gives
    // its name.
    writePack("map/town.map", TestSupport::openGroundMapFile());
    writePack("mpc/map/town/a.mpc", TestSupport::tileSetFile(1));
    writePack("ini/map/mapname.ini", "[Init]\r\ntown.map=town\r\n");
    struct Round {
        const char* label;
        bool quit;
        std::int32_t kind;
    };
    // A plain walker leaves the list with the old map; a partner stays and
    // only has its waits cancelled.
    const Round rounds[] = {
        {"map change, plain walker", false, NPCKind::Plain},
        {"map change, partner", false, NPCKind::Partner},
        {"quit", true, NPCKind::Plain},
    };
    for (const Round& round : rounds)
        for (const bool before : {true, false}) {
            SCOPED_TRACE(std::string(round.label) + (before ? ", input on" : ", input off"));
            // Clears the characters of the round before, the partner included, which would
            // otherwise still be in the list.
            npcs().clear(false);
            guard = addNpc("Guard", round.kind, kGuardTile);
            dressWithSprites(*guard);
            guard->placeOnTile({kGuardTile, {}, {}, false}, 1);
            state().canInput = before;
            // Both interruptions come on the fourth frame, while the walk is still under way.
            if (round.quit)
                world->quitAt(4);
            else
                world->at(4, [this] { EXPECT_TRUE(loading().loadMap("town.map", true)); });
            // Twenty steps are far more than four frames can cover, so the walk cannot finish
            // before it is interrupted.
            const TileCoord target = tilesAway(kGuardTile, 4, 20);
            // Calls the world directly, because the fixture's own run also demands a successful
            // status, which is not asked of a quit here.
            const auto move = world->run(call("npcgoto", "'Guard', " + tileArgs(target)) + " after = 1");
            EXPECT_GE(move.frames, 4);
            EXPECT_NE(guard->tile(), target);
            // Either interruption must hand the switch back. Otherwise the player would stay
            // locked out after a walk that never arrived.
            EXPECT_EQ(state().canInput, before);
            EXPECT_EQ(move.aborted, round.quit);
            // A map change ends the wait and lets the chunk go on to its assignment. A quit
            // abandons the chunk, so the global is never set.
            EXPECT_EQ(world->globalType("after"), round.quit ? "nil" : "number");
            if (!round.quit) {
                EXPECT_EQ(state().mapName, "town.map");
                EXPECT_FALSE(guard->scriptMoveActive);
                // The plain walker is gone from the list with the old map. The partner is still
                // active, and its script move has been cancelled all the same.
                EXPECT_EQ(npcs().isActiveNpc(guard), round.kind == NPCKind::Partner);
            }
            // The quit request and the global both outlast a round, so they are cleared here.
            // Otherwise a left-over `after` would make a later quit round look as if its chunk had
            // gone on.
            world->clearQuit();
            world->run("after = nil");
        }
}

TEST_F(NpcMotionTest, TheEmptyNameMeansTheScriptTarget)
{
    // Outside a character's script there is no target: nothing moves.
    run("npcgoto(3, 4) setnpcpos(1, 1) npcgotodir(4, 2)");
    EXPECT_EQ(guard->tile(), kGuardTile);

    const TileCoord target = tilesAway(kGuardTile, 3, 2);
    // The call has no name, so its first number is already x, and the character whose script is
    // running is the one that walks.
    runAsNpcScript(guard, call("npcgoto", tileArgs(target)));
    EXPECT_EQ(guard->tile(), target);
    // Missing numbers count as zero, unlike negative ones, which keep the character's own
    // coordinate or direction.
    runAsNpcScript(guard, "setnpcpos() setnpcdir()");
    EXPECT_EQ(guard->tile(), (TileCoord{0, 0}));
    EXPECT_EQ(guard->direction, 0);
}

// ---- Non-blocking commands ----

TEST_F(NpcMotionTest, NpcGotoExReturnsAtOnceAndArrivesLater)
{
    state().canInput = true;
    const TileCoord target = tilesAway(kGuardTile, 4, 3);
    const auto start = run(call("npcgotoex", "'Guard', " + tileArgs(target)));
    // No frame passes inside the command and the input switch stays on. The walk is merely begun
    // and marked active on the character.
    EXPECT_EQ(start.frames, 0);
    EXPECT_TRUE(guard->destinationWalkActive);
    EXPECT_TRUE(state().canInput);
    // Sleeping in a second chunk keeps the world running long enough for the three steps.
    world->run(call("sleep", "3000"));
    EXPECT_EQ(guard->tile(), target);
}

TEST_F(NpcMotionTest, FollowAttackStateAndMagicRequests)
{
    // "#name" is turned into the player's name before it is stored, so the guard follows "Hero".
    run("follownpc('Guard', '#name')");
    EXPECT_EQ(guard->followTargetName, "Hero");
    run("npcfollow('Guard', 'Scout')");
    // The list holds no Scout. The name is stored as given, and the command does not insist that
    // somebody bears it.
    EXPECT_EQ(guard->followTargetName, "Scout");
    run("followplayer('Guard')");
    EXPECT_EQ(guard->followTargetName, "Hero");
    run("setnpcstate('Guard', 42)");
    EXPECT_EQ(guard->state, 42);
    // No Lua error for the forms that find nothing or load nothing.
    run("npcusemagic('Guard', '', 1, 2) npcusemagic('Guard', 'missing.ini', 1, 2) npcusemagic('Nobody', 'x.ini', 1, 2)"
        " followplayer('Nobody') setnpcstate('Nobody', 1) npcattack('Nobody', 1, 2)");
    // A magic that is empty or missing must not start a cast, so the guard is still standing.
    EXPECT_EQ(guard->actionController->currentKind(), NPCActionKind::Stand);
}

// Records the requests a command makes instead of acting on them.
class RecordingNpc : public NPC {
public:
    // The overrides do not call the base class, so no action starts and the record holds just what
    // was asked for, in order.
    void stand() override { requests.push_back("stand"); }
    void walkTo(TileCoord target) override { record("walk", target); }
    void runTo(TileCoord target, bool) override { record("run", target); }
    void jumpTo(TileCoord target, bool) override { record("jump", target); }
    void attackTile(TileCoord target, const std::shared_ptr<GameElement>&, bool flag) override
    {
        // The flag goes into the recorded text, so a request with the wrong flag fails the
        // comparison.
        record(flag ? "attack" : "attack-unflagged", target);
    }
    void castMagic(TileCoord target, const std::weak_ptr<GameElement>&, bool) override { record("magic", target); }
    void sit() override { requests.push_back("sit"); }
    void enterHurtAction() override { requests.push_back("hurt"); }
    void die() override { requests.push_back("die"); }
    void playSpecial() override { requests.push_back("special"); }
    void useMagicAt(const std::shared_ptr<Magic>&, TileCoord target, std::int32_t level,
                    const std::shared_ptr<GameElement>&) override
    {
        record("usemagic" + std::to_string(level), target);
    }
    // Notes the input switch together with the file, because the switch may be changed just for
    // the length of this call.
    bool playSpecialAction(const std::string& file) override
    {
        requests.push_back("play " + file + (inputOff() ? " off" : " on"));
        return true;
    }
    // Marked "wait" to tell it from the other form. It returns 0, so the recorded action has no
    // length of its own.
    std::uint32_t playSpecialActionAndWait(const std::string& file) override
    {
        requests.push_back("wait " + file + (inputOff() ? " off" : " on"));
        return 0;
    }

    void record(const std::string& what, TileCoord tile)
    {
        requests.push_back(what + " " + std::to_string(tile.x) + "," + std::to_string(tile.y));
    }
    // Reads the switch from the running game at the moment of the request, so a game must exist
    // when the actor is used.
    static bool inputOff() { return !GameManager::getInstance()->global()->canInput; }
    std::vector<std::string> requests;
};

class NpcRequestTest : public NpcMotionTest {
protected:
    void SetUp() override
    {
        NpcMotionTest::SetUp();
        actor = std::make_shared<RecordingNpc>();
        actor->Name = "Actor";
        actor->tileX = 30;
        actor->tileY = 30;
        npcs().addNpc(actor, false);
        // Drops what joining the list may have asked of the actor.
        actor->requests.clear();
    }
    // Empties the record first and returns a copy, so each result holds the requests of this one
    // chunk and later chunks do not alter it.
    std::vector<std::string> requestsOf(const std::string& chunk)
    {
        actor->requests.clear();
        run(chunk);
        return actor->requests;
    }
    std::shared_ptr<RecordingNpc> actor;
};

TEST_F(NpcRequestTest, AttackAndMagicAimAtTheTileAsGiven)
{
    // Negative coordinates are passed on untouched. In the walking commands they stand for the
    // character's own tile.
    EXPECT_EQ(requestsOf("npcattack('Actor', -3, -4)"), Names{"attack -3,-4"});
    writePack("ini/magic/fire.ini", "[Init]\nName=Fire\n");
    // The level is 1 when none is given, and the next call shows a given 3 being passed through.
    EXPECT_EQ(requestsOf("npcusemagic('Actor', 'fire.ini', 5, 6)"), Names{"usemagic1 5,6"});
    EXPECT_EQ(requestsOf("npcusemagic('Actor', 'fire.ini', 5, 6, 3)"), Names{"usemagic3 5,6"});
}

TEST_F(NpcRequestTest, SpecialActionsWaitAndPauseInputByProfile)
{
    struct Row {
        const char* command;
        std::int32_t profile;
        const char* request;  // "wait"/"play" and the input switch during it
    };
    // The plain command waits under profile 0 and merely plays under profile 1. The "ex" form
    // waits under both, but under profile 1 it also turns input off for that time. The
    // non-blocking form plays under both.
    const Row rows[] = {
        {"npcspecialaction", 0, "wait s.asf on"},           {"npcspecialaction", 1, "play s.asf on"},
        {"npcspecialactionex", 0, "wait s.asf on"},         {"npcspecialactionex", 1, "wait s.asf off"},
        {"npcspecialactionnonblocking", 0, "play s.asf on"}, {"npcspecialactionnonblocking", 1, "play s.asf on"},
    };
    for (const Row& row : rows)
        for (const std::int32_t mode : {0, 1}) {
            SCOPED_TRACE(std::string(row.command) + " profile " + std::to_string(row.profile) + " mode "
                         + std::to_string(mode));
            state().npcRuntimeProfile = row.profile;
            // Both values must give the same request, so the rows hold whatever this mode is set
            // to.
            state().specialActionMode = mode;
            state().canInput = true;
            EXPECT_EQ(requestsOf(std::string(row.command) + "('Actor', 's.asf')"), Names{row.request});
            // Also covers the row that turns input off: the switch is on again when the chunk
            // ends.
            EXPECT_TRUE(state().canInput);
        }
}

TEST_F(NpcMotionTest, ASpecialSpriteThatDoesNotLoadReturnsAtOnce)
{
    for (const char* command : {"npcspecialaction", "npcspecialactionex", "npcspecialactionnonblocking"}) {
        SCOPED_TRACE(command);
        // The second call has no arguments at all and must be just as harmless as the missing
        // sprite.
        const auto played = run(std::string(command) + "('Guard', 'missing.asf') " + command + "()");
        EXPECT_EQ(played.frames, 0);
        EXPECT_EQ(guard->actionController->currentKind(), NPCActionKind::Stand);
    }
}

// ---- Placing and turning ----

TEST_F(NpcMotionTest, SetNpcPosPlacesStandingAndSnapsTheCameraOnlyUnderProfileOne)
{
    Camera& camera = *game().camera();
    // The camera follows the guard itself, so moving the guard is what could make it jump.
    camera.followTarget = guard;
    for (const std::int32_t profile : {0, 1}) {
        SCOPED_TRACE(profile);
        state().npcRuntimeProfile = profile;
        // Starts a walk that is still going when the guard is placed. There would otherwise be
        // nothing for the placement to cancel.
        run(call("npcgotoex", "'Guard', " + tileArgs(tilesAway(guard->tile(), 4, 6))));
        guard->offsetX = 3.0f;
        // Puts the camera far from the guard, so that a snap to it changes the camera's tile.
        game().camera()->placeAtTile(0, 0);
        camera.setFollowPlayer(true);
        const TileCoord cameraBefore = camera.tile();
        // (20, 42) in the first round and (21, 42) in the second, so the guard has to move in
        // both.
        const TileCoord target{kGuardTile.x + profile, kGuardTile.y + 2};

        run(call("setnpcpos", "'Guard', " + tileArgs(target)));

        EXPECT_EQ(guard->tile(), target);
        EXPECT_FALSE(guard->destinationWalkActive);
        // The offset of 3 set above must be gone, as the guard would otherwise stand beside the
        // middle of its tile.
        EXPECT_EQ(guard->offsetX, 0.0f);
        EXPECT_TRUE(guard->isIdleOrForcedMoving());
        if (profile == 1)
            EXPECT_NE(camera.tile(), cameraBefore);
        else
            EXPECT_EQ(camera.tile(), cameraBefore);
    }
}

TEST_F(NpcMotionTest, SetNpcDirTurnsByProfileAndWhatTheCharacterDoes)
{
    struct Row {
        std::int32_t profile;
        bool walking;
        bool named;
        std::int32_t direction;  // afterwards, from 5 with SetNpcDir 2
    };
    // One combination refuses the turn: under profile 0 a walking character addressed by name
    // keeps direction 5. The same walker turns to 2 when it is the target of its own script, and
    // under profile 1 it turns either way.
    const Row rows[] = {
        {0, false, true, 2}, {0, true, true, 5}, {0, false, false, 2}, {0, true, false, 2},
        {1, false, true, 2}, {1, true, true, 2}, {1, false, false, 2}, {1, true, false, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "profile " << row.profile << (row.walking ? " walking" : " idle")
                                        << (row.named ? " named" : " target"));
        state().npcRuntimeProfile = row.profile;
        guard->placeOnTile({kGuardTile, {}, {}, false}, 1);
        // Ends the walk that the row before may have started.
        guard->stand();
        if (row.walking)
            guard->walkTo(tilesAway(kGuardTile, 2, 8));
        // Set after the walk begins, since starting to walk may turn the guard by itself.
        guard->direction = 5;
        if (row.named)
            run("setnpcdir('Guard', 2)");
        else
            runAsNpcScript(guard, "setnpcdir(2)");
        EXPECT_EQ(guard->direction, row.direction);
        run("setnpcdir('Guard', -1)");
        EXPECT_EQ(guard->direction, row.direction) << "a negative direction keeps it";
    }
}

// ---- Positions and the nearest interaction ----

TEST_F(NpcMotionTest, GetNpcPosAnswersTwoIntegers)
{
    // An unknown name and a missing one both give two zeros and no error, so a script cannot tell
    // them from tile (0, 0).
    run("a, b = getnpcpos('Guard') c, d = getnpcpos('Nobody') e, f = getnpcpos()");
    EXPECT_EQ(world->globalInteger("a"), kGuardTile.x);
    EXPECT_EQ(world->globalInteger("b"), kGuardTile.y);
    for (const char* zero : {"c", "d", "e", "f"})
        EXPECT_EQ(world->globalInteger(zero), 0) << zero;
    runAsNpcScript(guard, "g, h = getnpcpos('')");
    // 10 and 20 are the player's tile from the fixture, not the guard's 20 and 40, although the
    // guard's own script is running. The empty name does not mean the script target here.
    EXPECT_EQ(world->globalInteger("g"), 10);
    EXPECT_EQ(world->globalInteger("h"), 20);
    EXPECT_EQ(world->globalType("h"), "number");
}

TEST_F(NpcMotionTest, InteractNearestNpcAnswersWhetherItQueued)
{
    // The guard is in the list but has no script file, and nothing is queued.
    run("far = interactnearestnpc()");
    EXPECT_EQ(world->globalInteger("far"), 0);
    const auto talker = addNpc("Talker", 0, tilesAway(player().tile(), 4, 2));
    // The script file gives the talker, two steps from the player, something to run, and the
    // answer changes to 1.
    talker->ScriptFile = "talk.lua";
    run("near = interactnearestnpc() alias = interactnearestnpc(0, 0, 2)");
    EXPECT_EQ(world->globalInteger("near"), 1);
    EXPECT_EQ(world->globalInteger("alias"), 1);
}

// ---- Script action numbers ----

TEST_F(NpcRequestTest, SetNpcActionMapsNumbersByProfile)
{
    // Per action number: the request under profiles 0, 1 and 2 (with the
    // tile 7, 8 given); "-" unsupported; a "fight" prefix means the fight
    // stance was set first.
    struct Row {
        std::int32_t action;
        const char* request[3];
    };
    // Read a row across its profiles: number 9 is hurt under 0 and sit under 1 and 2, while number
    // 10 is the reverse. Number 13 is unsupported under 0, sets the fight stance and walks under
    // 1, and just stands under 2. The two extreme integers make sure that numbers far outside the
    // table are refused as well.
    const Row rows[] = {
        {INT_MIN, {"-", "-", "-"}},
        {-2, {"-", "-", "-"}},
        {-1, {"stand", "stand", "stand"}},
        {0, {"stand", "stand", "stand"}},
        {1, {"stand", "stand", "stand"}},
        {2, {"walk 7,8", "walk 7,8", "walk 7,8"}},
        {3, {"run 7,8", "run 7,8", "run 7,8"}},
        {4, {"jump 7,8", "jump 7,8", "jump 7,8"}},
        {5, {"attack 7,8", "attack 7,8", "attack 7,8"}},
        {6, {"attack 7,8", "attack 7,8", "attack 7,8"}},
        {7, {"attack 7,8", "attack 7,8", "attack 7,8"}},
        {8, {"", "", ""}},  // no FlyIni magic
        {9, {"hurt", "sit", "sit"}},
        {10, {"sit", "hurt", "hurt"}},
        {11, {"die", "die", "die"}},
        {12, {"special", "fight stand", "fight stand"}},
        {13, {"-", "fight walk 7,8", "stand"}},
        {14, {"-", "fight run 7,8", "fight run 7,8"}},
        {15, {"-", "fight jump 7,8", "fight jump 7,8"}},
        {16, {"-", "-", "-"}},
        {INT_MAX, {"-", "-", "-"}},
    };
    for (const Row& row : rows)
        for (std::int32_t profile = 0; profile < 3; ++profile) {
            SCOPED_TRACE(testing::Message() << "action " << row.action << " profile " << profile);
            state().npcActionProfile = profile;
            // The actor is shared by all rows, so a stance set by the row before has to be taken
            // back first.
            actor->fighting = false;
            actor->fightingTimeLeft = 0;
            const std::string expected = row.request[profile];
            const bool unsupported = expected == "-";
            actor->requests.clear();
            const std::string log = run("setnpcaction('Actor', " + std::to_string(row.action) + ", 7, 8)").log;
            const std::string line = "ScriptAPI::setNPCAction: unsupported script action " + std::to_string(row.action)
                                     + " for profile " + std::to_string(profile);
            // Compared in both directions: the line must appear for an unsupported number and must
            // be absent for a supported one, even where that one requests nothing.
            EXPECT_EQ(log.find(line) != std::string::npos, unsupported) << log;
            const bool fight = expected.rfind("fight ", 0) == 0;
            EXPECT_EQ(actor->fighting, fight);
            // The stance comes with a time of 10000. Without a stance the time must stay at the
            // zero set above.
            EXPECT_EQ(actor->fightingTimeLeft, fight ? 10000u : 0u);
            // Builds the expected requests from the table text. The prefix "fight " has six
            // characters, so "fight walk 7,8" becomes "walk 7,8", and an empty entry means no
            // request at all.
            Names want;
            if (!unsupported && !expected.empty())
                want.push_back(fight ? expected.substr(6) : expected);
            EXPECT_EQ(actor->requests, want);
        }
}

TEST_F(NpcRequestTest, SetNpcActionArgumentForms)
{
    state().npcActionProfile = 1;
    // A lone coordinate is not used: with 5 as x and no y, the target becomes 0,0 instead of 5,0.
    EXPECT_EQ(requestsOf("setnpcaction('Actor', 2, 5)"), Names{"walk 0,0"});
    EXPECT_EQ(requestsOf("npcaction('Actor', 13)"), Names{"walk 0,0"});
    // Without an action number there is no request, not even the stand that number 0 would give.
    EXPECT_EQ(requestsOf("setnpcaction('Actor')"), Names{});
    // An unsupported number logs even for a name nobody bears.
    const std::string log = run("setnpcaction('Nobody', 16)").log;
    EXPECT_NE(log.find("unsupported script action 16 for profile 1"), std::string::npos) << log;
    // The magic row casts for a character with a FlyIni magic.
    writePack("ini/magic/fire.ini", "[Init]\nName=Fire\n");
    // The magic can be fetched only after its file has been written. With it set, number 8 casts,
    // where the table above expects nothing.
    actor->flyIniMagic = game().magicManager()->getCachedMagic("fire.ini");
    EXPECT_EQ(requestsOf("setnpcaction('Actor', 8, 3, 4)"), Names{"magic 3,4"});
}

TEST_F(NpcMotionTest, SetNpcActionTypeSetsTheAction)
{
    run("setnpcactiontype('Guard', 3)");
    EXPECT_EQ(guard->Action, 3);
    // Without a name the single number is the action, and it goes to the character whose script is
    // running.
    runAsNpcScript(guard, "setnpcactiontype(7)");
    EXPECT_EQ(guard->Action, 7);
}

}  // namespace
}  // namespace NpcCommandTest
