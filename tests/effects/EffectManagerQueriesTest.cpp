// The effect manager's queries and bulk changes: blocked tiles, the tile
// index of a drawn window, cleared damage, and the replacement of an
// outgoing character wherever effects and pushes still refer to it.
#include "EffectManagerFixture.h"

#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/map/Map.h"

#include <gtest/gtest.h>

namespace {

using EffectTest::EffectManagerTest;
using EffectTest::magicOfKind;

// ---- Blocked tiles ----

TEST_F(EffectManagerTest, OnlyLiveSolidEffectsInFlightBlockTheirTile)
{
    struct Case {
        std::int32_t solid;
        std::int32_t doing;
        bool vanishing;
        bool finished;
        bool blocks;
    };
    // Five values of Doing, two of Solid and two of each flag give 40 cases. Only 2 of them block:
    // solid with Doing 0 or 4, neither vanishing nor finished.
    std::vector<Case> cases;
    for (std::int32_t doing = 0; doing <= 4; ++doing)
        for (std::int32_t solid : {0, 1})
            for (bool vanishing : {false, true})
                for (bool finished : {false, true})
                    cases.push_back({solid, doing, vanishing, finished,
                                     solid > 0 && (doing == 0 || doing == 4) && !vanishing && !finished});
    for (const Case& c : cases) {
        // Empties the manager so that the effect of an earlier case cannot block the same tile.
        manager->freeResource();
        auto effect = add(magicOfKind(1, c.solid), {5, 6});
        effect->Doing = c.doing;
        effect->Vanishing = c.vanishing;
        effect->flags = c.finished ? Effect::kFinishedState : 0;
        const std::string label = "Solid " + std::to_string(c.solid) + " Doing " + std::to_string(c.doing)
                                  + (c.vanishing ? " vanishing" : "") + (c.finished ? " finished" : "");
        EXPECT_EQ(manager->blockingEffectAt({5, 6}) != nullptr, c.blocks) << label;
        // The map has to agree with the manager: a blocking effect makes the tile unwalkable, and
        // any other state leaves it open.
        EXPECT_EQ(world->map->isWalkable({5, 6}), !c.blocks) << label;
        // The same coordinates exchanged, which would answer wrongly if x and y were mixed up.
        EXPECT_EQ(manager->blockingEffectAt({6, 5}), nullptr) << label;
    }
}

// The first effect is solid but its Doing of 1 does not block, so it is passed over. The last two
// both block, and the earlier one in the list answers.
TEST_F(EffectManagerTest, FirstBlockingEffectOfTheTileAnswers)
{
    auto standing = add(magicOfKind(1, 1), {2, 3});
    standing->Doing = 1;
    auto flying = add(magicOfKind(1, 1), {2, 3});
    add(magicOfKind(1, 1), {2, 3});
    EXPECT_EQ(manager->blockingEffectAt({2, 3}), flying);
}

// Many effects, as path searches meet them: the answers are those of a walk
// over the list, also after effects moved or changed in a frame.
TEST_F(EffectManagerTest, ManyEffectsAnswerAsTheWalkOverTheList)
{
    std::vector<std::shared_ptr<EffectTest::ActingEffect>> added;
    // Spreads 90 effects over 7 columns and 5 rows, a third of them solid, with mixed states.
    // Number 3, for example, is solid at (3, 3) with Doing 4 and not vanishing, so it blocks,
    // while number 0 is solid but neither flying nor free of the vanishing mark.
    for (int i = 0; i < 90; ++i) {
        auto effect = add(magicOfKind(1, i % 3 == 0 ? 1 : 0), {i % 7, i % 5});
        effect->Doing = i % 11 == 0 ? 1 : (i % 2 == 0 ? 0 : 4);
        effect->Vanishing = i % 13 == 0;
        added.push_back(effect);
    }
    // Each update moves the effect one tile and changes its state.
    for (int i = 0; i < 90; ++i)
        added[static_cast<std::size_t>(i)]->onUpdate = [i](EffectTest::ActingEffect& self) {
            self.tileX = (self.tileX + 1) % 7;
            // An effect with Doing 1 goes to 0, and every fifth of the others goes to 1, so tiles
            // both gain and lose blockers between frames.
            self.Doing = self.Doing == 1 ? 0 : (i % 5 == 0 ? 1 : self.Doing);
            // Numbers 0, 17, 34, 51, 68 and 85 finish in the first frame, so the list shrinks from
            // 90 to 84 and later positions shift.
            self.flags = i % 17 == 0 ? Effect::kFinishedState : 0;
        };
    // The reference answer: the first effect in list order that stands on the tile and is solid in
    // force, read from the effects at the moment of asking.
    const auto walk = [&](TileCoord tile) -> std::shared_ptr<Effect> {
        for (const auto& effect : manager->effects())
            if (effect && effect->tile() == tile && effect->solidValue().inForce)
                return effect;
        return nullptr;
    };
    // Round 0 asks before any frame has run, and the later rounds ask after effects have moved and
    // finished. Column 7 is never reached by an effect, since positions wrap at 7, so it covers
    // tiles without any.
    for (int round = 0; round < 3; ++round) {
        int blocked = 0;
        for (std::int32_t y = 0; y < 5; ++y)
            for (std::int32_t x = 0; x < 8; ++x) {
                const auto expected = walk({x, y});
                blocked += expected ? 1 : 0;
                EXPECT_EQ(manager->blockingEffectAt({x, y}), expected) << "round " << round << " at " << x << "," << y;
            }
        // Without at least one blocked tile the comparisons would merely match null with null.
        EXPECT_GT(blocked, 0);
        frame();
    }
    // Removes an effect outside a frame, so the answers must follow the shortened list without
    // waiting for the next one.
    manager->effects()[4]->flags = Effect::kFinishedState;
    manager->removeFinishedEffects();
    for (std::int32_t y = 0; y < 5; ++y)
        for (std::int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(manager->blockingEffectAt({x, y}), walk({x, y})) << "after removal at " << x << "," << y;
}

// ---- Tile index ----

TEST_F(EffectManagerTest, TileIndexCoversTheWindowWithoutItsFarEdges)
{
    add(magicOfKind(1), {10, 20});  // 0: the window's first tile
    add(magicOfKind(1), {14, 20});  // 1: x0 + width, outside
    add(magicOfKind(1), {10, 23});  // 2: y0 + height, outside
    add(magicOfKind(1), {13, 22});  // 3: the last tile
    add(magicOfKind(1), {9, 21});   // 4: left of it
    add(magicOfKind(1), {13, 22});  // 5
    // The window spans x 10 to 13 and y 20 to 22, hence 12 cells. Positions 0, 3 and 5 fall
    // inside, and the sum over all cells shows that none of the outside effects was put into some
    // other cell.
    const EffectTileIndex& grid = manager->indexEffectsByTile(10, 20, 4, 3);
    ASSERT_EQ(grid.tiles.size(), 12u);
    EXPECT_EQ(grid.at({10, 20}), (std::vector<std::size_t>{0}));
    EXPECT_EQ(grid.at({13, 22}), (std::vector<std::size_t>{3, 5}));
    std::size_t indexed = 0;
    for (const auto& cell : grid.tiles)
        indexed += cell.size();
    EXPECT_EQ(indexed, 3u);
}

// Cells hold positions in the current list, not lasting numbers: once b is removed, c moves from
// position 2 to 1.
TEST_F(EffectManagerTest, TileIndexCountsPositionsOfTheListInOrder)
{
    auto a = add(magicOfKind(1), {1, 1});
    auto b = add(magicOfKind(1), {0, 0});
    auto c = add(magicOfKind(1), {1, 1});
    b->flags = Effect::kFinishedState;
    manager->removeFinishedEffects();
    const EffectTileIndex& grid = manager->indexEffectsByTile(0, 0, 2, 2);
    EXPECT_EQ(grid.at({1, 1}), (std::vector<std::size_t>{0, 1}));
    EXPECT_TRUE(grid.at({0, 0}).empty());
}

// The reference and the raw pointers are kept across calls to show that storage is reused. In the
// 3 by 2 window at (0, 0), tile (1, 1) is cell 1 * 3 + 1 = 4; after the window moves to (1, 1) it
// is cell 0, and cell 4 is emptied but keeps its buffer.
TEST_F(EffectManagerTest, TileIndexReshapesOnlyWhenTheSizeChanges)
{
    add(magicOfKind(1), {1, 1});
    const EffectTileIndex& grid = manager->indexEffectsByTile(0, 0, 3, 2);
    const std::vector<std::size_t>* firstCell = grid.tiles.data();
    const std::size_t* cellData = grid.at({1, 1}).data();
    manager->indexEffectsByTile(1, 1, 3, 2);  // same size, moved window
    EXPECT_EQ(grid.tiles.data(), firstCell) << "a repeated size keeps rows and cells";
    EXPECT_EQ(grid.at({1, 1}), (std::vector<std::size_t>{0}));
    EXPECT_TRUE(grid.tiles[4].empty());
    EXPECT_EQ(grid.tiles[4].data(), cellData) << "and the cells' capacity";
    // A width of zero or less gives an empty grid, and at() must still answer with an empty cell
    // for any tile asked of it.
    for (const std::int32_t width : {0, -3}) {
        manager->indexEffectsByTile(0, 0, width, 2);
        EXPECT_TRUE(grid.tiles.empty());
        EXPECT_EQ(grid.columnCount, 0);
        EXPECT_EQ(grid.rowCount, 0);
        EXPECT_TRUE(grid.at({1, 1}).empty());
    }
    manager->indexEffectsByTile(0, 0, 3, 2);
    EXPECT_EQ(grid.tiles.size(), 6u) << "the earlier size again rebuilds";
    EXPECT_EQ(grid.at({1, 1}), (std::vector<std::size_t>{0}));
    manager->indexEffectsByTile(0, 0, 5, 4);
    EXPECT_EQ(grid.tiles.size(), 20u);
    EXPECT_EQ(grid.at({1, 1}), (std::vector<std::size_t>{0}));
}

// ---- Damage ----

TEST_F(EffectManagerTest, ClearAllEffectDamageZeroesEveryHitValue)
{
    auto a = add(magicOfKind(1));
    auto b = add(magicOfKind(1));
    for (const auto& effect : {a, b}) {
        effect->Damage = 40;
        effect->Damage2 = 5;
        effect->Damage3 = 7;
        effect->DamageMana = 9;
        effect->Evade = 3;
    }
    manager->clearAllEffectDamage();
    for (const auto& effect : {a, b}) {
        EXPECT_EQ(effect->Damage, 0);
        EXPECT_EQ(effect->Damage2, 0);
        EXPECT_EQ(effect->Damage3, 0);
        EXPECT_EQ(effect->DamageMana, 0);
        EXPECT_EQ(effect->Evade, 3);
    }
}

// ---- Replacing an outgoing character ----

class ReferencesTest : public EffectManagerTest {
protected:
    std::shared_ptr<NPC> outgoing = std::make_shared<NPC>();
    std::shared_ptr<NPC> replacement = std::make_shared<NPC>();
};

// Only users equal to the outgoing character change. Another user, and an effect without one, stay
// as they were, and the other user is not given an experience owner along the way.
TEST_F(ReferencesTest, UsersOfEffectsAreReplaced)
{
    auto other = world->addNpc({2, 2});
    auto own = add(magicOfKind(1));
    own->User = outgoing;
    auto foreign = add(magicOfKind(1));
    foreign->User = other;
    auto none = add(magicOfKind(1));
    manager->replaceCharacterReferences(outgoing, replacement);
    EXPECT_EQ(own->User, replacement);
    EXPECT_EQ(foreign->User, other);
    EXPECT_EQ(none->User, nullptr);
    EXPECT_EQ(other->summonExperienceOwner, nullptr);
}

TEST_F(ReferencesTest, SummonStaysUserAndChangesOwner)
{
    // A summon keeps its caster as experience owner from its summoning on.
    auto summon = world->addNpc({4, 4});
    summon->summonExperienceOwner = outgoing;
    auto cast = add(magicOfKind(1));
    cast->User = summon;
    manager->replaceCharacterReferences(outgoing, replacement);
    EXPECT_EQ(cast->User, summon);
    EXPECT_EQ(summon->summonExperienceOwner, replacement);
    EXPECT_EQ(NPC::resolveExperienceOwner(summon), replacement);
}

// A source is a weak reference with a strong hold beside it. Replacing it sets both, so the push
// itself keeps the new character alive. The bystander's source is someone else, so its hold stays
// null.
TEST_F(ReferencesTest, PushSourcesAreReplacedWithTheirHold)
{
    auto pushed = world->addNpc({3, 3});
    auto bystander = world->addNpc({5, 5});
    for (NPC* character : {static_cast<NPC*>(world->player.get()), pushed.get()}) {
        character->forcedMove.forcedMoveSource = outgoing;
        character->knockBack.bounceSource = outgoing;
    }
    bystander->knockBack.bounceSource = pushed;
    manager->replaceCharacterReferences(outgoing, replacement);
    for (NPC* character : {static_cast<NPC*>(world->player.get()), pushed.get()}) {
        EXPECT_EQ(character->forcedMove.forcedMoveSource.lock(), replacement);
        EXPECT_EQ(character->forcedMove.forcedMoveSourceHold, replacement);
        EXPECT_EQ(character->knockBack.bounceSource.lock(), replacement);
        EXPECT_EQ(character->knockBack.bounceSourceHold, replacement);
    }
    EXPECT_EQ(bystander->knockBack.bounceSource.lock(), pushed);
    EXPECT_EQ(bystander->knockBack.bounceSourceHold, nullptr);
}

// A null on either side makes the call do nothing; in particular a null replacement does not clear
// the existing references.
TEST_F(ReferencesTest, EmptyArgumentsChangeNothing)
{
    auto own = add(magicOfKind(1));
    own->User = outgoing;
    world->player->knockBack.bounceSource = outgoing;
    manager->replaceCharacterReferences(nullptr, replacement);
    manager->replaceCharacterReferences(outgoing, nullptr);
    EXPECT_EQ(own->User, outgoing);
    EXPECT_EQ(world->player->knockBack.bounceSource.lock(), outgoing);
    EXPECT_EQ(world->player->knockBack.bounceSourceHold, nullptr);
}

// A manager without a world has empty queues, so even index 0 is out of range and must give null.
TEST(QueueUsers, OutOfRangeIndexIsEmpty)
{
    auto manager = std::make_shared<EffectManager>();
    EXPECT_EQ(manager->trailUser(0), nullptr);
    EXPECT_EQ(manager->delayedEffectUser(3), nullptr);
}

}  // namespace
