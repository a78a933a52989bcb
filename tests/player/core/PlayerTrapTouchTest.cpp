// The ground under the player: the trap check record and the touch scripts
// of objects on the player's tile.
#include "PlayerFixture.h"

#include "world/map/MapData.h"
#include "world/state/Traps.h"

namespace PlayerCoreTest {
namespace {

namespace Act = NPCActionKind;

// Places the player on prepared ground and checks which scripts the manager is asked to run; the
// fixture's manager records the requests and runs no script. The trap tests call the check methods
// directly, either at once or as a request that a later call carries out. The touch tests go
// through whole frames, as the arrival on a tile is noticed there. Both groups enter the standing
// state first, because other states hold the scripts back.
class PlayerTrapTest : public PlayerFixture {
protected:
    static constexpr TileCoord kTrapTile{10, 20};

    void SetUp() override
    {
        // A trap needs both entries: the index on the tile, addressed row first, and the script
        // stored under map name and index.
        world.map->mapData()->tiles[kTrapTile.y][kTrapTile.x].trapIndex = 7;
        world.manager->traps()->set(kMapName, 7, "trap.lua");
        player->moveToTile(kTrapTile, true, false);
        enterAction(Act::Stand);
    }
};

TEST_F(PlayerTrapTest, ACheckRunsTheTrapOfThePlayersTile)
{
    player->checkTrapAtTile();
    EXPECT_EQ(scripts->trapRuns, (std::vector<std::int32_t>{7}));
    player->moveToTile({11, 20}, true, false);
    player->checkTrapAtTile();
    EXPECT_EQ(scripts->trapRuns.size(), 1u) << "no trap there";
}

TEST_F(PlayerTrapTest, AnIgnoredTrapStaysQuietOnTheSameTileOfTheSameMap)
{
    player->ignoreTrapAtCurrentTile();
    EXPECT_FALSE(player->hasPendingTrapCheck());
    player->checkTrapAtTile();
    // The second call shows that the ignore flag is not used up by the first one.
    player->checkTrapAtTile();
    EXPECT_TRUE(scripts->trapRuns.empty());

    // The stored map name is compared as bytes: another case is another
    // map for the ignore flag, even where the trap table finds the same.
    global().mapName = "MAP_CORE.map";
    player->checkTrapAtTile();
    EXPECT_EQ(scripts->trapRuns, (std::vector<std::int32_t>{7}));
    EXPECT_FALSE(player->trapCheck.ignore);
    global().mapName = kMapName;
    player->checkTrapAtTile();
    EXPECT_EQ(scripts->trapRuns, (std::vector<std::int32_t>{7, 7})) << "the ignore flag went with the map";
}

TEST_F(PlayerTrapTest, ARequestedCheckRunsOnlyWhileThePlayerStillStandsThere)
{
    struct Case {
        const char* name;
        std::function<void()> change;
        bool runs;
    };
    // Each change happens between the request and its run. The map is not loaded again after it
    // has been freed, so that case has to stay last.
    const Case cases[] = {
        {"unchanged", [] {}, true},
        {"walked off", [this] { player->moveToTile({11, 20}, true, false); }, false},
        {"walking", [this] { enterAction(Act::Walk); }, false},
        {"dead", [this] { player->Life = 0; }, false},
        {"death action", [this] { enterAction(Act::Death); }, false},
        {"other map", [this] { global().mapName = "other.map"; }, false},
        {"no map", [this] { world.map->freeResource(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the dead case, which leaves Life at 0, before the next request is made.
        player->Life = 100;
        player->requestTrapCheck();
        EXPECT_TRUE(player->hasPendingTrapCheck());
        c.change();
        scripts->trapRuns.clear();
        player->runPendingTrapCheck();
        EXPECT_FALSE(player->hasPendingTrapCheck());
        EXPECT_EQ(scripts->trapRuns.size(), c.runs ? 1u : 0u);
        // A refused check is used up just like one that ran, so it cannot fire later when the
        // player is back on the tile.
        player->runPendingTrapCheck();
        EXPECT_EQ(scripts->trapRuns.size(), c.runs ? 1u : 0u) << "the check runs once";
        // Back where the case began.
        global().mapName = kMapName;
        player->moveToTile(kTrapTile, true, false);
        enterAction(Act::Stand);
    }
}

TEST_F(PlayerTrapTest, ACancelledCheckDoesNotRun)
{
    player->requestTrapCheck();
    player->cancelPendingTrapCheck();
    player->runPendingTrapCheck();
    EXPECT_TRUE(scripts->trapRuns.empty());
}

class PlayerTouchTest : public PlayerFixture {
protected:
    void SetUp() override
    {
        player->moveToTile({10, 20}, true, false);
        enterAction(Act::Stand);
    }
};

TEST_F(PlayerTouchTest, TouchScriptsOfThePlayersTileRunOncePerArrival)
{
    // Both 1 and 2 count as touch objects and 0 does not. The scripts run in list order, and the
    // object on the neighbouring tile stays quiet.
    objects->add("plate", {10, 20}, 1);
    objects->add("chest", {10, 20}, 0);
    objects->add("far", {11, 20}, 1);
    objects->add("second", {10, 20}, 2);
    frame(40);
    EXPECT_EQ(scripts->objectRuns, (std::vector<std::string>{"plate", "second"}));
    EXPECT_EQ(scripts->scripts, (std::vector<std::string>{"plate.lua", "second.lua"}));
    EXPECT_EQ(scripts->clears, (std::vector<bool>{false, false}));
    frame(40);
    EXPECT_EQ(scripts->objectRuns.size(), 2u) << "standing on does not run them again";

    // Leaving ends the arrival: the next tile runs its own object, and coming back runs the first
    // two again.
    player->moveToTile({11, 20}, true, false);
    frame(40);
    player->moveToTile({10, 20}, true, false);
    frame(40);
    EXPECT_EQ(scripts->objectRuns, (std::vector<std::string>{"plate", "second", "far", "plate", "second"}));
}

TEST_F(PlayerTouchTest, NothingRunsWhilePausedHiddenOrDead)
{
    objects->add("plate", {10, 20}, 1);
    world.manager->setWorldPaused(true);
    frame(40);
    world.manager->setWorldPaused(false);
    // Each blocked frame must leave the arrival pending. If one used it up, the last frame,
    // standing and unpaused, would run nothing.
    enterAction(Act::Hide);
    frame(40);
    enterAction(Act::Death);
    frame(40);
    EXPECT_TRUE(scripts->objectRuns.empty());
    enterAction(Act::Stand);
    frame(40);
    EXPECT_EQ(scripts->objectRuns, (std::vector<std::string>{"plate"})) << "the arrival is still to be run";
}

TEST_F(PlayerTouchTest, AScriptRemovingTheNextObjectSkipsIt)
{
    objects->add("plate", {10, 20}, 1);
    objects->add("next", {10, 20}, 1);
    objects->add("last", {10, 20}, 1);
    scripts->onObjectScript = [this](const std::shared_ptr<Object>& object) {
        // Index 1 is "next", as the list keeps the order of adding. Removing it moves "last" into
        // its place during the walk, and "last" must still run.
        if (object->ObjName == "plate")
            objects->removeObject(objects->objects()[1]);
    };
    frame(40);
    EXPECT_EQ(scripts->objectRuns, (std::vector<std::string>{"plate", "last"}));
}

}  // namespace
}  // namespace PlayerCoreTest
