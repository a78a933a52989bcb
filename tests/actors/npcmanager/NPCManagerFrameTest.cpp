// The manager's frame: the death pass (script, body, drops, removal), the
// super-mode hold, the draw order of the children and the world draw's
// hover highlight.
#include "DeathWorld.h"

#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "effects/Effect.h"
#include "engine/sprites/IMPImage.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPCKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace DeathTest {
namespace {

// Runs single frames of the manager and checks what they do to dying characters, to characters
// held by a super mode, and to the order of the children. The death pass is driven by two flags: a
// pending script is queued in one frame, and a finished death is settled with body, drops and
// removal in a later one. The draw order puts the front character first; sorting the children by
// it also decides which character a hit test finds. Tests in the fixture share one world per test,
// so table loops clear the recorded requests between rows.
constexpr std::uint32_t kBoth = NPCFlags::DeathScriptPending | NPCFlags::DeathFinished;

// Compares pointers, so it tells whether this very character is in the list, not one like it.
bool isListed(const NPCManager& manager, const std::shared_ptr<NPC>& npc)
{
    return std::find(manager.npcs().begin(), manager.npcs().end(), npc) != manager.npcs().end();
}

class NPCManagerFrameTest : public DeathFixture {
protected:
    // A hostile character that finished dying, with a body and a drop table
    // of one object.
    std::shared_ptr<NPC> deadFoe(TileCoord tile, std::uint32_t bits)
    {
        writeObject("body.ini");
        writeObject("loot.ini");
        auto npc = world->join(tile);
        npc->BodyIni = "body.ini";
        npc->DropIni = "loot.ini";
        // Sets the flags directly, so the pass can be tested without playing a death action first.
        npc->flags = bits;
        return npc;
    }
};

TEST_F(NPCManagerFrameTest, ScriptFirstThenBodyDropsAndRemovalOneFrameLater)
{
    auto npc = deadFoe({5, 9}, kBoth);
    npc->DeathScript = "death.txt";
    // The first frame sees both flags but only deals with the script: it queues it, empties
    // DeathScript and clears the pending flag, leaving DeathFinished for the next frame.
    world->list->update();
    ASSERT_EQ(world->manager->pendingTargetScripts().size(), 1u);
    const auto& queued = world->manager->pendingTargetScripts().front();
    EXPECT_EQ(queued.target, npc);
    EXPECT_EQ(queued.script, "death.txt");
    // The map name is stored with the queued script.
    EXPECT_EQ(queued.map, world->manager->currentMapName());
    EXPECT_TRUE(npc->DeathScript.empty());
    EXPECT_TRUE(world->objects->requests.empty()) << "no body in the frame of the script";
    EXPECT_TRUE(isListed(*world->list, npc));
    EXPECT_EQ(npc->flags, NPCFlags::DeathFinished);

    // Only the finished flag is left, so this frame places the body, then the drops, and takes the
    // character off the list.
    world->list->update();
    EXPECT_EQ(world->objects->files(), (std::vector<std::string>{"body.ini", "loot.ini"}));
    EXPECT_EQ(world->objects->requests[1].tile, (TileCoord{5, 9}));
    EXPECT_FALSE(isListed(*world->list, npc));
    // Still the one entry from the first frame; settling the death does not queue the script
    // again.
    EXPECT_EQ(world->manager->pendingTargetScripts().size(), 1u);
}

TEST_F(NPCManagerFrameTest, AFinishedDeathAloneIsSettledInOneFrame)
{
    auto npc = deadFoe({5, 9}, NPCFlags::DeathFinished);
    world->list->update();
    EXPECT_TRUE(world->manager->pendingTargetScripts().empty());
    EXPECT_EQ(world->objects->files(), (std::vector<std::string>{"body.ini", "loot.ini"}));
    EXPECT_FALSE(isListed(*world->list, npc));
}

TEST_F(NPCManagerFrameTest, ARevivableCharacterDropsOnceStaysListedAndLeavesTheIndex)
{
    auto npc = deadFoe({6, 9}, NPCFlags::DeathFinished);
    npc->ReviveMilliseconds = 5000;
    // Differs from the full 5000 so the check below can tell which of the two the body's lifetime
    // is taken from: the remaining wait.
    npc->LeftMillisecondsToRevive = 3000;
    ASSERT_EQ(world->standing({6, 9}), 1);
    world->list->update();
    EXPECT_EQ(world->objects->files(), (std::vector<std::string>{"body.ini", "loot.ini"}));
    ASSERT_TRUE(world->objects->made[0]);
    EXPECT_EQ(world->objects->made[0]->MillisecondsToRemove, 3000u) << "the body lasts as long as the wait";
    EXPECT_TRUE(isListed(*world->list, npc));
    // The character stays listed for its revival, but its tile no longer counts it as standing
    // there.
    EXPECT_EQ(world->standing({6, 9}), 0);
    EXPECT_EQ(npc->IsBodyIniAdded, 1);

    // Raises the flag a second time. IsBodyIniAdded is 1 by now, and that keeps the pass from
    // placing another body and drops.
    npc->flags = NPCFlags::DeathFinished;
    world->list->update();
    EXPECT_EQ(world->objects->requests.size(), 2u) << "the drops came once";
    EXPECT_TRUE(isListed(*world->list, npc));
}

TEST_F(NPCManagerFrameTest, BodiesAndDropsByKindOfCharacter)
{
    struct Case {
        const char* what;
        bool summoned;
        bool noBody;
        std::int32_t bodyAdded;
        std::vector<std::string> expected;
    };
    // Summoned and NoAddBody characters lose only the body, while a body already marked as added
    // stops the drops too.
    const Case cases[] = {
        {"plain", false, false, 0, {"body.ini", "loot.ini"}},
        {"summoned: drops, no body", true, false, 0, {"loot.ini"}},
        {"NoAddBody: drops, no body", false, true, 0, {"loot.ini"}},
        {"already settled: nothing", false, false, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world->objects->requests.clear();
        auto npc = deadFoe({7, 9}, NPCFlags::DeathFinished);
        npc->isSummoned = c.summoned;
        npc->IsNodAddBody = c.noBody;
        npc->IsBodyIniAdded = c.bodyAdded;
        world->list->update();
        EXPECT_EQ(world->objects->files(), c.expected);
        // Holds for each row, even where nothing was placed: without a revival time the character
        // goes once its death is settled.
        EXPECT_FALSE(isListed(*world->list, npc));
    }
}

// The death state places a Kind 2 character's body itself; the death pass
// that settles it afterwards must not place a second one, while other kinds
// get theirs from the pass.
TEST_F(NPCManagerFrameTest, TheDeathStateAndTheDeathPassPlaceExactlyOneBody)
{
    for (const std::int32_t kind : {NPCKind::Player, NPCKind::Fighter}) {
        SCOPED_TRACE(kind);
        world->objects->requests.clear();
        // Starts with no flags, so the finished flag has to come from the death action played
        // below.
        auto npc = deadFoe({8, 9}, 0);
        npc->Kind = kind;
        npc->DropIni.clear();
        npc->NoDropWhenDie = 1;  // only bodies are counted here, no random pickups
        // A 300 ms death: eight directions of three 100 ms frames.
        auto sprite = std::make_shared<IMPImage>();
        sprite->directions = 8;
        sprite->interval = 100;
        sprite->frames.resize(24);
        npc->actionResources[ActionResourceIndex::Death].image = sprite;
        // Fixes the clock before the request, so that the action starts at 1000 and the loop can
        // go on from there.
        npc->setTime(1000);
        npc->actionController->request(NPCActionKind::Death, false);
        ASSERT_EQ(npc->actionController->currentKind(), NPCActionKind::Death);

        std::uint64_t now = 1000;
        // Six steps of 100 ms are twice the 300 ms of the death, which leaves frames for the pass
        // to settle it after the action ends.
        for (int frame = 0; frame < 6; ++frame) {
            npc->setTime(now += 100);
            // The action is updated before the list, so a death that finishes in this step is
            // already flagged when the pass looks.
            npc->actionController->update(100);
            world->list->update();
        }
        EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Hide);
        // Exactly one entry for both kinds: a body from the state and another from the pass would
        // show up as two.
        EXPECT_EQ(world->objects->files(), std::vector<std::string>{"body.ini"});
        EXPECT_EQ(world->objects->requests[0].tile, (TileCoord{8, 9}));
        EXPECT_FALSE(isListed(*world->list, npc)) << "the pass settled the finished death";
    }
}

// The pass skips a character that is not present: it is neither settled nor removed, and its flag
// stays set.
TEST_F(NPCManagerFrameTest, AbsentCharactersKeepTheirFlags)
{
    auto npc = deadFoe({5, 9}, NPCFlags::DeathFinished);
    npc->isPresent = false;
    world->list->update();
    EXPECT_TRUE(isListed(*world->list, npc));
    EXPECT_EQ(npc->flags, NPCFlags::DeathFinished);
}

// ---- Super mode ----

// A character that counts its draws.
class DrawnNpc : public NPC {
public:
    void draw(TileCoord, PointI, std::int32_t, PointF) override { ++draws; }
    int draws = 0;
};

TEST_F(NPCManagerFrameTest, SuperModeLetsOnlyTheCasterBeTimedAndUpdatedButAllAreDrawn)
{
    auto caster = std::make_shared<DrawnNpc>();
    auto other = std::make_shared<DrawnNpc>();
    world->list->addNpc(caster, true);
    world->list->addNpc(other, true);
    EXPECT_TRUE(world->list->acceptsChild(other)) << "no super mode";

    auto magic = std::make_shared<Magic>();
    magic->loaded = true;
    // Sets every level, so the effect finds this move kind whichever level's data it uses.
    for (MagicLevelData& level : magic->levels)
        level.MoveKind = 23;
    auto effect = std::make_shared<Effect>();
    effect->Level = 1;
    effect->setMagic(magic, nullptr);
    // The user is the one character a super mode lets through, so acceptsChild tells caster and
    // other apart by it.
    effect->User = caster;
    world->manager->effectManager()->addEffect(effect);
    ASSERT_TRUE(world->manager->effectManager()->isSuperModeActive());
    EXPECT_TRUE(world->list->acceptsChild(caster));
    EXPECT_FALSE(world->list->acceptsChild(other));
    // drawNpc does not ask acceptsChild: the held character is drawn just like the caster.
    world->list->drawNpc(other, {0, 0}, {0, 0}, 0, {0, 0});
    world->list->drawNpc(caster, {0, 0}, {0, 0}, 0, {0, 0});
    EXPECT_EQ(other->draws, 1);
    EXPECT_EQ(caster->draws, 1);

    // The caster is still alive and listed; only its link to the effect is gone, and that is
    // enough to hold it as well.
    effect->User.reset();
    EXPECT_FALSE(world->list->acceptsChild(caster)) << "a super mode without a user holds everyone";
    other->isPresent = false;
    world->list->drawNpc(other, {0, 0}, {0, 0}, 0, {0, 0});
    EXPECT_EQ(other->draws, 1) << "an absent character is not drawn";
}

// ---- Draw order ----

std::shared_ptr<NPC> placed(std::int32_t column, std::int32_t row, float offsetY)
{
    // Made without joining a world, since the comparison needs only the two characters and no
    // list.
    auto npc = ManagerTest::ManagerWorld::make({column, row});
    npc->offsetY = offsetY;
    return npc;
}

TEST(NPCDrawOrderTest, KeysComeInRowOffsetColumnAddressOrder)
{
    struct Case {
        const char* what;
        TileCoord a;
        float offsetA;
        TileCoord b;
        float offsetB;
        bool aFirst;
    };
    // A raw comparison with NaN is false both ways, which would make it look equal to every offset
    // and break the ordering a sort relies on. Taking it as 0 avoids that.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each key is set against the later ones. Row 6 beats row 5 although its offset is 0 against
    // 9, and NaN beats -1 although its column is 9 against 1.
    const Case cases[] = {
        {"larger row first", {1, 6}, 0.0f, {9, 5}, 9.0f, true},
        {"smaller row later", {1, 5}, 9.0f, {1, 6}, 0.0f, false},
        {"equal rows: larger offset first", {9, 5}, 4.0f, {1, 5}, 2.0f, true},
        {"equal offsets: smaller column first", {1, 5}, 2.0f, {9, 5}, 2.0f, true},
        {"equal offsets: larger column later", {9, 5}, 2.0f, {1, 5}, 2.0f, false},
        {"NaN counts as 0 against a positive", {1, 5}, nan, {9, 5}, 1.0f, false},
        {"NaN counts as 0 against a negative", {9, 5}, nan, {1, 5}, -1.0f, true},
        {"NaN against 0: the column decides", {1, 5}, nan, {9, 5}, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto a = placed(c.a.x, c.a.y, c.offsetA);
        const auto b = placed(c.b.x, c.b.y, c.offsetB);
        EXPECT_EQ(NPCManager::drawOrderBefore(a.get(), b.get()), c.aFirst);
        // Nothing may come before itself; the standard sorts require this of a comparison.
        EXPECT_FALSE(NPCManager::drawOrderBefore(a.get(), a.get()));
    }
    const auto a = placed(3, 3, 0.0f);
    const auto b = placed(3, 3, 0.0f);
    // The address decides last, so two different characters are never equal in this order.
    EXPECT_EQ(NPCManager::drawOrderBefore(a.get(), b.get()), a.get() < b.get()) << "equal keys: by address";
}

TEST(NPCDrawOrderTest, CharactersComeBeforeOtherChildrenAndEmptyOnesLast)
{
    const auto npc = placed(1, 1, 0.0f);
    const auto first = std::make_shared<Element>();
    const auto second = std::make_shared<Element>();
    EXPECT_TRUE(NPCManager::drawOrderBefore(npc.get(), first.get()));
    EXPECT_FALSE(NPCManager::drawOrderBefore(first.get(), npc.get()));
    // Children that are no characters have no row or offset to compare, so their addresses decide.
    EXPECT_EQ(NPCManager::drawOrderBefore(first.get(), second.get()), first.get() < second.get());
    EXPECT_TRUE(NPCManager::drawOrderBefore(first.get(), nullptr));
    EXPECT_FALSE(NPCManager::drawOrderBefore(nullptr, npc.get()));
    // Two empty children are equal, so neither comes first.
    EXPECT_FALSE(NPCManager::drawOrderBefore(nullptr, nullptr));
}

TEST_F(NPCManagerFrameTest, TheSortOrdersTheChildrenNotTheListAndKeepsEqualOnes)
{
    auto back = world->join({2, 3});
    auto front = world->join({2, 9});
    auto middle = world->join({4, 6});
    // Same row as middle, so the offset is compared first: NaN as 0 ties with 0, and column 1 then
    // beats column 4.
    auto nanOffset = world->join({1, 6});
    nanOffset->offsetY = std::numeric_limits<float>::quiet_NaN();
    world->list->addChild(std::make_shared<Element>());  // a child that is no character
    world->list->sortChildrenByDrawOrder();
    auto& children = world->list->children;
    ASSERT_EQ(children.size(), 5u);
    EXPECT_EQ(children[0], front);
    EXPECT_EQ(children[1], nanOffset) << "NaN as 0, then the smaller column";
    EXPECT_EQ(children[2], middle);
    EXPECT_EQ(children[3], back);
    EXPECT_EQ(dynamic_cast<NPC*>(children[4].get()), nullptr);
    // The list keeps the order of joining, so code that walks it is not affected by the sort.
    EXPECT_EQ(world->list->npcs(), (NPCManager::NpcList{back, front, middle, nanOffset})) << "list untouched";
}

// The sort reads each child's keys once; it must still order exactly as a
// stable sort by drawOrderBefore does, whatever the children hold.
TEST_F(NPCManagerFrameTest, TheSortOrdersAsAStableSortByTheComparison)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Placed {
        TileCoord tile;
        float offsetY;
    };
    // Chosen for ties and extremes: equal tiles, 0.0 beside -0.0, NaN beside 0 on one tile, a
    // negative row, and the largest 32-bit column, where comparing by subtraction could overflow.
    const Placed placed[] = {
        {{2, 3}, 0.0f},  {{2, 3}, 0.0f},  {{2, 3}, -0.0f}, {{5, 3}, 4.0f}, {{1, 3}, nan},
        {{1, 3}, -2.5f}, {{7, 9}, 1.0f},  {{0, 9}, 1.0f},  {{3, -4}, 0.0f}, {{3, 12}, -8.0f},
        {{9, 12}, nan},  {{9, 12}, 0.0f}, {{4, 6}, 16.0f}, {{4, 6}, 15.5f}, {{2147483647, 0}, 0.0f},
    };
    for (const Placed& p : placed) {
        auto npc = world->join(p.tile);
        npc->offsetY = p.offsetY;
    }
    auto& children = world->list->children;
    // Written straight into the vector so that plain and empty children stand between the
    // characters and not just at the end.
    children.insert(children.begin() + 3, std::make_shared<Element>());
    children.push_back(std::make_shared<Element>());
    children.insert(children.begin() + 5, nullptr);
    children.insert(children.begin(), nullptr);
    const auto before = [](const std::shared_ptr<Element>& a, const std::shared_ptr<Element>& b) {
        return NPCManager::drawOrderBefore(a.get(), b.get());
    };
    // The rounds share one vector, so each begins with what the last one left: the second gets
    // sorted input, the third that order reversed, and the fourth a sorted order turned by seven
    // places.
    for (const char* round : {"as added", "already sorted", "reversed", "rotated"}) {
        SCOPED_TRACE(round);
        if (std::string(round) == "reversed")
            std::reverse(children.begin(), children.end());
        if (std::string(round) == "rotated")
            std::rotate(children.begin(), children.begin() + 7, children.end());
        // Copied after the rearranging and before the sort, so both sorts start from the same
        // order.
        std::vector<std::shared_ptr<Element>> expected = children;
        std::stable_sort(expected.begin(), expected.end(), before);
        world->list->sortChildrenByDrawOrder();
        EXPECT_EQ(children, expected);
    }
    // Takes the empty children out again before the fixture is torn down.
    children.erase(std::remove(children.begin(), children.end(), nullptr), children.end());
}

// A character whose body covers every point.
class CoveringNpc : public NPC {
public:
    // With both characters covering the point, only their order among the children decides which
    // is hit.
    bool hitTest(int, int) override { return true; }
};

TEST_F(NPCManagerFrameTest, TheFrontCharacterIsHitFirst)
{
    auto back = std::make_shared<CoveringNpc>();
    back->tileX = 2;
    back->tileY = 3;
    auto front = std::make_shared<CoveringNpc>();
    front->tileX = 2;
    front->tileY = 4;
    world->list->addNpc(back, true);
    world->list->addNpc(front, true);
    // Row 4 sorts before row 3, so front becomes the first child although it was added second.
    world->list->sortChildrenByDrawOrder();
    EXPECT_EQ(world->list->hitTestTree(10, 10), front.get());
}

TEST_F(NPCManagerFrameTest, TheHoverHighlightGoesToTheFirstShownHoveredCharacter)
{
    auto absent = world->join({2, 3});
    auto plain = world->join({2, 4});
    auto hovered = world->join({2, 5});
    absent->isHovered = true;
    // Hovered but not present, so it is passed over and, with nobody else hovered, no highlight is
    // drawn.
    absent->isPresent = false;
    EXPECT_FALSE(world->list->drawHoverHighlight({0, 0}, {0, 0}, {0, 0}));
    // Last in the list, behind an absent character and one that is not hovered; the search has to
    // go past both.
    hovered->isHovered = true;
    EXPECT_TRUE(world->list->drawHoverHighlight({0, 0}, {0, 0}, {0, 0}));
    (void)plain;
}

}  // namespace
}  // namespace DeathTest
