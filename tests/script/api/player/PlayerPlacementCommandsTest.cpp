// The command character of the player commands, SetPlayerPos with what it
// settles afterwards (partners, camera, trap check), the direction and
// fighting-stance commands, and the editor run's start position.
#include "PlayerCommandFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "player/core/NextAction.h"
#include "script/api/player/PlayerOperations.h"

#include <gtest/gtest.h>

#include <thread>

namespace PlayerCommandTest {
namespace {

// The tests first put fields into a state the command must change, such as a queued action, a
// nonzero offset or a distant camera, so a check can't pass on a value that was right from the
// start.
class PlayerPlacementTest : public PlayerCommandsTest {
protected:
    // The camera somewhere else, not following anything.
    void moveCameraAway()
    {
        // Following, tile and last scroll are all moved off their expected values, so each later
        // camera check needs the command to have acted.
        camera().followPlayer = false;
        camera().followTarget.reset();
        camera().tileX = 35;
        camera().tileY = 75;
        camera().lastScroll = {3.0f, 4.0f};
    }
};

// The candidates are added from the weakest claim to the strongest, and the answer is asked after
// each step. The kind 0 bystander joins early and must not be chosen at any point.
TEST_F(PlayerPlacementTest, TheCommandCharacterIsAStandInThenTheControlledCharacterThenThePlayer)
{
    const auto controlled = addCharacter("thrall", 1, {10, 10});
    const auto bystander = addCharacter("bystander", 0, {11, 10});
    EXPECT_EQ(PlayerOperations::playerCommandTarget(world->game()), playerPointer());
    player().controlled = controlled;
    EXPECT_EQ(PlayerOperations::playerCommandTarget(world->game()), controlled);
    const auto standIn = addCharacter("double", 2, {12, 10});
    EXPECT_EQ(PlayerOperations::playerCommandTarget(world->game()), standIn);
    addCharacter("second double", 2, {13, 10});
    EXPECT_EQ(PlayerOperations::playerCommandTarget(world->game()), standIn) << "the first of the live list";

    // A move goes to the stand-in; the player and the rest stay.
    const TileCoord target = tilesAway({12, 10}, 4, 3);
    const auto walk = run("playergoto(" + std::to_string(target.x) + ", " + std::to_string(target.y) + ")");
    EXPECT_GT(walk.frames, 0);
    EXPECT_EQ(standIn->tile(), target);
    EXPECT_EQ(player().tile(), kStart);
    EXPECT_EQ(controlled->tile(), (TileCoord{10, 10}));
    EXPECT_EQ(bystander->tile(), (TileCoord{11, 10}));
}

TEST_F(PlayerPlacementTest, SetPlayerPosPlacesThePlayerAndSettlesTheWorldAroundIt)
{
    const auto first = addCharacter("first partner", 3, {30, 30});
    const auto second = addCharacter("second partner", 3, {31, 30});
    trap({3, 4}, 7);
    // The partners' tiles follow from this facing. Behind is the opposite direction, (2 + 4) % 8 =
    // 6, where the first partner goes facing 2; the second goes in front, on side 2, facing 6.
    // Both end up looking at the player.
    player().direction = 2;
    player().nextAction = std::make_shared<NextAction>();
    player().offsetX = 5.0f;
    player().destinationWalkActive = true;
    moveCameraAway();

    const auto placed = run("setplayerpos(3, 4)");

    EXPECT_EQ(placed.frames, 0);
    EXPECT_EQ(player().tile(), (TileCoord{3, 4}));
    EXPECT_EQ(player().offset().x, 0.0f);
    EXPECT_EQ(player().offset().y, 0.0f);
    EXPECT_EQ(player().nextAction, nullptr) << "mode 0 drops the queued action";
    EXPECT_FALSE(player().destinationWalkActive);
    EXPECT_TRUE(player().isIdleOrForcedMoving());
    // The partners alternate behind and in front, each facing the way it
    // was turned.
    EXPECT_EQ(first->tile(), neighborTile({3, 4}, 6));
    EXPECT_EQ(first->direction, 2);
    EXPECT_EQ(second->tile(), neighborTile({3, 4}, 2));
    EXPECT_EQ(second->direction, 6);
    // The camera follows the player again and jumped to it (as far as the
    // map's edge lets it).
    EXPECT_TRUE(camera().followPlayer);
    EXPECT_TRUE(camera().followTarget.expired());
    EXPECT_EQ(camera().lastScroll.x, 0.0f);
    EXPECT_EQ(camera().lastScroll.y, 0.0f);
    // Snapping again must not move the view, which shows that the command had already brought it
    // to the place a snap leads to. Comparing with (3, 4) would not work here, because the map's
    // edge holds the view back.
    const TileCoord cameraTile = camera().tile();
    camera().snapToPlayer();
    EXPECT_EQ(camera().tile(), cameraTile);
    EXPECT_LT(cameraTile.y, 40) << "not where it was";

    // The trap of the new tile runs once the player stands idle there: the
    // game manager's next update asks.
    EXPECT_TRUE(game().trapRuns.empty());
    EXPECT_TRUE(player().hasPendingTrapCheck());
    player().runPendingTrapCheck();
    EXPECT_EQ(game().trapRuns, (std::vector<std::int32_t>{7}));

    // In the middle of the map the camera stands on the player.
    run("setplayerpos(20, 30)");
    EXPECT_EQ(camera().tile(), (TileCoord{20, 30}));
}

TEST_F(PlayerPlacementTest, SetPlayerPosMovesAStandInWithTheCameraAndNoTrapCheck)
{
    // A kind 2 character takes the command over. The player keeps its tile and its queued action,
    // and the trap on (3, 4) must not be asked for, since it is not the player who arrives there.
    const auto standIn = addCharacter("double", 2, {10, 10});
    trap({3, 4}, 7);
    player().nextAction = std::make_shared<NextAction>();
    moveCameraAway();

    run("setplayerpos(3, 4)");

    EXPECT_EQ(standIn->tile(), (TileCoord{3, 4}));
    EXPECT_EQ(player().tile(), kStart);
    EXPECT_NE(player().nextAction, nullptr);
    EXPECT_TRUE(camera().followPlayer);
    EXPECT_EQ(camera().followTarget.lock(), standIn);
    EXPECT_FALSE(player().hasPendingTrapCheck());
}

TEST_F(PlayerPlacementTest, SetPlayerPosByNameAndWithKeptCoordinates)
{
    // An empty name in the script must not match this character, whose name is empty as well; its
    // tile is checked after every row.
    const auto nameless = addCharacter("", 0, {10, 10});
    const auto guard = addCharacter("guard", 0, {11, 10});
    global().playerName = "hero";
    struct Row {
        const char* chunk;
        TileCoord player;
        TileCoord guard;
    };
    // An unknown or empty name and too few arguments move nobody. '#name' is replaced by the
    // global player name. A coordinate of -1 keeps the moved character's own value: the guard goes
    // from (11, 10) to (5, 10), and the player from (20, 40) to (20, 5) or (6, 40).
    const Row rows[] = {
        {"setplayerpos('nobody', 3, 4)", kStart, {11, 10}},
        {"setplayerpos('', 3, 4)", kStart, {11, 10}},
        {"setplayerpos(3)", kStart, {11, 10}},
        {"setplayerpos()", kStart, {11, 10}},
        {"setplayerpos('#name', 3, 4)", {3, 4}, {11, 10}},
        {"setplayerpos('guard', 5, -1)", kStart, {5, 10}},
        {"setplayerpos(-1, 5)", {kStart.x, 5}, {11, 10}},
        {"setplayerpos(6, -1)", {6, kStart.y}, {11, 10}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chunk);
        player().placeOnTile({kStart, {}, {}, false}, 1);
        guard->placeOnTile({{11, 10}, {}, {}, false}, 1);
        // A check left pending by the previous row would otherwise be counted for this one.
        player().cancelPendingTrapCheck();
        run(row.chunk);
        EXPECT_EQ(player().tile(), row.player);
        EXPECT_EQ(guard->tile(), row.guard);
        EXPECT_EQ(nameless->tile(), (TileCoord{10, 10}));
        // The check is due exactly in the rows that move the player, so the guard's row leaves
        // none.
        EXPECT_EQ(player().hasPendingTrapCheck(), !(row.player == kStart));
    }
}

TEST_F(PlayerPlacementTest, DirectionAndFightingStance)
{
    struct Row {
        const char* chunk;
        std::int32_t direction;
    };
    // The direction is stored as given, even 9, which lies past the eight directions. A -1 or a
    // missing argument leaves the 4 set before each row.
    for (const Row& row : {Row{"setplayerdir(9)", 9}, Row{"setplayerdir(-1)", 4}, Row{"setplayrdir(3)", 3},
                           Row{"setplayerdir()", 4}}) {
        SCOPED_TRACE(row.chunk);
        player().direction = 4;
        run(row.chunk);
        EXPECT_EQ(player().direction, row.direction);
    }

    const auto foe = addCharacter("foe", 1, {25, 40});
    player().currentCombatTarget = foe;
    // A nonzero state starts the stance with 10000 on its timer; 0 ends it and clears the timer.
    run("setplayerstate(5)");
    EXPECT_TRUE(player().fighting);
    EXPECT_EQ(player().fightingTimeLeft, 10000u);
    run("setplayerstate(0)");
    EXPECT_FALSE(player().fighting);
    EXPECT_EQ(player().fightingTimeLeft, 0u);
    EXPECT_EQ(player().currentCombatTarget.lock(), foe) << "the target stays";

    // ToNonFightingState: the player and the character it controls; the
    // talk commands' operation: the command character only.
    const auto controlled = addCharacter("thrall", 1, {26, 40});
    player().controlled = controlled;
    // Gives a character a running stance with a timer other than 0, so that clearing shows in both
    // fields.
    const auto fight = [](NPC& character) {
        character.fighting = true;
        character.fightingTimeLeft = 500;
    };
    fight(player());
    fight(*controlled);
    run("tononfightingstate()");
    EXPECT_FALSE(player().fighting);
    EXPECT_EQ(player().fightingTimeLeft, 0u);
    EXPECT_FALSE(controlled->fighting);
    EXPECT_EQ(controlled->fightingTimeLeft, 0u);

    fight(player());
    fight(*controlled);
    PlayerOperations::clearTargetFightingState(world->game());
    EXPECT_TRUE(player().fighting);
    EXPECT_FALSE(controlled->fighting);
    EXPECT_EQ(controlled->fightingTimeLeft, 0u);
}

TEST_F(PlayerPlacementTest, EditorRunPlacementDropsTheQueueGathersAndKeepsTheStartTrapQuiet)
{
    const auto partner = addCharacter("partner", 3, {30, 30});
    trap({12, 20}, 5);
    player().nextAction = std::make_shared<NextAction>();
    // Visibility, like the camera shake below, is set wrong on purpose so that the placement has
    // to repair it.
    player().visible = 0;
    // Facing 0 puts the single partner behind the player on side 4, which is the neighbour checked
    // below.
    player().direction = 0;
    moveCameraAway();
    camera().shake(10);

    EXPECT_TRUE(PlayerOperations::commitEditorRunPlayerPosition(world->game(), 12, 20));

    EXPECT_EQ(player().tile(), (TileCoord{12, 20}));
    EXPECT_EQ(player().nextAction, nullptr);
    EXPECT_EQ(player().visible, 1);
    EXPECT_EQ(partner->tile(), neighborTile({12, 20}, 4));
    EXPECT_TRUE(camera().followPlayer);
    EXPECT_EQ(camera().shakeCount, 0);
    EXPECT_EQ(camera().tile(), (TileCoord{12, 20}));
    EXPECT_FALSE(player().hasPendingTrapCheck());

    // The start tile's trap is held back while the player remains there. The player then moves to
    // (13, 20), is checked, returns to (12, 20) and is checked again, which runs trap 5 once.
    player().checkTrapAtTile();
    EXPECT_TRUE(game().trapRuns.empty()) << "the start tile's trap waits";
    player().placeOnTile({{13, 20}, {}, {}, false}, 1);
    player().checkTrapAtTile();
    player().placeOnTile({{12, 20}, {}, {}, false}, 1);
    player().checkTrapAtTile();
    EXPECT_EQ(game().trapRuns, (std::vector<std::int32_t>{5})) << "back on it after leaving";
}

TEST_F(PlayerPlacementTest, EditorRunPlacementRefusesOutsideTheMapAndOffTheMainThread)
{
    // Each position has one coordinate outside the map, below 0 or past the last column or row,
    // while the other is a valid 3.
    for (const TileCoord outside : {TileCoord{-1, 3}, TileCoord{40, 3}, TileCoord{3, 80}}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(PlayerOperations::commitEditorRunPlayerPosition(world->game(), outside.x, outside.y));
        // The stamps are cut off, so the rest of the log can be compared as a whole and an
        // additional line would fail the test.
        const std::string log = TestSupport::withoutLogStamps(testing::internal::GetCapturedStderr());
        EXPECT_EQ(log, "ScriptAPI: editor-run player position is outside the map " + std::to_string(outside.x) + ","
                           + std::to_string(outside.y) + "\n");
        EXPECT_EQ(player().tile(), kStart);
    }

    testing::internal::CaptureStderr();
    // Starts as true, so the false below must come from the call on the other thread.
    bool placed = true;
    // The tile (3, 4) is valid, which leaves the thread as the ground for refusal. join ends the
    // thread before placed is read.
    std::thread([&] { placed = PlayerOperations::commitEditorRunPlayerPosition(world->game(), 3, 4); }).join();
    const std::string log = TestSupport::withoutLogStamps(testing::internal::GetCapturedStderr());
    EXPECT_FALSE(placed);
    EXPECT_EQ(log, "ScriptAPI: editor-run player commit must run on the SDL main thread\n");
    EXPECT_EQ(player().tile(), kStart);

    // The same tile is refused on the main thread too once the map's data has been released.
    map().freeResource();
    EXPECT_FALSE(PlayerOperations::commitEditorRunPlayerPosition(world->game(), 3, 4));
}

// Worlds that lack one of the parts the commands need.
class PlayerCommandsIncompleteWorldTest : public TestSupport::ScriptWorldTest {
protected:
    // Replaces the fixture's world with one whose child factories were edited by `adjust`; a
    // factory set to null leaves that part out. References into the old world end here, so tests
    // rebuild before they fetch anything.
    void rebuild(const TestSupport::GameWorld::AdjustFactories& adjust)
    {
        world.reset();
        TestSupport::ScriptWorld::Options options;
        options.startEngine = false;
        options.adjust = adjust;
        world.emplace(options);
    }
};

TEST_F(PlayerCommandsIncompleteWorldTest, EditorRunPlacementNeedsPlayerNpcManagerAndCamera)
{
    struct Case {
        const char* name;
        TestSupport::GameWorld::AdjustFactories adjust;
    };
    const Case cases[] = {
        {"no player", [](GameManager::ChildFactories& f) { f.player = nullptr; }},
        {"no NPC manager", [](GameManager::ChildFactories& f) { f.npcManager = nullptr; }},
        {"no camera", [](GameManager::ChildFactories& f) { f.camera = nullptr; }},
    };
    // Every case builds a new world, so one missing part doesn't carry over into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild(c.adjust);
        EXPECT_FALSE(PlayerOperations::commitEditorRunPlayerPosition(world->game(), 3, 4));
    }
}

TEST_F(PlayerCommandsIncompleteWorldTest, WithoutAPlayerThePlayerCommandsDoNothing)
{
    rebuild([](GameManager::ChildFactories& f) { f.player = nullptr; });
    // The character is made and registered by hand. Without a player it must not be taken as the
    // command character, which its unchanged tile confirms at the end.
    auto character = std::make_shared<NPC>();
    character->Kind = 0;
    character->tileX = 10;
    character->tileY = 10;
    dressWithSprites(*character);
    world->game().npcManager()->addNpc(character, false);
    EXPECT_EQ(PlayerOperations::playerCommandTarget(world->game()), nullptr);
    PlayerOperations::clearTargetFightingState(world->game());

    // All the commands share one chunk, so an error in one would keep the later ones from running.
    // Status 0 shows the chunk reached its end, and 0 frames that no blocking command began to
    // wait.
    const auto outcome = world->run(
        "setplayerpos(3, 4) setplayerpos('', 3, 4) playergoto(12, 10) playergotoex(12, 10) playerrunto(12, 10) "
        "playerruntoex(12, 10) playerjumpto(12, 10) playergotodir(4, 2) playergotodirex(6, 5) setplayerdir(3) "
        "setplayerstate(1) tononfightingstate()");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.frames, 0);
    EXPECT_EQ(character->tile(), (TileCoord{10, 10}));
}

}  // namespace
}  // namespace PlayerCommandTest
