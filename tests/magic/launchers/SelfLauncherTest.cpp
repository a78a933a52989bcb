// MoveKind 13 and 23: the effect on the user and what each SpecialKind does
// to the user, buffs and the self shield included.
#include "CharacterLauncherFixture.h"

#include "magic/dispatch/MagicDispatchContext.h"

#include <cstdint>
#include <memory>

namespace {

using CharacterLauncherTest::characterMagic;

// The cases call the launcher directly with hand-made arguments, apart from the one that needs the
// full launch. The special kind travels twice, in the magic's levels and in the arguments, so a
// test has to pass the same number to both helpers.
class SelfLauncher : public CharacterLauncherTest::CharacterLauncherWorld {
protected:
    // A null user is allowed and gets the default tile, so the launcher's own check is what
    // rejects it. `value` replaces the effect value of the arguments; its default of 40 reappears
    // as the effect's Damage.
    EffectList castOnUser(const std::shared_ptr<Magic>& magic, const std::shared_ptr<GameElement>& user,
                          std::int32_t specialKind, std::int32_t value = 40)
    {
        MagicLaunchArguments arguments = argumentsFor(magic, user, user ? user->tile() : TileCoord{}, specialKind);
        arguments.effectValue = value;
        EffectList result;
        Magic::launchOnUser(result, arguments);
        return result;
    }

    // Each call builds a new Magic, so two calls with one file name give separate objects that
    // share just the name. The vanish image lasts 4 frames of 50 ms, 200 ms in all.
    static std::shared_ptr<Magic> kindMagic(std::int32_t specialKind, const std::string& file = "self.ini",
                                            std::int32_t moveKind = 13)
    {
        return characterMagic(moveKind, file, [specialKind](Magic& magic) {
            for (MagicLevelData& level : magic.levels)
                level.SpecialKind = specialKind;
            TestSupport::MagicSpriteBuilder(magic).vanish(4, 1, 50);
        });
    }
};

TEST_F(SelfLauncher, OnlyALiveWorldCharacterGetsTheEffect)
{
    // The three users tried are a character that was not added to the world, an element that is no
    // character, and null. Kind 1 is cast because a wrongly accepted character would show a life
    // change.
    auto unlisted = std::make_shared<TestSupport::RecordingNpc>();
    auto notACharacter = std::make_shared<GameElement>();
    for (const std::shared_ptr<GameElement>& user : {std::shared_ptr<GameElement>(unlisted), notACharacter,
                                                     std::shared_ptr<GameElement>()}) {
        EXPECT_TRUE(castOnUser(kindMagic(1), user, 1).empty());
    }
    EXPECT_TRUE(unlisted->lifeChanges.empty());
    EXPECT_TRUE(effects().effects().empty());
}

TEST_F(SelfLauncher, TheEffectStandsOnTheUserOrWaits)
{
    auto user = addCharacter({12, 30});
    // Odd offsets show that the effect takes over the user's position within the tile and not just
    // the tile.
    user->offsetX = 3.0f;
    user->offsetY = -2.0f;
    const EffectList standing = castOnUser(kindMagic(0), user, 0);
    ASSERT_EQ(standing.size(), 1u);
    const Effect& effect = *standing[0];
    EXPECT_EQ(effect.Doing, 1);
    EXPECT_EQ(effect.LifeTime, 300u) << "LifeFrame 30 x 10 ms";
    EXPECT_EQ(effect.tile(), (TileCoord{12, 30}));
    EXPECT_EQ(effect.SrcX, 12);
    EXPECT_EQ(effect.offsetX, 3.0f);
    EXPECT_EQ(effect.offsetY, -2.0f);
    EXPECT_EQ(effect.directionVectorX, 0);
    EXPECT_EQ(effect.Damage, 40);
    EXPECT_EQ(effect.Evade, 7);
    EXPECT_EQ(effect.Launcher, 1);
    EXPECT_EQ(effect.BeginTime, standing[0]->time());
    EXPECT_TRUE(listed(standing[0]));

    // With a wait, the effect starts in Doing 2 with a WaitTime, and its LifeTime stays 0 for as
    // long as it has not begun.
    auto waiting = kindMagic(0, "wait.ini");
    for (MagicLevelData& level : waiting->levels)
        level.WaitFrame = 5;
    const EffectList later = castOnUser(waiting, user, 0);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0]->Doing, 2);
    EXPECT_NE(later[0]->WaitTime, 0u);
    EXPECT_EQ(later[0]->LifeTime, 0u);
}

TEST_F(SelfLauncher, MoveKindTwentyThreeBecomesTheSuperModeEffectThroughTheLaunch)
{
    // This goes through Magic::use instead of castOnUser, so the MoveKind stored in the magic
    // decides which launcher runs.
    auto magic = kindMagic(0, "super.ini", 23);
    std::shared_ptr<MagicDispatchContext> context;
    const EffectList result = Magic::use(magic, player, player->tile(), player->tile(), 1, 0, 0, 0, nullptr, context);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(effects().currentSuperModeEffect(), result[0]);
}

TEST_F(SelfLauncher, EachSpecialKindActsOnTheUser)
{
    auto user = addCharacter({12, 30});
    user->Life = 50;
    user->LifeMax = 100;
    user->Thew = 10;

    castOnUser(kindMagic(1), user, 1, 25);
    EXPECT_EQ(user->lifeChanges, std::vector<std::int32_t>{25}) << "a gain goes through changeLife";
    // Whether Life stands at 50 or 75 here, a loss of 80 would go below 0, so the floor is what
    // gives 0. The list of life changes stays at one entry because a loss bypasses changeLife.
    castOnUser(kindMagic(1), user, 1, -80);
    EXPECT_EQ(user->Life, 0) << "a loss stops at 0";
    EXPECT_FALSE(user->isInDeathAction()) << "and does not kill";
    EXPECT_EQ(user->lifeChanges.size(), 1u) << "without the protection checks";

    castOnUser(kindMagic(2), user, 2, -4);
    EXPECT_EQ(user->Thew, 6);

    // The first cast meets a user with nothing to cure and must do no harm; the second has to
    // clear both states at once.
    castOnUser(kindMagic(8), user, 8);
    user->frozen = true;
    user->poisoned = true;
    castOnUser(kindMagic(8), user, 8);
    EXPECT_FALSE(user->frozen);
    EXPECT_FALSE(user->poisoned);

    // These kinds leave the user as it was. The value 99 would be plain to see if it were applied,
    // turning a Thew of 6 into 105.
    for (std::int32_t nothing : {0, 10, 12}) {
        SCOPED_TRACE(nothing);
        user->Thew = 6;
        castOnUser(kindMagic(nothing), user, nothing, 99);
        EXPECT_EQ(user->Thew, 6);
        EXPECT_EQ(user->specialStateRemaining, 0u);
    }
}

TEST_F(SelfLauncher, SpecialStateLastsTheLevelAmount)
{
    // `attack` matters just where Effect is 0: the first case expects 300 + 20 = 320, not 325,
    // while the second falls back to 100 + 20 = 120.
    struct Case {
        std::int32_t specialKind;
        std::int32_t effect;
        std::int32_t effectExt;
        std::int32_t attack;
        std::uint64_t remaining;
        bool endsOnAction;
    };
    const Case cases[] = {
        {4, 300, 20, 5, 320, false},   // the level's Effect plus EffectExt
        {5, 0, 20, 100, 120, true},    // the user's attack when Effect is 0
        {4, -50, 0, 0, 0, false},      // never below 0
        {5, 0, 0, 0, 0, false},        // 0 leaves the state as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        auto user = addCharacter({12, 30});
        user->attackValue = c.attack;
        auto magic = kindMagic(c.specialKind);
        // The cast reads its amount from levels[1], so that entry alone gets the numbers of the
        // case.
        magic->levels[1].Effect = c.effect;
        magic->levels[1].EffectExt = c.effectExt;
        castOnUser(magic, user, c.specialKind);
        EXPECT_EQ(user->specialStateRemaining, c.remaining);
        // The flag follows the state, not the kind: kind 5 sets it in the second case but not in
        // the last, where an amount of 0 starts no state.
        EXPECT_EQ(user->specialStateEndsOnAction, c.endsOnAction);
    }
}

TEST_F(SelfLauncher, TransformFlyReplacementAndRage)
{
    auto user = addCharacter({12, 30});
    auto transform = kindMagic(7, "morph.ini");
    transform->levels[1].Effect = 0;
    castOnUser(transform, user, 7);
    EXPECT_EQ(user->buffMagic, nullptr) << "Effect 0 transforms nobody";
    // The same magic object is changed and cast again, so the amount is the one difference between
    // the cast that does nothing and the one that transforms.
    transform->levels[1].Effect = 1500;
    castOnUser(transform, user, 7);
    ASSERT_NE(user->buffMagic, nullptr);
    EXPECT_EQ(user->buffMagic->fileName, "morph.ini");
    EXPECT_EQ(user->buffRemaining, 1500u);

    auto replace = kindMagic(9, "replace.ini");
    replace->SpecialKind9ReplaceFlyIni = "bolt.ini";
    const EffectList replacing = castOnUser(replace, user, 9);
    ASSERT_EQ(replacing.size(), 1u);
    // The user keeps a weak link to the effect beside the list of replacement files, so the link
    // alone does not keep the effect alive.
    EXPECT_EQ(user->flyMagicReplacementEffect.lock(), replacing[0]);
    EXPECT_EQ(user->flyMagicReplacements, std::vector<std::string>{"bolt.ini"});

    auto rage = kindMagic(99, "rage.ini");
    // Each refusal lacks one condition: first the player without the rage system, then the system
    // without the player. Only the third cast meets both.
    global().rageSystem = false;
    castOnUser(rage, player, 99);
    EXPECT_TRUE(player->rageEffect.expired()) << "only with the rage system";
    global().rageSystem = true;
    castOnUser(rage, user, 99);
    EXPECT_TRUE(player->rageEffect.expired()) << "only the player";
    const EffectList raging = castOnUser(rage, player, 99);
    ASSERT_EQ(raging.size(), 1u);
    EXPECT_EQ(player->rageEffect.lock(), raging[0]);
}

TEST_F(SelfLauncher, OneBuffAtATime)
{
    auto user = addCharacter({12, 30});
    const EffectList first = castOnUser(kindMagic(3, "guard.ini"), user, 3);
    ASSERT_EQ(first.size(), 1u);

    // The same magic again switches the buff off and adds nothing.
    const std::size_t before = effects().effects().size();
    // This is a different Magic object with the same file name, so the match has to go by name and
    // not by pointer.
    EXPECT_TRUE(castOnUser(kindMagic(3, "guard.ini"), user, 3).empty());
    EXPECT_EQ(effects().effects().size(), before);
    EXPECT_FALSE(first[0]->Vanishing);
    EXPECT_EQ(first[0]->LifeTime, 300u) << "it vanishes on its ordinary time";

    // Once it has ended the magic starts a new buff; another magic then
    // replaces that one, which vanishes with its vanish image.
    first[0]->finish();
    const EffectList again = castOnUser(kindMagic(3, "guard.ini"), user, 3);
    ASSERT_EQ(again.size(), 1u);
    // Just the capital G differs, which is enough to count as another magic: the running buff is
    // replaced instead of switched off.
    const EffectList other = castOnUser(kindMagic(3, "Guard.ini"), user, 3);
    ASSERT_EQ(other.size(), 1u) << "file names compare byte for byte";
    EXPECT_TRUE(again[0]->Vanishing);
    EXPECT_EQ(again[0]->LifeTime, 200u) << "4 frames of 50 ms";
    EXPECT_TRUE(listed(other[0]));
    // The replaced buff may still be playing its vanish image, but the user's list must already
    // hold the new one alone.
    ASSERT_EQ(user->buffEffects.size(), 1u);
    EXPECT_EQ(user->buffEffects[0].lock(), other[0]);
}

TEST_F(SelfLauncher, SeveralBuffsAtATime)
{
    auto user = addCharacter({12, 30});
    const EffectList a = castOnUser(kindMagic(6, "a.ini"), user, 6);
    const EffectList b = castOnUser(kindMagic(6, "b.ini"), user, 6);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    // Unlike with kind 3, a second file leaves the first buff running, so the user holds both.
    EXPECT_FALSE(a[0]->Vanishing);
    EXPECT_EQ(a[0]->Doing, 1);
    EXPECT_EQ(user->buffEffects.size(), 2u);
    // The same file still switches off.
    EXPECT_TRUE(castOnUser(kindMagic(6, "a.ini"), user, 6).empty());
    // Switching off a.ini must not touch the buff from the other file.
    EXPECT_TRUE(listed(b[0]));
}

TEST_F(SelfLauncher, TheSelfShieldRenewsOrReplaces)
{
    auto user = addCharacter({12, 30});
    auto shield = kindMagic(11, "shield.ini");
    // Only this first shield has a wait, so the renewal below can be told apart by its duration, a
    // plain 300 ms.
    for (MagicLevelData& level : shield->levels)
        level.WaitFrame = 2;
    const EffectList first = castOnUser(shield, user, 11, 30);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(user->shieldEffect.lock(), first[0]);
    EXPECT_EQ(user->shieldCount, 30);
    EXPECT_EQ(user->shieldDuration, first[0]->WaitTime + 300u) << "the wait and then the vanish time";
    EXPECT_EQ(user->shieldStartTime, user->time());

    const EffectList renewed = castOnUser(kindMagic(11, "shield.ini"), user, 11, 45);
    // A renewal adds no effect and hands none back. It overwrites the count, 30 becoming 45 and
    // not 75, and sets the duration afresh.
    EXPECT_TRUE(renewed.empty());
    EXPECT_EQ(user->shieldCount, 45);
    EXPECT_EQ(user->shieldDuration, 300u);
    EXPECT_FALSE(first[0]->Vanishing);
    EXPECT_EQ(first[0]->Doing, 1) << "the old shield ends";
    EXPECT_EQ(effects().effects().size(), 1u);

    const EffectList replaced = castOnUser(kindMagic(11, "wall.ini"), user, 11, 60);
    ASSERT_EQ(replaced.size(), 1u);
    // After the renewal the first effect was still the user's shield, so it is the one that has to
    // vanish when another file takes over.
    EXPECT_TRUE(first[0]->Vanishing);
    EXPECT_EQ(user->shieldEffect.lock(), replaced[0]);
    EXPECT_EQ(user->shieldCount, 60);
}

}  // namespace
