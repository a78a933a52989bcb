// MoveKind 15 on the running offscreen engine: the strike plays in a nested
// loop while the world stands still, then hits every hostile character in
// view; inside the effect manager's passes it waits for the next frame.
#include "CharacterLauncherFixture.h"

#include "FakeClock.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/actions/NPCActionKind.h"
#include "engine/Engine.h"
#include "game/GameManager.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "ui/element/Element.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using CharacterLauncherTest::characterMagic;

// The clock moves by this step before each update, so frame counts turn straight into time: 10
// frames cover the 200 ms of the super-mode image that strikeMagic builds.
constexpr std::uint64_t kStrikeFrameMs = 20;
// A loop past this many frames is stuck: the program is made to quit.
constexpr int kStrikeFrameLimit = 400;

// A character that tells the test when it is struck.
class WatchedNpc : public TestSupport::RecordingNpc {
public:
    // The base call runs first, so its record of the hit is in place before the callback, which
    // may itself launch another strike.
    void hitByEffect(const std::shared_ptr<Effect>& effect) override
    {
        RecordingNpc::hitByEffect(effect);
        if (onHit)
            onHit();
    }
    // Same order as hitByEffect: record, then callback. The reaction test uses it to launch a
    // strike while the collision pass is still running.
    void onEffectHitFollowUp(const std::shared_ptr<Effect>& effect, std::int32_t roll) override
    {
        RecordingNpc::onEffectHitFollowUp(effect, roll);
        if (onFollowUp)
            onFollowUp();
    }
    // Left empty, a callback is skipped. The tests store closures that refer to their own local
    // variables, so a character must not be struck after those variables are gone.
    std::function<void()> onHit;
    std::function<void()> onFollowUp;
};

// The root the tests run: it holds the world and ends its own loop after
// the frames asked for.
class StrikeScene : public Element {
public:
    // The count drops before it is tested, so framesLeft = 30 leaves the loop during the 30th
    // update, and a count of 0 or 1 leaves it during the first.
    void update() override
    {
        if (--framesLeft <= 0)
            exitLoop(0);
    }
    int framesLeft = 0;
};

// One engine start serves the whole suite, while the global Element state and the frame hook are
// set up and taken down around each test. The hook drives the clock in nested loops too, which is
// why a plain strike() call moves `frames` without any scene running.
class ScreenStrike : public CharacterLauncherTest::CharacterLauncherWorld {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(Engine::getInstance().init("screen strike test", 640, 480, FullScreenMode::Windowed,
                                             FullScreenSolutionMode::FixedResolution, 0),
                  0);
    }
    static void TearDownTestSuite() { Engine::getInstance().shutdown(); }

    void SetUp() override
    {
        Element::resetGlobals();
        world.manager->resetTimeTree();
        world.manager->drawable = 0;
        // The order matters: time moves and the frame is counted before everyFrame looks at the
        // world, and the limit comes last. The hook captures `this`, so it must be removed before
        // the fixture dies.
        Element::setBeforeUpdateHook([this](Engine*) {
            clock.advance(kStrikeFrameMs);
            ++frames;
            if (everyFrame)
                everyFrame();
            if (frames > kStrikeFrameLimit) {
                // Recording a failure does not stop a loop, so the quit request is what gets the
                // test out. At 20 ms a frame, 400 frames stand for 8 seconds of clock time.
                ADD_FAILURE() << "the loop did not end";
                Element::requestQuit();
            }
        });
        // The default caster is an Enemy, which makes the player and the Friend characters its
        // targets.
        user = watched({12, 30}, NPCKind::Fighter, NPCRelation::Enemy);
    }

    void TearDown() override
    {
        // An empty function takes out the hook that points into this fixture. The world manager is
        // then detached from the scene, and the globals are reset last, once neither is needed.
        Element::setBeforeUpdateHook({});
        if (scene)
            scene->removeChild(world.manager);
        Element::resetGlobals();
    }

    // The default relation, Friend, is hostile to `user`. The character is held by the world's
    // list as well as by the returned pointer, so a test that loops has to remove it from the list
    // itself.
    std::shared_ptr<WatchedNpc> watched(TileCoord tile, std::int32_t kind = NPCKind::Fighter,
                                        std::int32_t relation = NPCRelation::Friend)
    {
        auto npc = std::make_shared<WatchedNpc>();
        npc->Kind = kind;
        npc->Relation = relation;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        world.npcs->add(npc);
        return npc;
    }

    // The images fix the times checked below: 5 frames of 40 ms give a 200 ms super-mode image,
    // and 3 frames of 50 ms a 150 ms vanish image.
    static std::shared_ptr<Magic> strikeMagic(const std::string& file = "strike.ini")
    {
        return characterMagic(15, file, [](Magic& magic) {
            TestSupport::MagicSpriteBuilder(magic).superMode(5, 1, 40).vanish(3, 1, 50);
        });
    }

    // Outside a pass this returns after the nested loop has ended and the hits are dealt, so a
    // caller can check them at once. Inside a pass it returns with the work merely queued.
    EffectList strike(const std::shared_ptr<Magic>& magic, const std::shared_ptr<GameElement>& by)
    {
        auto context = makeMagicDispatchContext(magic);
        EffectList result;
        Magic::launchScreenStrike(result, argumentsFor(magic, by, by->tile(), context));
        return result;
    }

    // Whether the world's three clocks and every effect but the strike stand.
    bool worldStandsStill(const std::shared_ptr<Effect>& except)
    {
        const GameManager& game = *world.manager;
        bool still = game.npcManager()->isTimePaused() && game.player()->isTimePaused() &&
                     game.objectManager()->isTimePaused();
        for (const std::shared_ptr<Effect>& effect : effects().effects())
            if (effect && effect != except)
                still = still && effect->isTimePaused();
        return still;
    }

    // This is not the opposite of worldStandsStill: a single paused clock or effect is enough, and
    // the effect manager's own pause counts too, so a false result means that everything checked
    // was released.
    bool anythingPaused()
    {
        const GameManager& game = *world.manager;
        bool paused = game.npcManager()->isTimePaused() || game.player()->isTimePaused() ||
                      game.objectManager()->isTimePaused() || effects().isTimePaused();
        for (const std::shared_ptr<Effect>& effect : effects().effects())
            paused = paused || (effect && effect->isTimePaused());
        return paused;
    }

    // Runs the world under a scene for `count` outer frames.
    void runFrames(int count)
    {
        // The scene is built on the first call and kept in the fixture, because TearDown has to
        // detach the world manager from it.
        if (!scene) {
            scene = std::make_shared<StrikeScene>();
            scene->addChild(world.manager);
        }
        scene->framesLeft = count;
        scene->run();
    }

    EngineTest::FakeClock clock;
    int frames = 0;
    // Runs inside whichever loop is active. An exception thrown here leaves through that loop,
    // which the exception test relies on.
    std::function<void()> everyFrame;
    std::shared_ptr<WatchedNpc> user;
    std::shared_ptr<StrikeScene> scene;
};

TEST_F(ScreenStrike, PlaysWhileTheWorldStandsStillThenHitsInOrder)
{
    // Both turns share one world. The player's hits are cleared at the start and the turn's
    // characters removed at the end, but marks left by the first turn stay listed, so effects are
    // counted from `before`.
    for (const bool partnersFight : {true, false}) {
        SCOPED_TRACE(partnersFight);
        global().partnerCombat = partnersFight;
        player->hits.clear();
        auto friendNear = watched({14, 32});
        auto partner = watched({13, 28}, NPCKind::Partner);
        // Counted from the user's tile, 768 is more than the 640 pixels of width and 544 more than
        // the 480 pixels of height given to the engine.
        auto tooFarAcross = watched({24, 30});   // 12 tiles = 768 px across
        auto tooFarDown = watched({12, 64});     // 34 rows = 544 px down
        auto dying = watched({12, 32});
        dying->actionKind = NPCActionKind::Death;
        auto hidden = watched({12, 34});
        hidden->actionKind = NPCActionKind::Hide;
        auto fellowEnemy = watched({11, 30}, NPCKind::Fighter, NPCRelation::Enemy);
        auto plain = watched({11, 31}, NPCKind::Plain);
        auto bystander = effects().effects().empty() ? nullptr : effects().effects().front();

        std::vector<std::string> order;
        bool stillDuring = true;
        bool movingAtHits = true;
        std::shared_ptr<Effect> main;
        // The strike's own effect is recognised by Doing 3. Since `main` must be set for the check
        // to hold, a frame that runs before that effect is listed fails the test as well.
        everyFrame = [&] {
            for (const auto& effect : effects().effects())
                if (effect && effect->Doing == 3)
                    main = effect;
            stillDuring = stillDuring && main && worldStandsStill(main);
        };
        const auto noteHit = [&](const char* name) {
            // `name` is copied because it is a parameter of the outer lambda and is gone by the
            // time of the hit; the other captures refer to variables of this loop turn.
            return [&, name] {
                order.push_back(name);
                // By the time a hit arrives, the character and player clocks must already run
                // again, so the pause has to be lifted before the first target is struck.
                movingAtHits = movingAtHits && !world.manager->npcManager()->isTimePaused() &&
                               !world.manager->player()->isTimePaused();
            };
        };
        friendNear->onHit = noteHit("friend");
        partner->onHit = noteHit("partner");
        frames = 0;
        const std::size_t before = effects().effects().size();

        const EffectList result = strike(strikeMagic(), user);

        EXPECT_TRUE(result.empty());
        ASSERT_NE(main, nullptr);
        // The two bounds allow 10 to 13 frames, 200 to 260 ms: the image may not be cut short, and
        // a few frames of slack are left for starting and ending the loop.
        EXPECT_GE(frames * kStrikeFrameMs, 200u) << "the super-mode image plays out";
        EXPECT_LE(frames * kStrikeFrameMs, 200u + 3 * kStrikeFrameMs);
        EXPECT_TRUE(stillDuring);
        EXPECT_TRUE(movingAtHits);
        EXPECT_FALSE(anythingPaused());
        EXPECT_FALSE(listed(main)) << "the main effect is removed";
        ASSERT_EQ(player->hits.size(), 1u) << "the player first";
        // `main` still owns the effect after the manager has dropped it, so lock() can return it
        // here.
        EXPECT_EQ(player->hits[0].lock(), main);
        EXPECT_EQ(order, partnersFight ? (std::vector<std::string>{"friend", "partner"})
                                       : std::vector<std::string>{"friend"});
        // Each is spared for its own reason: out of view across or down, dying, hidden, on the
        // caster's side, of the Plain kind, or the caster itself.
        for (const auto& untouched : {tooFarAcross, tooFarDown, dying, hidden, fellowEnemy, plain, user})
            EXPECT_TRUE(untouched->parasiticHits.empty());
        EXPECT_EQ(friendNear->parasiticHits.size(), 1u);
        // One vanishing mark on each target, none handed back.
        const std::size_t marks = partnersFight ? 3u : 2u;
        // The player carries a mark too: player, friend and partner make 3, and without partner
        // combat player and friend make 2.
        ASSERT_EQ(effects().effects().size(), before + marks);
        const auto& list = effects().effects();
        // New effects are appended, so the marks begin at `before` and follow the order of the
        // hits, player first.
        for (std::size_t i = before; i < list.size(); ++i) {
            EXPECT_EQ(list[i]->Doing, 1);
            EXPECT_EQ(list[i]->LifeTime, 150u) << "the vanish image";
            EXPECT_EQ(list[i]->User, user);
        }
        EXPECT_EQ(list[before]->tile(), player->tile());
        EXPECT_EQ(list[before + 1]->tile(), friendNear->tile());
        (void)bystander;
        // Without this the next turn would find the old characters still in view, with callbacks
        // that refer to variables already destroyed.
        for (const auto& npc : {friendNear, partner, tooFarAcross, tooFarDown, dying, hidden, fellowEnemy, plain})
            world.npcs->remove(npc);
    }
}

TEST_F(ScreenStrike, NobodyInViewStillPlays)
{
    // This puts the player 27 columns and 49 rows from the user, out of view. The loop still has
    // to run, and the empty effect list shows that the strike's own effect was removed and no mark
    // was made.
    player->tileX = 39;
    player->tileY = 79;
    frames = 0;
    const EffectList result = strike(strikeMagic(), user);
    EXPECT_TRUE(result.empty());
    EXPECT_GT(frames, 0);
    EXPECT_TRUE(player->hits.empty());
    EXPECT_TRUE(effects().effects().empty());
}

TEST_F(ScreenStrike, AnExceptionInTheLoopLeavesNothingPaused)
{
    auto other = strikeMagic("other.ini");
    // A standing effect is launched first so that the strike has an effect besides its own to
    // pause. It is also the one effect expected to be left at the end.
    const EffectList standing = [&] {
        auto magic = characterMagic(1, "stand.ini");
        EffectList result;
        Magic::launchAtTarget(result, argumentsFor(magic, user, {12, 31}));
        return result;
    }();
    ASSERT_EQ(standing.size(), 1u);
    // Thrown from the hook, the exception passes through the nested loop, so the strike has to
    // undo its pauses and remove its effect while the stack unwinds.
    everyFrame = [] { throw std::runtime_error("a script failed"); };
    EXPECT_THROW(strike(strikeMagic(), user), std::runtime_error);
    everyFrame = {};
    EXPECT_FALSE(anythingPaused());
    EXPECT_FALSE(effects().isInPass());
    EXPECT_EQ(effects().effects().size(), 1u) << "the strike's effect is gone";
    EXPECT_TRUE(player->hits.empty());
}

TEST_F(ScreenStrike, InsideAPassTheStrikeWaitsForTheNextFrameTop)
{
    {
        // The scope marks the manager as inside a pass until the block closes. The strike is then
        // queued, and even afterTimeUpdate leaves it queued while the scope lives.
        const EffectManager::PassScope pass(&effects());
        EXPECT_TRUE(strike(strikeMagic(), user).empty());
        EXPECT_EQ(effects().deferredWorkCount(), 1u);
        effects().afterTimeUpdate();
        EXPECT_EQ(effects().deferredWorkCount(), 1u) << "not inside the pass";
    }
    EXPECT_TRUE(player->hits.empty());
    EXPECT_EQ(frames, 0);
    // With the pass over, this call runs the queued strike to its end, nested loop and hits
    // included. The next call finds an empty queue and adds no second hit.
    effects().afterTimeUpdate();
    EXPECT_EQ(player->hits.size(), 1u);
    EXPECT_EQ(effects().deferredWorkCount(), 0u);
    effects().afterTimeUpdate();
    EXPECT_EQ(player->hits.size(), 1u) << "once";

    // Freeing the manager drops what waits.
    {
        const EffectManager::PassScope pass(&effects());
        strike(strikeMagic(), user);
    }
    // A strike is queued again, then the manager is freed; the hit count staying at 1 shows that
    // the queued work went with it.
    effects().freeResource();
    effects().afterTimeUpdate();
    EXPECT_EQ(player->hits.size(), 1u);
}

TEST_F(ScreenStrike, AStrikeAskedForByAStrikesHitWaitsAFrame)
{
    auto target = watched({14, 32});
    int asked = 0;
    // The echo strikes the same target and so calls this again. The counter lets only the first
    // hit ask for another strike; without it each strike would queue the next.
    target->onHit = [&] {
        if (asked++ == 0) {
            EXPECT_TRUE(strike(strikeMagic("echo.ini"), user).empty());
        }
    };
    strike(strikeMagic(), user);
    EXPECT_EQ(target->parasiticHits.size(), 1u);
    // No pass is open here, yet the echo is queued instead of starting a second loop inside the
    // first strike. The next afterTimeUpdate plays it, bringing the hits from 1 to 2.
    EXPECT_EQ(effects().deferredWorkCount(), 1u);
    effects().afterTimeUpdate();
    EXPECT_EQ(target->parasiticHits.size(), 2u);
    effects().afterTimeUpdate();
    EXPECT_EQ(target->parasiticHits.size(), 2u);
}

TEST_F(ScreenStrike, AStrikeExplodingFromAFlightRunsOnceInALaterFrame)
{
    auto strikeLink = strikeMagic();
    // The short life ends the flight by itself, and ExplodeWhenLifeFrameEnd then launches the
    // linked strike. Every level gets the link, so the level of the cast does not matter.
    auto flight = characterMagic(2, "flight.ini", [&](Magic& magic) {
        for (MagicLevelData& level : magic.levels) {
            level.LifeFrame = 3;
            level.Speed = 4;
        }
        for (auto& link : magic.explodeMagicByLevel)
            link = strikeLink;
        magic.ExplodeWhenLifeFrameEnd = 1;
    });
    std::shared_ptr<MagicDispatchContext> context;
    const EffectList flying = Magic::use(flight, user, user->tile(), {12, 40}, 1, 10, 0, 1, nullptr, context);
    ASSERT_EQ(flying.size(), 1u);
    // 0 stands for "not struck yet", so a later value above 0 shows that the hit came once the
    // manager's frames were being counted.
    std::uint64_t serialAtHit = 0;
    auto target = watched({14, 32});
    target->onHit = [&] { serialAtHit = effects().frameSerial(); };
    runFrames(30);
    EXPECT_EQ(player->hits.size(), 1u);
    EXPECT_EQ(target->parasiticHits.size(), 1u);
    EXPECT_GT(serialAtHit, 0u);
    EXPECT_FALSE(anythingPaused());
    EXPECT_EQ(effects().deferredWorkCount(), 0u);
}

TEST_F(ScreenStrike, AStrikeFromAHitReactionRunsOnceInALaterFrame)
{
    auto bolt = characterMagic(2, "bolt.ini", [](Magic& magic) {
        for (MagicLevelData& level : magic.levels)
            level.Speed = 8;
    });
    auto enemy = watched({10, 24}, NPCKind::Fighter, NPCRelation::Enemy);
    int reactions = 0;
    // Counts the reactions, since the test does not fix how often the bolt connects. Each one
    // happens inside a pass, so its strike must come back empty and be run afterwards.
    enemy->onFollowUp = [&] {
        ++reactions;
        EXPECT_TRUE(effects().isInPass()) << "the hit comes inside the collision pass";
        EXPECT_TRUE(strike(strikeMagic(), enemy).empty());
    };
    std::shared_ptr<MagicDispatchContext> context;
    ASSERT_EQ(Magic::use(bolt, player, player->tile(), {10, 30}, 1, 10, 0, 1, nullptr, context).size(), 1u);
    runFrames(40);
    // At least one reaction is required first; otherwise the equality below would also hold for 0
    // hits and 0 reactions.
    ASSERT_GE(reactions, 1);
    EXPECT_EQ(player->hits.size(), static_cast<std::size_t>(reactions)) << "each reaction's strike ran once";
    EXPECT_FALSE(anythingPaused());
    EXPECT_EQ(effects().deferredWorkCount(), 0u);
}

}  // namespace
