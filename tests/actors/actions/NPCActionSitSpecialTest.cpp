/*
 * Checks two actions a character performs on the spot: sitting, which plays a sit-down and then
 * stays seated, and the special action, which plays once and returns to Stand. A seated player
 * trades thew for mana in ticks and stands up when mana is full, thew runs short or another action
 * is queued, while a plain character just stays seated. The tests give sprites of known length,
 * set elementTime, enter the state and then call frame with absolute times, because the checks
 * depend on which millisecond a phase ends.
 */
#include "IdleStateWorld.h"

#include "actors/actions/NPCActionKind.h"
#include "actors/actions/NPCActionSit.h"

#include <gtest/gtest.h>

namespace {

using IdleStateTest::IdleWorld;

// Sit-down of 100 ms (4 frames of 25 ms).
constexpr std::uint64_t kSitDownMs = 100;

void giveSitSprite(NPC& npc)
{
    // Four frames of 25 ms have to add up to kSitDownMs, from which the tests compute their frame
    // times.
    npc.actionResources[ActionResourceIndex::Sit].image = IdleStateTest::idleSprite(4, 25);
}

// Runs the clock over the exact end of the sit-down: at 1100 the state is still Sit, at 1101 it is
// Seated. Through both phases actionKind holds the opposite kind, so the two values must not be
// taken for each other.
TEST(NPCActionSitTest, SitsDownThenStaysSeatedAndRefusesASecondSit)
{
    IdleWorld world;
    auto npc = world.addNpc({5, 5}, 0);
    giveSitSprite(*npc);
    npc->elementTime = 1000;
    npc->actionController->request(NPCActionKind::Sit, false);
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Sit);
    EXPECT_EQ(npc->actionKind, NPCActionKind::Seated) << "the mirror holds the other kind while sitting down";
    EXPECT_EQ(npc->sounds, std::vector<std::int32_t>{NPCActionKind::Sit});

    IdleWorld::frame(*npc, 1000 + kSitDownMs);
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Sit) << "t = D is still the sit-down";
    const auto changes = npc->actionController->changeCounter();
    // Both sit kinds are asked for, since either could otherwise restart the sit-down.
    npc->actionController->request(NPCActionKind::Seated, false);
    npc->actionController->request(NPCActionKind::Sit, false);
    EXPECT_EQ(npc->actionController->changeCounter(), changes) << "a second sit request is refused";

    IdleWorld::frame(*npc, 1001 + kSitDownMs);
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Seated);
    EXPECT_EQ(npc->actionKind, NPCActionKind::Sit);
    // The seated phase is dated from the end of the sit-down, 1100, and not from the frame at 1101
    // that noticed it, so a late frame does not shift the clock.
    EXPECT_EQ(npc->actionStartTime, 1000 + kSitDownMs);

    IdleWorld::frame(*npc, 60000);
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Seated) << "a character stays seated";
    std::int32_t x = 0;
    std::int32_t y = 0;
    EXPECT_EQ(npc->actionController->draw(x, y).index, 3) << "seated shows the last frame";
}

// One starting condition of a player and what two frames make of it; manaAfter and thewAfter are
// read after the second frame and so include both ticks.
struct SeatedRow {
    const char* name;
    std::int32_t maxMana;
    std::int32_t mana;
    std::int32_t thew;
    bool cheat;
    bool queued;
    // After the first frame past the sit-down and one more 200 ms frame.
    bool standsAtSitDownEnd;
    bool standsAfterTick;
    std::int32_t manaAfter;
    std::int32_t thewAfter;
    bool tiredNotice;
};

// The first tick comes in the same frame that ends the sit-down. A tick costs 5 thew: with 10
// thew, mana goes 100, 105, 110 and thew 10, 5, 0, and the player is still seated; with 5, the
// second tick finds nothing to pay with, so the player stands and gets the notice. With full mana
// no tick is paid for. A queued action lets the first tick through, giving 105 and 95, and then
// stands the player in that frame.
TEST(NPCActionSitTest, SeatedPlayerConvertsThewIntoMana)
{
    const SeatedRow rows[] = {
        {"full mana", 1000, 1000, 100, false, false, true, true, 1000, 100, false},
        {"thew 10 pays twice", 1000, 100, 10, false, false, false, false, 110, 0, false},
        {"thew 5 pays then tires", 1000, 100, 5, false, false, false, true, 105, 0, true},
        {"thew 4 tires at once", 1000, 100, 4, false, false, true, true, 100, 4, true},
        {"gain at 2000", 2000, 100, 100, false, false, false, false, 116, 90, false},
        {"gain at 1375", 1375, 100, 100, false, false, false, false, 112, 90, false},
        {"cheat keeps thew", 1000, 100, 0, true, false, false, false, 110, 0, false},
        {"queued action", 1000, 100, 100, false, true, true, true, 105, 95, false},
        // The player's mana change clamps the gain to the maximum.
        {"full after one tick", 1000, 996, 100, false, false, true, true, 1000, 95, false},
    };
    for (const SeatedRow& row : rows) {
        SCOPED_TRACE(row.name);
        IdleWorld world;
        auto& player = *world.player;
        giveSitSprite(player);
        player.maxMana = row.maxMana;
        // The player's thew and mana changes clamp to its effective maxima.
        player.effective.ManaMax = row.maxMana;
        // Well above the thew in the rows, so this limit does not affect the results.
        player.effective.ThewMax = 1000;
        player.Mana = row.mana;
        player.Thew = row.thew;
        player.cheat = row.cheat;
        player.queued = row.queued;
        player.elementTime = 1000;
        player.actionController->request(NPCActionKind::Sit, false);
        IdleWorld::frame(player, 1001 + kSitDownMs);
        EXPECT_EQ(player.actionController->currentKind() == NPCActionKind::Stand, row.standsAtSitDownEnd);
        // A 200 ms frame gives one tick only, and the tick clock moves by 40.
        IdleWorld::frame(player, 1301 + kSitDownMs);
        EXPECT_EQ(player.actionController->currentKind() == NPCActionKind::Stand, row.standsAfterTick);
        // Checked just for a player still seated, because actionStartTime serves as the tick clock
        // there: it reads 1140 although the frame is at 1301.
        if (!row.standsAfterTick) {
            EXPECT_EQ(player.actionStartTime, 1000 + kSitDownMs + 40);
        }
        EXPECT_EQ(player.Mana, row.manaAfter);
        EXPECT_EQ(player.Thew, row.thewAfter);
        EXPECT_EQ(!world.manager->notices.empty(), row.tiredNotice);
        if (row.tiredNotice) {
            // The whole list is compared, so a second notice from the frame after standing up
            // would fail the row with thew 4.
            EXPECT_EQ(world.manager->notices, std::vector<std::string>{"体力不足!"});
        }
    }
}

// Shows that the queue is looked at in a frame without a tick too. The clock starts at 1100 and a
// tick moves it by 40, so the frames at 1110 and 1120 come too early for another one; mana stays
// at 105, yet the player stands.
TEST(NPCActionSitTest, QueuedActionStandsThePlayerWithNoTickDue)
{
    IdleWorld world;
    auto& player = *world.player;
    giveSitSprite(player);
    player.Mana = 100;
    player.Thew = 100;
    player.effective.ManaMax = 1000;
    player.effective.ThewMax = 1000;
    player.elementTime = 1000;
    player.actionController->request(NPCActionKind::Sit, false);
    IdleWorld::frame(player, 1001 + kSitDownMs);
    IdleWorld::frame(player, 1010 + kSitDownMs);
    ASSERT_EQ(player.actionController->currentKind(), NPCActionKind::Seated);
    // Queued only now, since a queue present at the end of the sit-down would have stood the
    // player up there.
    player.queued = true;
    IdleWorld::frame(player, 1020 + kSitDownMs);
    EXPECT_EQ(player.actionController->currentKind(), NPCActionKind::Stand);
    EXPECT_EQ(player.Mana, 105) << "only the first tick ran";
}

// The gain fits the maximum divided by 250: 1375 gives 5.5 and becomes 6, 2125 gives 8.5 and
// becomes 9. 1000 would give 4 and is raised to 5, and so is a maximum of 0.
TEST(NPCActionSitTest, ManaGainIsAtLeastFiveAndRoundsHalfAway)
{
    const std::pair<std::int32_t, std::int32_t> rows[] = {{0, 5}, {1000, 5}, {1250, 5}, {1375, 6},
                                                          {2000, 8}, {2125, 9}, {100000, 400}};
    for (const auto& [maxMana, gain] : rows)
        EXPECT_EQ(NPCActionSit::manaGainPerTick(maxMana), gain) << maxMana;
}

// Sweeps the requests by number and detects acceptance by a changed counter; Hide gets its own
// request after the loop.
TEST(NPCActionSpecialTest, AcceptsOnlyHurtDeathAndHideAndLeavesByForce)
{
    IdleWorld world;
    auto npc = world.addNpc({5, 5}, 0);
    npc->actionResources[ActionResourceIndex::Special].image = IdleStateTest::idleSprite(4, 50);
    for (std::int32_t kind = -1; kind <= 26; ++kind) {
        // Forced anew for each number, because an accepted request has left the special action.
        npc->actionController->forceAction(NPCActionKind::Special);
        ASSERT_EQ(npc->actionController->currentKind(), NPCActionKind::Special);
        const auto changes = npc->actionController->changeCounter();
        npc->actionController->request(kind, false);
        const bool accepted = npc->actionController->changeCounter() != changes;
        EXPECT_EQ(accepted, kind == 9 || kind == 11) << kind;
    }
    npc->actionController->forceAction(NPCActionKind::Special);
    npc->actionController->request(NPCActionKind::Hide, false);
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Hide);
    npc->actionController->forceAction(NPCActionKind::Special);
    // No time passes between the two calls, so it is the force and not the end of the animation
    // that leads to Stand.
    npc->actionController->forceAction(NPCActionKind::Stand);
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Stand);
}

// Four frames of 50 ms last from 1000 to 1200. The frame at exactly 1200 already stands the
// character, unlike the sit-down, which still holds at its full length.
TEST(NPCActionSpecialTest, PlaysOnceSilentlyThenStands)
{
    IdleWorld world;
    auto npc = world.addNpc({5, 5}, 0);
    npc->actionResources[ActionResourceIndex::Special].image = IdleStateTest::idleSprite(4, 50);
    npc->elementTime = 1000;
    // Empties the list so that the check after the entry sees just what the special action adds.
    npc->sounds.clear();
    npc->actionController->forceAction(NPCActionKind::Special);
    EXPECT_TRUE(npc->sounds.empty()) << "no sound on enter";
    EXPECT_EQ(npc->GameElement::actionDuration, 200u);
    IdleWorld::frame(*npc, 1199);
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Special);
    IdleWorld::frame(*npc, 1200);
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Stand);

    // Without a sprite it lasts nothing.
    auto bare = world.addNpc({8, 8}, 0);
    bare->elementTime = 500;
    bare->actionController->forceAction(NPCActionKind::Special);
    // The frame carries the start time itself: with a length of zero, no elapsed time is needed to
    // end the action.
    IdleWorld::frame(*bare, 500);
    EXPECT_EQ(bare->actionController->currentKind(), NPCActionKind::Stand);
}

// The animation is over at 1200, but the frame that notices it comes at 1230, and that later time
// is what the recovery is reset to. The frame at 1150 makes sure no reset happens while the action
// is playing.
TEST(NPCActionSpecialTest, PlayerRecoversFromTheEndOfTheSpecialAction)
{
    IdleWorld world;
    auto& player = *world.player;
    player.actionResources[ActionResourceIndex::Special].image = IdleStateTest::idleSprite(4, 50);
    player.elementTime = 1000;
    player.actionController->forceAction(NPCActionKind::Special);
    IdleWorld::frame(player, 1150);
    EXPECT_TRUE(player.recoveryResets.empty());
    IdleWorld::frame(player, 1230);
    EXPECT_EQ(player.recoveryResets, std::vector<std::uint64_t>{1230});
    EXPECT_EQ(player.actionController->currentKind(), NPCActionKind::Stand);
}

// Death runs from 500 to 1500 here, so the frame at 900 falls in the middle of it. The special
// action has no sprite and would have ended at once; after being replaced, it must not bring the
// character back to Stand.
TEST(NPCActionSpecialTest, DyingCharacterIsNotStoodUp)
{
    IdleWorld world;
    auto npc = world.addNpc({5, 5}, 0);
    // A death that is still playing when the special action would have ended.
    npc->actionResources[ActionResourceIndex::Death].image = IdleStateTest::idleSprite(4, 250);
    npc->elementTime = 500;
    npc->actionController->forceAction(NPCActionKind::Special);
    npc->actionController->forceAction(NPCActionKind::Death);
    IdleWorld::frame(*npc, 900);
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Death);
}

}  // namespace
