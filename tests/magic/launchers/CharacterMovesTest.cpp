// MoveKind 20, 21 and 22: the transport of the user, the player taking over
// a character, and the summoning.
#include "CharacterLauncherFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "magic/launch/LaunchGeometry.h"
#include "world/geometry/MapGeometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

using CharacterLauncherTest::characterMagic;

// Puts a summon into the launch table for the lifetime of the object.
class ScopedSummon {
public:
    // The table is one shared instance, so the old summon is kept while the new one is in use.
    explicit ScopedSummon(std::function<bool(const std::shared_ptr<Effect>&, TileCoord)> summon)
        : previous_(std::exchange(MagicLaunchTable::instance().summon, std::move(summon)))
    {
    }
    // Puts the old summon back even when a failed ASSERT leaves the test early. Otherwise later
    // tests would call a lambda whose captured locals are gone.
    ~ScopedSummon() { MagicLaunchTable::instance().summon = std::move(previous_); }
    // A copy would restore the table a second time, so copying is ruled out.
    ScopedSummon(const ScopedSummon&) = delete;
    ScopedSummon& operator=(const ScopedSummon&) = delete;

private:
    std::function<bool(const std::shared_ptr<Effect>&, TileCoord)> previous_;
};

class CharacterMoves : public CharacterLauncherTest::CharacterLauncherWorld {
protected:
    // A tile of the map exactly `steps` single steps from the player.
    std::optional<TileCoord> tileAtSteps(std::int32_t steps)
    {
        // Scans row by row and returns the first match, or nothing if the map has no tile at that
        // distance; callers have to check.
        for (std::int32_t y = 0; y < 80; ++y)
            for (std::int32_t x = 0; x < 40; ++x)
                if (tileStepDistance(player->tile(), {x, y}) == steps)
                    return TileCoord{x, y};
        return std::nullopt;
    }

    // The target travels in the `extra` argument, and its tile serves as the destination. The user
    // is passed separately, so a test can let someone other than the player cast.
    EffectList launchControl(const std::shared_ptr<Magic>& magic, const std::shared_ptr<GameElement>& user,
                             const std::shared_ptr<GameElement>& target)
    {
        EffectList result;
        Magic::launchControlNpc(result, argumentsFor(magic, user, target ? target->tile() : TileCoord{},
                                                     LaunchExtra(target)));
        return result;
    }
};

// The transport starts on the user's tile without the user's offset of 5, remembers the
// destination, and links itself to the user as holder. Its damage is 40 + 10 = 50.
TEST_F(CharacterMoves, TransportHoldsItsUserUntilItLands)
{
    auto user = addCharacter({12, 30});
    user->offsetX = 5.0f;
    user->baseMagicEffectAmount = 10;
    auto magic = characterMagic(20, "gate.ini");
    EffectList result;
    Magic::launchTransport(result, argumentsFor(magic, user, {20, 40}));
    ASSERT_EQ(result.size(), 1u);
    const Effect& effect = *result[0];
    EXPECT_EQ(effect.tile(), (TileCoord{12, 30}));
    EXPECT_EQ(effect.offsetX, 0.0f);
    EXPECT_EQ(effect.DestX, 20);
    EXPECT_EQ(effect.DestY, 40);
    EXPECT_EQ(effect.DestOffsetX, 0.0f);
    EXPECT_EQ(effect.Damage, 50) << "the value after the user's bonus";
    EXPECT_EQ(effect.BeginTime, result[0]->time());
    EXPECT_EQ(user->holderEffect.lock(), result[0]);
    EXPECT_TRUE(user->isInTransport());
    EXPECT_TRUE(listed(result[0]));

    // Once carried, and out of the world, nothing more starts.
    EffectList again;
    // Refused because the first transport still holds the user; a second one would take over the
    // holder link.
    Magic::launchTransport(again, argumentsFor(magic, user, {20, 40}));
    EXPECT_TRUE(again.empty());
    // This character was never added to the world. The effect count after it confirms that neither
    // refusal left an effect in the manager.
    auto outside = std::make_shared<TestSupport::RecordingNpc>();
    Magic::launchTransport(again, argumentsFor(magic, outside, {20, 40}));
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(effects().effects().size(), 1u);

    // The launch reaches the transport through its row.
    auto other = addCharacter({14, 30});
    // Starts empty; `Magic::use` takes it by reference.
    std::shared_ptr<MagicDispatchContext> context;
    EXPECT_EQ(Magic::use(magic, other, other->tile(), {20, 40}, 1, 40, 7, 1, nullptr, context).size(), 1u);
    EXPECT_TRUE(other->isInTransport());
}

// The first row is the accepted case and the others change one thing each. The distance limit is
// inclusive: 20 steps are taken, 21 are refused. A level's own MaxLevel replaces the definition's
// 5 in both directions: with 6 a level 6 target is taken, with 4 a level 5 target is refused.
TEST_F(CharacterMoves, ControlRefusals)
{
    auto magic = characterMagic(21, "control.ini");
    magic->MaxLevel = 5;
    const std::optional<TileCoord> near = tileAtSteps(20);
    const std::optional<TileCoord> far = tileAtSteps(21);
    // Both distances must exist on the map, as the rows below dereference them.
    ASSERT_TRUE(near && far);
    struct Case {
        const char* name;
        std::function<void(TestSupport::RecordingNpc&, Magic&)> adjust;
        bool userIsPlayer;
        bool taken;
    };
    const Case cases[] = {
        {"20 steps away", [](TestSupport::RecordingNpc&, Magic&) {}, true, true},
        {"cast by another character", [](TestSupport::RecordingNpc&, Magic&) {}, false, false},
        {"dying", [](TestSupport::RecordingNpc& t, Magic&) { t.actionKind = NPCActionKind::Death; }, true, false},
        {"hidden", [](TestSupport::RecordingNpc& t, Magic&) { t.actionKind = NPCActionKind::Hide; }, true, false},
        {"above the [Init] MaxLevel", [](TestSupport::RecordingNpc& t, Magic&) { t.Level = 6; }, true, false},
        {"within the level's own MaxLevel",
         [](TestSupport::RecordingNpc& t, Magic& m) {
             t.Level = 6;
             m.levels[1].hasLevelOverrides = true;
             m.levels[1].MaxLevel = 6;
         },
         true, true},
        {"above the level's own MaxLevel",
         [](TestSupport::RecordingNpc& t, Magic& m) {
             t.Level = 5;
             m.levels[1].hasLevelOverrides = true;
             m.levels[1].MaxLevel = 4;
         },
         true, false},
        {"not shown", [](TestSupport::RecordingNpc& t, Magic&) { t.isPresent = false; }, true, false},
        {"21 steps away", [&](TestSupport::RecordingNpc& t, Magic&) { t.tileX = far->x, t.tileY = far->y; }, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = addCharacter(*near);
        target->Level = 3;
        // The row changes a copy, so its level overrides do not reach the next row.
        auto copy = std::make_shared<Magic>(*magic);
        c.adjust(*target, *copy);
        player->controlled.clear();
        // Effects of earlier rows stay in the manager, so the growth is compared and not the
        // total.
        const std::size_t before = effects().effects().size();
        const std::shared_ptr<GameElement> user = c.userIsPlayer ? std::shared_ptr<GameElement>(player)
                                                                 : addCharacter({12, 30});
        const EffectList result = launchControl(copy, user, target);
        ASSERT_EQ(result.size(), c.taken ? 1u : 0u);
        EXPECT_EQ(effects().effects().size(), before + result.size());
        // The player must be asked exactly when an effect is returned; a refusal that still handed
        // over control would fail here.
        ASSERT_EQ(player->controlled.size(), result.size());
        if (!c.taken)
            continue;
        EXPECT_EQ(player->controlled[0].first.lock(), target);
        EXPECT_EQ(player->controlled[0].second.lock(), result[0]);
        // The control effect stands on the player's tile and has it as its destination too,
        // although the target is 20 steps away.
        EXPECT_EQ(result[0]->tile(), player->tile());
        EXPECT_EQ(result[0]->DestX, player->tileX);
        EXPECT_EQ(result[0]->DestY, player->tileY);
    }
    auto unlisted = std::make_shared<TestSupport::RecordingNpc>();
    EXPECT_TRUE(launchControl(magic, player, unlisted).empty()) << "not in the world";
    EXPECT_TRUE(launchControl(magic, player, std::make_shared<GameElement>()).empty()) << "not a character";
}

// Without the fixture there is no game. Each launcher is called straight through its row of the
// table and has to return with an empty result.
TEST(CharacterMovesWithoutWorld, NothingLaunchesWithoutAGame)
{
    auto user = TestSupport::recordingNpc(1, 0);
    for (std::int32_t moveKind : {20, 21, 22}) {
        SCOPED_TRACE(moveKind);
        EffectList result;
        MagicLaunchArguments arguments;
        arguments.magic = characterMagic(moveKind);
        arguments.user = user;
        // A target is supplied so that MoveKind 21 does not end up empty merely for want of one.
        arguments.extra = std::shared_ptr<GameElement>(TestSupport::recordingNpc(1, 0));
        MagicLaunchTable::instance().moveKindRow(moveKind)->launcher(result, arguments);
        EXPECT_TRUE(result.empty());
    }
}

// Two refusals are covered: the summon the table holds by itself, reached through `Magic::use`,
// and a replacement that answers false. The manager stays empty after both.
TEST_F(CharacterMoves, ARefusedSummonLeavesNothing)
{
    auto user = addCharacter({12, 30});
    std::shared_ptr<MagicDispatchContext> context;
    auto magic = characterMagic(22, "summon.ini");
    EXPECT_TRUE(Magic::use(magic, user, user->tile(), {14, 34}, 1, 0, 0, 1, nullptr, context).empty());
    const ScopedSummon refuse([](const std::shared_ptr<Effect>&, TileCoord) { return false; });
    EffectList result;
    Magic::launchSummon(result, argumentsFor(magic, user, {14, 34}));
    EXPECT_TRUE(result.empty());
    EXPECT_TRUE(effects().effects().empty());
}

// The order matters: the effect is placed first, then the summon is asked, and only a yes puts it
// on the manager's list.
TEST_F(CharacterMoves, ASummonStandsAtTheDestinationForItsKeepTime)
{
    auto user = addCharacter({12, 30});
    // Declared before the guard, so it outlives the lambda that writes to it.
    std::vector<std::pair<std::weak_ptr<Effect>, TileCoord>> asked;
    const ScopedSummon accept([&](const std::shared_ptr<Effect>& effect, TileCoord tile) {
        asked.emplace_back(effect, tile);
        EXPECT_FALSE(listed(effect)) << "asked before the effect is listed";
        return true;
    });
    // The two keep times differ on purpose of the check: 900 can only come from level 1, 500 would
    // mean its override was passed over.
    auto magic = characterMagic(22, "summon.ini", [](Magic& m) {
        m.KeepMilliseconds = 500;
        m.levels[1].hasLevelOverrides = true;
        m.levels[1].KeepMilliseconds = 900;
    });
    const TileCoord destination{17, 36};
    EffectList result;
    Magic::launchSummon(result, argumentsFor(magic, user, destination));
    ASSERT_EQ(result.size(), 1u);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first.lock(), result[0]);
    EXPECT_EQ(asked[0].second, destination);
    const Effect& effect = *result[0];
    EXPECT_EQ(effect.tile(), destination);
    // Source and destination are both the chosen tile, so the effect does not travel from the
    // user.
    EXPECT_EQ(effect.SrcX, destination.x);
    EXPECT_EQ(effect.DestY, destination.y);
    EXPECT_EQ(effect.Doing, 1);
    // The heading still comes from the user, as one of 16 sectors from the user's tile toward the
    // destination.
    EXPECT_EQ(effect.direction, directionIndex(16, angleBetweenTiles(user->tile(), destination)));
    EXPECT_EQ(effect.LifeTime, 900u) << "the level's own KeepMilliseconds";
    EXPECT_EQ(effect.Damage, 40);
    EXPECT_TRUE(listed(result[0]));
}

}  // namespace
