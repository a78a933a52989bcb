// The live list: adding with its refusals and the limit, removal from the
// world with the others' references, detaching, removal by name and by
// position, and clearing.
#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "game/GameManager.h"
#include "npc/core/NPCKinds.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"

#include "ManagerWorld.h"
#include "TestActionState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using ManagerTest::ManagerWorld;

// Compares by pointer identity, so an equal-looking copy of the character does not count as a
// child.
bool isChildOf(const Element& parent, const std::shared_ptr<NPC>& npc)
{
    return std::find(parent.children.begin(), parent.children.end(), npc) != parent.children.end();
}

// Keeps list order and turns an empty entry into "<empty>", so a comparison shows a hole in the
// list instead of dereferencing null.
std::vector<std::string> namesOf(const NPCManager::NpcList& list)
{
    std::vector<std::string> names;
    for (const auto& npc : list)
        names.push_back(npc ? npc->Name : "<empty>");
    return names;
}

// Puts a Walk state straight into the controller, with no path or target needed. Tests use it to
// see whether a manager call leaves the action alone or replaces it with Stand. The state holds a
// raw pointer to its character, so the character has to outlive it.
void startWalking(const std::shared_ptr<NPC>& npc)
{
    npc->actionController->installAction(std::make_shared<TestSupport::TestActionState>(npc.get(), NPCActionKind::Walk),
                                         false);
}

TEST(NPCManagerListTest, AddingJoinsTheWorld)
{
    ManagerWorld world;
    const auto npc = world.join({5, 8});
    EXPECT_EQ(world.list().npcs(), NPCManager::NpcList{npc});
    EXPECT_TRUE(isChildOf(world.list(), npc));
    EXPECT_EQ(npc->ownerManager.lock(), world.npcs);
    EXPECT_EQ(world.standing({5, 8}), 1) << "registered in the index and standing on its tile";
    EXPECT_TRUE(npc->isInWorld());
}

TEST(NPCManagerListTest, TheLimitRefusesThe4097thUntilOneLeaves)
{
    ManagerWorld world;
    // Fills 40 columns and wraps after 80 rows, so tiles repeat: i = 3200 gives column 0 and row
    // 80 % 80 = 0, the tile of i = 0. The limit therefore counts characters, not occupied tiles.
    for (std::size_t i = 0; i < NPCManager::kMaxNpcs; ++i)
        world.join({static_cast<std::int32_t>(i % 40), static_cast<std::int32_t>(i / 40 % 80)});
    const auto extra = ManagerWorld::make({1, 1});

    // Capturing starts after the list is full, so the message found can only come from the one
    // refused add below.
    testing::internal::CaptureStderr();
    world.list().addNpc(extra, false);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("NPCManager: runtime NPC limit reached"), std::string::npos) << log;
    EXPECT_EQ(world.list().npcs().size(), NPCManager::kMaxNpcs);
    // A refused character must stay untouched, with neither owner nor parent, or the later add
    // would treat it as already belonging to a manager.
    EXPECT_TRUE(extra->ownerManager.expired());
    EXPECT_EQ(extra->parent, nullptr);

    // Removal by position also erases the entry, which brings the size one below the limit and
    // makes room for the same character again, this time at the back.
    world.list().removeNpcAt(0);
    world.list().addNpc(extra, false);
    EXPECT_EQ(world.list().npcs().size(), NPCManager::kMaxNpcs);
    EXPECT_EQ(world.list().npcs().back(), extra);
}

TEST(NPCManagerListTest, AddIgnoresTheEmptyThePlayerAndTheListed)
{
    ManagerWorld world;
    const auto listed = world.join({3, 3});
    // Held by a shared pointer because ownerManager is a weak reference and can only lock to an
    // object with a shared owner.
    auto otherManager = std::make_shared<NPCManager>();
    const auto elsewhere = ManagerWorld::make({4, 4});
    otherManager->addNpc(elsewhere, false);
    // Without this ownership the refusal of elsewhere below would prove nothing, so the test stops
    // here if it is missing.
    ASSERT_EQ(elsewhere->ownerManager.lock(), otherManager);

    world.list().addNpc(nullptr, false);
    world.list().addNpc(world.player, false);
    world.list().addNpc(listed, false);
    world.list().addNpc(elsewhere, false);

    EXPECT_EQ(world.list().npcs(), NPCManager::NpcList{listed});
    EXPECT_TRUE(world.player->ownerManager.expired());
    EXPECT_EQ(elsewhere->ownerManager.lock(), otherManager);
    EXPECT_EQ(elsewhere->parent, otherManager.get());
}

TEST(NPCManagerListTest, KeepActionDecidesWhetherTheCharacterStands)
{
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keepAction true" : "keepAction false");
        ManagerWorld world;
        const auto npc = ManagerWorld::make({6, 6});
        // The walk has to be installed before the add, because the add is what either keeps it or
        // puts the character into Stand. That is why the character comes from make() and not from
        // join().
        startWalking(npc);
        world.list().addNpc(npc, keep);
        EXPECT_EQ(npc->actionController->currentKind(), keep ? NPCActionKind::Walk : NPCActionKind::Stand);
    }
}

TEST(NPCManagerListTest, RemovalTakesTheCharacterOutOfTheWorld)
{
    ManagerWorld world;
    const auto npc = world.join({7, 9});
    const auto other = world.join({8, 9});
    // Every outside reference is set up before the removal: the camera follows the character and
    // the controlling player holds it, so the checks below can see each one let go.
    world.manager->camera()->followTarget = npc;
    world.controllingPlayer->controlled = npc;
    // The path has no image behind it, yet the miss still takes a cache entry. No character uses
    // that entry, so the removal is expected to prune it.
    world.list().loadImageByPath("asf/none/missing.asf");
    ASSERT_EQ(world.list().imageCache().size(), 1u) << "a miss is cached";

    world.list().removeNpc(npc);

    // removeNpc undoes the ties to the world but leaves the slot in the list, so both entries are
    // still counted. Code that calls it directly must erase the entry itself; detachNpc and the
    // removals by name or position do so on their own.
    EXPECT_EQ(world.list().npcs().size(), 2u) << "the entry is the caller's";
    EXPECT_EQ(world.standing({7, 9}), 0);
    EXPECT_EQ(world.standing({8, 9}), 1);
    EXPECT_TRUE(npc->ownerManager.expired());
    EXPECT_FALSE(isChildOf(world.list(), npc));
    EXPECT_EQ(npc->parent, nullptr);
    EXPECT_FALSE(npc->isInWorld());
    EXPECT_TRUE(world.manager->camera()->followTarget.expired());
    EXPECT_EQ(world.controllingPlayer->released, std::vector<const NPC*>{npc.get()});
    EXPECT_TRUE(world.controllingPlayer->controlled.expired());
    EXPECT_TRUE(world.list().imageCache().empty()) << "pruned";

    // A null removal is ignored, so the controlling player is not told of a second release.
    world.list().removeNpc(nullptr);
    EXPECT_EQ(world.controllingPlayer->released.size(), 1u);
}

TEST(NPCManagerListTest, RemovalKeepsTheCameraOnAnotherCharacter)
{
    ManagerWorld world;
    const auto npc = world.join({7, 9});
    const auto followed = world.join({8, 9});
    world.manager->camera()->followTarget = followed;
    world.list().removeNpc(npc);
    EXPECT_EQ(world.manager->camera()->followTarget.lock(), followed);
}

// What a character holding references to the removed one keeps.
struct ForgetCase {
    const char* what;
    // Runs on the holder just before the removal and sets which of its references point to the
    // removed character and which to one that stays.
    std::function<void(NPC& holder, const std::shared_ptr<NPC>& gone, const std::shared_ptr<NPC>& other)> hold;
    // Expected state after the removal. It also decides the remaining fighting time: 5000 is kept
    // when true and drops to 0 when false.
    bool stillFighting;
};

TEST(NPCManagerListTest, OthersForgetTheRemovedAndOnlyTheIdleDisengage)
{
    const std::vector<ForgetCase> cases = {
        {"attack target only", [](NPC& h, auto& gone, auto&) { h.currentCombatTarget = gone; }, false},
        {"last attacker only", [](NPC& h, auto& gone, auto&) { h.lastCombatTarget = gone; }, false},
        {"last seen only", [](NPC& h, auto& gone, auto&) { h.lastSeenTarget = gone; }, false},
        {"chase only",
         [](NPC& h, auto& gone, auto&) {
             h.actionPlan.kind = 1;
             h.actionPlan.active = true;
             h.actionPlan.target = gone;
         },
         false},
        {"attacker gone, a live target left",
         [](NPC& h, auto& gone, auto& other) {
             h.lastCombatTarget = gone;
             h.currentCombatTarget = other;
         },
         true},
        {"target gone, a live attacker left",
         [](NPC& h, auto& gone, auto& other) {
             h.currentCombatTarget = gone;
             h.lastCombatTarget = other;
         },
         true},
        {"target gone, a chase of another under way",
         [](NPC& h, auto& gone, auto& other) {
             h.currentCombatTarget = gone;
             // The active flag is not set here, unlike in the chase-only case, and the holder is
             // still expected to stay engaged on the strength of the chase target.
             h.actionPlan.kind = 2;
             h.actionPlan.target = other;
         },
         true},
        {"nothing of the removed one held", [](NPC&, auto&, auto&) {}, true},
    };
    for (const ForgetCase& c : cases) {
        SCOPED_TRACE(c.what);
        ManagerWorld world;
        const auto gone = world.join({2, 2});
        const auto other = world.join({3, 2});
        const auto holder = world.join({4, 2});
        // Every case starts out fighting, even the last one, which holds no target at all and
        // still must stay engaged. Losing a reference to the removed character is what triggers
        // the check, not merely having no targets.
        holder->fighting = true;
        holder->fightingTimeLeft = 5000;
        c.hold(*holder, gone, other);
        // The time is nonzero only when a current target was set, so the check after the removal
        // can tell whether it was reset together with that target.
        holder->currentCombatTargetTime = holder->currentCombatTarget.expired() ? 0 : 11;
        if (holder->lastSeenTarget.lock() == gone) {
            holder->lastSeenTime = 12;
            holder->lastSeenTile = {2, 2};
            holder->hasLastSeen = true;
        }

        world.list().removeNpc(gone);

        // The test still owns the removed character, so a weak reference left alone would go on
        // locking to it. Only an explicit reset passes. Comparing with gone rather than with null
        // lets references to the other character survive.
        for (const auto* reference : {&holder->currentCombatTarget, &holder->lastCombatTarget,
                                      &holder->lastSeenTarget, &holder->actionPlan.target})
            EXPECT_NE(reference->lock(), gone);
        EXPECT_FALSE(holder->hasLastSeen);
        EXPECT_EQ(holder->lastSeenTime, 0u);
        EXPECT_EQ(holder->fighting, c.stillFighting);
        EXPECT_EQ(holder->fightingTimeLeft, c.stillFighting ? 5000u : 0u);
        if (holder->currentCombatTarget.expired()) {
            EXPECT_EQ(holder->currentCombatTargetTime, 0u);
        }
    }
}

TEST(NPCManagerListTest, ADeadChaseTargetDoesNotKeepACharacterEngaged)
{
    ManagerWorld world;
    const auto gone = world.join({2, 2});
    const auto holder = world.join({4, 2});
    holder->fighting = true;
    // This reference makes the removal look at the holder at all. The combat and chase targets set
    // below then decide whether it stays engaged.
    holder->lastSeenTarget = gone;
    {
        // Owned only by this local pointer, so both references to it expire at the end of the
        // block. An expired target must count as none, although the plan still has a nonzero kind.
        auto vanished = ManagerWorld::make({9, 9});
        holder->currentCombatTarget = vanished;
        holder->actionPlan.kind = 1;
        holder->actionPlan.target = vanished;
    }
    world.list().removeNpc(gone);
    EXPECT_FALSE(holder->fighting);
}

TEST(NPCManagerListTest, DetachingLeavesMovementAndReferencesAlone)
{
    ManagerWorld world;
    const auto npc = world.join({5, 5});
    const auto holder = world.join({6, 5});
    startWalking(npc);
    // Two waypoints are given so that a path cleared or shortened by the detach would show in the
    // size check.
    npc->path = {{5, 7}, {5, 9}};
    holder->currentCombatTarget = npc;
    holder->fighting = true;
    world.controllingPlayer->controlled = npc;
    world.manager->camera()->followTarget = npc;

    // Unlike removeNpc, this erases the list entry itself, and it takes the character out of the
    // index and the tree without telling anyone else: action, path, combat targets, camera and
    // controlling player stay as they were.
    world.list().detachNpc(npc);

    EXPECT_EQ(world.list().npcs(), NPCManager::NpcList{holder});
    EXPECT_EQ(world.standing({5, 5}), 0);
    EXPECT_EQ(world.index().npcEntryCount(), 2u) << "the player and the holder";
    EXPECT_TRUE(npc->ownerManager.expired());
    EXPECT_EQ(npc->parent, nullptr);
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Walk);
    EXPECT_EQ(npc->path.size(), 2u);
    EXPECT_EQ(holder->currentCombatTarget.lock(), npc);
    EXPECT_TRUE(holder->fighting);
    EXPECT_TRUE(world.controllingPlayer->released.empty());
    EXPECT_EQ(world.manager->camera()->followTarget.lock(), npc);

    // Passing true keeps the walk across the return. The character was first in the list before
    // the detach and now comes after the holder, so positions noted earlier no longer hold.
    world.list().addNpc(npc, true);
    EXPECT_EQ(world.list().npcs().back(), npc) << "it can come back";
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Walk);
}

TEST(NPCManagerListTest, DetachingIgnoresCharactersItDoesNotList)
{
    ManagerWorld world;
    auto otherManager = std::make_shared<NPCManager>();
    const auto elsewhere = ManagerWorld::make({4, 4});
    otherManager->addNpc(elsewhere, false);
    // Ownership by another manager is not enough: the call must leave both that manager's list and
    // the character's owner alone.
    world.list().detachNpc(elsewhere);
    world.list().detachNpc(nullptr);
    EXPECT_EQ(elsewhere->ownerManager.lock(), otherManager);
    EXPECT_EQ(otherManager->npcs().size(), 1u);
}

TEST(NPCManagerListTest, RemovalByNameResolvesThePlayerAndKeepsPartners)
{
    ManagerWorld world;
    world.manager->global()->playerName = "Hero";
    const auto first = world.join({1, 1}, NPCKind::Plain, "Hero");
    world.join({2, 1}, NPCKind::Fighter, "Guard");
    world.join({3, 1}, NPCKind::Partner, "Hero");
    const auto last = world.join({4, 1}, NPCKind::Fighter, "Hero");
    world.join({5, 1}, NPCKind::Plain, "hero");

    // A modifiable variable is needed because the call writes the resolved name back into it.
    // findNpcsByName, by contrast, leaves its token unchanged.
    std::string name = "#name";
    world.list().removeNpcsByName(name);

    EXPECT_EQ(name, "Hero") << "resolved in place";
    // Of the five, the plain and the fighter "Hero" go. "Guard" has another name, "hero" differs
    // in case, and the partner "Hero" is spared by its kind, which the next check confirms.
    EXPECT_EQ(namesOf(world.list().npcs()), (std::vector<std::string>{"Guard", "Hero", "hero"}));
    EXPECT_EQ(world.list().npcs()[1]->Kind, NPCKind::Partner);
    EXPECT_TRUE(first->ownerManager.expired());
    EXPECT_TRUE(last->ownerManager.expired());
    EXPECT_EQ(world.standing({1, 1}), 0);
}

TEST(NPCManagerListTest, RemovalByPositionIgnoresMissingPositions)
{
    ManagerWorld world;
    for (const char* name : {"a", "b", "c", "d"})
        world.join({1, 1}, NPCKind::Plain, name);
    // Fetched by position before the removals, since the positions shift once entries are erased.
    const auto c = world.list().npcs()[2];

    world.list().removeNpcsAt({});
    EXPECT_EQ(world.list().npcs().size(), 4u);

    // Positions 2 and 0 take out "c" and "a". 7 and -1 lie outside the list and the second 2
    // repeats one already handled, so "b" and "d" remain in order.
    world.list().removeNpcsAt({2, 0, 7, -1, 2});
    EXPECT_EQ(namesOf(world.list().npcs()), (std::vector<std::string>{"b", "d"}));
    EXPECT_TRUE(c->ownerManager.expired());

    world.list().removeNpcAt(5);
    world.list().removeNpcAt(-1);
    // The two calls before this one are out of range and change nothing, so position 0 is "b" and
    // only "d" is left.
    world.list().removeNpcAt(0);
    EXPECT_EQ(namesOf(world.list().npcs()), (std::vector<std::string>{"d"}));
}

TEST(NPCManagerListTest, ClearingKeepsOrReleasesTheCachedImages)
{
    for (const bool release : {false, true}) {
        SCOPED_TRACE(release ? "releaseImages" : "keep images");
        ManagerWorld world;
        const auto a = world.join({1, 1});
        const auto b = world.join({2, 1});
        world.list().loadImageByPath("asf/none/missing.asf");
        world.list().deathAlarms.push_back({{1, 1}, 1, 1, b, 2});
        // A plain element that is no character: clearing must empty the whole child list, not just
        // unlink the characters it knows.
        world.list().addChild(std::make_shared<Element>());

        world.list().clear(release);

        EXPECT_TRUE(world.list().npcs().empty());
        EXPECT_TRUE(world.list().children.empty());
        EXPECT_TRUE(world.list().deathAlarms.empty());
        // Without release the cached miss stays, although removing a single character would prune
        // it. Clearing therefore cannot be replaced by a loop over removeNpc where the images
        // should survive.
        EXPECT_EQ(world.list().imageCache().size(), release ? 0u : 1u);
        EXPECT_TRUE(a->ownerManager.expired());
        EXPECT_EQ(world.standing({2, 1}), 0);
    }
}

TEST(NPCManagerListTest, ClearingForgetsAsRemovalsInListOrderWould)
{
    ManagerWorld world;
    const auto first = world.join({1, 1});
    const auto second = world.join({2, 1});
    const auto third = world.join({3, 1});
    // Never added to the list, so clearing does not remove it and it remains a live target for the
    // second character.
    const auto outside = ManagerWorld::make({4, 1});
    // The first is gone before the second's removal could make it forget.
    first->currentCombatTarget = second;
    first->fighting = true;
    second->lastSeenTarget = first;
    second->hasLastSeen = true;
    second->currentCombatTarget = outside;
    second->fighting = true;
    third->lastCombatTarget = second;
    third->fighting = true;

    // Traced in list order: removing the first makes the second drop its last seen target;
    // removing the second makes the third drop its last attacker, and with nothing else held the
    // third disengages.
    world.list().clear(false);

    EXPECT_EQ(first->currentCombatTarget.lock(), second);
    EXPECT_TRUE(first->fighting);
    EXPECT_TRUE(second->lastSeenTarget.expired());
    EXPECT_FALSE(second->hasLastSeen);
    EXPECT_TRUE(second->fighting) << "a target outside the list keeps it engaged";
    EXPECT_TRUE(third->lastCombatTarget.expired());
    EXPECT_FALSE(third->fighting);
}

// Clearing takes the characters out of the element tree as removing each in
// list order would: no parent, clocks let go at their element times, the
// manager's listener count without theirs.
TEST(NPCManagerListTest, ClearingLeavesTheTreeAsRemovalsWould)
{
    // A snapshot of what either way of emptying leaves behind. It leaves out the size of npcs(),
    // which differs because removeNpc keeps the entries.
    struct Left {
        std::vector<bool> parented;
        std::vector<bool> clocked;
        std::vector<std::uint64_t> clockTimes;
        std::uint32_t managerListeners = 0;
        std::size_t children = 0;
        bool operator==(const Left&) const = default;
    };
    // Builds the same world each time, so the flag is the only difference between the two
    // snapshots.
    const auto leftBy = [](bool clear) {
        ManagerWorld world;
        std::vector<std::shared_ptr<NPC>> npcs;
        for (int i = 0; i < 3; ++i) {
            npcs.push_back(world.join({1 + i, 1}));
            // Gives 1000, 1007 and 1014, so a clock released with another character's time would
            // show.
            npcs.back()->elementTime = 1000 + 7 * static_cast<std::uint64_t>(i);
        }
        npcs[1]->listenerCount = 2;
        // The counts are set by hand on both sides, the manager's rising by the child's 2, so
        // taking that child out has to lower the manager's count by the same 2.
        world.list().listenerCount += 2;
        if (clear) {
            world.list().clear(false);
        } else {
            for (const auto& npc : npcs)
                world.list().removeNpc(npc);
        }
        Left left;
        for (const auto& npc : npcs) {
            // Either half of the link counts as still parented: the character's pointer to its
            // parent or the manager's entry for the character.
            left.parented.push_back(npc->parent != nullptr || isChildOf(world.list(), npc));
            left.clocked.push_back(npc->timer.getParent() != nullptr);
            left.clockTimes.push_back(npc->timer.getTime());
        }
        left.managerListeners = world.list().listenerCount;
        left.children = world.list().children.size();
        return left;
    };
    const Left removed = leftBy(false);
    EXPECT_TRUE(leftBy(true) == removed);
    // Equality alone would also pass if both ways left the same remains, so the expected result is
    // checked on its own too.
    EXPECT_EQ(removed.parented, std::vector<bool>(3, false));
    EXPECT_EQ(removed.clocked, std::vector<bool>(3, false));
}

TEST(NPCManagerListTest, FreeingAndDestroyingReleaseEverything)
{
    ManagerWorld world;
    const auto npc = world.join({1, 1});
    world.list().loadImageByPath("asf/none/missing.asf");
    world.list().freeResource();
    EXPECT_TRUE(world.list().npcs().empty());
    EXPECT_TRUE(world.list().imageCache().empty());
    EXPECT_TRUE(npc->ownerManager.expired());

    auto alone = std::make_shared<NPCManager>();
    const auto listed = ManagerWorld::make({1, 1});
    alone->addNpc(listed, false);
    // The character outlives its manager here. The weak owner expires by itself once the manager
    // is gone, but the parent pointer becomes null only if destruction resets it.
    alone.reset();
    EXPECT_TRUE(listed->ownerManager.expired());
    EXPECT_EQ(listed->parent, nullptr);
}

TEST(NPCManagerListTest, HoverFlagsAndTheHoveredIndex)
{
    ManagerWorld world;
    const auto absent = world.join({1, 1});
    const auto hovered = world.join({2, 1});
    absent->isHovered = true;
    // Flagged as hovered but not present, and first in the list, so the search has to pass over
    // index 0 and reach 1.
    absent->isPresent = false;
    hovered->isHovered = true;
    world.list().onEventsDone();
    EXPECT_EQ(world.list().hoveredNpcIndex, 1) << "the first shown hovered one";
    world.list().clearHoverFlags();
    EXPECT_FALSE(absent->isHovered);
    EXPECT_FALSE(hovered->isHovered);
    // The index is worked out from the flags by this call, so it runs again after they are cleared
    // to arrive at -1, the value for no hovered character.
    world.list().onEventsDone();
    EXPECT_EQ(world.list().hoveredNpcIndex, -1);
}

TEST(NPCManagerListTest, ConstructionSettings)
{
    NPCManager manager;
    EXPECT_EQ(manager.name, "NPC Manager");
    EXPECT_EQ(manager.priority, NPCManager::kPriority);
    EXPECT_EQ(manager.keepSorted, 0);
    EXPECT_EQ(manager.drawable, 0);
    EXPECT_EQ(manager.freeOnExit, 1);
    EXPECT_EQ(manager.hoveredNpcIndex, -1);
}

}  // namespace
