// Releasing a character: what freeResource lets go of, that a second call
// changes nothing, and that it works without a world and from the
// destructor of a character still in the occupancy index.
#include "NpcStandIns.h"
#include "SavedRouting.h"
#include "TempDir.h"
#include "WavWriter.h"
#include "WorldFixture.h"

#include "engine/Engine.h"
#include "npc/core/NPC.h"
#include "platform/routing/RoutingState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace NpcTest;

// The references a busy character holds, kept weakly by the test.
struct Watched {
    // A weak pointer expires when the last owner lets go, so expired() after freeing proves that
    // no field of the character still holds the object.
    std::weak_ptr<Magic> flyMagic;
    std::weak_ptr<Magic> weakMagic;
    std::weak_ptr<Magic> endMagic;
    std::weak_ptr<NPC> caster;
    std::weak_ptr<Effect> attached;
    // The character refers to its effects weakly. Without an owner here they would be gone before
    // freeing starts, and a field that was never reset would look empty all the same.
    std::vector<std::shared_ptr<Effect>> liveEffects;  // kept alive by the test
    // Owned for the same reason: the target stays alive, so the character can only lose it by
    // letting go of it.
    std::shared_ptr<NPC> target;
};

// Fills every group that freeing touches.
Watched makeBusy(NPC& npc)
{
    Watched watched;
    auto flyMagic = standInMagic();
    auto weak = standInMagic();
    auto endMagic = standInMagic();
    auto caster = std::make_shared<NPC>();
    auto effect = standInEffect();
    // The magics and the caster become weak references here, and the local owners end with the
    // function. From then on they live only through the fields filled below, while the effect and
    // the target stay owned by the result.
    watched = {flyMagic, weak, endMagic, caster, effect, {effect}, std::make_shared<NPC>()};

    npc.partnerMagicIndex = 4;
    npc.partnerMagicActive = true;
    npc.collisionSnapshot.valid = true;
    npc.overlaySpecialResource = {"s.asf", "s.shd", "", sprite(2), sprite(2)};
    npc.overlayActive = true;
    npc.overlayElapsed = 40;
    npc.overlayDuration = 90;
    for (NPCActionResource& record : npc.actionResources)
        record = {"a.asf", "a.shd", "a.wav", sprite(2), sprite(1)};
    npc.signalIcon = sprite(1);
    npc.signalIconIndex = 3;
    npc.signalIconLoaded = true;
    npc.equipmentBonus.Attack = 5;
    npc.lifeRegenRate = 0.25f;
    npc.equipmentFlyMagics = {"fly.ini"};
    npc.carrierEffect = effect;
    npc.holderEffect = effect;
    npc.lifeRegenElapsed = 300;
    // The same magic also goes into attackOptions and the prepared attack, so the watched pointer
    // expires only when all three places are cleared.
    npc.flyIniMagic = flyMagic;
    npc.attackOptions.push_back({flyMagic});
    npc.handWeaponEffectType = 2;
    npc.knockBack.bounceDistance = 30.0f;
    npc.knockBack.bounceSource = caster;
    // An owning hold on the caster. The forced move below has another, and both must go before the
    // caster can expire.
    npc.knockBack.bounceSourceHold = caster;
    npc.forcedMove.forcedMoveActive = true;
    npc.forcedMove.forcedMoveEndMagic = endMagic;
    npc.forcedMove.forcedMoveSourceHold = caster;
    npc.magicHitCounts["fly.ini"] = 3;
    npc.hitCountOrbits["fly.ini"] = {};
    npc.rangeSpeedUpSource = effect;
    npc.disableMoveRemaining = 10;
    npc.disableSkillRemaining = 10;
    npc.blindRemaining = 10;
    npc.weakRemaining = 10;
    // buffMagic gets the same magic, so releasing only one of the two fields leaves it alive.
    npc.weakMagic = weak;
    npc.buffMagic = weak;
    npc.specialStateRemaining = 10;
    // A change of side in progress: time is left, the current side is 0 and the side to return to
    // is 1. Freeing has to write the 1 back and not just stop the timer.
    npc.relationChangeRemaining = 10;
    npc.Relation = 0;
    npc.relationToRestore = 1;
    npc.flyMagicReplacements = {"other.ini"};
    npc.magicListReplacement = "a:1;";
    npc.actionPlan.kind = 2;
    npc.actionPlan.active = true;
    npc.fearedCharacter = caster;
    npc.attackLaunch.preparedAttackMagic = flyMagic;
    npc.attackLaunch.hasPreparedAttackMagic = true;
    npc.path = {{1, 2}, {1, 3}};
    npc.interruptedMoveActive = true;
    npc.interruptedMoveKind = 2;
    npc.interruptedHasReservedTile = true;
    npc.attachedEffects.push_back(effect);
    npc.protectionEffects.push_back(effect);
    npc.shieldEffect = effect;
    npc.shieldCount = 9;
    npc.shieldDuration = 9;
    npc.shieldStartTime = 9;
    npc.frozen = true;
    // The visual flags are true on a new character, so they are turned off here to make their
    // return to true visible.
    npc.IsFronzenVisualEffect = false;
    npc.poisoned = true;
    npc.poisonRemaining = 50;
    npc.poisoner = caster;
    npc.PoisonByCharacterName = "snake";
    npc.fighting = true;
    npc.fightingTimeLeft = 9000;
    npc.currentCombatTarget = watched.target;
    npc.lastCombatTarget = watched.target;
    npc.lastSeenTarget = watched.target;
    npc.hasLastSeen = true;
    npc.regrouping = true;
    // Differs from the starting value, so that the reset can be seen.
    npc.regroupBestDistance = 4;
    npc.petrified = true;
    npc.IsPetrifiedVisualEffect = false;
    npc.immobilized = true;
    npc.Invincible = 1;
    return watched;
}

// Every field freeing touches, and a few it must leave alone, as text.
std::vector<std::string> describe(const NPC& npc)
{
    // Turning each value into text lets fields of many types share one list, and a failed
    // comparison then shows the name of the field that differs.
    std::vector<std::string> out;
    // Takes whatever can be written to a stream. Callers therefore pass pointers as a comparison
    // with null and containers as their size, which also keeps addresses, different on each run,
    // out of the result.
    auto add = [&out](const char* name, const auto& value) {
        std::ostringstream text;
        text << name << "=" << value;
        out.push_back(text.str());
    };
    add("partnerMagicIndex", npc.partnerMagicIndex);
    add("partnerMagicActive", npc.partnerMagicActive);
    add("snapshotValid", npc.collisionSnapshot.valid);
    add("overlayImage", npc.overlaySpecialResource.image != nullptr);
    add("overlayFile", npc.overlaySpecialResource.imageFile);
    add("overlayActive", npc.overlayActive);
    add("overlayElapsed", npc.overlayElapsed);
    for (std::size_t i = 0; i < npc.actionResources.size(); ++i) {
        const NPCActionResource& record = npc.actionResources[i];
        // The temporary name lives until the call ends, and add has copied it into its text by
        // then. A full record reads "a.asf|a.shd|a.wav|is", an emptied one "|||--".
        add(("record" + std::to_string(i)).c_str(),
            record.imageFile + "|" + record.shadeFile + "|" + record.soundFile + "|" + (record.image ? "i" : "-")
                + (record.shadow ? "s" : "-"));
    }
    add("signal", npc.signalIcon != nullptr);
    add("signalIndex", npc.signalIconIndex);
    add("bonusAttack", npc.equipmentBonus.Attack);
    add("regenRate", npc.lifeRegenRate);
    add("equipmentFly", npc.equipmentFlyMagics.size());
    // Weak fields are described by whether they have expired. This tells something about the field
    // only while the caller keeps the effect alive through Watched.
    add("carrier", !npc.carrierEffect.expired());
    add("holder", !npc.holderEffect.expired());
    add("regenElapsed", npc.lifeRegenElapsed);
    add("flyMagic", npc.flyIniMagic != nullptr);
    add("options", npc.attackOptions.size());
    add("weaponType", npc.handWeaponEffectType);
    add("bounce", npc.knockBack.bounceDistance);
    add("bounceHold", npc.knockBack.bounceSourceHold != nullptr);
    add("forced", npc.forcedMove.forcedMoveActive);
    add("forcedHold", npc.forcedMove.forcedMoveSourceHold != nullptr);
    add("hitCounts", npc.magicHitCounts.size());
    add("orbits", npc.hitCountOrbits.size());
    add("rangeSource", !npc.rangeSpeedUpSource.expired());
    add("moveLock", npc.disableMoveRemaining);
    add("skillLock", npc.disableSkillRemaining);
    add("blind", npc.blindRemaining);
    add("weak", npc.weakRemaining);
    add("weakMagic", npc.weakMagic != nullptr);
    add("buffMagic", npc.buffMagic != nullptr);
    add("special", npc.specialStateRemaining);
    add("relationChange", npc.relationChangeRemaining);
    add("Relation", npc.Relation);
    add("relationToRestore", npc.relationToRestore);
    add("flyReplacements", npc.flyMagicReplacements.size());
    add("listReplacement", npc.magicListReplacement);
    add("plan", npc.actionPlan.kind);
    add("planActive", npc.actionPlan.active);
    add("feared", !npc.fearedCharacter.expired());
    add("prepared", npc.attackLaunch.hasPreparedAttackMagic);
    add("path", npc.path.size());
    add("interrupted", npc.interruptedMoveActive);
    add("interruptedStep", npc.interruptedStepState);
    // Counts entries, including those whose effect no longer exists.
    add("attached", npc.attachedEffects.size());
    add("protections", npc.protectionEffects.size());
    add("shield", npc.shieldCount);
    add("frozen", npc.frozen);
    add("frozenVisual", npc.IsFronzenVisualEffect);
    add("poisoned", npc.poisoned);
    add("poisoner", npc.PoisonByCharacterName);
    add("fighting", npc.fighting);
    add("target", npc.hasAttackTarget());
    add("lastSeen", npc.hasLastSeen);
    add("regrouping", npc.regrouping);
    add("regroupBest", npc.regroupBestDistance);
    add("petrified", npc.petrified);
    add("immobilized", npc.immobilized);
    add("Invincible", npc.Invincible);
    add("sound", npc.actionSoundChannel.slot);
    // Untouched by freeing.
    add("Life", npc.Life);
    add("Name", npc.Name);
    add("tile", std::to_string(npc.tileX) + "," + std::to_string(npc.tileY));
    return out;
}

TEST(NPCFreeResourceTest, TwiceIsTheSameAsOnce)
{
    auto npc = std::make_shared<NPC>();
    // Has to stay in scope although it is not read: it keeps the effects and the target alive
    // through both calls, so nothing can expire between the two descriptions and make them differ.
    Watched watched = makeBusy(*npc);
    npc->Name = "guard";
    npc->tileX = 7;
    npc->freeResource();
    // Taken after the first call and not before it. This test only compares the released state
    // with itself; what the first call clears is the subject of the next test.
    const std::vector<std::string> once = describe(*npc);
    npc->freeResource();
    EXPECT_EQ(describe(*npc), once);
}

TEST(NPCFreeResourceTest, NothingIsHeldAfterwards)
{
    auto npc = std::make_shared<NPC>();
    Watched watched = makeBusy(*npc);
    npc->freeResource();

    EXPECT_TRUE(watched.flyMagic.expired()) << "cached magics, the magic list and the prepared attack";
    EXPECT_TRUE(watched.weakMagic.expired()) << "the magic states' own copies";
    EXPECT_TRUE(watched.endMagic.expired());
    EXPECT_TRUE(watched.caster.expired()) << "the knock-back and forced-move holds on the caster";
    EXPECT_FALSE(npc->frozen || npc->poisoned || npc->petrified || npc->immobilized);
    EXPECT_TRUE(npc->IsFronzenVisualEffect && npc->IsPoisionVisualEffect && npc->IsPetrifiedVisualEffect
                && npc->IsImmobilizedVisualEffect);
    EXPECT_EQ(npc->PoisonByCharacterName, "");
    // Each of the six was set to 10, so a single forgotten timer would already leave 10 here.
    EXPECT_EQ(npc->disableMoveRemaining + npc->disableSkillRemaining + npc->blindRemaining + npc->weakRemaining
                  + npc->specialStateRemaining + npc->relationChangeRemaining,
              0u);
    EXPECT_EQ(npc->Relation, 1) << "a change of side is undone";
    EXPECT_FALSE(npc->hasAttackTarget());
    EXPECT_FALSE(npc->fighting);
    EXPECT_TRUE(npc->lastSeenTarget.expired());
    EXPECT_TRUE(npc->path.empty());
    EXPECT_FALSE(npc->interruptedMoveActive);
    // The resting value of this field is 1, unlike the neighbouring fields that go back to 0 or
    // false.
    EXPECT_EQ(npc->interruptedStepState, 1);
    // The carrying and holding effects are forgotten; the list of effects
    // that pin the character is theirs to release.
    EXPECT_TRUE(npc->carrierEffect.expired());
    // The test still owns this effect, so the pointer can be expired only because the field itself
    // was reset.
    EXPECT_TRUE(npc->holderEffect.expired());
    EXPECT_FALSE(npc->isBouncing());
    EXPECT_FALSE(npc->isMagicForcedMoving());
    EXPECT_EQ(npc->shieldCount, 0);
    EXPECT_FALSE(npc->actionPlan.active);
    EXPECT_TRUE(npc->actionPlan.option.notSelfCast);
    EXPECT_EQ(npc->regroupBestDistance, 2147483647);

    // Every record but the special attack one is emptied.
    for (std::size_t i = 0; i < npc->actionResources.size(); ++i) {
        const NPCActionResource& record = npc->actionResources[i];
        // Both checks below turn round with this flag, so emptying the special attack record fails
        // the test just as leaving another record filled does.
        const bool kept = i == ActionResourceIndex::SpecialAttack;
        EXPECT_EQ(record.imageFile.empty(), !kept) << i;
        EXPECT_EQ(record.image == nullptr, !kept) << i;
    }
    // The overlay record lies outside the actionResources array, so the loop above does not reach
    // it.
    EXPECT_EQ(npc->overlaySpecialResource.imageFile, "");
    EXPECT_EQ(npc->overlaySpecialResource.image, nullptr);
    EXPECT_FALSE(npc->overlayActive);
}

TEST(NPCFreeResourceTest, AMagicLookIsTakenOffFirst)
{
    auto npc = std::make_shared<NPC>();
    npc->actionResources[ActionResourceIndex::Walk] = {"magic.asf", "", "", sprite(2), nullptr};
    // While a magic look is worn, the character's own record waits here and the magic one sits in
    // actionResources.
    npc->savedActionResources[ActionResourceIndex::Walk] = {"own.asf", "", "", sprite(2), nullptr};
    npc->actionResourcesReplaced = true;
    npc->replacementNpcIni = "wolf.ini";
    // Read before freeing to compare afterwards. Putting the own look back must not start an
    // action on a character that is being released.
    const std::uint64_t counter = npc->actionController->changeCounter();
    npc->freeResource();
    EXPECT_FALSE(npc->actionResourcesReplaced);
    EXPECT_EQ(npc->replacementNpcIni, "");
    EXPECT_EQ(npc->savedActionResources[ActionResourceIndex::Walk].imageFile, "");
    // Shows the order inside freeResource: if the records were emptied first and the own look put
    // back second, "own.asf" would still be here.
    EXPECT_EQ(npc->actionResources[ActionResourceIndex::Walk].imageFile, "") << "the own look is released too";
    EXPECT_EQ(npc->actionController->changeCounter(), counter) << "no Stand request";
}

TEST(NPCFreeResourceTest, TheDestructorReleasesACharacterStillInTheIndex)
{
    TestSupport::GameWorld world;
    const TileCoord home{3, 5};
    auto npc = world.addNpc(home);
    Watched watched = makeBusy(*npc);
    // The case is about a character that simply stands on its tile, so the path and the
    // interrupted move from makeBusy are dropped before the index is refreshed.
    npc->path.clear();
    npc->interruptedMoveActive = false;
    // The fields were written directly, so the index is brought up to date by hand before the
    // count is read.
    npc->refreshOccupancy();
    ASSERT_EQ(world.standing(home), 1);

    // The list lets go without the index being told: the destructor runs on
    // a character whose shared pointers are gone.
    const NPC* address = npc.get();
    // Neither this nor the raw address keeps the character alive, so the weak pointer can later
    // confirm that npc was the last owner.
    const std::weak_ptr<NPC> watchedNpc = npc;
    // Removing it ends the list's ownership but also its place in the index. The next three lines
    // put it back there by hand, which gives a character that is indexed yet owned by npc alone.
    world.npcs->remove(npc);
    world.index().registerNpc(npc);
    npc->ownerManager = world.npcs;
    npc->refreshOccupancy();
    // Drops the last owner and runs the destructor. At that point no weak pointer to the character
    // can be locked any more, so the release has to manage without one.
    npc.reset();
    EXPECT_TRUE(watchedNpc.expired());
    EXPECT_TRUE(watched.caster.expired());
    EXPECT_EQ(world.standing(home), 0) << "a destroyed character counts nowhere";

    // The index still serves a new character, whatever address it gets.
    auto next = world.addNpc(home);
    EXPECT_EQ(world.standing(home), 1);
    world.npcs->remove(next);
    EXPECT_EQ(world.standing(home), 0);
    // Both characters have left the index by now, so removing by the old address must change
    // nothing and leave the player's entry in place.
    world.index().removeNpc(address);
    EXPECT_EQ(world.index().npcEntryCount(), 1u) << "only the player is left";
}

TEST(NPCFreeResourceTest, AnActionSoundStopsOnTheMixer)
{
    Engine& engine = Engine::getInstance();
    // The test needs a running mixer to ask about the channel, so it stops here if the engine does
    // not start.
    ASSERT_EQ(engine.init("npc sound", 640, 480, FullScreenMode::Windowed, FullScreenSolutionMode::FixedResolution, 0),
              0);
    {
        // Created before the roots are changed, so that it holds the earlier ones. The enclosing
        // block ends before shutdown, so the character and the temporary folder go while the
        // engine is still up.
        const SavedRouting saved;
        TestSupport::TempDir collection;
        // The sound needs some length, because it must still be playing when the channel is asked
        // about just before the release.
        collection.writeFile("sound/step.wav", TestSupport::silentWav(22050));
        // playSound is given only "step.wav"; the file is found in the sound folder below this
        // root.
        File::setCollectionRoot(collection.path().string());
        File::setActivePackRoot("");

        auto npc = std::make_shared<NPC>();
        // Playing returns the channel, and storing it in this field is what ties the sound to the
        // character, so that freeResource can stop it.
        npc->actionSoundChannel = npc->playSound("step.wav", 0.0f, 0.0f, 1.0f);
        // A copy, because freeResource resets the field and the mixer must still be asked about
        // the old channel afterwards.
        const SoundChannel channel = npc->actionSoundChannel;
        ASSERT_FALSE(channel.isNone());
        EXPECT_TRUE(engine.isSoundChannelPlaying(channel));
        npc->freeResource();
        EXPECT_FALSE(engine.isSoundChannelPlaying(channel));
        EXPECT_EQ(npc->actionSoundChannel.slot, -1);
        EXPECT_EQ(npc->actionSoundChannel.generation, 0u);

        // Done while the temporary folder still exists, so the roots do not name it after it is
        // gone.
        saved.restore();
    }
    engine.shutdown();
}

}  // namespace
