// The effect manager's frame: the serial, the characters' snapshots, the
// update order, effects added during the pass, the passes' read-ahead hint,
// super mode and removal.
#include "EffectManagerFixture.h"

#include "npc/core/NPC.h"
#include "player/core/Player.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using EffectTest::ActingEffect;
using EffectTest::EffectManagerTest;
using EffectTest::magicOfKind;

// Drives an effect manager, mostly through the fixture's frame(), and checks which effects receive
// time and updates, what the start of a frame records and what its end removes. Effects act in the
// middle of a pass through onUpdate, or get their state words set by hand before a removal pass
// runs. The manager keeps an effect in both effects() and children, so the removal tests compare
// the two lists. Tests that run several patterns on one manager empty it with freeResource()
// before each.
TEST_F(EffectManagerTest, IsAnUnsortedUndrawnChildOfPriority85)
{
    EXPECT_EQ(manager->name, "EffectManager");
    EXPECT_EQ(manager->priority, 85);
    EXPECT_EQ(manager->keepSorted, 0);
    EXPECT_EQ(manager->drawable, 0);
    EXPECT_EQ(manager->frameSerial(), 0u);
}

// The movement record is planted before the frame. The effect's scripted update does nothing that
// could refill it, so what is seen afterwards is what the start of the frame left. The serial goes
// from 0 to 1, and the player and the listed NPC carry that same number in their snapshots.
TEST_F(EffectManagerTest, FrameStartTakesSnapshotsAndClearsMovementRecords)
{
    auto npc = world->addNpc({3, 4});
    auto effect = add(magicOfKind(1));
    effect->passedTiles.push_back({1, 1});
    effect->frameStartValid = true;

    frame();
    EXPECT_EQ(manager->frameSerial(), 1u);
    EXPECT_TRUE(effect->passedTiles.empty());
    EXPECT_FALSE(effect->frameStartValid);
    // The casts give both pointers one type, without which the braced list could not deduce its
    // element type.
    for (NPC* character : {static_cast<NPC*>(world->player.get()), npc.get()}) {
        EXPECT_EQ(character->collisionSnapshot.serial, 1u);
        EXPECT_TRUE(character->collisionSnapshot.valid);
    }
    EXPECT_EQ(npc->collisionSnapshot.tile, (TileCoord{3, 4}));
    frame();
    EXPECT_EQ(manager->frameSerial(), 2u);
    EXPECT_EQ(npc->collisionSnapshot.serial, 2u);
}

// Each callback captures its own i by value but shares the order vector by reference, so the
// vector records the sequence in which the updates ran.
TEST_F(EffectManagerTest, EffectsUpdateInOrderOfAddition)
{
    std::vector<int> order;
    for (int i = 0; i < 4; ++i)
        add(magicOfKind(1))->onUpdate = [&order, i](ActingEffect&) { order.push_back(i); };
    frame();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(EffectManagerTest, ChildPrefetchFollowsAPassInListOrder)
{
    // The element passes ask the child filter about the effects in list
    // order; the hint follows them and finds nothing out of that order.
    std::vector<std::shared_ptr<ActingEffect>> listed;
    for (int i = 0; i < 6; ++i)
        listed.push_back(add(magicOfKind(1)));
    // Two full rounds, so that the step from the last effect back to the first is covered too: it
    // counts as the start of a new pass and is found.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& effect : listed)
            EXPECT_TRUE(manager->prefetchAfterChild(effect.get()));
    const auto stranger = std::make_shared<Effect>();
    struct Step {
        const char* what;
        const Element* child;
        bool found;
    };
    // The steps build on each other and cannot be reordered. The loops above ended on the last
    // effect, so asking for number 3 is out of order; asking for number 0 starts a pass, 1 follows
    // it, and 4 does not follow 1.
    const Step steps[] = {
        {"back within the list", listed[3].get(), false},
        {"a new pass", listed[0].get(), true},
        {"the next one", listed[1].get(), true},
        {"skipping ahead", listed[4].get(), false},
        {"an effect of no list", stranger.get(), false},
    };
    for (const Step& step : steps)
        EXPECT_EQ(manager->prefetchAfterChild(step.child), step.found) << step.what;
    // With the head removed, the second effect takes its place and starts a pass, even though the
    // last two questions found nothing.
    manager->removeEffect(listed[0]);
    EXPECT_TRUE(manager->prefetchAfterChild(listed[1].get())) << "the new first one";
    EXPECT_TRUE(manager->prefetchAfterChild(listed[2].get()));
}

// An effect that notes, at the end of its update, whether the manager
// watched was inside a pass.
class PassProbe : public Effect {
public:
    // While watched is null a call records false, so the probe can be set up and added before it
    // is told which manager to look at.
    void updateSoundPosition() override { sawPass = watched && watched->isInPass(); }

    EffectManager* watched = nullptr;
    bool sawPass = false;
};

TEST_F(EffectManagerTest, AnEffectUpdatesInsideThePassOfTheManagerListingIt)
{
    // The world's manager is found without a type check, any other one
    // with it: either way the effect's update runs inside its pass.
    const auto own = std::make_shared<EffectManager>();
    const struct {
        const char* what;
        EffectManager* owner;
    } cases[] = {{"the world's manager", manager.get()}, {"a manager of its own", own.get()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto probe = std::make_shared<PassProbe>();
        probe->Level = 1;
        probe->setMagic(magicOfKind(1), nullptr);
        probe->startFlight();
        c.owner->addEffect(probe);
        probe->watched = c.owner;
        // The update is called directly and not through frame(), so no pass of the manager is
        // running around it. The pass seen by the probe must come from the update itself and must
        // be closed again when it returns.
        probe->update();
        EXPECT_TRUE(probe->sawPass);
        EXPECT_FALSE(c.owner->isInPass());
        c.owner->removeEffect(probe);
    }
}

// The update pass walks a copy of the children, so an effect added by an update is not in it.
// Added in frame 1, the new effect is updated in frames 2 and 3, which gives 2 updates and a spawn
// serial of 1. The null check in the callback makes the launcher add just one.
TEST_F(EffectManagerTest, EffectAddedDuringTheUpdatePassWaitsForTheNextFrame)
{
    std::shared_ptr<ActingEffect> spawned;
    auto spawner = add(magicOfKind(1));
    spawner->onUpdate = [&](ActingEffect&) {
        if (!spawned) {
            spawned = EffectTest::actingEffect(magicOfKind(1));
            manager->addEffect(spawned);
        }
    };
    frame();
    frame();
    frame();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->spawnFrameSerial, 1u) << "carries the serial of the frame it was added in";
    EXPECT_EQ(spawned->updates, 2) << "not updated in the frame it was added in";
    EXPECT_EQ(manager->effects().back(), spawned);
}

// Built by hand because the fixture's add() calls startFlight(), which would hide whether
// addEffect() starts the effect. No frame has run, so the spawn serial changes from kNoFrameSerial
// to 0. The null argument is ignored, which leaves one listed effect.
TEST_F(EffectManagerTest, AddingRestartsTheClockButNeverStarts)
{
    auto effect = std::make_shared<ActingEffect>();
    effect->Level = 1;
    effect->setMagic(magicOfKind(1), nullptr);
    effect->Doing = 2;  // a launcher that wants a delay leaves it waiting
    effect->setTime(5000);
    EXPECT_EQ(effect->spawnFrameSerial, Effect::kNoFrameSerial);
    manager->addEffect(effect);
    manager->addEffect(nullptr);
    EXPECT_EQ(effect->Doing, 2);
    EXPECT_LT(effect->time(), 5000u);
    EXPECT_EQ(effect->spawnFrameSerial, 0u);
    EXPECT_EQ(effect->parent, manager.get());
    EXPECT_EQ(manager->effects().size(), 1u);
}

// Traces two clocks through single and common pauses. The running one gains 32 in the first two
// frames, nothing while all are paused, and 16 after the resume, so it ends at 48 over its start.
TEST_F(EffectManagerTest, PausedEffectClockStandsStill)
{
    auto running = add(magicOfKind(1));
    auto paused = add(magicOfKind(1));
    // A pause and resume with no frame between them must leave no trace: the running clock still
    // gains its full 32 below.
    manager->pauseAllEffects();
    manager->resumeAllEffects();
    paused->pauseTime(true);
    const std::uint64_t before = paused->time();
    const std::uint64_t runningBefore = running->time();
    frame(16);
    frame(16);
    EXPECT_EQ(paused->time(), before);
    EXPECT_EQ(running->time(), runningBefore + 32);
    manager->pauseAllEffects();
    frame(16);
    EXPECT_EQ(running->time(), runningBefore + 32);
    // Resuming all also releases the effect that was paused on its own, so its clock gains 16 in
    // the next frame. An individual pause does not outlast this call.
    manager->resumeAllEffects();
    frame(16);
    EXPECT_EQ(running->time(), runningBefore + 48);
    EXPECT_EQ(paused->time(), before + 16);
}

// ---- Super mode ----

TEST_F(EffectManagerTest, OnlyTheFirstSuperModeEffectPassesUntilItEnds)
{
    // MoveKind 23 puts the manager into super mode, and 1 is an ordinary kind. The plain effect is
    // listed first, so the effect that passes is chosen by its kind and not by being the head of
    // the list.
    auto plain = add(magicOfKind(1));
    auto first = add(magicOfKind(23));
    auto second = add(magicOfKind(23));
    auto user = world->addNpc({1, 1});
    first->User = user;
    EXPECT_EQ(manager->currentSuperModeEffect(), first);
    EXPECT_TRUE(manager->isSuperModeActive());
    EXPECT_TRUE(manager->isSuperModeEffect(first.get()));
    EXPECT_FALSE(manager->isSuperModeEffect(second.get()));
    EXPECT_EQ(manager->superModeUser(), user);

    const std::uint64_t plainTime = plain->time();
    const std::uint64_t secondTime = second->time();
    const std::uint64_t firstTime = first->time();
    frame(16);
    frame(16);
    EXPECT_EQ(first->updates, 2);
    EXPECT_EQ(first->time(), firstTime + 32);
    EXPECT_EQ(plain->updates, 0);
    EXPECT_EQ(second->updates, 0);
    EXPECT_EQ(plain->time(), plainTime) << "other clocks stand still";
    EXPECT_EQ(second->time(), secondTime);

    // Marking the first one finished hands super mode to the second before any removal has run.
    // The two frames that follow give the second its 2 updates, while the plain effect stays at 0.
    first->flags = Effect::kFinishedState;
    EXPECT_EQ(manager->currentSuperModeEffect(), second) << "a finished effect no longer counts";
    frame(16);  // the removal still runs in super mode
    EXPECT_EQ(manager->effects(), (std::vector<std::shared_ptr<Effect>>{plain, second}));
    frame(16);
    EXPECT_EQ(second->updates, 2);
    EXPECT_EQ(plain->updates, 0);
    EXPECT_EQ(manager->superModeUser(), nullptr) << "the second effect has no user";
}

// Both effects share one magic whose level 2 has an ordinary MoveKind. Raising the first effect's
// Level to 2 therefore ends its super mode while it stays listed, and the second takes over until
// it is removed. The kind is judged by the effect's present level, not by the one it was added
// with.
TEST_F(EffectManagerTest, SuperModeEndsWithItsLevelOrItsRemoval)
{
    auto magic = magicOfKind(23);
    magic->levels[2].MoveKind = 1;
    auto first = add(magic);
    auto second = add(magic);
    EXPECT_EQ(manager->currentSuperModeEffect(), first);
    first->Level = 2;
    EXPECT_EQ(manager->currentSuperModeEffect(), second);
    EXPECT_TRUE(manager->isSuperModeEffect(second.get()));
    manager->removeEffect(second);
    EXPECT_FALSE(manager->isSuperModeActive());
    EXPECT_EQ(manager->superModeUser(), nullptr);
    EXPECT_EQ(manager->currentSuperModeEffect(), nullptr);
    frame();
    EXPECT_EQ(first->updates, 1) << "everything passes again";
}

// The plain effect is listed before the launcher, so it gets its update in frame 1 before super
// mode begins. The new effect is not in that frame's copy of the children. In frame 2 only the
// super mode effect passes, which leaves all three with 1 update.
TEST_F(EffectManagerTest, SuperModeEffectAddedDuringThePassStartsAtOnce)
{
    std::shared_ptr<ActingEffect> super;
    auto plain = add(magicOfKind(1));
    auto launcher = add(magicOfKind(1));
    launcher->onUpdate = [&](ActingEffect&) {
        if (!super) {
            super = EffectTest::actingEffect(magicOfKind(23));
            manager->addEffect(super);
        }
    };
    frame();
    EXPECT_TRUE(manager->isSuperModeActive());
    frame();
    EXPECT_EQ(plain->updates, 1);
    EXPECT_EQ(launcher->updates, 1);
    EXPECT_EQ(super->updates, 1);
}

// ---- Removal ----

TEST_F(EffectManagerTest, RemovalPassDropsFinishedEffectsKeepingOrder)
{
    auto a = add(magicOfKind(1));
    auto b = add(magicOfKind(1));
    auto c = add(magicOfKind(1));
    auto d = add(magicOfKind(1));
    // The weak reference lets the test see b destroyed after its own pointer is dropped, while d
    // stays held by the test and shows the state of a removed effect that someone still owns.
    std::weak_ptr<Effect> gone = b;
    a->flags = 0x1234;
    b->flags = Effect::kFinishedState | Effect::kVanishingState;
    c->flags = Effect::kVanishingState;  // only the finished bit acts
    d->flags = Effect::kFinishedState;
    b.reset();
    manager->removeFinishedEffects();
    EXPECT_EQ(manager->effects(), (std::vector<std::shared_ptr<Effect>>{a, c}));
    EXPECT_EQ(manager->children, (std::vector<std::shared_ptr<Element>>{a, c}));
    EXPECT_EQ(a->flags, 0u) << "other bits are cleared";
    EXPECT_EQ(c->flags, 0u);
    EXPECT_TRUE(gone.expired()) << "destroyed once the manager lets go";
    EXPECT_EQ(d->parent, nullptr) << "a launcher's list still holds it";
    // The test's own pointer is the one owner left, so neither effects() nor children kept a
    // reference.
    EXPECT_EQ(d.use_count(), 1);
}

// The removal lets go of all finished effects together; each must end as a
// removal of its own would leave it: out of the children with the rest in
// order, without parent or parent clock, its listeners no longer counted,
// and destroyed once nobody else holds it.
TEST_F(EffectManagerTest, RemovalPassLeavesEachFinishedEffectAsASingleRemovalWould)
{
    // Per effect: 'F' finished, 'L' a listener that stays, 'X' a finished
    // listener, '.' stays.
    const std::vector<const char*> patterns{"", ".", "F", "....", "FFFF", ".F.F.F", "FF..FF", "LXL.XF", "XXXX.L"};
    for (const std::string pattern : patterns) {
        SCOPED_TRACE(pattern);
        manager->freeResource();
        std::vector<std::shared_ptr<ActingEffect>> listed;
        std::vector<std::shared_ptr<Element>> expectedChildren;
        std::vector<std::weak_ptr<Effect>> finished;
        std::uint32_t listeners = 0;
        for (char mark : pattern) {
            auto effect = add(magicOfKind(1));
            // Gives each effect its own clock value, 0, 40, 80 and so on, so the check below can
            // tell that losing the parent clock does not change the time an effect reports.
            effect->elementTime = 40 * listed.size();
            if (mark == 'L' || mark == 'X')
                effect->setPointerListener(true);
            if (mark == 'F' || mark == 'X') {
                effect->flags = Effect::kFinishedState;
                // Finished effects are noted by weak reference, since a strong one would keep them
                // from being destroyed. Those that stay may be held strongly in expectedChildren.
                finished.push_back(effect);
            } else {
                expectedChildren.push_back(effect);
                listeners += mark == 'L' ? 1 : 0;
            }
            listed.push_back(effect);
        }
        // For "LXL.XF" the first three stay held. Entries 1, 4 and 5 are finished, so 4 and 5 are
        // destroyed while 1 survives without a parent. Entries 0, 2 and 3 remain as children, and
        // the listener count is 2.
        const std::size_t held = listed.size() / 2;  // a launcher still holds the first half
        for (std::size_t i = held; i < listed.size(); ++i)
            listed[i].reset();

        manager->removeFinishedEffects();

        EXPECT_EQ(manager->children, expectedChildren);
        std::vector<std::shared_ptr<Element>> listedNow(manager->effects().begin(), manager->effects().end());
        EXPECT_EQ(listedNow, expectedChildren);
        EXPECT_EQ(manager->listenerCount, listeners);
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const bool gone = pattern[i] == 'F' || pattern[i] == 'X';
            // From here on the test's pointers were reset, so there is nothing to look at through
            // listed.
            if (i >= held) {
                continue;
            }
            SCOPED_TRACE(i);
            EXPECT_EQ(listed[i]->parent, gone ? nullptr : manager.get());
            EXPECT_EQ(listed[i]->timer.getParent() == nullptr, gone);
            EXPECT_EQ(listed[i]->time(), 40 * i);
        }
        // The finished vector has entries for 'F' and 'X' marks only, so k advances apart from i.
        // In "LXL.XF", k values 0, 1 and 2 belong to effects 1, 4 and 5. The increment inside the
        // macro is sound because EXPECT_EQ evaluates its arguments once.
        for (std::size_t i = 0, k = 0; i < pattern.size(); ++i) {
            if (pattern[i] == 'F' || pattern[i] == 'X') {
                EXPECT_EQ(finished[k++].expired(), i >= held) << "effect " << i;
            }
        }
    }
}

// The manager's update ends most frames in one walk over the effects; the
// words it clears on the way must look untouched to whatever the collision
// and removal passes call, as when those passes walk from the head.
TEST_F(EffectManagerTest, FrameEndShowsEachStateWordAsTheFrameLeftItUntilTheRemovalTakesIt)
{
    // An effect whose release notes the state words of the listed effects.
    class WatchingEffect : public ActingEffect {
    public:
        // Looks only once: watched is cleared after the first look, so a later release of the same
        // effect adds no further words. The base call keeps the real release in effect.
        void releaseFollowedNpc(bool kill) override
        {
            if (watched)
                for (const auto& effect : *watched)
                    seen.push_back(effect->flags);
            watched = nullptr;
            Effect::releaseFollowedNpc(kill);
        }

        const std::vector<std::shared_ptr<Effect>>* watched = nullptr;
        std::vector<std::uint32_t> seen;
    };

    // Per effect: 'W' waiting, 'V' waiting with the vanishing bit, 'M' in
    // flight with it, 'F' finished (at most one, the watcher).
    const std::vector<std::string> patterns{"", "WWW", "VWV", "F", "VF", "FV", "VVFVV", "WMVV", "VMVFV", "VFVMV"};
    const auto magic = magicOfKind(1);
    for (const std::string& pattern : patterns) {
        SCOPED_TRACE(pattern);
        manager->freeResource();
        std::vector<std::shared_ptr<Effect>> listed;
        std::shared_ptr<WatchingEffect> watcher;
        for (const char mark : pattern) {
            auto effect = std::make_shared<WatchingEffect>();
            effect->Level = 1;
            effect->setMagic(magic, nullptr);
            effect->startFlight();
            manager->addEffect(effect);
            // State is set after startFlight() and addEffect(), so neither of them can overwrite
            // the waiting state or the bits under test.
            effect->Doing = mark == 'M' ? 0 : 2;
            effect->flags = mark == 'V' || mark == 'M' ? Effect::kVanishingState : 0;
            if (mark == 'F') {
                effect->flags = Effect::kFinishedState;
                // Points at the test's own list, not the manager's. It is still being filled here
                // but is complete when update() runs, and the manager's removal does not shrink
                // it, so the watcher sees one word per mark.
                effect->watched = &listed;
                watcher = effect;
            }
            listed.push_back(effect);
        }

        manager->update();

        for (const auto& effect : manager->effects())
            EXPECT_EQ(effect->flags, 0u);
        EXPECT_EQ(manager->effects().size(), pattern.size() - (watcher ? 1 : 0));
        if (!watcher)
            continue;
        // From the head up to the finished effect the words are taken; the
        // rest wait for the removal to reach them.
        const std::size_t finished = pattern.find('F');
        // Must stop the test on a mismatch, because the loop below indexes seen by the pattern's
        // length.
        ASSERT_EQ(watcher->seen.size(), pattern.size());
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            SCOPED_TRACE(i);
            // For "VFVMV" the finished effect is number 1. Words 0 and 1 read as 0, the finished
            // effect's own included, while 2, 3 and 4 still show the vanishing bit. For "VMVFV"
            // only the last one does.
            const bool vanishing = i > finished && (pattern[i] == 'V' || pattern[i] == 'M');
            EXPECT_EQ(watcher->seen[i], vanishing ? Effect::kVanishingState : 0u);
        }
    }
    manager->freeResource();
}

// An effect listed twice: its first entry is the one removed (and its
// flags cleared), so the second entry stays listed but is no child.
TEST_F(EffectManagerTest, RemovalPassTakesTheFirstEntryOfAnEffectListedTwice)
{
    auto a = add(magicOfKind(1));
    auto twice = add(magicOfKind(1));
    manager->addEffect(twice);
    twice->flags = Effect::kFinishedState;
    manager->removeFinishedEffects();
    EXPECT_EQ(manager->effects(), (std::vector<std::shared_ptr<Effect>>{a, twice}));
    EXPECT_EQ(manager->children, (std::vector<std::shared_ptr<Element>>{a}));
    EXPECT_EQ(twice->parent, nullptr);
}

// Both effects share a tile, so a finished effect left in the list would appear in the tile index
// as a second position beside 0.
TEST_F(EffectManagerTest, EffectFinishingInItsUpdateIsGoneAfterTheFrame)
{
    auto stays = add(magicOfKind(1), {2, 2});
    auto ends = add(magicOfKind(1), {2, 2});
    ends->onUpdate = [](ActingEffect& self) { self.flags = Effect::kFinishedState; };
    frame();
    EXPECT_EQ(manager->effects(), (std::vector<std::shared_ptr<Effect>>{stays}));
    EXPECT_EQ(manager->children.size(), 1u);
    EXPECT_EQ(manager->indexEffectsByTile(0, 0, 4, 4).at({2, 2}), (std::vector<std::size_t>{0}));
}

// The unlisted effect and the null leave all three in place. The test still owns b after its
// removal, which lets it check that the parent was cleared.
TEST_F(EffectManagerTest, RemoveEffectTakesTheListedEffectAndIgnoresOthers)
{
    auto a = add(magicOfKind(1));
    auto b = add(magicOfKind(1));
    auto c = add(magicOfKind(1));
    auto unlisted = EffectTest::actingEffect(magicOfKind(1));
    manager->removeEffect(unlisted);
    manager->removeEffect(nullptr);
    EXPECT_EQ(manager->effects().size(), 3u);
    manager->removeEffect(manager->effects()[1]);  // a reference into the list itself
    EXPECT_EQ(manager->effects(), (std::vector<std::shared_ptr<Effect>>{a, c}));
    EXPECT_EQ(manager->children, (std::vector<std::shared_ptr<Element>>{a, c}));
    EXPECT_EQ(b->parent, nullptr);
}

// The grid reference is taken before the release and read after it, so the index object must
// survive with its shape of 3 by 3 cells. The serial keeps the 2 frames already run, and the
// MoveKind 23 effect is there to show that super mode ends with the lists.
TEST_F(EffectManagerTest, FreeResourceEmptiesTheListsButKeepsSerialAndGrid)
{
    add(magicOfKind(1), {1, 1});
    add(magicOfKind(23), {1, 1});
    frame();
    frame();
    const EffectTileIndex& grid = manager->indexEffectsByTile(0, 0, 3, 3);
    manager->freeResource();
    EXPECT_TRUE(manager->effects().empty());
    EXPECT_TRUE(manager->children.empty());
    EXPECT_TRUE(manager->trails().empty());
    EXPECT_TRUE(manager->delayedEffects().empty());
    EXPECT_FALSE(manager->isSuperModeActive());
    EXPECT_EQ(manager->frameSerial(), 2u);
    EXPECT_EQ(grid.columnCount, 3);
    EXPECT_EQ(grid.tiles.size(), 9u);
    add(magicOfKind(1));
    EXPECT_EQ(manager->effects().size(), 1u) << "the manager can be filled again";
}

}  // namespace
