// Whether a tile is held by a character other than a given one: the test
// knock-backs, forced moves and blocking script moves stop at.
#include "TestActionState.h"
#include "WorldFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "effects/Effect.h"
#include "npc/core/NPC.h"
#include "npc/occupancy/TileHolding.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using TestSupport::GameWorld;
using TestSupport::TestActionState;

// A transport effect, which carries the character it holds.
class Transport : public Effect {
public:
    // Answers the kind directly, so no magic has to be attached to the effect.
    std::int32_t moveKind() const override { return Effect::kTransportMoveKind; }
};

// Characters refer to their holder weakly, so something else has to own the effect. At file scope
// it outlives each case; a temporary would expire at once and the character would no longer count
// as carried.
const std::shared_ptr<Effect> kTransport = std::make_shared<Transport>();

const TileCoord kTile{7, 9};
const TileCoord kElsewhere{2, 2};

// The final refresh is what puts the step claim into the index, where the holding test looks for
// characters other than the player.
void stepInto(NPC& npc, TileCoord tile)
{
    auto walk = std::make_shared<TestActionState>(&npc, NPCActionKind::Walk);
    walk->target = tile;
    npc.actionController->installAction(walk, false);
    npc.refreshOccupancy();
}

TEST(TileHoldingTest, OtherCharactersHoldTheirTiles)
{
    struct Case {
        const char* name;
        TileCoord at;
        std::function<void(NPC&)> apply;
        bool held;
    };
    const Case cases[] = {
        {"standing on it", kTile, [](NPC&) {}, true},
        {"stepping into it", kElsewhere, [](NPC& n) { stepInto(n, kTile); }, true},
        {"standing elsewhere", kElsewhere, [](NPC&) {}, false},
        {"Kind 7", kTile, [](NPC& n) { n.Kind = 7; }, false},
        {"withdrawn", kTile, [](NPC& n) { n.isWithdrawn = true; }, false},
        {"absent", kTile, [](NPC& n) { n.isPresent = false; }, false},
        {"invisible by a magic", kTile, [](NPC& n) { n.specialStateRemaining = 500; }, false},
        {"hidden", kTile, [](NPC& n) { n.actionController->forceAction(NPCActionKind::Hide); }, false},
        {"in transport", kTile, [](NPC& n) { n.holderEffect = kTransport; }, false},
    };
    for (const Case& c : cases) {
        GameWorld world;
        // Moves the player off the tested tile, so that only the other character can be the reason
        // it is held.
        world.player->placeOnTile({kElsewhere, {}, {}, false}, 1);
        auto other = world.addNpc(c.at);
        // Most rows write a field without telling the index, which may still list the character on
        // the tile. The answer must therefore also depend on the character's own state.
        c.apply(*other);
        auto asker = world.addNpc({1, 1});
        EXPECT_EQ(isTileHeldByOther(kTile, asker.get()), c.held) << c.name;
        // Without an asker nobody is left out, and the answer is the same because the asker at
        // (1,1) never touches the tile.
        EXPECT_EQ(isTileHeldByOther(kTile, nullptr), c.held) << c.name << ", nobody asking";
        EXPECT_FALSE(isTileHeldByOther(kTile, other.get())) << c.name << ": never by the asker itself";
    }
}

TEST(TileHoldingTest, ThePlayerHoldsByItsOwnPosition)
{
    struct Case {
        const char* name;
        std::function<void(Player&)> apply;
        bool held;
    };
    // The hidden row is where the player differs: another character in Hide releases its tile, the
    // player does not.
    const Case cases[] = {
        {"standing", [](Player&) {}, true},
        {"hidden still holds", [](Player& p) { p.actionController->forceAction(NPCActionKind::Hide); }, true},
        {"withdrawn", [](Player& p) { p.isWithdrawn = true; }, false},
        {"absent", [](Player& p) { p.isPresent = false; }, false},
        {"invisible by a magic", [](Player& p) { p.specialStateRemaining = 1; }, false},
        {"Kind 7", [](Player& p) { p.Kind = 7; }, false},
        {"in transport", [](Player& p) { p.holderEffect = kTransport; }, false},
    };
    for (const Case& c : cases) {
        GameWorld world;
        world.player->placeOnTile({kTile, {}, {}, false}, 1);
        c.apply(*world.player);
        auto asker = world.addNpc({1, 1});
        EXPECT_EQ(isTileHeldByOther(kTile, asker.get()), c.held) << c.name;
        EXPECT_FALSE(isTileHeldByOther(kTile, world.player.get())) << c.name << ": the player asking";
    }
}

TEST(TileHoldingTest, TheTileThePlayerStepsIntoIsHeldAtOnce)
{
    GameWorld world;
    world.player->placeOnTile({kElsewhere, {}, {}, false}, 1);
    auto walk = std::make_shared<TestActionState>(world.player.get(), NPCActionKind::Walk);
    walk->target = kTile;
    // Installed without an occupancy refresh: the index does not know yet.
    world.player->actionController->installAction(walk, false);
    // Proves that the index holds no step claim yet, so the positive answer below can only come
    // from the player's own action.
    ASSERT_EQ(world.stepping(kTile), 0);
    auto asker = world.addNpc({1, 1});
    EXPECT_TRUE(isTileHeldByOther(kTile, asker.get()));
    // During the step both tiles are held, the one being left and the one being entered.
    EXPECT_TRUE(isTileHeldByOther(kElsewhere, asker.get()));
}

TEST(TileHoldingTest, NoWorldNoMapOrOutsideHoldsNothing)
{
    auto npc = std::make_shared<NPC>();
    EXPECT_FALSE(isTileHeldByOther({0, 0}, npc.get())) << "no game manager";
    {
        GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
        // Without a map factory the manager has a player but no map.
        factories.map = nullptr;
        auto manager = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, factories);
        ASSERT_EQ(manager->map(), nullptr);
        // Asks for the very tile the player stands on, so the missing map is the only reason for a
        // negative answer.
        EXPECT_FALSE(isTileHeldByOther(manager->player()->tile(), npc.get())) << "no map";
    }
    GameWorld world(20, 30);
    world.player->placeOnTile({{0, 0}, {}, {}, false}, 1);
    // First shows that the tile is held by the player, so the negative answers further down have a
    // known cause.
    EXPECT_TRUE(isTileHeldByOther({0, 0}, npc.get()));
    // On a map of 20 by 30 the last valid tile is (19,29), so (20,0) and (0,30) lie just past the
    // edges and the other two just before them.
    for (const TileCoord outside : {TileCoord{-1, 0}, TileCoord{20, 0}, TileCoord{0, 30}, TileCoord{5, -1}})
        EXPECT_FALSE(isTileHeldByOther(outside, npc.get())) << outside.x << "," << outside.y;
    world.player->tileX = -1;
    EXPECT_FALSE(isTileHeldByOther({-1, 0}, npc.get())) << "outside even where the player stands";
    // Puts the player back on (0,0), which was held above, so only the unloaded map can change the
    // answer.
    world.player->tileX = 0;
    world.map->freeResource();
    EXPECT_FALSE(isTileHeldByOther({0, 0}, npc.get())) << "a map element without a loaded map";
}

}  // namespace
