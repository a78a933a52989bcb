/*
 * Checks that an effect read from its saved section takes up its links with characters again:
 * holder, carrier, attached lists, buffs, shield and rage. An effect's section stores its own side
 * only, so after readSaveSection the characters know nothing of it until restoreAfterLoad sets
 * their weak pointers. Most tests go through saveAndRestore, which writes an effect, lets the test
 * edit the document, reads it into a new effect, lists that in the manager and restores it. The
 * last test does the same by hand for six effects at once and compares the characters' links
 * before and after.
 */
#include "SaveSectionFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "effects/EffectManager.h"
#include "game/GameManager.h"
#include "player/core/Player.h"
#include "world/global/Global.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace EffectSaveTest {
namespace {

// Compares what each weak entry locks to. An expired entry locks to null, so a null effect would
// match it; callers pass a live one.
bool lists(const std::vector<std::weak_ptr<Effect>>& list, const std::shared_ptr<Effect>& effect)
{
    return std::any_of(list.begin(), list.end(), [&](const std::weak_ptr<Effect>& entry) {
        return entry.lock() == effect;
    });
}

class EffectRestoreTest : public SaveSectionTest {
protected:
    void SetUp() override
    {
        SaveSectionTest::SetUp();
        // Each character gets a tile of its own, away from the (12, 14) where the effects stand,
        // so a test can tell a character that was moved from one that stayed.
        partner = addCharacter(NPCKind::Partner, false, {3, 3});
        fighter = addCharacter(NPCKind::Fighter, false, {4, 4});
        villager = addCharacter(NPCKind::Plain, false, {5, 5});
    }

    // A magic of one level record (in [Init]) with the given keys.
    void magicFile(const char* name, std::initializer_list<std::pair<const char*, const char*>> keys)
    {
        MagicTest::MagicIniText text;
        text.init("Name", name);
        for (const auto& [key, value] : keys)
            text.init(key, value);
        writeMagic(name, text);
    }

    // An effect of the magic standing at (12, 14), its user `user`.
    std::shared_ptr<Effect> standing(const char* file, const std::shared_ptr<NPC>& user)
    {
        std::shared_ptr<Effect> effect = effectOf(file, 1);
        effect->User = user;
        effect->Doing = 1;
        effect->tileX = 12, effect->tileY = 14;
        // Both offsets are exact as binary fractions, so the carry test can compare them for
        // equality after the trip through the document.
        effect->offsetX = 2.5f, effect->offsetY = -1.25f;
        effect->direction = 5;
        return effect;
    }

    // Writes the effect's section (with the file's caster collector),
    // lets `change` edit it, reads it into a new effect that the manager
    // lists, and restores it.
    std::shared_ptr<Effect> saveAndRestore(Effect& saved, const std::function<void(INIReader&)>& change = {},
                                           const std::function<void(Effect&)>& beforeRestore = {})
    {
        // The writer reports users that are not in the world to this collector, and the section
        // refers to them by their place in it.
        DetachedCasterCollector collector;
        INIReader document = written(saved, &collector);
        if (change)
            change(document);
        // The list is filled with the collected characters themselves, not with copies read from
        // sections. A user outside the world therefore comes back as the same object, and tests
        // may compare pointers.
        DetachedCasterList casters(static_cast<std::int64_t>(collector.size()));
        for (std::size_t i = 0; i < collector.size(); ++i)
            casters.set(static_cast<std::int32_t>(i), collector.casters()[i]);
        std::shared_ptr<Effect> loaded = readBack(document, &casters);
        // The manager's list keeps the effect alive even when a test ignores the returned pointer.
        // A character's weak link that is empty afterwards was thus never set, not merely expired.
        world->manager->effectManager()->addEffect(loaded);
        // Runs after reading and listing but before the restore, the one moment at which a test
        // can plant links that the restore must sort out.
        if (beforeRestore)
            beforeRestore(*loaded);
        loaded->restoreAfterLoad();
        return loaded;
    }

    std::shared_ptr<NPC> partner, fighter, villager;
};

TEST_F(EffectRestoreTest, ATransportHoldsItsUserOnlyWhenTheUserIsInTheWorld)
{
    magicFile("ride.ini", {{"MoveKind", "20"}});
    // The saved effect is a temporary that dies with this statement, so the holder can only be the
    // newly read one.
    std::shared_ptr<Effect> loaded = saveAndRestore(*standing("ride.ini", fighter));
    EXPECT_EQ(fighter->holderEffect.lock(), loaded);
    EXPECT_TRUE(lists(fighter->attachedEffects, loaded));

    // Never added to the world, so it travels through the caster collector. The effect gets its
    // user back, but the user gets no link to the effect.
    auto outsider = std::make_shared<NPC>();
    loaded = saveAndRestore(*standing("ride.ini", outsider));
    EXPECT_EQ(loaded->User, outsider);
    EXPECT_EQ(outsider->holderEffect.lock(), nullptr);
    EXPECT_TRUE(outsider->attachedEffects.empty());
}

TEST_F(EffectRestoreTest, ALiveCarriedUserIsPlacedOnTheEffectAndHidden)
{
    magicFile("carry.ini", {{"MoveKind", "1"}, {"CarryUser", "1"}, {"HideUserWhenCarry", "1"}});
    std::shared_ptr<Effect> saved = standing("carry.ini", world->player);
    // The carry is set on the effect's side only, without beginCarryingUser, so the villager's
    // links checked below can come from nowhere but the restore. The user is the player while the
    // carried one is the villager, which shows which of the two is moved.
    saved->CarryUserActive = true;
    saved->CarriedUser = villager;
    // Left walking on purpose: the restore has to end the walk of a character that is now carried.
    villager->destinationWalkActive = true;
    const std::shared_ptr<Effect> loaded = saveAndRestore(*saved);
    EXPECT_TRUE(loaded->CarryUserActive);
    EXPECT_EQ(villager->tile(), (TileCoord{12, 14}));
    EXPECT_EQ(villager->offset(), (PointF{2.5f, -1.25f}));
    EXPECT_EQ(villager->direction, 5);
    EXPECT_EQ(villager->carrierEffect.lock(), loaded);
    EXPECT_TRUE(lists(villager->attachedEffects, loaded));
    EXPECT_FALSE(villager->destinationWalkActive);
}

TEST_F(EffectRestoreTest, ADyingOrHiddenCarriedUserIsLetGoAndStaysPut)
{
    magicFile("carry.ini", {{"MoveKind", "1"}, {"CarryUser", "1"}, {"HideUserWhenCarry", "1"}});
    // Either action ends the carry: both the flag and the reference on the effect are cleared, and
    // the villager stays on (5, 5). As it never moves, the second round needs no reset of its
    // place.
    for (const std::int32_t action : {NPCActionKind::Death, NPCActionKind::Hide}) {
        std::shared_ptr<Effect> saved = standing("carry.ini", world->player);
        saved->CarryUserActive = true;
        saved->CarriedUser = villager;
        villager->actionKind = action;
        const std::shared_ptr<Effect> loaded = saveAndRestore(*saved);
        EXPECT_FALSE(loaded->CarryUserActive) << action;
        EXPECT_EQ(loaded->CarriedUser.lock(), nullptr);
        EXPECT_EQ(villager->tile(), (TileCoord{5, 5}));
        EXPECT_EQ(villager->carrierEffect.lock(), nullptr);
        EXPECT_FALSE(lists(villager->attachedEffects, loaded));
    }
}

TEST_F(EffectRestoreTest, AttachedAndStickyCharactersAreHeldAgainAndStopped)
{
    magicFile("stick.ini", {{"MoveKind", "1"}, {"Sticky", "1"}});
    std::shared_ptr<Effect> saved = standing("stick.ini", world->player);
    AttachedCharacter entry;
    entry.character = partner;
    saved->AttachedNPC = {entry};
    saved->StickyTarget = fighter;
    // Both were walking before the load, so the two stops checked below are the restore's doing.
    partner->destinationWalkActive = true;
    fighter->destinationWalkActive = true;
    const std::shared_ptr<Effect> loaded = saveAndRestore(*saved);
    EXPECT_TRUE(lists(partner->attachedEffects, loaded));
    EXPECT_TRUE(lists(fighter->attachedEffects, loaded));
    EXPECT_FALSE(partner->destinationWalkActive);
    EXPECT_FALSE(fighter->destinationWalkActive);
    // The villager is named nowhere in the effect and serves as the control.
    EXPECT_FALSE(lists(villager->attachedEffects, loaded));
}

TEST_F(EffectRestoreTest, ABuffIsListedOnceAndLastWithEndedBuffsDropped)
{
    magicFile("buff.ini", {{"MoveKind", "13"}, {"SpecialKind", "3"}});
    auto otherBuff = std::make_shared<Effect>();
    // The only shared pointer is a temporary, so this entry has expired by the end of the line, as
    // for a buff that ended.
    std::weak_ptr<Effect> ended = std::make_shared<Effect>();
    const std::shared_ptr<Effect> loaded =
        saveAndRestore(*standing("buff.ini", fighter), {}, [&](Effect& effect) {
            // The variable `loaded` has no value until saveAndRestore returns, so the effect's
            // pointer is taken from the effect itself. The cast leads back from the base type that
            // weak_from_this gives.
            const auto self = std::static_pointer_cast<Effect>(effect.weak_from_this().lock());
            // Of the four entries the expired and the empty one go. The effect's own entry moves
            // from the second place to the end, leaving {otherBuff, loaded}, so it is neither
            // listed twice nor kept in its old place.
            fighter->buffEffects = {ended, self, otherBuff, std::weak_ptr<Effect>{}};
        });
    ASSERT_EQ(fighter->buffEffects.size(), 2u);
    EXPECT_EQ(fighter->buffEffects[0].lock(), otherBuff);
    EXPECT_EQ(fighter->buffEffects[1].lock(), loaded);
}

TEST_F(EffectRestoreTest, OnlyARunningOrWaitingSelfEffectOfAUserInTheWorldIsRegistered)
{
    magicFile("buff.ini", {{"MoveKind", "13"}, {"SpecialKind", "6"}});
    // Doing 0 and 1 register. Doing 2 does so only with wait time left: 100 passes, 0 does not.
    // Doing 4 does not, and Vanishing bars even an effect whose Doing is 1.
    const struct {
        const char* doing;
        const char* waitTime;
        const char* vanishing;
        bool registered;
    } cases[] = {{"0", "0", "0", true},  {"1", "0", "0", true},  {"2", "100", "0", true},
                 {"2", "0", "0", false}, {"1", "0", "1", false}, {"4", "0", "0", false}};
    for (const auto& state : cases) {
        fighter->buffEffects.clear();
        const std::shared_ptr<Effect> loaded =
            saveAndRestore(*standing("buff.ini", fighter), [&](INIReader& document) {
                // The state is set in the document, not on the effect, so the reader gets exactly
                // these values whatever the writer would have made of them.
                document.setString(kSection, "Doing", state.doing);
                document.setString(kSection, "WaitTime", state.waitTime);
                document.setString(kSection, "Vanishing", state.vanishing);
            });
        EXPECT_EQ(lists(fighter->buffEffects, loaded), state.registered)
            << state.doing << " " << state.waitTime << " " << state.vanishing;
    }
    auto outsider = std::make_shared<NPC>();
    saveAndRestore(*standing("buff.ini", outsider));
    EXPECT_TRUE(outsider->buffEffects.empty());
}

TEST_F(EffectRestoreTest, AShieldReturnsOnlyWhenBoundWithLifeAndTimeLeft)
{
    magicFile("shield.ini", {{"MoveKind", "13"}, {"SpecialKind", "11"}});
    // The first row has all that a shield needs; each later row sets just one of the three values
    // to zero, so each condition is shown to be needed by itself.
    const struct {
        const char* bound;
        const char* life;
        const char* remaining;
        bool restored;
    } cases[] = {{"1", "30", "5000", true}, {"0", "30", "5000", false}, {"1", "0", "5000", false},
                 {"1", "30", "0", false}};
    for (const auto& shield : cases) {
        // A shield restored by an earlier row is still alive in the manager's list, so the
        // fighter's link and numbers are cleared for each row.
        fighter->shieldEffect.reset();
        fighter->shieldCount = 0;
        fighter->shieldDuration = 0;
        const std::shared_ptr<Effect> loaded =
            saveAndRestore(*standing("shield.ini", fighter), [&](INIReader& document) {
                document.setString(kSection, "SelfShieldBound", shield.bound);
                document.setString(kSection, "SelfShieldLife", shield.life);
                document.setString(kSection, "SelfShieldRemainingMilliseconds", shield.remaining);
            });
        SCOPED_TRACE(std::string(shield.bound) + " " + shield.life + " " + shield.remaining);
        EXPECT_EQ(fighter->shieldEffect.lock() == loaded, shield.restored);
        if (!shield.restored)
            continue;
        EXPECT_EQ(fighter->shieldCount, 30);
        EXPECT_EQ(fighter->shieldDuration, 5000u);
        // The saved remaining time becomes the new duration and counts from the present: with 5000
        // ms left, the start is the fighter's clock now and the duration 5000, so the time already
        // used is not taken off twice.
        EXPECT_EQ(fighter->shieldStartTime, fighter->time());
    }
}

TEST_F(EffectRestoreTest, RageReturnsOnlyToThePlayerWithTheRageSystemOn)
{
    magicFile("rage.ini", {{"MoveKind", "13"}, {"SpecialKind", "99"}});
    world->manager->global()->rageSystem = false;
    saveAndRestore(*standing("rage.ini", world->player));
    // The same file and user give a link further down, so the switch alone makes the difference
    // here.
    EXPECT_EQ(world->player->rageEffect.lock(), nullptr);

    world->manager->global()->rageSystem = true;
    const std::shared_ptr<Effect> loaded = saveAndRestore(*standing("rage.ini", world->player));
    EXPECT_EQ(world->player->rageEffect.lock(), loaded);
    // A character other than the player has no rage effect to take.
    saveAndRestore(*standing("rage.ini", fighter));
    EXPECT_EQ(world->player->rageEffect.lock(), loaded);
}

// Every back reference the characters held before the save, by effect:
// the transport's holder, the carrier, the attached lists, buffs, shield, rage.
struct BackReferences {
    // Links are held as positions in a list of effects, not as pointers, because the effects after
    // the load are new objects. Effect 2 before the save and effect 2 after it compare equal. A
    // position of -1 stands for no link.
    std::vector<std::size_t> attachedOfFighter, attachedOfPartner, attachedOfVillager, attachedOfStuck;
    std::ptrdiff_t holderOfFighter = -1, carrierOfVillager = -1, shieldOfPlayer = -1, rageOfPlayer = -1;
    std::vector<std::size_t> buffsOfPartner;
    std::int32_t shieldCount = 0;
    std::uint64_t shieldDuration = 0;

    // Compares each field, so a new one takes part by itself, but it has to be filled in by the
    // snapshot below or both sides will just hold its default.
    bool operator==(const BackReferences&) const = default;
};

// An expired link arrives here as null and gives -1, as the lists passed in hold no null entries.
std::ptrdiff_t indexOf(const std::vector<std::shared_ptr<Effect>>& effects, const std::shared_ptr<Effect>& effect)
{
    const auto found = std::find(effects.begin(), effects.end(), effect);
    return found == effects.end() ? -1 : found - effects.begin();
}

// Keeps the order of the character's list, so a changed order counts as a difference. Entries for
// effects outside the given list are left out.
std::vector<std::size_t> indicesOf(const std::vector<std::shared_ptr<Effect>>& effects,
                                   const std::vector<std::weak_ptr<Effect>>& list)
{
    std::vector<std::size_t> found;
    for (const std::weak_ptr<Effect>& entry : list) {
        const std::ptrdiff_t index = indexOf(effects, entry.lock());
        if (index >= 0)
            found.push_back(static_cast<std::size_t>(index));
    }
    return found;
}

TEST_F(EffectRestoreTest, EveryBackReferenceIsAsBeforeTheSave)
{
    world->manager->global()->rageSystem = true;
    magicFile("ride.ini", {{"MoveKind", "20"}});
    magicFile("carry.ini", {{"MoveKind", "1"}, {"CarryUser", "1"}, {"HideUserWhenCarry", "1"}});
    magicFile("stick.ini", {{"MoveKind", "1"}, {"Sticky", "1"}});
    magicFile("buff.ini", {{"MoveKind", "13"}, {"SpecialKind", "3"}});
    magicFile("shield.ini", {{"MoveKind", "13"}, {"SpecialKind", "11"}});
    magicFile("rage.ini", {{"MoveKind", "13"}, {"SpecialKind", "99"}});
    const Player& player = *world->player;
    // A fourth character, so that the sticky hold and the plain attachment, both by effect 2, fall
    // on different characters and can be checked apart.
    const std::shared_ptr<NPC> stuck = addCharacter(NPCKind::Fighter, false, {6, 6});

    // Reads the characters as they are at the time of the call; only the effects differ between
    // the two calls. Both lists must have the same order, or equal links would get different
    // numbers.
    const auto snapshot = [&](const std::vector<std::shared_ptr<Effect>>& effects) {
        BackReferences refs;
        refs.attachedOfFighter = indicesOf(effects, fighter->attachedEffects);
        refs.attachedOfPartner = indicesOf(effects, partner->attachedEffects);
        refs.attachedOfVillager = indicesOf(effects, villager->attachedEffects);
        refs.attachedOfStuck = indicesOf(effects, stuck->attachedEffects);
        refs.holderOfFighter = indexOf(effects, fighter->holderEffect.lock());
        refs.carrierOfVillager = indexOf(effects, villager->carrierEffect.lock());
        refs.buffsOfPartner = indicesOf(effects, partner->buffEffects);
        refs.shieldOfPlayer = indexOf(effects, player.shieldEffect.lock());
        refs.rageOfPlayer = indexOf(effects, world->player->rageEffect.lock());
        refs.shieldCount = player.shieldCount;
        refs.shieldDuration = player.shieldDuration;
        return refs;
    };

    // The live world: one effect per hold, with the characters' side as play leaves it.
    std::vector<std::shared_ptr<Effect>> live = {standing("ride.ini", fighter), standing("carry.ini", world->player),
                                                 standing("stick.ini", world->player), standing("buff.ini", partner),
                                                 standing("shield.ini", world->player),
                                                 standing("rage.ini", world->player)};
    // Sets both the holder and the attached entry, as the checks on effect 0 below confirm.
    fighter->attachEffect(live[0]);
    live[1]->beginCarryingUser(villager);
    live[2]->attachCharacter(partner, false, false);
    live[2]->Doing = 0;
    ASSERT_TRUE(live[2]->stickToCharacter(stuck));
    partner->buffEffects = {live[3]};
    world->player->shieldEffect = live[4];
    world->player->shieldCount = 25;
    world->player->shieldDuration = 3000;
    // The shield starts at the player's present time, so none of its 3000 ms is used when it is
    // saved, and the restored duration can be compared with the full one.
    world->player->shieldStartTime = world->player->time();
    world->player->rageEffect = live[5];
    const BackReferences before = snapshot(live);
    // These checks make sure that each hold really took. If the set-up had made no links, two
    // snapshots without any would match and the test would pass for nothing.
    ASSERT_EQ(before.holderOfFighter, 0);
    ASSERT_EQ(before.carrierOfVillager, 1);
    ASSERT_EQ(before.attachedOfFighter, (std::vector<std::size_t>{0}));
    ASSERT_EQ(before.attachedOfStuck, (std::vector<std::size_t>{2}));
    ASSERT_EQ(before.attachedOfPartner, (std::vector<std::size_t>{2}));
    ASSERT_EQ(before.attachedOfVillager, (std::vector<std::size_t>{1}));
    ASSERT_EQ(before.buffsOfPartner, (std::vector<std::size_t>{3}));
    ASSERT_EQ(before.shieldOfPlayer, 4);
    ASSERT_EQ(before.rageOfPlayer, 5);

    DetachedCasterCollector collector;
    INIReader document;
    // All sections are written before the first release, because the links have to be still in
    // place when they are saved.
    for (std::size_t i = 0; i < live.size(); ++i)
        live[i]->writeSaveSection(&document, "Effect" + std::to_string(i), &collector);
    for (const std::shared_ptr<Effect>& effect : live)
        effect->releaseAll();
    live.clear();
    // The characters come back from their own files without these links.
    for (const std::shared_ptr<NPC>& character : {partner, fighter, villager, stuck}) {
        character->attachedEffects.clear();
        character->holderEffect.reset();
        character->carrierEffect.reset();
        character->buffEffects.clear();
    }
    world->player->shieldEffect.reset();
    world->player->shieldCount = 0;
    world->player->shieldDuration = 0;
    world->player->rageEffect.reset();

    std::vector<std::shared_ptr<Effect>> loaded;
    // Zero casters are enough, since all the characters these effects refer to are in the world.
    const DetachedCasterList casters(0);
    // The sections are read in the order they were written, so each effect gets its old position
    // back. The count is spelled out because the live list is already empty.
    for (std::size_t i = 0; i < 6; ++i) {
        auto effect = std::make_shared<Effect>();
        effect->readSaveSection(&document, "Effect" + std::to_string(i), &casters);
        world->manager->effectManager()->addEffect(effect);
        effect->restoreAfterLoad();
        loaded.push_back(effect);
    }
    EXPECT_EQ(snapshot(loaded), before);
}

}  // namespace
}  // namespace EffectSaveTest
